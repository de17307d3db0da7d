/*
 * Drives the play-logs report window and its options dialog through simulated clicks, keys and
 * toolbar commands, then checks rows, messages, files and the resulting settings. The fixture
 * records a handful of plays, Open shows a report for a settings string, and a scripted UI answers
 * message boxes, file and print dialogs from queues filled beforehand. Modal dialogs are handled
 * by an Answering script that is set up before the call that opens them. Hooks and globals shared
 * by the whole process, such as the cart editor, the pad sink and the directory, are set by single
 * tests and put back at their end.
 */
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/playlog_reports/PlayLogGatherFN.h"
#include "breakfill/playlog_reports/PlayLogWindowsFN.h"
#include "breakfill/playlog_reports/cPlayLogRows.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/playlog_reports/frmPlayLogsOptionsLayout.h"
#include "breakfill/playlog_reports/frmPlayLogsReportLayout.h"
#include "controls/render/Twips.h"
#include "services/WindowFonts.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/vmfunctions/cSystemFunctions.h"

#include "services/ChildWindows.h"
#include "services/ListColumnFit.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "services/Globals.h"
#include "services/modCommandLine.h"
#include "fixtures/PlayLogFixture.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "tests/support/Answering.h"
#include "tests/support/ColumnDrag.h"
#include "tests/support/ToneCart.h"
#include "platform/audio/AudioEngine.h"
#include "platform/playout/IAudioSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QFontInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <optional>

using namespace PlayLogGatherFN;

namespace {

// Fixed neighbouring days keep the expected row order and file names independent of the clock.
const QDate kDay1(2027, 3, 8);
const QDate kDay2(2027, 3, 9);

// Sorts as a user would, by a real click on the header, so the window's own click handling runs
// and not just the tree's sorting.
void ClickHeader(QTreeWidget* list, int column)
{
    QHeaderView* h = list->header();
    // A section of width 0 has no pixel of its own and the click would land on its neighbour, so
    // it is opened to 40 pixels first.
    if (h->sectionSize(column) == 0)
        h->resizeSection(column, 40);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
}

// Covers both days from first to last second. PlayedRec is left out, so the report uses this range
// and not a number of recent hours.
QString Range()
{
    return QStringLiteral("PlayedStartD=\"%1\" PlayedStartT=\"00:00:00\" PlayedEndD=\"%2\" PlayedEndT=\"23:59:59\"")
        .arg(PlayLogFixture::Day(kDay1))
        .arg(PlayLogFixture::Day(kDay2));
}

// A scripted UI whose DoEvents runs a step once, as a user acting while a run yields.
class SteppingUi : public platform::ScriptedUiService {
public:
    std::function<void()> Step;
    void DoEvents() override
    {
        // The step is taken out before it runs. A step that itself leads to DoEvents then finds
        // nothing to run, so it cannot call itself again.
        if (auto s = std::exchange(Step, {}))
            s();
    }
};

class PlayLogWindow : public ::testing::Test {
protected:
    // Four plays, of which one is a preview: a plain report lists three rows in time order, 101 at
    // 09:00, 102 at 09:20 and 101 at 08:00 the next day. With previews included, cart 101 has
    // three plays and cart 102 one. The counts and row numbers in the tests rest on this.
    PlayLogWindow()
    {
        mFx.AddCart("101", "Spring Sale", 30, "Acme");
        mFx.AddCart("102", "Tag", 5);
        mFx.AddPlay(kDay1, 9, 0, "101", 30, 25, 1);
        mFx.AddPlay(kDay1, 9, 10, "101", 30, 4096, 2); // previewed only
        mFx.AddPlay(kDay1, 9, 20, "102", 2, 9, 2);
        mFx.AddPlay(kDay2, 8, 0, "101", 29.4f, 1, 1);
    }
    ~PlayLogWindow() override
    {
        // Runs before mFx is destroyed, because a destructor's body comes before its members. The
        // windows therefore go while the audiowall and the system they work with still exist.
        for (auto* w : ChildWindows::OpenWindowsOf<frmPlayLogsReport>())
            delete w;
    }
    frmPlayLogsReport* Open(const QString& settings)
    {
        return PlayLogWindowsFN::ShowPlayLogsReport(nullptr, QString(), settings);
    }
    PlayLogFixture mFx;
};

} // namespace

TEST_F(PlayLogWindow, ListsThePlaysWithItsColumnsAndHiddenSortColumns)
{
    frmPlayLogsReport* w = Open(Range());
    EXPECT_EQ(w->windowTitle(), "Play Logs Report");
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_EQ(list->columnCount(), 23);
    EXPECT_EQ(list->headerItem()->text(colHdRef), "Cart");
    // The sort columns carry sortable forms of dates and numbers; they are in the list but 0 wide,
    // so the user does not see them.
    EXPECT_EQ(list->columnWidth(colPlayDateSort), 0);
    ASSERT_EQ(list->topLevelItemCount(), 3) << "the preview is left out";
    EXPECT_EQ(list->topLevelItem(0)->text(colFlags), "On-Air (Net)");
    // The third row is the play of 29.4 seconds of a cart that is 30 seconds long; its length is
    // shown in red.
    EXPECT_EQ(list->topLevelItem(2)->foreground(colPlayLength).color(), QColor(255, 0, 0));
    EXPECT_TRUE(w->Command("refresh")->isEnabled());
    EXPECT_FALSE(w->Command("stop")->isEnabled());
    EXPECT_TRUE(list->isVisible());
    // The system's long date in its column of fixed width: the narrow font, and the whole
    // date in its tip should it still not fit.
    QTreeWidgetItem* first = list->topLevelItem(0);
    EXPECT_EQ(first->toolTip(colPlayDate), first->text(colPlayDate));
    EXPECT_EQ(first->font(colPlayDate).family(), QFontInfo(WindowFonts::NarrowFont(list->font())).family());
    // Its width is the least it gets: the list widens it to show the date whole.
    EXPECT_GE(list->columnWidth(colPlayDate), Twips::ToPixelsX(1500));
    EXPECT_GE(list->columnWidth(colPlayDate), QFontMetrics(first->font(colPlayDate)).horizontalAdvance(first->text(colPlayDate)));

    // "Cart" sorts by its padded companion, a second click the other way.
    ClickHeader(list, colHdRef);
    EXPECT_EQ(list->topLevelItem(0)->text(colHdRef), "101");
    ClickHeader(list, colHdRef);
    EXPECT_EQ(list->topLevelItem(0)->text(colHdRef), "102");
    // The click was on the "Cart" column, yet the list reports its hidden companion as the sorted
    // column. Code that reads sortColumn must expect that.
    EXPECT_EQ(list->sortColumn(), colHdRefSort);

    // Ctrl+A selects every row; the count follows the timer.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Called directly here so that the test need not wait for the timer that normally updates the
    // count.
    w->ShowPlayLogsSelectionCount();
    EXPECT_EQ(w->StatusBar1->PanelText(1), "3 play(s) selected.");
    EXPECT_EQ(frmPlayLogsReport::DragText(" 1234 "), "!VMHardDiskItem Reference=\"1234\"");
}

