#!/usr/bin/env bash
# The Windows program's figures under Wine, beside the Linux desktop program's on the same
# virtual display (scripts/measure-performance.sh runs this at its end): the processor share of
# one core on the about screen and in a world at its start speed (of the program's own process,
# and of the wineserver that Wine runs beside it), its wake-ups per second (the context switches
# of all its threads), the time from launch to its first frame, and its peak memory. Reported,
# never judged: it fails only when something cannot be measured.
#   scripts/measure-windows.sh            # about 3 minutes
#   scripts/measure-windows.sh --short    # seconds a figure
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

if ((short)); then about_s=3; world_s=3; else about_s=30; world_s=60; fi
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
echo "Measuring the Windows program under Wine (short=$short) ..." >&2
wine_prefix "$work/prefix"
hz=$(getconf CLK_TCK)
rows=()
row() { rows+=("| $1 | $2 | $3 |"); }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }
server_pid() { pgrep -o -x wineserver || pgrep -o -f "$wineserver" || true; }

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
# takes it into a world for PHASE world (Space ends both countdowns), and prints
# "cpu_percent server_cpu_percent wakeups_per_second launch_seconds peak_MB".
measure() {
  local runner=$1 program=$2 phase=$3 seconds=$4 log start pid launch server
  log="$work/$(basename "$program").$phase.log"
  start=$(date +%s.%N)
  (cd "$work" && DRELS_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy exec $runner "$program") \
    >/dev/null 2>"$log" &
  pid=$!
  launch=$(wait_first_frame "$log" "$start")
  sleep 1
  if [[ $phase == world ]]; then
    xdotool key space
    sleep 0.5
    xdotool key space
    # The closing fanfare, the one-second calibration and the first passes.
    sleep 3
  fi
  kill -0 "$pid" 2>/dev/null || { echo "measure-windows: $program ended early: $(cat "$log")" >&2; return 1; }
  server=$([[ -n $runner ]] && server_pid || true)
  local t0 c0 s0 w0 t1 c1 s1 w1
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid"); w0=$(switches "$pid")
  s0=$([[ -n $server ]] && cpu_ticks "$server" || echo 0)
  sleep "$seconds"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid"); w1=$(switches "$pid")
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

exe=$here/build-windows/cross/app/win32/drels_e.exe
linux=$here/build-perf/app/drels_e
for phase in about world; do
  secs=$about_s; [[ $phase == world ]] && secs=$world_s
  measure wine "$exe" "$phase" "$secs" >"$work/wine"
  measure "" "$linux" "$phase" "$secs" >"$work/linux"
  read -r cpu server wakes launch peak <"$work/wine"
  read -r lcpu _ lwakes llaunch lpeak <"$work/linux"
  row "drels_e.exe under Wine, CPU, $phase ($secs s)" \
    "$(printf '%.1f %% of a core, and wineserver %.1f %% (Linux drels_e: %.1f %%)' "$cpu" "$server" "$lcpu")" "≤ 5 %"
  row "drels_e.exe under Wine, wake-ups, $phase" \
    "$(printf '%.1f /s, all its threads (Linux drels_e: %.1f /s)' "$wakes" "$lwakes")" "reported"
  if [[ $phase == about ]]; then
    row "drels_e.exe under Wine, launch to the first frame" \
      "$(printf '%.0f ms, Wine starting it included (Linux drels_e: %.0f ms)' \
        "$(echo "$launch * 1000" | bc -l)" "$(echo "$llaunch * 1000" | bc -l)")" "reported"
  else
    row "drels_e.exe under Wine, peak memory of its process" \
      "$(printf '%.1f MB (Linux drels_e: %.1f MB)' "$peak" "$lpeak")" "reported"
  fi
done

echo
echo "| figure | measured | goal |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}"
