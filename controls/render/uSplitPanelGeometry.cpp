/*
 * Works out the two panel rectangles around a separator centred on its position: with position 120
 * and width 8, the left panel ends at 116 and the right one starts at 124.
 */
#include "controls/render/uSplitPanelGeometry.h"

#include "controls/render/Twips.h"

#include <algorithm>

namespace uSplitPanelGeometry {

tyRECT LeftPanel(int width, int height, int p, int w)
{
    return {4, 4, Twips::RoundEven(p - w / 2.0), height - 6};
}

tyRECT RightPanel(int width, int height, int p, int w)
{
    return {Twips::RoundEven(p + w / 2.0), 4, width - 6, height - 6};
}

int ClampPosition(int position, int width, int minLeft, int minRight)
{
    return std::max(minLeft, std::min(position, width - minRight));
}

// The third and fourth values are width and height, not edges.
tyPOSITION ToTwips(const tyRECT& r)
{
    return {Twips::FromPixelsX(r.Left), Twips::FromPixelsY(r.Top), Twips::FromPixelsX(r.Right - r.Left),
            Twips::FromPixelsY(r.Bottom - r.Top)};
}

} // namespace uSplitPanelGeometry
