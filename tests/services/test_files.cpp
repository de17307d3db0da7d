/*
 * Checks the file helpers on real files below the environment's own folder: reading lines,
 * reserving temporary names, walking a folder tree, renaming, choosing folders and marking files
 * as temporary. Where a helper talks to the user, the test queues the chooser results and answers
 * beforehand and afterwards reads what the scripted UI recorded. Failure shows in the return
 * value, as an empty string, an empty list, false or a non-zero code.
 */
#include "services/modFiles.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

TEST(ReadTextFileLine, SplitsAtLineFeedsAndDropsCarriageReturns)
{
    QByteArray bytes("a\r\nb");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadTextFileLine(&buffer), "a");
    EXPECT_EQ(ReadTextFileLine(&buffer), "b");
    EXPECT_TRUE(buffer.atEnd());
    // Reading past the end gives the same empty text as a blank line would, so a reading loop has
    // to test atEnd() and not the text. A null or unopened device also gives empty text.
    EXPECT_EQ(ReadTextFileLine(&buffer), "");
    EXPECT_EQ(ReadTextFileLine(nullptr), "");
    QBuffer closed;
    EXPECT_EQ(ReadTextFileLine(&closed), "");
}

TEST(ReadTextFileLine, ReadsEightBitTextThatIsNotUtf8)
{
    // The byte E9 followed by a line feed is not valid UTF-8, so it has to be read as a single
    // eight-bit character, é.
    QByteArray bytes("caf\xe9\n");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadTextFileLine(&buffer), QString::fromUtf8("caf\u00e9"));
}

