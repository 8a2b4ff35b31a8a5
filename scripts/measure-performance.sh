#!/usr/bin/env bash
# Measures DRELs and prints the figures as a table. Figures are reported, never judged: the
# script fails only when it cannot measure.
#   scripts/measure-performance.sh           the full measurement (about 6 minutes)
#   scripts/measure-performance.sh --short   seconds per figure, as CI runs it
set -euo pipefail
cd "$(dirname "$0")/.."
short=0
[[ "${1:-}" == "--short" ]] && short=1

if [[ -z "${DISPLAY:-}" || -z "${DRELS_MEASURING:-}" ]]; then
  scripts/install-deps.sh test
  # The perf preset: Release, the benchmarks and the programs measured, in build-perf/.
  cmake --preset perf >/dev/null
  cmake --build --preset perf >/dev/null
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
# SDL's disk audio driver: a real audio thread that writes what it plays to a file, at the
# device's pace, as a sound card would take it.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
hz=$(getconf CLK_TCK)
rows=()
row() { rows+=("| $1 | $2 | $3 |"); }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
# Wake-ups per second of a process over `seconds`: the voluntary and involuntary context
# switches of every thread, read every 50 ms so that a thread that comes and goes meanwhile
# (the audio thread of each tune) counts too, from 0 when it started after the first reading.
# Prints "all_threads without_audio", the second leaving out SDL's audio threads.
count_wakeups() {
  local pid=$1 seconds=$2 start now end
  start=$(date +%s%N)
  end=$((start + seconds * 1000000000))
  : >"$work/wakes"
  now=$start
  while ((now < end)); do
    echo "--" >>"$work/wakes"
    awk '/^Name:/ {name = $2} /^Pid:/ {tid = $2} /ctxt_switches/ {n[tid] += $2; what[tid] = name}
      END {for (t in n) print t, what[t], n[t]}' /proc/"$pid"/task/*/status 2>/dev/null \
      >>"$work/wakes" || true
    sleep 0.05
    now=$(date +%s%N)
  done
  awk -v span="$(echo "($now - $start) / 1000000000" | bc -l)" '
    $1 == "--" {snapshot++; next}
    snapshot == 1 {base[$1] = $3}
    {last[$1] = $3; audio[$1] = ($2 ~ /^SDLAudio/)}
    END {
      for (t in last) {d = last[t] - base[t]; all += d; if (!audio[t]) rest += d}
      printf "%f %f\n", all / span, rest / span
    }' "$work/wakes"
}

# Waits until the program reports its first frame (DRELS_REPORT_FIRST_FRAME) in the file
# `log`; prints the seconds from `start` to it.
wait_first_frame() {
  local log=$1 start=$2 name=$3 shown
  for _ in $(seq 1 2000); do
    shown=$(sed -n 's/^first frame at //p' "$log" 2>/dev/null | head -n 1)
    if [[ -n "$shown" ]]; then
      echo "$shown - $start" | bc -l
      return 0
    fi
    sleep 0.005
  done
  echo "measure: $name showed no first frame within 10 s: $(cat "$log")" >&2
  return 1
}

# CPU share of one core of a program over a stretch of its about screen, or of its world
# (two keys end both countdowns first), and its wake-ups per second meanwhile; for the world
# also the CPU time of its start (the calibration and the first passes). Prints
# "cpu_percent peak_MB launch_seconds start_cpu_seconds wakeups_all wakeups_without_audio".
measure_program() {
  local program=$1 phase=$2 seconds=$3 name log start pid launch
  name=$(basename "$program")
  log="$work/$name.$phase.log"
  start=$(date +%s.%N)
  (cd "$work" && DRELS_REPORT_FIRST_FRAME=1 exec "$program") >/dev/null 2>"$log" &
  pid=$!
  launch=$(wait_first_frame "$log" "$start" "$name")
  local t0 c0 t1 c1 wakes peak start_cpu=0
  if [[ $phase == world ]]; then
    sleep 1
    xdotool key space
    sleep 0.5
    xdotool key space
    # The key ends the countdown's half-second tick, then the fanfare (0.76 s) plays and the
    # world starts with its one-second calibration, within 0.8 to 1.3 s of the key: the three
    # seconds from half a second after the key hold all of it and the world's first passes.
    sleep 0.5
    c0=$(cpu_ticks "$pid")
    sleep 3
    c1=$(cpu_ticks "$pid")
    start_cpu=$(echo "($c1 - $c0) / $hz" | bc -l)
    sleep 0.5
  else
    sleep 1
  fi
  kill -0 "$pid" 2>/dev/null || { echo "measure: $name ended early: $(cat "$log")" >&2; return 1; }
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  wakes=$(count_wakeups "$pid" "$seconds")
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  peak=$(peak_kib "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(echo "100 * ($c1 - $c0) / $hz / ($t1 - $t0)" | bc -l) $(echo "$peak / 1024" | bc -l)" \
    "$launch $start_cpu $wakes"
}

echo "Measuring (short=$short) ..." >&2

# In-process figures, one benchmark at a time: Google Benchmark's CSV output aborts when one
# benchmark has a counter (passes/s) that the first did not have.
bench_row() {
  local bench=$1 line name iterations real cpu unit fields
  line=$("$bin/bench/drels_bench" --benchmark_filter="^$bench\$" --benchmark_min_time="$min_time" \
    --benchmark_format=csv 2>/dev/null | grep "^\"$bench\"," || true)
  if [[ -z "$line" ]]; then
    echo "measure: $bench gave no result" >&2
    exit 1
  elif [[ $line =~ ,true,\"(.*)\"$ ]]; then
    echo "measure: $bench could not run: ${BASH_REMATCH[1]}" >&2
    exit 1
  elif [[ $bench == BM_MainCyclePass ]]; then
    # The last two fields are the counters, in name order: allocations/pass, passes/s.
    local counters allocations passes
    counters=$(awk -F, '{print $(NF-1), $NF}' <<<"$line")
    read -r allocations passes <<<"$counters"
    row "world passes, headless, delay off" \
      "$(printf '%.0f passes/s, %g heap allocations a pass' "$passes" "$allocations")" \
      "≥ 200 000 passes/s on one core"
  else
    IFS=, read -r name iterations real cpu unit fields <<<"$line"
    local figure
    figure=$(printf '%.3f %s of processor time' "$cpu" "$unit")
    case $bench in
      BM_PresentWorldPass) row "present the frame of one world pass" "$figure" "≤ 1 ms" ;;
      BM_PresentWholePicture) row "present a whole new picture" "$figure" "≤ 1 ms" ;;
      *) row "$bench" "$figure" "reported" ;;
    esac
  fi
}
"$bin/bench/drels_bench" --benchmark_list_tests=true >"$work/benchmarks"
[[ -s "$work/benchmarks" ]] || { echo "measure: drels_bench lists no benchmarks" >&2; exit 1; }
while read -r bench; do
  bench_row "$bench"
