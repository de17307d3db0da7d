#!/usr/bin/env bash
# Saves a picture of each report window (adverts report, scheduled-log check, audio report,
# the three options dialogs, the print preview of a two-page report) into a folder.
#   bash tests/screenshot-reports.sh [out-folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-report-shots}
PROGRAM="$BUILD_DIR/bin/reports_test_report_screenshots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first" >&2; exit 2; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
BREAKFILL_REPORT_SHOTS="$OUT" QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$PROGRAM" >/dev/null
ls "$OUT"/*.png
