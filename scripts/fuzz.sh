#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build (make fuzz) for a while each,
# starting from the committed corpus, and prints executions and findings per
# target. Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]
set -uo pipefail

build=${1:?usage: fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-300}
here=$(cd "$(dirname "$0")/.." && pwd)
work="$build/fuzz-work"
mkdir -p "$work"

export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

status=0
printf '%-16s %12s %10s  %s\n' target executions seconds findings
for bin in "$build"/bin/fuzz_*; do
  name=$(basename "$bin"); name=${name#fuzz_}
  corpus="$work/corpus/$name"; findings="$work/findings/$name"
  mkdir -p "$corpus" "$findings"
  log="$work/$name.log"
  # The script targets leave each input in last/<target>/last-<pid> before
  # running it, for a crash that kills the process before libFuzzer keeps it.
  last="$work/last/$name"; rm -rf "$last"; mkdir -p "$last"
  # Slow or looping inputs (a script that never ends) are findings too.
  # The targets' own output (db-entry's rows) is dropped; libFuzzer keeps its reports.
  FC_FUZZ_LAST_DIR="$last" \
  "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
         -close_fd_mask=3 \
         -artifact_prefix="$findings/" "$corpus" "$here/tests/fuzz/corpus/$name" >"$log" 2>&1
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  found=$(find "$findings" -type f | wc -l)
  printf '%-16s %12s %10s  %s\n' "$name" "$runs" "$seconds" "$found"
  if [ "$found" -gt 0 ]; then
    status=1
    find "$findings" -type f | sed 's/^/    /'
    grep -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|timeout' "$log" | head -5 | sed 's/^/    /'
  fi
  # A process that died without a finding kept: its last input.
  for pid in $(grep -oE '^==[0-9]+==ERROR' "$log" | grep -oE '[0-9]+' | sort -u); do
    if [ -f "$last/last-$pid" ] && [ "$(find "$findings" -type f | wc -l)" -eq 0 ]; then
      status=1
      echo "    $last/last-$pid (the input of process $pid, a script_host input)"
    fi
  done
done
exit $status
