#include "platform/supportfile/SupportFileGenerator.h"

#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>
#include <functional>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <zip.h>

using platform::Hive;
using platform::SettingsStore;

namespace {

QString hiveName(Hive h)
{
    return h == Hive::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

bool isSqliteFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString quoted(const QString& s)
{
    QString t = s;
    t.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
    return '"' + t + '"';
}

// Drops the lines of an INI-style text whose value name says it is a credential.
QByteArray filteredIni(const QByteArray& bytes)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        const int eq = text.indexOf('=');
        if (!text.startsWith('[') && !text.startsWith(';') && eq > 0) {
            QString name = text.left(eq).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
                name = name.mid(1, name.size() - 2);
            if (SupportFileGenerator::IsCredentialName(name))
                continue;
        }
        kept << line;
    }
    return kept.join('\n');
}

} // namespace

// --- personal details -----------------------------------------------------------------

QString SupportPersonalDetails::key() const
{
    return "Software\\Velmora\\" + mSection + "\\SupportFile";
}

QString SupportPersonalDetails::Name() const
{
    return SettingsStore::Instance().GetString(Hive::CurrentUser, key(), "Name");
}

QString SupportPersonalDetails::Email() const
{
    return SettingsStore::Instance().GetString(Hive::CurrentUser, key(), "Email");
}

void SupportPersonalDetails::SetName(const QString& name)
{
    SettingsStore::Instance().SetString(Hive::CurrentUser, key(), "Name", name.trimmed());
}

void SupportPersonalDetails::SetEmail(const QString& email)
{
    SettingsStore::Instance().SetString(Hive::CurrentUser, key(), "Email", email.trimmed());
}

bool SupportPersonalDetails::Complete() const
{
    return !Name().isEmpty() && Email().contains('@');
}

void SupportPersonalDetails::ShowDetails(bool, qint32&, bool& Confirmed)
{
    Confirmed = false;
    const auto name = platform::Ui().InputBox("Your name:", "Personal Details", Name());
    if (!name || name->trimmed().isEmpty())
        return;
    const auto email = platform::Ui().InputBox("Your e-mail address:", "Personal Details", Email());
    if (!email || email->trimmed().isEmpty())
        return;
    SetName(*name);
    SetEmail(*email);
    Confirmed = true;
}

// --- generator ------------------------------------------------------------------------

SupportFileGenerator::SupportFileGenerator(QObject* parent) : QObject(parent) {}

SupportFileGenerator::~SupportFileGenerator()
{
    FinishSupportFile();
}

void SupportFileGenerator::Setcfgfilesection(const QString& v)
{
    mSection = v;
    mDetails = SupportPersonalDetails(v);
}

