/*
 * Checks the settings store behind cRegistryFunctions, the process and version queries of
 * cSystemFunctions, and the export that gathers settings into one file. Reads take a default and
 * return it when a value is absent or does not fit, so the tests read before they write. Keys,
 * value names and sections are found without regard to case. A replaced version record stays in
 * force for later callers until ResetWindowsVersion is called.
 */
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(RegistryFunctions, ValuesOrDefaults)
{
    bftest::TempDataRoot root;
    const QString key = "SOFTWARE\\Velmora";
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, key, "DebugPath", "none"), "none");
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, key, "DebugMode", 7), 7);
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, key, "DebugPath", "/var/log/bf/"));
    ASSERT_TRUE(cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key, "DebugMode", 10));
    // Key and value name are in other letters than when written, yet must find the same entry.
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, "software\\velmora", "debugpath"), "/var/log/bf/");
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, key, "DebugMode", 0), 10);
    // The hives are apart.
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, key, "DebugMode", -5), -5);
    // A negative number goes in and out as the same 32-bit value.
    ASSERT_TRUE(cRegistryFunctions::SetRegistryDWORD(HKEY_CURRENT_USER, key, "Level", -1));
    // As 32 bits, -1 is 0xFFFFFFFF; it must not come back as 4294967295, neither as a number nor,
    // in the next check, as text.
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, key, "Level", 0), -1);
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, key, "Level"), "-1");
    // A number kept as text reads as a number; text that is none gives the default.
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, key, "SkipIntro", "1"));
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, key, "Word", "yes"));
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, key, "SkipIntro", 0), 1);
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, key, "Word", 3), 3);
    EXPECT_TRUE(cRegistryFunctions::RegistryKeyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(cRegistryFunctions::DeleteRegistryValue(HKEY_CURRENT_USER, key, "Word"));
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, key, "Word", "gone"), "gone");
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, key + "\\Profiles\\P1", "Name", "x"));
    // Only the direct children are listed: "Profiles" is there, while "P1" one level down is not.
    EXPECT_EQ(cRegistryFunctions::GetRegistrySubKeys(HKEY_CURRENT_USER, key), QStringList{"Profiles"});
    // The key still holds values and the nested "Profiles\P1", so deletion has to take the whole
    // branch.
    EXPECT_TRUE(cRegistryFunctions::DeleteRegistryKey(HKEY_CURRENT_USER, key));
    EXPECT_FALSE(cRegistryFunctions::RegistryKeyExists(HKEY_CURRENT_USER, key));
}

TEST(RegistryFunctions, ProfileValues)
{
    bftest::TempDataRoot root;
    const QString file = root.File("Profile1/Settings.ini");
    // Neither the file nor its folder exists at this point, which gives the default and no error;
    // the write that follows has to create both.
    EXPECT_EQ(cRegistryFunctions::GetProfileString("Startup", "AutoLogin", "1", file), "1");
    ASSERT_TRUE(cRegistryFunctions::WriteProfileString("Startup", "AutoLogin", "0", file));
    EXPECT_EQ(cRegistryFunctions::GetProfileString("startup", "autologin", "1", file), "0");
    EXPECT_EQ(cRegistryFunctions::GetProfileString("Startup", "Other", "d", file), "d");
    // An empty file name also gives the default, although the same entry was stored in the other
    // file.
    EXPECT_EQ(cRegistryFunctions::GetProfileString("Startup", "AutoLogin", "d", ""), "d");
}

TEST(SystemFunctions, ProcessMemoryFromTheStatusFile)
{
    // Laid out like the Linux /proc status file, with tabs and padding before numbers in kB.
    // VmSize is there to show that it is not the figure used.
    const QString status = "Name:\tx\nVmSize:\t  200000 kB\nVmRSS:\t    1000 kB\nVmData:\t     300 kB\n"
                           "VmStk:\t     132 kB\n";
    qint64 workingSet = 0, pagefile = 0;
    ASSERT_TRUE(cSystemFunctions::ParseProcessStatus(status, workingSet, pagefile));
    EXPECT_EQ(workingSet, 1000 * 1024);
    // The second figure is the sum of data and stack, 300 + 132 = 432 kB, given in bytes.
    EXPECT_EQ(pagefile, (300 + 132) * 1024);
    EXPECT_FALSE(cSystemFunctions::ParseProcessStatus("Name:\tx\n", workingSet, pagefile));
    // workingSet still held 1024000, so a failed parse must set it to 0 rather than keep the old
    // figure.
    EXPECT_EQ(workingSet, 0);
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(workingSet, pagefile));
    EXPECT_GT(workingSet, 0);
    EXPECT_GT(pagefile, 0);
}

TEST(SystemFunctions, VersionRecordCanBeReplaced)
{
    const tyOSVersionInfo real = cSystemFunctions::GetWindowsVersion();
    EXPECT_EQ(real.PlatformId, 2u);
    EXPECT_TRUE(cSystemFunctions::IsNTPlatform());
    tyOSVersionInfo old;
    // Platform 2 is the NT family in the Windows version record and 1 the older line, so this
    // record must turn IsNTPlatform to false.
    old.PlatformId = 1;
    old.MajorVersion = 4;
    cSystemFunctions::SetWindowsVersion(old);
    EXPECT_EQ(cSystemFunctions::GetWindowsVersion().MajorVersion, 4u);
    EXPECT_FALSE(cSystemFunctions::IsNTPlatform());
    // The replacement is shared by the whole process; without this reset, later tests would see
    // the old version.
    cSystemFunctions::ResetWindowsVersion();
    EXPECT_EQ(cSystemFunctions::GetWindowsVersion().PlatformId, 2u);
    EXPECT_FALSE(cSystemFunctions::GetComputerName().isEmpty());
}

TEST(RegistryFunctions, SettingsExportHoldsBothHives)
{
    bftest::TempDataRoot root;
    // One value goes into each hive, so that the export can be checked for both.
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugPath", "/logs/x"));
    ASSERT_TRUE(cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, "Software\\Velmora\\Corvane v3", "Tools", "Profile7"));
    const QString path = cGeneralFunctions::ExportSettings(true);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(root.Path()));
    const QString text = QString::fromUtf8(bftest::ReadFile(path));
    EXPECT_TRUE(text.contains("/logs/x"));
    EXPECT_TRUE(text.contains("Profile7"));
    // The order is fixed too: the machine hive comes before the user hive. indexOf gives -1 for an
    // absent text, so this line alone would not notice a lost machine heading.
    EXPECT_LT(text.indexOf("HKEY_LOCAL_MACHINE"), text.indexOf("HKEY_CURRENT_USER"));
}