TEST_F(PlayLogWindow, ClosingTheWindowReleasesItsRowsAndTheMemoryTheyHeld)
{
    auto writer = mFx.System().NewPlayLogReader();
    const int plays = 100000;
    // Spreads the plays over both days, the hours and the minutes, inside the report's range. For
    // i = 241 that gives the second day, hour 241 / 120 = 2, minute 120 % 60 = 0, cart 101 and
    // computer 2.
    for (int i = 0; i < plays; ++i) {
        IPlayLogEntry e = PlayLogFixture::MakePlay(i % 2 ? kDay2 : kDay1, (i / 120) % 24, (i / 2) % 60,
                                                   i % 3 ? "101" : "102", 30, 1, 1 + i % 2);
        // Gives the plays made in this loop references of their own, R0 to R99999.
        e.SetPlayReference(QString("R%1").arg(i));
        writer->AppendPlay(e);
    }
    qint64 before = 0, unused = 0;
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(before, unused));
    frmPlayLogsReport* w = Open(Range());
    ASSERT_EQ(w->lvwHDItems->topLevelItemCount(), plays + 3) << "and the three plays of the fixture";
    // A weak pointer watches the rows without owning them. A shared one would keep them alive and
    // make the expiry check below fail.
    const std::weak_ptr<const cPlayLogRows> rows = w->Rows();
    ASSERT_FALSE(rows.expired());
    // QPointer turns null when its object is destroyed, so both can be asked about after the close
    // without touching freed memory.
    QPointer<frmPlayLogsReport> open(w);
    QPointer<QTreeWidget> list(w->lvwHDItems);
    qint64 holding = 0;
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(holding, unused));

    EXPECT_TRUE(w->close());
    for (int i = 0; i < 5 && open; ++i) {
        // Deferred deletions have to be sent by hand, since processEvents alone does not carry
        // them out when no event loop is running. Up to five rounds are allowed, for deletions
        // that lead to further ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(open.isNull()) << "a closed report window goes";
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(rows.expired()) << "and its rows with it";
    qint64 after = 0;
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(after, unused));
    // Compares growth, not totals, because an allocator may keep some memory. If the open report
    // added 90 MB, less than 30 MB of it may remain after the close.
    EXPECT_LT(after - before, (holding - before) / 3)
        << "resident " << before / 1048576 << " MB before the report, " << holding / 1048576 << " MB with it open, "
        << after / 1048576 << " MB after it was closed";
}

TEST_F(PlayLogWindow, KeysInTheFocusedListReachTheWindow)
{
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The keys below are sent to the list and not to the window, which checks that the window gets
    // them although the tree handles keys itself.
    list->setFocus();
    // A Ctrl+click on a clicked row leaves none selected: the row commands sleep.
    const QPoint first = list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(w->Command("play")->isEnabled());

    // Ctrl+A in the list selects every row and wakes them.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_TRUE(w->Command("play")->isEnabled());
    EXPECT_TRUE(w->Command("print")->isEnabled());
    // Leaves time for the timer to refresh the selection count; the status bar does not follow the
    // selection at once.
    QTest::qWait(400);
    EXPECT_EQ(w->StatusBar1->PanelText(1), "3 play(s) selected.");

    // Escape in the list while idle closes the window.
    QPointer<frmPlayLogsReport> open(w);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
}

TEST_F(PlayLogWindow, ADragCarriesTheRowItStartsOnAmongSeveralSelected)
{
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTreeWidgetItem* tag = nullptr;
    QTreeWidgetItem* sale = nullptr;
    // Two rows belong to cart 101, so "sale" ends up as the later of them; "tag" is the single row
    // of cart 102.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        (row->text(colHdRef) == "102" ? tag : sale) = row;
    }
    ASSERT_NE(tag, nullptr);
    ASSERT_NE(sale, nullptr);
    // Cart 101 is clicked first and 102 added with Ctrl, so the row pressed last differs from the
    // first one chosen. The drag text has to follow the pressed row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(sale).topLeft() + QPoint(20, 5));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(tag).topLeft() + QPoint(20, 5));
    ASSERT_EQ(list->selectedItems().size(), 2);
    // What a drag from the second row hands over: the list's selection, as the drag takes it.
    std::unique_ptr<QMimeData> data(list->model()->mimeData(list->selectionModel()->selectedIndexes()));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "!VMHardDiskItem Reference=\"102\"");
}

TEST_F(PlayLogWindow, CollatedRowDrillsDownIntoThatCartsPlaysKeepingPreview)
{
    frmPlayLogsReport* w = Open(Range() + " Collate=\"1\" IncludePreview=\"1\"");
    QTreeWidget* list = w->lvwHDItems;
    // Collation gives one row for each cart, most plays first: 101 with its two aired plays and
    // the preview, then 102 with one.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(colHdRef), "101") << "most played first";
    EXPECT_EQ(list->topLevelItem(0)->text(colCount), "3");
    EXPECT_GT(list->columnWidth(colCount), 0);
    w->ShowPlayLogsSelectionCount();
    EXPECT_EQ(w->StatusBar1->PanelText(1), "No carts selected");

    // The row's first column; the row runs on beyond the visible area.
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5);
    // A real double click follows a press that selects the row, so a single click is sent first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    const auto windows = ChildWindows::OpenWindowsOf<frmPlayLogsReport>();
    ASSERT_EQ(windows.size(), 2);
    // The order in which the open windows are returned is not relied on; the drill-down is
    // whichever window is not the first one.
    frmPlayLogsReport* drill = windows[0] == w ? windows[1] : windows[0];
    EXPECT_EQ(drill->windowTitle(), "Play Logs Report");
    EXPECT_FALSE(drill->State().CollateByCart);
    ASSERT_EQ(drill->lvwHDItems->topLevelItemCount(), 3) << "the previewed play counted above is listed too";
    // In time order the preview at 09:10 comes second, between 09:00 and the play of the next day.
    EXPECT_EQ(drill->lvwHDItems->topLevelItem(1)->text(colFlags), "Preview");
}

TEST_F(PlayLogWindow, StopDuringARunKeepsTheRowsSoFar)
{
    // Many extra plays give the run plenty left to do, so an empty list afterwards can only come
    // from the stop.
    for (int m = 0; m < 250; ++m)
        mFx.AddPlay(kDay1, 10, m % 60, "102", 5);
    auto ui = std::make_shared<SteppingUi>();
    // Installed before the window is made, so that the run's yields reach this UI and its Step.
    platform::InstallUi(ui);
    auto* w = new frmPlayLogsReport();
    w->SetSettings(Range());
    w->show();
    // Runs inside the outer UpdateDisplay, at its first yield. The nested start must return
    // without touching the run in progress; the stop then ends that run before a row is added.
    ui->Step = [&] {
        // A second start is refused while the run goes.
        w->UpdateDisplay();
        bftest::PressCommand(w->toolButtons, "stop");
    };
    w->UpdateDisplay();
    EXPECT_EQ(w->lvwHDItems->topLevelItemCount(), 0) << "stopped at the first entry";
    EXPECT_TRUE(w->Command("refresh")->isEnabled());
    EXPECT_TRUE(w->lvwHDItems->isVisible());
    // Closing from inside the run is the difficult case: UpdateDisplay is still on the stack, so
    // the window must put off its own deletion until that call has returned.
    ui->Step = [&] { w->close(); };
    QPointer<frmPlayLogsReport> alive(w);
    w->UpdateDisplay();
    ASSERT_TRUE(alive) << "the window goes once the run has left";
    // The Closing mark tells the run to leave without showing the list again or filling it, as the
    // next two checks confirm.
    EXPECT_TRUE(w->Run().Closing());
    EXPECT_FALSE(w->lvwHDItems->isVisibleTo(w)) << "closing stops the run without its end steps";
    EXPECT_EQ(w->lvwHDItems->topLevelItemCount(), 0);
    // Puts the fixture's UI back, since the local one holds steps that refer to this test's
    // variables.
    platform::InstallUi(mFx.Root().UiPtr());
}

