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

# A display of its own.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

BREAKFILL_DATA_ROOT="$WORK/root" DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$GALLERY" --out "$OUT"
