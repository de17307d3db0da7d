// A window's own keys work whichever of its controls holds the focus, a hover button too,
// in the windows reached from the main window: Escape and Enter where the window binds them,
// the import wizard's selection keys, the players' hot keys, Space on a focused
// hover button; and the input box's Enter and Escape still do nothing.
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/directory/frmSupportFile.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/shell/DirectoryLists.h"
#include "controls/render/uTabStrip.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "services/Globals.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

// Sends real key events to the started program's windows and checks what each key did. The three
// tests are table driven: a row names a window or control, the key and the expected effect, and a
// shared loop opens the window, moves the focus, sends the key and looks at the result. Events are
// processed between these steps, because focus changes and window closing may finish only in the
// event loop. Each test builds its own StartedProgram and adds cart 1001 to it. Rows of one test
// share that program and its players, so state left by one row can reach the next.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

using bftest::StartedProgram;

// How the control comes to hold the focus: a click on it, or Tab onto it (for a button whose
// press would open something that takes the focus away).
enum enFocus { fcClick, fcTab };

// One row of the first test. The loop uses the fields in a fixed order: open, before, focus on
// control, key with modifiers, then done. The window and control strings are the object names
// looked up at run time, so renaming a widget breaks its row at the lookup and not at compile
// time.
struct Case {
    const char* name;
    const char* window;
    std::function<void(StartedProgram&)> open;
    const char* control;
    enFocus focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // What the key did, seen in the window.
    std::function<bool(QWidget& window)> done;
    // What the user did in the window first; nothing for most.
    std::function<void(QWidget& window)> before = {};
};

} // namespace

