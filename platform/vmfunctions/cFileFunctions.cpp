/*
 * Finds, names, measures, copies, moves, reads and writes files on the platform's own file system
 * for callers that may pass Windows-style paths. Incoming paths are first turned to "/", so the
 * path-splitting methods and the disk calls see one form. Folders with a fixed role are built
 * under the data root and created when asked for. A wildcard search lists its folder once, keeps
 * the names in a shared table guarded by a mutex, and hands the caller a number; FindNext walks
 * that list until it ends or FindClose drops it. Whole-file writes go through QSaveFile, so a
 * failed write leaves an existing destination as it was.
 */
#include "platform/vmfunctions/cFileFunctions.h"

#include "platform/base/DataRoot.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "platform/base/SaveFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <map>

namespace {

// Works on a copy, so the caller's text keeps its backslashes. Applying it twice changes nothing,
// which lets methods pass an already converted path to one another.
QString slashes(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    return p;
}

// One running search: the names found when it began, and the index of the name FindNext returns
// next. Files created later do not appear, and a listed file may be gone by the time its name is
// returned.
struct Search {
    QStringList names;
    int next = 0;
};

// The searches still open, by handle. The mutex guards both the map and the counter, since handles
// may be used from several threads.
struct Searches {
    QMutex mutex;
    std::map<int, Search> open;
    // Raised before use, so the first handle is 1 and 0 stays free to mean "no search".
    int lastHandle = 0;
};

// Built on first use; C++ makes that initialisation happen once even when threads race for it.
Searches& searches()
{
    static Searches s;
    return s;
}

// The path is returned whether or not mkpath succeeded, so a failure shows up only when the folder
// is used.
QString under(const QString& relative)
{
    const QString path = platform::DataRoot::Path() + "/" + relative;
    QDir().mkpath(path);
    return path;
}

// An invalid time gives an empty record. A valid one is turned to universal time before its parts
// are taken.
tyDateTime recordOf(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    return cTimeFunctions::FromQDateTime(when.toUTC());
}

} // namespace

bool cFileFunctions::FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Anything that exists and is not a folder counts, so a device or a pipe passes too. A link is
    // judged by its target.
    const QFileInfo info(slashes(path));
    return info.exists() && !info.isDir();
}

bool cFileFunctions::FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(slashes(path)).isDir();
}

bool cFileFunctions::PathExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(slashes(path));
}

double cFileFunctions::GetFileLength(const QString& path)
{
    if (!FileExists(path))
        return -1;
    // A double holds whole numbers exactly up to 2^53, far beyond the 32-bit range.
    return static_cast<double>(QFileInfo(slashes(path)).size());
}

bool cFileFunctions::GetFileTimes(const QString& path, tyDateTime& created, tyDateTime& accessed,
                                  tyDateTime& written)
{
    // Cleared before the test, so a failed call never leaves times of an earlier file in the
    // caller's records.
    created = accessed = written = tyDateTime{};
    const QFileInfo info(slashes(path));
    if (path.isEmpty() || !info.exists())
        return false;
    written = recordOf(info.lastModified());
    QDateTime birth = info.birthTime();
    // Not every file system keeps a creation time. The time of the last metadata change stands in
    // for it, and after that the last write, so an existing file gets the best value there is.
    if (!birth.isValid())
        birth = info.metadataChangeTime();
    created = birth.isValid() ? recordOf(birth) : written;
    const QDateTime read = info.lastRead();
    accessed = read.isValid() ? recordOf(read) : written;
    return true;
}

// Splits the count for callers that take two 32-bit halves: 5368709120 bytes give high 1 and low
// 1073741824. The selector is ignored, and both halves are 0 on failure.
bool cFileFunctions::GetDiskFreeSpace(const QString& path, int, quint32& low, quint32& high)
{
    low = high = 0;
    const qint64 bytes = FreeBytes(path);
    if (bytes < 0)
        return false;
    const auto value = static_cast<quint64>(bytes);
    low = static_cast<quint32>(value & 0xFFFFFFFFu);
    high = static_cast<quint32>(value >> 32);
    return true;
}

