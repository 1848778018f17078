#!/usr/bin/env bash
# The long form of the reliability tests: every flow of the crash test (cash,
# credit and room settlement, repayment, room payment, day close, split, stock
# posting, item import) killed 100 times, and two till processes doing 3,000
# rounds each (settlements, repayments, stock postings), on SQLite and on a
# throw-away PostgreSQL server. Builds first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
source scripts/start-test-postgres.sh || true
trap 'zo_pg_stop 2>/dev/null || true' EXIT
export ZO_STRESS_KILLS="${ZO_STRESS_KILLS:-100}" ZO_STRESS_ROUNDS="${ZO_STRESS_ROUNDS:-3000}"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest -R "Crash|TwoTill" --output-on-failure --timeout 3600
