#include "tests/breakfill/playlog_reports/copyright/fixtures/CopyrightFixture.h"

#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/playlog_reports/copyright/frmCopyrightReportLayout.h"
#include "controls/render/Twips.h"
#include "platform/commonctl/uStatusBar.h"
#include <QProgressBar>
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "services/Globals.h"
#include "platform/audio/AudioEngine.h"
#include "platform/playout/IAudioSettings.h"
#include "services/EmptyListNotice.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/ToneCart.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <algorithm>

using crtest::Station;

namespace {

// Presses a toolbar button as the user would.
void Press(QToolBar* bar, const QString& key)
{
    // Finds the action by its object name, not its caption. The ASSERT and FAIL macros return from
    // Press alone, so after a failed press the calling test is marked failed but still runs on.
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_NE(button, nullptr) << key.toStdString();
            // Qt drops clicks on a disabled widget, so without this check such a press would do
            // nothing and the failure would only show up later, in some other expectation.
            ASSERT_TRUE(button->isEnabled()) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << key.toStdString();
}

// Reads the action's state without clicking. A key that no action carries reads as disabled, the
// same as a greyed button.
bool Enabled(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key)
            return a->isEnabled();
    return false;
}

} // namespace

// Every test starts with two plays on one Monday: cart 10 at 09:00:00 and cart 20 at 10:30:15.
// Times are seconds since midnight, so the second is 36000 + 1800 + 15 = 37815. Tests that need
// more plays add them before they press "refresh".
class CopyrightWindow : public Station {
protected:
    void SetUp() override
    {
        Station::SetUp();
        Play("10", Monday(), 9 * 3600, 185.5f, 1);
        Play("20", Monday(), 10 * 3600 + 30 * 60 + 15, 200.0f, 2);
    }
    std::unique_ptr<frmCopyrightReport> Window()
    {
        auto w = std::make_unique<frmCopyrightReport>();
        // The unique_ptr owns the window. If closing it deleted it as well, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->SetLegacySettings(QString(), true);
        w->SetDateRange({Monday(), 0}, {Monday(), cCopyrightReportModel::EndOfDaySeconds});
        // The window has to be shown, because the tests click at positions taken from the laid-out
        // list and header.
        w->show();
        return w;
    }
};

TEST_F(CopyrightWindow, RefreshFillsTheListAndFollowsTheSelection)
{
    auto w = Window();
    EXPECT_EQ(w->windowTitle(), "Copyright Report");
    EXPECT_EQ(w->lvwResults->columnCount(), 16);
    EXPECT_EQ(w->lvwResults->headerItem()->text(0), "Cart Number");
    // Before the first run there are no rows to print and no run to stop, so both buttons start
    // disabled.
    EXPECT_FALSE(Enabled(w->toolButtons, "print"));
    EXPECT_FALSE(Enabled(w->toolButtons, "stop"));
    Press(w->toolButtons, "refresh");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 2);
    EXPECT_EQ(w->lvwResults->topLevelItem(0)->text(0), "10");
    EXPECT_EQ(w->lvwResults->topLevelItem(1)->text(3), "Production");
    EXPECT_TRUE(Enabled(w->toolButtons, "print"));
    EXPECT_TRUE(Enabled(w->toolButtons, "exportcsv"));
    EXPECT_TRUE(Enabled(w->toolButtons, "refresh"));
    EXPECT_FALSE(Enabled(w->toolButtons, "stop"));
    EXPECT_TRUE(Enabled(w->toolButtons, "deleteitem")) << "the first row is selected";
    EXPECT_FALSE(Enabled(w->toolButtons, "edititem"));

    // Works on the selected row, here the first one, which the refresh selected by itself. That
    // leaves cart 20 as the only row.
    Press(w->toolButtons, "deleteitem");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 1);
    QTreeWidgetItem* last = w->lvwResults->topLevelItem(0);
    // On the row's first cell: its columns show their contents and may reach past the view.
    QTest::mouseClick(w->lvwResults->viewport(), Qt::LeftButton, {},
                      QPoint(10, w->lvwResults->visualItemRect(last).center().y()));
    Press(w->toolButtons, "deleteitem");
    EXPECT_EQ(w->lvwResults->topLevelItemCount(), 0);
    EXPECT_FALSE(Enabled(w->toolButtons, "deleteitem")) << "nothing left to select";
    // Deleting takes rows off the list widget alone; the gathered report still holds both plays.
    EXPECT_EQ(w->Report().Rows.size(), 2u) << "only the list loses the rows";
}

