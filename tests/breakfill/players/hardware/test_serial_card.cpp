/*
 * Runs the serial I/O card against a pseudo-terminal that plays the card, so both the bytes sent
 * and the replies handled are real traffic. SerialFixture maps port 2 to that terminal and fills
 * card 1, after which LoadSettings opens and configures the port. Polls then write outputs and ask
 * for inputs, and replies come back through the event loop into a text buffer from which whole
 * messages are taken. Most tests stop the timer and poll by hand, and wait for replies before
 * checking lines. Other tests cover lost ports, closing and the buffer helpers alone.
 */
#include "fixtures/HardwareEnvironment.h"

#include "breakfill/players/hardware/SerialCardFN.h"
#include "breakfill/players/hardware/frmHardwareManager3.h"
#include "platform/hwio/cPtySerialCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <time.h>

using namespace Hardware3_FN;
using bftest::HardwareEnvironment;
using bftest::MakeCard;
using bftest::RecordingCallback;

namespace {

// A serial card on port 2 (card 1) at the far end of a pseudo-terminal: lines 1 and 3 are
// inputs, 2 and 4 to 8 outputs.
struct SerialFixture : HardwareEnvironment {
    // With answering off the card only listens, so the replies in a test are exactly the bytes it
    // sends itself. The port path and the card table must be ready before LoadSettings, which
    // opens the port from them.
    SerialFixture(bool answering = true)
    {
        EXPECT_TRUE(card.IsOpen());
        card.SetAnswering(answering);
        hwio::SetSerialPortPath(2, card.SlavePath());
        Card(1) = MakeCard(hctSerial, 2, 0, 0);
        // MakeCard is given no inputs or outputs because here they are mixed. The line count and
        // each line's type are set by hand instead.
        Card(1).NumberLines = 8;
        for (int line = 1; line <= 8; ++line)
            Card(1).Line[line].LineType = (line == 1 || line == 3) ? hltInput : hltOutput;
        SetHWCallback(&hook);
    }
    cHardwareManager& Manager() { return cHardwareManager::Instance(); }
    // Sends bytes as the card and waits until the manager has taken them.
    void CardSends(const QByteArray& bytes)
    {
        card.Send(bytes);
        // An empty terminal only shows that the bytes were read. The short settling afterwards
        // gives the event loop time to act on them.
        EXPECT_TRUE(WaitFor([&] { return card.PendingForProgram() == 0; }));
        Settle(10);
    }
    hwio::cPtySerialCard card;
    RecordingCallback hook;
};

} // namespace

TEST(SerialCard, OpeningAndPollingSendTheProtocolsBytes)
{
    SerialFixture f(false);
    f.Manager().LoadSettings(true);
    ASSERT_TRUE(f.Manager().commSerialPort(1)->isOpen());
    ASSERT_TRUE(f.card.WaitForMessages(1));
    EXPECT_EQ(f.card.Received(), QByteArray("!C5\r"));
    EXPECT_TRUE(f.Manager().hwTimer().isActive());
    f.Manager().hwTimer().stop(); // polls by hand from here

    f.card.ClearReceived();
    f.Manager().UpdateHardware(3);
    // WaitForMessages counts from the start of the test, and ClearReceived does not reset it: one
    // configuration, then an output write and an input request make 3.
    ASSERT_TRUE(f.card.WaitForMessages(3));
    EXPECT_EQ(f.card.Received(), QByteArray("!W0\r!R\r")) << "the first poll writes the outputs";

    // Output lines 2 and 4, with line 5 inverted: 2 + 8 + 16.
    SetHardware(2, 1);
    SetHardware(4, 1);
    Card(1).Line[5].Inverted = true;
    f.card.ClearReceived();
    f.Manager().UpdateHardware(3);
    ASSERT_TRUE(f.card.WaitForMessages(5));
    EXPECT_EQ(f.card.Received(), QByteArray("!W26\r!R\r"));

    // Unchanged outputs are not sent again; outputs only: no inputs request.
    f.card.ClearReceived();
    // The argument chooses the work: 2 handles the outputs alone, while 3 as above also asks for
    // the inputs.
    f.Manager().UpdateHardware(2);
    // There is no message to wait for when nothing should be sent, so a fixed time has to pass
    // before the check.
    HardwareEnvironment::Settle(50);
    EXPECT_EQ(f.card.Received(), QByteArray());
    SetHardware(2, 0);
    SetHardware(4, 0);
    Card(1).Line[5].Inverted = false;
    f.Manager().UpdateHardware(2);
    ASSERT_TRUE(f.card.WaitForMessages(6));
    EXPECT_EQ(f.card.Received(), QByteArray("!W0\r"));
    f.Manager().UpdateHardware(2);
    HardwareEnvironment::Settle(50);
    EXPECT_EQ(f.card.Received(), QByteArray("!W0\r")) << "all off is sent once";
}

