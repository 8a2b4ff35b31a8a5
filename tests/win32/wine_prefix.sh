# Sourced by the scripts that run the Windows files under Wine (tests/win32/wine_e2e.sh,
# scripts/measure-windows.sh).
# wine_prefix DIR: makes a fresh Wine prefix in DIR and exports what the programs run with:
# WINEPREFIX, WINEDEBUG=-all, no Mono and no Gecko (Wine would offer to download them), no menu
# builder (it would leave the installer's Start menu entries and icons in the user's own menu,
# ~/.local/share/applications/wine, pointing into a prefix that the test removes), and no
# sound driver, so that the programs find no sound device and alsa-lib in the Wine process
# prints nothing of its own on their stderr. Sets $wineserver. Fails with Wine's output.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
  wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  if ! wine wineboot --init >"$1.log" 2>&1; then
    echo "wine_prefix: wineboot failed:" >&2
    sed 's/^/  /' "$1.log" >&2
    return 1
  fi
  "$wineserver" -w
  wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >"$1.log" 2>&1 || {
    sed 's/^/  /' "$1.log" >&2
    return 1
  }
  "$wineserver" -w
}
# wine_end: ends every Windows process of the prefix and its wineserver, and waits for them.
wine_end() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}
