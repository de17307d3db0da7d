#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/cAdvertDatabase.h"

#include "breakfill/playlog_reports/copyright/CopyrightDbFN.h"
#include "breakfill/playlog_reports/copyright/frmCopyrightReportLayout.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "services/EmptyListNotice.h"
#include "services/Globals.h"
#include "services/ListColumnFit.h"
#include "services/cPrinting.h"
#include "services/modListExport.h"
#include "controls/render/Twips.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The play-log reports' options dialog with its export options, unless one is installed.
frmCopyrightReport::OptionsDialog& optionsDialog()
{
    // The dialog lives in a function-local static, so all windows share one, and the default is
    // built at the first call. The first argument is edited in place; a false result means the
    // settings were not accepted.
    static frmCopyrightReport::OptionsDialog d = [](QString& settings, QWidget* owner) {
        return frmPlayLogsOptions::GetSettings(settings, true, owner);
    };
    return d;
}

// Data role on column 0 that holds an item's index in mReport.Rows. ListOrder and Callback find
// the row through it, because an item's place in the list stops matching Rows after a sort or a
// removal.
constexpr int kRowRole = Qt::UserRole + 1;

} // namespace

// Replaces the dialog for the whole program. An empty function is allowed: windows built
// afterwards show the advanced command as unavailable, and DisplayOptions returns false in those
// already open.
void frmCopyrightReport::SetOptionsDialog(OptionsDialog dialog)
{
    optionsDialog() = std::move(dialog);
}

frmCopyrightReport::frmCopyrightReport(QWidget* parent)
    : frmReportFrame("frmCopyrightReport", "Copyright Report - '", parent),
      mReport(Globals().gPlayoutSystem, Globals().gPlayoutSystemAudio)
{
    // Either flag makes the window count as busy: the frame's own run state or the report's
    // gathering.
    WindowClosing::WatchBusy(this, [this] { return Run().Updating() || mReport.Busy(); });
    AddRunCommands("Save the Report Settings");
    AddCommand("advanced", "Display Advanced Search Options", "config");
    AddCommand("printsep", {}, {});
    AddCommand("print", "Print the results", "print");
    AddCommand("exportcsvsep", {}, {});
    AddCommand("exportcsv", "Export the results to a CSV file", "csv");
    AddCommand("edititem", "Edit the items information", "text", "edit");
    AddCommand("deleteitem", "Remove the item from the report", "delete", "edit");
    AddCommand("playsep", {}, {});
    QAction* play = AddCommand("playaudio", "Play the selected item", "play", "edit");
    QAction* pad = AddMenuCommand(play, "pad", QStringLiteral("Add Selected Item to a Pad Run "), "edit");
    AddCommand("editaudio", "Edit the selected item's Audio", "text", "edit");
    Command("edititem")->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    Command("deleteitem")->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    // What this program does not have yet stays disabled rather than doing nothing.
    MarkUnavailable(Command("edititem"));
    // The hooks are looked at once here, while the window is built. OnCommand, editAudio and
    // DisplayOptions test them again before calling, since a hook may change while the window is
    // open.
    if (!ReportWindowsFN::PadSink())
        MarkUnavailable(pad);
    // A cart's advert opens through the advert opener, a cart without one in the cart editor.
    if (!ReportWindowsFN::CartEditor())
        MarkUnavailable(Command("editaudio"));
    if (!optionsDialog())
        MarkUnavailable(Command("advanced"));

    lvwResults = new QTreeWidget(this);
    lvwResults->setObjectName("lvwResults");
    lvwResults->setRootIsDecorated(false);
    lvwResults->setUniformRowHeights(true);
    lvwResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwResults->setAllColumnsShowFocus(true);
    // A column of width 0 is hidden, not a sliver with a cut caption.
    lvwResults->header()->setMinimumSectionSize(0);
    lvwResults->header()->setSectionsClickable(true);
    lvwResults->header()->setSectionsMovable(true);
    // A second click on the same column reverses the order; a click on another column keeps the
    // direction last used. The items are sorted once per click, and the indicator is then set by
    // hand to agree with mSortOrder.
    connect(lvwResults->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header's own indicator starts downwards: the order is kept here instead.
        if (mSortColumn == column)
            mSortOrder = mSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        mSortColumn = column;
        lvwResults->sortItems(column, mSortOrder);
        lvwResults->header()->setSortIndicatorShown(true);
        lvwResults->header()->setSortIndicator(column, mSortOrder);
    });
    connect(lvwResults, &QTreeWidget::itemSelectionChanged, this, [this] { ItemClicked(); });
    connect(lvwResults, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand("editaudio"); });
    SetResultControl(lvwResults);
    lblLoading->setText(QStringLiteral("Loading..."));

    // From here on the report calls this window's view methods while it runs, so the list and
    // commands they touch must already exist.
    mReport.SetView(this);
    if (Globals().gStationDatabase) {
        // The reader is installed only when a station database exists now, yet it tests the
        // pointer again on each call, because the database can be gone by the time a cart is read.
        // It returns false then, which the report takes as no row.
        mReport.SetDbRowReader([this](const QString& cart, QSqlRecord& row) {
            const auto& db = Globals().gStationDatabase;
            return db && CopyrightDbFN::ReadCartRow(db->Connection(), mReport.Model.DbLists, cart, row);
        });
    }
    // The audio system gets a bare pointer to this window, so closeEvent and the destructor both
    // detach it.
    if (Globals().gPlayoutSystemAudio)
        Globals().gPlayoutSystemAudio->AttachCallback(this);
    RebuildColumns();
    for (const char* key : {"print", "save", "exportcsv", "stop"})
        Command(key)->setEnabled(false);
    // The loop above disabled save along with the commands that need a result. Saving stores the
    // settings and columns, not the rows, so it is allowed before the first run.
    Command("save")->setEnabled(true);
    EnableEditCommands(false);
    if (!mReport.Loaded())
        platform::Ui().MsgBox("There was a problem making the temporary files of the Copyright Report", platform::vbExclamation,
                              QString());
}

