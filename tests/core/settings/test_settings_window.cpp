/*
 * Drives the settings window the way a user does, with clicks, typed keys and button presses, and
 * then checks what reached the settings object, the registry store, the view items on disk or the
 * fake playout system. Window builds the usual set-up: a loaded profile, a playout system with a
 * data folder, and the window shown on top of them. Pressing a button that opens another dialog
 * does not return until that dialog closes, so its bftest::Answering script has to be in place
 * before the press. Message boxes go to root.Ui(), which records their texts and hands out answers
 * queued beforehand. An edit enables OK, and several tests use that button to tell a change from
 * mere navigation.
 */
#include "controls/render/uHoverButton.h"
#include "core/settings/CorvaneCore4.h"
#include "core/settings/CrvCoreGlobals.h"
#include "core/settings/cCrvCore4.h"
#include "core/settings/frmCorvaneSettings.h"
#include "core/settings/frmCorvaneSettingsLayout.h"
#include "core/settings/frmRadioClockTester.h"
#include "core/settings/frmViewItemDetails.h"
#include "core/settings/uComputers.h"
#include "fixtures/CoreFixtures.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/directory/IUserRights.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using coretest::FakePlayoutSystem;

namespace {

// The members are destroyed in reverse order, so the window goes first and the settings it points
// to and the playout system outlive it. The TempDataRoot passed in must be declared before the
// Window, because the profile and the data folder live under it.
struct Window {
    std::shared_ptr<FakePlayoutSystem> playout = std::make_shared<FakePlayoutSystem>();
    cCrvCore4Settings settings;
    frmCorvaneSettings w;
    // Everything the controls show has to be ready before SetSettings, which fills them: the data
    // folder, the loaded profile and the right to station database settings. A later change to the
    // settings object shows in the window only after another SetSettings.
    explicit Window(const bftest::TempDataRoot& root, bool allow = true)
    {
        playout->MainPath = root.File("data");
        QDir().mkpath(playout->MainPath);
        settings.LoadProfile("Studio");
        settings.SetAllowStationDatabaseSettings(allow);
        w.SetPlayoutSystem(playout);
        w.SetSettings(&settings);
        w.show();
    }
    // Presses the real button, so the checks of the pages run before anything is stored.
    void Ok() { bftest::Press(w.cmdOk); }
};

// Clicks the middle of the row in the viewport, which is the widget that receives the mouse in an
// item view and whose coordinates visualItemRect uses. The row must exist.
void SelectRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// The same click for a tree, where the row counts top-level items.
void SelectRow(QTreeWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
}

} // namespace

// Keys() counts the group headings together with the items, so 6 groups and 13 items make 19. A
// wrong total means that an entry was added to or dropped from a page.
TEST(frmCorvaneSettings, OpensOnTheFirstPageWithOKDisabled)
{
    bftest::TempDataRoot root;
    Window c(root);
    EXPECT_EQ(c.w.windowTitle(), "Corvane Playout Settings");
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 0);
    EXPECT_EQ(c.w.tbsSettings->count(), 9);
    EXPECT_FALSE(c.w.cmdOk->isEnabled());
    EXPECT_EQ(c.w.ctlGeneralOptions->Keys().size(), 19);    // 6 groups, 13 items
    EXPECT_EQ(c.w.ctlStationDBOptions->Keys().size(), 22);  // 6 groups, 16 items
    EXPECT_EQ(c.w.ctlNPXOptions->Keys().size(), 20);        // 4 groups, 16 items
    EXPECT_EQ(c.w.ctlAudiowallOptions->Keys().size(), 5);
    EXPECT_EQ(c.w.ctlCIOptions->Keys().size(), 8);
    EXPECT_EQ(c.w.listTabs->count(), 5);
    EXPECT_EQ(c.w.listTabs->item(4)->text(), "FluvoEdit");
    EXPECT_EQ(c.w.lblSignOnHelper->text(), "This computer is not configured to automatically Logon to Windows");
    // The first edit is what enables OK. It was disabled above although filling the window had
    // already put values into these controls.
    c.w.txtNPXNextItemsCount->setText("3");
    EXPECT_TRUE(c.w.cmdOk->isEnabled());
}

// The checks ask isHidden and not isVisible, because a control on a tab page that is not in front
// is not visible either, whether or not it was hidden itself.
TEST(frmCorvaneSettings, WithoutStationSettingsThePagesShowTheirNotice)
{
    bftest::TempDataRoot root;
    Window c(root, false);
    EXPECT_TRUE(!c.w.fraNoStationDatabaseOptions->isHidden());
    EXPECT_FALSE(!c.w.fraStationDatabaseOptions->isHidden());
    EXPECT_TRUE(!c.w.fraNoOnAirControlOptions->isHidden());
    EXPECT_FALSE(c.w.ctlGeneralOptions->Exists("Users.OnlyLoggedInUsersCanQuit"));
    EXPECT_FALSE(c.w.ctlGeneralOptions->Exists("DISPLAY"));
    EXPECT_TRUE(c.w.ctlStationDBOptions->Keys().isEmpty());
}

// With station settings withheld, the items for them are not in the window's lists. OK must skip
// such items instead of writing a blank or a default for them.
TEST(frmCorvaneSettings, OkWritesBackOnlyTheItemsTheWindowHolds)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings probe;
    Window c(root, false);
    // Changed in the object after the window was filled, so the controls know nothing of these
    // values. Any that OK overwrote would return to what the window was opened with.
    c.settings.SetDisplayOptimiseForTouchScreen(true);
    c.settings.SetDisplayWideTabButtons(true);
    c.settings.SetOnlyLoggedInUsersCanQuit(false);
    c.settings.SetUseDashboard(false);
    // One item the window does hold, to show that OK still stores what it can.
    c.w.ctlGeneralOptions->SetValue("Other.EnableLegacyKeys", true);
    c.Ok();
    EXPECT_FALSE(c.w.isVisible());
    EXPECT_FALSE(c.w.Cancelled);
    EXPECT_TRUE(c.settings.EnableLegacyKeys());
    EXPECT_TRUE(c.settings.DisplayOptimiseForTouchScreen());
    EXPECT_TRUE(c.settings.DisplayWideTabButtons());
    EXPECT_FALSE(c.settings.OnlyLoggedInUsersCanQuit());
    EXPECT_FALSE(c.settings.UseDashboard());
}

