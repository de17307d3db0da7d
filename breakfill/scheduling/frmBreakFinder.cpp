/*
 * Counts breaks, adverts or due plays per hour and shows them in a table with a date column and 24
 * hour columns. FindBreaks and FindAdvertsPerHour both call startRun, then hand a counting
 * function to runCount, which fills the table through callbacks while progress keeps events
 * flowing. A window can therefore be stopped or closed in mid-count: mRunning and mClosing carry
 * the wish, and the result of progress tells the count. Grid rows are numbered from 1 here, while
 * the table's own rows start at 0.
 */
#include "breakfill/scheduling/frmBreakFinder.h"
#include "services/WindowClosing.h"

#include "breakfill/scheduling/frmAdLogViewer.h"
#include "services/ChildWindows.h"
#include "services/EmptyListNotice.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QDate>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>

namespace {

constexpr int kWidth = 8800;
constexpr int kMinHeight = 2000;
constexpr int kDateColumn = 1250;

// Takes twips and sets pixels. A negative width or height becomes 0, which covers a window too low
// for what layoutControls subtracts.
void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(std::max(0, width)),
                   Twips::ToPixelsY(std::max(0, height)));
}

// Gives the item for a grid row counted from 1, creating it on first use; the table then owns it.
// Row 1 is table row 0, column 0 holds the date and column 1 is hour 0. Outside the table the
// result is null.
QTableWidgetItem* cell(QTableWidget* g, int row, int column)
{
    if (row < 1 || row > g->rowCount() || column < 0 || column >= g->columnCount())
        return nullptr;
    QTableWidgetItem* i = g->item(row - 1, column);
    if (!i) {
        i = new QTableWidgetItem;
        i->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        g->setItem(row - 1, column, i);
    }
    return i;
}

} // namespace

frmBreakFinder::frmBreakFinder(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmBreakFinder");
    setWindowTitle("Advert Break Finder");
    WindowClosing::WatchBusy(this, [this] { return mRunning; });
    lblDescriptionDesc = new QLabel("This displays the number of advert breaks per hour as read from the Scheduled Log:", this);
    lblDescriptionDesc->setObjectName("lblDescriptionDesc");
    chkUseColours = new QCheckBox("Highlight 'busy' hours", this);
    chkUseColours->setObjectName("chkUseColours");
    chkUseColours->hide();
    cmdStop = new uHoverButton(this);
    cmdStop->setObjectName("cmdStop");
    cmdStop->SetPicture(style()->standardIcon(QStyle::SP_BrowserStop).pixmap(16, 16));
    cmdStop->setToolTip("Stop");
    cmdStop->hide();
    picLog = new QWidget(this);
    picLog->setObjectName("picLog");
    grdLog = new QTableWidget(picLog);
    grdLog->setObjectName("grdLog");
    grdLog->setColumnCount(25);
    grdLog->verticalHeader()->hide();
    grdLog->setWordWrap(false);
    grdLog->horizontalHeader()->setMinimumSectionSize(1);
    grdLog->verticalHeader()->setDefaultSectionSize(grdLog->fontMetrics().height() + 6);
    grdLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLog->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList heading{"Date"};
    for (int h = 0; h < 24; ++h)
        heading << QString::number(h);
    grdLog->setHorizontalHeaderLabels(heading);
    progProgress = new QProgressBar(this);
    progProgress->setObjectName("progProgress");
    progProgress->setRange(0, 100);
    progProgress->setTextVisible(false);
    progProgress->hide();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    // The description wraps rather than being cut; the check box ends where Stop ends.
    lblDescriptionDesc->setWordWrap(true);
    place(lblDescriptionDesc, 120, 30, 5925, 390);
    const int checkWidth = std::max(1935, Twips::FromPixelsX(chkUseColours->sizeHint().width()));
    place(chkUseColours, 8535 - checkWidth, 120, checkWidth, 255);
    place(cmdStop, 8220, 120, 315, 315);
    // As tall as it is wide, but no taller than the space below the main window's menus.
    QWidget* main = parent ? parent->window() : nullptr;
    // With a main window 6000 twips high, this one opens 6000 high but can be pulled out to 8800,
    // as the maximum never falls below kWidth. Without a parent both are 8800.
    const int maxHeight = main ? std::max(kMinHeight, Twips::FromPixelsY(main->height())) : kWidth;
    setFixedWidth(Twips::ToPixelsX(kWidth));
    setMinimumHeight(Twips::ToPixelsY(kMinHeight));
    setMaximumHeight(Twips::ToPixelsY(std::max(maxHeight, kWidth)));
    resize(Twips::ToPixelsX(kWidth), Twips::ToPixelsY(std::min(kWidth, std::max(maxHeight, kMinHeight))));
    // Must come before resetGrid, which works out the column widths from the width picLog is given
    // here.
    layoutControls();
    resetGrid();

    // Stop only clears the flag. The count goes on to its next step, where progress returns false,
    // and the button stays disabled until endRun hides it.
    connect(cmdStop, &uHoverButton::Click, this, [this] {
        mRunning = false;
        cmdStop->SetEnabled(false);
    });
    connect(chkUseColours, &QCheckBox::clicked, this, [this] { colourBusyHours(); });
    connect(grdLog, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { openViewer(row + 1, column); });
}

