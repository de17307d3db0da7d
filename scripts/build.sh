#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR) with Ninja. BREAKFILL_CMAKE_ARGS adds
# options at the first configure (the sanitizer and fuzz builds), BUILD_TARGET builds one
# target instead of all, BUILD_JOBS caps the parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the source root, and the build folder left out of the key (it only
# names the debug information's folder), so worktrees and clean clones share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# Room for the plain, sanitizer and fuzz builds together.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
# shellcheck disable=SC2086 # the extra options are words on purpose
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${BREAKFILL_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "${BUILD_JOBS:-$(nproc)}" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
