#!/usr/bin/env bash
# The screen saver mode under the real XScreenSaver daemon, on the display of with-display.sh:
# a private settings file lists only this saver; "xscreensaver-command -activate" must start it
# in the daemon's window, where the worm creatures must appear, and "-deactivate" must end it
# within a second. Then the same for drels2, and a bad window id must be a clear error.
# usage: screen_saver_e2e.sh DRELS_E DRELS2
set -euo pipefail
drels_e=$1
drels2=$2
work=$(mktemp -d)
daemon_pid=""
cleanup() {
  [[ -n "$daemon_pid" ]] && kill "$daemon_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- the daemon's log:" >&2
  tail -n 40 "$work/home/daemon.log" >&2 2>/dev/null || true
  exit 1
}

# The daemon launches no saver as root: then it runs, with its savers, as nobody, from copies
# of the programs in a home of its own.
chmod 711 "$work"
mkdir -p "$work/home/bin"
cp "$drels_e" "$drels2" "$work/home/bin/"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R 65534:65534 "$work/home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run_as_user() { "${as_user[@]}" env HOME="$work/home" PATH="$work/home/bin:$PATH" "$@"; }

# Pid of the running saver named $1 of this test (the copy in its home), or nothing.
saver_pid() { pgrep -x -f "$work/home/bin/$1 --root" || true; }

settings() {
  cat >"$work/home/.xscreensaver" <<SETTINGS
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	$work/home/bin/$1 --root \\n
SETTINGS
  chown 65534:65534 "$work/home/.xscreensaver" 2>/dev/null || true
}

# Whether process $1 has ended: gone, or a zombie that its new parent has not yet reaped (the
# daemon's part that started it ends at the same moment).
ended() { [[ ! -e /proc/$1/stat ]] || [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) == Z ]]; }

# Colours of the picture in the saver's window: worm 1's body 3 (00AAAA), worm 2's 2 (00AA00).
worms_shown() {
  local window=$1 shot="$work/shot.png" colours
  import -window "$window" "$shot" 2>/dev/null || return 1
  colours=$(convert "$shot" -format %c histogram:info:- | tr 'a-f' 'A-F')
  grep -q '#00AAAA' <<<"$colours" && grep -q '#00AA00' <<<"$colours"
}

check_saver() {
  local name=$1 pid window="" start gone_ms
  settings "$name"
  run_as_user xscreensaver -no-splash -verbose >"$work/home/daemon.log" 2>&1 &
  daemon_pid=$!
  for _ in $(seq 1 100); do
    run_as_user xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.1
  done
  run_as_user xscreensaver-command -activate >/dev/null || fail "$name: the daemon took no -activate"
  for _ in $(seq 1 100); do
    pid=$(saver_pid "$name")
    [[ -n "$pid" ]] && break
    sleep 0.1
  done
  [[ -n "$pid" ]] || fail "$name: the daemon started no saver within 10 s"
  window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [[ -n "$window" ]] || fail "$name: the saver was given no XSCREENSAVER_WINDOW"
  local shown=0
  for _ in $(seq 1 50); do
    if worms_shown "$window"; then shown=1; break; fi
    sleep 0.2
  done
  ((shown)) || fail "$name: no worm creatures in the saver's window $window within 10 s (last picture: $work/shot.png)"
  [[ -z "$(ls "$work/home" | grep -i drels.txt)" ]] || fail "$name: the saver wrote a statistics file"

  # The daemon's part that runs the savers (the saver's parent) gets the daemon's signal and
  # passes it on. It does so at once as a rule, but now and then (about one run in fifteen
  # here) it is seconds late, before it says anything: then the saver must be gone within a
  # second of its parent's end.
  local parent parent_gone_ms=""
  parent=$(awk '/^PPid/ {print $2}' "/proc/$pid/status")
  run_as_user xscreensaver-command -deactivate >/dev/null || fail "$name: the daemon took no -deactivate"
  start=$(date +%s%N)
  while ! ended "$pid"; do
    (( ($(date +%s%N) - start) / 1000000 < 10000 )) || break
    if [[ -z "$parent_gone_ms" ]] && ended "$parent"; then
      parent_gone_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    fi
    sleep 0.01
  done
  gone_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  ended "$pid" || fail "$name: the saver still runs 10 s after -deactivate" \
    "($(grep -E '^(State|PPid)' "/proc/$pid/status" 2>/dev/null | tr '\n' ' '))"
  if ((gone_ms > 1000)); then
    [[ -n "$parent_gone_ms" ]] && ((gone_ms - parent_gone_ms <= 1000)) ||
      fail "$name: the saver took $gone_ms ms to end after -deactivate" \
        "(its parent ended after ${parent_gone_ms:-more than that} ms)"
    echo "$name: the daemon passed the signal on only after $parent_gone_ms ms"
  fi
  echo "$name: shown in window $window, gone $gone_ms ms after -deactivate"
  kill "$daemon_pid" 2>/dev/null || true
  wait "$daemon_pid" 2>/dev/null || true
  daemon_pid=""
}

check_saver drels_e
check_saver drels2

# A window id that names no window: a message that says so, and a status that is not 0.
set +e
"$drels_e" -window-id 0x7ffffff 2>"$work/err"
status=$?
set -e
[[ $status -ne 0 ]] || fail "a bad window id gave status 0"
grep -q "no window 0x7ffffff" "$work/err" || fail "a bad window id gave no clear message: $(cat "$work/err")"
echo "screen saver: all checks passed"
