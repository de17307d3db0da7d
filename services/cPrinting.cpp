#include "services/cPrinting.h"

#include "services/cPrinterDevice.h"
#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/ui/UiService.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// A failure inside a print: it ends the print with its description as the last error.
struct PrintFailure {
    QString description;
};

const QString kSubscript = QStringLiteral("Subscript out of range");
const QString kDivisionByZero = QStringLiteral("Division by zero");

// A list view column's width as printed: pixels at 96 dpi in twips, 0 when hidden.
qint32 HeaderWidthTwips(QTreeWidget* lvw, int column)
{
    if (lvw->isColumnHidden(column))
        return 0;
    return lvw->header()->sectionSize(column) * PrintLayout::kScreenTwipsPerPixel;
}

QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

cPrinting::cPrinting(QObject* parent)
    : QObject(parent)
{
    mHeaderFont.setPointSize(14);
    mHeaderFont.setBold(true);
    mHeaderFont.setUnderline(true);
    mMainFont.setPointSize(12);
    mMainFont.setBold(false);
    mMainFont.setUnderline(false);
}

cPrinting::~cPrinting() = default;

QPrinter& cPrinting::Printer()
{
    if (!mPrinter)
        mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *mPrinter;
}

bool cPrinting::ChoosePrinter(const QString& title, const QString& printTitle)
{
    QPrinter& printer = Printer();
    // The dialog shows the file a print to a file writes: a new one in Printouts, unless the
    // caller named a file of its own.
    const bool callersFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
                             && !mPrintsToFile;
    if (callersFile) {
        mPrintoutFile.clear();
    } else {
        mPrintoutFile = FreshPrintoutFile(printTitle);
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            printer.setOutputFileName(mPrintoutFile);
            mPrintsToFile = true;
        }
    }
    // Qt's dialog would refuse a file it cannot write and ask for another, which the user cannot
    // give there: the print goes ahead without it and fails saying why.
    if (mPrintsToFile && !CanWriteFile(mPrintoutFile))
        return true;
    if (!platform::Ui().ChoosePrinter(printer, title, callersFile ? printer.outputFileName() : mPrintoutFile))
        return false;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    mPrintsToFile = toFile && !mPrintoutFile.isEmpty() && printer.outputFileName() == mPrintoutFile;
    // A dialog that leaves a PDF file of its own (Qt's ~/print.pdf) did not name the print's file.
    mDialogFile = toFile && !callersFile && !mPrintsToFile;
    return true;
}

QString cPrinting::PrinterName() const
{
    if (!mPrinter)
        return {};
    if (mPrinter->outputFormat() == QPrinter::PdfFormat)
        return mPrinter->outputFileName();
    return mPrinter->printerName();
}

void cPrinting::PreparePrinter(const QString& title)
{
    QPrinter& printer = Printer();
    // A print that becomes a file goes into Printouts under a name no earlier print holds: the
    // one the print dialog showed, or a new one.
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The file named for this print is kept; one the caller named stays the caller's.
        if (mPrintsToFile && printer.outputFileName() == mPrintoutFile)
            return;
        if (!mDialogFile && !mPrintsToFile)
            return;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    if (mPrintoutFile.isEmpty() || QFileInfo::exists(mPrintoutFile))
        mPrintoutFile = FreshPrintoutFile(title);
    printer.setOutputFileName(mPrintoutFile);
    mPrintsToFile = true;
    mDialogFile = false;
}

QString cPrinting::FreshPrintoutFile(const QString& title)
{
    QString name = title;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _-]")), QStringLiteral("_"));
    name = name.simplified().left(60);
    if (name.isEmpty())
        name = QStringLiteral("Print");
    const QString stamp = platform::Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = platform::DataRoot::SubFolder(QStringLiteral("Printouts")) + QLatin1Char('/') + name +
                         QLatin1Char(' ') + stamp;
    QString file = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = stem + QStringLiteral(" (%1).pdf").arg(n);
    return file;
}

bool cPrinting::TellPrintedFile(const QString& what) const
{
    if (!mPrintsToFile)
        return false;
    platform::Ui().MsgBox("Your " + what + " has been printed on " + PrinterName(), platform::vbInformation, QString());
    return true;
}

