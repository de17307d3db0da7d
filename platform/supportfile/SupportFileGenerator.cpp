#include "platform/supportfile/SupportFileGenerator.h"

#include "platform/base/Clock.h"
#include "platform/base/DataRoot.h"
#include "platform/base/OwnLibraries.h"
#include "platform/supportfile/SupportUpload.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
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

// The name of a "name=value" or "name: value" line (quotes taken off), or empty.
QString lineName(const QString& text, QString& value)
{
    const qsizetype eq = text.indexOf('=');
    const qsizetype colon = text.indexOf(':');
    const qsizetype sep = eq < 0 ? colon : colon < 0 ? eq : std::min(eq, colon);
    if (sep <= 0)
        return {};
    QString name = text.left(sep).trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
    value = text.mid(sep + 1);
    return name;
}

// Where a line stands: in a section, an element or a key block that gives credentials away.
struct tyLineState {
    bool credentialSection = false;
    QString element; // an open element named like a credential, until it closes
    bool privateKey = false;
};

const QRegularExpression& pemBegin()
{
    static const QRegularExpression re("-----BEGIN [A-Z0-9 ]*PRIVATE KEY-----");
    return re;
}

// The element names a line opens and whether it closes each: "<Password>" and "<db:Pwd a='1'>".
const QRegularExpression& xmlOpening()
{
    static const QRegularExpression re("<\\s*(?:[A-Za-z_][\\w.\\-]*:)?([A-Za-z_][\\w.\\-]*)(?:\\s[^<>]*)?>");
    return re;
}

// Whether a line of a text file gives a credential away: by its name, by what it holds (a
// connection string, JSON, a URL with a password, a bearer token, a password file's line), by
// standing in a section or element named like one, or inside a private key block.
bool credentialLine(const QString& line, tyLineState& state)
{
    const QString text = line.trimmed();
    if (state.privateKey) {
        state.privateKey = !text.contains("-----END");
        return true;
    }
    if (!state.element.isEmpty()) {
        const QRegularExpression closing("</\\s*(?:[\\w.\\-]*:)?" + QRegularExpression::escape(state.element) + "\\s*>",
                                         QRegularExpression::CaseInsensitiveOption);
        if (closing.match(text).hasMatch())
            state.element.clear();
        return true;
    }
    if (text.isEmpty())
        return false;
    if (pemBegin().match(text).hasMatch()) {
        state.privateKey = !text.contains("-----END");
        return true;
    }
    for (auto it = xmlOpening().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString element = m.captured(1);
        if (!SupportFileGenerator::IsCredentialName(element))
            continue;
        // An element left open on its line holds the lines up to its end.
        if (!text.mid(m.capturedEnd()).contains("</", Qt::CaseInsensitive) && !m.captured(0).endsWith("/>"))
            state.element = element;
        return true;
    }
    if (text.startsWith('[')) {
        const qsizetype end = text.indexOf(']');
        if (end > 0) {
            // The section's name stays; what it holds goes.
            state.credentialSection = SupportFileGenerator::IsCredentialName(text.mid(1, end - 1));
            return SupportFileGenerator::IsCredentialValue(text.mid(end + 1));
        }
    }
    if (state.credentialSection || SupportFileGenerator::IsCredentialValue(text))
        return true;
    QString value;
    const QString name = lineName(text, value);
    return !name.isEmpty() && SupportFileGenerator::IsCredentialName(name);
}

enum enTextKind { tkNotText, tkBytes, tkUtf16LE, tkUtf16BE };

// What kind of text a file's first bytes are: 8-bit or UTF-8, UTF-16 (with or without a byte
// order mark), or no text at all (it holds zero bytes that UTF-16 would not explain).
enTextKind textKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return tkUtf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return tkUtf16BE;
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096);
    qsizetype zeroEven = 0, zeroOdd = 0, control = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0)
            ++(i % 2 ? zeroOdd : zeroEven);
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A)
            ++control;
    }
    if (zeroEven == 0 && zeroOdd == 0)
        return control * 20 <= n ? tkBytes : tkNotText;
    // Text of Latin letters in UTF-16 has a zero in every other byte and hardly any elsewhere.
    const qsizetype half = n / 2;
    if (half > 0 && zeroOdd * 10 >= half * 7 && zeroEven * 20 <= half)
        return tkUtf16LE;
    if (half > 0 && zeroEven * 10 >= half * 7 && zeroOdd * 20 <= half)
        return tkUtf16BE;
    return tkNotText;
}