void frmBreakFinder::resetGrid()
{
    mGrid = BreakFinderFN::CountGrid();
    grdLog->clearContents();
    grdLog->setRowCount(1);
    const int w = Twips::FromPixelsX(picLog->width());
    const int dateWidth = std::max(kDateColumn, Twips::FromPixelsX(grdLog->fontMetrics().horizontalAdvance(
                                                    QLocale().toString(QDate(2024, 12, 28), QLocale::ShortFormat)) + 10));
    // The hours get equal rounded widths and the date column takes what is left, so the 25 columns
    // fill w - 240. With w at 8560 and a date width of 1250, 7070 / 24 gives 294.58: each hour
    // gets 295 and the date column 8320 - 7080 = 1240.
    const int hourWidth = static_cast<int>(cGeneralFunctions::RoundHalfEven((w - 240 - dateWidth) / 24.0));
    for (int c = 1; c <= 24; ++c)
        grdLog->setColumnWidth(c, Twips::ToPixelsX(hourWidth));
    grdLog->setColumnWidth(0, Twips::ToPixelsX(w - 240 - 24 * hourWidth));
}

// Puts the window into its running state. mRunning has to be true before the count starts, or
// progress would end it at the first step. Table painting, off from here, returns in runCount's
// Weeks callback or in endRun.
bool frmBreakFinder::startRun(const QString& caption, const QString& description)
{
    platform::Ui().SetWaitCursor(true);
    setWindowTitle(caption);
    lblDescriptionDesc->setText(description);
    StatusBar1->clearMessage();
    grdLog->setUpdatesEnabled(false);
    progProgress->setValue(0);
    progProgress->show();
    mRunning = true;
    cmdStop->show();
    cmdStop->raise();
    cmdStop->SetEnabled(true);
    return true;
}

// The highlight box appears only after a finished count, in the corner Stop has just left; a run
// without a result sets the progress bar back to 0.
void frmBreakFinder::endRun(bool counted)
{
    grdLog->setUpdatesEnabled(true);
    progProgress->hide();
    cmdStop->hide();
    if (counted) {
        chkUseColours->show();
        chkUseColours->raise();
    } else {
        progProgress->setValue(0);
    }
    mRunning = false;
    platform::Ui().SetWaitCursor(false);
}

// Called at each step of a count; false tells the count to stop. The signal and DoEvents can run a
// Stop click, a close or even the deletion of this window, so self is tested before any member is
// read.
bool frmBreakFinder::progress(int percent)
{
    QPointer<frmBreakFinder> self(this);
    progProgress->setValue(percent);
    emit ProgressChanged(percent);
    platform::Ui().DoEvents();
    return self && !mClosing && mRunning;
}

// Mode picks the captions and the text for an empty result; a mode other than 0 or 1 keeps the
// present caption and description. The run starts before the database test, so the early return
// must undo it through endRun.
void frmBreakFinder::FindBreaks(qint32 mode)
{
    static const char* const captions[2] = {"Display number of Breaks in Log", "Display number of Adverts in Log"};
    static const char* const texts[2] = {"This displays the number of Breaks per hour as read from the Scheduled Log:",
                                         "This displays the number of Adverts per hour as read from the Scheduled Log:"};
    if (mode == 0 || mode == 1)
        startRun(captions[mode], texts[mode]);
    else
        startRun(windowTitle(), lblDescriptionDesc->text());
    const auto& db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        resetGrid();
        endRun(false);
        StatusBar1->showMessage("There is no station database open: open one to count its scheduled log.");
        return;
    }
    runCount("The scheduled log could not be read: ",
             mode == 0 ? "The scheduled log holds no advert breaks to count." :
                         "The scheduled log holds no adverts to count: schedule them first.",
             [&](BreakFinderFN::CountGrid& grid, QString& error, const BreakFinderFN::Progress& step,
                 const BreakFinderFN::Sink& sink) {
                 return BreakFinderFN::ItemsPerHourInLog(*db, mode, grid, error, step, sink);
             });
}

