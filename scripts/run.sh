#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the English one, drels_e.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRELS_TESTS=OFF -DDRELS_BENCHMARKS=OFF
cmake --build build-release --target drels_e drels2 drels_e2
exec build-release/app/drels_e
