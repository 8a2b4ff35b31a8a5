#!/usr/bin/env bash
# Prints the tree's C++ files (.cpp and .h), one a line, from the top of the tree: those of its
# source folders, not of build trees or installed packages. Without git, as on a machine that
# has only the tree's files, and failing when it finds none, so that a check over them cannot
# pass by checking nothing. With an argument, the files of the tree in that folder instead.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
folders=()
for folder in app bench builds cmake console docs packaging program scripts tests tools; do
  [[ -d $folder ]] && folders+=("$folder")
done
files=""
if [[ ${#folders[@]} -gt 0 ]]; then
  files=$(find "${folders[@]}" -path '*/node_modules' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
            -print | LC_ALL=C sort)
fi
if [[ -z "$files" ]]; then
  echo "list-sources: no C++ files found below $(pwd)" >&2
  exit 1
fi
printf '%s\n' "$files"