void frmBreakFinder::FindAdvertsPerHour(const tyDateTime& start, const tyDateTime& end)
{
    startRun("Display number of Adverts per hour",
             "This displays the number of Adverts due to play each hour (inludes 'Tails') :");
    const auto& db = Globals().gStationDatabase;
    if (!db || !db->IsOpen()) {
        resetGrid();
        endRun(false);
        StatusBar1->showMessage("There is no station database open: open one to count its adverts.");
        return;
    }
    const auto day = [](const tyDateTime& t) {
        return cTimeFunctions::FormatDate(QDateTime(cTimeFunctions::DateFromDay(t.Date), QTime(0, 0)), "ddddd");
    };
    runCount("The adverts could not be read: ",
             QString("No advert asks for plays between %1 and %2.").arg(day(start), day(end)),
             [&](BreakFinderFN::CountGrid& grid, QString& error, const BreakFinderFN::Progress& step,
                 const BreakFinderFN::Sink& sink) {
                 return BreakFinderFN::PlaysDuePerHour(db->Connection(), start, end, grid, error, step, sink);
             });
}

// Leads a count to one of four ends: window gone or closed, failure, nothing found, or a finished
// grid. The callbacks refer to locals of this method, so count must not keep them after it
// returns.
void frmBreakFinder::runCount(const QString& failureText, const QString& empty, const Count& count)
{
    QPointer<frmBreakFinder> self(this);
    QString error;
    BreakFinderFN::CountGrid grid;
    // The week blocks stand before the first count, and each hour's cell fills as it is
    // counted, so the grid grows while the progress bar moves.
    bool built = false;
    BreakFinderFN::Sink sink;
    // Must be called before the first cell arrives. Painting comes back on here so that the user
    // sees the hours fill up.
    sink.Weeks = [&](qint32 first, qint32 last) {
        if (!self || mClosing)
            return;
        mGrid = BreakFinderFN::CountGrid();
        mGrid.FirstWeek = first;
        mGrid.LastWeek = last;
        buildWeekBlocks();
        built = true;
        grdLog->setCurrentCell(-1, -1);
        grdLog->setUpdatesEnabled(true);
    };
    sink.Cell = [&](int row, int column, int n) {
        if (!self || mClosing || !built)
            return;
        mGrid.Cells[{row, column}] = n;
        if (QTableWidgetItem* i = cell(grdLog, row, column))
            i->setText(QString::number(n));
    };
    // self is tested first, because progress must not be called on a deleted window.
    const bool ok = count(grid, error, [&](int p) { return self && progress(p); }, sink);
    // A window closed during the count is let go now, its controls untouched.
    if (!self || mClosing) {
        if (self)
            deleteLater();
        return;
    }
    if (!ok) {
        resetGrid();
        endRun(false);
        StatusBar1->showMessage(failureText + error);
        return;
    }
    if (!built || grid.LastWeek < grid.FirstWeek) {
        resetGrid();
        endRun(false);
        // An empty grid says why it is empty; the status bar stays the window's own.
        EmptyListNotice::Set(grdLog, empty);
        return;
    }
    EmptyListNotice::Set(grdLog, QString());
    mGrid = grid;
    grdLog->setCurrentCell(-1, -1);
    endRun(true);
}

