#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 and leaves in build-windows/dist/:
# drels_e.exe, drels2.exe and drels_e2.exe, the screen savers drels_e.scr and drels2.scr, a short
# README.txt, all of them in drels-VERSION-windows.zip, and the installer
# drels-VERSION-setup.exe (NSIS), which installs the programs with Start menu entries, the
# screen savers where Windows looks for them, and an uninstaller.
# Installs what is missing (mingw-w64, NSIS, zip) with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
jobs=$(nproc)

# The glyph table and the icon are generated at build time by programs of the tree that run
# here, so they are built natively first (the windows-native preset, in build-windows/native/);
# the windows preset then cross-builds the files in build-windows/cross/.
cmake --preset windows-native >/dev/null
cmake --build --preset windows-native -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

version=$(sed -n 's/^project(drels VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=build-windows/dist
rm -rf "$dist"
mkdir -p "$dist"
files=(drels_e.exe drels2.exe drels_e2.exe drels_e.scr drels2.scr)
for f in "${files[@]}"; do cp "build-windows/cross/app/win32/$f" "$dist/"; done
# Windows' own editor shows line ends only as CR LF.
sed 's/$/\r/' packaging/windows/README.txt >"$dist/README.txt"

(cd "$dist" && rm -f "drels-$version-windows.zip" &&
  zip -q -X "drels-$version-windows.zip" "${files[@]}" README.txt)

makensis -V2 -DVERSION="$version" -DDIST="$(realpath "$dist")" \
  -DOUTFILE="$(realpath "$dist")/drels-$version-setup.exe" packaging/windows/drels.nsi

for f in "${files[@]}" README.txt "drels-$version-windows.zip" "drels-$version-setup.exe"; do
  [[ -s $dist/$f ]] || { echo "build-windows.sh: $dist/$f is missing" >&2; exit 1; }
done
echo "The Windows files are in $dist/:"
ls -l "$dist"