qint64 cFileFunctions::FreeBytes(const QString& path)
{
    // A path that does not exist yet is asked of its nearest existing folder.
    QString p = slashes(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        // The root and "." are their own parents; without this test the climb would not end there.
        if (parent == p)
            break;
        p = parent;
    }
    if (p.isEmpty())
        return -1;
    const QStorageInfo storage(p);
    if (!storage.isValid())
        return -1;
    // The space open to this user, which can be less than all free space on the volume.
    return storage.bytesAvailable();
}

// Looks for the dot in the name alone, so "a.b/c" has no extension. A name such as ".profile"
// yields "profile".
QString cFileFunctions::GetFileExtension(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString cFileFunctions::GetFileNameFromPath(const QString& path)
{
    const QString p = slashes(path);
    // Without a slash lastIndexOf gives -1, and adding 1 takes the whole text. A path ending in
    // "/" gives an empty name.
    return p.mid(p.lastIndexOf('/') + 1);
}

QString cFileFunctions::GetFileBaseName(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const int dot = name.lastIndexOf('.');
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
    return dot < 0 ? name : name.left(dot);
}

QString cFileFunctions::GetFolderFromPath(const QString& path, bool)
{
    const QString p = slashes(path);
    const int slash = p.lastIndexOf('/');
    if (slash < 0)
        return {};
    // The root must keep its slash; cutting at position 0 would give an empty text, which means
    // "no folder" to callers.
    if (slash == 0)
        return "/";
    return p.left(slash);
}

QString cFileFunctions::RemoveExtension(const QString& path)
{
    const QString p = slashes(path);
    const int slash = p.lastIndexOf('/');
    const int dot = p.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: in "a.b/c" the dot is at 1 and the slash at
    // 3, so the path stays whole. With neither present both are -1 and nothing is cut.
    return dot > slash ? p.left(dot) : p;
}

QString cFileFunctions::SafeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    // Counted after the other characters are dropped, because removing them can bring a dot to the
    // front: "/.x" first becomes ".x" and then "x".
    qsizetype dots = 0;
    while (dots < out.size() && out.at(dots) == QLatin1Char('.'))
        ++dots;
    return out.mid(dots);
}

QString cFileFunctions::DistinctFileName(const QString& name)
{
    const QString safe = SafeFileName(name).trimmed();
    // Trimming counts as a change too, so "ab " gets a fingerprint and stays apart from "ab".
    if (safe == name && !safe.isEmpty())
        return safe;
    // Taken from the name as given, not from the cleaned one, and it depends on nothing else, so
    // the same name leads to the same folder in every run.
    const QByteArray print = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return (safe.isEmpty() ? QStringLiteral("_") : safe + QLatin1Char('_')) + QString::fromLatin1(print);
}

// Tries three forms, longest first. For "/home/user/music/albums/song.wav", 24 characters give
// "/home/.../song.wav", 12 give ".../song.wav" and 10 give "...ong.wav". A limit of 0 or less
// means no shortening.
QString cFileFunctions::ShortenPath(const QString& path, int maxChars)
{
    const QString p = slashes(path);
    if (p.size() <= maxChars || maxChars <= 0)
        return p;
    const QString name = GetFileNameFromPath(p);
    // The search starts at 1 so that the leading slash of an absolute path is not taken for the
    // end of its first folder.
    const int firstSlash = p.indexOf('/', 1);
    const QString head = firstSlash > 0 ? p.left(firstSlash + 1) : QString();
    QString shortened = head + ".../" + name;
    if (shortened.size() <= maxChars)
        return shortened;
    shortened = ".../" + name;
    if (shortened.size() <= maxChars)
        return shortened;
    return "..." + name.right(qMax(0, maxChars - 3));
}

bool cFileFunctions::CreateFolder(const QString& path, bool)
{
    if (path.isEmpty())
        return false;
    const QString p = slashes(path);
    if (QFileInfo(p).isDir())
        return true;
    QDir().mkpath(p);
    // The answer comes from the disk and not from mkpath, so a folder that another process made
    // meanwhile counts as success, and a file of that name as failure.
    return QFileInfo(p).isDir();
}

