#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ (small, made by hand here; kept in the
repository). Run again after changing a seed; the files are committed, not made in CI."""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- advert log lines and day files ------------------------------------------------------
def long_line(time, kind, cart, title, length, ref, notes=""):
    line = f"{time:<8.8}|{kind:<4.4}|{cart:>8.8}|{title:<30.30}|{length:>4.4}|{ref}"
    if notes:
        line = line.ljust(99) + "|" + notes
    return line


put("advert_log", "day_long.txt", "\r\n".join([
    long_line("07:00:00", "AD", "123", "Spring Sale", "30", "CBF123:2024-05-01T07:00:00-0002"),
    long_line("07:00:30", "AD", "124", "Garden Centre", "20", "CBF124:2024-05-01T07:00:30-0003",
              "Read+live%7Cno+music"),
    long_line("08:15:00", "ADV", "9", "Late", "45", "R"),
]) + "\r\n")
put("advert_log", "short.txt", "07:30|AD  | 123|" + "Short Title".ljust(30) + "| 30|REF1\n")
put("advert_log", "cline.txt", "C0730:  0123" + "C Line Title".ljust(26) + " 0:30" + "...." + "CREF-0001\n")
put("advert_log", "pipe5.txt", "    |08:15:00 00456 ADVT " + "Pipe Title".ljust(42) + "  45x \n")
put("advert_log", "cp1252.txt", long_line("23:59:59", "AD", "1e9", "Caf\u00e9 \u00a3", "5", "X").encode("cp1252") + b"\r\n")
put("advert_log", "torn.txt", long_line("10:00:00", "AD", "7", "Whole", "30", "A") + "\n10:00:3")

# --- CSV and TSV (first byte: even CSV, odd TSV) -------------------------------------------
csv = ("#Software: Breakfill 4.0\r\n#Version: 1\r\n#Separator: ,\r\n#Date: 2024-05-01\r\n"
       "#Fields: Cart,Title,Length,Intro-opt\r\n"
       "123,\"Spring, Sale\",0:30,3'25.5\r\n124,\"Say \"\"hi\"\"\",1:02:03,12\r\n\r\n125,,,\r\n")
put("csv", "header.csv", b"\x00" + csv.encode())
put("csv", "plain.csv", b"\x02" + b"a,b,c\n1,2,3\n\"x\ny\",4,5\n")
put("csv", "fields.tsv", b"\x01" + "#Fields: Cart\tTitle\tTime\n1\tOne\t3:25\n2\t\"T\tab\"\t1e3\n".encode())
put("csv", "bom.tsv", b"\x01" + b"\xef\xbb\xbfCart\tTitle\n9\tNine\n")

# --- INI files ----------------------------------------------------------------------------
put("ini", "settings.ini", "; comment\r\n[General]\r\nDataPath=C:\\Data\r\nName= spaced \r\n\r\n"
    "[Other]\r\nKey=a=b\r\nnovalue\r\n")
put("ini", "lf.ini", "[A]\nx=1\n[a]\nX=2\n[B\ny=3\n")
put("ini", "cp1252.ini", "[Station]\nName=Caf\u00e9 \u20ac\n".encode("cp1252"))

# --- View-menu items files ------------------------------------------------------------------
put("view_items", "three.ini", "[General]\r\nNumberItems=3\r\n[ViewItem1]\r\nType=2\r\nName=Station\r\n"
    "Location=/srv/docs/station.htm\r\n[ViewItem2]\r\nType=1\r\nName=\r\nLocation=\r\n"
    "[ViewItem3]\r\nType=2\r\nName=Web\r\nLocation=https://example.org/\r\n")
put("view_items", "huge_count.ini", "[General]\nNumberItems=99999999\n[ViewItem2]\nType=x\n")

# --- language files (first byte picks the file name) --------------------------------------
put("language", "single.txt", b"\x00" + "ID\tEnglish (44)\tFrench (33)\tOther\tBad (-5)\r\n1\tFile\tFichier\r\n"
    "2\tOpen\tOuvrir\r\n\r\n99999999999\tBig\r\n".encode())
put("language", "lang44.txt", b"\x01" + b"ID\tEnglish\r\n1\tFile\r\n2\tOpen\r\n3\r\n")
put("language", "folder.txt", b"\x03" + "ID\tDeutsch\n1\tDatei\n2\t\u00d6ffnen\n".encode())

# --- named values (FuzzedDataProvider: the text comes last) --------------------------------
put("named_values", "items.txt", b"\x01\x00\x00Key\\\x00value\\\x00Key=\"one\" Other=\"t{22}wo\" Bare=3 Key=x")
put("named_values", "escapes.txt", b"\x00\x01\x01Name\\\x00a{7B}b\\\x00Name=\"{0D}{0A}{7b}{zz}\";Next=1")
put("named_values", "command_line.txt", b"\x00\x00\x00START\\\x00x\\\x00/SCHEDULE /start=2027-01-04 /End=\"2027-01-10\" "
    b"/SILENT /User= /DEBUG=MAX")
put("named_values", "numbers.txt", b"\x02\x02\x00Len\\\x00 &H7F\\\x00 -1.5e3 12:34:56.7 &O777 1d308 caf\xc3\xa9 \xe2\x82\xac")


# --- GIF files ----------------------------------------------------------------------------
def lzw(indices, min_size):
    """Plain GIF LZW: clear code first, end code last, codes written LSB first."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    table = {bytes([i]): i for i in range(clear)}
    nxt = end + 1
    out, acc, bits = bytearray(), 0, 0

    def emit(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    emit(clear)
    w = b""
    for i in indices:
        wc = w + bytes([i])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if nxt < 4096:
            table[wc] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            nxt, size = end + 1, min_size + 1
        w = bytes([i])
    if w:
        emit(table[w])
    emit(end)
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + b"\x00"


def gif(width, height, frames, loop=True, colours=4):
    """frames: (x, y, w, h, disposal, transparent index or None, delay, indices)"""
    bits = max(1, (colours - 1).bit_length())
    palette = bytes(v for i in range(1 << bits) for v in ((i * 85) & 255, (i * 40) & 255, 255 - (i * 60) & 255))
    out = bytearray(b"GIF89a" + struct.pack("<HH", width, height) + bytes([0x80 | (bits - 1), 0, 0]) + palette)
    if loop:
        out += b"!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for (x, y, w, h, disposal, transparent, delay, indices) in frames:
        flags = (disposal << 2) | (1 if transparent is not None else 0)
        out += b"!\xf9\x04" + bytes([flags]) + struct.pack("<H", delay) + bytes([transparent or 0, 0])
        out += b"," + struct.pack("<HHHH", x, y, w, h) + b"\x00"
        size = max(2, bits)
        out += bytes([size]) + blocks(lzw(indices, size))
    return bytes(out + b";")


put("gif", "one_pixel.gif", gif(1, 1, [(0, 0, 1, 1, 0, None, 0, [1])], loop=False))
put("gif", "animated.gif", gif(8, 6, [
    (0, 0, 8, 6, 1, None, 10, [(i // 8 + i) % 4 for i in range(48)]),
    (2, 1, 4, 3, 2, 0, 10, [i % 4 for i in range(12)]),
    (1, 1, 3, 3, 3, 3, 20, [3, 2, 1] * 3),
]))
put("gif", "offset.gif", gif(4, 4, [(3, 3, 2, 2, 0, 1, 5, [1, 2, 3, 0]), (0, 0, 4, 4, 2, None, 5, [2] * 16)]))
put("gif", "gif87.gif", b"GIF87a" + gif(2, 2, [(0, 0, 2, 2, 0, None, 0, [0, 1, 2, 3])], loop=False)[6:])


# --- WAV files ----------------------------------------------------------------------------
def wav(rate, channels, bits, frames, extra_chunk=b"", fmt_tag=1):
    block = channels * bits // 8
    data = bytes((i * 37) & 255 for i in range(frames * block))
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


put("wav", "mono8k16.wav", wav(8000, 1, 16, 20))
put("wav", "stereo44k.wav", wav(44100, 2, 16, 12, extra_chunk=b"LIST\x04\x00\x00\x00INFO"))
put("wav", "8bit.wav", wav(22050, 1, 8, 30))
put("wav", "odd_chunk.wav", wav(48000, 2, 24, 4, extra_chunk=b"junk\x03\x00\x00\x00abc\x00"))

# The audio files' RIFF reader: the same files, a data chunk before the format, a 16-byte
# format, an IMA ADPCM template and a file without data chunk.
for name in ("mono8k16.wav", "stereo44k.wav", "8bit.wav", "odd_chunk.wav"):
    with open(os.path.join(HERE, "corpus", "wav", name), "rb") as f:
        put("riff_format", name, f.read())
_fmt = struct.pack("<HHIIHH", 1, 2, 22050, 88200, 4, 16)
_data = b"data" + struct.pack("<I", 8) + bytes(8)
put("riff_format", "data_first.wav", b"RIFF" + struct.pack("<I", 4 + 16 + 24) + b"WAVE" + _data + b"fmt " + struct.pack("<I", 16) + _fmt)
put("riff_format", "no_data.wav", b"RIFF" + struct.pack("<I", 4 + 24) + b"WAVE" + b"fmt " + struct.pack("<I", 16) + _fmt)
_adpcm = struct.pack("<HHIIHHHH", 17, 1, 22050, 11100, 512, 4, 2, 1017)
put("riff_format", "adpcm.wav", b"RIFF" + struct.pack("<I", 4 + 28 + 8) + b"WAVE" + b"fmt " + struct.pack("<I", 20) + _adpcm + b"data" + struct.pack("<I", 0))


# --- ZIP archives (first byte: options) ---------------------------------------------------
def zipped(entries, method=zipfile.ZIP_STORED):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in entries:
            # A fixed time, so the seeds come out the same on every run.
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 7, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return buf.getvalue()


put("zip", "stored.zip", b"\x00" + zipped([("readme.txt", "hello"), ("sub/dir/a.ini", "[A]\nx=1\n")]))
put("zip", "deflated.zip", b"\x05" + zipped([("song.wav", b"RIFF" + b"\x00" * 200), ("a.txt", "aaaa" * 50)],
                                             zipfile.ZIP_DEFLATED))
put("zip", "climbs.zip", b"\x02" + zipped([("../evil.txt", "x"), ("ok.txt", "y")]))
put("zip", "folders.zip", b"\x01" + zipped([("d/", ""), ("d/e/f.txt", "deep"), ("/abs.txt", "a")]))

# --- play logs (first byte picks the report's settings) -----------------------------------
def play(day, time, cart, length, location, flags, on_air=""):
    return "\t".join([str(day), time, cart, length, "jo", str(location), f"Studio {location}", "2",
                      "P\\t1\\\\x", "123456.5", "\x05", on_air, str(flags), "#"])


put("play_log", "day.plg", b"\x00" + ("BreakfillPlayLog\t1\n" + "\n".join([
    play(46027, "3600.25", "10", "29.5", 1, 1), play(46027, "7200", "20", "30", 3, 1, "Corvane4"),
    play(46027, "100", "30", "12", 2, 4)]) + "\n").encode())
put("play_log", "torn.plg", b"\x03" + ("BreakfillPlayLog\t1\n" + play(46027, "60", "40", "5", 1, 1) +
                                      "\n46027\t100\t99\t3").encode())

# --- cart transport archives (first byte 0: the archive; else the cart record) ------------
record = ('{"Format":"BreakfillCart 1","Cart":"1","Item":{"Members":{"ItemTitle":"Spring Sale",'
          '"ItemArtist.2":"Voice","Length":29.5,"ItemEndType":2,"Category":3,"KillDate":45000,'
          '"StartPoint.1":0.25,"EndPoint.1":29.0,"BackColour":16711680,"PlayCount":4,'
          '"PlayHistory":[[45000.5,"1"]],"LinkedCommand.1":{"Command":"Play","Parameter":"2"}},'
          '"AudioFormat":""},"Audio":"Audio.wav","Pictures":["Picture1.pic"]}')
put("cart_archive", "record.json", b"\x01" + record.encode())
put("cart_archive", "record_bare.json", b"\x01" + b'{"Format":"BreakfillCart 1","Item":{"Members":{}},"Pictures":[]}')
put("cart_archive", "archive.zip", b"\x00" + zipped([("Cart.json", record), ("Audio.wav", wav(8000, 1, 16, 4)),
                                                      ("Picture1.pic", "picture")]))
put("cart_archive", "unsafe.zip", b"\x00" + zipped([("Cart.json", record), ("../Audio.wav", "x")]))

# --- serial I/O card replies ---------------------------------------------------------------
put("serial_replies", "reports.txt", "!I5\r!A\r!N3\r")
put("serial_replies", "noise.txt", "xy!i12\r\x00\xff!I" + "9" * 30 + "\rzz!W")
put("serial_replies", "long.txt", "!" + "X" * 300 + "!I1\r")

# --- hardware settings -----------------------------------------------------------------------
put("hardware_settings", "cards.ini", "[Card1]\r\nCardType=6\r\nDeviceNumber=0\r\nBoardId=153\r\nNumberLines=24\r\n"
    "NumberInputs=8\r\nNumberOutputs=16\r\n[Card1.Line1]\r\nLineType=1\r\nDescription=Fader 1\r\nCommandId=4\r\n"
    "Param1=1\r\n[Card3]\r\nCardType=3\r\nDeviceNumber=2\r\nNumberLines=8\r\nPort=/dev/ttyUSB0\r\n")
put("hardware_settings", "limits.ini", "[Card2]\r\nCardType=5\r\nNumberInputs=32\r\nNumberPOVLines=4\r\n")
put("hardware_settings", "bad.ini", "[Card1]\r\nCardType=4\r\nNumberLines=70000\r\n")

# --- import lists (first byte 0: music scheduler XML; 1: an Excel 97-2003 workbook) ---------
put("import_lists", "songs.xml", b"\x00" + b"""<?xml version="1.0"?><Selector>
<s:Song title="MY SONG" category="Pop" ID="12" ending=" F "><s:Artist name="b" sequenceNumber="2"/>
<s:Artist name="a" sequenceNumber="1"/><m:Media fileName="a.wav" trimStart="2.5" intro1="10" runTime="1:00">
<m:Location path="D:\\Music"/></m:Media></s:Song>
<s:Song title="pe"><pe:Media fileName="b.wav"><pe:Location path=""/></pe:Media></s:Song></Selector>""")
put("import_lists", "links.xml", b"\x00" + b"<Selector><l:Link title='l'><m:Media fileName='l.wav' hookEnd='3'/>"
    b"</l:Link><t:Spot><m:Media/></t:Spot></Selector>")
put("import_lists", "other.xml", b"\x00" + b"<Other><s:Song/></Other>")
# Times a single cannot hold: too small (unset, not 0) and too large (unset, not infinite).
put("import_lists", "tiny.xml", b"\x00" + b"<Selector><s:Song><m:Media fileName='t.wav' trimStart='1e-50' "
    b"trimEnd='1e39' intro1='1e-46' intro3='3.5e38' hookStart='-1e39' runTime='1e-40'/></s:Song></Selector>")


def xls(sheets):
    """A small BIFF8 workbook in a compound file: sheets of rows, a cell None, a number or text."""
    def rec(t, body=b""):
        return struct.pack("<HH", t, len(body)) + body

    def bof(kind):
        return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))

    strings = []
    for _, rows in sheets:
        for row in rows:
            for c in row:
                if isinstance(c, str) and c not in strings:
                    strings.append(c)
    streams = []
    for _, rows in sheets:
        s = bof(0x10) + rec(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, max(len(r) for r in rows), 0))
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if isinstance(v, str):
                    s += rec(0x00FD, struct.pack("<HHHI", r, c, 15, strings.index(v)))
                elif v is not None:
                    s += rec(0x0203, struct.pack("<HHHd", r, c, 15, float(v)))
        streams.append(s + rec(0x000A))

    def globals_(offsets):
        g = bof(0x05) + rec(0x0042, struct.pack("<H", 1200)) + rec(0x0087, bytes(4200))
        for i in range(16):
            g += rec(0x00E0, struct.pack("<HHH", 0, 0, 0xFFF5 if i < 15 else 1) + bytes(14))
        for (name, _), off in zip(sheets, offsets):
            g += rec(0x0085, struct.pack("<IHBB", off, 0, len(name), 1) + name.encode("utf-16-le"))
        sst = struct.pack("<II", len(strings), len(strings))
        for t in strings:
            sst += struct.pack("<HB", len(t), 1) + t.encode("utf-16-le")
        return g + rec(0x00FC, sst) + rec(0x000A)

    at, offsets = len(globals_([0] * len(sheets))), []
    for s in streams:
        offsets.append(at)
        at += len(s)
    stream = globals_(offsets) + b"".join(streams)
    size = len(stream)
    sectors = (size + 511) // 512
    stream += bytes(sectors * 512 - size)
    head = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
    head += struct.pack("<IIIIIIIII", 0, 1, 1 + sectors, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE, 0)
    head += struct.pack("<I", 0) + b"\xff" * (108 * 4)
    fat = struct.pack("<I", 0xFFFFFFFD) + b"".join(
        struct.pack("<I", i + 2 if i + 1 < sectors else 0xFFFFFFFE) for i in range(sectors))
    fat += struct.pack("<I", 0xFFFFFFFE)
    fat += b"\xff" * (512 - len(fat))

    def entry(name, kind, child, start, length):
        n = (name + "\0").encode("utf-16-le") if name else b""
        return (n.ljust(64, b"\0") + struct.pack("<HBBIII", len(n), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF, child) +
                bytes(36) + struct.pack("<III", start, length, 0))

    d = entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry("Workbook", 2, 0xFFFFFFFF, 1, size)
    d += entry("", 0, 0xFFFFFFFF, 0, 0) * 2
    return head + fat + stream + d


put("import_lists", "book.xls", b"\x01" + xls([
    ("Sheet1", [["Cart", "Title", "Filename"], [1234, "Song", "song"]]),
    ("Sheet2", [["CartNumber", "IntroStartMS", "AudioStart", "Filename"], [None, 1500, 0, "C:\\a.wav"],
                ["12", "2.5", "x", None]]),
]))

# What the workbook reader process writes back: sheet names (2), one sheet's cells (3).
put("import_lists", "sheets.out", b"\x02" + "breakfill-workbook 1\nsheet 6\nSheet1\nsheet 7\nListe \u00e9\n"
    "sheet 0\n\nend\n".encode())
put("import_lists", "cells.out", b"\x03" + b"breakfill-workbook 1\nsize 4 3\nrow 0\ntext 0 4\nCart\n"
    b"text 1 12\nIntroStartMS\ntext 2 8\nFilename\nrow 1\nint 0 1234\nnum 1 1500\ntext 2 5\na.wav\n"
    b"row 3\nnum 0 2.5\ntext 2 6\nb\nc.wav\nend\n")

# --- jump-set files --------------------------------------------------------------------------
def jump(caption, destination, icon, reserved=""):
    return (caption.ljust(64)[:64] + destination.ljust(256)[:256] + icon.ljust(32)[:32]
            + reserved.ljust(160)[:160]).encode("latin-1")


put("jump_set", "two.jmp", jump("Jump Button 1", "1", "waveform") + jump(" Caf\u00e9 ", "2500", "pound", "old"))
put("jump_set", "empty.jmp", b"")
put("jump_set", "torn.jmp", jump("Whole", "9", "")[:700 - 512] + jump("Whole", "9", ""))
# Torn copies whose records round down (533, 700, 1280: two and a half go to two) and up (800).
three = jump("One", "1", "pound") + jump("Two", "2", "pound") + jump("Three", "3", "pound")
for length in (300, 533, 700, 800, 1280):
    put("jump_set", "torn-%d.jmp" % length, three[:length])
put("jump_set", "foreign.jmp", b"PK\x03\x04" + b"\x00" * 508)


# --- settings hives ------------------------------------------------------------------------
put("settings_hive", "hive.ini", "; Breakfill settings hive\n[Software\\\\Velmora]\nDebugMode=dword:10\n"
    "DebugPath=sz:/var/log/bf\\n\\=x\n\n[Software\\\\Velmora\\\\Corvane v3\\\\Net]\n@=sz:default\n"
    "DataPath8=sz:host=127.0.0.1 port=5432 user=bf\n")
put("settings_hive", "partly.ini", "[Software\\\\Velmora]\nName=sz:Studio\nCount=dword:twelve\nstray words\n")
put("settings_hive", "binary.ini", b"\x00\x01\x02\xff\xfe[x]\n")
put("settings_hive", "cp1252.ini", "[Software\\\\Velmora]\nName=sz:Caf\u00e9\n".encode("cp1252"))


# --- peak files (first byte odd: the checksum is appended) -----------------------------------
def peak_body(channels, rate, frames, peaks):
    head = b"BFPEAKS\x00" + struct.pack("<IIII", 1, channels, rate, 256) + struct.pack("<qqq", frames, 1234, 5678)
    return head + b"".join(struct.pack("<hh", lo, hi) for lo, hi in peaks)


put("peak_file", "stereo.ppk", b"\x01" + peak_body(2, 44100, 600, [(-100, 200), (-5, 5)] * 3))
put("peak_file", "mono.ppk", b"\x01" + peak_body(1, 48000, 256, [(-32768, 32767)]))
put("peak_file", "empty.ppk", b"\x01" + peak_body(1, 22050, 0, []))
put("peak_file", "badsum.ppk", b"\x00" + peak_body(1, 22050, 256, [(0, 1)]) + b"\x00\x00\x00\x00")

# --- server connection texts ---------------------------------------------------------------
put("server_connection", "full.txt", "host=db.local port=5433 user=breakfill prefix=Station_ dbname=postgres "
    "sslmode=require;connect_timeout=5 application_name=bf")
put("server_connection", "password.txt", "host=127.0.0.1 password=secret")
put("server_connection", "quote.txt", "host=127.0.0.1 user=o'neil")
put("server_connection", "unknown.txt", "server=a;;port=70000 colour=red")
# A host that spells "password" is accepted, and its description holds it.
put("server_connection", "host_spelling_password.txt", "host=127.0.passwOrdcet")

# --- the program's command line (arguments NUL-separated) ----------------------------------
put("startup_switches", "schedule.txt", b"\x00".join([b"/SCHEDULE", b"/start=2024-05-06", b"/end=2024-05-12 07:00",
                                                    b"/SILENT", b"/QUIT", b"/DATABASE=Station B", b"/DEBUG=MAX"]))
put("startup_switches", "odd.txt", b"\x00".join([b"/start", b"/end=\"31/12/2024 23:59:59\"", b"/DATABASE=../x.mdb",
                                               b"/quit", b"/User=", b"stray", b"/Profile=Profile1"]))
put("startup_switches", "dates.txt", b"\x00".join([b"/start=20240506", b"/end=9999-12-31T23:59:59", b"/PLAYERS=4"]))

# --- breakfill-admin (arguments NUL-separated, then "\0\0" and standard input) --------------
put("admin_arguments", "create.txt", b"create-database\x00Studio\x00--description\x00Test station")
put("admin_arguments", "user.txt", b"add-user\x00ann\x00--rights\x00All\x00--carts\x001-100,200\x00--password-stdin"
    b"\x00\x00correct horse 1\n")
put("admin_arguments", "sample.txt", b"fill-sample-week\x00Studio\x00--start\x002024-05-06\x00--days\x002")
put("admin_arguments", "bad.txt", b"add-user\x00a/b\x00--rights\x00Nothing")
put("admin_arguments", "help.txt", b"--help")

# --- side-car files (first byte: 0 .bcx, 1 .xml, 2 .csv, 3 .tsv; 4 adds the length) --------
put("sidecars", "item.bcx", b"\x00" + b"[INFO]\r\nTitle=Spring Sale\r\nArtist=Choir\r\nGenre=Pop\r\n[MARKERS]\r\n"
    b"Auto Start Point=1500\r\nAuto Out Point=170000\r\nIntro=12000.5\r\n")
put("sidecars", "item.xml", b"\x01" + "<TAKE><GENERIC><GENE_TITLE>Song</GENE_TITLE><GENE_PERFORMERS>Band</GENE_PERFORMERS>"
    "<GENE_ISRC>GB-ABC-24-00001</GENE_ISRC><GENE_LABEL>Caf\u00e9</GENE_LABEL></GENERIC></TAKE>".encode())
put("sidecars", "item.csv", b"\x06" + b"Title,Artist,AudioStart,AudioEnd,Intro,Extro,Ending\r\nSong,Band,0:01.5,2:50,12,2:40,Fade\r\n")
put("sidecars", "interpret.tsv", b"\x03" + b"Interpret\tTitle\tAuthor\tComposer\tIntro\r\nBand\tSong\tA\tB\t1'30.5\r\n")


# --- transport archives' XML (first byte even: the XML, packed here; odd: the archive) ------
def archive(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name, data in entries:
            z.writestr(name, data)
    return buf.getvalue()


song_xml = "<corvane><song><title>Song</title><category>12</category></song></corvane>"
link_xml = "<corvane><link><category> 3 </category></link></corvane>"
put("transport_xml", "song.xml", b"\x00" + song_xml.encode())
put("transport_xml", "link.xml", b"\x00" + link_xml.encode())
put("transport_xml", "archive.zip", b"\x01" + archive([("Item.wav", b"RIFF"), ("Item.xml", song_xml),
                                                       ("../evil.xml", link_xml)]))
put("cart_type_xml", "song.xml", b"\x00" + song_xml.encode())
put("cart_type_xml", "big_category.xml", b"\x00" + b"<corvane><song><category>1e10</category></song></corvane>")
put("cart_type_xml", "archive.zip", b"\x01" + archive([("ITEM.XML", link_xml), ("sub/other.xml", song_xml)]))

# --- saved report settings (first byte even: a copyright XML set; odd: a list, type >> 1) ---
put("report_settings", "copyright.xml", b"\x00" + b"<copyrightReport appVersion=\"4.0.0\"><name>PPL return</name>"
    b"<iconRef>copyright</iconRef><legacySettings>CSVFormat=PPL</legacySettings><settings><csvFormat>PPL"
    b"</csvFormat></settings></copyrightReport>")
# A set as the copyright report's window saves it: its own settings, columns and all.
put("report_settings", "saved_set.xml", b"\x00" + b"<copyrightReport appVersion=\"4.0.0\">\n <name>PPL Copy</name>\n"
    b" <iconRef>clockpanel</iconRef>\n <legacySettings>CSVFormat=\"UKPPL\" PlayedRec=\"24\"</legacySettings>\n"
    b" <settings>\n  <csvFormat>UKPPL</csvFormat>\n  <csvExportSeparator>,</csvExportSeparator>\n"
    b"  <csvFirstColumnMode>include</csvFirstColumnMode>\n  <playedRecently>24</playedRecently>\n"
    b"  <collateResults>False</collateResults>\n  <includePreview>False</includePreview>\n"
    b"  <column>\n   <key>HDREF</key>\n   <title>Cart</title>\n   <position>1</position>\n   <width>795</width>\n"
    b"  </column>\n  <column>\n   <key>PLAYDATE</key>\n   <title>Date</title>\n   <position>2</position>\n"
    b"   <width>1005</width>\n   <fieldSource>playLog</fieldSource>\n   <fieldFormat>dd/mm/yyyy</fieldFormat>\n"
    b"  </column>\n </settings>\n</copyrightReport>\n")
put("report_settings", "audio.ls3", b"\x01" + b"Wrong length|hditems|AudFmtMode=\"0\" LenErr=\"1\"\r\nNo icon||x\r\nbroken\r\n")
put("report_settings", "adverts.ls3", b"\x07" + "Caf\u00e9|adverts|Mode=1|extra\n".encode("cp1252"))

# --- copyright report definitions (first byte: 0 XML, 1 older text, 2 play records) --------
put("copyright_settings", "settings.xml", b"\x00" + b"<settings><csvFormat>PRS</csvFormat><csvFilename>out.csv"
    b"</csvFilename><csvExportSeparator>;</csvExportSeparator><csvFirstColumnMode>ignore</csvFirstColumnMode>"
    b"<hdStart>100</hdStart><hdEnd>900</hdEnd><playedStart>2024-05-01T00:00:00Z</playedStart>"
    b"<collateResults>True</collateResults><column><key>Title</key><title>Title</title><position>1</position>"
    b"<width>1500</width><fieldSource>hdItem,dbItem</fieldSource><fieldName>ItemTitle</fieldName></column>"
    b"<column><key>Artist</key><fieldName>ArtistName(1)</fieldName><fieldSource>dbItem</fieldSource></column>"
    b"<column><key>Odd</key><fieldName>Songs.Note; DROP TABLE Songs</fieldName></column></settings>")
put("copyright_settings", "legacy.txt", b"\x01" + b"CSVFormat=IMRO HDStart=1 HDEnd=99999 PlayedStartD=45413 "
    b"PlayedStartT=07:00:00 Collate=1 Computers=1,2 ReportSpecific=\"CW1={22}900{22}\"")
# A start time no date holds.
put("copyright_settings", "far_time.txt", b"\x01" + b"CSVFormat=IMRO PlayedStartD=45413 PlayedStartT=0" + b"1" * 40 +
    b":00:00 Collate=1")
put("copyright_settings", "plays.bin", b"\x02" + (b"1234".ljust(32) + struct.pack("<dfh", 45413.5, 180.0, 2)) * 2)

# --- XML paths (FuzzedDataProvider: path, attribute, then the document) ----------------------
put("xml_paths", "report.txt", b"/copyrightReport/settings/column[2]\\\x00key\\\x00<copyrightReport><settings>"
    b"<column key=\"a\"/><column key=\"b\"><x/></column></settings></copyrightReport>")
put("xml_paths", "descend.txt", b"//song/..\\\x00id\\\x00<corvane xmlns:v=\"urn:v\"><v:song id=\"1\"/><song id=\"2\"/></corvane>")

# --- carts as JSON (first byte even) and drag texts (odd) -----------------------------------
put("cart_json", "item.json", b"\x00" + b"{\"Members\":{\"ItemTitle\":\"Spring Sale\",\"Length\":30.5,\"Category\":3,"
    b"\"EndPoint1\":29.9,\"PlayCount\":12}}")
put("cart_json", "wrong.json", b"\x00" + b"{\"Members\":{\"Category\":1e20,\"ItemTitle\":7}}")
put("cart_json", "drag.txt", b"\x01" + b"!VMHardDiskItem Reference=\"1234\"")

# --- the support service's answers ----------------------------------------------------------
put("upload_reply", "sent.txt", "0\r\nThank you")
put("upload_reply", "blocked.txt", " 14 \nblocked")
put("upload_reply", "html.txt", "<html><body>Service unavailable</body></html>")
