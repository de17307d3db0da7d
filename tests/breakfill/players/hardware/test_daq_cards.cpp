/*
 * Runs the hardware manager against a simulated DAQ driver, joystick and clock, and checks both
 * what reaches the device and what comes back. A test fills entries of the global card table and
 * calls LoadSettings, which opens the devices; it then polls by hand instead of waiting for the
 * timer. Board inputs turn into line states, hook calls and signals, while states set with
 * SetHardware turn into board outputs. The manager and the card table outlive a single test, so a
 * fresh HardwareEnvironment comes before any use of them. The driver's call log is cleared where
 * only the calls of the next step should count.
 */
#include "fixtures/HardwareEnvironment.h"

#include "platform/hwio/DaqErrors.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Hardware3_FN;
using bftest::HardwareEnvironment;
using bftest::MakeCard;
using bftest::RecordingCallback;

namespace {

// Every call the simulated driver saw that starts with the word.
QStringList CallsOf(const hwio::SimulatedDaqDriver& daq, const QString& word)
{
    // The space after the word matters: without it "read" would also pick up the "readback" calls.
    return daq.Calls().filter(QRegularExpression("^" + word + " "));
}

// Calls the manager's update directly, so the number of polls is exact and does not depend on
// timer ticks.
void Poll(int times = 1)
{
    for (int i = 0; i < times; ++i)
        cHardwareManager::Instance().UpdateHardware(3);
}

} // namespace

TEST(DaqCards, NoCardsInUseGiveThreeGreyHeadersAndNoTimer)
{
    HardwareEnvironment env;
    // The flag is kept as given, but even with checking on the timer stays off, as there is no
    // card to poll.
    for (bool enable : {true, false}) {
        cHardwareManager& m = cHardwareManager::Instance();
        m.LoadSettings(enable);
        ASSERT_EQ(m.Rows().size(), 3u);
        for (int card = 1; card <= 3; ++card) {
            // Cards count from 1 and the rows from 0, hence the shift.
            const auto& row = m.Rows()[card - 1];
            EXPECT_EQ(row.Key, QString("c%1").arg(card));
            EXPECT_EQ(row.Text, "---");
            EXPECT_EQ(row.Status, QString("(Card %1)").arg(card));
            EXPECT_EQ(row.Description, "(Not in use)");
            EXPECT_EQ(row.Assigned, "---");
            EXPECT_EQ(row.Colour, cHardwareManager::hrcGrey);
            // With no line rows between the headers, the first line row is expected one past the
            // card's own header: 2, 3 and 4 for cards 1 to 3.
            EXPECT_EQ(m.FirstLineRow(card), card + 1);
        }
        EXPECT_FALSE(m.hwTimer().isActive());
        EXPECT_EQ(m.CheckingEnabled(), enable);
        EXPECT_TRUE(env.daq->Calls().isEmpty());
    }
}

TEST(DaqCards, AdvantechOutputsAreReadBackAtLoadFromEveryPartFilledPort)
{
    struct Case { qint16 outputs; QStringList ports; };
    // A part-filled port counts whole: 12 outputs fill port 0 and half of port 1, so both are
    // read, and 20 outputs need three ports.
    for (const Case& c : {Case{16, {"0", "1"}}, Case{12, {"0", "1"}}, Case{20, {"0", "1", "2"}}, Case{4, {"0"}}}) {
        HardwareEnvironment env;
        auto& board = env.daq->AddBoard(2);
        board.Outputs[0] = 0x01;
        board.Outputs[1] = 0x80;
        Card(1) = MakeCard(hctAdvantech, 2, 8, c.outputs);
        Card(1).Line[9].Inverted = true;
        Card(1).Line[10].Inverted = true;
        cHardwareManager::Instance().LoadSettings(true);
        QStringList ports;
        // A logged call reads "readback", handle, port, so the third word is the port.
        for (const QString& call : CallsOf(*env.daq, "readback"))
            ports << call.section(' ', 2, 2);
        EXPECT_EQ(ports, c.ports) << c.outputs << " outputs";
        EXPECT_FALSE(Card(1).Line[9].State) << "bit 0 set on an inverted line";
        EXPECT_FALSE(Card(1).Line[9].LastState);
        EXPECT_TRUE(Card(1).Line[10].State) << "bit 1 clear on an inverted line";
        if (c.outputs == 16) {
            EXPECT_TRUE(Card(1).Line[24].State) << "port 1 bit 7 is line 24";
            EXPECT_TRUE(Card(1).Line[24].LastState);
        }
        EXPECT_TRUE(cHardwareManager::Instance().hwTimer().isActive());
    }
}

