#!/usr/bin/env bash
# drels_e on the desktop host, end to end, on the virtual display that with-display.sh provides:
# through both countdowns of the about screen into a world with keys that no command uses (Tab
# ends the first countdown, Delete the second), a few commands (F5 F2 F7 "." F1), Ctrl+F1 on a
# selected worm (a key of its own, which changes nothing), then Enter: the statistics line is
# written and the program ends by itself.
# usage: drels_e_e2e.sh DRELS_E [SCREENSHOT_DIR]
# DRELS_E: drels_e in its trial build (tests/e2e/trial_build.h), where nothing comes by chance.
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

# shoot NAME: a screenshot kept as $work/NAME.png (and in SCREENSHOT_DIR, when given).
shoot() {
  look && cp "$work/look.png" "$work/$1.png" && { [[ -z "$shots" ]] || cp "$work/$1.png" "$shots/"; }
}
# What row 1 shows now, as a sum of its pixels: the message field (columns 1 to 21), worm 1's
# length (columns 57 and 58), or both worms' lengths (worm 2's in columns 68 and 69).
message_field() { look && cells 1 1 21 | md5sum; }
length_field() { look && cells 1 57 2 | md5sum; }
lengths() { look && { cells 1 57 2 && cells 1 68 2; } | md5sum; }
# differs_from FIELD SUM: whether FIELD no longer shows SUM.
differs_from() { [[ "$("$1")" != "$2" ]]; }
# press KEY: presses KEY and waits until the message field answers it.
press() {
  local before
  before=$(message_field)
  xdotool key "$1"
  wait_for 20 differs_from message_field "$before" || fail "$1 changed nothing in the message field"
}
all_colours() { colours_in 1280x960+0+0; }
about_screen() {
  look || return 1
  local colours
  colours=$(all_colours)
  grep -q '#55FFFF' <<<"$colours" && grep -q '#FF55FF' <<<"$colours" &&
    grep -q '#AAAAAA' <<<"$colours"
}
row_1_grey() { look && shows 1 1 80 AAAAAA; }
# selected WORM: whether the message field names worm WORM in its body colour (cyan 00AAAA for
# worm 1, green 00AA00 for worm 2), or in its display colour (55FFFF, 55FF55), which it shows in
# a pass where it shies from the other.
selected() {
  look || return 1
  local colours
  colours=$(colours_in "$(area 1 1 21)")
  case $1 in
    1) grep -q -e '#00AAAA' -e '#55FFFF' <<<"$colours" ;;
    2) grep -q -e '#00AA00' -e '#55FF55' <<<"$colours" ;;
  esac
}
ended() { ! kill -0 "$pid" 2>/dev/null; }

cd "$work"
SDL_AUDIODRIVER=dummy "$program" 2>"$work/stderr" &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^DRELs' >/dev/null ||
  fail "no window named DRELs within 30 s"

# The opening fanfare, then the description page with the banner.
wait_for 20 about_screen || true
shoot about
about=$(all_colours)
grep -q '#55FFFF' <<<"$about" || fail "about screen: no light cyan welcome line"
grep -q '#FF55FF' <<<"$about" || fail "about screen: no light magenta banner"
grep -q '#AAAAAA' <<<"$about" || fail "about screen: no light grey description"

# Tab is no command, but it is a key: it ends the first countdown (the welcome line in row 9
# gives way to the command page) within its half-second tick, not after 20 s.
xdotool key Tab
wait_for 10 command_page || fail "Tab did not end the first countdown"
# Delete ends the second: the panel is drawn over the page in row 1 at once, and the about
# screen's last line takes its grey (after a countdown that runs out, row 1 stays empty).
xdotool key Delete
wait_for 10 row_1_grey || fail "Delete did not end the second countdown"
# The closing fanfare and the one-second calibration; then the worms set off.
wait_for 30 worms_moving || fail "no worms moving after the about screen"

# A few commands, each pressed once the one before has answered: select worm 1, thicken it,
# select the feed point, sound off, and a feed point that lengthens. Nothing comes by chance in
# the trial build, so the worms then seek that feed point, and one eats it: keys pressed during
# the meal would be dropped, so the next step waits until it has made a length longer.
press F5
press F2
press F7
press period
before_meal=$(lengths)
press F1
wait_for 90 differs_from lengths "$before_meal" || fail "no worm ate the feed point of F1"
# The heads keep their colours; a body may show its arrival colour while the worm eats, and a
# head can be out of sight for a moment (under the feed point it eats, or the other worm), so
# the screen is looked at again until both show.
# The picture kept and read on is the one that showed them.
heads_shown() {
  shoot world || return 1
  local colours
  colours=$(all_colours)
  grep -q '#FF55FF' <<<"$colours" && grep -q '#FF5555' <<<"$colours"
}
wait_for 20 heads_shown ||
  fail "world: the head colours #FF55FF and #FF5555 were not both shown within 20 s" \
    "(shown: $(all_colours | tr '\n' ' '))"
shows 1 1 80 AAAAAA || fail "world: no panel label in row 1"

# Ctrl+F1 is not F1: with worm 1 selected it leaves its length (columns 57 and 58 of row 1) as
# it is, where F1 lengthens it. The program takes one key a pass, in order: once F6 has
# selected worm 2 (its name in worm 2's colour in the message field), Ctrl+F1 before it has been
# taken too.
# A worm may still be eating (the program drops the keys pressed during a meal), so F5 is
# pressed again until it has selected worm 1: selecting it twice changes nothing.
select_worm_1() { xdotool key F5 && wait_for 2 selected 1; }
wait_for 30 select_worm_1 || fail "F5 did not select worm 1"
length=$(length_field)
xdotool key ctrl+F1 F6
wait_for 20 selected 2 || fail "F6 after Ctrl+F1 did not select worm 2"
[[ $(length_field) == "$length" ]] || fail "Ctrl+F1 changed worm 1's length, as F1 does"
xdotool key F5 F1
wait_for 20 differs_from length_field "$length" || fail "F1 did not change worm 1's length"

# Enter stops the world; the record is written after the first pause, and a key cuts the
# second short.
xdotool key Return
wait_for 30 test -s DRELS.txt || fail "no DRELS.txt written within 30 s of Enter"
xdotool key Return
wait_for 30 ended || fail "drels_e still runs 30 s after its record"
set +e
wait "$pid"
status=$?
set -e
pid=""
[[ $status -eq 0 ]] || fail "drels_e ended with status $status: $(cat "$work/stderr")"

[[ $(wc -l <DRELS.txt) -eq 1 ]] || fail "DRELS.txt should hold one line"
line=$(cat DRELS.txt)
[[ ${#line} -eq 56 ]] || fail "record is not 55 characters and CR: '$line'"
[[ $line == *$'\r' ]] || fail "record does not end with CR LF"
re='^[0-9]{2}-[0-9]{2}-[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},( |[0-9]){3} ( |[0-9]){6} (( |[0-9]){2} ){8}'
[[ $line =~ $re ]] || fail "record has not the expected fields: '$line'"
[[ ${line:0:10} == "$(date +%m-%d-%Y)" ]] || fail "record date is not today's: '$line'"
echo "drels_e end to end: all checks passed"
