/*
 * Gathers the plays that match a report's settings and shows them in a sortable list that can be
 * printed, exported, sent to a pad run or written as reconciliation files. UpdateDisplay runs
 * Gather, which fills mRows and reports back through hooks; each new row becomes a light list item
 * that reads its text from mRows when asked. The print, export and drag code reads the list items,
 * so it sees the rows as they are sorted. mState holds the settings for the next run and steers
 * the collated or single-play behaviour. Items must go before the rows they point to.
 */
#include "breakfill/playlog_reports/frmPlayLogsReport.h"

#include "breakfill/playlog_reports/PlayLogGatherFN.h"
#include "breakfill/playlog_reports/PlayLogWindowsFN.h"
#include "breakfill/playlog_reports/ReconciliationFN.h"
#include "breakfill/playlog_reports/cPlayLogRows.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/playlog_reports/frmPlayLogsReportLayout.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "services/WindowFonts.h"
#include "services/ChildWindows.h"
#include "services/ListColumnFit.h"
#include "services/Globals.h"
#include "services/cPrinting.h"
#include "services/modListExport.h"
#include "services/modListViewLayout.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

using namespace PlayLogGatherFN;

namespace {

const QString kExportPathSetting = QStringLiteral("PlayLogsReport.CSVExportPath");

// A borrowed pointer that may be null. Callers pass it on or test it, and must not keep it beyond
// the life of the global that owns it.
const IPlayoutSystemAudio* Audio()
{
    return Globals().gPlayoutSystemAudio.get();
}

// Gives null when there is no directory as well as when nobody is current, so callers need only
// one test before they load or save a layout.
std::shared_ptr<IDirectoryEntry> CurrentUser()
{
    auto directory = Globals().gDirectory;
    return directory ? directory->CurrentUser() : nullptr;
}

// Right-aligned columns align their cells here, not in each of a year's rows.
class cRightAligned : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first; the alignment is set after it, or the
    // base would put its own value back.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// A row of the list holds only its number: what it shows is read from the report's rows when
// it is shown, so a year of plays costs a little more than the list's own items.
class cPlayRowItem : public QTreeWidgetItem {
public:
    // The UserType tag is what lets operator< recognise another row of this class before it casts.
    cPlayRowItem(const cPlayLogRows& rows, qint32 row) : QTreeWidgetItem(UserType), mRow(row), mRows(&rows) {}
    // QTreeWidgetItem::text() comes through here with the display role, so drag, export and
    // reconciliation code gets live row text although the item stores none. Roles and columns not
    // answered here fall through to the base class.
    QVariant data(int column, int role) const override
    {
        if (column >= 0 && column < colCount_) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return mRows->Text(mRow, column);
            case Qt::ForegroundRole:
                if (column == colPlayLength && mRows->At(mRow).ShortPlay)
                    return QBrush(QColor(255, 0, 0));
                break;
            // The long date is the system's: in its fixed column it takes the narrow font, and
            // whatever still does not show is in its tip.
            case Qt::FontRole:
                if (column == colPlayDate)
                    return dateFont();
                break;
            case Qt::ToolTipRole:
                if (column == colPlayDate)
                    return mRows->Text(mRow, column);
                break;
            case Qt::UserRole:
                // Only a row with at least one play answers with its key; otherwise the base class
                // answers, and as nothing is stored in the item that is an empty value.
                if (column == 0 && mRows->At(mRow).Plays > 0)
                    return mRows->Key(mRow);
                break;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }
    // Compares through the rows rather than the shown text. sortItems makes its column the tree's
    // sort column, so the column read here is the one being sorted.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (other.type() != UserType)
            return QTreeWidgetItem::operator<(other);
        return mRows->Less(mRow, static_cast<const cPlayRowItem&>(other).mRow, column);
    }
    // The row's count or last play changed.
    void Changed() { emitDataChanged(); }

private:
    // One font for all the rows, built at the first date cell painted, because the view asks for
    // it again with each paint.
    static const QFont& dateFont()
    {
        static const QFont font = WindowFonts::NarrowFont(QApplication::font("QTreeView"));
        return font;
    }
    qint32 mRow;
    // Not owned. The window clears its list before it replaces or resets the rows; an item that
    // outlived them would read freed memory.
    const cPlayLogRows* mRows;
};

