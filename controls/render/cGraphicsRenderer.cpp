/*
 * Holds the colour factors and text colours of a skin and draws boxes and tabs of varying size
 * from template images. A change of factors passes through RenderGraphics, which works on the
 * holder's templates, and then through Changed, which tells listeners. The drawing methods read
 * those templates and cut them into corners, edges and a middle, so that corners keep their size
 * while the rest stretches. The box type selects between the large and the curved variants.
 */
#include "controls/render/cGraphicsRenderer.h"

#include "controls/render/frmGraphicsHolder.h"

#include <QPainter>
#include <algorithm>
#include <exception>

using GraphicFunctions::RGB;

cGraphicsRenderer::cGraphicsRenderer()
    : mHolder(std::make_unique<frmGraphicsHolder>())
{
    GraphicFunctions::RenderGraphics(mHolder.get(), mFactors);
}

cGraphicsRenderer::~cGraphicsRenderer() = default;

// Fills out and returns true for a preset with fixed values. For gcpCustom or an unknown number it
// returns false and leaves out as it was.
bool cGraphicsRenderer::PresetOf(qint32 preset, tyPreset& out)
{
    constexpr OLE_COLOR black = 0, white = 0xFFFFFF;
    switch (preset) {
    case gcpGrey: out = {1.0f, 1.0f, 1.0f, black, white}; return true;
    case gcpBlue: out = {0.94f, 0.99f, 1.23f, static_cast<OLE_COLOR>(RGB(0, 61, 121)), white}; return true;
    case gcpStrawberries: out = {1.5f, 1.252941f, 1.123529f, black, white}; return true;
    case gcpBanana: out = {1.352941f, 1.352941f, 0.0f, black, white}; return true;
    case gcpGreenLeaf:
        out = {0.0f, 1.123529f, 0.5647059f, static_cast<OLE_COLOR>(RGB(0, 64, 0)), static_cast<OLE_COLOR>(RGB(0, 255, 0))};
        return true;
    case gcpOatmeal: out = {1.488235f, 1.394118f, 1.111765f, static_cast<OLE_COLOR>(RGB(177, 166, 132)), white}; return true;
    case gcpChocolate: out = {0.8235294f, 0.4117647f, 0.0f, white, white}; return true;
    case gcpMarine: out = {0.6882353f, 1.094118f, 1.5f, static_cast<OLE_COLOR>(RGB(0, 0, 128)), white}; return true;
    case gcpGunMetal: out = {0.6529412f, 0.6529412f, 0.6529412f, white, white}; return true;
    case gcpCorvanev2: out = {1.129412f, 1.129412f, 1.129412f, black, white}; return true;
    case gcpSilver: out = {1.311765f, 1.311765f, 1.311765f, 0x4F4F4F, white}; return true;
    default: return false;
    }
}

void cGraphicsRenderer::Changed()
{
    if (!mRaiseEvents)
        return;
    // A failing handler must not undo the colour change.
    try {
        emit FactorsChanged();
    } catch (...) {
    }
}

// Sets the three factors with a single rebuild and a single notification. Unlike SetFactor it does
// not compare with the old values, so setting the same factors again still rebuilds and notifies.
void cGraphicsRenderer::SetCustomFactors(float RedFactor, float GreenFactor, float BlueFactor)
{
    mFactors.RedCustomFactor = std::clamp(RedFactor, 0.0f, 2.0f);
    mFactors.GreenCustomFactor = std::clamp(GreenFactor, 0.0f, 2.0f);
    mFactors.BlueCustomFactor = std::clamp(BlueFactor, 0.0f, 2.0f);
    GraphicFunctions::RenderGraphics(mHolder.get(), mFactors);
    mColourSet = gcpCustom;
    Changed();
}

void cGraphicsRenderer::SetToColour(qint32 Colour)
{
    // A channel of 170 is neutral: 170 gives factor 1.0, 85 gives 0.5 and 255 gives 1.5.
    SetCustomFactors(GraphicFunctions::RedOf(Colour) / 170.0f, GraphicFunctions::GreenOf(Colour) / 170.0f,
                     GraphicFunctions::BlueOf(Colour) / 170.0f);
}

void cGraphicsRenderer::SetFactor(float& field, float& value)
{
    // The clamped number is also written back to the caller's variable: 2.5 comes back as 2.0. The
    // comparison follows the clamp, so 2.5 on a field already at 2.0 changes nothing and raises no
    // event.
    value = std::clamp(value, 0.0f, 2.0f);
    if (value == field)
        return;
    field = value;
    GraphicFunctions::RenderGraphics(mHolder.get(), mFactors);
    mColourSet = gcpCustom;
    Changed();
}

