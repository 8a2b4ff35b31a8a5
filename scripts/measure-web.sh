#!/usr/bin/env bash
# The web page's figures, beside the desktop's (scripts/measure-performance.sh runs this at its
# end): the transfer size of each page (.wasm + .js + .html, gzip); the time from navigation to
# the about screen's first frame in headless Chromium; and in a headed Chromium on a private
# virtual X display (scripts/with-display.sh) the processor time of the browser's processes (all
# of them, from /proc, split by kind of process) on a blank page, on one that sounds a short tone
# every 5 s and every 1.5 s, on the about screen and in a world at its start speed and at
# delayCount 1.5625, with and without WebAudio, the same in an app window (--app, as installed),
# and the pace of the world's passes at delayCount 1.5625, 2, 4 and 50 beside the desktop
# program's (bench/pace.cpp on the same display); the worlds view's first paint with 10,000
# records (bench/web/worlds.mjs); and the page's processor time against a page that replays
# exactly its frames and tones (bench/web/replay.mjs). Reported, never judged: it fails only
# when something cannot be measured.
#   scripts/measure-web.sh            # about 12 minutes
#   scripts/measure-web.sh --short    # seconds a figure
set -euo pipefail
cd "$(dirname "$0")/.."
short=()
[[ "${1:-}" == "--short" ]] && short=(--short)

if [[ -z "${DRELS_WEB_MEASURING:-}" ]]; then
  scripts/build-web.sh >&2
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >&2)
  scripts/install-deps.sh test >&2
  cmake --preset perf >/dev/null
  cmake --build build-perf --target drels_pace >/dev/null
  DRELS_WEB_MEASURING=1 exec scripts/with-display.sh "$0" "$@"
fi

site=build-web/site
gz() { gzip -9 -c "$1" | wc -c; }

rows=()
for page in index.html:drels_e drels2.html:drels2; do
  html=${page%%:*}
  program=${page##*:}
  bytes=$(($(gz "$site/$program.wasm") + $(gz "$site/$program.js") + $(gz "$site/$html")))
  rows+=("| web page $html: transfer size, gzip | $(printf '%.1f KB' "$(echo "$bytes / 1000" | bc -l)") | ≤ 250 KB |")
done

# The desktop's pace at the same speeds, on the same display: the browser's is judged by it.
pace_s=10
((${#short[@]})) && pace_s=2
desktop=()
for count in 1.5625 2 4 50; do
  read -r _ rate < <(build-perf/bench/drels_pace "$count" "$pace_s")
  desktop+=(--desktop-pace "$count=$rate")
done

echo "Measuring the web page in Chromium ..." >&2
mapfile -t measured < <(node bench/web/measure.mjs "${short[@]}" "${desktop[@]}")
if ((${#measured[@]} != 17)); then
  printf '%s\n' "${measured[@]}" >&2
  echo "measure-web.sh: the browser gave ${#measured[@]} of its 17 figures" >&2
  exit 1
fi

# The worlds view with 10,000 records (headless), and the page's processor time against a
# replay of its own frames and tones (headed: three rounds of three conditions).
echo "Measuring the worlds view and the page against its replay ..." >&2
worlds=$(node bench/web/worlds.mjs "${short[@]}")
replay=$(node bench/web/replay.mjs "${short[@]}")

echo
echo "| figure | measured | goal |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}" "${measured[@]}" "$worlds" "$replay"
