/*
 * Draws the cart editor's toolbar icons in code and maps audio toolbar keys to picture names and
 * captions. A caller passes a toolbar key to AudioButtonImage and hands the resulting name to
 * ToolbarPicture, which looks up a drawing function, runs it on a transparent 16 x 16 image and
 * returns an icon with a disabled look. The drawing functions share a few helpers and one palette,
 * and use pixel coordinates of that small image directly. Helpers leave their pen and brush set on
 * the painter, so a drawing sets its own before it draws further shapes.
 */
#include "breakfill/cart_editor/FluvoEditPictures.h"

#include "controls/render/GraphicFunctions.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace FluvoEditPictures {

namespace {

// The pictures' own palette: they are pictures, drawn once, not skinned surfaces.
const QColor kInk(0x30, 0x30, 0x30), kPaper(0xFF, 0xFF, 0xFF), kGreen(0x20, 0x90, 0x40), kBlue(0x30, 0x60, 0xC0),
    kRed(0xC0, 0x30, 0x30), kWave(0x20, 0x70, 0xB0), kYellow(0xE8, 0xB8, 0x40);

using Painter = std::function<void(QPainter&)>;

// Draws a zigzag that passes for audio, one line segment per pixel. The sine advances 1.3 radians
// a pixel and is weighted 0.4, 0.7 and 1.0 in turn, so the peaks look uneven. With left 1, mid 8
// and amplitude 4, the line starts at y 8 and the next point is 8 - 4 * 0.96 * 0.7, about 5.3. The
// amplitude is therefore the furthest the line can stray from mid.
void wave(QPainter& p, int left, int right, int mid, double amplitude, const QColor& c = kWave)
{
    QPainterPath path;
    for (int x = left; x <= right; ++x) {
        const double y = mid - amplitude * std::sin((x - left) * 1.3) * (0.4 + 0.6 * ((x - left) % 3) / 2.0);
        if (x == left)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(QPen(c, 1.2));
    // drawPath also fills with the current brush, so a brush left by an earlier shape would fill
    // in the wave.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The fill is opaque: a page drawn later hides what lies beneath it, which is how the "copy"
// picture gets its overlapping sheets. Anything meant to show on the page has to be drawn after
// it.
void page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
}

// The two points must differ, because the direction is found by dividing by their distance. The
// head reaches 1.5 beyond the end point, so the visible tip lies further on than the coordinates
// given.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(QPen(c, 1.6));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    // u is the unit vector along the arrow and n the one at right angles to it; the head is built
    // from both and so turns with any direction.
    const QPointF u = d / len, n(-u.y(), u.x());
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    // For an arrow from (8, 13) to (15, 13), u is (1, 0) and n is (0, 1): the tip lies at (16.5,
    // 13) and the back corners at (11.5, 16) and (11.5, 10). What passes the image's edge is cut
    // off.
    p.drawPolygon(QPolygonF({to + u * 1.5, to - u * 3.5 + n * 3.0, to - u * 3.5 - n * 3.0}));
}

// Points right; x and y give the upper left corner and size the height, with the width 0.85 of it.
// At (4, 2) with size 12 the tip is at (14.2, 8) and the lower corner at (4, 14).
void triangle(QPainter& p, double x, double y, double size, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x + size * 0.85, y + size / 2), QPointF(x, y + size)}));
}

// The two directions are mirror images about x = 8, so each x of one is 16 minus that of the
// other. A change to one curve or head needs the same change in the other to keep undo and redo a
// matching pair.
void curvedArrow(QPainter& p, bool back)
{
    QPainterPath path;
    if (back) {
        path.moveTo(13, 12);
        path.cubicTo(13, 4, 6, 3, 3, 7);
    } else {
        path.moveTo(3, 12);
        path.cubicTo(3, 4, 10, 3, 13, 7);
    }
    p.setPen(QPen(kBlue, 1.8));
    // The curve is open, and a brush would fill the area between it and the line joining its ends.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    if (back)
        p.drawPolygon(QPolygonF({QPointF(1, 4), QPointF(7, 7), QPointF(2, 10)}));
    else
        p.drawPolygon(QPolygonF({QPointF(15, 4), QPointF(9, 7), QPointF(14, 10)}));
}

// Both diagonals run from corner to corner of a square with its upper left corner at x, y;
// "deletesection" lays it over a wave, while "delete" shows it alone.
void cross(QPainter& p, int x, int y, int size)
{
    p.setPen(QPen(kRed, 2.0));
    p.drawLine(x, y, x + size, y + size);
    p.drawLine(x + size, y, x, y + size);
}

