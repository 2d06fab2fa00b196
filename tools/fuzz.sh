#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, AddressSanitizer
# and UBSan) and runs them.
#
#   tools/fuzz.sh                      every target over its corpus, then a short
#                                      fresh run of each (QRV_FUZZ_SECONDS, 15 s)
#   tools/fuzz.sh replay               every target over its corpus once, under
#                                      its sanitizers, no fresh inputs (the CI's;
#                                      unoptimised: preset "fuzz-replay",
#                                      build-fuzz-replay/)
#   tools/fuzz.sh long [SECONDS] [TARGET...]
#                                      a long run (default 600 s) of each target,
#                                      QRV_FUZZ_JOBS (3) at a time; what it finds
#                                      is kept in build-fuzz/fuzz-runs/<target>/
#
# A crash, leak, undefined behaviour or timeout fails the run; the input is
# left in build-fuzz/fuzz-runs/<target>/artifacts/. Add it to fuzz/corpus/<target>/
# once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-ci}
[ $# -gt 0 ] && shift

tools/deps.sh
# The fuzz build compiles without precompiled headers: clang's records the
# absolute paths of the folder it was made in, so that a clone in another
# folder never found its units in the compiler cache (a warm CI compiled the
# whole fuzz build again, about 700 s of processor time; without them a warm
# build is about 30 s, a cold one about 850 s instead of 700).
# A single pass over each corpus (the CI's) runs each input once: its build
# links the replay main instead of libFuzzer, without the coverage
# instrumentation that only the search for fresh inputs uses, and is
# unoptimised; the sanitizers, the time limit per input and the memory limit
# are the same. It compiles in about 60 % of the processor time of the
# optimised libFuzzer build, which the runs looking for fresh inputs need.
preset=fuzz
[ "$mode" = replay ] && preset=fuzz-replay
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

bin=build-$preset/fuzz
runs=build-fuzz/fuzz-runs
mkdir -p "$runs"
targets=()
for d in fuzz/corpus/*/; do
  targets+=("$(basename "$d")")
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)

# run_target <target> <seconds> <log>: the corpus first, then <seconds> of
# fresh inputs (none for 0), which go to a working corpus beside the build
# (never into the repository's).
run_target() {
  local t=$1 secs=$2 log=$3
  local work=$runs/$t
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ "$preset" = fuzz-replay ]; then
    QRV_FUZZ_TIMEOUT=10 \
    ASAN_OPTIONS="$ASAN_OPTIONS:max_allocation_size_mb=2048:hard_rss_limit_mb=2048" \
      "$bin/qrv_fuzz_tutti" "$t" "fuzz/corpus/$t" >"$log" 2>&1
    return
  fi
  "$bin/$t" "${common[@]}" -runs=0 -artifact_prefix="$work/artifacts/" "fuzz/corpus/$t" >"$log" 2>&1 || return 1
  [ "$secs" -gt 0 ] || return 0
  "$bin/$t" "${common[@]}" -max_total_time="$secs" -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "fuzz/corpus/$t" >>"$log" 2>&1 || return 1
}

# The figures of a run: executions, coverage, speed.
summary() {
  local t=$1 log=$2
  local execs cov rate
  if [ "$preset" = fuzz-replay ]; then
    # The replay main's last line counts the corpus; the empty input ran too.
    execs=$(awk '/ inputs, no crash$/ {print $1 + 1}' "$log")
    printf '%-20s executions %s\n' "$t" "${execs:-?}"
    return
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -n 1 | awk '{print $2}')
  printf '%-20s executions %-10s cov %-6s exec/s %s\n' "$t" "${execs:-?}" "${cov:-?}" "${rate:-?}"
}

case "$mode" in
  ci | replay)
    secs=${QRV_FUZZ_SECONDS:-15}
    [ "$mode" = replay ] && secs=0
    failed=0
    for t in "${targets[@]}"; do
      log=$runs/$t.log
      if run_target "$t" "$secs" "$log"; then
        summary "$t" "$log"
      else
        echo "FUZZ FAILURE: $t (log: $log)"
        tail -n 40 "$log"
        failed=1
      fi
    done
    exit $failed
    ;;
  long)
    secs=${1:-600}
    [ $# -gt 0 ] && shift
    [ $# -gt 0 ] && targets=("$@")
    jobs=${QRV_FUZZ_JOBS:-3}
    pids=()
    names=()
    for t in "${targets[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
      done
      echo "fuzzing $t for ${secs}s (log: $runs/$t.log)"
      run_target "$t" "$secs" "$runs/$t.log" &
      pids+=($!)
      names+=("$t")
    done
    failed=0
    for i in "${!pids[@]}"; do
      if ! wait "${pids[$i]}"; then
        echo "FUZZ FAILURE: ${names[$i]} (log: $runs/${names[$i]}.log)"
        failed=1
      fi
    done
    for t in "${names[@]}"; do
      summary "$t" "$runs/$t.log"
    done
    exit $failed
    ;;
  *)
    echo "usage: tools/fuzz.sh [ci | replay | long [SECONDS] [TARGET...]]" >&2
    exit 2
    ;;
esac
