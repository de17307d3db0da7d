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
DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb "$@"
