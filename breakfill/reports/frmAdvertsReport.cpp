/*
 * Runs the adverts report into a list and lets the user print, export, play, edit or drag what it
 * found. Toolbar commands arrive in OnCommand, while double clicks and keys go through RunCommand.
 * UpdateDisplay alone fills the list, whether for a refresh, after the options dialog or after a
 * saved advert. mRun lets one run go at a time and carries the stop and close signals into it. The
 * row commands read what they need back from the list's cells, so cell layout and commands must
 * agree.
 */
#include "breakfill/reports/frmAdvertsReport.h"

#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/adverts/AdvertListRows.h"
#include "services/Globals.h"
#include "services/ListColumnFit.h"
#include "services/cPrinting.h"
#include "services/modListExport.h"
#include "controls/render/Twips.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

struct Column {
    const char* key;
    const char* title;
    int width;
};
// The order here is the column order on screen. UpdateDisplay fills the cells by number and
// kCartColumn points at the cart cell, so moving an entry means changing both.
constexpr Column kColumns[] = {{"REFERENCE", "Reference", 600}, {"ITEMTITLE", "Item Title", 2400},
                               {"CLIENT", "Client", 1900},       {"CATEGORY", "Category", 1900},
                               {"HDREFERENCE", "Cart", 1200},    {"LENGTH", "Length", 1000},
                               {"DATES", "Dates", 2240}};
constexpr int kCartColumn = 4;
const QString kExportPathSetting = QStringLiteral("AdvertsReport.CSVExportPath");

// A borrowed pointer whose owner stays in Globals. It can be null, which ExportAdvertsToPad checks
// before using it.
IPlayoutSystemAudio* Audio()
{
    return Globals().gPlayoutSystemAudio.get();
}

} // namespace

frmAdvertsReport::frmAdvertsReport(QWidget* parent) : frmReportFrame("frmAdvertsReport", "Adverts Report - '", parent)
{
    AddRunCommands("Save the Report's Settings");
    toolButtons->addSeparator();
    AddCommand("advanced", "Display Advanced Search Options", "config");
    AddCommand("printsep", {}, {});
    AddCommand("print", "Print a list of the Adverts", "print", "edit");
    AddCommand("exportcsvsep", {}, {});
    AddCommand("exportcsv", "Export the Results to a CSV file", "csv", "edit ");
    AddCommand("playsep", {}, {});
    QAction* play = AddCommand("play", "Play the last selected Advert", "play", "edit");
    // Placed in the menu of the play button instead of having a button of its own.
    QAction* pad = AddMenuCommand(play, "pad", QStringLiteral("Add Selected Cart(s) to a Pad Run "), "edit");
    AddCommand("edit", "Edit the last selected Advert", "text", "edit");
    // The pad only once something takes the carts.
    if (!ReportWindowsFN::PadSink())
        MarkUnavailable(pad);
    // Checked when the window is built; without an opener EditAdvert has nothing to call.
    if (!ReportWindowsFN::AdvertOpener())
        MarkUnavailable(Command("edit"));

    // Dragged rows carry their cart.
    lvwAdverts = new cReportDragList([](const QTreeWidgetItem* row) { return DragText(row->text(kCartColumn)); }, this);
    // Rows can be dragged out as copies, but nothing can be dropped into the list.
    lvwAdverts->setDragEnabled(true);
    lvwAdverts->setDragDropMode(QAbstractItemView::DragOnly);
    lvwAdverts->setDefaultDropAction(Qt::CopyAction);
    lvwAdverts->setObjectName("lvwAdverts");
    lvwAdverts->setRootIsDecorated(false);
    lvwAdverts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwAdverts->setAllColumnsShowFocus(true);
    // With automatic sorting on, rows would change place while UpdateDisplay is still filling
    // their cells. The header click below sorts on request instead.
    lvwAdverts->setSortingEnabled(false);
    QStringList titles;
    for (const Column& c : kColumns)
        titles << c.title;
    lvwAdverts->setHeaderLabels(titles);
    // A column is never narrower than its caption.
    const QFontMetrics metrics(lvwAdverts->header()->font());
    // The widths are in twips. At 15 twips to a pixel, 600 gives 40 pixels; a caption 55 pixels
    // wide needs 67 with its margin, so 67 is used.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        lvwAdverts->setColumnWidth(i, std::max(Twips::ToPixelsX(kColumns[i].width),
                                               metrics.horizontalAdvance(QString::fromLatin1(kColumns[i].title)) + 12));
    lvwAdverts->header()->setSectionsClickable(true);
    // If Client is sorted ascending, a second click on it makes it descending, and a click on
    // Category then sorts that descending as well.
    connect(lvwAdverts->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The same column flips the order; another column keeps it.
        if (mSortColumn == column)
            mSortOrder = mSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        mSortColumn = column;
        lvwAdverts->sortItems(column, mSortOrder);
        lvwAdverts->header()->setSortIndicatorShown(true);
        lvwAdverts->header()->setSortIndicator(column, mSortOrder);
    });
    // A mouse click can reach ItemClicked through this signal and through the selection change as
    // well. That does no harm, as a second call sets the same state and restarts the timer.
    connect(lvwAdverts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemClicked(item); });
    // Rows chosen with the keyboard count as clicked: the row commands and the count follow.
    connect(lvwAdverts, &QTreeWidget::itemSelectionChanged, this, [this] { ItemClicked(lvwAdverts->currentItem()); });
    connect(lvwAdverts, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand("edit"); });
    SetResultControl(lvwAdverts);
    SetEmptyResultText(QStringLiteral("No advert matches this report's settings."));

    tmrUpdateSelectedCount = NewSelectionCountTimer([this] { UpdateSelectedCount(); });
    // A saved advert (a new one, a duplicate, an edit) may change what the report lists.
    AdvertListRows::RefillAfterSaves(this, [this] { refreshAfterSave(); });

    mState = AdvertsReportFN::DefaultState(Audio());
    LimitHeightToClientArea();
    // Before the first run there is no row to act on and nothing to stop, so refresh is switched
    // on and stop off.
    EnableEditCommands(false);
    Command("refresh")->setEnabled(true);
    Command("stop")->setEnabled(false);
}

