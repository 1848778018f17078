#!/usr/bin/env bash
# Installs, builds and starts pos on a demo data folder kept in ./demo.
# The first run creates the folder with demo data, the demo printer list and the
# administrator "admin" whose password is "admin" (change it under Rendszer /
# Felhasználók). pos runs in demo/ZelmoOne: receipts on the FILE port land in
# demo/ZelmoOne/FILE. posweb (the kitchen screens) runs beside it on the same
# settings and store, and stops when pos stops.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
export ZELMOONE_COMMON_DIR="$PWD/demo"
DATA="$ZELMOONE_COMMON_DIR/ZelmoOne/Data"
if [ ! -f "$DATA/zelmoone.sqlite" ]; then
  "$BUILD_DIR/dbmaint" --create "$DATA" --demo
fi
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
cd "$ZELMOONE_COMMON_DIR/ZelmoOne"

POSWEB_PID=""
if [ -x "$BUILD_DIR/posweb" ]; then
  "$BUILD_DIR/posweb" &
  POSWEB_PID=$!
  trap 'kill "$POSWEB_PID" 2>/dev/null || true' EXIT
  # posweb prints its address ("Konyhai kijelzők: http://…/") once it listens.
fi

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD_DIR/pos" "$@" || status=$?
else
  "$BUILD_DIR/pos" "$@" || status=$?
fi
exit "$status"
