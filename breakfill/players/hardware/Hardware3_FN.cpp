/*
 * Holds the shared table of hardware cards and lines and keeps the rules for changing it. A
 * configuration enters through ApplyHardwareSettings, which takes it only when CheckHardwareCard
 * passes each card. Changes asked for by number or by command meet in SetHardware, which consults
 * the hook, alters the line in the table and then tells the hook. No device is touched here: a
 * changed State is only a record in memory. The port functions turn line counts into the device
 * port numbers that the checks rely on.
 */
#include "breakfill/players/hardware/Hardware3_FN.h"

#include "services/modDebug.h"
#include "services/modErrors.h"
#include "platform/vmfunctions/cTimeFunctions.h"

namespace Hardware3_FN {

namespace {

// Slot 0 is a spare, so card numbers 1 to 3 index directly; ApplyHardwareSettings never writes it.
std::array<tyHardwareCard, 4> gCards;
IHardware3Callback* gCallback = nullptr;

bool validCard(qint16 card)
{
    return card >= 1 && card <= MaxCards;
}

} // namespace

std::array<tyHardwareCard, 4>& HardwareCards()
{
    return gCards;
}

tyHardwareCard& Card(qint16 card)
{
    // A card number outside 1 to 3 yields slot 0 instead of an index past the array, so
    // CardDescription(9) reads "(Not in use)" as long as no caller writes to that slot.
    return gCards[validCard(card) ? card : 0];
}

void ResetHardwareCards()
{
    gCards = {};
}

qint16 CardOfNumber(qint16 number)
{
    // The subtraction keeps a card's hundredth line on its own card: 200 gives 199 / 100 + 1 = 2,
    // where 200 / 100 + 1 would give 3.
    return static_cast<qint16>((number - 1) / 100 + 1);
}

qint16 LineOfNumber(qint16 number)
{
    const qint16 line = static_cast<qint16>(number % 100);
    return line == 0 ? qint16(100) : line;
}

qint16 HardwareNumber(qint16 card, qint16 line)
{
    return static_cast<qint16>((card - 1) * 100 + line);
}

tyHardwareLine GetHardwareLine(qint16 number)
{
    if (number < 1 || number > MaxHardwareNumber)
        return tyHardwareLine{};
    return gCards[CardOfNumber(number)].Line[LineOfNumber(number)];
}

bool SetHardware(const qint16& number, qint32 action)
{
    // Each return below traces with vmOutdent to balance this vmIndent; a new exit needs the same.
    DebugTrace(QStringLiteral("Start SetHardware: %1,%2").arg(number).arg(action), dbmNormal, vmIndent);
    if (number < 1 || number > MaxHardwareNumber) {
        DebugTrace(QStringLiteral("Exit SetHardware : Invalid HardwareNo"), dbmNormal, vmOutdent);
        return false;
    }
    const qint16 card = CardOfNumber(number);
    const qint16 line = LineOfNumber(number);
    bool result = false;
    // A line of an absent card is never set, so no hook hears of it.
    if (gCards[card].CardType != hctNotInUse) {
        if (gCallback) {
            DebugTrace(QStringLiteral("HWCallBack - PreSetHardware"), dbmNormal);
            bool cancel = false;
            // The hook gets action by reference, so the switch and PostSetHardware work with
            // whatever value it leaves there.
            gCallback->PreSetHardware(card, line, action, cancel);
            if (cancel) {
                DebugTrace(QStringLiteral("Exit SetHardware : Cancelled by HWCallback"), dbmNormal, vmOutdent);
                return false;
            }
        }
        tyHardwareLine& l = gCards[card].Line[line];
        switch (action) {
        // Off, on and flash each zero the pulse's day number, so a pulse begun earlier no longer
        // counts for the line.
        case 0:
            l.State = false;
            l.Flash = false;
            l.PulseEnd.Date = 0;
            break;
        case 1:
            l.State = true;
            l.Flash = false;
            l.PulseEnd.Date = 0;
            break;
        case 2:
            l.State = true;
            l.Flash = true;
            l.PulseEnd.Date = 0;
            break;
        // A pulse is State on plus an end time one second ahead. Nothing here waits for that time,
        // and a repeated pulse replaces it with a later one.
        case 3:
            l.State = true;
            l.Flash = false;
            l.PulseEnd = cTimeFunctions::AddSeconds(cTimeFunctions::NowDateTime(), 1.0);
            break;
        // The line stays as it is, yet the hook is still told and the result is still true.
        default:
            break;
        }
        if (gCallback) {
            DebugTrace(QStringLiteral("HWCallBack - PostSetHardware"), dbmNormal);
            gCallback->PostSetHardware(card, line, action);
            DebugTrace(QStringLiteral("HWCallBack - ProcessHardware"), dbmNormal);
            gCallback->ProcessHardware(card, line);
        }
        result = true;
    }
    DebugTrace(QStringLiteral("Finish SetHardware"), dbmNormal, vmOutdent);
    return result;
}

namespace {

// The wildcard works one way: a given 255 accepts any held value, but a held 255 needs a given
// 255. Given 3, 255, 0, 0 fits a line holding 3, 7, 0, 0 and not one holding 4, 7, 0, 0.
bool paramsMatch(const tyHardwareLine& l, qint16 p1, qint16 p2, qint16 p3, qint16 p4)
{
    const qint32 given[4] = {p1, p2, p3, p4};
    const qint32 held[4] = {l.Param1, l.Param2, l.Param3, l.Param4};
    for (int k = 0; k < 4; ++k)
        if (held[k] != given[k] && given[k] != 255)
            return false;
    return true;
}

} // namespace

void SetHardwareItem(qint16 CommandId, qint32 action, const qint16& p1, const qint16& p2, const qint16& p3,
                     const qint16& p4, const bool& OutputsOnly)
{
    for (qint16 card = 1; card <= MaxCards; ++card) {
        if (gCards[card].CardType == hctNotInUse)
            continue;
        for (qint16 line = 1; line <= MaxLinesPerCard; ++line) {
            const tyHardwareLine& l = gCards[card].Line[line];
            if (l.CommandId != CommandId)
                continue;
            DebugTrace(QStringLiteral("SetHardwareItem:Found Line (Check Params): %1-%2")
                           .arg(card)
                           .arg(line, 3, 10, QLatin1Char('0')),
                       dbmMax);
            // OutputsOnly passes over lines typed as inputs only, so a line still at hltNotSet is
            // set too.
            if (!paramsMatch(l, p1, p2, p3, p4) || (OutputsOnly && l.LineType == hltInput))
                continue;
            DebugTrace(QStringLiteral("Found Line: OK"), dbmNormal);
            // The result is ignored: a hook that cancels one line does not keep the remaining
            // matches from being set.
            SetHardware(HardwareNumber(card, line), action);
        }
    }
}

std::vector<qint16> LinesForCommand(qint16 CommandId, qint16 p1, qint16 p2, qint16 p3, qint16 p4, bool inputsOnly)
{
    std::vector<qint16> found;
    for (qint16 card = 1; card <= MaxCards; ++card) {
        if (gCards[card].CardType == hctNotInUse)
            continue;
        // Walking cards and then lines upwards is what gives the rising order of the numbers.
        for (qint16 line = 1; line <= MaxLinesPerCard; ++line) {
            const tyHardwareLine& l = gCards[card].Line[line];
            if (l.CommandId == CommandId && paramsMatch(l, p1, p2, p3, p4) &&
                (!inputsOnly || l.LineType == hltInput))
                found.push_back(HardwareNumber(card, line));
        }
    }
    return found;
}

IHardware3Callback* HWCallback()
{
    return gCallback;
}

void SetHWCallback(IHardware3Callback* callback)
{
    gCallback = callback;
}

QString CardDescription(qint16 card)
{
    const tyHardwareCard& c = Card(card);
    switch (c.CardType) {
    case hctNotInUse:
        return QStringLiteral("(Not in use)");
    case hctSerial:
        return QStringLiteral("(Serial interface card: Port %1)").arg(c.DeviceNumber);
    case hctAdvantech:
        return QStringLiteral("(Advantech Card)");
    case hctJoystick:
        return QStringLiteral("(Joystick/Gameport)");
    case hctDAQNavi:
        return QStringLiteral("(Advantech Card-DAQNavi)");
    default:
        return QStringLiteral("(Unknown Card)");
    }
}

QString CardName(qint16 card)
{
    return QStringLiteral("Hardware Card %1 %2").arg(card).arg(CardDescription(card));
}

qint16 PortsFor(qint16 lines)
{
    // Rounds up to whole ports: 8 lines need 1, 9 lines need 2.
    return lines <= 0 ? qint16(0) : static_cast<qint16>((lines + 7) / 8);
}

qint16 InputPorts(const tyHardwareCard& card)
{
    return PortsFor(card.NumberInputs);
}

qint16 OutputPorts(const tyHardwareCard& card)
{
    return PortsFor(card.NumberOutputs);
}

bool OutputPortsFollowInputs(const tyHardwareCard& card)
{
    switch (card.BoardId) {
    case 6:
    case 8:
    case 9:
    case 39:
        return card.CardType == hctAdvantech || card.CardType == hctDAQNavi;
    case 153:
        return card.CardType == hctDAQNavi;
    default:
        return false;
    }
}

qint16 DeviceOutputPort(const tyHardwareCard& card, qint16 p)
{
    // On a board that numbers inputs first, 16 inputs fill ports 0 and 1, so output port 0 is
    // device port 2. On other boards p is already the device port.
    return OutputPortsFollowInputs(card) ? static_cast<qint16>(InputPorts(card) + p) : p;
}

bool CheckHardwareCard(qint16 card, const tyHardwareCard& s, QString* why)
{
    // Fills why when the caller wants it and returns false, so each failed check can return it
    // directly.
    auto refuse = [&](const QString& text) {
        if (why)
            *why = QStringLiteral("Hardware Card %1 %2").arg(card).arg(text);
        return false;
    };
    // An unused card passes whatever its counts say, since the table functions skip its lines.
    if (s.CardType == hctNotInUse)
        return true;
    if (s.NumberLines < 0 || s.NumberInputs < 0 || s.NumberOutputs < 0 || s.NumberPOVLines < 0)
        return refuse(QStringLiteral("cannot have a negative number of lines."));
    if (s.NumberLines > MaxLinesPerCard)
        return refuse(QStringLiteral("has %1 lines; a card has at most %2.").arg(s.NumberLines).arg(MaxLinesPerCard));
    if (s.CardType == hctAdvantech || s.CardType == hctDAQNavi) {
        // Outputs count as whole ports placed after the inputs: 90 inputs and 9 outputs cover 90 +
        // 2 * 8 = 106 lines and are refused, though only 99 are asked for.
        const int covered = s.NumberInputs + 8 * OutputPorts(s);
        if (covered > MaxLinesPerCard)
            return refuse(QStringLiteral("has %1 input lines and %2 output ports, which reach line %3; a card has "
                                         "at most %4 lines.")
                              .arg(s.NumberInputs)
                              .arg(OutputPorts(s))
                              .arg(covered)
                              .arg(MaxLinesPerCard));
        // Testing the last output port covers the ones before it. With 32 inputs on a board that
        // numbers inputs first, 16 outputs end at port 4 + 1 = 5 and pass, while 24 end at port 6
        // and are refused.
        if (OutputPorts(s) > 0 && DeviceOutputPort(s, static_cast<qint16>(OutputPorts(s) - 1)) > MaxDevicePort)
            return refuse(QStringLiteral("would write output port %1; the outputs use ports 0 to %2 only.")
                              .arg(DeviceOutputPort(s, static_cast<qint16>(OutputPorts(s) - 1)))
                              .arg(MaxDevicePort));
    }
    if (s.CardType == hctJoystick) {
        if (s.NumberInputs > MaxJoystickButtons)
            return refuse(QStringLiteral("has %1 buttons; a joystick has at most %2.")
                              .arg(s.NumberInputs)
                              .arg(MaxJoystickButtons));
        if (s.NumberInputs + s.NumberPOVLines > MaxLinesPerCard)
            return refuse(QStringLiteral("has %1 buttons and %2 point-of-view lines; a card has at most %3 lines.")
                              .arg(s.NumberInputs)
                              .arg(s.NumberPOVLines)
                              .arg(MaxLinesPerCard));
    }
    // Matters for the card types without a branch of their own, such as serial; the branches above
    // already hold inputs to 100 or fewer.
    if (s.NumberInputs > MaxLinesPerCard)
        return refuse(QStringLiteral("has %1 input lines; a card has at most %2.").arg(s.NumberInputs).arg(MaxLinesPerCard));
    return true;
}

bool ApplyHardwareSettings(const std::array<tyHardwareCard, 4>& cards, bool Silent, QString* why)
{
    // All three cards are checked before the first is written, so a refusal of card 3 cannot leave
    // cards 1 and 2 already replaced.
    for (qint16 card = 1; card <= MaxCards; ++card) {
        QString reason;
        if (!CheckHardwareCard(card, cards[card], &reason)) {
            if (why)
                *why = reason;
            ReportProblem(QStringLiteral("loading the hardware settings"), reason, Silent);
            return false;
        }
    }
    for (qint16 card = 1; card <= MaxCards; ++card) {
        tyHardwareCard c = cards[card];
        // The handle, levels and line states describe a running device, not a configuration, so
        // values carried in by the caller are wiped from the copy before it enters the table.
        c.DriverHandle = 0;
        c.AnalogueValue = {};
        for (tyHardwareLine& l : c.Line) {
            l.State = l.LastState = l.Flash = l.Unknown = false;
            l.PulseEnd = tyDateTime{0, 0.0f};
        }
        if (c.CardType != hctDAQNavi)
            c.BoardId = 0;
        gCards[card] = c;
    }
    return true;
}

cHardwareLineEvents& cHardwareLineEvents::Instance()
{
    // Created on first use and never deleted, so the reference stays valid through program exit. A
    // QObject belongs to the thread that creates it, so the first call must come from the
    // user-interface thread.
    static cHardwareLineEvents* events = new cHardwareLineEvents;
    return *events;
}

} // namespace Hardware3_FN