// Counts selected rows but leaves off at stopAt, so a caller that only asks "two or more?" passes
// 2 and is spared the rest of a long list. With rows 1 and 2 selected out of 10,000, the loop ends
// after two steps.
int SelectedCount(const QTreeWidget* list, int stopAt)
{
    int n = 0;
    for (int i = 0; i < list->topLevelItemCount() && n < stopAt; ++i)
        n += list->topLevelItem(i)->isSelected() ? 1 : 0;
    return n;
}

} // namespace

// Builds the commands, the list and its columns, then loads the user's layout and the default
// settings. It gathers no plays: the list stays empty until UpdateDisplay runs.
frmPlayLogsReport::frmPlayLogsReport(QWidget* parent) : frmReportFrame("frmPlayLogsReport", "Play Logs Report - '", parent)
{
    FillWithMainColour();

    AddRunCommands("Save the Report's Settings");
    toolButtons->addSeparator();
    // The keys given to these commands are the strings OnCommand compares with. A key renamed on
    // one side only leaves a command that does nothing.
    AddCommand("advanced", "Display Advanced Search Options", "config");
    AddCommand("printsep", {}, {});
    AddCommand("print", "Print a list of the Cart(s) ", "print", "edit");
    AddCommand("exportcsvsep", {}, {});
    AddCommand("exportcsv", "Export the Results to a CSV file", "csv", "edit ");
    AddCommand("playsep", {}, {});
    QAction* play = AddCommand("play", "Play the last selected Cart", "play", "edit");
    QAction* pad = AddMenuCommand(play, "pad", QStringLiteral("Add Selected Cart(s) to a Pad Run "), "edit");
    AddCommand("edit", "Edit the last selected Cart", "text", "edit");
    // Editing needs the cart editor.
    if (!ReportWindowsFN::CartEditor())
        MarkUnavailable(Command("edit"));
    if (!ReportWindowsFN::PadSink())
        MarkUnavailable(pad);

    // Dragged rows carry their cart.
    lvwHDItems = new cReportDragList([](const QTreeWidgetItem* row) { return DragText(row->text(colHdRef)); }, this);
    lvwHDItems->setObjectName("lvwHDItems");
    lvwHDItems->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them, which matters with a year of plays. It
    // holds only while no row is taller than the others.
    lvwHDItems->setUniformRowHeights(true);
    lvwHDItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwHDItems->setAllColumnsShowFocus(true);
    // With automatic sorting on, the list would reorder at each insertion during a run. Sorting
    // happens only through SortBy, and header clicks reach it by way of ColumnClicked.
    lvwHDItems->setSortingEnabled(false);
    lvwHDItems->setDragEnabled(true);
    lvwHDItems->setDragDropMode(QAbstractItemView::DragOnly);
    lvwHDItems->setDefaultDropAction(Qt::CopyAction);
    QStringList titles;
    for (const ColumnDef& c : Columns())
        titles << QString::fromLatin1(c.Title);
    lvwHDItems->setHeaderLabels(titles);
    auto* right = new cRightAligned(lvwHDItems);
    for (int i = 0; i < colCount_; ++i) {
        modListViewLayout::SetColumnKey(lvwHDItems, i, QString::fromLatin1(Columns()[size_t(i)].Key));
        const bool isRight = Columns()[size_t(i)].RightAligned;
        lvwHDItems->headerItem()->setTextAlignment(i, isRight ? Qt::AlignRight : Qt::AlignLeft);
        if (isRight)
            lvwHDItems->setItemDelegateForColumn(i, right);
    }
    lvwHDItems->header()->setSectionsClickable(true);
    lvwHDItems->header()->setSectionsMovable(true);
    // Columns() may give a width of zero, and a minimum of zero lets such a column take no room at
    // all.
    lvwHDItems->header()->setMinimumSectionSize(0);
    SetupPlayLogColumns();
    connect(lvwHDItems->header(), &QHeaderView::sectionClicked, this, [this](int c) { ColumnClicked(c); });
    connect(lvwHDItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemClicked(item); });
    // Rows chosen with the keyboard count as clicked: the row commands and the count follow.
    connect(lvwHDItems, &QTreeWidget::itemSelectionChanged, this, [this] { ItemClicked(lvwHDItems->currentItem()); });
    connect(lvwHDItems, &QTreeWidget::itemDoubleClicked, this, [this] { Activate(); });
    SetResultControl(lvwHDItems);
    SetEmptyResultText(QStringLiteral("No play matches this report's settings."));

    cmdGenerateReconciliationFile = new QPushButton(QStringLiteral("Save results as a Reconciliation File"), this);
    cmdGenerateReconciliationFile->setObjectName("cmdGenerateReconciliationFile");
    connect(cmdGenerateReconciliationFile, &QPushButton::clicked, this, [this] { GenerateReconciliationFiles(); });

    tmrUpdateSelectedCount = NewSelectionCountTimer([this] { ShowPlayLogsSelectionCount(); });

    // Entry N names computer N.
    mLocations.append(QStringList());
    if (auto playout = Globals().gPlayoutSystem)
        for (qint32 i = 1; i <= playout->ComputerCount(); ++i)
            mLocations.append(playout->Computer(i));

    // Comes after SetupPlayLogColumns so that a stored layout has the last word over the default
    // widths. The two names must match those in SaveLayout, or the saved layout is not found
    // again.
    if (auto user = CurrentUser())
        LoadListViewLayout(user.get(), lvwHDItems, QStringLiteral("Orvanta3"), QStringLiteral("PlayLogsReport"));

    mState = PlayLogSettingsFN::DefaultState(Audio());
    resize(Twips::ToPixelsX(frmPlayLogsReportLayout::DefaultWidth), height());
    LimitHeightToClientArea();
    EnableEditCommands(false);
    Command("refresh")->setEnabled(true);
    Command("stop")->setEnabled(false);
}

