#!/usr/bin/env bash
# Runs the benchmarks (not part of the test command): every hot flow against
# the bare statements it needs, on copies of one generated restaurant.
# Prints per flow the program's time, the bare time and their ratio, and
# writes the same to $BUILD_DIR/bench.json.
#   ZO_BENCH_SCALE  size of the generated data (default 1: the full history;
#                   0.02 gives a quick run)
#   ZO_BENCH_SEED   seed of the generator (default 2011)
#   ZO_BENCH_DIR    where the generated stores are kept (default $BUILD_DIR/bench-data);
#                   a store is generated once per scale and seed
#   ZO_BENCH_NO_PG  set: measure SQLite only. Otherwise a PostgreSQL server is
#                   started for the run as for the tests (or ZO_TEST_PG_URI names
#                   one) and every flow is measured on it too; the server of the
#                   run is thrown away, so its data is generated again each time.
#   ZO_BENCH_NO_KITCHEN set: skip the kitchen screens' commit-to-DOM latency
#                   (bench/kitchen_latency.py: eight headless Chromium screens,
#                   p50/p95 and posweb's memory, written to $BUILD_DIR/bench-kitchen.jsonl)
#   ZO_BENCH_NO_SCREENS set: skip a thousand kitchen screens on one posweb
#                   (bench/kitchen_screens.py: the latest arrival of every order on every
#                   screen and posweb's memory, written to $BUILD_DIR/bench-screens.jsonl)
#   ZO_BENCH_NO_STUCK set: skip a kitchen printer that takes no data for 60 s while
#                   phones send and screens watch (bench/stuck_printer.py, written to
#                   $BUILD_DIR/bench-stuck.jsonl)
#   ZO_BENCH_NO_WAITER set: skip the waiters' devices under load (bench/waiter_load.py:
#                   20 devices sending 50 orders each through posweb, then every table
#                   settled and the store checked; p50/p95 send latency, written to
#                   $BUILD_DIR/bench-waiter.jsonl)
#   ZO_BENCH_NO_FLOOD set: skip posweb under a flood of half-open connections and
#                   huge uploads (bench/posweb_flood.py: phones' p95 and memory)
#   ZO_BENCH_NO_MEMORY  set: skip the memory checks (the peak memory of printing a
#                   year's turnover list and of exporting a year's lines against the idle
#                   figure, build/bench/zo_bench_memory)
#   ZO_BENCH_SCALES the other scales of the scaling table (default "0.05 0.3"): the
#                   settlement, the order line, the board refresh, the day close and
#                   the year list run again at each, and a table of all scales with
#                   the main run is printed at the end (ZO_BENCH_NO_SCALING skips it)
#   ZO_BENCH_KITCHEN finished kitchen lines in the history of the main run (default:
#                   365,000 at scale 1, shrunk with the scale)
#   ZO_BENCH_KITCHENS the other kitchen histories of the scaling table, at the main
#                   scale (default "0 90000 365000"; the main run's own is skipped)
# Extra arguments go to the benchmark program (e.g. --benchmark_filter=day_close).
set -euo pipefail
START=$(date +%s)
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
[ -n "${ZO_SKIP_SETUP:-}" ] || scripts/setup.sh
export ZO_BENCH_DIR="${ZO_BENCH_DIR:-$PWD/$BUILD_DIR/bench-data}"
mkdir -p "$ZO_BENCH_DIR"
if [ -z "${ZO_BENCH_NO_PG:-}" ] && [ -z "${ZO_TEST_PG_URI:-}" ]; then
  if source scripts/start-test-postgres.sh; then
    trap zo_pg_stop EXIT
  else
    echo "warning: no PostgreSQL server; SQLite only"
  fi
fi
[ -z "${ZO_BENCH_NO_PG:-}" ] || unset ZO_TEST_PG_URI
RAW="$BUILD_DIR/bench-raw.json"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/zo_bench" \
  --benchmark_repetitions="${ZO_BENCH_REPETITIONS:-3}" \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$RAW" --benchmark_out_format=json "$@"
MEMORY="$BUILD_DIR/bench-memory.jsonl"
: > "$MEMORY"
if [ -z "${ZO_BENCH_NO_MEMORY:-}" ]; then
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    for check in year_list year_export; do
      QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/zo_bench_memory" "$engine" "$check" \
        >> "$MEMORY" || echo "warning: the memory check $check on $engine failed"
    done
  done
