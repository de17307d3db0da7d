/*
 * Checks the table of hardware cards and the functions that read and change it, without polling a
 * device. A hardware number from 1 to 300 stands for a card and one of its 100 lines, and
 * SetHardware and GetHardwareLine find their line through it. SetHardware passes a change by the
 * registered hook, which may alter or cancel it, before the table is touched; SetHardwareItem does
 * the same for each line assigned to a command. ApplyHardwareSettings takes a new table whole or
 * keeps the old one. The table and the hook are shared by all tests, so those that change them
 * create a HardwareEnvironment first.
 */
#include "fixtures/HardwareEnvironment.h"

#include "platform/vmfunctions/cTimeFunctions.h"

#include <gtest/gtest.h>

using namespace Hardware3_FN;
using bftest::HardwareEnvironment;
using bftest::MakeCard;
using bftest::RecordingCallback;

TEST(HardwareLines, NumbersMapToCardAndLineAtTheTableEdges)
{
    struct Case { qint16 number, card, line; };
    for (const Case& c : {Case{1, 1, 1}, Case{99, 1, 99}, Case{100, 1, 100}, Case{101, 2, 1}, Case{150, 2, 50},
                          Case{200, 2, 100}, Case{201, 3, 1}, Case{300, 3, 100}}) {
        EXPECT_EQ(CardOfNumber(c.number), c.card) << c.number;
        EXPECT_EQ(LineOfNumber(c.number), c.line) << c.number;
        EXPECT_EQ(HardwareNumber(c.card, c.line), c.number) << c.number;
    }
}

TEST(HardwareLines, GetHardwareLineCopiesTheLineAndGivesAnEmptyRecordOutsideTheRange)
{
    HardwareEnvironment env;
    Card(2).Line[100].Description = "Studio light";
    Card(2).Line[100].State = true;
    Card(3).Line[1].CommandId = 9; // a card that is not in use still hands out what it holds
    EXPECT_EQ(GetHardwareLine(200).Description, "Studio light");
    EXPECT_TRUE(GetHardwareLine(200).State);
    EXPECT_EQ(GetHardwareLine(201).CommandId, 9);
    // One below and one above the range, and negative numbers, which must not index the table.
    for (qint16 outside : {qint16(0), qint16(301), qint16(-1), qint16(-300)}) {
        const tyHardwareLine l = GetHardwareLine(outside);
        EXPECT_TRUE(l.Description.isEmpty()) << outside;
        EXPECT_FALSE(l.State) << outside;
        EXPECT_EQ(l.CommandId, 0) << outside;
        EXPECT_EQ(l.PulseEnd.Date, 0) << outside;
    }
    // The line comes back as a copy, so changing it leaves the table alone; a change has to go
    // through Card() or SetHardware.
    tyHardwareLine copy = GetHardwareLine(200);
    copy.Description = "changed";
    EXPECT_EQ(Card(2).Line[100].Description, "Studio light");
}

TEST(HardwareLines, PortsCountEveryPartFilledPortWhole)
{
    // Halves-to-even rounding of lines / 8 - 1 gave one port for 12 lines and three for 28.
    struct Case { qint16 lines, ports; };
    // The count rounds up: 9 lines need a second port, and 100 lines take twelve full ports and a
    // half-filled one, 13 in all.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 1}, Case{8, 1}, Case{9, 2}, Case{12, 2}, Case{16, 2},
                          Case{20, 3}, Case{28, 4}, Case{44, 6}, Case{100, 13}})
        EXPECT_EQ(PortsFor(c.lines), c.ports) << c.lines;
}

TEST(HardwareLines, BoardsWithShiftedOutputPortsWriteAfterTheirInputPorts)
{
    struct Case { qint32 type; qint16 board, inputs, port0; };
    // Whether the outputs are shifted depends on card type and board id together: 153 shifts for
    // DAQNavi but not for Advantech. The shift is the number of input ports, part-filled ones
    // included, so 12 inputs move the outputs to port 2 just as 16 do.
    for (const Case& c : {Case{hctAdvantech, 8, 16, 2}, Case{hctAdvantech, 153, 16, 0}, Case{hctDAQNavi, 153, 16, 2},
                          Case{hctDAQNavi, 6, 12, 2}, Case{hctDAQNavi, 0, 16, 0}, Case{hctAdvantech, 39, 0, 0}})
        EXPECT_EQ(DeviceOutputPort(MakeCard(c.type, 0, c.inputs, 8, c.board), 0), c.port0)
            << c.type << " board " << c.board << " inputs " << c.inputs;
}