frmPlayLogsReport::~frmPlayLogsReport()
{
    // Closing the program takes its windows down without closing each: the layout is kept then too.
    SaveLayout();
    // The rows go with the window, and what they held goes back to the system.
    lvwHDItems->clear();
    // Safe only after the clear above, since the items hold plain pointers into these rows.
    mRows.reset();
    cSystemFunctions::ReleaseFreedMemory();
}


// Converts the widths from twips and widens those too small for their caption. A column that comes
// to 40 pixels with a caption of 50 gets 50 + 12 = 62. A width of zero is left at zero, so a
// hidden column does not appear because of its caption.
void frmPlayLogsReport::SetupPlayLogColumns()
{
    // A shown column is never narrower than its caption, nor the time than its text.
    const QFontMetrics header(lvwHDItems->header()->font());
    const QFontMetrics cells(lvwHDItems->font());
    for (int i = 0; i < colCount_; ++i) {
        const ColumnDef& c = Columns()[size_t(i)];
        int width = Twips::ToPixelsX(c.Width);
        if (width > 0) {
            width = std::max(width, header.horizontalAdvance(QString::fromLatin1(c.Title)) + 12);
            if (i == colPlayTime)
                width = std::max(width, cells.horizontalAdvance(QStringLiteral("00:00:00")) + 12);
        }
        lvwHDItems->setColumnWidth(i, width);
    }
}

QString frmPlayLogsReport::DragText(const QString& cart)
{
    return cReportDragList::CartDragText(cart);
}

// The settings as a string, the form in which they are saved, edited in the options dialog and
// handed to Gather. SetSettings is the way back into mState.
QString frmPlayLogsReport::Settings() const
{
    return PlayLogSettingsFN::GetSettings(mState, Audio());
}