// Each case makes one page wrong. Pressing OK must bring that page to the front, give the message
// for it and leave the window open.
TEST(frmCorvaneSettings, ARefusalShowsItsPageAndKeepsTheEdits)
{
    bftest::TempDataRoot root;
    struct Case { const char* name; std::function<void(frmCorvaneSettings&)> edit; int page; const char* message; };
    const Case cases[] = {
        {"blank start-up message", [](frmCorvaneSettings& w) {
             w.chkStartupMessage->setChecked(true);
             // Blanks alone count as no text.
             w.txtStartupMessage->setText("   ");
         }, 0, "You have selected to show a message as Corvane starts, but have not entered the message text"},
        {"NPX without address", [](frmCorvaneSettings& w) {
             w.chkNPXDirect->setChecked(true);
             w.txtNPXAddress->setText("");
         }, 3, "You must enter a valid address for the computer that is running NPX"},
        {"duration of a day", [](frmCorvaneSettings& w) {
             w.chkAWShowRecentPlays->setChecked(true);
             w.optAWRecentDuration->setChecked(true);
             // The last time a day can hold is 23:59:59, so a full 24 hours is just past the
             // limit.
             w.mskAWRecentDuration->setText("24:00:00");
         }, 1, "You must enter a valid Duration to highlight Carts for after they are played"},
        {"MXB without port", [](frmCorvaneSettings& w) {
             w.chkCIEnable->setChecked(true);
             w.comboCIType->setCurrentIndex(1);
             // Entry 1 of the type list is the MXB, whose address needs a port after a colon, as
             // in "desk:6890". A bare host name is refused.
             w.txtCIAddress->setText("studio-desk");
         }, 8, "You must enter also append the TCP Port to use for the MXB - for example \"192.168.99.1:6890"},
        {"time from a clock on no port", [](frmCorvaneSettings& w) {
             w.optTimeSync->setChecked(true);
             // Index -1 clears the selection, so the clock has no port whatever ports the machine
             // offers.
             w.comboRadioClockPort->setCurrentIndex(-1);
         }, 7, "You must select the Comm Port that the Radio Clock is connected to"},
    };
    for (const Case& k : cases) {
        // Clears the messages of the case before, so that the last message belongs to this one.
        root.Ui().Clear();
        // A new window for each case. The fault of one case would otherwise remain and could be
        // reported in place of the next.
        Window c(root);
        k.edit(c.w);
        c.Ok();
        EXPECT_TRUE(c.w.isVisible()) << k.name;
        EXPECT_EQ(c.w.tbsSettings->currentIndex(), k.page) << k.name;
        ASSERT_FALSE(root.Ui().Messages().isEmpty()) << k.name;
        EXPECT_EQ(root.Ui().Messages().back(), k.message) << k.name;
        EXPECT_EQ(c.settings.NPXAddress(), "") << k.name;
    }
}

// A page whose store cannot be written must be named in the message, and the edits on the other
// pages must neither be lost from the window nor reach the settings object.
TEST(frmCorvaneSettings, AFailedPageSaveNamesThePageAndKeepsTheWindowWithTheEdits)
{
    bftest::TempDataRoot root;
    Window c(root);
    c.w.txtNPXNextItemsCount->setText("7");
    // The debug mode is on page 7, 'Advanced', and goes to the store when that page is saved, so
    // this edit is the one that runs into the failure.
    c.w.comboDebugMode->setCurrentIndex(2);
    // The settings store can no longer be written.
    const QString hive = platform::SettingsStore::Instance().HiveFile(platform::Hive::LocalMachine);
    // A folder with the name of the hive file takes its place. Writing a file of that name then
    // fails whatever rights the user running the tests has. The window is already open by now, so
    // loading the profile was not affected.
    QFile::remove(hive);
    ASSERT_TRUE(QDir().mkpath(hive));
    c.Ok();
    EXPECT_TRUE(c.w.isVisible());
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 7);
    ASSERT_FALSE(root.Ui().Messages().isEmpty());
    EXPECT_TRUE(root.Ui().Messages().back().startsWith("The settings of the page 'Advanced' could not be saved"))
        << root.Ui().Messages().back().toStdString();
    EXPECT_EQ(c.w.txtNPXNextItemsCount->text(), "7");
    // The object still has the default 1 although the box shows 7: a failed OK does not leave half
    // of the edits in the settings.
    EXPECT_EQ(c.settings.NPXShowNextItemsCount(), 1);
    // Removes the folder standing in for the hive and sets the debug mode back, so that later
    // tests start from a usual state.
    QDir(hive).removeRecursively();
    cGeneralFunctions::SetDebugMode(0);
}

// Starts from the order 1|2|3|4|5. Moving the first row down gives 2|1|3|4|5. FluvoEdit is held in
// the last row, so moving row 3 down is refused with a message and the order stays as it was.
TEST(frmCorvaneSettings, MovingATabAndOkStoresTheNewOrder)
{
    bftest::TempDataRoot root;
    Window c(root);
    SelectRow(c.w.listTabs, 0);
    EXPECT_FALSE(c.w.cmdMoveTabUp->isEnabled());
    bftest::Press(c.w.cmdMoveTabDown);
    SelectRow(c.w.listTabs, 3);
    bftest::Press(c.w.cmdMoveTabDown);
    EXPECT_EQ(root.Ui().Messages().back(), "You cannot move a tab to below the FluvoEdit tab");
    c.Ok();
    EXPECT_EQ(c.settings.MainTabsOrder(), "2|1|3|4|5");
}