// The grey panel behind several of the section pictures. It fills the area from (0, 2) to (15,
// 13), so it has to be drawn first or it would cover the wave.
void frame(QPainter& p)
{
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawRect(0, 2, 15, 11);
}

// The table is built on the first call and kept, so the reference stays valid. Names are matched
// exactly, including case. Each entry draws in a 16 x 16 space and may assume an empty,
// transparent background.
const QHash<QString, Painter>& painters()
{
    static const QHash<QString, Painter> all = {
        {"play", [](QPainter& p) { triangle(p, 4, 2, 12, kGreen); }},
        {"playarrow",
         [](QPainter& p) {
             triangle(p, 2, 3, 10, kGreen);
             arrow(p, QPointF(8, 13), QPointF(15, 13), kInk);
         }},
        {"loop",
         [](QPainter& p) {
             p.setPen(QPen(kGreen, 1.8));
             p.setBrush(Qt::NoBrush);
             // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three
             // o'clock. Starting at 30 and sweeping 300 degrees leaves a gap of 60 on the right,
             // and the triangle sits over its upper end as the arrow head.
             p.drawArc(QRectF(2, 3, 12, 10), 30 * 16, 300 * 16);
             triangle(p, 11, 1, 6, kGreen);
         }},
        {"undo", [](QPainter& p) { curvedArrow(p, true); }},
        {"redo", [](QPainter& p) { curvedArrow(p, false); }},
        {"cut",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.4));
             p.drawLine(4, 1, 10, 10);
             p.drawLine(12, 1, 6, 10);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kRed, 1.4));
             p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
             p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
         }},
        {"copy",
         [](QPainter& p) {
             page(p, 1, 1, 9, 10);
             page(p, 6, 5, 9, 10);
             wave(p, 7, 14, 10, 2.5);
         }},
        {"paste",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kYellow);
             p.drawRect(2, 2, 11, 13);
             p.setBrush(kInk);
             p.drawRect(5, 1, 5, 3);
             page(p, 6, 6, 8, 9);
             wave(p, 7, 13, 10, 2.5);
         }},
        {"exportsection",
         [](QPainter& p) {
             frame(p);
             wave(p, 1, 9, 8, 4);
             arrow(p, QPointF(8, 8), QPointF(15, 8), kGreen);
         }},
        {"exportsectionhditem",
         [](QPainter& p) {
             page(p, 8, 3, 7, 10);
             wave(p, 0, 7, 8, 4);
             arrow(p, QPointF(4, 14), QPointF(12, 14), kGreen);
         }},
        {"exporttopad",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(QColor(0xD0, 0xD8, 0xF0));
             // Two rows of two pads: x is 8 or 12 and y is 6 or 11, each pad 3 wide and 4 high, so
             // the last one ends at (15, 15).
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 2; ++c)
                     p.drawRect(8 + c * 4, 6 + r * 5, 3, 4);
             wave(p, 0, 7, 8, 4);
         }},
        {"deletesection",
         [](QPainter& p) {
             frame(p);
             wave(p, 1, 14, 8, 4);
             cross(p, 5, 4, 7);
         }},
        {"erase",
         [](QPainter& p) {
             frame(p);
             wave(p, 1, 4, 8, 4);
             wave(p, 12, 14, 8, 4);
             // The flat line at mid height joins the two pieces of wave, showing that the audio is
             // gone while its length remains; "deletesection" crosses the wave out instead.
             p.setPen(QPen(kWave, 1.2));
             p.drawLine(5, 8, 11, 8);
         }},
        {"stereo",
         [](QPainter& p) {
             wave(p, 1, 14, 4, 3);
             wave(p, 1, 14, 12, 3, kGreen);
         }},
        {"silence",
         [](QPainter& p) {
             frame(p);
             wave(p, 1, 4, 8, 4);
             p.setPen(QPen(kRed, 1.4));
             p.drawLine(5, 8, 10, 8);
             wave(p, 11, 14, 8, 4);
         }},
        {"deletesilence",
         [](QPainter& p) {
             frame(p);
             wave(p, 1, 6, 8, 4);
             wave(p, 9, 14, 8, 4);
             arrow(p, QPointF(2, 14), QPointF(7, 14), kRed);
             arrow(p, QPointF(14, 14), QPointF(9, 14), kRed);
         }},
        {"reverse",
         [](QPainter& p) {
             arrow(p, QPointF(2, 5), QPointF(14, 5), kBlue);
             arrow(p, QPointF(14, 11), QPointF(2, 11), kGreen);
         }},
        {"timestretch",
         [](QPainter& p) {
             wave(p, 4, 12, 5, 3);
             // Both arrows start at the same point and run outward, which gives one line with a
             // head at each end; "pitchshift" does the same upright.
             arrow(p, QPointF(8, 12), QPointF(15, 12), kBlue);
             arrow(p, QPointF(8, 12), QPointF(1, 12), kBlue);
         }},
        {"pitchshift",
         [](QPainter& p) {
             wave(p, 1, 9, 8, 4);
             arrow(p, QPointF(13, 8), QPointF(13, 1), kBlue);
             arrow(p, QPointF(13, 8), QPointF(13, 15), kBlue);
         }},
        {"compresswave",
         [](QPainter& p) {
             wave(p, 1, 14, 8, 2.5);
             arrow(p, QPointF(8, 0), QPointF(8, 5), kRed);
             arrow(p, QPointF(8, 16), QPointF(8, 11), kRed);
         }},
        {"compress",
         [](QPainter& p) {
             // This lined page belongs to the "audioformat" button, not to the "compress" one,
             // whose picture is "compresswave"; see AudioButtonImage.
             page(p, 2, 1, 11, 14);
             p.setPen(QPen(kBlue, 1.4));
             p.drawLine(4, 5, 11, 5);
             p.drawLine(4, 8, 11, 8);
             p.drawLine(4, 11, 9, 11);
         }},
        {"amplify",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(4, 6), QPointF(8, 2), QPointF(8, 14), QPointF(4, 10),
                                      QPointF(1, 10)}));
             p.setPen(QPen(kBlue, 1.4));
             p.setBrush(Qt::NoBrush);
             // Starting at -60 and sweeping 120 degrees centres each arc on three o'clock, so the
             // sound waves open to the right of the loudspeaker.
             p.drawArc(QRectF(6, 4, 6, 8), -60 * 16, 120 * 16);
             p.drawArc(QRectF(6, 1, 9, 14), -60 * 16, 120 * 16);
         }},
        {"normalise",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kWave);
             const int heights[] = {6, 11, 8, 12, 7};
             // The bars stand on y 15 and begin at x 1, 4, 7, 10 and 13. The tallest, 12 high,
             // starts at y 3, just under the dashed level line at y 2; a taller bar would touch or
             // cross that line.
             for (int i = 0; i < 5; ++i)
                 p.drawRect(1 + i * 3, 15 - heights[i], 2, heights[i]);
             p.setPen(QPen(kRed, 1.2, Qt::DashLine));
             p.drawLine(0, 2, 16, 2);
         }},
        {"fadein",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(QColor(0x90, 0xC0, 0xE8));
             p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(15, 2), QPointF(15, 14)}));
         }},
        {"fadeout",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(QColor(0x90, 0xC0, 0xE8));
             p.drawPolygon(QPolygonF({QPointF(1, 2), QPointF(15, 14), QPointF(1, 14)}));
         }},
        // The main toolbar's pictures.
        {"new", [](QPainter& p) { page(p, 3, 1, 10, 14); }},
        {"open",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kYellow);
             p.drawRect(1, 4, 13, 9);
             p.drawRect(1, 3, 5, 1);
         }},
        {"disk",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kBlue);
             p.drawRect(1, 1, 14, 14);
             // The white label and shutter lie inside the blue body, so they have to come after
             // it. The pen stays kInk and gives all three rectangles the same outline.
             p.setBrush(kPaper);
             p.drawRect(4, 1, 8, 5);
             p.drawRect(4, 9, 8, 6);
         }},
        {"saveas",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kBlue);
             p.drawRect(1, 1, 11, 11);
             p.setBrush(kPaper);
             p.drawRect(3, 1, 7, 4);
             p.setPen(QPen(kRed, 1.6));
             p.drawLine(8, 15, 15, 8);
         }},
        {"cameraadd",
         [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(QColor(0x70, 0x70, 0x70));
             p.drawRect(1, 5, 11, 8);
             p.drawRect(4, 3, 4, 2);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(6.5, 9), 2.5, 2.5);
             p.setPen(QPen(kGreen, 1.8));
             p.drawLine(13, 1, 13, 7);
             p.drawLine(10, 4, 16, 4);
         }},
        {"edit",
         [](QPainter& p) {
             wave(p, 1, 9, 9, 4);
             // darker(130) divides the colour's brightness by 1.3, which keeps the pencil visible
             // on a light toolbar.
             p.setPen(QPen(kYellow.darker(130), 2.5));
             p.drawLine(8, 14, 15, 3);
         }},
        {"importwave",
         [](QPainter& p) {
             wave(p, 7, 15, 8, 4);
             arrow(p, QPointF(0, 8), QPointF(7, 8), kGreen);
         }},
        {"exportwave",
         [](QPainter& p) {
             wave(p, 0, 8, 8, 4);
             arrow(p, QPointF(8, 8), QPointF(15, 8), kGreen);
         }},
        {"delete", [](QPainter& p) { cross(p, 3, 3, 10); }},
        {"descriptions",
         [](QPainter& p) {
             page(p, 1, 2, 14, 12);
             p.setPen(QPen(kInk, 1.2));
             // Gives three text lines, at y 5, 8 and 11, inside the page that spans y 2 to 14.
             for (int y = 5; y <= 11; y += 3)
                 p.drawLine(3, y, 13, y);
         }},
        {"toggletiming",
         [](QPainter& p) {
             wave(p, 1, 14, 9, 4);
             p.setPen(QPen(kRed, 1.4));
             p.drawLine(5, 1, 5, 15);
             p.setPen(QPen(kGreen, 1.4));
             p.drawLine(11, 1, 11, 15);
         }},
        {"info",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawEllipse(1, 1, 14, 14);
             p.setBrush(kPaper);
             p.drawRect(7, 7, 2, 6);
             p.drawRect(7, 3, 2, 2);
         }},
    };
    return all;
}

} // namespace

