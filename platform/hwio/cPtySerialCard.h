#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace hwio {

// A serial I/O card that lives on the far end of a pseudo-terminal: the program opens
// SlavePath() as its serial port and talks to this card byte for byte. The card answers
// "!R" with "!I" and its input levels, and "!C"/"!W" with "!A", unless told to keep quiet.
class cPtySerialCard : public QObject {
    Q_OBJECT
public:
    explicit cPtySerialCard(QObject* parent = nullptr);
    ~cPtySerialCard() override;

    bool IsOpen() const { return mMaster >= 0; }
    // The device goes away (an adapter pulled out): both ends are closed and its path is gone.
    void Unplug();
    // The device comes back, on a new pseudo-terminal (so under a new path); true when it did.
    bool Plug();
    QString SlavePath() const { return mSlavePath; }

    // Everything the program has sent so far.
    QByteArray Received() const { return mReceived; }
    void ClearReceived() { mReceived.clear(); }
    // The complete messages received so far (each with its carriage return).
    QList<QByteArray> Messages() const { return mMessages; }
    // What the configure message set as inputs, and the last output value written.
    int InputMask() const { return mInputMask; }
    int Outputs() const { return mOutputs; }

    // The levels the card reports for its inputs (bit 0 = line 1).
    void SetInputs(int levels) { mInputs = levels; }
    // A card that stops answering still takes what it is sent.
    void SetAnswering(bool on) { mAnswering = on; }
    // Sends raw bytes to the program.
    void Send(const QByteArray& bytes);
    // Bytes sent that the program has not read yet.
    int PendingForProgram() const;
    // Waits (running events) until the program has sent n messages in all; false on time-out.
    bool WaitForMessages(int count, int timeoutMs = 2000);

signals:
    void MessageReceived(const QByteArray& message);

private:
    void open();
    void readable();
    void handle(const QByteArray& message);

    int mMaster = -1;
    int mSlave = -1;
    QString mSlavePath;
    QSocketNotifier* mNotifier = nullptr;
    QByteArray mReceived;
    QByteArray mPending;
    QList<QByteArray> mMessages;
    int mInputs = 0;
    int mInputMask = -1;
    int mOutputs = -1;
    bool mAnswering = true;
};

} // namespace hwio
