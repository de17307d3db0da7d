/*
 * Pins down how IniFile reads and changes INI files that people and other programs also edit. Most
 * tests write exact bytes, go through the static calls that work on a path, and compare the whole
 * file afterwards, so that a change in line ends, order or encoding shows up. An IniFile object is
 * used where the steps matter: Load fills it, Write changes only what it holds, and Save puts that
 * on disk. Text that cannot be decoded gives defaults on reading and makes every kind of write
 * fail.
 */
#include "platform/registry/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iterator>

using platform::IniFile;

TEST(IniFile, OtherLinesAndCommentsSurviveAWrite)
{
    bftest::TempDataRoot root;
    const QString path = root.File("Settings.ini");
    ASSERT_TRUE(bftest::WriteFile(path,
        "; written by hand\r\n"
        "[Startup]\r\n"
        "AutoLogin=0\r\n"
        "odd line without equals\r\n"
        "\r\n"
        "[Databases]\r\n"
        "LastDatabase=Station\r\n"));
    // Section and key are found whatever their case, and the spelling in the file stays:
    // "autologin" changes the value of "AutoLogin" and adds no second key.
    ASSERT_TRUE(IniFile::WriteString(path, "startup", "autologin", "1"));
    // A new key goes after the last line of its section that is not blank, so the empty line
    // before [Databases] still parts the two.
    ASSERT_TRUE(IniFile::WriteString(path, "STARTUP", "OpenPreviousDatabase", "0"));
    // An unknown section is added at the end, with an empty line before it.
    ASSERT_TRUE(IniFile::WriteString(path, "New", "Key", "v"));
    EXPECT_EQ(bftest::ReadFile(path),
        "; written by hand\r\n"
        "[Startup]\r\n"
        "AutoLogin=1\r\n"
        "odd line without equals\r\n"
        "OpenPreviousDatabase=0\r\n"
        "\r\n"
        "[Databases]\r\n"
        "LastDatabase=Station\r\n"
        "\r\n"
        "[New]\r\n"
        "Key=v\r\n");
}

TEST(IniFile, ValuesAreNeitherTrimmedNorUnquoted)
{
    bftest::TempDataRoot root;
    const QString path = root.File("x.ini");
    // Only the first equals sign parts key from value, so "a=b=c" comes back whole. The empty
    // value must come back empty, not as the default, because its key exists.
    const QStringList values = {"  leading blanks", "trailing  ", "\"quoted\"", "a=b=c", ""};
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(IniFile::WriteString(path, "S", QString("K%1").arg(i), values[i]));
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(IniFile::ReadString(path, "s", QString("k%1").arg(i), "default"), values[i]) << i;
}

TEST(IniFile, DefaultsAndDeletion)
{
    bftest::TempDataRoot root;
    const QString path = root.File("y.ini");
    EXPECT_EQ(IniFile::ReadString(path, "Startup", "AutoLogin", "1"), "1"); // missing file
    ASSERT_TRUE(IniFile::WriteString(path, "Startup", "AutoLogin", "0"));
    // The value equals the default given last, so the key is taken out instead of being written as
    // "1".
    ASSERT_TRUE(IniFile::WriteStringOrDelete(path, "Startup", "AutoLogin", "1", "1"));
    IniFile f(path);
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.Keys("Startup").isEmpty());
    // The section header stays when its last key goes; only DeleteSection removes it.
    EXPECT_EQ(f.Sections(), QStringList{"Startup"});
    ASSERT_TRUE(IniFile::DeleteSection(path, "startup"));
    // The object still holds what it read before the static call changed the file, so it has to
    // load again.
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.Sections().isEmpty());
}

TEST(IniFile, EightBitFilesReadAsWindows1252)
{
    bftest::TempDataRoot root;
    const QString path = root.File("old.ini");
    // The byte E9 followed by a line feed is not valid UTF-8, so the reader has to fall back to
    // Windows-1252, where it is the accented e.
    ASSERT_TRUE(bftest::WriteFile(path, "[S]\nName=Caf\xe9\n"));
    EXPECT_EQ(IniFile::ReadString(path, "S", "Name"), QString::fromUtf8("Caf\u00e9"));
}

