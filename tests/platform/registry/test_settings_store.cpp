/*
 * Checks a settings store that keeps registry-like hives of keys and values, one INI-like file for
 * each hive. A change goes through to the file at once, so many tests make a second SettingsStore
 * on the same folder and read there what really reached the disk. The shared Instance() follows
 * the data root in force, which lets each test start with empty hives. Later tests use a folder of
 * their own and look at the hive file itself: its permissions, its inode, and the copy put aside
 * when it could not be read.
 */
#include "platform/registry/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST(SettingsStore, KeysAndValueNamesIgnoreCase)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugPath", "/var/log/x"));
    // Slashes and backslashes both part the keys of a path, and the closing backslash in the next
    // check is ignored.
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "software/velmora", "debugpath"), "/var/log/x");
    EXPECT_TRUE(s.KeyExists(Hive::LocalMachine, "Software\\VELMORA\\"));
    // The hives are apart.
    EXPECT_FALSE(s.KeyExists(Hive::CurrentUser, "Software\\Velmora"));
    // Writing again under another case replaces, does not add.
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "software\\velmora", "DEBUGPATH", "/tmp"));
    // With one name left, the second spelling has replaced the first entry.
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
    // A missing value and, below, a missing key are no errors: both give the caller's default.
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, "SOFTWARE\\Velmora", "Missing", 7), 7u);
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, "No\\Such\\Key", "DebugMode", 3), 3u);
}

TEST(SettingsStore, OddTextSurvivesTheFile)
{
    bftest::TempDataRoot root;
    // Made of what the file format itself uses or could lose: blanks at both ends, an equals sign,
    // brackets, a backslash, a line feed and a carriage return.
    const QString odd = "  a=b [c]\\d\nline two\r ";
    ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::CurrentUser, "K[1]\\a=b", "x=y", odd));
    // An empty name is a value in its own right, kept apart from "x=y" in the same key.
    ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::CurrentUser, "K[1]\\a=b", "", "default value"));
    // A new store has nothing in memory, so what it returns must have come through the file.
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_EQ(fresh.GetString(Hive::CurrentUser, "K[1]\\a=b", "x=y"), odd);
    EXPECT_EQ(fresh.GetString(Hive::CurrentUser, "k[1]\\A=B", ""), "default value");
    // A NUL in a value (any text may be stored) keeps the file text, so nothing is set aside.
    const QString withNul = QString("before") + QChar(0) + "after\\0";
    // The value holds a real NUL and also ends in a backslash and the digit 0; the written form
    // has to keep the two apart.
    ASSERT_TRUE(SettingsStore::Instance().SetString(Hive::CurrentUser, "K", "nul", withNul));
    SettingsStore again(root.Path() + "/Settings");
    EXPECT_EQ(again.GetString(Hive::CurrentUser, "K", "nul"), withNul);
    EXPECT_EQ(again.GetString(Hive::CurrentUser, "K[1]\\a=b", "x=y"), odd);
    EXPECT_TRUE(QDir(root.Path() + "/Settings").entryList({"*.unreadable-*"}).isEmpty());
}

TEST(SettingsStore, AHiveWrittenByHandKeepsTheBackslashesOfItsKeyPaths)
{
    bftest::TempDataRoot root;
    const QString folder = root.Path() + "/Hives";
    ASSERT_TRUE(QDir().mkpath(folder));
    SettingsStore s(folder);
    // As a person writes it, with one backslash between the keys, beside one the store wrote.
    ASSERT_TRUE(bftest::WriteFile(s.HiveFile(Hive::LocalMachine),
                                  "[SOFTWARE\\Velmora\\Support]\nUploadAddress=sz:https://support.example/in\n"
                                  "[SOFTWARE\\\\Velmora\\\\Corvane v3]\nPath=sz:C:\\Data\\Shared\\=x\n"));
    // One backslash and a doubled one both read as a single step between keys, so the two sections
    // come out as neighbours under the same parent.
    EXPECT_EQ(s.SubKeys(Hive::LocalMachine, "SOFTWARE\\Velmora"), (QStringList{"Corvane v3", "Support"}));
    // The "sz:" in the file marks the value as a string and is no part of it.
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Support", "UploadAddress"), "https://support.example/in");
    // A backslash before an ordinary letter stays, while the one before the equals sign is an
    // escape and goes: "Shared\=x" reads as "Shared=x".
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3", "Path"), "C:\\Data\\Shared=x");
    EXPECT_TRUE(QDir(folder).entryList({"*.unreadable-*"}).isEmpty());
}

