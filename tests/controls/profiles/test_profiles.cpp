/*
 * Checks how a program finds out which profile to run with, and the ProfilesFN helpers underneath:
 * names, folders, deletion and data locations. GetProfileName() answers by itself when several
 * profiles are not allowed or at most one is stored, and otherwise opens the frmProfiles chooser.
 * Tests steer or count that window with a ModalWindowFN script, which stays installed until it is
 * reset, so each one that sets it also clears it. A TempDataRoot comes before the code that reads
 * or writes the settings store. Several tests also check that merely asking leaves the store
 * unchanged.
 */
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/ProfilesFN.h"
#include "controls/profiles/cProfiles.h"
#include "controls/profiles/frmProfiles.h"
#include "fixtures/ProfileFixtures.h"
#include "platform/registry/IniFile.h"
#include "platform/registry/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include "controls/render/uHoverButton.h"
#include <QDir>
#include <gtest/gtest.h>

using platform::Hive;
using platform::SettingsStore;
using namespace profiletest;

namespace {

// Counts the chooser windows shown and cancels them, so no test waits on one.
struct ShownWindows {
    int count = 0;
    ShownWindows()
    {
        // The script only counts and returns without pressing a button, which leaves the window to
        // be cancelled. It captures this, so it must not outlive the object.
        ModalWindowFN::InstallScript([this](QDialog&) { ++count; });
    }
    // Resetting in the destructor also covers a test that an ASSERT ends early.
    ~ShownWindows() { ModalWindowFN::InstallScript(nullptr); }
};

} // namespace

TEST(cProfiles, ProfileNameStartsAndFallsBackToProfile1)
{
    cProfiles p;
    EXPECT_EQ(p.ProfileName(), "Profile1");
    p.SetProfileName("Studio");
    EXPECT_EQ(p.ProfileName(), "Studio");
    // An empty name does not stay empty but brings back "Profile1".
    p.SetProfileName("");
    EXPECT_EQ(p.ProfileName(), "Profile1");
}

TEST(cProfiles, SingleProfileModeAnswersProfile1WithoutAWindow)
{
    for (quint32 flag : {0u, 99u}) { // 99: missing value
        bftest::TempDataRoot root;
        ShownWindows shown;
        AddProfile("Studio", "Studio");
        AddProfile("Test", "Test");
        // For 99 nothing is written, so the second pass runs with the value missing, which must
        // act like a stored 0.
        if (flag != 99)
            SetMultiple(flag);
        cProfiles p;
        p.SetProfileName("Studio");
        // The answer is "Profile1" although no such profile is stored and "Studio" was suggested.
        EXPECT_EQ(p.GetProfileName(), "Profile1") << flag;
        EXPECT_EQ(shown.count, 0);
        // The answer does not overwrite the suggested name.
        EXPECT_EQ(p.ProfileName(), "Studio");
        // Nothing was created for the answer.
        EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"}));
    }
}

TEST(cProfiles, OneProfileIsAnsweredWithoutAWindowWhateverTheSuggestion)
{
    bftest::TempDataRoot root;
    ShownWindows shown;
    SetMultiple(1);
    AddProfile("Studio", "The studio");
    cProfiles p;
    p.SetProfileName("Other");
    // With one stored profile there is nothing to choose, so it wins even over the suggestion
    // "Other", which does not exist.
    EXPECT_EQ(p.GetProfileName(), "Studio");
    EXPECT_EQ(shown.count, 0);
}

TEST(cProfiles, NoProfileAtAllCreatesTheStandardOneOnlyWhenChoosing)
{
    bftest::TempDataRoot root;
    ShownWindows shown;
    SetMultiple(1);
    cProfiles p;
    // The count is 1 although the store is empty, as if the standard profile were already there.
    // Its description falls back to the name for the same reason.
    EXPECT_EQ(p.NumberProfiles(), 1);
    EXPECT_EQ(p.GetProfileDescription("Profile1"), "Profile1");
    EXPECT_TRUE(StoredProfiles().isEmpty()) << "asking must create nothing";

    // Choosing is what creates "Profile1", and from then on its description is the stored
    // "Standard Profile".
    EXPECT_EQ(p.GetProfileName(), "Profile1");
    EXPECT_EQ(shown.count, 0);
    EXPECT_EQ(StoredProfiles(), QStringList({"Profile1"}));
    EXPECT_EQ(p.GetProfileDescription("Profile1"), "Standard Profile");
}

