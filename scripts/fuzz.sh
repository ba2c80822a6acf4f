#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a
# bounded time: FUZZ_SECONDS each, 30 by default. Any crash, leak, time-out
# or sanitizer report fails the step; for each target it prints the runs
# made and the crashes found. New inputs go to build-fuzz/corpus, the
# committed seeds in fuzz/corpus are read, never written.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
out=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_FUZZ=ON >/dev/null
cmake --build "$out" --target fuzz_targets -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

failed=0
summary=()
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus=$out/corpus/$name
  artifacts=$out/artifacts/$name
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  log=$out/$name.log
  echo "-- $name: ${seconds}s"
  status=0
  "$out/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  crashes=$(find "$artifacts" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ]; then
    crashes=1 # a report without an artifact still counts
  fi
  summary+=("$(printf '%-22s runs %10s  crashes %s' "$name" "${runs:-?}" "$crashes")")
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    echo "$name failed (exit $status); the end of its log:"
    tail -n 60 "$log"
    find "$artifacts" -type f -printf '  input kept: %p\n'
  fi
done

echo "== fuzz summary =="
printf '%s\n' "${summary[@]}"
exit "$failed"