// A cell may hold several carts, but only the first is dragged, the same one PlaySelected plays. A
// cell without carts gives an empty text.
QString frmAdvertsReport::DragText(const QString& cartCell)
{
    const QStringList carts = AdvertsReportFN::CartsOfCell(cartCell);
    if (carts.isEmpty())
        return {};
    return cReportDragList::CartDragText(carts.first());
}

QString frmAdvertsReport::Settings() const
{
    return AdvertsReportFN::GetSettings(mState, Audio());
}

// Changes the state only. The list keeps its old rows until UpdateDisplay runs.
void frmAdvertsReport::SetSettings(const QString& settings)
{
    AdvertsReportFN::SetSettings(mState, settings, Audio());
}

void frmAdvertsReport::refreshAfterSave()
{
    // A report that has not been run yet has nothing to bring up to date, and a closing window
    // must not start a run.
    if (!mRan || mRun.Closing())
        return;
    // UpdateDisplay would return at once during a run and the change would be missed. The timer is
    // tied to this window, so it does not fire once the window is gone.
    if (mRun.Updating()) {
        // Tried again once the run going on now has ended.
        QTimer::singleShot(250, this, [this] { refreshAfterSave(); });
        return;
    }
    // The sort belongs inside the refill, because UpdateDisplay adds rows in the order the run
    // delivers them and the user's chosen order would otherwise be lost.
    AdvertListRows::RefillKeepingSelection(lvwAdverts, [this] {
        UpdateDisplay();
        if (mSortColumn >= 0)
            lvwAdverts->sortItems(mSortColumn, mSortOrder);
    });
    // Brings the row commands and the count into line with the selection as it stands after the
    // refill.
    ItemClicked(lvwAdverts->currentItem());
}