QString cFileFunctions::GetSpecialFolder(int folder)
{
    switch (folder) {
    case 5:
    case 46: {
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The user's real documents folder is used only while the data root is not set through its
        // environment variable. With the variable set, documents stay below that root like the
        // other folders.
        if (!docs.isEmpty() && QFileInfo(docs).isDir() && qEnvironmentVariableIsEmpty(platform::DataRoot::EnvironmentVariable))
            return docs;
        return under("Documents");
    }
    case 26:
        return under("AppData");
    case 28:
        return under("LocalAppData");
    case 35:
        return under("CommonAppData");
    case 36:
        return under("Windows");
    case 37:
        return under("Windows/System32");
    case 38:
        return under("Program Files");
    case 43:
        return under("Program Files/Common Files");
    default:
        return {};
    }
}

QString cFileFunctions::GetSystemDrive()
{
    return platform::DataRoot::Path();
}

QString cFileFunctions::GetTempFolder()
{
    QString user = cSystemFunctions::GetUserName();
    if (user.isEmpty())
        user = "user";
    QString safe;
    // The name becomes a single folder name: "a/b" turns into "a_b", so it cannot add a level.
    for (QChar c : user)
        safe += (c.isLetterOrNumber() || c == '-' || c == '_' || c == '.') ? c : QChar('_');
    // Keeps "." and ".." from leading out of Temp, and the folder from being hidden.
    if (safe.startsWith('.'))
        safe.prepend('_');
    return under("Temp/" + safe);
}

QString cFileFunctions::CreateTempFile(const QString& folder, const QString& prefix, const QString& extension)
{
    const QString where = folder.isEmpty() ? GetTempFolder() : slashes(folder);
    if (!CreateFolder(where))
        return {};
    // QTemporaryFile replaces the XXXXXX with its unique part; the extension follows it and so
    // stays the real end of the name.
    QString templ = where + "/" + (prefix.isEmpty() ? QString("tmp") : prefix) + "XXXXXX";
    if (!extension.isEmpty())
        templ += "." + extension;
    QTemporaryFile file(templ);
    // Without this the file would be deleted when the object goes out of scope, and the caller
    // would get the name of a missing file.
    file.setAutoRemove(false);
    // QTemporaryFile opens with O_EXCL, so the name is ours alone.
    if (!file.open())
        return {};
    const QString name = file.fileName();
    file.close();
    return name;
}

QString cFileFunctions::FindFirst(const QString& pathWithPattern, int attributes, int& handle)
{
    handle = 0;
    const QString p = slashes(pathWithPattern);
    QString folder = GetFolderFromPath(p);
    QString pattern = GetFileNameFromPath(p);
    if (folder.isEmpty())
        folder = ".";
    // Like would demand a real dot for "*.*", while callers mean every file, including names
    // without one.
    if (pattern.isEmpty() || pattern == "*.*")
        pattern = "*";
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (attributes & 16)
        filters |= QDir::Dirs;
    const QStringList entries = QDir(folder).entryList(filters, QDir::NoSort);
    QStringList names;
    for (const QString& name : entries) {
        // Like heeds case, so both sides are lowered. A pattern ending in ".*" also fits a name
        // with no dot: "readme.*" finds "readme".
        if (cGeneralFunctions::Like(name.toLower(), pattern.toLower()) ||
            (pattern.endsWith(".*") && !name.contains('.') &&
             cGeneralFunctions::Like(name.toLower(), pattern.left(pattern.size() - 2).toLower())))
            names << name;
    }
    if (names.isEmpty())
        return {};
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names differing only in case are ordered by their exact text, which keeps the order the
        // same from one call to the next.
        return c != 0 ? c < 0 : a < b;
    });
    Searches& s = searches();
    QMutexLocker lock(&s.mutex);
    handle = ++s.lastHandle;
    Search& search = s.open[handle];
    search.names = names;
    // Index 0 is returned right here, so FindNext goes on with 1.
    search.next = 1;
    return names.first();
}

QString cFileFunctions::FindNext(int& handle)
{
    Searches& s = searches();
    QMutexLocker lock(&s.mutex);
    auto it = s.open.find(handle);
    if (it == s.open.end())
        return {};
    Search& search = it->second;
    // Reaching the end drops the search and sets the caller's handle to 0; a further call finds no
    // entry and returns empty again.
    if (search.next >= search.names.size()) {
        s.open.erase(it);
        handle = 0;
        return {};
    }
    return search.names.at(search.next++);
}

