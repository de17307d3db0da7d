/*
 * Tests the radio clock tester window against a simulated receiver, and the helpers that list and
 * number serial ports. The receiver opens a pseudo-terminal and enters its device path in the
 * settings as Com1, so the window's port 1 leads to it. It has to exist before the window is
 * shown, because showing opens the port and starts the polling. Telegrams reach the strength bar
 * through the event loop, so the tests wait for a condition instead of reading at once.
 */
#include "controls/render/uHoverButton.h"
#include "core/settings/frmRadioClockTester.h"
#include "core/settings/vmGeneral.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QSerialPort>
#include <QTimer>

#include <QElapsedTimer>
#include <QSet>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A simulated receiver on the far side of a pseudo-terminal named "Com Port 1".
class Receiver {
public:
    Receiver()
    {
        char name[128] = {};
        termios raw{};
        // Raw mode passes the carriage returns that end telegrams unchanged and turns off echo and
        // line buffering in the terminal.
        cfmakeraw(&raw);
        if (openpty(&mMaster, &mSlave, name, &raw, nullptr) == 0) {
            // Non-blocking, so that Heard() returns when nothing is waiting instead of hanging the
            // event loop.
            fcntl(mMaster, F_SETFL, fcntl(mMaster, F_GETFL) | O_NONBLOCK);
            cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, vmGeneral::ComPortsKey, "Com1", name);
            Device = name;
        }
    }
    ~Receiver()
    {
        if (mMaster >= 0)
            ::close(mMaster);
        if (mSlave >= 0)
            ::close(mSlave);
    }
    void Send(const QByteArray& telegram) { (void)::write(mMaster, telegram.constData(), telegram.size()); }
    // What the tester sent so far.
    QByteArray Heard()
    {
        char buffer[256];
        // Drains what has arrived and appends it, so a call returns everything heard since the
        // start; the loop ends on the read that finds nothing.
        for (ssize_t n; (n = ::read(mMaster, buffer, sizeof buffer)) > 0;)
            mHeard.append(buffer, n);
        return mHeard;
    }
    QString Device;

private:
    int mMaster = -1;
    // Held open though nothing is read or written through it: on Linux the master's reads fail
    // while no slave end is open, as when the tester closes its port.
    int mSlave = -1;
    QByteArray mHeard;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
    // Asked once more, so that a condition met during the last 10 ms wait counts.
    return done();
}

} // namespace

TEST(frmRadioClockTester, BarFollowsTheReceiversTelegrams)
{
    bftest::TempDataRoot root;
    Receiver receiver;
    ASSERT_FALSE(receiver.Device.isEmpty());
    frmRadioClockTester w;
    w.SetPort(1);
    QList<int> steps;
    QObject::connect(w.pnlSignalStrength, &QProgressBar::valueChanged, [&](int v) { steps << v; });
    w.show();
    ASSERT_TRUE(w.commRadioClock->isOpen()) << root.Ui().Messages().join("|").toStdString();
    EXPECT_TRUE(WaitFor([&] { return receiver.Heard().startsWith("i\r"); })) << receiver.Heard().toHex().toStdString();

    struct Case { QByteArray telegram; int shown; QList<int> steps; };
    // The cases run in order, with the bar starting where the last one left it. A digit is worth
    // 20: I3 means 60, reached from 0 in twelve steps of 5, and I1 then goes down to 20 in eight.
    // 7, 30 and a leading line feed leave the bar alone, while a letter in place of the digit
    // brings it to 0.
    const Case cases[] = {
        {"I3\r", 60, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
        {"I1\r", 20, {55, 50, 45, 40, 35, 30, 25, 20}},
        {"i4\r", 80, {25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80}},
        {"I7\r", 80, {}},
        {"I30\r", 80, {}},
        {"\nI2\r", 80, {}},
        {"IX\r", 0, {75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0}},
    };
    for (const Case& c : cases) {
        steps.clear();
        receiver.Send(c.telegram);
        WaitFor([&] { return w.ShownStrength() == c.shown && steps.size() >= c.steps.size(); }, 3000);
        // For a telegram that changes nothing the wait above is over at once, so this gives it
        // time to arrive and a wrong step time to show.
        QTest::qWait(50);
        EXPECT_EQ(w.ShownStrength(), c.shown) << c.telegram.toStdString();
        // As vectors: Qt's comparison of two empty lists hands memcmp a null pointer.
        EXPECT_EQ(std::vector<int>(steps.begin(), steps.end()), std::vector<int>(c.steps.begin(), c.steps.end()))
            << c.telegram.toStdString();
    }
    // A report split in two arrives whole.
    receiver.Send("I");
    // Lets the half report reach the window by itself before the rest is sent.
    QTest::qWait(50);
    EXPECT_EQ(w.ShownStrength(), 0);
    receiver.Send("5\r");
    EXPECT_TRUE(WaitFor([&] { return w.ShownStrength() == 100; }));
    // The poll asks again: "i", a carriage return, then "g" and a carriage return.
    EXPECT_TRUE(WaitFor([&] { return receiver.Heard().contains("i\rg\r"); }, 4000)) << receiver.Heard().toStdString();
    bftest::Press(w.cmdOk);
    EXPECT_FALSE(w.commRadioClock->isOpen());
    EXPECT_FALSE(w.tmrSerialClock->isActive());
}

// SetPort holds the number within 1 to 16. The rest needs a machine on which Com Port 16 cannot be
// opened: the window then shows one message and starts no polling.
TEST(frmRadioClockTester, PortIsLimitedAndAMissingPortIsReported)
{
    bftest::TempDataRoot root;
    frmRadioClockTester w;
    w.SetPort(20);
    EXPECT_EQ(w.Port(), 16);
    w.SetPort(0);
    EXPECT_EQ(w.Port(), 1);
    w.SetPort(16);
    w.show();
    EXPECT_FALSE(w.commRadioClock->isOpen());
    EXPECT_FALSE(w.tmrSerialClock->isActive());
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages().front().startsWith("There was a problem  opening Com Port 16 to test the Radio Clock"))
        << "two blanks before \"opening\": " << root.Ui().Messages().front().toStdString();
}