void frmAdvertsReport::UpdateDisplay()
{
    // Clears the running flags on every way out of this method, including the early returns below.
    cReportRun::Scope run(mRun);
    // DoEvents in the row check lets other commands in during a run, so this method can be entered
    // again; the second call ends here without touching the list.
    if (!run.Started())
        return;
    // Set before the outcome is known, so a later save retries even a run that failed.
    mRan = true;
    ShowRunning();
    lvwAdverts->clear();
    auto db = Globals().gStationDatabase;
    QString error;
    bool ok = false;
    if (db && db->IsOpen()) {
        auto directory = Globals().gDirectory;
        ok = AdvertsReportFN::Run(
            db->Connection(), mState, Audio(), directory.get(),
            [&](qint64 count) {
                if (!run.Continue())
                    return false;
                // Pending clicks and keys are handled at counts 1, 101, 201 and so on. A stop or a
                // close can arrive during that call, hence the second check straight after it.
                if (count % 100 == 1) {
                    platform::Ui().DoEvents();
                    if (!run.Continue())
                        return false;
                }
                StatusBar1->SetPanelText(1, QStringLiteral("Updating..."));
                return true;
            },
            [&](const AdvertsReportFN::Row& row) {
                // Created with the list as parent, so the list owns the row and clear() deletes
                // it.
                auto* item = new QTreeWidgetItem(lvwAdverts);
                // EditAdvert drops the first character of this key and reads the rest as the
                // advert's number, so the key must keep its one-character prefix.
                item->setData(0, Qt::UserRole, row.Key());
                item->setText(0, QString::number(row.Reference));
                item->setText(1, row.Title);
                item->setText(2, row.Client);
                item->setData(2, Qt::UserRole, "c" + QString::number(row.ContactReference));
                item->setText(3, row.Category);
                item->setText(4, row.Carts);
                item->setText(5, row.Length);
                item->setText(6, row.Dates);
            },
            &error);
    } else {
        error = QStringLiteral("There is no station database open.");
    }
    // A closing window gets no message, no column fitting and no return to the idle display.
    if (run.Abandoned())
        return;
    // Rows listed before a failure stay, and the steps below still run for them.
    if (!ok)
        platform::Ui().MsgBox("The Adverts Report could not be run: " + error, platform::vbExclamation, QString());
    ListColumnFit::FitAll(lvwAdverts);
    // This does not select the row. It sets the row commands by whether the row is selected and
    // starts the delayed count.
    if (lvwAdverts->topLevelItemCount() > 0)
        ItemClicked(lvwAdverts->topLevelItem(0));
    ShowIdle();
}

bool frmAdvertsReport::DisplayOptions()
{
    // The dialog works on this copy, and the state takes it over only when confirmed. The report
    // runs again either way.
    QString settings = Settings();
    const bool confirmed = frmAdvertsReportOptions::DisplayOptions(settings, this);
    if (confirmed)
        SetSettings(settings);
    UpdateDisplay();
    return confirmed;
}

bool frmAdvertsReport::CanPrint() const
{
    return lvwAdverts->topLevelItemCount() > 0;
}

void frmAdvertsReport::PrintInfo()
{
    platform::Ui().SetWaitCursor(true);
    // Lets the window handle pending events before the printing keeps it busy.
    platform::Ui().DoEvents();
    cPrinting printing;
    const bool ok = printing.PrintListView(lvwAdverts, QStringLiteral("Adverts Report"), true);
    if (ok)
        platform::Ui().MsgBox("Your Adverts Report has been printed on " + printing.PrinterName(), platform::vbInformation,
                              QString());
    else
        platform::Ui().MsgBox(printing.ProblemText("Adverts Report"), platform::vbInformation, QString());
    platform::Ui().SetWaitCursor(false);
}

// Carts come in list order, not in the order the rows were chosen. A row with several carts gives
// all of them, and a cart found in two selected rows appears twice.
QStringList frmAdvertsReport::GetSelectedCarts() const
{
    QStringList carts;
    for (int i = 0; i < lvwAdverts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwAdverts->topLevelItem(i);
        if (item->isSelected())
            carts << AdvertsReportFN::CartsOfCell(item->text(kCartColumn));
    }
    return carts;
}

bool frmAdvertsReport::ExportAdvertsToPad()
{
    const QStringList carts = GetSelectedCarts();
    if (carts.isEmpty())
        return false;
    const auto& sink = ReportWindowsFN::PadSink();
    IHardDiskItemList items;
    platform::Ui().SetWaitCursor(true);
    StatusBar1->SetPanelText(1, QStringLiteral("Exporting To Pad..."));
    // Between runs this flag is false and would end the loop before the first cart, so it is
    // switched on for the export and put back afterwards.
    const bool keepUpdating = mRun.KeepUpdating();
    mRun.SetKeepUpdating(true);
    prgProgress->setValue(0);
    prgProgress->show();
    for (int i = 0; i < carts.size() && mRun.KeepUpdating(); ++i) {
        // Shows the share finished before this cart: the third of four gives 50.
        prgProgress->setValue(int(100.0 * i / carts.size()));
        StatusBar1->SetPanelText(1, QStringLiteral("Exporting to Pad...") + carts[i]);
        // Carts that are not found or have a negative length are left out without a message; a
        // length of 0 is accepted. Only when no cart remains does the export fail for that reason.
        if (auto item = Audio() ? Audio()->HardDiskItem(carts[i], 3) : nullptr; item && item->Length() >= 0)
            items.Add(item, 1, 0, QString(), 0, 0);
    }
    QString error;
    bool ok = false;
    if (!sink)
        error = QStringLiteral("there is no pad to take them");
    else if (items.Count() == 0)
        error = QStringLiteral("none of them is on the audiowall");
    else
        ok = sink(items, error);
    // Runs whatever the outcome, so the progress bar, flag, status text and cursor are restored
    // before a failure message opens.
    prgProgress->setValue(100);
    mRun.SetKeepUpdating(keepUpdating);
    prgProgress->hide();
    StatusBar1->SetPanelText(1, QString());
    platform::Ui().SetWaitCursor(false);
    if (!ok)
        platform::Ui().MsgBox("The selected Cart(s) could not be added to a Pad Run: " + error, platform::vbExclamation,
                              QString());
    return ok;
}

