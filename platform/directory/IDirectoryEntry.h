#pragma once

#include "platform/directory/ICartRights.h"
#include "platform/directory/IDirectoryRights.h"
#include "platform/directory/IUserAccess.h"
#include "platform/directory/IUserPreferences.h"
#include "platform/directory/IUserRights.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class IDirectory;

// One entry of the directory: a contact, and a user when it has a log-in name. Its
// preferences are named text values, kept per user within named groups (the empty group
// is the user's own preferences); an entry not yet saved keeps them in memory.
class IDirectoryEntry : public QObject {
    Q_OBJECT
public:
    // Change kinds of PreferencesChanged.
    enum ChangeKind : qint32 { pckAll = 0, pckLanguage = 1, pckOther = 2, pckColours = 4 };

    explicit IDirectoryEntry(IDirectory* directory = nullptr);

    qint32 Reference() const { return mReference; }
    void SetReference(qint32 v) { mReference = v; }
    bool Changed() const { return mChanged; }
    void SetChanged(bool v) { mChanged = v; }

    QString FullName() const { return mFullName; }
    void SetFullName(const QString& v) { mFullName = v; mChanged = true; }
    QString JobTitle() const { return mJobTitle; }
    void SetJobTitle(const QString& v) { mJobTitle = v; mChanged = true; }
    QString Company() const { return mCompany; }
    void SetCompany(const QString& v) { mCompany = v; mChanged = true; }
    qint32 Category() const { return mCategory; }
    void SetCategory(qint32 v) { mCategory = v; mChanged = true; }
    QString Address() const { return mAddress; }
    void SetAddress(const QString& v) { mAddress = v; mChanged = true; }
    // Numbered members: phones 1-2, e-mail addresses 1-3, web sites 1-2; "" outside.
    QString Phone(int i) const { return at(mPhones, i); }
    void SetPhone(int i, const QString& v) { put(mPhones, i, v); }
    QString Fax() const { return mFax; }
    void SetFax(const QString& v) { mFax = v; mChanged = true; }
    QString Mobile() const { return mMobile; }
    void SetMobile(const QString& v) { mMobile = v; mChanged = true; }
    QString Email(int i) const { return at(mEmails, i); }
    void SetEmail(int i, const QString& v) { put(mEmails, i, v); }
    QString Website(int i) const { return at(mWebsites, i); }
    void SetWebsite(int i, const QString& v) { put(mWebsites, i, v); }
    // Free text about the contact.
    QString Notes() const { return mNotes; }
    void SetNotes(const QString& v) { mNotes = v; mChanged = true; }
    // Not empty for a user; unique in the directory without regard to case.
    QString LoginName() const { return mLoginName; }
    void SetLoginName(const QString& v) { mLoginName = v.trimmed(); mChanged = true; }
    // The user whose personal contact this is; 0 for a shared contact.
    qint32 OwnerReference() const { return mOwnerReference; }
    void SetOwnerReference(qint32 v) { mOwnerReference = v; mChanged = true; }
    // The full name, or the log-in name when there is none.
    QString DisplayName() const { return mFullName.trimmed().isEmpty() ? mLoginName : mFullName; }
    // The language as a country code (44 the United Kingdom); 0 for the default.
    qint32 LanguageCode() const { return mLanguageCode; }
    void SetLanguageCode(qint32 v) { mLanguageCode = v; mChanged = true; }
    bool IsUser() const { return !mLoginName.isEmpty(); }

    // May be logged in without a password ("/User" and automatic runs).
    bool UnattendedLogIn() const { return mUnattended; }
    void SetUnattendedLogIn(bool v) { mUnattended = v; mChanged = true; }

