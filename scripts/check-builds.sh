#!/usr/bin/env bash
# Builds the whole tree (programs, tests, benchmarks) in the configurations that
# scripts/test.sh does not build itself, with warnings as errors: GCC in Release, clang in
# Release. A warning that only an optimiser or the other compiler raises fails here.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The presets check-gcc and check-clang of CMakePresets.json, each with its build tree.
for config in "check-gcc build-check-g-release g++" \
              "check-clang build-check-clang-release clang++"; do
  read -r preset dir compiler <<<"$config"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >"$dir/build.log" 2>&1 || {
    grep -E 'error|warning' "$dir/build.log" | head -n 40 >&2
    echo "check-builds: $compiler Release failed (whole log: $dir/build.log)" >&2
    exit 1
  }
  echo "check-builds: $compiler Release builds without a warning"
done
