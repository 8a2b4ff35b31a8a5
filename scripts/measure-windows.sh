#!/usr/bin/env bash
# The Windows program's figures under Wine, side by side on the same virtual display with the
# Linux desktop program, with an idle Notepad in the same Wine (what a program under Wine costs
# doing nothing) and with the floor of waiting (tests/win32/wait_floor.cpp: a window that only
# sleeps ten times a second as a world does between its passes); scripts/measure-performance.sh
# runs this at its end. On the
# about screen and in a world at its start speed, the processor share of one core of the
# program's own process and of its prefix's wineserver, its wake-ups a second (the voluntary
# context switches of all its threads: each time it slept or waited for the server), the time
# from launch to its first frame, and its peak memory. Rounds interleave the three programs, so
# the machine's other work falls on all alike; the medians are reported with the load. Reported,
# never judged: it fails only when something cannot be measured.
#   scripts/measure-windows.sh            # three rounds, about 8 minutes
#   scripts/measure-windows.sh --short    # one round of seconds a figure
set -euo pipefail
cd "$(dirname "$0")/.."
short=0
[[ "${1:-}" == "--short" ]] && short=1

if [[ -z "${DISPLAY:-}" || -z "${DRELS_MEASURING_WINDOWS:-}" ]]; then
  scripts/install-deps.sh test
  scripts/build-windows.sh >/dev/null
  # The Linux program measured beside it: the perf preset's, as measure-performance.sh has it.
  cmake --preset perf >/dev/null
  cmake --build --preset perf --target drels_e >/dev/null
  DRELS_MEASURING_WINDOWS=1 exec scripts/with-display.sh "$0" "$@"
fi

if ((short)); then about_s=3; world_s=3; rounds=1; else about_s=30; world_s=60; rounds=3; fi
here=$PWD
work=$(mktemp -d)
wineserver=""
# shellcheck source=tests/win32/wine_prefix.sh
source tests/win32/wine_prefix.sh
cleanup() {
  [[ -n $wineserver ]] && wine_end
  rm -rf "$work"
}
trap cleanup EXIT
echo "Measuring the Windows program under Wine ($rounds round(s)) ..." >&2
wine_prefix "$work/prefix"
hz=$(getconf CLK_TCK)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
# The wineserver of this prefix (Debian names it wineserver64; another prefix has its own).
prefix_server() {
  local p
  for p in $(pgrep -f 'wineserver' || true); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      { echo "$p"; return 0; }
  done
  return 0
}

# Seconds from `start` to the first frame the program reports (DRELS_REPORT_FIRST_FRAME) in
# `log`, whose lines may end in CR LF.
wait_first_frame() {
  local log=$1 start=$2 shown
  for _ in $(seq 1 6000); do
    shown=$(tr -d '\r' <"$log" 2>/dev/null | sed -n 's/^first frame at //p' | head -n 1)
    if [[ -n $shown ]]; then
      echo "$shown - $start" | bc -l
      return 0
    fi
    sleep 0.005
  done
  echo "measure-windows: no first frame within 30 s: $(cat "$log")" >&2
  return 1
}

