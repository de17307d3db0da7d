#include "platform/registry/SettingsStore.h"

#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"
#include "platform/base/SaveFiles.h"

#include <QCoreApplication>
#include <QMutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace platform {

namespace {

// What a hive file set aside as unreadable has after its name, before the time.
constexpr const char* kSetAside = ".unreadable-";

struct SetAsideNotes {
    QMutex mutex;
    QStringList notes;
};

SetAsideNotes& setAsideNotes()
{
    static SetAsideNotes n;
    return n;
}

QString lower(const QString& s)
{
    return s.toLower();
}

// Escapes so a name or value survives on one line and "=" can separate them.
QString escape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        // A NUL would make the file no text.
        case 0: out += "\\0"; break;
        case '=': out += "\\="; break;
        case '[': out += "\\["; break;
        case ']': out += "\\]"; break;
        default: out += c;
        }
    }
    return out;
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            QChar n = s[++i];
            if (n == 'n') out += '\n';
            else if (n == 'r') out += '\r';
            else if (n == '0') out += QChar(0);
            else if (n == '\\' || n == '=' || n == '[' || n == ']') out += n;
            // No escape of ours: a hive written by hand ("[SOFTWARE\Velmora]") keeps its backslash.
            else { out += QChar('\\'); out += n; }
        } else {
            out += c;
        }
    }
    return out;
}

// Index of the first "=" not escaped by a backslash, or -1.
qsizetype unescapedEquals(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\\') { ++i; continue; }
        if (s[i] == '=') return i;
    }
    return -1;
}

bool caseLess(const QString& a, const QString& b)
{
    int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

std::unique_ptr<SettingsStore>& sharedInstance()
{
    static std::unique_ptr<SettingsStore> instance;
    return instance;
}

QString& sharedFolder()
{
    static QString folder;
    return folder;
}

} // namespace

SettingsStore& SettingsStore::Instance()
{
    static QMutex guard;
    QMutexLocker lock(&guard);
    QString folder = DataRoot::Path() + "/Settings";
    if (!sharedInstance() || sharedFolder() != folder) {
        sharedInstance() = std::make_unique<SettingsStore>(folder);
        sharedFolder() = folder;
    }
    return *sharedInstance();
}

void SettingsStore::ResetInstance()
{
    sharedInstance().reset();
    sharedFolder().clear();
}

SettingsStore::SettingsStore(const QString& folder) : mFolder(folder) {}

QStringList SettingsStore::SplitKey(const QString& key)
{
    QString k = key;
    k.replace('/', '\\');
    return k.split('\\', Qt::SkipEmptyParts);
}

QStringList SettingsStore::TakeSetAsideNotes()
{
    SetAsideNotes& n = setAsideNotes();
    QMutexLocker lock(&n.mutex);
    return std::exchange(n.notes, {});
}

bool SettingsStore::IsSetAsideFile(const QString& path)
{
    return QFileInfo(path).fileName().contains(QLatin1String(kSetAside), Qt::CaseInsensitive);
}

QString SettingsStore::HiveFile(Hive hive) const
{
    return mFolder + (hive == Hive::LocalMachine ? "/HKEY_LOCAL_MACHINE.ini" : "/HKEY_CURRENT_USER.ini");
}

SettingsStore::HiveState& SettingsStore::state(Hive hive) const
{
    return mHives[hive == Hive::LocalMachine ? 0 : 1];
}

void SettingsStore::refresh(Hive hive) const
{
    HiveState& st = state(hive);
    QFileInfo fi(HiveFile(hive));
    qint64 size = fi.exists() ? fi.size() : -1;
    QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
    if (!st.loaded || size != st.loadedSize || stamp != st.loadedStamp)
        load(hive);
}

void SettingsStore::load(Hive hive) const
{
    HiveState& st = state(hive);
    st.root = Key();
    st.loaded = true;
    st.untouchable = false;
    QFile f(HiveFile(hive));
    QFileInfo fi(f);
    st.loadedSize = fi.exists() ? fi.size() : -1;
    st.loadedStamp = fi.exists() ? fi.lastModified() : QDateTime();
    if (!fi.exists())
        return;
    // Something else stands where the file belongs: it is no hive, and never replaced.
    if (!fi.isFile()) {
        st.untouchable = true;
        return;
    }
    // Only UTF-8 text is a hive file; anything else is set aside whole.
    std::optional<QString> text;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        f.close();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = decoder.decode(bytes);
        if (!decoder.hasError() && !decoded.contains(QChar(0)))
            text = std::move(decoded);
    }
    if (!text) {
        setAside(hive, false);
        return;
    }
    bool understood = true;
    bool anyRead = false;
    Key* current = nullptr;
    for (QString line : text->split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']') && !line.endsWith("\\]")) {
            QString path = unescape(line.mid(1, line.size() - 2));
            current = findOrCreate(st.root, SplitKey(path));
            anyRead = true;
            continue;
        }
        const qsizetype eq = unescapedEquals(line);
        if (!current || eq < 0) {
            understood = false;
            continue;
        }
        QString rawName = line.left(eq);
        QString rest = line.mid(eq + 1);
        Value v;
        v.name = rawName == "@" ? QString() : unescape(rawName);
        bool ok = true;
        if (rest.startsWith("dword:")) {
            v.kind = ValueKind::Dword;
            v.dword = rest.mid(6).toUInt(&ok);
        } else if (rest.startsWith("sz:")) {
            v.kind = ValueKind::String;
            v.text = unescape(rest.mid(3));
        } else {
            ok = false;
        }
        if (!ok) {
            understood = false;
            continue;
        }
        current->values[lower(v.name)] = v;
        anyRead = true;
    }
    if (!understood)
        setAside(hive, anyRead);
}

