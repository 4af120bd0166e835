# The cases of make test-usb, run by busybox sh inside the virtual machine
# (scripts/usb-test.sh boots it). The host's root is at /host, read-only; the
# host's work folder (cartridges, save files, traces) is mounted at $W. Sticks
# are asked for with "@@plug NAME KEY=VALUE..." lines on the console; the
# programs of $fcbin run unchanged in a chroot of the host's root. Each check
# prints "@@pass TEXT" or "@@fail TEXT".
#
# Kernel command line: fcbin (the host's build folder), fccli (another folder
# with an fcdumper-cli to run instead, e.g. an older build; default fcbin),
# fcwork (unused here: the work folder arrives as the 9p tag "work"), fcbase (a
# host folder the guest mounts its own folders over), fccases (words: ops,
# pulls, all), fcpolicies (the device policies of the ops, default "any file"),
# fcpulldump/fcpullram/fcpullflash/fcpullupdate (pull points).

H=/host
B=$fcbase
W=$B/work      # inside the chroot
S=$B/stick
O=$W/out      # what the programs write, and their output, kept with the work folder
mount -t tmpfs tmpfs $H$B || { echo "@@fail cannot mount a tmpfs on $B"; exit 1; }
mkdir -p $H$S $H$W $H$B/home/no-user-data
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 work $H$W || exit 1
mkdir -p $H$O/logs
mount -t proc proc $H/proc
mount -t sysfs sysfs $H/sys
mount -t devtmpfs devtmpfs $H/dev

case " $fccases " in *" all "*) fccases="ops pulls" ;; esac
wants() { case " $fccases " in *" $1 "*) return 0 ;; esac; return 1; }

pass() { echo "@@pass $*"; }
fail() { echo "@@fail $*"; }
note() { echo "@@note $*"; }
check() {  # check STATUS TEXT: passes on 0; returns the status
  if [ "$1" = 0 ]; then pass "$2"; return 0; fi
  fail "$2"
  return 1
}

# The block layer's counters of the stick: requests and sectors read, written.
iostat() {
  [ -n "$DEV" ] && [ -r /sys/block/$DEV/stat ] && set -- $(cat /sys/block/$DEV/stat) && echo "$1 $3 $5 $7"
}

# The program, unchanged, as a user would run it; output in $H$O/last.txt, status
# in RC. Each run notes the requests and sectors it cost at the block layer.
cli() {
  what=$1
  args="$*"
  before=$(iostat)
  chroot $H /usr/bin/env -i PATH=/usr/bin:/bin HOME=$B/home TMPDIR=$B/home \
    XDG_DATA_HOME=$B/home/no-user-data LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
    ${fccli:-$fcbin}/fcdumper-cli "$@" > $H$O/last.txt 2>&1
  RC=$?
  after=$(iostat)
  if [ -n "$before" ] && [ -n "$after" ]; then
    set -- $before $after
    note "io $what: read $(($5 - $1)) requests, $(($6 - $2)) sectors; wrote $(($7 - $3)) requests, $(($8 - $4)) sectors"
  fi
  LOGS=$((${LOGS:-0} + 1))
  { echo "# fcdumper-cli $args: status $RC"; cat $H$O/last.txt; } > $H$O/logs/$LOGS-$what.txt
}
said() { grep -q "$1" $H$O/last.txt; }
show() { sed 's/^/    | /' $H$O/last.txt | tail -n 12; }

disks() { ls /sys/block | grep '^sd' | sort; }
now() { cut -d. -f1 /proc/uptime; }

# plug NAME KEY=VALUE...: the stick's block device in DEV.
plug() {
  before=$(disks)
  echo "@@plug $*"
  DEV=
  deadline=$(($(now) + 60))
  while [ $(now) -lt $deadline ]; do
    for d in $(disks); do
      case " $(echo $before) " in *" $d "*) ;; *) DEV=$d ;; esac
    done
    [ -n "$DEV" ] && [ -b /dev/$DEV ] && [ "$(cat /sys/block/$DEV/size 2>/dev/null)" != 0 ] && return 0
    sleep 0.2
  done
  fail "plug $1: no new disk appeared"
  return 1
}

# Waits until the stick is gone (pulled or unplugged), then lets go of its mount.
gone() {
  deadline=$(($(now) + 30))
  while [ -e /sys/block/$DEV ] && [ $(now) -lt $deadline ]; do sleep 0.2; done
  umount -l $H$S 2>/dev/null
  [ ! -e /sys/block/$DEV ]
}
unplug() { echo "@@unplug $1"; gone; }

