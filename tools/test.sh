#!/usr/bin/env bash
# Builds everything and runs the whole test suite, PostgreSQL included; the
# suite replays every fuzz target over its corpus (CTest cases Fuzz.*).
# Beside the suite it builds the fuzz targets under libFuzzer with their
# sanitizers (a separate clang build, tools/fuzz.sh) and runs each over its
# corpus once, so that neither the fuzz build nor an input of a corpus breaks
# unseen; with QRV_CI_FUZZ=1 each also gets 15 s of fresh inputs.
# Works on a fresh Debian 12 machine: missing packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default -DQRV_BUILD_TESTS=ON -DQRV_BUILD_BENCH=ON
cmake --build --preset default

# The fuzz build and its runs go beside the suite at the lowest priority:
# they take the time the suite leaves idle and hardly slow it. Their log is
# shown once the suite is over; a failure fails the run after the suite.
fuzz_mode=replay
[ "${QRV_CI_FUZZ:-0}" = 1 ] && fuzz_mode=ci
mkdir -p build-fuzz
fuzz_log=build-fuzz/test-fuzz.log
nice -n 19 tools/fuzz.sh "$fuzz_mode" >"$fuzz_log" 2>&1 &
fuzz_pid=$!

# shellcheck source=tools/pg.sh
source tools/pg.sh
qrv_pg_start
# In a full run the PostgreSQL cases must run: a missing server is a failure.
export QRV_REQUIRE_PG=1

# Many cases wait rather than compute (a server's answer, another process's
# lock, a time limit): twice as many cases as processors keep the processors
# busy. On two cores the suite took 485 s two at a time, 370 s three at a
# time and 281 s four at a time.
# The cases' temporary files (their SQLite databases, the lock lists, the
# installations of the program's runs) go to a memory file system when there
# is one with room: there a sync of the file returns at once, where on a disk
# the SQLite cases waited on about a dozen of them each. The suite held 24 MB
# there at most; its own PostgreSQL cluster stays in /tmp.
qrv_tmp=""
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
   [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $(( 2 * 1024 * 1024 )) ]; then
  qrv_tmp=$(mktemp -d /dev/shm/qrv-test.XXXXXX)
  chmod 1777 "$qrv_tmp"  # as /tmp: the server's own user reaches what a case shares with it
  trap 'qrv_pg_stop; rm -rf "$qrv_tmp"' EXIT
fi

suite_rc=0
TMPDIR=${qrv_tmp:-${TMPDIR:-/tmp}} ctest --preset default -j "$(( $(nproc) * 2 ))" "$@" || suite_rc=$?

fuzz_rc=0
wait "$fuzz_pid" || fuzz_rc=$?
if [ "$fuzz_rc" -ne 0 ]; then
  tail -n 200 "$fuzz_log"
  echo "FUZZ: the fuzz build or a fuzz target failed (tools/fuzz.sh $fuzz_mode, log: $fuzz_log)" >&2
  exit 1
fi
grep -E '^fuzz_[a-z]+ +executions' "$fuzz_log" || true
echo "FUZZ: every fuzz target built and passed over its corpus under its sanitizers (tools/fuzz.sh $fuzz_mode)"
exit "$suite_rc"
