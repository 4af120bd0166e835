#!/usr/bin/env bash
# Runs the programs from the unpacked package (build_package.sh): through the
# links in usr/bin, from another working folder, against a mounted emulated
# dumper. ctest runs it through fc-test-isolated, which keeps its mounts to
# itself; by hand, run it inside `unshare -m --propagation private`.
#
#     run_package.sh PACKAGE_DIR VERSION
set -uo pipefail

dir=$1
version=$2
root=$dir/root
bin=$root/usr/bin
[ -x "$bin/fcdumper-cli" ] || { echo "FAIL: no unpacked package in $root" >&2; exit 1; }
if ! [ -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "SKIP: FUSE is not available"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --version needs no display.
for program in fcdumper fcdumper-cli fcdumper-emu; do
    first=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --version | head -n 1)
    [ "$first" = "$program $version" ] || fail "$program --version says '$first'"
done

work=$(mktemp -d)
volume=$work/volume
cleanup() {
    mountpoint -q "$volume" && fusermount3 -u "$volume"
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
mkdir "$volume"
export XDG_DATA_HOME=$work/data

"$bin/fcdumper-emu" generate --mapper 4 --prg 128K --chr 128K cart.nes >/dev/null ||
    { echo "FAIL: fcdumper-emu generate" >&2; exit 1; }
"$bin/fcdumper-emu" mount "$volume" --image cart.nes || { echo "FAIL: fcdumper-emu mount" >&2; exit 1; }

same_rom() {  # the dump's PRG and CHR are the cartridge's
    cmp -s <(tail -c +17 cart.nes) <(tail -c +17 "$1")
}

# The shipped script, found beside the program behind the link.
out=$("$bin/fcdumper-cli" dump shipped.nes --mapper 4 --prg 128K --chr 128K 2>&1)
status=$?
[ $status -eq 0 ] || fail "dump with the shipped script: status $status: $out"
same_rom shipped.nes || fail "the dump with the shipped script differs from the cartridge"
[[ $out != *"your own"* ]] || fail "a user script was announced without one: $out"

# A missing script is reported at the shipped path inside the package.
out=$("$bin/fcdumper-cli" dump none.nes --mapper 250 2>&1)
[[ $out == *"Not exists script file :"*"$root/usr/lib/fcdumper/mapper/250.nut"* ]] ||
    fail "the missing script is not reported at the package's path: $out"

# The user's own script takes the place of the shipped one, and says so.
mkdir -p data/fcdumper/mapper
{ cat "$root/usr/lib/fcdumper/mapper/4.nut"; echo 'print("own MMC3 script\n");'; } \
    >data/fcdumper/mapper/4.nut
out=$("$bin/fcdumper-cli" dump own.nes --mapper 4 --prg 128K --chr 128K 2>&1)
status=$?
[ $status -eq 0 ] || fail "dump with the user's script: status $status: $out"
[[ $out == *"Using your own mapper script instead of the shipped one:"*"$work/data/fcdumper/mapper/4.nut"* ]] ||
    fail "the user's script is not announced: $out"
[[ $out == *"own MMC3 script"* ]] || fail "the user's script did not run: $out"
same_rom own.nes || fail "the dump with the user's script differs from the cartridge"

[ $failures -eq 0 ] || exit 1
echo "package: runs from its unpacked tree"
