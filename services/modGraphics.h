#pragma once

#include "services/StdPicture.h"

#include <QList>
#include <QRgb>
#include <QUuid>
#include <memory>

// Resampling bitmaps and wrapping graphics objects in picture objects.
namespace modGraphics {

// Kinds of bitmap ResizeBitmap makes.
enum enBitmapKind : qint32 {
    rbkAutomatic = 0,       // like the source: with its own bits when the source has them
    rbkDeviceDependent = 1, // screen-compatible (QPixmap)
    rbkDIBSection = 2,      // with its own bits at the asked depth (QImage)
};

// ResizeBitmap flags.
enum enResizeFlags : qint32 {
    rbfHalftonePalette = 1, // ignore the palette passed in; use a halftone one
    rbfReturnPalette = 2,   // screen-compatible result: hand the palette used back
    rbfDeletePalette = 4,   // the caller's palette is let go
    rbfAlwaysStretch = 8,   // with a palette in use, always stretch, in halftone mode
};

// Stretch modes as numbered by the drawing interface; 4 (halftone) resamples smoothly.
constexpr qint32 kStretchHalftone = 4;

// A new bitmap of width x height (0 keeps the source's, negative counts as its absolute
// value) at the asked depth (0 keeps the source's; 1, 4, 8, 16, 24 or 32) into which the
// source is copied or stretched; empty on failure. The source is left as it was. Depths
// of 8 or less use the palette (or a halftone palette).
GraphicsHandle ResizeBitmap(const GraphicsHandle& source, qint32 kind, qint32 width, qint32 height,
                            qint32 bitsPerPixel, qint32 stretchMode, QList<QRgb>& palette, qint32 flags);
// The shorter form some callers use: no palette, the kind chosen from the source.
GraphicsHandle ResizeBitmap(const GraphicsHandle& source, qint32 width, qint32 height, qint32 bitsPerPixel,
                            qint32 stretchMode, qint32 flags);

// Wraps a bitmap, metafile or icon in a picture object; none for anything else (which is
// then left alone whatever deleteOnFailure says).
std::shared_ptr<StdPicture> CreatePictureFromHandle(const GraphicsHandle& handle, bool ownsHandle,
                                                    const QList<QRgb>& palette, bool deleteOnFailure);
std::shared_ptr<StdPicture> CreatePictureFromHandle(const GraphicsHandle& handle, bool ownsHandle);

// The standard picture interface identifier {7BF80980-BF32-101A-8BBB-00AA00300CAB}.
QUuid BuildPictureIID();

// The 256-colour halftone palette: black and white first, then a 6 x 6 x 6 colour cube and greys.
QList<QRgb> HalftonePalette();

} // namespace modGraphics