TEST(HardwareLines, SettingsBeyondTheLimitsAreRefusedAndTheTableKept)
{
    struct Case {
        const char* name;
        tyHardwareCard card;
        const char* reason; // empty: taken
    };
    tyHardwareCard tooManyLines = MakeCard(hctSerial, 1, 1, 1);
    tooManyLines.NumberLines = 101;
    tyHardwareCard joystick31 = MakeCard(hctJoystick, 0, 31, 0);
    tyHardwareCard joystick32 = MakeCard(hctJoystick, 0, 32, 0);
    tyHardwareCard povPastEnd = MakeCard(hctJoystick, 0, 20, 0);
    // 20 buttons and 81 point-of-view lines make 101, one more than a card can hold.
    povPastEnd.NumberPOVLines = 81;
    // Limits are tried from both sides. 48 outputs fill ports 0 to 5 and are taken, while a 49th
    // needs port 6. On board 8 the outputs follow the inputs: 16 inputs and 32 outputs use ports 2
    // to 5, but a 17th input takes a third port and pushes them to 3 to 6.
    const Case cases[] = {
        {"100 lines", MakeCard(hctDAQNavi, 0, 52, 48), ""},
        {"101 lines", tooManyLines, "Hardware Card 2 has 101 lines; a card has at most 100."},
        // 92 inputs and 12 outputs take two output ports, so they reach line 108.
        {"outputs past line 100", MakeCard(hctAdvantech, 0, 92, 12),
         "Hardware Card 2 has 92 input lines and 2 output ports, which reach line 108"},
        {"output port 5", MakeCard(hctAdvantech, 0, 0, 48), ""},
        {"output port 6", MakeCard(hctAdvantech, 0, 0, 49), "would write output port 6"},
        {"shifted port 5", MakeCard(hctDAQNavi, 0, 16, 32, 8), ""},
        {"shifted port 6", MakeCard(hctDAQNavi, 0, 17, 32, 8), "would write output port 6"},
        {"31 buttons", joystick31, ""},
        {"32nd button", joystick32, "has 32 buttons; a joystick has at most 31."},
        {"point of view past line 100", povPastEnd, "20 buttons and 81 point-of-view lines"},
    };
    for (const Case& c : cases) {
        HardwareEnvironment env;
        std::array<tyHardwareCard, 4> before{};
        // Card 1 has device number 3 in the old table and 4 in the new one, so that number tells
        // which table is in force.
        before[1] = MakeCard(hctSerial, 3, 2, 2);
        ASSERT_TRUE(ApplyHardwareSettings(before, false)) << c.name;
        std::array<tyHardwareCard, 4> next{};
        next[1] = MakeCard(hctSerial, 4, 1, 1);
        // Only card 2 can be at fault; card 1's new settings are valid and must still be dropped
        // along with it.
        next[2] = c.card;
        QString why;
        const bool taken = ApplyHardwareSettings(next, false, &why);
        if (QString(c.reason).isEmpty()) {
            EXPECT_TRUE(taken) << c.name << ": " << why.toStdString();
            EXPECT_EQ(Card(1).DeviceNumber, 4) << c.name;
            EXPECT_TRUE(env.Ui().Messages().isEmpty()) << c.name;
            continue;
        }
        EXPECT_FALSE(taken) << c.name;
        EXPECT_TRUE(why.contains(c.reason)) << c.name << ": " << why.toStdString();
        ASSERT_EQ(env.Ui().Messages().size(), 1) << c.name;
        EXPECT_TRUE(env.Ui().Messages()[0].startsWith("There was a problem loading the hardware settings")) << c.name;
        EXPECT_TRUE(env.Ui().Messages()[0].contains(c.reason)) << c.name;
        EXPECT_EQ(Card(1).DeviceNumber, 3) << c.name << ": the table kept";
        EXPECT_EQ(Card(2).CardType, hctNotInUse) << c.name;
    }
}

TEST(HardwareLines, SetHardwareAppliesEachActionToTheTable)
{
    struct Case { qint32 action; bool state, flash; qint32 pulseDay; };
    HardwareEnvironment env;
    Card(2).CardType = hctSerial;
    const tyDateTime now = cTimeFunctions::NowDateTime();
    // The actions run one after another on the same line, so each row also shows what it clears: 0
    // ends the flash begun by 2, and the last 1 wipes the pulse end left by 7.
    for (const Case& c : {Case{1, true, false, 0}, Case{2, true, true, 0}, Case{0, false, false, 0},
                          Case{3, true, false, now.Date}, Case{7, true, false, now.Date}, Case{1, true, false, 0}}) {
        EXPECT_TRUE(SetHardware(150, c.action)) << c.action;
        const tyHardwareLine& l = Card(2).Line[50];
        EXPECT_EQ(l.State, c.state) << c.action;
        EXPECT_EQ(l.Flash, c.flash) << c.action;
        EXPECT_EQ(l.PulseEnd.Date, c.pulseDay) << c.action;
        if (c.action == 3) {
            // Action 3 sets a pulse that ends one second from now.
            EXPECT_NEAR(cTimeFunctions::Difference(l.PulseEnd, now), 1.0, 0.01);
        }
    }
}

