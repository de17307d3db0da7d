/*
 * Wraps one graphics object with its type and size, and converts whichever kind it holds into a
 * QImage.
 */
#include "services/StdPicture.h"

#include <QPainter>

StdPicture::StdPicture(GraphicsHandle handle, enPictureType type, QSize extent, bool ownsHandle)
    : mHandle(std::move(handle))
    , mType(type)
    , mExtent(extent)
    , mOwnsHandle(ownsHandle)
{
}

QImage StdPicture::ToImage() const
{
    if (const auto* image = std::get_if<QImage>(&mHandle))
        return *image;
    if (const auto* pixmap = std::get_if<QPixmap>(&mHandle))
        return pixmap->toImage();
    // An icon has no single size, so the stored extent decides which pixmap is asked for.
    if (const auto* icon = std::get_if<QIcon>(&mHandle))
        return icon->pixmap(mExtent).toImage();
    if (const auto* picture = std::get_if<QPicture>(&mHandle)) {
        // A recorded drawing is painted onto a transparent image, which needs a size above zero in
        // both directions.
        if (mExtent.isEmpty())
            return {};
        QImage image(mExtent, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawPicture(0, 0, *picture);
        return image;
    }
    return {};
}
