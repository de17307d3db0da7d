/*
 * Keeps a set of I/O cards (serial, Advantech, joystick and DAQNavi) in step with the line states
 * held in memory. LoadSettings closes every card, opens it again by its kind, rebuilds the list
 * rows and starts the timer if a card needs it. Each tick then goes through UpdateHardware, which
 * reads inputs into the lines and writes the outputs' levels to the ports. Serial input is
 * different: the poll merely asks, and the answer comes later through readyRead. Closing a card
 * first puts its outputs at rest, so it has to happen while the port or handle is still open.
 */
#include "breakfill/players/hardware/cHardwareManager.h"

#include "breakfill/players/hardware/SerialCardFN.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "platform/base/Clock.h"
#include "platform/hwio/DaqErrors.h"
#include "platform/hwio/HardwareDevices.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QSerialPort>
#include <algorithm>

using namespace Hardware3_FN;

namespace {

// Null until the first Instance() call and again once Unload has begun.
cHardwareManager* gInstance = nullptr;

} // namespace

cHardwareManager& cHardwareManager::Instance()
{
    // The first call builds the manager, and its timers and serial ports then belong to the thread
    // that made that call.
    if (!gInstance)
        gInstance = new cHardwareManager;
    return *gInstance;
}

cHardwareManager* cHardwareManager::Existing()
{
    // May be null. It lets a caller ask for the manager without bringing one to life.
    return gInstance;
}

void cHardwareManager::Unload()
{
    cHardwareManager* m = gInstance;
    // Cleared before the delete, so Existing() gives null while the destructor is still closing
    // cards. An Instance() call during that time would build a second manager, so nothing on the
    // closing path may use it.
    gInstance = nullptr;
    delete m;
}

cHardwareManager::cHardwareManager()
{
    mTimer.setInterval(PollIntervalMs);
    // Mode is a pair of bits: 1 reads inputs, 2 writes outputs, so 3 does both. The timer is not
    // started here but at the end of LoadSettings.
    connect(&mTimer, &QTimer::timeout, this, [this] { UpdateHardware(3); });
    mDriver = hwio::DaqDriver();
    // Cards are numbered from 1. The controls at index 0 belong to no card; GetDAQNaviStatus uses
    // them for its probes.
    for (int n = 0; n <= MaxCards; ++n) {
        mDAQInput[n] = std::make_unique<hwio::cDaqNaviControl>(mDriver);
        mDAQOutput[n] = std::make_unique<hwio::cDaqNaviControl>(mDriver);
        // No port byte (0 to 255) equals -1, so this value stands for "not known, write it at the
        // next poll".
        for (auto& v : mLastPortValue[n])
            v = -1;
    }
    // Every card number gets a port and a retry timer whatever its kind, so changing a card to
    // serial later needs no new objects. Both are children of the manager and are deleted with it.
    for (qint16 card = 1; card <= MaxCards; ++card) {
        auto* port = new QSerialPort(this);
        mSerial[card] = port;
        connect(port, &QSerialPort::readyRead, this, [this, card] { serialReceived(card); });
        // A device that goes away keeps reporting its failure at every turn of the event
        // loop while its port stays open.
        connect(port, &QSerialPort::errorOccurred, this, [this, card](QSerialPort::SerialPortError e) { serialError(card, e); });
        // Stays idle until loadSerial cannot open the port or serialError gives it up.
        auto* retry = new QTimer(this);
        retry->setInterval(SerialRetryMs);
        connect(retry, &QTimer::timeout, this, [this, card] { retrySerial(card); });
        mSerialRetry[card] = retry;
    }
}

cHardwareManager::~cHardwareManager()
{
    // Must run here, while the ports and timers still exist: the base class deletes these children
    // only after this body has ended.
    CloseCards();
}

void cHardwareManager::SetWindowState(enWindowState state, bool visible)
{
    mWindowState = state;
    mVisible = visible;
}

// The order of the tests decides which word wins. An unknown line keeps its old State, so Unknown
// is tested before it; a line that is on with both a flash and a pulse end set shows "Flash".
QString cHardwareManager::StatusText(const tyHardwareLine& l)
{
    if (l.Unknown)
        return QStringLiteral("Unknown");
    if (!l.State)
        return {};
    if (l.Flash)
        return QStringLiteral("Flash");
    if (l.PulseEnd.Date > 0)
        return QStringLiteral("Pulse");
    return QStringLiteral("On");
}

// --- reports ------------------------------------------------------------------------------

bool cHardwareManager::reportOnce(const QString& key, const QString& what, const QString& description)
{
    // The key stays in the set until recovered() takes it out or LoadSettings clears it, so a
    // fault that returns at every poll is reported once. The result tells the caller whether this
    // was that one time.
    if (!mReported.insert(key).second)
        return false;
    ReportProblem(what, description, mSilent);
    return true;
}

void cHardwareManager::showOnce(const QString& key, const QString& text)
{
    // Shares its keys with reportOnce, so one key must not serve two different problems. The trace
    // is written in silent mode too; the box is not shown then.
    if (!mReported.insert(key).second)
        return;
    DebugTrace(text, dbmNormal);
    if (!mSilent)
        platform::Ui().MsgBox(text, platform::vbExclamation, QStringLiteral("Velmora Hardware Manager v3"));
}

void cHardwareManager::recovered(const QString& key)
{
    // Called after every good access. It writes to the trace only if a failure had been noted
    // under this key, and the next failure is then reported afresh.
    if (mReported.erase(key) > 0)
        DebugTrace(QStringLiteral("Hardware recovered: %1").arg(key), dbmNormal);
}

// --- opening the cards --------------------------------------------------------------------

