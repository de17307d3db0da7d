#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The unzip component: set its properties, then an action runs at once and leaves a result
// code (0 = no error). Built on libzip.
//
// Archives come from outside, so nothing in one may write outside the destination: an
// archive holding an absolute path, a drive letter, a ".." step, a link or a special file is
// refused as a whole, before anything is written; sizes are capped, and an entry that holds
// more than it declares stops the extraction.
class cUnzip {
public:
    enum enUnzipAction : qint32 {
        uzActionNone = 0,
        uzActionCheck = 1,   // first pass: open the archive and check every entry
        uzActionExtract = 8, // extract the entries that match the file pattern
    };

    enum enUnzipResult : qint16 {
        uzNoError = 0,
        uzNoArchiveName = 1,
        uzArchiveMissing = 2,
        uzArchiveCorrupt = 3,
        uzUnsafeEntry = 4,
        uzTooLarge = 5,
        uzNoMatchingFiles = 6,
        uzNoDestination = 7,
        uzWriteFailed = 8,
        uzCancelled = 9,
        uzUnknownAction = 10,
    };

    QString ZipFile() const { return mZipFile; }
    void SetZipFile(const QString& path) { mZipFile = path; }
    QString Destination() const { return mDestination; }
    void SetDestination(const QString& folder) { mDestination = folder; }
    // Wildcards "*" and "?", matched without regard to case against each entry's own name;
    // several patterns may be separated by ";". Empty matches every file.
    QString FilePattern() const { return mFilePattern; }
    void SetFilePattern(const QString& pattern) { mFilePattern = pattern; }
    // Entries land straight in the destination, without their folders.
    bool NoDirectoryNames() const { return mNoDirectoryNames; }
    void SetNoDirectoryNames(bool on) { mNoDirectoryNames = on; }
    // Files already in the destination are replaced; otherwise they are left and skipped.
    bool Overwrite() const { return mOverwrite; }
    void SetOverwrite(bool on) { mOverwrite = on; }

    // Caps against archives that unpack to far more than they look.
    qint64 MaxEntrySize() const { return mMaxEntrySize; }
    void SetMaxEntrySize(qint64 bytes) { mMaxEntrySize = bytes; }
    qint64 MaxTotalSize() const { return mMaxTotalSize; }
    void SetMaxTotalSize(qint64 bytes) { mMaxTotalSize = bytes; }
    qint64 MaxEntries() const { return mMaxEntries; }
    void SetMaxEntries(qint64 count) { mMaxEntries = count; }

    // Told the percentage of the current file and of the whole extraction; false cancels.
    using ProgressHandler = std::function<bool(int minorPercent, int majorPercent)>;
    void SetProgressHandler(ProgressHandler handler) { mProgress = std::move(handler); }

    // Runs the action at once.
    void SetAction(qint32 action);
    qint16 ErrorCode() const { return mErrorCode; }
    // A readable reason for the last failure (names the entry when one was at fault).
    QString ErrorDetail() const { return mErrorDetail; }
    static QString ErrorText(qint16 code);

    // Paths written by the last extraction, in archive order.
    QStringList ExtractedFiles() const { return mExtracted; }

    // The checks on their own, for callers that read archives themselves.
    // An entry name that stays inside a folder: relative, no drive, no "..".
    static bool IsSafeEntryName(const QString& name);
    static bool MatchesFilePattern(const QString& fileName, const QString& filePattern);

private:
    qint16 Check();
    qint16 Extract();
    qint16 Fail(qint16 code, const QString& detail);

    QString mZipFile;
    QString mDestination;
    QString mFilePattern;
    bool mNoDirectoryNames = false;
    bool mOverwrite = false;
    qint64 mMaxEntrySize = qint64(2) << 30;
    qint64 mMaxTotalSize = qint64(8) << 30;
    qint64 mMaxEntries = 10000;
    ProgressHandler mProgress;
    qint16 mErrorCode = uzNoError;
    QString mErrorDetail;
    QStringList mExtracted;
};
