#!/usr/bin/env bash
# Runs a program on a virtual screen of its own (Xvfb, 1280x1024) when Xvfb is installed,
# else on the offscreen platform; the program's exit status is this script's.
#   bash tests/with-xvfb.sh <program> [arguments...]
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 "$@"
  exit
fi
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
start_xvfb || { echo "Xvfb did not start" >&2; exit 1; }
# The windows paint without OpenGL; leaving it out keeps Mesa's driver out of the run.
DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none "$@"