void cHardwareManager::restOutputs(qint16 card)
{
    // By what is open, not by the card's kind: the settings may have changed since.
    tyHardwareCard& c = Card(card);
    QSerialPort* port = mSerial[card];
    if (port && port->isOpen() && !mSerialLost[card]) {
        int value = 0;
        for (qint16 line = 1; line <= SerialCardLines; ++line)
            if (c.Line[line].LineType == hltOutput && c.Line[line].Inverted)
                value += 1 << (line - 1);
        port->write(QByteArray("!W") + QByteArray::number(value) + '\r');
        // Closing drops what is still waiting in the port's buffer.
        port->flush();
        // The wait has a limit, so a device that takes no more data cannot hold up closing for
        // ever.
        if (port->bytesToWrite() > 0)
            port->waitForBytesWritten(RestWriteMs);
        mLastPortValue[card][1] = static_cast<qint16>(value);
    }
    // A port that fails here is noted in the trace and the loop goes on, so the remaining ports
    // are still put at rest.
    const auto traceFailure = [card](qint16 d, const QString& why) {
        DebugTrace(QStringLiteral("Hardware Card %1: its output port %2 could not be set at rest (%3)")
                       .arg(card)
                       .arg(d)
                       .arg(why),
                   dbmNormal);
    };
    if (const qint32 handle = mAdvantechHandle[card]; handle != 0 && mDriver) {
        for (qint16 p = 0; p < OutputPorts(c); ++p) {
            // Two numberings meet here: p counts the card's output ports from 0 and picks the
            // lines, while d is the port number the device knows. Values are remembered under d +
            // 1.
            const qint16 d = DeviceOutputPort(c, p);
            const quint8 value = restPortValue(card, p);
            const quint32 code = mDriver->DioWritePortByte(handle, d, 255, value);
            if (code != hwio::daqSuccess)
                traceFailure(d, mDriver->GetErrorMessage(code).left(80));
            mLastPortValue[card][d + 1] = value;
        }
    }
    if (mDAQOutput[card]->Initialised()) {
        for (qint16 p = 0; p < OutputPorts(c); ++p) {
            const qint16 d = DeviceOutputPort(c, p);
            const quint8 value = restPortValue(card, p);
            // The control itself: while the manager goes, Instance() is no longer this one.
            const quint32 code = mDAQOutput[card]->WritePort(d, value);
            if (code != hwio::daqSuccess)
                traceFailure(d, GetDAQErrorText(code));
            mLastPortValue[card][d + 1] = value;
        }
    }
}

// Undoes whatever was opened for this card number. Each step tests its own resource or merely
// resets a field, so it can be called for a card that was never opened, as LoadSettings does on
// its first run.
void cHardwareManager::closeCard(qint16 card)
{
    // A line left on would stay on after the program has gone (an on-air light, a relay
    // that starts a machine): every output is set at rest first.
    restOutputs(card);
    // A retry still pending would otherwise open the port again after the card was closed.
    if (mSerialRetry[card])
        mSerialRetry[card]->stop();
    mSerialLost[card] = false;
    if (mSerial[card] && mSerial[card]->isOpen())
        mSerial[card]->close();
    // Half a message from the old connection must not be joined to the first characters of the
    // next one.
    mSerialBuffer[card].clear();
    mUnanswered[card] = 0;
    if (mAdvantechHandle[card] != 0 && mDriver) {
        qint32 handle = mAdvantechHandle[card];
        const quint32 code = mDriver->DeviceClose(handle);
        if (code != hwio::daqSuccess)
            ReportProblem(QStringLiteral("disconnecting from the Advantech Card for Hardware Card %1").arg(card),
                          mDriver->GetErrorMessage(code).left(80), mSilent);
    }
    // Forgotten even when DeviceClose failed, so the old handle is not used again. DriverHandle is
    // the copy kept with the card, and pollAdvantech wants both to be set.
    mAdvantechHandle[card] = 0;
    Card(card).DriverHandle = 0;
    mDAQInput[card]->Release();
    mDAQOutput[card]->Release();
}

void cHardwareManager::CloseCards()
{
    // Polling stops before the first card is closed and begins again only through LoadSettings.
    mTimer.stop();
    for (qint16 card = 1; card <= MaxCards; ++card)
        closeCard(card);
    // The probe controls at index 0 belong to no card, so closeCard does not reach them.
    mDAQInput[0]->Release();
    mDAQOutput[0]->Release();
}

