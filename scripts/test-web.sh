#!/usr/bin/env bash
# The web pages in a real browser: builds build-web/site/, installs the test's one npm package
# (playwright-core, its version pinned in tests/web/package-lock.json; it downloads no browser)
# and runs the tests with node's test runner in Debian's headless Chromium. A failing test
# prints the page's console output, the program's last trace lines and the path of a
# screenshot (in build-web/test-artifacts/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
node --test --test-reporter=spec
