/*
 * Draws a text grid as a table on a printer device and tells the user the outcome. PrintToPrinter
 * prepares the printer and device, PrintOnDevice runs the job around PrintGrid, and PrintGrid
 * works out one Layout for the page width. drawHeader completes that Layout with the start of each
 * column and leaves the body font set. Body rows are placed by those positions, so the header has
 * to be drawn before them.
 */
#include "breakfill/adverts/AdvertSchedulePrint.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "services/cPrinterDevice.h"
#include "services/cPrinting.h"
#include "controls/render/Twips.h"
#include "platform/ui/UiService.h"

#include <vector>

namespace AdvertSchedulePrint {

namespace {

// colX holds the start of each column and, one past the last, the right end of the table, hence
// its kMaxColumns + 1 entries. scale turns on-screen widths into page widths.
struct Layout {
    double left = 0, right = 0, indent = 0, scale = 1;
    std::vector<double> colX;
};

// The date column has twice its on-screen share of the page, for its room and its text.
qint32 widthOf(const GridText& g, int c) { return c == 0 ? g.widths.value(c) * 2 : g.widths.value(c); }

// The header's bold type: 14 points, smaller where a caption ("23" over a narrow hour) would
// not fit its column whole, as the screen shows every caption whole.
double headerFontSize(cPrinterDevice& dev, const GridText& g, const Layout& l)
{
    const QStringList header = g.rows.value(0);
    // Text is measured in the device's current font, so bold must be on before the call. Sizes 14,
    // 13.5 and so on down to 6.5 are tried, and 6 is returned when none fits. The caller must set
    // the result, as the device is left at the last size tried.
    double size = 14;
    for (; size > 6; size -= 0.5) {
        dev.SetFontSize(size);
        bool fits = true;
        for (int c = 0; c < g.widths.size() && fits; ++c)
            if (g.widths[c] > 0 && !header.value(c).trimmed().isEmpty())
                fits = dev.TextWidth(header.value(c)) <= Twips::RoundEven(widthOf(g, c) * l.scale);
        if (fits)
            break;
    }
    return size;
}

void drawHeader(cPrinterDevice& dev, const GridText& g, Layout& l)
{
    dev.SetFontBold(true);
    dev.SetFontSize(headerFontSize(dev, g, l));
    dev.SetCurrentX(l.indent);
    const QStringList header = g.rows.value(0);
    for (int c = 0; c < g.widths.size(); ++c) {
        const double start = dev.CurrentX();
        // A column with no width or a blank caption takes no room in the header, and its colX
        // keeps the value it had.
        if (g.widths[c] > 0 && !header.value(c).trimmed().isEmpty()) {
            l.colX[size_t(c)] = Twips::RoundEven(dev.CurrentX());
            dev.Print(dev.FitTextToWidth(header.value(c), Twips::RoundEven(widthOf(g, c) * l.scale)), false);
            // Advances from the column's start and not from the end of the printed text, so a
            // short caption does not pull the next column left. The 60 is the gap PrintGrid counts
            // into its total.
            dev.SetCurrentX(start + (widthOf(g, c) + 60) * l.scale);
        }
    }
    l.colX[size_t(g.widths.size())] = dev.CurrentX();
    dev.Print(QString(), true);
    dev.SetFontBold(false);
    dev.SetFontSize(12);
}

} // namespace

bool PrintGrid(cPrinterDevice& dev, const GridText& g, const QString& title)
{
    if (g.widths.size() > kMaxColumns)
        return false;
    const double tppx = dev.TwipsPerPixelX(), tppy = dev.TwipsPerPixelY();
    dev.SetFontBold(true);
    dev.SetDrawMode(13);
    dev.SetDrawStyle(0);
    dev.SetDrawWidth(10);
    dev.SetFontSize(16);
    Layout l;
    l.left = 20 * tppx;
    l.right = dev.ScaleWidth() - 20 * tppx;
    dev.SetCurrentY(10 * tppy);
    dev.SetCurrentX(l.left);
    dev.Print(title, true);
    const double top = dev.CurrentY() + 20 * tppy;
    dev.SetFontSize(12);
    l.indent = l.left + 10 * tppy;
    double total = 0;
    for (int c = 0; c < g.widths.size(); ++c)
        if (g.widths[c] > 0)
            total += widthOf(g, c) + 60;
    // On-screen widths of 1000, 500 and 500 give a total of 2060 + 560 + 560 = 3180. With 9540
    // units between indent and right, scale is 3 and the second column starts 6180 after the
    // indent.
    l.scale = total > 0 ? (l.right - l.indent) / total : 1;
    l.colX.assign(size_t(kMaxColumns + 1), dev.CurrentX());
    dev.SetCurrentY(top + 10 * tppy);
    drawHeader(dev, g, l);
    for (int r = 1; r < g.rows.size(); ++r) {
        dev.SetCurrentY(dev.CurrentY() + 60);
        dev.SetCurrentX(l.indent);
        const QStringList& row = g.rows[r];
        for (int c = 0; c < g.widths.size(); ++c) {
            dev.SetCurrentX(l.colX[size_t(c)]);
            const QString t = row.value(c);
            if (t.trimmed().isEmpty())
                continue;
            // A merged row repeats its text in the hour cells, so the break after the one wide
            // print keeps the copies from being drawn. Column 0 has been handled by then.
            if (g.merged.value(r) && c == 1 && row.value(2) == t) {
                // A row merged across the hours is one text over the hour columns.
                const double room = l.colX[size_t(g.widths.size())] - l.colX[1];
                dev.Print(dev.FitTextToWidth(t, Twips::RoundEven(room)), false);
                break;
            }
            dev.Print(dev.FitTextToWidth(t, Twips::RoundEven(widthOf(g, c) * l.scale)), false);
        }
        dev.Print(QString(), true);
        // A row that ends less than 600 units above the page end is followed by a new page.
        if (dev.CurrentY() + 600 > dev.ScaleHeight()) {
            dev.NewPage();
            drawHeader(dev, g, l);
        }
    }
    return true;
}

bool PrintOnDevice(cPrinterDevice& dev, const GridText& grid, const QString& title, const QString& printerName)
{
    platform::Ui().SetWaitCursor(true);
    // Each way out calls this once, so the wait cursor is gone before the message box waits for
    // the user.
    auto say = [](const QString& text, int icon) {
        platform::Ui().SetWaitCursor(false);
        platform::Ui().MsgBox(text, icon | platform::vbOKOnly, AdvertHelpers::AppTitle());
    };
    if (!dev.Begin()) {
        dev.EndDoc();
        say(QStringLiteral("Your Report could not be printed: ") + dev.ErrorText(), platform::vbExclamation);
        return false;
    }
    const bool drawn = PrintGrid(dev, grid, title);
    // Read before EndDoc, so that it tells the device's state at the end of drawing and not after
    // the job was closed.
    const bool stillActive = dev.IsActive();
    // The job is ended whatever happened, so the printer is never left waiting.
    dev.EndDoc();
    if (!drawn || !stillActive) {
        say(drawn ? QStringLiteral("Your Report could not be printed: the printer stopped")
                  : QStringLiteral("Your Report could not be printed: it has more than %1 columns").arg(kMaxColumns),
            platform::vbExclamation);
        return false;
    }
    say(QStringLiteral("Your Report has been printed on ") + printerName, platform::vbInformation);
    return true;
}

bool PrintToPrinter(const GridText& grid, const QString& title)
{
    cPrinting printing;
    // The fallback title goes to PreparePrinter only; the table is drawn under the title as given,
    // even an empty one.
    printing.PreparePrinter(title.isEmpty() ? QStringLiteral("Advert Schedule") : title);
    cPrinterDevice dev(printing.Printer());
    return PrintOnDevice(dev, grid, title, printing.PrinterName());
}

} // namespace AdvertSchedulePrint
