/*
 * Draws the jump buttons' pictures with QPainter instead of loading image files. A key is checked
 * against the list for the wanted size, then drawn either as text on a coloured tile, when glyphs
 * has it, or as a shape by drawShape. Shapes are laid out on a grid of 16 units, so one set of
 * coordinates serves both sizes. A new key needs a place in a list and either a glyph or a branch
 * in drawShape; without the latter its picture is fully transparent.
 */
#include "core/audiowall/JumpPictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace JumpPictures {

namespace {

QStringList large()
{
    return {"waveform", "cd",         "cassette",      "title",      "artist",         "info",
            "link",     "pound",      "dollar",        "euro",       "song",           "clock",
            "bin",      "closedfolder", "openfolder",  "computer",   "disks",          "email",
            "exclamation", "go",      "hammer",        "head",       "globe",          "key",
            "monitor",  "newspaper",  "velmoralogo",   "velmorapanel", "pages",        "playedrecently",
            "VLColourA", "VLBlackWhiteA", "VLColourB", "VLBlackWhiteB"};
}

QStringList small()
{
    // Shares its keys with large, except that it has left, right and their "dis" forms and lacks
    // pound, dollar and euro.
    return {"rightdis", "waveform", "cd",        "cassette",    "title",         "artist",       "info",
            "link",     "song",     "clock",     "bin",         "closedfolder",  "openfolder",   "computer",
            "disks",    "email",    "go",        "hammer",      "head",          "globe",        "key",
            "monitor",  "newspaper", "velmoralogo", "velmorapanel", "pages",     "left",         "leftdis",
            "right",    "exclamation", "playedrecently", "VLColourA", "VLBlackWhiteA", "VLColourB",
            "VLBlackWhiteB"};
}

// Keys drawn as a letter or sign on a tile, with the tile's colour.
struct tyGlyph {
    const char* Text;
    // Written without an alpha byte; QColor ignores alpha when made from a QRgb, so the tile is
    // opaque.
    QRgb Colour;
};

const QHash<QString, tyGlyph>& glyphs()
{
    static const QHash<QString, tyGlyph> g = {
        {"title", {"T", 0x3060A0}},      {"artist", {"A", 0x8040A0}},       {"info", {"i", 0x2080C0}},
        {"link", {"&&", 0x208060}},      {"pound", {"\u00A3", 0x207040}},   {"dollar", {"$", 0x207040}},
        {"euro", {"\u20AC", 0x207040}},  {"song", {"\u266B", 0x8040A0}},    {"disks", {"\u2261", 0x505050}},
        {"email", {"@", 0x2060C0}},      {"hammer", {"\u2692", 0x806030}},  {"head", {"\u263A", 0xC08030}},
        {"newspaper", {"\u2263", 0x505050}}, {"velmoralogo", {"V", 0xC03030}}, {"velmorapanel", {"VP", 0xC03030}},
        {"pages", {"\u00B6", 0x505050}}, {"playedrecently", {"\u21BA", 0xC06020}}, {"VLColourA", {"VL", 0xC03030}},
        {"VLBlackWhiteA", {"VL", 0x404040}}, {"VLColourB", {"vl", 0x3060C0}}, {"VLBlackWhiteB", {"vl", 0x404040}},
        {"exclamation", {"!", 0xD0A000}}, {"key", {"\u26B7", 0xA08020}},
    };
    return g;
}

void tile(QPainter& p, int s, QColor c)
{
    // The half-pixel inset puts a one-pixel border on pixel centres and keeps it inside the
    // picture. Pen and brush stay set afterwards, so callers choose their own before drawing on
    // the tile.
    p.setPen(c.darker(150));
    p.setBrush(c);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1.0, s - 1.0), s / 6.0, s / 6.0);
}

