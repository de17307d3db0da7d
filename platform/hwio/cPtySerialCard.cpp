/*
 * Emulates a serial I/O card on the master end of a pseudo-terminal whose slave end the program
 * opens as its port. Incoming bytes wake a notifier, are gathered until a carriage return
 * completes a message, and are then recorded, acted on and announced by a signal. Replies go back
 * through Send. Both descriptors are held by this object until it is unplugged or destroyed.
 */
#include "platform/hwio/cPtySerialCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace hwio {

cPtySerialCard::cPtySerialCard(QObject* parent) : QObject(parent)
{
    open();
}

void cPtySerialCard::open()
{
    char name[256] = {};
    if (openpty(&mMaster, &mSlave, name, nullptr, nullptr) != 0) {
        mMaster = mSlave = -1;
        return;
    }
    termios tio{};
    if (tcgetattr(mSlave, &tio) == 0) {
        // Raw mode turns off echo and line-end translation, which would otherwise change the bytes
        // of the protocol.
        cfmakeraw(&tio);
        tcsetattr(mSlave, TCSANOW, &tio);
    }
    // The read loop in readable runs until nothing is left, so a blocking descriptor would hang it
    // there.
    fcntl(mMaster, F_SETFL, fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    mSlavePath = QString::fromLocal8Bit(name);
    mNotifier = new QSocketNotifier(mMaster, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, [this] { readable(); });
}

void cPtySerialCard::Unplug()
{
    // The notifier goes first, so that it does not watch a closed descriptor. Messages and
    // received bytes survive an unplug; only an unfinished message is dropped.
    delete mNotifier;
    mNotifier = nullptr;
    if (mSlave >= 0)
        ::close(mSlave);
    if (mMaster >= 0)
        ::close(mMaster);
    mMaster = mSlave = -1;
    mSlavePath.clear();
    mPending.clear();
}

bool cPtySerialCard::Plug()
{
    Unplug();
    open();
    return IsOpen();
}

cPtySerialCard::~cPtySerialCard()
{
    delete mNotifier;
    if (mSlave >= 0)
        ::close(mSlave);
    if (mMaster >= 0)
        ::close(mMaster);
}

void cPtySerialCard::Send(const QByteArray& bytes)
{
    if (mMaster < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(mMaster, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            // EAGAIN means the terminal's buffer is full, so the write is repeated until the
            // program has read enough.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        done += n;
    }
}

int cPtySerialCard::PendingForProgram() const
{
    int pending = 0;
    if (mSlave < 0 || ioctl(mSlave, FIONREAD, &pending) != 0)
        return 0;
    return pending;
}

bool cPtySerialCard::WaitForMessages(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The count covers messages since construction, not since this call.
    while (mMessages.size() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        readable();
    }
    return true;
}

void cPtySerialCard::readable()
{
    if (mMaster < 0)
        return;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(mMaster, buffer, sizeof buffer);
        if (n <= 0)
            break;
        mReceived.append(buffer, n);
        mPending.append(buffer, n);
    }
    qsizetype cr;
    // One read may hold several messages or part of one; the unfinished rest waits in mPending.
    while ((cr = mPending.indexOf('\r')) >= 0) {
        const QByteArray message = mPending.left(cr + 1);
        mPending.remove(0, cr + 1);
        mMessages << message;
        // The card's state is updated before the signal, so a slot sees the new mask or outputs.
        handle(message);
        emit MessageReceived(message);
    }
}

void cPtySerialCard::handle(const QByteArray& message)
{
    if (message.startsWith("!C"))
        mInputMask = message.mid(2, message.size() - 3).toInt();
    else if (message.startsWith("!W"))
        mOutputs = message.mid(2, message.size() - 3).toInt();
    if (!mAnswering)
        return;
    if (message == "!R\r")
        Send("!I" + QByteArray::number(mInputs) + "\r");
    else if (message.startsWith("!C") || message.startsWith("!W"))
        Send("!A\r");
}

} // namespace hwio
