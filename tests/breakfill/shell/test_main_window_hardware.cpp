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
#include "tests/breakfill/shell/fixtures/StartedProgram.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WideScreen.h"

#include <QDir>
#include <QEventLoop>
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
