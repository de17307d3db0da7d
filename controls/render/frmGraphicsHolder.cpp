/*
 * Computes the skin's grey template bitmaps pixel by pixel. The constructor builds each original
 * once and starts its rendered copy from it. Box templates come from DrawBoxTemplate, fed with the
 * rim greys of one 30 x 30 quadrant at a time. Tab templates come from MakeVerticalTabs, which
 * picks a grey by column and then rounds and shades it by row band; MakeTabs transposes the result
 * for horizontal strips.
 */
#include "controls/render/frmGraphicsHolder.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int MainGrey = 170;
constexpr int InnerGrey = 119;
constexpr int LightGrey = 198;

// A picture's pixels, written straight into their rows: the pictures are made pixel by pixel
// at every start.
struct Canvas {
    // The picture must have 32 bits per pixel and outlive the canvas, which keeps only a raw
    // pointer into it. bits() detaches a shared QImage first, so the writes do not reach other
    // copies.
    explicit Canvas(QImage& img)
        : Bits(reinterpret_cast<QRgb*>(img.bits())), Stride(img.bytesPerLine() / qsizetype(sizeof(QRgb))),
          Width(img.width()), Height(img.height())
    {
    }
    QRgb* Bits;
    qsizetype Stride;
    int Width, Height;
};

// Greys are clamped to a byte and pixels outside the picture are dropped, so callers need no
// bounds checks.
void Put(const Canvas& img, int x, int y, int grey)
{
    grey = std::clamp(grey, 0, 255);
    if (x >= 0 && y >= 0 && x < img.Width && y < img.Height)
        img.Bits[y * img.Stride + x] = qRgb(grey, grey, grey);
}

struct BoxShape {
    int ox, oy;      // origin of the quadrant
    int corner;      // size of the corner pieces
    int body;        // grey of the body
    std::vector<int> top, left, bottom, right; // rims from the outer side inward
    bool rounded;    // corners rounded within the corner pieces
    int outside;     // grey outside the curve
    bool squareHighlights; // light top-left and dark bottom-right corner pixels
};

// A rim may be shorter than the depth asked for: with {110, 132, 154}, depth 1 gives 132 and depth
// 3 the body. An empty rim gives the body right from the edge.
int Profile(const std::vector<int>& p, int depth, int body)
{
    return depth < static_cast<int>(p.size()) ? p[depth] : body;
}

void DrawBoxTemplate(QImage& img, const BoxShape& s)
{
    const Canvas canvas(img);
    constexpr int size = 30;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dt = y, db = size - 1 - y, dl = x, dr = size - 1 - x;
            int v = s.body;
            const int c = s.corner;
            const bool inCornerX = dl < c || dr < c;
            const bool inCornerY = dt < c || db < c;
            // In a corner piece the rim follows a quarter circle of radius c around the piece's
            // inner corner. With c = 8, pixel (0, 0) lies about 10.6 from (8, 8) and takes the
            // outside grey; pixel (2, 2) lies about 7.8 away, so its depth is 0 and it takes the
            // first rim value.
            if (s.rounded && inCornerX && inCornerY) {
                const double cx = dl < c ? c : size - c;
                const double cy = dt < c ? c : size - c;
                const double dx = (x + 0.5) - cx, dy = (y + 0.5) - cy;
                const double dist = std::sqrt(dx * dx + dy * dy);
                if (dist > c) {
                    v = s.outside;
                } else {
                    const int depth = static_cast<int>(std::floor(c - dist));
                    if (std::abs(dy) >= std::abs(dx))
                        v = Profile(dt < c ? s.top : s.bottom, depth, s.body);
                    else
                        v = Profile(dl < c ? s.left : s.right, depth, s.body);
                }
            } else {
                // The nearest side's rim wins; top and left before bottom and right.
                const int m = std::min({dt, db, dl, dr});
                if (m == dt)
                    v = Profile(s.top, dt, s.body);
                else if (m == dl)
                    v = Profile(s.left, dl, s.body);
                else if (m == db)
                    v = Profile(s.bottom, db, s.body);
                else
                    v = Profile(s.right, dr, s.body);
                // Overrides the rims in two 3 x 3 corners: the top left runs from 211 at the tip
                // down to 179, the bottom right from 99 at the tip up to 131.
                if (s.squareHighlights) {
                    if (dt < 3 && dl < 3)
                        v = 211 - 8 * (dt + dl);
                    else if (db < 3 && dr < 3)
                        v = 99 + 8 * (db + dr);
                }
            }
            Put(canvas, s.ox + x, s.oy + y, v);
        }
    }
}

