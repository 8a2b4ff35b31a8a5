#!/usr/bin/env bash
# drels2 on the desktop, end to end, on the virtual display that with-display.sh provides: the
# next world starts as the program started anew, keeping what waits in the keyboard buffer and
# the window as the user left it. Alt+Enter makes a window of the full-screen start; a world
# ends by a verdict; a key pressed in the pause after its record ends the next world's first
# countdown within its first tick (not after 20 s); the window is the same and still a window.
# usage: drels2_restart_e2e.sh DRELS2
# DRELS2: drels2 in its trial build (tests/e2e/trial_build.h), where one key brings a verdict.
set -euo pipefail
drels2=$(realpath "$1")
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"
work=$(mktemp -d)
pid=""
trap end_run EXIT
# SDL's X11 libraries keep a few bytes until they are unloaded, which LeakSanitizer cannot
# trace; memory errors and undefined behaviour are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/report.sh"
fail() { fail_with "$work/err" -- "$@"; }
alive() { kill -0 "$pid" 2>/dev/null; }
geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ {print $2}'; }
has_geometry() { [[ "$(geometry)" == "$1" ]]; }
recorded() { [[ -s "$work/DRELS.txt" ]]; }
going() { alive && ! recorded; }

cd "$work"
SDL_AUDIODRIVER=dummy "$drels2" 2>"$work/err" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^DRELs' | head -n 1) ||
  fail "no window named DRELs within 30 s"
timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null || true
wait_for 20 has_geometry 1280x1024 || fail "drels2 did not start full screen: $(geometry)"
xdotool key alt+Return
wait_for 20 has_geometry 1280x960 || fail "Alt+Enter gave $(geometry), not a 1280x960 window"

# Through both countdowns into the world, then to a verdict. No key is pressed once the record
# is written: the one below is the only key that waits when the next world starts.
into_world
shorten_until_verdict going
recorded || fail "no world ended by a verdict"
alive || fail "drels2 ended after the world instead of starting the next"
xdotool key x
pressed=$SECONDS
# The next world's about screen: the fanfare, the description page and its first tick.
# A countdown that runs out would show it 20 s after the description page at the earliest.
wait_for 15 command_page ||
  fail "the key pressed in the pause did not end the next world's first countdown"
echo "  the next world's first countdown ended $((SECONDS - pressed)) s after the key"
[[ "$(xdotool search --onlyvisible --name '^DRELs' | head -n 1)" == "$window" ]] ||
  fail "drels2 opened a new window for its next world"
has_geometry 1280x960 || fail "the next world's window is $(geometry), not the 1280x960 window"
[[ $(wc -l <"$work/DRELS.txt") -eq 1 ]] || fail "DRELS.txt should hold the one world's line"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[[ $status -eq 130 ]] || fail "drels2 ended with status $status on SIGTERM, not 130"
echo "drels2 restart end to end: all checks passed"
