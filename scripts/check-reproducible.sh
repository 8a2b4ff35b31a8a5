#!/usr/bin/env bash
# Builds the shipped files twice from this tree, each time in a fresh copy of it at a path of its
# own, and fails unless the two builds are byte for byte the same: the Windows programs and
# screen savers, their zip and installer (scripts/build-windows.sh), and the Debian package
# (the package preset and cpack). Both builds take their dates from the commit
# (SOURCE_DATE_EPOCH). A difference is named, with where in the file the bytes first differ.
# Takes about a minute on 15 cores.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
fail() { echo "check-reproducible: $*" >&2; exit 1; }
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
DRELS_COMMIT=$(git rev-parse --short=12 HEAD)
export SOURCE_DATE_EPOCH DRELS_COMMIT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build DIR: a copy of the tree's files (as they are now, committed or not) built in DIR; the
# files to compare are left in DIR/out.
build() {
  mkdir -p "$1/src" "$1/out"
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$1/src" 2>/dev/null ||
    fail "could not copy the tree to $1"
  (
    cd "$1/src"
    scripts/build-windows.sh >"$1/windows.log" 2>&1 || fail "the Windows build failed: see $1/windows.log"
    cmake --preset package >"$1/package.log" 2>&1 &&
      cmake --build --preset package -j "$(nproc)" >>"$1/package.log" 2>&1 &&
      cpack --preset package >>"$1/package.log" 2>&1 || fail "the package failed: $(tail -n 5 "$1/package.log")"
  )
  cp "$1"/src/build-windows/dist/* "$1"/src/build-package/drels_*.deb "$1/out/"
}
started=$SECONDS
build "$work/one"
build "$work/second-build"

differ=0
for f in "$work"/one/out/*; do
  name=$(basename "$f")
  if [[ ! -e $work/second-build/out/$name ]]; then
    echo "check-reproducible: $name was made only once" >&2
    differ=1
  elif ! cmp -s "$f" "$work/second-build/out/$name"; then
    echo "check-reproducible: $name differs: $(cmp "$f" "$work/second-build/out/$name" | head -n 1)," \
      "$(cmp -l "$f" "$work/second-build/out/$name" | wc -l) bytes in all" >&2
    differ=1
  fi
done
[[ $differ -eq 0 ]] || fail "two builds of $DRELS_COMMIT differ"
echo "check-reproducible: two builds of $DRELS_COMMIT give the same $(ls "$work/one/out" | wc -l) files" \
  "($(ls "$work/one/out" | tr '\n' ' ')) in $((SECONDS - started)) s"
