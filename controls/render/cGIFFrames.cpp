/*
 * Turns the bytes of a GIF into frames that can be painted, kept side by side as colour indices in
 * one 8-bit strip. Load parses the stream, checks its sizes, allocates the strip and decodes
 * through BuildFrame; BuildRest finishes what a load of the first frame alone left undone.
 * FrameImage cuts a frame out of the strip and gives it its colours, and DrawFrame paints that
 * image directly or through the canvas. The canvas carries pixels from one frame to the next, so
 * an animation that has one must be drawn in sequence from frame 1.
 */
#include "controls/render/cGIFFrames.h"

#include "controls/render/GIFCodec.h"
#include "controls/render/GIFFrameReader.h"
#include "controls/render/Twips.h"
#include "services/modDebug.h"

#include <QPainter>
#include <QtNumeric>

namespace {

// Rows of an interlaced image in the order they are stored.
QVector<int> InterlacedRows(int height)
{
    // Four passes, with the first row and the step of each: a height of 10 gives 0, 8, then 4,
    // then 2, 6, then 1, 3, 5, 7, 9.
    QVector<int> rows;
    for (int start : {0, 4, 2, 1}) {
        const int step = start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2;
        for (int y = start; y < height; y += step)
            rows << y;
    }
    return rows;
}

} // namespace

void cGIFFrames::Clear()
{
    mRaw.clear();
    mStream = tyGIFStream{};
    mStrip = QImage();
    mCanvas = QImage();
    mSaved = QImage();
    mMask = false;
    mBuilt = 0;
}

// Decides from the disposal methods whether frames build on each other. A single frame does not,
// and neither do frames that all clear their own area (disposal 2), since nothing of them is left
// for the next one. The mask is reported only together with a canvas.
bool cGIFFrames::NeedsCanvas(const tyGIFStream& s, bool& mask)
{
    mask = false;
    if (s.Frames.size() <= 1)
        return false;
    bool allRestoreBackground = true, anyPrevious = false, anyTransparent = false;
    for (const auto& f : s.Frames) {
        allRestoreBackground = allRestoreBackground && f.Disposal == 2;
        anyPrevious = anyPrevious || f.Disposal == 2 || f.Disposal == 3;
        anyTransparent = anyTransparent || f.Transparent;
    }
    if (allRestoreBackground)
        return false;
    const auto& first = s.Frames.first();
    const bool firstCovers = first.Width == s.ImageWidth && first.Height == s.ImageHeight;
    // The image can have uncovered pixels if a frame is cleared or taken back, if the first frame
    // has transparency, or if a later one has it and the first does not fill the image.
    mask = anyPrevious || first.Transparent || (anyTransparent && !firstCovers);
    return true;
}

namespace {

bool fits(qint64 width, qint64 height)
{
    // The product is taken in 64 bits and both limits count: 5792 x 5792 passes, 5793 x 5793 has
    // too many pixels although its sides are short enough.
    return width >= 0 && height >= 0 && width <= cGIFFrames::MaxSide && height <= cGIFFrames::MaxSide &&
           width * height <= cGIFFrames::MaxPixels;
}

QString sizeText(qint64 width, qint64 height)
{
    return QString("%1 x %2").arg(width).arg(height);
}

} // namespace

bool cGIFFrames::StripSize(const tyGIFStream& s, int& width, int& height)
{
    width = 0;
    height = 0;
    for (const auto& f : s.Frames) {
        // The sum is tested at each frame, so a long list of wide frames is refused before the int
        // can wrap.
        if (qAddOverflow(width, f.Width, &width) || width > MaxSide)
            return false;
        height = std::max(height, f.Height);
    }
    return fits(width, height);
}

bool cGIFFrames::WithinLimits(const tyGIFStream& s, QString* why)
{
    QString reason;
    // The loop ends at the first frame that fails, and the later checks are skipped too, so the
    // reason names one cause.
    for (int i = 0; i < s.Frames.size() && reason.isEmpty(); ++i) {
        const tyGIFFrame& f = s.Frames.at(i);
        if (!fits(f.Width, f.Height))
            reason = QString("frame %1 is %2 pixels").arg(i + 1).arg(sizeText(f.Width, f.Height));
    }
    int width = 0, height = 0;
    if (reason.isEmpty() && !StripSize(s, width, height))
        reason = "its frames side by side are too wide or too large";
    if (reason.isEmpty() && !fits(s.ImageWidth, s.ImageHeight))
        reason = "the image is " + sizeText(s.ImageWidth, s.ImageHeight) + " pixels";
    if (why)
        *why = reason;
    return reason.isEmpty();
}

