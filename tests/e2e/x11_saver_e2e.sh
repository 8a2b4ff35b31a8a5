#!/usr/bin/env bash
# The screen savers on Xlib alone, on the display of with-display.sh (1280 x 1024): on the root
# window the title and then the world, fitted at the scale of 2; in a window of another program
# (FOREIGN_WINDOW) drawn again when uncovered, fitted anew when resized, ended with a line of
# its own and status 0 when destroyed, and drels2-saver there by XSCREENSAVER_WINDOW alone;
# SIGTERM, SIGINT and SIGHUP end it with 130 and nothing said; an InputOnly window, a window id
# that names none and a killed X server end it with a clear message and status 1; neither the
# program nor the running process holds SDL, sound, D-Bus or Wayland libraries; and drels_e
# -root runs the saver when it is installed beside it.
# usage: x11_saver_e2e.sh DRELS_E_SAVER DRELS2_SAVER DRELS_E FOREIGN_WINDOW INPUT_ONLY_WINDOW
set -euo pipefail
saver_e=$(realpath "$1")
saver_2=$(realpath "$2")
drels_e=$(realpath "$3")
foreign_window=$(realpath "$4")
input_only_window=$(realpath "$5")
work=$(mktemp -d)
saver=""
xvfb_pid=""
cleanup() {
  [[ -n "$saver" ]] && kill "$saver" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "${foreign_pid:-}" ]] && kill "$foreign_pid" 2>/dev/null || true
  [[ -n "${input_only_pid:-}" ]] && kill "$input_only_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/saver.err" ]]; then
    echo "--- the saver's stderr:" >&2
    cat "$work/saver.err" >&2
  fi
  if [[ -s "$work/shot.png" ]]; then
    local dir="${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}" kept
    mkdir -p "$dir"
    kept=$(mktemp "$dir/x11_saver-XXXXXX.png")
    cp "$work/shot.png" "$kept"
    echo "--- the last picture taken: $kept" >&2
  fi
  exit 1
}
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"
mkdir -p "$work/run"

# Starts the saver program $1 with the arguments that follow, in a directory of its own, its
# stderr in $work/saver.err; its pid in $saver.
start_saver() {
  local program=$1
  shift
  (cd "$work/run" && exec "$program" "$@") 2>"$work/saver.err" &
  saver=$!
}
# Waits for the saver to end within 20 s; its status in $status.
saver_status() {
  wait_for 20 ended_saver || fail "the saver still runs 20 s after $1"
  status=0
  wait "$saver" || status=$?
  saver=""
}
ended_saver() { [[ $(awk '{print $3}' "/proc/$saver/stat" 2>/dev/null) == Z ]] || ! kill -0 "$saver" 2>/dev/null; }

# Takes a picture of window $1 (root for the root window) into $work/shot.png and its colours
# into $work/colours.
shoot() {
  import -window "$1" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -format %c histogram:info:- | tr 'a-f' 'A-F' >"$work/colours"
}
# The worm creatures' bodies: colour 3 (00AAAA) and 2 (00AA00).
worms_in() { shoot "$1" && grep -q '#00AAAA' "$work/colours" && grep -q '#00AA00' "$work/colours"; }
# Where what is not black lies in the last picture, as W H X Y.
content_box() {
  local box w h x y
  box=$(convert "$work/shot.png" -bordercolor black -border 1 -format '%@' info:) || return 1
  IFS='x+' read -r w h x y <<<"$box"
  echo "$w $h $((x - 1)) $((y - 1))"
}
# Whether the last picture shows something not black in the area W x H + X + Y.
drawn_at() { convert "$work/shot.png" -crop "$1" +repage -format %c histogram:info:- | grep -qv '#000000'; }

# The libraries that the saver does without, as a pattern on their file names.
unwanted='libSDL2|libpulse|libasound|libdbus|libwayland'

# --- The program's libraries -----------------------------------------------------------------
for program in "$saver_e" "$saver_2"; do
  if ldd "$program" | grep -E "$unwanted" >"$work/libs"; then
    fail "$(basename "$program") is linked to: $(tr '\n' ' ' <"$work/libs")"
  fi
done