// Repeats the detaching done in closeEvent, because a window can be destroyed without ever being
// closed. The report is told to close before its scratch files are released, and releasing them
// removes them from disk.
frmCopyrightReport::~frmCopyrightReport()
{
    if (Globals().gPlayoutSystemAudio)
        Globals().gPlayoutSystemAudio->DetachCallback(this);
    mReport.Close();
    mReport.ReleaseFiles();
}

void frmCopyrightReport::closeEvent(QCloseEvent* event)
{
    // Closing is never refused: a running gathering ends at its next check.
    if (Globals().gPlayoutSystemAudio)
        Globals().gPlayoutSystemAudio->DetachCallback(this);
    mReport.Close();
    frmReportFrame::closeEvent(event);
}

// The layout is worked out in twips, so pixel sizes are converted on the way in. Nothing is placed
// while the window is minimised, as its size then says nothing useful about the list.
void frmCopyrightReport::resizeEvent(QResizeEvent* event)
{
    frmReportFrame::resizeEvent(event);
    if (!lvwResults || isMinimized())
        return;
    const auto l = frmCopyrightReportLayout::ComputeLayout(
        Twips::FromPixelsX(width()), Twips::FromPixelsY(height()), Twips::FromPixelsX(lvwResults->x()),
        Twips::FromPixelsY(lvwResults->y()), Twips::FromPixelsY(StatusBar1->height()));
    ReportLayout::Place(lvwResults, l.lvwResults);
    // The loading picture covers the list exactly, so it takes its geometry after the list has
    // been placed.
    picLoading->setGeometry(lvwResults->geometry());
    ReportLayout::Place(prgProgress, l.prgProgress);
}

// Loads a stored set and rebuilds the columns from it. The rebuild also empties the list, so
// results on screen disappear until the next refresh.
void frmCopyrightReport::SetSettingsXML(const QDomElement& settings)
{
    mReport.Model.SetSettingsXML(settings);
    RebuildColumns();
}

// With ApplyColumns false the columns and the rows on show stay as they are; only the settings
// change.
void frmCopyrightReport::SetLegacySettings(const QString& settings, bool ApplyColumns)
{
    mReport.Model.SetLegacySettings(settings, ApplyColumns);
    if (ApplyColumns)
        RebuildColumns();
}

// Lets the user edit a text copy of the settings. The model is touched only after the dialog is
// accepted, so cancelling leaves everything as it was. The result tells the caller whether new
// settings were taken; no new gathering is started here.
bool frmCopyrightReport::DisplayOptions()
{
    if (!optionsDialog())
        return false;
    QString settings = GetLegacySettings(false);
    if (!optionsDialog()(settings, this))
        return false;
    SetLegacySettings(settings, false);
    return true;
}

