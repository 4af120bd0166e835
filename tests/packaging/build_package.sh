#!/usr/bin/env bash
# Builds the Debian package of this build tree as `make package` does, checks
# its control fields and contents, and unpacks it (dpkg -x) into
# PACKAGE_DIR/root for run_package.sh.
#
#     build_package.sh SOURCE_DIR BUILD_DIR PACKAGE_DIR VERSION
set -uo pipefail

source_dir=$1
build=$2
dir=$3
version=$4
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$dir"
mkdir -p "$dir"
deb=$(FC_DEB_COMPRESSION=gzip bash "$source_dir/scripts/package.sh" "$build" "$dir/deb" | tail -n 1)
[ -f "$deb" ] || { echo "FAIL: scripts/package.sh printed no package path" >&2; exit 1; }
echo "package: $deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = fcdumper ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)', not $version-1"
depends=$(field Depends)
# fuse3 by name; the rest found by dpkg-shlibdeps from what the programs link.
for dependency in fuse3 libc6 libqt5core5a libqt5widgets5 libfuse3-3 libgcrypt20 zlib1g; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for entry in \
    "./usr/bin/fcdumper -> ../lib/fcdumper/fcdumper" \
    "./usr/bin/fcdumper-cli -> ../lib/fcdumper/fcdumper-cli" \
    "./usr/bin/fcdumper-emu -> ../lib/fcdumper/fcdumper-emu" \
    ./usr/lib/fcdumper/fcdumper ./usr/lib/fcdumper/fcdumper-cli ./usr/lib/fcdumper/fcdumper-emu \
    ./usr/lib/fcdumper/fc3_en.qm ./usr/lib/fcdumper/fc3_jpn.qm ./usr/lib/fcdumper/fc3_chs.qm \
    ./usr/lib/fcdumper/mapper/0.nut ./usr/lib/fcdumper/mapper/4.nut \
    ./usr/share/applications/fcdumper.desktop \
    ./usr/share/icons/hicolor/scalable/apps/fcdumper.svg \
    ./usr/share/icons/hicolor/256x256/apps/fcdumper.png \
    ./usr/share/man/man1/fcdumper.1.gz ./usr/share/man/man1/fcdumper-cli.1.gz \
    ./usr/share/man/man1/fcdumper-emu.1.gz \
    ./usr/share/bash-completion/completions/fcdumper-cli \
    ./usr/share/doc/fcdumper/copyright; do
    grep -qxF -- "$entry" <<<"$contents" || fail "the package lacks $entry"
done
grep -q '^\./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$contents" || fail "the package lacks its metainfo"
# Every shipped script is in the package.
for script in "$source_dir"/mapper/*.nut; do
    grep -qxF "./usr/lib/fcdumper/mapper/${script##*/}" <<<"$contents" ||
        fail "the package lacks mapper/${script##*/}"
done

dpkg -x "$deb" "$dir/root" || fail "dpkg -x failed"
copyright=$dir/root/usr/share/doc/fcdumper/copyright
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
for source in "data/gamedb/GameDatabase.txt" "data/catalogue/nes-catalogue.txt" "Open Source Cartridge Reader"; do
    grep -qF "$source" "$copyright" || fail "the copyright file does not name $source"
done

[ $failures -eq 0 ] || exit 1
echo "package: built, checked and unpacked into $dir/root"
