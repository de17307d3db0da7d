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

# Xvfb started with -fbdir keeps its screen as an XWD file: xvfb_shot <that folder> <out.png>
# turns it into a PNG.
xvfb_shot() {
python3 - "$1/Xvfb_screen0" "$2" <<'PY'
import struct, sys, zlib
src, dst = sys.argv[1], sys.argv[2]
data = open(src, "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height = h[0], h[4], h[5]
byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
if bits_per_pixel != 32:
    sys.exit("unexpected depth %d" % bits_per_pixel)
pixels = data[header_size + 12 * ncolors:]
rows = []
for y in range(height):
    line = pixels[y * bytes_per_line:(y * bytes_per_line) + width * 4]
    out = bytearray(b"\x00")
    for x in range(0, len(line), 4):
        b, g, r = (line[x], line[x + 1], line[x + 2]) if byte_order == 0 else (line[x + 3], line[x + 2], line[x + 1])
        out += bytes((r, g, b))
    rows.append(bytes(out))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
open(dst, "wb").write(png)
PY
}
