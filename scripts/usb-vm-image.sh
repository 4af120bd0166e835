#!/usr/bin/env bash
# Prepares the virtual machine the USB storage tests boot (scripts/usb-test.sh):
# Debian's own kernel (the version linux-image-amd64 names) and an initramfs of
# busybox, the kernel modules of the USB storage and FAT path and of the 9p
# file system, and an /init that runs a script of the host's. Runs once per
# machine: the result lives in a cache folder outside the clone, and a stamp
# naming the kernel package and this script lets later runs return at once.
#
#   scripts/usb-vm-image.sh [DIR]     (default /var/cache/fcdumper/usb-vm)
#
# DIR is the only line on standard output (it holds vmlinuz and initrd.gz);
# progress goes to standard error.
set -euo pipefail
exec 3>&1 1>&2

dir=${1:-${FC_USB_VM:-/var/cache/fcdumper/usb-vm}}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/install-missing.sh"
install_missing usb-vm qemu-system-x86 nbdkit nbdkit-plugin-dev busybox-static cpio kmod \
  dosfstools mtools socat

mkdir -p "$(dirname "$dir")"
exec 9>"$dir.lock"
flock 9

kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null \
                 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n1)
[ -n "$kernel_package" ] || { apt-get update -qq; kernel_package=$(apt-cache depends linux-image-amd64 \
                 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n1); }
[ -n "$kernel_package" ] || { echo "usb-vm: no kernel package behind linux-image-amd64" >&2; exit 1; }
stamp_text="$kernel_package $(sha256sum "$0" | cut -d' ' -f1)"
if [ -f "$dir/.stamp" ] && [ "$(cat "$dir/.stamp")" = "$stamp_text" ]; then
  echo "usb-vm: reusing $dir"
  echo "$dir" >&3
  exit 0
fi

echo "usb-vm: preparing $dir from $kernel_package"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
(cd "$work" && apt-get download "$kernel_package" >/dev/null 2>&1)
dpkg-deb -x "$work"/linux-image-*.deb "$work/kernel"
release=$(ls "$work/kernel/lib/modules")

# Modules in load order: the USB host controller, SCSI and usb-storage, the
# disk driver, FAT with the character sets Debian's kernel mounts it with, and
# the virtio 9p transport for the host's files.
modules=(usb-common usbcore xhci-hcd xhci-pci scsi_common scsi_mod usb-storage
  crct10dif_common crc-t10dif crc64 crc64-rocksoft t10-pi sd_mod fat vfat
  nls_ascii nls_cp437 nls_iso8859-1 nls_utf8
  virtio_ring virtio 9pnet 9pnet_virtio netfs fscache 9p
  virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci)

root=$work/root
mkdir -p "$root"/{bin,dev,proc,sys,host,modules}
cp /bin/busybox "$root/bin/busybox"
for m in "${modules[@]}"; do
  # Module files spell the name with '-' or '_'.
  file=$(find "$work/kernel/lib/modules/$release" \( -name "$m.ko" -o -name "${m//-/_}.ko" \
         -o -name "${m//_/-}.ko" \) | head -n1)
  if [ -z "$file" ]; then
    # Built into this kernel.
    grep -q "/${m//-/_}.ko\$\|/${m//_/-}.ko\$" "$work/kernel/lib/modules/$release/modules.builtin" 2>/dev/null \
      || echo "usb-vm: module $m neither built in nor found; going on" >&2
    continue
  fi
  cp "$file" "$root/modules/"
  echo "$(basename "$file")" >> "$root/modules/order"
done

cat > "$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules/order); do insmod /modules/$m 2>/dev/null; done
# The host's root, read-only and cached in the guest (without the cache every
# program start reads its libraries over 9p again, seconds each under a
# software CPU); the test script named on the kernel command line (fcguest=PATH,
# an environment variable here) does the rest.
mount -t 9p -o trans=virtio,version=9p2000.L,ro,cache=loose,msize=262144 host /host
if [ -n "$fcguest" ] && [ -f "/host$fcguest" ]; then
  sh "/host$fcguest"
  echo "@@guest-exit $?"
else
  echo "@@guest-exit 127 (no script: fcguest=$fcguest)"
fi
sync
poweroff -f
EOF
chmod 755 "$root/init"

rm -rf "$dir.new"
mkdir -p "$dir.new"
cp "$work/kernel/boot/vmlinuz-$release" "$dir.new/vmlinuz"
(cd "$root" && find . | cpio -H newc -o --quiet | gzip -1) > "$dir.new/initrd.gz"
echo "$stamp_text" > "$dir.new/.stamp"
rm -rf "$dir"
mv "$dir.new" "$dir"
echo "usb-vm: ready in $dir"
echo "$dir" >&3
