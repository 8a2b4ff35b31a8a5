#!/usr/bin/env bash
# Writes LICENSE.txt of the Windows files on stdout: who holds the copyright of the programs and
# of the glyphs they embed (GNU Unifont), the licence (GPL-2+), and where the source is, all
# taken from the Debian package's copyright file (packaging/copyright) so that the two never
# differ. The licence's full text goes beside it as COPYING.txt.
#   licence.sh VERSION COMMIT
set -euo pipefail
version=$1 commit=$2
copyright=$(dirname "$0")/../copyright
# stanza FIELD VALUE: the continuation lines and first line of the stanza whose FIELD is VALUE,
# its field names dropped, "." lines blank.
stanza() {
  awk -v field="$1" -v value="$2" '
    /^$/ { inside = 0; next }
    $0 == field ": " value { inside = 1; next }
    inside { print }' "$copyright"
}
field() { stanza "$1" "$2" | awk -v name="$3" '
    $0 ~ "^" name ": " { sub("^" name ": *", ""); print; on = 1; next }
    /^[A-Za-z-]+:/ { on = 0 }
    on { sub(/^ +/, ""); print }'; }

title="DRELs $version for Windows: copyright and licence"
cat <<TEXT
$title
${title//?/=}

The programs and the screen savers
----------------------------------
Copyright: $(field Files '*' Copyright)
Licence: the GNU General Public License, version 2 or (at your option) any
later version. Its full text is in COPYING.txt beside this file.

The glyphs
----------
The programs embed 256 glyphs (code page 437) of GNU Unifont:
TEXT
field Files generated/console/glyph_table.cpp Copyright | sed 's/^/  /'
cat <<TEXT
Licence: the GNU General Public License, version 2 or (at your option) any
later version, as for the programs.

The licence
-----------
TEXT
# The licence's notice, the paragraph of its own in the copyright file, without its last
# sentence, which names a path on Debian.
awk '
  prev == "" && /^License: GPL-2\+$/ { inside = 1 }
  { prev = $0 }
  !inside || /^License:/ { next }
  /^ On Debian systems/ || !/^ / { exit }
  /^ \.$/ { blank = 1; next }
  { if (blank) print ""; blank = 0; print substr($0, 2) }' "$copyright"
cat <<TEXT

The source
----------
These files are built from the source of DRELs $version (commit $commit). That
source is published beside them, as drels-$version-source.tar.gz, under the same
licence: where these files are offered, so is it.
TEXT