bool SupportFileGenerator::IsCredentialName(const QString& name)
{
    static const QRegularExpression re("pass(word|wd)?|pwd|secret|token|key", QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

bool SupportFileGenerator::InitialiseSupportFile()
{
    FinishSupportFile();
    mWork = std::make_unique<QTemporaryDir>(cFileFunctions::GetTempFolder() + "/SupportFile-XXXXXX");
    if (!mWork->isValid()) {
        mWork.reset();
        return false;
    }
    return true;
}

void SupportFileGenerator::ClearSupportFile()
{
    mEntries.clear();
    mUsedNames.clear();
    mZipPath.clear();
}

QString SupportFileGenerator::WorkFolder() const
{
    return mWork ? mWork->path() : QString();
}

QString SupportFileGenerator::entryName(const QString& path)
{
    const QString root = platform::DataRoot::Path() + "/";
    const QString abs = QFileInfo(path).absoluteFilePath();
    QString name = "Files/" + (abs.startsWith(root) ? abs.mid(root.size()) : QFileInfo(path).fileName());
    const QString base = name;
    for (int n = 2; mUsedNames.contains(name, Qt::CaseInsensitive); ++n) {
        const QFileInfo fi(base);
        name = fi.path() + "/" + fi.completeBaseName() + QStringLiteral("-%1").arg(n)
               + (fi.suffix().isEmpty() ? QString() : "." + fi.suffix());
    }
    mUsedNames << name;
    return name;
}

void SupportFileGenerator::AddFile(const QString& path)
{
    if (path.isEmpty())
        return;
    mEntries.push_back({entryName(path), path, {}});
}

void SupportFileGenerator::AddRegistryKey(Hive root, const QString& key)
{
    QString name = "Registry/" + hiveName(root) + "-" + SettingsStore::SplitKey(key).join('-') + ".reg";
    mUsedNames << name;
    mEntries.push_back({name, {}, registryText(root, key)});
}

QByteArray SupportFileGenerator::registryText(Hive root, const QString& key) const
{
    const SettingsStore& store = SettingsStore::Instance();
    QString out;
    std::function<void(const QString&)> walk = [&](const QString& k) {
        if (!store.KeyExists(root, k))
            return;
        out += "[" + hiveName(root) + "\\" + SettingsStore::SplitKey(k).join('\\') + "]" + mLineBreak;
        for (const QString& v : store.ValueNames(root, k)) {
            if (IsCredentialName(v))
                continue;
            if (store.Kind(root, k, v) == platform::ValueKind::Dword)
                out += quoted(v) + "=dword:" + QString::number(store.GetDword(root, k, v), 16).rightJustified(8, '0');
            else
                out += quoted(v) + "=" + quoted(store.GetString(root, k, v));
            out += mLineBreak;
        }
        out += mLineBreak;
        for (const QString& sub : store.SubKeys(root, k))
            walk(k + "\\" + sub);
    };
    walk(key);
    return out.toUtf8();
}

QByteArray SupportFileGenerator::infoText() const
{
    const QString lb = mLineBreak;
    QString t = mDescription + lb + lb;
    t += "Created: " + platform::Clock::Now().toString("yyyy-MM-ddTHH:mm:ss") + lb;
    t += "Support ID: " + mSupportID + lb;
    t += "Name: " + mDetails.Name() + lb;
    t += "E-mail: " + mDetails.Email() + lb + lb;
    t += "Reason:" + lb + QString(mReason).replace("\r\n", "\n").replace("\n", lb) + lb + lb;
    t += "Contents:" + lb;
    for (const Entry& e : mEntries)
        t += e.name + (e.source.isEmpty() ? QString() : "  (" + e.source + ")") + lb;
    return t.toUtf8();
}

QString SupportFileGenerator::cleanCopy(const QString& source, QString& error)
{
    const QString target = mWork->path() + QStringLiteral("/copy%1.db").arg(++mCopies);
    const QString connection = "supportfile-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(source);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare("VACUUM INTO ?");
            q.addBindValue(target);
            ok = q.exec();
            if (!ok)
                error = "could not copy " + source;
            db.close();
        } else {
            error = "could not open " + source;
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return {};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(target);
        ok = db.open();
        if (ok) {
            QSqlQuery tables(db);
            tables.exec("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            auto ident = [](const QString& n) { return '"' + QString(n).replace('"', "\"\"") + '"'; };
            for (const QString& table : names) {
                QSqlQuery info(db);
                info.exec("PRAGMA table_info(" + ident(table) + ")");
                QStringList columns;
                while (info.next())
                    columns << info.value(1).toString();
                for (const QString& c : columns) {
                    QSqlQuery u(db);
                    if (IsCredentialName(c))
                        ok = u.exec("UPDATE " + ident(table) + " SET " + ident(c) + " = ''") && ok;
                }
                // Rows of name-and-value tables whose name says credential.
                for (const QString& c : columns) {
                    if (c.compare("Name", Qt::CaseInsensitive) && c.compare("Item", Qt::CaseInsensitive)
                        && c.compare("ValueName", Qt::CaseInsensitive) && c.compare("Setting", Qt::CaseInsensitive))
                        continue;
                    QSqlQuery s(db);
                    s.exec("SELECT DISTINCT " + ident(c) + " FROM " + ident(table));
                    QStringList drop;
                    while (s.next())
                        if (IsCredentialName(s.value(0).toString()))
                            drop << s.value(0).toString();
                    for (const QString& d : drop) {
                        QSqlQuery del(db);
                        del.prepare("DELETE FROM " + ident(table) + " WHERE " + ident(c) + " = ?");
                        del.addBindValue(d);
                        ok = del.exec() && ok;
                    }
                }
            }
            // The emptied values must not linger in free pages.
            QSqlQuery vacuum(db);
            ok = vacuum.exec("VACUUM") && ok;
            db.close();
        }
        if (!ok)
            error = "could not clean the copy of " + source;
    }
    QSqlDatabase::removeDatabase(connection);
    return ok ? target : QString();
}

