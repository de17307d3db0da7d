/*
 * Drives the adverts, scheduled-log and audio report windows, their options dialogs and the print
 * preview with clicks, keys and toolbar buttons, then checks widgets, settings and written files.
 * The shared fixture gives a test a temporary data root and a small set of adverts and carts
 * around a fixed day. Answers for input boxes, message boxes and file dialogs are queued on the
 * root's Ui() before the click that uses them, and its Records() hold what was shown. Options
 * dialogs are scripted by an object that must live until the call that opens them returns.
 * Handlers are process-wide, so tests that install one clear it again.
 */
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmAudioSearchOptions.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"

#include "controls/render/Twips.h"
#include "controls/render/uDateRange.h"
#include "controls/render/uHoverButton.h"
#include "fixtures/ReportsFixture.h"
#include "services/Globals.h"
#include "platform/audio/AudioEngine.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/playout/IHardDiskSearch.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/EmptyListNotice.h"
#include "services/WindowFonts.h"
#include "tests/support/Answering.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToneCart.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// The day handed to the fixture as today. Advert periods and log ranges are worked out from it, so
// the results do not depend on the real date: the first advert, from five days before to five days
// after, runs from 5 to 15 March 2027.
const QDate kToday(2027, 3, 10);

// Presses a toolbar button as the user would.
void Press(QToolBar* bar, const QString& key)
{
    // Actions are found by object name, and an unknown key ends in FAIL. The ASSERT macros and
    // FAIL return from this helper alone, so the calling test carries on after a failed press and
    // its later checks may fail as well.
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            // The click goes to the button the toolbar made for the action, not to the action
            // itself. Triggering the action would skip the hit test and the widget's own enabled
            // state, which a user cannot get round.
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            ASSERT_NE(button, nullptr) << key.toStdString();
            // Checked before the click, because a disabled button swallows it without a trace and
            // the test would fail later, far from the cause.
            ASSERT_TRUE(button->isEnabled()) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << key.toStdString();
}

// Gives false for a disabled action and also for a key the toolbar does not have. A check for
// false therefore passes for a mistyped key; pair it with a check for true on the same key where
// that matters.
bool Enabled(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key)
            return a->isEnabled();
    return false;
}

// Runs Script on every dialog of type D the presenter is asked to show, shown first as a
// user would see it, for as long as the result is kept.
template <class D>
std::unique_ptr<bftest::Answering<D>> WhenShown(std::function<void(D&)> script)
{
    // The script is captured by copy, since the returned object calls it after this function has
    // ended. Anything the script itself captures by reference must still live at that time. The
    // dialog is shown first because the scripts ask for visibility and send mouse clicks.
    return std::make_unique<bftest::Answering<D>>([script](D& d) {
        d.show();
        script(d);
    });
}

// Gives bare file names, so callers put the Printouts folder in front to open one. A folder that
// does not exist gives an empty list, which is why tests can remove the whole folder to start
// counting from nothing.
QStringList PdfsPrinted()
{
    return QDir(platform::DataRoot::SubFolder("Printouts")).entryList({"*.pdf"});
}

// Holds the data the expected numbers rest on. Advert 1 is on air today and uses carts 101 and
// 102; advert 2 starts in three days and advert 3 ended thirty days ago, both without carts. A
// report on adverts soon on air thus lists one row, and one on all adverts lists three.
class ReportWindows : public ::testing::Test {
protected:
    ReportWindows() : mFx(QDateTime(kToday, QTime(12, 0)))
    {
        // The last argument is the length in seconds. Cart 101 with 30 and cart 102 with 5 lie on
        // either side of the ten-second limit used by the audio search tests, and both titles hold
        // the word Spring so that one word finds the pair.
        mFx.AddCart("101", "Spring Sale", 30);
        mFx.AddCart("102", "Spring Tag", 5);
        mFx.AddAdvert(1, "Spring Sale", 1, -1, "101", "102", kToday.addDays(-5), kToday.addDays(5));
        mFx.AddAdvert(2, "Summer", 2, -1, "", "", kToday.addDays(3), kToday.addDays(30));
        mFx.AddAdvert(3, "Winter", -1, -1, "", "", kToday.addDays(-60), kToday.addDays(-30));
    }
    // Declared before mFx, so the temporary data root is in place when the fixture is built and
    // goes away after it. Swapping the two members would reverse both.
    bftest::TempDataRoot mRoot;
    ReportsFixture mFx;
};

} // namespace

TEST_F(ReportWindows, AdvertsReportRunsFromItsToolbarAndFollowsTheSelection)
{
    frmAdvertsReport w;
    // The value -1 lifts the date condition, so past, present and future adverts are listed. Most
    // adverts tests use it to get the three known rows.
    w.SetSettings("AvailableFixed=\"-1\"");
    w.SetReportName("All");
    EXPECT_EQ(w.windowTitle(), "Adverts Report - 'All'");
    w.show();
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_EQ(w.lvwAdverts->topLevelItem(0)->text(4), "101 + 102");
    // The advert's length is that of its main cart: 30 seconds for 101, not the 35 seconds that
    // 101 and 102 make together.
    EXPECT_EQ(w.lvwAdverts->topLevelItem(0)->text(5), "00:00:30");
    // The list, the loading picture and the refresh and stop buttons change places while a run
    // lasts. These checks make sure that the end of the run has put them back.
    EXPECT_TRUE(w.lvwAdverts->isVisible());
    EXPECT_FALSE(w.picLoading->isVisible());
    EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
    EXPECT_FALSE(Enabled(w.toolButtons, "stop"));
    EXPECT_FALSE(w.Run().Updating());
    // The row commands wait for a row to be clicked.
    EXPECT_FALSE(Enabled(w.toolButtons, "play"));

    QTreeWidget* list = w.lvwAdverts;
    // visualItemRect answers in the coordinates of the viewport, so the click is sent to the
    // viewport. Sent to the tree widget itself it would be off by the height of the header.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_TRUE(Enabled(w.toolButtons, "print"));
    // The count is written with a delay, not in the click itself: the panel is still empty here
    // and filled 400 ms later. A check straight after a selection has to wait or poll.
    EXPECT_EQ(w.StatusBar1->PanelText(1), "");
    QTest::qWait(400);
    EXPECT_EQ(w.StatusBar1->PanelText(1), "1 play(s) selected.");
    EXPECT_EQ(w.GetSelectedCarts(), QStringList({"101", "102"}));
    // This key goes to the window, not to the list. Three rows become selected, but adverts 2 and
    // 3 have no carts, so the cart list stays at the two of advert 1 while the row count rises to
    // 3.
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.GetSelectedCarts(), QStringList({"101", "102"})) << "adverts without carts add none";
    QTest::qWait(400);
    EXPECT_EQ(w.StatusBar1->PanelText(1), "3 play(s) selected.");
}

TEST_F(ReportWindows, CtrlAInTheFocusedListWakesTheRowCommands)
{
    // The user presses Ctrl+A in the list itself, which would select the rows on its own.
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    Press(w.toolButtons, "refresh");
    QTreeWidget* list = w.lvwAdverts;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    list->setFocus();
    // Asserted before the key is sent, so that the enabled button found afterwards can only be the
    // work of Ctrl+A and not a leftover of the run.
    EXPECT_FALSE(Enabled(w.toolButtons, "play"));
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_TRUE(Enabled(w.toolButtons, "play"));
    EXPECT_TRUE(Enabled(w.toolButtons, "print"));
    QTest::qWait(400);
    EXPECT_EQ(w.StatusBar1->PanelText(1), "3 play(s) selected.");
}

// Choosing rows with the keyboard counts them and wakes the row commands as a click does.
TEST_F(ReportWindows, RowsChosenWithTheKeyboardAreCountedAndCommanded)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    // Makes the window the active one, so that the click below can give the list the keyboard
    // focus and the key events act on a focused list.
    QApplication::setActiveWindow(&w);
    Press(w.toolButtons, "refresh");
    QTreeWidget* list = w.lvwAdverts;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).topLeft() + QPoint(20, 5));
    ASSERT_TRUE(Enabled(w.toolButtons, "play"));
    // The click made row 0 both the current row and the anchor of the selection. Shift+Down twice
    // stretches it over rows 1 and 2, which gives the three selected rows.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(list->selectedItems().size(), 3);
    // Polls for up to two seconds instead of waiting a set time, because the delayed count may
    // come sooner or later depending on the machine.
    QTRY_COMPARE_WITH_TIMEOUT(w.StatusBar1->PanelText(1), QString("3 play(s) selected."), 2000);
    // Ctrl+Space on the current row takes it out; with none selected the commands sleep.
    list->clearSelection();
    // Clearing the selection leaves the current row where it was, on the last row reached with
    // Shift+Down. The first Ctrl+Space therefore selects that one row, and the second deselects it
    // again.
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(Enabled(w.toolButtons, "play"));
    EXPECT_TRUE(Enabled(w.toolButtons, "print"));
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(Enabled(w.toolButtons, "play")) << "no row selected";
    QTRY_COMPARE_WITH_TIMEOUT(w.StatusBar1->PanelText(1), QString("No plays selected"), 2000);
}

