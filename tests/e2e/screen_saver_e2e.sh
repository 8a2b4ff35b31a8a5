#!/usr/bin/env bash
# The screen saver mode under the real XScreenSaver daemon, on the display of with-display.sh:
# a private settings file lists only this saver; "xscreensaver-command -activate" must start it
# in the daemon's window, where the worm creatures must appear, and "-deactivate" must end it
# within END_LIMIT_MS (a second by default), writing nothing into the daemon's log. Then the
# same for drels2. In a window of another program (FOREIGN_WINDOW, as the daemon's settings give
# for their preview) the saver must draw again what was covered and uncovered, fit the picture
# anew to a new size, and end with a line of its own and status 0 when the window is destroyed.
# A bad window id must be a clear error. With DRELS_E_SAVER, the saver on Xlib alone is run under
# the daemon the same way.
# usage: screen_saver_e2e.sh DRELS_E DRELS2 FOREIGN_WINDOW [END_LIMIT_MS [DRELS_E_SAVER]]
set -euo pipefail
# How soon the saver ends is measured, and under the sanitizers LeakSanitizer's report at the
# exit (of a library's own allocations, libdbus's) takes longer than that on a busy machine, as
# in faults_desktop.sh; finding leaks is the other tests' and the fuzzers' work.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
drels_e=$(realpath "$1")
drels2=$(realpath "$2")
foreign_window=$(realpath "$3")
end_limit_ms=${4:-1000}  # to end after -deactivate (or after the saver's parent ended)
drels_e_saver=${5:+$(realpath "$5")}
work=$(mktemp -d)
daemon_pid=""
saver=""
cleanup() {
  [[ -n "$daemon_pid" ]] && kill "$daemon_pid" 2>/dev/null || true
  [[ -n "$saver" ]] && kill "$saver" 2>/dev/null || true
  [[ -n "${foreign_pid:-}" ]] && kill "$foreign_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A command that fails where none should ends the script (set -e): say which, and where.
trap 'status_=$?; [[ $- != *e* ]] ||
  echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed with status $status_" >&2' ERR
fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/home/daemon.log" ]]; then
    echo "--- the daemon's log:" >&2
    tail -n 40 "$work/home/daemon.log" >&2
  fi
  if [[ -s "$work/saver.err" ]]; then
    echo "--- the saver's stderr:" >&2
    cat "$work/saver.err" >&2
  fi
  # The last picture taken of the saver's window, kept beyond the scratch directory.
  if [[ -s "$work/shot.png" ]]; then
    local dir="${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}" kept
    mkdir -p "$dir"
    kept=$(mktemp "$dir/screen_saver-XXXXXX.png")
    cp "$work/shot.png" "$kept"
    echo "--- the last picture of the saver's window: $kept" >&2
  fi
  exit 1
}
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"

# The daemon launches no saver as root: then it runs, with its savers, as nobody, from copies
# of the programs in a home of its own.
chmod 711 "$work"
mkdir -p "$work/home/bin"
cp "$drels_e" "$drels2" "$work/home/bin/"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R 65534:65534 "$work/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run_as_user() { "${as_user[@]}" env HOME="$work/home" PATH="$work/home/bin:$PATH" "$@"; }

# Pid of the running saver named $1 of this test (the copy in its home), or nothing.
# saver_pid NAME: the newest process that runs the saver. Between the daemon's fork and its exec
# two processes can show that command line for a moment (on a busy machine, long enough to be
# seen): the newest is the one that stays.
saver_pid() { pgrep -n -x -f "$work/home/bin/$1 --root" || true; }
# saver_window PID: the window the daemon gave that process, empty when it is gone (a process
# that ended between pgrep and here is "not yet": the next look finds the one that stays).
saver_window() {
  local environ
  environ=$(tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null) || return 0
  sed -n 's/^XSCREENSAVER_WINDOW=//p' <<<"$environ"
}

