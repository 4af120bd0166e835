# What the Windows programs need beyond the shared build: the window is a GUI
# program, without a console of its own. The static Qt's plugins (the windows
# platform integration, the windowsvista style) need nothing here: Qt's CMake
# files link and import them into every target that uses QtGui or QtWidgets.
set_target_properties(fcdumper PROPERTIES WIN32_EXECUTABLE ON)