done <"$work/benchmarks"

# Whole-process figures on the desktop host (software rendering under Xvfb).
for phase in about world; do
  secs=$about_s; [[ $phase == world ]] && secs=$world_s
  measure_program "$PWD/$bin/app/drels_e" "$phase" "$secs" >"$work/ours"
  measure_program "$PWD/$bin/bench/drels_e_spinning" "$phase" "$secs" >"$work/spin"
  read -r ours peak launch ours_start ours_wake ours_quiet <"$work/ours"
  read -r spin _ _ spin_start spin_wake _ <"$work/spin"
  row "drels_e CPU, $phase ($secs s)" "$(printf '%.1f %% of a core (spinning form: %.1f %%)' "$ours" "$spin")" "≤ 5 %"
  if [[ $phase == world ]]; then
    row "drels_e wake-ups, world at start speed, all threads" \
      "$(printf '%.1f /s (spinning form: %.0f /s)' "$ours_wake" "$spin_wake")" "reported"
    row "drels_e wake-ups, world at start speed, without the audio thread of the tunes" \
      "$(printf '%.1f /s' "$ours_quiet")" "≤ 13 /s (10 passes/s + 3)"
    row "drels_e CPU time of a world's start (calibration and first passes, 3 s)" \
      "$(printf '%.2f s (spinning form: %.2f s)' "$ours_start" "$spin_start")" "reported"
  else
    row "drels_e wake-ups, about screen" \
      "$(printf '%.1f /s (spinning form: %.0f /s)' "$ours_wake" "$spin_wake")" "≤ 3 /s"
  fi
  if [[ $phase == world ]]; then
    row "drels_e peak memory" "$(printf '%.1f MB' "$peak")" "≤ 60 MB"
  else
    row "drels_e launch to the first frame" "$(printf '%.0f ms' "$(echo "$launch * 1000" | bc -l)")" "≤ 250 ms"
  fi
done

# The screen saver mode on the root window: straight into a world at start speed (after its
# one-second calibration), silent.
measure_saver() {
  local program=$1 seconds=$2 pid t0 c0 t1 c1 wakes
  (cd "$work" && exec "$program" -root) >/dev/null 2>"$work/saver.log" &
  pid=$!
  sleep 3
  kill -0 "$pid" 2>/dev/null || { echo "measure: the saver ended early: $(cat "$work/saver.log")" >&2; return 1; }
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
  wakes=$(count_wakeups "$pid" "$seconds")
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(echo "100 * ($c1 - $c0) / $hz / ($t1 - $t0)" | bc -l) $wakes"
}
measure_saver "$PWD/$bin/app/drels_e" "$world_s" >"$work/saver"
read -r saver_cpu saver_wake _ <"$work/saver"
row "drels_e -root (screen saver) CPU, world ($world_s s)" "$(printf '%.1f %% of a core' "$saver_cpu")" "≤ 5 %"
row "drels_e -root (screen saver) wake-ups, world" "$(printf '%.1f /s' "$saver_wake")" "≤ 13 /s (10 passes/s + 3)"

# Peak memory of the headless runner over an hour of virtual time with both countdowns ended.
"$bin/bench/peak_memory" "$bin/app/drels_headless" --keys "1:Space 21:Space" --until 3600 \
  --dir "$work" >"$work/headless_peak"
read -r hpeak <"$work/headless_peak"
row "drels_headless peak memory" "$(printf '%.1f MB' "$(echo "$hpeak / 1024" | bc -l)")" "reported"

# The pace of the world: idle, then with every other core busy.
for load in idle busy; do
  if [[ $load == busy ]]; then
    for _ in $(seq 2 "$(nproc)"); do (while :; do :; done) & busy_pids+=($!); done
  fi
  for count in 50 100 25; do
    "$bin/bench/drels_pace" "$count" "$pace_s" >"$work/pace"
    read -r _ rate <"$work/pace"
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
scripts/measure-web.sh "$@"
scripts/measure-windows.sh "$@"
