#!/usr/bin/env bash
# Builds everything and runs the whole test suite, PostgreSQL included, then
# the fuzz targets (tools/fuzz.sh).
# Works on a fresh Debian 12 machine: missing packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default -DQRV_BUILD_TESTS=ON -DQRV_BUILD_BENCH=ON
cmake --build --preset default

# shellcheck source=tools/pg.sh
source tools/pg.sh
qrv_pg_start
# In a full run the PostgreSQL cases must run: a missing server is a failure.
export QRV_REQUIRE_PG=1

ctest --preset default -j "$(nproc)" "$@"

# Every fuzz target over its corpus, and a short fresh run of each.
tools/fuzz.sh
