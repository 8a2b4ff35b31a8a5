# Steps the desktop end-to-end scripts share; sourced by them.

# press_keys KEY...: presses the keys, by xdotool's names, in the window that has the focus. A
# script may give it a way of its own after sourcing this file.
press_keys() { xdotool key "$@"; }

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds; fails after SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# gone_within SECONDS PID: true once the process has ended (this shell reaps its children by
# itself), false when it still runs after SECONDS.
gone_within() {
  local until=$((SECONDS + $1))
  while kill -0 "$2" 2>/dev/null; do
    ((SECONDS < until)) || return 1
    sleep 0.005
  done
}

# now_ms: the wall clock in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# idle_end_ms: how long ending a process that does nothing (a sleep) takes now, in ms, measured
# as the tests measure a program's end: one wake-up of a process and of this shell, at what the
# machine makes a wake-up cost at this moment.
idle_end_ms() {
  local idle before after
  sleep 60 &
  idle=$!
  before=$(now_ms)
  kill -TERM "$idle"
  gone_within 10 "$idle" || true
  after=$(now_ms)
  wait "$idle" 2>/dev/null || true
  echo $((after - before))
}

# end_allowance_ms LIMIT_MS: the time a program may take to end now, in ms: LIMIT_MS, and the
# wake-ups its end takes (the signal's, its threads', the round trips that close its window and
# its sound: about twenty) at what one costs now. On a quiet machine that adds a few ms; on one
# held busy each costs as much as an idle process's end, which idle_end_ms measures.
end_allowance_ms() {
  local one
  one=$(idle_end_ms)
  echo $(($1 + 20 * one))
}

# end_run: at the script's exit, ends the program it started ($pid) and removes its scratch
# directory ($work).
end_run() {
  [[ -n "${pid:-}" ]] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}

# The program's picture is 640 x 480 scaled by 2 and centred in its window: 32 pixels down in the
# full-screen 1280 x 1024 window, at the top of a 1280 x 960 one. Text row R covers the picture's
# rows 32 (R - 1) to 32 R - 1, column C its columns 16 (C - 1) to 16 C - 1.
# look: takes a screenshot of the picture of $window (of the whole display when it is unset)
# into $work/look.png, which the checks below read.
look() {
  import -window "${window:-root}" miff:- 2>/dev/null |
    convert - -gravity center -crop 1280x960+0+0 +repage "$work/look.png" 2>/dev/null
}
# area ROW COLUMN COUNT: the geometry of COUNT text cells from COLUMN of ROW.
area() { echo "$((16 * $3))x32+$((16 * ($2 - 1)))+$((32 * ($1 - 1)))"; }
# cells ROW COLUMN COUNT: those cells of the screenshot as raw pixels.
cells() { convert "$work/look.png" -crop "$(area "$@")" +repage rgb:-; }
# colours_in GEOMETRY: the colours of that part of the screenshot, as #RRGGBB upper case.
colours_in() {
  convert "$work/look.png" -crop "$1" +repage -format %c histogram:info:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F
}
# shows ROW COLUMN COUNT COLOUR: whether those cells of the screenshot show COLOUR.
shows() { colours_in "$(area "$1" "$2" "$3")" | grep -qi "#$4"; }

# What the program shows, each from a new screenshot. The about screen's description page: the
# light cyan welcome line in row 9. Its command page: row 10 grey, no welcome line.
description_page() { look && shows 9 1 80 55FFFF; }
command_page() { look && ! shows 9 1 80 55FFFF && shows 10 1 80 AAAAAA; }
# A world under way: both heads (light magenta 13 and light red 12) below the message row.
worms_moving() {
  look || return 1
  local colours
  colours=$(colours_in 1280x928+0+32)
  grep -q '#FF55FF' <<<"$colours" && grep -q '#FF5555' <<<"$colours"
}
# The panel in row 1 with worm 1's values in light cyan: in a world that no key has touched it
# shows only once Enter has stopped the world, in the pause after its closing fanfare.
panel_shown() { look && shows 1 57 8 55FFFF; }

# into_world: ends both countdowns of the about screen by Space, each once its page shows, and
# waits until the worms move (after the closing fanfare and the calibration). Uses the script's
# fail.
into_world() {
  wait_for 30 description_page || fail "no description page within 30 s"
  press_keys space
  wait_for 30 command_page || fail "Space did not end the first countdown"
  press_keys space
  wait_for 30 worms_moving || fail "no worms moving after Space ended the second countdown"
}

# shorten_until_verdict GOING...: ends a world of a trial build (tests/e2e/trial_build.h: both
# worms at length 1, nothing by chance) by a verdict: F7 selects the feed point, F9 places one
# that shortens, and the worm that eats it dies. Then waits while GOING succeeds, 120 s at most
# (the worms find the feed point, one eats it, and the verdict's pauses pass).
shorten_until_verdict() {
  press_keys F7 F9
  local deadline=$((SECONDS + 120))
  while "$@"; do
    ((SECONDS < deadline)) || return 0
    sleep 0.1
  done
}
