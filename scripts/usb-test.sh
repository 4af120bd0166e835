#!/usr/bin/env bash
# make test-usb: the host's own programs, unchanged, against the emulated
# dumper behind a real Linux USB storage path. A Debian kernel boots under
# QEMU (scripts/usb-vm-image.sh prepares it once per machine); the emulated
# dumper is a USB stick whose sectors nbdkit serves from the project's plugin
# (emulator/NbdPlugin.cpp); the guest mounts it with the kernel's FAT driver
# and runs the programs of BIN from the host's root, shared read-only over 9p.
# The cases themselves live in scripts/usb-guest.sh, which asks this script
# for sticks by printing lines on the console:
#   @@plug NAME [KEY=VALUE...]  plug in the stick NAME (started with those
#                               plugin keys the first time; a later plug of
#                               the same NAME is the same stick plugged in again)
#   @@unplug NAME               pull it out (QEMU's device_del)
#   @@stop NAME                 stop its server (the dumper saves its state)
#   @@pass TEXT / @@fail TEXT   one check's outcome
# Cable pulls: a stick plugged with pull-at=N removes itself through QEMU's
# monitor before the dumper's transaction N + 1.
#
#   scripts/usb-test.sh BIN [CASES]     CASES: a word list for the guest (default all)
#
# FC_USB_CLI=DIR runs the fcdumper-cli of DIR in the guest instead of BIN's (an
# older build, to compare); FC_USB_GUEST="KEY=VALUE ..." adds settings of
# scripts/usb-guest.sh (fcpolicies=file, fcpullram="20", ...) to the kernel
# command line; FC_USB_KEEP=1 keeps the work folder.
#
# Prints one line per check and "N passed, N failed"; exit status 1 when any
# failed or the guest did not finish.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 BIN [CASES]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$1" && pwd)
cases=${2:-${FC_USB_CASES:-all}}
vm=$(bash "$root/scripts/usb-vm-image.sh")
plugin=$bin/nbdkit-fcdumper-plugin.so
[ -f "$plugin" ] || { echo "usb-test: $plugin missing (nbdkit-plugin-dev at configure time?)" >&2; exit 1; }
[ -d "$bin/mapper" ] || { echo "usb-test: $bin/mapper missing (target mapper_scripts)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/fcdumper-usb.XXXXXX")
chmod 755 "$work"
monitor=$work/monitor.sock
qemu_pid=
cleanup() {
  local pidfile
  for pidfile in "$work"/*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
  [ -n "$qemu_pid" ] && kill "$qemu_pid" 2>/dev/null || true
  if [ -z "${FC_USB_KEEP:-}" ]; then rm -rf "$work"; else echo "usb-test: kept $work" >&2; fi
}
trap cleanup EXIT

# The guest mounts its own folders (the stick, a writable tmpfs) over a host
# folder that holds neither the programs nor this work folder.
base=
for candidate in /mnt /media /srv /opt; do
  case "$bin/ $work/" in "$candidate"/*|*" $candidate"/*) continue ;; esac
  [ -d "$candidate" ] && { base=$candidate; break; }
done
[ -n "$base" ] || { echo "usb-test: no host folder to mount the guest's folders on" >&2; exit 1; }

# Cartridges, save files and images, made here and read by the guest through
# the shared work folder (nbdkit reads the cartridges from here too).
emu=$bin/fcdumper-emu
export ASAN_OPTIONS=detect_leaks=0
"$emu" generate --mapper 0 --prg 16K --chr 8K --mirroring h --tail-crc A121D339 \
  --rom-crc F863D5BB "$work/dk.nes" >/dev/null
"$emu" generate --mapper 1 --prg 128K --chr 0 --battery --seed 7 "$work/mmc1.nes" >/dev/null
"$emu" generate --mapper 0 --prg 32K --chr 8K --seed 1 "$work/flash-old.nes" >/dev/null
"$emu" generate --mapper 0 --prg 32K --chr 8K --seed 2 "$work/flash-new.nes" >/dev/null
head -c 8192 /dev/urandom > "$work/ram-a.sav"
head -c 8192 /dev/urandom > "$work/ram-b.sav"

# In a sanitized build the plugin needs the sanitizer's runtime loaded first.
preload=
if objdump -p "$plugin" | grep -q 'NEEDED.*libasan'; then
  preload=$(gcc -print-file-name=libasan.so)
fi

monitor_command() {
  printf '%s\n' "$1" | socat -t 1 - "UNIX-CONNECT:$monitor" >/dev/null 2>&1 || true
}

declare -A plugged_once=()
plug() {
  local name=$1
  shift
  local sock=$work/$name.sock
  if [ -z "${plugged_once[$name]:-}" ]; then
    local keys=() kv
    for kv in "$@"; do
      case $kv in
        # Paths the guest names are in the shared work folder.
        image=*|save=*|state=*|trace=*) keys+=("${kv%%=*}=$work/${kv#*=}") ;;
        *=*) keys+=("$kv") ;;
      esac
    done
    # nbdkit goes to the background once it listens.
    (cd "$work" && env ${preload:+LD_PRELOAD="$preload"} nbdkit -U "$sock" -P "$work/$name.pid" \
       "$plugin" "${keys[@]}" monitor="$monitor" device="stick-$name" \
       sector-trace="$work/$name.sectors" 2>>"$work/nbdkit.log") || echo "@@fail nbdkit for $name" >&2
    for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
    plugged_once[$name]=1
  fi
  monitor_command "drive_del drive-$name"
  monitor_command "drive_add 0 if=none,id=drive-$name,format=raw,file=nbd+unix:///?socket=$sock"
  monitor_command "device_add usb-storage,bus=xhci.0,drive=drive-$name,id=stick-$name,removable=on"
}

passed=0
failed=0
finished=
start=$(date +%s)
coproc QEMU {
  exec nice qemu-system-x86_64 -m 1024 -smp 1 -nographic -no-reboot -nic none \
    -kernel "$vm/vmlinuz" -initrd "$vm/initrd.gz" \
    -append "console=ttyS0 quiet loglevel=3 fcguest=$root/scripts/usb-guest.sh fcbin=$bin fcwork=$work fcbase=$base fccases=$cases${FC_USB_CLI:+ fccli=$FC_USB_CLI} ${FC_USB_GUEST:-}" \
    -device qemu-xhci,id=xhci \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -virtfs local,path="$work",mount_tag=work,security_model=none,multidevs=remap \
    -monitor "unix:$monitor,server,nowait" 2>&1
}
qemu_pid=$QEMU_PID
while IFS= read -r line <&"${QEMU[0]}"; do
  line=${line%$'\r'}
  printf '%s\n' "$line" >> "$work/console.log"
  # The console's escape sequences may stand before a request.
  case $line in *@@*) line=@@${line#*@@} ;; esac
  case $line in
    "@@plug "*) read -r -a words <<< "${line#@@plug }"; plug "${words[@]}" ;;
    "@@unplug "*) monitor_command "device_del stick-${line#@@unplug }" ;;
    "@@stop "*)
      pidfile=$work/${line#@@stop }.pid
      if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile"); kill "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
        rm -f "$pidfile"
      fi ;;
    "@@pass "*) passed=$((passed + 1)); echo "PASS ${line#@@pass } [$(( $(date +%s) - start )) s]" ;;
    "@@fail "*) failed=$((failed + 1)); echo "FAIL ${line#@@fail } [$(( $(date +%s) - start )) s]" ;;
    "@@note "*) echo "     ${line#@@note }" ;;
    # What the guest shows of a failed check (the program's last lines).
    "    | "*) printf '%s\n' "$line" ;;
    "@@guest-exit "*) finished=${line#@@guest-exit }; break ;;
  esac
done
wait "$qemu_pid" 2>/dev/null || true
qemu_pid=
echo "usb-test: the boot and the suite took $(( $(date +%s) - start )) s"
if [ "$finished" != 0 ]; then
  echo "usb-test: the guest did not finish (${finished:-no exit line}); its console:" >&2
  tail -n 40 "$work/console.log" >&2
  failed=$((failed + 1))
fi
if [ -s "$work/nbdkit.log" ]; then
  echo "usb-test: nbdkit said:" >&2
  tail -n 20 "$work/nbdkit.log" >&2
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
