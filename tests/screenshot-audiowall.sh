#!/usr/bin/env bash
# Saves a picture of the audiowall search control after a search, the jump-set control and
# the jump button editor into a folder, drawn under Xvfb when it is installed (offscreen otherwise).
#   bash tests/screenshot-audiowall.sh [out-folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-audiowall-shots}
PROGRAM="$BUILD_DIR/bin/core_audiowall_test_audiowall_screenshots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first" >&2; exit 2; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
export BREAKFILL_AUDIOWALL_SHOTS="$OUT"
if command -v Xvfb >/dev/null; then
  WORK=$(mktemp -d)
  XVFB_PID=""
  cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
  }
  trap cleanup EXIT
  DISPLAY_NUMBER=99
  while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
  done
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break
    sleep 0.1
  done
  DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROGRAM" | grep -E "Failure|Which is|FAILED" -A2 || true
else
  QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$PROGRAM" >/dev/null
fi
ls "$OUT"/*.png
