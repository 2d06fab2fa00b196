#!/usr/bin/env bash
# Builds everything and runs the whole test suite, PostgreSQL included; the
# suite replays every fuzz target over its corpus (CTest cases Fuzz.*).
# With QRV_CI_FUZZ=1 it also runs tools/fuzz.sh first: the fuzz targets under
# libFuzzer with their sanitizers, a separate clang build, 15 s of fresh
# inputs each.
# Works on a fresh Debian 12 machine: missing packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default -DQRV_BUILD_TESTS=ON -DQRV_BUILD_BENCH=ON
cmake --build --preset default

# Before the suite, so that the suite's summary closes the run.
if [ "${QRV_CI_FUZZ:-0}" = 1 ]; then
  tools/fuzz.sh
fi

# shellcheck source=tools/pg.sh
source tools/pg.sh
qrv_pg_start
# In a full run the PostgreSQL cases must run: a missing server is a failure.
export QRV_REQUIRE_PG=1

ctest --preset default -j "$(nproc)" "$@"