    IUserRights& UserRights() { return mRights; }
    const IUserRights& UserRights() const { return mRights; }
    ICartRights& CartRights() { return mCartRights; }
    const ICartRights& CartRights() const { return mCartRights; }
    IDirectoryRights DirectoryRights() const { return IDirectoryRights(mRights); }
    // Views on the preferences and the access settings (ReadSetting, SaveSetting).
    IUserPreferences Preferences() { return IUserPreferences(this); }
    IUserAccess AccessSettings() const { return IUserAccess(this); }
    // Audiowall rights count: the number of cart ranges.
    qint32 AudiowallRightsCount() const { return mCartRights.Count(); }

    // Passwords are kept only as a salted hash. An empty password clears it; false when
    // no random salt could be had.
    bool SetPassword(const QString& password);
    bool HasPassword() const { return !mPasswordHash.isEmpty(); }
    bool VerifyPassword(const QString& password) const;
    // The stored form, for the directory's storage only.
    QByteArray PasswordSalt() const { return mPasswordSalt; }
    QByteArray PasswordHash() const { return mPasswordHash; }
    qint32 PasswordIterations() const { return mPasswordIterations; }
    void SetStoredPassword(const QByteArray& salt, const QByteArray& hash, qint32 iterations);

    // Preferences: a named value with a default; saving tells PreferencesChanged.
    QString ReadSetting(const QString& name, const QString& defaultValue = {}) const;
    // A preference that holds a flag, in any of the forms flags are stored in.
    bool ReadFlag(const QString& name, bool defaultValue = false) const;
    bool SaveSetting(const QString& name, const QString& value, const QString& defaultValue = {});
    // The same within a named group (a window's scope).
    QString ReadUserSetting(const QString& group, const QString& name, const QString& defaultValue = {}) const;
    bool WriteUserSetting(const QString& group, const QString& name, const QString& value,
                          const QString& defaultValue = {});
    // Access settings are set by whoever administers users, and read by the programs.
    QString ReadAccessSetting(const QString& name, const QString& defaultValue = {}) const;
    bool WriteAccessSetting(const QString& name, const QString& value);

    // Search preferences and the recent search texts (newest first, at most 10).
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool v);
    bool SearchMatchCase() const;
    void SetSearchMatchCase(bool v);
    // Whether a cart search also looks in the notes, and in the copyright fields.
    bool SearchNotes() const;
    void SetSearchNotes(bool v);
    bool SearchCopyright() const;
    void SetSearchCopyright(bool v);
    qint32 RecentSearchCount() const { return static_cast<qint32>(recentSearches().size()); }
    QString RecentSearch(qint32 i) const;
    void AddRecentSearch(const QString& text);

    // The directory this entry belongs to (set when it is saved or read).
    void AttachDirectory(IDirectory* directory);

    static constexpr const char* AccessGroup = "#Access";
    static constexpr const char* SearchGroup = "#Search";
    static constexpr int kMaxRecentSearches = 10;

signals:
    void PreferencesChanged(qint32 kinds, const QString& name);

private:
    static QString at(const QStringList& list, int i) { return i >= 1 && i <= list.size() ? list[i - 1] : QString(); }
    void put(QStringList& list, int i, const QString& v);
    QString readValue(const QString& group, const QString& name, const QString& def) const;
    bool writeValue(const QString& group, const QString& name, const QString& value);
    QStringList recentSearches() const;
    static qint32 changeKindOf(const QString& name);

    QPointer<IDirectory> mDirectory;
    qint32 mReference = 0;
    bool mChanged = false;
    QString mFullName, mJobTitle, mCompany, mAddress, mFax, mMobile, mLoginName, mNotes;
    qint32 mCategory = 0;
    QStringList mPhones{QString(), QString()};
    QStringList mEmails{QString(), QString(), QString()};
    QStringList mWebsites{QString(), QString()};
    qint32 mOwnerReference = 0;
    qint32 mLanguageCode = 0;
    bool mUnattended = false;
    IUserRights mRights;
    ICartRights mCartRights;
    QByteArray mPasswordSalt, mPasswordHash;
    qint32 mPasswordIterations = 0;
    // Values of an entry that has no directory row yet.
    QMap<QString, QString> mLocalValues;
};
