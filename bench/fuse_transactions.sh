#!/usr/bin/env bash
# The operations make test-usb runs, on the same cartridges, through the mounted
# emulated dumper (FUSE): the transactions each run makes there (reads of a
# dumper file, command-file writes and the frames they carry, from the
# emulator's trace) and its time, to set beside the sector-level notes of
# make test-usb (requests, sectors and dumper transactions per run).
#
# usage: bench/fuse_transactions.sh [BIN_DIR]     (default build/run/bin)
# Run it where no other emulated dumper is mounted (the program takes the first
# one), e.g. unshare -m --propagation private with the others unmounted there.
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
source "$(dirname "$0")/mounted-volume.sh"
emu=$bin/fcdumper-emu
trace=$work/trace.txt

# The cartridges and save files of scripts/usb-test.sh.
"$emu" generate --mapper 0 --prg 16K --chr 8K --mirroring h --tail-crc A121D339 \
    --rom-crc F863D5BB "$work/dk.nes" >/dev/null
"$emu" generate --mapper 1 --prg 128K --chr 0 --battery --seed 7 "$work/mmc1.nes" >/dev/null
"$emu" generate --mapper 0 --prg 32K --chr 8K --seed 1 "$work/flash-old.nes" >/dev/null
"$emu" generate --mapper 0 --prg 32K --chr 8K --seed 2 "$work/flash-new.nes" >/dev/null
head -c 8192 /dev/urandom >"$work/ram-a.sav"
head -c 8192 /dev/urandom >"$work/ram-b.sav"
mkdir -p "$work/home/no-user-data" "$work/out"

# run WHAT ARGS...: one fcdumper-cli run as make test-usb makes it.
run() {
    local what=$1 before start end rc=0 slice
    shift
    before=$(wc -l <"$trace")
    start=$(date +%s.%N)
    env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/home" \
        XDG_DATA_HOME="$work/home/no-user-data" LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
        "$bin/fcdumper-cli" "$@" >"$work/last.txt" 2>&1 || rc=$?
    end=$(date +%s.%N)
    slice=$(tail -n +$((before + 1)) "$trace")
    # Each command-file write starts at offset 0; a line per frame.
    local reads writes frames
    reads=$(grep -Ec '^ *[0-9.]+ (read|FAILED) ' <<<"$slice" || true)
    writes=$(grep -Ec '^ *[0-9.]+ (frame|REJECTED) +CMD\.CMD@0x00000\+' <<<"$slice" || true)
    frames=$(grep -Ec '^ *[0-9.]+ (frame|REJECTED) ' <<<"$slice" || true)
    printf '%-24s status %d: %4d transactions (%d reads, %d command writes of %d frames), %.2f s\n' \
        "$what" "$rc" $((reads + writes)) "$reads" "$writes" "$frames" \
        "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

plug() {
    "$emu" mount "$volume" "$@" --trace "$trace"
}
unplug() {
    fusermount3 -u "$volume"
}

DK=(--mapper 0 --prg 16K --chr 8K --mirroring HORIZONTAL)
RAM=(--ram 8K --mapper 1)

plug --image "$work/dk.nes"
run devices devices
run info info
run "dump, read twice" dump "$work/out/dk.nes" "${DK[@]}" --passes 2
unplug

cp "$work/ram-a.sav" "$work/ram.sav"
plug --image "$work/mmc1.nes" --save "$work/ram.sav"
run read-ram read-ram "$work/out/ram.sav" "${RAM[@]}"
run write-ram write-ram "$work/ram-b.sav" "${RAM[@]}"
unplug

plug --image "$work/flash-old.nes" --flash
run flash flash "$work/flash-new.nes"
run "dump, read once" dump "$work/out/flashed.nes" --mapper 0 --prg 32K --chr 8K --passes 1
unplug

plug --firmware-version 304
run "update-firmware, reboot" update-firmware
run "update-firmware, write" update-firmware
unplug
