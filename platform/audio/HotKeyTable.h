#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The players' hot keys: which key gives which command. A key is a Windows key code with the
// shift state (1 Shift, 2 Ctrl, 4 Alt), named as "F1", "Shift+F1" or "Ctrl+Alt+P". The table
// starts from the defaults; the profile's entries replace a default, add a key, or take a
// default away with the command "None".
class HotKeyTable {
public:
    enum enHotKeyCommand {
        hkcNone,          // not a hot key
        hkcPlayStop,      // a player: play what it holds, or stop it while it plays
        hkcCuePause,      // a player: pause while it plays, otherwise cue its item at the start
        hkcPlayCart,      // the cart of the window's cart box in the first idle player
        hkcRecord,        // the recorder: start (or resume) a recording
        hkcStopRecording, // the recorder: end the recording, keeping it
    };
    struct tyCommand {
        enHotKeyCommand Command = hkcNone;
        qint32 Player = 0; // 1 and up for the player commands
        bool operator==(const tyCommand& o) const { return Command == o.Command && Player == o.Player; }
    };

    // Shift-state bits.
    static constexpr qint16 ksShift = 1, ksCtrl = 2, ksAlt = 4;
    // The players that have default keys: F1 to F8 (and Shift with them).
    static constexpr qint32 kDefaultPlayers = 8;

    // F1 to F8 play or stop players 1 to 8, Shift+F1 to Shift+F8 cue or pause them, F9 plays
    // the window's cart, F11 records and F12 stops the recording.
    static HotKeyTable Defaults();
    // The defaults with the entries (key name to command text) over them. An entry whose key
    // or command cannot be read changes nothing and is named in Problems.
    static HotKeyTable WithEntries(const QMap<QString, QString>& entries, QStringList* problems = nullptr);

    // The command of a key; nothing when the key is no hot key.
    std::optional<tyCommand> Find(qint16 keyCode, qint16 shift) const;
    // Every key of the table, by key name, with its command text.
    QMap<QString, QString> Entries() const;

    // "Shift+F1" to its key code and shift state; false for a name that is no key.
    static bool ParseKey(const QString& name, qint16& keyCode, qint16& shift);
    static QString KeyName(qint16 keyCode, qint16 shift);
    // "PlayStop 2", "CuePause 2", "PlayCart", "Record", "StopRecording" or "None", without
    // regard to case; false for another text.
    static bool ParseCommand(const QString& text, tyCommand& command);
    static QString CommandText(const tyCommand& command);

private:
    static qint32 slot(qint16 keyCode, qint16 shift) { return qint32(keyCode) | (qint32(shift & 7) << 16); }
    std::map<qint32, tyCommand> mKeys;
};