TEST_F(ReportWindows, AnotherColumnKeepsTheSortOrderInForce)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    Press(w.toolButtons, "refresh");
    QTreeWidget* list = w.lvwAdverts;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Clicks a column's caption five pixels inside its left edge. sectionViewportPosition takes
    // account of scrolling and moved columns, so the helper needs just the logical column number.
    const auto click = [&](int column) {
        QHeaderView* h = list->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    };
    // Joins the reference column in the order shown on screen, so one string comparison covers the
    // whole row order.
    const auto references = [&] {
        QStringList r;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            r << list->topLevelItem(i)->text(0);
        return r.join(',');
    };
    // The titles Spring Sale, Summer and Winter sort the same way as references 1, 2 and 3. The
    // order of the rows thus shows the direction of the sort whichever of the two columns is in
    // use.
    click(1); // "Item Title" upwards
    EXPECT_EQ(references(), "1,2,3");
    click(1);
    EXPECT_EQ(references(), "3,2,1");
    // A plain Qt header starts a newly clicked column ascending, which would give 1,2,3. Here the
    // descending order reached by the second click carries over to the new column, and it takes
    // another click on the same column to turn it.
    click(0); // "Reference" in the order in force
    EXPECT_EQ(list->sortColumn(), 0);
    EXPECT_EQ(references(), "3,2,1");
    click(0);
    EXPECT_EQ(references(), "1,2,3");
}

TEST_F(ReportWindows, AnEmptyResultSaysWhyOnlyAfterARun)
{
    frmAdvertsReport w;
    w.SetSettings("HDStart=\"900\" HDEnd=\"901\" AvailableFixed=\"1\""); // on air now, carts nobody uses
    w.show();
    // An empty list before the first run is no result, so the notice must stay silent until a run
    // has really found nothing.
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), QString()) << "nothing run yet";
    // Runs the report directly and returns when the run is over. Events are processed afterwards
    // so that the notice over the list is up to date before it is read.
    w.UpdateDisplay();
    QApplication::processEvents();
    ASSERT_EQ(w.lvwAdverts->topLevelItemCount(), 0);
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), "No advert matches this report's settings.");
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    QApplication::processEvents();
    EXPECT_GT(w.lvwAdverts->topLevelItemCount(), 0);
    EXPECT_EQ(EmptyListNotice::Shown(w.lvwAdverts), QString());
}

TEST_F(ReportWindows, ARunIsNeverLeftMarkedAsUpdating)
{
    // Two presses run once; a failing run and a closed window leave no run behind.
    {
        frmAdvertsReport w;
        w.SetSettings("AvailableFixed=\"-1\"");
        w.show();
        int secondPresses = 0;
        // A zero timer fires when the event loop next turns. The run processes events while it
        // works, so the lambda is called in the middle of the Press below and sees the window in
        // its updating state.
        QTimer::singleShot(0, &w, [&] {
            ++secondPresses;
            EXPECT_TRUE(w.Run().Updating());
            EXPECT_FALSE(Enabled(w.toolButtons, "refresh"));
            // Called directly because the button is disabled at this moment and a click would not
            // get through. The command itself has to ignore a second start; otherwise rows could
            // be listed twice instead of three in all.
            w.RunCommand("refresh");
        });
        Press(w.toolButtons, "refresh");
        // Proves that the timer fired before the first run returned. Without this check the
        // expectations inside the lambda could be skipped unnoticed.
        EXPECT_EQ(secondPresses, 1);
        EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
        EXPECT_FALSE(w.Run().Updating());
    }
    {
        frmAdvertsReport w;
        w.show();
        // With the database closed the run cannot read its adverts. It must still end in order:
        // both run flags cleared, refresh enabled again and the user told by a message.
        mFx.Db()->Close();
        Press(w.toolButtons, "refresh");
        EXPECT_FALSE(w.Run().Updating());
        EXPECT_FALSE(w.Run().KeepUpdating());
        EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
        ASSERT_FALSE(mRoot.Ui().Records().empty());
        EXPECT_TRUE(mRoot.Ui().Records().back().text.startsWith("The Adverts Report could not be run"));
    }
}

TEST_F(ReportWindows, ClosingDuringARunSkipsTheEndSteps)
{
    QPointer<frmAdvertsReport> w = new frmAdvertsReport();
    // The window has to survive its own close, because its run state is read afterwards. Without
    // this line the pointer could be null at the checks; the test deletes the window itself at the
    // end.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->SetSettings("AvailableFixed=\"-1\"");
    w->show();
    // Closes the window from inside the run, when the run first processes events. UpdateDisplay
    // then comes back to a window that is already closed.
    QTimer::singleShot(0, w, [&] { w->close(); });
    w->UpdateDisplay();
    EXPECT_FALSE(w->Run().Updating());
    EXPECT_TRUE(w->Run().Closing());
    // A run that ends normally shows the list again. Still hidden here, it proves that the closing
    // steps were left out once the window was closed.
    EXPECT_TRUE(w->lvwAdverts->isHidden());
    delete w;
}

TEST_F(ReportWindows, EscapeStopsARunOrClosesTheWindow)
{
    QPointer<frmAdvertsReport> w = new frmAdvertsReport();
    w->SetSettings("AvailableFixed=\"-1\"");
    w->show();
    // Delivered while the run processes events, so this Escape means stop and not close. The
    // window must still be there afterwards, with no rows, since the stop came before the first
    // one was added.
    QTimer::singleShot(0, w, [&] { QTest::keyClick(w, Qt::Key_Escape); });
    w->UpdateDisplay();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lvwAdverts->topLevelItemCount(), 0) << "stopped before its first row";
    // No run is active now, so the same key closes the window. The short wait lets a deferred
    // deletion happen.
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(10);
    // Both outcomes count as closed: the window deleted, which empties the QPointer, or merely
    // hidden.
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ReportWindows, SaveStoresTheSetAndTellsTheMainWindow)
{
    int told = 0;
    // The handler is kept outside the window and captures a local variable by reference. It has to
    // be cleared before the test returns, as is done further down, or a later save would write to
    // a dead variable.
    ReportWindowsFN::SetSettingsSavedHandler([&] { ++told; });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"2\"");
    mRoot.Ui().QueueInput(QString("Soon"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(w.windowTitle(), "Adverts Report - 'Soon'");
    // A stored set is one line ended by CR LF, with three fields separated by a bar: the name, the
    // icon reference and the settings text. The window writes the settings exactly as they were
    // given to it.
    EXPECT_TRUE(bftest::ReadFile(Report_FN::ReportSettingsListPath(Report_FN::rtAdvertReport)).endsWith("Soon|ear|AvailableFixed=\"2\"\r\n"));
    EXPECT_EQ(told, 1);
    // The same name again, cancelled: nothing changes.
    mRoot.Ui().QueueInput(QString("soon"));
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    Press(w.toolButtons, "save");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Report_FN::LoadReportSettingsList(Report_FN::rtAdvertReport).size(), 6);
    // The bar separates the fields of a stored line, so a name holding one could not be read back.
    // It is refused with a message before anything is written.
    mRoot.Ui().QueueInput(QString("a|b"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(mRoot.Ui().Records().back().text, "You cannot include the | character in Report names");
    ReportWindowsFN::SetSettingsSavedHandler({});
    // The saved set runs from the main window's tree.
    QWidget* opened = ReportWindowsFN::RunSavedReport(Report_FN::rtAdvertReport, 5, nullptr);
    // The saved set is the last of the six, and the index counts from zero, hence 5. With no
    // parent window given, the report belongs to the test, which deletes it.
    ASSERT_NE(opened, nullptr);
    auto* report = qobject_cast<frmAdvertsReport*>(opened);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Adverts Report - 'Soon'");
    // Of the three adverts just Summer starts soon, three days from today, so the run made by
    // opening the set lists one row.
    EXPECT_EQ(report->lvwAdverts->topLevelItemCount(), 1);
    delete report;
}

TEST_F(ReportWindows, CsvExportSaysWhenItFailsAndLeavesTheReportAlone)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    const QString good = mRoot.File("out/adverts.csv");
    // The folder is made beforehand for the export that should succeed. The second export names a
    // folder that does not exist, which is how the failure is brought about.
    QDir().mkpath(mRoot.File("out"));
    mRoot.Ui().QueueFiles({good});
    Press(w.toolButtons, "exportcsv");
    EXPECT_TRUE(bftest::ReadFile(good).contains("Spring Sale"));
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Your Adverts Report has been saved into " + QDir::toNativeSeparators(good));
    // Counted so that the check below sees what the failed export adds. More than one new record
    // must appear, the last of them a message box that does not claim the file was saved.
    const size_t before = mRoot.Ui().Records().size();
    mRoot.Ui().QueueFiles({mRoot.File("missing/folder/x.csv")});
    Press(w.toolButtons, "exportcsv");
    ASSERT_GT(mRoot.Ui().Records().size(), before + 1);
    EXPECT_FALSE(mRoot.Ui().Records().back().text.startsWith("Your Adverts Report has been saved"));
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "MsgBox");
    // A failed export must not disturb the report: the three rows stay, no run is marked as going
    // on and refresh can be pressed.
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_FALSE(w.Run().KeepUpdating());
    EXPECT_TRUE(Enabled(w.toolButtons, "refresh"));
}

TEST_F(ReportWindows, TheAdvertsExportOffersTheFileLastChosen)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    const QString file = mRoot.File("adverts.csv");
    mRoot.Ui().QueueFiles({file});
    Press(w.toolButtons, "exportcsv");
    // Before the first choice the dialog offers a bare pattern. After it, the name of the chosen
    // file is offered without its folder, which is asked for separately.
    EXPECT_EQ(mRoot.Ui().LastFileRequest().fileName, "*.CSV");
    Press(w.toolButtons, "exportcsv");
    EXPECT_EQ(mRoot.Ui().LastFileRequest().fileName, "adverts.csv");
}