TEST(cProfiles, TwoProfilesShowTheChooserAndCancelGivesAnEmptyAnswer)
{
    bftest::TempDataRoot root;
    SetMultiple(1);
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    cProfiles p;
    {
        ShownWindows shown; // shows, does nothing, so the window is cancelled
        // Cancelling gives an empty string and not "Profile1", so a caller can tell a cancelled
        // choice from a real one.
        EXPECT_EQ(p.GetProfileName(), "");
        EXPECT_EQ(shown.count, 1);
    }
    // A script that picks the second button and confirms.
    ModalWindowFN::InstallScript([](QDialog& w) {
        auto& chooser = dynamic_cast<frmProfiles&>(w);
        // The buttons count from 1, so 2 is the second profile, "Test". OK then confirms the
        // choice.
        QTest::mouseClick(chooser.hovProfile(2), Qt::LeftButton);
        chooser.cmdOK()->click();
    });
    EXPECT_EQ(p.GetProfileName(), "Test");
    ModalWindowFN::InstallScript(nullptr);
}

TEST(cProfiles, NumberProfilesCountsOnlyWhenSeveralAreAllowed)
{
    bftest::TempDataRoot root;
    for (const char* n : {"A1", "B2", "C3", "D4", "E5"})
        AddProfile(n, n);
    cProfiles p;
    // Five profiles are stored, but while the switch is missing the count stays at 1.
    EXPECT_EQ(p.NumberProfiles(), 1);
    SetMultiple(1);
    EXPECT_EQ(p.NumberProfiles(), 5);
}

TEST(cProfiles, MultipleProfilesSwitchIsWrittenAsOneOrZero)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    cProfiles p;
    EXPECT_FALSE(p.MultipleProfilesEnabled());
    p.SetMultipleProfilesEnabled(true);
    EXPECT_EQ(s.Kind(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), platform::ValueKind::Dword);
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), 1u);
    // Any value other than 0 should read as on, so 7 is tried as well as the 1 that the setter
    // writes.
    SetMultiple(7);
    EXPECT_TRUE(p.MultipleProfilesEnabled());
    p.SetMultipleProfilesEnabled(false);
    // The default of 5 would come back if the value were missing, so 0 proves that it was written.
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles", 5), 0u);
}

TEST(cProfiles, DescriptionIsTrimmedOrTheName)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "  Main studio  ");
    AddProfile("Blank", "   ");
    cProfiles p;
    EXPECT_EQ(p.GetProfileDescription("Studio"), "Main studio");
    EXPECT_EQ(p.GetProfileDescription("studio"), "Main studio"); // registry names ignore case
    // A description of blanks only is trimmed to nothing and then replaced by the name, just as
    // for a profile that does not exist.
    EXPECT_EQ(p.GetProfileDescription("Blank"), "Blank");
    EXPECT_EQ(p.GetProfileDescription("Missing"), "Missing");
}

TEST(ProfilesFN, OnlyPlainNamesAreProfiles)
{
    struct Case { const char* text; bool plain; const char* reduced; };
    // Reducing drops each character that is not a plain letter or digit and replaces none: "My
    // Studio" becomes "MyStudio", and "Café" becomes "Caf", not "Cafe". Empty text is not a plain
    // name either.
    const Case cases[] = {
        {"MyStudio", true, "MyStudio"},   {"My Studio", false, "MyStudio"}, {"Studio2", true, "Studio2"},
        {"..", false, ""},                {"a/b", false, "ab"},             {"a\\b", false, "ab"},
        {"  ", false, ""},                {"!?*", false, ""},               {"Caf\u00e9", false, "Caf"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfilesFN::IsPlainName(QString::fromUtf8(c.text)), c.plain) << c.text;
        EXPECT_EQ(ProfilesFN::ReduceToPlainName(QString::fromUtf8(c.text)), QString::fromUtf8(c.reduced)) << c.text;
    }
}

