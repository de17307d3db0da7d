#!/usr/bin/env bash
# Saves a picture of the hardware manager window over simulated cards (a DAQ card, a serial
# I/O card on a pseudo-terminal, a joystick) into a folder (default: hardware-windows/),
# drawn under Xvfb with the real window system, or offscreen when Xvfb is missing.
#   bash tests/screenshot-hardware.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-hardware-windows}
PROGRAM="$BUILD_DIR/bin/hardware_test_hardware_window"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
FILTER='*PictureOfTheWindowWithSimulatedCards*'

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed; drawing offscreen instead" >&2
  BREAKFILL_SHOT_DIR="$OUT" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter="$FILTER" | grep '^saved '
  exit
fi

XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT

# A display of its own.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }

BREAKFILL_SHOT_DIR="$OUT" DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROGRAM" --gtest_filter="$FILTER" | grep '^saved '
