#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the English one, drels_e, in the
# directory this was called from (where its statistics file DRELS.txt goes).
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$tree"
  scripts/install-deps.sh
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRELS_TESTS=OFF -DDRELS_BENCHMARKS=OFF
  cmake --build build-release --target drels_e drels2 drels_e2
)
exec "$tree/build-release/app/drels_e"