TEST_F(PlayLogWindow, ReconciliationButtonWritesTheListedPlays)
{
    auto db = platform::SqlStationDatabase::CreateInMemory("Recon");
    // The log folder lies inside the fixture's own directory, and the settings are saved before
    // the report asks for them.
    db->Settings()->SetAdvertsLogsDirectory(mFx.Root().File("AdvertLogs"));
    ASSERT_TRUE(db->Settings()->Save());
    Globals().gStationDatabase = db;
    frmPlayLogsReport* w = Open(Range());
    // Sorted by the description, the two days' rows interleave.
    ClickHeader(w->lvwHDItems, colDescription);
    bftest::Press(w->cmdGenerateReconciliationFile);
    const QString day1 = QString::fromLatin1(bftest::ReadFile(db->AdvertLogFileName(PlayLogFixture::Day(kDay1), 1)));
    // The first day has two listed plays, 101 at 09:00 and 102 at 09:20. The preview at 09:10 is
    // not in the list and so gets no line.
    EXPECT_EQ(day1.count("\r\n"), 2) << day1.toStdString();
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("Your reconciliation file(s) have been generated in '"));

    // A collated report writes a line for each cart, on the day and at the time of its last
    // play handled, with the reference "n/a" and length 0.
    frmPlayLogsReport* c = Open(Range() + " Collate=\"1\"");
    ASSERT_EQ(c->lvwHDItems->topLevelItemCount(), 2);
    mFx.Root().Ui().Clear();
    // Removes the files of the first run, whose lines for the same carts would otherwise be
    // counted again below.
    QDir(mFx.Root().File("AdvertLogs")).removeRecursively();
    bftest::Press(c->cmdGenerateReconciliationFile);
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("Your reconciliation file(s) have been generated in '"));
    for (int i = 0; i < c->lvwHDItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = c->lvwHDItems->topLevelItem(i);
        // The hidden sort column holds the day as a number, which the log file name is built from;
        // the visible date is text in the system's format.
        const qint32 day = row->text(colPlayDateSort).toInt();
        const QStringList lines =
            QString::fromLatin1(bftest::ReadFile(db->AdvertLogFileName(day, 1))).split("\r\n", Qt::SkipEmptyParts);
        const QString cart = row->text(colHdRef).trimmed();
        QStringList ofCart;
        // Lines are split at "|": field 0 is the time, 2 the cart, 4 the length and 5 the play
        // reference.
        for (const QString& line : lines)
            if (line.section('|', 2, 2).trimmed() == cart)
                ofCart << line;
        ASSERT_EQ(ofCart.size(), 1) << cart.toStdString() << " on day " << day;
        const QStringList fields = ofCart.first().split('|');
        EXPECT_EQ(fields.value(0), row->text(colPlayTime)) << cart.toStdString();
        EXPECT_EQ(fields.value(4).trimmed(), "0") << cart.toStdString();
        EXPECT_EQ(fields.value(5), "n/a") << cart.toStdString();
    }
    // Cart 101's last play is on the second day.
    const QString day2 = QString::fromLatin1(bftest::ReadFile(db->AdvertLogFileName(PlayLogFixture::Day(kDay2), 1)));
    EXPECT_TRUE(day2.startsWith("08:00:00|")) << day2.toStdString();
}

// Enter on the reconciliation button, reached by Tab from the list, presses the button; it
// does not open the selected row as Enter in the list does.
TEST_F(PlayLogWindow, EnterOnTheFocusedReconciliationButtonPressesIt)
{
    QStringList edited;
    // The editor hook only records the cart it is given, so a wrongly handled Enter shows up as an
    // entry in "edited". It is shared by the whole process and therefore cleared at the end.
    ReportWindowsFN::SetCartEditor([&](const QString& cart, QWidget*) { edited << cart; });
    auto db = platform::SqlStationDatabase::CreateInMemory("Recon");
    db->Settings()->SetAdvertsLogsDirectory(mFx.Root().File("AdvertLogs"));
    ASSERT_TRUE(db->Settings()->Save());
    Globals().gStationDatabase = db;
    frmPlayLogsReport* w = Open(Range());
    w->show();
    // Keyboard focus can move only inside the active window, and the Tab below depends on that.
    QApplication::setActiveWindow(w);
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_GT(list->topLevelItemCount(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5));
    // A selected row is needed here: without one, Enter would have nothing to open and the test
    // would pass for the wrong reason.
    ASSERT_TRUE(list->topLevelItem(0)->isSelected());
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->cmdGenerateReconciliationFile);
    QTest::keyClick(w->cmdGenerateReconciliationFile, Qt::Key_Return);
    EXPECT_TRUE(edited.isEmpty()) << "the selected play was not opened";
    EXPECT_TRUE(QFileInfo::exists(db->AdvertLogFileName(PlayLogFixture::Day(kDay1), 1))) << "the button was pressed";
    ASSERT_FALSE(mFx.Root().Ui().Messages().isEmpty());
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("Your reconciliation file(s) have been generated in '"));
    ReportWindowsFN::SetCartEditor({});
    Globals().gStationDatabase.reset();
}

// A report that does not collate keeps the column sort the user chose through a refresh:
// the new rows come in that order, as the header says.
TEST_F(PlayLogWindow, ARefreshKeepsTheColumnSortInForce)
{
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    // Reads one column from top to bottom, giving the order in which the rows are shown.
    const auto column = [list](int c) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(c);
        return texts;
    };
    ASSERT_GT(list->topLevelItemCount(), 2);
    ClickHeader(list, colHdRef);
    // The companion column is padded, so sorting it as text gives the same order as sorting the
    // carts as numbers.
    QStringList sorted = column(colHdRefSort);
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(column(colHdRefSort), sorted);
    // Another play of the first cart comes in before the refresh.
    mFx.AddPlay(kDay2, 23, 50, list->topLevelItem(0)->text(colHdRef).trimmed(), 10);
    // The play added at 23:50 on the second day is the latest in the range. In time order it would
    // come last, after cart 102; sorted by cart it has to join the other rows of 101.
    bftest::PressCommand(w->toolButtons, "refresh");
    sorted = column(colHdRefSort);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(column(colHdRefSort), sorted) << "still by cart after the refresh";
    EXPECT_TRUE(list->header()->isSortIndicatorShown());
}

// Choosing rows with the keyboard counts them and enables the row commands as a click does.
TEST_F(PlayLogWindow, RowsChosenWithTheKeyboardAreCountedAndCommanded)
{
    frmPlayLogsReport* w = Open(Range());
    w->show();
    QApplication::setActiveWindow(w);
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_GE(list->topLevelItemCount(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5));
    ASSERT_TRUE(w->Command("play")->isEnabled());
    // Shift+Down extends the selection from the clicked row: one row, then two, then three.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list->selectedItems().size(), 3);
    // The count is refreshed by a timer, so the check is repeated for up to two seconds instead of
    // being made once.
    QTRY_COMPARE_WITH_TIMEOUT(w->StatusBar1->PanelText(1), QString("3 play(s) selected."), 2000);
    // Ctrl+Space takes the current row out of the selection; an empty selection disables them.
    list->clearSelection();
    // clearSelection leaves the current row as it is, so Ctrl+Space has a row to toggle: the first
    // press selects it and the second takes it out again.
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(w->Command("play")->isEnabled());
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(w->Command("play")->isEnabled()) << "no row selected";
    QTRY_COMPARE_WITH_TIMEOUT(w->StatusBar1->PanelText(1), QString("No plays selected"), 2000);
}

TEST_F(PlayLogWindow, OptionsDialogRefusesBadCartsAndCancelKeepsTheSettings)
{
    frmPlayLogsReport* w = Open(Range() + " HDStart=\"101\" HDEnd=\"102\"");
    const QString before = w->Settings();
    int refusals = 0;
    // The script is registered first because the "advanced" command blocks until the dialog
    // closes; the steps run while it is open.
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        EXPECT_FALSE(d.comboCSVFormat->isVisibleTo(&d)) << "the play-logs report has no export options";
        EXPECT_TRUE(d.optPlayedRange->isChecked());
        d.txtStartCart->setText("100");
        d.txtEndCart->setText("99");
        // The second page is shown on purpose, so that the return to page 0 proves the dialog
        // jumps to the page with the faulty carts.
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.cmdOK);
        refusals += mFx.Root().Ui().Messages().count("Your 'End Cart' is before your 'Start Cart'");
        EXPECT_EQ(d.tbsOptions->currentIndex(), 0);
        bftest::Press(d.cmdCancel);
    });
    bftest::PressCommand(w->toolButtons, "advanced");
    // One showing is enough for the refused OK and the Cancel, since a refusal leaves the same
    // dialog open.
    EXPECT_EQ(script.shown, 1);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(w->Settings(), before);
}

