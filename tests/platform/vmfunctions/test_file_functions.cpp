/*
 * Checks the static helpers of cFileFunctions against real files and folders on disk. Tests that
 * write build their paths with TempDataRoot::File(), while the special and temporary folders are
 * compared with platform::DataRoot::Path(). Failure shows differently from call to call: a length
 * of -1, an empty text, false, or an error code from moves and copies, where 0 means success. A
 * search keeps its place in a handle that FindFirst sets and FindNext uses up, so its calls must
 * come in that order.
 */
#include "platform/base/DataRoot.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

TEST(FileFunctions, LengthsAndExistence)
{
    bftest::TempDataRoot root;
    const QString empty = root.File("empty.txt");
    const QString full = root.File("full.txt");
    ASSERT_TRUE(bftest::WriteFile(empty, ""));
    ASSERT_TRUE(bftest::WriteFile(full, "12345"));
    // The length tells an absent file (-1) from an empty one (0), so a caller must not treat every
    // result below 1 alike.
    EXPECT_EQ(cFileFunctions::GetFileLength(root.File("missing.txt")), -1);
    EXPECT_EQ(cFileFunctions::GetFileLength(empty), 0);
    EXPECT_EQ(cFileFunctions::GetFileLength(full), 5);
    EXPECT_EQ(cFileFunctions::GetFileLength(root.Path()), -1); // a folder is not a file
    EXPECT_TRUE(cFileFunctions::FileExists(full));
    EXPECT_FALSE(cFileFunctions::FileExists(root.Path()));
    EXPECT_TRUE(cFileFunctions::FolderExists(root.Path()));
    EXPECT_FALSE(cFileFunctions::FolderExists(full));
    EXPECT_TRUE(cFileFunctions::PathExists(full));
    EXPECT_FALSE(cFileFunctions::FileExists(""));
}

TEST(FileFunctions, PartsOfAPath)
{
    // Each row holds a path and its five expected parts. Backslashes come back as slashes, only
    // the last dot starts the extension ("a.b.log" gives "a.b" and "log"), and a dot in a folder
    // name does not count, as "/x.d/file" shows. The folder of "/file.txt" keeps its slash, since
    // without it the root would turn into an empty text.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* base;
        const char* extension;
        const char* withoutExtension;
    } cases[] = {
        {"/data/audio/Spot.WAV", "/data/audio", "Spot.WAV", "Spot", "WAV", "/data/audio/Spot"},
        {"C:\\Logs\\a.b.log", "C:/Logs", "a.b.log", "a.b", "log", "C:/Logs/a.b"},
        {"name", "", "name", "name", "", "name"},
        {"/x.d/file", "/x.d", "file", "file", "", "/x.d/file"},
        {"/file.txt", "/", "file.txt", "file", "txt", "/file"},
        {"folder/", "folder", "", "", "", "folder/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(cFileFunctions::GetFolderFromPath(c.path), c.folder);
        EXPECT_EQ(cFileFunctions::GetFileNameFromPath(c.path), c.name);
        EXPECT_EQ(cFileFunctions::GetFileBaseName(c.path), c.base);
        EXPECT_EQ(cFileFunctions::GetFileExtension(c.path), c.extension);
        EXPECT_EQ(cFileFunctions::RemoveExtension(c.path), c.withoutExtension);
    }
    // At 72 characters this path is well over the limit of 40, so something has to go. The file
    // name at the end, 14 characters, must survive whole; a path already within the limit comes
    // back unchanged.
    const QString longPath = "/data/station/adverts/logs/2024/February/very/deep/folder/2024-02-29.log";
    const QString shortened = cFileFunctions::ShortenPath(longPath, 40);
    EXPECT_LE(shortened.size(), 40);
    EXPECT_TRUE(shortened.endsWith("2024-02-29.log"));
    EXPECT_EQ(cFileFunctions::ShortenPath("/short", 40), "/short");
}

TEST(FileFunctions, FoldersAreCreatedWithTheirParents)
{
    bftest::TempDataRoot root;
    const QString deep = root.File("a/b/c");
    EXPECT_TRUE(cFileFunctions::CreateFolder(deep, false));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(cFileFunctions::CreateFolder(deep, false)); // already there
    ASSERT_TRUE(bftest::WriteFile(root.File("blocker"), "x"));
    // "blocker" is a plain file, so no folder can be made below it and the call has to report
    // that.
    EXPECT_FALSE(cFileFunctions::CreateFolder(root.File("blocker/sub"), false));
    EXPECT_FALSE(cFileFunctions::CreateFolder("", false));
}