// A delete selects the row that takes the deleted one's place, so the rows can be deleted one
// after another; print on the emptied list says there is nothing to print.
TEST_F(CopyrightWindow, DeleteSelectsTheNextRowAndPrintOnTheEmptiedListSaysSo)
{
    // Cart 10 is played a second time and gets a row of its own, since the report lists plays and
    // not carts. The rows are then 10, 20, 10.
    Play("10", Monday(), 11 * 3600, 185.5f, 3);
    auto w = Window();
    Press(w->toolButtons, "refresh");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 3);
    // The rows are compared by pointer further down, because the first and the last both show cart
    // 10 and their first cells could not tell them apart. The middle pointer must not be used once
    // its row is deleted.
    QTreeWidgetItem* first = w->lvwResults->topLevelItem(0);
    QTreeWidgetItem* middle = w->lvwResults->topLevelItem(1);
    QTreeWidgetItem* last = w->lvwResults->topLevelItem(2);
    QTest::mouseClick(w->lvwResults->viewport(), Qt::LeftButton, {},
                      QPoint(10, w->lvwResults->visualItemRect(middle).center().y()));
    Press(w->toolButtons, "deleteitem");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 2);
    ASSERT_EQ(w->lvwResults->selectedItems().size(), 1);
    EXPECT_EQ(w->lvwResults->selectedItems().first(), last) << "the row after the deleted one";
    EXPECT_TRUE(Enabled(w->toolButtons, "deleteitem"));
    // The selected row is now the last one, so no row follows it and the selection has to fall
    // back to the one above.
    Press(w->toolButtons, "deleteitem");
    ASSERT_EQ(w->lvwResults->selectedItems().size(), 1);
    EXPECT_EQ(w->lvwResults->selectedItems().first(), first) << "the last row, once the end is deleted";
    Press(w->toolButtons, "deleteitem");
    EXPECT_EQ(w->lvwResults->topLevelItemCount(), 0);
    EXPECT_FALSE(Enabled(w->toolButtons, "deleteitem"));
    // Messages add up over a test, and the comparison below is with the whole list, so earlier
    // ones are cleared first.
    mRoot->Ui().Clear();
    // Press also insists that the button is enabled: print stays available on the emptied list and
    // answers with a message.
    Press(w->toolButtons, "print");
    EXPECT_EQ(mRoot->Ui().Messages(), QStringList{"There are no copyright details to print"});
}

TEST_F(CopyrightWindow, AColumnClickSortsUpThenFlipsAndAnotherColumnKeepsTheOrder)
{
    auto w = Window();
    Press(w->toolButtons, "refresh");
    QTreeWidget* list = w->lvwResults;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Clicks the column's header cell 5 pixels in from its left edge. The click goes to the
    // header's viewport, which is the widget that receives mouse events, and
    // sectionViewportPosition gives the position in that viewport's own coordinates.
    const auto click = [&](int column) {
        QHeaderView* h = list->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    };
    // Joins the cart numbers of the two rows from the top down, so "10,20" means the 09:00:00 play
    // stands above the 10:30:15 one.
    const auto carts = [&] { return list->topLevelItem(0)->text(0) + "," + list->topLevelItem(1)->text(0); };
    click(2); // "Air Time": a first sort runs upwards
    EXPECT_EQ(carts(), "10,20");
    click(2);
    EXPECT_EQ(carts(), "20,10");
    click(0); // another column keeps the order in force
    EXPECT_EQ(list->sortColumn(), 0);
    EXPECT_EQ(carts(), "20,10");
}