void cGraphicsRenderer::SetRedCustomFactor(float& value) { SetFactor(mFactors.RedCustomFactor, value); }
void cGraphicsRenderer::SetGreenCustomFactor(float& value) { SetFactor(mFactors.GreenCustomFactor, value); }
void cGraphicsRenderer::SetBlueCustomFactor(float& value) { SetFactor(mFactors.BlueCustomFactor, value); }

void cGraphicsRenderer::UsePresetFactors(qint32 ColourPreset)
{
    // The range test relies on gcpCustom being the lowest and gcpSilver the highest value of the
    // enumeration.
    if (ColourPreset < gcpCustom || ColourPreset > gcpSilver)
        return;
    // Choosing gcpCustom keeps the present factors and text colours, but still rebuilds the
    // templates and notifies.
    if (ColourPreset != gcpCustom) {
        tyPreset p{};
        PresetOf(ColourPreset, p);
        mFactors.RedCustomFactor = p.Red;
        mFactors.GreenCustomFactor = p.Green;
        mFactors.BlueCustomFactor = p.Blue;
        mTextColour = p.TextColour;
        mInnerTextColour = p.InnerTextColour;
    }
    mColourSet = static_cast<enGraCtlPresetCols>(ColourPreset);
    // The templates are rebuilt before the event, so a handler that redraws at once already gets
    // the new look.
    GraphicFunctions::RenderGraphics(mHolder.get(), mFactors);
    Changed();
}

void cGraphicsRenderer::SetTextColour(OLE_COLOR value)
{
    // Text colours are not part of mFactors, so a change needs the event but no rebuild of the
    // templates.
    if (value == mTextColour)
        return;
    mTextColour = value;
    Changed();
}

void cGraphicsRenderer::SetInnerTextColour(OLE_COLOR value)
{
    if (value == mInnerTextColour)
        return;
    mInnerTextColour = value;
    Changed();
}

void cGraphicsRenderer::ProcessPicture(const QImage& Source, QImage& Dest, int Width, int Height) const
{
    GraphicFunctions::RecolourPicture(Source, Dest, Width, Height, mFactors);
}

std::shared_ptr<cGraphicsRenderer> cGraphicsRenderer::DefaultGraphicsRenderer() const
{
    return GraphicFunctions::CurrentDefaultRenderer();
}

// ---- box drawing --------------------------------------------------------------------------

namespace {

void Copy(QPainter& dc, const QImage& src, int dx, int dy, int sx, int sy, int w, int h)
{
    dc.drawImage(QRect(dx, dy, w, h), src, QRect(sx, sy, w, h));
}

void Stretch(QPainter& dc, const QImage& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (dw <= 0 || dh <= 0)
        return;
    dc.drawImage(QRect(dx, dy, dw, dh), src, QRect(sx, sy, sw, sh));
}

// Fills the 4-connected surface of exactly `from` reachable from (x, y) with `to`.
void FloodFill(QImage& img, int x, int y, QRgb from, QRgb to)
{
    // Equal colours must return here: a repainted pixel would still match, its neighbours would be
    // pushed again and the loop would not end.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height() || from == to)
        return;
    // Alpha is forced to opaque on both sides, so only red, green and blue are compared.
    if ((img.pixel(x, y) | 0xFF000000u) != (from | 0xFF000000u))
        return;
    std::vector<QPoint> stack{{x, y}};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked and tested when popped; this covers points beyond the
        // border as well as pixels already filled.
        if (p.x() < 0 || p.y() < 0 || p.x() >= img.width() || p.y() >= img.height())
            continue;
        if ((img.pixel(p) | 0xFF000000u) != (from | 0xFF000000u))
            continue;
        img.setPixel(p, to);
        stack.push_back({p.x() + 1, p.y()});
        stack.push_back({p.x() - 1, p.y()});
        stack.push_back({p.x(), p.y() + 1});
        stack.push_back({p.x(), p.y() - 1});
    }
}

QRgb ToRgb(qint32 colour)
{
    return qRgb(GraphicFunctions::RedOf(colour), GraphicFunctions::GreenOf(colour), GraphicFunctions::BlueOf(colour));
}

} // namespace

