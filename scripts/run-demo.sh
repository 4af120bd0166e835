#!/usr/bin/env bash
# make run: the program against an emulated dumper holding a generated sample
# cartridge that the game database knows: MMC1, 512 KiB PRG, CHR RAM, 8 KiB
# battery save RAM, its top 8 KiB given the tail CRC of the database's first
# ROM entry and the whole-ROM CRC the ROM catalogue lists for that game. Info
# identifies it and chooses the settings; dump (which verifies) and the save RAM
# then use them.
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

# The database entry the sample stands for (its tail CRC and what its release
# entry gives: mapper 1, AUTO mirroring, 512 KiB PRG, no CHR ROM, SRAM 8KB).
title="Dragon Quest IV - Michibikareshi Monotachi (Japan) (Rev A)"
# --rom-crc: its whole ROM has the CRC-32 the ROM catalogue lists for the game,
# so that the dump verifies (not one byte of it is the game's).
"$bin/fcdumper-emu" generate --mapper 1 --prg 512K --chr 0 --battery --tail-crc 689842e4 \
    --rom-crc 0794f2a5 "$work/sample.nes" >/dev/null
"$bin/fcdumper-emu" mount "$mnt" --image "$work/sample.nes" --timing
for _ in $(seq 50); do
    mountpoint -q "$mnt" && break
    sleep 0.1
done
mountpoint -q "$mnt" || { echo "run-demo: the emulated dumper did not mount at $mnt" >&2; exit 1; }
echo "run-demo: emulated dumper \"RA Zavizo\" mounted at $mnt"
echo "run-demo: sample cartridge $work/sample.nes (mapper 1, PRG 512 K, CHR RAM, RAM 8K),"
echo "          with the tail CRC of \"$title\""

if [ -n "${DISPLAY:-}" ]; then
    cat <<HINT
run-demo: opening the window. Try:
  Info      - identifies the sample as "$title"
              and fills the settings: MMC TYPE 1, MIR TYPE AUTO, PRG SIZE 512 K,
              CHR SIZE NONE, RAM SIZE 8K
  Dump      - then save the ROM with those settings (the file dialog opens in $work)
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
# The sample's save backups (Write RAM keeps one) stay with the demo: the
# user's own data folder gets none of them.
export XDG_DATA_HOME="$work/data"
echo "run-demo: save backups go to $XDG_DATA_HOME/fcdumper/backups/ (removed at the end)"
cli="$bin/fcdumper-cli"
step "$cli" devices

# info ends with the settings it chose, as options for the other commands.
echo
echo "\$ $cli info"
if ! info=$("$cli" info); then
    printf '%s\n' "$info"
    echo "run-demo: info did not identify the sample cartridge" >&2
    exit 1
fi
printf '%s\n' "$info"
read -ra settings <<<"$(printf '%s\n' "$info" | tail -n 1)"
if [ "${settings[0]:-}" != "--mapper" ]; then
    echo "run-demo: info printed no settings" >&2
    exit 1
fi
echo "run-demo: info chose ${settings[*]}"

step "$cli" dump dump.nes "${settings[@]}"
# The sample's PRG is all that follows its header (its CHR is RAM).
if cmp -s <(tail -c +17 sample.nes) <(tail -c +17 dump.nes | head -c 524288); then
    echo "run-demo: the dump's PRG matches the sample cartridge"
else
    echo "run-demo: the dump differs from the sample cartridge" >&2
    exit 1
fi
step "$cli" read-ram save.sav "${settings[@]}"
head -c 8192 /dev/urandom >new.sav
step "$cli" write-ram new.sav "${settings[@]}"
step "$cli" read-ram check.sav "${settings[@]}"
if cmp -s new.sav check.sav; then
    echo "run-demo: the save RAM holds what was written"
else
    echo "run-demo: the save RAM read back differs from what was written" >&2
    exit 1
fi
echo
echo "run-demo: done"