void frmCopyrightReport::RebuildColumns()
{
    lvwResults->clear();
    const auto& cols = mReport.Model.Columns;
    QStringList titles;
    for (const auto& c : cols)
        titles << c.Title;
    lvwResults->setColumnCount(static_cast<int>(cols.size()));
    lvwResults->setHeaderLabels(titles);
    // A shown column is never narrower than its caption; a width of 0 keeps it hidden.
    const QFontMetrics metrics(lvwResults->header()->font());
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const tyCopyrightListColumn& c = cols[static_cast<size_t>(i)];
        // The column's key goes on the header item, where it identifies the column whatever its
        // caption or place.
        lvwResults->headerItem()->setData(i, Qt::UserRole, c.Key);
        const int width = Twips::ToPixelsX(c.Width);
        // The 16 pixels are room around the caption. With a caption 60 pixels wide, a stored width
        // of 40 becomes 76, a stored 120 stays 120, and 0 stays 0.
        lvwResults->setColumnWidth(i, width > 0 ? std::max(width, metrics.horizontalAdvance(c.Title) + 16) : 0);
    }
    // Columns go to their places from the first place on, so each move leaves the places
    // already filled as they are and the saved order comes back whole.
    std::vector<int> placed;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        // Positions count from 1. A column whose position is 0 or beyond the number of columns is
        // not moved on its own account and ends up wherever the other moves leave it.
        const int position = cols[static_cast<size_t>(i)].Position;
        if (position > 0 && position <= static_cast<int>(cols.size()))
            placed.push_back(i);
    }
    // Columns that share a position keep their model order, as the sort is stable.
    std::stable_sort(placed.begin(), placed.end(),
                     [&cols](int a, int b) { return cols[size_t(a)].Position < cols[size_t(b)].Position; });
    // The visual index is asked for anew at each move, since earlier moves shift the sections. For
    // columns A, B, C with positions 2, 3, 1, C moves from place 2 to 0, giving C, A, B; A and B
    // are then already at 1 and 2.
    for (const int i : placed)
        lvwResults->header()->moveSection(lvwResults->header()->visualIndex(i), cols[size_t(i)].Position - 1);
}

// The reverse of RebuildColumns: pixels become twips, and the visual index, which counts from 0,
// becomes a position from 1. A column dragged to the far left is stored as position 1. Save calls
// this before it writes the settings; otherwise the user's changes to the header would be lost.
void frmCopyrightReport::KeepListLayout()
{
    auto& cols = mReport.Model.Columns;
    for (int i = 0; i < lvwResults->columnCount() && i < static_cast<int>(cols.size()); ++i) {
        tyCopyrightListColumn& c = cols[static_cast<size_t>(i)];
        c.Width = lvwResults->isColumnHidden(i) ? 0 : Twips::FromPixelsX(lvwResults->columnWidth(i));
        c.Position = static_cast<qint16>(lvwResults->header()->visualIndex(i) + 1);
    }
}

// Column 0 is the row's own text, so cell k belongs in column k + 1. Cells beyond the last column
// are dropped; a row with fewer cells leaves the remaining columns untouched.
void frmCopyrightReport::ShowRowTexts(QTreeWidgetItem* item, const tyCopyrightRow& row)
{
    item->setText(0, row.Text);
    for (int k = 0; k < row.Cells.size() && k + 1 < lvwResults->columnCount(); ++k)
        item->setText(k + 1, row.Cells[k]);
}

void frmCopyrightReport::FillList()
{
    // While this is set, ItemClicked ignores the selection changes that clearing and filling the
    // list can cause.
    mFilling = true;
    lvwResults->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(mReport.Rows.size()));
    for (size_t i = 0; i < mReport.Rows.size(); ++i) {
        auto* item = new QTreeWidgetItem();
        item->setData(0, kRowRole, static_cast<qulonglong>(i));
        ShowRowTexts(item, mReport.Rows[i]);
        items << item;
    }
    lvwResults->addTopLevelItems(items);
    ListColumnFit::FitAll(lvwResults);
    mFilling = false;
}

