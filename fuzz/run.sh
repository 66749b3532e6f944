#!/usr/bin/env bash
# Fuzzes every target at once, each for the given number of seconds (default 60), starting from
# the checked-in seeds; new inputs go to build/fuzz/corpus/<target>, findings to
# build/fuzz/findings. Prints each target's executions and whether it found anything.
set -uo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/.."
cmake --workflow --preset fuzz >/dev/null || { echo "fuzz build failed" >&2; exit 1; }

targets=(unpack export number lines)
mkdir -p build/fuzz/findings
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  build/fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t-" \
    "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"build/fuzz/fuzz_$t.log" 2>&1 &
done

failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
printf '%-8s %14s %10s  %s\n' target executions "exec/s" result
for t in "${targets[@]}"; do
  log="build/fuzz/fuzz_$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  result=clean
  grep -q -E '^==[0-9]+==ERROR|check failed|deadly signal' "$log" && { result="FOUND (see $log)"; failed=1; }
  printf '%-8s %14s %10s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$result"
done
exit $failed
