# What the Windows programs need beyond the shared build: the window is a GUI
# program, without a console of its own. The static Qt's plugins (the windows
# platform integration, the windowsvista style) need nothing here: Qt's CMake
# files link and import them into every target that uses QtGui or QtWidgets.
set_target_properties(fcdumper PROPERTIES WIN32_EXECUTABLE ON)

# Both programs carry the manifest (UTF-8 file names) and the icon, drawn from
# packaging/fcdumper.svg at the sizes Windows shows (rsvg-convert, icotool).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(windows_dir ${CMAKE_SOURCE_DIR}/packaging/windows)
set(icon_pngs)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/windows/fcdumper-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/packaging/fcdumper.svg
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/fcdumper.svg
        VERBATIM)
    list(APPEND icon_pngs ${png})
endforeach()
set(FC_WINDOWS_ICON ${CMAKE_BINARY_DIR}/windows/fcdumper.ico)
add_custom_command(OUTPUT ${FC_WINDOWS_ICON}
    COMMAND ${ICOTOOL} -c -o ${FC_WINDOWS_ICON} ${icon_pngs}
    DEPENDS ${icon_pngs}
    COMMENT "Drawing the Windows icon"
    VERBATIM)
add_custom_target(fc_windows_icon DEPENDS ${FC_WINDOWS_ICON})
set(FC_WINDOWS_MANIFEST ${windows_dir}/fcdumper.manifest)
set(windows_rc ${CMAKE_BINARY_DIR}/windows/fcdumper.rc)
configure_file(${windows_dir}/fcdumper.rc.in ${windows_rc} @ONLY)
foreach(program fcdumper fcdumper-cli)
    target_sources(${program} PRIVATE ${windows_rc})
    add_dependencies(${program} fc_windows_icon)
endforeach()
set_source_files_properties(${windows_rc} TARGET_DIRECTORY fcdumper fcdumper-cli PROPERTIES
    OBJECT_DEPENDS "${FC_WINDOWS_ICON};${FC_WINDOWS_MANIFEST}")
