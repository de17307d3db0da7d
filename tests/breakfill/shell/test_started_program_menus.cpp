// The started program's menus, reached as a user reaches them: a message box carries
// the program's title, which the start-up must not lose; a menu hot key works on the window.
#include "tests/breakfill/shell/fixtures/SimulatedDaqBoard.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/players/hardware/Hardware3_FN.h"
#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/shell/MainMenusFN.h"
#include "breakfill/shell/StartupFN.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audio/IAudioRecorder.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/hwio/HardwareDevices.h"
#include "platform/hwio/SimulatedDaqDriver.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

TEST(StartedProgramMenus, QuickRecordWithoutAPersonalCartRangeIsCaptionedWithTheProgramsTitle)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    EXPECT_EQ(cGeneralFunctions::AppTitle().toStdString(), StartupFN::ProgramTitle);

    // The first start's user has no personal cart range.
    QAction* quickRecord = program.main->Entry("mnuQuickRecord");
    ASSERT_TRUE(quickRecord);
    ASSERT_TRUE(quickRecord->isEnabled());
    const size_t before = program.root.Ui().Records().size();
    quickRecord->trigger();
    const auto& records = program.root.Ui().Records();
    ASSERT_EQ(records.size(), before + 1);
    const auto& shown = records.back();
    EXPECT_EQ(shown.kind, "MsgBox");
    EXPECT_EQ(shown.text.toStdString(), "You must set a Personal Cart range setup before you can use Quick Record!");
    EXPECT_EQ(shown.style & 0x30, platform::vbExclamation);
    EXPECT_EQ(shown.title.toStdString(), StartupFN::ProgramTitle);
}

// A personal cart range set up but full: its own message says so, and nothing else follows.
TEST(StartedProgramMenus, QuickRecordWithAFullPersonalCartRangeSaysSoOnce)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    auto user = Globals().gDirectory->CurrentUser();
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->Preferences().SaveSetting(PlayerPreferences::PersonalCartFirst, "1000"));
    ASSERT_TRUE(user->Preferences().SaveSetting(PlayerPreferences::PersonalCartLast, "1002"));
    for (const char* cart : {"1000", "1001", "1002"}) {
        IHardDiskItem item;
        item.SetItemTitle("Taken");
        item.SetLength(1.0f);
        qint32 result = 0;
        ASSERT_TRUE(Globals().gPlayoutSystemAudio->SaveItem(cart, item, 0, result)) << cart;
    }
    program.root.Ui().Clear();
    program.main->Entry("mnuQuickRecord")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(program.root.Ui().Messages(),
              QStringList{"There are no free carts left inside your personal edit area. You should manually select a "
                          "cart from another area on the AudioWall"});
    EXPECT_EQ(Globals().gPlayers->Recorder()->State(), IAudioRecorder::arsIdle);
}

// The menu's hot key for ending a quick recording, pressed on the main window itself.
TEST(StartedProgramMenus, ShiftCtrlF12OnTheMainWindowStopsAQuickRecording)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    const auto& players = Globals().gPlayers;
    ASSERT_TRUE(players && players->Recorder());
    auto prefs = Globals().gDirectory->CurrentUser()->Preferences();
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartFirst", "1000"));
    ASSERT_TRUE(prefs.SaveSetting("PersonalCartLast", "1009"));

    QAction* stop = main.Entry("mnuStopRecording");
    ASSERT_FALSE(stop->isEnabled());
    main.Entry("mnuQuickRecord")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(players->Recorder()->State(), IAudioRecorder::arsRecording)
        << program.root.Ui().Messages().join("\n").toStdString();
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(main.Entry("mnuQuickRecord")->isEnabled());

    main.activateWindow();
    main.treeAdverts->setFocus();
    QTest::keyClick(main.treeAdverts, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_NE(players->Recorder()->State(), IAudioRecorder::arsRecording);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(main.Entry("mnuQuickRecord")->isEnabled());
}