// Each week takes eight rows: a heading row in the button colour and seven days. The results of
// cell are used without a test, so Rows() - 1 must cover all these rows.
void frmBreakFinder::buildWeekBlocks()
{
    grdLog->clearContents();
    grdLog->setRowCount(mGrid.Rows() - 1);
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    int row = 0;
    for (qint32 w = mGrid.FirstWeek; w <= mGrid.LastWeek; ++w) {
        ++row;
        for (int c = 1; c <= 24; ++c)
            cell(grdLog, row, c)->setBackground(buttonFace);
        cell(grdLog, row, 0)->setText(QString());
        for (int d = 1; d <= 7; ++d) {
            ++row;
            QTableWidgetItem* date = cell(grdLog, row, 0);
            // Day serials run on without a gap: week 6500 covers 45502 to 45508 and week 6501
            // starts at 45509.
            date->setText(QLocale().toString(cTimeFunctions::DateFromDay(7 * w + d + 1), QLocale::ShortFormat));
            // openViewer takes the day from this value, as the shown text varies with the locale.
            date->setData(Qt::UserRole, 7 * w + d + 1);
            for (int c = 1; c <= 24; ++c)
                cell(grdLog, row, c)->setBackground(Qt::white);
        }
    }
}

// Colours the hours by their share of the highest count, read back from the cell texts. The first
// pass finds that maximum, the second colours. Cells without text are left alone.
void frmBreakFinder::colourBusyHours()
{
    chkUseColours->setEnabled(false);
    grdLog->setUpdatesEnabled(false);
    const bool on = chkUseColours->isChecked();
    const int rows = grdLog->rowCount() + 1;
    const auto value = [](const QString& t) { return static_cast<int>(cGeneralFunctions::Val(t)); };
    int max = 0;
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c <= 24; ++c)
            if (const QTableWidgetItem* i = grdLog->item(r - 1, c))
                max = std::max(max, value(i->text()));
    // The highest count maps to 255. With a maximum of 12 the factor is 21.25, so a count of 3
    // gives 63.75 and green 64. A maximum of 0 skips the division.
    const double factor = max > 0 ? 255.0 / max : 0;
    const QPalette pal = QApplication::palette();
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c <= 24; ++c) {
            QTableWidgetItem* i = grdLog->item(r - 1, c);
            if (!i || i->text().isEmpty())
                continue;
            if (on) {
                const int g = static_cast<int>(cGeneralFunctions::RoundHalfEven(value(i->text()) * factor));
                i->setBackground(QColor(0, std::clamp(g, 0, 255), 0));
                i->setForeground(Qt::white);
            } else {
                i->setBackground(pal.color(QPalette::Base));
                i->setForeground(pal.color(QPalette::Text));
            }
        }
    }
    grdLog->setUpdatesEnabled(true);
    chkUseColours->setEnabled(true);
}

void frmBreakFinder::openViewer(int row, int column)
{
    if (row < 1)
        return;
    // Day rows keep their day serial beside the shown text; week heading rows have none.
    const QTableWidgetItem* date = grdLog->item(row - 1, 0);
    if (!date || !date->data(Qt::UserRole).isValid())
        return;
    // The viewer is a child of this window's parent, so deleting this window does not take it
    // along.
    auto* viewer = new frmAdLogViewer(parentWidget());
    // The hour is given in seconds: column 9 is hour 8 and gives 28800.
    viewer->DisplayLog(tyDateTime{date->data(Qt::UserRole).toInt(), static_cast<float>((column - 1) * 3600)});
    ChildWindows::ShowInFront(viewer);
}

// mClosing makes progress return false, so a running count ends at its next step. Until then
// runCount is still on the call stack and needs the window, hence no deletion here during a run.
void frmBreakFinder::closeEvent(QCloseEvent* event)
{
    mClosing = true;
    event->accept();
    // A running count lets go of the window itself when it ends.
    if (!mRunning)
        deleteLater();
}

void frmBreakFinder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!isMinimized() && !isMaximized())
        layoutControls();
}

// The table area starts at 420 and ends 60 above the status bar: a window height of 2000 with a
// status bar of 300 leaves 1220. The column widths are not touched, as the window's width is
// fixed.
void frmBreakFinder::layoutControls()
{
    const int sw = Twips::FromPixelsX(width());
    const int sh = Twips::FromPixelsY(height());
    const int status = Twips::FromPixelsY(StatusBar1->sizeHint().height());
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    place(picLog, 120, 420, sw - 240, sh - status - 60 - 420);
    place(cmdStop, sw - 120 - 315, 120, 315, 315);
    const int progressHeight = 195;
    place(progProgress, 30, sh - progressHeight, sw - 270, progressHeight);
    grdLog->setGeometry(0, 0, picLog->width(), picLog->height());
}
