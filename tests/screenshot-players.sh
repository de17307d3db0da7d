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
  . "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
  start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROGRAM" >/dev/null
else
  QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$PROGRAM" >/dev/null
fi
ls "$OUT"/*.png
