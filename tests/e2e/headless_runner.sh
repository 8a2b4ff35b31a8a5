#!/usr/bin/env bash
# End to end through the headless runner: a minute of the English program shows both worm
# creatures in their colours, two runs with the same flags give the same outputs, and bad
# flags are refused with status 2 and a message.
set -euo pipefail
runner=$1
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

# A GIF that cannot be written: status 1, the reason with the path, and no file.
set +e
"$runner" --until 5 --gif "$work/no-such-dir/run.gif" 2>"$work/err"
status=$?
set -e
[[ $status -eq 1 ]] || fail "an unwritable GIF gave status $status, not 1"
grep -q "cannot .*$work/no-such-dir/run.gif" "$work/err" || fail "no reason given: $(cat "$work/err")"
[[ ! -e "$work/no-such-dir" ]] || fail "something was left of the unwritable GIF"

for args in "--build fr" "--until" "--keys 1:Nope" "--start 25:00:00" "--bogus 1" \
  "--gif-from -1"; do
  set +e
  # shellcheck disable=SC2086
  "$runner" $args >"$work/out" 2>"$work/err"
  status=$?
  set -e
  [[ $status -eq 2 ]] || fail "'$args' gave status $status, not 2"
  [[ -s "$work/err" ]] || fail "'$args' gave no message"
done
"$runner" --help >"$work/out" 2>"$work/err" || fail "--help gave status $?, not 0"
grep -q '^usage: drels_headless' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"
echo "headless runner: all checks passed"
