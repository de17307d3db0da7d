#!/usr/bin/env bash
# Saves a picture of every page of the Import Audio wizard (and its format chooser) into a
# folder (default: import-wizard/), drawn while the window tests walk the pages on a
# temporary data root: under Xvfb with the real window system, else offscreen.
#   bash tests/screenshot-import-wizard.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-import-wizard}
WALK="$BUILD_DIR/bin/audio_import_test_frm_import_audio"
PAGES="$BUILD_DIR/bin/audio_import_test_import_window_pages"
for p in "$WALK" "$PAGES"; do
  [ -x "$p" ] || { echo "missing $p: build first (bash scripts/build.sh)" >&2; exit 2; }
done
mkdir -p "$OUT"
export BF_SCREENSHOT_DIR
BF_SCREENSHOT_DIR="$(cd "$OUT" && pwd)"

run() {
  "$WALK" --gtest_filter='Window.FilesFromAListThroughEveryPageIntoCarts:Window.TheCdAndCartPagesFollowTheirOptions' >/dev/null
  "$PAGES" --gtest_filter='Pages.MatchSearchListsResemblingCartsUnderTheirRow:Pages.TheCdPage*:Pages.TheFormatButton*' >/dev/null
}

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed; drawing offscreen instead" >&2
  QT_QPA_PLATFORM=offscreen run
else
  XVFB_PID=""
  trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
  start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb run
fi
ls "$OUT"/*.png
