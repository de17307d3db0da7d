/*
 * Opens a serial port, keeps writing short requests to the clock and moves a bar to the level that
 * comes back. Showing the window, or returning to it, runs activate(), which reopens the port and
 * starts the timer whose ticks run poll(). Replies reach HandleReceived(), which gathers them into
 * lines and passes a level on to animateTo(). The pauses and the animation run the event loop, so
 * other handlers can start while one of them waits; mPolling and mReceiving keep poll() and
 * HandleReceived() from overlapping themselves.
 */
#include "core/settings/frmRadioClockTester.h"

#include "services/modErrors.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/frmRadioClockTesterLayout.h"
#include "core/settings/vmGeneral.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSerialPort>
#include <QTime>
#include <QTimer>

frmRadioClockTester::frmRadioClockTester(QWidget* parent) : QDialog(parent)
{
    using namespace frmRadioClockTesterLayout;
    setObjectName("frmRadioClockTester");
    setWindowTitle("Test Radio Clock");
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    Label1 = new QLabel("Testing Radio Clock Reception:", this);
    Label1->setObjectName("Label1");
    pnlSignalStrength = new QProgressBar(this);
    pnlSignalStrength->setObjectName("pnlSignalStrength");
    pnlSignalStrength->setRange(0, 100);
    pnlSignalStrength->setValue(0);
    Label2 = new QLabel("(you need a strength of at least 60%)", this);
    Label2->setObjectName("Label2");
    cmdOk = new uHoverButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->SetCaption("OK");
    DialogLook::SkinButton(cmdOk, *renderer);
    DialogLook::Place(this, Window);

    commRadioClock = new QSerialPort(this);
    tmrSerialClock = new QTimer(this);
    tmrSerialClock->setInterval(500);
    connect(tmrSerialClock, &QTimer::timeout, this, &frmRadioClockTester::poll);
    connect(commRadioClock, &QSerialPort::readyRead, this, [this] { HandleReceived(commRadioClock->readAll()); });
    connect(cmdOk, &uHoverButton::Click, this, [this] { done(QDialog::Accepted); });
    cmdOk->SetDefault(true);
}

frmRadioClockTester::~frmRadioClockTester()
{
    // Covers a window that is destroyed without passing through done(). The timer and the port are
    // children of the dialog, so they still exist at this point.
    tmrSerialClock->stop();
    if (commRadioClock->isOpen())
        commRadioClock->close();
}

void frmRadioClockTester::SetPort(qint16 port)
{
    // A number out of range moves to the nearest end: 0 becomes 1 and 40 becomes 16. A port
    // already open is left alone, and the new number counts from the next activate().
    mPort = static_cast<qint16>(cGeneralFunctions::Clamp(port, 1, 16));
}

void frmRadioClockTester::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Cleared before the window system reports the window active, so that first activation does
    // not start the test a second time.
    mDeactivated = false;
    activate();
}

bool frmRadioClockTester::event(QEvent* e)
{
    // Each time the window becomes active again the test starts afresh on the port.
    if (e->type() == QEvent::WindowDeactivate) {
        mDeactivated = true;
    } else if (e->type() == QEvent::WindowActivate && mDeactivated && isVisible()) {
        mDeactivated = false;
        activate();
    }
    return QDialog::event(e);
}

void frmRadioClockTester::done(int r)
{
    // The timer and port go first, then the window hides. A wait() still running further up the
    // call stack then finds both the port closed and the window hidden, and returns early.
    tmrSerialClock->stop();
    if (commRadioClock->isOpen())
        commRadioClock->close();
    QDialog::done(r);
}

void frmRadioClockTester::activate()
{
    platform::Ui().SetWaitCursor(false);
    // A port left open by an earlier activation has to be closed here, because open() fails on a
    // port that is already open.
    tmrSerialClock->stop();
    if (commRadioClock->isOpen())
        commRadioClock->close();
    const QString device = vmGeneral::ComPortDevice(mPort);
    commRadioClock->setPortName(device);
    // With the start bit, a character takes 1 + 7 + 1 + 2 = 11 bits, so at 300 baud about 27
    // characters pass in a second.
    commRadioClock->setBaudRate(300);
    commRadioClock->setParity(QSerialPort::EvenParity);
    commRadioClock->setDataBits(QSerialPort::Data7);
    commRadioClock->setStopBits(QSerialPort::TwoStop);
    if (device.isEmpty() || !commRadioClock->open(QIODevice::ReadWrite)) {
        ReportProblem(" opening Com Port " + QString::number(mPort) + " to test the Radio Clock",
                      device.isEmpty() ? QString("There is no such port on this computer") : commRadioClock->errorString(),
                      false, modErrors::WhatText::AsGiven);
        return;
    }
    send("i");
    // The carriage return goes at the turn of the next second.
    const int toNextSecond = 1000 - QTime::currentTime().msec();
    // At 250 ms past the second the wait is 750 ms; exactly on a second it is the full 1000.
    wait(std::min(toNextSecond, 1000));
    send("\r");
    tmrSerialClock->start();
}

void frmRadioClockTester::send(const QByteArray& text)
{
    // The port may have been closed while wait() let events through, so the text is dropped then.
    if (commRadioClock->isOpen())
        commRadioClock->write(text);
}

void frmRadioClockTester::wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Handles events for at most 20 ms a time, so the clock is looked at often while replies
        // and clicks still get through.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!isVisible() && !commRadioClock->isOpen())
            return;
    }
}

void frmRadioClockTester::poll()
{
    // A tick that comes while a poll still waits is skipped.
    if (mPolling || !commRadioClock->isOpen())
        return;
    // One poll waits 200 + 1000 + 200 = 1400 ms and the timer ticks every 500, so ticks do arrive
    // in the middle of a poll.
    mPolling = true;
    send("i");
    wait(200);
    send("\r");
    wait(1000);
    send("g");
    wait(200);
    send("\r");
    mPolling = false;
}

void frmRadioClockTester::HandleReceived(const QByteArray& bytes)
{
    // Serial text may come in pieces; whatever has no carriage return yet stays in mReceived for
    // the next call.
    mReceived += QString::fromLatin1(bytes).toUpper();
    // The handling already running takes the new characters in its next pass.
    if (mReceiving)
        return;
    mReceiving = true;
    for (int p = mReceived.indexOf('\r'); p >= 0; p = mReceived.indexOf('\r')) {
        if (p == 2) {
            const QChar level = mReceived.at(1);
            // For a line "R3" the carriage return is at index 2, the level is 3 and the bar goes
            // to 60. A second character that is no digit counts as 0, and the digits 6 to 9 leave
            // the bar as it is.
            const int v = level.isDigit() ? level.digitValue() : 0;
            if (v >= 0 && v <= 5)
                animateTo(static_cast<qint16>(v * 20));
        }
        // animateTo() may have let more text in, but that is added at the end, so p still marks
        // the end of this line.
        mReceived.remove(0, p + 1);
    }
    mReceiving = false;
}

void frmRadioClockTester::animateTo(qint16 strength)
{
    // The loop ends only by hitting the target exactly, so strength and mShown must lie a multiple
    // of 5 apart; levels times 20 keep to that. From 40 to 60 the bar shows 40, 45, 50, 55, 60.
    const int step = strength >= mShown ? 5 : -5;
    for (int value = mShown;; value += step) {
        pnlSignalStrength->setValue(value);
        // These rounds of event handling are the only delay between two steps, so the pace depends
        // on the machine.
        for (int i = 0; i < 900; ++i)
            QCoreApplication::processEvents();
        if (value == strength)
            break;
    }
    mShown = strength;
}