// Tabs beside a vertical edge: rows run along the strip, columns across it.
struct TabGeometry {
    int width;        // 68 or 100
    int end;          // depth of the tab end: 24 or 39
    int nearEdge;     // first column of the near opposite edge: 25 or 40
    int farEdge;      // first column of the far opposite edge: 34 or 50
};

enum class Band { Start, FirstStart, Middle, End, LastEnd };

struct RowInfo {
    bool selected;
    Band band;
    int row; // 0..8 within the band
};

RowInfo RowOf(int r)
{
    // Clamping holds the row at 8 in bands longer than nine rows: strip row 50 is 14 rows into the
    // band that starts at 36 and still yields 8.
    auto at = [r](bool sel, Band b, int start) { return RowInfo{sel, b, std::clamp(r - start, 0, 8)}; };
    if (r < 9) return at(true, Band::FirstStart, 0);
    if (r < 18) return at(true, Band::Middle, 9);
    if (r < 27) return at(true, Band::End, 18);
    if (r < 36) return at(true, Band::Start, 27);
    if (r < 54) return at(true, Band::Middle, 36);
    if (r < 63) return at(false, Band::Start, 54);
    if (r < 72) return at(false, Band::Middle, 63);
    if (r < 81) return at(false, Band::End, 72);
    if (r < 100) return at(false, Band::Middle, 81);
    if (r < 109) return at(true, Band::LastEnd, 100);
    if (r < 118) return at(false, Band::FirstStart, 109);
    return at(false, Band::LastEnd, 118);
}

// Grey across a tab's near half at a depth from its outer side.
int NearColumn(const TabGeometry& g, bool selected, int c)
{
    if (c >= g.nearEdge) {
        // The page's dark rim in the last 4 pixels of the edge.
        static const int rim[4] = {192, 174, 140, 111};
        // k is negative in the first 5 columns of the edge, which stay light. The narrow edge ends
        // at k = 3; the wide one has one column more, where the min repeats 111.
        const int k = c - (g.nearEdge + 5);
        return k >= 0 ? rim[std::min(k, 3)] : LightGrey;
    }
    if (selected) {
        static const int hi[3] = {222, 214, 206};
        return c < 3 ? hi[c] : LightGrey;
    }
    // An unselected tab is main grey until 6 columns before its end and then fades into light
    // grey: for an end of 24, columns 18 to 21 take the shadow and column 22 is light.
    const int shadowAt = g.end - 6;
    static const int shadow[4] = {178, 187, 192, 195};
    if (c < shadowAt)
        return MainGrey;
    if (c < shadowAt + 4)
        return shadow[c - shadowAt];
    return LightGrey;
}

int FarColumn(const TabGeometry& g, bool selected, int c)
{
    if (c < g.farEdge)
        return LightGrey;
    if (c < g.farEdge + 9) {
        static const int rim[3] = {196, 194, 195};
        const int k = c - g.farEdge;
        return k < 3 ? rim[k] : LightGrey;
    }
    // Beyond the edge the far tab mirrors the near one, so depth counts back from the right: at
    // width 68, column 67 has depth 0 and column 43 has depth 24, already past the tab.
    const int depth = g.width - 1 - c;
    if (depth >= g.end)
        return LightGrey;
    return NearColumn(g, selected, depth);
}

QImage MakeVerticalTabs(const TabGeometry& g)
{
    QImage img(g.width, 127, QImage::Format_RGB32);
    const Canvas canvas(img);
    const int half = g.width / 2;
    for (int r = 0; r < 127; ++r) {
        const RowInfo info = RowOf(r);
        for (int c = 0; c < g.width; ++c) {
            const bool nearHalf = c < half;
            int v = nearHalf ? NearColumn(g, info.selected, c) : FarColumn(g, info.selected, c);
            const int depth = nearHalf ? c : g.width - 1 - c; // from the tab's outer side
            const bool inTab = depth < g.end;
            const bool onFarEdge = !nearHalf && c >= g.farEdge && c < g.farEdge + 9;
            const bool onNearEdge = nearHalf && c >= g.nearEdge;
            // Round the tab's outer corner at its start and end.
            const bool startBand = info.band == Band::Start || info.band == Band::FirstStart;
            const bool endBand = info.band == Band::End || info.band == Band::LastEnd;
            if ((startBand || endBand) && depth < 9) {
                // Rows count from the band's outer end, so one circle test of radius 9 serves both
                // kinds of band. At depth 2 and along 2 the distance is about 9.2 and the pixel
                // turns light; at 3 and 3 it is about 7.8 and keeps its grey.
                const int along = startBand ? info.row : 8 - info.row;
                const double dx = 9 - (depth + 0.5), dy = 9 - (along + 0.5);
                if (dx > 0 && dy > 0 && std::sqrt(dx * dx + dy * dy) > 9)
                    v = LightGrey;
            }
            // The max here only lightens and the min further down only darkens, so neither undoes
            // a stronger shade already chosen.
            if (info.band == Band::FirstStart && info.row < 2 && !(depth < 9))
                v = std::max(v, info.row == 0 ? 216 : 208);
            if (startBand && info.row == 0 && inTab && depth >= 9)
                v = std::max(v, 212);
            if (endBand && info.row >= 6) {
                static const int selShadow[3] = {160, 130, 111};
                static const int otherShadow[3] = {150, 120, 95};
                const int s = (info.selected ? selShadow : otherShadow)[info.row - 6];
                const bool acrossPage = info.band == Band::LastEnd;
                if (inTab || acrossPage || (!onNearEdge && !onFarEdge && acrossPage))
                    v = std::min(v, s);
            }
            Put(canvas, c, r, v);
        }
    }
    return img;
}

} // namespace

