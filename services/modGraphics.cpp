/*
 * Resamples bitmaps to another size, depth or kind, and wraps bitmaps, drawings and icons in
 * StdPicture objects. ResizeBitmap reads the source into a QImage, settles size, depth, kind and
 * palette in that order, scales, and converts last to a QImage or a QPixmap. The source handle is
 * never changed; the palette is the one argument that may be written to. Failure gives an empty
 * handle or a null pointer, which callers must test for.
 */
#include "services/modGraphics.h"

#include <QBitmap>
#include <QPainter>
#include <cstdlib>

namespace modGraphics {

namespace {

bool IsValidDepth(qint32 bits)
{
    switch (bits) {
    // 0 is let through because ResizeBitmap takes it as the source's own depth and replaces it
    // before a format is chosen.
    case 0:
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

QImage::Format FormatForDepth(qint32 bits, bool alpha)
{
    switch (bits) {
    case 1:
        return QImage::Format_Mono;
    case 4:
    case 8:
        return QImage::Format_Indexed8; // 4-bit images are kept 8-bit with at most 16 colours
    case 16:
        return QImage::Format_RGB16;
    case 24:
        return QImage::Format_RGB888;
    default:
        // Alpha counts only here, as the 16 and 24-bit formats above have no room for it. Source
        // depths outside the list, such as 64, also end up here when the depth asked for is 0.
        return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
}

// The colours a depth can hold, taken from the front of the palette.
QList<QRgb> ColourTable(const QList<QRgb>& palette, qint32 bits)
{
    // 1 bit gives 2 colours, 4 bits 16 and 8 bits 256; a palette shorter than that is taken whole.
    const qsizetype most = qsizetype(1) << std::min(bits, 8);
    return palette.mid(0, std::min(most, palette.size()));
}

} // namespace

QList<QRgb> HalftonePalette()
{
    QList<QRgb> palette;
    palette.reserve(256);
    // These two must stay in front: the two colours ColourTable cuts for a 1-bit result are then
    // black and white.
    palette << qRgb(0, 0, 0) << qRgb(255, 255, 255);
    // Six levels per channel in steps of 51, from 0 to 255, make 216 entries.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette << qRgb(r * 51, g * 51, b * 51);
    // 218 entries are in place, so 38 greys follow, for i from 1 to 38. Dividing by 39 gives 6 up
    // to 248, which leaves out black and white, already present.
    for (int i = 1; palette.size() < 256; ++i) {
        const int grey = (i * 255) / 39;
        palette << qRgb(grey, grey, grey);
    }
    return palette;
}

GraphicsHandle ResizeBitmap(const GraphicsHandle& source, qint32 kind, qint32 width, qint32 height,
                            qint32 bitsPerPixel, qint32 stretchMode, QList<QRgb>& palette, qint32 flags)
{
    // Only bitmaps can be resampled.
    QImage src;
    bool hasOwnBits = false;
    if (const auto* image = std::get_if<QImage>(&source)) {
        src = *image;
        hasOwnBits = true;
    } else if (const auto* pixmap = std::get_if<QPixmap>(&source)) {
        // Drawings, icons and an empty handle match neither branch, leave src null and are turned
        // away just below.
        src = pixmap->toImage();
    }
    if (src.isNull())
        return {};
    // Checked before the palette is touched, so a refused depth leaves the caller's palette as it
    // was.
    if (!IsValidDepth(bitsPerPixel))
        return {};

    const int w = width == 0 ? src.width() : std::abs(width);
    const int h = height == 0 ? src.height() : std::abs(height);
    // A pixmap is asked for its own depth, because the image made from it can have a different
    // one.
    const int sourceDepth = std::get_if<QPixmap>(&source) ? std::get<QPixmap>(source).depth() : src.depth();
    const qint32 bits = bitsPerPixel == 0 ? sourceDepth : bitsPerPixel;
    if (kind == rbkAutomatic)
        kind = hasOwnBits ? rbkDIBSection : rbkDeviceDependent;

    QList<QRgb> used;
    const bool withPalette = bits <= 8;
    if (withPalette) {
        const bool callers = !palette.isEmpty() && !(flags & rbfHalftonePalette);
        // A copy, so clearing the caller's palette below does not disturb the colours used for the
        // conversion.
        used = callers ? palette : HalftonePalette();
        // For a screen-compatible result, returning the palette wins over deleting it. For a
        // result with its own bits the return flag has no effect and the delete flag still
        // applies.
        if ((flags & rbfReturnPalette) && kind == rbkDeviceDependent)
            palette = used;
        else if (flags & rbfDeletePalette)
            palette.clear();
    } else if (flags & rbfDeletePalette) {
        palette.clear();
    }

    // Copy when nothing changes size; otherwise stretch, smoothly in halftone mode.
    QImage scaled;
    if (withPalette && !(flags & rbfAlwaysStretch) && w == src.width() && h == src.height()) {
        scaled = src;
    } else {
        // At 8 bits rbfAlwaysStretch forces smooth scaling whatever stretchMode says; at 24 bits
        // the flag is ignored and only mode 4 is smooth.
        const bool smooth = (withPalette && (flags & rbfAlwaysStretch)) || stretchMode == kStretchHalftone;
        scaled = src.scaled(w, h, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    }
    if (scaled.isNull())
        return {};

    if (kind == rbkDIBSection) {
        const QImage::Format format = FormatForDepth(bits, src.hasAlphaChannel());
        // Threshold dithering gives each pixel a close colour from the table without a dot
        // pattern. At 4 bits it is the table of at most 16 colours that limits the 8-bit image.
        QImage result = withPalette
                            ? scaled.convertToFormat(format, ColourTable(used, bits), Qt::ThresholdDither)
                            : scaled.convertToFormat(format);
        if (result.isNull())
            return {};
        return result;
    }

    // Screen-compatible: a monochrome source stays monochrome.
    if (sourceDepth == 1) {
        QBitmap mono = QBitmap::fromImage(scaled.convertToFormat(QImage::Format_Mono), Qt::ThresholdDither);
        if (mono.isNull())
            return {};
        return QPixmap(mono);
    }
    // The depth asked for is not applied to a screen-compatible result; up to here it has only
    // steered the palette and the scaling.
    QPixmap result = QPixmap::fromImage(scaled);
    if (result.isNull())
        return {};
    return result;
}

GraphicsHandle ResizeBitmap(const GraphicsHandle& source, qint32 width, qint32 height, qint32 bitsPerPixel,
                            qint32 stretchMode, qint32 flags)
{
    // An empty palette that is thrown away afterwards: depths of 8 or less use the halftone one,
    // and rbfReturnPalette has no caller to hand it to.
    QList<QRgb> noPalette;
    return ResizeBitmap(source, rbkAutomatic, width, height, bitsPerPixel, stretchMode, noPalette, flags);
}

std::shared_ptr<StdPicture> CreatePictureFromHandle(const GraphicsHandle& handle, bool ownsHandle,
                                                    const QList<QRgb>& palette, bool deleteOnFailure)
{
    Q_UNUSED(deleteOnFailure); // a value that was not wrapped is simply dropped by the caller
    if (const auto* image = std::get_if<QImage>(&handle)) {
        if (image->isNull())
            return nullptr;
        // QImage shares its data until one copy is changed, so setting a colour table here leaves
        // the handle's image alone.
        QImage bitmap = *image;
        if (!palette.isEmpty() && bitmap.format() == QImage::Format_Indexed8)
            bitmap.setColorTable(palette.mid(0, bitmap.colorCount()));
        return std::make_shared<StdPicture>(bitmap, StdPicture::vbPicTypeBitmap, bitmap.size(), ownsHandle);
    }
    if (const auto* pixmap = std::get_if<QPixmap>(&handle)) {
        if (pixmap->isNull())
            return nullptr;
        return std::make_shared<StdPicture>(*pixmap, StdPicture::vbPicTypeBitmap, pixmap->size(), ownsHandle);
    }
    if (const auto* picture = std::get_if<QPicture>(&handle)) {
        // The extents are the drawing's right and bottom edges; 0 for an empty drawing.
        const QRect bounds = picture->boundingRect();
        // Bounds that start at (10, 5) and measure 100 x 50 give an extent of 110 x 55, so the
        // blank margin before the drawing is counted.
        const QSize extent = bounds.isValid() ? QSize(bounds.x() + bounds.width(), bounds.y() + bounds.height()) : QSize(0, 0);
        return std::make_shared<StdPicture>(*picture, StdPicture::vbPicTypeMetafile, extent, ownsHandle);
    }
    if (const auto* icon = std::get_if<QIcon>(&handle)) {
        if (icon->isNull())
            return nullptr;
        const QList<QSize> sizes = icon->availableSizes();
        // An icon may list no sizes at all; 32 x 32 is used then.
        const QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.first();
        return std::make_shared<StdPicture>(*icon, StdPicture::vbPicTypeIcon, size, ownsHandle);
    }
    return nullptr;
}

std::shared_ptr<StdPicture> CreatePictureFromHandle(const GraphicsHandle& handle, bool ownsHandle)
{
    return CreatePictureFromHandle(handle, ownsHandle, {}, true);
}

QUuid BuildPictureIID()
{
    return QUuid(0x7BF80980, 0xBF32, 0x101A, 0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
}

} // namespace modGraphics
