#!/usr/bin/env bash
# Faults met through the headless runner, end to end: a directory the program may not write
# (made real for root too, by running as an unprivileged user), "DRELS.txt" taken by a
# directory, a full disk (a small tmpfs, when run as root), "DRELS.txt" a FIFO, a file whose
# last line has no line end, a limit of the file size, the current directory removed, a path
# longer than the screen's last rows, a world across midnight, and a flood of 1000 keys in one
# second.
# usage: faults_headless.sh DRELS_HEADLESS
set -euo pipefail
runner=$(realpath "$1")
work=$(mktemp -d)
full=""
cleanup() {
  [[ -n "$full" ]] && umount "$full" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
chmod 755 "$work"
# The last three text rows of a --text capture read as one line: the message breaks between
# words, so each row's end and the blanks after it are one blank.
foot() { tail -n 3 "$1" | tr '\n' ' ' | tr -s ' ' | sed 's/ *$//'; }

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
  foot "$work/$name.screen" | grep -qF "cannot open $where" ||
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

# record NAME DIR [PREFIX...]: one world ended by Enter, its record appended to DIR/DRELS.txt;
# PREFIX runs the runner (a subshell with a limit, say). Sets status; stderr in $work/NAME.err,
# the last screen in $work/NAME.screen.
record() {
  local name=$1 dir=$2
  shift 2
  set +e
  "$@" "$runner" --keys "$to_enter" --until 120 --dir "$dir" --text "$work/$name.screen" \
    2>"$work/$name.err"
  status=$?
  set -e
}
# whole_records NAME FILE: the file holds only whole records of 57 bytes, each ending in CR LF.
whole_records() {
  local size lines
  size=$(stat -c %s "$2")
  lines=$(wc -l <"$2")
  ((size == 57 * lines)) || fail "$1: $2 holds a broken line ($size bytes, $lines lines)"
  ! grep -qv $'\r$' "$2" || fail "$1: a line of $2 does not end with CR LF"
}
said() { grep -qF -- "$2" "$work/$1.err" || fail "$1: stderr does not say '$2': $(cat "$work/$1.err")"; }

# --- A full disk -------------------------------------------------------------------------------
# 8 KiB of tmpfs, half of it taken by another file: 71 records fill the rest, the 72nd has room
# for 49 of its 57 bytes. It fails whole: status 1 and the reason, the file as it was. Once room
# is made, the next record follows the 71st on a line of its own.
if [[ $(id -u) -ne 0 ]]; then
  echo "  full disk: skipped, mounting a small tmpfs needs root"
elif ! mkdir "$work/full" || ! mount -t tmpfs -o size=8k,mode=755 drels-full "$work/full"; then
  echo "  full disk: skipped, no tmpfs could be mounted here"
else
  full="$work/full"
  head -c 4096 /dev/zero >"$full/other"
  mkdir "$full/records"
  for run in $(seq 1 100); do
    record full "$full/records"
    [[ $status -eq 0 ]] || break
  done
  [[ $status -eq 1 ]] || fail "full: the disk never filled ($run runs, status $status)"
  said full "cannot write to $full/records/DRELS.txt: No space left on device"
  foot "$work/full.screen" | grep -qF "No space left on device" ||
    fail "full: the reason is not on the screen: $(tail -n 3 "$work/full.screen")"
  kept=$(wc -l <"$full/records/DRELS.txt")
  whole_records full "$full/records/DRELS.txt"
  echo "  full disk: $kept records fitted, the next failed whole (status 1)"
  # A file this run would have made for the record is not left behind, empty.
  mkdir "$full/new"
  record full_new "$full/new"
  [[ $status -eq 1 ]] || fail "full, a new file: status $status, not 1"
  [[ ! -e "$full/new/DRELS.txt" ]] || fail "full, a new file: an empty DRELS.txt was left"
  rm "$full/other"
  record full_freed "$full/records"
  [[ $status -eq 0 ]] || fail "full, with room made: status $status: $(cat "$work/full_freed.err")"
  [[ $(wc -l <"$full/records/DRELS.txt") -eq $((kept + 1)) ]] ||
    fail "full, with room made: not one record more"
  whole_records "full, with room made" "$full/records/DRELS.txt"
fi

# --- DRELS.txt is a FIFO -----------------------------------------------------------------------
# Opening one for writing would wait for a reader for good: it is refused at once.
mkdir "$work/fifo"
mkfifo "$work/fifo/DRELS.txt"
before=$(date +%s%N)
record fifo "$work/fifo" timeout 20
after=$(date +%s%N)
[[ $status -eq 1 ]] || fail "fifo: status $status, not 1 (124: it waited)"
said fifo "cannot open $work/fifo/DRELS.txt: a FIFO, not a regular file"
[[ -p "$work/fifo/DRELS.txt" ]] || fail "fifo: the FIFO is gone"
echo "  FIFO: refused, the run took $(((after - before) / 1000000)) ms"

# --- A file whose last line has no line end ----------------------------------------------------
mkdir "$work/unended"
printf 'old' >"$work/unended/DRELS.txt"
record unended "$work/unended"
[[ $status -eq 0 ]] || fail "unended: status $status"
cmp -s <(printf 'old\r\n') <(head -c 5 "$work/unended/DRELS.txt") ||
  fail "unended: the old text was changed, or the record not put on a line of its own"
tail -c +6 "$work/unended/DRELS.txt" >"$work/unended.record"
whole_records unended "$work/unended.record"
[[ $(wc -l <"$work/unended.record") -eq 1 ]] || fail "unended: not one record after the old text"

# --- A limit of the file size ------------------------------------------------------------------
# ulimit -f 4 (4096 bytes) with 71 records in the file: room for 49 bytes of the 72nd. Not the
# signal SIGXFSZ (status 153), but the failure with its reason, and the file as it was.
mkdir "$work/limit"
head -n 1 "$work/unended.record" >"$work/limit/one"
for _ in $(seq 1 71); do cat "$work/limit/one"; done >"$work/limit/DRELS.txt"
cp "$work/limit/DRELS.txt" "$work/limit.before"
record limit "$work/limit" bash -c 'ulimit -f 4 && exec "$@"' limit
[[ $status -eq 1 ]] || fail "limit: status $status, not 1"
# Where the file system checks the limit when the room is reserved (tmpfs does), no byte is
# written at all; elsewhere the write falls short and its bytes are taken back.
if grep -qF "only 49 of 57 bytes could be written" "$work/limit.err"; then
  said limit "files may not grow beyond 4096 bytes), and were taken back"
else
  said limit "cannot write to $work/limit/DRELS.txt: File too large"
fi
cmp -s "$work/limit/DRELS.txt" "$work/limit.before" || fail "limit: the file was changed"
# Already at its limit: no byte at all.
head -c 4096 /dev/zero >"$work/limit/DRELS.txt"
record limit_full "$work/limit" bash -c 'ulimit -f 4 && exec "$@"' limit
[[ $status -eq 1 ]] || fail "limit, no room at all: status $status, not 1"
said limit_full "cannot write to $work/limit/DRELS.txt: File too large"

# --- The current directory removed ------------------------------------------------------------
mkdir "$work/removed"
(
  cd "$work/removed"
  rmdir "$work/removed"
  set +e
  "$runner" --keys "$to_enter" --until 120 --text "$work/removed.screen" 2>"$work/removed.err"
  [[ $? -eq 1 ]] || fail "removed: status not 1"
) || exit 1
said removed "cannot open DRELS.txt in the removed directory $work/removed: No such file or"

# --- A path longer than the foot of the screen holds ---------------------------------------------
# The message keeps its start and its end (the file's name, the reason); the path gives way in
# its middle.
long="$work/$(printf 'a%.0s' $(seq 1 120))/$(printf 'b%.0s' $(seq 1 120))"
mkdir -p "$long/DRELS.txt"
record long "$long"
[[ $status -eq 1 ]] || fail "long path: status $status, not 1"
said long "cannot open $long/DRELS.txt: Is a directory"
shown=$(foot "$work/long.screen")
[[ $shown == "cannot open $work/"*...*"bbbb/DRELS.txt: Is a directory" ]] ||
  fail "long path: the screen shows '$shown'"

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
