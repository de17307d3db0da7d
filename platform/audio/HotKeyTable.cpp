/*
 * Turns key presses into commands, and converts both to and from text. A key is one integer, with
 * the key code in the low 16 bits and the shift bits above it, packed by slot. WithEntries starts
 * from Defaults, parses each entry's key and command, then sets or erases that slot; Find and
 * Entries read the finished table. Text is read without regard to case but written in one fixed
 * form.
 */
#include "platform/audio/HotKeyTable.h"

#include <array>
#include <utility>

namespace {

// Named keys besides letters, digits and function keys.
constexpr std::array<std::pair<const char*, qint16>, 26> kNamedKeys{{
    {"Backspace", 8},  {"Tab", 9},        {"Enter", 13},     {"Pause", 19},    {"Escape", 27},
    {"Space", 32},     {"PageUp", 33},    {"PageDown", 34},  {"End", 35},      {"Home", 36},
    {"Left", 37},      {"Up", 38},        {"Right", 39},     {"Down", 40},     {"Insert", 45},
    {"Delete", 46},    {"Multiply", 106}, {"Add", 107},      {"Subtract", 109}, {"Decimal", 110},
    {"Divide", 111},   {"Plus", 187},     {"Comma", 188},    {"Minus", 189},   {"Period", 190},
    {"Esc", 27},
}};

// KeyName adds prefixes in this order, so Ctrl+Shift+F1 is written back as Shift+Ctrl+F1.
constexpr std::array<std::pair<const char*, qint16>, 3> kModifiers{{
    {"Shift", HotKeyTable::ksShift}, {"Ctrl", HotKeyTable::ksCtrl}, {"Alt", HotKeyTable::ksAlt}}};

bool parseKeyCode(const QString& name, qint16& code)
{
    // A lone F is settled here as the letter, before the function keys are tried.
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            code = qint16(c.unicode());
            return true;
        }
        return false;
    }
    bool ok = false;
    // F1 is 112 and F24 is 135; a name without a number in that range goes on to the later checks.
    if (name.startsWith('F', Qt::CaseInsensitive)) {
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24) {
            code = qint16(111 + n);
            return true;
        }
    }
    if (name.startsWith("NumPad", Qt::CaseInsensitive)) {
        const int n = name.mid(6).toInt(&ok);
        // The length of 7 allows one digit only, so NumPad05 is refused.
        if (ok && name.size() == 7 && n >= 0 && n <= 9) {
            code = qint16(96 + n);
            return true;
        }
    }
    for (const auto& [text, value] : kNamedKeys)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            code = value;
            return true;
        }
    return false;
}

QString codeName(qint16 code)
{
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return QString(QChar(code));
    if (code >= 112 && code <= 135)
        return "F" + QString::number(code - 111);
    if (code >= 96 && code <= 105)
        return "NumPad" + QString::number(code - 96);
    // The first match wins, so 27 is written Escape, and Esc at the table's end is only read.
    for (const auto& [text, value] : kNamedKeys)
        if (value == code)
            return QString::fromLatin1(text);
    // Entries does not get here, since each code that Defaults or ParseKey puts in a table has a
    // name above.
    return "Key" + QString::number(code);
}

} // namespace

HotKeyTable HotKeyTable::Defaults()
{
    HotKeyTable t;
    // With more than 8 players the loop would reach 120, the F9 slot that is set to PlayCart
    // below.
    for (qint32 n = 1; n <= kDefaultPlayers; ++n) {
        const auto key = qint16(111 + n);
        t.mKeys[slot(key, 0)] = {hkcPlayStop, n};
        t.mKeys[slot(key, ksShift)] = {hkcCuePause, n};
    }
    t.mKeys[slot(120, 0)] = {hkcPlayCart, 0};      // F9
    t.mKeys[slot(122, 0)] = {hkcRecord, 0};        // F11
    t.mKeys[slot(123, 0)] = {hkcStopRecording, 0}; // F12
    return t;
}

