#!/usr/bin/env bash
# Starts CorvaneBreakfill4 under Xvfb on a fresh temporary data root with three carts of
# generated audio and takes pictures of the cart editor the way a user reaches it (View, Audio
# Browser, Edit): the preview alone, playing, then with its waveform after "Scan the Audio...";
# then, with the editor preference set, the audio editor after the entries of the audio
# toolbar's menus (copy to and paste from the system clipboard, another cart inserted and
# mixed in, one channel only, the section to another cart and to the pad, the pad's mix-down).
#   bash tests/screenshot-cart-editor-live.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(mkdir -p "${1:-cart-editor-live}" && cd "${1:-cart-editor-live}" && pwd)
PROGRAM="$BUILD_DIR/bin/CorvaneBreakfill4"
ADMIN="$BUILD_DIR/bin/breakfill-admin"
for f in "$PROGRAM" "$ADMIN"; do
  [ -x "$f" ] || { echo "missing $f: build first (bash scripts/build.sh)" >&2; exit 2; }
done
for c in Xvfb xdotool python3; do
  command -v "$c" >/dev/null || { echo "$c is not installed (scripts/install-deps.sh)" >&2; exit 2; }
done

WORK=$(mktemp -d)
XVFB_PID=""
APP_PID=""
stop() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  APP_PID=""
  XVFB_PID=""
}
trap 'stop; rm -rf "$WORK"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"
shot() {
  xvfb_shot "$WORK/fb" "$OUT/$1"
  echo "saved $OUT/$1"
}

# A cart of generated audio written straight into the audiowall store: a tone whose level
# rises and falls (or a full-scale tone), with its title and timing points.
add_cart() {
python3 - "$BREAKFILL_DATA_ROOT/Playout/Data/Audiowall" "$@" <<'PY'
import json, math, sqlite3, struct, sys
folder, cart, title, seconds, shape = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), sys.argv[5]
path, rate = "%s/Audio/%d.wav" % (folder, cart), 44100
out = bytearray()
for i in range(int(seconds * rate)):
    t = i / rate
    if shape == "full":
        l = r = int(round(32767 * math.sin(2 * math.pi * (i % 100) / 100.0)))
    else:
        env = 0.01 if 8.0 <= t < 9.0 else 0.15 + 0.75 * abs(math.sin(t * 0.6 + cart))
        l = int(32767 * env * math.sin(2 * math.pi * 220 * t))
        r = int(32767 * env * 0.6 * math.sin(2 * math.pi * 330 * t))
    out += struct.pack("<hh", l, r)
with open(path, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 36 + len(out)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16))
    f.write(b"data" + struct.pack("<I", len(out)) + out)
members = {"ItemTitle": title, "AudioFileName": path, "Length": seconds, "EndPoint.1": seconds, "IntroStart.1": 2.0,
           "IntroEnd.1": 6.0, "Extro.1": seconds - 5, "ItemReference": str(cart), "AudioFileType": 2}
db = sqlite3.connect(folder + "/Audiowall.db")
db.execute("INSERT OR REPLACE INTO Carts (CartNumber, Title, Length, Item) VALUES (?, ?, ?, ?)",
           (cart, title, seconds, json.dumps({"Members": members})))
db.commit()
PY
}