TEST(DaqCards, AFailedOpenAsksNothingMoreAndEveryHandleIsClosed)
{
    HardwareEnvironment env;
    // One failure only: the first load cannot open this device, but the second load below can.
    env.daq->AddBoard(1).OpenFailures = 1;
    env.daq->AddBoard(3);
    Card(1) = MakeCard(hctAdvantech, 1, 8, 8);
    Card(2) = MakeCard(hctAdvantech, 3, 8, 8);
    Card(3) = MakeCard(hctAdvantech, 9, 8, 8); // no such device
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    // Only the card that opened is asked for its features and outputs.
    EXPECT_EQ(CallsOf(*env.daq, "features").size(), 1);
    EXPECT_EQ(CallsOf(*env.daq, "readback").size(), 1);
    EXPECT_EQ(env.daq->OpenCount(), 1);
    // A handle of 0 marks a card that is not open.
    EXPECT_EQ(Card(1).DriverHandle, 0);
    EXPECT_NE(Card(2).DriverHandle, 0);
    const QStringList messages = env.Ui().Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("There was a problem connecting to the Advantech Card for Hardware Card 1"));
    EXPECT_TRUE(messages[0].contains("\"Function busy.\""));
    EXPECT_TRUE(messages[1].contains("Hardware Card 3") && messages[1].contains("\"Device does not exist.\""));

    // Loading again closes what the first run opened before opening it again.
    m.LoadSettings(true);
    // Card 1 opens this time because its one failure is used up, card 2 opens again, and card 3
    // still names a device that does not exist.
    EXPECT_EQ(env.daq->OpenCount(), 2);
    // Only card 2 held a handle from the first load, so there is one close.
    EXPECT_EQ(CallsOf(*env.daq, "close").size(), 1);
    cHardwareManager::Unload();
    EXPECT_EQ(env.daq->OpenCount(), 0);
    EXPECT_EQ(Card(1).DriverHandle, 0);
    EXPECT_EQ(Card(2).DriverHandle, 0);
}

TEST(DaqCards, APollReadsInputsWritesChangedPortsAndTellsTheHook)
{
    HardwareEnvironment env;
    RecordingCallback hook;
    SetHWCallback(&hook);
    auto& board = env.daq->AddBoard(0);
    Card(2) = MakeCard(hctDAQNavi, 0, 12, 16);
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    // Drops the calls made by the load, so that those found below come from the poll alone.
    env.daq->ClearCalls();
    QSignalSpy changes(&cHardwareLineEvents::Instance(), &cHardwareLineEvents::InputChanged);

    board.Inputs[0] = 0x05; // lines 1 and 3
    board.Inputs[1] = 0xFF; // lines 9 to 12 (13 to 16 of the port are outputs)
    Poll();
    QStringList reads, writes;
    for (const QString& call : CallsOf(*env.daq, "read"))
        reads << call.section(' ', 2, 2);
    for (const QString& call : CallsOf(*env.daq, "write"))
        writes << call.section(' ', 2, 2);
    EXPECT_EQ(reads, (QStringList{"0", "1"})) << "12 inputs are two ports";
    EXPECT_EQ(writes, (QStringList{"0", "1"})) << "the first poll writes every port";
    for (int line : {1, 3, 9, 10, 11, 12})
        EXPECT_TRUE(Card(2).Line[line].State) << line;
    for (int line : {2, 4, 8, 13, 16})
        EXPECT_FALSE(Card(2).Line[line].State) << line;
    // A changed input gives "process" alone, in line order, without the "pre" and "post" that
    // SetHardware brings.
    EXPECT_EQ(hook.Calls, (QStringList{"process 2 1", "process 2 3", "process 2 9", "process 2 10", "process 2 11",
                                       "process 2 12"}));
    ASSERT_EQ(changes.size(), 6);
    EXPECT_EQ(changes[0][0].value<qint16>(), 101);
    EXPECT_EQ(changes[0][1].toBool(), true);

    // Unchanged inputs and outputs: nothing told, nothing written.
    hook.Calls.clear();
    env.daq->ClearCalls();
    Poll();
    EXPECT_TRUE(hook.Calls.isEmpty());
    EXPECT_TRUE(CallsOf(*env.daq, "write").isEmpty());

    // Output line 13 is bit 0 of output port 0, line 21 bit 0 of port 1.
    SetHardware(113, 1);
    SetHardware(121, 1);
    Card(2).Line[14].Inverted = true;
    Poll();
    EXPECT_EQ(board.Outputs[0], 0x03);
    EXPECT_EQ(board.Outputs[1], 0x01);
}

