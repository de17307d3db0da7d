#!/usr/bin/env bash
# Saves pictures of the cart editor's audio controls (the editor showing a generated signal
# with a selection and the timing markers, then zoomed in around the selection start) into a
# folder (default: editor-controls/), drawn offscreen on a temporary data root, or on Xvfb
# when XVFB=1.   bash tests/screenshot-editor-controls.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-editor-controls}
PROGRAM="$BUILD_DIR/bin/cart_editor_test_editor_controls_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
export BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)"
if [ "${XVFB:-0}" = 1 ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" --gtest_filter='*PicturesOfTheEditorsAudioControls*' | grep '^saved '
fi
QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfTheEditorsAudioControls*' | grep '^saved '
