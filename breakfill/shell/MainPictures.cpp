/*
 * Paints the window's pictures in code with QPainter, so no image files are loaded here. TreeIcon
 * picks a drawing by its key, lets the small helpers paint into a 16 x 16 image and keeps the
 * finished icon for the next call. The helpers work on the caller's painter and leave their pen
 * and brush set, so a later step either sets its own or builds on what is there. SchedulePicture
 * reuses the clock at three times the size. Logo and Background return a new image at each call.
 */
#include "breakfill/shell/MainPictures.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace MainPictures {

namespace {

// The pictures' own palette: they are pictures, drawn once, not skinned surfaces.
const QColor kFolder(0xE8, 0xB8, 0x40), kFolderDark(0xA0, 0x70, 0x10), kInk(0x30, 0x30, 0x30),
    kPaper(0xFF, 0xFF, 0xFF), kGreen(0x20, 0x90, 0x40), kBlue(0x30, 0x60, 0xC0), kRed(0xC0, 0x30, 0x30);

// Both states share the tab and the body. The open one gets a lighter, slanted front, which has to
// come last because it covers part of the body.
void folder(QPainter& p, bool open)
{
    p.setPen(kFolderDark);
    p.setBrush(kFolder);
    p.drawRect(1, 3, 6, 2);
    if (open) {
        p.drawRect(1, 4, 13, 9);
        p.setBrush(kFolder.lighter(120));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
    } else {
        p.drawRect(1, 4, 13, 9);
    }
}

void clock(QPainter& p, const QColor& face)
{
    p.setPen(kInk);
    p.setBrush(face);
    p.drawEllipse(1, 1, 13, 13);
    p.drawLine(8, 8, 8, 4);
    p.drawLine(8, 8, 11, 9);
}

void page(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(3, 1, 10, 13);
    // Gives text lines at y = 4, 7 and 10; the next step, 13, is past the limit.
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
}

void star(QPainter& p, int x, int y)
{
    // The strokes reach 3 pixels from the centre: at x = 12 they run from 9 to 15, so a centre
    // further right would be cut off by the edge of a 16 pixel picture.
    p.setPen(QPen(QColor(0xF0, 0xC0, 0x00), 2));
    p.drawLine(x - 3, y, x + 3, y);
    p.drawLine(x, y - 3, x, y + 3);
    p.drawLine(x - 2, y - 2, x + 2, y + 2);
    p.drawLine(x - 2, y + 2, x + 2, y - 2);
}

void pound(QPainter& p, const QColor& c)
{
    QFont f("Arial");
    // Sized in pixels, because a point size would vary with the device's dots per inch and might
    // not fit the picture.
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(0x00A3)));
}

} // namespace

