#!/usr/bin/env bash
# Faults met on the desktop, end to end, on the virtual display that with-display.sh provides:
# no display, no audio device, the window closed or SIGTERM sent during a tune, during a pause,
# during the calibration (SIGINT, Ctrl+C and Ctrl+Break too) and around the record's write (the
# program ends at once and the statistics file holds only whole lines), and the Dutch build's
# own program file removed before its restart.
# usage: faults_desktop.sh DRELS_E DRELS2 LIMIT_MS
# LIMIT_MS: how soon the program must be gone after a signal or the close (more under the
# sanitizers, which take their time at exit).
set -euo pipefail
drels_e=$(realpath "$1")
drels2=$(realpath "$2")
limit_ms=$3
work=$(mktemp -d)
pid=""
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"
trap end_run EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -s "$work/err" ]] && sed 's/^/  stderr: /' "$work/err" >&2
  exit 1
}
# SDL's X11 libraries keep a few bytes until they are unloaded, which LeakSanitizer cannot
# trace; memory errors and undefined behaviour are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start PROGRAM ENV...: starts it in $work/run with the given environment and waits for its
# first frame; sets pid.
start() {
  local program=$1
  shift
  rm -rf "$work/run"
  mkdir "$work/run"
  cd "$work/run"
  # A command started in the background by a script ignores SIGINT, and a program keeps what
  # it finds ignored; perl gives it the default back, as a terminal's foreground job has it.
  perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "cannot start $ARGV[0]: $!\n"' \
    env DRELS_REPORT_FIRST_FRAME=1 "$@" "$program" 2>"$work/err" &
  pid=$!
  cd "$work"
  for _ in $(seq 1 300); do
    grep -q '^first frame at' "$work/err" && return 0
    kill -0 "$pid" 2>/dev/null || fail "$(basename "$program") ended before its first frame"
    sleep 0.05
  done
  fail "no first frame of $(basename "$program") within 15 s"
}

# end_by WAY WANT_STATUS WHAT: ends the running program by SIGTERM ("term"), SIGINT ("int"),
# the window's close button ("close") or keys (xdotool's names), and checks it is gone within
# the limit with the status.
end_by() {
  local way=$1 want=$2 what=$3 before after status=0
  before=$(now_ms)
  case $way in
    term) kill -TERM "$pid" ;;
    int) kill -INT "$pid" ;;
    close) xdotool key --clearmodifiers alt+F4 ;;
    *) xdotool key --clearmodifiers "$way" ;;  # ctrl+c, ctrl+Pause
  esac
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.005; done
  after=$(now_ms)
  wait "$pid" || status=$?
  pid=""
  ((after - before <= limit_ms)) ||
    fail "$what: still running $((after - before)) ms after $way (limit $limit_ms ms)"
  [[ $status -eq $want ]] || fail "$what: status $status after $way, not $want"
  echo "  $what: gone $((after - before)) ms after $way"
}

# whole_lines: the statistics file, if any, holds only whole records ending in CR LF.
whole_lines() {
  local file="$work/run/DRELS.txt" what=$1
  [[ -e "$file" ]] || return 0
  local size lines
  size=$(stat -c %s "$file")
  lines=$(wc -l <"$file")
  ((size == 57 * lines)) || fail "$what: DRELS.txt holds a broken line ($size bytes, $lines lines)"
  ! grep -qv $'\r$' "$file" || fail "$what: a line of DRELS.txt does not end with CR LF"
}

# into_world: ends both countdowns and waits for the closing fanfare and the calibration.
into_world() {
  sleep 0.5
  xdotool key space
  sleep 0.5
  xdotool key space
  sleep 3.5
}

# --- No display, no audio device ---------------------------------------------------------------
# Only the program's own line, whatever the libraries that look for a display have to say
# (libwayland complains without XDG_RUNTIME_DIR).
for runtime in "$work" ""; do
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" timeout 20 "$drels_e" 2>"$work/err"
  status=$?
  set -e
  [[ $status -ne 0 && $status -ne 124 ]] || fail "without a display: status $status"
  [[ $(wc -l <"$work/err") -eq 1 ]] && grep -q "^drels_e: no display: " "$work/err" ||
    fail "without a display (XDG_RUNTIME_DIR '$runtime'): not just the program's own message"
done

# No audio device: SDL finds no driver of that name, or ALSA no such device (ALSA itself
# prints nine lines for it). Either way only the program's line, once.
for audio in "SDL_AUDIODRIVER=no_such_driver" "SDL_AUDIODRIVER=alsa AUDIODEV=no_such_device"; do
  # shellcheck disable=SC2086
  start "$drels_e" $audio
  sleep 1
  grep -v '^first frame at' "$work/err" >"$work/said" || true
  [[ $(wc -l <"$work/said") -eq 1 ]] && grep -q "^drels_e: no sound (.*); running silent$" "$work/said" ||
    fail "no audio device ($audio): not said once in the program's own line"
  end_by term 130 "silent ($audio), on the about screen"
done

# --- During a tune: the opening fanfare sounds as the first frame shows -------------------------
for way in term close; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  sleep 0.2
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the opening fanfare"
done

# --- During a pause: a countdown's tick, and the pauses at the end of a world -------------------
start "$drels_e" SDL_AUDIODRIVER=dummy
sleep 2
end_by term 130 "during a countdown"

for way in term close; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  into_world
  xdotool key Return
  sleep 2  # in the first pause (or, if a worm was eating, still in the world)
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the pause before the record"
  whole_lines "during the pause"
done

# --- During the calibration of the pass delay, which only reads the clock -----------------------
# After the about screen's closing fanfare the program reads the clock flat out; that is seen
# in its processor time, which grows by 3 ticks of 10 ms or more within 40 ms only then.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
calibrating() {
  local before after
  for _ in $(seq 1 200); do
    before=$(cpu_ticks) || return 1
    sleep 0.04
    after=$(cpu_ticks) || return 1
    ((after - before >= 3)) && return 0
  done
  return 1
}
for way in term int close ctrl+c ctrl+Pause; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  sleep 0.5
  xdotool key space
  sleep 0.5
  xdotool key space
  calibrating || fail "$way: no calibration seen after the about screen"
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the calibration"
done

# --- Around the record's write ----------------------------------------------------------------
records=0
# A key cuts the first pause short and the record is written at once: the signal follows that
# key by a few milliseconds, landing before, during or after the write.
for delay in 0 0.005 0.01 0.02 0.05; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  into_world
  xdotool key Return
  sleep 1.5
  xdotool key Return
  sleep "$delay"
  end_by term 130 "$delay s after the key that writes the record"
  whole_lines "around the record's write"
  [[ -e "$work/run/DRELS.txt" ]] && records=$((records + 1))
done
echo "  records written in the runs around the write: $records of 5"

# --- The Dutch build's own program file removed before its restart ------------------------------
# The world ends by a verdict, and the next world would start through the program file, which
# is gone by then.
mkdir "$work/bin"
cp "$drels2" "$work/bin/drels2"
start "$work/bin/drels2" SDL_AUDIODRIVER=dummy
rm "$work/bin/drels2"
into_world
alive() { kill -0 "$pid" 2>/dev/null; }
shorten_until_verdict alive
alive && fail "the Dutch build did not end without its program file"
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 1 ]] || fail "without its program file the Dutch build ended with $status, not 1"
grep -q "cannot start drels2.exe: .*drels2" "$work/err" ||
  fail "without its program file: no message saying what and where"
whole_lines "the Dutch restart"
[[ -s "$work/run/DRELS.txt" ]] || fail "the Dutch world wrote no record before its restart"

echo "faults on the desktop: all checks passed"