HotKeyTable HotKeyTable::WithEntries(const QMap<QString, QString>& entries, QStringList* problems)
{
    HotKeyTable t = Defaults();
    // The map runs in order of key name, so when two names mean the same key the later one wins:
    // Escape over Esc.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        qint16 code = 0, shift = 0;
        tyCommand command;
        if (!ParseKey(it.key(), code, shift)) {
            if (problems)
                *problems << "'" + it.key() + "' is no key";
            continue;
        }
        if (!ParseCommand(it.value(), command)) {
            if (problems)
                *problems << "'" + it.value() + "' (for " + it.key() + ") is no command";
            continue;
        }
        // None is not stored, so Find gives nothing for the key and Entries leaves it out.
        if (command.Command == hkcNone)
            t.mKeys.erase(slot(code, shift));
        else
            t.mKeys[slot(code, shift)] = command;
    }
    return t;
}

std::optional<HotKeyTable::tyCommand> HotKeyTable::Find(qint16 keyCode, qint16 shift) const
{
    // Only the low three shift bits count in slot, so a shift of 9 is looked up as 1.
    const auto it = mKeys.find(slot(keyCode, shift));
    if (it == mKeys.end())
        return std::nullopt;
    return it->second;
}

QMap<QString, QString> HotKeyTable::Entries() const
{
    QMap<QString, QString> out;
    // Undoes slot: Ctrl+P is 2 * 65536 + 80 = 131152, which splits back into code 80 and shift 2.
    for (const auto& [key, command] : mKeys)
        out[KeyName(qint16(key & 0xFFFF), qint16(key >> 16))] = CommandText(command);
    return out;
}

bool HotKeyTable::ParseKey(const QString& name, qint16& keyCode, qint16& shift)
{
    const QStringList parts = name.trimmed().split('+');
    if (parts.isEmpty())
        return false;
    qint16 bits = 0;
    // Each part before the last must be a modifier not yet seen, so Shift+Shift+F1 and F1+ are
    // refused. As + only separates, the plus key has to be written Plus.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        bool known = false;
        for (const auto& [text, bit] : kModifiers)
            if (part.compare(QLatin1String(text), Qt::CaseInsensitive) == 0 && !(bits & bit)) {
                bits = qint16(bits | bit);
                known = true;
            }
        if (!known)
            return false;
    }
    qint16 code = 0;
    if (!parseKeyCode(parts.last().trimmed(), code))
        return false;
    // The outputs are set only here, so a refused name leaves the caller's values alone.
    keyCode = code;
    shift = bits;
    return true;
}

QString HotKeyTable::KeyName(qint16 keyCode, qint16 shift)
{
    QString out;
    for (const auto& [text, bit] : kModifiers)
        if (shift & bit)
            out += QString::fromLatin1(text) + "+";
    return out + codeName(keyCode);
}

bool HotKeyTable::ParseCommand(const QString& text, tyCommand& command)
{
    const QStringList words = text.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString verb = words.first().toLower();
    if (words.size() == 1) {
        if (verb == "none")
            command = {hkcNone, 0};
        else if (verb == "playcart")
            command = {hkcPlayCart, 0};
        else if (verb == "record")
            command = {hkcRecord, 0};
        else if (verb == "stoprecording")
            command = {hkcStopRecording, 0};
        else
            return false;
        return true;
    }
    // Only the two player commands take a number, so PlayStop alone and Record 2 are both refused.
    if (words.size() != 2 || (verb != "playstop" && verb != "cuepause"))
        return false;
    bool ok = false;
    const int player = words[1].toInt(&ok);
    if (!ok || player < 1 || player > 64)
        return false;
    command = {verb == "playstop" ? hkcPlayStop : hkcCuePause, player};
    return true;
}

QString HotKeyTable::CommandText(const tyCommand& command)
{
    switch (command.Command) {
    case hkcPlayStop: return "PlayStop " + QString::number(command.Player);
    case hkcCuePause: return "CuePause " + QString::number(command.Player);
    case hkcPlayCart: return "PlayCart";
    case hkcRecord: return "Record";
    case hkcStopRecording: return "StopRecording";
    case hkcNone: break;
    }
    return "None";
}
