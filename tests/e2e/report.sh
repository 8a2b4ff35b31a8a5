# Sourced by the desktop end-to-end scripts: how a failure is reported.
# fail_with FILES... -- MESSAGE: prints MESSAGE (the step that failed), then every named file
# that is not empty (the program's stderr and output), then a screenshot of the whole display,
# kept in $DRELS_E2E_FAILURES (the build tree's, under CTest) or ${TMPDIR:-/tmp}/drels-e2e-failures,
# so it outlives the test's scratch directory.
# The X server's and the window manager's logs are printed by scripts/with-display.sh.
fail_with() {
  local files=()
  while [[ $# -gt 0 && $1 != -- ]]; do
    files+=("$1")
    shift
  done
  shift
  echo "FAIL: $*" >&2
  local f
  for f in "${files[@]}"; do
    [[ -s "$f" ]] && sed "s|^|  $(basename "$f"): |" "$f" >&2
  done
  if [[ -n "${DISPLAY:-}" ]] && command -v import >/dev/null; then
    local dir="${DRELS_E2E_FAILURES:-${TMPDIR:-/tmp}/drels-e2e-failures}"
    mkdir -p "$dir"
    local shot
    shot=$(mktemp "$dir/$(basename "$0" .sh)-XXXXXX.png")
    if timeout 10 import -window root "$shot" 2>/dev/null; then
      echo "  screenshot of the display: $shot" >&2
    else
      rm -f "$shot"
    fi
  fi
  exit 1
}