TEST(SerialCard, AnInputsReportSetsTheInputLinesAndRaisesEvents)
{
    SerialFixture f;
    f.Manager().LoadSettings(true);
    f.Manager().hwTimer().stop();
    QSignalSpy changes(&cHardwareLineEvents::Instance(), &cHardwareLineEvents::InputChanged);
    f.card.SetInputs(5);
    f.Manager().UpdateHardware(3);
    ASSERT_TRUE(HardwareEnvironment::WaitFor([&] { return Card(1).Line[1].State; }));
    EXPECT_TRUE(Card(1).Line[3].State);
    // One report is worked through in line order, with one callback for each line that changed.
    EXPECT_EQ(f.hook.Calls.filter("process"), (QStringList{"process 1 1", "process 1 3"}));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[1][0].value<qint16>(), 3);
    EXPECT_TRUE(changes[1][1].toBool());

    struct Case { const char* name; QList<QByteArray> pieces; bool line1, line3; QString buffer; };
    const Case cases[] = {
        {"lower case", {"!i4\r"}, false, true, ""},
        {"stray characters first", {"xy!I1\r"}, true, false, ""},
        {"split over two events", {"!I", "4"}, true, false, "!I4"},
        {"completed", {"\r"}, false, true, ""},
        {"other replies ignored", {"!A\r!N5\r!Q\r"}, false, true, ""},
        {"noise without a start", {"garbage"}, false, true, ""},
        {"beyond eight bits", {"!I257\r"}, true, false, ""},
    };
    for (const Case& c : cases) {
        for (const QByteArray& piece : c.pieces)
            f.CardSends(piece);
        EXPECT_EQ(Card(1).Line[1].State, c.line1) << c.name << " " << f.Manager().SerialBuffer(1).toStdString();
        EXPECT_EQ(Card(1).Line[3].State, c.line3) << c.name;
        EXPECT_EQ(f.Manager().SerialBuffer(1), c.buffer) << c.name;
    }

    // Two reports in one event are applied in order: line 1 goes on and off again.
    f.CardSends("!I0\r");
    f.hook.Calls.clear();
    f.CardSends("!I1\r!I0\r");
    EXPECT_FALSE(Card(1).Line[1].State);
    EXPECT_EQ(f.hook.Calls, (QStringList{"process 1 1", "process 1 1"}));

    // An inverted input whose bit is clear is on.
    Card(1).Line[3].Inverted = true;
    f.CardSends("!I0\r");
    EXPECT_TRUE(Card(1).Line[3].State);
}

TEST(SerialCard, WithCheckingOffTextIsKeptButNoLineChanges)
{
    SerialFixture f(false);
    // Loading with false leaves checking off. Text before the "!" is dropped all the same, but the
    // whole message stays in the buffer unhandled.
    f.Manager().LoadSettings(false);
    f.CardSends("zz!I5\r");
    EXPECT_FALSE(Card(1).Line[1].State);
    EXPECT_EQ(f.Manager().SerialBuffer(1), "!I5\r");
    f.Manager().SetCheckingEnabled(true);
    // Any new bytes start the handling of what was kept. The waiting "!I5" sets the lines, and the
    // unfinished "!A" stays behind for its line end.
    f.CardSends("!A");
    EXPECT_TRUE(Card(1).Line[1].State);
    EXPECT_EQ(f.Manager().SerialBuffer(1), "!A");
}

