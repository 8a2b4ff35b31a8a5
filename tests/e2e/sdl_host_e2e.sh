#!/usr/bin/env bash
# End to end on the desktop host: the key probe runs full-screen on a private virtual X server
# (1280 x 1024) under openbox. Keys sent with xdotool must arrive as the key texts of the PC
# keyboard ("+" typed as Shift and "=" included); Alt+Enter must switch to a window and back
# without being a key; the picture must be scaled by 2 and centred; the tone recorded by SDL's
# disk audio driver must be 440 Hz for 0.4375 s; the probe must start its own file anew in the
# same process and window; Ctrl+C, Ctrl+Break, SIGTERM and the close button must end it at once; without an
# audio device it must run silent, saying so once; without a display it must fail with a message.
# Ctrl and Alt with Space, punctuation and digits must give the PC's key texts, the keypad must
# follow the server's Num Lock, and with a German layout AltGr must type its characters.
# usage: sdl_host_e2e.sh KEY_PROBE TONE_MEASURE
# Runs under scripts/with-display.sh, which provides the X server and openbox.
set -euo pipefail
probe=$(realpath "$1")
measure=$(realpath "$2")
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"

for tool in xdotool import convert xprop setxkbmap; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

# Under AddressSanitizer: SDL loads its X11 libraries at run time and unloads them at exit, and
# what they keep until then LeakSanitizer can only report as "unknown module" (a bare SDL program
# shows the same 240 bytes), so leak checking is off for the probe; memory errors and undefined
# behaviour are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
probe_pid=""
cleanup() {
  for pid in "$probe_pid"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A runtime directory of its own, so that no desktop session of the machine (a Wayland
# compositor's socket) can be reached: the only display is the one with-display.sh started.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/report.sh"
fail() { fail_with "$work/probe.out" "$work/probe.err" -- "$@"; }


probe_alive() { kill -0 "$probe_pid" 2>/dev/null; }
probe_gone() { ! probe_alive; }
probe_said() { grep -qx "$1" "$work/probe.out"; }
probe_ready() { probe_said ready || { probe_gone && fail "the probe ended before it was ready"; }; }

# --- Without a display: a clear message and a failure, never an invisible window -------------
for driver in "" offscreen dummy; do
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy \
    timeout 20 "$probe" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
  status=$?
  set -e
  [[ $status -ne 0 && $status -ne 124 ]] ||
    fail "without a display (video driver '$driver') the probe gave status $status"
  grep -q "no display: " "$work/nodisplay.err" ||
    fail "without a display (video driver '$driver') no message: $(cat "$work/nodisplay.err")"
done

# --- The display ------------------------------------------------------------------------------
# scripts/with-display.sh has started a private X server and openbox for this script.
[[ -n "${DISPLAY:-}" ]] || fail "no DISPLAY: run this under scripts/with-display.sh"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# --- The probe, its window and its picture ---------------------------------------------------
# start_probe ENV...: starts the probe with the given environment and waits until its window
# is visible, focused and has drawn its picture; sets probe_pid and window.
start_probe() {
  : >"$work/probe.out"
  (cd "$work" && exec env "$@" "$probe") >"$work/probe.out" 2>"$work/probe.err" &
  probe_pid=$!
  wait_for 30 probe_ready || fail "the probe did not get ready"
  focus_probe
}

# focus_probe: finds the probe's window and gives it the keyboard; sets window.
focus_probe() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^DRELs \(key_probe\)$' | head -n 1) ||
    fail "no window of the probe"
  timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null ||
    timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the probe's window"
}

# wait_probe: waits for the probe to end; sets status to its exit status.
wait_probe() {
  wait_for 20 probe_gone || fail "the probe did not end"
  status=0
  wait "$probe_pid" || status=$?
  probe_pid=""
}

start_probe SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
# The window carries the program's icon.
# (Read whole first: grep -q would stop reading the long list of pixels, and under pipefail
# xprop's broken pipe would fail the check.)
icon=$(xprop -id "$window" _NET_WM_ICON)
grep -aq "Icon (64 x 64)" <<<"$icon" || fail "the window has no 64 x 64 icon"
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}'; }
has_geometry() { [[ "$(geometry)" == "$1" ]]; }
wait_for 20 has_geometry 1280x1024 || fail "the window is $(geometry), not full screen"

