#!/usr/bin/env bash
# Fuzzes every target at once, one core each, until each has run the given number of inputs
# (default 10,000,000), starting from the checked-in seeds; new inputs go to
# build/fuzz/corpus/<target>, findings to build/fuzz/findings. Prints each target's executions,
# their rate, the time taken and whether it found anything. With --seconds N each target runs
# for N seconds instead.
# usage: fuzz/run.sh [RUNS] | fuzz/run.sh --seconds N
set -uo pipefail
cd "$(dirname "$0")/.."
limit=(-runs="${1:-10000000}")
if [ "${1:-}" = "--seconds" ]; then
  limit=(-max_total_time="${2:?--seconds takes a number}")
fi
cmake --workflow --preset fuzz >/dev/null || { echo "fuzz build failed" >&2; exit 1; }

targets=(unpack export number lines)
mkdir -p build/fuzz/findings
start=$SECONDS
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  build/fuzz/fuzz/fuzz_"$t" "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t-" \
    "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"build/fuzz/fuzz_$t.log" 2>&1 &
done

failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
printf '%-8s %14s %10s %9s  %s\n' target executions "exec/s" seconds result
for t in "${targets[@]}"; do
  log="build/fuzz/fuzz_$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  result=clean
  grep -q -E '^==[0-9]+==ERROR|check failed|deadly signal' "$log" && { result="FOUND (see $log)"; failed=1; }
  printf '%-8s %14s %10s %9s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "${took:-?}" "$result"
done
echo "all targets: $((SECONDS - start)) s"
exit $failed
