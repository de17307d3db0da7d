#pragma once

#include "breakfill/players/hardware/IHardware3Callback.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

// The station's hardware lines: three cards of up to 100 lines each, addressed by one
// hardware number 1 to 300. Every user reads and writes this one table; only the hardware
// manager's poll carries it to and from the devices.

enum enHardwareCardType : qint32 {
    hctNotInUse = 0,
    hctSerial = 3,
    hctAdvantech = 4,
    hctJoystick = 5,
    hctDAQNavi = 6,
};

enum enHardwareLineType : qint32 {
    hltNotSet = 0,
    hltInput = 1,
    hltOutput = 2,
};

struct tyHardwareLine {
    qint32 LineType = hltNotSet;
    bool State = false;
    bool LastState = false;
    bool Inverted = false;
    bool Flash = false;
    tyDateTime PulseEnd{0, 0.0f}; // day number 0: no pulse
    QString Description;
    qint32 CommandId = 0;
    qint32 Param1 = 0;
    qint32 Param2 = 0;
    qint32 Param3 = 0;
    qint32 Param4 = 0;
    // The device could not be read the last time it was asked: State is not to be trusted.
    bool Unknown = false;
};

struct tyHardwareCard {
    qint32 CardType = hctNotInUse;
    qint32 DeviceNumber = 0;
    qint32 DriverHandle = 0;
    qint16 BoardId = 0;
    std::array<tyHardwareLine, 101> Line{}; // 1 to 100 (0 unused)
    std::array<qint16, 7> AnalogueValue{};  // 1 to 6 (0 unused)
    qint16 NumberLines = 0;
    qint16 NumberInputs = 0;
    qint16 NumberPOVLines = 0;
    qint16 NumberOutputs = 0;
    // Serial card: the device file of its port when it is not the machine's default one.
    QString PortPath;
};

namespace Hardware3_FN {

constexpr qint16 MaxCards = 3;
constexpr qint16 MaxLinesPerCard = 100;
constexpr qint16 MaxHardwareNumber = 300;
constexpr qint16 MaxDevicePort = 5;
constexpr qint16 MaxJoystickButtons = 31;
constexpr qint16 SerialCardLines = 8;

// The table, cards 1 to 3 (index 0 unused).
std::array<tyHardwareCard, 4>& HardwareCards();
tyHardwareCard& Card(qint16 card);
// Every field back to zero and empty (program start; tests).
void ResetHardwareCards();

// Card and line of a hardware number (1..300), and back.
qint16 CardOfNumber(qint16 number);
qint16 LineOfNumber(qint16 number);
qint16 HardwareNumber(qint16 card, qint16 line);

// A copy of the line; an empty record for a number outside 1 to 300.
tyHardwareLine GetHardwareLine(qint16 number);

// Sets one line: 0 off, 1 on, 2 flash, 3 pulse (one second), any other action changes
// nothing. True when the number lies on a present card and no hook cancelled it.
bool SetHardware(const qint16& number, qint32 action);
// Sets every line of a present card assigned to CommandId whose parameters match (a given
// 255 matches any value); with OutputsOnly inputs are left alone.
void SetHardwareItem(qint16 CommandId, qint32 action, const qint16& p1, const qint16& p2, const qint16& p3,
                     const qint16& p4, const bool& OutputsOnly);

// The hook object; nullptr when none. Not owned.
IHardware3Callback* HWCallback();
void SetHWCallback(IHardware3Callback* callback);

// "(Not in use)", "(Serial interface card: Port 2)", ... as the hardware list shows a card.
QString CardDescription(qint16 card);
// The card as messages name it: "Hardware Card 2 (Advantech Card-DAQNavi)".
QString CardName(qint16 card);

// Ports of eight lines: as many as the lines need, a part-filled port counting whole.
qint16 PortsFor(qint16 lines);
qint16 InputPorts(const tyHardwareCard& card);
qint16 OutputPorts(const tyHardwareCard& card);
// Whether a board numbers its output ports after its input ports.
bool OutputPortsFollowInputs(const tyHardwareCard& card);
// The device port number of output port p.
qint16 DeviceOutputPort(const tyHardwareCard& card, qint16 p);

// Checks a card's configuration against what the devices and the table can hold; the
// reason for a refusal in why.
bool CheckHardwareCard(qint16 card, const tyHardwareCard& settings, QString* why);
// Takes a whole configuration (cards 1 to 3; run-time fields are cleared) when every card
// passes the checks; otherwise reports the first refusal (unless Silent) and keeps the
// table as it was.
bool ApplyHardwareSettings(const std::array<tyHardwareCard, 4>& cards, bool Silent, QString* why = nullptr);

// Hardware numbers of the lines of present cards assigned to a command whose parameters
// match (255 matching any), in rising order; inputsOnly leaves out lines not set as inputs.
std::vector<qint16> LinesForCommand(qint16 CommandId, qint16 p1, qint16 p2, qint16 p3, qint16 p4,
                                    bool inputsOnly);

// Changes of input lines as the devices report them, for anyone who follows them (the
// players' fader starts): one signal per line whose state changed, and one when a line's
// reading was lost or came back. Lives on the user-interface thread.
class cHardwareLineEvents : public QObject {
    Q_OBJECT
public:
    static cHardwareLineEvents& Instance();
signals:
    void InputChanged(qint16 hardwareNumber, bool state);
    void InputKnown(qint16 hardwareNumber, bool known);
};

// --- device access on the hardware manager's DAQ controls ---------------------------------
// 0 when the device could be selected (and read, for mode 1); -1 when a call failed
// (reported); else the read's code. Mode other than 1 or 2: 0 without a call.
qint32 GetDAQNaviStatus(qint32 deviceNumber, qint32 mode, bool& Silent);
quint32 ReadDAQInputPort(qint16& card, qint32& port, quint8& data);
quint32 WriteDAQOutputPort(qint16& card, qint32& port, quint8& data);
QString GetDAQErrorText(const quint32& code);

} // namespace Hardware3_FN
