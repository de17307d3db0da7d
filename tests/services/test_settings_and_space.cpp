/*
 * Exercises three services against a temporary set-up: writing INI settings that are kept only
 * when they differ from a default, checking free disk space, and deciding whether an update
 * document is new to the user. Each test that touches files, the registry or messages builds its
 * own ServicesEnvironment, takes paths from env.File and reads back what the UI was asked to show.
 * Results are judged by their traces, such as exact file bytes, stored registry text and recorded
 * messages, as well as by return values.
 */
#include "services/modDiskSpace.h"
#include "services/modIniSettings.h"
#include "services/modUpdateInformation.h"
#include "platform/registry/IniFile.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

TEST(WriteINISetting, KeepsOnlyValuesThatDifferFromTheirDefault)
{
    ServicesEnvironment env;
    const QString ini = env.File("Profile/Settings.ini");
    bftest::WriteFile(ini, "; kept comment\n[Startup]\nAutoLogin=1\nOther=x\n");

    // The last argument is the default. AutoLogin is written as "0" with default "0", so the
    // existing AutoLogin=1 line is removed rather than changed. LastDatabase differs from its
    // empty default and brings a new section with it. OpenPreviousDatabase is empty like its
    // default and leaves no key, yet the call still reports success with a non-zero result.
    EXPECT_NE(WriteINISetting("Startup", "AutoLogin", "0", ini, "0"), 0);
    EXPECT_NE(WriteINISetting("Databases", "LastDatabase", "Corvane4", ini, ""), 0);
    EXPECT_NE(WriteINISetting("Startup", "OpenPreviousDatabase", "", ini, ""), 0);
    EXPECT_EQ(QString::fromUtf8(bftest::ReadFile(ini)).toStdString(),
              "; kept comment\n[Startup]\nOther=x\n\n[Databases]\nLastDatabase=Corvane4\n");

    // The comparison is exact: a value differing only in case is written.
    WriteINISetting("Startup", "Mode", "ON", ini, "on");
    EXPECT_EQ(platform::IniFile::ReadString(ini, "Startup", "Mode"), "ON");
}

TEST(WriteINISetting, ASettingsFileThatIsNoTextKeepsItsBytesAndGivesDefaults)
{
    ServicesEnvironment env;
    const QString ini = env.File("Profile/Settings.ini");
    QByteArray noise;
    // 73 is odd, so i * 73 + 11 runs through every byte value once in 256 steps and twice in 512,
    // starting 11, 84, 157. The block therefore holds zero bytes, control bytes and bytes above
    // 127, and is the same on each run.
    for (int i = 0; i < 512; ++i)
        noise.append(static_cast<char>((i * 73 + 11) % 256));
    ASSERT_TRUE(bftest::WriteFile(ini, noise));

    // What start-up does with its settings file: read two keys, store the database opened.
    EXPECT_EQ(cRegistryFunctions::GetProfileString("Startup", "AutoLogin", "1", ini), "1");
    EXPECT_EQ(cRegistryFunctions::GetProfileString("Databases", "LastDatabase", "", ini), "");
    // Both writing routes must refuse: rewriting the file as INI text would destroy the bytes
    // compared below. The refusals together lead to one message, which names the file.
    EXPECT_EQ(WriteINISetting("Databases", "LastDatabase", "Corvane4", ini, ""), 0);
    EXPECT_FALSE(cRegistryFunctions::WriteProfileString("Startup", "AutoLogin", "0", ini));
    EXPECT_EQ(bftest::ReadFile(ini), noise);
    ASSERT_EQ(env.Ui().Messages().size(), 1);
    EXPECT_TRUE(env.Ui().Messages().first().contains("Settings.ini"));
}

TEST(WriteINISetting, DefaultValueForAMissingFileCreatesNothing)
{
    ServicesEnvironment env;
    const QString ini = env.File("New/Settings.ini");
    // With no file, the default is already what a reader would get, so there is nothing to store
    // or remove. The second write differs from its default and has to create the file, in a folder
    // named only by the path.
    WriteINISetting("Startup", "AutoLogin", "0", ini, "0");
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_NE(WriteINISetting("Startup", "AutoLogin", "1", ini, "0"), 0);
    EXPECT_EQ(platform::IniFile::ReadString(ini, "Startup", "AutoLogin"), "1");
}

