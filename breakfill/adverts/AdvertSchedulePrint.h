#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class cPrinterDevice;

// Printing a grid (the advert's schedule history) as a table under the advert's title,
// scaled to the page width, its header row repeated on every page.
namespace AdvertSchedulePrint {

constexpr int kMaxColumns = 50;

struct GridText {
    QList<qint32> widths; // on-screen widths in twips; 0 leaves a column out
    QList<QStringList> rows; // row 0 is the header
    QList<bool> merged;      // rows whose hour columns are one cell (a week's caption)
};

// Draws the grid on a started device; false, with nothing drawn, for more than 50 columns.
bool PrintGrid(cPrinterDevice& device, const GridText& grid, const QString& title);
// Starts the device, prints, always ends the job, and tells the user once how it went; the
// busy pointer is up while it prints and down again before the message.
// PrinterName is what the success message names.
bool PrintOnDevice(cPrinterDevice& device, const GridText& grid, const QString& title, const QString& printerName);
// The same on the system's printer, or into a PDF file when there is none.
bool PrintToPrinter(const GridText& grid, const QString& title);

} // namespace AdvertSchedulePrint
