#!/usr/bin/env bash
# Saves pictures of the contact window, an adverts report, the UK PPL copyright return and the
# schedule window (both pages) as a
# user meets them: opened through the main window at the size they open with, each alone and
# with the main window around it, into a folder (default: opened-windows/).
#   bash tests/screenshot-opened-windows.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-opened-windows}
PROGRAM="$BUILD_DIR/bin/shell_test_opened_window_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$PROGRAM" | grep '^saved '