void cFileFunctions::FindClose(int& handle)
{
    Searches& s = searches();
    QMutexLocker lock(&s.mutex);
    // Erasing an unknown handle does nothing, so closing after FindNext has reached the end, or
    // closing twice, does no harm. A search left before its end stays in the table until this
    // call.
    s.open.erase(handle);
    handle = 0;
}

int cFileFunctions::MoveFile(const QString& source, const QString& destination, const QString&)
{
    const QString from = slashes(source);
    const QString to = slashes(destination);
    if (!FileExists(from))
        return ErrorFileNotFound;
    if (PathExists(to))
        return ErrorFileExists;
    // A bare name has no folder part, and CreateFolder refuses an empty path, so the current
    // folder is named instead.
    if (!CreateFolder(GetFolderFromPath(to).isEmpty() ? QString(".") : GetFolderFromPath(to)))
        return ErrorAccessDenied;
    if (QFile::rename(from, to))
        return 0;
    // Across volumes: copy, then remove the source only once the copy is complete.
    const int copied = CopyFile(from, to, QString(), false);
    if (copied != 0)
        return copied;
    if (!QFile::remove(from)) {
        // The source could not be removed, so the copy goes again: a failed move leaves the file
        // in its old place only.
        QFile::remove(to);
        return ErrorAccessDenied;
    }
    return 0;
}

int cFileFunctions::CopyFile(const QString& source, const QString& destination, const QString&, bool overwrite)
{
    const QString from = slashes(source);
    const QString to = slashes(destination);
    if (!FileExists(from))
        return ErrorFileNotFound;
    if (!overwrite && PathExists(to))
        return ErrorFileExists;
    // Both names lead to the same file, perhaps through a link, so there is nothing to copy. A
    // destination that does not exist has an empty canonical path and never equals the source's.
    if (QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return 0;
    const QString folder = GetFolderFromPath(to);
    if (!folder.isEmpty() && !CreateFolder(folder))
        return ErrorAccessDenied;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return ErrorAccessDenied;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return ErrorAccessDenied;
    // A copy is no more readable by others than its source (a private file stays private).
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The group and other rights the source lacks. They are taken from the new file before its
    // first byte is written, so the contents are not open to others even while copying. A source
    // readable by its owner alone clears all six.
    const QFileDevice::Permissions hidden = others & ~in.permissions();
    if (hidden && !out.setPermissions(out.permissions() & ~hidden)) {
        out.cancelWriting();
        return ErrorAccessDenied;
    }
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return ErrorAccessDenied;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return ErrorAccessDenied;
        }
    }
    // What the buffer still holds is written and checked before the copy replaces anything.
    if (!out.flush()) {
        out.cancelWriting();
        return ErrorAccessDenied;
    }
    // Only commit puts the finished file in the destination's place; until then an existing
    // destination is unchanged.
    return out.commit() ? 0 : ErrorAccessDenied;
}

bool cFileFunctions::WriteTextFile(const QString& path, const QString& text)
{
    if (path.isEmpty())
        return false;
    const QString p = slashes(path);
    const QString folder = GetFolderFromPath(p);
    if (!folder.isEmpty() && !CreateFolder(folder))
        return false;
    QSaveFile file(p);
    return file.open(QIODevice::WriteOnly) && platform::CommitWhole(file, text.toUtf8());
}

QString cFileFunctions::ReadTextFile(const QString& path, bool* ok)
{
    // Lets the caller tell an empty file, which sets it to true, from one that could not be
    // opened.
    if (ok)
        *ok = false;
    QFile file(slashes(path));
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (ok)
        *ok = true;
    // The whole file goes through in one call, so no decoder state has to be kept for a later
    // piece.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: the Windows-1252 code page the older files were written in.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    text.clear();
    text.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed, and a byte above 0x7F would then be negative and miss the
        // table's range. Outside 0x80 to 0x9F the byte value is also the Unicode number.
        const auto b = static_cast<unsigned char>(ch);
        text += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}