TEST_F(CopyrightWindow, TheListEndsAboveTheStatusBarAndTheProgressLiesOverItsSecondPanel)
{
    auto w = Window();
    w->resize(900, 500);
    // Gives the event loop time to deliver the resize, so that the widgets have their new geometry
    // before it is measured.
    QTest::qWait(10);
    const int status = Twips::FromPixelsY(w->StatusBar1->height());
    // ComputeLayout works in twips throughout: window width and height, the list's left and top,
    // then the status bar's height. The expected values are built from the same inputs, and the
    // widgets are compared after converting back to pixels.
    const auto l = frmCopyrightReportLayout::ComputeLayout(Twips::FromPixelsX(900), Twips::FromPixelsY(500),
                                                           Twips::FromPixelsX(w->lvwResults->x()),
                                                           Twips::FromPixelsY(w->lvwResults->y()), status);
    EXPECT_EQ(l.lvwResults.height, Twips::FromPixelsY(500) - status - l.lvwResults.top - 60);
    EXPECT_EQ(l.prgProgress.left, 3600 + 15);
    // The bar starts at 3615 and ends 300 twips short of the right edge. At 15 twips to a pixel,
    // 900 pixels are 13500 twips, which leaves 13500 - 3915 = 9585 for the bar.
    EXPECT_EQ(l.prgProgress.width, Twips::FromPixelsX(900) - 3600 - 315);
    EXPECT_EQ(w->lvwResults->height(), Twips::ToPixelsY(l.lvwResults.height));
    EXPECT_EQ(w->lvwResults->width(), Twips::ToPixelsX(l.lvwResults.width));
    EXPECT_EQ(w->prgProgress->geometry(),
              QRect(Twips::ToPixelsX(l.prgProgress.left), Twips::ToPixelsY(l.prgProgress.top),
                    Twips::ToPixelsX(l.prgProgress.width), Twips::ToPixelsY(l.prgProgress.height)));
    // Too small a window gives empty sizes, never negative ones.
    const auto tiny = frmCopyrightReportLayout::ComputeLayout(100, 200, 60, 400, 300);
    // By the formulas above, the list's height would be 200 - 300 - 400 - 60 = -560 and the bar's
    // width 100 - 3600 - 315 = -3815; both are held at 0.
    EXPECT_EQ(tiny.lvwResults.width, 0);
    EXPECT_EQ(tiny.lvwResults.height, 0);
    EXPECT_EQ(tiny.prgProgress.width, 0);
}

TEST_F(CopyrightWindow, EachReturnShowsItsColumnsWholeAndHidesThoseOfNoWidth)
{
    const Report_FN::ReportSettingsList sets = Report_FN::ReportSettingsPresets(Report_FN::rtCopyrightReport);
    int returns = 0;
    // Picks the presets by the end of their name and opens a fresh window for each, so widths set
    // by one preset cannot carry over to the next.
    for (int i = 1; i < sets.size(); ++i) {
        if (!sets[i].Name.endsWith("Return"))
            continue;
        ++returns;
        auto w = Window();
        w->SetLegacySettings(sets[i].LegacySettings, true);
        QApplication::processEvents();
        QHeaderView* header = w->lvwResults->header();
        int hidden = 0;
        for (int c = 0; c < header->count(); ++c) {
            const QString title = w->lvwResults->headerItem()->text(c);
            const int size = header->sectionSize(c);
            // A hidden section reports size 0, so this counts the columns the preset leaves out;
            // they need no room for a title.
            if (size == 0) {
                ++hidden;
                continue;
            }
            // A shown column must hold its own title with 8 pixels to spare, or the heading would
            // be cut off.
            EXPECT_GE(size, header->fontMetrics().horizontalAdvance(title) + 8)
                << sets[i].Name.toStdString() << ": " << title.toStdString();
        }
        EXPECT_GT(hidden, 0) << sets[i].Name.toStdString() << " leaves some columns out";
    }
    // Without this count, a change to the preset names could leave the loop with nothing to check
    // and the test would still pass.
    EXPECT_EQ(returns, 5);
}

