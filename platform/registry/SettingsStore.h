#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <map>
#include <memory>
#include <optional>

namespace platform {

// The two registry hives the system uses.
enum class Hive { LocalMachine, CurrentUser };

enum class ValueKind { Missing, String, Dword };

// Registry in place of the Windows one: keys and value names compared without regard to
// case, string and DWORD values kept apart, trees deleted whole, subkeys listed in
// case-insensitive alphabetical order. Each hive is one INI-style text file under the
// data root's "Settings" folder, rewritten atomically on every change and re-read when
// another process changed it. The files may hold server connection texts: they are the
// user's alone (0600). A file that cannot be read (not text, or lines that are none of
// ours) is never written over: it is kept beside, renamed "<file>.unreadable-<time>".
//
// Key paths use "\" as the program writes them; "/" is accepted too. Leading and trailing
// separators and doubled separators are ignored.
class SettingsStore {
public:
    // The store rooted at the data root; re-created when the data root changes.
    static SettingsStore& Instance();
    // Drops the shared instance so the next Instance() reads the data root again (tests).
    static void ResetInstance();

    // A store whose hive files live in folder.
    explicit SettingsStore(const QString& folder);

    bool KeyExists(Hive hive, const QString& key) const;
    // Creates the key and every missing parent. False only when the hive cannot be written.
    bool CreateKey(Hive hive, const QString& key);
    // Deletes a key that has no subkeys (as the registry does); false otherwise.
    bool DeleteKey(Hive hive, const QString& key);
    // Deletes a key with everything below it; true when it is gone afterwards.
    bool DeleteTree(Hive hive, const QString& key);
    // Names of the direct subkeys, in their stored case, sorted without regard to case.
    QStringList SubKeys(Hive hive, const QString& key) const;
    // Names of the key's values, sorted without regard to case.
    QStringList ValueNames(Hive hive, const QString& key) const;

    ValueKind Kind(Hive hive, const QString& key, const QString& name) const;
    // The string value, or nothing when the value is missing or is not a string.
    std::optional<QString> ReadString(Hive hive, const QString& key, const QString& name) const;
    std::optional<quint32> ReadDword(Hive hive, const QString& key, const QString& name) const;

    QString GetString(Hive hive, const QString& key, const QString& name, const QString& def = {}) const;
    quint32 GetDword(Hive hive, const QString& key, const QString& name, quint32 def = 0) const;

    // Writing a value creates its key. False when the hive file cannot be written; the
    // stored state is then unchanged.
    bool SetString(Hive hive, const QString& key, const QString& name, const QString& value);
    bool SetDword(Hive hive, const QString& key, const QString& name, quint32 value);
    bool DeleteValue(Hive hive, const QString& key, const QString& name);

    QString HiveFile(Hive hive) const;

    // Splits a key path into its parts, dropping empty parts.
    static QStringList SplitKey(const QString& key);
    // Whether a file is a hive file the store set aside as unreadable ("<file>.unreadable-<time>").
    static bool IsSetAsideFile(const QString& path);
    // What was said of hive files set aside since the last call (each also said on standard
    // error when it happened), for the application log once it is open.
    static QStringList TakeSetAsideNotes();

private:
    struct Value {
        QString name;
        ValueKind kind = ValueKind::String;
        QString text;
        quint32 dword = 0;
    };
    struct Key {
        QString name;
        std::map<QString, Value> values;                 // by lower-case name
        std::map<QString, std::unique_ptr<Key>> subkeys; // by lower-case name
    };
    struct HiveState {
        Key root;
        QDateTime loadedStamp;
        qint64 loadedSize = -1;
        bool loaded = false;
        // The file could not be read nor set aside: it is never written over.
        bool untouchable = false;
    };

    HiveState& state(Hive hive) const;
    void refresh(Hive hive) const;
    void load(Hive hive) const;
    // A hive file that cannot be read is renamed beside itself and the readable part of it
    // written again; said once, after the store's lock is let go.
    void setAside(Hive hive, bool partly) const;
    bool save(Hive hive) const;
    const Key* find(Hive hive, const QString& key) const;
    Key* findOrCreate(Key& root, const QStringList& parts) const;
    static std::unique_ptr<Key> cloneKey(const Key& k);
    static void writeKey(QString& out, const Key& k, const QString& path);

    QString mFolder;
    mutable QMutex mMutex;
    mutable HiveState mHives[2];
};

} // namespace platform
