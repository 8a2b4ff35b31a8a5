#!/usr/bin/env bash
# Faults met through the headless runner, end to end: a directory the program may not write
# (made real for root too, by running as an unprivileged user), "DRELS.txt" taken by a
# directory, a world across midnight, and a flood of 1000 keys in one second.
# usage: faults_headless.sh DRELS_HEADLESS
set -euo pipefail
runner=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
chmod 755 "$work"

# About screen ended by a key at each countdown, then Enter three times (a key pressed while a
# worm eats is lost).
to_enter="1:Space 21:Space 50:Enter 51.3:Enter 52.7:Enter"

# expect_failure NAME DIR RUN...: the run must end with status 1, name the file with its full
# path on stderr and on the screen (the last three text rows), and leave no DRELS.txt line.
expect_failure() {
  local name=$1 dir=$2
  shift 2
  set +e
  "$@" --keys "$to_enter" --until 120 --dir "$dir" --text "$work/$name.screen" \
    2>"$work/$name.err"
  local status=$?
  set -e
  [[ $status -eq 1 ]] || fail "$name: status $status, not 1"
  local where
  where="$(realpath "$dir")/DRELS.txt"
  grep -qF "cannot open $where: " "$work/$name.err" ||
    fail "$name: stderr does not say what failed and where: $(cat "$work/$name.err")"
  tail -n 3 "$work/$name.screen" | tr -d '\n' | grep -qF "cannot open $where" ||
    fail "$name: the message is not on the screen: $(tail -n 3 "$work/$name.screen")"
  [[ ! -f "$dir/DRELS.txt" ]] || fail "$name: a DRELS.txt file was written"
}

# --- A directory without write access --------------------------------------------------------
# Root writes whatever the mode bits say, so then the program runs as nobody; the runner is
# copied where nobody may run it, and its captures go to a directory nobody may write.
mkdir "$work/readonly" "$work/open"
chmod 555 "$work/readonly"
chmod 777 "$work/open"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  cp "$runner" "$work/open/drels_headless"
  chmod 755 "$work/open/drels_headless"
  runner_for_user="$work/open/drels_headless"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  runner_for_user=$runner
fi
(
  work="$work/open"
  expect_failure readonly "$(dirname "$work")/readonly" "${as_user[@]}" "$runner_for_user"
) || exit 1
grep -q "Permission denied" "$work/open/readonly.err" || fail "readonly: no reason given"

# --- DRELS.txt is a directory ------------------------------------------------------------------
mkdir -p "$work/taken/DRELS.txt"
expect_failure taken "$work/taken" "$runner"
[[ -d "$work/taken/DRELS.txt" ]] || fail "taken: the directory named DRELS.txt is gone"

# --- A world across midnight -------------------------------------------------------------------
# Started 30 s before midnight: both countdowns end, a feed point placed by F1 just before
# midnight and those after it are eaten and their meals end (the panel shows the changes), the
# world runs on, and Enter writes a record of the next day with a small minute count.
mkdir "$work/midnight"
"$runner" --start 23:59:30 --date 12-31-2026 --keys "1:Space 21:Space 25:F1 150:Enter \
151.3:Enter 152.7:Enter" --until 400 --dir "$work/midnight" --trace "$work/midnight.trace" ||
  fail "midnight: status $?"
awk '$1 > 30 && $2 == "PRINT" && $3 == 1 && ($4 == 57 || $4 == 68) {
       text = substr($0, index($0, "\"")); if (seen[$4] != "" && seen[$4] != text) changed = 1
       seen[$4] = text }
     END { exit !changed }' "$work/midnight.trace" ||
  fail "midnight: no meal ended after midnight (the panel never changed)"
record=$(cat "$work/midnight/DRELS.txt")
[[ $(wc -l <"$work/midnight/DRELS.txt") -eq 1 ]] || fail "midnight: not one record: $record"
[[ $record =~ ^01-01-2027,00:0[0-9]:[0-9]{2},( |[0-9]){2}[0-9]\  ]] ||
  fail "midnight: the record is not of the next day with a minute count: '$record'"
minutes=$((10#$(cut -c21-23 <<<"$record" | tr -d ' ')))
((minutes >= 1 && minutes <= 3)) || fail "midnight: $minutes minutes for a world of about 2"
grep -q '^[0-9.]* PRINT 1 30 [0-9]* "   1 min.   "' "$work/midnight.trace" ||
  fail "midnight: the panel's minutes did not count on past midnight"

# --- A flood of 1000 keys in one second -----------------------------------------------------
# "." switches the sound and says so in the message field, for every key it handles. The
# buffer holds 16 keys and a pass handles one, so no more than 16 plus one a pass are answered,
# each in a pass of its own; the rest are dropped, and the world goes on.
keys="1:Space 21:Space"
for i in $(seq 0 999); do keys+=" $(printf '40.%03d' "$i"):Period"; done
mkdir "$work/flood"
"$runner" --start 10:00:00 --keys "$keys" --until 90 --dir "$work/flood" \
  --trace "$work/flood.trace" || fail "flood: status $?"
answers=$(awk '$1 >= 40 && /PRINT 1 1 .*sound O/ { print $1 }' "$work/flood.trace")
count=$(wc -l <<<"$answers")
# A pass lasts at least the 0.1 s delay of the start speed: at most 10 passes in the flood.
((count >= 16)) || fail "flood: only $count keys were handled; the buffer should have held 16"
((count <= 16 + 10 + 1)) ||
  fail "flood: $count keys handled, more than the 16 the buffer holds and one a pass"
awk 'NR > 1 && $1 - last < 0.1 { bad = 1 } { last = $1 } END { exit bad }' <<<"$answers" ||
  fail "flood: two keys were handled in one pass"
grep -q '^[0-9.]* PRINT 1 30 [0-9]* "   1 min.   "' "$work/flood.trace" ||
  fail "flood: the world did not go on after the flood"

echo "faults through the headless runner: all checks passed"
