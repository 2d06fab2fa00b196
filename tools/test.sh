#!/usr/bin/env bash
# Builds everything, runs the fuzz targets (tools/fuzz.sh) and the whole test
# suite, PostgreSQL included.
# Works on a fresh Debian 12 machine: missing packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default -DQRV_BUILD_TESTS=ON -DQRV_BUILD_BENCH=ON
cmake --build --preset default

# Every fuzz target over its corpus, and a short fresh run of each (before the
# suite, so that the suite's summary closes the run).
tools/fuzz.sh

# shellcheck source=tools/pg.sh
source tools/pg.sh
qrv_pg_start
# In a full run the PostgreSQL cases must run: a missing server is a failure.
export QRV_REQUIRE_PG=1

ctest --preset default -j "$(nproc)" "$@"
