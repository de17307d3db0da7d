/*
 * Runs the scheduled-log check, shows its findings in a grid and prints them. A refresh goes from
 * OnCommand to UpdateDisplay, which obtains a database, passes it with mState to
 * ScheduledLogCheckFN::Run and turns the returned rows into cells. Printing reads the text back
 * from those cells, so it shows the last run even if the settings have changed since. Changing the
 * options only replaces mState; the grid follows at the next refresh.
 */
#include "breakfill/reports/frmScheduledLogReport.h"

#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmReportFrameLayout.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"
#include "services/WindowFonts.h"
#include "services/Globals.h"
#include "services/cPrinting.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QTableWidget>

namespace {

// Widths are in twips. A width of 0 marks a column whose width is not taken from the table: the
// first is hidden and the last stretches.
struct Column {
    const char* header;
    int width;
};
// The order must match the cells built in UpdateDisplay and the column numbers used in ResetGrid
// and PrintGrid, which are written out as plain indexes.
constexpr Column kColumns[] = {{"DateCode", 0}, {"Date", 2000}, {"Hour", 1000}, {"Reason", 0}};

} // namespace

frmScheduledLogReport::frmScheduledLogReport(QWidget* parent)
    : frmReportFrame("frmScheduledLogReport", "Scheduled Log Report - '", parent)
{
    FillWithMainColour();
    AddRunCommands("Save the Report's Settings");
    AddCommand("advanced", "Display Advanced Search Options", "config");
    AddCommand("printsep", {}, {});
    AddCommand("print", "Print the report", "print");
    grdResults = new QTableWidget(this);
    grdResults->setObjectName("grdResults");
    grdResults->verticalHeader()->hide();
    grdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    // PrintGrid looks at the first selected range only, which relies on the selection being one
    // unbroken block.
    grdResults->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResults->setWordWrap(false);
    grdResults->setTextElideMode(Qt::ElideRight);
    SetResultControl(grdResults);
    SetEmptyResultText(QStringLiteral("No hour of the period checked has a problem to report."));
    mState = ScheduledLogCheckFN::DefaultState();
    ResetGrid();
    // The check opens at its narrowest; no taller than the main window's client area.
    resize(Twips::ToPixelsX(frmReportFrameLayout::MinWidth), height());
    LimitHeightToClientArea();
    Command("refresh")->setEnabled(true);
    Command("stop")->setEnabled(false);
}

// Closes only a database this window opened itself. One taken from Globals() is shared with the
// rest of the program and has to stay open.
frmScheduledLogReport::~frmScheduledLogReport()
{
    if (mReportDatabase && mOwnDatabase)
        mReportDatabase->Close();
}

QString frmScheduledLogReport::Settings() const
{
    return ScheduledLogCheckFN::GetSettings(mState);
}

void frmScheduledLogReport::SetSettings(const QString& settings)
{
    ScheduledLogCheckFN::SetSettings(mState, settings);
}

// Edits a copy of the settings, so cancelling leaves mState as it was.
bool frmScheduledLogReport::DisplayOptions()
{
    QString settings = Settings();
    if (!frmScheduledLogReportOptions::GetSettings(settings, this))
        return false;
    SetSettings(settings);
    return true;
}

// Prefers the database already held, then the program's open one, and only then asks the user to
// choose. Whatever is taken is kept for the life of the window. A failure leaves the members
// unset, so the next refresh tries again from the start.
bool frmScheduledLogReport::TakeDatabase()
{
    if (mReportDatabase)
        return true;
    if (Globals().gStationDatabase && Globals().gStationDatabase->IsOpen()) {
        mReportDatabase = Globals().gStationDatabase;
        return true;
    }
    auto system = Globals().gPlayoutSystem;
    if (!system)
        return false;
    const QString folder = system->DataPath(IPlayoutSystem::pdpStationDatabases);
    const QString server = system->DataPath(IPlayoutSystem::pdpServer);
    auto list = system->NewStationDatabaseList();
    // A missing list gives an empty name, and so ends the same way as a chooser left without a
    // choice.
    const QString name = list ? list->ChooseDatabase(22, folder, server, false, QString()) : QString();
    if (name.isEmpty())
        return false;
    auto db = system->NewStationDatabase();
    if (!db || db->Open(folder, server, name, 3) != 0)
        return false;
    // Set only after Open has returned 0, so the destructor never closes a database that failed to
    // open.
    mReportDatabase = db;
    mOwnDatabase = true;
    return true;
}

