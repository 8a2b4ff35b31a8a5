#!/usr/bin/env bash
# The layer check on small trees: each layer's allowed includes pass, and an include that points
# up (the kit or a host from program/, a host from the console's face) fails, naming the line.
set -euo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A tree with one file `path` that includes `include`: the check's output and status.
run() {
  local path=$1 include=$2
  rm -rf "${tree:?}"/*
  mkdir -p "$tree/$(dirname "$path")"
  printf '#include "%s"\n' "$include" >"$tree/$path"
  set +e
  out=$("$check" "$tree" 2>&1)
  status=$?
  set -e
}

failures=0
expect() {
  local verdict=$1 path=$2 include=$3
  run "$path" "$include"
  if [[ $verdict == pass && $status -ne 0 ]] ||
     [[ $verdict == fail && ( $status -eq 0 || $out != *"$path:1: "* ) ]]; then
    echo "FAIL: $path including \"$include\" should $verdict; the check said (status $status):"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect pass program/panel.cpp console/console.h
expect pass program/panel.cpp builds/build.h
expect fail program/panel.cpp console/kit/trace.h
expect fail program/panel.cpp console/sdl/sdl_host.h
expect fail program/panel.cpp app/run_on_host.h
expect pass console/kit/trace.cpp console/observer.h
expect fail console/console.cpp console/kit/trace.h
expect fail console/kit/kit_host.cpp console/posix/program_file.h
expect pass console/sdl/sdl_host.cpp console/kit/kit_host.h
expect pass console/sdl/sdl_host.cpp console/posix/program_file.h
expect fail console/web/web_host.cpp console/posix/program_file.h
expect fail console/win32/win32_host.cpp console/sdl/sdl_keys.h
expect pass app/main.cpp console/sdl/sdl_host.h

# A tree without C++ files is no pass.
rm -rf "${tree:?}"/*
mkdir -p "$tree/program"
if "$check" "$tree" >/dev/null 2>&1; then
  echo "FAIL: a tree without C++ files passed the check"
  failures=$((failures + 1))
fi

[[ $failures -eq 0 ]] && echo "check-layers: every case as expected"
exit $((failures > 0))
