#!/usr/bin/env bash
# Saves a picture of the audiowall search control after a search and while it searches, a
# jump-set control and the jump button editor into a folder, drawn under Xvfb when it is
# installed (offscreen otherwise); a cut caption fails the run.
#   bash tests/screenshot-audiowall.sh [out-folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-audiowall-shots}
PROGRAM="$BUILD_DIR/bin/core_audiowall_test_audiowall_screenshots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first" >&2; exit 2; }
mkdir -p "$OUT"
export BREAKFILL_AUDIOWALL_SHOTS="$(cd "$OUT" && pwd)"
if ! bash tests/with-xvfb.sh "$PROGRAM" >"$BREAKFILL_AUDIOWALL_SHOTS/run.log" 2>&1; then
  grep -E "Failure|Which is|FAILED" -A2 "$BREAKFILL_AUDIOWALL_SHOTS/run.log" >&2 || true
  exit 1
fi
rm -f "$BREAKFILL_AUDIOWALL_SHOTS/run.log"
ls "$BREAKFILL_AUDIOWALL_SHOTS"/*.png