// Values go from a saved profile into the controls and back out through OK. Those the controls can
// show come back the same, and those outside a control's choices come back as the nearest choice
// it has.
TEST(frmCorvaneSettings, LoadedValuesComeBackUnchangedThroughOk)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    s.LoadProfile("Studio");
    s.SetNPXAddress("npx");
    // The list offers ports 1 to 20 and entry i stands for port i + 1. Port 25 therefore selects
    // the last entry, index 19, and is stored as 20.
    s.SetNPXPort(25);
    s.SetAudiowallDisplayRecentPlaysMode(2);
    // 5400 seconds show as 01:30:00 and must be turned back into 5400.
    s.SetAudiowallDisplayRecentPlaysDuration(5400);
    s.SetMixerType(mitMXB);
    s.SetMixerConfiguration(cGeneralFunctions::SetNamedValueEx("", "Address", "desk:6890", "=", true));
    s.SetStartupMessage("Hello");
    // Icon 9 is beyond the choices. It shows as "Noise Hazard" and comes back as 3.
    s.SetStartupMessageIcon(9);
    // Window loads the profile into a settings object of its own, so the values have to be in the
    // store before it is made.
    s.SaveProfile("Studio");
    Window c(root);
    EXPECT_EQ(c.w.comboNPXPort->currentIndex(), 19);
    EXPECT_EQ(c.w.mskAWRecentDuration->text(), "01:30:00");
    EXPECT_EQ(c.w.txtCIAddress->text(), "desk:6890");
    EXPECT_EQ(c.w.comboStartupImage->currentText(), "Noise Hazard");
    // OK is disabled until something changes, so one harmless edit is needed before it can be
    // pressed.
    c.w.txtNPXNextItemsCount->setText("2");
    c.Ok();
    EXPECT_EQ(c.settings.NPXPort(), 20);
    EXPECT_EQ(c.settings.AudiowallDisplayRecentPlaysDuration(), 5400);
    EXPECT_EQ(c.settings.MixerType(), mitMXB);
    EXPECT_EQ(cGeneralFunctions::GetNamedValue(c.settings.MixerConfiguration(), "Address"), "desk:6890");
    EXPECT_EQ(c.settings.StartupMessage(), "Hello");
    EXPECT_EQ(c.settings.StartupMessageIcon(), 3);
    EXPECT_EQ(c.settings.NPXShowNextItemsCount(), 2);
}

// Closing the window by its frame counts as cancelling. The second window loads the profile anew,
// so its value of 1 also shows that the 9 typed into the first never reached the store.
TEST(frmCorvaneSettings, CancelAndTheCloseBoxLeaveTheProfile)
{
    bftest::TempDataRoot root;
    Window c(root);
    c.w.txtNPXNextItemsCount->setText("9");
    bftest::Press(c.w.cmdCancel);
    EXPECT_TRUE(c.w.Cancelled);
    EXPECT_FALSE(c.w.isVisible());
    Window d(root);
    d.w.close();
    EXPECT_TRUE(d.w.Cancelled);
    EXPECT_EQ(d.settings.NPXShowNextItemsCount(), 1);
}

// While the clock tester is open, the script presses two buttons of the settings window behind it.
// Neither may open another dialog.
TEST(frmCorvaneSettings, ASecondClickWhileATesterIsOpenIsTurnedAway)
{
    bftest::TempDataRoot root;
    Window c(root);
    // Adds a port of its own, because the machine running the test may have none. The item's data,
    // 9, is the port number the tester receives.
    c.w.comboRadioClockPort->addItem("Com Port 9", 9);
    c.w.comboRadioClockPort->setCurrentIndex(c.w.comboRadioClockPort->count() - 1);
    coretest::Tick(c.w.optTimeSync);
    ASSERT_TRUE(c.w.cmdTestRadioClock->isEnabled());
    int testersSeen = 0;
    // The script runs while the outer press is still waiting for the tester to close. If the inner
    // press opened a second tester, the script would run again and the count would reach 2.
    bftest::Answering<frmRadioClockTester> script([&](frmRadioClockTester& t) {
        ++testersSeen;
        EXPECT_EQ(t.Port(), 9);
        bftest::Press(c.w.cmdTestRadioClock);
        bftest::Press(c.w.cmdAddViewItem);
    });
    bftest::Press(c.w.cmdTestRadioClock);
    EXPECT_EQ(testersSeen, 1);
    EXPECT_EQ(script.shown, 1);
}

TEST(frmCorvaneSettings, RadioClockTestWithoutAPortSaysSo)
{
    bftest::TempDataRoot root;
    Window c(root);
    // Empties the list, so there is no port to choose even on a machine that has some.
    c.w.comboRadioClockPort->clear();
    c.w.optTimeSync->setChecked(true);
    bftest::Answering<frmRadioClockTester> script([](frmRadioClockTester&) {});
    // Enabled by hand, so that the press gets through to the handler's own check for a port even
    // if the page's rules have switched the button off.
    c.w.cmdTestRadioClock->setEnabled(true);
    bftest::Press(c.w.cmdTestRadioClock);
    EXPECT_EQ(script.shown, 0);
    EXPECT_EQ(root.Ui().Messages().back(), "You must choose a valid Com Port");
}

// View items do not wait for OK: the editor's own OK writes them, and cancelling the settings
// window afterwards does not take them back.
TEST(frmCorvaneSettings, ViewItemsAreWrittenAtOnceAndKeptAfterCancel)
{
    bftest::TempDataRoot root;
    Window c(root);
    // Entry 0 of the source list works on the items in the profile folder, entry 1 on those in the
    // playout system's data folder.
    c.w.comboViewMenuSource->setCurrentIndex(0);
    bftest::Answering<frmViewItemDetails> script([](frmViewItemDetails& e) {
        EXPECT_EQ(e.txtLocation->text(), "http://");
        e.txtViewName->setText("Traffic");
        e.txtLocation->setText("https://traffic.example/");
        bftest::Press(e.cmdOk);
    });
    bftest::Press(c.w.cmdAddViewItem);
    ASSERT_EQ(c.w.lvwViewItems->topLevelItemCount(), 1);
    EXPECT_EQ(c.w.lvwViewItems->topLevelItem(0)->text(1), "https://traffic.example/");
    bftest::Press(c.w.cmdCancel);
    const tyViewItemList items = CorvaneCore4::LoadViewItems(CrvCoreGlobals().gProfileFolder);
    // A list of view items has an unused entry at index 0, so one item makes a size of 2 and the
    // item itself is at index 1.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].ViewName, "Traffic");
}

