#!/usr/bin/env bash
# Faults met on the desktop, end to end, on the virtual display that with-display.sh provides:
# no display, no audio device, the window closed or SIGTERM sent during a tune, during a pause,
# during the calibration (SIGINT, Ctrl+C and Ctrl+Break too) and around the record's write (the
# program ends at once and the statistics file holds only whole lines), "DRELS.txt" a FIFO
# (refused, and SIGTERM still ends the program at once), the wall clock stepped during a world
# (a change of daylight saving time, NTP setting it back or on: the minutes of the world stay
# those the world lasted), the Dutch build's own program file removed before its restart, and a
# current directory it may not write (said at the start).
# usage: faults_desktop.sh DRELS_E DRELS2 LIMIT_MS DRELS_E_TRIAL
# DRELS2, DRELS_E_TRIAL: drels2 and drels_e in their trial build (tests/e2e/trial_build.h), in
# which nothing comes by chance: the keys alone end their worlds, at once; the faults met before a
# world runs are met in drels_e itself.
# LIMIT_MS: how soon the program must be gone after a signal or the close (more under the
# sanitizers, which take their time at exit).
set -euo pipefail
drels_e=$(realpath "$1")
drels2=$(realpath "$2")
limit_ms=$3
drels_e_trial=$(realpath "$4")
work=$(mktemp -d)
pid=""
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/report.sh"
trap end_run EXIT
fail() { fail_with "$work/err" -- "$@"; }
# SDL's X11 libraries keep a few bytes until they are unloaded, which LeakSanitizer cannot
# trace; memory errors and undefined behaviour are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# start PROGRAM ENV...: starts it in $work/run with the given environment and waits for its
# first frame; sets pid.
start() {
  local program=$1
  shift
  rm -rf "$work/run"
  mkdir "$work/run"
  cd "$work/run"
  # Emptied here, not only by the job's own redirection, which runs when the job gets to it: on
  # a busy machine the wait below could otherwise read the last program's first frame.
  : >"$work/err"
  # A command started in the background by a script ignores SIGINT, and a program keeps what
  # it finds ignored; perl gives it the default back, as a terminal's foreground job has it.
  perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die "cannot start $ARGV[0]: $!\n"' \
    env DRELS_REPORT_FIRST_FRAME=1 "$@" "$program" 2>"$work/err" &
  pid=$!
  cd "$work"
  # Counted in seconds, not in rounds: on a machine held busy each round takes longer.
  local until=$((SECONDS + 30))
  until grep -q '^first frame at' "$work/err"; do
    kill -0 "$pid" 2>/dev/null || fail "$(basename "$program") ended before its first frame"
    if ((SECONDS >= until)); then
      threads_of "$pid"
      fail "no first frame of $(basename "$program") within 30 s"
    fi
    sleep 0.05
  done
  # Keys go to the window that has the focus: on a busy machine the window manager may give it
  # to the new window only after its first frame (a close key sent before went nowhere).
  wait_for 30 has_focus "$pid" ||
    fail "the window of $(basename "$program") did not get the focus within 30 s"
  program_window=$(xdotool getactivewindow)
}

# has_focus PID: whether the window that has the focus is the process's.
has_focus() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) &&
    [[ "$(xdotool getwindowpid "$active" 2>/dev/null)" == "$1" ]]
}

# end_by WAY WANT_STATUS WHAT: ends the running program by SIGTERM ("term"), SIGINT ("int"),
# the window's close button ("close") or keys (xdotool's names), and checks it is gone within
# the limit with the status.
end_by() {
  local way=$1 want=$2 what=$3 before after status=0 took allowed
  before=$(now_ms)
  case $way in
    term) kill -TERM "$pid" ;;
    int) kill -INT "$pid" ;;
    # What the close button does: the window manager asked to close the window, which it
    # asks of the program (WM_DELETE_WINDOW). Not by Alt+F4: on a machine held busy the
    # window manager once let that key go by without closing anything.
    close) wmctrl -i -c "$program_window" ;;
    *) xdotool key --clearmodifiers "$way" ;;  # ctrl+c, ctrl+Pause
  esac
  gone_within 1 "$pid" || true
  after=$(now_ms)
  # Not gone at once: it has 10 s more before the test says what its threads are doing, so that
  # a program stuck at its end fails here, with the reason, and not at the test's time limit.
  gone_within 10 "$pid" || {
    threads_of "$pid"
    kill -KILL "$pid" 2>/dev/null || true
    fail "$what: still running 10 s after $way"
  }
  wait "$pid" || status=$?
  pid=""
  # On a busy machine every process ends later: the limit grows by what the end's wake-ups cost
  # at this moment.
  took=$((after - before))
  allowed=$(end_allowance_ms "$limit_ms")
  ((took <= allowed)) ||
    fail "$what: still running $took ms after $way (allowed $allowed ms: the limit of" \
      "$limit_ms ms and the end's wake-ups at what they cost just after)"
  [[ $status -eq $want ]] || fail "$what: status $status after $way, not $want"
  echo "  $what: gone $took ms after $way"
}

