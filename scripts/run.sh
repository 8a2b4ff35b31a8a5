#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the English one, drels_e, in the
# directory this was called from (where its statistics file DRELS.txt goes).
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
(
  cd "$tree"
  scripts/install-deps.sh
  # The release preset: the three programs, in build-release/.
  cmake --preset release
  cmake --build --preset release
)
exec "$tree/build-release/app/drels_e"