// The lines of a text, each with its own end (CR LF, LF or a CR alone), so kept lines keep
// their exact form whatever the file's line ends.
template <typename Text>
QList<Text> linesWithEnds(const Text& text)
{
    QList<Text> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        else if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines << text.mid(start, i + 1 - start);
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

template <typename Text>
Text withoutEnd(Text line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    return line;
}

// The text without its lines that give a credential away, in the encoding it came in; the
// bytes unchanged when they are no text.
QByteArray filteredText(const QByteArray& bytes)
{
    const enTextKind kind = textKind(bytes);
    if (kind == tkNotText)
        return bytes;
    tyLineState state;
    if (kind == tkBytes) {
        // Kept lines keep their bytes exactly; each is only read to be judged.
        QByteArray kept;
        for (const QByteArray& line : linesWithEnds(bytes))
            if (!credentialLine(QString::fromUtf8(withoutEnd(line)), state))
                kept += line;
        return kept;
    }
    const bool bom = bytes.startsWith(kind == tkUtf16LE ? "\xFF\xFE" : "\xFE\xFF");
    const auto encoding = kind == tkUtf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    QStringDecoder decode(encoding, QStringConverter::Flag::Stateless);
    const QString text = decode(bom ? bytes.mid(2) : bytes);
    QString kept;
    for (const QString& line : linesWithEnds(text))
        if (!credentialLine(withoutEnd(line), state))
            kept += line;
    QStringEncoder encode(encoding, QStringConverter::Flag::Stateless);
    QByteArray out = encode(kept);
    if (bom)
        out.prepend(kind == tkUtf16LE ? "\xFF\xFE" : "\xFE\xFF");
    return out;
}

// The words of a name, in small letters: split at blanks, signs, digits and changes of case
// ("DbPw" and "db_pw" give db, pw; "PWHash" gives pw, hash).
QStringList nameWords(const QString& name)
{
    QStringList words;
    QString word;
    const auto end = [&] {
        if (!word.isEmpty())
            words << word.toLower();
        word.clear();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isLetter()) {
            end();
            continue;
        }
        // "DbPw": a capital after a small letter starts a word; "PWTest": the last capital of
        // a run before a small letter starts one.
        const bool starts = !word.isEmpty() && c.isUpper()
                         && (word.back().isLower() || (i + 1 < name.size() && name[i + 1].isLower()));
        if (starts)
            end();
        word += c;
    }
    end();
    return words;
}

// A path component inside the ZIP: backslashes and drive colons, which an unpacker could
// read as folders, become plain characters; "." and ".." cannot stand alone.
QString safeComponent(const QString& component)
{
    QString c = component;
    c.replace('\\', '_').replace(':', '_');
    if (c.isEmpty() || c == "." || c == "..")
        c = "_";
    return c;
}

// A function of the upload's own library (SupportUpload.h); null when it cannot be had.
template <typename Fn>
Fn uploadFunction(const char* name)
{
    return reinterpret_cast<Fn>(
        platform::OwnLibraryFunction(platform::kSupportUploadLibrary, name, "The support file cannot be sent"));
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
    // Parts that say credential wherever they stand in a name ("dbpassword", "ApiToken").
    static const QRegularExpression strong("pass(word|wd|phrase)|pwd|secret|token|credential",
                                           QRegularExpression::CaseInsensitiveOption);
    if (strong.match(name).hasMatch())
        return true;
    // Short words count only as words of the name ("DbPw", "Auth", not "Upward" or "Author").
    static const QStringList words = {"pw", "auth", "authorization", "authorisation", "authentication",
                                      "cred", "creds", "bearer", "apikey", "privatekey"};
    // "Pass" is a word of its own or ends one ("DbPass", "ftppass"), but not these.
    static const QStringList plainPass = {"bypass", "compass", "encompass", "overpass", "underpass", "surpass",
                                          "trespass", "passage", "passenger", "passes", "passed", "passing",
                                          "passive", "passthrough"};
    // A key is a secret unless it is one of these kinds: a sort key, a hot key, a registry key...
    static const QStringList plainKeys = {"sort", "hot", "registry", "reg", "primary", "foreign", "parent", "sub",
                                          "short", "shortcut", "index", "lookup", "map", "group", "section", "root",
                                          "search", "music", "musical", "unique", "cache", "partition", "row",
                                          "column", "table", "natural", "composite", "candidate", "surrogate",
                                          "jump", "next", "previous", "first", "last", "item", "order"};
    // ...and in one run-together word ("licencekey", "sortkey") only these kinds are secrets.
    static const QStringList secretKeys = {"api", "licence", "license", "private", "secret", "access", "auth",
                                           "client", "encryption", "signing", "master", "session", "product",
                                           "serial", "activation", "crypt", "shared", "app", "service", "account",
                                           "ssh", "gpg", "pgp", "rsa", "aes", "hmac", "wpa", "wifi", "network",
                                           "registration", "unlock"};
    const QStringList w = nameWords(name);
    for (qsizetype i = 0; i < w.size(); ++i) {
        const QString& word = w[i];
        if (words.contains(word))
            return true;
        if (word.contains("pass") && !plainPass.contains(word))
            return true;
        if (word == "key" || word == "keys") {
            if (i == 0 || !plainKeys.contains(w[i - 1]))
                return true;
            continue;
        }
        for (const char* suffix : {"keys", "key"}) {
            const qsizetype n = qsizetype(qstrlen(suffix));
            if (word.size() > n && word.endsWith(QLatin1String(suffix))) {
                if (secretKeys.contains(word.chopped(n)))
                    return true;
                break;
            }
        }
    }
    return false;
}

