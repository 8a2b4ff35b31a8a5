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

# openbox takes the screen early in its start-up, but a window mapped before it has finished
# starting can be left unmapped for good (SDL then waits forever for it to appear). openbox
# runs its --startup command once it is ready to manage windows, so that is what to wait for.
openbox --sm-disable --startup "touch $state/wm-ready" >"$state/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 400); do
  [[ -e "$state/wm-ready" ]] && break
  sleep 0.05
done
if [[ ! -e "$state/wm-ready" ]]; then
  echo "with-display: openbox did not get ready within 20 s" >&2
  sed 's/^/  openbox.log: /' "$state/openbox.log" >&2
  exit 1
fi

set +e
"$@"
status=$?
set -e
# A failing command is easier to read beside what the X server and the window manager said.
if [[ $status -ne 0 ]]; then
  for log in xvfb openbox; do
    [[ -s "$state/$log.log" ]] && sed "s/^/  $log.log: /" "$state/$log.log" >&2
  done
fi
exit $status
