#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// The main window's pictures: the trees' 16 x 16 icons, the button picture, the logo and the
// client area's background.
namespace MainPictures {

// The icon of an image key of the trees (an empty icon for an unknown key).
QIcon TreeIcon(const QString& key);
// The schedule button's picture.
QImage SchedulePicture();
// The logo painted into the background, on the given colour (&HBBGGRR).
QImage Logo(quint32 backColour, quint32 textColour);
// The client area's background: filled with the logo's top-left colour, the logo 20 pixels
// from the right and 12 from the bottom edge.
QImage Background(QSize size, const QImage& logo);

} // namespace MainPictures
