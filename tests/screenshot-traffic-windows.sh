#!/usr/bin/env bash
# Saves pictures of the contact window, the contact chooser, the advert log viewer and the break
# finder over a sample week after a scheduling run, into a folder (default: traffic-windows/),
# drawn offscreen on a temporary data root.
#   bash tests/screenshot-traffic-windows.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-traffic-windows}
PROGRAM="$BUILD_DIR/bin/directory_test_traffic_window_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfTheWindows*' | grep '^saved '