TEST_F(CopyrightWindow, AnEmptyReturnSaysWhyItIsEmpty)
{
    auto w = Window();
    // The day after the fixture's plays, so the run finds nothing.
    w->SetDateRange({Monday() + 1, 0}, {Monday() + 1, cCopyrightReportModel::EndOfDaySeconds});
    Press(w->toolButtons, "refresh");
    QApplication::processEvents();
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 0);
    const QString shown = EmptyListNotice::Shown(w->lvwResults);
    EXPECT_TRUE(shown.startsWith("No plays that this report lists were found between ")) << shown.toStdString();
    EXPECT_EQ(w->StatusBar1->PanelText(1), shown) << "the status bar says why too";
    // Going back to the day with plays shows that a run with rows takes away both the notice over
    // the list and the text in the status bar.
    w->SetDateRange({Monday(), 0}, {Monday(), cCopyrightReportModel::EndOfDaySeconds});
    Press(w->toolButtons, "refresh");
    QApplication::processEvents();
    EXPECT_EQ(w->lvwResults->topLevelItemCount(), 2);
    EXPECT_EQ(EmptyListNotice::Shown(w->lvwResults), QString());
    EXPECT_EQ(w->StatusBar1->PanelText(1), QString());
}

TEST_F(CopyrightWindow, GenericExportWritesTheListAsShownWithCsvQuoting)
{
    auto w = Window();
    Press(w->toolButtons, "refresh");
    const QString file = mRoot->File("generic.csv");
    // The save dialog takes its file name from this queue, so it is filled before the button is
    // pressed.
    mRoot->Ui().QueueFiles({file});
    Press(w->toolButtons, "exportcsv");
    const QStringList lines = QString::fromUtf8(bftest::ReadFile(file)).split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("\"Cart Number\",\"Air Date\",\"Air Time\"")) << lines[0].toStdString();
    // The header and the two rows end in three line breaks; the fourth lies inside a value of the
    // first row, "Ann" and "Band" on two lines. Splitting on line breaks therefore cuts that row
    // in two, and lines[1] and lines[2] are its halves.
    EXPECT_EQ(QString::fromUtf8(bftest::ReadFile(file)).count("\r\n"), 4) << "a line break inside a quoted value";
    // The date is day first: 5 January 2026 is a Monday. The comma in "Hello, World" stays within
    // its quotes, and single quotes are written as they are.
    EXPECT_TRUE(lines[1].startsWith("\"10\",\"05/01/2026\",\"09:00:00\",\"Studio A\",\"Hello, World\",\"1\",\"Song 'One'\",\"D\",\"Ann"))
        << lines[1].toStdString();
    // The play of 185.5 seconds reads 00:03:05: 180 + 5, with the half second dropped.
    EXPECT_EQ(lines[2], "Band\",\"C, D\",\"Pub\",\"Lab\",\"RN1\",\"GBAAA0000001\",\"00:03:00\",\"00:03:05\"");
    EXPECT_EQ(mRoot->Ui().Messages().last(), "Your Copyright Report has been saved into " + file);
}

TEST_F(CopyrightWindow, ARefusedNameKeepsTheReportsNameAndSaysSo)
{
    auto w = Window();
    mRoot->Ui().QueueInput(QString("Weekly"));
    Press(w->toolButtons, "save");
    EXPECT_EQ(w->ReportName(), "Weekly");
    EXPECT_EQ(w->windowTitle(), "Copyright Report - 'Weekly'");
    EXPECT_TRUE(QFileInfo::exists(Report_FN::ReportSettingsXmlPath(Report_FN::rtCopyrightReport, "Weekly")));

    // Three names that are refused: one starting with a bracket, one with a bar in it, and one of
    // spaces only. Each gives a single message and leaves "Weekly" as the report's name.
    for (const char* bad : {"(Weekly", "a|b", "   "}) {
        mRoot->Ui().Clear();
        mRoot->Ui().QueueInput(QString(bad));
        Press(w->toolButtons, "save");
        EXPECT_EQ(w->ReportName(), "Weekly") << bad;
        EXPECT_EQ(mRoot->Ui().Messages().size(), 1) << bad;
    }
    // Clear() runs at the start of each turn, so what is left here is the message for the last
    // name, the one of spaces.
    EXPECT_EQ(mRoot->Ui().Messages().value(0), "You must enter a name for this report");
}

