#pragma once

#include "controls/render/GraCtlTypes.h"

// The two panel rectangles of a split panel and the limits of its separator, in pixels.
namespace uSplitPanelGeometry {

tyRECT LeftPanel(int width, int height, int position, int separatorWidth);
tyRECT RightPanel(int width, int height, int position, int separatorWidth);
// The separator position within MinLeftWidth .. width - MinRightWidth; when the limits
// cross, the left limit wins so the left panel never shrinks below its minimum.
int ClampPosition(int position, int width, int minLeft, int minRight);
// A rectangle as a host's placement in twips.
tyPOSITION ToTwips(const tyRECT& r);

} // namespace uSplitPanelGeometry