TEST_F(PlayLogWindow, OptionsDialogOkWritesTheGridAndCollation)
{
    frmPlayLogsReport* w = Open(Range());
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        bftest::Press(d.chkCollate);
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.chkOnAirReference);
        // Index 1 is the second database, letter B. It must have a name, or OK would refuse the B
        // typed into the grid below.
        d.txtOnAirReference[1]->setText("Night");
        // Typing into an hour cell: a lower-case letter is kept in upper case, G is refused.
        const QRect cell = d.gridWeek->visualItemRect(d.gridWeek->item(0, 5));
        QTest::mouseClick(d.gridWeek->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(d.txtHourAssignment->isVisible());
        // The refused G leaves the star in place, and the "b" typed next is taken without the
        // editor being opened again.
        QTest::keyClick(d.txtHourAssignment, Qt::Key_G);
        EXPECT_EQ(d.gridWeek->item(0, 5)->text(), "*");
        QTest::keyClicks(d.txtHourAssignment, "b");
        EXPECT_EQ(d.gridWeek->item(0, 5)->text(), "B");
        bftest::Press(d.cmdOK);
    });
    bftest::PressCommand(w->toolButtons, "advanced");
    EXPECT_TRUE(w->State().CollateByCart);
    // The block in the state is already unescaped, so its keys are read without unescaping. Hour 5
    // gives 5 blanks, "B" and 18 blanks, 24 characters in all.
    const QString block = w->State().OnAirBlock;
    EXPECT_EQ(GetCommandLineParameter(block, "Day1", "=", false, " "), QString(5, ' ') + "B" + QString(18, ' '));
    EXPECT_EQ(GetCommandLineParameter(block, "OnAirReference2", "=", false, " "), "Night");
}

// Enter, Escape or leaving the hour editor after its letter was deleted puts a star in that
// cell and in no other: the letters of the cells beside it stay.
TEST_F(PlayLogWindow, LeavingTheHourEditorTouchesOnlyItsOwnCell)
{
    struct Road {
        const char* what;
        std::function<void(frmPlayLogsOptions&)> leave;
    };
    // Three ways out of the editor: two keys that could also reach the dialog as OK or Cancel, and
    // a loss of focus by the mouse.
    const std::vector<Road> roads = {
        {"Enter", [](frmPlayLogsOptions& d) { QTest::keyClick(d.txtHourAssignment, Qt::Key_Return); }},
        {"Escape", [](frmPlayLogsOptions& d) { QTest::keyClick(d.txtHourAssignment, Qt::Key_Escape); }},
        {"a click into a station database box", [](frmPlayLogsOptions& d) { bftest::Press(d.txtOnAirReference[0]); }},
    };
    for (const Road& road : roads) {
        // Monday: C at hour 4, D at hour 5; the on-air filter on with both databases named.
        QString settings = QStringLiteral("PlayedRec=\"24\" OnAirSettings=\"OnAirEnabled={22}1{22} "
                                          "OnAirReference3={22}Morning{22} OnAirReference4={22}Late{22} "
                                          "Day1={22}    CD                  {22}\"");
        bool stayedOpen = false;
        bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
            d.show();
            // The editor has to hold the focus for the third way to count as leaving it, and focus
            // needs an active window.
            QApplication::setActiveWindow(&d);
            d.tbsOptions->setCurrentIndex(1);
            QApplication::processEvents();
            ASSERT_EQ(d.gridWeek->item(0, 4)->text(), "C");
            const QRect cell = d.gridWeek->visualItemRect(d.gridWeek->item(0, 4));
            QTest::mouseClick(d.gridWeek->viewport(), Qt::LeftButton, {}, cell.center());
            ASSERT_TRUE(d.txtHourAssignment->isVisible()) << road.what;
            ASSERT_TRUE(d.txtHourAssignment->hasFocus()) << road.what;
            // Empties the editor, so the way out has to turn an empty text into a star for hour 4.
            QTest::keyClick(d.txtHourAssignment, Qt::Key_Backspace);
            road.leave(d);
            QApplication::processEvents();
            EXPECT_FALSE(d.txtHourAssignment->isVisible()) << road.what;
            EXPECT_EQ(d.gridWeek->item(0, 4)->text(), "*") << road.what;
            EXPECT_EQ(d.gridWeek->item(0, 5)->text(), "D") << road.what << ": the next cell keeps its letter";
            // Noted before OK is pressed, because the dialog is closed by the time the check
            // outside the script runs.
            stayedOpen = d.isVisible();
            bftest::Press(d.cmdOK);
        });
        ASSERT_TRUE(frmPlayLogsOptions::GetSettings(settings, false)) << road.what;
        EXPECT_TRUE(stayedOpen) << road.what << ": the key went to the editor, not to the dialog";
        // Two levels of quoting: the outer read turns {22} back into quotes, after which the inner
        // keys can be read without unescaping.
        const QString block = GetCommandLineParameter(settings, "OnAirSettings", "=", true, " ");
        // With C gone from hour 4, five blanks stand before the D of hour 5 and 18 follow it, so
        // the line keeps its 24 characters.
        EXPECT_EQ(GetCommandLineParameter(block, "Day1", "=", false, " "), QString(5, ' ') + "D" + QString(18, ' '))
            << road.what;
    }
}

// A computer chosen in the list with the arrow keys is removed by Remove, as one clicked.
TEST_F(PlayLogWindow, AComputerChosenByTheKeyboardCanBeRemoved)
{
    QString settings = QStringLiteral("PlayedRec=\"24\" Computers=\"1,2\"");
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_EQ(d.listComputers->count(), 2);
        // Remove depends on a chosen row, so it starts disabled and is disabled again once the
        // chosen row has gone.
        EXPECT_FALSE(d.cmdRemoveComputer->isEnabled());
        d.listComputers->setFocus();
        // Two presses bring the selection to the second entry, computer 2, which the list shows by
        // its name.
        QTest::keyClick(d.listComputers, Qt::Key_Down);
        QTest::keyClick(d.listComputers, Qt::Key_Down);
        ASSERT_EQ(d.listComputers->selectedItems().size(), 1);
        ASSERT_EQ(d.listComputers->selectedItems().first()->text(), "Production");
        EXPECT_TRUE(d.cmdRemoveComputer->isEnabled());
        bftest::Press(d.cmdRemoveComputer);
        EXPECT_EQ(d.listComputers->count(), 1);
        EXPECT_FALSE(d.cmdRemoveComputer->isEnabled());
        bftest::Press(d.cmdOK);
    });
    ASSERT_TRUE(frmPlayLogsOptions::GetSettings(settings, false));
    // The list shows names, but the setting is written as numbers: removing "Production" leaves
    // computer 1.
    EXPECT_EQ(GetCommandLineParameter(settings, "Computers", "=", false, " "), "1");
}

// "+" with a number that is no computer's says so and asks again, then takes a listed one.
TEST_F(PlayLogWindow, AddingAComputerByAWrongNumberSaysSoAndAsksAgain)
{
    QString settings = QStringLiteral("PlayedRec=\"24\"");
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        ASSERT_EQ(d.listComputers->count(), 0);
        // Both answers are queued before the press, because the button asks a second time within
        // the same call.
        mFx.Root().Ui().QueueInput(QString("9"));
        mFx.Root().Ui().QueueInput(QString("2"));
        bftest::Press(d.cmdAddComputer);
        ASSERT_EQ(d.listComputers->count(), 1);
        EXPECT_EQ(d.listComputers->item(0)->text(), "Production");
        bftest::Press(d.cmdOK);
    });
    ASSERT_TRUE(frmPlayLogsOptions::GetSettings(settings, false));
    // The exact list also proves that the valid number 2 brought no further message. The upper
    // limit in the text fits the fixture's two computers.
    EXPECT_EQ(mFx.Root().Ui().Messages(),
              QStringList{"'9' is not the number of a computer: enter a number from 1 to 2."});
    EXPECT_EQ(GetCommandLineParameter(settings, "Computers", "=", false, " "), "2");
}

TEST_F(PlayLogWindow, DatabaseSelectionWithoutPlayoutSystemSaysSo)
{
    // Removed before the dialog is created, so the dialog is built without a source for computers
    // or databases.
    Globals().gPlayoutSystem.reset();
    QString settings;
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.chkOnAirReference);
        bftest::Press(d.cmdSelectDB[0]);
        EXPECT_FALSE(d.cmdAddComputer->isEnabled());
        // Closing the window counts as a cancel: GetSettings returns false and leaves the string
        // as it was.
        d.close();
    });
    EXPECT_FALSE(frmPlayLogsOptions::GetSettings(settings, false));
    EXPECT_TRUE(settings.isEmpty());
    EXPECT_EQ(mFx.Root().Ui().Messages(), QStringList{"You Playout System does not allow Database Selection"});
}