// Draws a box from a 30 x 30 template cell whose top left is (qx, qy). The corners are c pixels
// square and copied unscaled; the edges are stretched between them. Right and Bottom are
// exclusive, so the width is R - L. edgeLenTB is the length of template edge used as the source
// for top and bottom.
void cGraphicsRenderer::DrawBox(QPainter& dc, const tyRECT& r, qint32 fill, int qx, int qy, int c, int edgeLenTB)
{
    const QImage& src = mHolder->picRenderPanels;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    // For the curved cell at qx 30 with c 8, the right-hand pieces begin at 30 + 30 - 8 = 52.
    const int far = qx + 30 - c;  // x of the right-hand pieces in the template
    const int farY = qy + 30 - c; // y of the bottom pieces
    // The fill goes first because the corners and edges are painted over it.
    dc.fillRect(QRect(L, T, R - L, B - T), GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(fill)));
    Copy(dc, src, L, T, qx, qy, c, c);
    Copy(dc, src, R - c, T, far, qy, c, c);
    Copy(dc, src, L, B - c, qx, farY, c, c);
    Copy(dc, src, R - c, B - c, far, farY, c, c);
    // Edges are drawn only where the corners leave a gap: with c 8, a box 16 wide has none and one
    // 20 wide has 4 pixels.
    if (L + c < R - c) {
        Stretch(dc, src, L + c, T, R - 2 * c - L, c, qx + c, qy, edgeLenTB, c);
        Stretch(dc, src, L + c, B - c, R - 2 * c - L, c, qx + c, farY, edgeLenTB, c);
    }
    if (T + c < B - c) {
        Stretch(dc, src, L, T + c, c, B - 2 * c - T, qx, qy + c, c, c);
        Stretch(dc, src, R - c, T + c, c, B - 2 * c - T, far, qy + c, c, c);
    }
}

void cGraphicsRenderer::DrawLargeOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    DrawBox(hDC, rct, FillColour, 0, 0, 3, 3);
}

void cGraphicsRenderer::DrawLargeInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    DrawBox(hDC, rct, FillColour, 0, 30, 3, 10);
}

void cGraphicsRenderer::DrawCurvedOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    DrawBox(hDC, rct, FillColour, 30, 0, 8, 8);
}

void cGraphicsRenderer::DrawSmallInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    const int w = rct.Right - rct.Left, h = rct.Bottom - rct.Top;
    if (w <= 0 || h <= 0)
        return;
    // Composed on its own so the surface fill stays inside the box whatever surrounds it.
    QImage work(w, h, QImage::Format_RGB32);
    {
        QPainter p(&work);
        // The middle is filled with the inner colour first, the colour the flood fill then looks
        // for. The fill can thus spread from the middle into pixels of the corner and edge pieces
        // that have exactly this colour.
        DrawBox(p, {0, 0, w, h}, mFactors.InnerColour, 30, 30, 8, 8);
    }
    // The start lies just inside the top left corner piece. In a box no more than 8 pixels wide or
    // high it falls outside the image, and nothing is replaced.
    FloodFill(work, 8, 8, ToRgb(mFactors.InnerColour),
              GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(FillColour)).rgb());
    hDC.drawImage(rct.Left, rct.Top, work);
}

void cGraphicsRenderer::DrawOuterBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    // A box type other than these two draws nothing.
    if (mBoxType == grbtNormal)
        DrawLargeOuterBox(hDC, rct, FillColour);
    else if (mBoxType == grbtCurvedSmall)
        DrawCurvedOuterBox(hDC, rct, FillColour);
}

void cGraphicsRenderer::DrawInnerBox(QPainter& hDC, const tyRECT& rct, qint32 FillColour)
{
    if (mBoxType == grbtNormal)
        DrawLargeInnerBox(hDC, rct, FillColour);
    else if (mBoxType == grbtCurvedSmall)
        DrawSmallInnerBox(hDC, rct, FillColour);
}

// Assembles a tab from three rows of three pieces. For a tab from (0, 0) to (100, 50), XR is 90
// and YB is 40, so the middle column is 81 wide and the middle row 31 high.
void cGraphicsRenderer::DrawTabBox(QPainter& hDC, const tyRECT& rct)
{
    const QImage& src = mHolder->picRenderTabs[0];
    const int L = rct.Left, T = rct.Top;
    const int XR = std::max(0, rct.Right - 10);
    const int YB = rct.Bottom - 10;
    // Draws the left, middle and right piece of one row. The end pieces are stretched in height
    // for the middle row and copied at 9 x 9 for the top and bottom rows.
    auto row = [&](int y, int srcRow, int height, bool stretchEnds) {
        if (stretchEnds)
            Stretch(hDC, src, L, y, 9, height, 34, srcRow, 9, 9);
        else
            Copy(hDC, src, L, y, 34, srcRow, 9, 9);
        // Three template columns are stretched over the gap between the ends; a narrow tab has no
        // gap and skips this.
        if (XR > L + 9)
            Stretch(hDC, src, L + 9, y, XR - L - 9, height, 24, srcRow, 3, 9);
        if (stretchEnds)
            Stretch(hDC, src, XR, y, 9, height, 25, srcRow, 9, 9);
        else
            Copy(hDC, src, XR, y, 25, srcRow, 9, 9);
    };
    row(T, 0, 9, false);
    // A tab less than 20 high has no middle row, and its bottom row then overlaps the top one or
    // meets it.
    if (YB > T + 9)
        row(T + 9, 9, YB - T - 9, true);
    row(YB, 100, 9, false);
}
