#!/usr/bin/env bash
# Starts CorvaneBreakfill4 under Xvfb on a fresh temporary data root (one station database,
# the account's directory user made by the first start) and saves two screenshots once the
# main window is up: the adverts page as the first start leaves it, and the audio page after
# a click on its tab ("-audio" before the extension).
#   bash tests/screenshot-main-window.sh [out.png]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-main-window.png}
OUT_AUDIO="${OUT%.png}-audio.png"
PROGRAM="$BUILD_DIR/bin/CorvaneBreakfill4"
ADMIN="$BUILD_DIR/bin/breakfill-admin"
for f in "$PROGRAM" "$ADMIN"; do
  [ -x "$f" ] || { echo "missing $f: build first (bash scripts/build.sh)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed (scripts/install-deps.sh)" >&2; exit 2; }

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

export BREAKFILL_DATA_ROOT="$WORK/root"
export BREAKFILL_AUDIO_OUTPUT=none
mkdir -p "$BREAKFILL_DATA_ROOT" "$WORK/fb"
"$ADMIN" create-database Corvane4 >/dev/null

# A display of its own.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
start_xvfb -fbdir "$WORK/fb" || { echo "Xvfb did not start" >&2; exit 1; }

# The trace at its normal level says when start-up has finished.
DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$PROGRAM" /NOPREVCHECK /DATABASE=Corvane4 /DEBUG=NORMAL \
  >"$WORK/program.out" 2>&1 &
APP_PID=$!
up=0
for _ in $(seq 150); do
  if grep -qs "Finish frmMain:Form_Load" "$BREAKFILL_DATA_ROOT"/DebugFiles/*.log 2>/dev/null; then up=1; break; fi
  kill -0 "$APP_PID" 2>/dev/null || { echo "the program ended early:" >&2; cat "$WORK/program.out" >&2; exit 1; }
  sleep 0.2
done
[ "$up" = 1 ] || { echo "the main window did not finish loading within 30 s" >&2; cat "$WORK/program.out" >&2; exit 1; }
# Let the window paint.
sleep 0.5

shot() { xvfb_shot "$WORK/fb" "$1"; }
shot "$OUT"

# The audio page: a click on the third tab of the strip down the window's left edge.
export DISPLAY=":$DISPLAY_NUMBER"
WINDOW=$(xdotool search --onlyvisible --name "Velmora Corvane Breakfill" | head -1)
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
MENU=$(( 22 ))
PLAYERS=$(( 120 ))
STRIP=$(( HEIGHT - MENU - PLAYERS ))
xdotool mousemove --window "$WINDOW" 8 $(( MENU + STRIP * 5 / 8 )) click 1
sleep 1
xdotool mousemove --window "$WINDOW" $(( WIDTH - 40 )) $(( HEIGHT / 2 ))
sleep 0.5
shot "$OUT_AUDIO"
echo "saved $OUT and $OUT_AUDIO"