TEST(DaqCards, AFailedReadMarksTheLinesUnknownAndIsReportedOnceUntilItRecovers)
{
    HardwareEnvironment env;
    auto& board = env.daq->AddBoard(0);
    // Both cards use board 0, so one setting fails the reads of both. Card 1 reads two ports and
    // card 2 one, which makes the three messages expected below.
    Card(1) = MakeCard(hctDAQNavi, 0, 16, 0);
    Card(2) = MakeCard(hctAdvantech, 0, 8, 0);
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    board.Inputs[0] = 0x01;
    board.Inputs[1] = 0x01;
    Poll();
    ASSERT_TRUE(Card(1).Line[1].State);
    ASSERT_TRUE(Card(1).Line[9].State);

    QSignalSpy known(&cHardwareLineEvents::Instance(), &cHardwareLineEvents::InputKnown);
    // A count of -1 makes every read fail until it is set back to 0.
    board.ReadFailures = -1;
    // The input drops while it cannot be read, so the change may show only after recovery.
    board.Inputs[0] = 0x00;
    Poll(5);
    // The old state is not taken from a byte that was never read: the lines are unknown.
    for (int line : {1, 9, 16}) {
        EXPECT_TRUE(Card(1).Line[line].Unknown) << line;
        EXPECT_EQ(cHardwareManager::StatusText(Card(1).Line[line]), "Unknown") << line;
    }
    EXPECT_TRUE(Card(2).Line[1].Unknown);
    const QStringList messages = env.Ui().Messages();
    ASSERT_EQ(messages.size(), 3) << "once per port over five polls: " << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith(
        "There was a problem reading the inputs of the Advantech DAQNavi card for Hardware Card 1 "
        "(Advantech Card-DAQNavi)"));
    EXPECT_TRUE(messages[0].contains("\"Device I/O timeout.\""));
    EXPECT_TRUE(messages[2].startsWith("There was a problem reading data from the Advantech Card for Hardware Card 2"));
    // One signal for each input line, 16 on card 1 and 8 on card 2. Five failed polls do not
    // repeat it, since a line becomes unknown only once.
    EXPECT_EQ(known.size(), 16 + 8);

    board.ReadFailures = 0;
    Poll();
    EXPECT_FALSE(Card(1).Line[1].Unknown);
    EXPECT_FALSE(Card(1).Line[1].State);
    EXPECT_TRUE(Card(1).Line[9].State);
    board.ReadFailures = -1;
    Poll();
    // Three messages from the first run of failures and three from this one; the good poll between
    // them is what allows a second report.
    EXPECT_EQ(env.Ui().Messages().size(), 6) << "a new failure after recovery is reported again";
}

TEST(DaqCards, AFailedWriteIsRetriedOnceAndReportedOnceNamingTheCard)
{
    HardwareEnvironment env;
    auto& board = env.daq->AddBoard(4);
    Card(3) = MakeCard(hctDAQNavi, 4, 0, 8);
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    // The first poll writes every port whether changed or not. Getting it out of the way means the
    // writes counted below come from SetHardware.
    Poll();
    SetHardware(201, 1);

    board.WriteFailures = 1; // the retry works
    env.daq->ClearCalls();
    Poll();
    // The failed write and the retry that worked. A failure mended within the same poll is not
    // reported.
    EXPECT_EQ(CallsOf(*env.daq, "write").size(), 2);
    EXPECT_EQ(board.Outputs[0], 0x01);
    EXPECT_TRUE(env.Ui().Messages().isEmpty());

    board.WriteFailures = -1;
    SetHardware(201, 0);
    env.daq->ClearCalls();
    Poll(4);
    // Four polls with two tries each make eight writes. The value stays pending while the writes
    // fail, yet only one message appears.
    EXPECT_EQ(CallsOf(*env.daq, "write").size(), 8) << "tried and retried on each poll until it works";
    const QStringList messages = env.Ui().Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "There was a problem updating the outputs on the Advantech DAQNavi card Hardware Card 3 "
                           "(Advantech Card-DAQNavi), and the error message was:\n\nDevice I/O timeout.");
    EXPECT_EQ(env.Ui().Records().back().style, platform::vbExclamation);

    // The pending value from SetHardware(201, 0) goes out as soon as writes work again, with no
    // new call to set it.
    board.WriteFailures = 0;
    Poll();
    EXPECT_EQ(board.Outputs[0], 0x00);
    m.SetSilent(true);
    board.WriteFailures = -1;
    SetHardware(201, 1);
    Poll();
    // The messages were not cleared, so the 1 is the earlier report and the silent failure added
    // none.
    EXPECT_EQ(env.Ui().Messages().size(), 1) << "a silent manager only traces";
}

