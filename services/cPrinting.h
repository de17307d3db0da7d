#pragma once

#include "services/PrintLayout.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;
class QTreeWidget;
class cPrinterDevice;

// Prints the rows of a list view as a ruled table: a title on the first page, the bold
// column-header row on every page, one line per row, the columns scaled to span the page.
// Created for one print. The printer is the default printer, or a new PDF file in the data
// root's "Printouts" folder when the print goes to no printer; ChoosePrinter lets the user pick.
//
// The settings have two sets of names, both in use by callers: HeaderFont/TitleFont,
// MainFont/TextFont, ColumnSpacing/ColumnGap, DrawVerticalLines/PrintColumnLines,
// DrawHorizontalLines/PrintRowLines.
class cPrinting : public QObject {
    Q_OBJECT
public:
    explicit cPrinting(QObject* parent = nullptr);
    ~cPrinting() override;

    // Size, bold and underline of the title (default 14 points, bold, underlined).
    QFont HeaderFont() const { return mHeaderFont; }
    void SetHeaderFont(const QFont& font) { mHeaderFont = font; }
    QFont TitleFont() const { return mHeaderFont; }
    void SetTitleFont(const QFont& font) { mHeaderFont = font; }
    // Size and underline of the header row and the cells (default 12 points).
    QFont MainFont() const { return mMainFont; }
    void SetMainFont(const QFont& font) { mMainFont = font; }
    QFont TextFont() const { return mMainFont; }
    void SetTextFont(const QFont& font) { mMainFont = font; }
    // Twips added to each column and above each row (default 60).
    qint32 ColumnSpacing() const { return mColumnSpacing; }
    void SetColumnSpacing(qint32 twips) { mColumnSpacing = twips; }
    qint32 ColumnGap() const { return mColumnSpacing; }
    void SetColumnGap(qint32 twips) { mColumnSpacing = twips; }
    bool DrawVerticalLines() const { return mDrawVerticalLines; }
    void SetDrawVerticalLines(bool on) { mDrawVerticalLines = on; }
    bool PrintColumnLines() const { return mDrawVerticalLines; }
    void SetPrintColumnLines(bool on) { mDrawVerticalLines = on; }
    bool DrawHorizontalLines() const { return mDrawHorizontalLines; }
    void SetDrawHorizontalLines(bool on) { mDrawHorizontalLines = on; }
    bool PrintRowLines() const { return mDrawHorizontalLines; }
    void SetPrintRowLines(bool on) { mDrawHorizontalLines = on; }

    // The printer the next print goes to; callers may set it up (or print to a file).
    QPrinter& Printer();
    // Lets the user pick the printer through the UI service; false when cancelled. The dialog
    // shows, as the file a print to a file writes, the new file in Printouts named by the
    // print's title (or the PDF file the caller set); a file the dialog leaves of its own is
    // replaced by that one when the print starts.
    bool ChoosePrinter(const QString& title, const QString& printTitle);
    // The printer's name, or the PDF file printed into, for telling the user.
    QString PrinterName() const;
    // A print that does not go to a printer (none on the system, or a PDF file left by the
    // print dialog) goes to a new PDF file in Printouts named by its title and time; called
    // again for the same print it keeps that file. A PDF file the caller named is kept.
    void PreparePrinter(const QString& title);
    // A name in Printouts for the title that no file holds yet.
    static QString FreshPrintoutFile(const QString& title);
    // True once PreparePrinter sent the print to a PDF file.
    bool PrintsToFile() const { return mPrintsToFile; }
    // After a print that went to such a file, tells the user its name ("Your <what> has been
    // printed on <file>"); false, showing nothing, when the print went to a printer.
    bool TellPrintedFile(const QString& what) const;
    // "There was a problem printing your <what> on <printer or file>: <reason>".
    QString ProblemText(const QString& what) const;
    // Prints a text document on the printer (prepared for the title), its long lines wrapped
    // within the page; false when the printer refused it.
    bool PrintDocument(const QTextDocument& document, const QString& title);
    // A copy of the document whose lines wrap within the page, as every printout's do.
    static QTextDocument* WrappedCopy(const QTextDocument& document, QObject* parent);

    // True when the document was printed and ended; False with the reason in GetLastError and,
    // where the print went to a file, no file left. A list of any length prints.
    bool PrintListView(QTreeWidget* lvwItems, const QString& title, bool selectedOnly);
    bool PrintListView(QTreeWidget* lvwItems, const QString& title, bool selectedOnly, bool& printed);
    // Ends the page and starts another, with the header row while a list is being printed.
    void NewPage();
    QString GetLastError() const { return mLastError; }

    // What the last print drew, page by page (kept until the next print).
    const cPrinterDevice* Device() const { return mDevice.get(); }
    const PrintLayout::tyColumnLayout& ColumnLayout() const { return mColumns; }
    PrintLayout::tyPageLayout PageLayout() const { return mPage; }

signals:
    // Once per column before any row; a width of 0 or less hides the column.
    void CheckColWidth(QTreeWidget* lvw, qint16 ColNumber, qint32& ColWidth);
    // Before each printed row, and once at the end with 100.
    void PrintProgress(QTreeWidget* lvw, qint16 ProgressPercent, qint32 LinesPrinted);
    // For every row; PrintIt decides whether it is printed.
    void CheckPrintRow(QTreeWidget* lvw, qint32 RowNumber, bool& PrintIt, qint32 LinesPrinted);
    // For every visible cell of a printed row; the text may be replaced.
    void CheckPrintCell(QTreeWidget* lvw, qint32 RowNumber, qint16 ColNumber, QString& strPrint, qint32 LinesPrinted);

private:
    void PrintColumnHeaders(QTreeWidget* lvw);
    // The size of the header row's and the cells' type on the laid-out columns.
    double FittedTextSize(QTreeWidget* lvw, bool selectedOnly);
    // The size of one cell's type: smaller than the list's where a word of it would not fit.
    double CellTextSize(const QString& text, double allowed) const;
    void DrawColumnLines();
    static bool CanWriteFile(const QString& file);

    QFont mHeaderFont;
    QFont mMainFont;
    qint32 mColumnSpacing = 60;
    bool mDrawVerticalLines = false;
    bool mDrawHorizontalLines = false;

    std::unique_ptr<QPrinter> mPrinter;
    std::unique_ptr<cPrinterDevice> mDevice;
    PrintLayout::tyPageLayout mPage;
    PrintLayout::tyColumnLayout mColumns;
    double mTableTop = 0;
    double mTableBottom = 0;
    QTreeWidget* mListView = nullptr;
    QString mLastError;
    bool mPrintsToFile = false;
    bool mDialogFile = false;
    QString mPrintoutFile;
};