// Keys are matched exactly, letter case and spelling included ("closedlocl"), so they have to
// agree with kImageKeys in MainTreesFN.cpp.
QIcon TreeIcon(const QString& key)
{
    // Painted once per picture: the trees are filled again at every log-in and settings change.
    static QHash<QString, QIcon> painted;
    // Pictures go with the application, not after it.
    static const bool cleared = (qAddPostRoutine([] { painted.clear(); }), true);
    Q_UNUSED(cleared);
    if (const auto it = painted.constFind(key); it != painted.constEnd())
        return *it;
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (key == "closed" || key == "closedlocl") {
        folder(p, false);
    } else if (key == "open" || key == "openlock" || key == "openimport" || key == "openexport") {
        folder(p, true);
    } else if (key == "clock") {
        clock(p, kPaper);
    } else if (key == "clockpanel") {
        clock(p, QColor(0xD0, 0xE0, 0xF8));
    } else if (key == "logs" || key == "scheduledlog") {
        page(p);
        if (key == "scheduledlog") {
            // The disc has no pen of its own: it keeps the ink outline that page() left set.
            p.setBrush(kBlue);
            p.drawEllipse(8, 8, 7, 7);
        }
    } else if (key == "hditems" || key == "speaker") {
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(6, 6), QPoint(10, 2), QPoint(10, 14), QPoint(6, 10), QPoint(2, 10)}));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this runs from -60
        // to +60 degrees and bulges to the right of the cone.
        p.drawArc(9, 4, 6, 8, -60 * 16, 120 * 16);
    } else if (key == "cd") {
        p.setPen(kInk);
        p.setBrush(QColor(0xC8, 0xD0, 0xE0));
        p.drawEllipse(1, 1, 14, 14);
        p.setBrush(kPaper);
        p.drawEllipse(6, 6, 4, 4);
    } else if (key == "importaudio" || key == "importfile") {
        page(p);
        p.setPen(QPen(kGreen, 2));
        p.drawLine(1, 12, 7, 12);
        p.drawLine(5, 10, 7, 12);
        p.drawLine(5, 14, 7, 12);
    } else if (key == "new") {
        page(p);
        star(p, 11, 4);
    } else if (key == "heads" || key == "headnew") {
        p.setPen(kInk);
        p.setBrush(QColor(0xF0, 0xD0, 0xB0));
        p.drawEllipse(4, 1, 8, 8);
        p.setBrush(kBlue);
        p.drawRoundedRect(2, 9, 12, 6, 3, 3);
        if (key == "headnew")
            star(p, 12, 4);
    } else if (key == "pound") {
        pound(p, kGreen);
    } else if (key == "poundnew") {
        pound(p, kGreen);
        star(p, 12, 4);
    } else if (key == "poundwhite") {
        pound(p, kPaper);
    } else if (key == "ear") {
        // The adverts report's own sets.
        p.setPen(kInk);
        p.setBrush(QColor(0xF0, 0xC8, 0xA0));
        QPainterPath outer;
        outer.moveTo(5, 13);
        outer.cubicTo(2, 9, 2, 2, 8, 1.5);
        outer.cubicTo(13, 1.5, 14, 7, 11, 9.5);
        outer.cubicTo(9, 11, 10, 14.5, 7, 14.5);
        outer.closeSubpath();
        p.drawPath(outer);
        p.setBrush(Qt::NoBrush);
        QPainterPath inner;
        inner.moveTo(6, 9);
        inner.cubicTo(5, 5, 7, 4, 9, 4.5);
        inner.cubicTo(11, 5, 11, 7.5, 9, 8.5);
        p.drawPath(inner);
    } else {
        // An unknown key leaves before the store below, so the cache holds painted pictures only.
        return {};
    }
    // Painting has to be finished before the image is turned into a pixmap.
    p.end();
    return painted[key] = QIcon(QPixmap::fromImage(img));
}

QImage SchedulePicture()
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The clock is laid out for 16 units; 16 x 3 fills the 48 pixels, and pen widths grow with it.
    p.scale(3, 3);
    clock(p, kPaper);
    p.setPen(QPen(kRed, 1.5));
    // Starts at twelve o'clock (90 degrees); the negative span goes clockwise by 120 degrees, to
    // four o'clock.
    p.drawArc(1, 1, 13, 13, 90 * 16, -120 * 16);
    return img;
}

QImage Logo(quint32 backColour, quint32 textColour)
{
    QImage img(300, 64, QImage::Format_RGB32);
    img.fill(cGeneralFunctions::ToQColor(backColour));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor text = cGeneralFunctions::ToQColor(textColour);
    QFont big("Arial");
    big.setPixelSize(30);
    big.setBold(true);
    p.setFont(big);
    p.setPen(text);
    p.drawText(QRect(0, 0, 300, 40), Qt::AlignRight | Qt::AlignVCenter, "Corvane Breakfill");
    QFont small("Tahoma");
    small.setPixelSize(13);
    p.setFont(small);
    p.drawText(QRect(0, 40, 300, 20), Qt::AlignRight | Qt::AlignVCenter, "Velmora radio advert scheduling");
    return img;
}

QImage Background(QSize size, const QImage& logo)
{
    // An image without width or height would be null and could not be painted, so an empty size
    // becomes at least 1 x 1.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(logo.isNull() ? QColor(Qt::gray) : logo.pixelColor(0, 0));
    if (!logo.isNull()) {
        QPainter p(&img);
        // An 800 x 600 area puts a 300 x 64 logo at 480, 524. In an area smaller than the logo the
        // position turns negative and the left or top part is cut off.
        p.drawImage(size.width() - logo.width() - 20, size.height() - logo.height() - 12, logo);
    }
    return img;
}

} // namespace MainPictures
