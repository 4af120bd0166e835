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
  dpkg-dev desktop-file-utils appstream librsvg2-bin man-db
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
fi

# Squirrel 3.1 left Debian after bullseye. Fetch Debian's own 3.1-8 build from the
# previous release through a throw-away apt configuration, without touching the
# system's sources, using the mirror the machine is already configured for.
if ! pkg-config --exists squirrel3 2>/dev/null; then
  mirror=$( { grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true; } \
           | head -n1 | tr -d ' ')
  mirror=${mirror%/}
  [ -n "$mirror" ] || { echo "setup: no Debian mirror found in the apt sources" >&2; exit 1; }
  tmp=$(mktemp -d)
  chmod 755 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/lists/partial" "$tmp/cache/archives/partial"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bullseye main" > "$tmp/sources.list"
  aptopts=(-o Dir::Etc::sourcelist="$tmp/sources.list" -o Dir::Etc::sourceparts=/dev/null
           -o Dir::State::Lists="$tmp/lists" -o Dir::Cache="$tmp/cache")
  echo "setup: fetching libsquirrel 3.1 from $mirror bullseye"
  apt-get "${aptopts[@]}" update -qq
  (cd "$tmp" && apt-get "${aptopts[@]}" download libsquirrel-dev=3.1-8 libsquirrel3-0=3.1-8)
  apt-get install -y -qq "$tmp"/libsquirrel*.deb >/dev/null
fi

echo "setup: all dependencies present"