// The name is typed into whatever has the focus when the editor opens, without clicking a box
// first. Return and the keypad's Enter must both keep the item, and Escape must drop it.
TEST(frmCorvaneSettings, TheViewItemEditorOpensTypingTheNameAndEnterKeepsIt)
{
    bftest::TempDataRoot root;
    Window c(root);
    c.w.comboViewMenuSource->setCurrentIndex(0);
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool kept;
    };
    const Case cases[] = {{"Return", Qt::Key_Return, Qt::NoModifier, true},
                          {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                          {"Escape", Qt::Key_Escape, Qt::NoModifier, false}};
    // Items kept in one case stay in the list for the next, so the expected count runs 1, 2, 2.
    int rows = 0;
    for (const Case& k : cases) {
        QString focusName;
        bool stillShown = true;
        bftest::Answering<frmViewItemDetails> script([&](frmViewItemDetails& e) {
            e.show();
            // Focus is given only within the active window, so the editor is made active before
            // asking which control has it.
            QApplication::setActiveWindow(&e);
            QWidget* focus = QApplication::focusWidget();
            // An ASSERT inside the script leaves the script and not the test. The checks after the
            // press still run.
            ASSERT_NE(focus, nullptr) << k.name;
            focusName = focus->objectName();
            QTest::keyClicks(focus, "News");
            // Asks for the focus again, in case typing has moved it.
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
            // Taken before the script ends, to show that the key itself closed the editor.
            stillShown = e.isVisible();
        });
        bftest::Press(c.w.cmdAddViewItem);
        EXPECT_EQ(script.shown, 1) << k.name;
        EXPECT_EQ(focusName, "txtViewName") << k.name;
        EXPECT_FALSE(stillShown) << k.name;
        rows += k.kept ? 1 : 0;
        ASSERT_EQ(c.w.lvwViewItems->topLevelItemCount(), rows) << k.name;
        if (k.kept) {
            EXPECT_EQ(c.w.lvwViewItems->topLevelItem(rows - 1)->text(0), "News") << k.name;
        }
    }
}

// Ctrl+Tab has to be caught wherever the focus is, because many controls take Tab for themselves.
// The key is therefore sent to a control on each page and not to the window.
TEST(frmCorvaneSettings, CtrlTabStepsEveryPageWhereverTheFocusLands)
{
    bftest::TempDataRoot root;
    Window c(root);
    frmCorvaneSettings& w = c.w;
    QApplication::setActiveWindow(&w);
    const int pages = w.tbsSettings->count();
    // Round the pages each way with the keys sent to whatever control has the focus.
    for (int page = 0; page < pages; ++page) {
        w.tbsSettings->setCurrentIndex(page);
        QWidget* first = w.tbsSettings->currentWidget();
        // Gives the focus to the first control on the page that can take it by Tab and can be used
        // at the moment. If a page has none, the focus stays where it was.
        for (QWidget* child : first->findChildren<QWidget*>())
            if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisible()) {
                child->setFocus();
                break;
            }
        // Falls back to the window when nothing has the focus, as a key needs a widget to go to.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        // Put together before the key is sent, while the page and the control are still those the
        // key starts from.
        const QString where = w.tbsSettings->tabText(page) + " / " + focus->metaObject()->className();
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
        // The pages form a ring: with 9 pages, stepping on from page 8 leads to 0.
        EXPECT_EQ(w.tbsSettings->currentIndex(), (page + 1) % pages) << where.toStdString();
        w.tbsSettings->setCurrentIndex(page);
        // The page change may have moved the focus. Putting it back makes the step backwards start
        // from the same control as the step forwards.
        if (first->isAncestorOf(focus) && focus->isVisible())
            focus->setFocus();
        // Qt reports Tab with Shift held as Backtab, so the backward step is sent under that key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        // Adding the page count first keeps the sum from going below zero: from page 0 it gives 8
        // % 9, the last page.
        EXPECT_EQ(w.tbsSettings->currentIndex(), (page + pages - 1) % pages) << where.toStdString();
    }
    // Stepping on from each page as a user does, the focus staying where the page change left it.
    w.tbsSettings->setCurrentIndex(0);
    // As many steps as there are pages, so the last one comes back to page 0.
    for (int step = 1; step <= pages; ++step) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsSettings->currentIndex(), step % pages) << step;
    }
    // None of the page changes above may count as an edit.
    EXPECT_FALSE(w.cmdOk->isEnabled());
}

// Covers the smallest list: once its one item is deleted there is no row left to select, and the
// edit button has to go off.
TEST(frmCorvaneSettings, DeletingTheOnlyViewItemLeavesAnEmptyList)
{
    bftest::TempDataRoot root;
    Window c(root);
    // Writes the list behind the window's back. The first, empty entry is the unused one at index
    // 0, and the separator is the item shown.
    ASSERT_TRUE(CorvaneCore4::SaveViewItems(root.File("data"), {{}, {vitSeparator, {}, {}}}));
    // Going to the other source and back makes the window read the list again. Choosing entry 1
    // while it is already chosen would change nothing and the file just written would not be
    // noticed.
    c.w.comboViewMenuSource->setCurrentIndex(0);
    c.w.comboViewMenuSource->setCurrentIndex(1);
    ASSERT_EQ(c.w.lvwViewItems->topLevelItemCount(), 1);
    EXPECT_EQ(c.w.lvwViewItems->topLevelItem(0)->text(0), "(Separating Line)");
    EXPECT_EQ(c.w.lvwViewItems->topLevelItem(0)->text(1), "n/a");
    SelectRow(c.w.lvwViewItems, 0);
    // The answer has to be queued before the press, because the question is asked while the press
    // is being handled.
    root.Ui().QueueAnswer(platform::vbYes);
    bftest::Press(c.w.cmdDeleteViewItem);
    EXPECT_EQ(c.w.lvwViewItems->topLevelItemCount(), 0);
    EXPECT_FALSE(c.w.cmdEditViewItem->isEnabled());
    // What stays in the file is the unused entry at index 0.
    EXPECT_EQ(CorvaneCore4::LoadViewItems(root.File("data")).size(), 1u);
}

