#!/usr/bin/env bash
# End to end through the headless runner: a minute of the English program shows both worm
# creatures in their colours, two runs with the same flags give the same outputs, captures go
# where they are told (a link followed, a mode and hard links kept, a FIFO or /dev/stdout
# written directly, /dev/full an error), a signal leaves no temporary file, the statistics file
# is never a capture's, and bad flags are refused with status 2 and a message.
set -euo pipefail
runner=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for run in 1 2; do
  mkdir -p "$work/$run"
  "$runner" --until 60 --dir "$work/$run" --screenshot "$work/$run/shot.png" \
    --text "$work/$run/screen.txt" --trace "$work/$run/trace.txt" --wav "$work/$run/sound.wav" \
    || fail "run $run exited with $?"
done

for f in shot.png screen.txt trace.txt sound.wav; do
  cmp -s "$work/1/$f" "$work/2/$f" || fail "$f differs between two runs with the same flags"
done

# Worm 1: body 3 (00AAAA), head and dots 13 (FF55FF); worm 2: body 2 (00AA00), head 12 (FF5555).
colours=$(convert "$work/1/shot.png" -format %c histogram:info:- | tr 'a-f' 'A-F')
for c in 00AAAA FF55FF 00AA00 FF5555; do
  grep -q "#$c" <<<"$colours" || fail "colour #$c missing from the screenshot"
done

[[ $(wc -l <"$work/1/screen.txt") -eq 30 ]] || fail "the text dump has not 30 lines"
grep -q '^0.0000 WORLD 1$' "$work/1/trace.txt" || fail "trace does not start world 1"
grep -q 'PLAY "l21o4c+<b-a>ga-cd"' "$work/1/trace.txt" || fail "no fanfare in the trace"

# The animated GIF of the run's last ten seconds ends on the screenshot's picture.
"$runner" --until 60 --dir "$work/1" --gif "$work/1/run.gif" --gif-from 50 \
  || fail "the GIF run exited with $?"
convert "$work/1/run.gif" -coalesce "$work/1/frame-%04d.png" || fail "the GIF does not decode"
last=$(ls "$work"/1/frame-*.png | tail -n 1)
differing=$(compare -metric AE "$last" "$work/1/shot.png" null: 2>&1) || true
[[ "$differing" == 0 ]] || fail "the GIF's last frame differs from the screenshot in $differing pixels"

# A run too short for a frame gives the GIF the one picture there is.
"$runner" --until 0.0005 --dir "$work/1" --gif "$work/1/short.gif" || fail "the short GIF run exited with $?"
[[ $(identify "$work/1/short.gif" 2>&1 | wc -l) -eq 1 ]] ||
  fail "the short run's GIF holds no picture: $(identify "$work/1/short.gif" 2>&1)"

# A GIF that cannot be written: status 1, the reason with the path, and no file.
set +e
"$runner" --until 5 --gif "$work/no-such-dir/run.gif" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "an unwritable GIF gave status $status, not 1"
grep -q "cannot .*$work/no-such-dir/run.gif" "$work/err" || fail "no reason given: $(cat "$work/err")"
[[ ! -e "$work/no-such-dir" ]] || fail "something was left of the unwritable GIF"

# Captures go where they are told, and what the target is stays so.
mkdir "$work/targets"
(
  cd "$work/targets"
  mkfifo fifo
  ln -s real.txt link
  echo keep >kept
  chmod 600 kept
  ln kept hard
  if [[ $(id -u) -eq 0 ]]; then mknod -m 666 mynull c 1 3; fi
  cat fifo >from-fifo &
  reader=$!
  for t in fifo link kept $([[ -e mynull ]] && echo mynull); do
    "$runner" --until 30 --dir "$work/1" --trace "$t" || fail "--trace $t exited with $?"
  done
  wait "$reader"
)
t=$work/targets
[[ -p $t/fifo ]] || fail "the FIFO is no longer a FIFO: $(stat -c %F "$t/fifo")"
grep -q '^0.0000 WORLD 1$' "$t/from-fifo" || fail "the FIFO's reader got no trace"
[[ -L $t/link ]] || fail "the symlink was replaced"
grep -q '^0.0000 WORLD 1$' "$t/real.txt" || fail "the symlink's target was not written"
[[ $(stat -c '%a %h' "$t/kept") == "600 2" ]] || fail "kept: $(stat -c '%a %h' "$t/kept"), not 600 2"
cmp -s "$t/kept" "$t/hard" || fail "the hard link no longer shares the file"
grep -q '^0.0000 WORLD 1$' "$t/hard" || fail "the file with two names was not written"
if [[ -e $t/mynull ]]; then
  [[ -c $t/mynull ]] || fail "the device became a $(stat -c %F "$t/mynull")"
fi
leftover=$(find "$t" -name '.*' -type f)
[[ -z $leftover ]] || fail "temporary files left: $leftover"

# Piped: the text to stdout, in full; a device that takes nothing: status 1 and the reason.
"$runner" --until 60 --dir "$work/1" --text /dev/stdout >"$work/piped.txt" ||
  fail "--text /dev/stdout exited with $?"
