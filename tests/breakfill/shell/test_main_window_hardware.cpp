// The main window's shut-down lets the hardware manager go with the cards it opened.
#include "breakfill/players/hardware/Hardware3_FN.h"
#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "breakfill/players/hardware/cHardwareManager.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "services/Globals.h"
#include "breakfill/shell/frmMain.h"
#include "platform/hwio/HardwareDevices.h"
#include "platform/hwio/SimulatedDaqDriver.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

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
