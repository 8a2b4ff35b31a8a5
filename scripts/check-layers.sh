#!/usr/bin/env bash
# Fails when a file includes a folder of the tree that is not below its own layer. From the
# bottom: console/ (uses nothing else of the tree), console/posix/ (what the POSIX hosts share,
# over console/), its hosts console/sdl/ and console/headless/ (console/ and console/posix/) and
# console/web/ and console/win32/ (console/ only), builds/ (data, uses nothing of the tree), program/ (console/
# without its hosts, and builds/), then app/, bench/ and tests/, which may use them all.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each layer may include, as a pattern on the include's path.
declare -A allowed=(
  [console]='^console/[^/]+$'
  [console/posix]='^console/([^/]+|posix/[^/]+)$'
  [console/sdl]='^console/([^/]+|posix/[^/]+|sdl/[^/]+)$'
  [console/headless]='^console/([^/]+|posix/[^/]+|headless/[^/]+)$'
  [console/web]='^console/([^/]+|web/[^/]+)$'
  [console/win32]='^console/([^/]+|win32/[^/]+)$'
  [builds]='^builds/'
  [program]='^(console/[^/]+|builds/[^/]+|program/[^/]+)$'
)

sources=$(scripts/list-sources.sh)
status=0
for layer in "${!allowed[@]}"; do
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$include")
    if ! [[ "$target" =~ ${allowed[$layer]} ]]; then
      echo "$file:$line: $layer/ may not include \"$target\""
      status=1
    fi
  done < <(printf '%s\n' "$sources" |
             awk -v l="$layer" '{ d = $0; sub(/\/[^\/]+$/, "", d); if (d == l) print }' |
             xargs -r grep -Hn '^#include "')
done
[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
