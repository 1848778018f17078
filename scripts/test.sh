#!/usr/bin/env bash
# Installs, builds and runs every test: each test program runs on SQLite and
# again on a PostgreSQL server started for this run (tests named "pg.*").
# With CI or ZO_REQUIRE_PG set, failing to start that server fails the run;
# otherwise the PostgreSQL half reports itself skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${ZO_SKIP_SETUP:-}" ] || scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
# A local print server with a raw queue for the printer tests, when we may start one.
if [ -x scripts/start-test-cups.sh ]; then
  source scripts/start-test-cups.sh || echo "warning: test print server not started"
fi
if source scripts/start-test-postgres.sh; then
  trap zo_pg_stop EXIT
elif [ -n "${CI:-}" ] || [ -n "${ZO_REQUIRE_PG:-}" ]; then
  echo "error: the PostgreSQL test server could not be started" >&2
  exit 1
else
  echo "warning: no PostgreSQL test server; the pg.* tests are skipped"
fi
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
