#!/usr/bin/env bash
# make test-windows: the Windows programs, run by Wine, against the emulated
# dumper, as a user on Windows would run them.
#
#   scripts/windows-test.sh DIST HOST_BIN [ZIP]
#
# DIST holds fcdumper.exe and fcdumper-cli.exe (built with the emulated
# dumper's firmware package) with mapper/ and the translations; HOST_BIN the
# native fcdumper-emu. ZIP, the release zip, is unpacked and checked too: its
# contents, and that its programs carry no firmware package. The emulated
# dumper is mounted in a private mount namespace and mapped to drive D: of a
# throw-away Wine prefix as a removable drive (Wine's "floppy" type) whose label and serial number Wine reads from
# the .windows-label and .windows-serial files the emulator serves. Each check
# prints one line; the exit status is 1 when any failed.
set -euo pipefail

[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 DIST HOST_BIN [ZIP]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
host=$(cd "$2" && pwd)
zip=${3:+$(realpath "$3")}

# Nothing mounted here is seen outside, and no other emulated dumper is seen here.
if [ -z "${FC_WINDOWS_TEST_NAMESPACE:-}" ]; then
  exec env FC_WINDOWS_TEST_NAMESPACE=1 unshare -m --propagation private bash "$0" "$dist" "$host" ${zip:+"$zip"}
fi

source "$(dirname "$0")/install-missing.sh"
install_missing windows-test wine wine64 xvfb x11-utils fuse3 unzip

work=$(mktemp -d "${TMPDIR:-/tmp}/fcdumper-windows-test.XXXXXX")
volume="$work/volume"
mkdir -p "$volume" "$work/files" "$work/no-user-data"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export XDG_DATA_HOME="$work/no-user-data"
# fcdumper-emu may come from the sanitized test build.
export ASAN_OPTIONS=detect_leaks=0
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if mountpoint -q "$volume" 2>/dev/null; then
    fusermount3 -u "$volume" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
pass() { echo "PASS  $*"; }
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
emu="$host/fcdumper-emu"

# Mounts the emulated dumper with these options; D: follows the mount point.
mount_dumper() {
  if mountpoint -q "$volume"; then
    fusermount3 -u "$volume"
  fi
  "$emu" mount "$volume" --label "RA Zavizo" --wine-drive-files "$@"
  for _ in $(seq 100); do
    mountpoint -q "$volume" && return 0
    sleep 0.1
  done
  echo "windows-test: the emulated dumper did not mount" >&2
  exit 1
}

# Runs fcdumper-cli.exe in the test's file folder; its output lands in $out.
out=
cli() {
  local status=0
  out=$(cd "$work/files" && wine "$dist/fcdumper-cli.exe" "$@" 2>&1 | tr -d '\r') || status=$?
  return $status
}

echo "windows-test: creating the Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
ln -sfn "$volume" "$WINEPREFIX/dosdevices/d:"
wine reg add 'HKLM\Software\Wine\Drives' /v d: /d floppy /f >/dev/null 2>&1
wineserver -w

# The sample cartridge of the demo: MMC1, 512 KiB PRG, CHR RAM, battery RAM,
# with the tail CRC of a database entry so that info identifies it.
"$emu" generate --mapper 1 --prg 512K --chr 0 --battery --tail-crc 689842e4 \
  "$work/files/sample.nes" >/dev/null
mount_dumper --image "$work/files/sample.nes"

out=$(wine "$dist/fcdumper.exe" --version 2>&1 | tr -d '\r') || true
if grep -qx 'fcdumper [0-9.]*' <<<"$(head -n1 <<<"$out")"; then
  pass "fcdumper.exe --version: $(head -n1 <<<"$out")"
else
  fail "fcdumper.exe --version"; echo "$out"
fi

if cli devices && grep -qxF 'Dumper: D: label "RA Zavizo" identity "NES_PCB02_FW305"' <<<"$out"; then
  pass "devices: D: with its label and identity"
else
  fail "devices"; echo "$out"
fi

# Another program of this project holding the drive: the CLI waits for it,
# then says the dumper is busy and sends nothing; once it lets go, the drive
# is free again.
x86_64-w64-mingw32-gcc -O2 -Wall -o "$work/hold-drive.exe" "$root/tests/windows/hold-drive.c"
wine "$work/hold-drive.exe" D 10 >"$work/held" 2>&1 &
holder=$!
for _ in $(seq 300); do
  grep -q held "$work/held" && break
  sleep 0.1
done
busy=no
if grep -q held "$work/held" && ! cli info && grep -qF 'is busy with another program; nothing was sent.' <<<"$out"; then
  busy=yes
fi
busy_out=$out
wait "$holder" || true
if [ "$busy" = yes ] && cli devices && grep -q '^Dumper: D: ' <<<"$out"; then
  pass "a drive held by another program: busy, nothing sent; free again after"
else
  fail "a drive held by another program"; cat "$work/held"; echo "$busy_out"; echo "$out"
fi

settings=()
if cli info; then
  read -ra settings <<<"$(tail -n 1 <<<"$out")"
fi
if [ "${settings[0]:-}" = "--mapper" ]; then
  pass "info: identified, settings ${settings[*]}"
else
  fail "info"; echo "$out"
  settings=(--mapper 1 --prg 512K --chr NONE --ram 8K)
fi

# A name outside every ANSI code page but UTF-8 (Japanese and Chinese): the
# programs' manifest makes UTF-8 the process code page. An older file of that
# name is replaced.
name='ダンプ 游戏.nes'
echo "an older file" >"$work/files/$name"
if cli dump "$name" "${settings[@]}" \
   && cmp -s <(tail -c +17 "$work/files/sample.nes") <(tail -c +17 "$work/files/$name"); then
  pass "dump: identical to the generated cartridge, written over an older $name"
else
  fail "dump"; echo "$out"
fi

# A mapper script of the user's own, in %APPDATA%\fcdumper\mapper, takes the
# place of the shipped one.
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
own="$(winepath -u "$appdata" 2>/dev/null)/fcdumper/mapper"
mkdir -p "$own"
cp "$dist/mapper/1.nut" "$own/1.nut"
if cli dump own.nes "${settings[@]}" && grep -qF 'Using your own mapper script instead of the shipped one:' <<<"$out" \
   && cmp -s "$work/files/own.nes" "$work/files/$name"; then
  pass "dump: with the user's own script from %APPDATA%"
else
  fail "dump with a script in %APPDATA% ($own)"; echo "$out"
fi
rm -rf "$own"

head -c 8192 /dev/urandom >"$work/files/written.sav"
if cli write-ram written.sav "${settings[@]}" && cli read-ram read.sav "${settings[@]}" \
   && cmp -s "$work/files/written.sav" "$work/files/read.sav"; then
  pass "write-ram, read-ram: the save RAM holds what was written"
else
  fail "write-ram/read-ram"; echo "$out"
fi

# A flash cartridge (UNROM 512) holding one image is flashed with another,
# then dumped.
"$emu" generate --mapper 30 --prg 256K --chr 0 --seed 1 "$work/files/old.nes" >/dev/null
"$emu" generate --mapper 30 --prg 256K --chr 0 --seed 2 "$work/files/new.nes" >/dev/null
mount_dumper --image "$work/files/old.nes"
if cli flash new.nes && cli dump flashed.nes --mapper 30 --prg 256K --chr NONE \
   && cmp -s <(tail -c +17 "$work/files/new.nes") <(tail -c +17 "$work/files/flashed.nes"); then
  pass "flash: the cartridge dumps as the flashed image"
else
  fail "flash"; echo "$out"
fi

# Firmware 304 in the application: the first attempt reboots the dumper into
# its bootloader, the second rewrites the application.
mount_dumper --firmware-version 304
updated=no
for _ in 1 2; do
  cli update-firmware || true
  if cli devices && grep -q '^Dumper: D: .*identity "NES_PCB02_FW305"$' <<<"$out"; then
    updated=yes
    break
  fi
done
if [ "$updated" = yes ]; then
  pass "update-firmware: the dumper runs firmware 305"
else
  fail "update-firmware"; echo "$out"
fi

# The release zip: one folder holding both programs, every mapper script, the
# translations and the licence; its programs refuse to update firmware.
if [ -n "$zip" ]; then
  mkdir -p "$work/release"
  unzip -q "$zip" -d "$work/release"
  top=("$work/release"/*)
  expected_scripts=$(ls "$dist/mapper" | sort)
  if [ ${#top[@]} -eq 1 ] && [ "$(basename "${top[0]}")" = "$(basename "$zip" .zip)" ] \
     && [ -f "${top[0]}/fcdumper.exe" ] && [ -f "${top[0]}/fcdumper-cli.exe" ] \
     && [ -f "${top[0]}/COPYING.txt" ] && [ -f "${top[0]}/fc3_jpn.qm" ] \
     && [ "$(ls "${top[0]}/mapper" | sort)" = "$expected_scripts" ]; then
    pass "zip: $(basename "$zip") holds the programs, $(wc -l <<<"$expected_scripts") mapper scripts, translations, licence"
  else
    fail "zip: contents"; (cd "$work/release" && find . | sort)
  fi
  out=$(cd "$work/files" && wine "${top[0]}/fcdumper-cli.exe" update-firmware 2>&1 | tr -d '\r') || true
  if grep -qF 'This build carries no firmware package.' <<<"$out"; then
    pass "zip: its fcdumper-cli.exe carries no firmware package"
  else
    fail "zip: update-firmware"; echo "$out"
  fi
fi

# The window, on a virtual display, until its title appears. Wine's desktop
# process of the console runs above had no display: a new Wine session starts.
wineserver -k 2>/dev/null || true
wineserver -w
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do
  xwininfo -root >/dev/null 2>&1 && break
  sleep 0.1
done
window_start=$(date +%s)
(cd "$work/files" && wine "$dist/fcdumper.exe" >/dev/null 2>&1 &)
title=
for _ in $(seq 120); do
  title=$(xwininfo -root -tree 2>/dev/null | grep -o '"RA Zavizo 3.0 build - [^"]*"' | head -n1 || true)
  [ -n "$title" ] && break
  sleep 0.5
done
if [ -n "$title" ]; then
  pass "fcdumper.exe: window $title after $(( $(date +%s) - window_start )) s"
else
  fail "fcdumper.exe: no window titled \"RA Zavizo 3.0 build - ...\" within 60 s"
fi
wineserver -k 2>/dev/null || true

if [ "$failures" -gt 0 ]; then
  echo "windows-test: $failures check(s) failed"
  exit 1
fi
echo "windows-test: all checks passed"
