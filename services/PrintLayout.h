#pragma once

#include <QList>
#include <QtGlobal>
#include <array>

// The arithmetic of a printed list, in twips, apart from any printer so it can be checked.
// TPPX and TPPY are the printer's twips per pixel; whole numbers are rounded half to even.
namespace PrintLayout {

// Twips per pixel of the screen at 96 dpi; list-view widths are kept in pixels.
constexpr int kScreenTwipsPerPixel = 15;
// Columns 1 to 99; entry 100 holds the table's right end.
constexpr int kMaxColumnEntries = 101;
// A row that would end less than this above the page's foot starts a new page.
constexpr int kPageFootTwips = 600;

qint32 RoundToLong(double value);

struct tyPageLayout {
    qint32 leftMargin = 0; // L = 20 x TPPX
    qint32 rightLimit = 0; // R = printable width - 20 x TPPX
    qint32 textLeft = 0;   // T = L + 10 x TPPY
    qint32 titleTop = 0;   // 10 x TPPY
};
tyPageLayout PageLayout(double printableWidth, double twipsPerPixelX, double twipsPerPixelY);

struct tyColumnLayout {
    // Index = column number (1-based); a width of 0 or less is a hidden column.
    std::array<qint32, kMaxColumnEntries> widths{};
    std::array<qint32, kMaxColumnEntries> starts{};
    // Text width allowed in each column: width x scale, rounded.
    std::array<qint32, kMaxColumnEntries> allowed{};
    qint32 totalWidth = 0; // sum of width + spacing over the visible columns
    float scale = 0;       // (R - T) / total width
    qint16 lastVisible = 0;
    double rightEnd = 0;   // where the last visible column ends
};

enum class LayoutError { None, TooManyColumns, NoVisibleColumn };

// Lays out the columns (widths[0] is column 1) between text left and the right limit.
LayoutError LayoutColumns(const QList<qint32>& widths, qint32 columnSpacing, qint32 textLeft, qint32 rightLimit,
                          tyColumnLayout& layout);

// x of the vertical rule before a visible column.
double ColumnRuleX(qint32 columnStart, qint32 columnSpacing);
// Whether a row that ended at y leaves too little room on the page.
bool NeedsNewPage(double printableHeight, double y);
// Percentage shown while printing, rounded.
qint16 ProgressPercent(qint32 printed, qint32 itemCount);

} // namespace PrintLayout
