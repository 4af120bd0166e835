#!/usr/bin/env bash
# Builds the Debian package of a configured and built tree with CPack and
# prints the package's path on its last line.
#
#     scripts/package.sh BUILD_DIR [OUTPUT_DIR]     (make package)
#
# OUTPUT_DIR (default BUILD_DIR) receives the .deb and CPack's staging tree.
# FC_DEB_COMPRESSION overrides the compression (the tests use gzip: faster).
set -euo pipefail

build=$(realpath "${1:?usage: package.sh BUILD_DIR [OUTPUT_DIR]}")
out=$(realpath -m "${2:-$build}")
[ -f "$build/CPackConfig.cmake" ] || { echo "package: $build is not a configured build" >&2; exit 1; }
mkdir -p "$out"

log="$out/cpack.log"
options=()
[ -z "${FC_DEB_COMPRESSION:-}" ] || options+=(-D "CPACK_DEBIAN_COMPRESSION_TYPE=$FC_DEB_COMPRESSION")
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" "${options[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "package: cpack failed (log: $log)" >&2
    exit 1
fi
# "CPack: - package: /path/name.deb generated."
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log" | tail -n 1)
[ -n "$deb" ] && [ -f "$deb" ] || { cat "$log" >&2; echo "package: no .deb was made" >&2; exit 1; }
echo "$deb"