TEST_F(PlayLogWindow, Screenshots)
{
    // The pictures go to the temporary folder and are not compared with anything; a test fails
    // here when a window cannot be drawn or saved.
    const QString folder = QDir::temp().filePath("breakfill-shots");
    QDir().mkpath(folder);
    frmPlayLogsReport* w = Open(Range());
    w->resize(900, 420);
    // Lets pending layout and paint events run, so that the picture shows the finished window.
    QTest::qWait(20);
    EXPECT_TRUE(w->grab().save(folder + "/frmPlayLogsReport.png"));
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        QTest::qWait(20);
        EXPECT_TRUE(d.grab().save(folder + "/frmPlayLogsOptions-general.png"));
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.chkOnAirReference);
        QTest::qWait(20);
        EXPECT_TRUE(d.grab().save(folder + "/frmPlayLogsOptions-onair.png"));
        bftest::Press(d.cmdCancel);
    });
    // The dialog is opened with the export options on, and its two pages are captured from the
    // same script.
    QString s = "Collate=\"1\"";
    frmPlayLogsOptions::GetSettings(s, true);
}

TEST_F(PlayLogWindow, ExportedNumbersReadBackTheSameUnderAGermanLocale)
{
    const QLocale before;
    // German writes decimals with a comma, so a number formatted by the default locale would
    // appear as 29,400 in the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmPlayLogsReport* w = Open(Range());
    const QString file = mFx.Root().File("plays.csv");
    mFx.Root().Ui().QueueFiles({file});
    bftest::PressCommand(w->toolButtons, "exportcsv");
    // Restored before the first check, because a failing ASSERT leaves the test at once and would
    // pass the German locale on to later tests.
    QLocale::setDefault(before);
    const QStringList lines = QString::fromUtf8(bftest::ReadFile(file)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << "a header and every row when fewer than two are selected";
    // The third data line is the play of 29.4 seconds. Its sortable form is 29.4 x 1000 = 29400,
    // padded with zeros to ten digits.
    EXPECT_TRUE(lines[3].contains("\"29.400\"")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains("\"0000029400\""));
    EXPECT_FALSE(lines[3].contains("29,400"));
    EXPECT_EQ(mFx.Root().Ui().Messages().last(), "Your Play Logs Report has been saved into " + QDir::toNativeSeparators(file));
}

TEST_F(PlayLogWindow, TheExportDialogOffersTheFileLastChosenInTheWindow)
{
    frmPlayLogsReport* w = Open(Range());
    QDir().mkpath(mFx.Root().File("returns"));
    const QString file = mFx.Root().File("returns/march.csv");
    mFx.Root().Ui().QueueFiles({file});
    bftest::PressCommand(w->toolButtons, "exportcsv");
    // Before the first choice the dialog offers a pattern instead of a file name.
    EXPECT_EQ(mFx.Root().Ui().LastFileRequest().fileName, "*.CSV");
    ASSERT_TRUE(QFileInfo::exists(file));
    // The next export starts on that file; a cancel keeps it.
    bftest::PressCommand(w->toolButtons, "exportcsv");
    EXPECT_EQ(mFx.Root().Ui().LastFileRequest().fileName, "march.csv");
    EXPECT_EQ(QDir(mFx.Root().Ui().LastFileRequest().folder), QDir(mFx.Root().File("returns")));
    // Nothing was queued for the second export, which acts as a cancel. This third one shows that
    // the cancel did not make the window forget its file.
    bftest::PressCommand(w->toolButtons, "exportcsv");
    EXPECT_EQ(mFx.Root().Ui().LastFileRequest().fileName, "march.csv");
    // Another window has its own dialog.
    frmPlayLogsReport* other = Open(Range());
    bftest::PressCommand(other->toolButtons, "exportcsv");
    EXPECT_EQ(mFx.Root().Ui().LastFileRequest().fileName, "*.CSV");
}

// The reports' CSV export starts, before any export, in the user's documents folder as the
// program keeps it (a folder that is there), not wherever the program was started from.
TEST_F(PlayLogWindow, TheFirstExportOfAReportStartsInTheDocumentsFolder)
{
    const QString documents = cFileFunctions::GetSpecialFolder(5);
    ASSERT_TRUE(QFileInfo(documents).isDir());
    // Opens a window by name so that both kinds of report run through the same steps.
    struct Window {
        const char* what;
        std::function<frmReportFrame*()> open;
    };
    const std::vector<Window> windows = {
        {"play logs report", [&]() -> frmReportFrame* { return Open(Range()); }},
        {"adverts report", []() -> frmReportFrame* { return new frmAdvertsReport(); }},
    };
    for (const Window& window : windows) {
        // The window is owned by this loop and deleted at the end of the pass, so the fixture's
        // destructor does not find it again.
        std::unique_ptr<frmReportFrame> w(window.open());
        // An empty list of files is a cancelled dialog: the folder offered can be read without
        // writing a file.
        mFx.Root().Ui().QueueFiles({});
        bftest::PressCommand(w->toolButtons, "exportcsv");
        const QString folder = mFx.Root().Ui().LastFileRequest().folder;
        EXPECT_EQ(QDir(folder), QDir(documents)) << window.what << ": " << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << window.what;
    }
}

TEST_F(PlayLogWindow, PrintsEveryCopyAndSaysSoOnce)
{
    frmPlayLogsReport* w = Open(Range());
    EXPECT_TRUE(w->CanPrint());
    QTreeWidget* list = w->lvwHDItems;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5));
    // The queued answers are the outcomes of the print dialog: false for cancelled, true for
    // accepted.
    mFx.Root().Ui().QueuePrinter(false);
    bftest::PressCommand(w->toolButtons, "print");
    EXPECT_TRUE(mFx.Root().Ui().Messages().isEmpty()) << "a cancelled dialog prints nothing";
    mFx.Root().Ui().QueuePrinter(true);
    bftest::PressCommand(w->toolButtons, "print");
    const QStringList messages = mFx.Root().Ui().Messages();
    // Exactly one message for the accepted print; the cancelled one before it added none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Your Play Logs Report has been printed on ")) << messages[0].toStdString();
    EXPECT_EQ(mFx.Root().Ui().Records().front().title, "Print Play Logs Report");
}

// The printout holds the rows the list shows, whichever rows the user picked (one, some or
// Ctrl+A), in the file the print dialog showed.
TEST_F(PlayLogWindow, ThePrintHoldsTheRowsTheListShows)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The check reads the PDF as text, so without the tool there is nothing to compare and the
    // test is skipped.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    auto& ui = mFx.Root().Ui();
    auto click = [&](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                          list->visualItemRect(list->topLevelItem(row)).topLeft() + QPoint(20, 5));
    };
    struct Case {
        const char* picked;
        std::function<void()> pick;
        int range; // what the dialog is left on
        QStringList printed, notPrinted;
    };
    // The case with empty lists is filled in after its clicks, from the rows actually selected. In
    // the first case one row is clicked but the range is all pages, so both carts must still be
    // printed.
    const Case cases[] = {
        {"one row, printing all", [&] { click(2, {}); }, QPrinter::AllPages, {"101", "102", "Spring Sale", "Tag"}, {}},
        {"two rows, printing the selection",
         [&] {
             click(0, {});
             click(1, Qt::ControlModifier);
         },
         QPrinter::Selection, {}, {}},
        {"Ctrl+A", [&] { QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier); }, QPrinter::Selection,
         {"101", "102", "Spring Sale", "Tag"}, {}},
    };
    for (const Case& c : cases) {
        c.pick();
        QStringList printed = c.printed, notPrinted = c.notPrinted;
        // Play times serve as the marks here because they differ in the three rows, whereas cart
        // 101 and its title occur in two of them.
        if (printed.isEmpty()) {
            // The selected rows print and the one left out does not.
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                (list->topLevelItem(r)->isSelected() ? printed : notPrinted) << list->topLevelItem(r)->text(colPlayTime);
        }
        // Messages and dialog records of the previous case are dropped, so that the single message
        // and the first record belong to this one.
        ui.Clear();
        ui.QueuePrinter(true);
        ui.QueuePrintRange(c.range);
        bftest::PressCommand(w->toolButtons, "print");
        const QStringList said = ui.Messages();
        ASSERT_EQ(said.size(), 1) << c.picked;
        const QString prefix = "Your Play Logs Report has been printed on ";
        ASSERT_TRUE(said[0].startsWith(prefix)) << c.picked << ": " << said[0].toStdString();
        // What follows the fixed beginning of the message is the path of the printed file.
        const QString file = said[0].mid(prefix.size());
        EXPECT_EQ(ui.Records().front().file, file) << c.picked << ": the dialog showed another file";
        QProcess read;
        // The "-" makes pdftotext write to its standard output, which is read below.
        read.start(pdftotext, {file, "-"});
        ASSERT_TRUE(read.waitForFinished(10000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput());
        EXPECT_TRUE(text.contains("Play Logs Report")) << c.picked;
        EXPECT_FALSE(text.contains("...")) << c.picked << ": a caption or cell cut short in\n" << text.toStdString();
        for (const QString& cell : printed)
            EXPECT_TRUE(text.contains(cell)) << c.picked << ": " << cell.toStdString() << " in\n" << text.toStdString();
        for (const QString& cell : notPrinted)
            EXPECT_FALSE(text.contains(cell)) << c.picked << ": " << cell.toStdString();
    }
}

