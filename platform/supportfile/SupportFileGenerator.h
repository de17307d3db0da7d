#pragma once

#include "platform/registry/SettingsStore.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTemporaryDir;

// The personal details a support file carries: who sent it and how to answer. Kept in the
// current user's hive under the generator's configuration section.
class SupportPersonalDetails {
public:
    explicit SupportPersonalDetails(const QString& section) : mSection(section) {}

    QString Name() const;
    QString Email() const;
    void SetName(const QString& name);
    void SetEmail(const QString& email);
    // Both given (the e-mail address with an "@" in it).
    bool Complete() const;
    // Asks for the name and the e-mail address through the UI service; Confirmed is true
    // when both were answered (and stored).
    void ShowDetails(bool Modal, qint32& BackColour, bool& Confirmed);

private:
    QString key() const;
    QString mSection;
};

// Packs what support needs into one ZIP file (libzip) in a unique folder of this user's
// temporary folder, uploads it with an HTTPS POST (Qt Network) to the address in the
// settings, or saves it where the user says. Its temporary folder and every filtered copy
// go when FinishSupportFile runs or the object is destroyed, whichever comes first.
//
// Nothing that names a password, key, token, secret or credential leaves in it. Names are
// judged as words, so a sort key or a hot key is no secret, but a licence key is. Registry
// values with such names or holding one (a connection string, a URL with a password, a
// private key, a bearer token), and keys named so with all below them, are left out; such
// lines of every text file ("name=value", "name: value" anywhere in the line, JSON, XML
// elements, password-file lines, lines of a section, element or private key block named
// so), whatever its extension, encoding or line ends, are dropped; settings files the
// program set aside as unreadable are left out whole; and in copies of SQLite databases
// columns with such names are emptied and settings rows with such names deleted. Names
// inside the ZIP are plain: backslashes and colons in a file's name become underscores.
class SupportFileGenerator : public QObject {
    Q_OBJECT
public:
    // Results of CreateSupportFile.
    enum enCreateResult : qint32 { sfcMade = 0, sfcPersonalDetailsMissing = 1, sfcFailed = 2, sfcStopped = 3 };
    // Results of UploadSupportFile.
    enum enUploadResult : qint32 {
        sfuSent = 0,
        sfuNoConnection = 1,
        sfuNotSent = 2,
        sfuCancelled = 5,
        sfuNoDestination = 6,
        sfuBadEmail = 9,
        sfuEmailBlocked = 13,
        sfuCustomerBlocked = 14,
    };
    // The warning code of a large file.
    static constexpr qint32 LargeFileWarning = qint32(0x80040001u);
    // Files above this size are warned about before they are sent.
    static constexpr qint64 LargeFileBytes = 20LL * 1024 * 1024;
    // Where the upload address is kept (local machine hive).
    static constexpr const char* SettingsKey = "SOFTWARE\\Velmora\\Support";
    static constexpr const char* UploadAddressValue = "UploadAddress";

    explicit SupportFileGenerator(QObject* parent = nullptr);
    ~SupportFileGenerator() override;

    QString cfgfilesection() const { return mSection; }
    void Setcfgfilesection(const QString& v);
    QString Reason() const { return mReason; }
    void SetReason(const QString& v) { mReason = v; }
    QString Description() const { return mDescription; }
    void SetDescription(const QString& v) { mDescription = v; }
    QString SupportID() const { return mSupportID; }
    void SetSupportID(const QString& v) { mSupportID = v; }
    QString LineBreak() const { return mLineBreak; }
    void SetLineBreak(const QString& v) { mLineBreak = v; }

    // The two preparation calls: a fresh temporary folder, then an empty list of contents.
    bool InitialiseSupportFile();
    void ClearSupportFile();
    void AddFile(const QString& path);
    void AddRegistryKey(platform::Hive root, const QString& key);
    // Makes the file; sfcMade, sfcPersonalDetailsMissing, or a failure raised through CreateFailed.
    qint32 CreateSupportFile(bool includeDetails);
    SupportPersonalDetails& PersonalDetails() { return mDetails; }
    QString UploadText() const;
    // Sends the made file; one of enUploadResult.
    qint32 UploadSupportFile(const QString& uploadText, const QString& customerId, const QString& customerName,
                             const QString& stationDatabase);
    // Lets the user pick where to keep the made file; SaveFinished or SaveFailed tell.
    void SaveSupportFile();
    // Removes the temporary folder with the file and its copies.
    void FinishSupportFile();

    // The upload address in the settings; empty means upload is not offered.
    static QString UploadAddress();
    // Whether the upload may go to this address: https, or http to this computer only.
    static bool IsAllowedAddress(const QString& address);
    // The result the support service's answer gives (its number on the first line), or
    // sfuNotSent with Understood false for an answer that holds none.
    static qint32 ReplyResult(const QString& body, bool& understood);
    // Whether a value, line or column name says it holds a credential.
    static bool IsCredentialName(const QString& name);
    // Whether a text holds "name=value" pairs of which a name says credential.
    static bool IsCredentialValue(const QString& value);
    // The made file (empty before CreateSupportFile succeeded) and the temporary folder.
    QString FilePath() const { return mZipPath; }
    QString WorkFolder() const;
    // The names the contents get inside the ZIP, in order.
    QStringList EntryNames() const;

signals:
    void CreateStarted();
    void CreateProgress(qint32 Percent, bool& Cancel);
    void CreateFinished(const QString& Text);
    void CreateFailed(qint32 Number, const QString& Description);
    void UploadStarted();
    void UploadProgress(qint32 Percent, bool& Cancel);
    void UploadFinished();
    void UploadFailed(qint32 Number, const QString& Description);
    void UploadWarning(qint32 Code, bool& Cancel);
    void SaveFinished(const QString& Path);
    void SaveFailed(const QString& Path, const QString& Description);

private:
    struct Entry {
        QString name;   // inside the ZIP
        QString source; // file to pack, or empty for text
        QByteArray text;
    };
    QString entryName(const QString& path);
    QByteArray infoText() const;
    QByteArray registryText(platform::Hive root, const QString& key) const;
    bool prepareEntry(const Entry& in, Entry& out, QString& error);
    QString cleanCopy(const QString& source, QString& error);

    QString mSection = "Corvanev4";
    QString mReason, mDescription, mSupportID, mLineBreak = "\r\n";
    SupportPersonalDetails mDetails{"Corvanev4"};
    std::unique_ptr<QTemporaryDir> mWork;
    std::vector<Entry> mEntries;
    QStringList mLeftOut; // files added that never go in
    QStringList mUsedNames;
    QString mZipPath;
    int mCopies = 0;
};
