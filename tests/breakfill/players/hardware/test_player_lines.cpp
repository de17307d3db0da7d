/*
 * Drives output lines the way a player does, through cHardwarePlayerLines, and reads them back
 * with LineIsOn. The tests set up the card table directly and open no window.
 */
#include "fixtures/HardwareEnvironment.h"

#include "breakfill/players/hardware/HardwarePlayerLines.h"

#include <gtest/gtest.h>

using namespace Hardware3_FN;

TEST(HardwarePlayerLines, PlayersDriveTheLinesOfTheirCommandAndReadWhatIsOn)
{
    bftest::HardwareEnvironment env;
    Card(1) = bftest::MakeCard(hctDAQNavi, 0, 8, 8);
    tyHardwareLine& light = Card(1).Line[10];
    light.CommandId = iPlayerLines::hlcPlayer;
    light.Param1 = 2; // player 2's on-air light
    Card(1).Line[11].CommandId = iPlayerLines::hlcPlayer;
    Card(1).Line[11].Param1 = 3;
    cHardwarePlayerLines lines;
    lines.SetHardwareItem(iPlayerLines::hlcPlayer, iPlayerLines::hlaOn, 2, iPlayerLines::AnyParameter,
                          iPlayerLines::AnyParameter, iPlayerLines::AnyParameter, true);
    EXPECT_TRUE(lines.LineIsOn(10));
    EXPECT_FALSE(lines.LineIsOn(11)) << "another player's line";
    lines.SetHardware(11, iPlayerLines::hlaOn);
    EXPECT_TRUE(lines.LineIsOn(11));
    // A line that could not be read is not reported on.
    Card(1).Line[11].Unknown = true;
    EXPECT_FALSE(lines.LineIsOn(11));
    lines.SetHardwareItem(iPlayerLines::hlcPlayer, iPlayerLines::hlaOff, 2, iPlayerLines::AnyParameter,
                          iPlayerLines::AnyParameter, iPlayerLines::AnyParameter, true);
    EXPECT_FALSE(lines.LineIsOn(10));
    // Numbers without a line give false.
    EXPECT_FALSE(lines.LineIsOn(0));
    EXPECT_FALSE(lines.LineIsOn(301));
}