TEST(ProfilesFN, EverySubkeyIsAProfileWhateverItsLetters)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    // This name has a blank and would fail IsPlainName(), yet a key already in the registry still
    // counts as a profile. The plain-name rule does not filter the listing.
    AddProfile("Odd Name", "kept");
    AddProfile("Prod-1", "");
    AddProfile(QString::fromUtf8("Caf\u00e9"), "");
    SetMultiple(1);
    EXPECT_EQ(ProfilesFN::ProfileNames(), StoredProfiles());
    EXPECT_EQ(ProfilesFN::ProfileNames().size(), 4);
    EXPECT_EQ(cProfiles().NumberProfiles(), 4);
    EXPECT_EQ(ProfilesFN::DisplayCaption("Odd Name"), "kept");
    EXPECT_TRUE(ProfilesFN::WriteDescription("Prod-1", "Production"));
    EXPECT_EQ(cProfiles().GetProfileDescription("Prod-1"), "Production");
}

// A profile's folder is its name where the name can be one; a name that cannot gets a safe
// form of its own, never another profile's folder, and never a path out of "Profiles".
TEST(ProfilesFN, EachProfileHasAFolderOfItsOwn)
{
    // Pairs a name with whether it may be a profile key and which folder it gets. The two are
    // separate: ".hidden" is a valid key but still needs a different folder name.
    struct Case {
        const char* name;
        bool profile;
        const char* folder; // empty: a form of its own, checked below
    };
    const Case cases[] = {
        {"Studio", true, "Studio"},     {"Prod-1", true, "Prod-1"},     {"My Studio", true, "My Studio"},
        {"Caf\u00e9", true, "Caf\u00e9"}, {".hidden", true, ""},        {"a/b", false, ""},
        {"..", false, ""},              {"a\\b", false, ""},            {"  ", false, ""},
    };
    // Collects the folders seen so far, so that each case is also checked against those before it.
    QStringList folders;
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ProfilesFN::IsProfileKey(name), c.profile) << c.name;
        const QString folder = ProfilesFN::ProfileFolderName(name);
        if (*c.folder) {
            // Names that can serve as a folder are used unchanged, including blanks, hyphens and
            // accents.
            EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.name;
        } else {
            EXPECT_NE(folder, name) << c.name;
            EXPECT_FALSE(folder.startsWith('.')) << c.name;
        }
        // These checks hold for both kinds of name: the result is a single path part, without
        // separators, and differs from the earlier ones.
        EXPECT_FALSE(folder.isEmpty() || folder.contains('/') || folder.contains('\\')) << c.name;
        EXPECT_FALSE(folders.contains(folder)) << c.name;
        folders << folder;
    }
    // Simply dropping the slash would turn "a/b" into "ab" and make two names share one folder.
    EXPECT_NE(ProfilesFN::ProfileFolderName("a/b"), ProfilesFN::ProfileFolderName("ab"));
}