// Draws the picture afresh on each call, so a caller that needs it often should keep the icon. As
// it goes through QPixmap, it needs a running GUI application.
QIcon ToolbarPicture(const QString& image)
{
    const auto it = painters().constFind(image);
    // An unknown name gives a null icon rather than an error, so a misspelt name shows up only as
    // a button without a picture.
    if (it == painters().cend())
        return {};
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the drawings leave much of the area untouched, so it
    // has to be cleared first.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap, so the
        // drawing is finished by the time it is read.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        (*it)(p);
    }
    // The style's faint disabled picture reads as enabled: disabled buttons show it embossed.
    return GraphicFunctions::WithDisabledLook(QIcon(QPixmap::fromImage(img)));
}

// Toolbar keys and picture names are separate sets that differ in places: "compress" maps to
// "compresswave", "audioformat" to "compress", and "delete" to "deletesection", since "delete"
// itself is the main toolbar's cross. Passing a key straight to ToolbarPicture could therefore
// show the wrong picture.
QString AudioButtonImage(const QString& key)
{
    static const QHash<QString, QString> images = {
        {"playmode", "play"},
        {"undo", "undo"},
        {"redo", "redo"},
        {"cut", "cut"},
        {"copy", "copy"},
        {"exportsectiontowav", "exportsection"},
        {"exportsectiontohditem", "exportsectionhditem"},
        {"exportsectiontopad", "exporttopad"},
        {"paste", "paste"},
        {"delete", "deletesection"},
        {"erase", "erase"},
        {"stereo", "stereo"},
        {"silence", "silence"},
        {"deletesilence", "deletesilence"},
        {"reverse", "reverse"},
        {"timestretch", "timestretch"},
        {"pitchshift", "pitchshift"},
        {"compress", "compresswave"},
        {"amplify", "amplify"},
        {"normalise", "normalise"},
        {"fadein", "fadein"},
        {"fadeout", "fadeout"},
        {"audioformat", "compress"},
        {"rmsnormalise", "normalise"},
    };
    // A key without an entry, such as the separator "editsep", gives a null string, for which
    // ToolbarPicture in turn has no picture. Unlike AudioCommandAvailable, the lookup minds the
    // case of the key.
    return images.value(key);
}

