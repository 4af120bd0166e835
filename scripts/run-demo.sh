#!/usr/bin/env bash
# make run: the program against an emulated dumper holding a generated sample
# cartridge (MMC3, 128 KiB PRG, 128 KiB CHR, 8 KiB battery save RAM).
#
#     scripts/run-demo.sh BUILD_DIR
#
# fcdumper-emu mounts the dumper in a temporary folder, where the programs find
# it like a plugged-in one. With a display ($DISPLAY) the window opens; without
# one the same steps run through fcdumper-cli. The dumper is unmounted and the
# temporary folder removed on every exit.
set -euo pipefail

build=${1:?usage: run-demo.sh BUILD_DIR}
bin="$build/bin"
for program in fcdumper fcdumper-cli fcdumper-emu; do
    [ -x "$bin/$program" ] || { echo "run-demo: $bin/$program is missing; build it first" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/fcdumper-demo.XXXXXX")
mnt="$work/dumper"
mkdir "$mnt"
cleanup() {
    if mountpoint -q "$mnt" 2>/dev/null; then
        fusermount3 -u "$mnt" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() {
    echo
    echo "\$ $*"
    "$@"
}

"$bin/fcdumper-emu" generate --mapper 4 --prg 128K --chr 128K --battery --mirroring v \
    "$work/sample.nes" >/dev/null
"$bin/fcdumper-emu" mount "$mnt" --image "$work/sample.nes" --timing
for _ in $(seq 50); do
    mountpoint -q "$mnt" && break
    sleep 0.1
done
mountpoint -q "$mnt" || { echo "run-demo: the emulated dumper did not mount at $mnt" >&2; exit 1; }
echo "run-demo: emulated dumper \"RA Zavizo\" mounted at $mnt"
echo "run-demo: sample cartridge $work/sample.nes (mapper 4, PRG 128 K, CHR 128 K, RAM 8K)"

if [ -n "${DISPLAY:-}" ]; then
    cat <<HINT
run-demo: opening the window. Try:
  Info      - the sample is not in the game database, so set it by hand:
              MMC TYPE 4, MIR TYPE VERTICAL, PRG SIZE 128 K, CHR SIZE 128 K, RAM SIZE 8K
  Dump      - save the ROM (the file dialog opens in $work)
  Read RAM  - save the battery RAM to a .sav file; Write RAM puts one back
  Update    - the dumper already runs the newest firmware
Closing the window unmounts the dumper and removes $work.
HINT
    # The file dialogs start in the current folder.
    (cd "$work" && "$bin/fcdumper")
    exit 0
fi

echo "run-demo: no display; the same steps through fcdumper-cli"
cd "$work"
cli="$bin/fcdumper-cli"
step "$cli" devices
step "$cli" info || echo "(not in the game database: the settings are given by hand below)"
step "$cli" dump dump.nes --mapper 4 --mirroring VERTICAL --prg 128K --chr 128K
if cmp -s <(tail -c +17 sample.nes) <(tail -c +17 dump.nes); then
    echo "run-demo: the dump's PRG and CHR match the sample cartridge"
else
    echo "run-demo: the dump differs from the sample cartridge" >&2
    exit 1
fi
step "$cli" read-ram save.sav --ram 8K --mapper 4
head -c 8192 /dev/urandom > new.sav
step "$cli" write-ram new.sav --ram 8K --mapper 4
step "$cli" read-ram check.sav --ram 8K --mapper 4
if cmp -s new.sav check.sav; then
    echo "run-demo: the save RAM holds what was written"
else
    echo "run-demo: the save RAM read back differs from what was written" >&2
    exit 1
fi
echo
echo "run-demo: done"