// The folder an export was made in is the user's preference in the directory: inside the
// data root it is kept relative to the root, so after "cp -a" of the root the copy's
// export dialog opens in the copy's own folder, not in the original's.
TEST_F(ReportWindows, TheAdvertsExportFolderIsKeptRelativeAndOpensInACopiedRoot)
{
    // Opens the directory in the folder, logs one user in and makes it the program's directory,
    // where the export can find that user's preferences. It also returns the directory, so the
    // test can read the preference itself and close it.
    const auto logIn = [](const QString& folder) {
        auto dir = std::make_shared<platform::SqliteDirectory>(folder);
        EXPECT_EQ(dir->Open(), 0) << dir->LastError().toStdString();
        // The user is created in an empty directory alone. In the copied root the entry already
        // exists with the stored folder preference, and making a new one would lose what the test
        // wants to read.
        if (dir->AllEntries().empty()) {
            auto e = dir->NewEntry();
            e->SetLoginName("jo");
            EXPECT_TRUE(e->SetPassword("pw1234"));
            EXPECT_TRUE(dir->SaveEntry(0, *e));
        }
        EXPECT_EQ(dir->LogIn("jo", "pw1234"), IDirectory::dlrLoggedIn);
        Globals().gDirectory = dir;
        return dir;
    };
    const QString setting = "AdvertsReport.CSVExportPath";
    {
        auto dir = logIn(mRoot.File("Directory"));
        frmAdvertsReport w;
        w.SetSettings("AvailableFixed=\"-1\"");
        w.UpdateDisplay();
        ASSERT_TRUE(QDir().mkpath(mRoot.File("Exports/Adverts")));
        mRoot.Ui().QueueFiles({mRoot.File("Exports/Adverts/week.csv")});
        Press(w.toolButtons, "exportcsv");
        ASSERT_TRUE(QFileInfo::exists(mRoot.File("Exports/Adverts/week.csv")));
        // The file went to Exports/Adverts under the root, and the preference holds just that
        // part. A full path would still lead to the first root after the copy.
        EXPECT_EQ(dir->CurrentUser()->Preferences().ReadSetting(setting), "Exports/Adverts");
        // Closed and released before the copy is made, so that cp reads database files nobody is
        // writing to.
        dir->Close(0);
        Globals().gDirectory.reset();
    }
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("copy");
    QProcess cp;
    cp.start("cp", {"-a", mRoot.Path(), copy});
    ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0);
    // The old value is kept so that it can be put back at the end. Changing the variable is not
    // enough on its own: Reset makes DataRoot work out its folder again.
    const QByteArray previous = qgetenv(platform::DataRoot::EnvironmentVariable);
    qputenv(platform::DataRoot::EnvironmentVariable, copy.toUtf8());
    platform::DataRoot::Reset();
    {
        auto dir = logIn(copy + "/Directory");
        frmAdvertsReport w;
        w.SetSettings("AvailableFixed=\"-1\"");
        w.UpdateDisplay();
        // An empty choice stands for a dialog left without a file. The request is recorded all the
        // same, and the folder it opened in is what is looked at.
        mRoot.Ui().QueueFiles({});
        Press(w.toolButtons, "exportcsv");
        // The relative preference is joined to the root now in force, so Exports/Adverts is looked
        // for in the copy although the copy was never exported to.
        EXPECT_EQ(mRoot.Ui().LastFileRequest().folder, copy + "/Exports/Adverts");
        // A folder outside the root is kept as it was given.
        QTemporaryDir outside;
        mRoot.Ui().QueueFiles({outside.filePath("out.csv")});
        Press(w.toolButtons, "exportcsv");
        // Nothing of the root can be cut from the front of this path, so the preference takes it
        // in full. Copying the root would not move such a folder.
        EXPECT_EQ(dir->CurrentUser()->Preferences().ReadSetting(setting), QDir::cleanPath(outside.path()));
        dir->Close(0);
        Globals().gDirectory.reset();
    }
    // Points the program back at the first root before the fixture is taken down, and before the
    // temporary folder with the copy is deleted at the end of the test.
    qputenv(platform::DataRoot::EnvironmentVariable, previous);
    platform::DataRoot::Reset();
}