void frmPlayLogsReport::SetSettings(const QString& settings)
{
    PlayLogSettingsFN::SetSettings(mState, settings, Audio());
}

// Changes mState only when the dialog ends with OK, and gives false otherwise. It does not gather
// again: the list keeps its rows until the next UpdateDisplay.
bool frmPlayLogsReport::DisplayOptions()
{
    QString settings = Settings();
    if (!frmPlayLogsOptions::GetSettings(settings, false, this))
        return false;
    SetSettings(settings);
    return true;
}

void frmPlayLogsReport::UpdateDisplay()
{
    // Gathering handles window events, so this method can be called again while it is still
    // running. The scope lets only one run start; the second call leaves before it touches the
    // list.
    cReportRun::Scope run(mRun);
    if (!run.Started())
        return;
    ShowRunning();
    // The items of the last run go before the rows they show.
    lvwHDItems->clear();
    mRows = std::make_shared<cPlayLogRows>();
    const bool collate = mState.CollateByCart;
    // A collated report shows its count, also where the user's layout hid the column.
    if (collate && (lvwHDItems->isColumnHidden(colCount) || lvwHDItems->columnWidth(colCount) == 0)) {
        lvwHDItems->setColumnHidden(colCount, false);
        lvwHDItems->setColumnWidth(colCount, Twips::ToPixelsX(800));
    }
    prgProgress->setValue(0);
    prgProgress->show();

    QList<QTreeWidgetItem*> pending;
    std::vector<cPlayRowItem*> collated;
    // Single plays are collected and added in one insertion after the gathering, so the view does
    // not have to update for each of them.
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            lvwHDItems->addTopLevelItems(pending);
            pending.clear();
        }
    };
    Hooks hooks;
    // Tells Gather whether to go on: 0 continues, 1 stops and 2 abandons. Abandoned is tested
    // first because it must win over a plain stop: it makes this method leave without touching the
    // window.
    hooks.Check = [&] { return run.Abandoned() ? 2 : run.Continue() ? 0 : 1; };
    hooks.DayStarted = [&](qint32 day, int percent) {
        StatusBar1->SetPanelText(1, "Checking " + cTimeFunctions::FormatDate(QDateTime(cTimeFunctions::DateFromDay(day), QTime(0, 0)),
                                                                              QStringLiteral("ddddd")));
        prgProgress->setValue(percent);
        // Paints at once, without waiting for the event loop to get its turn.
        StatusBar1->repaint();
    };
    hooks.Progress = [&](int percent) { prgProgress->setValue(percent); };
    hooks.DoEvents = [] { platform::Ui().DoEvents(); };
    const cPlayLogRows& rows = *mRows;
    // Collated rows go into the list straight away so that their rising counts can be seen; an
    // item outside a list has no view to notify. Single plays wait in pending for flush.
    hooks.Added = [&](qint32 row) {
        auto* item = new cPlayRowItem(rows, row);
        if (collate) {
            collated.push_back(item);
            lvwHDItems->addTopLevelItem(item);
        } else {
            pending.append(item);
        }
    };
    // Uses the row number as an index into collated, which holds only if Gather adds rows as 0, 1,
    // 2 and so on, and reports an update only for a row already added.
    hooks.Updated = [&](qint32 row) { collated[size_t(row)]->Changed(); };
    tyDateTime now = cTimeFunctions::NowDateTime();
    // The hooks capture locals of this call by reference, so they are valid only until Gather
    // returns.
    const Outcome outcome = Gather(mState, Settings(), Globals().gPlayoutSystem.get(), Audio(),
                                   Globals().gDirectory.get(), mLocations, now, *mRows, hooks);
    if (outcome == goAbandoned) {
        // Pending items have no list to own them yet, so they are deleted here. Any other outcome
        // goes on and shows what was gathered.
        qDeleteAll(pending);
        return;
    }
    flush();
    ListColumnFit::FitAll(lvwHDItems);
    // A collated report always opens with the highest count first, whatever column was sorted
    // before. A negative mSortColumn means no sort has been chosen, and the plays stay in the
    // order they were gathered.
    if (collate)
        SortBy(colCountNumbers, Qt::DescendingOrder);
    else if (mSortColumn >= 0)
        SortBy(mSortColumn, mSortOrder); // a column the user sorted by stays in force
    if (lvwHDItems->topLevelItemCount() > 0)
        ItemClicked(lvwHDItems->topLevelItem(0));
    ShowIdle();
}

