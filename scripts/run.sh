#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests: scripts/test.sh does), and
# starts the main program.
#   bash scripts/run.sh [switches...]          (BUILD_JOBS caps the build's parallel jobs)
# Without a display the program needs a virtual screen: BREAKFILL_VIRTUAL_SCREEN=1 starts it
# under xvfb-run, where nobody sees it: there a first start creates the station database
# without asking. Unattended runs (/SILENT or /QUIT) need no display at all.
set -euo pipefail
cd "$(dirname "$0")/.."

unattended=0
for a in "$@"; do
  case "${a^^}" in /SILENT* | /QUIT*) unattended=1 ;; esac
done
no_display=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  no_display=1
fi
if [ "$no_display" = 1 ] && [ "$unattended" = 0 ] && [ "${BREAKFILL_VIRTUAL_SCREEN:-0}" = 0 ]; then
  cat >&2 <<'MSG'
No display found (DISPLAY is not set), and CorvaneBreakfill4 shows windows.
  - run it from a desktop session, or with X forwarding (ssh -X), or
  - BREAKFILL_VIRTUAL_SCREEN=1 bash scripts/run.sh ...   starts it on a virtual screen (Xvfb) that
    nobody sees (it says how to look at it; a first start creates the station database itself), or
  - bash scripts/run.sh /SILENT /QUIT ...   runs unattended, which needs no display.
MSG
  exit 2
fi

bash scripts/install-deps.sh
BUILD_TARGET=programs bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The web windows' engine (Chromium) refuses to run as root with its sandbox on.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ "$no_display" = 1 ] && [ "$unattended" = 0 ]; then
  echo "No display: starting CorvaneBreakfill4 on a virtual screen (xvfb-run), as BREAKFILL_VIRTUAL_SCREEN asks." >&2
  # The program answers its first-start question itself there; xvfb-run names the screen.
  export BREAKFILL_VIRTUAL_SCREEN=1
  # shellcheck disable=SC2016 # expanded by the shell xvfb-run starts
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    echo "CorvaneBreakfill4 runs on the virtual screen $DISPLAY. To look at it: x11vnc -display $DISPLAY -auth $XAUTHORITY -localhost (Debian package x11vnc), then a VNC viewer on localhost:5900."
    exec "$@"' run.sh "$BUILD_DIR/bin/CorvaneBreakfill4" "$@"
fi
# A screen someone sees: the program asks its questions.
unset BREAKFILL_VIRTUAL_SCREEN
exec "$BUILD_DIR/bin/CorvaneBreakfill4" "$@"