void cHardwareManager::LoadSettings(const bool& EnableChecking)
{
    DebugTrace(QStringLiteral("Start frmHardwareManager3:LoadSettings"), dbmMax, vmIndent);
    // Off while cards and rows are rebuilt: a tick that comes in between returns at once, and
    // serial text is buffered but not handled. The caller's choice takes effect at the end, when
    // the whole list is there.
    mCheckingEnabled = false;
    mRows.clear();
    // A problem that is still there after the reload is reported once more.
    mReported.clear();
    mProbeText.clear();
    bool pollingNeeded = false;
    mDriver = hwio::DaqDriver();
    for (int n = 0; n <= MaxCards; ++n) {
        mDAQInput[n]->SetDriver(mDriver);
        mDAQOutput[n]->SetDriver(mDriver);
    }
    for (qint16 card = 1; card <= MaxCards; ++card) {
        tyHardwareCard& c = Card(card);
        for (qint16 line = 1; line <= c.NumberLines && line <= MaxLinesPerCard; ++line) {
            // State and LastState both start as off, so the first reading raises a change just for
            // inputs that are on and stays quiet about the others.
            c.Line[line].State = false;
            c.Line[line].LastState = false;
            c.Line[line].Unknown = false;
        }
        for (auto& v : mLastPortValue[card])
            v = -1;
        // What an earlier run opened is closed before the card is opened again.
        closeCard(card);

        tyHardwareRow header;
        // The first letter tells the kinds of row apart: "c3" is the header of card 3, "l17" the
        // line with hardware number 17. setCardNote finds its row by this key, and RowChecked
        // reads the number back out of it.
        header.Key = QStringLiteral("c%1").arg(card);
        header.Text = QStringLiteral("---");
        header.Status = QStringLiteral("(Card %1)").arg(card);
        header.Description = CardDescription(card);
        header.Assigned = QStringLiteral("---");
        header.Colour = hrcGrey;
        mRows.push_back(header);

        switch (c.CardType) {
        case hctSerial:
            loadSerial(card, pollingNeeded);
            break;
        case hctAdvantech:
            loadAdvantech(card, pollingNeeded);
            break;
        case hctJoystick:
            // A joystick is not opened here. It asks for polling if at least one device is
            // reported.
            if (hwio::Joystick()->NumDevs() > 0)
                pollingNeeded = true;
            break;
        case hctDAQNavi:
            loadDAQNavi(card, pollingNeeded);
            break;
        default:
            break;
        }

        mFirstLineRow[card] = static_cast<qint16>(mRows.size() + 1);
        if (c.CardType != hctNotInUse) {
            for (qint16 line = 1; line <= c.NumberLines && line <= MaxLinesPerCard; ++line) {
                const tyHardwareLine& l = c.Line[line];
                tyHardwareRow row;
                const qint16 number = HardwareNumber(card, line);
                row.Key = QStringLiteral("l%1").arg(number);
                row.Text = QString::number(number);
                row.Description = l.Description;
                row.Assigned = l.CommandId != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
                row.Colour = l.LineType == hltInput ? hrcInput : l.LineType == hltOutput ? hrcOutput : hrcList;
                row.Checked = l.State;
                row.Status = StatusText(l);
                mRows.push_back(row);
            }
        }
    }
    mCheckingEnabled = EnableChecking;
    // A single card that needs polling is enough, since one timer serves them all.
    if (pollingNeeded) {
        DebugTrace(QStringLiteral("Enabling Timer"), dbmMax);
        mTimer.start();
    }
    emit RowsChanged();
    DebugTrace(QStringLiteral("Finish frmHardwareManager3:LoadSettings"), dbmMax, vmOutdent);
}

void cHardwareManager::loadSerial(qint16 card, bool& pollingNeeded)
{
    tyHardwareCard& c = Card(card);
    // Outside 1 to 16 the card stays closed, with no report and no retry.
    if (c.DeviceNumber < 1 || c.DeviceNumber > 16)
        return;
    if (!openSerial(card)) {
        ReportProblem(QStringLiteral("opening Serial Port %1 for serial I/O card").arg(c.DeviceNumber),
                      QStringLiteral("%1: %2").arg(mSerialPath[card], mSerial[card]->errorString()), mSilent);
        // A port plugged in later is taken up as one that came back: tried again now and
        // then, and its inputs unknown until the card has answered.
        mSerial[card]->clearError();
        // Set before the retry timer starts, because retrySerial does nothing for a card that is
        // not marked as lost.
        mSerialLost[card] = true;
        for (qint16 line = 1; line <= SerialCardLines; ++line)
            if (c.Line[line].LineType == hltInput)
                markUnknown(card, line, line);
        DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1 on %2 could not be opened; it is tried again "
                                  "every %3 s")
                       .arg(card)
                       .arg(mSerialPath[card])
                       .arg(SerialRetryMs / 1000),
                   dbmNormal);
        // The last row is this card's header, since LoadSettings adds the line rows after this
        // call. Writing to it directly avoids a DisplayUpdated signal for a half-built list.
        mRows.back().Description = cardDescription(card, QStringLiteral("not answering: its port is missing"));
        mSerialRetry[card]->start();
    }
    // Also asked for when the port did not open: pollSerial passes over a closed port, and picks
    // the card up as soon as a retry succeeds.
    pollingNeeded = true;
}

bool cHardwareManager::openSerial(qint16 card)
{
    const tyHardwareCard& c = Card(card);
    QSerialPort* port = mSerial[card];
    // A path given in the settings wins over the one worked out from the device number.
    mSerialPath[card] = c.PortPath.isEmpty() ? hwio::SerialPortPath(c.DeviceNumber) : c.PortPath;
    port->setPortName(mSerialPath[card]);
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    int mask = 0;
    for (qint16 line = 1; line <= SerialCardLines; ++line)
        if (c.Line[line].LineType == hltInput)
            mask += 1 << (line - 1);
    // Sent at every opening, so a card that comes back after a loss gets its input mask again
    // before it is asked for anything.
    port->write(QByteArray("!C") + QByteArray::number(mask) + '\r');
    return true;
}

void cHardwareManager::serialError(qint16 card, int error)
{
    QSerialPort* port = mSerial[card];
    // Only a device that went away (or fails every read or write) is given up.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    // A port that fails to open can signal an error as well. It is not open then, so loadSerial
    // and retrySerial deal with it and it is not counted as a loss here.
    if (mSerialLost[card] || !port->isOpen())
        return;
    // Taken first, because clearError wipes the text the trace needs.
    const QString why = port->errorString();
    // Set before the port is closed, so a further error signalled while closing is ignored by the
    // test above.
    mSerialLost[card] = true;
    port->close();
    port->clearError();
    mSerialBuffer[card].clear();
    mUnanswered[card] = 0;
    DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1 on %2 was lost (%3); it is tried again every %4 s, "
                              "and its lines are kept as they are")
                   .arg(card)
                   .arg(mSerialPath[card], why)
                   .arg(SerialRetryMs / 1000),
               dbmNormal);
    setCardNote(card, QStringLiteral("not answering: its port was lost"));
    mSerialRetry[card]->start();
}