TEST(SerialCard, TheBufferIsCappedAlsoWhileCheckingIsOff)
{
    SerialFixture f(false);
    // The pseudo-terminal holds a few kilobytes: long talk goes in pieces.
    const auto sendInPieces = [&](const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size(); at += 1024)
            f.CardSends(bytes.mid(at, 1024));
    };
    f.Manager().LoadSettings(false);
    f.Manager().hwTimer().stop();
    QByteArray many;
    // Four bytes each make 40,000 bytes in all. The last index, 9999, is odd, so the text ends
    // with "!I1" and then "!I0".
    for (int i = 0; i < 10000; ++i)
        many += i % 2 ? "!I0\r" : "!I1\r";
    sendInPieces(many);
    EXPECT_LE(f.Manager().SerialBuffer(1).size(), SerialCardFN::BufferLimit) << "10,000 waiting messages";
    EXPECT_TRUE(f.Manager().SerialBuffer(1).endsWith("!I1\r!I0\r")) << "the newest are kept";
    // The hard case for the cap: after the one whole message there is no line end left at which
    // older text could be cut.
    sendInPieces("!I5\r!" + QByteArray(100000, 'X'));
    EXPECT_LE(f.Manager().SerialBuffer(1).size(), SerialCardFN::BufferLimit) << "a line end, then 100,000 bytes";
    EXPECT_FALSE(Card(1).Line[1].State);
    // Checked again, a burst longer than the cap is handled message by message.
    f.Manager().SetCheckingEnabled(true);
    f.hook.Calls.clear();
    QByteArray burst;
    for (int i = 0; i < 200; ++i)
        burst += i % 2 ? "!I0\r" : "!I1\r";
    // The leading line end closes whatever noise is still waiting, so that the first report is not
    // joined to it. The burst of 200 reports is 800 bytes long, more than three times the cap of
    // 256.
    f.CardSends("\r" + burst + "!I5\r");
    EXPECT_EQ(f.hook.Calls.size(), 202) << "every report of the burst reached line 1, then lines 1 and 3";
    EXPECT_TRUE(Card(1).Line[1].State);
    EXPECT_TRUE(Card(1).Line[3].State);

    // The cap as a table: what stays of a buffer after one piece arrives.
    struct Case {
        const char* name;
        QByteArray before, piece;
        int dropped;
        QString left;
    };
    const QByteArray full = QByteArray("!I1\r").repeated(64); // exactly the cap
    // Whole messages are dropped from the front until the rest fits into 256. In the third case 4
    // + 301 = 305 characters arrive, and without the first message 301 are still too many with no
    // line end, so all go. In the last case 4 + 4 + 251 = 259, and dropping one message leaves
    // 255, which fits.
    const Case cases[] = {
        {"at the cap", {}, full, 0, QString::fromLatin1(full)},
        {"one message over", full, "!I7\r", 4, QString::fromLatin1(full.mid(4) + "!I7\r")},
        {"line end then noise", "!I2\r", "!" + QByteArray(300, 'X'), 305, ""},
        {"long tail after messages", "!I2\r!I3\r", "!" + QByteArray(250, 'Y'), 4, "!I3\r!" + QString(250, 'Y')},
    };
    for (const Case& c : cases) {
        QString buffer = QString::fromLatin1(c.before);
        // Append returns how many characters it dropped and changes the buffer in place.
        EXPECT_EQ(SerialCardFN::Append(buffer, c.piece), c.dropped) << c.name;
        EXPECT_EQ(buffer, c.left) << c.name;
        EXPECT_LE(buffer.size(), SerialCardFN::BufferLimit) << c.name;
    }
}

TEST(SerialCard, ReportsForOutputsBringTheirLastStateUpToDate)
{
    SerialFixture f;
    for (int line = 1; line <= 8; ++line)
        Card(1).Line[line].LineType = hltOutput;
    f.Manager().LoadSettings(true);
    f.Manager().hwTimer().stop();
    SetHardware(2, 1);
    f.hook.Calls.clear();
    f.CardSends("!I255\r");
    EXPECT_FALSE(Card(1).Line[1].State);
    EXPECT_TRUE(Card(1).Line[2].LastState);
    EXPECT_EQ(f.hook.Calls, (QStringList{"process 1 2"}));
}

