#!/usr/bin/env bash
# Saves pictures of the playout settings window's nine pages, the View item editor, the
# automatic log-on window and the radio clock tester into a folder (default:
# playout-settings/), drawn offscreen on a temporary data root.
#   bash tests/screenshot-playout-settings.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-playout-settings}
PROGRAM="$BUILD_DIR/bin/core_settings_test_settings_window_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfThePagesAndTools*' | grep '^saved '