// The set-up comes first, then small lambdas that open windows, prepare them or judge the outcome,
// then the table built from them, and last the loop that runs it. The lambdas capture locals such
// as ran, files and player by reference, so those must stay declared ahead of the table and
// outlive the loop.
TEST(WindowKeys, AWindowsOwnKeysWorkWhicheverControlHoldsTheFocus)
{
    // Set before StartedProgram is constructed, so the variable is already there during start-up.
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    StartedProgram program;
    // Any status other than -1 ends the test here, and the messages the program has shown become
    // the failure text.
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    QStringList files;
    // Both files are queued for the import wizard later; the first one also becomes the audio of
    // cart 1001.
    for (const char* name : {"one.wav", "two.wav"}) {
        files << bftest::WriteWave(program, name, 4);
        ASSERT_FALSE(files.back().isEmpty());
    }
    // AddCart gives back a text that has to be empty here; comparing it as a string puts its
    // content in the failure output.
    ASSERT_EQ(bftest::AddCart("1001", files[0]).toStdString(), "");
    auto player = Globals().gPlayers->Player(1);
    ASSERT_TRUE(player);

    // Returns an opener for one menu entry. The inner lambda keeps only the pointer, which is fine
    // for the string literals used in the table but would dangle for a temporary string.
    const auto menu = [](const char* entry) { return [entry](StartedProgram& p) { p.main->Entry(entry)->trigger(); }; };
    // The audio browser as the program loads it at start-up, opened from the menu.
    const auto browser = [](StartedProgram& p) {
        // Unloading first means the three rows that use the browser do not go on with the instance
        // an earlier row closed, whose Cancelled value could otherwise satisfy the Escape check.
        frmAudioBrowser::UnloadShared();
        frmAudioBrowser::LoadShared();
        p.main->Entry("mnuAudioBrowser")->trigger();
    };
    // The input box is reached through another window. The Answering object has to exist before
    // the menu entry is triggered, because its callback is what operates the support file window
    // and presses the button that leads to the input box.
    const auto inputBox = [](StartedProgram& p) {
        bftest::Answering<frmSupportFile> support([](frmSupportFile& w) {
            w.show();
            w.chkSendCart->setChecked(true);
            bftest::PressNamed(w, "cmdAddCart");
        });
        p.main->Entry("mnuCreateSupportFile")->trigger();
    };
    const auto datePicker = [](StartedProgram& p) {
        p.main->Entry("mnuAdvertsViewLogs")->trigger();
        // Waits up to 3000 ms for the log viewer. A timeout is recorded by EXPECT, which does not
        // return, so the lookup is repeated under an if and a missing viewer is never
        // dereferenced.
        EXPECT_TRUE(QTest::qWaitFor([&p] { return bftest::ShownWindow(p, "frmAdLogViewer") != nullptr; }, 3000));
        if (QWidget* viewer = bftest::ShownWindow(p, "frmAdLogViewer"))
            bftest::PressNamed(*viewer, "cmdStart");
    };
    // The import wizard's files page with two files added by its Add Files button; the
    // selection entry a key ran is noted.
    QString ran;
    // The files are queued before the wizard opens and are used up later, when addFiles presses
    // the Add Files button. Each wizard row queues them again for its own run.
    const auto wizard = [&](StartedProgram& p) {
        p.root.Ui().QueueFiles(files);
        bftest::OpenTreeEntry(p, p.main->treeAudio, "Import Audio using Wizard", "Import Audio files");
    };
    // Runs as the before step of the wizard rows. The ASSERT in it leaves only this lambda, so
    // after a failure the loop still goes on to send the key; it also requires the lambda to
    // return void.
    const auto addFiles = [&](QWidget& w) {
        // Without this, the entry noted by the previous row could make a key that did nothing look
        // successful.
        ran.clear();
        auto& import = static_cast<frmImportAudio&>(w);
        // Listens to the actions below the Select menu, so the test learns which entry a key ran
        // without depending on what that entry selects. The window is the connection's context, so
        // the connections end with it.
        for (QAction* a : import.findChild<QMenu*>("mnuSelect")->findChildren<QAction*>())
            QObject::connect(a, &QAction::triggered, &w, [&ran, a] { ran = a->objectName(); });
        bftest::PressNamed(w, "cmdFilesAddFiles");
        QApplication::processEvents();
        // Two rows are needed for the counts checked afterwards. The selection is then cleared:
        // Ctrl+A must take it from 0 to 2, and inverting an empty selection of two rows must also
        // give 2.
        ASSERT_EQ(import.lvwFiles->topLevelItemCount(), 2);
        import.lvwFiles->clearSelection();
    };
    // The cast is unchecked, so this may be used only in rows whose window is frmImportAudio.
    const auto selected = [](QWidget& w) { return static_cast<frmImportAudio&>(w).lvwFiles->selectedItems().size(); };
    // Compares only the name of the entry that ran; which rows end up selected is not looked at.
    const auto selects = [&](const char* entry) { return [&ran, entry](QWidget&) { return ran == entry; }; };
    // Evaluated after the key may have closed the window, so it fits only windows that are hidden
    // on closing and still exist when the check runs.
    const auto hidden = [](QWidget& w) { return !w.isVisible(); };
    const auto stillOpen = [](QWidget& w) { return w.isVisible(); };
    // Being hidden is not enough here: the browser must also record that it was cancelled.
    const auto cancelledBrowser = [](QWidget& w) {
        return !w.isVisible() && static_cast<frmAudioBrowser&>(w).Cancelled;
    };
    // Rows use fcTab where a click on the control would already do something, such as closing the
    // window or opening another, before the key is sent. The outcome checks are chosen per window:
    // hidden for a plain close, the dialog result where Enter and Cancel must be told apart, and
    // stillOpen where the key must have no effect.
    const Case cases[] = {
        {"Escape with the support file's help button focused", "frmSupportFile", menu("mnuCreateSupportFile"), "cmdHelp",
         fcClick, Qt::Key_Escape, {}, hidden},
        {"Escape after Play in the audio browser", "frmAudioBrowser", browser, "cmdPlay", fcClick,
         Qt::Key_Escape, {}, cancelledBrowser},
        {"Escape after Edit in the audio browser", "frmAudioBrowser", browser, "cmdEdit", fcClick,
         Qt::Key_Escape, {}, cancelledBrowser},
        {"F1, player 1's hot key, with the audio browser's Play focused", "frmAudioBrowser", browser,
         "cmdPlay", fcTab, Qt::Key_F1, {},
         [&](QWidget& w) {
             // The state is read before Stop, since afterwards it would no longer say playing.
             // Stopping here also keeps the player from running on into the following rows.
             const bool playing = player->State() == IAudioPlayer::apsPlaying;
             player->Stop(0);
             return playing && w.isVisible();
         },
         [&](QWidget&) { ASSERT_TRUE(player->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3))); }},
        {"Escape with the customise window's colour button focused", "frmCustomise", menu("mnuCustomise"),
         "cmdChangeColour", fcTab, Qt::Key_Escape, {}, hidden},
        {"Enter with the customise window's default colours button focused", "frmCustomise", menu("mnuCustomise"),
         "cmdDefaultColours", fcTab, Qt::Key_Return, {},
         [](QWidget& w) { return !w.isVisible() && static_cast<QDialog&>(w).result() == QDialog::Accepted; }},
        {"Space on the customise window's Cancel", "frmCustomise", menu("mnuCustomise"), "cmdCancel", fcTab,
         Qt::Key_Space, {},
         [](QWidget& w) { return !w.isVisible() && static_cast<QDialog&>(w).result() == QDialog::Rejected; }},
        {"Escape with the date picker's OK focused", "frmDatePicker", datePicker, "cmdOK", fcTab, Qt::Key_Escape, {},
         hidden},
        {"Ctrl+A after Add Files", "frmImportAudio", wizard, "cmdFilesAddFiles", fcTab, Qt::Key_A, Qt::ControlModifier,
         [&](QWidget& w) { return ran == "mnuSelectAll" && selected(w) == 2; }, addFiles},
        {"Ctrl+I after Add Files", "frmImportAudio", wizard, "cmdFilesAddFiles", fcTab, Qt::Key_I, Qt::ControlModifier,
         [&](QWidget& w) { return ran == "mnuSelectInvert" && selected(w) == 2; }, addFiles},
        {"Ctrl+H with the title handling focused", "frmImportAudio", wizard, "comboFilesTitleProcessing", fcTab,
         Qt::Key_H, Qt::ControlModifier, selects("mnuSelectCutID"), addFiles},
        {"Ctrl+J with the Select button focused", "frmImportAudio", wizard, "cmdFilesSelect", fcTab, Qt::Key_J,
         Qt::ControlModifier, selects("mnuSelectSameCutID"), addFiles},
        {"Ctrl+K after Add Files", "frmImportAudio", wizard, "cmdFilesAddFiles", fcTab, Qt::Key_K, Qt::ControlModifier,
         selects("mnuSelectSameCutIDNewest"), addFiles},
        {"Ctrl+L with the title handling focused", "frmImportAudio", wizard, "comboFilesTitleProcessing", fcTab,
         Qt::Key_L, Qt::ControlModifier, selects("mnuSelectSameCutIDOldest"), addFiles},
        {"Ctrl+N after Add Files", "frmImportAudio", wizard, "cmdFilesAddFiles", fcTab, Qt::Key_N, Qt::ControlModifier,
         selects("mnuSelectNumericCutID"), addFiles},
        {"Ctrl+O with the Select button focused", "frmImportAudio", wizard, "cmdFilesSelect", fcTab, Qt::Key_O,
         Qt::ControlModifier, selects("mnuSelectNumericCutIDOlderCarts"), addFiles},
        {"Ctrl+U after Add Files", "frmImportAudio", wizard, "cmdFilesAddFiles", fcTab, Qt::Key_U, Qt::ControlModifier,
         selects("mnuSelectNumericCutIDExistingCarts"), addFiles},
        {"Enter with the input box's OK focused", "frmGoodInputBox", inputBox, "cmdOK", fcTab, Qt::Key_Return, {},
         stillOpen},
        {"Escape with the input box's OK focused", "frmGoodInputBox", inputBox, "cmdOK", fcTab, Qt::Key_Escape, {},
         stillOpen},
        {"Escape with the input box's Cancel focused", "frmGoodInputBox", inputBox, "cmdCancel", fcTab, Qt::Key_Escape,
         {}, stillOpen},
        {"Escape with the input box's text focused", "frmGoodInputBox", inputBox, "Text1", fcTab, Qt::Key_Escape, {},
         stillOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback runs only if the window turns up, so the result is kept and checked below;
        // otherwise a window that never opened would let its row pass without a single check.
        const bool reached = bftest::WithWindow(program, c.window, c.open, [&](QWidget& w) {
            // The window finishes opening (it puts the focus in its first box) before the user acts.
            QApplication::processEvents();
            // Most rows leave before empty, and calling an empty std::function throws.
            if (c.before)
                c.before(w);
            auto* control = w.findChild<QWidget*>(c.control);
            ASSERT_NE(control, nullptr);
            if (c.focus == fcClick)
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            else
                control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            // A compound control may hand the focus to a child, so a focused descendant counts
            // too. Without this check a key sent to some other control could pass and prove
            // nothing about the one named in the row.
            ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(focus))
                << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing")
                << (w.isActiveWindow() ? "" : ", the window is not active");
            // The key goes to the widget that really has the focus, which may be a child of the
            // control, as a key typed by a user would.
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            QApplication::processEvents();
            EXPECT_TRUE(c.done(w));
        });
        EXPECT_TRUE(reached);
    }
}