# Starts the program on a fresh data root; with "editor" the user opens carts in the editor.
start() {
  rm -rf "$WORK/root" "$WORK/fb"
  mkdir -p "$WORK/root" "$WORK/fb"
  export BREAKFILL_DATA_ROOT="$WORK/root" BREAKFILL_AUDIO_OUTPUT=none
  "$ADMIN" create-database Corvane4 >/dev/null
  "$ADMIN" add-user "$(whoami)" --name "Producer" --rights All --carts 1-999 --unattended >/dev/null
  if [ "${1:-}" = editor ]; then
    python3 -c "import sqlite3, sys; db = sqlite3.connect(sys.argv[1]); \
db.execute(\"INSERT OR REPLACE INTO EntrySettings VALUES (1, '', 'EditorUsesAudioEditor', '1')\"); db.commit()" \
      "$BREAKFILL_DATA_ROOT/Directory/Directory.mdb"
  fi
  start_xvfb -fbdir "$WORK/fb" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$DISPLAY_NUMBER"
  QT_QPA_PLATFORM=xcb "$PROGRAM" /NOPREVCHECK /DATABASE=Corvane4 /DEBUG=NORMAL >"$WORK/program.out" 2>&1 &
  APP_PID=$!
  for _ in $(seq 150); do
    grep -qs "Finish frmMain:Form_Load" "$BREAKFILL_DATA_ROOT"/DebugFiles/*.log && return 0
    kill -0 "$APP_PID" 2>/dev/null || { cat "$WORK/program.out" >&2; exit 1; }
    sleep 0.2
  done
  echo "the main window did not finish loading within 30 s" >&2
  exit 1
}

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.8}"; }
# Holds a toolbar button down until its menu drops, then picks the entry.
entry() { xdotool mousemove "$1" "$2" mousedown 1; sleep 1.2; click "$3" "$4" 1.5; }
drag() { xdotool mousemove "$1" 313 mousedown 1 mousemove $(( ($1 + $2) / 2 )) 313 mousemove "$2" 313 mouseup 1; sleep 0.5; }
# The window of the title once it shows (within 5 s).
window() {
  for _ in $(seq 25); do
    local w
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  echo "no window '$1' came up; shown are:" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do echo "  $(xdotool getwindowname "$w")" >&2; done
  exit 1
}
browser() { window "Audio Browser"; }
# View, Audio Browser, cart 7, Edit; the browser then stands aside.
open_cart() {
  click 129 8
  click 180 29 1
  click 12 138 0.3
  click 157 454 2
  xdotool windowmove "$(browser)" 900 760
  sleep 0.5
}
# The browser asked for a cart: brought into view (where it stays from then on), the row of
# the cart chosen, Select.
choose_cart() {
  local b
  b=$(xdotool search --onlyvisible --name "Audio Browser" 2>/dev/null | head -1 || true)
  [ -n "$b" ] && xdotool windowmove "$b" 300 250
  sleep 1
  click 313 $(( 304 + 14 * ($1 - 1) )) 0.3
  click 332 704 1.5
}

# --- the preview: alone, playing, with its waveform ----------------------------------------
start
add_cart 7 "Full scale tone" 30 full
open_cart
shot preview.png
click 497 588 2.5
shot preview-playing.png
click 749 588 0.5
click 608 344 2
shot preview-waveform.png
stop

# --- the editor after the menus' entries ---------------------------------------------------
start editor
add_cart 7 "Morning Show" 20 programme
add_cart 8 "Station Ident" 5 programme
add_cart 9 "Spare Cart" 1 programme
open_cart
shot editor.png
drag 470 585
entry 423 206 520 251
shot editor-copy-to-clipboard.png
click 330 313 0.3
entry 539 206 656 319
shot editor-paste-from-clipboard.png
click 700 313 0.3
entry 539 206 630 273
choose_cart 8
shot editor-insert-another-cart.png
click 330 313 0.3
entry 539 206 630 295
choose_cart 9
click 550 431 1.5
shot editor-mix-another-cart.png
entry 627 206 715 227
drag 450 640
click 941 206 1.2
shot editor-left-channel-faded.png
entry 423 206 530 275
choose_cart 12
shot editor-section-to-cart-12.png
python3 -c "import sqlite3, sys; print('cart 12 now holds: %s, %.2f s' % sqlite3.connect(sys.argv[1]).execute(
    'SELECT Title, Length FROM Carts WHERE CartNumber = 12').fetchone())" "$BREAKFILL_DATA_ROOT/Playout/Data/Audiowall/Audiowall.db"
click 510 206 1.5
click 746 506 1.5
xdotool windowmove "$(window '^Pad$')" 840 720
sleep 0.5
shot editor-clip-on-the-pad.png
click 330 313 0.3
entry 539 206 612 389
shot editor-insert-pad-mixdown.png
click 800 313 0.3
entry 539 206 612 411
click 550 431 1.5
shot editor-mix-insert-pad-mixdown.png
stop
