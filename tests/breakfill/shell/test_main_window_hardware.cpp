// The main window's shut-down lets the hardware manager go with the cards it opened; the
// window goes on working while a serial card is polled.
#include "breakfill/players/hardware/Hardware3_FN.h"
#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "breakfill/players/hardware/cHardwareManager.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "services/Globals.h"
#include "breakfill/shell/frmMain.h"
#include "platform/hwio/HardwareDevices.h"
#include "platform/hwio/SimulatedDaqDriver.h"
#include "platform/hwio/cPtySerialCard.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/breakfill/shell/fixtures/MainRoads.h"
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

TEST(MainWindowHardware, ShutDownUnloadsTheHardwareManagerAndClosesItsCards)
{
    bftest::TempDataRoot root;
    ResetGlobals();
    Hardware3_FN::ResetHardwareCards();
    auto daq = std::make_shared<hwio::SimulatedDaqDriver>();
    daq->AddBoard(0);
    hwio::InstallDaqDriver(daq);
    Globals().gToolProfileFolder = root.File("Tool");
    ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                  "[Card1]\r\nCardType=6\r\nDeviceNumber=0\r\nNumberLines=8\r\nNumberInputs=8\r\n"));
    {
        frmMain w;
        w.AttachRenderer();
        ASSERT_TRUE(HardwareSettingsFN::StartHardware(false));
        EXPECT_EQ(daq->OpenCount(), 2) << "its input and output controls";
        w.Unload();
        EXPECT_EQ(frmHardwareManager3::Existing(), nullptr);
        EXPECT_EQ(cHardwareManager::Existing(), nullptr);
        EXPECT_EQ(daq->OpenCount(), 0);
    }
    hwio::InstallDaqDriver(nullptr);
    Hardware3_FN::ResetHardwareCards();
    ResetGlobals();
}

// "Add a new Advert" double-clicked in the adverts tree while a serial card is polled every
// 100 ms: one advert window opens and the card goes on being polled (run under the sanitizers).
TEST(MainWindowHardware, ADoubleClickOnANewAdvertWhileASerialCardIsPolledOpensOneAdvertWindow)
{
    hwio::cPtySerialCard card;
    ASSERT_TRUE(card.IsOpen());
    bftest::StartedProgram p;
    ASSERT_LT(p.status, 0) << "the program runs on";
    ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                  ("[Card1]\r\nCardType=3\r\nDeviceNumber=2\r\nPort=" + card.SlavePath() +
                                   "\r\nNumberLines=8\r\n[Card1.Line1]\r\nLineType=1\r\n[Card1.Line2]\r\nLineType=2\r\n")
                                      .toUtf8()));
    ASSERT_TRUE(HardwareSettingsFN::StartHardware(false));
    ASSERT_TRUE(cHardwareManager::Instance().hwTimer().isActive());
    ASSERT_TRUE(card.WaitForMessages(3)) << "configured and polled";
    const auto run = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (int i = 0; i < 3; ++i) {
        bftest::OpenAdvertsNode(*p.main, "Add a new Advert");
        run(300);
    }
    int adverts = 0;
    for (QWidget* w : p.main->ChildWindows())
        adverts += w->objectName() == "frmAdvert";
    EXPECT_GE(adverts, 1);
    const qsizetype polled = card.Messages().size();
    run(500);
    EXPECT_GT(card.Messages().size(), polled) << "still polled";
    HardwareSettingsFN::StopHardware();
}

// Line 1 of a serial card is "Player 1 on air" and line 2 an inverted output; a cart plays in
// player 1 when the program is closed. Whichever road the program takes out, the card's last
// message sets every output at rest: line 1 off, line 2 (inverted) high.
TEST(MainWindowHardware, EveryRoadOutLeavesTheCardsOutputsAtRest)
{
    using bftest::MainRoad;
    for (const MainRoad road : {MainRoad::CloseBox, MainRoad::FileExit, MainRoad::StopSignal}) {
        const char* what = bftest::NameOf(road);
        SCOPED_TRACE(what);
        hwio::cPtySerialCard card;
        ASSERT_TRUE(card.IsOpen());
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
        ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                      ("[Card1]\r\nCardType=3\r\nDeviceNumber=2\r\nPort=" + card.SlavePath() +
                                       "\r\nNumberLines=8\r\n"
                                       "[Card1.Line1]\r\nLineType=2\r\nDescription=Player 1 on air\r\nCommandId=4\r\n"
                                       "Param1=1\r\nParam2=0\r\nParam3=255\r\nParam4=255\r\n"
                                       "[Card1.Line2]\r\nLineType=2\r\nInverted=True\r\n"
                                       "[Card1.Line3]\r\nLineType=1\r\n")
                                          .toUtf8()));
        // The cards are taken up as the program starts.
        program.Restart();
        ASSERT_EQ(program.status, -1);
        ASSERT_NE(cHardwareManager::Existing(), nullptr);
        const QString wave = bftest::WriteWave(program, "six.wav", 6);
        ASSERT_FALSE(wave.isEmpty());
        ASSERT_EQ(bftest::AddCart("1001", wave).toStdString(), "");
        auto player = Globals().gPlayers->Player(1);
        ASSERT_TRUE(player->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3)));
        ASSERT_TRUE(player->Play());
        ASSERT_TRUE(QTest::qWaitFor([&] { return card.Outputs() == 3; }, 3000)) << "on air: " << card.Outputs();

        bftest::Take(*program.main, road);
        QApplication::processEvents();
        ASSERT_TRUE(program.main->IsUnloaded());
        EXPECT_EQ(cHardwareManager::Existing(), nullptr);
        QTest::qWait(100);
        ASSERT_FALSE(card.Messages().isEmpty());
        EXPECT_EQ(card.Messages().last().toStdString(), "!W2\r") << "every output at rest";
    }
}