TEST(GetTempFile, ReservesAFreshEmptyFileWithTheExtension)
{
    ServicesEnvironment env;
    const QString folder = env.File("Work");
    // The folder must exist first, because GetTempFile gives no name for a missing one.
    QDir().mkpath(folder);
    struct Case {
        QString extension, suffix;
    };
    // The extension keeps its case, and an empty one still leaves the dot at the end of the name.
    for (const Case& c : {Case{"wav", ".wav"}, Case{"TMP", ".TMP"}, Case{"", "."}}) {
        const QString a = GetTempFile(folder, c.extension);
        const QString b = GetTempFile(folder, c.extension);
        ASSERT_FALSE(a.isEmpty());
        EXPECT_NE(a, b) << "each call reserves its own name";
        EXPECT_TRUE(a.endsWith(c.suffix)) << a.toStdString();
        EXPECT_TRUE(QFileInfo(a).fileName().startsWith("BRE")) << a.toStdString();
        EXPECT_EQ(QFileInfo(a).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(QFileInfo(a).size(), 0) << "the name is held by an empty file until the caller writes it";
    }
}

TEST(GetTempFile, UsesThisUsersTemporaryFolderAndATitleWithoutBlanks)
{
    ServicesEnvironment env;
    // The name starts with the first three letters of the application title, without blanks and in
    // capitals: "So  und Desk" becomes "SoundDesk" and then "SOU".
    cGeneralFunctions::SetApp("Desk", env.File("Program"), "So  und Desk");
    const QString name = GetTempFile(QString(), "wav");
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(cFileFunctions::GetTempFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("SOU")) << name.toStdString();
    EXPECT_TRUE(env.Ui().Records().empty());
}

TEST(GetTempFile, MissingFolderGivesNoName)
{
    ServicesEnvironment env;
    EXPECT_EQ(GetTempFile(env.File("does/not/exist"), "wav"), "");
    // Unlike GetTempFile with a bad folder, this call gives a folder that already exists on
    // return, and a different one each time.
    const QString folder = modFiles::GetTempFolderName(QString());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_NE(folder, modFiles::GetTempFolderName(QString()));
}

namespace {
// Cuts the root and the one separator after it from each path, so the root must be passed without
// a closing slash.
QStringList relative(const QString& root, const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << p.mid(root.size() + 1);
    return out;
}
} // namespace

TEST(GetFolderTree, ListsFilesAndMatchingSubFoldersDepthFirst)
{
    ServicesEnvironment env;
    const QString root = env.File("Tree");
    bftest::WriteFile(root + "/a.wav", "1");
    bftest::WriteFile(root + "/Sub/b.WAV", "2");
    bftest::WriteFile(root + "/Sub/c.txt", "3");
    bftest::WriteFile(root + "/z.txt", "4");
    // A folder whose own name matches *.wav, which shows that the pattern is applied to folders as
    // well as to files.
    QDir().mkpath(root + "/Sub.wav");
    bftest::WriteFile(root + "/Sub.wav/d.wav", "5");
    // A link back up the tree is not followed.
    ASSERT_TRUE(QFile::link(root, root + "/Sub/loop"));

    struct Case {
        QString pattern;
        bool includeFolders;
        QStringList expected;
    };
    // A folder is followed at once by its contents, and names sort without regard to case, so
    // "a.wav" comes before "Sub". The flag decides whether folders are listed, not whether they
    // are entered. "Sub/b.WAV" is absent for *.wav because Sub itself does not match, so these
    // cases say nothing about the case of extensions.
    const Case cases[] = {
        {"*.*", false, {"a.wav", "Sub/b.WAV", "Sub/c.txt", "Sub.wav/d.wav", "z.txt"}},
        {"", true, {"a.wav", "Sub", "Sub/b.WAV", "Sub/c.txt", "Sub.wav", "Sub.wav/d.wav", "z.txt"}},
        // Sub-folders are entered only when their names match the pattern.
        {"*.wav", false, {"a.wav", "Sub.wav/d.wav"}},
        {"*.wav", true, {"a.wav", "Sub.wav", "Sub.wav/d.wav"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(relative(root, GetFolderTree(root, c.pattern, c.includeFolders)), c.expected)
            << c.pattern.toStdString() << " " << c.includeFolders;
    // A closing slash on the root must not be doubled in the results.
    EXPECT_EQ(GetFolderTree(root + "/", "*.wav", false).first(), root + "/a.wav");
    // An empty root gives an empty list; it does not stand for the current folder.
    EXPECT_TRUE(GetFolderTree(QString(), "*.*", true).isEmpty());
    EXPECT_TRUE(GetFolderTree(env.File("missing"), "*.*", true).isEmpty());
}

TEST(RenameFile, RefusesWithoutFolderOrOntoAnExistingFile)
{
    ServicesEnvironment env;
    const QString a = env.File("a.txt"), b = env.File("b.txt"), c = env.File("c.txt");
    bftest::WriteFile(a, "A");
    bftest::WriteFile(b, "B");
    // A source without a folder is refused even though the target has a full path.
    EXPECT_EQ(RenameFile("a.txt", c), -1);
    EXPECT_EQ(RenameFile(a, b), -1);
    ASSERT_EQ(env.Ui().Messages().size(), 2);
    EXPECT_EQ(env.Ui().Messages()[0],
              "Could not rename 'a.txt' to '" + c + "' as there was no folder path information included.");
    EXPECT_EQ(env.Ui().Messages()[1], "Could not rename '" + a + "' to '" + b + "' as the destination file already exists..");
    EXPECT_EQ(env.Ui().Records()[1].style, platform::vbExclamation);
    EXPECT_EQ(bftest::ReadFile(b), "B") << "the existing file is kept";

    EXPECT_EQ(RenameFile(a, c), 0);
    EXPECT_EQ(bftest::ReadFile(c), "A");
    EXPECT_FALSE(QFile::exists(a));
    // A missing source fails with some non-zero code; the exact value is left open, unlike the -1
    // of the two refusals above.
    EXPECT_NE(RenameFile(env.File("gone.txt"), env.File("d.txt")), 0);
}

TEST(BrowseForFolder, ReturnsTheChosenFolderWithoutItsClosingSeparator)
{
    ServicesEnvironment env;
    const QString audio = env.File("srv/audio");
    ASSERT_TRUE(QDir().mkpath(audio));
    // Queued results are used in order, one for each BrowseForFolder call below, and the empty
    // list stands for a cancelled chooser.
    env.Ui().QueueFiles({audio + "/"});
    env.Ui().QueueFiles({});
    env.Ui().QueueFiles({"C:\\"});
    env.Ui().QueueFiles({"/"});
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", "/srv"), audio);
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", "/srv"), "");
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", ""), "C:");
    // The root keeps its slash, since without it the result would be empty and look like a cancel.
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", ""), "/");
    ASSERT_EQ(env.Ui().Records().size(), 4u);
    EXPECT_EQ(env.Ui().Records()[0].kind, "ChooseFiles");
    EXPECT_EQ(env.Ui().Records()[0].style, static_cast<int>(platform::FileRequest::Folder));
}

TEST(BrowseForFolder, ATypedFolderThatIsNotThereIsMadeWhenTheUserSaysYes)
{
    ServicesEnvironment env;
    const QString wanted = env.File("New Adverts");
    // No: the chooser comes back, and is then cancelled.
    env.Ui().QueueFiles({wanted});
    env.Ui().QueueAnswer(platform::vbNo);
    env.Ui().QueueFiles({});
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", env.File("")), "");
    EXPECT_FALSE(QFileInfo::exists(wanted));
    // The three records are the chooser, the question and the chooser again, so answering No leads
    // back to choosing rather than ending the call.
    ASSERT_EQ(env.Ui().Records().size(), 3u);
    EXPECT_EQ(env.Ui().Records()[1].text, "The folder '" + wanted + "' cannot be found\n\nDo you want it to be created for you?");
    EXPECT_EQ(env.Ui().Records()[1].style, platform::vbYesNo | platform::vbQuestion);
    EXPECT_TRUE(env.Ui().LastFileRequest().allowMissingFolder);
    // Yes: made and chosen.
    env.Ui().QueueFiles({wanted});
    env.Ui().QueueAnswer(platform::vbYes);
    EXPECT_EQ(BrowseForFolder(nullptr, "Choose", env.File("")), wanted);
    EXPECT_TRUE(QFileInfo(wanted).isDir());
}

TEST(TemporaryFileAttribute, SetAndClearReportTheStateAfterwards)
{
    ServicesEnvironment env;
    const QString file = env.File("t.wav");
    bftest::WriteFile(file, "x");
    EXPECT_TRUE(ClearTemporaryFileAttribute(file)) << "nothing to do is success";
    EXPECT_TRUE(SetTemporaryFileAttribute(file));
    EXPECT_TRUE(modFiles::HasTemporaryFileAttribute(file));
    // Setting the attribute a second time also succeeds, because the result tells whether the file
    // now has the wanted state and not whether anything changed.
    EXPECT_TRUE(SetTemporaryFileAttribute(file));
    EXPECT_TRUE(ClearTemporaryFileAttribute(file));
    EXPECT_FALSE(modFiles::HasTemporaryFileAttribute(file));
    EXPECT_FALSE(SetTemporaryFileAttribute(QString()));
    EXPECT_FALSE(SetTemporaryFileAttribute(env.File("missing.wav")));
    // Clearing fails for a missing file, although it succeeds for an existing file that never had
    // the attribute.
    EXPECT_FALSE(ClearTemporaryFileAttribute(env.File("missing.wav")));
}

TEST(TemporaryFileAttribute, TracesItsStepsWithTheirIndentation)
{
    ServicesEnvironment env;
    const QString trace = env.TraceInto(5);
    EXPECT_FALSE(SetTemporaryFileAttribute(QString()));
    // The start line ends in a colon and a blank because the file name after it is empty. The
    // comparison covers the whole list, so an extra trace line would fail as well.
    EXPECT_EQ(ServicesEnvironment::Lines(trace),
              QStringList({"14:03:27.41 Start SetTemporaryFileAttribute: ",
                           "14:03:27.41 Finish SetTemporaryFileAttribute -  empty filename"}));
}

TEST(IsPlainFolderName, AcceptsOnlyOneFolderLevel)
{
    // A single dot inside a name is allowed, as are blanks between words and letters outside
    // ASCII.
    for (const char* good : {"Profile1", "Studio A", "a.b", "Über"})
        EXPECT_TRUE(modFiles::IsPlainFolderName(QString::fromUtf8(good))) << good;
    // Both kinds of slash are refused whatever the platform, and two dots in a row are refused
    // even inside a name, as in "x..y".
    for (const char* bad : {"", "  ", "..", "../etc", "a/b", "a\\b", "/abs", "x..y", "."})
        EXPECT_FALSE(modFiles::IsPlainFolderName(bad)) << bad;
}
