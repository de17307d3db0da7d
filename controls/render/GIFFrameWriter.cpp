/*
 * Cuts one frame out of the strip of built frames and wraps it as a complete GIF of its own.
 * FrameStream gathers the frame's indices and colour table, EncodeFrame lays out the blocks around
 * the compressed data, and FrameAsPicture lets Qt decode the result.
 */
#include "controls/render/GIFFrameWriter.h"

#include "controls/render/GIFCodec.h"
#include "controls/render/cGIFFrames.h"

namespace GIFFrameWriter {

namespace {
void Word(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
} // namespace

QByteArray EncodeFrame(const QByteArray& indices, int width, int height, const tyGIFColourTable& table,
                       bool transparent, quint8 transparentIndex)
{
    QByteArray out;
    out.reserve(width * height + 800);
    out.append("GIF89a");
    Word(out, width);
    Word(out, height);
    // 135 has the top bit set for a global table and 7 in its low bits for 256 entries, so the
    // loop below must write 256 colours whatever the real count; the rest are black.
    out.append(static_cast<char>(135));
    out.append('\0');
    out.append('\0');
    const int count = table.size() == 257 ? static_cast<int>(table[256]) : 0;
    for (int j = 0; j < 256; ++j) {
        const quint32 c = j < count ? table[j] : 0;
        out.append(static_cast<char>((c >> 16) & 0xFF));
        out.append(static_cast<char>((c >> 8) & 0xFF));
        out.append(static_cast<char>(c & 0xFF));
    }
    if (transparent) {
        const char gce[8] = {33, static_cast<char>(249), 4, 1, 0, 0, static_cast<char>(transparentIndex), 0};
        out.append(gce, 8);
    }
    out.append(static_cast<char>(44));
    Word(out, 0);
    Word(out, 0);
    Word(out, width);
    Word(out, height);
    out.append('\0');
    // Must stay 8, because Compress uses 256 and 257 as its clear and end codes.
    out.append(static_cast<char>(8));
    out.append(GIFCodec::Compress(indices));
    out.append(static_cast<char>(59));
    return out;
}

QByteArray FrameStream(const cGIFFrames& frames, int index)
{
    if (!frames.IsLoaded() || index < 1 || index > frames.BuiltFrames())
        return {};
    const tyGIFFrame& f = frames.Frame(index);
    const QImage& strip = frames.Strip();
    QByteArray indices;
    indices.reserve(f.Width * f.Height);
    // The frames lie side by side, one byte per pixel: a frame with Position 40 and Width 16 takes
    // bytes 40 to 55 of each row.
    for (int y = 0; y < f.Height; ++y)
        indices.append(reinterpret_cast<const char*>(strip.constScanLine(y)) + f.Position, f.Width);
    return EncodeFrame(indices, f.Width, f.Height, frames.Stream().ColourTables.value(f.ColourTable), f.Transparent,
                       f.TransparentIndex);
}

QImage FrameAsPicture(const cGIFFrames& frames, int index)
{
    const QByteArray stream = FrameStream(frames, index);
    if (stream.isEmpty())
        return {};
    return QImage::fromData(stream, "GIF");
}

} // namespace GIFFrameWriter