// On a desktop without a notification area the hardware manager has no icon to come back
// from: the View menu opens its window, while a card is in use.
TEST(StartedProgramMenus, WithoutANotificationAreaTheViewMenuOpensTheHardwareManager)
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    const bftest::SimulatedDaqBoard daq;
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    QAction* entry = program.main->Entry("mnuHardwareManager");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isVisible()) << "no card is in use";
    EXPECT_EQ(frmHardwareManager3::Existing(), nullptr);

    ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                  "[Card1]\r\nCardType=6\r\nDeviceNumber=0\r\nNumberLines=8\r\nNumberInputs=8\r\n"));
    program.Restart();
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    entry = program.main->Entry("mnuHardwareManager");
    ASSERT_TRUE(entry);
    frmHardwareManager3* manager = frmHardwareManager3::Existing();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->isVisible()) << "it starts hidden";
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->text(), "&Hardware Manager");
    QMenu* view = program.main->Entry("mnuView")->menu();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->actions().contains(entry));

    entry->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(manager->isVisible());
    EXPECT_FALSE(manager->isMinimized());
    EXPECT_EQ(manager->windowTitle(), "Velmora Hardware Manager v3");
    // Its close box sends it back; the entry brings it again.
    manager->close();
    QApplication::processEvents();
    EXPECT_FALSE(manager->isVisible());
    entry->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(manager->isVisible());
}

// A command that finds nothing to open it (no web browser, no file manager, no document)
// says so on screen, and for a page or a folder what to open by hand.
TEST(StartedProgramMenus, CommandsThatOpenNothingSaySoOnScreen)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    program.root.Ui().SetUrlsOpen(false);
    struct Case {
        const char* entry;
        QString said; // a part of the box's text
    };
    const Case cases[] = {
        {"mnuVelmoraWebsite", "Open that address in a web browser by hand."},
        {"mnuForum", "https://www.velmora.example/forum"},
        {"mnuVelmoraSupportWebsite", "No web browser could be started to show https://www.velmora.example/support"},
        {"mnuUpdateInfo", MainMenusFN::NoUpdateInformation},
    };
    for (const Case& c : cases) {
        QAction* entry = program.main->Entry(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        ASSERT_TRUE(entry->isEnabled()) << c.entry;
        program.root.Ui().Clear();
        entry->trigger();
        QApplication::processEvents();
        const QStringList said = program.root.Ui().Messages();
        ASSERT_EQ(said.size(), 1) << c.entry;
        EXPECT_TRUE(said[0].contains(c.said)) << c.entry << ": " << said[0].toStdString();
    }

    // The log files' folder: shown when there is one, said when nothing shows it or there is none.
    program.root.Ui().Clear();
    program.main->Entry("mnuViewLogFiles")->trigger();
    const QStringList said = program.root.Ui().Messages();
    ASSERT_EQ(said.size(), 1);
    const QString folder = QFileInfo(Globals().gApplicationLogFile).absolutePath();
    if (!Globals().gApplicationLogFile.isEmpty() && QFileInfo(folder).isDir())
        EXPECT_TRUE(said[0].contains("Open that folder by hand.")) << said[0].toStdString();
    else
        EXPECT_EQ(said[0].toStdString(), MainMenusFN::NoLogFiles);
}

// Each menu gives each of its access keys (the letter after "&") to one entry only, so the
// key reaches the entry its caption names.
TEST(StartedProgramMenus, EachMenuGivesEachAccessKeyToOneEntry)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    const auto keyOf = [](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&') {
                if (text[i + 1] != '&')
                    return text[i + 1].toUpper();
                ++i;
            }
        return QChar();
    };
    std::function<void(QMenu*)> check = [&](QMenu* menu) {
        QMap<QChar, QString> taken;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QChar key = keyOf(a->text());
            if (!key.isNull()) {
                EXPECT_FALSE(taken.contains(key)) << menu->title().toStdString() << ": '" << QString(key).toStdString()
                                                  << "' for " << taken.value(key).toStdString() << " and "
                                                  << a->text().toStdString();
                taken.insert(key, a->text());
            }
            if (a->menu())
                check(a->menu());
        }
    };
    QMenuBar* bar = program.main->menuBar();
    ASSERT_NE(bar, nullptr);
    for (QAction* top : bar->actions())
        if (top->menu())
            check(top->menu());
}
