#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-san/
# (or $SAN_BUILD_DIR) with clang, and runs the whole test suite there. Any sanitizer report
# stops its program with a non-zero status, so the test fails. Expects the packages of
# scripts/install-deps.sh (scripts/test.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
SAN_BUILD_DIR=${SAN_BUILD_DIR:-build-san}
BUILD_DIR=$SAN_BUILD_DIR \
BREAKFILL_CMAKE_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBREAKFILL_SANITIZE=ON -DBREAKFILL_BENCHMARKS=OFF" \
  bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "$SAN_BUILD_DIR"
# The instrumented programs run two to three times slower: a longer timeout than the plain run.
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 600
