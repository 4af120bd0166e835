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
# fcpulldump/fcpullreadram/fcpullram/fcpullflash/fcpullupdate (pull points).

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

uptime_cs() { awk '{ printf "%d", $1 * 100 }' /proc/uptime; }
# The dumper transactions the stick in use has counted so far (its sector trace).
transactions() {
  sed -n 's/^ *[0-9.]* [RW] .*, transaction \([0-9]*\)$/\1/p' $H$W/$STICK.sectors 2>/dev/null | tail -n 1
}

# The program, unchanged, as a user would run it; output in $H$O/last.txt, status
# in RC. Each run notes the requests and sectors it cost at the block layer, the
# dumper transactions they made, and its time.
cli() {
  what=$1
  args="$*"
  before=$(iostat)
  tx_before=$(transactions)
  started=$(uptime_cs)
  chroot $H /usr/bin/env -i PATH=/usr/bin:/bin HOME=$B/home TMPDIR=$B/home \
    XDG_DATA_HOME=$B/home/no-user-data LANG=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
    ${fccli:-$fcbin}/fcdumper-cli "$@" > $H$O/last.txt 2>&1
  RC=$?
  took=$(($(uptime_cs) - started))
  took="$((took / 100)).$((took / 10 % 10))$((took % 10)) s"
  tx="$(($(transactions) - ${tx_before:-0})) dumper transactions"
  after=$(iostat)
  if [ -n "$before" ] && [ -n "$after" ]; then
    set -- $before $after
    note "io $what: read $(($5 - $1)) requests, $(($6 - $2)) sectors; wrote $(($7 - $3)) requests, $(($8 - $4)) sectors; $tx; $took"
  else
    note "io $what: the stick left during the run; $tx; $took"
  fi
  LOGS=$((${LOGS:-0} + 1))
  { echo "# fcdumper-cli $args: status $RC"; cat $H$O/last.txt; } > $H$O/logs/$LOGS-$what.txt
}
said() { grep -q "$1" $H$O/last.txt; }
show() { sed 's/^/    | /' $H$O/last.txt | tail -n 12; }

disks() { ls /sys/block | grep '^sd' | sort; }
now() { cut -d. -f1 /proc/uptime; }

