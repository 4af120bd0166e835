#!/usr/bin/env bash
# Installs every build and test dependency on Debian (run as root). Idempotent:
# packages already present are left alone, so a second run costs a few seconds.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  zlib1g-dev libgcrypt20-dev
  libfuse3-dev fuse3
  libgtest-dev googletest
  g++-mingw-w64-x86-64
  xvfb xauth fonts-noto-cjk imagemagick x11-utils
  clang-format
  qttranslations5-l10n
  dpkg-dev desktop-file-utils appstream librsvg2-bin man-db file
  clang libclang-rt-14-dev
)

source "$(dirname "$0")/install-missing.sh"
install_missing setup "${packages[@]}"

# Squirrel 3.1 is built from Debian's upstream source tarball (squirrel/CMakeLists.txt),
# fetched once into a cache folder outside the clone and checked by its SHA-256. Squirrel
# left Debian after bullseye, so a throw-away apt configuration names bullseye's sources
# on the mirror the machine already uses; the system's own sources stay untouched. The
# mirror may no longer serve the .dsc and the Debian patches, so apt's exit status says
# nothing: the checksum decides.
squirrel_cache=/var/cache/fcdumper
squirrel_tarball=$squirrel_cache/squirrel3_3.1.orig.tar.gz
squirrel_sha256=51942b8638a97b673e34ecf3ca50304996fa99bbdbfa7fe93d9744e6769b2f95
squirrel_ok() { echo "$squirrel_sha256  $1" | sha256sum --check --status 2>/dev/null; }
if ! squirrel_ok "$squirrel_tarball"; then
  mirror=$( { grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true; } \
           | head -n1 | tr -d ' ')
  mirror=${mirror%/}
  [ -n "$mirror" ] || { echo "setup: no Debian mirror found in the apt sources" >&2; exit 1; }
  tmp=$(mktemp -d)
  chmod 755 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/get"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bullseye main" > "$tmp/sources.list"
  aptopts=(-o Dir::Etc::sourcelist="$tmp/sources.list" -o Dir::Etc::sourceparts=/dev/null
           -o Dir::State::Lists="$tmp/lists" -o Dir::Cache="$tmp/cache")
  echo "setup: fetching the Squirrel 3.1 source tarball from $mirror bullseye"
  apt-get "${aptopts[@]}" update -qq
  (cd "$tmp/get" && apt-get "${aptopts[@]}" source --download-only squirrel3 >/dev/null 2>&1) || true
  squirrel_ok "$tmp/get/squirrel3_3.1.orig.tar.gz" \
    || { echo "setup: squirrel3_3.1.orig.tar.gz missing or not the expected file (SHA-256 $squirrel_sha256)" >&2; exit 1; }
  mkdir -p "$squirrel_cache"
  install -m 644 "$tmp/get/squirrel3_3.1.orig.tar.gz" "$squirrel_tarball.part"
  mv "$squirrel_tarball.part" "$squirrel_tarball"
fi

echo "setup: all dependencies present"