TEST(SettingsStore, SubkeysListInCaseInsensitiveOrder)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    // Made out of order and in mixed case. Plain character order would put "Delta" before
    // "alpha2", so the expected list tells the two orders apart.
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
    // C lies below A\B, so the delete is refused and must leave everything in place.
    EXPECT_FALSE(s.DeleteKey(Hive::LocalMachine, "A\\B"));
    EXPECT_TRUE(s.KeyExists(Hive::LocalMachine, "A\\B\\C"));
    EXPECT_TRUE(s.DeleteTree(Hive::LocalMachine, "a\\b"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "A\\B"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "A\\B\\C"));
    EXPECT_EQ(s.GetString(Hive::LocalMachine, "A\\Other", "z"), "3");
    // Gone from the file too.
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_FALSE(fresh.KeyExists(Hive::LocalMachine, "A\\B"));
    // Deleting a tree that is not there succeeds, since the wanted state already holds.
    EXPECT_TRUE(fresh.DeleteTree(Hive::LocalMachine, "Never\\There"));
    // A value does not stand in the way of DeleteKey, only a subkey does.
    EXPECT_TRUE(s.DeleteKey(Hive::LocalMachine, "A\\Other"));
}

TEST(SettingsStore, EmptyKeysPersistAndValuesDelete)
{
    bftest::TempDataRoot root;
    SettingsStore& s = SettingsStore::Instance();
    // The key has no value, so the file must record the key itself for the fresh store to find it.
    ASSERT_TRUE(s.CreateKey(Hive::CurrentUser, "Software\\Velmora\\Empty"));
    ASSERT_TRUE(s.SetString(Hive::CurrentUser, "Software\\Velmora", "Tools", "Profile1"));
    EXPECT_TRUE(s.DeleteValue(Hive::CurrentUser, "Software\\Velmora", "TOOLS"));
    // The name is already gone, deleted above under another case, and a second delete reports that
    // nothing was there.
    EXPECT_FALSE(s.DeleteValue(Hive::CurrentUser, "Software\\Velmora", "Tools"));
    SettingsStore fresh(root.Path() + "/Settings");
    EXPECT_TRUE(fresh.KeyExists(Hive::CurrentUser, "Software\\Velmora\\Empty"));
    // ReadString gives an empty optional for a missing value, which GetString could only show as
    // its default.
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
    // a wrote "first" itself, so it must notice that the file has changed since and not answer
    // from what it remembers.
    EXPECT_EQ(a.GetString(Hive::LocalMachine, "K", "v"), "second, longer");
}

TEST(SettingsStore, TheRootMovesWithTheEnvironmentVariable)
{
    // Declared outside the blocks so that the paths can be compared after both roots are gone.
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
        // The same Instance() serves both blocks; a value left in memory from the first root would
        // show here as "one".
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
    // The store must not keep in memory what it could not save, or it would answer with a value
    // that is gone at the next start.
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "K"));
}

namespace {

// Gives only the permission bits, with the file type masked off. A failed stat gives -1, which no
// real mode can equal.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The store picks the end of the name itself, so the copies are found by pattern.
QStringList asideFiles(const QString& folder)
{
    return QDir(folder).entryList({"HKEY_CURRENT_USER.ini.unreadable-*"}, QDir::Files);
}

} // namespace

// A hive file that cannot be read is never written over: it is kept beside under a new
// name (never deleted), what could be read of it stays in use, and it is said once.
TEST(SettingsStore, AnUnreadableHiveIsKeptBesideAndSaidOnce)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool partly; // the readable value below survives
    };
    // The binary row needs its length of 12, as it starts with a NUL. A wrong byte costs the whole
    // file, even under a good section header, while in the last row only the bad number and the
    // stray line are lost and Name is still read.
    const Case cases[] = {
        {"binary", QByteArray("\x00\x01\x02\xff\xfe junk \x00", 12), false},
        {"not UTF-8", QByteArray("[Software\\Velmora]\nName=sz:Caf\xe9\n"), false},
        {"text that is no hive", QByteArray("Dear diary,\nthe settings went missing today.\n"), false},
        // Key paths are written with their backslash escaped.
        {"a hive with a line of no use", QByteArray("; Breakfill settings hive\n[Software\\\\Velmora]\nName=sz:Studio\n"
                                                    "Count=dword:twelve\nstray words\n"),
         true},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        const QString folder = root.Path() + "/Hives";
        ASSERT_TRUE(QDir().mkpath(folder));
        SettingsStore s(folder);
        const QString file = s.HiveFile(Hive::CurrentUser);
        ASSERT_TRUE(bftest::WriteFile(file, c.bytes));

        // This first read is what loads the file and puts it aside, so the copies can only be
        // counted after it.
        EXPECT_EQ(s.GetString(Hive::CurrentUser, "Software\\Velmora", "Name", "none"), c.partly ? "Studio" : "none") << c.name;
        const QStringList aside = asideFiles(folder);
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_EQ(bftest::ReadFile(folder + "/" + aside[0]), c.bytes) << c.name << ": kept as it was";
        // The write makes a new hive file under the usual name, beside the copy.
        ASSERT_TRUE(s.SetString(Hive::CurrentUser, "Software\\Velmora", "Other", "x")) << c.name;
        EXPECT_EQ(bftest::ReadFile(folder + "/" + aside[0]), c.bytes) << c.name << ": and not written over";

        // Read again by another store, the fresh file holds what was kept and says nothing.
        SettingsStore again(folder);
        EXPECT_EQ(again.GetString(Hive::CurrentUser, "Software\\Velmora", "Name", "none"), c.partly ? "Studio" : "none");
        EXPECT_EQ(again.GetString(Hive::CurrentUser, "Software\\Velmora", "Other"), "x");
        // Still one copy: the new file reads without trouble, so the second store puts nothing
        // aside.
        EXPECT_EQ(asideFiles(folder).size(), 1) << c.name;
        // Lets waiting events run first, so that a message posted for later is counted too.
        QCoreApplication::processEvents();
        const QStringList said = root.Ui().Messages();
        ASSERT_EQ(said.size(), 1) << c.name << "\n" << said.join("\n").toStdString();
        EXPECT_TRUE(said[0].contains("could not be read")) << said[0].toStdString();
        // The message names the copy, so that the user can find the old settings.
        EXPECT_TRUE(said[0].contains(aside[0])) << said[0].toStdString();
    }
}

