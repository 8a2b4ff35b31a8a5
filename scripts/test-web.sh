#!/usr/bin/env bash
# The web pages in real browsers: builds build-web/site/ and the headless runner that the pages
# are compared with (build-web/headless/), installs the tests' npm packages (playwright-core,
# puppeteer-core and pngjs, their versions pinned in tests/web/package-lock.json; they download no
# browser) and runs the tests with node's test runner in Debian's headless Chromium, headless
# Firefox ESR and WebKitGTK's MiniBrowser, the last on a virtual X display. A failing test
# prints the page's console output, the program's last trace lines and the path of a
# screenshot (in build-web/test-artifacts/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web-test
scripts/build-web.sh
# The headless runner the pages are compared with: the one given in DRELS_HEADLESS_RUNNER (as
# scripts/test.sh gives its own build's), else one of the web-headless preset.
if [[ -z "${DRELS_HEADLESS_RUNNER:-}" ]]; then
  cmake --preset web-headless >/dev/null
  cmake --build --preset web-headless -j "$(nproc)"
  export DRELS_HEADLESS_RUNNER=$PWD/build-web/headless/app/drels_headless
fi
[[ -x "$DRELS_HEADLESS_RUNNER" ]] || { echo "test-web.sh: no $DRELS_HEADLESS_RUNNER" >&2; exit 1; }
export DRELS_HEADLESS_RUNNER=$(realpath "$DRELS_HEADLESS_RUNNER")
cd tests/web
# npm checks each package it installs against the sha512 that package-lock.json pins, so what
# arrives is known whatever the connection. Where HTTPS goes through a proxy whose certificate
# authority this machine does not hold, the download is retried without checking the
# connection's certificate, the pinned hashes still checking what arrives; only when every
# package is pinned by its hash.
npm_ci() { npm ci --no-audit --no-fund --loglevel=error "$@"; }
if ! npm_ci 2>npm-ci.err; then
  cat npm-ci.err >&2
  grep -qE 'SELF_SIGNED_CERT|UNABLE_TO_GET_ISSUER_CERT|UNABLE_TO_VERIFY_LEAF_SIGNATURE' npm-ci.err ||
    exit 1
  node -e '
    const lock = require("./package-lock.json");
    const unpinned = Object.entries(lock.packages).filter(([path, p]) =>
      path !== "" && !/^sha512-/.test(p.integrity || ""));
    if (unpinned.length) { console.error("not pinned by hash:", unpinned.map(([p]) => p)); process.exit(1); }'
  echo "test-web: the registry's certificate is not trusted here; installing again with the" \
    "lockfile's sha512 hashes as the check" >&2
  npm_ci --strict-ssl=false
fi
rm -f npm-ci.err
# Every engine is installed by now: one that cannot run fails its steps instead of skipping them.
DRELS_ALL_ENGINES=1 ../../scripts/with-display.sh node --test --test-reporter=spec