# threads_of PID: the state and the kernel's wait channel of each thread of the process.
threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "  thread $(basename "$task") $(cat "$task/comm" 2>/dev/null):" \
      "state $(cut -d' ' -f3 "$task/stat" 2>/dev/null), waiting in $(cat "$task/wchan" 2>/dev/null)"
  done >&2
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

# record_by_enter TEST...: Enter stops the world; once its first pause shows, a second Enter
# cuts it short and the record is written. Then waits until TEST holds, 30 s at most.
record_by_enter() {
  xdotool key Return
  wait_for 30 panel_shown || fail "Enter did not stop the world"
  xdotool key Return
  wait_for 30 "$@" || fail "nothing came of the record's write within 30 s (wanted: $*)"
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
  wait_for 30 description_page || fail "no audio device ($audio): no description page"
  grep -v '^first frame at' "$work/err" >"$work/said" || true
  [[ $(wc -l <"$work/said") -eq 1 ]] && grep -q "^drels_e: no sound (.*); running silent$" "$work/said" ||
    fail "no audio device ($audio): not said once in the program's own line"
  end_by term 130 "silent ($audio), on the about screen"
done

# --- A folder it may not write: said at the start, before any world --------------------------
# /proc takes no new file from anyone, root included, wherever the tests run (a chroot may have
# no /sys mounted). The line comes before the first frame.
# (Emptied here first, as start does: the job's own redirection may come after the first look.)
: >"$work/err"
(cd /proc && exec env SDL_AUDIODRIVER=dummy DRELS_REPORT_FIRST_FRAME=1 "$drels_e" 2>"$work/err") &
pid=$!
cd "$work"
wait_for 30 grep -q '^first frame at' "$work/err" || fail "started in /proc: no first frame"
grep -qx 'drels_e: /proc/DRELS.txt cannot be written (.*); the records of the worlds will not be kept' \
  "$work/err" || fail "started in /proc: no line before the first frame that the records will not be kept"
end_by term 130 "started where it may not write"

# --- During a tune: the opening fanfare sounds as the first frame shows -------------------------
for way in term close; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the opening fanfare"
done

# --- During a pause: a countdown's tick, and the pauses at the end of a world -------------------
start "$drels_e" SDL_AUDIODRIVER=dummy
wait_for 30 description_page || fail "no description page with its countdown"
end_by term 130 "during a countdown"

for way in term close; do
  start "$drels_e_trial" SDL_AUDIODRIVER=dummy
  into_world
  xdotool key Return
  wait_for 30 panel_shown || fail "Enter did not stop the world"
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the pause before the record"
  whole_lines "during the pause"
done

# --- During the calibration of the pass delay ----------------------------------------------------
# After the last countdown's key the closing fanfare sounds (0.7 s), then the calibration takes
# its second: it reads the clock flat out for a short stretch and sleeps the rest (on a machine
# near its thresholds it reads the clock for the whole second). Nothing shows it, so the signal
# is timed: 1.1 s after the key (taken within its half-second tick) is within it.
for way in term int close ctrl+c ctrl+Pause; do
  start "$drels_e" SDL_AUDIODRIVER=dummy
  wait_for 30 description_page || fail "no description page"
  xdotool key space
  wait_for 30 command_page || fail "Space did not end the first countdown"
  xdotool key space
  sleep 1.1
  want=130
  [[ $way == close ]] && want=0
  end_by "$way" "$want" "during the calibration"
done

# --- Around the record's write ----------------------------------------------------------------
records=0
# A key cuts the first pause short and the record is written at once: the signal follows that
# key by a few milliseconds, landing before, during or after the write.
for delay in 0 0.005 0.01 0.02 0.05; do
  start "$drels_e_trial" SDL_AUDIODRIVER=dummy
  into_world
  xdotool key Return
  wait_for 30 panel_shown || fail "Enter did not stop the world"
  xdotool key Return
  sleep "$delay"
  end_by term 130 "$delay s after the key that writes the record"
  whole_lines "around the record's write"
  [[ -e "$work/run/DRELS.txt" ]] && records=$((records + 1))
done
echo "  records written in the runs around the write: $records of 5"

# --- DRELS.txt is a FIFO ----------------------------------------------------------------------
# Opened for writing, a FIFO without a reader would hold the program for good, deaf to signals
# and the close button. It is refused at once with its message, which stays at the foot of the
# screen, and SIGTERM ends that wait as any other.
for way in term close; do
  start "$drels_e_trial" SDL_AUDIODRIVER=dummy
  mkfifo "$work/run/DRELS.txt"
  into_world
  record_by_enter grep -q "a FIFO, not a regular file" "$work/err"
  grep -qF "cannot open $work/run/DRELS.txt: a FIFO, not a regular file" "$work/err" ||
    fail "FIFO: the message does not say what and where"
  end_by "$way" 1 "showing that DRELS.txt is a FIFO"
  [[ -p "$work/run/DRELS.txt" ]] || fail "FIFO: the FIFO is gone"
done

# --- A limit of the file size -----------------------------------------------------------------
# The file already at the limit (ulimit -f 4): the write fails with its message and status 1,
# not by SIGXFSZ (status 153).
printf '#!/usr/bin/env bash\nulimit -f 4\nexec %q\n' "$drels_e_trial" >"$work/limited"
chmod +x "$work/limited"
start "$work/limited" SDL_AUDIODRIVER=dummy
head -c 4096 /dev/zero >"$work/run/DRELS.txt"
into_world
record_by_enter grep -q "File too large" "$work/err"
grep -qF "cannot write to $work/run/DRELS.txt: File too large" "$work/err" ||
  fail "file size limit: the message does not say what and where"
end_by term 1 "showing that DRELS.txt may not grow"
[[ $(stat -c %s "$work/run/DRELS.txt") -eq 4096 ]] || fail "file size limit: the file was changed"

# --- The wall clock stepped during a world ------------------------------------------------------
# libfaketime shifts the wall clock by what its file says, read anew at every reading, and leaves
# the steady clocks alone. The record's minutes come from the steady clock (0 for these short
# worlds; a wall clock would give 1380 across the autumn change, 1439 after NTP set it back a
# minute, 60 after an hour on), its date and time from the wall clock.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
zone="CET-1CEST,M3.5.0,M10.5.0/3"  # Central European time, no time zone files needed
# world_under_step NAME OFFSET STEP SECONDS [PATTERN]: a world under a wall clock shifted by
# OFFSET seconds, then STEP seconds more, ended by Enter SECONDS after it began; checks the
# record: no minutes, and the wall clock's date and time (the shifted clock's now, or PATTERN).
world_under_step() {
  local name=$1 offset=$2 step=$3 seconds=$4 pattern=${5:-} record minutes written expected
  printf "%+d\n" "$offset" >"$work/faketime"
  start "$drels_e_trial" SDL_AUDIODRIVER=dummy TZ="$zone" LD_PRELOAD="$faketime_lib" \
    FAKETIME_TIMESTAMP_FILE="$work/faketime" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
  into_world
  sleep 1
  ((step == 0)) || printf "%+d\n" "$((offset + step))" >"$work/faketime"
  sleep "$seconds"
  record_by_enter test -s "$work/run/DRELS.txt"
  expected=$(($(date +%s) + offset + step))
  record=$(head -n 1 "$work/run/DRELS.txt")
  echo "  $name: ${record%$'\r'}"
  minutes=$(cut -c21-24 <<<"$record" | tr -d ' ')
  [[ $minutes == 0 ]] || fail "$name: the record gives $minutes minutes for a short world"
  if [[ -n "$pattern" ]]; then
    [[ $record =~ $pattern ]] || fail "$name: the record's date and time are not $pattern"
  else
    written=$(TZ="$zone" date -d "$(cut -c1-10 <<<"$record" | tr - /) $(cut -c12-19 <<<"$record")" \
      +%s) || fail "$name: no date and time in the record"
    ((written - expected <= 2 && expected - written <= 4)) ||
      fail "$name: the record's time is not the wall clock's ($((written - expected)) s off)"
  fi
  end_by term 130 "$name, in the pause after the record"
}
if [[ -z "$faketime_lib" ]]; then
  echo "  stepped wall clock: skipped, libfaketime is not installed (Debian package faketime)"
else
  # Started at 00:59:55 UTC, 02:59:55 summer time; at 03:00 summer time the clocks go back to
  # 02:00 winter time, and the world ends a few seconds after.
  autumn=$(($(date -u -d '2026-10-25 00:59:55' +%s) - $(date +%s)))
  world_under_step "across the autumn change" "$autumn" 0 6 '^10-25-2026,02:00:[0-5][0-9],'
  world_under_step "set back 60 s by NTP" 0 -60 1
  world_under_step "set on an hour" 0 3600 1
fi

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