TEST(SerialCard, ACardThatStopsAnsweringIsSaidOnceOnItsRowAndInTheTraceWithNoBoxAndKeepsItsLines)
{
    SerialFixture f(false);
    const QString trace = f.TraceInto(5);
    // Unloads the window on every way out, also after a failed assertion. Being declared after the
    // fixture it is destroyed before it, so the port closes while the simulated card still exists.
    struct Unload {
        ~Unload() { frmHardwareManager3::UnloadWindow(); }
    } unload;
    frmHardwareManager3& w = frmHardwareManager3::Instance();
    f.Manager().LoadSettings(true);
    f.Manager().hwTimer().stop();
    w.Restore();
    // Looks the row up at each use, so that no item pointer is held while polls and replies update
    // the list.
    auto header = [&w]() -> QTreeWidgetItem* {
        for (int i = 0; i < w.lvwHardware->topLevelItemCount(); ++i)
            if (w.lvwHardware->topLevelItem(i)->data(0, Qt::UserRole).toString() == "c1")
                return w.lvwHardware->topLevelItem(i);
        return nullptr;
    };
    ASSERT_NE(header(), nullptr);
    const QString description = header()->text(2);
    f.CardSends("!I1\r");
    ASSERT_TRUE(Card(1).Line[1].State);

    const QString silent = "Serial I/O card of Hardware Card 1 on " + f.card.SlavePath() + " has not answered for 1000 ms";
    // Three times the allowed number of unanswered polls, so a notice repeated at each limit would
    // show up as more than one.
    for (int i = 0; i < 3 * cHardwareManager::SerialAnswerPolls; ++i)
        f.Manager().UpdateHardware(3);
    // The configuration, the first write of the outputs and one input request for each poll. The
    // outputs do not change, so they are not written again.
    ASSERT_TRUE(f.card.WaitForMessages(1 + 1 + 3 * cHardwareManager::SerialAnswerPolls)) << "asked at every poll";
    EXPECT_TRUE(f.Ui().Messages().isEmpty()) << f.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(Card(1).Line[1].State) << "the lines are kept as they were";
    EXPECT_FALSE(Card(1).Line[1].Unknown);
    EXPECT_FALSE(Card(1).Line[3].Unknown);
    EXPECT_EQ(HardwareEnvironment::ReadText(trace).count(silent), 1);
    EXPECT_EQ(header()->text(2), description + " - has not answered for 1000 ms");

    // An answer ends the silence: the row gets its plain description back and the trace says so.
    f.CardSends("!I0\r");
    EXPECT_FALSE(Card(1).Line[1].State);
    EXPECT_EQ(header()->text(2), description);
    EXPECT_TRUE(HardwareEnvironment::ReadText(trace).contains("Serial I/O card of Hardware Card 1 on " +
                                                              f.card.SlavePath() + " answers again"));
    // The loop runs once more than the limit, so the count must have started again at the answer.
    // The trace then holds a second notice.
    for (int i = 0; i <= cHardwareManager::SerialAnswerPolls; ++i)
        f.Manager().UpdateHardware(3);
    EXPECT_TRUE(f.Ui().Messages().isEmpty());
    EXPECT_EQ(HardwareEnvironment::ReadText(trace).count(silent), 2) << "silent again after answering";
    EXPECT_EQ(header()->text(2), description + " - has not answered for 1000 ms");
}

