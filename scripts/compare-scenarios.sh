#!/usr/bin/env bash
# Runs one set of headless scenarios on two runners and compares what they leave behind byte
# for byte: the trace, the text grid, the screenshot, the sound, the statistics file, what
# they print and their exit status. A change that should not change behaviour (a rename, a
# move) must leave every scenario the same.
#
#   scripts/compare-scenarios.sh BASELINE_RUNNER NEW_RUNNER
#
# Both are drels_headless programs, e.g. one built before a change and build/app/drels_headless
# after it. Each scenario runs in the same scratch directory for both runners, so paths in
# messages agree. A scenario that differs is named with its arguments, with the first lines
# where the traces part; the script goes on through the rest and exits 1 if any differed
# (2: bad usage).
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BASELINE_RUNNER NEW_RUNNER" >&2
  exit 2
fi
for runner in "$1" "$2"; do
  if [[ ! -x "$runner" ]]; then
    echo "compare-scenarios: $runner is not an executable runner" >&2
    exit 2
  fi
done
baseline=$(realpath "$1")
candidate=$(realpath "$2")

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-scenarios.XXXXXX")
trap 'rm -rf "$work"' EXIT

captures=(status stdout stderr trace.txt text.txt screen.png sound.wav DRELS.txt)
scenarios=0
differing=0

# Runs RUNNER with ARGS in the scratch directory and moves what it left into OUT.
run_one() {
  local runner=$1 out=$2
  shift 2
  local run=$work/run
  rm -rf "$run" "$out"
  mkdir -p "$run"
  local status=0
  (cd "$run" && "$runner" --dir "$run" --trace "$run/trace.txt" --text "$run/text.txt" \
    --screenshot "$run/screen.png" --wav "$run/sound.wav" "$@" >"$run/stdout" 2>"$run/stderr") ||
    status=$?
  echo "$status" >"$run/status"
  mv "$run" "$out"
}

# The first lines in which two traces part, with a little context.
show_trace_difference() {
  local old=$1 new=$2
  if [[ -f "$old" && -f "$new" ]]; then
    diff -U 2 "$old" "$new" | sed -n '3,24p' | sed 's/^/    /'
  fi
}

# compare NAME ARGS...: one scenario on both runners.
compare() {
  local name=$1
  shift
  scenarios=$((scenarios + 1))
  run_one "$baseline" "$work/old" "$@"
  run_one "$candidate" "$work/new" "$@"
  local differs=()
  local capture
  for capture in "${captures[@]}"; do
    local old=$work/old/$capture new=$work/new/$capture
    if [[ -e "$old" || -e "$new" ]]; then
      if ! [[ -e "$old" && -e "$new" ]] || ! cmp -s "$old" "$new"; then differs+=("$capture"); fi
    fi
  done
  if [[ ${#differs[@]} -gt 0 ]]; then
    differing=$((differing + 1))
    printf 'DIFFERS: %s\n  arguments:%s\n  in: %s\n' "$name" "$(printf ' %q' "$@")" "${differs[*]}"
    show_trace_difference "$work/old/trace.txt" "$work/new/trace.txt"
  fi
  rm -rf "$work/old" "$work/new"
}

answered="1:Space 21:Space"
# Every key the runner knows, the ignored ones and some letters included.
keys=(F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Up Down Left Right Plus Minus Period Space Esc
      Enter 0 a q Z)

for build in en nl; do
  compare "$build, about screen unanswered" --build "$build" --until 120
  compare "$build, about screen answered" --build "$build" --keys "$answered" --until 300
  compare "$build, answered only at the second countdown" --build "$build" --keys "30:Space" \
    --until 200
  compare "$build, an hour unanswered" --build "$build" --until 3600
  compare "$build, an hour answered" --build "$build" --keys "$answered" --until 3600

  # Each key with nothing selected, then with worm 1, worm 2 and the feed point selected.
  for key in "${keys[@]}"; do
    compare "$build, key $key" --build "$build" --until 150 \
      --keys "$answered 45:$key 50:$key 55:F5 60:$key 65:F6 70:$key 72:$key 75:F7 80:$key"
  done
  # Each key many times over on a selected worm: the bounds of every setting.
  for key in F1 F2 F3 F9 F10 F11 Plus Minus Up Down Left Right; do
    many="$answered 44:F5"
    for t in $(seq 45 2 120); do many+=" $t:$key"; done
    compare "$build, key $key to its bound" --build "$build" --keys "$many" --until 160
  done

  # Feed points by key until a worm reaches a limit: a verdict, the record, the next world.
  meals="$answered"
  for t in $(seq 45 10 500); do meals+=" $t:F1"; done
  compare "$build, meals to a verdict" --build "$build" --keys "$meals" --until 900
  compare "$build, coupling" --build "$build" --keys "$answered 45:F6 46:0 120:F5 121:0" \
    --until 400

  for start in 23:59:00 23:59:59; do
    compare "$build, across midnight from $start, unanswered" --build "$build" --start "$start" \
      --until 600
    compare "$build, across midnight from $start, answered" --build "$build" --start "$start" \
      --keys "$answered 50:F1 60:Space 70:Space 80:Enter" --until 600
  done
  compare "$build, another day" --build "$build" --date 12-31-1999 --start 08:30:00 \
    --keys "$answered 45:Enter" --until 120
done

echo "compare-scenarios: $scenarios scenarios, $differing differing"
[[ $differing -eq 0 ]]