TEST(FileFunctions, SpecialFoldersLieUnderTheDataRoot)
{
    bftest::TempDataRoot root;
    const QString data = platform::DataRoot::Path();
    for (int n : {26, 28, 35, 36, 37, 38, 43}) {
        const QString folder = cFileFunctions::GetSpecialFolder(n);
        // The added slash demands a place below the data root; a neighbouring folder whose name
        // merely starts with the same text would fail. The next check shows that the folder exists
        // once it has been asked for.
        EXPECT_TRUE(folder.startsWith(data + "/")) << n;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << n;
    }
    EXPECT_EQ(cFileFunctions::GetSpecialFolder(35), data + "/CommonAppData");
    EXPECT_EQ(cFileFunctions::GetSpecialFolder(43), data + "/Program Files/Common Files");
    EXPECT_TRUE(cFileFunctions::GetSpecialFolder(5).startsWith(data));
    // An unknown number gives an empty text rather than some default folder, so callers can test
    // for it.
    EXPECT_EQ(cFileFunctions::GetSpecialFolder(9999), "");
    EXPECT_EQ(cFileFunctions::GetSystemDrive(), data);
    EXPECT_TRUE(cFileFunctions::GetSpecialFolder(36).startsWith(cFileFunctions::GetSystemDrive()));
}

TEST(FileFunctions, TemporaryFilesAreNewAndUnique)
{
    bftest::TempDataRoot root;
    const QString temp = cFileFunctions::GetTempFolder();
    EXPECT_TRUE(temp.startsWith(platform::DataRoot::Path() + "/Temp/"));
    EXPECT_TRUE(QFileInfo(temp).isDir());
    // A set drops duplicates, so a name handed out twice would leave fewer than 20 entries at the
    // end.
    QSet<QString> names;
    for (int i = 0; i < 20; ++i) {
        const QString name = cFileFunctions::CreateTempFile(QString(), "TMP", "tmp");
        ASSERT_FALSE(name.isEmpty());
        // The file must already exist, with no content, when the name is returned. That reserves
        // the name, so a later call cannot hand it out again.
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_EQ(QFileInfo(name).size(), 0);
        EXPECT_TRUE(name.endsWith(".tmp"));
        EXPECT_TRUE(cFileFunctions::GetFileNameFromPath(name).startsWith("TMP"));
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20);
    // The folder "own" was not made beforehand, and the returned name must still lie in it.
    const QString elsewhere = cFileFunctions::CreateTempFile(root.File("own"), "x", "wav");
    EXPECT_EQ(cFileFunctions::GetFolderFromPath(elsewhere), root.File("own"));
}

TEST(FileFunctions, FindFirstAndNextInSortedOrder)
{
    bftest::TempDataRoot root;
    // Names and pattern differ in letter case on purpose. "e.wav.txt" only contains the wanted
    // ending, and the folder "folder.wav" made below fits the pattern but must not be listed with
    // the flag 0.
    for (const char* name : {"b.Wav", "A.wav", "c.mp3", "D.WAV", "e.wav.txt"})
        ASSERT_TRUE(bftest::WriteFile(root.File(QString("audio/") + name), "x"));
    QDir().mkpath(root.File("audio/folder.wav"));
    int handle = 0;
    QStringList found;
    for (QString name = cFileFunctions::FindFirst(root.File("audio/*.WAV"), 0, handle); !name.isEmpty();
         name = cFileFunctions::FindNext(handle))
        found << name;
    // Sorting ignores case: comparing character codes would put "D.WAV" before "b.Wav".
    EXPECT_EQ(found, (QStringList{"A.wav", "b.Wav", "D.WAV"}));
    EXPECT_EQ(handle, 0); // closed at the end
    EXPECT_EQ(cFileFunctions::FindFirst(root.File("audio/*.ogg"), 0, handle), "");
    EXPECT_EQ(handle, 0);
    // This search stops after its first hit, so unlike the loop above it has not run to its end
    // and needs FindClose. Afterwards FindNext gives an empty text.
    EXPECT_EQ(cFileFunctions::FindFirst(root.File("audio/?.mp3"), 0, handle), "c.mp3");
    cFileFunctions::FindClose(handle);
    EXPECT_EQ(cFileFunctions::FindNext(handle), "");
}