# mount flush|default: as desktop automounters mount vfat, or with the kernel's defaults.
mountstick() {
  if [ "$1" = flush ]; then
    mount -t vfat -o flush,utf8,shortname=mixed,showexec,errors=remount-ro /dev/$DEV $H$S
  else
    mount -t vfat /dev/$DEV $H$S
  fi
}

body() { dd if="$1" bs=16 skip=1 2>/dev/null | md5sum | cut -d' ' -f1; }
same_body() { [ -f "$1" ] && [ "$(body "$1")" = "$(body "$2")" ]; }
same_file() { [ -f "$1" ] && [ "$(md5sum < "$1")" = "$(md5sum < "$2")" ]; }

DK="--mapper 0 --prg 16K --chr 8K --mirroring HORIZONTAL"
NROM="--mapper 0 --prg 32K --chr 8K"
RAM="--ram 8K --mapper 1"

# --- The operations, under each policy and each way of mounting -----------
ops() {
  policy=$1
  plug dk-$policy image=dk.nes policy=$policy trace=dk-$policy.frames || return
  cp $H$W/ram-a.sav $H$W/ram-$policy.sav
  for how in flush default; do
    t="$policy/$how"
    mountstick $how || { fail "$t: mount"; continue; }
    cli devices
    [ $RC = 0 ] && said "RA Zavizo" && said "NES_PCB02_FW"
    check $? "$t: devices finds the stick through sysfs and shows its label" || show
    cli info
    [ $RC = 0 ] && said "Donkey Kong"; check $? "$t: info identifies the cartridge" || show
    rm -f $H$O/dk.nes
    cli dump $O/dk.nes $DK --passes 2
    [ $RC = 0 ] && said "Verified" && said ">Success!" && same_body $H$O/dk.nes $H$W/dk.nes
    check $? "$t: dump, verified and read twice, byte-exact" || show
    umount $H$S
  done
  unplug dk-$policy

  plug ram-$policy image=mmc1.nes save=ram-$policy.sav policy=$policy trace=ram-$policy.frames || return
  for how in flush default; do
    t="$policy/$how"
    mountstick $how || { fail "$t: mount"; continue; }
    rm -f $H$O/ram.sav
    cli read-ram $O/ram.sav $RAM
    [ $RC = 0 ] && same_file $H$O/ram.sav $H$W/ram-a.sav
    check $? "$t: read-ram gives the cartridge's save RAM" || show
    # Two writes in one mount: the second command file of 4 MiB must reach
    # the dumper as the first did.
    for new in ram-b ram-a; do
      cli write-ram $W/$new.sav $RAM
      [ $RC = 0 ] && said ">Success!"; check $? "$t: write-ram $new" || show
      rm -f $H$O/ram.sav
      cli read-ram $O/ram.sav $RAM
      [ $RC = 0 ] && same_file $H$O/ram.sav $H$W/$new.sav
      check $? "$t: read-ram after write-ram $new gives what was written" || show
    done
    umount $H$S
  done
  unplug ram-$policy

  plug flash-$policy image=flash-old.nes flash=1 policy=$policy trace=flash-$policy.frames || return
  image=flash-new
  for how in flush default; do
    t="$policy/$how"
    mountstick $how || { fail "$t: mount"; continue; }
    cli flash $W/$image.nes
    [ $RC = 0 ] && said ">Success!"; check $? "$t: flash" || show
    rm -f $H$O/flashed.nes
    cli dump $O/flashed.nes $NROM --passes 1
    [ $RC = 0 ] && same_body $H$O/flashed.nes $H$W/$image.nes
    check $? "$t: a dump after flash gives the image" || show
    image=flash-old
    umount $H$S
  done
  unplug flash-$policy

  for how in flush default; do
    t="$policy/$how"
    plug fw-$policy-$how firmware-version=304 policy=$policy trace=fw-$policy-$how.frames || return
    mountstick $how || { fail "$t: mount"; continue; }
    cli update-firmware
    [ $RC = 0 ] && said "Reboot success"; check $? "$t: update-firmware reboots the dumper into its bootloader" || show
    cli update-firmware
    [ $RC = 0 ] && said "Update firmware successful"; check $? "$t: update-firmware rewrites the firmware" || show
    cli devices
    said "NES_PCB02_FW305"; check $? "$t: the dumper then runs the new firmware" || show
    umount $H$S
    unplug fw-$policy-$how
  done
}

