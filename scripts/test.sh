#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${ZO_SKIP_SETUP:-}" ] || scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
# A local print server with a raw queue for the printer tests, when we may start one.
if [ -x scripts/start-test-cups.sh ]; then
  source scripts/start-test-cups.sh || echo "warning: test print server not started"
fi
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
