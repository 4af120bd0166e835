#!/usr/bin/env bash
# Mounts an emulated dumper and runs fc_bench_command_flush against it: the
# cost of flushing every command file to the device.
# usage: bench/command_flush.sh [BIN_DIR] [COUNT]
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
count=${2:-2000}
work=$(mktemp -d)
volume=$work/volume
mkdir "$volume"

cleanup() {
    if grep -qs " $volume " /proc/self/mountinfo; then
        fusermount3 -u "$volume" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$bin/fcdumper-emu" mount "$volume"
"$bin/fc_bench_command_flush" "$count"