# --- On the root window ----------------------------------------------------------------------
start_saver "$saver_e" -root
# 1280 x 1024 holds the picture twice over: 1280 x 960 from +0+32. "DRELs" begins its first
# row (the title, then the world's message row) and then the worms come; the message row is
# blank at times, so the case waits for a picture that shows both.
worms_and_title() { worms_in root && drawn_at 80x32+0+32; }
wait_for 20 worms_and_title ||
  fail "no picture with worm creatures and \"DRELs\" at the start of its first row within 20 s"
read -r w h x y <<<"$(content_box)"
((x <= 2 && y >= 32 && x + w <= 1280 && y + h <= 992)) ||
  fail "the picture on the root window lies at ${w}x${h}+${x}+${y}, not within 1280x960+0+32"
maps=$( (grep -E "$unwanted" "/proc/$saver/maps" || true) | awk '{print $NF}' | sort -u | tr '\n' ' ')
[[ -z "$maps" ]] || fail "the running saver maps $maps"
kill -TERM "$saver"
saver_status "SIGTERM"
[[ $status -eq 130 ]] || fail "SIGTERM ended the saver with status $status, not 130"
[[ ! -s "$work/saver.err" ]] || fail "SIGTERM made the saver say something"
[[ -z "$(ls "$work/run")" ]] || fail "the saver wrote into its directory: $(ls "$work/run")"
echo "root window: the picture at 1280x960+0+32, no SDL, sound, D-Bus or Wayland library, SIGTERM 130"

# The other signals that end a saver, while it is in a world.
for signal in INT HUP; do
  start_saver "$saver_e" -root
  wait_for 20 worms_in root || fail "no worm creatures on the root window within 20 s"
  kill "-$signal" "$saver"
  saver_status "SIG$signal"
  [[ $status -eq 130 && ! -s "$work/saver.err" ]] ||
    fail "SIG$signal ended the saver with status $status and said: $(cat "$work/saver.err")"
done
echo "SIGINT and SIGHUP: 130, nothing said"

# --- In a window of another program ----------------------------------------------------------
background='#123456'  # foreign_window's own, where the saver has not drawn
drawn_whole() { shoot "$1" && ! grep -q "$background" "$work/colours"; }
command_window() {
  echo "$1" >&"${FOREIGN[1]}"
  local answer=""
  read -r -t 10 answer <&"${FOREIGN[0]}" || true
  [[ $answer == ok ]] || fail "foreign_window did not carry out \"$1\" (answered \"$answer\")"
}
# Whether window $1 shows the picture at the scale of 1 within 640 x 480 from +$2+$3, the
# margins black, the worms in it.
fitted() {
  drawn_whole "$1" && grep -q '#00AAAA' "$work/colours" && grep -q '#00AA00' "$work/colours" ||
    return 1
  read -r w h x y <<<"$(content_box)"
  ((x >= $2 && x <= $2 + 2 && y >= $3 && x + w <= $2 + 640 && y + h <= $3 + 480))
}

coproc FOREIGN { "$foreign_window" 320 240; }
# bash unsets FOREIGN and FOREIGN_PID as soon as it has ended
foreign_pid=$FOREIGN_PID foreign_in=${FOREIGN[1]}
read -r -t 10 window <&"${FOREIGN[0]}" || true
[[ $window == 0x* ]] || fail "foreign_window made no window (said \"${window:-}\")"
start_saver "$saver_e" -window-id "$window"
wait_for 20 drawn_whole "$window" || fail "the saver did not fill the window $window within 20 s"
command_window cover
command_window uncover
wait_for 20 drawn_whole "$window" || fail "the saver did not draw the uncovered window again"
command_window "resize 1300 500"
wait_for 20 fitted "$window" 330 10 ||
  fail "the picture in the window resized to 1300 x 500 is not at +330+10 (it lies at ${w:-?}x${h:-?}+${x:-?}+${y:-?})"
command_window destroy
saver_status "its window was destroyed"
[[ $status -eq 0 ]] || fail "the destroyed window ended the saver with status $status, not 0"
[[ "$(cat "$work/saver.err")" == "drels_e-saver: the window $window was destroyed; ending" ]] ||
  fail "the destroyed window did not end the saver with its one line"
