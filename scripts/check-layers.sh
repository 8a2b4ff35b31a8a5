#!/usr/bin/env bash
# Fails when a file includes a folder of the tree that is not below its own layer. From the
# bottom: console/ (the program's console and the host interface; uses nothing else of the
# tree), console/kit/ (what only hosts use, over console/), console/posix/ (what the POSIX hosts
# share), its hosts console/sdl/, console/x11/ and console/headless/ (console/, the kit and
# console/posix/), console/web/ and console/win32/ (console/ and the kit), builds/ (data, uses
# nothing of the tree), program/ (console/ without its kit and hosts, and builds/), then app/,
# bench/ and tests/, which may use them all. With an argument, checks the tree in that folder
# instead.
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$scripts/..}"

# The folders each layer may include, as a pattern on the include's path.
declare -A allowed=(
  [console]='^console/[^/]+$'
  [console/kit]='^console/([^/]+|kit/[^/]+)$'
  [console/posix]='^console/([^/]+|kit/[^/]+|posix/[^/]+)$'
  [console/sdl]='^console/([^/]+|kit/[^/]+|posix/[^/]+|sdl/[^/]+)$'
  [console/x11]='^console/([^/]+|kit/[^/]+|posix/[^/]+|x11/[^/]+)$'
  [console/headless]='^console/([^/]+|kit/[^/]+|posix/[^/]+|headless/[^/]+)$'
  [console/web]='^console/([^/]+|kit/[^/]+|web/[^/]+)$'
  [console/win32]='^console/([^/]+|kit/[^/]+|win32/[^/]+)$'
  [builds]='^builds/'
  [program]='^(console/[^/]+|builds/[^/]+|program/[^/]+)$'
)

sources=$("$scripts/list-sources.sh" .)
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