bool cGIFFrames::Load(const QByteArray& raw, bool onlyFirst)
{
    Clear();
    if (raw.isEmpty() || GIFFrameReader::ReadFrames(raw, mStream) == 0) {
        Clear();
        return false;
    }
    // Sizes come from the file: all of them are checked before anything is allocated,
    // also those of the frames built later.
    QString why;
    if (!WithinLimits(mStream, &why)) {
        DebugTrace(QString("uAnimatedGif: refused a GIF picture: %1 (at most %2 pixels a side and %3 pixels)")
                       .arg(why)
                       .arg(MaxSide)
                       .arg(MaxPixels),
                   5);
        Clear();
        return false;
    }
    mRaw = raw;
    int total = 0, tallest = 0;
    StripSize(mStream, total, tallest);
    // A load of the first frame alone gets a strip of just that size; BuildRest widens it later.
    if (onlyFirst || mStream.Frames.size() == 1) {
        total = mStream.Frames.first().Width;
        tallest = mStream.Frames.first().Height;
    }
    if (total <= 0 || tallest <= 0 || total > 32767 || tallest > 32767) {
        Clear();
        return false;
    }
    mStrip = QImage(total, tallest, QImage::Format_Indexed8);
    if (mStrip.isNull()) {
        Clear();
        return false;
    }
    QVector<QRgb> palette(256);
    // Placeholder colours that give each index an entry of its own. The strip is read for its
    // indices; FrameImage supplies the real colours.
    for (int j = 0; j < 256; ++j)
        palette[j] = qRgb(0, 0, j);
    mStrip.setColorTable(palette);
    mStrip.fill(0);
    bool mask = false;
    if (NeedsCanvas(mStream, mask) && !onlyFirst) {
        mCanvas = QImage(mStream.ImageWidth, mStream.ImageHeight, QImage::Format_ARGB32);
        mCanvas.fill(Qt::transparent);
        mMask = mask;
    }
    // Frame 1 goes first because the strip position of each later frame is worked out from the one
    // before it.
    BuildFrame(1);
    if (!onlyFirst)
        BuildRest();
    return true;
}

void cGIFFrames::BuildRest()
{
    if (!IsLoaded() || mBuilt >= FrameCount())
        return;
    if (mStrip.width() < 2 && FrameCount() > 1) {
        // The strip was sized for frame 1 alone: widen it and keep what is built.
    }
    int total = 0, tallest = 0;
    if (!StripSize(mStream, total, tallest))
        return;
    if (mStrip.width() != total || mStrip.height() != tallest) {
        QImage wider(total, tallest, QImage::Format_Indexed8);
        wider.setColorTable(mStrip.colorTable());
        wider.fill(0);
        // Frame 1 starts at column 0 in both strips, so its rows are copied to the same place and
        // its Position stays valid. The new strip is at least as tall, because its height is the
        // maximum over the frames.
        for (int y = 0; y < mStrip.height(); ++y)
            memcpy(wider.scanLine(y), mStrip.constScanLine(y), mStrip.width());
        mStrip = wider;
        bool mask = false;
        if (mCanvas.isNull() && NeedsCanvas(mStream, mask)) {
            mCanvas = QImage(mStream.ImageWidth, mStream.ImageHeight, QImage::Format_ARGB32);
            mCanvas.fill(Qt::transparent);
            mMask = mask;
        }
    }
    for (int i = mBuilt + 1; i <= FrameCount(); ++i)
        BuildFrame(i);
    // With the frames decoded the source bytes are no longer needed; the mBuilt test at the top
    // keeps a second call from reading them.
    mRaw.clear();
}

// Decodes one frame into its columns of the strip. Frames must be built in ascending order: widths
// of 20 and 30 put frame 3 at column 50. The frame counts as built even when its data is cut short
// and the method returns early; its columns then keep index 0.
void cGIFFrames::BuildFrame(int index)
{
    tyGIFFrame& f = mStream.Frames[index - 1];
    f.Position = index == 1 ? 0 : mStream.Frames[index - 2].Position + mStream.Frames[index - 2].Width;
    mBuilt = index;
    const tyGIFBlock& b = mStream.Blocks.at(index - 1);
    if (b.Start + 10 > mRaw.size())
        return;
    const quint8 packed = static_cast<quint8>(mRaw.at(b.Start + 9));
    int pos = b.Start + 10;
    // A local colour table lies between the descriptor and the pixel data and is skipped here: a
    // packed byte of 0x87 means 256 entries of 3 bytes, 768 in all.
    if (packed & 0x80)
        pos += 3 * (1 << ((packed & 7) + 1));
    if (pos >= mRaw.size())
        return;
    const int minCode = static_cast<quint8>(mRaw.at(pos));
    const QByteArray data = GIFCodec::JoinSubBlocks(mRaw, pos + 1);
    const QByteArray indices = GIFCodec::Decompress(data, minCode, f.Width * f.Height);
    const bool interlaced = packed & 0x40;
    const QVector<int> rows = interlaced ? InterlacedRows(f.Height) : QVector<int>();
    for (int r = 0; r < f.Height && r < mStrip.height(); ++r) {
        // Stored row r belongs at image row y: in an interlaced frame of height 10, the second
        // stored row lands on row 8.
        const int y = interlaced ? rows.at(r) : r;
        if (f.Position + f.Width > mStrip.width())
            break;
        memcpy(mStrip.scanLine(y) + f.Position, indices.constData() + static_cast<qsizetype>(r) * f.Width, f.Width);
    }
}

