/*
 * Holds an entry's password hash and its settings. Settings pass through readValue and writeValue,
 * which use the directory when one is attached and the entry has a positive reference, and
 * otherwise a map inside the entry. Flags and recent searches are stored as text in the same way.
 * Of the setting writers here, only SaveSetting announces the change.
 */
#include "platform/directory/IDirectoryEntry.h"

#include "platform/directory/IDirectory.h"
#include "platform/directory/PasswordHash.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

IDirectoryEntry::IDirectoryEntry(IDirectory* directory) : mDirectory(directory) {}

void IDirectoryEntry::AttachDirectory(IDirectory* directory)
{
    mDirectory = directory;
}

// Positions start at 1: in a list of three, 0 and 4 are ignored and do not mark the entry as
// changed.
void IDirectoryEntry::put(QStringList& list, int i, const QString& v)
{
    if (i >= 1 && i <= list.size()) {
        list[i - 1] = v;
        mChanged = true;
    }
}

bool IDirectoryEntry::SetPassword(const QString& password)
{
    // An empty password removes the stored one, leaving no salt, no hash and a count of 0.
    if (password.isEmpty()) {
        mPasswordSalt.clear();
        mPasswordHash.clear();
        mPasswordIterations = 0;
        mChanged = true;
        return true;
    }
    const QByteArray salt = platform::PasswordHash::NewSalt();
    const QByteArray hash = platform::PasswordHash::Derive(password, salt, platform::PasswordHash::kIterations);
    // Checked before any member is touched, so a failure keeps the old password whole.
    if (salt.size() != platform::PasswordHash::kSaltBytes || hash.isEmpty())
        return false;
    mPasswordSalt = salt;
    mPasswordHash = hash;
    mPasswordIterations = platform::PasswordHash::kIterations;
    mChanged = true;
    return true;
}

bool IDirectoryEntry::VerifyPassword(const QString& password) const
{
    // The count stored with the hash is used, not kIterations, so a hash made with another count
    // is checked with its own.
    return platform::PasswordHash::Matches(password, mPasswordSalt, mPasswordHash, mPasswordIterations);
}

// Takes values that are already derived and, unlike SetPassword, does not mark the entry as
// changed.
void IDirectoryEntry::SetStoredPassword(const QByteArray& salt, const QByteArray& hash, qint32 iterations)
{
    mPasswordSalt = salt;
    mPasswordHash = hash;
    mPasswordIterations = iterations;
}

QString IDirectoryEntry::readValue(const QString& group, const QString& name, const QString& def) const
{
    if (mDirectory && mReference > 0)
        return mDirectory->ReadEntrySetting(mReference, group, name, def);
    // The name is lowered, so "Language" and "language" share a key, while the group keeps its
    // case. The line break stops group "ab" with name "c" from meeting group "a" with name "bc".
    return mLocalValues.value(group + "\n" + name.toLower(), def);
}

bool IDirectoryEntry::writeValue(const QString& group, const QString& name, const QString& value)
{
    // Refused for both stores, before either is chosen.
    if (name.isEmpty())
        return false;
    if (mDirectory && mReference > 0)
        return mDirectory->WriteEntrySetting(mReference, group, name, value);
    mLocalValues.insert(group + "\n" + name.toLower(), value);
    return true;
}

// Case is ignored, so "textcolour" gives pckColours; a name not listed here gives pckOther.
qint32 IDirectoryEntry::changeKindOf(const QString& name)
{
    if (name.compare("Language", Qt::CaseInsensitive) == 0)
        return pckLanguage;
    for (const char* colour : {"BackColour", "TextColour", "InnerTextColour"}) {
        if (name.compare(QLatin1String(colour), Qt::CaseInsensitive) == 0)
            return pckColours;
    }
    return pckOther;
}

QString IDirectoryEntry::ReadSetting(const QString& name, const QString& defaultValue) const
{
    return readValue({}, name, defaultValue);
}

