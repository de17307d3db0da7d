#!/usr/bin/env bash
# Saves a picture of the players bar, pad, audio browser, list player and move/copy window
# into a folder, drawn under Xvfb when it is installed (offscreen otherwise).
#   bash tests/screenshot-players.sh [out-folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-player-shots}
PROGRAM="$BUILD_DIR/bin/players_test_player_screenshots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first" >&2; exit 2; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
export BREAKFILL_PLAYERS_SHOTS="$OUT" BREAKFILL_AUDIO_OUTPUT=none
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
  DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROGRAM" >/dev/null
else
  QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$PROGRAM" >/dev/null
fi
ls "$OUT"/*.png
