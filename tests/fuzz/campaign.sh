#!/usr/bin/env bash
# A longer fuzzing campaign: every target in turn (one at a time, so each has a core) for the
# given seconds, starting from its seeds and regression inputs and from what earlier campaigns
# found (kept in <build>/campaign/<target>). Prints each target's executions per second and
# total executions; stops at the first crash, hang or broken property, whose input libFuzzer
# writes as crash-*, timeout-* or leak-* in the current folder.
#
#   tests/fuzz/campaign.sh [seconds per target, default 300] [fuzz build, default build-fuzz]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-300}"
build="${2:-$top/build-fuzz}"
targets=(monitor_reply recorder_reply portsetup_reply link_bytes
         par_file rec_file csv_file table_file menu_file comm_settings_file)

printf '%-20s %12s %16s\n' target "exec/s" "executions"
for t in "${targets[@]}"; do
  found="$build/campaign/$t"
  mkdir -p "$found"
  log="$build/campaign/$t.log"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$found" "$top/tests/fuzz/corpus/$t" >"$log" 2>&1 || {
    echo "fuzz_$t failed; see $log" >&2
    tail -n 40 "$log" >&2
    exit 1
  }
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  total="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  printf '%-20s %12s %16s\n' "$t" "$rate" "$total"
done