// The adapter pulled out while the card is polled every 100 ms: the port is closed once, the
// card's row says it is not answering, no box is shown and the program does not spin; it is
// tried again now and then and taken up again when the device is back, under a new name.
TEST(SerialCard, APortThatGoesAwayIsClosedOnceTriedGentlyAndReopenedWhenItIsBack)
{
    SerialFixture f;
    const QString trace = f.TraceInto(5);
    f.Manager().LoadSettings(true);
    // The same QSerialPort object serves the card before the loss and after the return, so this
    // pointer stays usable through the whole test.
    QSerialPort* port = f.Manager().commSerialPort(1);
    ASSERT_TRUE(port->isOpen());
    ASSERT_TRUE(f.Manager().hwTimer().isActive());
    ASSERT_TRUE(f.card.WaitForMessages(1));
    const QString description = f.Manager().Rows()[0].Description;
    // Kept before unplugging, because the notice in the trace names the path on which the card was
    // lost.
    const QString oldPath = f.card.SlavePath();

    f.card.Unplug();
    // Processor time of this thread only. Time spent asleep in the event loop does not count, so a
    // handler that kept firing on the dead port would show as a high value.
    const auto threadSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double cpuBefore = threadSeconds();
    QElapsedTimer wall;
    wall.start();
    // The program's own event loop, which sleeps when nothing is to be done.
    QEventLoop loop;
    // At one poll every 100 ms this leaves room for about 15 polls after the loss, and the trace
    // may still hold only one notice.
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = threadSeconds() - cpuBefore;
    // The limit is 30 percent of the time that passed, about 0.45 s for a run of 1.5 s.
    EXPECT_LT(cpu, 0.3 * double(wall.elapsed()) / 1000.0) << "the event loop spun for " << cpu << " s";
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(f.Manager().SerialLost(1));
    EXPECT_EQ(HardwareEnvironment::ReadText(trace).count("Serial I/O card of Hardware Card 1 on " + oldPath + " was lost"), 1);
    EXPECT_EQ(f.Manager().Rows()[0].Description, description + " - not answering: its port was lost");
    EXPECT_TRUE(f.Ui().Messages().isEmpty()) << f.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(f.Manager().serialRetryTimer(1).isActive());
    // Attempts are at least a second apart, so a missing device is not opened again at every poll.
    EXPECT_GE(f.Manager().serialRetryTimer(1).interval(), 1000);

    // The number of messages so far is the index of the first one after the return, which must be
    // the configuration.
    const qsizetype before = f.card.Messages().size();
    ASSERT_TRUE(f.card.Plug());
    // Back under another name, which the settings now give.
    const QString newPath = f.File("ttyUSB1");
    ASSERT_TRUE(QFile::link(f.card.SlavePath(), newPath));
    hwio::SetSerialPortPath(2, newPath);
    // The retry reads the path again, otherwise it would go on trying the old name. Three retry
    // intervals leave room for an attempt that falls just before the link is made.
    ASSERT_TRUE(HardwareEnvironment::WaitFor([&] { return port->isOpen(); }, 3 * cHardwareManager::SerialRetryMs));
    ASSERT_TRUE(f.card.WaitForMessages(int(before) + 1));
    EXPECT_EQ(f.card.Messages()[before], QByteArray("!C5\r")) << "configured again";
    EXPECT_FALSE(f.Manager().SerialLost(1));
    EXPECT_FALSE(f.Manager().serialRetryTimer(1).isActive());
    EXPECT_EQ(f.Manager().Rows()[0].Description, description);
    EXPECT_TRUE(HardwareEnvironment::ReadText(trace).contains("Serial I/O card of Hardware Card 1 is back on " + newPath));
    f.card.SetInputs(1);
    ASSERT_TRUE(HardwareEnvironment::WaitFor([&] { return Card(1).Line[1].State; })) << "polled again";
    // Closes the port while the simulated card still exists, since the fixture's members are
    // destroyed only after this line.
    cHardwareManager::Unload();
}

