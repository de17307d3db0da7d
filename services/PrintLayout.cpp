/*
 * Computes margins, column positions, page breaks and progress for a printed list from plain
 * numbers, keeping no state between calls. PageLayout supplies the text left and right limit that
 * LayoutColumns then spreads the visible columns over. Fractions go through RoundToLong wherever a
 * whole twip or percentage is stored.
 */
#include "services/PrintLayout.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <limits>

namespace PrintLayout {

qint32 RoundToLong(double value)
{
    bool ok = true;
    const qint32 r = cGeneralFunctions::CLng(value, &ok);
    if (ok)
        return r;
    // A value that does not fit is held at the nearer end of the range.
    return value > 0 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint32>::min();
}

tyPageLayout PageLayout(double printableWidth, double twipsPerPixelX, double twipsPerPixelY)
{
    tyPageLayout p;
    p.leftMargin = RoundToLong(20 * twipsPerPixelX);
    p.rightLimit = RoundToLong(printableWidth - 20 * twipsPerPixelX);
    p.textLeft = RoundToLong(p.leftMargin + 10 * twipsPerPixelY);
    p.titleTop = RoundToLong(10 * twipsPerPixelY);
    return p;
}

LayoutError LayoutColumns(const QList<qint32>& widths, qint32 columnSpacing, qint32 textLeft, qint32 rightLimit,
                          tyColumnLayout& layout)
{
    layout = tyColumnLayout{};
    const qsizetype n = widths.size();
    // At most 99 columns pass, because starts[n + 1] below needs an entry of its own.
    if (n + 1 >= kMaxColumnEntries)
        return LayoutError::TooManyColumns;
    for (qsizetype c = 1; c <= n; ++c) {
        layout.widths[c] = widths[c - 1];
        if (layout.widths[c] > 0)
            layout.totalWidth += layout.widths[c] + columnSpacing;
    }
    // This also keeps the division below from dividing by zero.
    if (layout.totalWidth == 0)
        return LayoutError::NoVisibleColumn;
    layout.scale = static_cast<float>(rightLimit - textLeft) / static_cast<float>(layout.totalWidth);

    // x stays unrounded so that rounding errors do not add up. Widths 100, 0, 300 with spacing 20
    // from 0 to 880 total 440, so the scale is 2: starts are 0 and 240, allowed widths 200 and
    // 600, and the end is 880.
    double x = textLeft;
    for (qsizetype c = 1; c <= n; ++c) {
        if (layout.widths[c] <= 0)
            continue;
        layout.starts[c] = RoundToLong(x);
        layout.allowed[c] = RoundToLong(double(layout.widths[c]) * layout.scale);
        layout.lastVisible = static_cast<qint16>(c);
        x += double(layout.widths[c] + columnSpacing) * layout.scale;
    }
    layout.starts[n + 1] = RoundToLong(x);
    layout.rightEnd = x;
    return LayoutError::None;
}

double ColumnRuleX(qint32 columnStart, qint32 columnSpacing)
{
    return columnStart - columnSpacing / 2.0;
}

bool NeedsNewPage(double printableHeight, double y)
{
    return printableHeight < y + kPageFootTwips;
}

qint16 ProgressPercent(qint32 printed, qint32 itemCount)
{
    if (itemCount <= 0)
        return 100;
    return static_cast<qint16>(RoundToLong(double(printed) / double(itemCount) * 100.0));
}

} // namespace PrintLayout