# measure RUNNER PROGRAM PHASE SECONDS: starts PROGRAM (through RUNNER: wine, or nothing),
# takes it into a world for PHASE world (Space ends both countdowns; "idle" waits for nothing),
# and prints "cpu_percent server_cpu_percent wakeups_per_second launch_seconds peak_MB".
measure() {
  local runner=$1 program=$2 phase=$3 seconds=$4 log start pid launch=0 server
  log="$work/$(basename "$program").$phase.log"
  start=$(date +%s.%N)
  (cd "$work" && DRELS_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy exec $runner "$program") \
    >/dev/null 2>"$log" &
  pid=$!
  if [[ $phase == idle ]]; then
    sleep 3
  else
    launch=$(wait_first_frame "$log" "$start")
    sleep 1
  fi
  if [[ $phase == world ]]; then
    xdotool key space
    sleep 0.5
    xdotool key space
    # The closing fanfare, the one-second calibration and the first passes.
    sleep 3
  fi
  kill -0 "$pid" 2>/dev/null || { echo "measure-windows: $program ended early: $(cat "$log")" >&2; return 1; }
  server=$([[ -n $runner ]] && prefix_server || true)
  [[ -z $runner || -n $server ]] || { echo "measure-windows: no wineserver of $WINEPREFIX" >&2; return 1; }
  local t0 c0 s0 w0 t1 c1 s1 w1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid"); w0=$(wakeups "$pid")
  s0=$([[ -n $server ]] && cpu_ticks "$server" || echo 0)
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid"); w1=$(wakeups "$pid")
  s1=$([[ -n $server ]] && cpu_ticks "$server" || echo 0)
  local peak
  peak=$(peak_kib "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n $runner ]] && wine_end
  local span
  span=$(echo "$t1 - $t0" | bc -l)
  echo "$(echo "100 * ($c1 - $c0) / $hz / $span" | bc -l)" \
    "$(echo "100 * ($s1 - $s0) / $hz / $span" | bc -l)" \
    "$(echo "($w1 - $w0) / $span" | bc -l)" "$launch" "$(echo "$peak / 1024" | bc -l)"
}

# median FILE COLUMN: the median of a column of numbers, one row a round.
median() {
  awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{v[NR] = $1} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

exe=$here/build-windows/cross/app/win32/drels_e.exe
floor=$here/build-windows/cross/tests/win32/wait_floor.exe
linux=$here/build-perf/app/drels_e
: >"$work/notepad"
: >"$work/floor"
for phase in about world; do
  : >"$work/wine.$phase"
  : >"$work/linux.$phase"
done
for round in $(seq 1 "$rounds"); do
  echo "  round $round" >&2
  for phase in about world; do
    secs=$about_s; [[ $phase == world ]] && secs=$world_s
    measure wine "$exe" "$phase" "$secs" >>"$work/wine.$phase"
    measure "" "$linux" "$phase" "$secs" >>"$work/linux.$phase"
  done
  measure wine notepad idle "$world_s" >>"$work/notepad"
  measure wine "$floor" idle "$world_s" >>"$work/floor"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

idle_wakes=$(median "$work/notepad" 3)
idle_server=$(median "$work/notepad" 2)
idle_peak=$(median "$work/notepad" 5)
floor_wakes=$(median "$work/floor" 3)
rows=()
row() { rows+=("| $1 | $2 | $3 |"); }
for phase in about world; do
  cpu=$(median "$work/wine.$phase" 1); server=$(median "$work/wine.$phase" 2)
  wakes=$(median "$work/wine.$phase" 3); launch=$(median "$work/wine.$phase" 4)
  peak=$(median "$work/wine.$phase" 5)
  lcpu=$(median "$work/linux.$phase" 1); lwakes=$(median "$work/linux.$phase" 3)
  llaunch=$(median "$work/linux.$phase" 4); lpeak=$(median "$work/linux.$phase" 5)
  goal=12; [[ $phase == about ]] && goal=3
  row "drels_e.exe under Wine, CPU, $phase" \
    "$(printf '%.1f %% of a core, its wineserver %.1f %% (idle Notepad: %.1f %%; Linux drels_e: %.1f %%)' \
      "$cpu" "$server" "$idle_server" "$lcpu")" "≤ 5 %"
  row "drels_e.exe under Wine, wake-ups, $phase" \
    "$(printf '%.1f /s, %.1f above an idle Notepad'"'"'s %.1f (Linux drels_e: %.1f /s)' \
      "$wakes" "$(echo "$wakes - $idle_wakes" | bc -l)" "$idle_wakes" "$lwakes")" \
    "≤ $goal /s above Notepad's"
  [[ $phase == world ]] &&
    row "drels_e.exe under Wine, wake-ups in a world against the floor of waiting" \
      "$(printf '%.2f times the floor'"'"'s %.1f /s (10 sleeps a second in MsgWaitForMultipleObjectsEx)' \
        "$(echo "$wakes / $floor_wakes" | bc -l)" "$floor_wakes")" "reported"
  if [[ $phase == about ]]; then
    row "drels_e.exe under Wine, launch to the first frame" \
      "$(printf '%.0f ms, Wine starting it included (Linux drels_e: %.0f ms)' \
        "$(echo "$launch * 1000" | bc -l)" "$(echo "$llaunch * 1000" | bc -l)")" "reported"
  else
    row "drels_e.exe under Wine, peak memory of its process" \
      "$(printf '%.1f MB (an idle Notepad: %.1f MB; Linux drels_e: %.1f MB)' "$peak" "$idle_peak" "$lpeak")" "reported"
  fi
done

echo
echo "Medians of $rounds interleaved round(s) of $about_s s (about) and $world_s s (world);" \
  "load average $load_before before, $load_after after."
echo
echo "| figure | measured | goal |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}"
