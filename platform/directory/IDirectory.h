#pragma once

#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/IDirectoryEventLog.h"
#include "platform/directory/IDirectoryWebsite.h"
#include "platform/playout/cListItem.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The contacts-and-users directory: entries (contacts, and users when they have a log-in
// name) with rights and preferences, the logged-in user, the event log, contact
// categories and web sites.
//
// The events carry flags by reference (Cancel, Switch, LogOut): connect to them directly
// (the default within one thread), never queued.
class IDirectory : public QObject {
    Q_OBJECT
public:
    // Result codes of the log-in calls.
    enum LoginResult : qint32 { dlrLoggedIn = 0, dlrFailed = 1, dlrNoSuchUser = 2, dlrRefused = 16384 };
    // Asks for a log-in name and password; false when cancelled. Refusal says why the last
    // log-in was refused (empty for none); Name comes in as the name to offer.
    using CredentialPrompt =
        std::function<bool(const QString& product, const QString& refusal, QString& name, QString& password)>;

    using QObject::QObject;
    ~IDirectory() override = default;

    // 0 when opened; otherwise a code, with LastError saying why, and nothing changed.
    virtual qint32 Open(bool create = true) = 0;
    virtual void Close(qint32 reserved = 0) = 0;
    // What tool start-up hands over: the trace level, the profile and the program's title.
    qint32 DebugMode() const { return mDebugMode; }
    void SetDebugMode(qint32 level) { mDebugMode = level; }
    QString ProfileName() const { return mProfileName; }
    void SetProfileName(const QString& name) { mProfileName = name; }
    QString ProductTitle() const { return mProductTitle; }
    void SetProductTitle(const QString& title) { mProductTitle = title; }
    virtual bool IsOpen() const = 0;
    virtual QString LastError() const = 0;

    // The logged-in user, or nothing while nobody is logged in.
    virtual std::shared_ptr<IDirectoryEntry> CurrentUser() const = 0;
    std::shared_ptr<IDirectoryEntry> LoggedInUser() const { return CurrentUser(); }
    bool IsUserLoggedIn() const { return CurrentUser() != nullptr; }

    // Entries; each call reads afresh. Nothing when there is no such entry.
    virtual std::shared_ptr<IDirectoryEntry> EntryByLoginName(const QString& loginName) const = 0;
    virtual std::shared_ptr<IDirectoryEntry> Entry(qint32 reference, bool flag1 = false, bool flag2 = false) const = 0;
    virtual std::shared_ptr<IDirectoryEntry> NewEntry(qint32 reserved = 0) = 0;
    // Stores the entry; a new one (reference 0) gets its reference. False, and nothing
    // stored, when the log-in name is taken by another entry or the store fails.
    virtual bool SaveEntry(qint32 reference, IDirectoryEntry& entry, bool flag1 = true, bool flag2 = true) = 0;
    virtual bool DeleteEntry(qint32 reference) = 0;
    virtual std::vector<std::shared_ptr<IDirectoryEntry>> AllEntries() const = 0;

    // Logs an entry in without a password: allowed only for the entry of the operating
    // system's own account or an entry marked for unattended log-in. dlrRefused when not
    // allowed or when a listener cancels the log-in request.
    virtual qint32 LogInEntry(const std::shared_ptr<IDirectoryEntry>& entry, qint32 number, const QString& product) = 0;
    // Logs a user in by log-in name and password (checked against the salted hash).
    virtual qint32 LogIn(const QString& loginName, const QString& password, const QString& product = {}) = 0;
    // The log-in: with AutoLogin the operating system account's entry first, then the
    // credential prompt. dlrLoggedIn, dlrRefused (a listener refused), or another code.
    virtual qint32 LoginDialog(qint32 application, const QString& product, bool autoLogin, qint32 reserved = 0) = 0;
    virtual void SetCredentialPrompt(CredentialPrompt prompt) = 0;
    // Why the last log-in was refused, as the user should read it; empty after a log-in.
    virtual QString LogInRefusal() const = 0;
    // Logs the current user out (ContactLogout follows); nothing when nobody is logged in.
    virtual void LogOut() = 0;

    // A security key of a user was put in or taken out (the key watcher calls these).
    virtual void InsertSecurityKey(const QString& text, const QString& userName) = 0;
    virtual void RemoveSecurityKey(const QString& text) = 0;

    virtual IDirectoryEventLog& EventLog() = 0;

    // Contact categories as a tree whose root has item number 0.
    virtual std::shared_ptr<cListItem> ContactCategories() const = 0;
    virtual bool SetContactCategory(qint16 number, const QString& description, qint16 parent = 0) = 0;
    // The directory's own database, holding the contacts.
    virtual QSqlDatabase ContactsDatabase() const = 0;
    // The name and company of a contact; false when there is no such contact.
    virtual bool LookupContact(qint32 reference, QString& name, QString& company) const = 0;
    // The display name of a log-in name, "" when no entry has it.
    virtual QString LoginDisplayName(const QString& loginName) const = 0;

    // Web sites; a new record (reference 0) gets its reference.
    virtual bool AddWebsite(IDirectoryWebsite& site) = 0;
    virtual std::vector<IDirectoryWebsite> Websites() const = 0;

    // Empty for a directory held in a file.
    virtual QString ServerName() const = 0;
    // The folder of the directory's file, and a second folder of its own.
    virtual QString DatabaseFolder() const = 0;
    virtual QString OwnFolder() const = 0;

    // Storage of entries' preferences (IDirectoryEntry uses these).
    virtual QString ReadEntrySetting(qint32 reference, const QString& group, const QString& name,
                                     const QString& defaultValue) const = 0;
    virtual bool WriteEntrySetting(qint32 reference, const QString& group, const QString& name,
                                   const QString& value) = 0;

signals:
    void ContactLogin();
    void ContactLoginRequest(IDirectoryEntry* entry, bool& cancel);
    void ContactLogout();
    void SecurityKeyInserted(const QString& text, const QString& userName, bool& switchUser);
    void SecurityKeyRemoved(const QString& text, bool& logOut);
    void PreferencesChanged(IDirectoryEntry* entry, qint32 kinds, const QString& name);
    // An entry was saved or deleted; a web site was saved.
    void EntriesChanged();
    void WebsitesChanged();

private:
    qint32 mDebugMode = 0;
    QString mProfileName;
    QString mProductTitle;
};
