#!/usr/bin/env bash
# The mount tests beside someone else's emulated dumper: one with another
# cartridge, mounted where it sorts before the tests' own mount points, so that
# the programs would take it first. The tests must pass and send it nothing,
# and it must still be mounted afterwards. ctest runs this script through
# fc-test-isolated, so the foreign dumper exists only in this script's namespace.
#
#     foreign-dumper-test.sh BIN_DIR TEST_PROGRAM[:GTEST_FILTER]...
set -uo pipefail

bin=$1
shift
if ! [ -c /dev/fuse ] || ! command -v fusermount3 >/dev/null; then
    echo "SKIP: FUSE is not available"
    exit 77
fi

work=$(mktemp -d /tmp/0-foreign-XXXXXX)
volume=$work/volume
mkdir "$volume"
cleanup() {
    mountpoint -q "$volume" && fusermount3 -u "$volume"
    [ -n "${daemon:-}" ] && wait "$daemon" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/fcdumper-emu" generate --mapper 1 --prg 256K --chr 0 --battery --seed 77 "$work/foreign.nes" >/dev/null || exit 1
"$bin/fcdumper-emu" mount "$volume" --foreground --image "$work/foreign.nes" \
    --label "Foreign Dumper" --trace "$work/trace.txt" &
daemon=$!
for _ in $(seq 100); do mountpoint -q "$volume" && break; sleep 0.05; done
mountpoint -q "$volume" || { echo "FAIL: the foreign dumper did not mount"; exit 1; }

# Without isolation the programs take it: it is the first volume.
first=$("$bin/fcdumper-cli" devices 2>&1 | grep -m1 ':')
case "$first" in
    *"Foreign Dumper"*) ;;
    *) echo "FAIL: the foreign dumper is not the first volume here: $first"; exit 1 ;;
esac
before=$(wc -l < "$work/trace.txt")

failures=0
for entry in "$@"; do
    program=${entry%%:*}
    filter='*'
    [ "$program" != "$entry" ] && filter=${entry#*:}
    echo "== $program --gtest_filter=$filter"
    # A program that talks to the foreign dumper may wait on it for good.
    if ! timeout 120 "$bin/$program" --gtest_filter="$filter" --gtest_brief=1; then
        echo "FAIL: $program failed beside the foreign dumper"
        failures=$((failures + 1))
    fi
done

after=$(wc -l < "$work/trace.txt")
if [ "$after" != "$before" ]; then
    echo "FAIL: the tests sent the foreign dumper $((after - before)) transactions:"
    tail -n +"$((before + 1))" "$work/trace.txt" | head -n 20
    failures=$((failures + 1))
fi
mountpoint -q "$volume" || { echo "FAIL: the foreign dumper is no longer mounted"; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "PASS: the mount tests left the foreign dumper alone"
[ "$failures" = 0 ]