// The one place that sorts. It remembers column and order so that ColumnClicked can reverse them
// and the next run can apply them again.
void frmPlayLogsReport::SortBy(int column, Qt::SortOrder order)
{
    mSortColumn = column;
    mSortOrder = order;
    lvwHDItems->sortItems(column, order);
    lvwHDItems->header()->setSortIndicatorShown(true);
}

void frmPlayLogsReport::ColumnClicked(int column)
{
    if (column < 0 || column >= colCount_)
        return;
    // The column clicked and the column compared may differ: SortBy names the one whose values
    // give the right order. mSortColumn holds that one, so the test for a second click must use it
    // too. A second click turns the order round; a click elsewhere keeps the current order.
    const int by = Columns()[size_t(column)].SortBy;
    Qt::SortOrder order = mSortOrder;
    if (mSortColumn == by)
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortBy(by, order);
}

void frmPlayLogsReport::ItemClicked(QTreeWidgetItem* item)
{
    // The item may be null when there is no current row, and a Ctrl-click may just have deselected
    // it; in both cases the row commands go off.
    EnableEditCommands(item && item->isSelected());
    StatusBar1->SetPanelText(1, QString());
    // Restarting the timer puts the count off until the selection settles, so the whole list is
    // not walked for each step of a long selection.
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

void frmPlayLogsReport::ShowPlayLogsSelectionCount()
{
    // A limit one above the number of rows can't be reached, so this is the full count.
    const int count = SelectedCount(lvwHDItems, lvwHDItems->topLevelItemCount() + 1);
    QString text;
    if (mState.CollateByCart)
        text = count > 0 ? QString::number(count) + QStringLiteral(" cart(s) selected.") : QStringLiteral("No carts selected");
    else
        text = count > 0 ? QString::number(count) + QStringLiteral(" play(s) selected.") : QStringLiteral("No plays selected");
    StatusBar1->SetPanelText(1, text);
}

// Double-click and Enter both end here. A collated row opens another report with the same settings
// narrowed to its cart, under this window's parent.
void frmPlayLogsReport::Activate()
{
    QTreeWidgetItem* item = lvwHDItems->currentItem();
    if (!item || !item->isSelected())
        return;
    if (mState.CollateByCart)
        PlayLogWindowsFN::ShowPlayLogsReport(parentWidget(), QString(),
                                             PlayLogSettingsFN::DrillDownSettings(mState, item->text(colHdRef).trimmed()));
    else
        editCurrentCart(); // a single play opens its cart in the cart editor
}

void frmPlayLogsReport::editCurrentCart()
{
    QTreeWidgetItem* item = lvwHDItems->currentItem();
    const QString cart = item && item->isSelected() ? item->text(colHdRef).trimmed() : QString();
    if (!cart.isEmpty() && ReportWindowsFN::CartEditor())
        ReportWindowsFN::CartEditor()(cart, this);
}

bool frmPlayLogsReport::CanPrint() const
{
    return lvwHDItems->topLevelItemCount() > 0;
}

void frmPlayLogsReport::PrintInfo()
{
    const bool several = SelectedCount(lvwHDItems, 2) >= 2;
    cPrinting printing;
    QPrinter& printer = printing.Printer();
    // Only a preset: two or more selected rows suggest printing the selection. The range is read
    // again after the dialog, where the user may have changed it.
    printer.setPrintRange(several ? QPrinter::Selection : QPrinter::AllPages);
    if (!printing.ChoosePrinter(QStringLiteral("Print Play Logs Report"), QStringLiteral("Play Logs Report")))
        return;
    platform::Ui().SetWaitCursor(true);
    platform::Ui().DoEvents();
    const bool selection = printer.printRange() == QPrinter::Selection;
    const int copies = std::max(1, printer.copyCount());
    for (int copy = 1; copy <= copies; ++copy) {
        if (!printing.PrintListView(lvwHDItems, QStringLiteral("Play Logs Report"), selection)) {
            platform::Ui().MsgBox(printing.ProblemText("Play Logs Report"), platform::vbInformation, QString());
            break;
        }
        // The success message waits for the last copy. With three copies and a failure on the
        // second, the user sees the problem text only.
        if (copy == copies)
            platform::Ui().MsgBox("Your Play Logs Report has been printed on " + printing.PrinterName(),
                                  platform::vbInformation, QString());
    }
    platform::Ui().SetWaitCursor(false);
}

bool frmPlayLogsReport::ExportPlayLogsCSV()
{
    const QString file =
        ReportWindowsFN::ExportListToCsv(lvwHDItems, kExportPathSetting, SelectedCount(lvwHDItems, 2) >= 2,
                                         mCsvFileName);
    if (file.isEmpty())
        return false;
    platform::Ui().MsgBox("Your Play Logs Report has been saved into " + QDir::toNativeSeparators(file),
                          platform::vbInformation, QString());
    return true;
}

// Entry 0 is an empty string, so the carts start at 1 and their number is size() - 1. They come in
// list order, not in the order of selection, and a cart selected in two plays appears twice.
QStringList frmPlayLogsReport::GetSelectedPlayLogCarts() const
{
    QStringList carts{QString()};
    for (int i = 0; i < lvwHDItems->topLevelItemCount(); ++i)
        if (lvwHDItems->topLevelItem(i)->isSelected())
            carts << lvwHDItems->topLevelItem(i)->text(colHdRef);
    return carts;
}

void frmPlayLogsReport::ExportPlayLogsToPad()
{
    if (mState.CollateByCart) {
        const int answer = platform::Ui().MsgBox(QStringLiteral("Do you want the list arranged as a count down?"),
                                                 platform::vbYesNoCancel | platform::vbQuestion, QString());
        if (answer == platform::vbCancel)
            return;
        // Must come before the carts are collected, because they are read in list order. It is the
        // reverse of the order UpdateDisplay gives a collated list, and it stays in force
        // afterwards.
        if (answer == platform::vbYes)
            SortBy(colCountNumbers, Qt::AscendingOrder);
    }
    const QStringList carts = GetSelectedPlayLogCarts();
    const qsizetype n = carts.size() - 1;
    if (n <= 0)
        return;
    IHardDiskItemList items;
    platform::Ui().SetWaitCursor(true);
    StatusBar1->SetPanelText(1, QStringLiteral("Exporting To Pad..."));
    // Sets the flag the loop tests. If it is cleared on the way, the loop ends early and the carts
    // added so far still go to the pad.
    mRun.SetKeepUpdating(true);
    prgProgress->setValue(0);
    prgProgress->show();
    for (qsizetype i = 1; i <= n && mRun.KeepUpdating(); ++i) {
        // With three carts the bar shows 33, 66 and 100.
        prgProgress->setValue(int(100.0 * double(i) / double(n)));
        StatusBar1->SetPanelText(1, QStringLiteral("Exporting to Pad...") + carts[i]);
        // A cart that can't be found, or whose length is negative, is left out without a message.
        if (auto item = Audio() ? Audio()->HardDiskItem(carts[i], 3) : nullptr; item && item->Length() >= 0)
            items.Add(item, 1, 0, QString(), 0, 0);
    }
    QString error;
    bool ok = false;
    // The pad comes up with what could be added, also when none of the carts could.
    if (const auto& sink = ReportWindowsFN::PadSink())
        ok = sink(items, error);
    prgProgress->setValue(100);
    mRun.SetKeepUpdating(false);
    prgProgress->hide();
    StatusBar1->SetPanelText(1, QString());
    platform::Ui().SetWaitCursor(false);
    // A failure without an error text stays silent, which covers the case of no pad sink as well.
    if (!ok && !error.isEmpty())
        platform::Ui().MsgBox("The selected Cart(s) could not be added to a Pad Run: " + error, platform::vbExclamation,
                              QString());
}

void frmPlayLogsReport::GenerateReconciliationFiles()
{
    std::vector<ReconciliationFN::RecRow> rows;
    rows.reserve(size_t(lvwHDItems->topLevelItemCount()));
    for (int i = 0; i < lvwHDItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwHDItems->topLevelItem(i);
        // All rows go in, selected or not, in their present order. The six values are placed by
        // position and are all strings, so two that changed places would still compile.
        rows.push_back({item->text(colPlayDateSort), item->text(colPlayTime), item->text(colHdRef),
                        item->text(colDescription), item->text(colPlayReference), item->text(colPlayLengthSecs)});
    }
    ReconciliationFN::GenerateReconciliationFiles(rows);
}

void frmPlayLogsReport::OnCommand(const QString& key)
{
    if (key == "save")
        SaveSettingsAs(Report_FN::rtPlayLogReport, "logs", Settings());
    else if (key == "refresh") {
        // The run handles events while it gathers, so the button would otherwise stay open to a
        // second click.
        Command("refresh")->setEnabled(false);
        UpdateDisplay();
    } else if (key == "stop") {
        Command("stop")->setEnabled(false);
        // Only a request: UpdateDisplay's Check hook passes it to Gather, and the run ends there,
        // keeping the rows found so far.
        mRun.Stop();
    } else if (key == "advanced")
        DisplayOptions();
    else if (key == "print")
        PrintInfo();
    else if (key == "exportcsv")
        ExportPlayLogsCSV();
    else if (key == "pad")
        ExportPlayLogsToPad();
    else if (key == "edit")
        editCurrentCart();
    else if (key == "play") {
        const QTreeWidgetItem* item = lvwHDItems->currentItem();
        if (item && item->isSelected())
            ReportWindowsFN::PlayCart(item->text(colHdRef));
    }
}

void frmPlayLogsReport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier)) {
        lvwHDItems->selectAll();
        ItemClicked(lvwHDItems->currentItem());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button takes Enter as a press; from the list Enter opens the selected row.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()))
            button->click();
        else
            Activate();
        event->accept();
        return;
    }
    frmReportFrame::keyPressEvent(event);
}

