#!/usr/bin/env bash
# Saves a picture of every page of the Import Audio wizard into a folder (default:
# import-wizard/), drawn offscreen on a temporary data root while the window tests walk the
# pages.   bash tests/screenshot-import-wizard.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-import-wizard}
PROGRAM="$BUILD_DIR/bin/audio_import_test_frm_import_audio"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BF_SCREENSHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" \
  --gtest_filter='Window.FilesFromAListThroughEveryPageIntoCarts:Window.TheCdAndCartPagesFollowTheirOptions' >/dev/null
ls "$OUT"/*.png