fi
if [ -z "${ZO_BENCH_NO_KITCHEN:-}" ]; then
  KITCHEN="$BUILD_DIR/bench-kitchen.jsonl"
  : > "$KITCHEN"
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    ZO_TEST_ENGINE="$engine" /usr/bin/python3 bench/kitchen_latency.py "$BUILD_DIR" \
      | tee -a "$KITCHEN" || echo "warning: the kitchen latency on $engine failed"
  done
fi
if [ -z "${ZO_BENCH_NO_SCREENS:-}" ]; then
  SCREENS="$BUILD_DIR/bench-screens.jsonl"
  : > "$SCREENS"
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    ZO_TEST_ENGINE="$engine" /usr/bin/python3 bench/kitchen_screens.py "$BUILD_DIR" \
      | tee -a "$SCREENS" || echo "warning: a thousand kitchen screens on $engine missed a goal"
  done
fi
if [ -z "${ZO_BENCH_NO_STUCK:-}" ]; then
  STUCK="$BUILD_DIR/bench-stuck.jsonl"
  : > "$STUCK"
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    ZO_TEST_ENGINE="$engine" /usr/bin/python3 bench/stuck_printer.py "$BUILD_DIR" \
      | tee -a "$STUCK" || echo "warning: the stuck printer on $engine missed a goal"
  done
fi
if [ -z "${ZO_BENCH_NO_FLOOD:-}" ]; then
  FLOOD="$BUILD_DIR/bench-flood.jsonl"
  : > "$FLOOD"
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    ZO_TEST_ENGINE="$engine" /usr/bin/python3 bench/posweb_flood.py "$BUILD_DIR" \
      | tee -a "$FLOOD" || echo "warning: posweb under a flood on $engine missed a goal"
  done
fi
if [ -z "${ZO_BENCH_NO_WAITER:-}" ]; then
  WAITER="$BUILD_DIR/bench-waiter.jsonl"
  : > "$WAITER"
  for engine in sqlite ${ZO_TEST_PG_URI:+pg}; do
    ZO_TEST_ENGINE="$engine" /usr/bin/python3 bench/waiter_load.py "$BUILD_DIR" \
      | tee -a "$WAITER" || echo "warning: the waiter load on $engine failed its checks"
  done
fi
SCALING_RAWS=("$RAW")
if [ -z "${ZO_BENCH_NO_SCALING:-}" ]; then
  for scale in ${ZO_BENCH_SCALES:-0.05 0.3}; do
    [ "$scale" != "${ZO_BENCH_SCALE:-1}" ] || continue
    out="$BUILD_DIR/bench-raw-scale-$scale.json"
    ZO_BENCH_SCALE="$scale" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/zo_bench" \
      --benchmark_filter='/(settlement_20_lines|settlement_20_lines_flow|order_line|board_refresh|day_close|item_list_year)/' \
      --benchmark_repetitions="${ZO_BENCH_REPETITIONS:-3}" \
      --benchmark_report_aggregates_only=true \
      --benchmark_out="$out" --benchmark_out_format=json > /dev/null \
      && SCALING_RAWS+=("$out") || echo "warning: the scaling run at scale $scale failed"
  done
fi
if [ -z "${ZO_BENCH_NO_SCALING:-}" ]; then
  main_kitchen=${ZO_BENCH_KITCHEN:-$(awk "BEGIN { printf \"%d\", 365000 * ${ZO_BENCH_SCALE:-1} + 0.5 }")}
  for kitchen in ${ZO_BENCH_KITCHENS:-0 90000 365000}; do
    [ "$kitchen" != "$main_kitchen" ] || continue
    out="$BUILD_DIR/bench-raw-kitchen-$kitchen.json"
    ZO_BENCH_KITCHEN="$kitchen" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/zo_bench" \
      --benchmark_filter='/(settlement_20_lines|order_line|board_refresh)/' \
      --benchmark_repetitions="${ZO_BENCH_REPETITIONS:-3}" \
      --benchmark_report_aggregates_only=true \
      --benchmark_out="$out" --benchmark_out_format=json > /dev/null \
      && SCALING_RAWS+=("$out") || echo "warning: the kitchen run with $kitchen lines failed"
  done
fi
export ZO_BENCH_ELAPSED_S=$(( $(date +%s) - START ))
status=0
python3 scripts/bench-report.py "$RAW" "$BUILD_DIR/bench.json" "$MEMORY" || status=$?
python3 scripts/bench-report.py --scaling "${SCALING_RAWS[@]}" || status=$?
exit $status