TEST_F(ReportWindows, AdvertOptionsDialogWritesWhatItShows)
{
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"2\"");
    auto first = WhenShown<frmAdvertsReportOptions>([](frmAdvertsReportOptions& d) {
        EXPECT_TRUE(d.optFixed->isChecked());
        EXPECT_EQ(d.comboFixed->currentText(), "Adverts 'On-Air' soon");
        // The fourth entry of the list lifts the date condition; it is written back as -1 in the
        // settings text checked below.
        d.comboFixed->setCurrentIndex(3);
        d.txtStartCart->setText("100");
        d.txtEndCart->setText("200");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    Press(w.toolButtons, "advanced");
    // Ends the first script. Were it still alive when the options are opened again, two scripts
    // would be waiting for the same type of dialog.
    first.reset();
    EXPECT_EQ(w.Settings(), "HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"");
    // Cart 101 lies between 100 and 200, so advert 1 stays. Adverts 2 and 3 have no carts and are
    // not dropped by the range, which leaves three rows.
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);

    // Carts out of order keep the dialog open; Cancel leaves the settings as they were.
    auto second = WhenShown<frmAdvertsReportOptions>([this](frmAdvertsReportOptions& d) {
        d.txtStartCart->setText("500");
        d.txtEndCart->setText("20");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        // The refused OK has to leave the dialog on screen with its message shown, so this is
        // asked before Cancel closes it.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(mRoot.Ui().Records().back().text, "Your 'End Cart' is before your 'Start Cart'");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    Press(w.toolButtons, "advanced");
    EXPECT_EQ(w.Settings(), "HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"");
}

TEST_F(ReportWindows, ScheduledLogOptionsDialogRoundTrip)
{
    frmScheduledLogReport w;
    // The period is held in hours: 168 is seven days of 24, which the list shows as the next week.
    w.SetSettings("UnderrunMins=\"50\" DateSelection=\"168\"");
    auto first = WhenShown<frmScheduledLogReportOptions>([](frmScheduledLogReportOptions& d) {
        EXPECT_EQ(d.comboFixed->currentText(), "in the next week");
        EXPECT_EQ(d.txtReportUnderrunMins->text(), "50");
        // The range control follows its radio button. While the fixed period is chosen it is
        // disabled, and OK writes the period alone without any range fields.
        EXPECT_FALSE(d.ctlDateRange->isEnabled());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(w.DisplayOptions());
    first.reset();
    // OK on an untouched dialog has to give back the same text, fields in the same order, so that
    // opening the options does not change a stored set.
    EXPECT_EQ(w.Settings(), "UnderrunMins=\"50\" DateSelection=\"168\"");
    auto second = WhenShown<frmScheduledLogReportOptions>([](frmScheduledLogReportOptions& d) {
        d.optRange->click();
        EXPECT_TRUE(d.ctlDateRange->isEnabled());
        d.txtReportUnderrunMins->setText("40");
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(w.DisplayOptions());
    // With no range stored, the control starts on the whole of the previous day. Both ends
    // therefore carry the day number before today's, from 00:00:00 to 23:59:59, and the fixed
    // period disappears from the settings.
    const qint32 yesterday = cTimeFunctions::DayFromDate(kToday) - 1;
    EXPECT_EQ(w.Settings(), QString("UnderrunMins=\"40\" DateStartD=\"%1\" DateStartT=\"00:00:00\" DateEndD=\"%1\" "
                                    "DateEndT=\"23:59:59\"")
                                .arg(yesterday));
}

TEST_F(ReportWindows, ScheduledLogWindowChecksAndPrintsToPdf)
{
    // The checks below need the PDF that printing falls back to without a printer. With a printer
    // installed no file would appear and paper would be used.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    // Those plays make 130 times 30, or 3900 seconds, which is 65 minutes. That is the minimum the
    // options dialog starts with, so the hour from six is full enough not to be reported.
    mFx.AddFullHour(kToday, 6, "101", 390); // 130 plays of 30 seconds
    frmScheduledLogReport w;
    w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"07:59:59\"")
                      .arg(cTimeFunctions::DayFromDate(kToday)));
    w.SetReportName("Morning");
    w.show();
    // The button can be pressed before a check has run, and the command itself has to notice that
    // there is nothing to print.
    Press(w.toolButtons, "print");
    EXPECT_TRUE(PdfsPrinted().isEmpty()) << "nothing is printed before a check has run";
    Press(w.toolButtons, "refresh");
    // The range covers the hours from five, six and seven. Six is full, so the two rows are 05:00
    // and 07:00, both missing from the log.
    ASSERT_EQ(w.grdResults->rowCount(), 2);
    EXPECT_EQ(w.grdResults->item(0, 2)->text(), "05:00");
    EXPECT_EQ(w.grdResults->item(1, 3)->text(), "Hour is missing from the Scheduled Log");
    EXPECT_TRUE(w.grdResults->isColumnHidden(0));
    // The system's long date in its column of fixed width: the narrow font, the whole date as tip.
    EXPECT_EQ(w.grdResults->item(0, 1)->toolTip(), w.grdResults->item(0, 1)->text());
    EXPECT_EQ(QFontInfo(w.grdResults->item(0, 1)->font()).family(),
              QFontInfo(WindowFonts::NarrowFont(w.grdResults->font())).family());
    EXPECT_TRUE(w.CanPrint());
    Press(w.toolButtons, "print");
    // No printer here: the user is told the file the print went to.
    ASSERT_EQ(PdfsPrinted().size(), 1);
    // The name of the file is not known beforehand, so the expected message is put together from
    // the one PDF found in the folder.
    EXPECT_EQ(mRoot.Ui().Records().back().text, "Your Schedule has been printed on " +
                                                    platform::DataRoot::SubFolder("Printouts") + "/" + PdfsPrinted().first());
}

TEST_F(ReportWindows, TheCheckPrintsItsTitleAndCellsWrappedWithinThePage)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    frmScheduledLogReport w;
    // Two hours with nothing logged, five and six, give the two rows. No hour is added to the log
    // in this test.
    w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"06:59:59\"")
                      .arg(cTimeFunctions::DayFromDate(kToday)));
    w.SetReportName("Underrunning Hours+Missing Items");
    w.show();
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.grdResults->rowCount(), 2);
    // A narrow Reason column, as a user may leave it.
    w.grdResults->setColumnWidth(3, 60);
    Press(w.toolButtons, "print");
    const QStringList pdfs = PdfsPrinted();
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    // With -bbox the tool writes each word of the PDF with its position, and the page with its
    // size, in the same unit. That allows the words to be measured against the page edge.
    text.start(pdftotext, {"-bbox", platform::DataRoot::SubFolder("Printouts") + "/" + pdfs.first(), "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    const QRegularExpressionMatch page = QRegularExpression("<page width=\"([0-9.]+)\"").match(out);
    ASSERT_TRUE(page.hasMatch()) << out.toStdString();
    const double width = page.captured(1).toDouble();
    QStringList words;
    // Captures the left edge, the right edge and the text of a word. The right edge, the second
    // capture, is compared with the page width.
    QRegularExpressionMatchIterator it =
        QRegularExpression("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>").globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The tool's output is markup, so the words come with entities. The ampersand is turned
        // back last: done first, a printed &lt; that arrives as &amp;lt; would be changed twice
        // and end as a bare less-than sign.
        words << QString(m.captured(3))
                     .replace("&apos;", "'")
                     .replace("&quot;", "\"")
                     .replace("&lt;", "<")
                     .replace("&gt;", ">")
                     .replace("&amp;", "&");
        EXPECT_LE(m.captured(2).toDouble(), width) << m.captured(3).toStdString() << " runs past the page";
    }
    const QString title = w.windowTitle() + ", Underrunning Hours+Missing Items";
    // The texts are split into words because a wrapped cell or title is broken over several lines,
    // where the whole phrase would not be found in one piece.
    QStringList expected = title.split(' ', Qt::SkipEmptyParts);
    expected << QString("Hour is missing from the Scheduled Log").split(' ');
    const QString printed = words.join(' ');
    // Marks the place after the last word found, so the next one has to come later. This checks
    // the order of the words as well as their presence. A missing word leaves the mark alone, and
    // the words after it are still looked for.
    qsizetype at = 0;
    for (const QString& word : expected) {
        const qsizetype found = printed.indexOf(word, at);
        EXPECT_GE(found, 0) << word.toStdString() << " is printed, in its place: " << printed.toStdString();
        if (found >= 0)
            at = found + word.size();
    }
}

TEST_F(ReportWindows, AudioReportSearchesAndSavesItsCriteria)
{
    frmAudioReport w;
    w.show();
    // The search does not mind case: "spring" finds Spring Sale and Spring Tag.
    w.txtSearch->setText("spring");
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(w.lvwCarts->topLevelItemCount(), 2);
    mRoot.Ui().QueueInput(QString("Spring carts"));
    Press(w.toolButtons, "save");
    EXPECT_EQ(w.windowTitle(), "Audio Report - 'Spring carts'");
    const auto list = Report_FN::LoadReportSettingsList(Report_FN::rtAudioReport);
    // The newly saved search is the last of five, at index 4. Its settings text is what the window
    // is opened with next, and it has to bring back both the typed words and the two carts.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[4].IconRef, "hditems");
    auto* again = ReportWindowsFN::ShowAudioReport(nullptr, list[4].Name, list[4].LegacySettings);
    EXPECT_EQ(again->txtSearch->text(), "spring");
    EXPECT_EQ(again->lvwCarts->topLevelItemCount(), 2);
    delete again;
}

namespace {

QStringList CartsListed(const frmAudioReport& w)
{
    QStringList carts;
    for (int i = 0; i < w.lvwCarts->topLevelItemCount(); ++i)
        carts << w.lvwCarts->topLevelItem(i)->text(0);
    return carts;
}

void Type(QLineEdit* box, const QString& text)
{
    // Replaces what the box holds by key presses, as a user would. Without selectAll the new
    // characters would be put into the old text, and setText would skip whatever the box does on
    // typing.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

TEST_F(ReportWindows, ANewAudioReportSearchesByTheOptionsChosenAndACancelLeavesItEmpty)
{
    struct Case {
        const char* name;
        std::function<void(frmAudioSearchOptions&)> choose; // before OK; none: Cancel
        QStringList carts;
    };
    // The expected carts follow from the two in the fixture, 101 of 30 seconds and 102 of 5. More
    // than ten seconds leaves 101, one to 7.5 seconds leaves 102, and "spring sale" needs both
    // words, which 102 lacks.
    const Case cases[] = {
        {"words in the titles", [](frmAudioSearchOptions& d) { Type(d.txtSearchString, "spring"); }, {"101", "102"}},
        {"every word", [](frmAudioSearchOptions& d) { Type(d.txtSearchString, "spring sale"); }, {"101"}},
        {"longer than ten seconds",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLength);
             Type(d.txtMinLength, "10");
         },
         {"101"}},
        {"between one and 7.5 seconds",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLength);
             Type(d.txtMinLength, "1");
             Type(d.txtMaxLength, "7.5");
         },
         {"102"}},
        {"a range of one cart",
         [](frmAudioSearchOptions& d) {
             Type(d.txtStartCart, "102");
             Type(d.txtEndCart, "102");
         },
         {"102"}},
        {"cancelled", nullptr, {}},
    };
    for (const Case& c : cases) {
        bool shownOverTheWindow = false;
        // Made anew for each case and gone at the end of its pass, so the script refers to the
        // right case. The object also counts the dialogs it was shown, which is checked to be one.
        bftest::Answering<frmAudioSearchOptions> options([&](frmAudioSearchOptions& d) {
            d.show();
            // The dialog has to belong to the new report window, recognised by its object name, so
            // that it opens over that window and not on its own.
            shownOverTheWindow = d.parentWidget() && d.parentWidget()->objectName() == "frmAudioReport";
            EXPECT_EQ(bftest::GeometryFaults(d), QStringList()) << c.name;
            // A case without a function presses Cancel. The report window is still opened and
            // visible then, but with an empty list.
            if (!c.choose) {
                bftest::Press(d.cmdCancel);
                return;
            }
            c.choose(d);
            bftest::Press(d.cmdOK);
        });
        std::unique_ptr<frmAudioReport> w(ReportWindowsFN::NewAudioReport(nullptr));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(options.shown, 1) << c.name;
        EXPECT_TRUE(shownOverTheWindow) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        EXPECT_EQ(CartsListed(*w), c.carts) << c.name;
        // The choices in these cases are valid, and cancelling is no error, so none of them may
        // bring up a message.
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("\n").toStdString();
    }
}

TEST_F(ReportWindows, WordsTypedInTheAudioReportKeepTheOtherOptionsChosen)
{
    bftest::Answering<frmAudioSearchOptions> options([](frmAudioSearchOptions& d) {
        bftest::Press(d.chkLength);
        Type(d.txtMinLength, "10");
        bftest::Press(d.cmdOK);
    });
    std::unique_ptr<frmAudioReport> w(ReportWindowsFN::NewAudioReport(nullptr));
    ASSERT_EQ(CartsListed(*w), QStringList{"101"});
    // The words typed in the window replace just the words of the criteria. "spring" alone would
    // find both carts; the limit of ten seconds from the dialog keeps 102 out.
    Type(w->txtSearch, "spring");
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(CartsListed(*w), QStringList{"101"}) << "the length limit stays";
    Type(w->txtSearch, "tag");
    // Enter in the box has to start the search like the button. "tag" finds 102 alone, and its
    // five seconds fall under the limit, so the list ends up empty.
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    EXPECT_TRUE(CartsListed(*w).isEmpty()) << "the five-second tag is shorter than the limit";
    // StLen is the field of the shortest length. Finding it in the settings text shows that the
    // limit would also be saved with the report.
    EXPECT_TRUE(w->SettingsText().contains("StLen=\"10\"")) << w->SettingsText().toStdString();
}

TEST_F(ReportWindows, TheAudioSearchOptionsRefuseWhatIsNoSearchAndKeepTheCriteria)
{
    struct Case {
        const char* name;
        std::function<void(frmAudioSearchOptions&)> choose;
        const char* message;
        const char* focused;
    };
    // Each case gives the dialog one thing it must refuse, with the message expected and the box
    // that should get the focus. For lengths in the wrong order, 60 and 10, that is the longest
    // length; for a cart range from 200 to 100 it is the first cart.
    const Case cases[] = {
        {"no length given", [](frmAudioSearchOptions& d) { bftest::Press(d.chkLength); },
         "You must enter the shortest or the longest length, in seconds", "txtMinLength"},
        {"a shortest length in words",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLength);
             Type(d.txtMinLength, "ten");
         },
         "The shortest length must be a number of seconds (such as 2.5)", "txtMinLength"},
        {"a longest length below zero",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLength);
             Type(d.txtMaxLength, "-3");
         },
         "The longest length must be a number of seconds (such as 180)", "txtMaxLength"},
        {"lengths the wrong way round",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLength);
             Type(d.txtMinLength, "60");
             Type(d.txtMaxLength, "10");
         },
         "The longest length cannot be shorter than the shortest length", "txtMaxLength"},
        {"an extro length with a comma",
         [](frmAudioSearchOptions& d) {
             bftest::Press(d.chkLongExtro);
             Type(d.txtExtroLength, "2,5");
         },
         "The Extro length must be a number of seconds (such as 20)", "txtExtroLength"},
        {"a range that runs backwards",
         [](frmAudioSearchOptions& d) {
             Type(d.txtStartCart, "200");
             Type(d.txtEndCart, "100");
         },
         "The first cart of the range cannot come after the last", "txtStartCart"},
    };
    for (const Case& c : cases) {
        // Set up anew for each case, so that the comparison at the end shows whether a refused
        // search touched the caller's text.
        const QString before = QStringLiteral("SearchTitle=\"1\" SearchString=\"tag\" AudFmtMode=\"0\"");
        QString criteria = before;
        bool stayedOpen = false;
        QString focused;
        bftest::Answering<frmAudioSearchOptions> options([&](frmAudioSearchOptions& d) {
            d.show();
            c.choose(d);
            bftest::Press(d.cmdOK);
            // Read between the refused OK and the Cancel that ends the dialog. After Cancel the
            // dialog is closed whatever OK did, and the difference could no longer be seen.
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
            bftest::Press(d.cmdCancel);
        });
        // False because the script ended with Cancel. The criteria are passed by reference and
        // have to come back as they went in.
        EXPECT_FALSE(frmAudioSearchOptions::GetSettings(criteria)) << c.name;
        EXPECT_TRUE(stayedOpen) << c.name;
        EXPECT_EQ(focused, c.focused) << c.name;
        EXPECT_EQ(criteria, before) << c.name;
        ASSERT_FALSE(mRoot.Ui().Messages().isEmpty()) << c.name;
        EXPECT_EQ(mRoot.Ui().Messages().back(), c.message) << c.name;
    }
}