TEST(frmRadioClockTester, AReactivationStartsTheTestAfresh)
{
    bftest::TempDataRoot root;
    Receiver receiver;
    ASSERT_FALSE(receiver.Device.isEmpty());
    frmRadioClockTester w;
    w.SetPort(1);
    w.show();
    ASSERT_TRUE(w.commRadioClock->isOpen());
    EXPECT_TRUE(WaitFor([&] { return receiver.Heard().startsWith("i\r"); }));
    // Marks the end of what was heard so far, so that the last check looks only at later bytes.
    const int heard = receiver.Heard().size();
    // Activated without having lost the focus: nothing starts again.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    EXPECT_TRUE(w.tmrSerialClock->isActive());
    // Back again: the port is opened afresh and asked for a report at once.
    w.tmrSerialClock->stop();
    // The timer was stopped by hand, so finding it active again shows that this activation
    // restarted it. sendEvent() delivers the event before it returns, so the state can be read
    // directly.
    QApplication::sendEvent(&w, &activate);
    EXPECT_TRUE(w.commRadioClock->isOpen());
    EXPECT_TRUE(w.tmrSerialClock->isActive());
    EXPECT_TRUE(WaitFor([&] { return receiver.Heard().mid(heard).contains("i\r"); })) << receiver.Heard().toStdString();
    bftest::Press(w.cmdOk);
}

TEST(vmGeneral, PortsNamedInTheSettingsAreListedAscendingOnce)
{
    bftest::TempDataRoot root;
    for (const char* name : {"Com12", "Com3"})
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, vmGeneral::ComPortsKey, name, "/dev/null");
    const QList<qint32> ports = vmGeneral::GetComPortList();
    // The machine's own ports may be listed too, so the test looks for these two and does not
    // compare the whole list.
    EXPECT_TRUE(ports.contains(3));
    EXPECT_TRUE(ports.contains(12));
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
    EXPECT_EQ(QSet<qint32>(ports.begin(), ports.end()).size(), ports.size());
    EXPECT_EQ(vmGeneral::ComPortDevice(3), "/dev/null");
    EXPECT_TRUE(vmGeneral::ComPortDevice(256).isEmpty());
    EXPECT_FALSE(vmGeneral::IsLibraryPresent("no-such-library-anywhere"));
    EXPECT_FALSE(vmGeneral::IsWindows64Bit());
}

// Built-in /dev/ttySn becomes port n + 1, which can leave gaps: 0, 2 and 10 give ports 1, 3 and
// 11. Adapters count on from the highest built-in port, sorted by name and then by number, so
// after ttyS1 on port 2, ttyACM0 is 3, ttyUSB2 is 4 and ttyUSB10 is 5.
TEST(vmGeneral, ComPortNIsTheSerialDeviceNumberedNMinusOneWithUsbAdaptersAfter)
{
    struct Case {
        const char* name;
        QStringList devices;
        std::map<qint32, QString> ports;
    };
    const Case cases[] = {
        {"built-in ports by their numbers, not by the order of their names",
         {"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS0"},
         {{1, "/dev/ttyS0"}, {3, "/dev/ttyS2"}, {11, "/dev/ttyS10"}}},
        {"adapters after the highest built-in port, by name and number",
         {"/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyACM0", "/dev/ttyS0"},
         {{1, "/dev/ttyS0"}, {2, "/dev/ttyS1"}, {3, "/dev/ttyACM0"}, {4, "/dev/ttyUSB2"}, {5, "/dev/ttyUSB10"}}},
        {"adapters alone start at 1", {"/dev/ttyUSB1", "/dev/ttyUSB0"}, {{1, "/dev/ttyUSB0"}, {2, "/dev/ttyUSB1"}}},
        {"a device listed twice counts once", {"/dev/ttyS4", "/dev/ttyS4"}, {{5, "/dev/ttyS4"}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vmGeneral::NumberComPorts(c.devices), c.ports) << c.name;
}

TEST(vmGeneral, MissingSignOnHelperAnswersFalse)
{
    bftest::TempDataRoot root;
    // The entry is present but names a path where nothing was created, so there is nothing to
    // start.
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Utils\\SignOnHelper v2", "AppLocation",
                                          root.File("nowhere"));
    EXPECT_FALSE(vmGeneral::LaunchSignOnHelper2());
}
