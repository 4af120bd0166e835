#!/usr/bin/env bash
# Cross-builds the Windows programs (fcdumper.exe, fcdumper-cli.exe; x86_64,
# MinGW-w64 with posix threads, every library linked in statically) and puts
# them with mapper/ and the translations into BUILD/dist.
#
#   scripts/windows-build.sh BUILD [FIRMWARE_PACKAGE]
#
# Without a firmware package (the release), dist is also zipped as
# BUILD/fcdumper-<version>-windows-x86_64.zip, the last line printed. With one
# (the emulated dumper's, for the tests under Wine) the programs go to
# BUILD/test-dist instead and nothing is zipped: that package must never reach
# a user's dumper.
#
# The static Qt for Windows comes from scripts/windows-qt.sh (built once per
# machine, in /var/cache/fcdumper unless FC_WINDOWS_QT names another folder);
# the game database and catalogue generators and the firmware package checker
# run on this machine, so a small native build provides them.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BUILD [FIRMWARE_PACKAGE]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
firmware=${2:+$(realpath "$2")}
jobs=${JOBS:-$(nproc)}

source "$(dirname "$0")/install-missing.sh"
install_missing windows-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libgcrypt-mingw-w64-dev librsvg2-bin icoutils \
         qttranslations5-l10n

qt=$(bash "$root/scripts/windows-qt.sh")

# The host tools. The firmware package checker is only built when a package is
# named; the emulated dumper's serves for that, whatever the cross build gets.
cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF \
  -DFC_FIRMWARE_PACKAGE="$root/data/firmware/emulated-dumper.fwpkg" >/dev/null
cmake --build "$build/host" -j "$jobs" --target fc-gamedb-gen fc-catalogue-gen fc_package_table
mkdir -p "$build/host/tools"
cp "$build/host/identification/fc-gamedb-gen" "$build/host/identification/fc-catalogue-gen" \
   "$build/host/firmware/fc_package_table" "$build/host/tools/"

if [ -n "$firmware" ]; then
  cross="$build/cross-test" dist="$build/test-dist"
else
  cross="$build/cross" dist="$build/dist"
fi
cmake -S "$root" -B "$cross" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DFC_WINDOWS_QT="$qt" \
  -DFC_HOST_TOOLS_DIR="$build/host/tools" -DFC_FIRMWARE_PACKAGE="$firmware" >/dev/null
cmake --build "$cross" -j "$jobs" --target fcdumper fcdumper-cli fc_translations mapper_scripts

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cross/CMakeCache.txt")
bin="$cross/bin"
rm -rf "$dist"
mkdir -p "$dist/mapper"
for program in fcdumper fcdumper-cli; do
  x86_64-w64-mingw32-strip -o "$dist/$program.exe" "$bin/$program.exe"
done
cp "$bin"/*.qm "$dist/"
# Qt's own texts (dialog buttons, the file dialog) in the program's languages,
# from Debian's qttranslations5-l10n; the window looks for them beside itself.
for qm in qtbase_ja.qm qtbase_zh_CN.qm; do
  cp "/usr/share/qt5/translations/$qm" "$dist/"
done
cp "$bin"/mapper/*.nut "$dist/mapper/"
# Windows text files: CRLF line ends.
sed 's/$/\r/' /usr/share/common-licenses/GPL-3 > "$dist/COPYING.txt"
echo "windows-build: $dist"

if [ -z "$firmware" ]; then
  name=fcdumper-$version-windows-x86_64
  zip="$build/$name.zip"
  stage="$build/stage"
  rm -rf "$stage" "$zip"
  mkdir -p "$stage"
  cp -r "$dist" "$stage/$name"
  # Fixed time stamps, so the same sources give the same zip.
  (cd "$stage" && cmake -E tar cf "$zip" --format=zip --mtime="2000-01-01 00:00:00 UTC" "$name")
  rm -rf "$stage"
  echo "windows-build: $(stat -c %s "$zip") bytes"
  echo "$zip"
fi
