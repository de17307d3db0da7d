#include "platform/registry/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

TEST(SettingsStore, KeysAndValueNamesIgnoreCase)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugPath", "/var/log/x"));
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "software/velmora", "debugpath"), "/var/log/x");
    EXPECT_TRUE(s.KeyExists(Hive::LocalMachine, "Software\\VELMORA\\"));
    // The hives are apart.
    EXPECT_FALSE(s.KeyExists(Hive::CurrentUser, "Software\\Velmora"));
    // Writing again under another case replaces, does not add.
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "software\\velmora", "DEBUGPATH", "/tmp"));
    EXPECT_EQ(s.ValueNames(Hive::LocalMachine, "Software\\Velmora").size(), 1);
}

TEST(SettingsStore, StringsAndDwordsAreKeptApart)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    ASSERT_TRUE(s.SetDword(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugMode", 10));
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugMode", 0), 10u);
    EXPECT_EQ(s.Kind(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugMode"), ValueKind::Dword);
    // A DWORD is not a string: the default comes back.
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugMode", "none"), "none");
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, "SOFTWARE\\Velmora", "Missing", 7), 7u);
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, "No\\Such\\Key", "DebugMode", 3), 3u);
}

TEST(SettingsStore, OddTextSurvivesTheFile)
{
    bftest::TempDataRoot root;
    const QString odd = "  a=b [c]\\d\nline two\r ";
    ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::CurrentUser, "K[1]\\a=b", "x=y", odd));
    ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::CurrentUser, "K[1]\\a=b", "", "default value"));
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_EQ(fresh.GetString(Hive::CurrentUser, "K[1]\\a=b", "x=y"), odd);
    EXPECT_EQ(fresh.GetString(Hive::CurrentUser, "k[1]\\A=B", ""), "default value");
}

TEST(SettingsStore, SubkeysListInCaseInsensitiveOrder)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    for (const char* name : {"beta", "Alpha", "gamma", "Delta", "alpha2"})
        ASSERT_TRUE(s.CreateKey(Hive::LocalMachine, QString("SOFTWARE\\Velmora\\Profiles\\") + name));
    EXPECT_EQ(s.SubKeys(Hive::LocalMachine, "software\\velmora\\profiles"),
              (QStringList{"Alpha", "alpha2", "beta", "Delta", "gamma"}));
    EXPECT_TRUE(s.SubKeys(Hive::LocalMachine, "No\\Such").isEmpty());
}

TEST(SettingsStore, DeleteKeyRefusesSubkeysDeleteTreeTakesAll)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "A\\B\\C", "v", "1"));
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "A\\B", "w", "2"));
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "A\\Other", "z", "3"));
    EXPECT_FALSE(s.DeleteKey(Hive::LocalMachine, "A\\B"));
    EXPECT_TRUE(s.KeyExists(Hive::LocalMachine, "A\\B\\C"));
    EXPECT_TRUE(s.DeleteTree(Hive::LocalMachine, "a\\b"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "A\\B"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "A\\B\\C"));
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "A\\Other", "z"), "3");
    // Gone from the file too.
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_FALSE(fresh.KeyExists(Hive::LocalMachine, "A\\B"));
    EXPECT_TRUE(fresh.DeleteTree(Hive::LocalMachine, "Never\\There"));
    EXPECT_TRUE(s.DeleteKey(Hive::LocalMachine, "A\\Other"));
}

TEST(SettingsStore, EmptyKeysPersistAndValuesDelete)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    ASSERT_TRUE(s.CreateKey(Hive::CurrentUser, "Software\\Velmora\\Empty"));
    ASSERT_TRUE(s.SetString(Hive::CurrentUser, "Software\\Velmora", "Tools", "Profile1"));
    EXPECT_TRUE(s.DeleteValue(Hive::CurrentUser, "Software\\Velmora", "TOOLS"));
    EXPECT_FALSE(s.DeleteValue(Hive::CurrentUser, "Software\\Velmora", "Tools"));
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_TRUE(fresh.KeyExists(Hive::CurrentUser, "Software\\Velmora\\Empty"));
    EXPECT_FALSE(fresh.ReadString(Hive::CurrentUser, "Software\\Velmora", "Tools").has_value());
}

TEST(SettingsStore, SeesChangesMadeByAnotherInstance)
{
    bftest::TempDataRoot root;
    SettingsStore a(root.Path() + "/Settings");
    SettingsStore b(root.Path() + "/Settings");
    ASSERT_TRUE(a.SetString(Hive::LocalMachine, "K", "v", "first"));
    EXPECT_EQ(b.GetString(Hive::LocalMachine, "K", "v"), "first");
    ASSERT_TRUE(b.SetString(Hive::LocalMachine, "K", "v", "second, longer"));
    EXPECT_EQ(a.GetString(Hive::LocalMachine, "K", "v"), "second, longer");
}

TEST(SettingsStore, TheRootMovesWithTheEnvironmentVariable)
{
    QString first, second;
    {
        bftest::TempDataRoot root;
        ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::LocalMachine, "K", "v", "one"));
        first = SettingsStore::Instance().HiveFile(Hive::LocalMachine);
        EXPECT_TRUE(first.startsWith(root.Path()));
        EXPECT_TRUE(QFile::exists(first));
    }
    {
        bftest::TempDataRoot root;
        second = SettingsStore::Instance().HiveFile(Hive::LocalMachine);
        EXPECT_TRUE(second.startsWith(root.Path()));
        EXPECT_EQ(SettingsStore::Instance().GetString(Hive::LocalMachine, "K", "v", "unset"), "unset");
    }
    EXPECT_NE(first, second);
}

TEST(SettingsStore, AnUnwritableHiveFailsAndKeepsTheOldState)
{
    bftest::TempDataRoot root;
    // A folder where the hive file should be makes every write fail.
    SettingsStore s(root.Path() + "/Blocked");
    ASSERT_TRUE(QDir().mkpath(root.Path() + "/Blocked/HKEY_LOCAL_MACHINE.ini"));
    EXPECT_FALSE(s.SetString(Hive::LocalMachine, "K", "v", "x"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "K"));
}