TEST(HardwareLines, SetHardwareRefusesNumbersOutsideTheRangeWithItsTrace)
{
    HardwareEnvironment env;
    const QString trace = env.TraceInto(10);
    // Card 1 is in use, so the refusals come from the numbers themselves and not from an absent
    // card.
    Card(1).CardType = hctSerial;
    for (qint16 n : {qint16(0), qint16(301)})
        EXPECT_FALSE(SetHardware(n, 1)) << n;
    const QString text = HardwareEnvironment::ReadText(trace);
    EXPECT_TRUE(text.contains("Start SetHardware: 0,1"));
    EXPECT_TRUE(text.contains("Start SetHardware: 301,1"));
    EXPECT_EQ(text.count("Exit SetHardware : Invalid HardwareNo"), 2);
    EXPECT_FALSE(Card(1).Line[1].State);
}

TEST(HardwareLines, HooksHearTheCardAndLineAndNothingOfAbsentCards)
{
    HardwareEnvironment env;
    RecordingCallback hook;
    SetHWCallback(&hook);
    Card(2).CardType = hctDAQNavi;
    // Card 1 is not in use: its line is not set and no hook is told of it (it used to be
    // asked about card 0, line 0).
    EXPECT_FALSE(SetHardware(5, 1));
    EXPECT_TRUE(hook.Calls.isEmpty());
    EXPECT_TRUE(SetHardware(105, 1));
    EXPECT_EQ(hook.Calls, (QStringList{"pre 2 5 1", "post 2 5 1", "process 2 5"}));
    hook.Calls.clear();
    // The hook now swaps the action it is asked about for 2, so a request to switch on ends as a
    // flash. Setting -1 turns the swap off again.
    hook.ChangeTo = 2;
    EXPECT_TRUE(SetHardware(105, 1));
    EXPECT_TRUE(Card(2).Line[5].Flash) << "the hook's action is the one applied";
    EXPECT_EQ(hook.Calls.last(), "process 2 5");
    hook.ChangeTo = -1;
    hook.Calls.clear();
    hook.CancelLine = 5;
    EXPECT_FALSE(SetHardware(105, 0));
    EXPECT_TRUE(Card(2).Line[5].State) << "a cancelled change changes nothing";
    // A cancelled change ends at "pre": no "post" or "process" follows, and SetHardware returns
    // false.
    EXPECT_EQ(hook.Calls, (QStringList{"pre 2 5 0"}));
}

TEST(HardwareLines, SetHardwareItemSetsTheMatchingLinesInOrder)
{
    HardwareEnvironment env;
    RecordingCallback hook;
    Card(1) = MakeCard(hctDAQNavi, 0, 8, 8);
    Card(3) = MakeCard(hctSerial, 1, 2, 6);
    auto assign = [](qint16 card, qint16 line, qint32 command, qint32 p1, qint32 p2, qint32 p3) {
        tyHardwareLine& l = Card(card).Line[line];
        l.CommandId = command;
        l.Param1 = p1;
        l.Param2 = p2;
        l.Param3 = p3;
    };
    assign(1, 2, 4, 3, 6, 1);    // input, matches
    assign(1, 10, 4, 3, 6, 99);  // output, matches whatever Param3 holds
    assign(1, 11, 4, 3, 7, 1);   // Param2 differs
    assign(1, 12, 4, 255, 6, 1); // a held 255 is no wildcard
    assign(3, 5, 4, 3, 6, 0);    // matches, on card 3
    assign(3, 6, 5, 3, 6, 0);    // another command
    Card(2).Line[1].CommandId = 4; // card 2 is not in use
    Card(2).Line[1].Param1 = 3;
    Card(2).Line[1].Param2 = 6;
    const qint16 p1 = 3, p2 = 6, any = 255;
    bool outputsOnly = false;
    SetHWCallback(&hook);
    SetHardwareItem(4, 1, p1, p2, any, any, outputsOnly);
    EXPECT_EQ(hook.Calls.filter("pre"), (QStringList{"pre 1 2 1", "pre 1 10 1", "pre 3 5 1"}));
    for (qint16 n : {qint16(2), qint16(10), qint16(205)})
        EXPECT_TRUE(GetHardwareLine(n).State) << n;
    for (qint16 n : {qint16(11), qint16(12), qint16(206), qint16(101)})
        EXPECT_FALSE(GetHardwareLine(n).State) << n;
    EXPECT_EQ(LinesForCommand(4, p1, p2, any, any, true), std::vector<qint16>{2});
    EXPECT_EQ(LinesForCommand(4, p1, p2, any, any, false), (std::vector<qint16>{2, 10, 205}));

    // Outputs only leaves the input alone; a cancel stops only its own line.
    hook.Calls.clear();
    hook.CancelLine = 10;
    outputsOnly = true;
    SetHardwareItem(4, 0, p1, p2, any, any, outputsOnly);
    EXPECT_TRUE(GetHardwareLine(2).State);
    EXPECT_TRUE(GetHardwareLine(10).State);
    EXPECT_FALSE(GetHardwareLine(205).State);
}
