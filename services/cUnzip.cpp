/*
 * Unpacks zip archives through libzip, or only tests them. SetAction starts a run; both the test
 * and the extraction first go through OpenAndPlan, which opens the archive and vets its entries
 * before anything is written, so one refused entry stops the whole run. Extraction then narrows
 * that plan by file pattern and streams the chosen files to the destination one after another. A
 * failure goes through Fail, which stores the code and text as the outcome. Files finished before
 * a later failure stay on disk.
 */
#include "services/cUnzip.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <vector>

namespace {

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back to it, which suits an archive
    // that is only read.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// One file entry that passed the checks.
struct Planned {
    zip_uint64_t index = 0;
    QString name;     // as stored, with "/" between folders
    qint64 size = 0;  // as declared
};

QString EntryName(zip_t* archive, zip_uint64_t index)
{
    // libzip guesses the stored encoding and hands back UTF-8. A null result becomes an empty
    // name, which IsSafeEntryName rejects, so an entry whose name cannot be read stops the run.
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

bool IsLinkOrSpecial(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read, or that was not made on Unix, counts as ordinary,
    // because only Unix attributes are read here as a file mode.
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    // The Unix mode sits in the upper 16 bits. Attributes of 0xA1FF0000 give mode 0xA1FF and type
    // 0xA000, a symbolic link, so the result is true; 0x81A40000 gives type 0x8000, a regular
    // file. Type 0 means none was recorded and passes.
    const mode_t mode = static_cast<mode_t>(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

} // namespace

bool cUnzip::IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    QString n = name;
    // Backslashes count as separators too, so "a\..\b" is judged just like "a/../b".
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.startsWith(QLatin1Char('/')))
        return false;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return false;
    // Whole parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const QString& part : n.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
        if (part.contains(QLatin1Char(':')))
            return false;
    }
    return true;
}

