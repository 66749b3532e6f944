#!/usr/bin/env bash
# Fuzzes each target in turn with a worker a processor (or --workers N) until the target has run
# the given number of inputs in all (default 10,000,000), starting from the checked-in seeds; new
# inputs go to build/fuzz/corpus/<target>, findings to build/fuzz/findings, each worker's log to
# build/fuzz/logs/<target>. Prints each target's executions, their rate, the time taken and
# whether it found anything. With --seconds N each target runs for N seconds instead.
# usage: fuzz/run.sh [--workers N] [RUNS | --seconds N]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
workers=$(nproc)
if [ "${1:-}" = "--workers" ]; then
  workers=${2:?--workers takes a number}
  shift 2
fi
runs=${1:-10000000}
limit=()
if [ "${1:-}" = "--seconds" ]; then
  limit=(-max_total_time="${2:?--seconds takes a number}")
else
  limit=(-runs=$(((runs + workers - 1) / workers)))
fi
cmake --workflow --preset fuzz >/dev/null || { echo "fuzz build failed" >&2; exit 1; }

targets=(unpack export number lines)
mkdir -p build/fuzz/findings
failed=0
report=()
start=$SECONDS
for t in "${targets[@]}"; do
  logs="build/fuzz/logs/$t"
  rm -rf "$logs"
  mkdir -p "build/fuzz/corpus/$t" "$logs"
  began=$SECONDS
  # Each worker (libFuzzer's jobs) runs its share; they share the corpus as they go.
  (cd "$logs" && "$root/build/fuzz/fuzz/fuzz_$t" "${limit[@]}" -jobs="$workers" -workers="$workers" \
    -print_final_stats=1 -artifact_prefix="$root/build/fuzz/findings/$t-" \
    "$root/build/fuzz/corpus/$t" "$root/fuzz/corpus/$t" >main.log 2>&1) || failed=1
  took=$((SECONDS - began))
  executions=$(cat "$logs"/fuzz-*.log 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{ n += $1 } END { print n + 0 }')
  result=clean
  if grep -q -E '^==[0-9]+==ERROR|check failed|deadly signal' "$logs"/*.log; then
    result="FOUND (see $logs)"
    failed=1
  fi
  report+=("$(printf '%-8s %14s %10s %9s  %s' "$t" "$executions" "$((executions / (took > 0 ? took : 1)))" "$took" "$result")")
done
printf '%-8s %14s %10s %9s  %s\n' target executions "exec/s" seconds result
printf '%s\n' "${report[@]}"
echo "all targets: $((SECONDS - start)) s, $workers workers a target"
exit $failed
