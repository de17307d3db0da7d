/*
 * Holds the arithmetic shared by drawing and hit testing in a tab strip. Span builds on Pitch, and
 * HitTab divides by a pitch its caller passes in.
 */
#include "controls/render/uTabStripGeometry.h"

#include "controls/render/Twips.h"

#include <cmath>

namespace uTabStripGeometry {

namespace {
// Repeats the enum values of uTabStrip.h, which is not included here; the two sets must stay
// equal.
constexpr int tsoLeft = 1, tsoRight = 2, tsoTop = 3, tsoBottom = 4;
constexpr int grttNormal = 1;
} // namespace

int Pitch(int length, int tabs, int tabSize)
{
    if (tabSize != 0)
        return tabSize;
    // Three tabs on 100 pixels get a pitch of 33.
    return tabs > 0 ? Twips::RoundEven(static_cast<double>(length) / tabs) : length;
}

tySpan Span(int i, int tabs, int length, int tabSize)
{
    const int p = Pitch(length, tabs, tabSize);
    tySpan s;
    s.Start = (i - 1) * p;
    s.Length = tabSize > 0 ? tabSize : p;
    // The last tab absorbs the rounding: with pitch 33 on 100 pixels it starts at 66 and is 34
    // long; with six tabs the pitch is 17 and the last gets 15.
    if (i == tabs && tabSize <= 0)
        s.Length = length - s.Start;
    return s;
}

bool HasMiddleBand(int length)
{
    // False at 18, where the ends meet; at 19 one pixel is left.
    return 9 < length - 9;
}

int HitDepth(int tabType)
{
    return tabType == grttNormal ? 20 : 36;
}

int HitTab(int orientation, int hitDepth, int depthSize, QPoint pos, int pitch)
{
    bool inside = false;
    int along = 0;
    switch (orientation) {
    case tsoLeft: inside = pos.x() <= hitDepth; along = pos.y(); break;
    case tsoRight: inside = pos.x() >= depthSize - hitDepth; along = pos.y(); break;
    case tsoTop: inside = pos.y() <= hitDepth; along = pos.x(); break;
    case tsoBottom: inside = pos.y() >= depthSize - hitDepth; along = pos.x(); break;
    default: return 0;
    }
    if (!inside)
        return 0;
    // A strip shorter than half its tab count has a pitch of 0: count every pixel as a tab.
    const int step = pitch > 0 ? pitch : 1;
    // With pitch 30, position 70 gives tab 3.
    return along / step + 1;
}

QPoint CaptionOrigin(int orientation, int tabType, int D, int s, int n, int w, int h)
{
    const int m = tabType == grttNormal ? 2 : 10;
    switch (orientation) {
    // Text runs upwards from here: s 30, n 30 and w 20 give 55, so it covers 55 to 35, centred in
    // the tab.
    case tsoLeft: return {m, s + n - (n - w) / 2};
    case tsoRight: return {D - m, s + (n - w) / 2};
    case tsoTop: return {s + (n - w) / 2, m};
    case tsoBottom: return {s + (n - w) / 2, D - 5 - m - h};
    default: return {s + (n - w) / 2, m};
    }
}

} // namespace uTabStripGeometry