// Goes through cCrvCore4, which opens the window and saves the profile. Its result tells whether
// the settings were accepted.
TEST(frmCorvaneSettings, DisplaySettingsStoresTheProfileOnlyAfterOk)
{
    bftest::TempDataRoot root;
    auto playout = std::make_shared<FakePlayoutSystem>();
    playout->MainPath = root.File("data");
    cCrvCore4 core;
    core.SetPlayoutSystem(playout);
    core.Settings().LoadProfile("Studio");
    {
        // The inner block ends this script before the next one for the same window is set up, so
        // the two do not compete.
        bftest::Answering<frmCorvaneSettings> cancel([](frmCorvaneSettings& w) {
            w.txtNPXNextItemsCount->setText("4");
            bftest::Press(w.cmdCancel);
        });
        EXPECT_FALSE(core.DisplaySettings());
    }
    // The fallback of -1 stands for a value that is not stored, since the default of 1 could not
    // be told from a stored 1.
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, CrvCorePaths::ProfileKey("Studio") + "\\NPX",
                                                   "ShowNext.ItemCount", -1),
              -1);
    bftest::Answering<frmCorvaneSettings> ok([](frmCorvaneSettings& w) {
        w.txtNPXNextItemsCount->setText("4");
        bftest::Press(w.cmdOk);
    });
    EXPECT_TRUE(core.DisplaySettings());
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, CrvCorePaths::ProfileKey("Studio") + "\\NPX",
                                                   "ShowNext.ItemCount", -1),
              4);
}

namespace {

// An open directory with one logged-in user, with or without the settings right.
std::shared_ptr<platform::SqliteDirectory> DirectoryWithUser(const bftest::TempDataRoot& root, bool settingsRight)
{
    auto dir = std::make_shared<platform::SqliteDirectory>(root.File("Directory"), true);
    // Anything but 0 is a failed open. The null result is caught by the ASSERT in the test.
    if (dir->Open(true) != 0)
        return nullptr;
    auto user = dir->NewEntry(0);
    user->SetLoginName("presenter");
    user->SetUnattendedLogIn(true);
    // The right has to be set before SaveEntry, as the login below fetches the entry from the
    // directory by its name.
    user->UserRights().Set(IUserRights::urChangeSettings, settingsRight);
    dir->SaveEntry(0, *user);
    dir->LogInEntry(dir->EntryByLoginName("presenter"), 0, "Corvane");
    return dir;
}

} // namespace

// Runs the same edit without and with the right to change settings. Without it the window is not
// opened, the user gets the message and no change is recorded. With it the change is accepted and
// an event goes into the directory's log.
TEST(frmCorvaneSettings, RightsAreCheckedFirstAndAnEditIsRecorded)
{
    for (bool right : {false, true}) {
        bftest::TempDataRoot root;
        auto dir = DirectoryWithUser(root, right);
        ASSERT_TRUE(dir && dir->CurrentUser());
        auto playout = std::make_shared<FakePlayoutSystem>();
        cCrvCore4 core;
        core.SetVMDirectory(dir);
        core.SetPlayoutSystem(playout);
        core.Settings().LoadProfile("Studio");
        bftest::Answering<frmCorvaneSettings> ok([](frmCorvaneSettings& w) {
            w.txtNPXNextItemsCount->setText("4");
            bftest::Press(w.cmdOk);
        });
        EXPECT_EQ(core.DisplaySettings(), right);
        // A count of 0 shows that the refusal comes before the window opens and not when OK is
        // pressed.
        EXPECT_EQ(ok.shown, right ? 1 : 0);
        // The span is a century wide, so the event is found whatever the clock says during the
        // run.
        const auto events = dir->EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime()), QDateTime(QDate(2100, 1, 1), QTime()), 4);
        const bool recorded = std::any_of(events.begin(), events.end(), [](const IDirectoryEvent& e) {
            return e.ActionCode == 15 && e.ActionText == "Corvane Settings Changed" && e.Notes == "Main Settings"
                && e.Success == 1;
        });
        EXPECT_EQ(recorded, right);
        if (!right) {
            // value(0) gives an empty text when there was no message, so the check fails cleanly
            // instead of reading past the end of the list.
            EXPECT_EQ(root.Ui().Messages().value(0), "You do not have sufficient permissions to edit the Corvane Settings\n\n"
                                                     "Please contact your System Administrator for more information");
        }
        // Closed while the TempDataRoot still exists, because the directory's files lie under it.
        dir->Close();
    }
}

