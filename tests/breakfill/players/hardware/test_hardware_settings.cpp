/*
 * Checks loading of the hardware settings file and the starting and stopping that depend on it.
 * Each test writes its own ini text into the folder of a HardwareEnvironment, runs the loader and
 * reads the result through Card(). That table is shared state outside the environment object, so
 * the tests look both at what a load stores and at what a refused load leaves alone. The start
 * test goes further, from the file to the hidden manager window, its poll timer and the opened DAQ
 * controls.
 */
#include "fixtures/HardwareEnvironment.h"

#include "breakfill/players/hardware/HardwareSettingsFN.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "services/Globals.h"

#include <gtest/gtest.h>
#include <optional>

using namespace Hardware3_FN;
using bftest::HardwareEnvironment;

TEST(HardwareSettings, TheFileFillsTheTable)
{
    HardwareEnvironment env;
    const QString file = env.File("Hardware.ini");
    ASSERT_TRUE(bftest::WriteFile(file, "[Card1]\r\nCardType=6\r\nDeviceNumber=0\r\nBoardId=153\r\nNumberLines=24\r\n"
                                        "NumberInputs=8\r\nNumberOutputs=16\r\n"
                                        "[Card1.Line1]\r\nLineType=1\r\nDescription=Fader 1 start\r\nCommandId=4\r\n"
                                        "Param1=1\r\nParam2=255\r\n"
                                        "[Card1.Line9]\r\nLineType=2\r\nInverted=1\r\nDescription=On-air light\r\n"
                                        "[Card3]\r\nCardType=3\r\nDeviceNumber=2\r\nNumberLines=8\r\nPort=/dev/ttyUSB0\r\n"));
    ASSERT_TRUE(HardwareSettingsFN::LoadHardwareSettings(file, false));
    EXPECT_EQ(Card(1).CardType, hctDAQNavi);
    EXPECT_EQ(Card(1).BoardId, 153);
    EXPECT_EQ(Card(1).NumberOutputs, 16);
    EXPECT_EQ(Card(1).Line[1].Description, "Fader 1 start");
    EXPECT_EQ(Card(1).Line[1].CommandId, 4);
    EXPECT_EQ(Card(1).Line[1].Param2, 255);
    EXPECT_TRUE(Card(1).Line[9].Inverted);
    EXPECT_EQ(Card(1).Line[9].LineType, hltOutput);
    // The text has no [Card2] section. The gap must leave card 2 unused without stopping the
    // loader before [Card3].
    EXPECT_EQ(Card(2).CardType, hctNotInUse);
    EXPECT_EQ(Card(3).PortPath, "/dev/ttyUSB0");
    EXPECT_TRUE(HardwareSettingsFN::AnyCardInUse());
    EXPECT_TRUE(env.Ui().Messages().isEmpty());
}

TEST(HardwareSettings, BadValuesAndLimitsAreRefusedWithTheTableKept)
{
    struct Case { const char* name; const char* text; const char* reason; };
    // 70000 is a whole number, so it is refused for its size and not its form. In the last case
    // each number fits by itself, but 96 inputs and 8 outputs make 104, more than the 100 lines
    // declared.
    const Case cases[] = {
        {"not a number", "[Card2]\r\nCardType=4\r\nNumberInputs=eight\r\n", "[Card2] NumberInputs is not a whole number"},
        {"too big for its field", "[Card2]\r\nCardType=4\r\nNumberLines=70000\r\n", "[Card2] NumberLines"},
        {"past the limits", "[Card2]\r\nCardType=4\r\nNumberLines=100\r\nNumberInputs=96\r\nNumberOutputs=8\r\n",
         "reach line 104"},
    };
    for (const Case& c : cases) {
        HardwareEnvironment env;
        // A mark in the table: if a refused load cleared or overwrote card 1, the 5 would be gone.
        Card(1).CardType = hctSerial;
        Card(1).DeviceNumber = 5;
        const QString file = env.File("Hardware.ini");
        ASSERT_TRUE(bftest::WriteFile(file, c.text));
        QString why;
        EXPECT_FALSE(HardwareSettingsFN::LoadHardwareSettings(file, false, &why)) << c.name;
        EXPECT_TRUE(why.contains(c.reason)) << c.name << ": " << why.toStdString();
        ASSERT_EQ(env.Ui().Messages().size(), 1) << c.name;
        EXPECT_TRUE(env.Ui().Messages()[0].startsWith("There was a problem loading the hardware settings")) << c.name;
        EXPECT_EQ(Card(1).DeviceNumber, 5) << c.name;
        // CardType=4 stands before the bad value, so a loader that stored values as it read them
        // would leave card 2 in use.
        EXPECT_EQ(Card(2).CardType, hctNotInUse) << c.name;
    }
    HardwareEnvironment env;
    // A file that does not exist counts as a successful load with no cards, not as an error.
    EXPECT_TRUE(HardwareSettingsFN::LoadHardwareSettings(env.File("missing.ini"), false));
    EXPECT_FALSE(HardwareSettingsFN::AnyCardInUse());
}