namespace {

// Counts the presses of one key that reach a widget.
struct KeySeen : QObject {
    int key;
    int presses = 0;
    explicit KeySeen(int k) : key(k) {}
    // Counts only KeyPress events, so the ShortcutOverride that Qt may send beforehand and the
    // release are left out. Modifiers are not compared: F1 and Shift+F1 both count as F1.
    // Returning false lets the event carry on to the widget, so watching does not change the
    // outcome.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key)
            ++presses;
        return false;
    }
};

} // namespace

// The players' hot keys work wherever the focus is in the main window, and go no further.
TEST(WindowKeys, ThePlayersHotKeysWorkWithTheFocusAnywhereInTheMainWindow)
{
    StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    const QString wave = bftest::WriteWave(program, "one.wav", 8);
    ASSERT_FALSE(wave.isEmpty());
    // The same cart is cued again and again below, so the hot keys have something to play.
    ASSERT_EQ(bftest::AddCart("1001", wave).toStdString(), "");
    auto prefs = Globals().gDirectory->CurrentUser()->Preferences();
    // The range 1000 to 1009 covers ten cart numbers, 1001 among them.
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartFirst", "1000"));
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartLast", "1009"));
    const auto& players = Globals().gPlayers;
    auto player = players->Player(1);
    const auto recorder = players->Recorder();
    ASSERT_TRUE(player && recorder);

    // Clicks the middle of the nth of four equal parts of the strip, stacked downwards and counted
    // from 1. With a height of 400, tab 1 is clicked at y = 50, tab 2 at 150 and tab 4 at 350. A
    // change in the number of tabs means changing the 8, which is twice that number.
    const auto tab = [&main](int n) {
        const int h = main.tbsMain->height();
        QTest::mouseClick(main.tbsMain, Qt::LeftButton, {}, QPoint(8, h * (2 * n - 1) / 8));
    };
    struct Control {
        const char* name;
        std::function<QWidget*()> focus; // puts the focus on the control, which it returns
    };
    // Builds a focus function that runs later, in the loop. The tab is brought forward first,
    // because a widget on a hidden page cannot take the focus at once.
    const auto onTab = [&tab](int n, QWidget* w) {
        return [&tab, n, w]() -> QWidget* {
            tab(n);
            w->setFocus(Qt::OtherFocusReason);
            return w;
        };
    };
    const Control controls[] = {
        {"the adverts tree", onTab(1, main.treeAdverts)},
        {"the adverts tree after a click on \"Add a new Advert\"",
         [&]() -> QWidget* {
             tab(1);
             QTreeWidget* tree = main.treeAdverts;
             // The search is recursive because the entry may sit below another item. If it is not
             // found the function returns null, which the loop reports as a failure.
             const auto found = tree->findItems("Add a new Advert", Qt::MatchExactly | Qt::MatchRecursive, 0);
             if (found.isEmpty())
                 return nullptr;
             // visualItemRect is in viewport coordinates, so the click has to go to the viewport
             // and not to the tree itself.
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
             return tree;
         }},
        {"the contacts list", onTab(2, main.DirectoryContactsList)},
        {"the audio tree", onTab(3, main.treeAudio)},
        {"the websites list", onTab(4, main.DirectoryWebsitesList)},
    };
    // One hot key with the state it needs and the state it must lead to. before runs after the
    // focus is set and just before the key is sent.
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<void()> before;
        std::function<bool()> done; // nothing: the key is only taken (F9: the main window names no cart)
    };
    // Stops whatever the previous key left going and loads the cart afresh, so a playing state
    // seen afterwards comes from the key under test.
    const auto cued = [&] {
        player->Stop(0);
        ASSERT_TRUE(player->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3)));
    };
    // The order matters for the recorder: F11 must start recording, and F12 then has to bring it
    // back to idle, which also leaves it ready for F11 with the next control.
    const Key keys[] = {
        {"F1", Qt::Key_F1, {}, cued, [&] { return player->State() == IAudioPlayer::apsPlaying; }},
        {"Shift+F1", Qt::Key_F1, Qt::ShiftModifier,
         [&] {
             // Pausing can be seen only on a running player, so the item is cued and started
             // before Shift+F1 is sent.
             cued();
             ASSERT_TRUE(player->Play());
         },
         [&] { return player->State() == IAudioPlayer::apsPaused; }},
        {"F9", Qt::Key_F9, {}, [&] { player->Stop(0); }, {}},
        {"F11", Qt::Key_F11, {}, [] {}, [&] { return recorder->State() == IAudioRecorder::arsRecording; }},
        {"F12", Qt::Key_F12, {}, [] {}, [&] { return recorder->State() == IAudioRecorder::arsIdle; }},
    };
    // Runs all 5 keys on each of the 5 controls, 25 combinations. The focus is set again for each
    // key, so one that moved it cannot spoil the next.
    for (const Control& c : controls) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            // Focus counts only in the active window, so the main window is activated again before
            // each key.
            main.activateWindow();
            QApplication::setActiveWindow(&main);
            QWidget* control = c.focus();
            ASSERT_NE(control, nullptr);
            QApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && (focus == control || control->isAncestorOf(focus)))
                << "the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
            k.before();
            KeySeen seen(k.key);
            // The filter sits on the focused widget itself, the place where an unhandled key would
            // arrive. A hot key taken earlier on the way never gets there, so the count stays 0.
            focus->installEventFilter(&seen);
            QTest::keyClick(focus, k.key, k.modifiers);
            QApplication::processEvents();
            focus->removeEventFilter(&seen);
            // F9 has no effect to check here, so its done is empty and must not be called; the
            // count below is still checked for it.
            if (k.done) {
                EXPECT_TRUE(k.done());
            }
            EXPECT_EQ(seen.presses, 0) << "the players took the key";
        }
        player->Stop(0);
    }
}

