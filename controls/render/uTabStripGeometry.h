#pragma once

#include <QPoint>
#include <QtGlobal>

// Where the tabs of a tab strip lie, in pixels along and across the strip. Plain functions,
// so the strip's geometry is reached without a window.
namespace uTabStripGeometry {

// Distance between the starts of neighbouring tabs: the fixed size, else equal shares.
int Pitch(int length, int tabs, int tabSize);
// Start and length of tab i (1-based); the last tab of equal shares takes the rest.
struct tySpan {
    int Start = 0;
    int Length = 0;
};
tySpan Span(int i, int tabs, int length, int tabSize);
// Whether a tab of this length has a middle band between its two 9-pixel ends.
bool HasMiddleBand(int length);
// The tab under a press (before clamping to the tab count), or 0 when the press lies
// beyond the hit depth, or the orientation is unknown. A pitch of 0 counts as 1.
int HitTab(int orientation, int hitDepth, int depthSize, QPoint pos, int pitch);
// Hit depth of a tab type: 20 for normal tabs, 36 for any other.
int HitDepth(int tabType);
// Where a caption w x h of tab (s, n) starts drawing.
QPoint CaptionOrigin(int orientation, int tabType, int depthSize, int s, int n, int w, int h);

} // namespace uTabStripGeometry