# Pixels of the picture at (x, y) appear at (2x, 32 + 2y): the filled circle (centre (320, 240),
# radius 100, white outline, light red inside), the black around it, the black bands above and
# below, the yellow text in row 1.
shot="$work/shot.png"
pixels_are() {
  import -window root "$shot" 2>/dev/null || return 1
  local point x y want got
  for point in "$@"; do
    IFS=, read -r x y want <<<"$point"
    got=$(convert "$shot" -format "%[hex:u.p{$x,$y}]" info:- 2>/dev/null) || return 1
    [[ "${got:0:6}" == "$want" ]] || return 1
  done
}
# What the last screenshot holds at each point, for a failure's report.
show_pixels() {
  local point x y want
  for point in "$@"; do
    IFS=, read -r x y want <<<"$point"
    echo "  pixel ($x, $y): $(convert "$shot" -format "%[hex:u.p{$x,$y}]" info:- 2>&1) (want $want)" >&2
  done
}
expected_pixels=(
  640,512,FF5555 830,512,FF5555 840,512,FFFFFF 841,512,FFFFFF 842,512,000000
  640,312,FFFFFF 640,313,FFFFFF 640,311,000000 440,512,FFFFFF 439,512,000000
  640,10,000000 640,1000,000000 0,31,000000 1279,1023,000000
)
if ! wait_for 20 pixels_are "${expected_pixels[@]}"; then
  show_pixels "${expected_pixels[@]}"
  fail "the picture is not scaled by 2 and centred"
fi
convert "$shot" -crop 160x32+0+32 -format %c histogram:info:- | grep -qi "#FFFF55" ||
  fail "no yellow text in row 1"

# --- Keys -------------------------------------------------------------------------------------
# Keys the program ignores are keys too (Tab, Delete), and a modifier makes a key of its own:
# Ctrl+F1 and Alt+A are their scan codes, with no "a" typed besides.
xdotool key F1 F11 Up Return
xdotool type +
xdotool key period Tab Delete ctrl+F1 alt+a
keys_arrived() { [[ $(wc -l <"$work/probe.out") -ge 11 ]]; }
wait_for 20 keys_arrived || fail "not every key arrived"
# Ten keys: the disc at (600, 440) is light green, drawn as a small change of the picture.
disc=(1200,912,55FF55 1180,912,55FF55 1200,890,000000)
if ! wait_for 20 pixels_are "${disc[@]}"; then
  show_pixels "${disc[@]}"
  fail "the small change after the keys is not on the screen"
fi

# Alt+Enter: a window of twice the picture's size; no key for the probe.
xdotool key alt+Return
wait_for 20 has_geometry 1280x960 || fail "Alt+Enter gave $(geometry), not a 1280x960 window"
# A window cannot be made smaller than the picture, where its text could not be read.
xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 640 by 480" ||
  fail "the window's smallest size is not 640 x 480: $(xprop -id "$window" WM_NORMAL_HINTS)"

# "r": the probe starts its own file anew, in the same process and the same window, which
# stays as the user left it (a window); the file of that name in the current directory is not
# the one started.
printf '#!/bin/sh\necho decoy\n' >"$work/key_probe"
chmod +x "$work/key_probe"
first_window=$window
xdotool type r
restarted() { (($(grep -c '^ready$' "$work/probe.out") >= 2)); }
wait_for 30 restarted || fail "the probe did not start anew"
focus_probe
[[ $window == "$first_window" ]] || fail "the probe opened a new window to start anew"
has_geometry 1280x960 || fail "after starting anew the window is $(geometry), not 1280x960"
xdotool key alt+Return
wait_for 20 has_geometry 1280x1024 || fail "a second Alt+Enter gave $(geometry), not full screen"

xdotool key Escape
wait_probe
[[ $status -eq 0 ]] || fail "the probe ended with status $status on Escape"

expected=$'ready\n003b\n0085\n0048\n0d\n2b\n2e\n09\n0053\n005e\n001e\n72\nready\n1b'
[[ "$(cat "$work/probe.out")" == "$expected" ]] ||
  fail "key texts: got $(tr '\n' ' ' <"$work/probe.out"), want $(tr '\n' ' ' <<<"$expected")"