// The card's adapter is not plugged in when the program starts: one message, then the card is
// treated as lost. Its row says it is not answering, its inputs read as unknown (an inverted
// input does not read as on), and once the device appears under the path it is configured and
// polled as a card that came back.
TEST(SerialCard, APortMissingAtStartIsTriedGentlyAndTakenUpWhenItAppears)
{
    SerialFixture f;
    const QString trace = f.TraceInto(5);
    Card(1).Line[3].Inverted = true;
    // Nothing exists under this path yet. The link made further down plays the adapter being
    // plugged in.
    const QString path = f.File("ttyUSB0");
    hwio::SetSerialPortPath(2, path);
    QSignalSpy known(&cHardwareLineEvents::Instance(), &cHardwareLineEvents::InputKnown);
    f.Manager().LoadSettings(true);
    QSerialPort* port = f.Manager().commSerialPort(1);
    EXPECT_FALSE(port->isOpen());
    ASSERT_EQ(f.Ui().Messages().size(), 1);
    EXPECT_TRUE(f.Ui().Messages()[0].startsWith("There was a problem opening Serial Port 2 for serial I/O card"));
    const QString description = CardDescription(1);
    EXPECT_EQ(f.Manager().Rows()[0].Description, description + " - not answering: its port is missing");
    EXPECT_TRUE(f.Manager().SerialLost(1));
    EXPECT_TRUE(f.Manager().serialRetryTimer(1).isActive());
    EXPECT_TRUE(Card(1).Line[1].Unknown);
    EXPECT_TRUE(Card(1).Line[3].Unknown);
    EXPECT_FALSE(Card(1).Line[2].Unknown) << "outputs are the program's own";
    EXPECT_EQ(known.size(), 2);
    f.Manager().UpdateHardware(3);
    EXPECT_EQ(f.Ui().Messages().size(), 1) << "said once";

    // The device appears under the path the settings give.
    ASSERT_TRUE(QFile::link(f.card.SlavePath(), path));
    f.card.SetInputs(1);
    ASSERT_TRUE(HardwareEnvironment::WaitFor([&] { return port->isOpen(); }, 3 * cHardwareManager::SerialRetryMs));
    ASSERT_TRUE(f.card.WaitForMessages(1));
    EXPECT_EQ(f.card.Messages()[0], QByteArray("!C5\r")) << "configured";
    EXPECT_FALSE(f.Manager().SerialLost(1));
    EXPECT_FALSE(f.Manager().serialRetryTimer(1).isActive());
    EXPECT_EQ(f.Manager().Rows()[0].Description, description);
    EXPECT_TRUE(HardwareEnvironment::ReadText(trace).contains("Serial I/O card of Hardware Card 1 is back on " + path));
    // The port being open is not enough: the inputs stay unknown until a poll has been answered.
    ASSERT_TRUE(HardwareEnvironment::WaitFor([&] { return !Card(1).Line[1].Unknown; })) << "polled";
    EXPECT_TRUE(Card(1).Line[1].State);
    EXPECT_FALSE(Card(1).Line[3].Unknown);
    EXPECT_TRUE(Card(1).Line[3].State) << "the inverted input with its bit clear is on";
    EXPECT_EQ(f.Ui().Messages().size(), 1);
    cHardwareManager::Unload();
}

// Closing the manager (the program's end, or the settings loaded again) sets the serial
// card's outputs at rest before the port closes: lines lit by the program go off, an inverted
// line goes high.
TEST(SerialCard, ClosingSetsEveryOutputAtRestFirst)
{
    SerialFixture f;
    Card(1).Line[5].Inverted = true;
    f.Manager().LoadSettings(true);
    f.Manager().hwTimer().stop();
    SetHardware(2, 1);
    SetHardware(4, 1);
    f.Manager().UpdateHardware(2);
    ASSERT_TRUE(f.card.WaitForMessages(2));
    ASSERT_EQ(f.card.Outputs(), 2 + 8 + 16);
    // The reload comes first because it leaves a manager to be closed by the second pass.
    for (const bool reload : {true, false}) {
        SetHardware(2, 1);
        f.Manager().UpdateHardware(2);
        // The write of this pass must have arrived before the messages are counted, or it would be
        // taken for the closing one.
        HardwareEnvironment::Settle(50);
        const qsizetype before = f.card.Messages().size();
        if (reload)
            f.Manager().LoadSettings(true);
        else
            cHardwareManager::Unload();
        ASSERT_TRUE(f.card.WaitForMessages(int(before) + 1)) << reload;
        EXPECT_EQ(f.card.Messages()[before], QByteArray("!W16\r")) << reload;
        if (reload)
            f.Manager().hwTimer().stop();
    }
}

TEST(SerialCard, TalkWithoutLineEndsIsCappedAndTraced)
{
    SerialFixture f;
    const QString trace = f.TraceInto(5);
    f.Manager().LoadSettings(true);
    f.Manager().hwTimer().stop();
    // Eight pieces of 201 bytes make 1608 without a single line end, so the cap of 256 is passed
    // from the second piece on.
    for (int i = 0; i < 8; ++i)
        f.CardSends("!" + QByteArray(200, 'X'));
    EXPECT_LE(f.Manager().SerialBuffer(1).size(), SerialCardFN::BufferLimit);
    EXPECT_TRUE(HardwareEnvironment::ReadText(trace).contains(
        "Serial I/O card of Hardware Card 1: dropped"));
    // The line end closes the remaining noise as a message of its own, which leaves the report
    // after it whole.
    f.CardSends("\r!I1\r");
    EXPECT_TRUE(Card(1).Line[1].State) << "a report after the noise still counts";
}

