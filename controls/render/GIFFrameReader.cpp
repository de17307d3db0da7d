/*
 * Collects the structure of a GIF stream in a single forward pass. ReadFrames dispatches on the
 * byte that opens each block, while Reader moves a shared position through the data and throws
 * EndOfStream when a needed byte is missing. A graphic control extension fills a pending frame,
 * which the next image descriptor completes and appends to Frames, with its place in the stream at
 * the same index in Blocks. Whatever was appended before an early end stays in the result.
 */
#include "controls/render/GIFFrameReader.h"

namespace GIFFrameReader {

namespace {

struct EndOfStream {};

class Reader {
public:
    explicit Reader(const QByteArray& raw) : mRaw(raw) {}
    int pos = 0;

    int Size() const { return static_cast<int>(mRaw.size()); }
    quint8 Byte()
    {
        if (pos >= Size())
            throw EndOfStream{};
        return static_cast<quint8>(mRaw.at(pos++));
    }
    quint16 Word()
    {
        if (pos + 2 > Size())
            throw EndOfStream{};
        const quint16 v = static_cast<quint8>(mRaw.at(pos)) | (static_cast<quint8>(mRaw.at(pos + 1)) << 8);
        pos += 2;
        return v;
    }
    // Copies nothing and stays put when fewer than n bytes remain.
    QByteArray Block(int n)
    {
        if (pos + n > Size())
            return {};
        QByteArray b = mRaw.mid(pos, n);
        pos += n;
        return b;
    }
    // Expects pos on a size byte and leaves it behind the terminator. In data cut short, pos may
    // end up past the end without a throw; the next Byte call then ends the walk.
    void SkipSubBlocks()
    {
        while (pos < Size() && mRaw.at(pos) != 0)
            pos += 1 + static_cast<quint8>(mRaw.at(pos));
        ++pos;
    }
    // Checks the whole length first, so a table is never half read. An exponent of 3 means 8
    // colours in 24 bytes, and entry 256 then holds 8.
    tyGIFColourTable ColourTable(int exponent)
    {
        const int count = 1 << exponent;
        if (pos + 3 * count > Size())
            throw EndOfStream{};
        tyGIFColourTable t(257, 0);
        for (int i = 0; i < count; ++i) {
            const quint32 r = Byte(), g = Byte(), b = Byte();
            t[i] = r * 65536 + g * 256 + b;
        }
        t[256] = count;
        return t;
    }

private:
    const QByteArray& mRaw;
};

} // namespace

int ReadFrames(const QByteArray& raw, tyGIFStream& out)
{
    out = tyGIFStream{};
    if (raw.size() < 6)
        return 0;
    const QByteArray sig = raw.left(6).toLower();
    if (sig != "gif89a" && sig != "gif87a")
        return 0;
    Reader r(raw);
    int localTables = 0;
    int frames = 0;
    tyGIFFrame pending;
    try {
        r.pos = 10;
        const quint8 packed = r.Byte();
        r.pos = 13;
        // Slot 0 is reserved even without a global table, so that local tables start at index 1.
        out.ColourTables.resize(1);
        if (packed & 0x80) {
            localTables = 0;
            out.ColourTables[0] = r.ColourTable((packed & 7) + 1);
            out.HasGlobalTable = true;
        }
        for (;;) {
            const quint8 b = r.Byte();
            if (b == 0)
                continue;
            if (b == 33) {
                const quint8 label = r.Byte();
                if (label == 255) {
                    const int n = r.Byte();
                    if (r.Block(n).toLower() == "netscape2.0") {
                        if (r.Byte() == 3) {
                            r.pos += 1;
                            out.Loops = r.Word();
                        } else {
                            // Not the loop block: back onto its size byte, because SkipSubBlocks
                            // has to start on one.
                            r.pos -= 1;
                        }
                    }
                    r.SkipSubBlocks();
                } else if (label == 249) {
                    pending = tyGIFFrame{};
                    // The introducer and the label have been read, so the extension began two
                    // bytes back.
                    const int introducer = r.pos - 2;
                    pending.Position = introducer;
                    r.pos += 1;
                    const quint8 flags = r.Byte();
                    pending.Disposal = (flags >> 2) & 7;
                    // The first frame has no earlier picture to restore, so 3 counts as 0 there,
                    // as do the undefined values above 3.
                    if (pending.Disposal > 3 || (pending.Disposal == 3 && frames == 0))
                        pending.Disposal = 0;
                    // The stream counts hundredths of a second: 5 becomes 50 milliseconds.
                    pending.Delay = r.Word() * 10;
                    pending.Transparent = flags & 1;
                    if (pending.Transparent == 1)
                        pending.TransparentIndex = r.Byte();
                    // The index byte is read for transparent frames only. Offset 7 is the
                    // terminator after the introducer, label, size and four data bytes, so both
                    // cases go on from the same place.
                    r.pos = introducer + 7;
                    r.SkipSubBlocks();
                } else {
                    r.SkipSubBlocks();
                }
            } else if (b == 44) {
                tyGIFBlock block;
                block.Start = r.pos - 1;
                if (pending.Position < 0)
                    pending.Position = block.Start;
                pending.Left = r.Word();
                pending.Top = r.Word();
                pending.Width = r.Word();
                pending.Height = r.Word();
                const quint8 desc = r.Byte();
                if (desc & 0x80) {
                    const int index = localTables + 1;
                    if (out.ColourTables.size() <= index)
                        out.ColourTables.resize(index + 1);
                    out.ColourTables[index] = r.ColourTable((desc & 7) + 1);
                    localTables = index;
                    pending.ColourTable = index;
                } else if (!out.HasGlobalTable) {
                    // An image with neither a local nor a global table makes the whole stream
                    // unusable; frames gathered before it are dropped too.
                    out = tyGIFStream{};
                    return 0;
                } else {
                    pending.ColourTable = 0;
                }
                r.Byte(); // LZW minimum code size
                r.SkipSubBlocks();
                // The skip may have run past the end, so the length is cut to the bytes present.
                // An image with truncated data is still kept as a frame.
                block.Length = std::min(r.pos, r.Size()) - block.Start;
                if (block.Length >= 3) {
                    out.Frames.append(pending);
                    out.Blocks.append(block);
                    ++frames;
                    // The size comes from the frames, not from the screen size in the header: Left
                    // 10 and Width 50 need 60 columns.
                    out.ImageWidth = std::max(out.ImageWidth, pending.Left + pending.Width);
                    out.ImageHeight = std::max(out.ImageHeight, pending.Top + pending.Height);
                    if (frames >= MaxFrames)
                        break;
                }
                // A control extension applies to one image only; without this reset its delay and
                // transparency would carry over to the next.
                pending = tyGIFFrame{};
            } else {
                break; // the trailer, or anything unknown
            }
        }
    } catch (const EndOfStream&) {
        // An early end keeps what was complete.
    }
    return frames;
}

} // namespace GIFFrameReader
