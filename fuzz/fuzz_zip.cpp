// ZIP extraction: whatever the archive holds, nothing lands outside the destination and
// the caps hold.
#include "fuzz/FuzzSupport.h"

#include "services/ZIPFunctions.h"
#include "services/cUnzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString archive = bffuzz::Scratch("in.zip");
    // Two levels down, so an entry that climbs out of it is seen.
    const QString destination = bffuzz::Scratch("jail/out");
    QDir(bffuzz::Scratch("jail")).removeRecursively();
    QDir().mkpath(destination);
    // The first byte picks the options.
    const uint8_t options = data[0];
    bffuzz::WriteFile(archive, bffuzz::Bytes(data + 1, size - 1));

    cUnzip unzip;
    unzip.SetNoDirectoryNames(options & 1);
    unzip.SetOverwrite(options & 2);
    unzip.SetMaxEntrySize(64 * 1024);
    unzip.SetMaxTotalSize(256 * 1024);
    unzip.SetMaxEntries(64);
    static const char* const patterns[] = {"", "*.txt", "*.WAV;*.ini", "?a*"};
    (void)ZIPFunctions::ExtractFromZip(archive, destination, patterns[(options >> 2) & 3], unzip);
    (void)cUnzip::ErrorText(unzip.ErrorCode());

    const QString inside = QFileInfo(destination).canonicalFilePath() + "/";
    for (const QString& file : unzip.ExtractedFiles())
        BF_FUZZ_CHECK(QFileInfo(file).absoluteFilePath().startsWith(inside));
    qint64 total = 0;
    QDirIterator it(destination, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        BF_FUZZ_CHECK(!info.isSymLink());
        total += info.size();
    }
    BF_FUZZ_CHECK(total <= 256 * 1024);
    // Nothing beside the destination either.
    BF_FUZZ_CHECK(QDir(bffuzz::Scratch("jail")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                         QDir::System) == QStringList{"out"});
    for (const QString& name : QDir(bffuzz::Scratch("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        BF_FUZZ_CHECK(name == "in.zip" || name == "jail" || name == "root");
    return 0;
}
