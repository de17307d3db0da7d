/*
 * Paints small icons for profile locations and manager buttons onto transparent pixmaps. All
 * shapes are placed as fractions of the requested size, so one set of drawing steps serves any
 * size, while line widths have a lower limit. KindPicture builds its drive variants from the two
 * shared helpers, and CommandPicture draws its strokes directly.
 */
#include "controls/profiles/ProfilePicturesFN.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ProfilePicturesFN {

namespace {

// The light is centred on the body's height (0.35 + 0.175 = 0.525). The pen and brush stay changed
// on return, so later drawing must set its own.
void drawDrive(QPainter& p, int s, const QColor& body, const QColor& light)
{
    const QRectF r(s * 0.1, s * 0.35, s * 0.8, s * 0.35);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(body);
    p.drawRoundedRect(r, s * 0.06, s * 0.06);
    p.setBrush(light);
    p.drawEllipse(QPointF(s * 0.78, s * 0.525), s * 0.05, s * 0.05);
}

void drawNetworkLine(QPainter& p, int s)
{
    // Integer division gives 2 at size 32 but 0 below 16, hence the minimum of 1.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), qMax(1, s / 16)));
    // Starts at 0.7, the lower edge of the drive body.
    p.drawLine(QPointF(s * 0.5, s * 0.7), QPointF(s * 0.5, s * 0.9));
    p.drawLine(QPointF(s * 0.15, s * 0.9), QPointF(s * 0.85, s * 0.9));
}

} // namespace

QIcon KindPicture(const QString& kind, int s)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Kinds match in any letter case, unlike the commands in CommandPicture.
    const QString k = kind.toLower();
    if (k == "server") {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0x70, 0x80, 0xA0));
        p.drawRect(QRectF(s * 0.3, s * 0.08, s * 0.4, s * 0.84));
        p.setBrush(QColor(0x40, 0xD0, 0x40));
        // Three bars, with tops at 0.2, 0.42 and 0.64 of the size.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(s * 0.38, s * (0.2 + 0.22 * i), s * 0.24, s * 0.08));
    } else if (k == "network" || k == "networkdrive") {
        drawDrive(p, s, QColor(0xB0, 0xB8, 0xC8), k == "network" ? QColor(0x40, 0x80, 0xFF) : QColor(0x40, 0xD0, 0x40));
        drawNetworkLine(p, s);
        if (k == "network") {
            // drawDrive leaves its light colour as the brush, which would otherwise fill this
            // ring.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0x40, 0x80, 0xFF), qMax(1, s / 16)));
            p.drawEllipse(QPointF(s * 0.5, s * 0.18), s * 0.14, s * 0.14);
        }
    } else if (k == "lt") {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xE0, 0xE0, 0xE0));
        p.drawRect(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.4));
        p.drawRect(QRectF(s * 0.1, s * 0.65, s * 0.8, s * 0.12));
    } else {
        // Only "local" gets the amber light; "localdrive" and unknown kinds share the green one.
        drawDrive(p, s, QColor(0xC8, 0xC8, 0xC8), k == "local" ? QColor(0xFF, 0xC0, 0x40) : QColor(0x40, 0xD0, 0x40));
    }
    return QIcon(pm);
}

QIcon CommandPicture(const QString& command, int s)
{
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Size 16 gives about 2.67; sizes below 12 are held at 2.
    const qreal w = qMax<qreal>(2, s / 6.0);
    if (command == "add") {
        p.setPen(QPen(QColor(0x20, 0x90, 0x20), w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
    } else if (command == "delete") {
        p.setPen(QPen(QColor(0xC0, 0x20, 0x20), w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    } else {
        // Reached by "rename" and by any command not matched above, with a thinner stroke than the
        // other two.
        p.setPen(QPen(QColor(0x20, 0x40, 0xA0), w / 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.75, s * 0.25));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.45, s * 0.8));
    }
    return QIcon(pm);
}

} // namespace ProfilePicturesFN