TEST_F(PlayLogWindow, PadAsksForACountDownOfACollatedReport)
{
    QStringList taken;
    // Takes the place of the pad and notes the carts in the order given. The item list counts from
    // 1, hence the loop from 1 up to and including Count.
    ReportWindowsFN::SetPadSink([&](const IHardDiskItemList& items, QString&) {
        for (qint32 i = 1; i <= items.Count(); ++i)
            taken << items.Item(i).Item->ItemReference();
        return true;
    });
    frmPlayLogsReport* w = Open(Range() + " Collate=\"1\"");
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    // Cancel at the count-down question must stop the whole command, so the sink is not called at
    // all.
    mFx.Root().Ui().QueueAnswer(platform::vbCancel);
    w->Command("pad")->trigger();
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_EQ(w->lvwHDItems->topLevelItem(0)->text(colHdRef), "101");
    mFx.Root().Ui().QueueAnswer(platform::vbYes);
    w->Command("pad")->trigger();
    // The list has 101 with two plays above 102 with one; a count down turns that round.
    EXPECT_EQ(taken, QStringList({"102", "101"})) << "fewest plays first, the most played last";
    EXPECT_EQ(mFx.Root().Ui().Records().back().text, "Do you want the list arranged as a count down?");
    // Sending rows to the pad must leave the window idle, or later commands would find a run in
    // progress.
    EXPECT_FALSE(w->Run().KeepUpdating());
    ReportWindowsFN::SetPadSink({});
}

TEST_F(PlayLogWindow, PadComesUpEvenWhenNoSelectedCartIsInTheAudiowall)
{
    int calls = 0;
    // Starts at -1 so that a call with an empty list, which gives 0, differs from no call.
    qint32 given = -1;
    ReportWindowsFN::SetPadSink([&](const IHardDiskItemList& items, QString&) {
        ++calls;
        given = items.Count();
        return true;
    });
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    QTreeWidgetItem* tag = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(colHdRef) == "102")
            tag = list->topLevelItem(i);
    ASSERT_NE(tag, nullptr);
    // The cart leaves the audiowall after the report listed its play.
    ASSERT_TRUE(mFx.Audio().DeleteItem("102"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(tag).topLeft() + QPoint(20, 5));
    ASSERT_EQ(list->selectedItems().size(), 1);
    w->Command("pad")->trigger();
    EXPECT_EQ(calls, 1) << "the pad is shown with what could be added";
    EXPECT_EQ(given, 0);
    ReportWindowsFN::SetPadSink(nullptr);
}

TEST_F(PlayLogWindow, SavedSettingsRunAgainFromTheirList)
{
    frmPlayLogsReport* w = Open(Range() + " HDStart=\"101\" HDEnd=\"101\"");
    mFx.Root().Ui().QueueInput(QString("Spring plays"));
    bftest::PressCommand(w->toolButtons, "save");
    EXPECT_EQ(w->windowTitle(), "Play Logs Report - 'Spring plays'");
    const auto sets = Report_FN::LoadReportSettingsList(Report_FN::rtPlayLogReport);
    int index = -1;
    // The search starts at 1, and the check below wants an index above 0, so entry 0 is not taken
    // for a saved report.
    for (int i = 1; i < sets.size(); ++i)
        if (sets[i].Name == "Spring plays")
            index = i;
    ASSERT_GT(index, 0);
    EXPECT_EQ(sets[index].IconRef, "logs");
    frmPlayLogsReport* again = PlayLogWindowsFN::RunSavedPlayLogsReport(index, nullptr);
    ASSERT_NE(again, nullptr);
    // The saved cart range holds 101 alone, which has two plays that are not previews.
    EXPECT_EQ(again->lvwHDItems->topLevelItemCount(), 2);
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible()) << "Escape while idle closes the window";
}

TEST_F(PlayLogWindow, AdvertWindowsPlayHistoryListsItsMainCartsPlays)
{
    // The hooks are shared by the whole process, so the current ones are kept and put back twice:
    // once after the first part and once at the end.
    const frmAdvert::Hooks before = frmAdvert::CurrentHooks();
    frmAdvert::Hooks hooks = before;
    QStringList asked;
    hooks.showPlayHistory = [&](const QString& cart, QWidget*) {
        asked << cart;
        // Runs from second 0 of the first day to just before midnight of the second (a day has
        // 86400 seconds).
        PlayLogWindowsFN::ShowCartPlays(cart, {PlayLogFixture::Day(kDay1), 0}, {PlayLogFixture::Day(kDay2), 86399.99f});
    };
    frmAdvert::SetHooks(hooks);
    {
        frmAdvert advert;
        // The blanks around the number check that the cart is trimmed before it is passed on, and
        // the second cart that it is left out.
        advert.txtHDRef[1]->setText(" 102 ");
        advert.txtHDRef[2]->setText("101");
        ASSERT_TRUE(advert.cmdViewPlayHistory->isEnabled());
        bftest::Press(advert.cmdViewPlayHistory);
    }
    frmAdvert::SetHooks(before);
    EXPECT_EQ(asked, QStringList{"102"}) << "the main cart only";
    const auto windows = ChildWindows::OpenWindowsOf<frmPlayLogsReport>();
    ASSERT_EQ(windows.size(), 1);
    ASSERT_EQ(windows[0]->lvwHDItems->topLevelItemCount(), 1);
    EXPECT_EQ(windows[0]->lvwHDItems->topLevelItem(0)->text(colHdRef), "102");
    // Empty hooks have to be set before the next window is made, since the button's state is
    // checked right after construction.
    frmAdvert::SetHooks({});
    frmAdvert plain;
    EXPECT_FALSE(plain.cmdViewPlayHistory->isEnabled()) << "without the report the button stays off";
    frmAdvert::SetHooks(before);
}

TEST_F(PlayLogWindow, ListLayoutStaysWithTheUserAndLoginsShowTheirNames)
{
    // A directory with a logged-in user is what the list layout is stored under; it also turns the
    // login of a play into a full name.
    auto dir = std::make_shared<platform::SqliteDirectory>(mFx.Root().File("Directory"));
    ASSERT_EQ(dir->Open(true), 0) << dir->LastError().toStdString();
    dir->SetOperatingSystemUser("jo");
    auto jo = dir->NewEntry();
    jo->SetLoginName("jo");
    jo->SetFullName("Jo Bloggs");
    ASSERT_TRUE(dir->SaveEntry(0, *jo));
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("jo"), 0, "Breakfill"), IDirectory::dlrLoggedIn);
    Globals().gDirectory = dir;

    frmPlayLogsReport* w = Open(Range());
    EXPECT_EQ(w->lvwHDItems->topLevelItem(0)->text(colLogin), "Jo Bloggs");
    // The drag distance is the wanted width less the present one, so a column of 100 pixels would
    // be dragged by -39 to reach 61.
    bftest::DragColumnEdge(w->lvwHDItems, colPlayDate, 61 - w->lvwHDItems->columnWidth(colPlayDate));
    ASSERT_EQ(w->lvwHDItems->columnWidth(colPlayDate), 61);
    w->lvwHDItems->header()->moveSection(w->lvwHDItems->header()->visualIndex(colHdRef), 0);
    w->close();
    frmPlayLogsReport* next = Open(Range());
    // The chosen width wins although 61 pixels are fewer than the column's usual minimum: a width
    // set by hand is kept as it is.
    EXPECT_EQ(next->lvwHDItems->columnWidth(colPlayDate), 61);
    EXPECT_EQ(next->lvwHDItems->header()->logicalIndex(0), int(colHdRef));
    next->close();
    // The directory is global and would otherwise leave the user logged in for later tests.
    Globals().gDirectory.reset();
}