TEST(IniFile, FirstSectionAndKeyWin)
{
    bftest::TempDataRoot root;
    const QString path = root.File("dup.ini");
    // All three lines name the same key once case is ignored; 1 wins over the repeated key and
    // over the repeated section.
    ASSERT_TRUE(bftest::WriteFile(path, "[S]\nK=1\nk=2\n[s]\nK=3\n"));
    EXPECT_EQ(IniFile::ReadString(path, "S", "K"), "1");
}

TEST(IniFile, ASettingsFileThatIsNoTextIsNeverWritten)
{
    bftest::TempDataRoot root;
    // A fixed seed gives the same 600 bytes on each run, so a failure can be repeated.
    QRandomGenerator random(2027);
    QByteArray noise(600, '\0');
    for (char& b : noise)
        b = static_cast<char>(random.bounded(256));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The NUL row gives its length, 24 bytes, because a plain literal would end at the NUL: 10 for
    // the header line, 12 for the key line, then the NUL and a line feed. The last row gives no
    // length, so it holds just the mark and one byte, which is half a UTF-16 unit.
    const Case cases[] = {
        {"random bytes", noise},
        {"a NUL inside text", QByteArray("[Startup]\nAutoLogin=0\n\0\n", 24)},
        {"a byte Windows-1252 lacks", "[Databases]\nLastDatabase=A\x81\n"},
        {"control characters", "[Startup]\x01\x02\nAutoLogin=0\n"},
        {"broken UTF-16", "\xFF\xFE[\0S\0]"},
    };
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so that the listing at the end of the loop shows
        // whatever a refused write left behind.
        const QString path = root.File(QString("%1/Settings.ini").arg(c.what));
        ASSERT_TRUE(bftest::WriteFile(path, c.bytes)) << c.what;
        EXPECT_EQ(IniFile::ReadString(path, "Startup", "AutoLogin", "1"), "1") << c.what;
        EXPECT_EQ(IniFile::ReadString(path, "Databases", "LastDatabase"), "") << c.what;
        EXPECT_FALSE(IniFile::WriteString(path, "Databases", "LastDatabase", "Corvane4")) << c.what;
        // The value differs from the default here, so this asks for a write and not for a
        // deletion.
        EXPECT_FALSE(IniFile::WriteStringOrDelete(path, "Startup", "AutoLogin", "0", "1")) << c.what;
        EXPECT_FALSE(IniFile::DeleteSection(path, "Startup")) << c.what;
        IniFile f(path);
        EXPECT_FALSE(f.Load()) << c.what;
        EXPECT_TRUE(f.Unreadable()) << c.what;
        // Write only changes the object's own copy; it is Save that must remember the failed Load
        // and refuse.
        f.Write("Startup", "AutoLogin", "0");
        EXPECT_FALSE(f.Save()) << c.what;
        EXPECT_EQ(bftest::ReadFile(path), c.bytes) << c.what;
        // No temporary file and no copy may be left beside the settings.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"Settings.ini"}) << c.what;
    }
    // The user is told once for each file, however often it is read.
    const QStringList messages = root.Ui().Messages();
    // Every file above was read or tried many times over, yet the count equals the number of
    // cases.
    EXPECT_EQ(messages.size(), static_cast<qsizetype>(std::size(cases)));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().contains("could not be read as text")) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains("default settings are used")) << messages.first().toStdString();
}

