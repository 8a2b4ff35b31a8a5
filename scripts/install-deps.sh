#!/usr/bin/env bash
# Installs the Debian packages that building (with "test": and testing; with "web": the web pages;
# with "web-test": the web pages and their tests in the three browser engines; with "windows":
# the Windows programs) needs, when missing.
set -euo pipefail

# The icons are drawn from packaging/drels.svg by librsvg.
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev zlib1g-dev unifont librsvg2-bin)
if [[ "${1:-}" == "test" ]]; then
  # The headless host's captures (libpng, giflib), the tests and the benchmarks.
  packages+=(libpng-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format
             xvfb xauth openbox xdotool wmctrl x11-xkb-utils imagemagick sox x11-utils bc faketime
             dpkg-dev desktop-file-utils lintian clang libclang-rt-14-dev xscreensaver
             appstream)
  # The two builds compared byte for byte (scripts/check-reproducible.sh) copy the files git
  # keeps and take their dates from the commit.
  packages+=(git)
  # A FUSE file system (one that reserves no room) for the statistics file's tests.
  packages+=(bindfs)
  # The stock savers that scripts/measure-performance.sh sets the screen saver beside.
  packages+=(xscreensaver-data xscreensaver-data-extra)
fi

# The web pages: emscripten builds them; the tests drive Debian's Chromium, Firefox ESR and
# WebKitGTK's MiniBrowser (through its WebDriver; it needs an X display, a virtual one here) from
# node, and compare the pages with the headless runner's pictures (libpng, giflib).
web_packages=(emscripten chromium nodejs)
web_test_packages=(firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xauth openbox
                   libpng-dev libgif-dev)
if [[ "${1:-}" == "web" || "${1:-}" == "web-test" || "${1:-}" == "test" ]]; then
  packages+=("${web_packages[@]}")
  # npm comes with Debian's nodejs as a package of its own; a node from elsewhere brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi
[[ "${1:-}" == "web-test" || "${1:-}" == "test" ]] && packages+=("${web_test_packages[@]}")

# The Windows programs: Debian's mingw-w64 builds them, icoutils their icon file, NSIS their
# installer, zip their archive; the tests run them under Wine (the 64-bit one is enough for them
# and the installer).
windows_packages=(g++-mingw-w64-x86-64-posix icoutils nsis zip)
if [[ "${1:-}" == "windows" || "${1:-}" == "test" ]]; then
  packages+=("${windows_packages[@]}")
fi
# The tests read the files' resources back with pefile.
[[ "${1:-}" == "test" ]] && packages+=(wine wine64 python3-pefile)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
