# Sourced by the bench scripts that mount an emulated dumper: a work folder
# ($work) with a mount point ($volume), unmounted and removed on exit.
work=$(mktemp -d)
volume=$work/volume
mkdir "$volume"

cleanup() {
    if grep -qs " $volume " /proc/self/mountinfo; then
        fusermount3 -u "$volume" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# Times, and the transactions in the emulator's trace ($work/trace.txt).
now() { date +%s.%N; }
# Floating-point arithmetic and comparison without bc.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }
less_than() { awk "BEGIN { exit !($1 < $2) }"; }
trace_lines() { wc -l <"$work/trace.txt"; }
# Transactions between two trace positions: every read, and every write of the
# command file (its first frame is at offset 0).
transactions() {
    sed -n "$(($1 + 1)),$2p" "$work/trace.txt" |
        awk '$2 == "read" || $2 == "FAILED" || ($2 == "frame" && $3 ~ /@0x00000\+/) { n++ } END { print n + 0 }'
}