! grep -q "running silent" "$work/probe.err" || fail "the probe found no audio device"

# --- The tone -----------------------------------------------------------------------------------
read -r hz seconds < <("$measure" "$work/audio.raw" 48000) || fail "no tone recorded"
awk -v hz="$hz" -v s="$seconds" 'BEGIN { exit !(hz > 439 && hz < 441 && s > 0.433 && s < 0.442) }' ||
  fail "the tone was $hz Hz for $seconds s, not 440 Hz for 0.4375 s"

# --- Ending at once: Ctrl+C, Ctrl+Break and SIGTERM interrupt (status 130); closing is a choice (0)
# The last run also has no audio device: it runs silent and says so once.
for way in ctrl+c ctrl+Pause alt+F4 TERM; do
  audio=dummy
  [[ $way == TERM ]] && audio=no_such_driver
  start_probe SDL_AUDIODRIVER=$audio
  case $way in
    TERM) kill -s TERM "$probe_pid" ;;
    *) xdotool key "$way" ;;
  esac
  wait_probe
  if [[ $way == alt+F4 ]]; then
    [[ $status -eq 0 ]] || fail "closing the window gave status $status, not 0"
  else
    [[ $status -eq 130 ]] || fail "$way gave status $status, not 130"
    grep -qx "key_probe: interrupted" "$work/probe.err" ||
      fail "$way did not say \"key_probe: interrupted\": $(cat "$work/probe.err")"
  fi
  [[ "$(cat "$work/probe.out")" == ready ]] || fail "$way was taken for a key"
  if [[ $audio == no_such_driver ]]; then
    [[ $(grep -c "running silent" "$work/probe.err") -eq 1 ]] ||
      fail "without an audio device no single line on stderr: $(cat "$work/probe.err")"
  fi
done

# --- Ctrl and Alt with Space, punctuation and digits; the server's Num Lock ---------------------
# Num Lock on, then the keypad's 5: xdotool holds Num Lock down while it types a keypad digit, a
# press that SDL counts as Num Lock going off again though the server's stays on until the
# release; the server's digit must arrive. Ctrl+[ is 27, Escape's text, and ends the probe.
start_probe SDL_AUDIODRIVER=dummy
xdotool key ctrl+space ctrl+bracketright ctrl+backslash ctrl+minus alt+minus alt+equal \
  ctrl+2 ctrl+6 alt+period ctrl+equal Num_Lock KP_5 ctrl+bracketleft
wait_probe
expected=$'ready\n20\n1d\n1c\n1f\n0082\n0083\n0003\n1e\n0034\n35\n1b'
[[ "$(cat "$work/probe.out")" == "$expected" ]] ||
  fail "PC key texts: got $(tr '\n' ' ' <"$work/probe.out"), want $(tr '\n' ' ' <<<"$expected")"
[[ $status -eq 0 ]] || fail "the probe ended with status $status on Ctrl+["

# --- AltGr of a German layout ------------------------------------------------------------------
# SDL reports AltGr as the right Alt key here. AltGr+Q is "@", AltGr+7 "{", AltGr+Enter is Enter
# and no switch to a window: the Alt+Enter after it must then give a window, not full screen
# again. Left Alt stays Alt (Alt+Q).
setxkbmap de || fail "setxkbmap de failed"
start_probe SDL_AUDIODRIVER=dummy
wait_for 20 has_geometry 1280x1024 || fail "the window is $(geometry), not full screen"
xdotool key ISO_Level3_Shift+q ISO_Level3_Shift+7 ISO_Level3_Shift+Return alt+q alt+Return
wait_for 20 has_geometry 1280x960 ||
  fail "after AltGr+Enter and Alt+Enter the window is $(geometry), not a 1280x960 window"
xdotool key Escape
wait_probe
setxkbmap us || fail "setxkbmap us failed"
expected=$'ready\n40\n7b\n0d\n0010\n1b'
[[ "$(cat "$work/probe.out")" == "$expected" ]] ||
  fail "German AltGr: got $(tr '\n' ' ' <"$work/probe.out"), want $(tr '\n' ' ' <<<"$expected")"
[[ $status -eq 0 ]] || fail "the probe ended with status $status on Escape"

echo "desktop host end to end: all checks passed"