TEST_F(ReportWindows, TheAudioSearchOptionsShowTheStoredCriteriaAndWriteThemBackAlike)
{
    struct Case {
        const char* stored;
        std::function<bool(frmAudioSearchOptions&)> shown;
    };
    // The cases cover options that stand alone and one with many set at once. The extro length is
    // stored without quotes, a form the dialog has to read too, and ending type 2 is shown as
    // Fade.
    const Case cases[] = {
        {"AudFmtMode=\"0\" LenErr=\"1\"",
         [](frmAudioSearchOptions& d) {
             return d.chkLengthErrors->isChecked() && !d.chkUncompressed->isChecked() && !d.chkSearchTitle->isChecked();
         }},
        {"AudFmtMode=\"1\"", [](frmAudioSearchOptions& d) { return d.chkUncompressed->isChecked(); }},
        {"AudFmtMode=\"0\" OvSizeExtro=20",
         [](frmAudioSearchOptions& d) {
             return d.chkLongExtro->isChecked() && d.txtExtroLength->text() == "20" && d.txtExtroLength->isEnabled();
         }},
        {"SearchArtists=\"1\" SearchNotes=\"1\" SearchSoundEx=\"1\" SearchString=\"rupert\" HDRangeStart=\"100\" "
         "HDRangeEnd=\"199\" StLen=\"2.5\" EndLen=\"30\" EndingType=\"2\" AudFmtMode=\"0\"",
         [](frmAudioSearchOptions& d) {
             return !d.chkSearchTitle->isChecked() && d.chkSearchArtists->isChecked() && d.chkSearchNotes->isChecked()
                    && d.chkSearchSoundEx->isChecked() && d.txtSearchString->text() == "rupert"
                    && d.txtStartCart->text() == "100" && d.txtEndCart->text() == "199" && d.chkLength->isChecked()
                    && d.txtMinLength->text() == "2.5" && d.txtMaxLength->text() == "30"
                    && d.comboEndingType->currentText() == "Fade";
         }},
    };
    for (const Case& c : cases) {
        QString criteria = QString::fromLatin1(c.stored);
        bool shown = false;
        bftest::Answering<frmAudioSearchOptions> options([&](frmAudioSearchOptions& d) {
            d.show();
            shown = c.shown(d);
            bftest::Press(d.cmdOK);
        });
        ASSERT_TRUE(frmAudioSearchOptions::GetSettings(criteria)) << c.stored;
        EXPECT_TRUE(shown) << c.stored;
        // Compares the parsed criteria and not the texts, since the dialog may write the same
        // search differently, for instance with quotes round a number stored without them.
        const auto before = IHardDiskSearch::ParseCriteria(QString::fromLatin1(c.stored));
        const auto after = IHardDiskSearch::ParseCriteria(criteria);
        // Both texts must parse before their results are dereferenced below; an empty one would be
        // undefined behaviour.
        ASSERT_TRUE(before && after) << criteria.toStdString();
        EXPECT_EQ(after->title, before->title) << c.stored;
        EXPECT_EQ(after->artists, before->artists) << c.stored;
        EXPECT_EQ(after->notes, before->notes) << c.stored;
        EXPECT_EQ(after->soundex, before->soundex) << c.stored;
        EXPECT_EQ(after->words, before->words) << c.stored;
        EXPECT_EQ(after->rangeStart, before->rangeStart) << c.stored;
        EXPECT_EQ(after->rangeEnd, before->rangeEnd) << c.stored;
        EXPECT_EQ(after->minLength, before->minLength) << c.stored;
        EXPECT_EQ(after->maxLength, before->maxLength) << c.stored;
        EXPECT_EQ(after->endingType, before->endingType) << c.stored;
        EXPECT_EQ(after->uncompressedOnly, before->uncompressedOnly) << c.stored;
        EXPECT_EQ(after->lengthErrors, before->lengthErrors) << c.stored;
        EXPECT_EQ(after->longerExtro, before->longerExtro) << c.stored;
    }
}

TEST_F(ReportWindows, PrintPreviewPagesZoomsAndPrints)
{
    QStringList lines;
    // Enough lines to run over one page, since the paging buttons need a second page to go to.
    for (int i = 1; i <= 140; ++i)
        lines << QString("Line %1 of the advert scheduling log").arg(i);
    const QString file = mRoot.File("log.txt");
    ASSERT_TRUE(bftest::WriteFile(file, lines.join("\r\n").toUtf8()));
    int shown = 0;
    // Takes the place of showing the preview, so the whole script runs inside DisplayFile. It
    // captures locals by reference and is therefore taken out again straight after the call.
    frmPrintPreview::SetShowFunction([&](frmPrintPreview& p, bool modal) {
        ++shown;
        EXPECT_TRUE(modal);
        p.show();
        // Gives the preview time to lay out its pages before they are counted.
        QTest::qWait(20);
        EXPECT_GE(p.PageCount(), 2);
        EXPECT_EQ(p.CurrentPage(), 1);
        Press(p.toolButtons, "next");
        EXPECT_EQ(p.CurrentPage(), 2);
        const double zoom = p.Zoom();
        Press(p.toolButtons, "zoomin");
        EXPECT_GT(p.Zoom(), zoom);
        // Left out when a printer is installed, as the print would go there and no PDF would
        // appear. The rest of the script runs either way.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            Press(p.toolButtons, "print");
            EXPECT_EQ(PdfsPrinted().size(), 1);
        }
        const QString saved = mRoot.File("saved.txt");
        mRoot.Ui().QueueFiles({saved});
        Press(p.toolButtons, "save");
        EXPECT_TRUE(bftest::ReadFile(saved).startsWith("Line 1 of"));
        QTest::mouseClick(p.cmdOK, Qt::LeftButton);
    });
    frmPrintPreview::DisplayFile(file, "Advert Scheduling Log", 1, false);
    frmPrintPreview::SetShowFunction({});
    // The checks are inside the show function, so a preview that was never shown would pass them
    // all. The count rules that out and also shows that it was shown no more than once.
    EXPECT_EQ(shown, 1);
}

TEST_F(ReportWindows, PreviewSavesRichTextByExtensionAndReadsItBack)
{
    frmPrintPreview p;
    // Braces and the backslash are control characters in RTF, and the é is outside ASCII. They
    // have to be escaped on saving and turned back on loading, or the text read back would differ.
    p.SetText("Break at 06:15 {main}\nCaf\u00e9 \\ tag");
    struct Case {
        const char* name;
        bool rich;
    };
    // The extension decides the format, whatever its case: b.RTF is saved as rich text. A name
    // with another extension, or none, is saved as plain text.
    for (const Case& c : {Case{"a.rtf", true}, Case{"b.RTF", true}, Case{"c.log", false}, Case{"d.txt", false}, Case{"e", false}}) {
        const QString path = mRoot.File(c.name);
        ASSERT_TRUE(p.SaveTo(path)) << c.name;
        const QByteArray bytes = bftest::ReadFile(path);
        EXPECT_EQ(bytes.startsWith("{\\rtf1"), c.rich) << c.name;
        frmPrintPreview back;
        // Loading takes either format, so the text has to come back the same from each file, rich
        // or plain.
        ASSERT_TRUE(back.LoadFile(path));
        EXPECT_EQ(back.Text(), "Break at 06:15 {main}\nCaf\u00e9 \\ tag") << c.name;
    }
    // A folder that does not exist makes the save return false, and the user learns of it from a
    // message box.
    EXPECT_FALSE(p.SaveTo(mRoot.File("no/such/folder/x.txt")));
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "MsgBox");
}

TEST_F(ReportWindows, ADraggedRowCarriesItsMainCart)
{
    // The main cart is the part before the plus sign, without surrounding blanks. An advert with
    // no carts gives an empty text, so there is nothing to drop.
    EXPECT_EQ(frmAdvertsReport::DragText("101 + 102"), "!VMHardDiskItem Reference=\"101\"");
    EXPECT_EQ(frmAdvertsReport::DragText(" 7 "), "!VMHardDiskItem Reference=\"7\"");
    EXPECT_EQ(frmAdvertsReport::DragText(""), "");
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.UpdateDisplay();
    EXPECT_TRUE(w.lvwAdverts->dragEnabled());
    QTreeWidget* list = w.lvwAdverts;
    // The caller owns the object that mimeData makes, hence the unique_ptr. Asking the model gives
    // what a drag of the first row would carry, without playing out the mouse movements.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "!VMHardDiskItem Reference=\"101\"");
}

