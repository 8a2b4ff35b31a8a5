#!/usr/bin/env bash
# The web pages in a real browser: builds build-web/site/, installs the test's one npm package
# (playwright-core, its version pinned in tests/web/package-lock.json; it downloads no browser)
# and runs the tests with node's test runner in Debian's headless Chromium. The pictures are
# compared with the headless runner's, built natively beside the glyph table's generator (in
# build-web/native/). A failing test
# prints the page's console output, the program's last trace lines and the path of a
# screenshot (in build-web/test-artifacts/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
scripts/install-deps.sh web-test
cmake --preset web-native -DDRELS_HEADLESS=ON >/dev/null
cmake --build build-web/native --target drels_headless -j "$(nproc)"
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
node --test --test-reporter=spec