TEST(IniFile, WritingKeepsTheFilesEncoding)
{
    bftest::TempDataRoot root;
    // Builds little-endian UTF-16 with its mark, low byte first: U+00E9 becomes E9 00.
    auto utf16le = [](const QString& text) {
        QByteArray b("\xFF\xFE");
        for (QChar c : text)
            b.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        return b;
    };
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after; // with [Startup] AutoLogin=0 added
    };
    // The added lines take the line ends of the file as well as its encoding: CR LF in the first
    // row, a bare line feed in the others. The euro sign shows the difference in bytes: 80 in
    // Windows-1252, E2 82 AC in UTF-8.
    const Case cases[] = {
        {"Windows-1252", "[Databases]\r\nLastDatabase=Caf\xe9 \x80\r\n",
         "[Databases]\r\nLastDatabase=Caf\xe9 \x80\r\n\r\n[Startup]\r\nAutoLogin=0\r\n"},
        {"UTF-8", "[Databases]\nLastDatabase=Caf\xc3\xa9 \xe2\x82\xac\n",
         "[Databases]\nLastDatabase=Caf\xc3\xa9 \xe2\x82\xac\n\n[Startup]\nAutoLogin=0\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[Databases]\nLastDatabase=Caf\xc3\xa9\n",
         "\xEF\xBB\xBF[Databases]\nLastDatabase=Caf\xc3\xa9\n\n[Startup]\nAutoLogin=0\n"},
        {"UTF-16", utf16le(QString::fromUtf8("[D]\nL=\u00e9\n")),
         utf16le(QString::fromUtf8("[D]\nL=\u00e9\n\n[Startup]\nAutoLogin=0\n"))},
    };
    for (const Case& c : cases) {
        const QString path = root.File(QString("%1.ini").arg(c.what));
        ASSERT_TRUE(bftest::WriteFile(path, c.before)) << c.what;
        ASSERT_TRUE(IniFile::WriteString(path, "Startup", "AutoLogin", "0")) << c.what;
        EXPECT_EQ(bftest::ReadFile(path), c.after) << c.what;
        EXPECT_TRUE(root.Ui().Messages().isEmpty()) << c.what;
    }
    EXPECT_EQ(IniFile::ReadString(root.File("Windows-1252.ini"), "Databases", "LastDatabase"),
              QString::fromUtf8("Caf\u00e9 \u20ac"));
    EXPECT_EQ(IniFile::ReadString(root.File("UTF-16.ini"), "D", "L"), QString::fromUtf8("\u00e9"));
    // A value Windows-1252 has no place for is not written, and the file stays as it was.
    const QString path = root.File("Windows-1252.ini");
    const QByteArray before = bftest::ReadFile(path);
    // Turning these characters into question marks would lose the name without a word, so the
    // write fails as a whole.
    EXPECT_FALSE(IniFile::WriteString(path, "Databases", "LastDatabase", QString::fromUtf8("\u65e5\u672c")));
    EXPECT_EQ(bftest::ReadFile(path), before);
    // These two lie outside Latin-1 but do have places in Windows-1252, 8C and 99, so the write
    // goes through.
    EXPECT_TRUE(IniFile::WriteString(path, "Databases", "LastDatabase", QString::fromUtf8("\u0152uvre \u2122")));
    EXPECT_TRUE(bftest::ReadFile(path).contains("LastDatabase=\x8cuvre \x99\r\n"));
}

// Settings files are stored at every start with the same values: a file that already holds
// the text is not written again (a write waits for the disk); a changed one is.
TEST(IniFile, AFileIsWrittenOnlyWhenItsTextChanges)
{
    struct Case {
        const char* name;
        const char* value;
        bool written;
    };
    const Case cases[] = {
        {"the same value", "1", false},
        {"another value", "0", true},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        const QString path = root.File("Settings.ini");
        ASSERT_TRUE(bftest::WriteFile(path, "[Startup]\r\nAutoLogin=1\r\n"));
        // An hour back, so that even a clock with coarse steps shows a write as a new time.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        {
            // The block closes the file before IniFile works on it; setting the time needs it
            // open.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        EXPECT_TRUE(IniFile::WriteString(path, "Startup", "AutoLogin", c.value)) << c.name;
        EXPECT_EQ(QFileInfo(path).lastModified() != stamp, c.written) << c.name;
        EXPECT_EQ(bftest::ReadFile(path), QByteArray("[Startup]\r\nAutoLogin=") + c.value + "\r\n") << c.name;
    }
}