TEST_F(CopyrightWindow, ANewNameOverAnotherSetAsksAndNoKeepsBoth)
{
    auto w = Window();
    mRoot->Ui().QueueInput(QString("First"));
    Press(w->toolButtons, "save");
    auto other = Window();
    mRoot->Ui().QueueInput(QString("First"));
    // The answer to the question about replacing the existing set. With No, the second window
    // stays unnamed.
    mRoot->Ui().QueueAnswer(platform::vbNo);
    Press(other->toolButtons, "save");
    EXPECT_EQ(other->ReportName(), "");
    ASSERT_FALSE(mRoot->Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot->Ui().Messages().last().startsWith("There is already a set of Report Settings saved as 'First'"));
    // The same name in another case is its own: no question.
    mRoot->Ui().Clear();
    mRoot->Ui().QueueInput(QString("FIRST"));
    Press(w->toolButtons, "save");
    EXPECT_TRUE(mRoot->Ui().Messages().isEmpty());
}

// Report names are matched without regard to case: a set saved again under its name in
// another case is that set (not a second one beside it), and another window saving under it
// is asked first.
TEST_F(CopyrightWindow, ANameInAnotherCaseIsTheSameSet)
{
    // Collects the stored sets whose name matches without regard to case, spelt as they are
    // stored. A second set differing only in case would show up as a second entry.
    const auto setsNamed = [](const QString& name) {
        QStringList found;
        for (const auto& set : Report_FN::LoadReportSettingsList(Report_FN::rtCopyrightReport))
            if (set.Name.compare(name, Qt::CaseInsensitive) == 0)
                found << set.Name;
        return found;
    };
    auto w = Window();
    mRoot->Ui().QueueInput(QString("Weekly Return"));
    Press(w->toolButtons, "save");
    mRoot->Ui().Clear();
    mRoot->Ui().QueueInput(QString("WEEKLY return"));
    Press(w->toolButtons, "save");
    EXPECT_TRUE(mRoot->Ui().Messages().isEmpty()) << "its own name: no question";
    // Exactly one set, in the newer spelling: saving again replaced the first one and took over
    // the new case.
    EXPECT_EQ(setsNamed("weekly return"), QStringList{"WEEKLY return"});

    auto other = Window();
    mRoot->Ui().Clear();
    mRoot->Ui().QueueInput(QString("weekly RETURN"));
    mRoot->Ui().QueueAnswer(platform::vbNo);
    Press(other->toolButtons, "save");
    ASSERT_EQ(mRoot->Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot->Ui().Messages().first().startsWith("There is already a set of Report Settings saved as 'weekly RETURN'"));
    EXPECT_EQ(other->ReportName(), "");
    EXPECT_EQ(setsNamed("weekly return"), QStringList{"WEEKLY return"}) << "No keeps the set as it was";
}

// A set saved from the window keeps the columns as the user left them: a widened column
// and the columns' order come back when the set is opened again.
TEST_F(CopyrightWindow, ASavedSetKeepsTheColumnsAsTheUserLeftThem)
{
    auto w = Window();
    QHeaderView* header = w->lvwResults->header();
    ASSERT_EQ(w->lvwResults->columnCount(), 16);
    // Logical column numbers, which stay the same however the columns are moved; only the visual
    // index changes.
    const int music = 6, performer = 8, isrc = 13;
    const int widened = header->sectionSize(music) * 2;
    header->resizeSection(music, widened);
    // moveSection takes visual positions, hence the visualIndex calls. From the order 0, 1, 2 and
    // so on, the first move gives 0, 8, 1, 2 and the second 13, 0, 8, 1, so column 8 ends up
    // third.
    header->moveSection(header->visualIndex(performer), 1);
    header->moveSection(header->visualIndex(isrc), 0);
    QList<int> order;
    for (int v = 0; v < header->count(); ++v)
        order << header->logicalIndex(v);
    mRoot->Ui().QueueInput(QString("Arranged"));
    Press(w->toolButtons, "save");
    ASSERT_EQ(w->ReportName(), "Arranged");

    const auto sets = Report_FN::LoadReportSettingsList(Report_FN::rtCopyrightReport);
    const auto set = std::find_if(sets.begin(), sets.end(), [](const auto& s) { return s.Name == "Arranged"; });
    ASSERT_NE(set, sets.end());
    ASSERT_FALSE(set->Settings.isNull());
    // A separate window with its own header, so the width and order found in it can only have come
    // from the saved settings.
    frmCopyrightReport again;
    again.SetSettingsXML(set->Settings.documentElement());
    QHeaderView* back = again.lvwResults->header();
    EXPECT_NEAR(back->sectionSize(music), widened, 2) << "the widened column";
    QList<int> backOrder;
    for (int v = 0; v < back->count(); ++v)
        backOrder << back->logicalIndex(v);
    EXPECT_EQ(backOrder, order) << "the columns' order";
}

