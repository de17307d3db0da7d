# Sourced by the scripts that draw on a virtual screen. start_xvfb starts Xvfb (1280x1024) on a
# display it picks itself, so scripts started at the same moment never share one, and sets
# DISPLAY_NUMBER and XVFB_PID; its arguments go to Xvfb. It fails when Xvfb did not come up.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  DISPLAY_NUMBER=""
  read -r -t 20 DISPLAY_NUMBER <"$fifo" || true
  rm -f "$fifo"
  [ -n "$DISPLAY_NUMBER" ]
}