void SettingsStore::setAside(Hive hive, bool partly) const
{
    HiveState& st = state(hive);
    const QString path = HiveFile(hive);
    const QString stamp = Clock::Now().toString("yyyyMMdd-HHmmss");
    QString aside = path + kSetAside + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + kSetAside + stamp + "-" + QString::number(n);
    QString text;
    if (QFile::rename(path, aside)) {
        st.loadedSize = -1;
        st.loadedStamp = QDateTime();
        // What could be read is kept in use, in a fresh file.
        if (partly)
            save(hive);
        text = "The settings file \"" + QDir::toNativeSeparators(path) + "\" could not be " +
               (partly ? "read in full" : "read") + ". It has been kept as \"" + QDir::toNativeSeparators(aside) +
               "\" and " + (partly ? "the settings that could be read are used" : "default settings are used") + ".";
    } else {
        st.untouchable = true;
        st.root = Key();
        text = "The settings file \"" + QDir::toNativeSeparators(path) +
               "\" could not be read, nor set aside. It has been left as it is and default settings are used; "
               "changed settings are not kept until it is mended or removed.";
    }
    TraceHook::Write("SettingsStore: " + text);
    // The station's paths may now be the defaults: an unattended run says so too.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    {
        SetAsideNotes& n = setAsideNotes();
        QMutexLocker lock(&n.mutex);
        n.notes << text;
    }
    // Shown once the store's lock is let go: the box must not wait inside it.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [text] { Ui().MsgBox(text, vbExclamation, QString()); }, Qt::QueuedConnection);
}

void SettingsStore::writeKey(QString& out, const Key& k, const QString& path)
{
    if (!path.isEmpty()) {
        out += '[' + escape(path) + "]\n";
        std::vector<const Value*> vals;
        for (const auto& [_, v] : k.values)
            vals.push_back(&v);
        std::sort(vals.begin(), vals.end(), [](const Value* a, const Value* b) { return caseLess(a->name, b->name); });
        for (const Value* v : vals) {
            QString name = v->name.isEmpty() ? QStringLiteral("@") : escape(v->name);
            if (v->kind == ValueKind::Dword)
                out += name + "=dword:" + QString::number(v->dword) + '\n';
            else
                out += name + "=sz:" + escape(v->text) + '\n';
        }
        out += '\n';
    }
    for (const auto& [_, sub] : k.subkeys)
        writeKey(out, *sub, path.isEmpty() ? sub->name : path + '\\' + sub->name);
}

namespace {

// Whether the file holds exactly Bytes and no one but its owner may read or change it.
bool holdsOwnersOnly(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.size() != bytes.size() || (f.permissions() & others) || !f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == bytes;
}

} // namespace

bool SettingsStore::save(Hive hive) const
{
    HiveState& st = state(hive);
    if (st.untouchable)
        return false;
    QDir().mkpath(mFolder);
    QString text = "; Breakfill settings hive\n";
    writeKey(text, st.root, QString());
    QByteArray bytes = text.toUtf8();
    // A hive already on disk as it stands, for the user alone, is not written again: each
    // write waits for the disk, and the program stores unchanged values at every start.
    if (holdsOwnersOnly(HiveFile(hive), bytes)) {
        QFileInfo fi(HiveFile(hive));
        st.loadedSize = fi.size();
        st.loadedStamp = fi.lastModified();
        return true;
    }
    QSaveFile f(HiveFile(hive));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Server connection texts and the like: for the user alone, before a byte is written.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || !CommitWhole(f, bytes))
        return false;
    QFileInfo fi(HiveFile(hive));
    st.loadedSize = fi.size();
    st.loadedStamp = fi.lastModified();
    return true;
}

const SettingsStore::Key* SettingsStore::find(Hive hive, const QString& key) const
{
    const Key* k = &state(hive).root;
    for (const QString& part : SplitKey(key)) {
        auto it = k->subkeys.find(lower(part));
        if (it == k->subkeys.end())
            return nullptr;
        k = it->second.get();
    }
    return k;
}

SettingsStore::Key* SettingsStore::findOrCreate(Key& root, const QStringList& parts) const
{
    Key* k = &root;
    for (const QString& part : parts) {
        auto& slot = k->subkeys[lower(part)];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = part;
        }
        k = slot.get();
    }
    return k;
}

