#!/usr/bin/env bash
# The web page's figures, beside the desktop's (scripts/measure-performance.sh runs this at its
# end): the transfer size of each page (.wasm + .js + .html, gzip), and in headless Chromium the
# time from navigation to the about screen's first frame, the processor time of the browser's
# processes (all of them, from /proc) on the about screen and in a world at its start speed, and
# the pace of the world's passes at delayCount 50. Reported, never judged: it fails only when
# something cannot be measured.
#   scripts/measure-web.sh            # about 2 minutes
#   scripts/measure-web.sh --short    # seconds a figure
set -euo pipefail
cd "$(dirname "$0")/.."
short=()
[[ "${1:-}" == "--short" ]] && short=(--short)

scripts/build-web.sh >&2
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >&2)

site=build-web/site
gz() { gzip -9 -c "$1" | wc -c; }

rows=()
for page in index.html:drels_e drels2.html:drels2; do
  html=${page%%:*}
  program=${page##*:}
  bytes=$(($(gz "$site/$program.wasm") + $(gz "$site/$program.js") + $(gz "$site/$html")))
  rows+=("| web page $html: transfer size, gzip | $(printf '%.1f KB' "$(echo "$bytes / 1000" | bc -l)") | ≤ 250 KB |")
done
echo "Measuring the web page in headless Chromium ..." >&2
mapfile -t measured < <(node bench/web/measure.mjs "${short[@]}")
((${#measured[@]} == 4)) || { echo "measure-web.sh: the browser gave no figures" >&2; exit 1; }

echo
echo "| figure | measured | goal |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}" "${measured[@]}"