// Walks through the pages of one window, checking which controls each choice switches on, off,
// shows or hides. The steps build on one another, so their order matters.
TEST(frmCorvaneSettings, PageRulesFollowTheChoices)
{
    bftest::TempDataRoot root;
    Window c(root);
    frmCorvaneSettings& w = c.w;

    // Ctrl+Tab walks the pages round; it is not a change.
    w.tbsSettings->setCurrentIndex(8);
    QTest::keyClick(&w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.tbsSettings->currentIndex(), 0);
    QTest::keyClick(&w, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.tbsSettings->currentIndex(), 8);
    EXPECT_FALSE(w.cmdOk->isEnabled());

    // The check box governs the whole group and the option chosen within it picks the one box that
    // can be edited. Clearing the check box switches off the options and their boxes alike.
    w.chkAWShowRecentPlays->setChecked(true);
    w.optAWRecentMultiple->setChecked(true);
    EXPECT_TRUE(w.txtAWRecentMultiple->isEnabled());
    EXPECT_FALSE(w.mskAWRecentDuration->isEnabled());
    w.chkAWShowRecentPlays->setChecked(false);
    EXPECT_FALSE(w.txtAWRecentMultiple->isEnabled());
    EXPECT_FALSE(w.optAWRecentDuration->isEnabled());

    // Simple and advanced control each have a frame of their own, and just the chosen one is
    // enabled. Always on air disables both kinds of detail.
    w.optSimpleOnAirControl->setChecked(true);
    EXPECT_TRUE(w.fraOnAirSimple->isEnabled());
    EXPECT_FALSE(w.fraOnAirAdvanced->isEnabled());
    w.optAlwaysOnAir->setChecked(true);
    EXPECT_FALSE(w.fraOnAirSimple->isEnabled());
    EXPECT_FALSE(w.txtOnAirAdvancedReleaseDuration->isEnabled());
    // The same setting stands on the page twice, so ticking one box has to tick the other.
    w.chkSimpleOnAirTakeAtLogStart1->setChecked(true);
    EXPECT_TRUE(w.chkSimpleOnAirTakeAtLogStart2->isChecked());

    // The MXB is reached by address and not by a connection from the list, so the two controls
    // take turns in the same role. Switching the interface off brings the list back, but disabled.
    w.chkCIEnable->setChecked(true);
    w.comboCIType->setCurrentIndex(1);
    EXPECT_FALSE(w.txtCIAddress->isHidden());
    EXPECT_TRUE(w.comboCIConnection->isHidden());
    w.chkCIEnable->setChecked(false);
    EXPECT_FALSE(w.comboCIConnection->isHidden());
    EXPECT_FALSE(w.comboCIConnection->isEnabled());

    // The mixer address box drops blanks and the characters that cannot stand in it.
    w.chkCIEnable->setChecked(true);
    w.comboCIType->setCurrentIndex(1);
    w.txtCIAddress->clear();
    // Typed key by key. The blank, the @, the backslash and the slash are dropped, and the colon
    // stays because the port follows it.
    QTest::keyClicks(w.txtCIAddress, "a b@c\\d/e:1");
    EXPECT_EQ(w.txtCIAddress->text(), "abcde:1");
    w.txtAWRefreshInterval->clear();
    // The interval box takes digits alone: the x is dropped and "4x5" becomes "45".
    QTest::keyClicks(w.txtAWRefreshInterval, "4x5");
    EXPECT_EQ(w.txtAWRefreshInterval->text(), "45");
    EXPECT_TRUE(w.cmdOk->isEnabled());
}

// List row r shows the entry at index r + 1, since index 0 is unused. Row 1 is therefore B. Moving
// it down gives A, C, B, which puts C at index 2 and B at index 3 of the file.
TEST(frmCorvaneSettings, MovingAViewItemRewritesTheFileAndFollowsIt)
{
    bftest::TempDataRoot root;
    Window c(root);
    const tyViewItemList items = {{}, {vitLocation, "A", "http://a"}, {vitLocation, "B", "http://b"},
                                  {vitLocation, "C", "http://c"}};
    ASSERT_TRUE(CorvaneCore4::SaveViewItems(root.File("data"), items));
    c.w.comboViewMenuSource->setCurrentIndex(0);
    c.w.comboViewMenuSource->setCurrentIndex(1);
    SelectRow(c.w.lvwViewItems, 1);
    bftest::Press(c.w.cmdMoveViewItemDown);
    const tyViewItemList moved = CorvaneCore4::LoadViewItems(root.File("data"));
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[2].ViewName, "C");
    EXPECT_EQ(moved[3].ViewName, "B");
    // The selection goes along with B to row 2. That is the last row, so moving further down is
    // switched off.
    EXPECT_EQ(c.w.lvwViewItems->indexOfTopLevelItem(c.w.lvwViewItems->currentItem()), 2);
    EXPECT_FALSE(c.w.cmdMoveViewItemDown->isEnabled());
}

// Entry i stands for port i + 1 and the ends catch everything outside: 5 selects index 4, 0
// selects 0 and 25 selects 19. The two extreme values would show a subtraction or addition that
// overflows before the limit is applied.
TEST(frmCorvaneSettings, StoredNPXPortsSelectTheNearestEntry)
{
    bftest::TempDataRoot root;
    // The lowest int is written as a difference, because 2147483648 does not fit an int and the
    // literal would have a wider type.
    for (const auto& [stored, index] : {std::pair{0, 0}, {5, 4}, {25, 19}, {-2147483647 - 1, 0}, {2147483647, 19}}) {
        Window c(root);
        c.settings.SetNPXAddress("npx");
        c.settings.SetNPXPort(stored);
        // The window was filled when it was made, so it has to be filled again to pick up the port
        // set just now.
        c.w.SetSettings(&c.settings);
        EXPECT_EQ(c.w.comboNPXPort->currentIndex(), index) << stored;
    }
}

namespace {

// The cell editor open in a list, if any (closed ones linger hidden until deleted).
QLineEdit* OpenEditor(QTreeWidget* list)
{
    // Item views place their cell editors on the viewport, so that is where to look. A closed
    // editor may still be among its children, hence the test for visibility.
    for (QLineEdit* editor : list->viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Types a text into a cell of the computers list as a user does: a double click opens the
// cell's editor, Enter closes it.
void TypeIntoCell(QTreeWidget* list, int row, int column, const QString& text)
{
    // Goes through the model index because a single cell is needed. The item's own rectangle would
    // cover the row.
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit* editor = OpenEditor(list);
    // Leaves just this helper when it fails. The calling test goes on, and its later checks fail
    // in turn.
    ASSERT_NE(editor, nullptr) << "no editor for column " << column;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    QApplication::processEvents();
}

} // namespace

// Edits in the computers list stay in the window until OK, which checks the names first and then
// stores the computers in the playout system.
TEST(frmCorvaneSettings, TheComputersPageEditsAndAddsComputersStoredByOk)
{
    bftest::TempDataRoot root;
    Window c(root);
    ASSERT_EQ(c.playout->AddComputer("Studio A", "on air"), 1);
    // The computer was added after the window had been filled, so the list has to be filled again
    // to show it.
    c.w.SetSettings(&c.settings);
    c.w.tbsSettings->setCurrentIndex(6);
    QTreeWidget* list = c.w.ctlComputers->lvwComputers;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(c.w.cmdOk->isEnabled());

    // The number is the computer's identity and is not edited.
    const QRect number = list->visualRect(list->model()->index(0, uComputers::NumberColumn));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, number.center());
    EXPECT_EQ(OpenEditor(list), nullptr);

    TypeIntoCell(list, 0, uComputers::NameColumn, "Studio 1");
    EXPECT_TRUE(c.w.cmdOk->isEnabled());
    // Adding gives the next free number here, 2, and opens an editor in the new row straight away,
    // which is checked below.
    bftest::Press(c.w.ctlComputers->cmdAddComputer);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(uComputers::NumberColumn), "2");

