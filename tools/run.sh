#!/usr/bin/env bash
# Builds the program and starts it on the embedded SQLite database.
# Works on a fresh Debian 12 machine: missing packages are installed first.
# The installation lives in $QRV_ROOT (default ~/Norvestrande/Fiscali).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qrv

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # Nobody could answer a dialog on a virtual screen: dialogs take their
  # default answer and are written to the terminal.
  echo "No display found: starting under a virtual X server (xvfb-run); dialogs are printed here." >&2
  export QRV_DIALOGS=batch
  export QRV_DIALOG_LOG="${QRV_DIALOG_LOG:-/dev/stderr}"
  QT_QPA_PLATFORM=xcb exec xvfb-run -a build/app/qrv "$@"
fi
exec build/app/qrv "$@"