// Gives the indexes into Rows in the order the list shows them, without removed items. If rows 0,
// 1, 2 are sorted to 2, 0, 1 and row 0 is then removed, the result is 2, 1.
std::vector<size_t> frmCopyrightReport::ListOrder() const
{
    std::vector<size_t> order;
    for (int i = 0; i < lvwResults->topLevelItemCount(); ++i)
        order.push_back(static_cast<size_t>(lvwResults->topLevelItem(i)->data(0, kRowRole).toULongLong()));
    return order;
}

void frmCopyrightReport::UpdateDisplay()
{
    mReport.UpdateDisplay();
}

// Leaves stop as the way out while plays are gathered. Refresh is disabled with the commands that
// need a finished result, and the old items go at once so they cannot be taken for the new
// period's.
void frmCopyrightReport::GatherStarted()
{
    for (const char* key : {"refresh", "print", "save", "exportcsv"})
        Command(key)->setEnabled(false);
    EnableEditCommands(false);
    Command("stop")->setEnabled(true);
    prgProgress->setValue(0);
    prgProgress->show();
    lvwResults->clear();
    ShowRunning();
}

void frmCopyrightReport::GatherEnded()
{
    ShowIdle();
}

// Sets mFilling before the rows are made; FillList clears it again once the list is complete.
void frmCopyrightReport::DisplayStarted()
{
    mFilling = true;
    for (const char* key : {"print", "save", "exportcsv"})
        Command(key)->setEnabled(false);
    EnableEditCommands(false);
}

// Runs for a stopped report too, so the list may hold only part of the period. FillList comes
// first because it clears mFilling, and the list is shown before the first row is selected:
// ItemClicked does nothing while mFilling is set or the list is hidden.
void frmCopyrightReport::DisplayEnded()
{
    FillList();
    lvwResults->show();
    picLoading->hide();
    const bool rows = lvwResults->topLevelItemCount() > 0;
    if (rows) {
        lvwResults->setCurrentItem(lvwResults->topLevelItem(0));
        lvwResults->scrollToItem(lvwResults->topLevelItem(0));
    }
    Command("print")->setEnabled(rows);
    Command("exportcsv")->setEnabled(rows);
    Command("save")->setEnabled(true);
    // An empty return says why it is empty.
    const tyCopyrightSettings& s = mReport.Model.Settings;
    const auto day = [](const tyDateTime& t) {
        return cTimeFunctions::FormatDate(QDateTime(cTimeFunctions::DateFromDay(t.Date), QTime(0, 0)), "ddddd");
    };
    // Names the period that was searched: a RecentHours of 24 without explicit dates reads "in the
    // last 24 hours".
    const QString period = s.ExplicitPeriod() ? QString("between %1 and %2").arg(day(s.PlayedStart), day(s.PlayedEnd))
                                              : QString("in the last %1 hours").arg(s.RecentHours);
    EmptyListNotice::Set(lvwResults, rows ? QString() : "No plays that this report lists were found " + period + ".");
    // Called directly because an empty list selects nothing and might send no selection signal;
    // the edit commands must still end up disabled.
    ItemClicked();
}

void frmCopyrightReport::SetStatusText(const QString& text)
{
    StatusBar1->SetPanelText(1, text);
}

void frmCopyrightReport::SetProgress(int percent)
{
    prgProgress->setValue(percent);
}

// Keeps the edit commands in step with the selection. It ignores calls while the list is being
// filled or is hidden, when the selection is not the user's.
void frmCopyrightReport::ItemClicked()
{
    if (mFilling || lvwResults->isHidden())
        return;
    const bool selected = !lvwResults->selectedItems().isEmpty();
    EnableEditCommands(selected);
}

void frmCopyrightReport::editAudio()
{
    QTreeWidgetItem* row = lvwResults->currentItem();
    auto* audio = Globals().gPlayoutSystemAudio.get();
    // The current item can be unselected, for example after a Ctrl+click, so both states are
    // needed before acting on it.
    if (!row || !row->isSelected() || !audio)
        return;
    const QString cart = row->text(0);
    if (!audio->IsValidCartNumber(cart))
        return;
    // The advert that uses the cart, else the cart itself.
    const auto& adverts = Globals().gAdvertDatabase;
    // Zero stands for no advert, which is also the answer without an advert database. An advert
    // found while no opener is installed still falls through to the cart editor.
    const qint32 advert = adverts ? adverts->FindHDItemInDatabase(cart) : 0;
    if (advert > 0 && ReportWindowsFN::AdvertOpener())
        ReportWindowsFN::AdvertOpener()(advert, this);
    else if (ReportWindowsFN::CartEditor())
        ReportWindowsFN::CartEditor()(cart, this);
}