TEST_F(CopyrightWindow, ClosingDuringTheGatheringClosesAtOnceAndTheRunStops)
{
    // Adds 300 plays, one a second from 05:33:20 (20000 seconds), so that the run is long enough
    // to reach its second wait.
    for (int i = 0; i < 300; ++i)
        Play("10", Monday(), 20000 + i, 1, 1);
    // Made with new and not through Window(), because this window must delete itself when closed.
    // The QPointer below turns null once that has happened.
    auto* w = new frmCopyrightReport();
    w->SetLegacySettings(QString(), true);
    w->SetDateRange({Monday(), 0}, {Monday(), cCopyrightReportModel::EndOfDaySeconds});
    w->show();
    QPointer<frmCopyrightReport> alive(w);
    // The path is read now, since the window can no longer be asked for it once it is gone.
    const QString plays = w->Report().Files()->PlayFileName();
    auto ui = std::make_shared<crtest::HookedUi>();
    platform::InstallUi(ui);
    int refreshes = 0;
    // Called while the run is waiting, so both the second start and the close arrive in the middle
    // of the gathering that the press below began.
    ui->OnWait = [&] {
        if (ui->Waits == 1) {
            // A second start while busy is turned away.
            w->RunCommand("refresh");
            ++refreshes;
        }
        if (ui->Waits == 2) {
            EXPECT_TRUE(w->close());
        }
    };
    // Returns only after the run has ended. The window object still exists then, as its deletion
    // is merely posted, so the report can be read in the next lines.
    Press(w->toolButtons, "refresh");
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(w->Report().Busy());
    EXPECT_TRUE(w->Report().Rows.empty());
    // Posted deletions are carried out by an event loop, and none is running here, so they are
    // delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the window went";
    EXPECT_FALSE(QFileInfo::exists(plays)) << "and its scratch files with it";
}

TEST_F(CopyrightWindow, Screenshot)
{
    auto w = Window();
    w->resize(900, 360);
    Press(w->toolButtons, "refresh");
    // The picture is written only when this variable names a directory; otherwise the test just
    // checks that the window can be drawn.
    const QString out = qEnvironmentVariable("BF_SCREENSHOT_DIR");
    const QImage image = w->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (!out.isEmpty()) {
        EXPECT_TRUE(image.save(out + "/frmCopyrightReport.png", "PNG"));
    }
}

TEST_F(CopyrightWindow, ASavedCartFillsOnlyTheEmptyCellsOfItsRow)
{
    auto w = Window();
    Press(w->toolButtons, "refresh");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 2);
    IHardDiskItem jingle = *mAudio->HardDiskItem("20", 3);
    jingle.SetISRC("GBNEW0000002");
    jingle.SetCopyrightCode("D");
    // The cart is saved while the list is already filled. The row picks up the change without
    // another refresh.
    SaveCart("20", jingle);
    QTreeWidgetItem* row = w->lvwResults->topLevelItem(1);
    EXPECT_EQ(row->text(13), "GBNEW0000002") << "an empty cell takes the new value";
    // The saved cart now has the code "D", but the row already showed "C" and keeps it.
    EXPECT_EQ(row->text(7), "C") << "a cell with a value keeps it";
}