TEST(DaqCards, AdvantechWritesAreRetriedAndReadBackFromThePortWritten)
{
    HardwareEnvironment env;
    auto& board = env.daq->AddBoard(0);
    board.BoardId = 8; // output ports follow the input ports
    Card(1) = MakeCard(hctAdvantech, 0, 16, 8);
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    EXPECT_EQ(Card(1).BoardId, 8);
    // The load reads back only the output port, at its shifted place.
    EXPECT_EQ(CallsOf(*env.daq, "readback"), (QStringList{QString("readback %1 2").arg(Card(1).DriverHandle)}));
    SetHardware(17, 1);
    env.daq->ClearCalls();
    Poll();
    const QString h = QString::number(Card(1).DriverHandle);
    EXPECT_EQ(CallsOf(*env.daq, "write"), (QStringList{"write " + h + " 2 255 1"}));
    EXPECT_EQ(CallsOf(*env.daq, "readback"), (QStringList{"readback " + h + " 2", "readback " + h + " 2"}));
    EXPECT_EQ(board.Outputs[2], 0x01);
    EXPECT_EQ(m.LastPortValue(1, 3), 1);
    EXPECT_TRUE(env.Ui().Messages().isEmpty());

    // A port that does not follow the write: rewritten on each poll, reported once.
    board.StuckOutputs.insert(2);
    SetHardware(18, 1);
    env.daq->ClearCalls();
    Poll(3);
    EXPECT_EQ(CallsOf(*env.daq, "write").size(), 3);
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    EXPECT_TRUE(env.Ui().Messages()[0].startsWith(
        "There was a problem updating the outputs on the Advantech Card for Hardware Card 1"));
    EXPECT_TRUE(env.Ui().Messages()[0].contains("Port 2 shows 1 after 3 was written."));

    // Two failed writes in one poll: both tries made, one report.
    board.StuckOutputs.clear();
    board.WriteFailures = 2;
    SetHardware(19, 1);
    env.daq->ClearCalls();
    env.Ui().Clear();
    Poll();
    EXPECT_EQ(CallsOf(*env.daq, "write").size(), 2);
    Poll();
    EXPECT_EQ(board.Outputs[2], 0x07) << "the next poll writes it";
}

TEST(DaqCards, PulsesEndAndFlashesFollowTheClock)
{
    HardwareEnvironment env;
    auto& board = env.daq->AddBoard(0);
    Card(1) = MakeCard(hctDAQNavi, 0, 0, 8);
    Card(1).Line[3].Inverted = true;
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    SetHardware(1, 3);
    SetHardware(2, 2);
    SetHardware(3, 2);
    struct Step { int ms; quint8 outputs; bool pulseRunning; };
    // The clock starts at a whole second: hundredths 0 to 12 are the flash's on half.
    for (const Step& s : {Step{0, 0x03, true}, Step{130, 0x05, true}, Step{250, 0x03, true}, Step{890, 0x05, true},
                          Step{1000, 0x02, false}, Step{1130, 0x04, false}}) {
        env.clock->Set(QDateTime(QDate(2026, 12, 19), QTime(14, 3, 27, 0)).addMSecs(s.ms));
        Poll();
        EXPECT_EQ(board.Outputs[0], s.outputs) << s.ms << " ms";
        // A PulseEnd date above 0 means that a pulse is running; it goes back to 0 when the pulse
        // ends.
        EXPECT_EQ(Card(1).Line[1].PulseEnd.Date > 0, s.pulseRunning) << s.ms << " ms";
    }
    EXPECT_FALSE(Card(1).Line[1].State);

    // Without checking nothing is touched and pulses do not end.
    SetHardware(1, 3);
    m.SetCheckingEnabled(false);
    env.daq->ClearCalls();
    env.clock->AdvanceMs(5000);
    Poll();
    EXPECT_TRUE(env.daq->Calls().isEmpty());
    EXPECT_TRUE(Card(1).Line[1].State);
}

