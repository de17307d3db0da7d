#!/usr/bin/env bash
# Saves pictures of the support file window (idle and making a file), the directory history,
# the quick web browser (with and without its page engine), the website window and the HTML
# print preview into a folder (default: directory-windows/), drawn offscreen on a temporary
# data root.
#   bash tests/screenshot-directory-windows.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-directory-windows}
PROGRAM="$BUILD_DIR/bin/directory_test_directory_window_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
# The page engine (Chromium) refuses to run as root with its sandbox on.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfTheWindows*' | grep '^saved '
