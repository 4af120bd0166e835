#!/usr/bin/env bash
# Screenshots of the window, in English and in Japanese, against the
# in-process emulated dumper under a virtual X display: screenshots/*.png.
#
#     scripts/screenshots.sh BUILD_DIR     (make screenshots)
set -euo pipefail

build=${1:?usage: screenshots.sh BUILD_DIR}
driver="$build/bin/fcdumper-screenshots"
out=screenshots
[ -x "$driver" ] || { echo "screenshots: $driver is missing; build it first" >&2; exit 1; }
mkdir -p "$out"

# The sanitizer build reports the workers that live to the end as leaks.
export ASAN_OPTIONS=detect_leaks=0

shoot() {  # LANG, LANGUAGE, file-name prefix
    env -u LC_ALL -u LC_MESSAGES -u QT_QPA_PLATFORM LANG="$1" LANGUAGE="$2" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$out" "$3"
}

shoot en_US.UTF-8 en ""
shoot ja_JP.UTF-8 ja "ja-"
echo "screenshots: PNGs in $out/"