TEST_F(CopyrightWindow, PrintingSendsTheListAndACancelledDialogSaysNothing)
{
    auto w = Window();
    Press(w->toolButtons, "refresh");
    mRoot->Ui().Clear();
    // False makes the printer dialog come back as cancelled, true as accepted.
    mRoot->Ui().QueuePrinter(false);
    Press(w->toolButtons, "print");
    EXPECT_TRUE(mRoot->Ui().Messages().isEmpty());
    mRoot->Ui().QueuePrinter(true);
    Press(w->toolButtons, "print");
    // Without a printer the print is a PDF file, and the user is told its name.
    ASSERT_EQ(mRoot->Ui().Messages().size(), 1);
    const QString told = mRoot->Ui().Messages().first();
    ASSERT_TRUE(told.startsWith("Your report has been printed on ")) << told.toStdString();
    // Whatever follows the fixed wording is the file's path, and it must name a real file.
    EXPECT_TRUE(QFileInfo(told.mid(QString("Your report has been printed on ").size())).isFile()) << told.toStdString();
}

TEST_F(CopyrightWindow, EditAudioOpensTheSelectedCartInTheCartEditor)
{
    QStringList edited;
    // Replaces the cart editor with one that only notes which cart it was asked to open.
    ReportWindowsFN::SetCartEditor([&](const QString& cart, QWidget*) { edited << cart; });
    auto w = Window();
    Press(w->toolButtons, "refresh");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 2);
    EXPECT_TRUE(Enabled(w->toolButtons, "editaudio")) << "the first row is selected";
    Press(w->toolButtons, "editaudio");
    QTreeWidgetItem* second = w->lvwResults->topLevelItem(1);
    QTest::mouseClick(w->lvwResults->viewport(), Qt::LeftButton, {},
                      w->lvwResults->visualItemRect(second).topLeft() + QPoint(20, 5));
    // Makes sure the click hit the second row; otherwise the next press would open the first cart
    // again.
    ASSERT_TRUE(second->isSelected());
    Press(w->toolButtons, "editaudio");
    EXPECT_EQ(edited, QStringList({w->lvwResults->topLevelItem(0)->text(0), second->text(0)}))
        << "no advert uses these carts, so each opens in the cart editor";
    // The installed editor refers to the local list, which is gone after this test.
    ReportWindowsFN::SetCartEditor({});
}

TEST_F(CopyrightWindow, PlayAudioPlaysTheSelectedRowsCart)
{
    IHardDiskItem song = *mAudio->HardDiskItem("20", 3);
    // Stores cart 20 again with a tone as its audio, keeping its title, so that there is something
    // to play.
    ASSERT_TRUE(bftest::SaveToneCart(*mAudio, "20", song.ItemTitle(), 1, song));
    auto settings = std::make_shared<IAudioSettings>();
    // With a single player, the cart can only turn up on player 1, which is the one checked below.
    settings->SetNumberPlayers(1);
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(settings);
    // The window is not handed the engine; it finds its players through Globals().
    Globals().gPlayers = engine;
    auto w = Window();
    Press(w->toolButtons, "refresh");
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 2);
    QTreeWidgetItem* second = w->lvwResults->topLevelItem(1);
    ASSERT_EQ(second->text(0), "20");
    QTest::mouseClick(w->lvwResults->viewport(), Qt::LeftButton, {},
                      w->lvwResults->visualItemRect(second).topLeft() + QPoint(20, 5));
    Press(w->toolButtons, "playaudio");
    ASSERT_NE(engine->Player(1)->CurrentItem(), nullptr);
    EXPECT_EQ(engine->Player(1)->CurrentItem()->ItemReference(), "20");
    EXPECT_EQ(engine->Player(1)->State(), IAudioPlayer::apsPlaying);
    // The engine is closed while still held here, then dropped from Globals() so that later tests
    // do not find it.
    engine->Close();
    Globals().gPlayers.reset();
}