// Alt and the underlined letter of a button of the active window inside the main window press
// that button, though the main window's menu bar has a menu of the letter (Schedule, Help);
// a letter none of the window's buttons has still opens the main window's menu.
TEST(WindowKeys, AltAndAButtonsLetterPressThatButtonOfTheWindowInsideTheMainWindow)
{
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    const QString file = bftest::WriteWave(program, "spot.wav", 4);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(bftest::AddCart("1001", file).toStdString(), "");
    // Saved before the editor rows run, so that the setting is in place when EditHDItem is called.
    Globals().gDirectory->LoggedInUser()->Preferences().SaveSetting("EditorUsesAudioEditor", "True");

    const auto audioReport = [](StartedProgram& p) {
        bftest::OpenTreeEntry(p, p.main->treeAudio, "", "Show carts with the wrong length");
    };
    // Opens the cart by its number through a direct call, not through a menu or tree, so the
    // program argument is unused.
    const auto editor = [](StartedProgram&) { AudioEditor_FN::EditHDItem(nullptr, "1001"); };
    const auto advert = [](StartedProgram& p) {
        bftest::OpenTreeEntry(p, p.main->treeAdverts, "", "Add a new Advert");
    };
    // In each row exactly one of button and menu is set, and the null one selects which outcome
    // the loop expects.
    struct AltCase {
        const char* name;
        const char* window;
        std::function<void(StartedProgram&)> open;
        const char* focus;  // the control clicked before the key
        Qt::Key key;
        const char* button; // the window's button the key presses; none: the menu opens
        const char* menu;   // the main window's menu the key opens; none: no menu opens
    };
    // S and H are letters that both a button and a main menu claim, so the button has to win. V
    // and F belong to no button of their windows, so the key has to fall through to the menu bar.
    const AltCase cases[] = {
        {"the audio report's Search, typing in its words", "frmAudioReport", audioReport, "txtSearch", Qt::Key_S,
         "cmdSearch", nullptr},
        {"the cart editor's Intro Start", "frmFluvoEdit", editor, "ctlEditor", Qt::Key_S, "hovSetIntroStart", nullptr},
        {"the cart editor's Hook Start", "frmFluvoEdit", editor, "ctlEditor", Qt::Key_H, "hovSetHookStart", nullptr},
        {"View from the audio report, which has no V", "frmAudioReport", audioReport, "txtSearch", Qt::Key_V, nullptr,
         "mnuView"},
        {"File from an advert, which has no F", "frmAdvert", advert, "txtHDRef1", Qt::Key_F, nullptr, "mnuFile"},
    };
    for (const AltCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool reached = bftest::WithWindow(program, c.window, c.open, [&](QWidget& w) {
            QApplication::processEvents();
            // The parent must be an MDI subwindow. In a separate top-level window the main
            // window's menu bar would not compete for the letter, and the row would test nothing.
            ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w.parentWidget())) << "a window inside the main window";
            bftest::Activate(w);
            auto* focus = w.findChild<QWidget*>(c.focus);
            ASSERT_TRUE(focus && focus->isVisible());
            // Clicks a third of the way across at half height: for a control of 300 by 30 that is
            // the point (100, 15).
            QTest::mouseClick(focus, Qt::LeftButton, {}, QPoint(focus->width() / 3, focus->height() / 2));
            QApplication::processEvents();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            // Any focused widget inside the window is enough here, since the letter should work
            // from anywhere in it.
            ASSERT_TRUE(w.isAncestorOf(QApplication::focusWidget()));
            int pressed = 0;
            QAbstractButton* button = c.button ? w.findChild<QAbstractButton*>(c.button) : nullptr;
            if (c.button) {
                ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
                // Counts the clicked signal, so it shows that the button was really operated and
                // not merely focused.
                QObject::connect(button, &QAbstractButton::clicked, &w, [&pressed] { ++pressed; });
            }
            QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
            QApplication::processEvents();
            // An opened menu is the application's active popup, so this one pointer tells both
            // outcomes apart: the expected menu, or null when the button took the key.
            QWidget* popup = QApplication::activePopupWidget();
            if (c.menu) {
                EXPECT_EQ(popup, program.main->Entry(c.menu)->menu()) << "the main window's menu of the letter";
            } else {
                // The message reads the popup's name, which is sound because gtest evaluates it
                // only on failure, and failure here means that popup is not null.
                EXPECT_EQ(popup, nullptr) << "a menu of the main window opened: " << popup->objectName().toStdString();
                // Exactly one click: 0 means that the letter was lost, 2 that it was handled
                // twice.
                EXPECT_EQ(pressed, 1);
            }
            // An open popup would take the keys and clicks of the next row, so it is closed before
            // going on.
            if (popup)
                popup->close();
            QApplication::processEvents();
            // The connected lambda refers to the local pressed, which ends with this callback,
            // while the window may live on and its button be clicked again.
            if (button)
                QObject::disconnect(button, &QAbstractButton::clicked, &w, nullptr);
        });
        EXPECT_TRUE(reached);
    }
    // Closes the editors that the two cart editor rows opened, while the program object still
    // exists.
    AudioEditor_FN::CloseAudioEditors();
}