void frmScheduledLogReport::ResetGrid()
{
    // clear() drops the header labels along with the cells but keeps the row and column counts,
    // which is why the rows are removed separately and the headers written again.
    grdResults->clear();
    grdResults->setRowCount(0);
    grdResults->setColumnCount(4);
    QStringList headers;
    for (const Column& c : kColumns)
        headers << c.header;
    grdResults->setHorizontalHeaderLabels(headers);
    grdResults->setColumnHidden(0, true);
    // Also undoes the widening UpdateDisplay may have done for an earlier run's dates.
    grdResults->setColumnWidth(1, Twips::ToPixelsX(kColumns[1].width));
    grdResults->setColumnWidth(2, Twips::ToPixelsX(kColumns[2].width));
    grdResults->horizontalHeader()->setStretchLastSection(true);
    grdResults->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Settles the database before claiming the run, so backing out of the chooser leaves mRun and the
// grid untouched. The check runs synchronously inside this call, with the callbacks keeping the
// status bar and progress bar moving.
void frmScheduledLogReport::UpdateDisplay()
{
    if (!TakeDatabase())
        return;
    cReportRun::Scope run(mRun);
    if (!run.Started())
        return;
    ShowRunning();
    // Keeps the grid from repainting for each cell while it is emptied and filled; it is switched
    // on again once the columns have their final widths.
    grdResults->setUpdatesEnabled(false);
    ResetGrid();
    prgProgress->setValue(0);
    prgProgress->show();
    // The first callback is asked per day and returns false to end the check; the second only
    // moves the progress bar. Both capture locals by reference, which holds because Run hands back
    // its rows before this function goes on.
    const auto rows = ScheduledLogCheckFN::Run(
        *mReportDatabase, mState, cTimeFunctions::NowDateTime(),
        [&](qint32 day) {
            if (!run.Continue())
                return false;
            StatusBar1->SetPanelText(1, "Checking " + cTimeFunctions::FormatDate(
                                                          QDateTime(cTimeFunctions::DateFromDay(day), QTime(0, 0)), "ddddd"));
            // Draws at once, as an ordinary update would wait for the event loop while the check
            // is busy.
            StatusBar1->repaint();
            return true;
        },
        [&](const ScheduledLogCheckFN::Progress& p) { prgProgress->setValue(static_cast<int>(p.Percent)); });
    if (run.Abandoned())
        return;
    const int lineHeight = grdResults->horizontalHeader()->sizeHint().height();
    grdResults->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto& row = rows[size_t(r)];
        // Same order as kColumns; the day number goes into the hidden first column.
        const QStringList cells{QString::number(row.Day), row.DateText, row.HourText, row.Reason};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            // The system's long date in its fixed column: the narrow font, the whole date as tip.
            if (c == 1 && !cells[c].isEmpty()) {
                item->setFont(WindowFonts::NarrowFont(grdResults->font()));
                item->setToolTip(cells[c]);
            }
            // The table takes ownership of the item.
            grdResults->setItem(r, c, item);
        }
        // A reason of three lines gets three line heights, and a row reporting no lines still gets
        // one.
        grdResults->setRowHeight(r, lineHeight * std::max(1, row.Lines));
    }
    // A long date in the user's form is never cut.
    const QFontMetrics metrics(grdResults->font());
    // Starts from the current width, so the column can only widen. With the column at 133 pixels,
    // a date measuring 170 makes it 182, while one measuring 100 leaves it alone.
    int dateWidth = grdResults->columnWidth(1);
    for (const auto& row : rows)
        dateWidth = std::max(dateWidth, metrics.horizontalAdvance(row.DateText) + 12);
    grdResults->setColumnWidth(1, dateWidth);
    grdResults->setUpdatesEnabled(true);
    ShowIdle();
}