TEST(CheckDiskSpace, NeedsMoreThanTheRequirementAndWarnsUnlessSilent)
{
    ServicesEnvironment env;
    EXPECT_TRUE(CheckDiskSpace(env.Path(), 0, false));
    EXPECT_TRUE(CheckDiskSpace(env.File("not/made/yet.wav"), 1024, false)) << "the nearest existing folder's volume";
    EXPECT_TRUE(CheckTempFolderSpace(1024, false));
    EXPECT_TRUE(env.Ui().Records().empty());

    // 1e18 bytes is about 950 thousand million megabytes, more than an ordinary volume has free,
    // so the refusal does not depend on the machine running the test.
    const double huge = 1e18;
    EXPECT_FALSE(CheckDiskSpace(env.Path(), huge, true));
    // The third argument only suppresses the message; the answer is false in both calls.
    EXPECT_TRUE(env.Ui().Records().empty());
    EXPECT_FALSE(CheckDiskSpace(env.Path(), huge, false));
    ASSERT_EQ(env.Ui().Records().size(), 1u);
    EXPECT_EQ(env.Ui().Records()[0].text, modDiskSpace::DiskSpaceWarning(env.Path(), huge));
    EXPECT_EQ(env.Ui().Records()[0].style, platform::vbExclamation);

    EXPECT_FALSE(CheckDiskSpace(QString(), 0, false));
    EXPECT_EQ(env.Ui().Records().size(), 1u) << "an empty path is refused without a message";
}

TEST(CheckDiskSpace, WarningShowsWholeMegabytesWithThousandsSeparators)
{
    // QLocale::setDefault changes the whole process, so the default in force is copied first and
    // put back at the end. The checks between are EXPECT, not ASSERT, because an early return
    // would leave the UK locale set for later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(modDiskSpace::DiskSpaceWarning("/audio", 150 * 1048576.0),
              "Warning! '/audio' is running out of space - you need at least 150 MB free to use this product reliably.");
    // 1536 * 1048576 bytes divides back to 1536 MB, the first of the two figures long enough to
    // need a separator.
    EXPECT_EQ(modDiskSpace::DiskSpaceWarning("/audio", 1536 * 1048576.0),
              "Warning! '/audio' is running out of space - you need at least 1,536 MB free to use this product reliably.");
    QLocale::setDefault(previous);
}

TEST(UpdateInformation, ExecutableNamedDocumentComesFirst)
{
    ServicesEnvironment env;
    const QString folder = env.File("Program");
    bftest::WriteFile(folder + "/Updates.rtf", "{\\rtf1}");
    // With no document named after the program, the general Updates.rtf is used. Once both exist
    // the named one wins, and removing the general one changes nothing.
    EXPECT_EQ(GetUpdateInformationFile(), folder + "/Updates.rtf");
    bftest::WriteFile(folder + "/CorvaneBreakfill4.rtf", "{\\rtf1}");
    EXPECT_EQ(GetUpdateInformationFile(), folder + "/CorvaneBreakfill4.rtf");
    QFile::remove(folder + "/Updates.rtf");
    EXPECT_EQ(GetUpdateInformationFile(), folder + "/CorvaneBreakfill4.rtf");
}

TEST(UpdateInformation, ShownUntilSeenAndAgainWhenTheDocumentIsNewer)
{
    ServicesEnvironment env;
    const QString key = "Software\\Velmora\\Breakfill";
    EXPECT_FALSE(ShouldShowUpdateInformation(key)) << "no document, nothing new";

    const QString doc = env.File("Program/Updates.rtf");
    bftest::WriteFile(doc, "{\\rtf1}");
    QFile file(doc);
    // setFileTime needs an open file, and ReadWrite opens without truncating. The same handle is
    // used for all later time changes, and nothing is written through it that would alter the time
    // again.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The 750 ms are deliberate: the registry text holds whole seconds, so 10:20:30.750 compared
    // unrounded with the stored 10:20:30 would look newer each time.
    const QDateTime stamp = QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30, 750), Qt::UTC);
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));

    EXPECT_TRUE(ShouldShowUpdateInformation(key));
    MarkUpdateInformationSeen(key);
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, key, "UpdateInformationFileDateUTC"),
              "2026-12-01T10:20:30");
    EXPECT_FALSE(ShouldShowUpdateInformation(key)) << "the fraction of a second is not newer";

    // Relative to the stored 10:20:30, the document first moves back to 10:19:30.750 and stays
    // hidden, then forward to 10:20:35.750 and is shown again.
    ASSERT_TRUE(file.setFileTime(stamp.addSecs(-60), QFileDevice::FileModificationTime));
    EXPECT_FALSE(ShouldShowUpdateInformation(key)) << "an older document is not new";
    ASSERT_TRUE(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    EXPECT_TRUE(ShouldShowUpdateInformation(key));

    SetUpdateInformationSeen(env.File("Program/missing.rtf"), key);
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, key, "UpdateInformationFileDateUTC"),
              "2026-12-01T10:20:30") << "a missing document stores nothing";
}