QString cPrinting::ProblemText(const QString& what) const
{
    QString text = "There was a problem printing your " + what + " on " + PrinterName();
    if (!mLastError.isEmpty())
        text += ": " + mLastError;
    return text;
}

bool cPrinting::CanWriteFile(const QString& file)
{
    return cPrinterDevice::CanWriteFile(file);
}

QTextDocument* cPrinting::WrappedCopy(const QTextDocument& document, QObject* parent)
{
    QTextDocument* copy = document.clone(parent);
    // A view may show its text unwrapped; on paper nothing may run past the margin.
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(option);
    return copy;
}

bool cPrinting::PrintDocument(const QTextDocument& document, const QString& title)
{
    PreparePrinter(title);
    std::unique_ptr<QTextDocument> copy(WrappedCopy(document, nullptr));
    const bool toFile = Printer().outputFormat() == QPrinter::PdfFormat && !Printer().outputFileName().isEmpty();
    if (toFile && !CanWriteFile(Printer().outputFileName())) {
        mLastError = cPrinterDevice::FileProblem(Printer().outputFileName());
        return false;
    }
    copy->print(&Printer());
    mLastError.clear();
    if (Printer().printerState() == QPrinter::Error) {
        mLastError = QStringLiteral("The printer refused the document.");
        return false;
    }
    return true;
}

