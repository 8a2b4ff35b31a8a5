#!/usr/bin/env bash
# Builds the Windows programs with Debian's mingw-w64 and leaves in build-windows/dist/:
# drels_e.exe, drels2.exe and drels_e2.exe, the screen savers drels_e.scr and drels2.scr, a short
# README.txt, LICENSE.txt (who holds the copyright, the licence, where the source is) and
# COPYING.txt (the GPL's text), all of them in drels-VERSION-windows.zip, the source they are
# built from as drels-VERSION-source.tar.gz, and the installer
# drels-VERSION-setup.exe (NSIS), which installs the programs with Start menu entries, the
# screen savers where Windows looks for them, and an uninstaller.
# Two builds of one commit give the same bytes (scripts/check-reproducible.sh): every date in
# them is SOURCE_DATE_EPOCH, by default the commit's.
# Installs what is missing (mingw-w64, NSIS, zip, librsvg, icoutils) with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
jobs=$(nproc)
commit=${DRELS_COMMIT:-$(git rev-parse --short=12 HEAD 2>/dev/null || echo unknown)}
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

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
texts=(COPYING.txt LICENSE.txt README.txt)
sed 's/$/\r/' packaging/windows/README.txt >"$dist/README.txt"
packaging/windows/licence.sh "$version" "$commit" | sed 's/$/\r/' >"$dist/LICENSE.txt"
sed 's/$/\r/' /usr/share/common-licenses/GPL-2 >"$dist/COPYING.txt"

# The archive and the installer keep each file's date: the commit's, in UTC; the archive's
# members in the order of their names, without the owner and Unix times.
touch --no-dereference --date="@$SOURCE_DATE_EPOCH" "$dist"/*
mapfile -t members < <(printf '%s\n' "${files[@]}" "${texts[@]}" | LC_ALL=C sort)
(cd "$dist" && rm -f "drels-$version-windows.zip" &&
  TZ=UTC zip -q -X -D "drels-$version-windows.zip" "${members[@]}")

# The source the files are built from, beside them under the same licence (LICENSE.txt says
# so): the files git keeps (or, in a tree without git, all but its build trees and installed
# packages), in the order of their names, every member dated as the commit, owned by nobody in
# particular and with the modes a checkout has whatever the umask.
source_archive="drels-$version-source.tar.gz"
if git ls-files --error-unmatch CMakeLists.txt >/dev/null 2>&1; then
  git ls-files -z | LC_ALL=C sort -z >"$dist/.source-list"
else
  find . \( -name .git -o -name 'build' -o -name 'build-*' -o -name node_modules \) -prune -o \
    \( -type f -o -type l \) ! -name DRELS.txt -printf '%P\0' | LC_ALL=C sort -z >"$dist/.source-list"
fi
tar --create --null --files-from="$dist/.source-list" --transform="s,^,drels-$version/," \
  --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  --mode='u+rw,go+r,go-w' | gzip -n -9 >"$dist/$source_archive"
rm -f "$dist/.source-list"

makensis -V2 -DVERSION="$version" -DDIST="$(realpath "$dist")" \
  -DICON="$(realpath build-windows/cross/generated/app/win32/drels.ico)" \
  -DOUTFILE="$(realpath "$dist")/drels-$version-setup.exe" packaging/windows/drels.nsi
touch --date="@$SOURCE_DATE_EPOCH" "$dist"/*

for f in "${files[@]}" "${texts[@]}" "drels-$version-windows.zip" "drels-$version-setup.exe" \
  "$source_archive"; do
  [[ -s $dist/$f ]] || { echo "build-windows.sh: $dist/$f is missing" >&2; exit 1; }
done
echo "The Windows files are in $dist/:"
ls -l "$dist"
