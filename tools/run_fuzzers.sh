#!/bin/sh
# Runs every fuzz target of the fuzz build for a fixed number of executions from its committed seed corpus.
# Usage: tools/run_fuzzers.sh BUILD_DIR RUNS [TARGET...]; findings go to BUILD_DIR/findings/.
set -u
build="$1"
runs="$2"
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
targets="$*"
if [ -z "$targets" ]; then
  targets=$(ls "$root/fuzz/corpus")
fi
mkdir -p "$build/findings"
failed=""
for t in $targets; do
  fuzzer="$build/fuzz/${t}_fuzz"
  if [ ! -x "$fuzzer" ]; then
    echo "$t: no fuzzer built" >&2
    failed="$failed $t"
    continue
  fi
  # New inputs go to a working corpus; the committed seeds are only read.
  work="$build/corpus/$t"
  mkdir -p "$work"
  log="$build/findings/$t.log"
  start=$(date +%s)
  "$fuzzer" -runs="$runs" -seed=1 -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1
  status=$?
  seconds=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${execs:-?} executions in ${seconds} s, ${cov:-cov: ?}, no finding"
  else
    echo "$t: FINDING after ${execs:-?} executions (${seconds} s); see $log and $build/findings/$t-*"
    failed="$failed $t"
  fi
done
[ -z "$failed" ] || { echo "findings or failures:$failed"; exit 1; }
