#!/usr/bin/env bash
# The Windows files end to end under Wine, on the virtual display that with-display.sh provides,
# in a Wine prefix of their own made here (without a sound driver, so that the programs find no
# sound device). Each case starts a file as a user would and watches the screen:
#   about      drels_e.exe's first picture of its about screen is the headless runner's of the
#              same moment, pixel for pixel, at twice the size and centred on black; it says in
#              one line that it runs silent; Alt+F4 ends it with status 0
#   commands   Tab and Delete end the countdowns, F5 then F1 lengthens worm 1, Enter writes one
#              55-character record with CR LF and the program ends with status 0
#   restart    Alt+Enter makes a 1280x960 window of drels2's full screen; its next world keeps a
#              key that waits, in the same window, still a window; closing it ends drels2
#   saver      drels_e.scr /s starts straight in a world, writes no file, and a key ends it;
#              so does another program taking the focus
#   settings   drels_e.scr /c shows a box saying that there is nothing to set, drels2.scr /c
#              the same in Dutch; Enter closes it and the saver ends with status 0
#   preview    drels_e.scr /p HWND makes its window in a small one made by the test, filling it,
#              draws frames into it (by its own word: Wine shows no drawing of one process in a
#              window of another) and ends with status 0 when that window goes
#   keys       the key texts the host gives, on a German layout: function, editing and control
#              keys by their scan codes, Alt and Ctrl forms, characters of the layout, AltGr as
#              the layout's third level; Ctrl+C ends the program with status 130
#   sound      with a sound device (ALSA's null device, through Wine's ALSA driver) the program
#              says nothing of sound and goes on after each tune: through the about screen's
#              fanfares into a world with sound; what reaches the device of the first fanfare
#              is the headless runner's samples of it, one for one
#   faults     DRELS.txt a directory: the message at the foot of the screen, status 1; drels2's
#              own file gone before its next world: the message, status 1; Ctrl+Break ends the
#              program at once with status 130, the end of the session at once
#   file       the statistics file on Wine's file system (tests/win32/file_probe.cpp): lines
#              whole, two openings at once, a short write taken back, not over another's line
#   documents  drels_e.exe started in a folder it may not write says so at the start and puts
#              the world's record in the user's Documents folder
#   resources  what Explorer and the Screen Saver settings read of each file, read back with
#              pefile (tests/win32/check_resources.py): publisher, copyright, version, the
#              savers' names (string 1), the manifest's Common Controls 6, a 256-pixel PNG icon
#   console    started from a console as the command prompt starts a Windows program (without
#              its standard handles), --version and /? print on that console, and a bad
#              argument its message there with status 2; "cmd /c drels_e.exe --version" and
#              "cmd /c start /wait drels_e.exe --version" too
#   installer  the installer (silent) puts the programs and the licences in Program Files and
#              the savers in the system folder, with its entry in Settings (publisher, size),
#              and no entry in the desktop's own menu; its uninstaller removes them. Uninstalled
#              while drels_e.exe runs, that file, the uninstaller and its entry stay until
#              Windows starts next, when they go; by hand, it asks to close DRELs, and Retry
#              then removes all
# usage: wine_e2e.sh CROSS_BUILD_DIR DRELS_HEADLESS [CASE...]
# CROSS_BUILD_DIR: build-windows/cross, beside build-windows/dist (scripts/build-windows.sh).
set -euo pipefail
cross=$(realpath "$1")
headless=$(realpath "$2")
shift 2
cases=("$@")
[[ ${#cases[@]} -gt 0 ]] ||
  cases=(about commands restart saver settings preview keys sound faults documents file resources
         console installer)
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
# shellcheck source=tests/e2e/desktop_steps.sh
source "$here/../e2e/desktop_steps.sh"
# shellcheck source=tests/e2e/report.sh
source "$here/../e2e/report.sh"
# shellcheck source=tests/win32/wine_prefix.sh
source "$here/wine_prefix.sh"
version=$(sed -n 's/^project(drels VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")

work=$(mktemp -d)
pid=""
wineserver=""
finish() {
  [[ -n $wineserver ]] && wine_end
  rm -rf "$work"
}
trap finish EXIT
fail() { fail_with "$work/case/stderr" "$work/case/stdout" -- "$@"; }
# A step that fails by itself (a tool that ends with an error) says which one it was.
set -E
trap 'fail "line $LINENO failed: $BASH_COMMAND"' ERR
alive() { kill -0 "$pid" 2>/dev/null; }
# press_keys KEY...: presses the keys in the program's window through Windows' own input
# (tests/win32/send_keys.cpp), not through the X server: on a machine loaded far beyond its
# cores Wine has let X keys to its window go by, its foreground window lagging behind the X
# focus. The keyboard case presses X keys: the way from the X keyboard to the window is its
# subject.
press_keys() {
  wine "$cross/tests/win32/send_keys.exe" "$@" 2>"$work/send_keys.err" ||
    fail "could not press $*: $(tr -d '\r' <"$work/send_keys.err")"
}
ended() { ! alive; }

started=$SECONDS
wine_prefix "$work/prefix"
echo "  a fresh Wine prefix in $((SECONDS - started)) s"

# start FILE ARGS...: starts a Windows file in a scratch directory of its own ($work/case),
# which becomes the current directory, with its output kept there.
start() {
  cd "$work"
  rm -rf "$work/case"
  mkdir -p "$work/case"
  cd "$work/case"
  wine "$@" >"$work/case/stdout" 2>"$work/case/stderr" &
  pid=$!
}
# window_up [no-click]: waits for the window named DRELs, keeps its id in $window_id, and waits
# until it has the focus: keys go to the window that has it, and the window manager may give it
# to a new window only a while after it appears (a key sent before would go nowhere).
window_up() {
  window_id=$(timeout 60 xdotool search --sync --onlyvisible --name '^DRELs' | head -n 1) ||
    fail "no window named DRELs within 60 s"
  # The window manager's active window, and the X server's input focus, which keys follow.
  focused() {
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$window_id" &&
      "$(xdotool getwindowfocus 2>/dev/null)" == "$window_id" ]] && return 0
    xdotool windowactivate "$window_id" >/dev/null 2>&1 || true
    return 1
  }
  wait_for 15 focused || fail "the window did not get the focus within 15 s"
  # A click in the window (the program takes no mouse input) makes it Wine's foreground window
  # as a user's click would, before the first key; a saver would end by it.
  if [[ ${1:-} != no-click ]]; then
    xdotool mousemove --window "$window_id" 20 20 click 1
    wait_for 15 focused || fail "the window lost the focus to the click"
  fi
}
# first_key KEY CHECK...: presses KEY, the first key a new window gets, and waits up to 15 s
# until CHECK succeeds; fails, saying where the focus was.
first_key() {
  local key=$1
  shift
  press_keys "$key"
  wait_for 15 "$@" && return 0
  echo "  ($key changed nothing within 15 s; $(focus_said))"
  return 1
}
# focus_said: which windows have the focus and which are shown, in words.
focus_said() {
  local w names=""
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    names+=" \"$(xdotool getwindowname "$w" 2>/dev/null)\""
  done
  echo "focus: \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\", active:" \
    "\"$(xdotool getactivewindow getwindowname 2>/dev/null)\", shown:$names"
}
# into_world: both countdowns of the about screen ended by Space, then the worms moving.
into_world() {
  wait_for 60 description_page || fail "no description page within 60 s"
  first_key space command_page || fail "Space did not end the first countdown"
  press_keys space
  wait_for 60 worms_moving || fail "no worms moving after Space ended the second countdown"
}

# await_end SECONDS: waits that long at most for the program to end; its exit status in $status.
await_end() {
  wait_for "$1" ended || fail "the program still runs $1 s after it should have ended"
  status=0
  wait "$pid" || status=$?
  pid=""
}

case_about() {
  start "$cross/app/win32/drels_e.exe"
  window_up
  # The moment the picture shows: the tick of the first countdown it was taken in. The headless
  # runner shows that tick a quarter of a second after it began.
  "$headless" --until 5 --trace "$work/trace" --dir "$work" >/dev/null
  local first
  first=$(awk '$2 == "PRINT" && $3 == 28 && $4 == 5 { print $1; exit }' "$work/trace")
  [[ -n $first ]] || fail "the headless runner printed no countdown"
  wait_for 60 description_page || fail "no description page within 60 s"
  cp "$work/look.png" "$work/wine-about.png"
  # The countdown's line, row 28 from column 5, at twice the size. Each tick of a countdown is
  # measured from the end of the one before, so a program held up at a tick (on a machine loaded
  # far beyond its cores) goes on showing seconds and colours that no longer fall together as at
  # any moment of the headless runner's: "19 s" in the colour of "18 s". Such a picture is
  # still the runner's outside that line, and the line the same characters in one of its two
  # colours.
  local line=448x32+64+864
  blanked() { convert "$1" -fill black -draw "rectangle 64,864 511,895" png:-; }
  shape() { convert "$1" -crop "$line" +repage -fill white +opaque black png:-; }
  same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
  blanked "$work/wine-about.png" >"$work/wine-blanked.png"
  shape "$work/wine-about.png" >"$work/wine-line.png"
  local colours
  colours=$(convert "$work/wine-about.png" -crop "$line" +repage -format %c histogram:info:- |
    grep -o '#[0-9A-F]\{6\}' | sort -u | tr '\n' ' ')
  local tick matched="" late="" differ
  for tick in $(seq 0 39); do
    local at
    at=$(echo "$first + 0.5 * $tick + 0.25" | bc)
    "$headless" --until "$at" --screenshot "$work/headless.png" --dir "$work" >/dev/null
    convert "$work/headless.png" -sample 200% "$work/headless-2x.png"
    differ=$(compare -metric AE "$work/wine-about.png" "$work/headless-2x.png" null: 2>&1 || true)
    if [[ $differ == 0 ]]; then
      matched=$tick
      break
    fi
    if [[ -z $late && ($colours == "#000000 #55FFFF " || $colours == "#000000 #AA00AA ") ]]; then
      blanked "$work/headless-2x.png" >"$work/headless-blanked.png"
      shape "$work/headless-2x.png" >"$work/headless-line.png"
      same "$work/wine-blanked.png" "$work/headless-blanked.png" &&
        same "$work/wine-line.png" "$work/headless-line.png" && late=$tick
    fi
  done
  if [[ -z $matched && -n $late ]]; then
    echo "  about screen: pixel for pixel the headless runner's at tick $late of the countdown," \
      "but for the countdown's colour (the program was late at a tick)"
  elif [[ -z $matched ]]; then
    convert "$work/headless.png" -sample 200% "$work/headless-2x.png"
    compare "$work/wine-about.png" "$work/headless-2x.png" "$work/difference.png" 2>/dev/null || true
    mkdir -p "${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}"
    cp "$work/wine-about.png" "$work/difference.png" \
      "${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}/"
    fail "the about screen differs from the headless runner's at every tick of the first" \
      "countdown (the last by $differ pixels); kept wine-about.png and difference.png in" \
      "${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}"
  else
    echo "  about screen: pixel for pixel the headless runner's at tick $matched of the countdown"
  fi
  import -window root "$work/whole.png"
  for band in 1280x32+0+0 1280x32+0+992; do
    [[ $(convert "$work/whole.png" -crop "$band" +repage -format %c histogram:info:- |
      grep -o '#[0-9A-F]\{6\}' | sort -u) == "#000000" ]] ||
      fail "the band $band around the picture is not black"
  done
  # Lines of a Windows program's text output end in CR LF.
  tr -d '\r' <"$work/case/stderr" |
    grep -qx 'drels_e: no sound (no audio output device); running silent' ||
    fail "no line saying that it runs silent"
  [[ $(wc -l <"$work/case/stderr") -eq 1 ]] || fail "more than the one line on stderr"
  echo "  no sound device: silent, one line"
  [[ $(xdotool getwindowname "$window_id") == "DRELs (drels_e)" ]] ||
    fail "the window is titled \"$(xdotool getwindowname "$window_id")\", not \"DRELs (drels_e)\""
  # The icon of the file's resources, as Wine hands it to the window manager: its 32 x 32
  # image is packaging/drels.svg as rsvg-convert draws it at that size (tools/make_icon.sh),
  # each pixel an ARGB number.
  "$here/../../tools/make_icon.sh" "$here/../../packaging/drels.svg" 32 "$work/icon32.png"
  local want got
  want=$(convert "$work/icon32.png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
    awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }')
  got=$(xprop -id "$window_id" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //' |
    tr ',' '\n' | tr -d ' ' | sed -n '1,1026p')
  [[ $got == "$(printf '32\n32\n%s' "$want")" ]] ||
    fail "the window's 32 x 32 icon is not packaging/drels.svg: $(head -c 120 <<<"$got" | tr '\n' ' ')"
  echo "  titled DRELs (drels_e), with its icon"
  press_keys alt+F4
  await_end 30
  [[ $status -eq 0 ]] || fail "Alt+F4 ended it with status $status, not 0"
  echo "  Alt+F4: status 0"
}

# What row 1 shows, as in drels_e_e2e.sh: the message field and worm 1's length.
message_field() { look && cells 1 1 21 | md5sum; }
length_field() { look && cells 1 57 2 | md5sum; }
differs_from() { [[ "$("$1")" != "$2" ]]; }
row_1_grey() { look && shows 1 1 80 AAAAAA; }
press() {
  local before
  before=$(message_field)
  press_keys "$1"
  wait_for 30 differs_from message_field "$before" || fail "$1 changed nothing in the message field"
}

case_commands() {
  start "$cross/tests/win32/drels_e_probe.exe"
  window_up
  wait_for 60 description_page || fail "no description page within 60 s"
  first_key Tab command_page || fail "Tab did not end the first countdown"
  press_keys Delete
  wait_for 15 row_1_grey || fail "Delete did not end the second countdown"
  wait_for 60 worms_moving || fail "no worms moving after the about screen"
  echo "  Tab and Delete ended the countdowns"
  press F5
  local length
  length=$(length_field)
  press_keys F1
  wait_for 30 differs_from length_field "$length" || fail "F1 did not change worm 1's length"
  echo "  F5 then F1: worm 1's length changed in the panel"
  press_keys Return
  wait_for 30 test -s DRELS.txt || fail "no DRELS.txt written within 30 s of Enter"
  press_keys Return
  await_end 30
  [[ $status -eq 0 ]] || fail "drels_e ended with status $status after Enter"
  [[ $(wc -l <DRELS.txt) -eq 1 ]] || fail "DRELS.txt should hold one line"
  local line
  line=$(cat DRELS.txt)
  [[ ${#line} -eq 56 && $line == *$'\r' ]] || fail "the record is not 55 characters and CR LF: '$line'"
  [[ $(wc -c <DRELS.txt) -eq 57 ]] || fail "DRELS.txt holds more than the record and its CR LF"
  local re='^[0-9]{2}-[0-9]{2}-[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2},'
  [[ $line =~ $re ]] || fail "the record has not the expected fields: '$line'"
  [[ ${line:0:10} == "$(date +%m-%d-%Y)" ]] || fail "the record's date is not today's: '$line'"
  echo "  Enter: one record of 55 characters and CR LF, status 0"
}

case_restart() {
  start "$cross/tests/win32/drels2_probe.exe"
  window_up
  local first_window=$window_id
  geometry() { xdotool getwindowgeometry "$window_id" | awk '/Geometry:/ {print $2}'; }
  has_geometry() { [[ "$(geometry)" == "$1" ]]; }
  wait_for 20 has_geometry 1280x1024 || fail "drels2 did not start full screen: $(geometry)"
  first_key alt+Return has_geometry 1280x960 ||
    fail "Alt+Enter gave $(geometry), not a 1280x960 window"
  recorded() { [[ -s DRELS.txt ]]; }
  going() { alive && ! recorded; }
  into_world
  shorten_until_verdict going
  recorded || fail "no world ended by a verdict"
  alive || fail "drels2 ended after the world instead of starting the next"
  press_keys x
  wait_for 20 command_page ||
    fail "the key pressed in the pause did not end the next world's first countdown"
  [[ "$(xdotool search --onlyvisible --name '^DRELs' | head -n 1)" == "$first_window" ]] ||
    fail "drels2 opened a new window for its next world"
  has_geometry 1280x960 || fail "the next world's window is $(geometry), not the 1280x960 window"
  [[ $(wc -l <DRELS.txt) -eq 1 ]] || fail "DRELS.txt should hold the one world's line"
  echo "  Alt+Enter: a 1280x960 window; drels2's next world took the key that waited, in it"
  # Closed as by the window's close button: the window manager asks the window to close.
  wmctrl -i -c "$window_id"
  await_end 30
  [[ $status -eq 0 ]] || fail "closing the window ended drels2 with status $status, not 0"
  echo "  closed by the window manager: status 0"
}

case_saver() {
  start "$cross/app/win32/drels_e.scr" /s
  window_up no-click
  # An about screen would show its description page for 20 s before any worm moves.
  local deadline=$((SECONDS + 60))
  until worms_moving; do
    description_page && fail "the saver showed the about screen"
    ((SECONDS < deadline)) || fail "no worms moving in the saver within 60 s"
  done
  echo "  /s: straight in a world"
  press_keys x
  await_end 30
  [[ $status -eq 0 ]] || fail "a key ended the saver with status $status, not 0"
  [[ ! -e DRELS.txt ]] || fail "the saver wrote DRELS.txt"
  [[ ! -s stderr ]] || fail "the saver wrote to stderr"
  echo "  a key ended it with status 0; no statistics file"
  # Another program taking the focus ends it too: the keys typed then are that program's.
  start "$cross/app/win32/drels_e.scr" /s
  window_up no-click
  wine notepad >/dev/null 2>&1 &
  local notepad=$!
  wait_for 60 ended || {
    kill "$notepad" 2>/dev/null || true
    fail "the saver still runs 60 s after another program took the focus"
  }
  await_end 5
  kill "$notepad" 2>/dev/null || true
  wait "$notepad" 2>/dev/null || true
  [[ $status -eq 0 ]] || fail "losing the focus ended the saver with status $status, not 0"
  echo "  another program took the focus: it ended with status 0"
}

case_settings() {
  # Each saver's box in its own language: its title, and its text read from the box itself.
  local saver name words
  for saver in drels_e drels2; do
    start "$cross/app/win32/$saver.scr" /c
    name="DRELs ($saver)"
    window_id=$(timeout 60 xdotool search --sync --onlyvisible --name "^DRELs \\($saver\\)\$" |
      head -n 1) || fail "no settings box titled \"$name\" within 60 s"
    alive || fail "the saver ended with its settings box still shown"
    words=$(wine "$cross/tests/win32/window_text.exe" "$name" 2>&1 | tr -d '\r')
    local said=""
    case $saver in
      drels_e) said="This screen saver has nothing to set" ;;
      drels2) said="Deze schermbeveiliging heeft niets om in te stellen" ;;
    esac
    [[ $words == *"$said"* ]] || fail "$saver.scr's settings box says: $words"
    press_keys Return
    await_end 30
    [[ $status -eq 0 ]] || fail "the settings box's OK ended the saver with status $status, not 0"
    [[ ! -s stderr ]] || fail "the settings wrote to stderr"
    echo "  $saver.scr /c: a box titled $name saying \"$said\"; Enter closed it, status 0"
  done
}

case_preview() {
  start "$cross/tests/win32/preview_host.exe" "$cross/app/win32/drels_e.scr"
  # The preview host gives each of its steps 30 s, and the saver 10 s to end.
  await_end 150
  sed 's/^/  preview: /' stdout
  [[ $status -eq 0 ]] || fail "the preview failed (status $status)"
}

# What the key probe printed, one key text a line, as hex.
printed() { tr -d '\r' <"$work/case/stdout"; }
has_printed() { [[ $(printed | wc -l) -ge $1 ]]; }

case_keys() {
  # Wine reads the keyboard's layout when it starts: the German one, with its own '+' key and
  # AltGr on the right Alt key.
  setxkbmap de
  start "$cross/tests/win32/key_probe.exe"
  window_up
  # Each press, and the key text it gives (NUL and a scan code, a control character, or the
  # layout's character).
  local -a presses=(F5 Delete Tab shift+Tab Return a shift+a alt+a ctrl+a plus minus
    ISO_Level3_Shift+q ISO_Level3_Shift+8 ctrl+F1 Up)
  local -a texts=(003f 0053 09 000f 0d 61 41 001e 01 2b 2d 40 5b 005e 0048)
  # A press's modifiers stay down until its key text is there: Wine takes the state of the
  # modifiers from the X server as it is when it reads a key, which on a loaded machine can be
  # after xdotool has let them go (AltGr+Q then gave "q").
  local i modifiers key
  for i in "${!presses[@]}"; do
    key=${presses[$i]##*+}
    modifiers=${presses[$i]%"$key"}
    modifiers=${modifiers//+/ }
    # shellcheck disable=SC2086 # one word a modifier
    [[ -z $modifiers ]] || xdotool keydown $modifiers
    xdotool key "$key"
    wait_for 10 has_printed $((i + 1)) || fail "${presses[$i]} gave no key"
    # shellcheck disable=SC2086
    [[ -z $modifiers ]] || xdotool keyup $modifiers
  done
  setxkbmap us
  local got
  mapfile -t got < <(printed)
  for i in "${!presses[@]}"; do
    [[ ${got[$i]} == "${texts[$i]}" ]] ||
      fail "${presses[$i]} gave the key text ${got[$i]}, not ${texts[$i]} (all: ${got[*]})"
  done
  [[ ${#got[@]} -eq ${#presses[@]} ]] || fail "more keys than presses: ${got[*]}"
  echo "  ${#presses[@]} presses gave their PC key texts, AltGr the layout's characters"
  xdotool keydown ctrl key c
  await_end 30
  xdotool keyup ctrl
  [[ $status -eq 130 ]] || fail "Ctrl+C ended the probe with status $status, not 130"
  tr -d '\r' <"$work/case/stderr" | grep -qx 'key_probe: interrupted' ||
    fail "Ctrl+C did not say that it interrupted the program"
  echo "  Ctrl+C: status 130, interrupted"
}

case_sound() {
  # A sound device that takes the samples at the device's pace and plays them nowhere, keeping
  # what it was given in a WAV file: the prefix's ALSA driver on, and alsa-lib's default device
  # the null one behind its file plugin, for this start only. The plugin writes the file anew
  # each time the device is opened, and its length when it is closed.
  mkdir -p "$work/home"
  printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "wav"\n}\n' \
    "$work/sound.wav" >"$work/home/.asoundrc"
  wine reg delete 'HKCU\Software\Wine\Drivers' /v Audio /f >/dev/null 2>&1
  "$wineserver" -w
  HOME=$work/home start "$cross/tests/win32/drels_e_probe.exe"
  window_up
  wait_for 60 description_page || fail "no description page within 60 s"
  # The about screen's first fanfare, before its description page: the samples of a tune from
  # its first sound to its last, without the silence around them.
  "$headless" --until 5 --wav "$work/headless.wav" --dir "$work" >/dev/null
  tune_of() {
    sox "$1" -t s16 - 2>/dev/null | od -An -v -td2 -w2 |
      awk '$1 != 0 { on = 1 } on { kept[n++] = $1; if ($1 != 0) end = n }
           END { for (i = 0; i < end; ++i) print kept[i] }'
  }
  tune_of "$work/headless.wav" >"$work/headless.tune"
  [[ -s $work/headless.tune ]] || fail "the headless runner sounded no fanfare"
  same_tune() { [[ -s $work/sound.wav ]] && tune_of "$work/sound.wav" | cmp -s - "$work/headless.tune"; }
  wait_for 10 same_tune ||
    fail "the device was given other samples than the headless runner's of the first fanfare" \
      "($(tune_of "$work/sound.wav" | wc -l) sounding samples, not $(wc -l <"$work/headless.tune"))"
  echo "  the first fanfare reached the device as the headless runner's $(wc -l <"$work/headless.tune")" \
    "samples, one for one"
  first_key Tab command_page || fail "Tab did not end the first countdown"
  # A key at the last countdown: the world runs with sound, after the closing fanfare.
  press_keys Delete
  wait_for 60 worms_moving || fail "no worms moving after the fanfare that closes the about screen"
  [[ ! -s stderr ]] || fail "the program said something with a sound device there"
  echo "  a sound device: no word of it, and the program goes on past its tunes"
  press_keys alt+F4
  await_end 30
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null 2>&1
  "$wineserver" -w
}

# The message of a failure in rows 28 to 30: white text, as ShowFailure paints it.
failure_shown() { look && shows 28 1 80 FFFFFF; }

case_faults() {
  # The record cannot be written: DRELS.txt is a directory.
  start "$cross/tests/win32/drels_e_probe.exe"
  mkdir DRELS.txt
  window_up
  into_world
  press_keys Return
  wait_for 30 failure_shown || fail "no message at the foot of the screen when DRELS.txt is a directory"
  press_keys Return
  await_end 30
  [[ $status -eq 1 ]] || fail "a record that could not be written ended it with status $status, not 1"
  tr -d '\r' <stderr | grep -q '^cannot open .*DRELS.txt: a directory, not a regular file$' ||
    fail "no message that DRELS.txt is a directory"
  echo "  DRELS.txt a directory: the message on the screen and on stderr, status 1"

  # drels2's own file is gone when its next world would start.
  mkdir -p "$work/own"
  cp "$cross/tests/win32/drels2_probe.exe" "$work/own/drels2.exe"
  start "$work/own/drels2.exe"
  window_up
  recorded() { [[ -s DRELS.txt ]]; }
  going() { alive && ! recorded; }
  into_world
  shorten_until_verdict going
  recorded || fail "no world ended by a verdict"
  mv "$work/own/drels2.exe" "$work/own/drels2.moved"
  wait_for 30 failure_shown || fail "no message when drels2's own file was gone"
  press_keys x
  await_end 30
  [[ $status -eq 1 ]] || fail "drels2 without its own file ended with status $status, not 1"
  tr -d '\r' <stderr | grep -q '^cannot start drels2.exe: .*drels2.exe: ' ||
    fail "no message that drels2 could not start its next world"
  echo "  drels2's own file gone: the message on the screen and on stderr, status 1"

  # Ctrl+Break, and the end of the session (wineboot --end-session asks every window).
  start "$cross/tests/win32/key_probe.exe"
  window_up
  press_keys ctrl+Pause
  await_end 30
  [[ $status -eq 130 ]] || fail "Ctrl+Break ended the probe with status $status, not 130"
  start "$cross/tests/win32/key_probe.exe"
  window_up
  wine wineboot --end-session >/dev/null 2>&1 || true
  # Once every program has had the end of the session, Windows (and Wine) may end them with a
  # status of its own: only the prompt end and its line are the program's.
  await_end 30
  tr -d '\r' <stderr | grep -qx 'key_probe: interrupted' || fail "the end of the session said nothing"
  echo "  Ctrl+Break: status 130; the end of the session: ended at once, interrupted"
}

case_documents() {
  # Started in a folder it may not write (even as root: /proc takes no new file from anyone), it
  # says at the start where the records go instead, and the world's record goes there.
  cd "$work"
  rm -rf "$work/case"
  mkdir -p "$work/case"
  (cd /proc && exec wine "$cross/tests/win32/drels_e_probe.exe") \
    >"$work/case/stdout" 2>"$work/case/stderr" &
  pid=$!
  cd "$work/case"
  window_up
  local said=""
  said_where() {
    said=$(tr -d '\r' <stderr | sed -n 's/^drels_e: .*DRELS\.txt cannot be written (.*); the records of the worlds go to \(.*\)$/\1/p')
    [[ -n $said ]]
  }
  wait_for 30 said_where || fail "no line at the start saying where the records go"
  local there
  there=$(wine winepath -u "$said" 2>/dev/null | tr -d '\r')
  [[ -n $there ]] || fail "the records' place $said is no file of this machine"
  rm -f "$there"
  into_world
  press_keys Return
  await_end 30
  [[ $status -eq 0 ]] || fail "Enter ended it with status $status, not 0"
  [[ $(wc -c <"$there" 2>/dev/null) -eq 57 ]] || fail "no 57-byte record in $said ($there)"
  rm -f "$there"
  echo "  started in a folder it may not write: said so, and the record went to $said"
}

case_file() {
  start "$cross/tests/win32/file_probe.exe"
  await_end 60
  tr -d '\r' <stdout | sed 's/^/  file: /'
  [[ $status -eq 0 ]] || fail "a check of the statistics file failed (status $status)"
}

case_resources() {
  /usr/bin/python3 "$here/check_resources.py" "$version" "$cross/../dist" >"$work/resources.out" \
    2>"$work/resources.err" || fail "the files' resources: $(cat "$work/resources.err")"
  cat "$work/resources.out"
}

# What a console shows, as text: Wine's console draws on the terminal with its control
# sequences (a step right for each blank).
console_text() { sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'; }
# on_console COMMAND...: runs a Windows command line in a console of Wine's own, on a terminal
# (script), and keeps what the console shows in $work/case/console and the status in $status.
on_console() {
  status=0
  script -qec "wine $* </dev/null; echo \"status \$?\"" /dev/null </dev/null |
    console_text >"$work/case/console"
  status=$(sed -n 's/^status \([0-9]*\)$/\1/p' "$work/case/console" | tail -n 1)
}

case_console() {
  local exe="$cross/app/win32/drels_e.exe" parent="$cross/tests/win32/console_parent.exe"
  mkdir -p "$work/case"
  on_console "$parent" "$exe" --version
  [[ $status == 0 ]] || fail "--version from a console ended with status $status"
  grep -qx 'drels_e (DRELs) [0-9.]*' "$work/case/console" ||
    fail "--version printed nothing on the console it was started from: $(cat "$work/case/console")"
  on_console "$parent" "$exe" /?
  [[ $status == 0 ]] || fail "/? from a console ended with status $status"
  grep -q '^usage: drels_e  *the program, full screen$' "$work/case/console" ||
    fail "/? printed no usage on the console: $(cat "$work/case/console")"
  on_console "$parent" "$exe" /x
  [[ $status == 2 ]] || fail "a bad argument ended it with status $status, not 2"
  grep -qx 'drels_e: unknown argument "/x"' "$work/case/console" ||
    fail "a bad argument gave no message on the console: $(cat "$work/case/console")"
  echo "  from a console: --version and /? printed there, a bad argument its message, status 2"
  # From the command prompt: a program it waits for (cmd /c), and one started for itself
  # (start /wait), which Wine too starts without the standard handles.
  local how
  for how in "" "start /wait"; do
    on_console cmd /c $how "$(winepath -w "$exe" | tr '\\' '/')" --version
    grep -qx 'drels_e (DRELs) [0-9.]*' "$work/case/console" ||
      fail "cmd /c $how drels_e.exe --version printed nothing: $(cat "$work/case/console")"
    echo "  cmd /c ${how:+$how }drels_e.exe --version: $(grep -x 'drels_e (DRELs) [0-9.]*' "$work/case/console")"
  done
}

# The uninstall key's value NAME, as reg prints it ("" when there is no key).
uninstall_value() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DRELs' /v "$1" /reg:64 \
    2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = $2 = ""; sub(/^ +/, ""); print }'
}

case_installer() {
  local setup drive=$WINEPREFIX/drive_c menu=${XDG_DATA_HOME:-$HOME/.local/share}/applications/wine
  setup=$(ls "$cross"/../dist/drels-*-setup.exe 2>/dev/null | head -n 1)
  [[ -n $setup ]] || fail "no installer in $cross/../dist"
  touch "$work/before-install"
  start "$setup" /S
  await_end 60
  [[ $status -eq 0 ]] || fail "the installer ended with status $status"
  local f
  for f in drels_e.exe drels2.exe drels_e2.exe uninstall.exe README.txt LICENSE.txt COPYING.txt; do
    [[ -s "$drive/Program Files/DRELs/$f" ]] || fail "the installer left no Program Files/DRELs/$f"
  done
  for f in drels_e.scr drels2.scr; do
    [[ -s "$drive/windows/system32/$f" ]] || fail "the installer left no $f in the system folder"
  done
  cmp -s "$drive/windows/system32/drels_e.scr" "$cross/app/win32/drels_e.scr" ||
    fail "the installed drels_e.scr is not the one built"
  grep -q 'GNU Unifont' "$drive/Program Files/DRELs/LICENSE.txt" ||
    fail "LICENSE.txt does not name the glyphs' licence"
  [[ $(uninstall_value Publisher) == "The DRELs developers" ]] ||
    fail "the uninstall entry's Publisher is '$(uninstall_value Publisher)'"
  local size
  size=$(($(uninstall_value EstimatedSize)))
  ((size > 1000 && size < 100000)) || fail "the uninstall entry's EstimatedSize is $size KiB"
  [[ -z $(find "$menu" -newer "$work/before-install" 2>/dev/null) ]] ||
    fail "the installer left entries in the desktop's menu: $(find "$menu" -newer "$work/before-install")"
  echo "  installed: the programs and the licences in Program Files, the savers in the system" \
    "folder; Settings shows the publisher and $size KiB; nothing in the desktop's menu"
  # The uninstaller runs a copy of itself from the temporary folder and ends; the copy ends
  # when it is done, and the wineserver once no Windows process is left.
  start "$drive/Program Files/DRELs/uninstall.exe" /S
  await_end 60
  [[ $status -eq 0 ]] || fail "the uninstaller ended with status $status"
  timeout 60 "$wineserver" -w || fail "Wine's processes still run 60 s after the uninstaller"
  for f in "Program Files/DRELs" "windows/system32/drels_e.scr" "windows/system32/drels2.scr"; do
    [[ ! -e "$drive/$f" ]] || fail "the uninstaller left $f"
  done
  [[ -z $(uninstall_value DisplayName) ]] || fail "the uninstaller left its entry in Settings"
  echo "  uninstalled: the programs, the savers and the entry in Settings are gone"

  # Uninstalled while drels_e.exe runs: Windows keeps a running program's file. A silent
  # uninstall does not wait: that file, the uninstaller and its entry stay until Windows next
  # starts (Wine's "wineboot -r"), which removes the file and runs the uninstaller once more.
  start "$setup" /S
  await_end 60
  start "$drive/Program Files/DRELs/drels_e.exe"
  window_up no-click
  local program=$pid
  wine "$drive/Program Files/DRELs/uninstall.exe" /S || fail "the uninstaller failed"
  # Its copy's last step: the run at the next start.
  run_once() {
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce' /v DRELs /reg:64 \
      >/dev/null 2>&1
  }
  wait_for 60 run_once || fail "the uninstaller did not finish within 60 s"
  [[ ! -e "$drive/Program Files/DRELs/drels2.exe" && ! -e "$drive/windows/system32/drels2.scr" ]] ||
    fail "the uninstaller left files that no program used"
  [[ -e "$drive/Program Files/DRELs/drels_e.exe" ]] || fail "the running drels_e.exe was removed?"
  [[ -s "$drive/Program Files/DRELs/uninstall.exe" ]] ||
    fail "the uninstaller removed itself while drels_e.exe remains"
  [[ $(uninstall_value DisplayName) == DRELs ]] ||
    fail "the uninstaller removed its entry in Settings while drels_e.exe remains"
  echo "  uninstalled while drels_e.exe runs: it, the uninstaller and the entry in Settings stay"
  pid=$program
  press_keys alt+F4
  await_end 30
  wine wineboot -r >/dev/null 2>&1 || fail "wineboot -r failed"
  timeout 60 "$wineserver" -w || fail "Wine's processes still run 60 s after its restart"
  [[ ! -e "$drive/Program Files/DRELs" ]] || fail "after the restart $(ls "$drive/Program Files/DRELs") remain"
  [[ -z $(uninstall_value DisplayName) ]] || fail "after the restart the entry in Settings remains"
  echo "  and at the next start of Windows all of it is gone"

  # The same by hand: the uninstaller asks to close the program, and Retry then removes all.
  start "$setup" /S
  await_end 60
  start "$drive/Program Files/DRELs/drels_e.exe"
  window_up no-click
  program=$pid
  local texts="$cross/tests/win32/window_text.exe"
  local title="DRELs $version Uninstall"
  wine "$drive/Program Files/DRELs/uninstall.exe" || fail "the uninstaller failed to start"
  says() { wine "$texts" "$1" 2>/dev/null | tr -d '\r' | grep -qF "$2"; }
  wait_for 30 says "$title: Confirmation" "Click Uninstall" || fail "no uninstaller's first page"
  wine "$texts" "$title: Confirmation" "&Uninstall" >/dev/null || fail "no Uninstall button"
  wait_for 30 says "$title" "drels_e.exe is in use: DRELs is still running" ||
    fail "the uninstaller did not ask to close the running drels_e.exe"
  [[ $(uninstall_value DisplayName) == DRELs ]] || fail "the entry in Settings went before the files"
  echo "  uninstalled by hand while drels_e.exe runs: it asks to close DRELs"
  wmctrl -i -c "$window_id"
  pid=$program
  await_end 30
  wine "$texts" "$title" "&Retry" >/dev/null || fail "no Retry button"
  wait_for 30 says "$title: Completed" "Completed" || fail "the uninstaller did not complete"
  wine "$texts" "$title: Completed" "&Close" >/dev/null || fail "no Close button"
  timeout 60 "$wineserver" -w || fail "Wine's processes still run 60 s after the uninstaller"
  [[ ! -e "$drive/Program Files/DRELs" && ! -e "$drive/windows/system32/drels_e.scr" ]] ||
    fail "after Retry the uninstaller left files"
  [[ -z $(uninstall_value DisplayName) ]] || fail "after Retry the entry in Settings remains"
  echo "  DRELs closed and Retry: all of it is gone, the entry in Settings too"
}

for c in "${cases[@]}"; do
  echo "case $c"
  "case_$c"
  cd "$work"
done
echo "Windows files under Wine: all checks passed"
