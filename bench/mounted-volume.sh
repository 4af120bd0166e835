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