bool frmAdvertsReport::ExportAdvertsCSV()
{
    if (lvwAdverts->topLevelItemCount() == 0)
        return false;
    const QString file = ReportWindowsFN::ExportListToCsv(lvwAdverts, kExportPathSetting, false, mCsvFileName);
    // An empty name means no file was written, and the method ends without a message of its own.
    if (file.isEmpty())
        return false;
    platform::Ui().MsgBox("Your Adverts Report has been saved into " + QDir::toNativeSeparators(file),
                          platform::vbInformation, QString());
    return true;
}

// The keys are the ones the commands were added with, so renaming one means changing both places.
// An unknown key does nothing.
void frmAdvertsReport::OnCommand(const QString& key)
{
    if (key == "save")
        SaveSettingsAs(Report_FN::rtAdvertReport, "ear", Settings());
    else if (key == "refresh") {
        // Disabled before the run begins, as the run handles events and a second press could
        // otherwise arrive in the middle of it.
        Command("refresh")->setEnabled(false);
        UpdateDisplay();
    } else if (key == "stop") {
        Command("stop")->setEnabled(false);
        // Only clears the flags. The run itself ends when its row check next asks Continue.
        mRun.Stop();
    } else if (key == "advanced")
        DisplayOptions();
    else if (key == "print")
        PrintInfo();
    else if (key == "exportcsv")
        ExportAdvertsCSV();
    else if (key == "play")
        PlaySelected();
    else if (key == "edit")
        EditAdvert();
    else if (key == "pad")
        ExportAdvertsToPad();
}

void frmAdvertsReport::PlaySelected()
{
    // An advert's main cart is the one it is heard by.
    const QTreeWidgetItem* item = lvwAdverts->currentItem();
    // The current row need not be selected: clicking it with Ctrl held can deselect it and leave
    // it current.
    if (!item || !item->isSelected())
        return;
    const QStringList carts = AdvertsReportFN::CartsOfCell(item->text(kCartColumn));
    if (!carts.isEmpty())
        ReportWindowsFN::PlayCart(carts.first());
}

void frmAdvertsReport::EditAdvert()
{
    QTreeWidgetItem* item = lvwAdverts->currentItem();
    const auto& open = ReportWindowsFN::AdvertOpener();
    if (!item || !item->isSelected() || !open)
        return;
    // For a key made of one letter and 123, mid(1) leaves 123. Text that is not a number would
    // give 0.
    open(item->data(0, Qt::UserRole).toString().mid(1).toInt(), window());
}

// A null item, as from an empty list, switches the row commands off. Stopping and starting the
// timer begins its delay anew, so a quick series of selection changes leads to one count after the
// last, not a walk through the list for each.
void frmAdvertsReport::ItemClicked(QTreeWidgetItem* item)
{
    EnableEditCommands(item && item->isSelected());
    StatusBar1->SetPanelText(1, QString());
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

void frmAdvertsReport::UpdateSelectedCount()
{
    int count = 0;
    for (int i = 0; i < lvwAdverts->topLevelItemCount(); ++i)
        count += lvwAdverts->topLevelItem(i)->isSelected() ? 1 : 0;
    StatusBar1->SetPanelText(1, count == 0 ? QStringLiteral("No plays selected")
                                           : QString::number(count) + QStringLiteral(" play(s) selected."));
}

void frmAdvertsReport::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl is tested, so the shortcut also works with other modifiers held.
    if (event->key() == Qt::Key_A && event->modifiers().testFlag(Qt::ControlModifier)) {
        lvwAdverts->selectAll();
        ItemClicked(lvwAdverts->currentItem());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Takes the same path as a double click, through RunCommand and not straight to
        // EditAdvert.
        RunCommand("edit");
        event->accept();
        return;
    }
    frmReportFrame::keyPressEvent(event);
}
