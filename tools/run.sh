#!/usr/bin/env bash
# Builds the program and starts it on the embedded SQLite database.
# Works on a fresh Debian 12 machine: missing packages are installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default -DQRV_BUILD_TESTS=OFF -DQRV_BUILD_BENCH=OFF >/dev/null
cmake --build --preset default --target qrv

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a build/app/qrv "$@"
fi
exec build/app/qrv "$@"