bool SupportFileGenerator::prepareEntry(const Entry& in, Entry& out, QString& error)
{
    out = in;
    if (in.source.isEmpty())
        return true;
    if (isSqliteFile(in.source)) {
        out.source = cleanCopy(in.source, error);
        return !out.source.isEmpty();
    }
    if (QFileInfo(in.source).suffix().compare("ini", Qt::CaseInsensitive) == 0
        || QFileInfo(in.source).suffix().compare("reg", Qt::CaseInsensitive) == 0) {
        QFile f(in.source);
        if (!f.open(QIODevice::ReadOnly)) {
            error = "could not read " + in.source;
            return false;
        }
        out.source.clear();
        out.text = filteredIni(f.readAll());
    }
    return true;
}

qint32 SupportFileGenerator::CreateSupportFile(bool includeDetails)
{
    if (includeDetails && !mDetails.Complete())
        return sfcPersonalDetailsMissing;
    if (!mWork && !InitialiseSupportFile()) {
        emit CreateFailed(sfcFailed, "the temporary folder could not be made");
        return sfcFailed;
    }
    emit CreateStarted();
    mZipPath.clear();
    const QString zipPath =
        mWork->path() + "/SupportFile-" + platform::Clock::Now().toString("yyyyMMdd-HHmmss") + ".zip";
    int zerr = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) {
        emit CreateFailed(sfcFailed, "the file " + zipPath + " could not be made");
        return sfcFailed;
    }
    std::vector<Entry> ready;
    ready.reserve(mEntries.size() + 1);
    ready.push_back({"SupportInfo.txt", {}, infoText()});
    QString error;
    bool stopped = false;
    const int total = int(mEntries.size());
    for (int i = 0; i < total && error.isEmpty(); ++i) {
        const Entry& e = mEntries[size_t(i)];
        if (!e.source.isEmpty() && !QFileInfo(e.source).isFile())
            continue; // gone since it was listed
        Entry out;
        if (!prepareEntry(e, out, error))
            break;
        ready.push_back(out);
        bool cancel = false;
        emit CreateProgress(qint32((i + 1) * 90 / std::max(total, 1)), cancel);
        if (cancel) {
            stopped = true;
            break;
        }
    }
    for (const Entry& e : ready) {
        if (!error.isEmpty() || stopped)
            break;
        zip_source_t* src = e.source.isEmpty()
                                ? zip_source_buffer(z, e.text.constData(), zip_uint64_t(e.text.size()), 0)
                                : zip_source_file(z, QFile::encodeName(e.source).constData(), 0, -1);
        if (!src || zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
                zip_source_free(src);
            error = "could not add " + e.name;
        }
    }
    if (!error.isEmpty() || stopped) {
        zip_discard(z);
        QFile::remove(zipPath);
        emit CreateFailed(stopped ? sfcStopped : sfcFailed, stopped ? QStringLiteral("stopped by the user") : error);
        return stopped ? sfcStopped : sfcFailed;
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        QFile::remove(zipPath);
        emit CreateFailed(sfcFailed, "the file " + zipPath + " could not be written");
        return sfcFailed;
    }
    bool cancel = false;
    emit CreateProgress(100, cancel);
    mZipPath = zipPath;
    emit CreateFinished(zipPath);
    return sfcMade;
}

QString SupportFileGenerator::UploadText() const
{
    return mSection + " support file";
}

QString SupportFileGenerator::UploadAddress()
{
    return SettingsStore::Instance().GetString(Hive::LocalMachine, SettingsKey, UploadAddressValue).trimmed();
}

bool SupportFileGenerator::IsAllowedAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https")
        return true;
    // Plain http only to this computer, so personal details never cross a network in clear.
    return url.scheme() == "http" && (url.host() == "localhost" || QHostAddress(url.host()).isLoopback());
}