bool cPrinting::PrintListView(QTreeWidget* lvwItems, const QString& title, bool selectedOnly)
{
    if (!lvwItems)
        return false;
    mListView = lvwItems;
    mLastError.clear();
    qint32 printed = 0;
    bool began = false;
    try {
        PreparePrinter(title);
        mDevice = std::make_unique<cPrinterDevice>(Printer());
        cPrinterDevice& dev = *mDevice;
        if (!dev.Begin())
            throw PrintFailure{dev.ErrorText()};
        began = true;
        const int itemCount = lvwItems->topLevelItemCount();

        dev.SetFontBold(mHeaderFont.bold());
        dev.SetDrawMode(13);
        dev.SetDrawStyle(0);
        dev.SetDrawWidth(10);

        const double tppy = dev.TwipsPerPixelY();
        mPage = PrintLayout::PageLayout(dev.ScaleWidth(), dev.TwipsPerPixelX(), tppy);
        dev.SetCurrentY(10 * tppy);
        dev.SetCurrentX(mPage.textLeft);

        dev.SetFontSize(mHeaderFont.pointSizeF());
        dev.SetFontUnderline(mHeaderFont.underline());
        dev.PrintWrapped(title, mPage.rightLimit);

        dev.SetFontUnderline(mMainFont.underline());
        dev.SetFontBold(mMainFont.bold());
        dev.SetFontSize(mMainFont.pointSizeF());
        const double headerTop = dev.CurrentY() + 50 * tppy;

        const int columns = lvwItems->columnCount();
        QList<qint32> widths;
        for (int c = 1; c <= columns; ++c) {
            if (c >= PrintLayout::kMaxColumnEntries)
                throw PrintFailure{kSubscript};
            qint32 width = HeaderWidthTwips(lvwItems, c - 1);
            emit CheckColWidth(lvwItems, static_cast<qint16>(c), width);
            widths.append(width);
        }
        switch (PrintLayout::LayoutColumns(widths, mColumnSpacing, mPage.textLeft, mPage.rightLimit, mColumns)) {
        case PrintLayout::LayoutError::TooManyColumns:
            throw PrintFailure{kSubscript};
        case PrintLayout::LayoutError::NoVisibleColumn:
            throw PrintFailure{kDivisionByZero};
        case PrintLayout::LayoutError::None:
            break;
        }

        dev.SetFontSize(FittedTextSize(lvwItems, selectedOnly));
        dev.SetCurrentY(headerTop);
        PrintColumnHeaders(lvwItems);

        const double bodySize = dev.FontSize();
        const double lineHeight = dev.TextHeight();
        for (int row = 1; row <= itemCount; ++row) {
            QTreeWidgetItem* item = lvwItems->topLevelItem(row - 1);
            bool printIt = item->isSelected() || !selectedOnly;
            emit CheckPrintRow(lvwItems, row, printIt, printed);
            if (!printIt)
                continue;
            emit PrintProgress(lvwItems, PrintLayout::ProgressPercent(printed, itemCount), printed);

            // A row's cells as the list shows them (read through the row's data, whatever kind
            // of row holds them); a cell wider than its column at the fitted type wraps.
            struct Cell {
                int column;
                bool bold;
                double size;
                QStringList lines;
            };
            std::vector<Cell> cells;
            qsizetype rowLines = 1;
            for (int c = 1; c <= columns; ++c) {
                if (mColumns.widths[c] <= 0)
                    continue;
                QString text = item->text(c - 1);
                const bool bold = item->font(c - 1).bold();
                emit CheckPrintCell(lvwItems, row, static_cast<qint16>(c), text, printed);
                if (text.trimmed().isEmpty())
                    continue; // the bold setting stays as it was
                dev.SetFontBold(bold);
                const QString line = OneLine(text);
                const double size = CellTextSize(line, mColumns.allowed[c]);
                dev.SetFontSize(size);
                cells.push_back({c, bold, size, dev.WrapTextToWidth(line, mColumns.allowed[c])});
                dev.SetFontSize(bodySize);
                rowLines = std::max(rowLines, cells.back().lines.size());
            }
            // A row of several lines that would run past the page's foot starts the next page.
            const double rowTop = dev.CurrentY() + mColumnSpacing;
            if (rowLines > 1 && dev.CurrentY() > mTableBottom
                && rowTop + double(rowLines) * lineHeight > dev.ScaleHeight()) {
                if (mDrawVerticalLines)
                    DrawColumnLines();
                NewPage();
            }
            dev.SetCurrentY(dev.CurrentY() + mColumnSpacing);
            const double top = dev.CurrentY();
            dev.SetCurrentX(mPage.textLeft);
            for (const Cell& cell : cells) {
                dev.SetFontBold(cell.bold);
                dev.SetFontSize(cell.size);
                for (qsizetype l = 0; l < cell.lines.size(); ++l) {
                    dev.SetCurrentY(top + double(l) * lineHeight);
                    dev.SetCurrentX(mColumns.starts[cell.column]);
                    dev.Print(cell.lines[l], false);
                }
                dev.SetFontSize(bodySize);
            }
            dev.SetCurrentY(top + double(rowLines - 1) * lineHeight);
            dev.Print(QString(), true);
            if (mDrawHorizontalLines)
                dev.Line(mPage.leftMargin, dev.CurrentY(), mPage.rightLimit, dev.CurrentY());
            if (PrintLayout::NeedsNewPage(dev.ScaleHeight(), dev.CurrentY())) {
                if (mDrawVerticalLines)
                    DrawColumnLines();
                NewPage();
            }
            ++printed;
        }
        if (mDrawVerticalLines)
            DrawColumnLines();

        dev.EndDoc();
        emit PrintProgress(lvwItems, 100, printed);
    } catch (const PrintFailure& failure) {
        mLastError = failure.description;
    } catch (const std::exception& e) {
        mLastError = QString::fromLocal8Bit(e.what());
    }
    if (!mLastError.isEmpty()) {
        // A failed print is ended, so no printer or file stays held; the list is let go
        // so that a later NewPage cannot reach a list that may be gone.
        if (mDevice && mDevice->IsActive())
            mDevice->EndDoc();
        // Half a list in a file would pass for the printout: the file it began goes.
        if (began && Printer().outputFormat() == QPrinter::PdfFormat && !Printer().outputFileName().isEmpty())
            QFile::remove(Printer().outputFileName());
        mListView = nullptr;
        return false;
    }
    mListView = nullptr;
    return true;
}

double cPrinting::CellTextSize(const QString& text, double allowed) const
{
    // A word that does not fit its column at the list's type (a time, a code) is set smaller,
    // to a readable least, rather than broken inside; a text of several words wraps instead.
    cPrinterDevice& dev = *mDevice;
    const double size = dev.FontSize();
    if (allowed <= 0 || dev.TextWidth(text) <= allowed)
        return size;
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, dev.TextWidth(word));
    if (widest <= allowed)
        return size;
    constexpr double kLeastCellSize = 4.5;
    return std::max(kLeastCellSize, std::min(size, std::floor(size * allowed / widest * 4) / 4));
}

