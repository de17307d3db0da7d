#pragma once

#include <QIcon>
#include <QImage>
#include <QPicture>
#include <QPixmap>
#include <QSize>
#include <variant>

// A graphics object as the picture helpers see it: a bitmap with its own bits (QImage, the
// device-independent kind), a screen-compatible bitmap (QPixmap; depth 1 is monochrome),
// a recorded drawing (QPicture, the metafile) or an icon. Empty when there is none.
using GraphicsHandle = std::variant<std::monostate, QImage, QPixmap, QPicture, QIcon>;

// A picture object wrapping one graphics object; it owns what it holds.
class StdPicture {
public:
    // Picture types, numbered as picture objects number them.
    enum enPictureType : qint16 {
        vbPicTypeNone = 0,
        vbPicTypeBitmap = 1,
        vbPicTypeMetafile = 2,
        vbPicTypeIcon = 3,
        vbPicTypeEMetafile = 4,
    };

    StdPicture(GraphicsHandle handle, enPictureType type, QSize extent, bool ownsHandle);

    enPictureType Type() const { return mType; }
    const GraphicsHandle& Handle() const { return mHandle; }
    // Pixels for bitmaps and icons; the drawing's right and bottom edges for a metafile.
    qint32 Width() const { return mExtent.width(); }
    qint32 Height() const { return mExtent.height(); }
    bool OwnsHandle() const { return mOwnsHandle; }
    // The picture drawn into an image of its size (a null image for an empty drawing).
    QImage ToImage() const;

private:
    GraphicsHandle mHandle;
    enPictureType mType = vbPicTypeNone;
    QSize mExtent;
    bool mOwnsHandle = true;
};