bool IDirectoryEntry::ReadFlag(const QString& name, bool defaultValue) const
{
    // The store is asked with an empty default, and the caller's default goes to StoredFlag
    // together with the text.
    return cGeneralFunctions::StoredFlag(readValue({}, name, {}), defaultValue);
}

bool IDirectoryEntry::SaveSetting(const QString& name, const QString& value, const QString&)
{
    if (!writeValue({}, name, value))
        return false;
    // The value is written first, so a listener that reads it back gets the new one. The entry's
    // own listeners are told before the directory's, and a failed write tells nobody.
    emit PreferencesChanged(changeKindOf(name), name);
    if (mDirectory)
        emit mDirectory->PreferencesChanged(this, changeKindOf(name), name);
    return true;
}

QString IDirectoryEntry::ReadUserSetting(const QString& group, const QString& name, const QString& defaultValue) const
{
    return readValue(group, name, defaultValue);
}

bool IDirectoryEntry::WriteUserSetting(const QString& group, const QString& name, const QString& value,
                                       const QString&)
{
    // A window's own settings are no preference the program reacts to.
    return writeValue(group, name, value);
}

QString IDirectoryEntry::ReadAccessSetting(const QString& name, const QString& defaultValue) const
{
    return readValue(AccessGroup, name, defaultValue);
}

bool IDirectoryEntry::WriteAccessSetting(const QString& name, const QString& value)
{
    return writeValue(AccessGroup, name, value);
}

bool IDirectoryEntry::SearchWholeWords() const
{
    return cGeneralFunctions::StoredFlag(readValue(SearchGroup, "WholeWords", {}));
}

void IDirectoryEntry::SetSearchWholeWords(bool v)
{
    writeValue(SearchGroup, "WholeWords", v ? "1" : "0");
}

bool IDirectoryEntry::SearchMatchCase() const
{
    return cGeneralFunctions::StoredFlag(readValue(SearchGroup, "MatchCase", {}));
}

void IDirectoryEntry::SetSearchMatchCase(bool v)
{
    writeValue(SearchGroup, "MatchCase", v ? "1" : "0");
}

bool IDirectoryEntry::SearchNotes() const
{
    return cGeneralFunctions::StoredFlag(readValue(SearchGroup, "Notes", {}));
}

void IDirectoryEntry::SetSearchNotes(bool v)
{
    writeValue(SearchGroup, "Notes", v ? "1" : "0");
}

bool IDirectoryEntry::SearchCopyright() const
{
    return cGeneralFunctions::StoredFlag(readValue(SearchGroup, "Copyright", {}));
}

void IDirectoryEntry::SetSearchCopyright(bool v)
{
    writeValue(SearchGroup, "Copyright", v ? "1" : "0");
}

QStringList IDirectoryEntry::recentSearches() const
{
    QStringList out;
    for (int i = 1; i <= kMaxRecentSearches; ++i) {
        const QString t = readValue(SearchGroup, QString("Recent%1").arg(i), {});
        // The slots are filled from Recent1 without gaps, so the first empty one ends the list.
        if (t.isEmpty())
            break;
        out << t;
    }
    return out;
}

QString IDirectoryEntry::RecentSearch(qint32 i) const
{
    const QStringList all = recentSearches();
    // 1 is the newest search; a number outside the list gives an empty string.
    return i >= 1 && i <= all.size() ? all[i - 1] : QString();
}

void IDirectoryEntry::AddRecentSearch(const QString& text)
{
    if (text.isEmpty())
        return;
    QStringList all = recentSearches();
    // Taking the text out first moves a repeated search to the front: adding "c" to "a", "b", "c"
    // gives "c", "a", "b". The comparison heeds case, so "Bach" and "bach" are both kept.
    all.removeAll(text);
    all.prepend(text);
    while (all.size() > kMaxRecentSearches)
        all.removeLast();
    // Every slot is written, the spare ones with empty text, so that no older search is left
    // behind and reading stops at the right place.
    for (int i = 1; i <= kMaxRecentSearches; ++i)
        writeValue(SearchGroup, QString("Recent%1").arg(i), i <= all.size() ? all[i - 1] : QString());
}