TEST(ProfilesFN, DeletingRemovesTheThreeSubtreesOnly)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Audiowall\\Profiles\\Studio\\Deep", "x", "1");
    s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Studio", "y", "2");
    // A neighbour under the same parent key, which has to survive the deletion of "Studio".
    s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Test", "y", "3");
    s.SetString(Hive::LocalMachine, ProfilesFN::ProfileRoot + "\\Studio\\FileLocations", "Data", "/x");

    // Lower case on purpose: the key is stored as "Studio" and must be found all the same.
    EXPECT_TRUE(ProfilesFN::DeleteProfile("studio"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, ProfilesFN::ProfileRoot + "\\Studio"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "SOFTWARE\\Velmora\\Audiowall\\Profiles\\Studio"));
    EXPECT_FALSE(s.KeyExists(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Studio"));
    EXPECT_TRUE(s.KeyExists(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Test"));
    EXPECT_EQ(StoredProfiles(), QStringList({"Test"}));
    // A name that is not plain never reaches the registry as a path.
    EXPECT_FALSE(ProfilesFN::DeleteProfile("..\\Test"));
    EXPECT_EQ(StoredProfiles(), QStringList({"Test"}));
}

TEST(ProfilesFN, LocationKindsOfTexts)
{
    // Replaces the check for network mounts, so the result does not depend on what is mounted on
    // the machine running the test.
    ProfilesFN::SetNetworkPathProbe([](const QString& path) { return path.startsWith("/mnt/net"); });
    struct Case { const char* text; const char* kind; };
    const Case cases[] = {
        {"", "localdrive"},
        {"\\\\server\\share\\db.mdb", "network"},
        {"\\\\host\\x;server=db1", "network"},
        {"Provider=SQLOLEDB;data source=db1", "server"},
        {"DRIVER={SQL Server};SERVER=x", "server"},
        {"Server=db;Database=x", "server"},
        {"/mnt/net/station/db.sqlite", "networkdrive"},
        {"file:///mnt/net/audio", "networkdrive"},
        {"/home/radio/db.sqlite", "localdrive"},
        {"C:\\Data\\db.mdb", "localdrive"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfilesFN::ClassifyLocation(c.text), c.kind) << c.text;
    // The probe would otherwise stay in place for the tests that follow.
    ProfilesFN::SetNetworkPathProbe(nullptr);
}

TEST(ProfilesFN, LookupOrderDiffersBetweenTheWindows)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    const QString location = "Software\\Velmora\\Corvane v3\\Profiles";
    const QString locations = location + "\\Studio\\FileLocations";
    // Both values are set on the same profile, so the result shows which one each window looks at
    // first: the chooser takes SQLServerConnection, the manager DatabaseConnect.
    s.SetString(Hive::LocalMachine, locations, "SQLServerConnection", "  Data Source=db1  ");
    s.SetString(Hive::LocalMachine, locations, "DatabaseConnect", "\\\\nas\\db");
    using ProfilesFN::LookupOrder;
    // The blanks around the stored text are trimmed before it is returned.
    EXPECT_EQ(ProfilesFN::LocationText(location, "Studio", LookupOrder::Chooser), "Data Source=db1");
    EXPECT_EQ(ProfilesFN::LocationKind(location, "Studio", LookupOrder::Chooser), "server");
    EXPECT_EQ(ProfilesFN::LocationKind(location, "Studio", LookupOrder::Manager), "network");

    // Blank values are passed over; the profile key's own values come next.
    s.SetString(Hive::LocalMachine, location + "\\Plain\\FileLocations", "DatabaseConnect", "   ");
    // Stored on the profile's key itself, not under FileLocations, where the only value is blank.
    s.SetString(Hive::LocalMachine, location + "\\Plain", "DatabasePath", "/srv/db.sqlite");
    EXPECT_EQ(ProfilesFN::LocationText(location, "Plain", LookupOrder::Manager), "/srv/db.sqlite");
    // A profile without any stored location is treated as local instead of failing.
    EXPECT_EQ(ProfilesFN::LocationKind(location, "Nothing", LookupOrder::Manager), "localdrive");
}

TEST(ProfilesFN, FolderDataLocationReadsEachProfilesSettingsFile)
{
    bftest::TempDataRoot root;
    const QString folder = root.File("products");
    ASSERT_TRUE(platform::IniFile::WriteString(folder + "/Studio/Settings.ini", "FileLocations", "Data", "\\\\nas\\audio"));
    ASSERT_TRUE(platform::IniFile::WriteString(folder + "/Server/Settings.ini", "Database", "Location", "Data Source=x"));
    // The file exists but holds none of the location entries, so the lookup falls back to a local
    // drive.
    ASSERT_TRUE(platform::IniFile::WriteString(folder + "/Empty/Settings.ini", "Other", "Key", "v"));
    using ProfilesFN::LookupOrder;
    EXPECT_EQ(ProfilesFN::LocationKind(folder, "Studio", LookupOrder::Manager), "network");
    EXPECT_EQ(ProfilesFN::LocationKind(folder, "Server", LookupOrder::Chooser), "server");
    EXPECT_EQ(ProfilesFN::LocationKind(folder, "Empty", LookupOrder::Chooser), "localdrive");
    // A profile name never climbs out of the folder.
    ASSERT_TRUE(platform::IniFile::WriteString(folder + "/Settings.ini", "Database", "Connect", "Data Source=y"));
    EXPECT_EQ(ProfilesFN::LocationText(folder + "/Studio", "..", LookupOrder::Chooser), "");
}

TEST(cProfiles, UnattendedChooserTakesTheSuggestion)
{
    // No script and nobody there: the chooser answers as its default button (OK) would.
    bftest::TempDataRoot root;
    // A script left over from another test would answer in place of the default, so its absence is
    // checked first.
    ASSERT_FALSE(ModalWindowFN::HasScript());
    SetMultiple(1);
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    cProfiles p;
    p.SetProfileName("Test");
    EXPECT_EQ(p.GetProfileName(), "Test");
    // "Gone" is not a stored profile, so there is nothing to preselect and the first one,
    // "Studio", is taken.
    p.SetProfileName("Gone");
    EXPECT_EQ(p.GetProfileName(), "Studio");
}
