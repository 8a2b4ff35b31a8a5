#!/usr/bin/env bash
# drels_e on the desktop host, end to end, on the virtual display that with-display.sh provides:
# through both countdowns of the about screen into a world with keys that no command uses (Tab
# ends the first countdown, Delete the second), a few commands (F5 F2 F7 F1 "."), Ctrl+F1 on a
# selected worm (a key of its own, which changes nothing), then Enter: the statistics line is
# written and the program ends by itself.
# usage: drels_e_e2e.sh DRELS_E [SCREENSHOT_DIR]
set -euo pipefail
program=$(realpath "$1")
# shellcheck source=tests/e2e/desktop_steps.sh
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/desktop_steps.sh"
shots=${2:-}
work=$(mktemp -d)
pid=""
trap end_run EXIT
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/report.sh"
fail() { fail_with "$work/stderr" -- "$@"; }
# In a sanitizer build: SDL's X11 libraries keep a few bytes until they are unloaded at exit,
# which LeakSanitizer cannot trace; memory errors and undefined behaviour are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Hex colours of a root-window screenshot, upper case.
colours_of() { convert "$1" -format %c histogram:info:- | grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F; }
shoot() { import -window root "$work/$1.png"; [[ -n "$shots" ]] && cp "$work/$1.png" "$shots/" || true; }

cd "$work"
SDL_AUDIODRIVER=dummy "$program" 2>"$work/stderr" &
pid=$!
xdotool search --sync --onlyvisible --name '^DRELs' >/dev/null 2>&1 &
search=$!
for _ in $(seq 1 300); do kill -0 "$search" 2>/dev/null || break; sleep 0.1; done
kill -0 "$search" 2>/dev/null && { kill "$search"; fail "no window named DRELs within 30 s"; }

sleep 1.5  # the opening fanfare, then the description page
shoot about
about=$(colours_of "$work/about.png")
grep -q '#55FFFF' <<<"$about" || fail "about screen: no light cyan welcome line"
grep -q '#FF55FF' <<<"$about" || fail "about screen: no light magenta banner"
grep -q '#AAAAAA' <<<"$about" || fail "about screen: no light grey description"

# The picture is scaled by 2 on the 1280 x 1024 screen, 32 pixels down: text row R covers the
# screen's rows 32 + 32 (R - 1) to 63 + 32 (R - 1).
row_has() { # ROW COLOUR: whether text row ROW of a new screenshot shows COLOUR
  import -window root "$work/row.png" 2>/dev/null || return 1
  convert "$work/row.png" -crop "1280x32+0+$((32 * $1))" +repage -format %c histogram:info:- |
    grep -qi "#$2"
}
command_page() { ! row_has 9 55FFFF && row_has 10 AAAAAA; }

# Tab is no command, but it is a key: it ends the first countdown (the welcome line in row 9
# gives way to the command page) within its half-second tick, not after 20 s.
xdotool key Tab
wait_for 3 command_page || fail "Tab did not end the first countdown"
# Delete ends the second: the panel is drawn over the page in row 1 at once, and the about
# screen's last line takes its grey (after a countdown that runs out, row 1 stays empty).
xdotool key Delete
wait_for 3 row_has 1 AAAAAA || fail "Delete did not end the second countdown"
sleep 3.5 # the closing fanfare and the one-second calibration; the worms set off
for k in F5 F2 F7 F1 period; do
  xdotool key "$k"
  sleep 0.4
done
sleep 1
shoot world
world=$(colours_of "$work/world.png")
# The heads keep their colours; a body may show its arrival colour while the worm eats.
for c in FF55FF FF5555; do
  grep -q "#$c" <<<"$world" || fail "world: head colour #$c missing"
done
grep -q '#AAAAAA' <<<"$world" || fail "world: no panel label in row 1"

# Ctrl+F1 is not F1: with worm 1 selected it leaves its length (columns 57 and 58 of row 1)
# as it is, where F1 lengthens it. A meal may change the length meanwhile, and keys are
# dropped while a worm eats, so a round counts only when F1 did change it; in every round
# Ctrl+F1 acting as F1 would change it too.
length_field() {
  import -window root "$work/panel.png"
  convert "$work/panel.png" -crop 32x32+896+32 +repage rgb:- | md5sum
}
xdotool key F5
sleep 0.5
# The program takes one key a pass (slower in a sanitizer build), so each phase waits for the
# keys to be taken rather than a fixed time: Ctrl+F1 has 1 s, F1 or F9 2 s to show. A meal of
# either worm drops the keys pressed during it, so up to 20 short rounds are tried.
rounds=""
for round in $(seq 1 20); do
  before=$(length_field)
  xdotool key ctrl+F1
  sleep 1
  after_ctrl=$(length_field)
  # The key that must change it: F1, or F9 in every other round, so the length stays away from
  # its bounds however many rounds it takes.
  control=F1
  ((round % 2 == 0)) && control=F9
  xdotool key "$control"
  # Each look is a screenshot, which costs a loaded machine more than the program's passes:
  # look every 0.3 s.
  by_key=same
  for _ in $(seq 1 7); do
    sleep 0.3
    [[ $(length_field) != "$after_ctrl" ]] && { by_key=changed; break; }
  done
  if [[ $before == "$after_ctrl" && $by_key == changed ]]; then
    rounds=ok
    break
  fi
  rounds+=" round $round: $([[ $before == "$after_ctrl" ]] && echo same || echo changed) after Ctrl+F1,"
  rounds+=" $by_key after $control;"
done
[[ $rounds == ok ]] || fail "no round in which F1 or F9 changed worm 1's length and Ctrl+F1 did not:$rounds"

# Keys pressed while a worm eats are dropped, so Enter is pressed again every 2 s until the
# program ends; once one is acted on, the rest only cut the two closing pauses short.
for _ in $(seq 1 15); do
  kill -0 "$pid" 2>/dev/null || break
  xdotool key Return
  for _ in $(seq 1 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
done
kill -0 "$pid" 2>/dev/null && fail "drels_e still runs 30 s after the first Enter"
set +e
wait "$pid"
status=$?
set -e
pid=""
[[ $status -eq 0 ]] || fail "drels_e ended with status $status: $(cat "$work/stderr")"

[[ -f DRELS.txt ]] || fail "no DRELS.txt written"
[[ $(wc -l <DRELS.txt) -eq 1 ]] || fail "DRELS.txt should hold one line"
line=$(cat DRELS.txt)
[[ ${#line} -eq 56 ]] || fail "record is not 55 characters and CR: '$line'"
[[ $line == *$'\r' ]] || fail "record does not end with CR LF"
re='^[0-9]{2}-[0-9]{2}-[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},( |[0-9]){3} ( |[0-9]){6} (( |[0-9]){2} ){8}'
[[ $line =~ $re ]] || fail "record has not the expected fields: '$line'"
[[ ${line:0:10} == "$(date +%m-%d-%Y)" ]] || fail "record date is not today's: '$line'"
echo "drels_e end to end: all checks passed"