qint32 SupportFileGenerator::UploadSupportFile(const QString& uploadText, const QString& customerId,
                                               const QString& customerName, const QString& stationDatabase)
{
    const QString address = UploadAddress();
    if (mZipPath.isEmpty() || !QFileInfo(mZipPath).isFile()) {
        emit UploadFailed(sfuNotSent, "there is no support file to send");
        return sfuNotSent;
    }
    if (address.isEmpty() || !IsAllowedAddress(address))
        return sfuNoDestination;
    if (!mDetails.Email().contains('@'))
        return sfuBadEmail;
    if (QFileInfo(mZipPath).size() > LargeFileBytes) {
        bool cancel = false;
        emit UploadWarning(LargeFileWarning, cancel);
        if (cancel)
            return sfuCancelled;
    }
    auto* file = new QFile(mZipPath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        emit UploadFailed(sfuNotSent, "the support file could not be read");
        return sfuNotSent;
    }
    emit UploadStarted();
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [multi](const char* name, const QString& value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QString("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multi->append(part);
    };
    field("uploadtext", uploadText);
    field("customerid", customerId);
    field("customername", customerName);
    field("stationdatabase", stationDatabase);
    field("supportid", mSupportID);
    field("name", mDetails.Name());
    field("email", mDetails.Email());
    field("description", mDescription);
    field("reason", mReason);
    QHttpPart filePart;
    filePart.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"supportfile\"; filename=\"%1\"").arg(QFileInfo(mZipPath).fileName()));
    filePart.setBodyDevice(file);
    file->setParent(multi);
    multi->append(filePart);

    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(60000);
    QNetworkReply* reply = manager.post(request, multi);
    multi->setParent(reply);
    bool cancelled = false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::uploadProgress, this, [&](qint64 sent, qint64 total) {
        bool cancel = false;
        emit UploadProgress(total > 0 ? qint32(sent * 100 / total) : 0, cancel);
        if (cancel && !cancelled) {
            cancelled = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    qint32 result = sfuNotSent;
    const QNetworkReply::NetworkError err = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    if (cancelled) {
        result = sfuCancelled;
    } else if (err == QNetworkReply::ConnectionRefusedError || err == QNetworkReply::HostNotFoundError
               || err == QNetworkReply::TimeoutError || err == QNetworkReply::TemporaryNetworkFailureError
               || err == QNetworkReply::NetworkSessionFailedError || err == QNetworkReply::UnknownNetworkError
               || err == QNetworkReply::OperationCanceledError) {
        result = sfuNoConnection;
    } else if (status == 200) {
        bool ok = false;
        result = ReplyResult(body, ok);
        if (!ok)
            emit UploadFailed(sfuNotSent, "the support service gave an answer that is not understood");
    } else {
        emit UploadFailed(status, status ? QString("the support service answered %1").arg(status) : reply->errorString());
    }
    reply->deleteLater();
    if (result == sfuSent)
        emit UploadFinished();
    return result;
}

qint32 SupportFileGenerator::ReplyResult(const QString& body, bool& understood)
{
    // The service answers with its result number on the first line.
    const qint32 code = body.section('\n', 0, 0).trimmed().toInt(&understood);
    return understood ? code : sfuNotSent;
}

void SupportFileGenerator::SaveSupportFile()
{
    if (mZipPath.isEmpty())
        return;
    platform::FileRequest request;
    request.mode = platform::FileRequest::Save;
    request.title = "Save Support File";
    request.folder = cFileFunctions::GetSpecialFolder(5);
    request.fileName = QFileInfo(mZipPath).fileName();
    request.filter = "ZIP Files (*.zip);;All Files (*)";
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first();
    QFile in(mZipPath);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        emit SaveFailed(path, out.errorString());
        return;
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        emit SaveFailed(path, out.errorString());
        return;
    }
    emit SaveFinished(path);
}

void SupportFileGenerator::FinishSupportFile()
{
    mZipPath.clear();
    if (mWork) {
        mWork->remove();
        mWork.reset();
    }
}

QStringList SupportFileGenerator::EntryNames() const
{
    QStringList names{"SupportInfo.txt"};
    for (const Entry& e : mEntries)
        names << e.name;
    return names;
}