frmGraphicsHolder::frmGraphicsHolder()
{
    picOriginalPanels = MakePanels();
    picOriginalWave = MakeWave();
    for (int i = 0; i < 4; ++i)
        picOriginalTabs[i] = MakeTabs(i);
    // QImage shares pixels until one side is written, so these copies are cheap and recolouring
    // them leaves the originals intact.
    picRenderPanels = picOriginalPanels;
    picRenderWave = picOriginalWave;
    picRenderTabs = picOriginalTabs;
    picLogo = MakeLogo();
}

QImage frmGraphicsHolder::MakeLogo()
{
    QImage img(39, 39, QImage::Format_RGB32);
    img.fill(qRgb(159, 168, 208));
    QPainter p(&img);
    // Smoothed edges would blend the circle with the key colour; such pixels would no longer equal
    // it and would stay visible as a fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    p.drawEllipse(QRect(2, 2, 35, 35));
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QRect(5, 5, 29, 29));
    // A V of two strokes, the maker's initial.
    p.setPen(QPen(QColor(64, 64, 64), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QPainterPath v;
    v.moveTo(11, 11);
    v.lineTo(19.5, 28);
    v.lineTo(28, 11);
    p.setBrush(Qt::NoBrush);
    p.drawPath(v);
    return img;
}

QImage frmGraphicsHolder::MakePanels()
{
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(qRgb(MainGrey, MainGrey, MainGrey));
    // Darker bottom and right rims make the two outer boxes look raised, darker top and left rims
    // make the two inner ones look sunken.
    DrawBoxTemplate(img, {0, 0, 3, MainGrey, {171, 168, 167}, {171, 169, 168}, {110, 132, 154}, {110, 131, 154},
                          false, MainGrey, true});
    DrawBoxTemplate(img, {0, 30, 3, InnerGrey, {104, 111, 119}, {103, 110, 119}, {120, 119, 119}, {120, 119, 119},
                          false, InnerGrey, false});
    DrawBoxTemplate(img, {30, 0, 8, MainGrey, {163, 165, 167}, {}, {125, 139, 152, 161, 166}, {125, 139, 152, 161, 166},
                          true, LightGrey, false});
    DrawBoxTemplate(img, {30, 30, 8, InnerGrey, {74, 89, 101, 110, 115}, {74, 89, 102, 111, 116}, {112, 114, 116}, {},
                          true, MainGrey, false});
    return img;
}

QImage frmGraphicsHolder::MakeWave()
{
    QImage img(47, 28, QImage::Format_RGB32);
    const Canvas canvas(img);
    for (int x = 0; x < 47; ++x) {
        // The border runs from y = 22 at the left to 6 at the right, with a sine swing of 3 pixels
        // that is zero at both ends. In column 0, row 21 is still main grey and row 22 is light.
        const double boundary = 22.0 - x * 16.0 / 46.0 + 3.0 * std::sin(x * 2.0 * M_PI / 46.0);
        for (int y = 0; y < 28; ++y)
            Put(canvas, x, y, y + 0.5 > boundary ? LightGrey : MainGrey);
    }
    return img;
}

QImage frmGraphicsHolder::MakeTabs(int index)
{
    const bool wide = index >= 2;
    const TabGeometry g = wide ? TabGeometry{100, 39, 40, 50} : TabGeometry{68, 24, 25, 34};
    QImage vertical = MakeVerticalTabs(g);
    if (index % 2 == 0)
        return vertical;
    // Tabs beside a horizontal edge: rows and columns exchanged.
    QImage horizontal(vertical.height(), vertical.width(), QImage::Format_RGB32);
    auto* out = reinterpret_cast<QRgb*>(horizontal.bits());
    const qsizetype stride = horizontal.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = 0; y < vertical.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(vertical.constScanLine(y));
        for (int x = 0; x < vertical.width(); ++x)
            out[x * stride + y] = in[x];
    }
    return horizontal;
}