void cHardwareManager::retrySerial(qint16 card)
{
    // A timeout that was already under way when closeCard ran ends here.
    if (!mSerialLost[card])
        return;
    // The path is taken again: the device may come back under another name.
    if (!openSerial(card)) {
        // The timer is left running, so the next try comes after another SerialRetryMs.
        mSerial[card]->clearError();
        return;
    }
    mSerialRetry[card]->stop();
    // Inputs marked unknown stay so for now. They become known when handleSerialMessage gets the
    // first report from the card.
    mSerialLost[card] = false;
    // The outputs are written again at the next poll.
    mLastPortValue[card][1] = -1;
    DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1 is back on %2").arg(card).arg(mSerialPath[card]), dbmNormal);
    setCardNote(card, {});
}

void cHardwareManager::loadAdvantech(qint16 card, bool& pollingNeeded)
{
    tyHardwareCard& c = Card(card);
    c.DriverHandle = 0;
    qint32 handle = 0;
    // Without a driver the call is replaced by its own error code, and the handle stays 0, so both
    // cases leave through the same branch.
    const quint32 code = mDriver ? mDriver->DeviceOpen(c.DeviceNumber, handle) : hwio::daqDriverNotFound;
    if (code != hwio::daqSuccess || handle == 0) {
        // Nothing more is asked of a card that did not open.
        ReportProblem(QStringLiteral("connecting to the Advantech Card for Hardware Card %1").arg(card),
                      mDriver ? mDriver->GetErrorMessage(code).left(80) : hwio::DaqErrorText(code), mSilent);
        return;
    }
    mAdvantechHandle[card] = handle;
    c.DriverHandle = handle;
    pollingNeeded = true;
    DebugTrace(QStringLiteral("Hardware Card %1: opened device %2 (%3)")
                   .arg(card)
                   .arg(c.DeviceNumber)
                   .arg(mDriver->BoardName(handle)),
               dbmNormal);
    qint16 boardId = 0;
    // Failing here is not fatal: the card stays open and BoardId keeps the value it had.
    const quint32 features = mDriver->DeviceGetFeatures(handle, boardId);
    if (features != hwio::daqSuccess)
        ReportProblem(QStringLiteral("getting information about the Advantech Card for Hardware Card %1").arg(card),
                      mDriver->GetErrorMessage(features).left(80), mSilent);
    else
        c.BoardId = boardId;
    const qint16 outputs = OutputPorts(c);
    for (qint16 p = 0; p < outputs; ++p) {
        // Output lines are numbered after the inputs, eight to a port. With 16 inputs and 12
        // outputs, port p = 1 starts at 16 + 8 + 1 = 25 and ends at the smaller of 28 and 32, so
        // just four of its bits are used.
        const qint16 first = static_cast<qint16>(c.NumberInputs + 8 * p + 1);
        const qint16 last = static_cast<qint16>(std::min<int>({c.NumberInputs + c.NumberOutputs, first + 7, MaxLinesPerCard}));
        quint16 value = 0;
        const quint32 read = mDriver->DioGetCurrentDOByte(handle, DeviceOutputPort(c, p), value);
        if (read != hwio::daqSuccess) {
            ReportProblem(QStringLiteral("reading data from the Advantech Card for Hardware Card %1").arg(card),
                          mDriver->GetErrorMessage(read).left(80), mSilent);
            markUnknown(card, first, last);
            continue;
        }
        // The lines take over what the device shows at this moment. LastState is set along with
        // State, so this does not count as a change.
        for (qint16 line = first; line <= last; ++line) {
            tyHardwareLine& l = c.Line[line];
            const bool level = (value >> (line - first)) & 1;
            // Inverted swaps the meaning of the level: on an inverted line a 0 bit means on, on a
            // plain line a 1 bit does.
            l.State = level != l.Inverted;
            l.LastState = l.State;
        }
    }
}

void cHardwareManager::loadDAQNavi(qint16 card, bool& pollingNeeded)
{
    tyHardwareCard& c = Card(card);
    const char* directions[2] = {"input", "output"};
    for (int d = 0; d < 2; ++d) {
        bool silent = mSilent;
        // Mode 1 probes the inputs and mode 2 the outputs. A result of -1 has already been
        // reported by the probe itself, so it is left out of the text collected below.
        const qint32 status = GetDAQNaviStatus(c.DeviceNumber, d + 1, silent);
        if (status != 0 && status != -1) {
            mProbeText += QStringLiteral("DAQNavi device %1 for %2 : %3\n")
                              .arg(card)
                              .arg(QLatin1String(directions[d]))
                              .arg(GetDAQErrorText(static_cast<quint32>(status)));
            DebugTrace(QStringLiteral("DAQNavi device %1 for %2 : %3")
                           .arg(card)
                           .arg(QLatin1String(directions[d]))
                           .arg(GetDAQErrorText(static_cast<quint32>(status))),
                       dbmNormal);
        }
        hwio::cDaqNaviControl& control = d == 0 ? *mDAQInput[card] : *mDAQOutput[card];
        // The card's own control is selected apart from the probe, which worked on the controls at
        // index 0 and released the one it had selected.
        const quint32 code = control.SelectDevice(c.DeviceNumber, d == 0 ? 0 : 2);
        if (code != hwio::daqSuccess)
            ReportProblem(QStringLiteral("initialising the Advantech DAQ Device (%1) for %2")
                              .arg(c.DeviceNumber)
                              .arg(QLatin1String(directions[d])),
                          hwio::DaqErrorText(code), mSilent);
        // Set even when the selection failed. ReadDAQInputPort then answers with an error at each
        // poll, which marks the inputs unknown and is reported once.
        pollingNeeded = true;
    }
}