QImage cGIFFrames::FrameImage(int index) const
{
    if (index < 1 || index > mBuilt)
        return {};
    const tyGIFFrame& f = Frame(index);
    QImage img = mStrip.copy(f.Position, 0, f.Width, f.Height);
    const tyGIFColourTable& t = mStream.ColourTables.value(f.ColourTable);
    QVector<QRgb> colours(256, qRgb(0, 0, 0));
    // A usable table has 257 entries, the last holding the number of colours. With any other size
    // the count is 0 and the opaque colours stay black.
    const int count = t.size() == 257 ? static_cast<int>(t[256]) : 0;
    for (int j = 0; j < count; ++j)
        colours[j] = qRgb((t[j] >> 16) & 0xFF, (t[j] >> 8) & 0xFF, t[j] & 0xFF);
    // Must follow the colour loop, which would otherwise overwrite the transparent entry with an
    // opaque colour.
    if (f.Transparent)
        colours[f.TransparentIndex] = qRgba(0, 0, 0, 0);
    img.setColorTable(colours);
    return img;
}

void cGIFFrames::DrawFrame(int index, QPainter& target, const tyDrawSettings& s)
{
    if (!IsLoaded() || index < 1 || index > mBuilt)
        return;
    const tyGIFFrame& f = Frame(index);
    const bool stretching = s.ScaleX != 1.0f || s.ScaleY != 1.0f;
    const QImage frame = FrameImage(index).convertToFormat(QImage::Format_ARGB32);
    target.save();
    if (stretching)
        target.setRenderHint(QPainter::SmoothPixmapTransform);
    if (mCanvas.isNull()) {
        // The offset is scaled along with the frame: Left 3, offset 1 and scale 2 give x = 8.
        const QRect r(Twips::RoundEven(s.ScaleX * (f.Left + s.OffsetX)), Twips::RoundEven(s.ScaleY * (f.Top + s.OffsetY)),
                      Twips::RoundEven(s.ScaleX * f.Width), Twips::RoundEven(s.ScaleY * f.Height));
        if (r.width() >= 1 && r.height() >= 1)
            target.drawImage(r, frame);
    } else {
        // Starting over at frame 1 drops what the previous round left on the canvas.
        if (index == 1)
            mCanvas.fill(Qt::transparent);
        const QRect area(f.Left, f.Top, f.Width, f.Height);
        // The area has to be saved before the frame is painted over it, so that it can be put back
        // below.
        if (f.Disposal == 3)
            mSaved = mCanvas.copy(area);
        {
            QPainter cp(&mCanvas);
            cp.drawImage(area.topLeft(), frame);
        }
        const QSize size = stretching ? s.ControlSize : ImageSize();
        if (size.width() >= 1 && size.height() >= 1)
            target.drawImage(QRect(QPoint(s.OffsetX, s.OffsetY), size), mCanvas);
        // Disposal happens after the canvas has been shown, which leaves it ready for the next
        // frame.
        if (f.Disposal == 2) {
            QPainter cp(&mCanvas);
            // Source mode replaces pixels. With the default mode, painting transparent over the
            // area would change nothing.
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.fillRect(area, Qt::transparent);
        } else if (f.Disposal == 3 && !mSaved.isNull()) {
            QPainter cp(&mCanvas);
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.drawImage(area.topLeft(), mSaved);
        }
    }
    target.restore();
}

void cGIFFrames::Mirror(int from, int to, int fromFrame)
{
    // Only the bits that differ need a flip: from 1 to 3 gives 2, vertical alone. Since flips are
    // applied in place, from must be the orientation the frames have now.
    const int d = (from ^ to) & 3;
    if (d == 0 || !IsLoaded())
        return;
    const bool horizontal = d & 1, vertical = d & 2;
    for (int i = fromFrame; i <= mBuilt; ++i) {
        tyGIFFrame& f = mStream.Frames[i - 1];
        // In an image 100 wide, a frame at 10 with width 30 moves to 60; a second flip brings it
        // back to 10.
        if (horizontal)
            f.Left = mStream.ImageWidth - (f.Left + f.Width);
        if (vertical)
            f.Top = mStream.ImageHeight - (f.Top + f.Height);
        // An empty frame has no pixels to flip (its copy would be a null image).
        if (f.Width <= 0 || f.Height <= 0)
            continue;
        const QImage area = mStrip.copy(f.Position, 0, f.Width, f.Height).mirrored(horizontal, vertical);
        if (area.isNull())
            continue;
        // The strip has one byte per pixel, so f.Width is also the byte count of a row, and
        // neighbouring frames are not touched.
        for (int y = 0; y < f.Height && y < mStrip.height(); ++y)
            memcpy(mStrip.scanLine(y) + f.Position, area.constScanLine(y), f.Width);
    }
    if (!mCanvas.isNull())
        mCanvas = mCanvas.mirrored(horizontal, vertical);
}