TEST_F(ReportWindows, PadTakesBothCartsAndAFailureLeavesTheReportAsItWas)
{
    {
        frmAdvertsReport w;
        // The command depends on a sink being set. This window is built and destroyed before the
        // sink is installed below.
        EXPECT_FALSE(w.Command("pad")->isEnabled()) << "no pad to take the carts";
    }
    QStringList taken;
    bool accept = true;
    // Stands in for the pad: it notes the carts offered and accepts or refuses them according to a
    // switch the test turns. The list counts from 1, so the loop runs up to and including Count().
    // On refusal the text in error becomes the end of the user's message.
    ReportWindowsFN::SetPadSink([&](const IHardDiskItemList& items, QString& error) {
        for (qint32 i = 1; i <= items.Count(); ++i)
            taken << items.Item(i).Item->ItemReference();
        if (!accept)
            error = "the pad is full";
        return accept;
    });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    w.UpdateDisplay();
    QTreeWidget* list = w.lvwAdverts;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_TRUE(w.Command("pad")->isEnabled());
    w.Command("pad")->trigger();
    // One advert row gives both of its carts, the main one first.
    EXPECT_EQ(taken, QStringList({"101", "102"}));
    EXPECT_FALSE(w.Run().KeepUpdating());
    accept = false;
    const size_t before = mRoot.Ui().Records().size();
    w.Command("pad")->trigger();
    // Exactly one record is added, the message with the sink's reason. The refusal must also leave
    // the rows, the run flags and the hidden progress bar as they were.
    ASSERT_EQ(mRoot.Ui().Records().size(), before + 1);
    EXPECT_EQ(mRoot.Ui().Records().back().text, "The selected Cart(s) could not be added to a Pad Run: the pad is full");
    EXPECT_FALSE(w.Run().KeepUpdating());
    EXPECT_FALSE(w.Run().Updating());
    EXPECT_EQ(w.lvwAdverts->topLevelItemCount(), 3);
    EXPECT_TRUE(w.prgProgress->isHidden());
    ReportWindowsFN::SetPadSink({});
}

