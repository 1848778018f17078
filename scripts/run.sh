#!/usr/bin/env bash
# Installs, builds and starts pos on a demo data folder kept in ./demo.
# The first run creates the folder with demo data, the demo printer list and the
# administrator "admin" whose password is "admin" (change it under Rendszer /
# Felhasználók). pos runs in demo/ZelmoOne: receipts on the FILE port land in
# demo/ZelmoOne/FILE. pos is a window program: it shows on the display of the
# session it is started from, and without one the script says so and stops.
# posweb (the kitchen screens) runs beside it on the same settings and store,
# and stops when pos stops.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
scripts/run.sh: there is no display to show pos on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop session (a terminal on the desktop, or ssh -X), or set DISPLAY to a
running X server, e.g. DISPLAY=:0 scripts/run.sh. Nothing was started.
MSG
  exit 1
fi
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
"$BUILD_DIR/pos" "$@" || status=$?
exit "$status"