bool frmScheduledLogReport::CanPrint() const
{
    // isVisible also needs the window itself to be showing, whereas PrintInfo's isHidden test only
    // notices a grid that was hidden explicitly.
    return grdResults->rowCount() > 0 && grdResults->isVisible();
}

void frmScheduledLogReport::PrintInfo()
{
    if (!grdResults->isHidden())
        PrintGrid();
}

void frmScheduledLogReport::PrintGrid()
{
    // The title needs the database, which is absent until a refresh has obtained one.
    if (!mReportDatabase)
        return;
    platform::Ui().SetWaitCursor(true);
    // The destructor puts the normal cursor back on each way out below, early returns included.
    struct Pointer {
        ~Pointer() { platform::Ui().SetWaitCursor(false); }
    } restore;
    if (grdResults->rowCount() < 1) {
        platform::Ui().MsgBox(QStringLiteral("There are no details to print"), platform::vbExclamation, QString());
        return;
    }
    cPrinting printing;
    // Several selected rows start the dialog on printing the selection.
    const auto ranges = grdResults->selectedRanges();
    const int selectedRows = ranges.isEmpty() ? 0 : ranges.first().rowCount();
    // A single selected row counts as no selection, as one click is enough to make it: 1 row
    // starts on all pages, 3 rows on the selection.
    printing.Printer().setPrintRange(selectedRows > 1 ? QPrinter::Selection : QPrinter::AllPages);
    const auto info = mReportDatabase->DatabaseInfo();
    const QString title = (info ? info->DisplayName() : QString()) + ", " + windowTitle() + ", " + ReportName();
    // With no printer on the system the print goes to a PDF file, without asking.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()
        && !printing.ChoosePrinter(QStringLiteral("Print Report"), title))
        return;
    int first = 0, last = grdResults->rowCount() - 1;
    // Read again because the dialog may have changed the choice. Both ends are inclusive, so
    // selected rows 4 to 7 print four rows; a selection choice with nothing selected prints the
    // whole grid.
    if (printing.Printer().printRange() == QPrinter::Selection && !ranges.isEmpty()) {
        first = ranges.first().topRow();
        last = ranges.first().bottomRow();
    }
    std::vector<ScheduledLogCheckFN::PrintColumn> columns;
    // Starting at 1 leaves out the hidden day number. The widths come from the grid as it stands,
    // so columns the user has resized print in those proportions.
    for (int c = 1; c < grdResults->columnCount(); ++c)
        columns.push_back({grdResults->horizontalHeaderItem(c)->text(), Twips::FromPixelsX(grdResults->columnWidth(c))});
    std::vector<QStringList> rows;
    for (int r = first; r <= last; ++r) {
        QStringList cells;
        // A cell without an item still adds an empty string, keeping each row as long as the
        // column list.
        for (int c = 1; c < grdResults->columnCount(); ++c)
            cells << (grdResults->item(r, c) ? grdResults->item(r, c)->text() : QString());
        rows.push_back(cells);
    }
    QString error;
    if (!ScheduledLogCheckFN::PrintRows(printing, title, columns, rows, error)) {
        platform::Ui().MsgBox("There was a problem printing your Schedule: " + error, platform::vbExclamation, QString());
        return;
    }
    if (!printing.TellPrintedFile(QStringLiteral("Schedule")))
        platform::Ui().MsgBox(QStringLiteral("Your Schedule has been sent to the printer"), platform::vbInformation, QString());
}

void frmScheduledLogReport::OnCommand(const QString& key)
{
    if (key == "save")
        SaveSettingsAs(Report_FN::rtScheduledLogReport, "logs", Settings());
    else if (key == "refresh") {
        Command("refresh")->setEnabled(false);
        UpdateDisplay();
        // UpdateDisplay can return before the run starts, for instance when no database was
        // chosen, so the button is restored here and stays off only while mRun still reports a
        // run.
        Command("refresh")->setEnabled(!mRun.Updating());
    } else if (key == "stop") {
        // Switched off so the request is made once. The check itself ends through the day callback
        // in UpdateDisplay, when run.Continue() returns false.
        Command("stop")->setEnabled(false);
        mRun.Stop();
    } else if (key == "advanced")
        DisplayOptions();
    else if (key == "print")
        PrintInfo();
}