TEST_F(ReportWindows, EveryNamedControlIsPlacedAndShown)
{
    struct Case {
        std::function<QWidget*()> make;
        QStringList names;
    };
    // The names are object names looked up in the finished window. Renaming a control in a window
    // without changing its entry here ends in the ASSERT below.
    const Case cases[] = {
        {[] { return new frmAdvertsReport(); }, {"toolButtons", "lvwAdverts", "StatusBar1"}},
        {[] { return new frmScheduledLogReport(); }, {"toolButtons", "grdResults", "StatusBar1"}},
        {[] { return new frmAudioReport(); }, {"toolButtons", "txtSearch", "cmdSearch", "lvwCarts", "StatusBar1"}},
        {[] { return new frmAdvertsReportOptions(); },
         {"tbsOptions", "fraGeneral", "fraDates", "optAvailableFixed", "comboAvailableFixed", "optAvailableDateRange",
          "ctlDateRange", "fraAudioRange", "lblCartStart", "txtStartCart", "cmdBrowseCartStart", "lblEndCart",
          "txtEndCart", "cmdBrowseCartEnd", "cmdOK", "cmdCancel"}},
        {[] { return new frmScheduledLogReportOptions(); },
         {"tbsOptions", "fraGeneral", "fraDates", "optDateSelection", "comboDateSelection", "optDateRange",
          "ctlDateRange", "fraOtherOptions", "lblReportUnderrunDesc", "txtReportUnderrunMins",
          "lblReportUnderrunMinsDesc", "cmdOK", "cmdCancel"}},
        {[] { return new frmPrintPreview(); }, {"toolButtons", "rtfFile", "pvwPages", "cmdOK"}},
        {[] { return new frmAudioSearchOptions(); },
         {"fraSearch", "lblSearchString", "txtSearchString", "chkSearchTitle", "chkSearchArtists",
          "chkSearchDescriptions", "chkSearchNotes", "chkSearchCopyright", "chkSearchSoundEx", "fraAudioRange",
          "lblCartStart", "txtStartCart", "lblEndCart", "txtEndCart", "fraAudio", "chkLength", "txtMinLength",
          "lblLengthAnd", "txtMaxLength", "lblLengthSeconds", "lblEndingType", "comboEndingType", "chkUncompressed",
          "chkLengthErrors", "chkLongExtro", "txtExtroLength", "lblExtroSeconds", "cmdOK", "cmdCancel"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(c.make());
        w->show();
        QTest::qWait(10);
        for (const QString& name : c.names) {
            auto* child = w->findChild<QWidget*>(name);
            ASSERT_NE(child, nullptr) << w->objectName().toStdString() << " " << name.toStdString();
            EXPECT_TRUE(child->isVisible()) << name.toStdString();
            EXPECT_GT(child->width(), 0) << name.toStdString();
            EXPECT_GT(child->height(), 0) << name.toStdString();
            // A child's own position is relative to its direct parent, which may be a frame or a
            // tab. It is mapped to the window first, so that controls nested at different depths
            // are measured against the same rectangle.
            const QRect inWindow(child->mapTo(w.get(), QPoint(0, 0)), child->size());
            EXPECT_TRUE(w->rect().contains(inWindow)) << w->objectName().toStdString() << " " << name.toStdString();
        }
    }
}

TEST_F(ReportWindows, EditOpensTheClickedAdvertWhenTheProgramCan)
{
    QList<qint32> opened;
    ReportWindowsFN::SetAdvertOpener([&](qint32 reference, QWidget*) { opened << reference; });
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    w.UpdateDisplay();
    QTreeWidget* list = w.lvwAdverts;
    // Row 1 is the advert with reference 2, Summer.
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    // The single click before the double click just selects the row; one opening is expected in
    // all. Return, sent to the window afterwards, opens the same advert a second time.
    EXPECT_EQ(opened, QList<qint32>({2}));
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(opened, QList<qint32>({2, 2}));
    ReportWindowsFN::SetAdvertOpener({});
}

namespace {

// The program's players: two, on the silent output.
std::shared_ptr<platform::AudioEngine> StartPlayers()
{
    // The settings are handed over before the engine is made known to the program. The global
    // shares ownership with the returned pointer, so the engine lives on after the test lets go of
    // its own; the test using it closes it at the end.
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(2);
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(settings);
    Globals().gPlayers = engine;
    return engine;
}

// The cart a player plays, "" when it plays nothing.
QString Playing(const platform::AudioEngine& engine, qint32 player)
{
    // A player that is missing, stopped or without an item gives the empty text, so one comparison
    // tells both whether something plays and what it is.
    const auto p = engine.Player(player);
    return p && p->State() == IAudioPlayer::apsPlaying && p->CurrentItem() ? p->CurrentItem()->ItemReference() : QString();
}

QPoint RowCentre(QTreeWidget* list, int row)
{
    // In viewport coordinates, so clicks that use it go to the list's viewport. The row must
    // exist, as the item is not checked for null.
    return list->visualItemRect(list->topLevelItem(row)).center();
}

} // namespace

TEST_F(ReportWindows, PlayPlaysTheSelectedRowsCartInTheFirstIdlePlayer)
{
    ASSERT_TRUE(bftest::SaveToneCart(*mFx.Audio(), "101", "Spring Sale", 2));
    ASSERT_TRUE(bftest::SaveToneCart(*mFx.Audio(), "102", "Spring Tag", 1));
    const auto engine = StartPlayers();

    frmAdvertsReport adverts;
    adverts.SetSettings("AvailableFixed=\"-1\"");
    adverts.show();
    adverts.UpdateDisplay();
    QTest::mouseClick(adverts.lvwAdverts->viewport(), Qt::LeftButton, {}, RowCentre(adverts.lvwAdverts, 0));
    Press(adverts.toolButtons, "play");
    // The row shows 101 + 102, and just the main cart goes to a player. With both players idle the
    // first is taken.
    EXPECT_EQ(Playing(*engine, 1), "101") << "an advert is heard by its main cart";

    // The audio report plays from its button and from a cart chosen in the list.
    frmAudioReport audio;
    audio.show();
    audio.txtSearch->setText("spring");
    QTest::mouseClick(audio.cmdSearch, Qt::LeftButton);
    ASSERT_EQ(audio.lvwCarts->topLevelItemCount(), 2);
    QTest::mouseClick(audio.lvwCarts->viewport(), Qt::LeftButton, {}, RowCentre(audio.lvwCarts, 1));
    // Player 1 is still busy with 101 at this point, which is why the cart goes to player 2. If
    // 101 had ended by now, player 1 would be the first idle one.
    QTest::mouseDClick(audio.lvwCarts->viewport(), Qt::LeftButton, {}, RowCentre(audio.lvwCarts, 1));
    EXPECT_EQ(Playing(*engine, 2), "102") << "the next idle player takes it";
    // Frees player 2 while 1 goes on, so that Enter has one idle player to use and the check can
    // tell a new start from the old one.
    engine->Player(2)->Stop(0);
    QTest::keyClick(audio.lvwCarts, Qt::Key_Return);
    EXPECT_EQ(Playing(*engine, 2), "102") << "Enter on the list chooses as a double click does";
    // Now the first player is idle and the second busy, the other way round from the step before,
    // so the toolbar's play has to go back to player 1.
    engine->Player(1)->Stop(0);
    QTest::mouseClick(audio.lvwCarts->viewport(), Qt::LeftButton, {}, RowCentre(audio.lvwCarts, 0));
    Press(audio.toolButtons, "play");
    EXPECT_EQ(Playing(*engine, 1), "101");
    engine->Close();
}

TEST_F(ReportWindows, AudioReportEditsImportsAndSendsItsCartsOn)
{
    QStringList edited, imports;
    ReportWindowsFN::SetCartEditor([&](const QString& cart, QWidget*) { edited << cart; });
    // Noted as source and cart in one text, so that a single comparison shows both that each
    // import button names its own source and that the selected cart is passed along.
    ReportWindowsFN::SetImportWizard([&](QWidget*, qint32 source, const QString& cart) {
        imports << QString("%1:%2").arg(source).arg(cart);
    });
    {
        frmAudioReport w;
        w.show();
        w.RunSettings("SearchTitle=\"1\" SearchString=\"spring\"");
        ASSERT_EQ(w.lvwCarts->topLevelItemCount(), 2);
        QTest::mouseClick(w.lvwCarts->viewport(), Qt::LeftButton, {}, RowCentre(w.lvwCarts, 1));
        Press(w.toolButtons, "edit");
        Press(w.toolButtons, "importcd");
        Press(w.toolButtons, "importfiles");
        EXPECT_EQ(edited, QStringList{"102"});
        EXPECT_EQ(imports, QStringList({"1:102", "2:102"})) << "a CD is source 1, files source 2";
        // A cart the audiowall no longer knows opens no editor.
        ASSERT_TRUE(mFx.Audio()->DeleteItem("102"));
        Press(w.toolButtons, "edit");
        EXPECT_EQ(edited, QStringList{"102"});
    }
    ReportWindowsFN::SetCartEditor({});
    ReportWindowsFN::SetImportWizard({});
    // Built after the editor and the import wizard have been taken out, and so without anything
    // for these commands to call.
    frmAudioReport without;
    EXPECT_FALSE(Enabled(without.toolButtons, "importcd"));
    EXPECT_FALSE(Enabled(without.toolButtons, "edit"));
}

TEST_F(ReportWindows, BrowseChoosesTheCartForItsOwnBoxAndKeepsTheRangeInOrder)
{
    {
        frmAdvertsReportOptions d;
        EXPECT_FALSE(d.cmdBrowseCartStart->isEnabled()) << "no chooser in this program";
    }
    struct Case {
        const char* name;
        bool start;
        std::optional<QString> chosen;
        QString from, to;
    };
    // Each case starts from the range 100 to 200. Choosing 500 as the start would pass the end, so
    // both become 500; choosing 50 as the end pulls the start down to 50. A choice inside the
    // range, 150 or 180, changes its own box alone.
    for (const Case& c : {Case{"a start above the end moves the end", true, "500", "500", "500"},
                          Case{"an end below the start moves the start", false, "50", "50", "50"},
                          Case{"a start inside the range leaves the end", true, "150", "150", "200"},
                          Case{"an end inside the range leaves the start", false, "180", "100", "180"},
                          Case{"a cancelled choice changes nothing", true, std::nullopt, "100", "200"}}) {
        frmAdvertsReportOptions* shown = nullptr;
        QString offered;
        // Starts as true so that a chooser that is never called makes the check below fail.
        bool enabledMeanwhile = true;
        // The cart goes in and out through the same reference: it comes in as the text of the box
        // and goes back as the choice. Returning false means cancelled, and the boxes then keep
        // their texts.
        ReportWindowsFN::SetCartChooser([&](QString& cart) {
            offered = cart;
            enabledMeanwhile = shown && shown->isEnabled();
            if (!c.chosen)
                return false;
            cart = *c.chosen;
            return true;
        });
        QString settings = "HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"";
        auto answer = WhenShown<frmAdvertsReportOptions>([&](frmAdvertsReportOptions& d) {
            shown = &d;
            QTest::mouseClick(c.start ? d.cmdBrowseCartStart : d.cmdBrowseCartEnd, Qt::LeftButton);
            // The dialog is disabled while the chooser is open and has to be usable again as soon
            // as it returns, or the OK below would be lost.
            EXPECT_TRUE(d.isEnabled()) << c.name;
            EXPECT_EQ(d.txtStartCart->text(), c.from) << c.name;
            EXPECT_EQ(d.txtEndCart->text(), c.to) << c.name;
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        ASSERT_TRUE(frmAdvertsReportOptions::DisplayOptions(settings)) << c.name;
        EXPECT_EQ(offered, c.start ? "100" : "200") << "the chooser opens on the box's cart: " << c.name;
        EXPECT_FALSE(enabledMeanwhile) << "the dialog waits, disabled: " << c.name;
        EXPECT_EQ(settings, QString("HDStart=\"%1\" HDEnd=\"%2\" AvailableFixed=\"-1\"").arg(c.from, c.to)) << c.name;
    }
    ReportWindowsFN::SetCartChooser({});
}

TEST_F(ReportWindows, OptionsBoxesSelectTheirTextOnEntryAndADisabledListShowsIt)
{
    QString adverts = "HDStart=\"100\" HDEnd=\"200\"";
    auto answer = WhenShown<frmAdvertsReportOptions>([](frmAdvertsReportOptions& d) {
        d.activateWindow();
        // Selecting on entry depends on the keyboard focus, and a box gets that only in an active
        // window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        for (QLineEdit* box : {d.txtEndCart, d.txtStartCart}) {
            // A plain click here would put the cursor near the start of the text and select
            // nothing. The whole text must be selected all the same; the short wait lets a
            // selection made after the mouse event take place.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
            QTest::qWait(20);
            EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
        }
        // The fixed list is not in use: it shows on the button face.
        const QPalette standard = d.comboFixed->style()->standardPalette();
        EXPECT_EQ(d.comboFixed->palette().color(QPalette::Base), standard.color(QPalette::Active, QPalette::Button));
        // Choosing the fixed period puts the list in use, and its background changes from the
        // button colour to the normal one for entry fields.
        d.optFixed->click();
        EXPECT_EQ(d.comboFixed->palette().color(QPalette::Base), standard.color(QPalette::Active, QPalette::Base));
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(frmAdvertsReportOptions::DisplayOptions(adverts));
    QString log;
    auto answered = WhenShown<frmScheduledLogReportOptions>([](frmScheduledLogReportOptions& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::mouseClick(d.txtReportUnderrunMins, Qt::LeftButton, {}, QPoint(2, d.txtReportUnderrunMins->height() / 2));
        QTest::qWait(20);
        // With empty settings the box shows the default minimum of 65 minutes, and that text is
        // what gets selected.
        EXPECT_EQ(d.txtReportUnderrunMins->selectedText(), "65");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(frmScheduledLogReportOptions::GetSettings(log));
}

TEST_F(ReportWindows, TheScheduledLogCheckShowsItsCaptionsAndDatesWhole)
{
    // The options' captions and the period list's entry are not cut at the size the dialog opens.
    frmScheduledLogReportOptions d;
    d.show();
    QTest::qWait(10);
    // The size hint is the width a control needs for its whole caption in the current font, so a
    // smaller width would mean text cut off.
    for (QWidget* w : std::initializer_list<QWidget*>{d.lblReportUnderrunDesc, d.lblReportUnderrunMinsDesc, d.optFixed, d.optRange})
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
    EXPECT_GE(d.txtReportUnderrunMins->x(), d.lblReportUnderrunDesc->geometry().right());
    // A combo box needs more than the width of its text; 30 pixels are allowed for its frame and
    // arrow.
    EXPECT_GE(d.comboFixed->width(), d.comboFixed->fontMetrics().horizontalAdvance(d.comboFixed->currentText()) + 30);
    EXPECT_LE(d.lblReportUnderrunMinsDesc->geometry().right(), d.fraLower->width());

    // The check opens at its narrowest width; a long date is never cut.
    frmScheduledLogReport w;
    // Window sizes are given in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips,
    // so 8775 twips make 585 pixels.
    EXPECT_EQ(w.width(), Twips::ToPixelsX(8775));
    // A Wednesday in September with a two-digit day: in English both names are the longest of
    // their kind, so this date needs as much width as the column will see.
    w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"05:59:59\"")
                      .arg(cTimeFunctions::DayFromDate(QDate(2027, 9, 22))));
    w.show();
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.grdResults->rowCount(), 1);
    const QString date = w.grdResults->item(0, 1)->text();
    EXPECT_GE(w.grdResults->columnWidth(1), w.grdResults->fontMetrics().horizontalAdvance(date)) << date.toStdString();
}

TEST_F(ReportWindows, SeveralSelectedRowsOfTheCheckPrintAlone)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    frmScheduledLogReport w;
    // Five hours, from five to nine, with nothing logged give five rows. Row n holds the hour 5 +
    // n, so rows 1 and 2 are 06:00 and 07:00.
    w.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"09:59:59\"")
                      .arg(cTimeFunctions::DayFromDate(kToday)));
    w.show();
    Press(w.toolButtons, "refresh");
    ASSERT_EQ(w.grdResults->rowCount(), 5);
    struct Case {
        const char* name;
        int first, last;
        QStringList printed;
    };
    // In the second case first and last are the same row, so the Shift+click selects no more than
    // that one. A single row counts as the place the user last clicked, not as a choice, and the
    // whole check is printed.
    for (const Case& c : {Case{"two rows print alone", 1, 2, {"06:00", "07:00"}},
                          Case{"one selected row prints the whole check", 3, 3, {"05:00", "06:00", "07:00", "08:00", "09:00"}}}) {
        // Removes the PDF of the pass before, so that the one file found after printing is the one
        // from this pass.
        QDir(platform::DataRoot::SubFolder("Printouts")).removeRecursively();
        QTest::mouseClick(w.grdResults->viewport(), Qt::LeftButton, {},
                          w.grdResults->visualItemRect(w.grdResults->item(c.first, 2)).center());
        QTest::mouseClick(w.grdResults->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          w.grdResults->visualItemRect(w.grdResults->item(c.last, 2)).center());
        Press(w.toolButtons, "print");
        const QStringList pdfs = PdfsPrinted();
        ASSERT_EQ(pdfs.size(), 1) << c.name;
        QProcess text;
        text.start(pdftotext, {"-layout", platform::DataRoot::SubFolder("Printouts") + "/" + pdfs.first(), "-"});
        ASSERT_TRUE(text.waitForFinished(10000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QStringList hours;
        // The hours are looked for in ascending order, which keeps the list in the order of the
        // expected one.
        for (const char* h : {"05:00", "06:00", "07:00", "08:00", "09:00"})
            if (out.contains(h))
                hours << h;
        EXPECT_EQ(hours, c.printed) << c.name;
    }
}

// The adverts report's printout shows every caption and cell whole, as the list does.
TEST_F(ReportWindows, TheAdvertsReportPrintsEveryCellWhole)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // A title much longer than the others, to put the width of its column on paper to the test.
    mFx.AddAdvert(4, "Acme Motors Spring Sale Weekend", 1, -1, "101", "", kToday.addDays(-2), kToday.addDays(9));
    frmAdvertsReport w;
    w.SetSettings("AvailableFixed=\"-1\"");
    w.show();
    Press(w.toolButtons, "refresh");
    QTreeWidget* list = w.lvwAdverts;
    ASSERT_EQ(list->topLevelItemCount(), 4);
    list->selectAll();
    QDir(platform::DataRoot::SubFolder("Printouts")).removeRecursively();
    Press(w.toolButtons, "print");
    const QStringList pdfs = PdfsPrinted();
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    text.start(pdftotext, {platform::DataRoot::SubFolder("Printouts") + "/" + pdfs.first(), "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    // Runs of blanks and line breaks become single spaces, so a cell that wraps on paper still
    // matches its text from the list.
    const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // Three dots would be the mark of a text shortened to fit its column.
    EXPECT_FALSE(out.contains("...")) << out.toStdString();
    for (int c = 0; c < list->columnCount(); ++c) {
        // A column the user cannot see in the list is not expected on paper.
        if (list->isColumnHidden(c) || list->columnWidth(c) == 0)
            continue;
        const QString caption = list->headerItem()->text(c).simplified();
        EXPECT_TRUE(caption.isEmpty() || out.contains(caption)) << caption.toStdString();
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QString cell = list->topLevelItem(r)->text(c).simplified();
            EXPECT_TRUE(cell.isEmpty() || out.contains(cell)) << caption.toStdString() << ": " << cell.toStdString();
        }
    }
}

// The preview counts the pages the print gives, and saves into the documents folder.
TEST_F(ReportWindows, ThePreviewCountsThePagesThePrintGivesAndSavesInTheDocumentsFolder)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Several lengths, so that the last page is filled to different degrees. A small difference
    // between the layout of the preview and that of the print could go unnoticed with a single
    // length.
    for (int lines : {130, 333, 587, 901}) {
        QStringList text;
        // Every seventh line is the sentence three times over and wraps, the others are short.
        // Counting lines alone would therefore not give the right number of pages.
        for (int i = 1; i <= lines; ++i)
            text << (i % 7 == 0 ? QString("%1 A long line of the application log that wraps on the page: ").arg(i).repeated(3)
                                : QString("%1 Hour 07:00 checked").arg(i));
        frmPrintPreview p;
        p.SetText(text.join('\n'));
        p.show();
        QTest::qWait(20);
        // Taken before printing, so that the print cannot influence the number it is compared
        // with.
        const int shown = p.PageCount();
        QDir(platform::DataRoot::SubFolder("Printouts")).removeRecursively();
        Press(p.toolButtons, "print");
        const QStringList pdfs = PdfsPrinted();
        ASSERT_EQ(pdfs.size(), 1) << lines;
        QProcess read;
        read.start(pdftotext, {platform::DataRoot::SubFolder("Printouts") + "/" + pdfs.first(), "-"});
        ASSERT_TRUE(read.waitForFinished(20000));
        // pdftotext ends each page with a form feed, so counting them counts the printed pages.
        const int printed = int(read.readAllStandardOutput().count('\f'));
        EXPECT_EQ(shown, printed) << lines << " lines";
        EXPECT_EQ(p.lblPage->text(), QString(" Page 1 of %1 ").arg(printed)) << lines << " lines";
        // The folder offered for saving does not depend on the length of the text, so one pass is
        // enough to check it. The empty choice leaves nothing saved.
        if (lines == 130) {
            mRoot.Ui().QueueFiles({});
            Press(p.toolButtons, "save");
            EXPECT_EQ(QDir(mRoot.Ui().LastFileRequest().folder), QDir(cFileFunctions::GetSpecialFolder(5)));
        }
        p.close();
    }
}

TEST_F(ReportWindows, ASelectedPartOfThePreviewPrintsAlone)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    frmPrintPreview p;
    p.SetText("First line of the log\nSecond line of the log\nThird line of the log");
    p.show();
    QTest::qWait(20);
    // The text is there to read and to select with the mouse.
    ASSERT_TRUE(p.rtfFile->isVisible());
    QWidget* view = p.rtfFile->viewport();
    // Blocks count from zero, so block 1 is the second line. Its cursor rectangle gives the height
    // at which the mouse has to be dragged.
    const QTextCursor second = p.rtfFile->document()->findBlockByNumber(1).isValid()
                                   ? QTextCursor(p.rtfFile->document()->findBlockByNumber(1))
                                   : QTextCursor();
    const QRect line = p.rtfFile->cursorRect(second);
    // Dragged from the start of the line to near the right edge of the view, beyond the end of the
    // text. The selection stops at the line's end, so the next line is not drawn in.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(line.left() + 1, line.center().y()));
    QTest::mouseMove(view, QPoint(view->width() - 4, line.center().y()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 4, line.center().y()));
    ASSERT_EQ(p.rtfFile->textCursor().selectedText(), "Second line of the log");
    Press(p.toolButtons, "print");
    const QStringList pdfs = PdfsPrinted();
    ASSERT_EQ(pdfs.size(), 1);
    QProcess text;
    text.start(pdftotext, {platform::DataRoot::SubFolder("Printouts") + "/" + pdfs.first(), "-"});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Second line of the log"));
    // Printing the whole text would include the second line too, so the absence of the first is
    // what shows that the selection was printed alone.
    EXPECT_FALSE(out.contains("First line")) << out.toStdString();
}

TEST_F(ReportWindows, NoWindowOfTheReportsShowsACartPlaceholder)
{
    // "####" and "###" in the designed texts stand for the audiowall's word for a cart.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"adverts report", [] { return static_cast<QWidget*>(new frmAdvertsReport()); }},
        {"scheduled-log check", [] { return static_cast<QWidget*>(new frmScheduledLogReport()); }},
        {"audio report", [] { return static_cast<QWidget*>(new frmAudioReport()); }},
        {"adverts report options", [] { return static_cast<QWidget*>(new frmAdvertsReportOptions()); }},
        {"scheduled-log check options", [] { return static_cast<QWidget*>(new frmScheduledLogReportOptions()); }},
        {"audio report options", [] { return static_cast<QWidget*>(new frmAudioSearchOptions()); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(c.make());
        // The unique_ptr deletes the window at the end of the pass. Were the window also to delete
        // itself on close, it would be freed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::processEvents();
        QStringList texts{w->windowTitle()};
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible())
                texts << l->text();
        // Push buttons, tool buttons, check boxes and radio buttons share this base class, so one
        // search covers them. Their tips are gathered too, since a user can read those as well.
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible())
                texts << b->text() << b->toolTip();
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisible())
                texts << g->title();
        // Taken whether shown or not, as an action's text may turn up later in a menu or a tip.
        for (QAction* a : w->findChildren<QAction*>())
            texts << a->text() << a->toolTip();
        int checked = 0;
        for (const QString& t : texts) {
            ++checked;
            // Three signs are also found inside four, so one test covers both forms of the
            // placeholder.
            EXPECT_FALSE(t.contains(QLatin1String("###"))) << c.name << ": " << t.toStdString();
        }
        // A window whose texts were not found would pass the loop with nothing to look at; more
        // than five texts shows that the search really reached its controls.
        EXPECT_GT(checked, 5) << c.name;
        w->close();
    }
}