settings() {
  cat >"$work/home/.xscreensaver" <<SETTINGS
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	"DRELs"	$work/home/bin/$1 --root \\n
SETTINGS
  chown 65534:65534 "$work/home/.xscreensaver" 2>/dev/null || true
}

# Whether process $1 has ended: gone, or a zombie that its new parent has not yet reaped (the
# daemon's part that started it ends at the same moment).
ended() { [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }

# Colours of the picture in the saver's window: worm 1's body 3 (00AAAA), worm 2's 2 (00AA00).
worms_shown() {
  local window=$1 shot="$work/shot.png" colours
  import -window "$window" "$shot" 2>/dev/null || return 1
  colours=$(convert "$shot" -format %c histogram:info:- | tr 'a-f' 'A-F')
  grep -q '#00AAAA' <<<"$colours" && grep -q '#00AA00' <<<"$colours"
}

check_saver() {
  local name=$1 pid window="" start gone_ms
  settings "$name"
  run_as_user xscreensaver -no-splash -verbose >"$work/home/daemon.log" 2>&1 &
  daemon_pid=$!
  for _ in $(seq 1 100); do
    run_as_user xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.1
  done
  run_as_user xscreensaver-command -activate >/dev/null || fail "$name: the daemon took no -activate"
  window=""
  for _ in $(seq 1 100); do
    pid=$(saver_pid "$name")
    if [[ -n "$pid" ]]; then window=$(saver_window "$pid"); fi
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$pid" ]] || fail "$name: the daemon started no saver within 10 s"
  [[ -n "$window" ]] || fail "$name: the saver (process $pid when last seen) was given no" \
    "XSCREENSAVER_WINDOW within 10 s"
  local shown=0
  for _ in $(seq 1 50); do
    if worms_shown "$window"; then shown=1; break; fi
    sleep 0.2
  done
  ((shown)) || fail "$name: no worm creatures in the saver's window $window within 10 s (last picture: $work/shot.png)"
  [[ -z "$(ls "$work/home" | grep -i drels.txt)" ]] || fail "$name: the saver wrote a statistics file"

  # The daemon's part that runs the savers (the saver's parent) gets the daemon's signal and
  # passes it on. It does so at once as a rule, but now and then (about one run in fifteen
  # here) it is seconds late, before it says anything: then the saver must be gone within the
  # limit of its parent's end. On a busy machine the limit grows by what the end's wake-ups
  # cost at that moment, as in faults_desktop.sh.
  local parent parent_gone_ms=""
  parent=$(awk '/^PPid/ {print $2}' "/proc/$pid/status")
  run_as_user xscreensaver-command -deactivate >/dev/null || fail "$name: the daemon took no -deactivate"
  start=$(date +%s%N)
  while ! ended "$pid"; do
    (( ($(date +%s%N) - start) / 1000000 < 10000 )) || break
    if [[ -z "$parent_gone_ms" ]] && ended "$parent"; then
      parent_gone_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    fi
    sleep 0.01
  done
  gone_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  # A saver that ends at once can be gone before its late parent, which passed the signal on
  # just before it ended itself: then the saver ended when its parent passed the signal on.
  if [[ -z "$parent_gone_ms" ]] && ended "$pid" && wait_for 1 ended "$parent"; then
    parent_gone_ms=$gone_ms
  fi
  ended "$pid" || fail "$name: the saver still runs 10 s after -deactivate" \
    "($(grep -E '^(State|PPid)' "/proc/$pid/status" 2>/dev/null | tr '\n' ' '))"
  # The daemon keeps its savers' stderr in its log: a stop it asked for is no news there.
  ! grep -q "interrupted" "$work/home/daemon.log" ||
    fail "$name: the saver wrote into the daemon's log when stopped: $(grep interrupted "$work/home/daemon.log")"
  if ((gone_ms > end_limit_ms)); then
    local allowed
    allowed=$(end_allowance_ms "$end_limit_ms")
    [[ -n "$parent_gone_ms" ]] && ((gone_ms - parent_gone_ms <= allowed)) ||
      fail "$name: the saver took $gone_ms ms to end after -deactivate" \
        "(its parent ended after ${parent_gone_ms:-more than that} ms; allowed $allowed ms:" \
        "the limit of $end_limit_ms ms and the end's wake-ups at what they cost just after)"
    echo "$name: the daemon passed the signal on only after $parent_gone_ms ms"
  fi
  echo "$name: shown in window $window, gone $gone_ms ms after -deactivate"
  kill "$daemon_pid" 2>/dev/null || true
  wait "$daemon_pid" 2>/dev/null || true
  daemon_pid=""
}

check_saver drels_e
check_saver drels2
# Beside drels_e only now: drels_e would run it in its place.
if [[ -n "$drels_e_saver" ]]; then
  cp "$drels_e_saver" "$work/home/bin/"
  check_saver drels_e-saver
fi

# --- In a window of another program ----------------------------------------------------------
# foreign_window's own background (12 34 56) shows wherever the saver has not drawn.
background='#123456'

# Takes a picture of window $1 into $work/shot.png and its colours into $work/colours.
shoot() {
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -format %c histogram:info:- | tr 'a-f' 'A-F' >"$work/colours"
}

# Whether the saver has drawn all of window $1: none of its background left.
drawn_whole() {
  shoot "$1" || return 1
  ! grep -q "$background" "$work/colours"
}

# Whether window $1 shows the picture at X $2, Y $3, W $4 x H $5 (the scale of 1, where every
# worm's pixels show), with the margins black: drawn whole, the worms shown, everything that
# is not black within that place, and at its left edge the "DRELs" that begins the message row.
fitted() {
  drawn_whole "$1" && grep -q '#00AAAA' "$work/colours" && grep -q '#00AA00' "$work/colours" ||
    return 1
  local box w h x y
  box=$(convert "$work/shot.png" -bordercolor black -border 1 -format '%@' info:) || return 1
  IFS='x+' read -r w h x y <<<"$box"
  x=$((x - 1))
  y=$((y - 1))
  last_box="${w}x${h}+${x}+${y}"
  ((x >= $2 && x <= $2 + 2 && y >= $3 && x + w <= $2 + $4 && y + h <= $3 + $5))
}

# Sends foreign_window a command and waits for the server to have carried it out.
command_window() {
  echo "$1" >&"${FOREIGN[1]}"
  local answer=""
  read -r -t 10 answer <&"${FOREIGN[0]}" || true
  [[ $answer == ok ]] || fail "foreign_window did not carry out \"$1\" (answered \"$answer\")"
}

check_foreign_window() {
  coproc FOREIGN { "$foreign_window" 320 240; }
  # bash unsets FOREIGN and FOREIGN_PID as soon as it has ended
  foreign_pid=$FOREIGN_PID foreign_in=${FOREIGN[1]}
  local window="" last_box=""
  read -r -t 10 window <&"${FOREIGN[0]}" || true
  [[ $window == 0x* ]] || fail "foreign_window made no window (said \"$window\")"
  mkdir -p "$work/run"
  (cd "$work/run" && exec "$drels_e" -window-id "$window") 2>"$work/saver.err" &
  saver=$!
  wait_for 20 drawn_whole "$window" ||
    fail "the saver did not fill the window $window (320 x 240) within 20 s"

  # Covered by another window and uncovered: the server asks for the whole picture again.
  command_window cover
  command_window uncover
  wait_for 20 drawn_whole "$window" ||
    fail "20 s after the window was uncovered, the saver had not drawn it again (its background $background still shows)"

  # A new size, wider than the picture: 640 x 480 at the scale of 1, centred, black margins.
  command_window "resize 1300 500"
  wait_for 20 fitted "$window" 330 10 640 480 ||
    fail "20 s after 320 x 240 became 1300 x 500, the picture was not 640 x 480 at +330+10 with black margins" \
      "(what is not black lies at ${last_box:-?}; its colours: $(head -n 5 "$work/colours" | tr -s ' \n' ' '))"

  # Destroyed under it: a line of its own, and status 0, as when the daemon is done with it.
  command_window destroy
  wait_for 20 ended "$saver" || fail "the saver still runs 20 s after its window was destroyed"
  local status=0
  wait "$saver" || status=$?
  saver=""
  [[ $status -eq 0 ]] || fail "the saver ended with status $status when its window was destroyed, not 0"
  [[ "$(cat "$work/saver.err")" == "drels_e: the window $window was destroyed; ending" ]] ||
    fail "the saver did not end with its one line when its window was destroyed"
  echo "foreign window: drawn again when uncovered, fitted anew when resized, ended when destroyed"
  exec {foreign_in}>&-
  wait "$foreign_pid" 2>/dev/null || true
}
check_foreign_window

# A window id that names no window: a message that says so, and a status that is not 0.
set +e
"$drels_e" -window-id 0x7ffffff 2>"$work/err"
status=$?
set -e
[[ $status -ne 0 ]] || fail "a bad window id gave status 0"
grep -q "no window 0x7ffffff" "$work/err" || fail "a bad window id gave no clear message: $(cat "$work/err")"
# A window that takes input only: a message in the program's words, not the X server's refusal.
coproc INPUT_ONLY { "$foreign_window" 320 240 input-only; }
# bash unsets INPUT_ONLY and INPUT_ONLY_PID as soon as it has ended
input_only_pid=$INPUT_ONLY_PID input_only_in=${INPUT_ONLY[1]}
read -r -t 10 -u "${INPUT_ONLY[0]}" window || fail "foreign_window made no input-only window"
set +e
"$drels_e" -window-id "$window" 2>"$work/err"
status=$?
set -e
exec {input_only_in}>&-
wait "$input_only_pid" 2>/dev/null || true
[[ $status -ne 0 ]] || fail "an input-only window gave status 0"
grep -q "^drels_e: .*$window.* takes input only" "$work/err" ||
  fail "an input-only window gave no clear message: $(cat "$work/err")"

# The X server gone under the program: status 1 and a message in the program's name.
Xvfb -displayfd 5 -screen 0 640x480x24 5>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "a second X server did not start"
lost_display=:$(head -n 1 "$work/display")
DISPLAY=$lost_display SDL_AUDIODRIVER=dummy "$drels_e" 2>"$work/err" &
program=$!
# Once the about screen shows, the program is past its start (where stderr is kept quiet).
for _ in $(seq 1 100); do
  colours=$(DISPLAY=$lost_display import -window root "$work/lost.png" 2>/dev/null &&
    convert "$work/lost.png" -format %c histogram:info:- | wc -l) || colours=0
  ((colours > 1)) && break
  sleep 0.1
done
((colours > 1)) || fail "the program showed nothing on the second X server within 10 s"
kill "$xvfb"
set +e
wait "$program"
status=$?
set -e
wait "$xvfb" 2>/dev/null || true
[[ $status -eq 1 ]] || fail "the X server's end gave status $status, not 1: $(cat "$work/err")"
grep -q "^drels_e: lost the X display $lost_display" "$work/err" ||
  fail "the X server's end gave no message in the program's name: $(cat "$work/err")"

# --help and --version: on stdout, status 0, nothing on stderr, no window opened.
for program in "$drels_e" "$drels2"; do
  name=$(basename "$program")
  for option in --help --version; do
    set +e
    DISPLAY= "$program" "$option" >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [[ $status -eq 0 && ! -s "$work/err" ]] ||
      fail "$name $option gave status $status and said on stderr: $(cat "$work/err")"
  done
  [[ $(head -n 1 "$work/out") == "$name (DRELs) "[0-9]*.[0-9]*.[0-9]* ]] ||
    fail "$name --version printed: $(cat "$work/out")"
done
DISPLAY= "$drels_e" --help | grep -q -- "-window-id ID" || fail "drels_e --help names no -window-id"
echo "screen saver: all checks passed"
