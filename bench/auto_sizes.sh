#!/usr/bin/env bash
# What finding the sizes from the cartridge costs, through the mounted emulated
# dumper with its USB full-speed timing model (1 ms per transaction plus
# 800 KB/s): for cartridges no catalogue knows, a dump at the right sizes
# against the same dump with --prg auto --chr auto (read at the most the board
# holds, then compared at the sizes kept), and what Info's probe adds to Info
# (`info --mapper N` against `info`). Prints times and transactions (tr, from
# the emulator's trace) per cartridge.
#
# usage: bench/auto_sizes.sh [BIN_DIR] [ROUNDS]
#   BIN_DIR  folder holding fcdumper-cli, fcdumper-emu and mapper/ (default build/run/bin)
#   ROUNDS   runs of each, the best is reported (default 3)
# TIMING=0 in the environment leaves the timing model out.
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
rounds=${2:-3}
source "$(dirname "$0")/mounted-volume.sh"
timing=(--timing)
[[ "${TIMING:-1}" == 0 ]] && timing=()
export XDG_DATA_HOME=$work/no-user-data


# Runs "$@" (an fcdumper-cli command line) ROUNDS times; sets best (seconds)
# and count (transactions of the last run).
timed() {
    best=""
    local round start t0 t1
    for round in $(seq 1 "$rounds"); do
        rm -f "$work/out.nes"
        start=$(trace_lines)
        t0=$(now)
        "$bin/fcdumper-cli" "$@" >"$work/cli.log" 2>/dev/null || true
        t1=$(now)
        count=$(transactions "$start" "$(trace_lines)")
        local took
        took=$(calc "$t1 - $t0")
        if [[ -z "$best" ]] || less_than "$took" "$best"; then best=$took; fi
    done
}

# One cartridge: generate, mount, and the three runs.
bench_cartridge() {  # MAPPER PRG CHR (CHR 0: CHR RAM) LABEL
    local mapper=$1 prg=$2 chr=$3 label=$4
    "$bin/fcdumper-emu" generate --mapper "$mapper" --prg "$prg" --chr "$chr" --seed 24 \
        "$work/cart.nes" >/dev/null
    if grep -qs " $volume " /proc/self/mountinfo; then fusermount3 -u "$volume"; fi
    rm -f "$work/trace.txt"
    "$bin/fcdumper-emu" mount "$volume" --image "$work/cart.nes" --trace "$work/trace.txt" \
        "${timing[@]}"
    local chr_option=$chr
    [[ "$chr" == 0 ]] && chr_option=NONE

    timed dump "$work/out.nes" --mapper "$mapper" --prg "$prg" --chr "$chr_option"
    local fixed=$best fixed_count=$count
    grep -q '^>Success!' "$work/cli.log" || { cat "$work/cli.log" >&2; exit 1; }

    timed dump "$work/out.nes" --mapper "$mapper" --prg auto --chr auto
    local auto=$best auto_count=$count
    grep -q '^>Success!' "$work/cli.log" || { cat "$work/cli.log" >&2; exit 1; }
    if ! cmp -s <(tail -c +17 "$work/cart.nes") <(tail -c +17 "$work/out.nes"); then
        echo "the automatic dump of $label differs from the cartridge" >&2
        cat "$work/cli.log" >&2
        exit 1
    fi
    local read_line
    read_line=$(grep -m1 '^PRG: ' "$work/cli.log" || true)

    # Info without a mapper to probe as, then with one: the difference is the probe.
    timed info
    local info=$best info_count=$count
    timed info --mapper "$mapper"
    local probe=$best probe_count=$count
    grep -q '^Probed: ' "$work/cli.log" || { cat "$work/cli.log" >&2; exit 1; }

    printf '%-22s dump %6.3f s %4d tr | auto %6.3f s %4d tr (+%.3f s, x%.2f) | probe +%.3f s %3d tr\n' \
        "$label" "$fixed" "$fixed_count" "$auto" "$auto_count" "$(calc "$auto - $fixed")" \
        "$(calc "$auto / $fixed")" "$(calc "$probe - $info")" "$((probe_count - info_count))"
    printf '%-22s   (%s)\n' "" "${read_line:-}"
}

printf 'Cartridges no catalogue knows (each dump read twice), best of %d%s:\n' "$rounds" \
    "${timing:+, USB timing model}"
bench_cartridge 0 16K 8K "NROM 16K + 8K"
bench_cartridge 1 128K 0 "MMC1 128K + CHR RAM"
bench_cartridge 1 128K 32K "MMC1 128K + 32K"
bench_cartridge 2 128K 0 "UxROM 128K + CHR RAM"
bench_cartridge 3 32K 32K "CNROM 32K + 32K"
bench_cartridge 4 128K 128K "MMC3 128K + 128K"
bench_cartridge 4 512K 256K "MMC3 512K + 256K"