TEST_F(ReportWindows, EscapeTypedWhileAReportRunsInTheMainWindowStopsThatReport)
{
    // As in the program: the report is one window of the main window's client area beside
    // another with a box of its own.
    QMdiArea area;
    area.resize(1000, 700);
    auto* other = new QLineEdit();
    other->setObjectName("otherBox");
    area.addSubWindow(other)->show();
    QPointer<frmAdvertsReport> w = new frmAdvertsReport();
    w->SetSettings("AvailableFixed=\"-1\"");
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(sub);
    // The list has the focus when the run starts, and the run hides it. Qt then has to move the
    // focus elsewhere, and the box in the other window is where it must not go.
    w->lvwAdverts->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->lvwAdverts->hasFocus());
    // A key goes where the keyboard's focus is, or to the active window when nothing has it.
    const auto typeKey = [](Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    };
    QString focusDuringRun;
    // Fires during the run started below. It notes where the focus is at that moment and sends
    // Escape there, as the keyboard would.
    QTimer::singleShot(0, w, [&] {
        focusDuringRun = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing");
        typeKey(Qt::Key_Escape);
    });
    Press(w->toolButtons, "refresh");
    ASSERT_TRUE(w);
    EXPECT_NE(focusDuringRun, "otherBox");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lvwAdverts->topLevelItemCount(), 0) << "stopped before its first row";
    // When the run is over the list is back and has the focus again, so the user can go on with
    // the keyboard. The other box must not have taken any of the keys.
    EXPECT_TRUE(w->lvwAdverts->hasFocus());
    EXPECT_TRUE(other->text().isEmpty());
    // Idle, Escape closes the report and leaves the other window open.
    typeKey(Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_TRUE(other->isVisible());
}
