#!/usr/bin/env bash
# Start-up of the window under a virtual X display (Xvfb), with Qt's OpenGL
# integration loaded as Qt does by default (QT_XCB_GL_INTEGRATION=xcb_glx,
# "before") and skipped as fcdumper now does unless the variable is set
# ("after"), and the program's default with a 3 MB No-Intro-style DAT in the
# user's catalogue folder ("catalogue", read in the background). Each run
# measures the time from exec to the first mapped window (MapNotify, seen by
# xev on the root window), and, once the program has been idle for a while,
# its resident memory and the CPU time it used. The variants alternate, and
# the medians are printed; then how long fcdumper-cli takes to read that DAT.
#
# usage: bench/startup.sh [BIN_DIR] [RUNS]
#   BIN_DIR  folder holding fcdumper (default build/run/bin)
#   RUNS     runs of each variant (default 7)
set -euo pipefail

bin=$(realpath "${1:-build/run/bin}")
runs=${2:-7}
idle_seconds=2
[ -x "$bin/fcdumper" ] || { echo "startup: $bin/fcdumper is missing; build it first" >&2; exit 1; }
for tool in Xvfb xev; do
    command -v "$tool" >/dev/null || { echo "startup: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
xev_pid=
app_pid=
cleanup() {
    for pid in $app_pid $xev_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "startup: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# An empty data home, and one whose catalogue folder holds a DAT of about 3 MB
# (9,900 made-up games in the No-Intro layout, with CRC-32, MD5 and SHA-1).
mkdir -p "$work/empty" "$work/with-dat/fcdumper/catalogue"
dat=$work/with-dat/fcdumper/catalogue/generated.dat
awk 'function h(n,   s) { s = ""; while (n-- > 0) s = s sprintf("%x", int(rand() * 16)); return s }
BEGIN {
    srand(1)
    print "<?xml version=\"1.0\"?>"
    print "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" \"http://www.logiqx.com/Dats/datafile.dtd\">"
    print "<datafile>\n\t<header>\n\t\t<name>Bench - Nintendo Entertainment System (Headerless)</name>\n\t</header>"
    for (i = 0; i < 9900; i++) {
        name = sprintf("Bench Game %05d (World) (Rev %d)", i, i % 3)
        printf "\t<game name=\"%s\">\n\t\t<description>%s</description>\n", name, name
        printf "\t\t<rom name=\"%s.nes\" size=\"%d\" crc=\"%s\" md5=\"%s\" sha1=\"%s\" status=\"verified\"/>\n\t</game>\n", name, 40960 * (1 + i % 8), h(8), h(32), h(40)
    }
    print "</datafile>"
}' >"$dat"

# Every window mapped on the display: one time stamp (µs) per MapNotify.
: >"$work/maps"
xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
    [[ $line == "MapNotify event"* ]] && echo "${EPOCHREALTIME/./}" >>"$work/maps"
done &
xev_pid=$!
sleep 0.5

clock_ticks=$(getconf CLK_TCK)

# One start: prints "milliseconds-to-map kilobytes-resident cpu-milliseconds gl".
measure() {  # VARIANT: before | after | catalogue
    local before_maps start end pid
    before_maps=$(wc -l <"$work/maps")
    start=${EPOCHREALTIME/./}
    case $1 in
        before) XDG_DATA_HOME=$work/empty QT_XCB_GL_INTEGRATION=xcb_glx "$bin/fcdumper" >/dev/null 2>&1 & ;;
        after) XDG_DATA_HOME=$work/empty env -u QT_XCB_GL_INTEGRATION "$bin/fcdumper" >/dev/null 2>&1 & ;;
        catalogue) XDG_DATA_HOME=$work/with-dat env -u QT_XCB_GL_INTEGRATION "$bin/fcdumper" >/dev/null 2>&1 & ;;
    esac
    pid=$!
    app_pid=$pid
    for _ in $(seq 4000); do
        [ "$(wc -l <"$work/maps")" -gt "$before_maps" ] && break
        sleep 0.005
    done
    end=$(sed -n "$((before_maps + 1))p" "$work/maps")
    [ -n "$end" ] || { echo "startup: no window was mapped within 20 s" >&2; exit 1; }
    sleep "$idle_seconds"
    local rss ticks gl
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    if grep -qE 'libGLX_mesa|libLLVM|_dri\.so' "/proc/$pid/maps"; then gl=loaded; else gl=none; fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    app_pid=
    echo "$(((end - start) / 1000)) $rss $((ticks * 1000 / clock_ticks)) $gl"
}

for i in $(seq "$runs"); do
    # Alternate which variant goes first, so that drift on a busy machine
    # falls on both alike.
    if ((i % 2)); then order="before after catalogue"; else order="catalogue after before"; fi
    for variant in $order; do
        measure "$variant" >>"$work/$variant"
    done
done

median() {  # COLUMN FILE
    awk -v c="$1" '{ print $c }' "$2" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
report() {  # VARIANT LABEL
    printf '%-36s %8s ms %8.1f MB %8s ms   %s\n' "$2" "$(median 1 "$work/$1")" \
        "$(awk "BEGIN { print $(median 2 "$work/$1") / 1024 }")" "$(median 3 "$work/$1")" \
        "$(awk '{ print $4 }' "$work/$1" | sort -u | tr '\n' ' ')"
}
echo "fcdumper start-up under Xvfb: median of $runs runs each, idle for ${idle_seconds} s before measuring memory"
printf '%-36s %11s %11s %11s   %s\n' "" "to window" "resident" "CPU" "GL libraries"
report before "before: GL integration (xcb_glx)"
report after "after: none (the program's default)"
report catalogue "default, a $(($(stat -c %s "$dat") / 1024)) KiB DAT in the folder"

# The read of that DAT alone, by fcdumper-cli verify (which reads the folder
# first, then looks up a 16 KiB image).
if [ -x "$bin/fcdumper-cli" ]; then
    image=$work/image.nes
    { printf 'NES\032\001\000\000\000\000\000\000\000\000\000\000\000'; head -c 16384 /dev/zero; } >"$image"
    for _ in $(seq "$runs"); do
        for home in empty with-dat; do
            start=${EPOCHREALTIME/./}
            XDG_DATA_HOME=$work/$home "$bin/fcdumper-cli" verify "$image" >/dev/null 2>&1 || true
            echo "$(((${EPOCHREALTIME/./} - start) / 1000))" >>"$work/verify-$home"
        done
    done
    echo "fcdumper-cli verify: $(median 1 "$work/verify-empty") ms without the DAT," \
        "$(median 1 "$work/verify-with-dat") ms with it (median of $runs)"
fi
