#!/usr/bin/env bash
# Mounts an emulated dumper and runs fc_bench_command_flush against it: the
# cost of flushing every command file to the device.
# usage: bench/command_flush.sh [BIN_DIR] [COUNT]
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
count=${2:-2000}
source "$(dirname "$0")/mounted-volume.sh"
"$bin/fcdumper-emu" mount "$volume"
"$bin/fc_bench_command_flush" "$count"
