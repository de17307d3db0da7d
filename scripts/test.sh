#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Under CI (CI=true) a compiler warning in the project's own code fails the build.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
BREAKFILL_CMAKE_ARGS="${BREAKFILL_CMAKE_ARGS:-} -DBREAKFILL_WERROR=$werror" bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 300