cmp -s "$work/piped.txt" "$work/1/screen.txt" || fail "--text /dev/stdout differs from --text FILE"
set +e
"$runner" --until 5 --trace /dev/full 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "--trace /dev/full gave status $status, not 1"
grep -q "cannot write /dev/full: No space left on device" "$work/err" ||
  fail "--trace /dev/full: $(cat "$work/err")"

# A run ended by a signal that ends a process leaves nothing of its captures, where the
# temporary files have no names and, on a FUSE file system where one can be mounted, where they
# have. The run is known to be under way when its GIF, written to a FIFO as it goes, has come
# through that FIFO. (A job of a script starts with SIGINT ignored; env gives every signal its
# usual action. SIGQUIT, SIGXCPU would leave a core file: none is made.)
mkdir "$work/signals" "$work/fuse-under" "$work/fuse"
places=("$work/signals")
if bindfs "$work/fuse-under" "$work/fuse" 2>"$work/err"; then
  trap 'fusermount -u "$work/fuse"; rm -rf "$work"' EXIT
  places+=("$work/fuse")
else
  echo "headless runner: no FUSE file system for named temporary files: $(cat "$work/err")"
fi
for place in "${places[@]}"; do
  for signal in INT TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU; do
    mkfifo "$work/signals/progress"
    (
      ulimit -c 0
      exec env --default-signal "$runner" --until 86400 --dir "$work/1" \
        --gif "$work/signals/progress" --text "$place/screen.txt" --trace "$place/trace.txt"
    ) &
    pid=$!
    exec 3<"$work/signals/progress"
    head -c 100000 <&3 >/dev/null
    exec 4>&2 2>/dev/null  # not the shell's word on the job's death, which is expected
    kill -s "$signal" "$pid"
    cat <&3 >/dev/null
    exec 3<&-
    set +e
    wait "$pid"
    status=$?
    set -e
    exec 2>&4 4>&-
    [[ $status -gt 128 ]] || fail "SIG$signal: status $status, not death by the signal"
    rm "$work/signals/progress"
    left=$(ls -A "$place")
    [[ -z $left ]] || fail "SIG$signal left in $place: $left"
  done
done

# No capture takes the place of the statistics file of the run's directory, by any name; two
# captures are one file only when they are (x/../g is not g when x leads elsewhere).
mkdir -p "$work/ids/sub" "$work/ids/far/inner"
(
  cd "$work/ids"
  echo "a record" >DRELS.txt
  ln -s DRELS.txt to-stats
  ln DRELS.txt hard-stats
  ln -s far/inner x
  refused=("--trace DRELS.txt" "--text ./DRELS.txt" "--wav to-stats" "--text hard-stats"
    "--dir sub --screenshot sub/DRELS.txt" "--text /dev/stdout --trace /dev/fd/1")
  for args in "${refused[@]}"; do
    set +e
    # shellcheck disable=SC2086
    "$runner" --until 1 $args >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [[ $status -eq 2 ]] || fail "'$args' gave status $status, not 2"
    grep -q 'statistics file\|are one file' "$work/err" || fail "'$args': $(cat "$work/err")"
  done
  [[ $(cat DRELS.txt) == "a record" && ! -e sub/DRELS.txt ]] || fail "the statistics file changed"
  "$runner" --until 1 --text x/../g --trace g || fail "x/../g and g refused as one file"
  [[ -s far/g && -s g ]] || fail "x/../g and g were not both written"
)

for args in "--build fr" "--until" "--keys 1:Nope" "--start 25:00:00" "--bogus 1" \
  "--gif-from -1" "--gif-from 40 --until 30 --gif $work/x.gif" "--gif-from 5" \
  "--text $work/same --trace $work/./same" "--gif-from 600 --gif $work/x.gif"; do
  set +e
  # shellcheck disable=SC2086
  "$runner" $args >"$work/out" 2>"$work/err"
  status=$?
  set -e
  [[ $status -eq 2 ]] || fail "'$args' gave status $status, not 2"
  [[ -s "$work/err" ]] || fail "'$args' gave no message"
done
"$runner" --help >"$work/out" 2>"$work/err" || fail "--help gave status $?, not 0"
set +e
"$runner" --help >/dev/full 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "--help to a full disk gave status $status, not 1"
grep -q 'cannot write to the standard output' "$work/err" || fail "--help >/dev/full: $(cat "$work/err")"
"$runner" --version | grep -q '^drels_headless (DRELs) [0-9]' || fail "--version printed no version"
grep -q '^usage: drels_headless' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"
grep -q 'at most 86400 virtual seconds (with --gif at most 600)' "$work/out" ||
  fail "--help does not say how long a run lasts: $(cat "$work/out")"
[[ ! -e $work/x.gif && ! -e $work/same ]] || fail "a refused run wrote a capture"

# A path that cannot be written fails before the run, not after it.
set +e
"$runner" --until 86400 --text "$work/screen.txt" --gif "$work" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "--gif DIR gave status $status, not 1"
grep -qF "cannot write $work: Is a directory" "$work/err" || fail "--gif DIR: $(cat "$work/err")"
[[ ! -e $work/screen.txt ]] || fail "--gif DIR: the run went on and wrote its text"
echo "headless runner: all checks passed"
