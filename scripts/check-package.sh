#!/usr/bin/env bash
# Builds the Debian package and checks it: the three programs in /usr/bin, the menu entries
# (valid by desktop-file-validate), the icon where a desktop finds them, the screen savers where
# XScreenSaver finds them (on Xlib alone, without SDL's libraries), the AppStream metadata
# (valid by appstreamcli) where software centres find it, the copyright and the changelog, and
# lintian finds no error in it and no program built without Debian's hardening.
#   scripts/check-package.sh            build and inspect the package
#   scripts/check-package.sh --install  also install it with apt-get, start the installed
#                                       drels_e on a virtual display, and remove it again
#                                       (for a throwaway machine, as CI's is)
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
[[ "${1:-}" == "--install" ]] && install=1
fail() { echo "check-package: $*" >&2; exit 1; }

scripts/install-deps.sh test
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)

# The dates in the package are the commit's, so that two builds of one commit are the same.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
  export SOURCE_DATE_EPOCH
fi

# The package preset: Release, with the flags Debian builds its packages with (dpkg-buildflags).
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
rm -f build-package/drels_*.deb
cpack --preset package >/dev/null
deb=$(ls build-package/drels_*.deb 2>/dev/null | head -n 1)
[[ -n "$deb" ]] || fail "cpack made no package"

contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/drels_e ./usr/bin/drels2 ./usr/bin/drels_e2 \
  ./usr/share/applications/drels_e.desktop ./usr/share/applications/drels2.desktop \
  ./usr/share/icons/hicolor/scalable/apps/drels.svg ./usr/share/doc/drels/copyright \
  ./usr/share/doc/drels/changelog.gz ./usr/share/man/man6/drels_e.6.gz; do
  grep -q " $file\$" <<<"$contents" || fail "$deb lacks $file"
done
for program in drels_e-saver drels2-saver; do
  grep -q " ./usr/share/xscreensaver/config/$program.xml\$" <<<"$contents" ||
    fail "$deb lacks the saver description $program.xml"
  grep -q "^-rwx.* ./usr/libexec/xscreensaver/$program\$" <<<"$contents" ||
    fail "$deb lacks the saver program /usr/libexec/xscreensaver/$program"
  grep -q " ./usr/share/man/man6/$program.6.gz\$" <<<"$contents" ||
    fail "$deb lacks the manual page of $program"
  grep -q "<screensaver name=\"$program\"" "packaging/$program.xml" &&
    grep -q '<command arg="--root"/>' "packaging/$program.xml" ||
    fail "packaging/$program.xml does not describe the saver $program"
done
# The savers draw on Xlib alone: none of SDL's libraries, nor the sound, D-Bus and Wayland
# ones that it brings.
tree=$(mktemp -d)
dpkg-deb --extract "$deb" "$tree"
for program in drels_e-saver drels2-saver; do
  needed=$(objdump -p "$tree/usr/libexec/xscreensaver/$program" | awk '/NEEDED/ {print $2}')
  ! grep -E 'libSDL2|libpulse|libasound|libdbus|libwayland' <<<"$needed" ||
    fail "the saver $program needs $(tr '\n' ' ' <<<"$needed")"
done
rm -rf "$tree"
grep -q 'libsdl2' <<<"$(dpkg-deb --field "$deb" Depends)" || fail "$deb does not depend on SDL2"
desktop-file-validate packaging/drels_e.desktop packaging/drels2.desktop
# The AppStream metadata, as installed: valid, its launchers in the package, its newest release
# the package's version.
metainfo=./usr/share/metainfo/org.example.drels.metainfo.xml
grep -q " $metainfo\$" <<<"$contents" || fail "$deb lacks the AppStream metadata $metainfo"
tree=$(mktemp -d)
dpkg-deb --extract "$deb" "$tree"
appstreamcli validate --no-net --explain "$tree/$metainfo" || fail "$metainfo is not valid AppStream"
appstreamcli validate-tree --no-net "$tree" || fail "the AppStream metadata does not fit the package's files"
for launcher in $(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$tree/$metainfo"); do
  [[ -f "$tree/usr/share/applications/$launcher" ]] || fail "$metainfo launches $launcher, which $deb lacks"
done
release=$(grep -o -m 1 '<release version="[^"]*"' "$tree/$metainfo" | cut -d '"' -f 2)
[[ "$release" == "$(dpkg-deb --field "$deb" Version)" ]] ||
  fail "$metainfo's newest release is $release, the package's version $(dpkg-deb --field "$deb" Version)"
rm -rf "$tree"
# Debian's own checks of a package, down to its pedantic and informational tags: its errors
# fail, and so does a program built without a hardening feature; the rest is shown.
lintian_out=$(lintian -I --pedantic "$deb" 2>&1) || true
[[ -n "$lintian_out" ]] && sed 's/^/  lintian: /' <<<"$lintian_out"
! grep -q '^E: ' <<<"$lintian_out" || fail "lintian found errors in $deb"
! grep -q ' hardening-' <<<"$lintian_out" || fail "lintian finds a program of $deb unhardened"
echo "check-package: $deb holds the programs, menu entries, icon, screen savers, AppStream metadata, copyright and changelog"
((install)) || exit 0

"${as_root[@]}" apt-get install -y -qq "./$deb" </dev/null >/dev/null
trap '"${as_root[@]}" apt-get remove -y -qq drels </dev/null >/dev/null || true' EXIT
[[ $(command -v drels_e) == /usr/bin/drels_e ]] || fail "drels_e is not on the PATH after install"
work=$(mktemp -d)
# The installed program must open its window and show the about screen; SIGTERM ends it.
scripts/with-display.sh bash -c '
  cd "$1"
  DRELS_REPORT_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy /usr/bin/drels_e 2>log &
  pid=$!
  for _ in $(seq 1 100); do grep -q "^first frame at" "$1/log" && break; sleep 0.1; done
  kill -TERM "$pid"; wait "$pid"; status=$?
  grep -q "^first frame at" "$1/log" || { echo "no first frame: $(cat "$1/log")" >&2; exit 1; }
  [[ $status -eq 130 ]] || { echo "drels_e ended with $status on SIGTERM" >&2; exit 1; }
' _ "$work"
rm -rf "$work"
[[ -x /usr/libexec/xscreensaver/drels_e-saver && -x /usr/libexec/xscreensaver/drels2-saver ]] ||
  fail "the savers are not in /usr/libexec/xscreensaver"
echo "check-package: the installed drels_e runs"