exec {foreign_in}>&-
wait "$foreign_pid" 2>/dev/null || true
echo "foreign window: drawn again when uncovered, fitted anew when resized, 0 when destroyed"

# drels2-saver in the window that XSCREENSAVER_WINDOW names, without an argument.
coproc FOREIGN { "$foreign_window" 640 480; }
# bash unsets FOREIGN and FOREIGN_PID as soon as it has ended
foreign_pid=$FOREIGN_PID foreign_in=${FOREIGN[1]}
read -r -t 10 window <&"${FOREIGN[0]}" || true
[[ $window == 0x* ]] || fail "foreign_window made no window (said \"${window:-}\")"
XSCREENSAVER_WINDOW=$window start_saver "$saver_2"
wait_for 20 worms_in "$window" || fail "drels2-saver drew no worm creatures in XSCREENSAVER_WINDOW"
kill -TERM "$saver"
saver_status "SIGTERM"
[[ $status -eq 130 ]] || fail "SIGTERM ended drels2-saver with status $status"
exec {foreign_in}>&-
wait "$foreign_pid" 2>/dev/null || true
echo "drels2-saver: drawn in XSCREENSAVER_WINDOW"

# --- drels_e -root with the saver beside it --------------------------------------------------
mkdir -p "$work/bin"
cp "$drels_e" "$saver_e" "$work/bin/"
start_saver "$work/bin/drels_e" -root
wait_for 20 worms_in root || fail "drels_e -root beside drels_e-saver drew no worm creatures"
[[ $(readlink "/proc/$saver/exe") == "$work/bin/drels_e-saver" ]] ||
  fail "drels_e -root beside drels_e-saver runs $(readlink "/proc/$saver/exe")"
kill -TERM "$saver"
saver_status "SIGTERM"
[[ $status -eq 130 && ! -s "$work/saver.err" ]] || fail "drels_e -root ended with $status"
echo "drels_e -root: runs drels_e-saver beside it"

# --- What it cannot draw in ------------------------------------------------------------------
coproc INPUT_ONLY { "$input_only_window"; }
# bash unsets INPUT_ONLY and INPUT_ONLY_PID as soon as it has ended
input_only_pid=$INPUT_ONLY_PID input_only_in=${INPUT_ONLY[1]}
read -r -t 10 window <&"${INPUT_ONLY[0]}" || true
[[ $window == 0x* ]] || fail "input_only_window made no window (said \"${window:-}\")"
set +e
"$saver_e" -window-id "$window" 2>"$work/saver.err"
status=$?
set -e
[[ $status -eq 1 && "$(cat "$work/saver.err")" == "drels_e-saver: cannot draw in the window: $window is an InputOnly window, which shows nothing" ]] ||
  fail "an InputOnly window gave status $status"
exec {input_only_in}>&-
wait "$input_only_pid" 2>/dev/null || true
set +e
"$saver_e" -window-id 0x7ffffff 2>"$work/saver.err"
status=$?
set -e
[[ $status -eq 1 ]] && grep -q "^drels_e-saver: no window 0x7ffffff " "$work/saver.err" ||
  fail "a window id that names none gave status $status"
set +e
DISPLAY= "$saver_e" -root 2>"$work/saver.err"
status=$?
set -e
[[ $status -eq 1 && "$(cat "$work/saver.err")" == "drels_e-saver: no display: cannot open the X display (DISPLAY is not set)" ]] ||
  fail "no display gave status $status"
echo "an InputOnly window, no such window, no display: status 1 and a clear line"

# --- The X server killed under it ------------------------------------------------------------
# A server of this test's own, so that killing it touches nothing else.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "the second Xvfb did not start"
DISPLAY=":$(tr -d '[:space:]' <"$work/display")" start_saver "$saver_e" -root
# Running on it (its first frame drawn) before the server goes.
DISPLAY=":$(tr -d '[:space:]' <"$work/display")" wait_for 20 worms_in root ||
  fail "no worm creatures on the second display"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
saver_status "its X server ended"
[[ $status -eq 1 && "$(cat "$work/saver.err")" == "drels_e-saver: lost the X display :"*" (the X server ended or closed the connection)" ]] ||
  fail "the X server's end gave status $status"
echo "the X server killed: status 1 and a line"
echo "x11 saver: all checks passed"