// --- the poll -------------------------------------------------------------------------------

bool cHardwareManager::outputLevel(qint16 card, qint16 line)
{
    // Works out the level to put on the wire, not the logical state. Flash is tested before the
    // pulse, so a flashing line does not end by its pulse time while Flash is set.
    tyHardwareLine& l = Card(card).Line[line];
    bool on;
    if (!l.State)
        on = false;
    else if (l.Flash)
        on = mFlashPhase;
    else if (l.PulseEnd.Date <= 0)
        on = true;
    else if (cTimeFunctions::SecondsSince(l.PulseEnd) < 0)
        on = true;
    else {
        // This is where a pulse ends: the first poll at or after PulseEnd switches the line off
        // through SetHardware, and the same pass already sends the off level. A pulse can
        // therefore last up to about one poll longer than asked.
        SetHardware(HardwareNumber(card, line), 0);
        on = false;
    }
    // On and not inverted gives high, on and inverted gives low; an inverted line that is off is
    // high.
    return on != l.Inverted;
}

quint8 cHardwareManager::restPortValue(qint16 card, qint16 p) const
{
    const tyHardwareCard& c = Card(card);
    const int first = c.NumberInputs + 8 * p + 1;
    const int last = qMin(c.NumberInputs + c.NumberOutputs, first + 7);
    quint8 value = 0;
    // An inverted line is off with its level high.
    for (int line = first; line <= last && line <= MaxLinesPerCard; ++line)
        if (c.Line[line].Inverted)
            value |= static_cast<quint8>(1u << (line - first));
    return value;
}

// Not a plain getter: outputLevel may end a pulse on the way. The polls call it once for each port
// and keep the value for comparing and writing.
quint8 cHardwareManager::outputPortValue(qint16 card, qint16 p)
{
    const tyHardwareCard& c = Card(card);
    const int first = c.NumberInputs + 8 * p + 1;
    const int last = qMin(c.NumberInputs + c.NumberOutputs, first + 7);
    quint8 value = 0;
    for (int line = first; line <= last && line <= MaxLinesPerCard; ++line)
        if (outputLevel(card, static_cast<qint16>(line)))
            value |= static_cast<quint8>(1u << (line - first));
    return value;
}

void cHardwareManager::applyInput(qint16 card, qint16 line, bool bit)
{
    tyHardwareLine& l = Card(card).Line[line];
    const qint16 number = HardwareNumber(card, line);
    // Listeners hear that the line is known before they hear of a change. The change itself is
    // measured against the last state from before the line became unknown.
    if (l.Unknown) {
        l.Unknown = false;
        emit cHardwareLineEvents::Instance().InputKnown(number, true);
    }
    l.State = bit != l.Inverted;
    // LastState still holds the old value while the callback and the signal run; it follows at the
    // end.
    if (l.State != l.LastState) {
        if (HWCallback())
            HWCallback()->ProcessHardware(card, line);
        emit cHardwareLineEvents::Instance().InputChanged(number, l.State);
    }
    l.LastState = l.State;
}

void cHardwareManager::markUnknown(qint16 card, qint16 firstLine, qint16 lastLine)
{
    // State is left as it was, and the signal goes out just when a line turns from known to
    // unknown, so repeated failures stay quiet.
    for (qint16 line = firstLine; line <= lastLine && line <= MaxLinesPerCard; ++line) {
        tyHardwareLine& l = Card(card).Line[line];
        if (!l.Unknown) {
            l.Unknown = true;
            emit cHardwareLineEvents::Instance().InputKnown(HardwareNumber(card, line), false);
        }
    }
}

void cHardwareManager::UpdateHardware(const qint16& Mode)
{
    if (!mCheckingEnabled)
        return;
    const int ms = platform::Clock::Now().time().msecsSinceStartOfDay();
    // Hundredths within the current second, cut into four periods of 25, each on for the counts 0
    // to 12. At 120 ms past the second h is 12 and flashing lines are on; at 130 ms it is 13 and
    // they are off. One phase for the whole pass keeps the lines of all cards flashing together.
    const int h = static_cast<int>(cGeneralFunctions::RoundHalfEven(ms / 10.0)) % 100;
    mFlashPhase = (h % 25) <= 12;
    for (qint16 card = 1; card <= MaxCards; ++card) {
        switch (Card(card).CardType) {
        case hctSerial:
            pollSerial(card, Mode);
            break;
        case hctAdvantech:
            pollAdvantech(card, Mode);
            break;
        case hctJoystick:
            pollJoystick(card, Mode);
            break;
        case hctDAQNavi:
            pollDAQNavi(card, Mode);
            break;
        default:
            break;
        }
    }
    if (mWindowState == hwsNormal)
        UpdateDisplay();
}

void cHardwareManager::pollSerial(qint16 card, qint16 mode)
{
    tyHardwareCard& c = Card(card);
    QSerialPort* port = mSerial[card];
    // Also true while a lost card waits for its retry, so nothing is written to a closed port.
    if (!port->isOpen() || c.DeviceNumber <= 0)
        return;
    int value = 0;
    bool hasInput = false;
    for (qint16 line = 1; line <= SerialCardLines; ++line) {
        const tyHardwareLine& l = c.Line[line];
        if (l.LineType == hltInput) {
            if (mode & 1)
                hasInput = true;
        } else if (l.LineType == hltOutput) {
            if ((mode & 2) && outputLevel(card, line))
                value += 1 << (line - 1);
        }
    }
    // Sent when the number differs from the last one, which spares the slow line. After a
    // reconnection the last value is -1, so the outputs go out again.
    if (value != mLastPortValue[card][1] && (mode & 2))
        port->write(QByteArray("!W") + QByteArray::number(value) + '\r');
    if (hasInput && (mode & 1)) {
        // A silent card keeps its lines as they are and is asked again at every poll; it is
        // said once, in the trace and on its row, and never in a box that stops the station.
        if (mUnanswered[card] <= SerialAnswerPolls && ++mUnanswered[card] > SerialAnswerPolls) {
            const QString text = QStringLiteral("has not answered for %1 ms").arg(SerialAnswerPolls * PollIntervalMs);
            DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1 on %2 %3; its lines are kept as they are")
                           .arg(card)
                           .arg(mSerialPath[card], text),
                       dbmNormal);
            setCardNote(card, text);
        }
        // This only asks. The answer arrives later in serialReceived, so the inputs are not yet up
        // to date when this method returns.
        port->write("!R\r");
    }
    mLastPortValue[card][1] = static_cast<qint16>(value);
}

