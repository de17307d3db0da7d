/*
 * Exercises the card, joystick and serial layers without real hardware. Comedi errno values are
 * turned into card codes and texts, and a driver with no device behind it must refuse each call
 * made here. The simulated driver counts open handles, so the controls can be checked for letting
 * theirs go on reselection, destruction and release. A pseudo terminal plays the serial card: the
 * test writes to its slave end and reads the answers back.
 */
#include "platform/hwio/ComediDaqDriver.h"
#include "platform/hwio/DaqErrors.h"
#include "platform/hwio/SdlJoystick.h"
#include "platform/hwio/SimulatedDaqDriver.h"
#include "platform/hwio/cDaqNaviControl.h"
#include "platform/hwio/cPtySerialCard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>

using namespace hwio;

TEST(Hwio, ComediErrorsBecomeCardCodesWithTheirTexts)
{
    struct Case { int error; quint32 code; const char* text; };
    for (const Case& c : {Case{0, daqSuccess, "Success."}, Case{ENOENT, daqDeviceDoesNotExist, "Device does not exist."},
                          Case{ENODEV, daqDeviceDoesNotExist, "Device does not exist."},
                          Case{EBADF, daqHandleNotValid, "Handle not valid."},
                          Case{EINVAL, daqParameterOutOfRange, "Parameter out of range."},
                          Case{EACCES, daqPrivilegeNotHeld, "Privilege not held."},
                          Case{EBUSY, daqFunctionBusy, "Function busy."},
                          Case{ETIMEDOUT, daqDeviceIoTimeout, "Device I/O timeout."},
                          Case{EIO, daqDeviceIoTimeout, "Device I/O timeout."},
                          Case{EPIPE, daqUndefinedError, "Undefined error."}}) {
        EXPECT_EQ(DaqCodeFromErrno(c.error), c.code) << c.error;
        EXPECT_EQ(DaqErrorText(DaqCodeFromErrno(c.error)), c.text) << c.error;
    }
}

TEST(Hwio, ComediWithoutACardRefusesCleanly)
{
    ComediDaqDriver driver;
    // Device 3 is opened below and must be absent, so a machine with a device among 0 to 3 skips
    // the test.
    for (qint32 device = 0; device < 4; ++device)
        if (QFile::exists(ComediDaqDriver::DevicePath(device)))
            GTEST_SKIP() << "a comedi device exists on this machine";
    // Starts at 7 so that the 0 expected below proves a failed open overwrites the handle.
    qint32 handle = 7;
    EXPECT_EQ(driver.DeviceOpen(3, handle), daqDeviceDoesNotExist);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(driver.DeviceOpen(-1, handle), daqDeviceDoesNotExist);
    quint16 value = 0;
    EXPECT_EQ(driver.DioReadPortByte(1, 0, value), daqHandleNotValid);
    EXPECT_EQ(driver.DioWritePortByte(1, 0, 255, 1), daqHandleNotValid);
    EXPECT_EQ(driver.DeviceClose(handle), daqHandleNotValid);
    EXPECT_EQ(driver.GetErrorMessage(daqDeviceDoesNotExist), "Device does not exist.");
}

TEST(Hwio, ControlsBindThroughTheDriverAndLetGo)
{
    auto driver = std::make_shared<SimulatedDaqDriver>();
    driver->AddBoard(2).Inputs[1] = 0x42;
    cDaqNaviControl input(driver);
    quint8 data = 0;
    EXPECT_EQ(input.ReadPort(0, data), daqDeviceNotOpen);
    EXPECT_EQ(input.SelectDevice(9, 0), daqDeviceDoesNotExist);
    EXPECT_FALSE(input.Initialised());
    ASSERT_EQ(input.SelectDevice(2, 0), daqSuccess);
    EXPECT_TRUE(input.Initialised());
    EXPECT_EQ(input.ReadPort(1, data), daqSuccess);
    EXPECT_EQ(data, 0x42);
    // The control already holds a handle to board 2, so the count stays at 1 only if that one is
    // closed.
    EXPECT_EQ(input.SelectDevice(2, 0), daqSuccess) << "selecting again lets the first handle go";
    EXPECT_EQ(driver->OpenCount(), 1);
    {
        cDaqNaviControl output(driver);
        ASSERT_EQ(output.SelectDevice(2, 2), daqSuccess);
        EXPECT_EQ(output.WritePort(0, 0x81), daqSuccess);
        EXPECT_EQ(driver->BoardOf(2)->Outputs[0], 0x81);
        EXPECT_EQ(driver->OpenCount(), 2);
    }
    EXPECT_EQ(driver->OpenCount(), 1) << "a control that goes lets its device go";
    input.Release();
    EXPECT_EQ(driver->OpenCount(), 0);
}

TEST(Hwio, SdlStartsHeadlessWithoutJoysticks)
{
    SdlJoystick joystick;
    EXPECT_GE(joystick.NumDevs(), 0);
    tyJoyInfo info;
    // The count used as an index must be refused, however many sticks the machine has.
    EXPECT_FALSE(joystick.GetPos(joystick.NumDevs(), info));
}

TEST(Hwio, ThePseudoTerminalCardAnswersWhatTheSerialPortSends)
{
    cPtySerialCard card;
    ASSERT_TRUE(card.IsOpen());
    card.SetInputs(9);
    QSerialPort port(card.SlavePath());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    // A carriage return ends each message. C3 sets the input mask to 3 and W2 the outputs to 2,
    // each answered by !A, while R is answered by the inputs, here !I9.
    port.write("!C3\r!W2\r!R\r");
    ASSERT_TRUE(card.WaitForMessages(3));
    EXPECT_EQ(card.InputMask(), 3);
    EXPECT_EQ(card.Outputs(), 2);
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    // Answers may arrive in pieces, so they are gathered until the last one is in or 2 seconds
    // have passed.
    while (!answer.contains("!I9\r") && t.elapsed() < 2000) {
        port.waitForReadyRead(50);
        answer += port.readAll();
    }
    EXPECT_EQ(answer, QByteArray("!A\r!A\r!I9\r"));
    card.SetAnswering(false);
    port.write("!R\r");
    // The silenced card still counts the message as its fourth, which shows that it was received
    // and just not answered.
    ASSERT_TRUE(card.WaitForMessages(4));
    port.waitForReadyRead(100);
    EXPECT_TRUE(port.readAll().isEmpty());
}