bool SupportFileGenerator::IsCredentialValue(const QString& value)
{
    // Escaped signs read as the signs they stand for: the settings hive writes "=" as "\=",
    // JSON inside a log line writes quotes as \".
    static const QRegularExpression escaped("\\\\([=:\"'])");
    const QString text = QString(value).replace(escaped, "\\1");
    // A private key, a URL with a password in it, a bearer token.
    if (pemBegin().match(text).hasMatch())
        return true;
    static const QRegularExpression urlPassword("[A-Za-z][A-Za-z0-9+.\\-]*://[^/\\s:@]*:[^/\\s@]*@");
    if (urlPassword.match(text).hasMatch())
        return true;
    static const QRegularExpression bearer("\\bbearer\\s+[A-Za-z0-9\\-._~+/]{6,}",
                                           QRegularExpression::CaseInsensitiveOption);
    if (bearer.match(text).hasMatch())
        return true;
    // A password file's line: host:port:database:user:password.
    static const QRegularExpression pgpass("^\\s*([^:\\s#][^:\\s]*):(\\d+|\\*):[^:\\s]+:[^:\\s]+:\\S");
    if (const auto m = pgpass.match(text); m.hasMatch() && !QRegularExpression("^\\d+$").match(m.captured(1)).hasMatch())
        return true;
    // Names and values in any list ("Server=x;Uid=sa;Password=y", "user=x password=y",
    // {"user":"u","password":"p"}, "10:00:01 secret: y"): each name that stands before an
    // "=" or ":" is judged, with the word before it when a blank parts them ("Sort key: 3").
    static const QRegularExpression pair(
        "(?:^|[;&,|?\\s{(\\[<>])[\"']?([A-Za-z_][A-Za-z0-9_.\\-]*)[\"']?\\s*[=:]");
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString judged = m.captured(1);
        const QString before = text.left(m.capturedStart(1)).trimmed();
        if (text.left(m.capturedStart(1)).endsWith(' ')) {
            static const QRegularExpression lastWord("(^|[^=:\\s])\\s*\\b([A-Za-z]+)$");
            if (const auto w = lastWord.match(before); w.hasMatch())
                judged = w.captured(2) + " " + judged;
        }
        if (IsCredentialName(judged))
            return true;
    }
    return false;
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
    mLeftOut.clear();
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
    QStringList parts = (abs.startsWith(root) ? abs.mid(root.size()) : QFileInfo(path).fileName()).split('/');
    for (QString& p : parts)
        p = safeComponent(p);
    QString name = "Files/" + parts.join('/');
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
    // A settings file the program set aside as unreadable may hold anything, credentials
    // in forms no filter knows: it never leaves.
    if (SettingsStore::IsSetAsideFile(path)) {
        mLeftOut << path;
        return;
    }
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
    QString out = "Windows Registry Editor Version 5.00" + mLineBreak + mLineBreak;
    if (!store.KeyExists(root, key))
        out += "; " + hiveName(root) + "\\" + SettingsStore::SplitKey(key).join('\\') + " is not in the settings" +
               mLineBreak;
    std::function<void(const QString&)> walk = [&](const QString& k) {
        if (!store.KeyExists(root, k))
            return;
        out += "[" + hiveName(root) + "\\" + SettingsStore::SplitKey(k).join('\\') + "]" + mLineBreak;
        for (const QString& v : store.ValueNames(root, k)) {
            if (IsCredentialName(v))
                continue;
            if (store.Kind(root, k, v) == platform::ValueKind::Dword) {
                out += quoted(v) + "=dword:" + QString::number(store.GetDword(root, k, v), 16).rightJustified(8, '0');
            } else {
                const QString text = store.GetString(root, k, v);
                if (IsCredentialValue(text))
                    continue;
                out += quoted(v) + "=" + quoted(text);
            }
            out += mLineBreak;
        }
        out += mLineBreak;
        // A key named like a credential ("Secrets") is left out with all below it.
        for (const QString& sub : store.SubKeys(root, k))
            if (!IsCredentialName(sub))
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
    if (!mLeftOut.isEmpty()) {
        t += lb + "Left out, set aside by the program as unreadable:" + lb;
        for (const QString& path : mLeftOut)
            t += path + lb;
    }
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
    // Every text file is judged line by line, whatever its extension or encoding; a file that
    // is no text goes as it is.
    QFile f(in.source);
    if (!f.open(QIODevice::ReadOnly)) {
        error = "could not read " + in.source;
        return false;
    }
    // The kind is told by the first bytes, so a large audio or archive file is not read here.
    if (textKind(f.read(4096)) == tkNotText)
        return true;
    if (!f.seek(0)) {
        error = "could not read " + in.source;
        return false;
    }
    const QByteArray bytes = f.readAll();
    const QByteArray kept = filteredText(bytes);
    if (kept.size() == bytes.size())
        return true;
    // The filtered copy waits in the work folder, not in memory, until the ZIP is written.
    const QString copy = mWork->path() + QStringLiteral("/text%1.txt").arg(++mCopies);
    QSaveFile o(copy);
    if (!o.open(QIODevice::WriteOnly) || o.write(kept) != kept.size() || !o.commit()) {
        error = "could not write the filtered copy of " + in.source;
        return false;
    }
    out.source = copy;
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
    if (url.scheme() != "http")
        return false;
    if (url.host() == "localhost")
        return true;
    const auto loopback = uploadFunction<platform::IsLoopbackHostFn>(platform::kIsLoopbackHostName);
    return loopback && loopback(url.host());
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
    const auto post = uploadFunction<platform::PostSupportFileFn>(platform::kPostSupportFileName);
    if (!post) {
        emit UploadFailed(sfuNotSent, "this computer cannot send files (the program's upload library is missing)");
        return sfuNotSent;
    }
    if (!QFile(mZipPath).open(QIODevice::ReadOnly)) {
        emit UploadFailed(sfuNotSent, "the support file could not be read");
        return sfuNotSent;
    }
    emit UploadStarted();
    platform::tySupportUpload upload;
    upload.Address = address;
    upload.FilePath = mZipPath;
    upload.Fields = {{"uploadtext", uploadText}, {"customerid", customerId}, {"customername", customerName},
                     {"stationdatabase", stationDatabase}, {"supportid", mSupportID}, {"name", mDetails.Name()},
                     {"email", mDetails.Email()}, {"description", mDescription}, {"reason", mReason}};
    upload.Progress = [this](qint32 percent) {
        bool cancel = false;
        emit UploadProgress(percent, cancel);
        return cancel;
    };
    platform::tySupportUploadReply reply;
    post(upload, reply);
    qint32 result = sfuNotSent;
    const int status = reply.Status;
    if (reply.Outcome == platform::tySupportUploadReply::uoUnreadable) {
        emit UploadFailed(sfuNotSent, "the support file could not be read");
    } else if (reply.Outcome == platform::tySupportUploadReply::uoCancelled) {
        result = sfuCancelled;
    } else if (reply.Outcome == platform::tySupportUploadReply::uoNoConnection) {
        result = sfuNoConnection;
    } else if (status == 200) {
        bool ok = false;
        result = ReplyResult(reply.Body, ok);
        if (!ok)
            emit UploadFailed(sfuNotSent, "the support service gave an answer that is not understood");
    } else {
        emit UploadFailed(status, status ? QString("the support service answered %1").arg(status) : reply.ErrorString);
    }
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
