#!/usr/bin/env bash
# Runs the libFuzzer harnesses of tests/fuzz long, one after another, and reports
# the executions each reached and what it found.
#
#   bash scripts/fuzz.sh [seconds] [harness ...]
#
# seconds: per harness (default 600). Harness names as in tests/fuzz (for example
# net_socket); all of them by default. Environment:
#   LANVERO_FUZZ_WORKERS  fuzzing processes per harness (default 2)
#   LANVERO_FUZZ_RUNS     stop a harness once it has run this many inputs in all
# The corpus grows in build-fuzz/tests/fuzz/corpus/<harness> from run to run;
# findings land in build-fuzz/fuzz-findings/<harness>/ and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=600
if [ "$#" -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
workers=${LANVERO_FUZZ_WORKERS:-2}
runs=${LANVERO_FUZZ_RUNS:-}

bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build="$root/build-fuzz/tests/fuzz"
if [ "$#" -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for f in "$build"/lanvero_fuzz_*; do
    name=${f##*/lanvero_fuzz_}
    [ "$name" = seeds ] || [[ "$name" == *_autogen ]] || harnesses+=("$name")
  done
fi

found=0
summary=()
for name in "${harnesses[@]}"; do
  program="$build/lanvero_fuzz_$name"
  [ -x "$program" ] || { echo "No harness $name (looked for $program)" >&2; exit 2; }
  corpus="$build/corpus/$name"
  findings="$root/build-fuzz/fuzz-findings/$name"
  logs="$root/build-fuzz/fuzz-logs/$name"
  mkdir -p "$corpus" "$findings"
  rm -rf "$logs"
  mkdir -p "$logs"
  limit=()
  [ -n "$runs" ] && limit=(-runs=$(((runs + workers - 1) / workers)))
  echo "== $name: $seconds s, $workers worker(s)${runs:+, at most $runs inputs}"
  # Each worker writes fuzz-<n>.log in the log folder and shares the corpus folder.
  (cd "$logs" && QT_QPA_PLATFORM=offscreen \
    "$program" -jobs="$workers" -workers="$workers" -max_total_time="$seconds" "${limit[@]}" \
      -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$build/seeds/$name" >/dev/null 2>&1) || true
  executions=$(cat "$logs"/fuzz-*.log 2>/dev/null |
    awk '/stat::number_of_executed_units:/ {sum += $2} END {print sum + 0}')
  artefacts=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  [ "$artefacts" -gt 0 ] && found=1
  summary+=("$(printf '%-16s %12s executions  %s finding(s)' "$name" "$executions" "$artefacts")")
  echo "${summary[-1]}"
done

echo
echo "Summary (logs in build-fuzz/fuzz-logs, findings in build-fuzz/fuzz-findings):"
printf '%s\n' "${summary[@]}"
exit "$found"