void frmCopyrightReport::OnCommand(const QString& key)
{
    if (key == "save")
        Save();
    else if (key == "print")
        Print();
    else if (key == "exportcsv")
        ExportToCSV(mReport.Model.Settings.CsvFormat, QString(), false);
    else if (key == "advanced")
        DisplayOptions();
    else if (key == "deleteitem")
        DeleteItem();
    else if (key == "editaudio")
        editAudio();
    else if (key == "playaudio") {
        // Plays the current row, and only while it is selected; with several rows selected the
        // others are not played.
        const QTreeWidgetItem* row = lvwResults->currentItem();
        if (row && row->isSelected())
            ReportWindowsFN::PlayCart(row->text(0));
    }
    else if (key == "pad") {
        const auto& sink = ReportWindowsFN::PadSink();
        auto* audio = Globals().gPlayoutSystemAudio.get();
        if (!sink || !audio)
            return;
        IHardDiskItemList items;
        // Walks the list from top to bottom, so the pad receives the items in the order shown
        // rather than the order they were clicked. Rows without a valid cart number, or whose item
        // cannot be loaded, are left out.
        for (int i = 0; i < lvwResults->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvwResults->topLevelItem(i);
            if (row->isSelected() && audio->IsValidCartNumber(row->text(0)))
                if (auto item = audio->HardDiskItem(row->text(0), 3))
                    items.Add(item, 1, 0, QString(), 0, 0);
        }
        QString error;
        // A sink that fails without giving a reason is passed over silently.
        if (!sink(items, error) && !error.isEmpty())
            platform::Ui().MsgBox(error, platform::vbExclamation, QString());
    } else if (key == "refresh")
        UpdateDisplay();
    else if (key == "stop")
        mReport.Stop();
}

// Passes the list's current order, so the returns layouts follow the user's sorting and leave out
// removed rows. The generic layout is written straight from the list widget by the callback, with
// the separator and first-column mode from the settings. An empty file name makes the report ask
// for one.
void frmCopyrightReport::ExportToCSV(const QString& format, const QString& fileName, bool silent)
{
    const tyCopyrightSettings& s = mReport.Model.Settings;
    mReport.ExportToCSV(format, fileName, silent, ListOrder(), [this, &s](const QString& file) {
        return ExportListViewReport(lvwResults, file, QString(s.CsvSeparator), false, true,
                                    QVariantList{s.CsvFirstColumnMode});
    });
}

void frmCopyrightReport::Save()
{
    const auto answer = platform::Ui().InputBox(
        QStringLiteral("What do you want to call the settings that generated this Report?"),
        QStringLiteral("Save Report's Settings"), ReportName());
    // No answer means the box was cancelled, which is different from an empty name; that one gets
    // a message below.
    if (!answer)
        return;
    const QString name = *answer;
    if (name.contains('|')) {
        platform::Ui().MsgBox("You cannot include the | character in Report names", platform::vbExclamation, QString());
        return;
    }
    if (name.trimmed().isEmpty()) {
        platform::Ui().MsgBox("You must enter a name for this report", platform::vbExclamation, QString());
        return;
    }
    // Saving under the report's present name overwrites without asking, and case is ignored:
    // "weekly" counts as "Weekly". The question comes only when another name already has a
    // settings file.
    if (name.compare(ReportName(), Qt::CaseInsensitive) != 0) {
        const QString path = Report_FN::ReportSettingsXmlPath(Report_FN::rtCopyrightReport, name);
        if (!path.isEmpty() && QFileInfo::exists(path)
            && platform::Ui().MsgBox("There is already a set of Report Settings saved as '" + name + "'\n\nDo you want to overwrite them?",
                                     platform::vbYesNo | platform::vbQuestion, QString())
                   != platform::vbYes)
            return;
    }
    // The set keeps the columns as the list shows them: the user's widths and order.
    KeepListLayout();
    const QString stored = Report_FN::SaveReportSettingsAs(Report_FN::rtCopyrightReport, name, "clockpanel",
                                                           GetLegacySettings(false), SettingsXML(), true);
    // A refused name was said by the store; the report keeps the name it had.
    if (stored.isEmpty())
        return;
    SetReportName(stored.trimmed());
    ReportWindowsFN::NotifySettingsSaved();
}

