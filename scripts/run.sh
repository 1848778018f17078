#!/usr/bin/env bash
# Installs, builds and starts pos on a demo data folder kept in ./demo.
# The first run creates the folder with demo data, the demo printer list and the
# administrator "admin" whose password is "admin" (change it under Rendszer /
# Felhasználók). pos runs in demo/ZelmoOne: receipts on the FILE port land in
# demo/ZelmoOne/FILE.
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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD_DIR/pos" "$@"
fi
exec "$BUILD_DIR/pos" "$@"