TEST(DaqCards, ProbesReportSelectionFailuresAndErrorTextsCoverTheTable)
{
    HardwareEnvironment env;
    env.daq->AddBoard(0);
    bool silent = false;
    // Mode 1 probes the input side and mode 2 the output side, as the two messages below show.
    EXPECT_EQ(GetDAQNaviStatus(0, 3, silent), 0);
    EXPECT_TRUE(env.daq->Calls().isEmpty()) << "mode 3 calls nothing";
    EXPECT_EQ(GetDAQNaviStatus(0, 1, silent), 0);
    EXPECT_EQ(GetDAQNaviStatus(0, 2, silent), 0);
    EXPECT_EQ(env.daq->OpenCount(), 0) << "probes let the device go";
    // Device 7 was never added, so selecting it fails: the probe gives -1 and shows a message for
    // its direction.
    EXPECT_EQ(GetDAQNaviStatus(7, 1, silent), -1);
    EXPECT_EQ(GetDAQNaviStatus(7, 2, silent), -1);
    ASSERT_EQ(env.Ui().Messages().size(), 2);
    EXPECT_TRUE(env.Ui().Messages()[0].startsWith(
        "There was a problem setting the Advantech DAQ Selected Device to read the input status"));
    EXPECT_TRUE(env.Ui().Messages()[1].startsWith(
        "There was a problem setting the Advantech DAQ Selected Device to read the output status"));

    qint16 card = 2;
    qint32 port = 0;
    quint8 data = 5;
    env.daq->ClearCalls();
    // No settings were loaded, so card 2 has no bound control. Both functions answer with an error
    // code and never reach the driver.
    EXPECT_EQ(WriteDAQOutputPort(card, port, data), hwio::daqUndefinedError);
    EXPECT_EQ(ReadDAQInputPort(card, port, data), hwio::daqUndefinedError);
    EXPECT_TRUE(env.daq->Calls().isEmpty()) << "an unbound control is not called";

    struct Case { quint32 code; const char* text; };
    // The codes include both sides of each range's end: 0xA0000005 has a text and 0xA0000006 none,
    // 0xE000001D has one and 0xE000001E none. A code outside the table gives an empty text.
    for (const Case& c : {Case{0, "Success."}, Case{0xA0000000u, "Warning: Intr not available."},
                          Case{0xA0000005u, "Warning: Vrg of group not the same."}, Case{0xE0000000u, "Handle not valid."},
                          Case{0xE0000015u, "Device does not exist."}, Case{0xE000001Du, "Signature does not match."},
                          Case{0xE000FFFFu, "Undefined error."}, Case{0xE000001Eu, ""}, Case{1, ""},
                          Case{0xA0000006u, ""}})
        EXPECT_EQ(GetDAQErrorText(c.code), c.text) << std::hex << c.code;
}

TEST(DaqCards, JoystickButtonsPointOfViewAndAxesBecomeLines)
{
    HardwareEnvironment env;
    RecordingCallback hook;
    SetHWCallback(&hook);
    tyHardwareCard js = MakeCard(hctJoystick, 0, 4, 0);
    js.NumberPOVLines = 5;
    js.NumberLines = 9;
    Card(1) = js;
    cHardwareManager& m = cHardwareManager::Instance();
    m.SetAnalogueHardware(true);
    m.LoadSettings(true);
    EXPECT_TRUE(m.hwTimer().isActive());
    env.joystick->State.Buttons = 0b1010;
    env.joystick->State.POV = 18000;
    env.joystick->State.Axes[0] = 65535;
    Poll();
    for (int line : {2, 4, 6})
        EXPECT_TRUE(Card(1).Line[line].State) << line;
    for (int line : {1, 3, 5, 7, 8, 9})
        EXPECT_FALSE(Card(1).Line[line].State) << line;
    // Axes count from 0 and analogue values from 1. The first axis at 65535 gives 4, while the
    // second, left where it started, gives 2.
    EXPECT_EQ(Card(1).AnalogueValue[1], 4);
    EXPECT_EQ(Card(1).AnalogueValue[2], 2);
    EXPECT_TRUE(hook.Calls.contains("analogue 1 1"));
    EXPECT_TRUE(hook.Calls.contains("process 1 6"));
    env.joystick->State.POV = hwio::joyPOVCentred;
    Poll();
    for (int line = 5; line <= 9; ++line)
        EXPECT_FALSE(Card(1).Line[line].State) << line;
    env.joystick->Failing = true;
    env.joystick->State.Buttons = 0;
    Poll();
    EXPECT_TRUE(Card(1).Line[2].State) << "a joystick that cannot be read is skipped";
    EXPECT_TRUE(env.Ui().Messages().isEmpty());
}

