#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the plain build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the format check, the
# web pages in a browser, the Windows files under Wine, a short run of the fuzz targets and a
# short run of the performance measurement.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)

# The build trees are CMakePresets.json's: plain (build/) and sanitizer (build-sanitize/).
cmake --preset plain
cmake --build --preset plain -j "$jobs"
ctest --preset plain -j "$jobs"

cmake --preset sanitizer
cmake --build --preset sanitizer -j "$jobs"
ctest --preset sanitizer -j "$jobs"

scripts/check-format.sh
scripts/check-layers.sh
scripts/check-builds.sh

# The web pages, built with emscripten and tested in Debian's Chromium, Firefox ESR and WebKit,
# compared with the pictures of the plain build's headless runner.
DRELS_HEADLESS_RUNNER=build/app/drels_headless scripts/test-web.sh

# The Windows programs and screen savers, built with mingw-w64 and tested under Wine.
scripts/test-windows.sh

# The fuzz targets, about 10 s each: a crash, a broken property, a hang or a leak fails the run.
scripts/fuzz.sh --short

# The performance figures in their short form: reported, never judged; this fails only when
# something cannot be measured.
scripts/measure-performance.sh --short
