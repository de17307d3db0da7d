#!/usr/bin/env bash
# Saves a PNG of each general window (about, customise, settings, date pickers, input box,
# progress, schedule) as a person would see them, drawn under Xvfb with the real window system.
#   bash tests/screenshot-windows.sh [out-folder]     (BUILD_DIR defaults to build)
# Without Xvfb the same pictures come from the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-window-shots}
GALLERY="$BUILD_DIR/bin/windows_gallery"
[ -x "$GALLERY" ] || { echo "missing $GALLERY: build first" >&2; exit 2; }
mkdir -p "$OUT"

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed; drawing offscreen instead" >&2
  QT_QPA_PLATFORM=offscreen "$GALLERY" --out "$OUT"
  exit
fi

WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display nobody uses.
DISPLAY_NUMBER=99
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
  DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done

BREAKFILL_DATA_ROOT="$WORK/root" DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$GALLERY" --out "$OUT"
