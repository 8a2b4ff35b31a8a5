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
server_pids=()
cleanup() {
  for p in "${busy_pids[@]}" "${server_pids[@]}"; do kill "$p" 2>/dev/null || true; done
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

# The screen saver on Xlib alone beside six of XScreenSaver's own savers and the floor of
# bench/x11_reference (a 640 x 480 picture put ten times a second), every one with -root on an
# X server of its own (Xvfb, 1280 x 1024, and 3840 x 2160 for the saver), one after another in
# interleaved rounds, so that the machine's other work falls on all alike. For each: the first
# picture that is not black after the start (bench/x11_first_content), then after a settling
# time the processor time of the program and of its X server (all threads, from schedstat),
# its wake-ups (voluntary context switches of all its threads), its resident memory and PSS,
# and a picture of the root window at the end: a worm creature's colour for the saver (the
# world reached), anything not black for the others.
hackdir=/usr/libexec/xscreensaver
hacks=(vermiculate qix attraction anemotaxis wander fuzzyflakes)
if ((short)); then saver_rounds=1; saver_settle=1.5; saver_secs=1; else
  saver_rounds=3; saver_settle=3; saver_secs=15; fi
server_pids=()
declare -A server_pid server_display
start_server() {
  local size=$1 file="$work/display.$1"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp 3>"$file" >"$work/xvfb.$size.log" 2>&1 &
  server_pid[$size]=$!
  server_pids+=($!)
  for _ in $(seq 1 200); do [[ -s "$file" ]] && break; sleep 0.05; done
  [[ -s "$file" ]] || { echo "measure: Xvfb $size did not start" >&2; exit 1; }
  server_display[$size]=":$(tr -d '[:space:]' <"$file")"
}
start_server 1280x1024
start_server 3840x2160
# Run time in nanoseconds of every thread of a process (%.0f: mawk's %d stops at 2^31); its
# voluntary context switches.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
wakes() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
# measure_root NAME SIZE WORLD COMMAND...: one round of one program; appends
# "first_ms cpu_percent server_cpu_percent wakeups_per_s rss_kib pss_kib reached" to $work/saver.NAME.
measure_root() {
  local name=$1 size=$2 world=$3 first pid t0 t1 c0 c1 x0 x1 w0 w1 rss pss reached=no
  shift 3
  local display=${server_display[$size]} xpid=${server_pid[$size]}
  local probe="$PWD/$bin/bench/x11_first_content"
  read -r first pid < <(cd "$work" && DISPLAY=$display "$probe" 10 "$@" \
    2>>"$work/saver.$name.err") || true
  [[ -n "${pid:-}" ]] || { echo "measure: $name did not start: $(cat "$work/saver.$name.err")" >&2; exit 1; }
  [[ $first != none ]] || { echo "measure: $name showed nothing within 10 s" >&2; kill "$pid"; exit 1; }
  sleep "$saver_settle"
  kill -0 "$pid" 2>/dev/null || { echo "measure: $name ended early: $(cat "$work/saver.$name.err")" >&2; exit 1; }
  t0=$(date +%s%N); c0=$(run_ns "$pid"); x0=$(run_ns "$xpid"); w0=$(wakes "$pid")
  sleep "$saver_secs"
  t1=$(date +%s%N); c1=$(run_ns "$pid"); x1=$(run_ns "$xpid"); w1=$(wakes "$pid")
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  # After the figures, so that the pictures cost them nothing; a few, since between two worlds
  # the verdict's screen shows no worm for a while.
  for _ in $(seq 1 10); do
    DISPLAY=$display import -window root "$work/root.png" 2>/dev/null || true
    [[ -s "$work/root.png" ]] || continue
    convert "$work/root.png" -format %c histogram:info:- | tr 'a-f' 'A-F' >"$work/root.colours"
    if [[ $world == world ]]; then
      # A worm's body (3, 00AAAA, or 2, 00AA00; one may hide the other for a moment), which
      # the title frame lacks.
      grep -qE '#00AAAA|#00AA00' "$work/root.colours" && reached=yes
    else
      grep -qv ' #000000 ' "$work/root.colours" && reached=yes
    fi
    [[ $reached == yes ]] && break
    sleep 0.5
  done
  rm -f "$work/root.png"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  echo "$first $(echo "100 * ($c1 - $c0) / ($t1 - $t0)" | bc -l) $(echo "100 * ($x1 - $x0) / ($t1 - $t0)" | bc -l)" \
    "$(echo "($w1 - $w0) * 1000000000 / ($t1 - $t0)" | bc -l) $rss $pss $reached" >>"$work/saver.$name"
}
saver_programs=(drels_e-saver "${hacks[@]}" x11_reference drels_e-saver@3840x2160)
load_before=$(uptime)
for round in $(seq 1 "$saver_rounds"); do
  measure_root drels_e-saver 1280x1024 world "$PWD/$bin/app/x11/drels_e-saver" -root
  for hack in "${hacks[@]}"; do measure_root "$hack" 1280x1024 content "$hackdir/$hack" -root; done
  measure_root x11_reference 1280x1024 content "$PWD/$bin/bench/x11_reference" -root
  measure_root drels_e-saver@3840x2160 3840x2160 world "$PWD/$bin/app/x11/drels_e-saver" -root
done
load_after=$(uptime)
for p in "${server_pids[@]}"; do kill "$p" 2>/dev/null || true; done
server_pids=()

# The desktop program full screen on a screen of each size, with a window manager that lets it
# fill the screen, in interleaved rounds: its resident memory a few seconds in, on the about
# screen (nothing of it should grow with the screen).
desktop_rss() {
  local size=$1 file="$work/desktop.$1" xvfb wm pid
  Xvfb -displayfd 3 -screen 0 "${size}x24" -br -nolisten tcp 3>"$file" >/dev/null 2>&1 &
  xvfb=$!
  server_pids+=("$xvfb")  # ended by cleanup too, should this fail
  for _ in $(seq 1 200); do [[ -s "$file" ]] && break; sleep 0.05; done
  local display=":$(tr -d '[:space:]' <"$file")"
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  server_pids+=("$wm")
  sleep 1
  local program="$PWD/$bin/app/drels_e"
  (cd "$work" && DISPLAY=$display SDL_AUDIODRIVER=dummy exec "$program") >/dev/null 2>"$work/desktop.err" &
  pid=$!
  sleep 4
  kill -0 "$pid" 2>/dev/null ||
    { echo "measure: drels_e at $size ended early: $(cat "$work/desktop.err")" >&2; exit 1; }
  awk '/^VmRSS/ {print $2}' "/proc/$pid/status" >>"$work/desktop_rss.$size"
  kill "$pid" "$wm" 2>/dev/null || true
  wait "$pid" "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
for round in $(seq 1 "$saver_rounds"); do
  desktop_rss 1280x1024
  desktop_rss 3840x2160
done
rss_small=$(sort -g "$work/desktop_rss.1280x1024" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
rss_large=$(sort -g "$work/desktop_rss.3840x2160" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
row "drels_e resident memory, full screen at 1280x1024 and 3840x2160 (median of $saver_rounds)" \
  "$(printf '%.1f MB and %.1f MB: %+.1f MB' "$(echo "$rss_small / 1024" | bc -l)" \
    "$(echo "$rss_large / 1024" | bc -l)" "$(echo "($rss_large - $rss_small) / 1024" | bc -l)")" \
  "growth ≤ 1 MB"
# The median of column $2 of the rounds of program $1.
median() { awk -v c="$2" '{print $c}' "$work/saver.$1" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
median_of() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
saver_rows=()
for p in "${saver_programs[@]}"; do
  reached=$(awk '{print $7}' "$work/saver.$p" | sort -u | tr '\n' ' ')
  saver_rows+=("$(printf '| %s | %.1f ms | %.2f %% | %.2f %% | %.1f /s | %.1f MB | %.1f MB | %s|' "$p" \
    "$(median "$p" 1)" "$(median "$p" 2)" "$(median "$p" 3)" "$(median "$p" 4)" \
    "$(echo "$(median "$p" 5) / 1024" | bc -l)" "$(echo "$(median "$p" 6) / 1024" | bc -l)" "$reached")")
done
hack_values() { for h in "${hacks[@]}"; do median "$h" "$1"; done; }
# shellcheck disable=SC2046
{
  hacks_rss=$(median_of $(hack_values 5))
  hacks_cpu=$(median_of $(hack_values 2))
  hacks_server=$(median_of $(hack_values 3))
  fastest=$(hack_values 1 | sort -g | head -n 1)
}
goal() { if (($(echo "$1" | bc -l))); then echo "met"; else echo "not met"; fi; }
saver_goals=(
  "| saver RSS at 1280x1024 ≤ the savers' median ($(printf '%.1f' "$(echo "$hacks_rss / 1024" | bc -l)") MB) | $(printf '%.1f MB' "$(echo "$(median drels_e-saver 5) / 1024" | bc -l)") | $(goal "$(median drels_e-saver 5) <= $hacks_rss") |"
  "| saver RSS at 3840x2160 ≤ the savers' median | $(printf '%.1f MB' "$(echo "$(median drels_e-saver@3840x2160 5) / 1024" | bc -l)") | $(goal "$(median drels_e-saver@3840x2160 5) <= $hacks_rss") |"
  "| saver first picture ≤ the fastest saver's ($(printf '%.1f' "$fastest") ms) | $(printf '%.1f ms' "$(median drels_e-saver 1)") | $(goal "$(median drels_e-saver 1) <= $fastest") |"
  "| saver CPU ≤ 0.5 × the savers' median ($(printf '%.2f' "$hacks_cpu") %) | $(printf '%.2f %% (%.2f ×)' "$(median drels_e-saver 2)" "$(echo "$(median drels_e-saver 2) / $hacks_cpu" | bc -l)") | $(goal "$(median drels_e-saver 2) <= 0.5 * $hacks_cpu") |"
  "| its X server's CPU ≤ 0.2 × the savers' X servers' median ($(printf '%.2f' "$hacks_server") %) | $(printf '%.2f %% (%.2f ×)' "$(median drels_e-saver 3)" "$(echo "$(median drels_e-saver 3) / $hacks_server" | bc -l)") | $(goal "$(median drels_e-saver 3) <= 0.2 * $hacks_server") |"
  "| saver wake-ups: one a frame (10 frames/s at the world's start speed) | $(printf '%.1f /s' "$(median drels_e-saver 4)") | $(goal "$(median drels_e-saver 4) <= 11") |"
)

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
echo
echo "Screen savers with -root on Xvfb, median of $saver_rounds round(s) of ${saver_secs} s after ${saver_settle} s:"
echo "load before: $load_before"
echo "load after:  $load_after"
echo
echo "| program | first picture | CPU | its X server's CPU | wake-ups | RSS | PSS | world or picture reached |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
printf '%s\n' "${saver_rows[@]}"
echo
echo "| goal | measured | |"
echo "| --- | --- | --- |"
printf '%s\n' "${saver_goals[@]}"
scripts/measure-web.sh "$@"
scripts/measure-windows.sh "$@"