    // A computer without a name keeps the window open on its page and stores nothing.
    ASSERT_NE(OpenEditor(list), nullptr);
    // Leaves the computers page first, so that OK has to bring it back to the front for the check
    // of the index to pass.
    c.w.tbsSettings->setCurrentIndex(0);
    c.Ok();
    EXPECT_TRUE(c.w.isVisible());
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 6);
    EXPECT_EQ(root.Ui().Messages().back(), "Computer 2 has no name: every computer needs one");
    // The renamed first computer is not stored either: one nameless row holds back the whole list.
    EXPECT_EQ(c.playout->ComputerCount(), 1);
    EXPECT_EQ(c.playout->Computer(1).value(0), "Studio A");

    // Two computers may not share a name, whatever its case.
    TypeIntoCell(list, 1, uComputers::NameColumn, "studio 1");
    c.w.tbsSettings->setCurrentIndex(0);
    c.Ok();
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 6);
    EXPECT_TRUE(c.w.isVisible());
    EXPECT_EQ(root.Ui().Messages().back(), "The name 'studio 1' is given to more than one computer");

    TypeIntoCell(list, 1, uComputers::NameColumn, "Production");
    TypeIntoCell(list, 1, uComputers::DescriptionColumn, "edit suite");
    c.Ok();
    EXPECT_FALSE(c.w.isVisible());
    EXPECT_EQ(c.playout->ComputerCount(), 2);
    // The description was not touched, so it has to come through the renaming unchanged.
    EXPECT_EQ(c.playout->Computer(1), (QStringList{"Studio 1", "on air"}));
    EXPECT_EQ(c.playout->Computer(2), (QStringList{"Production", "edit suite"}));
}

// Goes through the layout tables, whose measures are in twips, and checks that each named control
// exists directly in its container and lies wholly inside it at the opening size.
TEST(frmCorvaneSettings, EveryControlOfTheLayoutStandsInsideItsContainerAtTheSizeItOpens)
{
    namespace L = frmCorvaneSettingsLayout;
    bftest::TempDataRoot root;
    Window c(root);
    EXPECT_EQ(c.w.size(), QSize(Twips::ToPixelsX(L::InnerWidth), Twips::ToPixelsY(L::InnerHeight)));
    struct Table { const char* container; const Twips::tyPlace* places; std::size_t count; };
// The tables are arrays of different lengths and so of different types. Keeping a pointer and a
// count lets one list hold them all.
#define TABLE(container, t) Table{container, t.data(), t.size()}
    const Table tables[] = {
        TABLE("frmCorvaneSettings", L::Window), TABLE("picGeneral", L::GeneralPage), TABLE("fraOptions", L::Options),
        TABLE("picAudiowall", L::AudiowallPage), TABLE("fraAudiowallOptions", L::AudiowallOptions),
        TABLE("fraAudiowallOtherSettings", L::AudiowallOtherSettings), TABLE("fraAWRecentPlays", L::AWRecentPlays),
        TABLE("picStationDatabase", L::StationDatabasePage), TABLE("fraStationDatabaseholder", L::StationDatabaseHolder),
        TABLE("fraNoStationDatabaseOptions", L::NoStationDatabaseOptions),
        TABLE("fraStationDatabaseOptions", L::StationDatabaseOptions), TABLE("fraStationDatabase", L::StationDatabase),
        TABLE("picNPX", L::NPXPage), TABLE("fraNPX", L::NPX), TABLE("picViewMenu", L::ViewMenuPage), TABLE("fraViewMenu", L::ViewMenu),
        TABLE("fraTabOrdering", L::TabOrdering), TABLE("picOnAir", L::OnAirPage), TABLE("fraOnAirHolder", L::OnAirHolder),
        TABLE("fraNoOnAirControlOptions", L::NoOnAirControlOptions), TABLE("fraOnAirSimple", L::OnAirSimple),
        TABLE("fraOnAirAdvanced", L::OnAirAdvanced), TABLE("picComputers", L::ComputersPage),
        TABLE("picAdvanced", L::AdvancedPage), TABLE("fraGlobalSettings", L::GlobalSettings),
        TABLE("fraAutomaticLogin", L::AutomaticLogin), TABLE("fraAdvancedOther", L::AdvancedOther),
        TABLE("fraTimeSyncTab", L::TimeSyncTab), TABLE("fraTimeSync", L::TimeSync),
        TABLE("fraRadioClockOptions", L::RadioClockOptions), TABLE("picMixer", L::MixerPage),
        TABLE("fraMixerInterface", L::MixerInterface),
    };
#undef TABLE
    int placed = 0;
    for (const Table& t : tables) {
        // findChild looks among the descendants and would not find the window itself, so the
        // window is picked out by name.
        QWidget* container = t.container == std::string("frmCorvaneSettings") ? static_cast<QWidget*>(&c.w)
                                                                               : c.w.findChild<QWidget*>(t.container);
        ASSERT_NE(container, nullptr) << t.container;
        // A tab page that has not been in front has not been given its size yet. It gets the size
        // of the current page, as otherwise its controls would seem to stand outside it.
        if (container->objectName().startsWith("pic"))
            container->resize(c.w.tbsSettings->currentWidget()->size());
        for (std::size_t i = 0; i < t.count; ++i) {
            const Twips::tyPlace& p = t.places[i];
            // Looks at direct children alone, so a control that was put into the wrong frame is
            // reported as not held.
            QWidget* w = container->findChild<QWidget*>(p.Name, Qt::FindDirectChildrenOnly);
            ASSERT_NE(w, nullptr) << t.container << " holds no " << p.Name;
            // A control's geometry is in its parent's coordinates, so it can be compared with the
            // parent's own rectangle as it stands.
            EXPECT_TRUE(container->rect().contains(w->geometry())) << p.Name << " stands outside " << t.container;
            ++placed;
        }
    }
    // Guards against tables that have become empty, for which the loops would pass without
    // checking anything.
    EXPECT_GT(placed, 100);
    // The pages of the tabbed control give their contents the room the tables count on.
    EXPECT_GE(Twips::FromPixelsX(c.w.tbsSettings->currentWidget()->width()), L::PageWidth);
    EXPECT_GE(Twips::FromPixelsY(c.w.tbsSettings->currentWidget()->height()), L::PageHeight);
    EXPECT_EQ(c.w.lvwViewItems->columnWidth(1), Twips::ToPixelsX(L::ViewLocationColumn));
    // The name column takes what is left of the list's width. The 3165 is in twips, so the width
    // is turned into twips before the subtraction and the result back into pixels.
    EXPECT_EQ(c.w.lvwViewItems->columnWidth(0), Twips::ToPixelsX(Twips::FromPixelsX(c.w.lvwViewItems->width()) - 3165));
}

