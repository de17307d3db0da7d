#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program.
#   bash scripts/run.sh [switches...]
# Without a display the program needs a virtual screen: BREAKFILL_VIRTUAL_SCREEN=1 starts it
# under xvfb-run (nothing is seen there, so give it /SILENT or /QUIT). Unattended runs
# (/SILENT or /QUIT) need no display at all.
set -euo pipefail
cd "$(dirname "$0")/.."

unattended=0
for a in "$@"; do
  case "${a^^}" in /SILENT*) unattended=1 ;; esac
  case "$a" in /QUIT*) unattended=1 ;; esac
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
    nobody sees: give it /SILENT or /QUIT there, as it cannot answer questions, or
  - bash scripts/run.sh /SILENT /QUIT ...   runs unattended, which needs no display.
MSG
  exit 2
fi

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The web windows' engine (Chromium) refuses to run as root with its sandbox on.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ "$no_display" = 1 ] && [ "$unattended" = 0 ]; then
  echo "No display: starting CorvaneBreakfill4 on a virtual screen (xvfb-run), as BREAKFILL_VIRTUAL_SCREEN asks." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/bin/CorvaneBreakfill4" "$@"
fi
exec "$BUILD_DIR/bin/CorvaneBreakfill4" "$@"