void drawShape(QPainter& p, const QString& key, int s)
{
    // One grid unit is 1 pixel at size 16 and 2 pixels at 32.
    const double u = s / 16.0;
    p.setRenderHint(QPainter::Antialiasing);
    if (key == "waveform") {
        tile(p, s, QColor(0x20, 0x50, 0x80));
        QPainterPath wave;
        wave.moveTo(2 * u, 8 * u);
        // Offsets from the middle line at 8; y grows downwards, so 3 is a dip to 11 and -5 a peak
        // at 3. The points run from x 3 to 13.4, between ends at 2 and 14.
        const double heights[] = {3, -5, 6, -2, 5, -6, 4, -3, 2};
        for (int i = 0; i < 9; ++i)
            wave.lineTo((3 + i * 1.3) * u, (8 + heights[i]) * u);
        wave.lineTo(14 * u, 8 * u);
        p.setPen(QPen(QColor(0x80, 0xFF, 0x80), std::max(1.0, u)));
        // Without this the brush left by tile would fill the area enclosed by the path.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    } else if (key == "cd") {
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(QColor(0xD8, 0xD8, 0xE8));
        p.drawEllipse(QRectF(u, u, 14 * u, 14 * u));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6.5 * u, 6.5 * u, 3 * u, 3 * u));
    } else if (key == "cassette") {
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.setBrush(QColor(0x50, 0x50, 0x50));
        p.drawRoundedRect(QRectF(u, 3 * u, 14 * u, 10 * u), u, u);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5 * u, 6 * u, 3 * u, 3 * u));
        p.drawEllipse(QRectF(9.5 * u, 6 * u, 3 * u, 3 * u));
    } else if (key == "clock" || key == "globe") {
        p.setPen(QPen(QColor(0x30, 0x30, 0x60), std::max(1.0, u)));
        p.setBrush(key == "clock" ? QColor(Qt::white) : QColor(0x80, 0xB0, 0xF0));
        p.drawEllipse(QRectF(u, u, 14 * u, 14 * u));
        if (key == "clock") {
            p.drawLine(QPointF(8 * u, 8 * u), QPointF(8 * u, 3.5 * u));
            p.drawLine(QPointF(8 * u, 8 * u), QPointF(11.5 * u, 8 * u));
        } else {
            p.drawLine(QPointF(u, 8 * u), QPointF(15 * u, 8 * u));
            p.drawEllipse(QRectF(5 * u, u, 6 * u, 14 * u));
        }
    } else if (key == "bin") {
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(QRectF(3 * u, 2.5 * u, 10 * u, 1.5 * u));
        QPolygonF body({QPointF(4 * u, 4 * u), QPointF(12 * u, 4 * u), QPointF(11 * u, 15 * u), QPointF(5 * u, 15 * u)});
        p.drawPolygon(body);
    } else if (key == "closedfolder" || key == "openfolder") {
        p.setPen(QColor(0x90, 0x70, 0x20));
        p.setBrush(QColor(0xF0, 0xC8, 0x50));
        p.drawRect(QRectF(u, 3 * u, 6 * u, 2 * u));
        p.drawRect(QRectF(u, 4.5 * u, 14 * u, 9.5 * u));
        // The open front is a slanted panel painted over the closed folder, so it has to come
        // last.
        if (key == "openfolder") {
            p.setBrush(QColor(0xFF, 0xE0, 0x80));
            p.drawPolygon(QPolygonF({QPointF(3 * u, 7 * u), QPointF(15.5 * u, 7 * u), QPointF(14 * u, 14 * u),
                                     QPointF(u, 14 * u)}));
        }
    } else if (key == "computer" || key == "monitor") {
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(u, 2 * u, 14 * u, 9 * u));
        p.setBrush(QColor(0x30, 0x60, 0xA0));
        p.drawRect(QRectF(2.5 * u, 3.5 * u, 11 * u, 6 * u));
        // Back to the case's grey after the blue screen, for the base or the stand.
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        if (key == "computer")
            p.drawRect(QRectF(2 * u, 12.5 * u, 12 * u, 2.5 * u));
        else
            p.drawRect(QRectF(6 * u, 11 * u, 4 * u, 3 * u));
    } else if (key == "go" || key == "right" || key == "rightdis" || key == "left" || key == "leftdis") {
        // Keys ending in "dis" get the grey arrow. Only keys starting with "left" point left, so
        // "go" points right.
        const bool dis = key.endsWith("dis");
        p.setPen(Qt::NoPen);
        p.setBrush(dis ? QColor(0xA0, 0xA0, 0xA0) : key == "go" ? QColor(0x20, 0xA0, 0x40) : QColor(0x20, 0x20, 0x20));
        const bool left = key.startsWith("left");
        QPolygonF arrow = left ? QPolygonF({QPointF(11 * u, 3 * u), QPointF(11 * u, 13 * u), QPointF(4 * u, 8 * u)})
                               : QPolygonF({QPointF(5 * u, 3 * u), QPointF(5 * u, 13 * u), QPointF(12 * u, 8 * u)});
        p.drawPolygon(arrow);
    }
}

} // namespace

QStringList LargeKeys()
{
    return large();
}

QStringList SmallKeys()
{
    return small();
}

QPixmap Picture(const QString& key, int size)
{
    // Sizes up to 16 give a 16-pixel picture and anything above gives 32, and the list follows
    // that choice. So "left" at 32 and "euro" at 16 both give a null picture.
    const QStringList keys = size <= 16 ? small() : large();
    if (!keys.contains(key))
        return {};
    const int s = size <= 16 ? 16 : 32;
    QPixmap pm(s, s);
    // A new pixmap's content is undefined, and the area round a tile or shape must let the button
    // show through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (const auto g = glyphs().find(key); g != glyphs().end()) {
        p.setRenderHint(QPainter::Antialiasing);
        tile(p, s, QColor(g->Colour));
        QFont f = p.font();
        f.setBold(true);
        // Counted in decoded characters, so the euro sign is one. A single sign gets a font of 12
        // or 24 pixels, longer text 7 or 14, as 16 * 9 / 20 is 7 in whole numbers.
        f.setPixelSize(QString(g->Text).size() > 1 ? s * 9 / 20 : s * 3 / 4);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QString(g->Text).replace("&&", "&"));
    } else {
        drawShape(p, key, s);
    }
    return pm;
}

} // namespace JumpPictures