double cPrinting::FittedTextSize(QTreeWidget* lvw, bool selectedOnly)
{
    // The columns are scaled to the page: the type is made smaller, where it must, for the
    // captions and the cells to fit their columns whole as the screen shows them, but never
    // far below the screen's own type scaled as the columns are.
    cPrinterDevice& dev = *mDevice;
    const double full = mMainFont.pointSizeF();
    const double screenScaled = QFontInfo(lvw->font()).pointSizeF() * mColumns.scale;
    const double least = std::max(6.0, 0.75 * std::min(full, screenScaled));
    double ratio = 1;
    auto measure = [&](const QString& text, int c, bool bold) {
        const QString line = OneLine(text);
        if (line.trimmed().isEmpty())
            return;
        dev.SetFontBold(bold);
        const double width = dev.TextWidth(line);
        if (width > 0)
            ratio = std::min(ratio, double(mColumns.allowed[c]) / width);
    };
    dev.SetFontSize(full);
    const int columns = lvw->columnCount();
    for (int c = 1; c <= columns; ++c) {
        if (mColumns.widths[c] <= 0)
            continue;
        if (lvw->headerItem())
            measure(lvw->headerItem()->text(c - 1), c, true);
        // The rows the screen's column fit reads: the first thousand printed.
        for (int row = 0, seen = 0; row < lvw->topLevelItemCount() && seen < 1000; ++row) {
            const QTreeWidgetItem* item = lvw->topLevelItem(row);
            if (selectedOnly && !item->isSelected())
                continue;
            ++seen;
            measure(item->text(c - 1), c, item->font(c - 1).bold());
        }
    }
    dev.SetFontBold(mMainFont.bold());
    return std::max(least, std::min(full, std::floor(full * ratio * 4) / 4));
}

bool cPrinting::PrintListView(QTreeWidget* lvwItems, const QString& title, bool selectedOnly, bool& printed)
{
    printed = PrintListView(lvwItems, title, selectedOnly);
    return printed;
}

void cPrinting::NewPage()
{
    if (!mDevice || !mDevice->IsActive())
        return;
    mDevice->NewPage();
    if (mListView)
        PrintColumnHeaders(mListView);
}

void cPrinting::PrintColumnHeaders(QTreeWidget* lvw)
{
    cPrinterDevice& dev = *mDevice;
    dev.SetFontBold(true);
    dev.SetCurrentX(mPage.textLeft);
    mTableTop = dev.CurrentY();

    const int columns = lvw->columnCount();
    for (int c = 1; c <= columns; ++c) {
        const double noted = dev.CurrentX();
        if (mColumns.widths[c] <= 0)
            continue; // hidden columns take no room
        const QString text = OneLine(lvw->headerItem() ? lvw->headerItem()->text(c - 1) : QString());
        const double size = dev.FontSize();
        dev.SetFontSize(CellTextSize(text, mColumns.allowed[c]));
        dev.Print(dev.FitTextToWidth(text, mColumns.allowed[c]), false);
        dev.SetFontSize(size);
        dev.SetCurrentX(noted + double(mColumns.widths[c] + mColumnSpacing) * mColumns.scale);
    }
    dev.Print(QString(), true);
    mTableBottom = dev.CurrentY() + mColumnSpacing;

    if (mDrawHorizontalLines && mDrawVerticalLines)
        dev.Box(mPage.leftMargin, mTableTop, mPage.rightLimit, mTableBottom);
    else
        dev.Line(mPage.leftMargin, mTableBottom, mPage.rightLimit, mTableBottom);
    dev.SetCurrentY(mTableBottom);
    dev.SetFontBold(false);
}

void cPrinting::DrawColumnLines()
{
    cPrinterDevice& dev = *mDevice;
    mTableBottom = dev.CurrentY();
    for (int c = 1; c <= mColumns.lastVisible; ++c) {
        if (mColumns.widths[c] <= 0)
            continue;
        const double x = PrintLayout::ColumnRuleX(mColumns.starts[c], mColumnSpacing);
        dev.Line(x, mTableTop, x, mTableBottom);
        if (c == mColumns.lastVisible)
            dev.Line(mPage.rightLimit, mTableTop, mPage.rightLimit, mTableBottom);
    }
    dev.SetCurrentY(mTableBottom);
}
