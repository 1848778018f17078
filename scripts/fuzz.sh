#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour checks into build-fuzz/, then runs each for
# ZO_FUZZ_SECONDS seconds (30) from its kept seed corpus fuzz/corpus/NAME.
# New inputs go to a temporary folder; an input that breaks a target is kept
# in build-fuzz/artifacts/ and the script fails. Needs the packages of
# scripts/setup.sh (clang, libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD="${FUZZ_BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${ZO_FUZZ_SECONDS:-30}"
TARGETS="printer_csv settings_file language_file item_import worksheet paradox_table"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DZO_FUZZ=ON -DZO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"
BUILD="$(cd "$BUILD" && pwd)"
mkdir -p "$BUILD/artifacts"

# Qt keeps some objects for the life of the process; leaks are not what these
# targets look for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

failed=0
for t in $TARGETS; do
  work=$(mktemp -d)
  echo "fuzz_$t: ${SECONDS_EACH} s"
  if ! (cd "$work" && "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 \
        -rss_limit_mb=2048 -artifact_prefix="$BUILD/artifacts/$t-" "$work" "$ROOT/fuzz/corpus/$t" \
        >"$work/log" 2>&1); then
    tail -60 "$work/log"
    echo "fuzz_$t FAILED (inputs in $BUILD/artifacts)"
    failed=1
  else
    grep -E "^(#[0-9]+ *DONE|Done)" "$work/log" | tail -1 || true
  fi
  rm -rf "$work"
done
exit $failed
