#!/bin/sh
# Runs every fuzz target of the fuzz build for a fixed number of executions from its committed seed corpus.
# Usage: tools/run_fuzzers.sh BUILD_DIR RUNS [TARGET...]; FUZZ_WORKERS=N shares each target's runs among N
# processes (seeds 1..N, one working corpus). Findings go to BUILD_DIR/findings/.
set -u
build="$(cd "$1" && pwd)"
runs="$2"
shift 2
workers="${FUZZ_WORKERS:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
targets="$*"
if [ -z "$targets" ]; then
  targets=$(ls "$root/fuzz/corpus")
fi
mkdir -p "$build/findings" "$build/fuzz_cwd"
# Whatever a target writes by a relative name stays in the build.
cd "$build/fuzz_cwd"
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
  rm -f "$build"/findings/"$t".*.log
  start=$(date +%s)
  pids=""
  w=1
  while [ "$w" -le "$workers" ]; do
    # The first RUNS % N workers take one run more, so that the total is RUNS.
    share=$((runs / workers + (w <= runs % workers ? 1 : 0)))
    "$fuzzer" -runs="$share" -seed="$w" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$work" "$root/fuzz/corpus/$t" >"$build/findings/$t.$w.log" 2>&1 &
    pids="$pids $!"
    w=$((w + 1))
  done
  status=0
  for pid in $pids; do
    wait "$pid" || status=1
  done
  seconds=$(( $(date +%s) - start ))
  execs=$(cat "$build"/findings/"$t".*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
          awk '{ n += $1 } END { print n + 0 }')
  cov=$(grep -aho 'cov: [0-9]*' "$build"/findings/"$t".*.log | sort -t' ' -k2 -n | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$t: $execs executions in ${seconds} s ($workers worker(s)), ${cov:-cov: ?}, no finding"
  else
    echo "$t: FINDING after $execs executions (${seconds} s); see $build/findings/$t.*.log and $build/findings/$t-*"
    failed="$failed $t"
  fi
done
[ -z "$failed" ] || { echo "findings or failures:$failed"; exit 1; }