// Server connection texts live in the hives: the files are the user's alone.
TEST(SettingsStore, HiveFilesArePrivateToTheUser)
{
    bftest::TempDataRoot root;
    SettingsStore s(root.Path() + "/Hives");
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Net", "DataPath8", "host=db.local user=bf"));
    ASSERT_TRUE(s.SetDword(Hive::CurrentUser, "Software\\Velmora", "DebugMode", 5));
    // Read and write for the owner, nothing for the group or others; both hives must have it from
    // their first write.
    EXPECT_EQ(modeOf(s.HiveFile(Hive::LocalMachine)), 0600);
    EXPECT_EQ(modeOf(s.HiveFile(Hive::CurrentUser)), 0600);
    // A file left readable by others by an older version is made private by the next write.
    ASSERT_TRUE(QFile::setPermissions(s.HiveFile(Hive::LocalMachine), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora", "DebugPath", "/tmp"));
    EXPECT_EQ(modeOf(s.HiveFile(Hive::LocalMachine)), 0600);
}

namespace {

// The file's inode: a save through a temporary file and a rename gives it a new one.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    // 0 stands for a failed stat, and the test below rules it out before it compares.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The program stores unchanged values at every start: a hive already on disk as it stands is
// not written again, unless it has to be made private; a changed one is.
TEST(SettingsStore, AHiveIsWrittenOnlyWhenItChangesOrMustBeMadePrivate)
{
    struct Case {
        const char* name;
        const char* value;
        bool readableByOthers;
        bool written;
    };
    // The third row is the exception to the rule: the text is the same, but the permissions alone
    // call for a write.
    const Case cases[] = {
        {"the same value", "C:\\Audio", false, false},
        {"another value", "D:\\Audio", false, true},
        {"the same value, file readable by others", "C:\\Audio", true, true},
    };
    for (const Case& c : cases) {
        bftest::TempDataRoot root;
        SettingsStore s(root.Path() + "/Hives");
        const QString file = s.HiveFile(Hive::CurrentUser);
        // Puts the hive on disk first, so that the second SetString has a file to compare with.
        ASSERT_TRUE(s.SetString(Hive::CurrentUser, "Software\\Velmora", "AudioPath", "C:\\Audio")) << c.name;
        if (c.readableByOthers) {
            ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        // Taken after the permissions were changed, which keeps the inode, so a different number
        // later can only come from the store's own write.
        const ino_t before = inodeOf(file);
        ASSERT_NE(before, ino_t(0));
        ASSERT_TRUE(s.SetString(Hive::CurrentUser, "Software\\Velmora", "AudioPath", c.value)) << c.name;
        EXPECT_EQ(inodeOf(file) != before, c.written) << c.name;
        // Holds in all three cases, whether the file was written again or left alone.
        EXPECT_EQ(modeOf(file), 0600) << c.name;
        // Shows that a skipped write lost nothing: a new store reads the expected value from the
        // file in each case.
        SettingsStore again(root.Path() + "/Hives");
        EXPECT_EQ(again.GetString(Hive::CurrentUser, "Software\\Velmora", "AudioPath"), c.value) << c.name;
    }
}