std::unique_ptr<SettingsStore::Key> SettingsStore::cloneKey(const Key& k)
{
    auto c = std::make_unique<Key>();
    c->name = k.name;
    c->values = k.values;
    for (const auto& [n, sub] : k.subkeys)
        c->subkeys[n] = cloneKey(*sub);
    return c;
}

bool SettingsStore::KeyExists(Hive hive, const QString& key) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    return SplitKey(key).isEmpty() ? true : find(hive, key) != nullptr;
}

bool SettingsStore::CreateKey(Hive hive, const QString& key)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    if (find(hive, key))
        return true;
    auto backup = cloneKey(state(hive).root);
    findOrCreate(state(hive).root, SplitKey(key));
    if (save(hive))
        return true;
    state(hive).root = std::move(*backup);
    return false;
}

bool SettingsStore::DeleteKey(Hive hive, const QString& key)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    const Key* k = find(hive, key);
    if (!k || !k->subkeys.empty() || SplitKey(key).isEmpty())
        return false;
    lock.unlock();
    return DeleteTree(hive, key);
}

bool SettingsStore::DeleteTree(Hive hive, const QString& key)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    QStringList parts = SplitKey(key);
    if (parts.isEmpty())
        return false;
    QString leaf = lower(parts.takeLast());
    Key* parent = &state(hive).root;
    for (const QString& part : parts) {
        auto it = parent->subkeys.find(lower(part));
        if (it == parent->subkeys.end())
            return true;
        parent = it->second.get();
    }
    auto it = parent->subkeys.find(leaf);
    if (it == parent->subkeys.end())
        return true;
    std::unique_ptr<Key> removed = std::move(it->second);
    parent->subkeys.erase(it);
    if (save(hive))
        return true;
    parent->subkeys[leaf] = std::move(removed);
    return false;
}

QStringList SettingsStore::SubKeys(Hive hive, const QString& key) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    QStringList names;
    if (const Key* k = find(hive, key))
        for (const auto& [_, sub] : k->subkeys)
            names << sub->name;
    std::sort(names.begin(), names.end(), caseLess);
    return names;
}

QStringList SettingsStore::ValueNames(Hive hive, const QString& key) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    QStringList names;
    if (const Key* k = find(hive, key))
        for (const auto& [_, v] : k->values)
            names << v.name;
    std::sort(names.begin(), names.end(), caseLess);
    return names;
}

ValueKind SettingsStore::Kind(Hive hive, const QString& key, const QString& name) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    const Key* k = find(hive, key);
    if (!k)
        return ValueKind::Missing;
    auto it = k->values.find(lower(name));
    return it == k->values.end() ? ValueKind::Missing : it->second.kind;
}

std::optional<QString> SettingsStore::ReadString(Hive hive, const QString& key, const QString& name) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    const Key* k = find(hive, key);
    if (!k)
        return std::nullopt;
    auto it = k->values.find(lower(name));
    if (it == k->values.end() || it->second.kind != ValueKind::String)
        return std::nullopt;
    return it->second.text;
}

std::optional<quint32> SettingsStore::ReadDword(Hive hive, const QString& key, const QString& name) const
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    const Key* k = find(hive, key);
    if (!k)
        return std::nullopt;
    auto it = k->values.find(lower(name));
    if (it == k->values.end() || it->second.kind != ValueKind::Dword)
        return std::nullopt;
    return it->second.dword;
}

QString SettingsStore::GetString(Hive hive, const QString& key, const QString& name, const QString& def) const
{
    return ReadString(hive, key, name).value_or(def);
}

quint32 SettingsStore::GetDword(Hive hive, const QString& key, const QString& name, quint32 def) const
{
    return ReadDword(hive, key, name).value_or(def);
}

bool SettingsStore::SetString(Hive hive, const QString& key, const QString& name, const QString& value)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    auto backup = cloneKey(state(hive).root);
    Key* k = findOrCreate(state(hive).root, SplitKey(key));
    Value v;
    v.name = name;
    v.kind = ValueKind::String;
    v.text = value;
    k->values[lower(name)] = v;
    if (save(hive))
        return true;
    state(hive).root = std::move(*backup);
    return false;
}

bool SettingsStore::SetDword(Hive hive, const QString& key, const QString& name, quint32 value)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    auto backup = cloneKey(state(hive).root);
    Key* k = findOrCreate(state(hive).root, SplitKey(key));
    Value v;
    v.name = name;
    v.kind = ValueKind::Dword;
    v.dword = value;
    k->values[lower(name)] = v;
    if (save(hive))
        return true;
    state(hive).root = std::move(*backup);
    return false;
}

bool SettingsStore::DeleteValue(Hive hive, const QString& key, const QString& name)
{
    QMutexLocker lock(&mMutex);
    refresh(hive);
    const Key* found = find(hive, key);
    if (!found)
        return false;
    Key* k = const_cast<Key*>(found);
    auto it = k->values.find(lower(name));
    if (it == k->values.end())
        return false;
    Value removed = it->second;
    k->values.erase(it);
    if (save(hive))
        return true;
    k->values[lower(name)] = removed;
    return false;
}

} // namespace platform
