#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang++, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in build-fuzz/ and runs each for the given time, all at once, every one on a fresh
# copy of its seed corpus. Fails when any target crashes, breaks a property, hangs, leaks or
# runs out of memory; the input that did it is kept and named.
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 600)
#   scripts/fuzz.sh --short     each target for 10 s, for CI
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
case "${1:-}" in
  "") ;;
  --short) seconds=10 ;;
  *[!0-9]* | 0) echo "usage: scripts/fuzz.sh [SECONDS | --short]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

targets=(music text_format runner_arguments sdl_keys saver_options windows_saver_options)
build=build-fuzz

scripts/install-deps.sh test
# The fuzz preset: clang++, the fuzz targets only, in build-fuzz/.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# Every sanitizer report ends the run with the input kept; leaks are looked for after every
# input that allocated more than it freed.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

pids=()
trap '[[ ${#pids[@]} -gt 0 ]] && kill "${pids[@]}" 2>/dev/null; exit 130' INT TERM
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp tests/fuzz/corpus/"$t"/* "$work/corpus/"  # the seeds stay as they are
  dict=()
  [[ -f tests/fuzz/$t.dict ]] && dict=(-dict="tests/fuzz/$t.dict")
  (
    start=$(date +%s)
    rc=0
    "$build/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -detect_leaks=1 -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      "${dict[@]}" "$work/corpus" >"$work/log" 2>&1 || rc=$?
    echo "$rc $(($(date +%s) - start))" >"$work/status"
  ) &
  pids+=($!)
done
echo "fuzzing ${targets[*]}: ${seconds} s each, logs in $build/runs/<target>/log"
wait "${pids[@]}" || true
pids=()

failed=0
printf '%-18s %12s %8s %7s %7s  %s\n' target runs seconds cov corpus result
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  read -r rc took <"$work/status"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  cov=$(grep -oE '(DONE|pulse|NEW|REDUCE|INITED) +cov: [0-9]+' "$work/log" | tail -n 1 |
        grep -oE '[0-9]+$' || true)
  corpus=$(find "$work/corpus" -type f | wc -l)
  artifact=$(find "$work/artifacts" -type f | head -n 1)
  result=ok
  if [[ $rc -ne 0 || -n $artifact ]]; then
    failed=1
    case "$(basename "${artifact:-none}")" in
      crash-*) result=crash ;;
      timeout-*) result=hang ;;
      leak-*) result=leak ;;
      oom-*) result="out of memory" ;;
      *) result="failed (exit $rc)" ;;
    esac
    [[ -n $artifact ]] && result+=" ($artifact)"
  fi
  printf '%-18s %12s %8s %7s %7s  %s\n' "$t" "${runs:-?}" "$took" "${cov:-?}" "$corpus" "$result"
done
if [[ $failed -ne 0 ]]; then
  for t in "${targets[@]}"; do
    read -r rc _ <"$build/runs/$t/status"
    if [[ $rc -ne 0 ]]; then
      echo "--- $t: the end of $build/runs/$t/log"
      tail -n 40 "$build/runs/$t/log"
    fi
  done
  echo "fuzz: FAILED (reproduce: $build/tests/fuzz/<target>_fuzz <artifact>)" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds} s without a fault"