void cHardwareManager::pollAdvantech(qint16 card, qint16 mode)
{
    tyHardwareCard& c = Card(card);
    const qint32 handle = mAdvantechHandle[card];
    if (c.DriverHandle == 0 || handle == 0 || !mDriver)
        return;
    const QString cardText = QStringLiteral("Hardware Card %1").arg(card);
    if (mode & 1) {
        for (qint16 p = 0; p < InputPorts(c); ++p) {
            const qint16 first = static_cast<qint16>(8 * p + 1);
            const qint16 last = static_cast<qint16>(std::min<int>({c.NumberInputs, first + 7, MaxLinesPerCard}));
            // One key for each port, so a port that fails does not hide a failure of another, and
            // each recovers by itself.
            const QString key = QStringLiteral("read:%1:%2").arg(card).arg(p);
            quint16 value = 0;
            const quint32 code = mDriver->DioReadPortByte(handle, p, value);
            if (code != hwio::daqSuccess) {
                reportOnce(key, QStringLiteral("reading data from the Advantech Card for ") + cardText,
                           mDriver->GetErrorMessage(code).left(80));
                // The lines of this port keep their last state but are marked as not known; the
                // other ports are still read.
                markUnknown(card, first, last);
                continue;
            }
            recovered(key);
            for (qint16 line = first; line <= last; ++line)
                applyInput(card, line, (value >> (line - first)) & 1);
        }
    }
    if (mode & 2) {
        for (qint16 p = 0; p < OutputPorts(c); ++p) {
            const qint16 d = DeviceOutputPort(c, p);
            const QString key = QStringLiteral("write:%1:%2").arg(card).arg(d);
            const QString what = QStringLiteral("updating the outputs on the Advantech Card for ") + cardText;
            quint16 shown = 0;
            // The device is asked at every poll what its outputs show. If something else changed
            // them, or the card was reset, the port is written again although the wanted value is
            // the same as last time.
            const bool shownRead = mDriver->DioGetCurrentDOByte(handle, d, shown) == hwio::daqSuccess;
            const quint8 value = outputPortValue(card, p);
            if (mLastPortValue[card][d + 1] == value && shownRead && (shown & 0xFF) == value)
                continue;
            quint32 code = mDriver->DioWritePortByte(handle, d, 255, value);
            // One more try straight away, so a single failed write is not reported.
            if (code != hwio::daqSuccess)
                code = mDriver->DioWritePortByte(handle, d, 255, value);
            if (code != hwio::daqSuccess) {
                reportOnce(key, what, mDriver->GetErrorMessage(code).left(80));
                // Forces another write at the next poll, whatever the device shows then.
                mLastPortValue[card][d + 1] = -1;
                continue;
            }
            // A write that reports success is still checked by reading the port back. On a
            // mismatch the value is remembered all the same, but the next poll sees that the shown
            // value differs and writes again.
            quint16 back = 0;
            const quint32 readBack = mDriver->DioGetCurrentDOByte(handle, d, back);
            if (readBack != hwio::daqSuccess)
                reportOnce(key, what, mDriver->GetErrorMessage(readBack).left(80));
            else if ((back & 0xFF) != value)
                reportOnce(key, what,
                           QStringLiteral("Port %1 shows %2 after %3 was written.").arg(d).arg(back & 0xFF).arg(value));
            else
                recovered(key);
            mLastPortValue[card][d + 1] = value;
        }
    }
}

void cHardwareManager::pollJoystick(qint16 card, qint16 mode)
{
    // A joystick has inputs only, so a pass that just writes has nothing to do here.
    if (!(mode & 1))
        return;
    tyHardwareCard& c = Card(card);
    hwio::tyJoyInfo info;
    // When the position cannot be read, the lines and axis levels stay as they were.
    if (!hwio::Joystick()->GetPos(c.DeviceNumber, info))
        return;
    if (mAnalogueHardware) {
        for (qint16 axis = 1; axis <= 6; ++axis) {
            // Reduces an axis to a few coarse steps: 0 gives 0, 32768 gives 2 and 65535 gives 4.
            // The callback runs when the step changes, not at every small movement.
            const qint16 level = static_cast<qint16>(cGeneralFunctions::RoundHalfEven(info.Axes[axis - 1] / 16383.75));
            if (level != c.AnalogueValue[axis]) {
                c.AnalogueValue[axis] = level;
                if (HWCallback())
                    HWCallback()->ProcessAnalogueLine(card, axis);
            }
        }
    }
    for (qint16 line = 1; line <= c.NumberInputs && line <= MaxJoystickButtons; ++line)
        applyInput(card, line, (info.Buttons >> (line - 1)) & 1);
    // Each POV line is on at exactly one of these values, in this order. A position in between,
    // such as 4500, turns none of them on, and lines after the fourth stay off.
    static const quint32 povValues[4] = {0, 18000, 27000, 9000};
    for (qint16 k = 1; k <= c.NumberPOVLines; ++k) {
        const int line = c.NumberInputs + k;
        if (line > MaxLinesPerCard)
            break;
        applyInput(card, static_cast<qint16>(line), k <= 4 && info.POV == povValues[k - 1]);
    }
}

