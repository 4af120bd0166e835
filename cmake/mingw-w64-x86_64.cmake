# Cross-compiling the Windows programs on Debian with MinGW-w64 (x86_64).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DFC_WINDOWS_QT=<static Qt for Windows> -DFC_HOST_TOOLS_DIR=<native tools> ...
#
# The posix-thread compilers: std::thread and std::mutex need them, and Debian's
# default MinGW-w64 compilers use the win32 thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers come from the MinGW-w64 tree (zlib, libgcrypt) and the
# Qt built for Windows; programs (moc, lrelease) from the build machine.
set(FC_WINDOWS_QT /var/cache/fcdumper/qt5-windows-x86_64 CACHE PATH "Static Qt 5 for Windows (scripts/windows-qt.sh)")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${FC_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# lrelease and lupdate run on the build machine: their CMake files come from
# the build machine's Qt (qttools5-dev), in its multiarch folder.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
                OUTPUT_VARIABLE fc_build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(Qt5LinguistTools_DIR /usr/lib/${fc_build_multiarch}/cmake/Qt5LinguistTools
    CACHE PATH "The build machine's Qt 5 Linguist tools")