TEST(DaqCards, ADAQNaviCardThatCannotBeBoundIsReportedPerDirection)
{
    HardwareEnvironment env;
    // A missing device gives four messages: selection and then initialisation fail for input, and
    // the same again for output.
    Card(1) = MakeCard(hctDAQNavi, 5, 8, 8); // no device 5
    auto& board = env.daq->AddBoard(1);
    // The probe runs before the control is bound and uses up this one failure, so card 2 is bound
    // normally afterwards.
    board.ReadFailures = 1; // the input probe's read
    Card(2) = MakeCard(hctDAQNavi, 1, 8, 8);
    cHardwareManager& m = cHardwareManager::Instance();
    m.LoadSettings(true);
    const QStringList messages = env.Ui().Messages();
    ASSERT_EQ(messages.size(), 4) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith("There was a problem setting the Advantech DAQ Selected Device to read the "
                                       "input status"));
    EXPECT_TRUE(messages[1].startsWith("There was a problem initialising the Advantech DAQ Device (5) for input"));
    EXPECT_TRUE(messages[2].startsWith("There was a problem setting the Advantech DAQ Selected Device to read the "
                                       "output status"));
    EXPECT_TRUE(messages[3].startsWith("There was a problem initialising the Advantech DAQ Device (5) for output"));
    EXPECT_EQ(m.ProbeText(), "DAQNavi device 2 for input : Device I/O timeout.\n") << "a returned code is not shown";
    EXPECT_FALSE(m.ctlDAQInput(1).Initialised());
    EXPECT_TRUE(m.ctlDAQInput(2).Initialised());
    EXPECT_TRUE(m.ctlDAQOutput(2).Initialised());
    EXPECT_TRUE(m.hwTimer().isActive());
    // The two opens are card 2's input and output controls; card 1 never opened anything.
    EXPECT_EQ(env.daq->OpenCount(), 2) << "probes let go, the bound controls stay";
}

TEST(DaqCards, ATableFilledPastItsLimitsIsPolledWithinItsLines)
{
    // Settings are checked when they are loaded; a table written directly still never
    // reaches past line 100.
    HardwareEnvironment env;
    auto& board = env.daq->AddBoard(0, 16);
    board.Inputs.assign(16, 0xFF);
    Card(1) = MakeCard(hctDAQNavi, 0, 100, 0);
    Card(1).NumberInputs = 120;
    Card(2) = MakeCard(hctAdvantech, 0, 96, 0);
    Card(2).NumberOutputs = 16;
    cHardwareManager::Instance().LoadSettings(true);
    Poll();
    EXPECT_TRUE(Card(1).Line[100].State);
    EXPECT_TRUE(Card(2).Line[96].State);
}

// Lines lit by the program go off when the manager closes the cards (the program's end), and
// an inverted line goes high: on the DAQ cards through the driver and the DAQNavi controls.
TEST(DaqCards, ClosingSetsEveryOutputAtRestFirst)
{
    for (const qint32 type : {hctAdvantech, hctDAQNavi}) {
        SCOPED_TRACE(type);
        // Built anew for each card type, so the second pass starts without the first one's board,
        // table or open devices.
        HardwareEnvironment env;
        auto& board = env.daq->AddBoard(0);
        Card(1) = MakeCard(type, 0, 8, 16);
        cHardwareManager::Instance().LoadSettings(true);
        // Leaves the explicit Poll as the only update, so the outputs cannot change between the
        // checks.
        cHardwareManager::Instance().hwTimer().stop();
        // After the load, which reads an Advantech card's outputs back as line states.
        Card(1).Line[10].Inverted = true;
        SetHardware(9, 1);
        SetHardware(17, 1);
        Poll();
        const qint16 port0 = DeviceOutputPort(Card(1), 0), port1 = DeviceOutputPort(Card(1), 1);
        ASSERT_EQ(board.Outputs[size_t(port0)], 0x03) << "line 9 on, line 10 inverted and off";
        ASSERT_EQ(board.Outputs[size_t(port1)], 0x01);
        cHardwareManager::Unload();
        EXPECT_EQ(board.Outputs[size_t(port0)], 0x02) << "only the inverted line high";
        EXPECT_EQ(board.Outputs[size_t(port1)], 0x00);
        EXPECT_EQ(env.daq->OpenCount(), 0);
    }
}