void frmPlayLogsReport::resizeEvent(QResizeEvent* event)
{
    frmReportFrame::resizeEvent(event);
    // A resize can arrive before the constructor has made the button, and a minimised window has
    // no useful size to lay out.
    if (!cmdGenerateReconciliationFile || isMinimized())
        return;
    const auto l = frmPlayLogsReportLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()),
                                                          Twips::FromPixelsY(lvwHDItems->y()),
                                                          Twips::FromPixelsY(StatusBar1->height()));
    ReportLayout::Place(cmdGenerateReconciliationFile, l.cmdGenerateReconciliationFile);
    ReportLayout::Place(lvwHDItems, l.lvwHDItems);
    // Follows the placing of the list, whose new geometry it copies in order to cover it exactly.
    picLoading->setGeometry(lvwHDItems->geometry());
}

void frmPlayLogsReport::closeEvent(QCloseEvent* event)
{
    frmReportFrame::closeEvent(event);
    SaveLayout();
}

void frmPlayLogsReport::SaveLayout()
{
    // Both closeEvent and the destructor call this, and the first save counts. Without a user the
    // flag stays false, so a later call tries again.
    if (mLayoutSaved)
        return;
    if (auto user = CurrentUser()) {
        SaveListViewLayout(user.get(), lvwHDItems, QStringLiteral("Orvanta3"), QStringLiteral("PlayLogsReport"));
        mLayoutSaved = true;
    }
}
