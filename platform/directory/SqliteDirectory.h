#pragma once

#include "platform/directory/IDirectory.h"
#include "platform/directory/SqliteDirectoryEventLog.h"

namespace platform {

// The directory in one SQLite file ("Directory.mdb" in its folder; the name is the one
// the rest of the family looks for, the content is SQLite). InMemory keeps everything in
// memory for tests. There is no built-in account: users are added by whoever administers
// the directory (the admin tool).
class SqliteDirectory : public IDirectory {
    Q_OBJECT
public:
    static constexpr const char* FileName = "Directory.mdb";
    // Result codes of Open beyond 0.
    enum OpenResult : qint32 { dorCannotOpen = 1, dorNotADirectory = 2, dorCannotCreate = 3, dorMissing = 4 };

    explicit SqliteDirectory(const QString& folder, bool inMemory = false, QObject* parent = nullptr);
    ~SqliteDirectory() override;

    // The folder a directory has when none is given: the data root's "Directory".
    static QString DefaultFolder();

    qint32 Open(bool create = true) override;
    void Close(qint32 reserved = 0) override;
    bool IsOpen() const override;
    QString LastError() const override { return mLastError; }

    std::shared_ptr<IDirectoryEntry> CurrentUser() const override { return mCurrentUser; }
    std::shared_ptr<IDirectoryEntry> EntryByLoginName(const QString& loginName) const override;
    std::shared_ptr<IDirectoryEntry> Entry(qint32 reference, bool flag1 = false, bool flag2 = false) const override;
    std::shared_ptr<IDirectoryEntry> NewEntry(qint32 reserved = 0) override;
    bool SaveEntry(qint32 reference, IDirectoryEntry& entry, bool flag1 = true, bool flag2 = true) override;
    bool DeleteEntry(qint32 reference) override;
    std::vector<std::shared_ptr<IDirectoryEntry>> AllEntries() const override;

    qint32 LogInEntry(const std::shared_ptr<IDirectoryEntry>& entry, qint32 number, const QString& product) override;
    qint32 LogIn(const QString& loginName, const QString& password, const QString& product = {}) override;
    qint32 LoginDialog(qint32 application, const QString& product, bool autoLogin, qint32 reserved = 0) override;
    void SetCredentialPrompt(CredentialPrompt prompt) override { mPrompt = std::move(prompt); }
    QString LogInRefusal() const override { return mRefusal; }
    void LogOut() override;

    void InsertSecurityKey(const QString& text, const QString& userName) override;
    void RemoveSecurityKey(const QString& text) override;

    IDirectoryEventLog& EventLog() override { return mEventLog; }

    std::shared_ptr<cListItem> ContactCategories() const override;
    bool SetContactCategory(qint16 number, const QString& description, qint16 parent = 0) override;
    QSqlDatabase ContactsDatabase() const override;
    bool LookupContact(qint32 reference, QString& name, QString& company) const override;
    QString LoginDisplayName(const QString& loginName) const override;

    bool AddWebsite(IDirectoryWebsite& site) override;
    std::vector<IDirectoryWebsite> Websites() const override;

    QString ServerName() const override { return {}; }
    QString DatabaseFolder() const override { return mFolder; }
    QString OwnFolder() const override;

    QString ReadEntrySetting(qint32 reference, const QString& group, const QString& name,
                             const QString& defaultValue) const override;
    bool WriteEntrySetting(qint32 reference, const QString& group, const QString& name,
                           const QString& value) override;

    // The operating system account whose entry may log in without a password. Found from
    // the process's own user; hosts running under a service account, and tests, set it.
    QString OperatingSystemUser() const { return mOsUser; }
    void SetOperatingSystemUser(const QString& name) { mOsUser = name; }
    QString ComputerName() const;

    // The open connection (invalid when closed).
    QSqlDatabase Connection() const;

private:
    bool createSchema();
    bool upgradeSchema();
    // 0, or the Open result that says what is wrong.
    qint32 verifySchema();
    std::shared_ptr<IDirectoryEntry> readEntry(const QString& where, const QVariant& value) const;
    qint32 logInChecked(const std::shared_ptr<IDirectoryEntry>& entry, const QString& product, const QString& how);
    // Keeps why a log-in of that name was refused for the next prompt; gives the code back.
    qint32 refused(qint32 code, const QString& name, const QString& why);

    QString mFolder;
    bool mInMemory = false;
    QString mConnectionName;
    QString mLastError;
    QString mOsUser;
    std::shared_ptr<IDirectoryEntry> mCurrentUser;
    CredentialPrompt mPrompt;
    QString mRefusal;     // why the last log-in was refused
    QString mRefusedName; // the name it was refused for, offered at the next prompt
    SqliteDirectoryEventLog mEventLog;
};

} // namespace platform