// The buttons that work on a selected item must go off when a click on the empty part of the list
// clears the selection. Adding needs no selection and stays available.
TEST(frmCorvaneSettings, APressBelowTheViewItemsLeavesNoneSelectedAndCtrlTabWorksFromAnyBox)
{
    bftest::TempDataRoot root;
    Window c(root);
    ASSERT_TRUE(CorvaneCore4::SaveViewItems(root.File("data"), {{}, {vitLocation, "A", "http://a"}, {vitLocation, "B", "http://b"}}));
    c.w.tbsSettings->setCurrentIndex(4);
    // Switches the source away and back to make the window read the list just written.
    c.w.comboViewMenuSource->setCurrentIndex(0);
    c.w.comboViewMenuSource->setCurrentIndex(1);
    SelectRow(c.w.lvwViewItems, 1);
    EXPECT_TRUE(c.w.cmdEditViewItem->isEnabled());
    EXPECT_TRUE(c.w.cmdMoveViewItemUp->isEnabled());
    QWidget* viewport = c.w.lvwViewItems->viewport();
    // Five pixels above the lower edge of the list, well below its two rows.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
    EXPECT_TRUE(c.w.lvwViewItems->selectedItems().isEmpty());
    for (QWidget* b : std::initializer_list<QWidget*>{c.w.cmdEditViewItem, c.w.cmdDeleteViewItem, c.w.cmdMoveViewItemUp,
                                                      c.w.cmdMoveViewItemDown})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(c.w.cmdAddViewItem->isEnabled());

    // The page keys also work while a text box has the focus, and change nothing.
    c.w.cmdOk->setEnabled(false);
    c.w.tbsSettings->setCurrentIndex(3);
    QApplication::setActiveWindow(&c.w);
    c.w.txtNPXAddress->setFocus();
    QTest::keyClick(c.w.txtNPXAddress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 4);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c.w, Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(c.w.tbsSettings->currentIndex(), 3);
    EXPECT_FALSE(c.w.cmdOk->isEnabled());
}

// Clicking into one of these boxes selects its text, so that typing replaces the old value.
// Selecting must not count as an edit.
TEST(frmCorvaneSettings, EnteringABoxSelectsItsWholeTextAndIsNoChange)
{
    bftest::TempDataRoot root;
    Window c(root);
    QApplication::setActiveWindow(&c.w);
    struct Case { int page; QLineEdit* box; };
    const Case cases[] = {{1, c.w.txtAWRecentMultiple}, {3, c.w.txtNPXNextItemsCount}, {1, c.w.mskAWRecentDuration},
                          {5, c.w.txtOnAirAdvancedReleaseDuration}};
    // The boxes are disabled until their options are chosen, and a disabled box takes no click.
    // These lines and the choice of release below open them up.
    c.w.chkAWShowRecentPlays->setChecked(true);
    c.w.chkNPXDirect->setChecked(true);
    c.w.optAdvancedOnAirControl->setChecked(true);
    // Adds a release choice with the data 0, the one that waits for a duration, so that the
    // duration box becomes enabled.
    c.w.comboOnAirAdvancedRelease->addItem("after the seconds given", 0);
    c.w.comboOnAirAdvancedRelease->setCurrentIndex(c.w.comboOnAirAdvancedRelease->count() - 1);
    for (const Case& k : cases) {
        c.w.tbsSettings->setCurrentIndex(k.page);
        // The number and the duration are alternatives within one group, so each is chosen just
        // before its own box is tried.
        if (k.box == c.w.txtAWRecentMultiple)
            c.w.optAWRecentMultiple->setChecked(true);
        if (k.box == c.w.mskAWRecentDuration)
            c.w.optAWRecentDuration->setChecked(true);
        ASSERT_TRUE(k.box->isEnabled()) << k.box->objectName().toStdString();
        // Done after the options were set, as setting them is itself a change and would have
        // enabled OK.
        c.w.cmdOk->setEnabled(false);
        QTest::mouseClick(k.box, Qt::LeftButton, {}, QPoint(2, k.box->height() / 2));
        // Lets waiting events run first, so the selection is looked at once the click has been
        // dealt with in full.
        QApplication::processEvents();
        EXPECT_EQ(k.box->selectedText(), k.box->text()) << k.box->objectName().toStdString();
        // Without this an empty box would pass, because its empty selection equals its empty text.
        EXPECT_FALSE(k.box->text().isEmpty()) << k.box->objectName().toStdString();
        EXPECT_FALSE(c.w.cmdOk->isEnabled()) << k.box->objectName().toStdString();
    }
}
