/*
 * Works out the places of the caption bar and the grid buttons by arithmetic alone, with no stored
 * state. Button numbers count from 1, and an index or count below 1 is treated as 1. Columns and
 * rows must be at least 1, since they are used as divisors.
 */
#include "core/audiowall/uJumpSetLayout.h"

#include <algorithm>

namespace uJumpSetLayout {

tyCaptionBar CaptionBar(const tyGrid& g)
{
    tyCaptionBar b{{"cmdJumpsLeft", 0, 0, PageButtonSize, PageButtonSize},
                   {"pnlJumpCaption", CaptionLeft, 0, 0, CaptionHeight},
                   {"cmdJumpsRight", g.Width - PageButtonSize, 0, PageButtonSize, PageButtonSize},
                   {"pnlAdd", 0, AddTop, SmallPanelSize, SmallPanelSize}};
    // The caption fills what the page buttons leave: at width 10000 it is 9685 - 60 - 360 = 9265
    // wide, and the Add panel starts at 9340, inside its right end.
    b.pnlJumpCaption.Width = std::max(0, b.cmdJumpsRight.Left - Gap - CaptionLeft);
    b.pnlAdd.Left = CaptionLeft + b.pnlJumpCaption.Width - Gap - SmallPanelSize;
    return b;
}

qint32 NumberPages(qint32 buttons, qint32 columns, qint32 rows)
{
    // In a 5 by 2 grid, 10 buttons give 9 / 10 + 1 = 1 page and 11 give 2.
    return (std::max(1, buttons) - 1) / (columns * rows) + 1;
}

qint32 PageOf(qint32 index, qint32 columns, qint32 rows)
{
    return (std::max(1, index) - 1) / (columns * rows) + 1;
}

qint32 FirstTop(const tyGrid& g)
{
    return g.DisplayCaption ? CaptionHeight + 45 : 0;
}

qint32 ButtonWidth(const tyGrid& g)
{
    return Twips::RoundEven(double(g.Width - (g.MaxColumns - 1) * Gap) / g.MaxColumns);
}

qint32 ButtonHeight(const tyGrid& g)
{
    if (!g.DisplayCaption)
        return g.Height;
    return g.DisplayIcons ? 1035 : g.CanEdit ? 900 : 500;
}

tyButtonPlace ButtonPlace(const tyGrid& g, qint32 index)
{
    const qint32 perPage = g.MaxColumns * g.MaxRows;
    // In a 5 by 2 grid, buttons 8 and 18 both get place 7: column 2, row 1.
    const qint32 at = (std::max(1, index) - 1) % perPage;
    const qint32 c = at % g.MaxColumns, r = at / g.MaxColumns;
    const qint32 w = ButtonWidth(g), h = ButtonHeight(g);
    const qint32 left = c * (w + Gap), top = FirstTop(g) + r * (h + Gap);
    return {{"hovJump", left, top, w, h},
            {"pnlDelete", left + Gap, top + Gap, SmallPanelSize, SmallPanelSize},
            {"pnlEdit", left + w - Gap - SmallPanelSize, top + Gap, SmallPanelSize, SmallPanelSize}};
}

qint32 NeededHeight(const tyGrid& g, qint32 buttons)
{
    const qint32 pages = NumberPages(buttons, g.MaxColumns, g.MaxRows);
    // 23 buttons in a 5 by 2 grid are measured as 10, so a short last page keeps the full height.
    const qint32 last = std::max(1, pages >= 2 ? g.MaxColumns * g.MaxRows : buttons);
    const tyButtonPlace p = ButtonPlace(g, last);
    return p.hovJump.Top + p.hovJump.Height;
}

QString CaptionText(const QString& caption, qint32 page, qint32 pages)
{
    if (pages < 2)
        return caption;
    return caption + " (Page " + QString::number(page) + " of " + QString::number(pages) + ")";
}

bool AddVisible(bool canEdit, qint32 maxButtons, qint32 buttons)
{
    return canEdit && (maxButtons == 0 || buttons < maxButtons);
}

} // namespace uJumpSetLayout
