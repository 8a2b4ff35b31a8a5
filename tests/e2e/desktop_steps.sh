# Steps the desktop end-to-end scripts share; sourced by them.

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds; fails after SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# end_run: at the script's exit, ends the program it started ($pid) and removes its scratch
# directory ($work).
end_run() {
  [[ -n "${pid:-}" ]] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}

# shorten_until_verdict GOING...: ends a world of the Dutch build by a verdict. Both worms are shortened to length 1 and a feed point that shortens is placed: the worm that
# eats it dies. Keys are lost while a worm eats, so the round is repeated while GOING succeeds.
shorten_until_verdict() {
  local round worm
  for round in $(seq 1 8); do
    for worm in F5 F6; do
      "$@" && xdotool key "$worm"
      for _ in $(seq 1 26); do
        "$@" || break
        xdotool key F9
        sleep 0.15
      done
    done
    "$@" && xdotool key F7 && sleep 0.2 && xdotool key F9
    for _ in $(seq 1 20); do
      "$@" || break
      sleep 0.5
    done
  done
}
