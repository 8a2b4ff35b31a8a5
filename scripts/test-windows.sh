#!/usr/bin/env bash
# The Windows files under Wine: builds them (scripts/build-windows.sh, with the tests' own
# programs) and runs tests/win32/wine_e2e.sh on a private virtual X display, in a Wine prefix
# that the test makes and removes. The about screen is compared with the headless runner of the
# plain build (build/), which is built here when missing. A failing case prints the step, the
# program's output and the path of a screenshot (in build-windows/test-failures/).
#   scripts/test-windows.sh [CASE...]   the cases of wine_e2e.sh (all of them by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build-windows.sh >/dev/null
[[ -f build/CMakeCache.txt ]] || cmake --preset plain >/dev/null
cmake --build --preset plain --target drels_headless >/dev/null
export DRELS_E2E_FAILURES=$PWD/build-windows/test-failures
scripts/with-display.sh bash tests/win32/wine_e2e.sh build-windows/cross build/app/drels_headless "$@"
