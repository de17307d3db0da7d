#!/usr/bin/env bash
# Saves pictures of the advert window's pages, the advert database settings window and the
# import window into a folder (default: advert-windows/), drawn offscreen on a temporary data
# root.   bash tests/screenshot-advert-windows.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-advert-windows}
PROGRAM="$BUILD_DIR/bin/adverts_test_advert_window_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfTheWindows*' | grep '^saved '
