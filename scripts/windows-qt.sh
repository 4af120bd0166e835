#!/usr/bin/env bash
# Builds the static Qt 5 for 64-bit Windows that the Windows programs link:
# QtCore, QtGui, QtWidgets, the windows platform plugin and the windowsvista
# style, from Debian's own qtbase source (with Debian's patches), cross-compiled
# by MinGW-w64 with posix threads. Runs once per machine: the result lives in a
# cache folder outside the clone, and a stamp naming the source and the
# configuration lets later runs return at once.
#
#   scripts/windows-qt.sh [PREFIX]     (default /var/cache/fcdumper/qt5-windows-x86_64)
#
# The prefix is the only line on standard output; progress goes to standard
# error. Build time is logged in PREFIX/build-time.
set -euo pipefail
exec 3>&1 1>&2

prefix=${1:-${FC_WINDOWS_QT:-/var/cache/fcdumper/qt5-windows-x86_64}}
cache=$(dirname "$prefix")
work="$prefix.work"
jobs=${JOBS:-$(nproc)}

version=5.15.8+dfsg
orig=qtbase-opensource-src_$version.orig.tar.xz
orig_sha256=d1c61b777850c2953862a8d52c7afb56350a99b23af763beb44c51c6fe8c0e38

# Everything the programs do not use stays out, which keeps the build short
# enough for CI on two cores: no OpenGL, no D-Bus, no SQL, no tablets (Debian's
# tarball leaves out the wintab header the plugin would need), no FreeType (the
# windows platform plugin draws text with the system's font engines), none of
# the widgets and documents the window never shows; optimized for size (-Os),
# which compiles faster than -O3 and makes smaller programs.
configure_flags=(
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -platform linux-g++
  -opensource -confirm-license -release -static -static-runtime -optimize-size
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-sql-sqlite -no-feature-sql -no-feature-tabletevent
  -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -no-freetype -qt-harfbuzz -no-fontconfig
  -no-feature-vulkan -no-feature-pdf -no-feature-textodfwriter -no-feature-movie
  -no-feature-graphicsview -no-feature-mdiarea -no-feature-undoview -no-feature-undogroup
  -no-feature-undostack -no-feature-undocommand -no-feature-calendarwidget -no-feature-dial
  -no-feature-lcdnumber -no-feature-fontcombobox -no-feature-fontdialog -no-feature-colordialog
  -no-feature-wizard
)
stamp_text="$orig_sha256 ${configure_flags[*]} plugins=windows,windowsvista"

mkdir -p "$cache"
exec 9>"$cache/.qt5-windows.lock"
flock 9

if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp_text" ]; then
  echo "windows-qt: reusing $prefix"
  echo "$prefix" >&3
  exit 0
fi

source "$(dirname "$0")/install-missing.sh"
install_missing windows-qt g++-mingw-w64-x86-64-posix dpkg-dev xz-utils make perl python3

start=$(date +%s)
rm -rf "$prefix"
# An interrupted build of the same configuration resumes where it stopped.
resumed=yes
if [ ! -f "$work/.stamp" ] || [ "$(cat "$work/.stamp")" != "$stamp_text" ]; then
  resumed=no
  rm -rf "$work"
  mkdir -p "$work/download" "$work/bin"
  echo "$stamp_text" > "$work/.stamp"
fi

# The source, through a throw-away apt configuration naming the mirror the
# machine already uses; the system's sources stay untouched. apt checks the
# files against the signed Sources index, dpkg-source the Debian part against
# the .dsc, and the upstream tarball must also match the checksum pinned here.
# Debian's patches are applied: their security fixes matter on Windows too.
if [ ! -f "$work/src/configure" ]; then
  mirror=$( { grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true; } \
           | head -n1 | tr -d ' ')
  mirror=${mirror%/}
  [ -n "$mirror" ] || { echo "windows-qt: no Debian mirror found in the apt sources" >&2; exit 1; }
  apt="$work/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" > "$apt/sources.list"
  aptopts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=/dev/null
           -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  chmod -R 755 "$work"
  echo "windows-qt: fetching qtbase-opensource-src from $mirror bookworm"
  apt-get "${aptopts[@]}" update -qq
  (cd "$work/download" && apt-get "${aptopts[@]}" -qq source --download-only qtbase-opensource-src >/dev/null 2>&1) || true
  [ -f "$work/download/$orig" ] || { echo "windows-qt: $orig was not fetched" >&2; exit 1; }
  echo "$orig_sha256  $work/download/$orig" | sha256sum -c --quiet - \
    || { echo "windows-qt: $orig does not match its checksum" >&2; exit 1; }
  dsc=$(ls "$work/download"/qtbase-opensource-src_*.dsc)
  rm -rf "$work/src"
  dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null