TEST(SerialCard, PortsOutsideOneToSixteenAndPortsThatWillNotOpen)
{
    // The numbers just outside the valid range 1 to 16. Such a port is not tried at all, so there
    // is no message and no polling, but the card and its lines keep their rows.
    for (qint32 device : {0, 17}) {
        SerialFixture f;
        Card(1).DeviceNumber = device;
        f.Manager().LoadSettings(true);
        EXPECT_FALSE(f.Manager().commSerialPort(1)->isOpen()) << device;
        EXPECT_FALSE(f.Manager().hwTimer().isActive()) << device;
        EXPECT_EQ(f.Manager().Rows()[0].Description, QString("(Serial interface card: Port %1)").arg(device));
        EXPECT_EQ(f.Manager().Rows().size(), 1u + 8u + 2u);
        EXPECT_TRUE(f.Ui().Messages().isEmpty());
    }
    SerialFixture f;
    // Here the number is valid and only the device is missing, so opening is tried and fails with
    // one message. The later poll must not repeat it.
    hwio::SetSerialPortPath(2, f.File("no-such-port"));
    f.Manager().LoadSettings(true);
    ASSERT_EQ(f.Ui().Messages().size(), 1);
    EXPECT_TRUE(f.Ui().Messages()[0].startsWith("There was a problem opening Serial Port 2 for serial I/O card"));
    EXPECT_TRUE(f.Manager().hwTimer().isActive()) << "still polled, and skipped while closed";
    f.Manager().UpdateHardware(3);
    EXPECT_EQ(f.Ui().Messages().size(), 1);
    cHardwareManager::Unload();
}

TEST(SerialCard, RepliesAreTakenApartPieceByPiece)
{
    struct Case { const char* name; QList<QByteArray> pieces; QStringList messages; QString left; };
    // Messages come out in upper case, so "!i3" is returned as "!I3". A rest that has begun with
    // "!" stays for the next piece, while text without a start is thrown away.
    const Case cases[] = {
        {"whole", {"!I5\r"}, {"!I5\r"}, ""},
        {"noise between", {"!A\rxy!i3\r"}, {"!A\r", "!I3\r"}, ""},
        {"split", {"!I", "12", "\r!W"}, {"!I12\r"}, "!W"},
        {"no start", {"abc\r"}, {}, ""},
    };
    for (const Case& c : cases) {
        QString buffer;
        QStringList messages;
        for (const QByteArray& piece : c.pieces) {
            SerialCardFN::Append(buffer, piece);
            // One piece can complete several messages, so they are taken out until none is left
            // before the next piece is added.
            while (const auto m = SerialCardFN::TakeMessage(buffer))
                messages << *m;
        }
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(buffer, c.left) << c.name;
    }
    // A reply that is not an inputs report gives no value, which differs from a report without
    // digits: that one gives 0. Reading stops at the first character that is not a digit, so
    // "12X4" gives 12.
    struct Report { const char* text; std::optional<int> value; };
    // Only the low eight bits of the number carry lines: 10^20 - 1 leaves 255.
    for (const Report& r : {Report{"!I5\r", 5}, Report{"!I\r", 0}, Report{"!I257\r", 1}, Report{"!I12X4\r", 12},
                            Report{"!I99999999999999999999\r", 255}, Report{"!A5\r", std::nullopt}})
        EXPECT_EQ(SerialCardFN::InputsReport(r.text), r.value) << r.text;
    QString buffer;
    EXPECT_EQ(SerialCardFN::Append(buffer, "!" + QByteArray(300, 'X')), 301);
    EXPECT_TRUE(buffer.isEmpty());
    // When noise without a line end passes the cap, a later "!" may begin a real message. Of the
    // 304 characters the 301 before it are dropped and "!I1" stays to be completed.
    EXPECT_EQ(SerialCardFN::Append(buffer, QByteArray("!") + QByteArray(300, 'X') + "!I1"), 301);
    EXPECT_EQ(buffer, "!I1");
}
