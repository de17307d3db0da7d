// GIF files as the animated picture control reads them: the frame walk, decoding into the
// strip and canvas, mirroring and drawing.
#include "fuzz/FuzzSupport.h"

#include "controls/render/GIFFrameReader.h"
#include "controls/render/cGIFFrames.h"

#include <QImage>
#include <QPainter>

// Takes the whole input as one GIF, with no leading choice byte, through the bare frame walk and
// then loading and drawing; no results are compared here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw = bffuzz::Bytes(data, size);
    tyGIFStream stream;
    (void)GIFFrameReader::ReadFrames(raw, stream);

    cGIFFrames frames;
    if (!frames.Load(raw, true))
        return 0;
    frames.BuildRest();
    // Caps the drawing per input: a file of 100 frames draws only 1 to 4.
    const int count = std::min(frames.FrameCount(), 4);
    QImage target(48, 32, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // Declared after target so that it is destroyed first; a QPainter must not outlive its image.
    QPainter painter(&target);
    cGIFFrames::tyDrawSettings draw;
    draw.ControlSize = target.size();
    for (int i = 1; i <= count; ++i) {
        (void)frames.FrameImage(i);
        frames.DrawFrame(i, painter, draw);
    }
    frames.Mirror(0, 3);
    frames.Mirror(3, 1, 2);
    // The second pass draws after mirroring, with unequal scales and a negative offset.
    draw.ScaleX = 0.5f;
    draw.ScaleY = 2.0f;
    draw.OffsetX = -5;
    for (int i = 1; i <= count; ++i)
        frames.DrawFrame(i, painter, draw);
    return 0;
}