void cHardwareManager::pollDAQNavi(qint16 card, qint16 mode)
{
    tyHardwareCard& c = Card(card);
    if (c.DeviceNumber < 0)
        return;
    for (qint16 p = 0; p < InputPorts(c); ++p) {
        const qint16 first = static_cast<qint16>(8 * p + 1);
        const qint16 last = static_cast<qint16>(std::min<int>({c.NumberInputs, first + 7, MaxLinesPerCard}));
        const QString key = QStringLiteral("navread:%1:%2").arg(card).arg(p);
        // Copies, because ReadDAQInputPort takes its arguments by non-const reference.
        qint16 cardArg = card;
        qint32 port = p;
        quint8 data = 0;
        const quint32 code = ReadDAQInputPort(cardArg, port, data);
        if (code != hwio::daqSuccess) {
            // What the byte holds after a failed read is not the lines' state.
            reportOnce(key, QStringLiteral("reading the inputs of the Advantech DAQNavi card for ") + CardName(card),
                       GetDAQErrorText(code));
            markUnknown(card, first, last);
            continue;
        }
        recovered(key);
        for (qint16 line = first; line <= last; ++line)
            applyInput(card, line, (data >> (line - first)) & 1);
    }
    for (qint16 p = 0; p < OutputPorts(c); ++p) {
        const qint16 d = DeviceOutputPort(c, p);
        quint8 value = outputPortValue(card, p);
        // Here the last value written is what counts; unlike in pollAdvantech, the device is not
        // asked what it shows.
        if (mLastPortValue[card][d + 1] == value)
            continue;
        const QString key = QStringLiteral("navwrite:%1:%2").arg(card).arg(d);
        qint16 cardArg = card;
        qint32 port = d;
        quint32 code = WriteDAQOutputPort(cardArg, port, value);
        // A second try at once, before the failure is shown.
        if (code != hwio::daqSuccess)
            code = WriteDAQOutputPort(cardArg, port, value);
        if (code != hwio::daqSuccess) {
            showOnce(key, QStringLiteral("There was a problem updating the outputs on the Advantech DAQNavi card %1, "
                                         "and the error message was:\n\n%2")
                              .arg(CardName(card), GetDAQErrorText(code)));
            // Tried again on the next poll, so the lines follow once the card recovers.
            mLastPortValue[card][d + 1] = -1;
            continue;
        }
        recovered(key);
        mLastPortValue[card][d + 1] = value;
    }
}

// --- serial receive -------------------------------------------------------------------------

void cHardwareManager::serialReceived(qint16 card)
{
    QSerialPort* port = mSerial[card];
    QString& buffer = mSerialBuffer[card];
    // Goes round until a pass neither reads nor handles anything, because more bytes can arrive
    // while messages are being handled.
    for (;;) {
        bool read = false;
        if (port->bytesAvailable() > 0) {
            // A card that talks without line ends, or while checking is off, would otherwise
            // fill memory: the buffer keeps only its newest messages. While messages are
            // handled, no more is read than the buffer has room for, so none is lost.
            const qint64 room = mCheckingEnabled ? std::max<qint64>(1, SerialCardFN::BufferLimit - buffer.size())
                                                 : SerialCardFN::BufferLimit;
            if (const int dropped = SerialCardFN::Append(buffer, port->read(room)))
                DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1: dropped %2 characters")
                               .arg(card)
                               .arg(dropped),
                           dbmNormal);
            read = true;
        }
        bool handled = false;
        // The flag is tested before each message, so handling stops at once if a message leads to
        // checking being switched off. What is left stays in the buffer.
        while (mCheckingEnabled) {
            const std::optional<QString> message = SerialCardFN::TakeMessage(buffer);
            if (!message)
                break;
            handleSerialMessage(card, *message);
            handled = true;
        }
        if (!read && !handled)
            break;
    }
    if (mWindowState == hwsNormal)
        UpdateDisplay();
}

void cHardwareManager::handleSerialMessage(qint16 card, const QString& message)
{
    // Any other message is dropped and does not count as an answer, so the silence counter goes
    // on.
    const std::optional<int> report = SerialCardFN::InputsReport(message);
    if (!report)
        return;
    const int value = *report;
    tyHardwareCard& c = Card(card);
    // Has to be tested before the counter is set back to 0, or the note on the card's row would
    // stay.
    if (mUnanswered[card] > SerialAnswerPolls) {
        DebugTrace(QStringLiteral("Serial I/O card of Hardware Card %1 on %2 answers again").arg(card).arg(mSerialPath[card]),
                   dbmNormal);
        setCardNote(card, {});
    }
    mUnanswered[card] = 0;
    for (qint16 line = 1; line <= SerialCardLines; ++line) {
        tyHardwareLine& l = c.Line[line];
        if (l.LineType == hltInput) {
            const bool bit = (value >> (line - 1)) & 1;
            l.State = bit != l.Inverted;
            if (l.Unknown) {
                l.Unknown = false;
                emit cHardwareLineEvents::Instance().InputKnown(HardwareNumber(card, line), true);
            }
        }
    }
    // Covers outputs too: one whose State has changed since the last report gets its callback
    // here, but no InputChanged signal.
    for (qint16 line = 1; line <= SerialCardLines; ++line) {
        tyHardwareLine& l = c.Line[line];
        if (l.State != l.LastState) {
            // Updated before the callback, so if that leads back here the same change is not found
            // twice.
            l.LastState = l.State;
            if (HWCallback())
                HWCallback()->ProcessHardware(card, line);
            if (l.LineType == hltInput)
                emit cHardwareLineEvents::Instance().InputChanged(HardwareNumber(card, line), l.State);
        }
    }
}