// Holds the same keys as AudioButtonImage, so a new toolbar button needs an entry in both tables;
// with one missing it lacks its picture or its text. The captions can differ from the keys, as
// "amplify" reads "Volume" and "stereo" reads "Channels".
QString AudioButtonCaption(const QString& key)
{
    static const QHash<QString, QString> captions = {
        {"playmode", "Play"},
        {"undo", "Undo"},
        {"redo", "Redo"},
        {"cut", "Cut"},
        {"copy", "Copy"},
        {"exportsectiontowav", "Export Section"},
        {"exportsectiontohditem", "Section to Cart"},
        {"exportsectiontopad", "Clip to Pad"},
        {"paste", "Paste"},
        {"delete", "Delete"},
        {"erase", "Erase"},
        {"stereo", "Channels"},
        {"silence", "Silence"},
        {"deletesilence", "Remove Silences"},
        {"reverse", "Reverse"},
        {"timestretch", "Time Stretch"},
        {"pitchshift", "Pitch Shift"},
        {"compress", "Compress"},
        {"amplify", "Volume"},
        {"normalise", "Normalise"},
        {"fadein", "Fade In"},
        {"fadeout", "Fade Out"},
        {"audioformat", "Audio Format"},
        {"rmsnormalise", "RMS Normalise"},
    };
    return captions.value(key);
}

} // namespace FluvoEditPictures
