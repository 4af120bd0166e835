#!/usr/bin/env bash
# Dumps a 512 KiB PRG + 256 KiB CHR MMC3 cartridge through the mounted
# emulated dumper with fcdumper-cli, then reads the same amount from the same
# mount with dd iflag=direct in the same transfers (32 reads of 16 KiB at
# CPU $8000 and $C000, 32 reads of 8 KiB at PPU $0000), and prints both times,
# their ratio and the device transactions each took (from the emulator's trace).
#
# Every dump is checked, so two cartridges of that shape are dumped: one
# generated to carry the whole-ROM and tail CRC of a ROM catalogue entry (its
# dump verifies and is read once) and one the catalogue does not know (read
# twice and compared). dd runs against the second.
#
# usage: bench/dump_vs_dd.sh [BIN_DIR] [ROUNDS]
#   BIN_DIR  folder holding fcdumper-cli, fcdumper-emu and mapper/ (default build/run/bin)
#   ROUNDS   dumps and dd passes to time, the best of each is reported (default 3)
# TIMING=1 in the environment adds the emulator's USB full-speed latency model.
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
rounds=${2:-3}
source "$(dirname "$0")/mounted-volume.sh"
shape=(--mapper 4 --prg 512K --chr 256K --battery)
dump_options=(--mapper 4 --prg 512K --chr 256K --ram 8K)
# Kirby's Adventure (Canada) (Fr) in data/catalogue: MMC3, 512K + 256K, battery.
"$bin/fcdumper-emu" generate "${shape[@]}" --tail-crc FE99F18F --rom-crc 37088EFF \
    "$work/listed.nes" >/dev/null
"$bin/fcdumper-emu" generate "${shape[@]}" "$work/unlisted.nes" >/dev/null
timing=()
[[ "${TIMING:-0}" == 1 ]] && timing=(--timing)

mount_cartridge() {
    if grep -qs " $volume " /proc/self/mountinfo; then
        fusermount3 -u "$volume"
    fi
    rm -f "$work/trace.txt"
    "$bin/fcdumper-emu" mount "$volume" --image "$1" --trace "$work/trace.txt" "${timing[@]}"
}


dd_pass() {
    local data=$volume/DUMP.ROM
    for i in $(seq 1 31); do
        dd if="$data" of=/dev/null iflag=direct bs=16384 skip=2 count=1 status=none
    done
    dd if="$data" of=/dev/null iflag=direct bs=16384 skip=3 count=1 status=none
    for i in $(seq 1 32); do
        dd if="$data" of=/dev/null iflag=direct bs=8192 skip=0 count=1 status=none
    done
}

# The same 64 dd processes reading an ordinary file: what starting them costs.
dd_baseline() {
    for i in $(seq 1 64); do
        dd if="$work/unlisted.nes" of=/dev/null bs=8192 count=1 status=none
    done
}

# One timed dump of the mounted cartridge IMAGE; sets dump_time and
# dump_transactions, and checks the file and the verdict line EXPECTED.
dump_once() {
    local image=$1 expected=$2
    rm -f "$work/out.nes"
    local start_line t0 t1
    start_line=$(trace_lines)
    t0=$(now)
    "$bin/fcdumper-cli" dump "$work/out.nes" "${dump_options[@]}" >"$work/cli.log" 2>/dev/null
    t1=$(now)
    if ! cmp -s <(tail -c +17 "$image") <(tail -c +17 "$work/out.nes"); then
        echo "the dump differs from the cartridge" >&2
        cat "$work/cli.log" >&2
        exit 1
    fi
    if ! grep -qF "$expected" "$work/cli.log"; then
        echo "the dump did not say \"$expected\"" >&2
        cat "$work/cli.log" >&2
        exit 1
    fi
    dump_time=$(calc "$t1 - $t0")
    dump_transactions=$(transactions "$start_line" "$(trace_lines)")
    dump_reads=$(sed -n "$((start_line + 1)),\$p" "$work/trace.txt" | awk '$2 == "read"' | wc -l)
}

mount_cartridge "$work/listed.nes"
best_verified=""
for round in $(seq 1 "$rounds"); do
    dump_once "$work/listed.nes" "Verified: "
    printf 'round %d: verified dump %.3f s (%d transactions)\n' "$round" "$dump_time" "$dump_transactions"
    if [[ -z "$best_verified" ]] || less_than "$dump_time" "$best_verified"; then best_verified=$dump_time; fi
done
verified_transactions=$dump_transactions
verified_reads=$dump_reads

mount_cartridge "$work/unlisted.nes"
best_dump=""
best_dd=""
for round in $(seq 1 "$rounds"); do
    dump_once "$work/unlisted.nes" "Read twice: identical."
    dump_end_line=$(trace_lines)
    t1=$(now)
    dd_pass
    t2=$(now)
    dd_time=$(calc "$t2 - $t1")
    dd_transactions=$(transactions "$dump_end_line" "$(trace_lines)")
    printf 'round %d: unlisted dump %.3f s (%d transactions), dd %.3f s (%d transactions)\n' \
        "$round" "$dump_time" "$dump_transactions" "$dd_time" "$dd_transactions"
    if [[ -z "$best_dump" ]] || less_than "$dump_time" "$best_dump"; then best_dump=$dump_time; fi
    if [[ -z "$best_dd" ]] || less_than "$dd_time" "$best_dd"; then best_dd=$dd_time; fi
done

t0=$(now)
dd_baseline
baseline=$(calc "$(now) - $t0")

printf '\nMMC3, 512 KiB PRG + 256 KiB CHR%s, best of %d:\n' "${timing:+, USB timing model}" "$rounds"
printf '  verified dump (one read)   %.3f s   %d transactions (%d reads, the rest command writes)\n' \
    "$best_verified" "$verified_transactions" "$verified_reads"
printf '  unlisted dump (two reads)  %.3f s   %d transactions (%d reads, the rest command writes)\n' \
    "$best_dump" "$dump_transactions" "$dump_reads"
printf '  dd iflag=direct (one read) %.3f s   %d transactions (one process per read)\n' "$best_dd" "$dd_transactions"
printf '  ratio verified dump / dd   %.2f\n' "$(calc "$best_verified / $best_dd")"
printf '  ratio unlisted dump / dd   %.2f\n' "$(calc "$best_dump / $best_dd")"
printf '  (starting 64 dd processes on an ordinary file alone takes %.3f s)\n' "$baseline"