void frmCopyrightReport::Print()
{
    if (lvwResults->topLevelItemCount() == 0) {
        platform::Ui().MsgBox("There are no copyright details to print", platform::vbExclamation, QString());
        return;
    }
    // One selected row is not taken as a wish to print just that row, because DisplayEnded selects
    // the first row by itself.
    const bool several = lvwResults->selectedItems().size() > 1;
    cPrinting printing;
    const QString printTitle = "Copyright Report - " + ReportName();
    // With several rows selected the dialog starts on printing the selection.
    printing.Printer().setPrintRange(several ? QPrinter::Selection : QPrinter::AllPages);
    if (!printing.ChoosePrinter(QStringLiteral("Print Copyright Report"), printTitle))
        return;
    // The range is read again after the dialog, as the user may have changed it there.
    const bool selectedOnly = printing.Printer().printRange() == QPrinter::Selection;
    // Set only after the dialog has been accepted, so the early return above needs no reset.
    platform::Ui().SetWaitCursor(true);
    printing.Printer().setPageOrientation(QPageLayout::Landscape);
    printing.SetPrintColumnLines(true);
    printing.SetPrintRowLines(true);
    QFont title = printing.TitleFont();
    title.setPointSizeF(14);
    printing.SetTitleFont(title);
    QFont text = printing.TextFont();
    text.setPointSizeF(8.25);
    printing.SetTextFont(text);
    // The cart number is left out of the printout.
    connect(&printing, &cPrinting::CheckColWidth, this, [](QTreeWidget*, qint16 column, qint32& width) {
        if (column == 1)
            width = 0;
    });
    const bool ok = printing.PrintListView(lvwResults, printTitle, selectedOnly);
    platform::Ui().SetWaitCursor(false);
    if (!ok)
        platform::Ui().MsgBox(printing.ProblemText("report"), platform::vbInformation, QString());
    else if (!printing.TellPrintedFile("report"))
        platform::Ui().MsgBox("Your report has been sent to the printer", platform::vbInformation, QString());
}

// Takes the current item off the list only. Its entry in Rows stays, because erasing it would
// shift the indexes held by the other items; prints and exports leave it out since they go by the
// list, and a refresh can bring it back.
void frmCopyrightReport::DeleteItem()
{
    QTreeWidgetItem* item = lvwResults->currentItem();
    if (!item || !item->isSelected())
        return;
    // The index has to be read before the item is deleted.
    const int index = lvwResults->indexOfTopLevelItem(item);
    delete item;
    // The row that moves into the deleted one's place (the new last row at the end) is selected.
    const int count = lvwResults->topLevelItemCount();
    if (count > 0 && index >= 0) {
        // With five rows, deleting index 4 leaves four, and min(4, 3) selects the new last row;
        // deleting index 2 selects the row that moved up to 2.
        QTreeWidgetItem* next = lvwResults->topLevelItem(std::min(index, count - 1));
        lvwResults->setCurrentItem(next);
        next->setSelected(true);
    }
    ItemClicked();
}

// Called by the audio system when something happens to a cart. Only a saved item matters here, and
// nothing is done while a gathering runs, as the rows are then being made afresh.
void frmCopyrightReport::Callback(qint32 reason, const QString& cart1, const QString& cart2)
{
    if (reason != acrItemSaved || cart1.isEmpty() || mReport.Busy())
        return;
    for (int i = 0; i < lvwResults->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwResults->topLevelItem(i);
        // Cart numbers are compared trimmed and in lower case, so " A12 " matches "a12".
        const QString text = item->text(0).trimmed().toLower();
        if (text != cart1.trimmed().toLower() && text != cart2.trimmed().toLower())
            continue;
        const size_t row = static_cast<size_t>(item->data(0, kRowRole).toULongLong());
        // There is no play behind this call, so an empty one is passed and the mask 0xFFFE leaves
        // out bit 0, the play log. Only empty cells are filled: a blank cell can gain a value
        // saved with the item, while text already present stays.
        mReport.FillCopyrightRow(tyCopyrightPlay{}, -1, cCopyrightReport::MaskOthers, row, false);
        if (row < mReport.Rows.size())
            ShowRowTexts(item, mReport.Rows[row]);
        break;
    }
}
