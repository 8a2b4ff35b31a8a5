#!/usr/bin/env bash
# Runs a command on a private virtual X display (Xvfb at 1280 x 1024) with the openbox window
# manager, which full-screen windows need, and ends both by their process ids afterwards.
# usage: scripts/with-display.sh COMMAND [ARGS...]
set -euo pipefail

state=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$state/display" \
  >"$state/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [[ -s "$state/display" ]] && break
  sleep 0.05
done
[[ -s "$state/display" ]] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$state/display")"

openbox --sm-disable >"$state/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done

set +e
"$@"
status=$?
set -e
exit $status