TEST(FileFunctions, MoveAndCopyResultCodes)
{
    bftest::TempDataRoot root;
    const QString source = root.File("from.txt");
    ASSERT_TRUE(bftest::WriteFile(source, "content"));
    EXPECT_EQ(cFileFunctions::MoveFile(root.File("none.txt"), root.File("x.txt")), cFileFunctions::ErrorFileNotFound);
    // The folder "copies" does not exist yet; the copy has to create it.
    EXPECT_EQ(cFileFunctions::CopyFile(source, root.File("copies/copy.txt")), 0);
    EXPECT_EQ(bftest::ReadFile(root.File("copies/copy.txt")), "content");
    // The last argument, false, forbids overwriting, so the copy made just before blocks this one.
    EXPECT_EQ(cFileFunctions::CopyFile(source, root.File("copies/copy.txt"), QString(), false),
              cFileFunctions::ErrorFileExists);
    EXPECT_EQ(cFileFunctions::MoveFile(source, root.File("copies/copy.txt")), cFileFunctions::ErrorFileExists);
    EXPECT_TRUE(QFileInfo::exists(source)); // a refused move loses nothing
    // Works only because the refused move above left the source in place. The target folder is
    // again created on the way.
    EXPECT_EQ(cFileFunctions::MoveFile(source, root.File("moved/to.txt"), "Moving"), 0);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(bftest::ReadFile(root.File("moved/to.txt")), "content");
}

TEST(FileFunctions, TextFilesWrittenWholeAndReadWithFallback)
{
    bftest::TempDataRoot root;
    const QString path = root.File("notes/x.txt");
    ASSERT_TRUE(cFileFunctions::WriteTextFile(path, "caf\u00e9\r\n"));
    // Text is stored as UTF-8 without a byte order mark, é becoming the bytes C3 A9, and the line
    // end is written as given.
    EXPECT_EQ(bftest::ReadFile(path), QByteArray("caf\xc3\xa9\r\n"));
    bool ok = false;
    EXPECT_EQ(cFileFunctions::ReadTextFile(path, &ok), "caf\u00e9\r\n");
    EXPECT_TRUE(ok);
    // E9 followed by a blank is not valid UTF-8, so the reader falls back to a one-byte character
    // set. Byte 80 has to become the euro sign, which Windows-1252 gives and Latin-1 would not.
    ASSERT_TRUE(bftest::WriteFile(root.File("old.txt"), QByteArray("caf\xe9 \x80")));
    EXPECT_EQ(cFileFunctions::ReadTextFile(root.File("old.txt")), "caf\u00e9 \u20ac");
    // ok is still true from the earlier read, so this shows that a failed read resets it. The flag
    // is what tells an unreadable file from an empty one.
    EXPECT_EQ(cFileFunctions::ReadTextFile(root.File("none.txt"), &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cFileFunctions::WriteTextFile("", "x"));
}

TEST(FileFunctions, TimesAndFreeSpace)
{
    bftest::TempDataRoot root;
    const QString path = root.File("t.txt");
    ASSERT_TRUE(bftest::WriteFile(path, "x"));
    tyDateTime created, accessed, written;
    ASSERT_TRUE(cFileFunctions::GetFileTimes(path, created, accessed, written));
    // The time record is in UTC, with a day number and the seconds since midnight; comparing with
    // local time would fail wherever the two differ.
    const QDateTime modified = QFileInfo(path).lastModified().toUTC();
    EXPECT_EQ(written.Date, cTimeFunctions::DayFromDate(modified.date()));
    EXPECT_NEAR(written.Time, modified.time().msecsSinceStartOfDay() / 1000.0, 0.01);
    EXPECT_FALSE(created.IsEmpty());
    EXPECT_FALSE(cFileFunctions::GetFileTimes(root.File("none"), created, accessed, written));
    // written held a real time from the first call, so a failing call must clear it rather than
    // leave old values behind.
    EXPECT_TRUE(written.IsEmpty());
    quint32 low = 0, high = 0;
    ASSERT_TRUE(cFileFunctions::GetDiskFreeSpace(root.File("not/yet/there"), 2, low, high));
    // The free space arrives as two 32-bit halves. high is widened before the shift, because
    // shifting a 32-bit value by 32 is undefined.
    EXPECT_GT((static_cast<quint64>(high) << 32) | low, 0u);
}
