# What the Windows programs need beyond the shared build: the window is a GUI
# program (no console of its own), and the static Qt's plugins are linked into it.
set_target_properties(fcdumper PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(fcdumper PRIVATE Qt5::QWindowsIntegrationPlugin Qt5::QWindowsVistaStylePlugin)
target_sources(fcdumper PRIVATE ${CMAKE_SOURCE_DIR}/shell/WindowsPlugins.cpp)
