#!/usr/bin/env bash
# drels_e on the desktop host, end to end, on the virtual display that with-display.sh provides:
# through both countdowns of the about screen into a world, a few commands (F5 F2 F7 F1 "."),
# then Enter: the statistics line is written and the program ends by itself.
# usage: drels_e_e2e.sh DRELS_E [SCREENSHOT_DIR]
set -euo pipefail
program=$1
shots=${2:-}
work=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/report.sh"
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
xdotool search --sync --onlyvisible --name '^drels_e$' >/dev/null 2>&1 &
search=$!
for _ in $(seq 1 300); do kill -0 "$search" 2>/dev/null || break; sleep 0.1; done
kill -0 "$search" 2>/dev/null && { kill "$search"; fail "no drels_e window within 30 s"; }

sleep 1.5  # the opening fanfare, then the description page
shoot about
about=$(colours_of "$work/about.png")
grep -q '#55FFFF' <<<"$about" || fail "about screen: no light cyan welcome line"
grep -q '#FF55FF' <<<"$about" || fail "about screen: no light magenta banner"
grep -q '#AAAAAA' <<<"$about" || fail "about screen: no light grey description"

xdotool key space  # ends the first countdown
sleep 1.5
xdotool key space  # ends the second: sound on, panel shown
sleep 3.5          # the closing fanfare and the one-second calibration; the worms set off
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
