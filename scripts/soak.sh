#!/usr/bin/env bash
# The long runs: 24 virtual hours of each build on the headless host with random keys from a
# seeded script, under AddressSanitizer and UndefinedBehaviorSanitizer, the world's invariants
# checked after every pass. The two builds run side by side; their summaries are printed in
# turn, and the script fails when either run found something.
# usage: scripts/soak.sh [SEED] [HOURS]   (seed 20240601 and 24 hours unless told)
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-20240601}
hours=${2:-24}
jobs=$(nproc)

# The sanitizer preset's build tree (build-sanitize/), as scripts/test.sh builds it.
cmake --preset sanitizer
cmake --build --preset sanitizer -j "$jobs" --target drels_soak

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
pids=()
for build in en nl; do
  build-sanitize/tests/soak/drels_soak --build "$build" --hours "$hours" --seed "$seed" \
    --dir "$work/$build" >"$work/$build.out" 2>&1 &
  pids+=($!)
done
status=0
for i in 0 1; do
  wait "${pids[$i]}" || status=1
done
for build in en nl; do
  cat "$work/$build.out"
done
exit "$status"