TEST_F(PlayLogWindow, ALongerDateShowsWholeAfterTheWindowWasClosedWhileTheUsersWidthStays)
{
    auto dir = std::make_shared<platform::SqliteDirectory>(mFx.Root().File("Directory"));
    ASSERT_EQ(dir->Open(true), 0) << dir->LastError().toStdString();
    dir->SetOperatingSystemUser("jo");
    auto jo = dir->NewEntry();
    jo->SetLoginName("jo");
    ASSERT_TRUE(dir->SaveEntry(0, *jo));
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("jo"), 0, "Breakfill"), IDirectory::dlrLoggedIn);
    Globals().gDirectory = dir;

    // The first showing: the user narrows the title by hand and closes.
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    const int plays = list->topLevelItemCount();
    ASSERT_GT(plays, 0);
    EXPECT_GE(list->columnWidth(colPlayDate), ListColumnFit::ContentWidth(list, colPlayDate));
    const int dateBefore = list->columnWidth(colPlayDate);
    // Only the title is dragged. The date column keeps a width that the list chose, which is what
    // allows it to grow later.
    bftest::DragColumnEdge(list, colDescription, -20);
    const int narrowed = list->columnWidth(colDescription);
    w->close();

    // A play on a day with a longer name.
    const QDate longDay(2027, 9, 29);
    mFx.AddPlay(longDay, 9, 0, "101", 30, 25, 1);
    const QString range = QStringLiteral("PlayedStartD=\"%1\" PlayedStartT=\"00:00:00\" PlayedEndD=\"%2\" PlayedEndT=\"23:59:59\"")
                              .arg(PlayLogFixture::Day(kDay1))
                              .arg(PlayLogFixture::Day(longDay));
    frmPlayLogsReport* next = Open(range);
    // The list of the first window is gone or going, so the variable is moved to the new window
    // before it is used again.
    list = next->lvwHDItems;
    ASSERT_EQ(list->topLevelItemCount(), plays + 1);
    EXPECT_GT(ListColumnFit::ContentWidth(list, colPlayDate), dateBefore) << "the new date is longer";
    EXPECT_GE(list->columnWidth(colPlayDate), ListColumnFit::ContentWidth(list, colPlayDate)) << "the date shows whole";
    EXPECT_EQ(list->columnWidth(colDescription), narrowed) << "the user's width stays";
    next->close();
    Globals().gDirectory.reset();
}

TEST_F(PlayLogWindow, ACollatedReportShowsItsCountColumnForALoggedInUserWhoseLayoutHidesIt)
{
    auto dir = std::make_shared<platform::SqliteDirectory>(mFx.Root().File("Directory"));
    ASSERT_EQ(dir->Open(true), 0) << dir->LastError().toStdString();
    dir->SetOperatingSystemUser("jo");
    auto jo = dir->NewEntry();
    jo->SetLoginName("jo");
    ASSERT_TRUE(dir->SaveEntry(0, *jo));
    ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("jo"), 0, "Breakfill"), IDirectory::dlrLoggedIn);
    Globals().gDirectory = dir;

    // The user's layout as the first window leaves it: Count 0 wide.
    Open(Range())->close();
    // The first pass starts from the layout left by a plain report, the second from the one left
    // by a collated report. The count must show in both.
    for (int run = 1; run <= 2; ++run) {
        frmPlayLogsReport* w = Open(Range() + " Collate=\"1\"");
        QTreeWidget* list = w->lvwHDItems;
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_FALSE(list->isColumnHidden(colCount)) << run;
        EXPECT_GT(list->columnWidth(colCount), 0) << run;
        const QRect cell = list->visualRect(list->model()->index(0, colCount));
        EXPECT_TRUE(cell.isValid() && cell.width() > 0) << run << ": the count is on the screen";
        // Cart 101 counts 2 here, since its preview is not included.
        EXPECT_EQ(list->topLevelItem(0)->text(colCount), "2");
        // Another run in the same window shows it too.
        w->RunCommand("refresh");
        // A refresh may set the column widths anew, so the column is checked again after it.
        EXPECT_FALSE(list->isColumnHidden(colCount)) << run;
        w->close();
    }
    Globals().gDirectory.reset();
}

TEST_F(PlayLogWindow, HotlistsSaveUnderACleanNameAndLoadIntoTheGrid)
{
    QString settings;
    QStringList offered;
    int boxes = 0;
    // One script serves three boxes in turn: the save with a name of forbidden characters, the
    // save with a usable name, and the choice from the saved hotlists.
    bftest::Answering<frmGoodInputBox> box([&](frmGoodInputBox& b) {
        ++boxes;
        if (b.comboCombo->isVisibleTo(&b)) {
            b.comboCombo->setCurrentText(boxes == 1 ? "*:/" : "Break*fast");
        } else {
            for (int i = 0; i < b.listMultiNonSel->count(); ++i)
                offered << b.listMultiNonSel->item(i)->text();
            b.listMultiNonSel->setCurrentRow(0);
        }
        bftest::Press(b.cmdOK);
    });
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.chkOnAirReference);
        // With nothing saved the command only gives a message. No box opens, which is why the
        // total stays at three.
        bftest::Press(d.cmdLoadHotlist);
        EXPECT_EQ(mFx.Root().Ui().Messages().value(0), "There are no Hotlists saved");
        d.gridWeek->item(1, 7)->setText("D");
        bftest::Press(d.cmdSaveHotlist);
        EXPECT_EQ(mFx.Root().Ui().Messages().value(1), "You have not entered any valid characters for the Hotlist Name");
        bftest::Press(d.cmdSaveHotlist);
        // The cell is cleared after the save, so the D found after loading can only come from the
        // hotlist.
        d.gridWeek->item(1, 7)->setText("*");
        bftest::Press(d.cmdLoadHotlist);
        EXPECT_EQ(d.gridWeek->item(1, 7)->text(), "D");
        // The file holds a blank or a star for an hour without a letter; in the grid it must
        // appear as a star.
        EXPECT_EQ(d.gridWeek->item(1, 6)->text(), "*");
        bftest::Press(d.cmdCancel);
    });
    EXPECT_FALSE(frmPlayLogsOptions::GetSettings(settings, false));
    // The "*" was removed from the typed name before the hotlist was saved and listed.
    EXPECT_EQ(offered, QStringList{"Breakfast"});
    EXPECT_EQ(boxes, 3);
}

TEST_F(PlayLogWindow, EditOpensTheSelectedPlaysCartInTheCartEditor)
{
    QStringList edited;
    ReportWindowsFN::SetCartEditor([&](const QString& cart, QWidget*) { edited << cart; });
    frmPlayLogsReport* w = Open(Range());
    ASSERT_GT(w->lvwHDItems->topLevelItemCount(), 0);
    EXPECT_FALSE(w->Command("edit")->isEnabled()) << "nothing selected yet";
    QTreeWidgetItem* row = w->lvwHDItems->topLevelItem(0);
    // The row's first column; the row runs on beyond the visible area.
    QTest::mouseClick(w->lvwHDItems->viewport(), Qt::LeftButton, {},
                      w->lvwHDItems->visualItemRect(row).topLeft() + QPoint(20, 5));
    ASSERT_TRUE(row->isSelected());
    ASSERT_TRUE(w->Command("edit")->isEnabled());
    w->Command("edit")->trigger();
    // Enter is sent to the window after the command, so the same cart is expected twice in the
    // record.
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(edited, QStringList({row->text(colHdRef).trimmed(), row->text(colHdRef).trimmed()}))
        << "the command and Enter on a single play";
    ReportWindowsFN::SetCartEditor({});
    frmPlayLogsReport* without = Open(Range());
    EXPECT_FALSE(without->Command("edit")->isEnabled());
}