// --- the list -------------------------------------------------------------------------------

QString cHardwareManager::cardDescription(qint16 card, const QString& note)
{
    return note.isEmpty() ? CardDescription(card) : CardDescription(card) + QStringLiteral(" - ") + note;
}

void cHardwareManager::setCardNote(qint16 card, const QString& note)
{
    // Looks for the header row by its key. Without such a row nothing changes and no signal is
    // sent; an empty note brings back the plain description.
    const QString key = QStringLiteral("c%1").arg(card);
    for (tyHardwareRow& row : mRows) {
        if (row.Key != key)
            continue;
        row.Description = cardDescription(card, note);
        // The row is kept right while the window is hidden too, so it is right when shown.
        emit DisplayUpdated();
        return;
    }
}

void cHardwareManager::UpdateDisplay()
{
    // Nothing is compared while the window cannot be seen. The rows catch up at the first call
    // after it is shown.
    if (!mVisible || mWindowState == hwsMinimised)
        return;
    bool changed = false;
    for (qint16 card = 1; card <= MaxCards; ++card) {
        const tyHardwareCard& c = Card(card);
        if (c.CardType == hctNotInUse)
            continue;
        for (qint16 line = 1; line <= c.NumberLines && line <= MaxLinesPerCard; ++line) {
            const int index = mFirstLineRow[card] + line - 2;
            // Protects against a first row that does not fit the list as it stands, for example
            // while LoadSettings is rebuilding it.
            if (index < 0 || index >= static_cast<int>(mRows.size()))
                continue;
            tyHardwareRow& row = mRows[index];
            const QString status = StatusText(c.Line[line]);
            if (row.Checked != c.Line[line].State) {
                row.Checked = c.Line[line].State;
                changed = true;
            }
            if (row.Status != status) {
                row.Status = status;
                changed = true;
            }
        }
    }
    // One signal for the whole pass, however many rows changed, and none when nothing did.
    if (changed)
        emit DisplayUpdated();
}

bool cHardwareManager::RowChecked(const QString& key, bool checked)
{
    // Header rows cannot be ticked. False tells the caller that the tick was refused.
    if (key.startsWith(QLatin1Char('c')))
        return false;
    bool ok = false;
    // The number follows the one-letter prefix: "l17" gives 17. The range test comes before the
    // cast to qint16 below.
    const int number = key.mid(1).toInt(&ok);
    if (!ok || number < 1 || number > MaxHardwareNumber)
        return false;
    // The row takes the tick at once, without waiting for the next UpdateDisplay.
    for (tyHardwareRow& row : mRows)
        if (row.Key == key)
            row.Checked = checked;
    SetHardware(static_cast<qint16>(number), checked ? 1 : 0);
    return true;
}

// --- device access on the DAQ controls --------------------------------------------------------

namespace Hardware3_FN {

qint32 GetDAQNaviStatus(qint32 deviceNumber, qint32 mode, bool& Silent)
{
    // Probes through the controls at index 0, so the device selected on a card's own control is
    // left alone. The result is -1 if the device could not be selected and has been reported,
    // otherwise a driver code, or 0 when there is nothing to tell.
    cHardwareManager& m = cHardwareManager::Instance();
    if (mode == 1) {
        hwio::cDaqNaviControl& control = m.ctlDAQInput(0);
        if (const quint32 code = control.SelectDevice(deviceNumber, 0); code != hwio::daqSuccess) {
            ReportProblem(QStringLiteral("setting the Advantech DAQ Selected Device to read the input status"),
                          hwio::DaqErrorText(code), Silent);
            return -1;
        }
        quint8 data = 0;
        // Selecting alone does not prove that the inputs can be read, so port 0 is read once. The
        // byte is thrown away; just the code matters.
        const quint32 code = control.ReadPort(0, data);
        control.Release();
        return static_cast<qint32>(code);
    }
    if (mode == 2) {
        hwio::cDaqNaviControl& control = m.ctlDAQOutput(0);
        const quint32 code = control.SelectDevice(deviceNumber, 2);
        // Released before the code is looked at, so both outcomes leave the control free. No port
        // is written in this probe, so the outputs do not move.
        control.Release();
        if (code != hwio::daqSuccess) {
            ReportProblem(QStringLiteral("setting the Advantech DAQ Selected Device to read the output status"),
                          hwio::DaqErrorText(code), Silent);
            return -1;
        }
        return 0;
    }
    return 0;
}

quint32 ReadDAQInputPort(qint16& card, qint32& port, quint8& data)
{
    // The card number is used as an index, so it is checked first. On both early returns data is
    // left untouched, and the caller has to go by the code.
    if (card < 1 || card > MaxCards)
        return hwio::daqUndefinedError;
    hwio::cDaqNaviControl& control = cHardwareManager::Instance().ctlDAQInput(card);
    if (!control.Initialised())
        return hwio::daqUndefinedError;
    return control.ReadPort(port, data);
}

quint32 WriteDAQOutputPort(qint16& card, qint32& port, quint8& data)
{
    if (card < 1 || card > MaxCards)
        return hwio::daqUndefinedError;
    hwio::cDaqNaviControl& control = cHardwareManager::Instance().ctlDAQOutput(card);
    // A control without a selected device gives an error here instead of a call into the driver;
    // pollDAQNavi then shows the problem once and tries again at each poll.
    if (!control.Initialised())
        return hwio::daqUndefinedError;
    return control.WritePort(port, data);
}

QString GetDAQErrorText(const quint32& code)
{
    return hwio::DaqErrorText(code);
}

} // namespace Hardware3_FN