bool cUnzip::MatchesFilePattern(const QString& fileName, const QString& filePattern)
{
    // An empty pattern, or one of semicolons alone, leaves no parts and matches every file.
    const QStringList patterns = filePattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        return true;
    for (const QString& p : patterns) {
        // The converted wildcard is anchored at both ends, so "*.txt" matches "A.TXT" but not
        // "a.txt.bak".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p.trimmed()),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

QString cUnzip::ErrorText(qint16 code)
{
    switch (code) {
    case uzNoError:
        return QStringLiteral("No error");
    case uzNoArchiveName:
        return QStringLiteral("No archive was named");
    case uzArchiveMissing:
        return QStringLiteral("The archive does not exist");
    case uzArchiveCorrupt:
        return QStringLiteral("The archive could not be read");
    case uzUnsafeEntry:
        return QStringLiteral("The archive holds a file that would be written outside its folder");
    case uzTooLarge:
        return QStringLiteral("The archive holds more than may be extracted");
    case uzNoMatchingFiles:
        return QStringLiteral("No files in the archive match");
    case uzNoDestination:
        return QStringLiteral("The destination folder could not be created");
    case uzWriteFailed:
        return QStringLiteral("A file could not be written");
    case uzCancelled:
        return QStringLiteral("The extraction was cancelled");
    case uzUnknownAction:
        return QStringLiteral("Unknown action");
    default:
        return QStringLiteral("Unknown error");
    }
}

// Returns the code it was given, so a caller can record the failure and leave in one statement.
qint16 cUnzip::Fail(qint16 code, const QString& detail)
{
    mErrorCode = code;
    mErrorDetail = detail.isEmpty() ? ErrorText(code) : ErrorText(code) + QStringLiteral(": ") + detail;
    return code;
}

void cUnzip::SetAction(qint32 action)
{
    // Check and Extract touch the error only when they fail, so it must be cleared first or an
    // earlier failure would outlive a successful run.
    mErrorCode = uzNoError;
    mErrorDetail.clear();
    switch (action) {
    case uzActionNone:
        break;
    case uzActionCheck:
        Check();
        break;
    case uzActionExtract:
        Extract();
        break;
    default:
        Fail(uzUnknownAction, QString::number(action));
        break;
    }
}

namespace {

// Opens the archive and checks every entry; fills the plan with the file entries.
qint16 OpenAndPlan(const QString& path, qint64 maxEntries, qint64 maxEntry, qint64 maxTotal, Archive& archive,
                   std::vector<Planned>& plan, QString& detail)
{
    if (path.isEmpty())
        return cUnzip::uzNoArchiveName;
    if (!QFileInfo(path).isFile())
        return cUnzip::uzArchiveMissing;
    int error = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose directory is inconsistent. The handle
    // belongs to the caller, since Extract goes on reading from it after the plan is made.
    archive.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        detail = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return cUnzip::uzArchiveCorrupt;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return cUnzip::uzArchiveCorrupt;
    if (count > maxEntries) {
        detail = QStringLiteral("%1 entries").arg(count);
        return cUnzip::uzTooLarge;
    }
    qint64 total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const QString name = EntryName(archive.get(), i);
        // Set before the checks so that a return from inside the loop names the entry at fault;
        // cleared again once all have passed.
        detail = name;
        if (!cUnzip::IsSafeEntryName(name) || IsLinkOrSpecial(archive.get(), i))
            return cUnzip::uzUnsafeEntry;
        // Folders get no plan entry; extraction creates them from the paths of their files, so an
        // empty folder is not created.
        if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
            continue; // a folder
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return cUnzip::uzArchiveCorrupt;
        const qint64 size = static_cast<qint64>(st.size);
        // The comparison is made unsigned, so a declared size beyond the signed range is refused
        // instead of wrapping to a negative one.
        if (st.size > static_cast<zip_uint64_t>(maxEntry) || size < 0)
            return cUnzip::uzTooLarge;
        total += size;
        if (total > maxTotal)
            return cUnzip::uzTooLarge;
        Planned p;
        p.index = i;
        p.name = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        p.size = size;
        plan.push_back(p);
    }
    detail.clear();
    return cUnzip::uzNoError;
}

} // namespace

qint16 cUnzip::Check()
{
    Archive archive;
    std::vector<Planned> plan;
    QString detail;
    const qint16 code = OpenAndPlan(mZipFile, mMaxEntries, mMaxEntrySize, mMaxTotalSize, archive, plan, detail);
    return code == uzNoError ? qint16(uzNoError) : Fail(code, detail);
}

qint16 cUnzip::Extract()
{
    // Lists only this run's files, and after a failure still holds those completed before it.
    mExtracted.clear();
    Archive archive;
    std::vector<Planned> all;
    QString detail;
    qint16 code = OpenAndPlan(mZipFile, mMaxEntries, mMaxEntrySize, mMaxTotalSize, archive, all, detail);
    if (code != uzNoError)
        return Fail(code, detail);

    std::vector<Planned> plan;
    for (const Planned& p : all) {
        // The pattern sees only the last part of the name: "docs/a.txt" is tested as "a.txt".
        const QString ownName = p.name.section(QLatin1Char('/'), -1);
        if (!ownName.isEmpty() && MatchesFilePattern(ownName, mFilePattern))
            plan.push_back(p);
    }
    if (plan.empty())
        return Fail(uzNoMatchingFiles, mFilePattern);

    if (mDestination.isEmpty() || !QDir().mkpath(mDestination))
        return Fail(uzNoDestination, mDestination);
    const QString root = QDir(mDestination).absolutePath();

    qint64 bytesTotal = 0;
    for (const Planned& p : plan)
        bytesTotal += p.size;
    qint64 bytesDone = 0;
    // A whole of zero counts as finished, which avoids dividing by zero for empty files; 50 of 200
    // gives 25.
    auto percent = [](qint64 part, qint64 whole) { return whole <= 0 ? 100 : int(part * 100 / whole); };

    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (const Planned& p : plan) {
        // Without folder names, "a/x.txt" and "b/x.txt" share one target: the second is skipped,
        // or replaces the first when overwriting is on.
        const QString relative = mNoDirectoryNames ? p.name.section(QLatin1Char('/'), -1) : p.name;
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + relative);
        // The trailing slash matters: with root "/out", a target of "/out2/x" must not pass.
        if (!target.startsWith(root + QLatin1Char('/')))
            return Fail(uzUnsafeEntry, p.name);
        if (QFileInfo::exists(target) && !mOverwrite) {
            // A skipped file still counts as done, so the overall percentage can reach 100, but it
            // is not listed as extracted.
            bytesDone += p.size;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return Fail(uzWriteFailed, relative);

        Entry in(zip_fopen_index(archive.get(), p.index, 0));
        if (!in)
            return Fail(uzArchiveCorrupt, p.name);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a
        // failure midway leaves an existing file as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return Fail(uzWriteFailed, relative);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
            if (n < 0) {
                out.cancelWriting();
                return Fail(uzArchiveCorrupt, p.name);
            }
            if (n == 0)
                break;
            written += n;
            // Tested before the write, so the limits checked on declared sizes also hold for the
            // unpacked data: an entry declaring 10 bytes fails once an 11th is read.
            if (written > p.size) { // holds more than it declared
                out.cancelWriting();
                return Fail(uzTooLarge, p.name);
            }
            if (out.write(buffer.constData(), n) != n) {
                out.cancelWriting();
                return Fail(uzWriteFailed, relative);
            }
            // The callback gets the percentage of this file, then of the whole run; returning
            // false cancels and drops the partial file.
            if (mProgress && !mProgress(percent(written, p.size), percent(bytesDone + written, bytesTotal))) {
                out.cancelWriting();
                return Fail(uzCancelled, QString());
            }
        }
        if (!out.commit())
            return Fail(uzWriteFailed, relative);
        bytesDone += p.size;
        mExtracted.append(target);
        // An empty file reports progress only here. Cancelling at this point keeps the file just
        // committed.
        if (mProgress && !mProgress(100, percent(bytesDone, bytesTotal)))
            return Fail(uzCancelled, QString());
    }
    return uzNoError;
}
