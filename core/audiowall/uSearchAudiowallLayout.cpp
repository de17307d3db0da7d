/*
 * Works out places in twips for the search control as plain values, touching no widget. One
 * function sets the Find button and animation beside the time rules, another shares out the
 * control's inner size, and the last splits a list's spare width over its text columns.
 */
#include "core/audiowall/uSearchAudiowallLayout.h"

#include <algorithm>

namespace uSearchAudiowallLayout {

tyFindPlace PlaceFindButton(const Twips::tyPlace& picTimeRules, const Twips::tyPlace& picAnimation)
{
    const qint32 left = picTimeRules.Left + picTimeRules.Width + Gap;
    const qint32 top = picTimeRules.Top + picTimeRules.Height - FindButtonHeight;
    return {{"cmdFind", left, top, FindButtonWidth, FindButtonHeight},
            {"picAnimation", left, picAnimation.Top, picAnimation.Width, picAnimation.Height}};
}

tyResizeLayout ComputeLayout(qint32 innerWidth, qint32 innerHeight, qint32 statusHeight, double progressPanelLeft)
{
    tyResizeLayout l;
    // Too small a size returns with Moved still false and empty places, so the caller has to test
    // Moved before applying them.
    if (innerWidth < MinimumSize || innerHeight < MinimumSize)
        return l;
    l.Moved = true;
    const qint32 findHeight = std::max(0, innerHeight - statusHeight - Gap);
    l.tbsFind = {"tbsFind", 0, 0, FindWidth, findHeight};
    const qint32 listLeft = FindWidth + Gap;
    l.lvwHDItems = {"lvwHDItems", listLeft, 0, std::max(0, innerWidth - listLeft), findHeight};
    l.StatusBar1 = {"StatusBar1", 0, innerHeight - statusHeight, innerWidth, statusHeight};
    const qint32 left = Twips::RoundEven(progressPanelLeft + 30);
    l.prgProgress = {"prgProgress", left, innerHeight - statusHeight + 45, std::max(0, innerWidth - 15 - left),
                     std::max(0, statusHeight - 60)};
    return l;
}

qint32 TextColumnWidth(qint32 listWidth)
{
    // The bracketed widths add up to 4000 and the other deductions to 315, so a list 8160 wide
    // leaves 3845, which gives 1282 per text column.
    const qint32 spare = listWidth - (700 + 900 + 900 + 300 + 300 + 900) - 225 - 90;
    return std::max(0, Twips::RoundEven(spare / 3.0));
}

} // namespace uSearchAudiowallLayout
