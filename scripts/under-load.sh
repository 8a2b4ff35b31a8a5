#!/usr/bin/env bash
# Runs a command COUNT times in a row while every core of the machine is held busy by busy loops
# of this script's own, which it ends when it ends, however it ends. Prints each run's status and
# the number that passed; fails unless all did.
# usage: scripts/under-load.sh COUNT COMMAND [ARGS...]
# e.g.   scripts/under-load.sh 10 ctest --test-dir build -L desktop --output-on-failure
set -euo pipefail
count=$1
shift

loops=()
end_loops() {
  local p
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${loops[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap end_loops EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  loops+=($!)
done
echo "under-load: ${#loops[@]} busy loops on $(nproc) cores"

passed=0
for run in $(seq "$count"); do
  started=$SECONDS
  status=0
  "$@" || status=$?
  echo "under-load: run $run of $count: status $status, $((SECONDS - started)) s," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
  ((status == 0)) && passed=$((passed + 1))
done
echo "under-load: $passed of $count runs passed"
((passed == count))
