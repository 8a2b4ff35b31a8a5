#!/usr/bin/env bash
# Measures DRELs and prints the figures as a table. Figures are reported, never judged: the
# script fails only when it cannot measure.
#   scripts/measure-performance.sh           the full measurement (about 8 minutes)
#   scripts/measure-performance.sh --short   seconds per figure, as CI runs it
set -euo pipefail
cd "$(dirname "$0")/.."
short=0
[[ "${1:-}" == "--short" ]] && short=1

if [[ -z "${DISPLAY:-}" || -z "${DRELS_MEASURING:-}" ]]; then
  scripts/install-deps.sh test
  cmake -S . -B build-perf -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRELS_TESTS=OFF >/dev/null
  cmake --build build-perf --target drels_bench drels_e drels_e_spinning drels_pace \
    drels_headless >/dev/null
  DRELS_MEASURING=1 exec scripts/with-display.sh "$0" "$@"
fi

bin=build-perf
if ((short)); then about_s=3; world_s=3; pace_s=2; min_time=0.05; else
  about_s=30; world_s=60; pace_s=10; min_time=0.5; fi
work=$(mktemp -d)
busy_pids=()
cleanup() {
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)
rows=()
row() { rows+=("| $1 | $2 | $3 |"); }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# Waits until a window of the program is visible; prints the seconds it took.
wait_window() {
  local name=$1 start=$2
  for _ in $(seq 1 2000); do
    if xdotool search --onlyvisible --name "^$name" >/dev/null 2>&1; then
      echo "$(date +%s.%N) - $start" | bc -l
      return 0
    fi
    sleep 0.005
  done
  echo "measure: no window of $name appeared" >&2
  return 1
}

# CPU share of one core of a program over a stretch of its about screen, or of its world
# (two keys end both countdowns first). Prints "cpu_percent peak_MB launch_seconds".
measure_program() {
  local program=$1 phase=$2 seconds=$3
  (cd "$work" && exec "$program") >/dev/null 2>&1 &
  local pid=$! start
  start=$(date +%s.%N)
  local launch
  launch=$(wait_window "$(basename "$program" | sed 's/_spinning//')" "$start")
  if [[ $phase == world ]]; then
    sleep 0.3
    xdotool key space
    sleep 0.2
    xdotool key space
    sleep 4  # the countdowns' last tick, the fanfare and the one-second calibration
  else
    sleep 1
  fi
  local t0 c0 t1 c1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  local peak
  peak=$(peak_kib "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(echo "100 * ($c1 - $c0) / $hz / ($t1 - $t0)" | bc -l) $(echo "$peak / 1024" | bc -l) $launch"
}

echo "Measuring (short=$short) ..." >&2

# In-process figures.
"$bin/bench/drels_bench" --benchmark_min_time="$min_time" --benchmark_format=csv \
  >"$work/bench.csv" 2>/dev/null
while IFS=, read -r name iterations real cpu unit rest; do
  [[ $name == \"* ]] || continue
  name=${name//\"/}
  items=$(sed -n 's/.*,\([0-9.e+]*\),,,$/\1/p' <<<"$rest")
  if [[ -n "$items" ]]; then
    row "$name" "$(printf '%.0f passes/s' "$items")" "≥ 200 000 passes/s on one core"
  else
    row "$name" "$(printf '%.3f %s' "$cpu" "$unit")" "present ≤ 1 ms"
  fi
done <"$work/bench.csv"

# Whole-process figures on the desktop host (software rendering under Xvfb).
for phase in about world; do
  secs=$about_s; [[ $phase == world ]] && secs=$world_s
  read -r ours peak launch < <(measure_program "$PWD/$bin/app/drels_e" "$phase" "$secs")
  read -r spin _ _ < <(measure_program "$PWD/$bin/bench/drels_e_spinning" "$phase" "$secs")
  row "drels_e CPU, $phase ($secs s)" "$(printf '%.1f %% of a core (spinning form: %.1f %%)' "$ours" "$spin")" "≤ 5 %"
  [[ $phase == world ]] && row "drels_e peak memory" "$(printf '%.1f MB' "$peak")" "≤ 60 MB"
  [[ $phase == about ]] && row "drels_e launch to visible window" "$(printf '%.0f ms' "$(echo "$launch * 1000" | bc -l)")" "≤ 250 ms"
done

# Peak memory of the headless runner over a scripted world.
"$bin/app/drels_headless" --until 300 --dir "$work" &
hpid=$!
hpeak=0
while kill -0 "$hpid" 2>/dev/null; do
  v=$(peak_kib "$hpid" 2>/dev/null || echo 0)
  ((v > hpeak)) && hpeak=$v
  sleep 0.02
done
wait "$hpid"
row "drels_headless peak memory" "$(printf '%.1f MB' "$(echo "$hpeak / 1024" | bc -l)")" "reported"

# The pace of the world: idle, then with every other core busy.
for load in idle busy; do
  if [[ $load == busy ]]; then
    for _ in $(seq 2 "$(nproc)"); do (while :; do :; done) & busy_pids+=($!); done
  fi
  for count in 50 100 25; do
    read -r _ rate < <("$bin/bench/drels_pace" "$count" "$pace_s")
    want=$(echo "500 / $count" | bc -l)
    row "pace at delayCount $count ($load)" "$(printf '%.2f passes/s' "$rate")" "$(printf 'within 5 %% of %.0f' "$want")"
  done
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  busy_pids=()
done

echo
echo "| figure | measured | goal |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}"