# plug NAME KEY=VALUE...: the stick's block device in DEV, its name in STICK.
plug() {
  before=$(disks)
  echo "@@plug $*"
  STICK=$1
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

# Waits until the stick is gone (pulled or unplugged); its volume stays
# mounted, as after a real pull, until gone lets go of it.
left() {
  deadline=$(($(now) + 30))
  while [ -e /sys/block/$DEV ] && [ $(now) -lt $deadline ]; do sleep 0.2; done
  [ ! -e /sys/block/$DEV ]
}
gone() {
  left
  status=$?
  umount -l $H$S 2>/dev/null
  return $status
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

# The byte at this offset of the stick, in decimal.
stick_byte() { dd if=/dev/$DEV bs=1 skip=$1 count=1 2>/dev/null | od -A n -t u1 | tr -d ' '; }
# relabel TEXT (11 characters): a relabel as Windows makes it, which rewrites
# the label entry of the root directory (the volume's first entry) and leaves
# the boot sector's copy as it was. The stick must not be mounted.
relabel() {
  reserved=$(($(stick_byte 14) + 256 * $(stick_byte 15)))
  fat=$(($(stick_byte 22) + 256 * $(stick_byte 23)))
  rootdir=$((reserved + $(stick_byte 16) * fat))
  printf '%s' "$1" | dd of=/dev/$DEV bs=1 seek=$((rootdir * 512)) conv=notrunc,fsync 2>/dev/null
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
  relabel "FC DUMPER 2"
  mountstick default
  cli devices
  [ $RC = 0 ] && said "FC DUMPER 2" && said "NES_PCB02_FW"
  check $? "$policy: devices shows the label of the root directory, as Windows does after a relabel" || show
  umount $H$S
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

# A cartridge whose last 8 KiB read differently every time: only reads that
# reach the device see it, a read served from the page cache would not.
unstable_dump() {
  plug unstable image=dk.nes unstable=1 policy=any || return
  mountstick default
  mkdir -p $H$O/unstable
  cp $H$W/flash-old.nes $H$O/unstable/dk.nes
  cli dump $O/unstable/dk.nes $DK --passes 2
  [ $RC = 1 ] && said "Read twice: the reads differ in " && said "No file was written." &&
    same_file $H$O/unstable/dk.nes $H$W/flash-old.nes
  check $? "unstable cartridge: the two reads differ, the earlier file stays" || show
  umount $H$S
  unplug unstable
}

if wants ops; then
  for policy in ${fcpolicies:-any file}; do ops $policy; done
  unstable_dump
fi

# --- Cable pulls -------------------------------------------------------------
# Each pull point runs under the next of these device policies and ways of
# mounting, so that every operation is cut off under several of them.
COMBOS="${fcpolicies:-any file}"
COMBOS=$(for p in $COMBOS; do for h in flush default; do echo $p/$h; done; done)
COMBO=0
next_combo() {
  set -- $COMBOS
  shift $((COMBO % $#))
  POLICY=${1%/*}
  HOW=${1#*/}
  COMBO=$((COMBO + 1))
}

# pulled NAME TEXT [stale]: after a run the cable pull cut off: a clear failure
# and no success line; the pull struck during the run; the stick left the
# system. With "stale", a run while the dead volume is still mounted (as until
# a desktop notices) finds no dumper. Then the stick is plugged in again.
pulled() {
  # A pull during the program's search for the dumper ends it there.
  [ $RC = 1 ] && { said ">Operation failure." || said "Can not open FC Dumper."; } &&
    ! said ">Success!" && ! said "Update firmware successful" && ! said "AN ERROR HAS OCCURED"
  if ! check $? "$2: ends with a clear failure, nothing reported as success"; then
    show
    umount $H$S
    unplug $1
    return 1
  fi
  grep -q "cable pulled" $H$W/$1.sectors; check $? "$2: the pull struck during the run"
  left; check $? "$2: the stick left the system" || return 1
  if [ "$3" = stale ]; then
    cli info
    [ $RC = 1 ] && said "Can not open FC Dumper." && ! said ">Success!"
    check $? "$2: a run on the volume the pull left mounted finds no dumper" || show
  fi
  umount -l $H$S 2>/dev/null
  plug $1 || return 1
  mountstick $HOW || { fail "$2: mount after the replug"; return 1; }
}

# leaves FOLDER [FILE SOURCE]: FOLDER holds nothing, or only FILE as it was
# (SOURCE's contents): no partial file, no leftover temporary file.
leaves() {
  if [ -n "$2" ]; then
    [ "$(ls -A $H$1)" = "$2" ] && same_file $H$1/$2 $3
  else
    [ -z "$(ls -A $H$1)" ]
  fi
}

# Points of an odd number run into a folder that holds an earlier file of the
# name the run writes; even ones into an empty folder.
pull_dump() {
  n=$1; next_combo; t="pull during dump at $n ($POLICY/$HOW)"
  P=$O/pd$n; mkdir -p $H$P
  keep=; [ $(($2 % 2)) = 1 ] && { keep=pd.nes; cp $H$W/flash-old.nes $H$P/pd.nes; }
  plug pd$n image=dk.nes policy=$POLICY pull-at=$n || return
  mountstick $HOW
  cli dump $P/pd.nes $DK --passes 2
  leaves $P "$keep" $H$W/flash-old.nes; check $? "$t: no partial file, an earlier one kept" || ls -la $H$P | sed 's/^/    | /'
  pulled pd$n "$t" $3 || return
  cli dump $P/pd.nes $DK --passes 2
  [ $RC = 0 ] && same_body $H$P/pd.nes $H$W/dk.nes; check $? "$t: after the replug a dump works" || show
  umount $H$S; unplug pd$n
}

pull_read_ram() {
  n=$1; next_combo; t="pull during read-ram at $n ($POLICY/$HOW)"
  P=$O/pr$n; mkdir -p $H$P
  keep=; [ $(($2 % 2)) = 1 ] && { keep=pr.sav; cp $H$W/ram-b.sav $H$P/pr.sav; }
  cp $H$W/ram-a.sav $H$W/prr$n.sav
  plug prr$n image=mmc1.nes save=prr$n.sav policy=$POLICY pull-at=$n || return
  mountstick $HOW
  cli read-ram $P/pr.sav $RAM
  leaves $P "$keep" $H$W/ram-b.sav; check $? "$t: no partial file, an earlier one kept" || ls -la $H$P | sed 's/^/    | /'
  pulled prr$n "$t" $3 || return
  cli read-ram $P/pr.sav $RAM
  [ $RC = 0 ] && same_file $H$P/pr.sav $H$W/ram-a.sav
  check $? "$t: after the replug read-ram gives the save RAM" || show
  umount $H$S; unplug prr$n
}

pull_ram() {
  n=$1; next_combo; t="pull during write-ram at $n ($POLICY/$HOW)"
  cp $H$W/ram-a.sav $H$W/pr$n.sav
  plug pr$n image=mmc1.nes save=pr$n.sav policy=$POLICY pull-at=$n || return
  mountstick $HOW
  cli write-ram $W/ram-b.sav $RAM
  pulled pr$n "$t" $3 || return
  cli write-ram $W/ram-b.sav $RAM
  [ $RC = 0 ]; check $? "$t: after the replug write-ram works" || show
  rm -f $H$O/pr.sav
  cli read-ram $O/pr.sav $RAM
  same_file $H$O/pr.sav $H$W/ram-b.sav; check $? "$t: and the save RAM holds what was written" || show
  umount $H$S; unplug pr$n
}

pull_flash() {
  n=$1; next_combo; t="pull during flash at $n ($POLICY/$HOW)"
  plug pf$n image=flash-old.nes flash=1 policy=$POLICY pull-at=$n || return
  mountstick $HOW
  cli flash $W/flash-new.nes
  pulled pf$n "$t" $3 || return
  cli flash $W/flash-new.nes
  [ $RC = 0 ]; check $? "$t: after the replug flash works" || show
  rm -f $H$O/pf.nes
  cli dump $O/pf.nes $NROM --passes 1
  same_body $H$O/pf.nes $H$W/flash-new.nes; check $? "$t: and the cartridge holds the image" || show
  umount $H$S; unplug pf$n
}

# An update is two runs: the first reboots the dumper into its bootloader, the
# second writes the firmware. The pull may strike in either.
update_runs() {
  cli update-firmware
  if [ $RC = 0 ] && said "Reboot success"; then
    cli update-firmware
  fi
}

pull_update() {
  n=$1; next_combo; t="pull during update-firmware at $n ($POLICY/$HOW)"
  plug pu$n firmware-version=304 policy=$POLICY pull-at=$n || return
  mountstick $HOW
  update_runs
  pulled pu$n "$t" $3 || return
  update_runs
  [ $RC = 0 ] && said "Update firmware successful"
  check $? "$t: after the replug the update finishes from the dumper's saved state" || show
  cli devices
  said "NES_PCB02_FW305"; check $? "$t: the dumper then runs the new firmware" || show
  umount $H$S; unplug pu$n
}

# Where each cable pull strikes: before the dumper's transaction N + 1,
# counted from the stick's power-on (the kernel's mount reads no dumper file,
# so the count starts with the run). Chosen from the transactions a whole run
# makes (the sector traces): dump 15 (2: just after the first command, 5: the
# identification, 8: the second read of the cartridge); read-ram 13 (5: while
# the save RAM is enabled, 9: after it was read); write-ram 43 (7: before the
# data, 20 and 41: within it); flash 40 (6: the link key, 9: the erase, 12: the
# data); update-firmware 21 for the reboot, about 180 for the writing (12: the
# reboot run, 80: the first banks, 185: the last ones).
PULL_DUMP=${fcpulldump:-"2 5 8"}
PULL_READ_RAM=${fcpullreadram:-"5 9"}
PULL_RAM=${fcpullram:-"7 20 41"}
PULL_FLASH=${fcpullflash:-"6 9 12"}
PULL_UPDATE=${fcpullupdate:-"12 80 185"}
# pulls FUNCTION POINTS...: the first point also runs on the volume left mounted.
pulls() {
  fn=$1; shift
  k=0
  for n in "$@"; do
    k=$((k + 1))
    $fn $n $k $([ $k = 1 ] && echo stale)
  done
}
if wants pulls; then
  pulls pull_dump $PULL_DUMP
  pulls pull_read_ram $PULL_READ_RAM
  pulls pull_ram $PULL_RAM
  pulls pull_flash $PULL_FLASH
  pulls pull_update $PULL_UPDATE
fi
dmesg > $H$W/dmesg.txt
exit 0