TEST(HardwareSettings, StartingLoadsTheManagerOnlyWhenACardIsInUse)
{
    HardwareEnvironment env;
    env.daq->AddBoard(0);
    // The profile folder is global to the program, so it is kept here and put back at the end for
    // the tests that follow.
    const QString previous = Globals().gToolProfileFolder;
    Globals().gToolProfileFolder = env.File("Tool");
    EXPECT_FALSE(HardwareSettingsFN::StartHardware(false)) << "no settings file";
    EXPECT_EQ(frmHardwareManager3::Existing(), nullptr);
    ASSERT_TRUE(bftest::WriteFile(HardwareSettingsFN::SettingsFile(),
                                  "[Card2]\r\nCardType=6\r\nDeviceNumber=0\r\nNumberLines=16\r\nNumberInputs=8\r\n"
                                  "NumberOutputs=8\r\n"));
    EXPECT_TRUE(HardwareSettingsFN::StartHardware(false));
    ASSERT_NE(frmHardwareManager3::Existing(), nullptr);
    EXPECT_FALSE(frmHardwareManager3::Existing()->isVisible());
    EXPECT_TRUE(cHardwareManager::Instance().CheckingEnabled());
    EXPECT_TRUE(cHardwareManager::Instance().hwTimer().isActive());
    // One board counts twice because its inputs and outputs are opened as separate controls.
    EXPECT_EQ(env.daq->OpenCount(), 2);
    HardwareSettingsFN::StopHardware();
    EXPECT_EQ(frmHardwareManager3::Existing(), nullptr);
    EXPECT_EQ(env.daq->OpenCount(), 0);
    Globals().gToolProfileFolder = previous;
}

TEST(HardwareSettings, ALineIsInvertedByAnyFormOfAStoredFlag)
{
    const struct {
        const char* text;
        std::optional<bool> inverted; // nothing: the file is refused
    } cases[] = {{"True", true}, {"false", false}, {"1", true}, {"0", false}, {"-1", true}, {"", false}, {"sometimes", std::nullopt}};
    for (const auto& c : cases) {
        HardwareEnvironment env;
        const QString file = env.File("Hardware.ini");
        ASSERT_TRUE(bftest::WriteFile(file, QString("[Card1]\r\nCardType=6\r\nNumberLines=8\r\nNumberOutputs=8\r\n"
                                                    "[Card1.Line1]\r\nLineType=2\r\nInverted=%1\r\n").arg(c.text).toUtf8()));
        QString why;
        // The optional serves twice: whether it holds a value is the expected result of the load,
        // and the value is the expected flag. A number other than 0, such as -1, counts as true,
        // while an unknown word refuses the file and names its section and key.
        EXPECT_EQ(HardwareSettingsFN::LoadHardwareSettings(file, true, &why), c.inverted.has_value()) << c.text;
        if (c.inverted)
            EXPECT_EQ(Card(1).Line[1].Inverted, *c.inverted) << c.text;
        else
            EXPECT_TRUE(why.contains("[Card1.Line1] Inverted")) << why.toStdString();
    }
}
