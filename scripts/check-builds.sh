#!/usr/bin/env bash
# Builds the whole tree (programs, tests, benchmarks) in the configurations that
# scripts/test.sh does not build itself, with warnings as errors: GCC in Release, clang in
# Release. A warning that only an optimiser or the other compiler raises fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for config in "g++ Release" "clang++ Release"; do
  read -r compiler type <<<"$config"
  dir="build-check-${compiler%++}-${type,,}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" \
    -DDRELS_WERROR=ON -DDRELS_BENCHMARKS=ON >/dev/null
  cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || {
    grep -E 'error|warning' "$dir/build.log" | head -n 40 >&2
    echo "check-builds: $compiler $type failed (whole log: $dir/build.log)" >&2
    exit 1
  }
  echo "check-builds: $compiler $type builds without a warning"
done
