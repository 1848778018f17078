#!/usr/bin/env bash
# Builds the Debian package build/zelmoone_VERSION_ARCH.deb with CPack from the
# normal build (installing the packages and building first, as setup.sh does).
# The version is the one of project() in CMakeLists.txt; the dependencies on
# libraries come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ -n "${ZO_SKIP_SETUP:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
else
  scripts/setup.sh
fi
rm -f "$BUILD_DIR"/zelmoone_*.deb
(cd "$BUILD_DIR" && cpack -G DEB --config CPackConfig.cmake)
ls "$BUILD_DIR"/zelmoone_*.deb
