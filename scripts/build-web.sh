#!/usr/bin/env bash
# Builds the web pages into build-web/site/: index.html (drels_e), drels2.html (drels2), their
# .js and .wasm, and what installs them as an app that runs offline (a manifest each, the icons,
# offline.js and the service worker sw.js): a folder any static web server can serve, for example
#   python3 -m http.server -d build-web/site
# Installs what is missing (emscripten among it) with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
jobs=$(nproc)
((jobs > 6)) && jobs=6

# emscripten's optimising steps run under node and need Debian's JavaScript modules, also when
# another node comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The glyph table and the icons are generated at build time by programs of the tree that run
# here, so they are built natively first (the web-native preset, in build-web/native/); the web
# preset then builds the pages with emscripten's CMake toolchain, as emcmake would.
cmake --preset web-native >/dev/null
cmake --build --preset web-native -j "$jobs"

cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

for f in index.html drels2.html drels_e.js drels_e.wasm drels2.js drels2.wasm sw.js offline.js \
  drels_e.webmanifest drels2.webmanifest drels.svg icon-192.png icon-512.png worlds.html worlds.js; do
  [[ -s build-web/site/$f ]] || { echo "build-web.sh: build-web/site/$f is missing" >&2; exit 1; }
done
echo "The pages are in build-web/site/ (serve them with: python3 -m http.server -d build-web/site)"