if wants ops; then
  for policy in ${fcpolicies:-any file}; do ops $policy; done
fi

# --- Cable pulls -------------------------------------------------------------
# pulled NAME TEXT: after a run the cable pull cut off: a clear failure, no
# success line; then the stick is plugged in again.
pulled() {
  [ $RC != 0 ] && ! said ">Success!" && ! said "Update firmware successful"
  if ! check $? "$2: ends with a failure, nothing reported as success"; then
    show
    umount $H$S
    unplug $1
    return 1
  fi
  gone; check $? "$2: the stick left the system" || return 1
  plug $1 || return 1
  mountstick flush || { fail "$2: mount after the replug"; return 1; }
}

pull_dump() {
  n=$1; t="pull during dump at $n"
  plug pd$n image=dk.nes policy=file pull-at=$n || return
  mountstick flush
  rm -f $H$O/pd.nes
  cli dump $O/pd.nes $DK --passes 2
  [ ! -e $H$O/pd.nes ]; check $? "$t: no file written" || ls -la $H$O
  pulled pd$n "$t" || return
  cli dump $O/pd.nes $DK --passes 2
  [ $RC = 0 ] && same_body $H$O/pd.nes $H$W/dk.nes; check $? "$t: after the replug a dump works" || show
  umount $H$S; unplug pd$n
}

pull_ram() {
  n=$1; t="pull during write-ram at $n"
  cp $H$W/ram-a.sav $H$W/pr$n.sav
  plug pr$n image=mmc1.nes save=pr$n.sav policy=file pull-at=$n || return
  mountstick flush
  rm -f $H$O/pr.sav
  cli write-ram $W/ram-b.sav $RAM
  pulled pr$n "$t" || return
  cli write-ram $W/ram-b.sav $RAM
  [ $RC = 0 ]; check $? "$t: after the replug write-ram works" || show
  cli read-ram $O/pr.sav $RAM
  same_file $H$O/pr.sav $H$W/ram-b.sav; check $? "$t: and the save RAM holds what was written" || show
  umount $H$S; unplug pr$n
}

pull_flash() {
  n=$1; t="pull during flash at $n"
  plug pf$n image=flash-old.nes flash=1 policy=file pull-at=$n || return
  mountstick flush
  cli flash $W/flash-new.nes
  pulled pf$n "$t" || return
  cli flash $W/flash-new.nes
  [ $RC = 0 ]; check $? "$t: after the replug flash works" || show
  rm -f $H$O/pf.nes
  cli dump $O/pf.nes $NROM --passes 1
  same_body $H$O/pf.nes $H$W/flash-new.nes; check $? "$t: and the cartridge holds the image" || show
  umount $H$S; unplug pf$n
}

pull_update() {
  n=$1; t="pull during update-firmware at $n"
  plug pu$n firmware-version=304 policy=file pull-at=$n || return
  mountstick flush
  cli update-firmware
  if ! said "Reboot success"; then
    # The pull struck during the reboot run itself.
    pulled pu$n "$t" || return
    cli update-firmware
  fi
  cli update-firmware
  pulled pu$n "$t" || return
  cli update-firmware
  [ $RC = 0 ] && said "Update firmware successful"
  check $? "$t: after the replug the update finishes from the dumper's saved state" || show
  cli devices
  said "NES_PCB02_FW305"; check $? "$t: the dumper then runs the new firmware" || show
  umount $H$S; unplug pu$n
}

# Where each cable pull strikes: before the dumper's transaction N + 1,
# counted from the stick's power-on (the kernel's partition scan reads the
# identity file's first sectors too). Chosen from the transactions a whole run
# makes, early, in the middle and late in the operation.
PULL_DUMP=${fcpulldump:-"2 5 8"}
PULL_RAM=${fcpullram:-"7 20 41"}
PULL_FLASH=${fcpullflash:-"6 9 12"}
PULL_UPDATE=${fcpullupdate:-"80 130 185"}
if wants pulls; then
  for n in $PULL_DUMP; do pull_dump $n; done
  for n in $PULL_RAM; do pull_ram $n; done
  for n in $PULL_FLASH; do pull_flash $n; done
  for n in $PULL_UPDATE; do pull_update $n; done
fi
dmesg > $H$W/dmesg.txt
exit 0