TEST_F(PlayLogWindow, EveryControlOfTheLayoutTablesIsPlaced)
{
    frmPlayLogsOptions d;
    // Layout positions are in twips and are converted to pixels, so they are compared after the
    // same conversion that the window uses.
    for (const auto& e : frmPlayLogsOptionsLayout::kLayout) {
        auto* c = d.findChild<QWidget*>(QLatin1String(e.name));
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(c->geometry(), QRect(Twips::ToPixelsX(e.r.left), Twips::ToPixelsY(e.r.top), Twips::ToPixelsX(e.r.width),
                                       Twips::ToPixelsY(e.r.height)))
            << e.name;
    }
    EXPECT_EQ(frmPlayLogsOptionsLayout::GridWidth, 8040);
    // One row for each day of the week and one column for each hour.
    EXPECT_EQ(d.gridWeek->rowCount(), 7);
    EXPECT_EQ(d.gridWeek->columnCount(), 24);

    frmPlayLogsReport w;
    EXPECT_EQ(w.width(), Twips::ToPixelsX(8775)) << "a freshly loaded window";
    // Too small an inner area for the margins gives empty sizes, never negative ones.
    const auto l = frmPlayLogsReportLayout::ComputeLayout(100, 200, 400, 300);
    EXPECT_EQ(l.cmdGenerateReconciliationFile.width, 0);
    EXPECT_EQ(l.lvwHDItems.height, 0);
    w.show();
    w.resize(900, 500);
    // QRect::bottom is the last row inside the rectangle, so 1 is added to get the edge before
    // measuring the gap of 30 twips to the status bar.
    EXPECT_EQ(w.cmdGenerateReconciliationFile->geometry().bottom() + 1,
              w.StatusBar1->geometry().top() - Twips::ToPixelsY(30));
    EXPECT_LT(w.lvwHDItems->geometry().bottom(), w.cmdGenerateReconciliationFile->geometry().top());
}

TEST_F(PlayLogWindow, PlayPlaysTheSelectedPlaysCartInTheFirstIdlePlayer)
{
    // The fixture's cart has no sound of its own to play, so it is replaced by one that holds a
    // tone.
    ASSERT_TRUE(bftest::SaveToneCart(mFx.Audio(), "102", "Tag", 1));
    auto settings = std::make_shared<IAudioSettings>();
    // A single player makes "the first idle one" certain to be player 1.
    settings->SetNumberPlayers(1);
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(settings);
    Globals().gPlayers = engine;
    frmPlayLogsReport* w = Open(Range());
    QTreeWidget* list = w->lvwHDItems;
    ASSERT_EQ(list->topLevelItem(1)->text(colHdRef), "102");
    EXPECT_FALSE(w->Command("play")->isEnabled()) << "nothing clicked yet";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).topLeft() + QPoint(20, 5));
    bftest::PressCommand(w->toolButtons, "play");
    ASSERT_NE(engine->Player(1)->CurrentItem(), nullptr);
    EXPECT_EQ(engine->Player(1)->CurrentItem()->ItemReference(), "102");
    EXPECT_EQ(engine->Player(1)->State(), IAudioPlayer::apsPlaying);
    // Stops the engine while the fixture still exists, since the cart is playing at this point.
    engine->Close();
}

TEST_F(PlayLogWindow, CartBoxesBrowseTakeOnlyDigitsAndSelectTheirTextOnEntry)
{
    struct Case {
        const char* name;
        bool start;
        // No value stands for a chooser that was cancelled.
        std::optional<QString> chosen;
        QString from, to;
    };
    // The range starts as 100 to 200. Choosing 50 as end puts it below the start, so the start
    // follows to 50; choosing 300 as start pulls the end up to 300.
    for (const Case& c : {Case{"an end below the start moves the start", false, "50", "50", "50"},
                          Case{"a start above the end moves the end", true, "300", "300", "300"},
                          Case{"a cancelled choice changes nothing", false, std::nullopt, "100", "200"}}) {
        QString offered;
        ReportWindowsFN::SetCartChooser([&](QString& cart) {
            offered = cart;
            if (!c.chosen)
                return false;
            cart = *c.chosen;
            return true;
        });
        QString settings = "HDStart=\"100\" HDEnd=\"200\"";
        bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
            bftest::Press(c.start ? d.cmdBrowseCartStart : d.cmdBrowseCartEnd);
            EXPECT_EQ(d.txtStartCart->text(), c.from) << c.name;
            EXPECT_EQ(d.txtEndCart->text(), c.to) << c.name;
            bftest::Press(d.cmdCancel);
        });
        EXPECT_FALSE(frmPlayLogsOptions::GetSettings(settings, false)) << c.name;
        // The chooser has to be offered the cart already in its box, so that the user starts from
        // there.
        EXPECT_EQ(offered, c.start ? "100" : "200") << c.name;
    }
    // Without a chooser the browse buttons must be off, which the next dialog checks.
    ReportWindowsFN::SetCartChooser({});

    QString settings;
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        EXPECT_FALSE(d.cmdBrowseCartStart->isEnabled()) << "no chooser in this program";
        d.show();
        d.activateWindow();
        // The boxes select their text when they get the focus, and that needs an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        d.txtStartCart->clear();
        QTest::keyClicks(d.txtStartCart, "1a2.3");
        EXPECT_EQ(d.txtStartCart->text(), "123") << "a cart box takes the digits only";
        // The other box comes first, so that the focus really changes with each click.
        for (QLineEdit* box : {d.txtEndCart, d.txtStartCart}) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
            // The selection is looked at after a short wait, because the mouse press itself would
            // also place the cursor and clear it.
            QTest::qWait(20);
            EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
        }
        // The recent periods are not in use while a range is chosen: the list shows it.
        const QPalette standard = d.comboPlayedRecently->style()->standardPalette();
        bftest::Press(d.optPlayedRange);
        EXPECT_EQ(d.comboPlayedRecently->palette().color(QPalette::Base), standard.color(QPalette::Active, QPalette::Button));
        // So does the hour grid while the on-air filter is off.
        EXPECT_EQ(d.gridWeek->palette().color(QPalette::Base), standard.color(QPalette::Active, QPalette::Button));
        d.tbsOptions->setCurrentIndex(1);
        bftest::Press(d.chkOnAirReference);
        EXPECT_EQ(d.gridWeek->palette().color(QPalette::Base), standard.color(QPalette::Active, QPalette::Base));
        bftest::Press(d.cmdCancel);
    });
    EXPECT_FALSE(frmPlayLogsOptions::GetSettings(settings, false));
}

TEST_F(PlayLogWindow, TheExportOptionsShowTheirCaptionsAndEntriesWhole)
{
    // The stored value is a short code; the list shows the full caption for it.
    QString settings = "CSVFormat=\"IMROComm\"";
    bftest::Answering<frmPlayLogsOptions> script([&](frmPlayLogsOptions& d) {
        d.show();
        QTest::qWait(20);
        EXPECT_EQ(d.comboCSVFormat->currentText(), "IMRO Commercial+Ident Return");
        EXPECT_GE(d.lblCSVFormatDesc->width(), d.lblCSVFormatDesc->sizeHint().width());
        EXPECT_GE(d.lblDefaultFilenameDesc->width(), d.lblDefaultFilenameDesc->sizeHint().width());
        // The 30 pixels beyond the text leave room for the frame and the arrow of the list.
        EXPECT_GE(d.comboCSVFormat->width(), d.comboCSVFormat->fontMetrics().horizontalAdvance(d.comboCSVFormat->currentText()) + 30);
        // The five controls share one frame, so none of them may reach past its edge, where it
        // would be cut off.
        for (QWidget* w : std::initializer_list<QWidget*>{d.lblCSVFormatDesc, d.comboCSVFormat, d.lblDefaultFilenameDesc,
                                                           d.txtDefaultFilename, d.cmdResetFilename})
            EXPECT_TRUE(d.fraMiscellaneous->rect().contains(w->geometry())) << w->objectName().toStdString();
        // Widening one control to show its text must not push it over the next, so neighbours are
        // checked for overlap.
        EXPECT_FALSE(d.lblCSVFormatDesc->geometry().intersects(d.comboCSVFormat->geometry()));
        EXPECT_FALSE(d.comboCSVFormat->geometry().intersects(d.txtDefaultFilename->geometry()));
        bftest::Press(d.cmdCancel);
    });
    EXPECT_FALSE(frmPlayLogsOptions::GetSettings(settings, true));
}
