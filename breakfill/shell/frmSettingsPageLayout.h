#pragma once

#include "controls/render/Twips.h"

// Where a settings page's rows sit, in twips: one row a setting, its caption on the left
// and its box on the right (a box to tick spans both), a folder's Browse button beside its
// box; OK and Cancel under the last row.
namespace frmSettingsPageLayout {

constexpr qint32 Margin = 120;
constexpr qint32 RowHeight = 315;
constexpr qint32 RowGap = 75;
constexpr qint32 LabelWidth = 3495;
constexpr qint32 FieldWidth = 3495;
constexpr qint32 BrowseWidth = 975;
constexpr qint32 Gap = 120;
constexpr qint32 ButtonWidth = 1215;
constexpr qint32 ButtonHeight = 375;
constexpr qint32 InnerWidth = Margin + LabelWidth + Gap + FieldWidth + Gap + BrowseWidth + Margin;

struct tyRowPlace {
    Twips::tyPlace Label, Field, Browse, Check;
};

constexpr qint32 RowTop(int row)
{
    return Margin + row * (RowHeight + RowGap);
}

constexpr tyRowPlace RowPlace(int row)
{
    const qint32 top = RowTop(row);
    const qint32 field = Margin + LabelWidth + Gap;
    return {{"", Margin, top, LabelWidth, RowHeight},
            {"", field, top, FieldWidth, RowHeight},
            {"", field + FieldWidth + Gap, top, BrowseWidth, RowHeight},
            {"", Margin, top, LabelWidth + Gap + FieldWidth, RowHeight}};
}

constexpr qint32 ButtonsTop(int rows)
{
    return RowTop(rows) + Gap;
}

constexpr Twips::tyPlace OkPlace(int rows)
{
    return {"cmdOK", InnerWidth - Margin - 2 * ButtonWidth - Gap, ButtonsTop(rows), ButtonWidth, ButtonHeight};
}

constexpr Twips::tyPlace CancelPlace(int rows)
{
    return {"cmdCancel", InnerWidth - Margin - ButtonWidth, ButtonsTop(rows), ButtonWidth, ButtonHeight};
}

constexpr qint32 InnerHeight(int rows)
{
    return ButtonsTop(rows) + ButtonHeight + Margin;
}

} // namespace frmSettingsPageLayout
