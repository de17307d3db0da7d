#include "platform/registry/IniFile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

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
    ASSERT_TRUE(IniFile::WriteString(path, "startup", "autologin", "1"));
    ASSERT_TRUE(IniFile::WriteString(path, "STARTUP", "OpenPreviousDatabase", "0"));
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
    ASSERT_TRUE(IniFile::WriteStringOrDelete(path, "Startup", "AutoLogin", "1", "1"));
    IniFile f(path);
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.Keys("Startup").isEmpty());
    EXPECT_EQ(f.Sections(), QStringList{"Startup"});
    ASSERT_TRUE(IniFile::DeleteSection(path, "startup"));
    ASSERT_TRUE(f.Load());
    EXPECT_TRUE(f.Sections().isEmpty());
}

TEST(IniFile, EightBitFilesReadAsWindows1252)
{
    bftest::TempDataRoot root;
    const QString path = root.File("old.ini");
    ASSERT_TRUE(bftest::WriteFile(path, "[S]\nName=Caf\xe9\n"));
    EXPECT_EQ(IniFile::ReadString(path, "S", "Name"), QString::fromUtf8("Caf\u00e9"));
}

TEST(IniFile, FirstSectionAndKeyWin)
{
    bftest::TempDataRoot root;
    const QString path = root.File("dup.ini");
    ASSERT_TRUE(bftest::WriteFile(path, "[S]\nK=1\nk=2\n[s]\nK=3\n"));
    EXPECT_EQ(IniFile::ReadString(path, "S", "K"), "1");
}