fi

# MinGW-w64 in Debian defaults to win32 threads; std::thread needs the posix
# compilers. A private folder first on PATH selects them for this build only.
ln -sf /usr/bin/x86_64-w64-mingw32-gcc-posix "$work/bin/x86_64-w64-mingw32-gcc"
ln -sf /usr/bin/x86_64-w64-mingw32-g++-posix "$work/bin/x86_64-w64-mingw32-g++"
ln -sf /usr/bin/x86_64-w64-mingw32-g++-posix "$work/bin/x86_64-w64-mingw32-c++"
export PATH="$work/bin:$PATH"

mkdir -p "$work/build"
cd "$work/build"

# A build that was killed (a machine shut down, a CI job stopped) can leave
# objects that the compiler had only begun to write, newer than their sources,
# which make would take as done: empty files go, and so do the newest objects
# and archives unless binutils can read them.
find . \( -name '*.o' -o -name '*.a' -o -name '*.gch' \) -size 0 -delete
while IFS= read -r object; do
  x86_64-w64-mingw32-objdump -h "$object" >/dev/null 2>&1 || rm -f "$object"
done < <(find . \( -name '*.o' -o -name '*.a' \) -printf '%T@ %p\n' | sort -rn | head -n $((8 * jobs)) | cut -d' ' -f2-)
if [ ! -f "$work/configured" ]; then
  echo "windows-qt: configuring ($(date -u +%H:%M:%S))"
  # configure builds qmake with make, which takes the job count from MAKEFLAGS.
  MAKEFLAGS="-j$jobs" "$work/src/configure" -prefix "$prefix" "${configure_flags[@]}" > "$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  touch "$work/configured"
fi

# Only what the programs link: the modules up to Widgets with the host tools
# moc, rcc and uic, the platform support libraries the static platform plugin
# links, and the two plugins. qmake_all writes every Makefile first.
modules=(moc rcc uic 3rdparty-pcre2 3rdparty-harfbuzzng 3rdparty-libpng
         corelib winmain gui platformsupport platformheaders widgets)
plugins=(platforms/windows styles/windowsvista)
log="$work/build.log"
failed() { tail -n 60 "$log" >&2; echo "windows-qt: failed; the whole log is $log" >&2; exit 1; }
echo "windows-qt: building QtCore, QtGui, QtWidgets and the plugins ($(date -u +%H:%M:%S)); log in $log"
for plugin in "${plugins[@]}"; do
  [ -f "src/plugins/$plugin/Makefile" ] || { make sub-src-qmake_all >>"$log" 2>&1 || failed; break; }
done
make -C src -j "$jobs" sub-widgets sub-platformsupport sub-winmain >>"$log" 2>&1 || failed
for plugin in "${plugins[@]}"; do
  make -C "src/plugins/$plugin" -j "$jobs" >>"$log" 2>&1 || failed
done

echo "windows-qt: installing into $prefix ($(date -u +%H:%M:%S))"
for module in "${modules[@]}"; do
  make -C src "sub-$module-install_subtargets" >>"$log" 2>&1 || failed
done
for plugin in "${plugins[@]}"; do
  make -C "src/plugins/$plugin" install >>"$log" 2>&1 || failed
done
make sub-qmake-qmake-aux-pro-install_subtargets install_mkspecs >>"$log" 2>&1 || failed

end=$(date +%s)
echo "$((end - start)) s on $jobs jobs (resumed: $resumed), load at the end: $(cut -d' ' -f1-3 /proc/loadavg)" > "$prefix/build-time"
echo "$stamp_text" > "$prefix/.stamp"
cd /
rm -rf "$work"
echo "windows-qt: built in $(cat "$prefix/build-time")"
echo "$prefix" >&3
