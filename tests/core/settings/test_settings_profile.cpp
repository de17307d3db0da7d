/*
 * Checks how cCrvCore4Settings carries a named profile between its fields and the registry. A test
 * stores raw values through cRegistryFunctions and reads them back through LoadProfile and the
 * getters, or it sets fields, calls SaveProfile and looks at the raw values. The tests that touch
 * the store or the profile folders make a TempDataRoot first, so the settings object is built
 * after it and destroyed before it. LoadProfile also sets the global gProfileFolder, which some
 * tests look at. FillAwayFromDefaults and ExpectSameStoredFields form a pair for the round trip:
 * one sets up an object, the other compares it with a second one loaded from the store.
 */
#include "core/settings/CrvCoreGlobals.h"
#include "core/settings/cCrvCore4Settings.h"
#include "fixtures/CoreFixtures.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Joins the profile's own key and a section with one backslash, so key("Studio", "NPX") ends in
// "Studio\\NPX". The tests build the path here rather than asking the settings object, so a
// section that moves inside the object makes them fail.
QString key(const QString& profile, const QString& section)
{
    return CrvCorePaths::ProfileKey(profile) + "\\" + section;
}

// Every stored field away from its default.
void FillAwayFromDefaults(cCrvCore4Settings& s)
{
    s.SetOnlyLoggedInUsersCanQuit(false);
    s.SetAllowLoginBySecurityKey(false);
    s.SetAllowUsersToCustomise(false);
    s.SetEnableLegacyKeys(true);
    s.SetStartupMessage("Good morning, Studio 2");
    s.SetStartupMessageIcon(3);
    s.SetSocialAllowManualPosts(true);
    s.SetProcessPriority(ppAboveNormal);
    s.SetAllowCOMMControl(4);
    s.SetAllowTCPControl(true);
    s.SetDisplayArtistInternetLinks(false);
    s.SetAudioPlayOnPreview(true);
    s.SetStartupAttemptAutoLogin(true);
    s.SetAllowAutoBackups(false);
    s.SetStartupOpenStationDatabase(osdSpecified);
    s.SetDefaultStationDatabase("Corvane4");
    s.SetNPXAddress("npx-box");
    s.SetNPXPort(7);
    s.SetNPXAllowManualUpdate(true);
    s.SetNPXShowAdvertsEnding(true);
    s.SetNPXShowHDItemsNow(false);
    s.SetNPXShowSongsNext(false);
    s.SetNPXShowVoiceLinksNext(true);
    // A negative count shows that the sign survives being stored as a DWORD.
    s.SetNPXShowNextItemsCount(-12);
    s.SetCreateAdvertRecLogs(false);
    s.SetLogGOPressesInDirectory(true);
    s.SetShowSongLinkTypes(true);
    s.SetShowItemRecentHistory(false);
    s.SetDisplayOptimiseForTouchScreen(true);
    s.SetDisplayWideTabButtons(true);
    s.SetDisplayDualOnSingleScreen(true);
    s.SetViewMenuSource(vmsLocal);
    s.SetMainTabsOrder("5|4|3|2|1");
    s.SetUseDashboard(false);
    s.SetDisplayLogButtonBar(false);
    s.SetDashboardDisplayWaveForm(false);
    s.SetFollowLogWhenNotOnAir(true);
    s.SetDisplayLogInformationPanel(true);
    s.SetDisplayHourDurationAsGap(false);
    s.SetOnlyAllowEditCurrentHourWhenOnAir(false);
    s.SetDisplayWaveFormInSegueEditor(false);
    s.SetWarnBeforePlayInSegEditMiniMode(true);
    s.SetAlwaysUsePopoutEditor(false);
    s.SetDisplaySegueEditorInPlayersBar(true);
    s.SetDisplayWaveFormInPlayerSegEditor(true);
    s.SetAudiowallRefreshInterval(45);
    s.SetAudiowallSingleClickPlay(true);
    s.SetAudiowallTopJumpType(jtShared);
    s.SetAudiowallAllowDockedPad(false);
    s.SetAudiowallAllowDockedICs(false);
    s.SetAudiowallDisplayWidePad(true);
    s.SetAudiowallDisplayRecentPlaysMode(2);
    // The duration is in seconds: 5400 is an hour and a half.
    s.SetAudiowallDisplayRecentPlaysDuration(5400);
    s.SetTimeSourceType(tstGalleonBar);
    // The quotes belong to the value, so the round trip also covers text with quotes and an equals
    // sign in it.
    s.SetTimeSourceConfiguration("Port=\"3\"");
    // The mixer type has to be set here. Without a mixer SaveProfile and LoadProfile pass over the
    // other mixer values, and the mixer fields below would not come back.
    s.SetMixerType(mitMXB);
    s.SetMixerConfiguration("Address=\"desk:6890\"");
    s.SetMixerShowMicLive(false);
    s.SetMixerRestorePreviewOnFaderClose(false);
    s.SetMixerRecueOnButton(true);
    s.SetMixerRecuePreviewOnButton(false);
    s.SetOnAirControlMode(oacAdvanced);
    s.SetOnAirControlTakeAtLogStart(true);
    s.SetOnAirControlSimpleLock(false);
    s.SetOnAirControlAdvancedReleaseMode(1);
    s.SetOnAirControlAdvancedReleaseDuration(25);
    s.SetOnAirControlAdvancedRequestMode(2);
    // 4.25 has an exact binary form, so the round trip can compare the floats for equality and
    // expect exactly "4.25" as the stored text.
    s.SetSetupWizardVersion(4.25f);
}

// Relies on the names a and b of the function below, which is why it is undefined straight after
// it. The field's name goes into the failure message, since several checks share a source line.
#define EXPECT_SAME(field) EXPECT_EQ(a.field(), b.field()) << #field
// Compares through the getters and carries on after a difference, so one run lists every field in
// the list that was lost. Nothing ties this list to the class: a new stored field has to be added
// here and given a value in FillAwayFromDefaults, or the round trip will not notice when it is
// dropped.
void ExpectSameStoredFields(const cCrvCore4Settings& a, const cCrvCore4Settings& b)
{
    EXPECT_SAME(OnlyLoggedInUsersCanQuit); EXPECT_SAME(AllowLoginBySecurityKey); EXPECT_SAME(AllowUsersToCustomise);
    EXPECT_SAME(EnableLegacyKeys); EXPECT_SAME(StartupMessage); EXPECT_SAME(StartupMessageIcon);
    EXPECT_SAME(SocialAllowManualPosts); EXPECT_SAME(ProcessPriority); EXPECT_SAME(AllowCOMMControl);
    EXPECT_SAME(AllowTCPControl); EXPECT_SAME(DisplayArtistInternetLinks); EXPECT_SAME(AudioPlayOnPreview);
    EXPECT_SAME(StartupAttemptAutoLogin); EXPECT_SAME(AllowAutoBackups); EXPECT_SAME(StartupOpenStationDatabase);
    EXPECT_SAME(DefaultStationDatabase); EXPECT_SAME(NPXAddress); EXPECT_SAME(NPXPort); EXPECT_SAME(NPXAllowManualUpdate);
    EXPECT_SAME(NPXShowAdvertsEnding); EXPECT_SAME(NPXShowHDItemsEnding); EXPECT_SAME(NPXShowLinksEnding);
    EXPECT_SAME(NPXShowSongsEnding); EXPECT_SAME(NPXShowVoiceLinksEnding); EXPECT_SAME(NPXShowAdvertsNow);
    EXPECT_SAME(NPXShowHDItemsNow); EXPECT_SAME(NPXShowLinksNow); EXPECT_SAME(NPXShowSongsNow);
    EXPECT_SAME(NPXShowVoiceLinksNow); EXPECT_SAME(NPXShowAdvertsNext); EXPECT_SAME(NPXShowHDItemsNext);
    EXPECT_SAME(NPXShowLinksNext); EXPECT_SAME(NPXShowSongsNext); EXPECT_SAME(NPXShowVoiceLinksNext);
    EXPECT_SAME(NPXShowNextItemsCount); EXPECT_SAME(CreateAdvertRecLogs); EXPECT_SAME(LogGOPressesInDirectory);
    EXPECT_SAME(ShowSongLinkTypes); EXPECT_SAME(ShowItemRecentHistory); EXPECT_SAME(DisplayOptimiseForTouchScreen);
    EXPECT_SAME(DisplayWideTabButtons); EXPECT_SAME(DisplayDualOnSingleScreen); EXPECT_SAME(ViewMenuSource);
    EXPECT_SAME(MainTabsOrder); EXPECT_SAME(UseDashboard); EXPECT_SAME(DisplayLogButtonBar);
    EXPECT_SAME(DashboardDisplayWaveForm); EXPECT_SAME(FollowLogWhenNotOnAir); EXPECT_SAME(DisplayLogInformationPanel);
    EXPECT_SAME(DisplayHourDurationAsGap); EXPECT_SAME(OnlyAllowEditCurrentHourWhenOnAir);
    EXPECT_SAME(DisplayWaveFormInSegueEditor); EXPECT_SAME(WarnBeforePlayInSegEditMiniMode);
    EXPECT_SAME(AlwaysUsePopoutEditor); EXPECT_SAME(DisplaySegueEditorInPlayersBar);
    EXPECT_SAME(DisplayWaveFormInPlayerSegEditor); EXPECT_SAME(AudiowallRefreshInterval);
    EXPECT_SAME(AudiowallSingleClickPlay); EXPECT_SAME(AudiowallTopJumpType); EXPECT_SAME(AudiowallAllowDockedPad);
    EXPECT_SAME(AudiowallAllowDockedICs); EXPECT_SAME(AudiowallDisplayWidePad);
    EXPECT_SAME(AudiowallDisplayRecentPlaysMode); EXPECT_SAME(AudiowallDisplayRecentPlaysDuration);
    EXPECT_SAME(TimeSourceType); EXPECT_SAME(TimeSourceConfiguration); EXPECT_SAME(MixerType);
    EXPECT_SAME(MixerConfiguration); EXPECT_SAME(MixerShowMicLive); EXPECT_SAME(MixerRestorePreviewOnFaderClose);
    EXPECT_SAME(MixerRecueOnButton); EXPECT_SAME(MixerRecuePreviewOnButton); EXPECT_SAME(OnAirControlMode);
    EXPECT_SAME(OnAirControlTakeAtLogStart); EXPECT_SAME(OnAirControlSimpleLock);
    EXPECT_SAME(OnAirControlAdvancedReleaseMode); EXPECT_SAME(OnAirControlAdvancedReleaseDuration);
    EXPECT_SAME(OnAirControlAdvancedRequestMode); EXPECT_SAME(SetupWizardVersion);
}
#undef EXPECT_SAME

// The locale the user might have, for the length of a test.
class LocaleScope {
public:
    // A default-made QLocale is a copy of the current default, and the member is initialised
    // before the body runs, so the old locale is kept before the new one takes its place.
    explicit LocaleScope(const QLocale& locale) : mPrevious(QLocale()) { QLocale::setDefault(locale); }
    // Runs on an early return too, so a failed ASSERT does not leave the German locale in force
    // for the tests that follow.
    ~LocaleScope() { QLocale::setDefault(mPrevious); }

private:
    QLocale mPrevious;
};

} // namespace

// Pins the state before any profile is loaded. It differs from the defaults LoadProfile gives: the
// view menu source is vmsLocal here and vmsShared after a load, the on-air mode oacNone here and
// oacSimple after it.
TEST(cCrvCore4Settings, NewObjectIsEmptyButAllowsStationDatabaseSettings)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    EXPECT_EQ(s.ViewMenuSource(), vmsLocal);
    EXPECT_EQ(s.OnAirControlMode(), oacNone);
    EXPECT_TRUE(s.MainTabsOrder().isEmpty());
    EXPECT_TRUE(s.AllowStationDatabaseSettings());
    // With no profile loaded the profile key is empty, so the section path starts with the bare
    // backslash. The value is written after the object was made and still seen, so HasControl
    // reads the store when it is called.
    cRegistryFunctions::SetRegistryDWORD(HKEY_CURRENT_USER, "\\OnAirControl", "HasControl", 1);
    EXPECT_TRUE(s.HasControl());
}

// Loading a name that has nothing stored succeeds. Several expected values differ from those of a
// fresh object, so a field that LoadProfile skipped would show up here.
TEST(cCrvCore4Settings, UnknownProfileLoadsTheDefaultsAndMakesItsFolder)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    ASSERT_TRUE(s.LoadProfile("Studio"));
    EXPECT_EQ(s.ProfileName(), "Studio");
    EXPECT_EQ(s.ProfileKey(), "Software\\Velmora\\Corvane v3\\Profiles\\Studio");
    EXPECT_EQ(s.ViewMenuSource(), vmsShared);
    EXPECT_EQ(s.OnAirControlMode(), oacSimple);
    EXPECT_EQ(s.ProcessPriority(), ppNormal);
    EXPECT_EQ(s.AudiowallRefreshInterval(), 20);
    EXPECT_EQ(s.MainTabsOrder(), "1|2|3|4|5");
    EXPECT_EQ(s.StartupMessageIcon(), 1);
    EXPECT_EQ(s.NPXShowNextItemsCount(), 1);
    EXPECT_EQ(s.OnAirControlAdvancedReleaseDuration(), 10);
    EXPECT_TRUE(s.OnlyLoggedInUsersCanQuit());
    EXPECT_FALSE(s.EnableLegacyKeys());
    // Loading a profile has two effects outside the object: it points the global profile folder at
    // the profile and creates that folder on disk.
    EXPECT_EQ(CrvCoreGlobals().gProfileFolder, CrvCorePaths::ProfileFolder("Studio"));
    EXPECT_TRUE(cFileFunctions::FolderExists(CrvCorePaths::ProfileFolder("Studio")));
}

// The name becomes part of a registry key and of a folder path, so an empty name or one with path
// separators must be turned down by loading and saving alike.
TEST(cCrvCore4Settings, EmptyOrPathLikeNamesAreRefused)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    for (const QString name : {"", "../../etc", "a/b"}) {
        EXPECT_FALSE(s.LoadProfile(name)) << name.toStdString();
        EXPECT_FALSE(s.SaveProfile(name)) << name.toStdString();
    }
    // A refused load must not leave its name behind in the object.
    EXPECT_TRUE(s.ProfileName().isEmpty());
}

// A German locale writes 4.25 as "4,25". The stored form has to stay the same under both locales,
// or a profile saved under one user's language would be misread under another's.
TEST(cCrvCore4Settings, StoredFormRoundTripsUnderTheCAndAGermanLocale)
{
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        bftest::TempDataRoot root;
        LocaleScope scope(locale);
        cCrvCore4Settings a;
        ASSERT_TRUE(a.LoadProfile("Studio"));
        FillAwayFromDefaults(a);
        ASSERT_TRUE(a.SaveProfile("Studio"));
        // Looks at the raw text as well, because a save and a load that both used the comma would
        // agree with each other and hide the mistake.
        EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "SetupWizard"), "Version"),
                  "4.25")
            << locale.name().toStdString();
        // A second object is loaded so that the values compared come from the store and not from
        // the memory of the first.
        cCrvCore4Settings b;
        ASSERT_TRUE(b.LoadProfile("Studio"));
        ExpectSameStoredFields(a, b);
    }
}

// Reading takes the number at the start of the text, always with a point. "4.5" gives 4.5, while
// in "4,5" the number ends at the comma and gives 4. "0" and "beta" yield no usable version, so
// the object keeps the one it had.
TEST(cCrvCore4Settings, VersionWrittenByAnotherLocaleIsReadByItsLeadingNumber)
{
    bftest::TempDataRoot root;
    LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
    struct Case { const char* stored; float expected; };
    for (const Case c : {Case{"4.5", 4.5f}, Case{"4,5", 4.0f}, Case{"0", 2.0f}, Case{"beta", 2.0f}}) {
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "SetupWizard"), "Version", c.stored);
        cCrvCore4Settings s;
        // Set before loading so that a kept value can be told apart from a loaded one: 2.0 must
        // still be there after "0" and "beta".
        s.SetSetupWizardVersion(2.0f);
        ASSERT_TRUE(s.LoadProfile("Studio"));
        EXPECT_FLOAT_EQ(s.SetupWizardVersion(), c.expected) << c.stored;
    }
}

// Two kinds of bad value are told apart. A message icon of 70000 falls back to its default 1 and
// leaves a trace line. An on-air mode of 100 becomes oacAdvanced, not the default oacSimple.
TEST(cCrvCore4Settings, OutOfRangeValueTakesItsDefaultWithATraceLineAndLoadingGoesOn)
{
    bftest::TempDataRoot root;
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "General"), "Startup.MessageIcon", 70000);
    // A good value beside the bad ones: it must still be loaded as 5, so one bad value does not
    // end the load.
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "NPX"), "ShowNext.ItemCount", 5);
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "OnAirControl"), "Mode", 100);
    // The capture has to exist before LoadProfile runs, as the trace lines are written during the
    // load.
    coretest::TraceCapture trace;
    cCrvCore4Settings s;
    ASSERT_TRUE(s.LoadProfile("Studio"));
    EXPECT_EQ(s.StartupMessageIcon(), 1);
    EXPECT_EQ(s.NPXShowNextItemsCount(), 5);
    EXPECT_EQ(s.OnAirControlMode(), oacAdvanced);
    EXPECT_TRUE(trace.Text().contains("Startup.MessageIcon (70000) is out of range")) << trace.Text().toStdString();
    EXPECT_TRUE(trace.Text().contains("Finished Loading Profile Studio"));
}

// Values outside 1 to 3 move to the nearer end instead of falling back to a default: 0 becomes 1,
// 7 becomes 3, and 2 stays as it is.
TEST(cCrvCore4Settings, TopJumpTypeIsLimitedToItsThreeKinds)
{
    bftest::TempDataRoot root;
    // Only the first entry names std::pair. The list's element type is deduced from it and the
    // other braces convert to it.
    for (const auto& [stored, loaded] : {std::pair{0, 1}, {7, 3}, {2, 2}}) {
        cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "Audiowall"), "TopJumpType", stored);
        cCrvCore4Settings s;
        ASSERT_TRUE(s.LoadProfile("Studio"));
        EXPECT_EQ(s.AudiowallTopJumpType(), loaded) << stored;
    }
}

// While no mixer type is stored, loading leaves the mixer fields alone and saving writes none of
// the value checked here. Once a type is stored, the same profile loads them.
TEST(cCrvCore4Settings, MixerValuesOnlyWithAMixer)
{
    bftest::TempDataRoot root;
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "MixerInterface"), "RecueOnButton", 1);
    cCrvCore4Settings s;
    // The opposite of the loaded default, so a skipped field stays false and a loaded one turns
    // true.
    s.SetMixerShowMicLive(false);
    ASSERT_TRUE(s.LoadProfile("Studio"));
    EXPECT_FALSE(s.MixerShowMicLive());
    EXPECT_FALSE(s.MixerRecueOnButton());
    s.SetMixerRecuePreviewOnButton(true);
    ASSERT_TRUE(s.SaveProfile("Studio"));
    // Asks for the kind of the value, since reading it as a number could not tell an absent value
    // from a stored one equal to the fallback.
    EXPECT_EQ(platform::SettingsStore::Instance().Kind(platform::Hive::LocalMachine, key("Studio", "MixerInterface"),
                                                       "RecuePreviewOnButton"),
              platform::ValueKind::Missing);
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "MixerInterface"), "Type", 1);
    ASSERT_TRUE(s.LoadProfile("Studio"));
    EXPECT_TRUE(s.MixerShowMicLive());
    EXPECT_TRUE(s.MixerRecueOnButton());
}

// Saving under a second name writes a copy and nothing else. The loaded name and the global folder
// stay with "Studio", and no folder is made for "Backup", because LoadProfile is what makes
// folders.
TEST(cCrvCore4Settings, SavingUnderAnotherNameKeepsTheLoadedProfile)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    ASSERT_TRUE(s.LoadProfile("Studio"));
    s.SetNPXAddress("other");
    ASSERT_TRUE(s.SaveProfile("Backup"));
    EXPECT_EQ(s.ProfileName(), "Studio");
    EXPECT_EQ(CrvCoreGlobals().gProfileFolder, CrvCorePaths::ProfileFolder("Studio"));
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, key("Backup", "NPX"), "Address"), "other");
    EXPECT_FALSE(cFileFunctions::FolderExists(CrvCorePaths::ProfileFolder("Backup")));
    // The information panel is read and written under its two spellings: one value.
    s.SetDisplayLogInformationPanel(true);
    // The raw read below uses the spelling with V4 at its end, so a save that wrote the value
    // under the other spelling alone would fail.
    ASSERT_TRUE(s.SaveProfile("Studio"));
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, key("Studio", "LogEditing"),
                                                   "DisplayLogInformationPanelV4"),
              1);
}

// The object was never loaded and has no version of its own. Saving it must not write an empty
// version over the stored "3.5".
TEST(cCrvCore4Settings, UnsetVersionLeavesTheStoredOne)
{
    bftest::TempDataRoot root;
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "SetupWizard"), "Version", "3.5");
    cCrvCore4Settings s;
    ASSERT_TRUE(s.SaveProfile("Studio"));
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "SetupWizard"), "Version"), "3.5");
}

// Each query takes a numeric item type and answers from the field for that type and moment. Type 2
// follows the HD items, 4 the adverts, 7 the songs and 9 the voice links. Type 7 is allowed next
// but not now, because just the field for next was set.
TEST(cCrvCore4Settings, PublisherShowsTheTypesItsFieldsAllow)
{
    cCrvCore4Settings s;
    s.SetNPXShowHDItemsNow(true);
    s.SetNPXShowSongsNext(true);
    s.SetNPXShowVoiceLinksEnding(true);
    EXPECT_TRUE(s.CanBeDisplayedNow(2));
    EXPECT_FALSE(s.CanBeDisplayedNow(7));
    EXPECT_TRUE(s.CanBeDisplayedNext(7));
    EXPECT_TRUE(s.CanBeDisplayedApproachingEnd(9));
    s.SetNPXShowAdvertsNow(true);
    EXPECT_TRUE(s.CanBeDisplayedNow(4));
    EXPECT_FALSE(s.CanBeDisplayedNow(5));
    // A type that none of the fields set here stands for is not shown.
    EXPECT_FALSE(s.CanBeDisplayedNext(98));
}

// These setters write to the store at once: SaveProfile is not called, yet the values are there.
// HasControl is kept under the profile's key, while the last mode sits under a key with no profile
// name in it and so is shared by the user's profiles.
TEST(cCrvCore4Settings, PerUserValuesLiveInTheUsersHive)
{
    bftest::TempDataRoot root;
    cCrvCore4Settings s;
    ASSERT_TRUE(s.LoadProfile("Studio"));
    s.SetHasControl(true);
    s.SetLastTLWMode(3);
    s.SetLastTLWLogDatabase("Corvane4");
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, key("Studio", "OnAirControl"), "HasControl"), 1);
    EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, "Software\\Velmora\\Corvane v3\\Log\\Engine",
                                                   "LastMode"),
              3);
    // A second object proves that the values come from the user's hive and not from the first
    // object's fields.
    cCrvCore4Settings other;
    ASSERT_TRUE(other.LoadProfile("Studio"));
    EXPECT_TRUE(other.HasControl());
    EXPECT_EQ(other.LastTLWMode(), 3);
    EXPECT_EQ(other.LastTLWLogDatabase(), "Corvane4");
}

// On/off values stored as text read as the users' stored flags do: "True"/"False" in any case,
// a number (nonzero on); anything else takes the field's default.
TEST(cCrvCore4Settings, OnOffValuesStoredAsTextReadAsTheUsersFlagsDo)
{
    struct Case {
        const char* stored;
        std::optional<bool> read; // nothing: the default
    };
    // The blanks around " true " are ignored and "-1" counts as on because it is not zero. "yes"
    // and the empty text are neither word nor number, so the default applies.
    const Case cases[] = {{"True", true}, {"False", false}, {" true ", true}, {"FALSE", false}, {"1", true},
                          {"0", false},   {"-1", true},     {"yes", {}},      {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new store for each case, so no text from the case before is left in it.
        bftest::TempDataRoot root;
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "General"), "EnableLegacyKeys", c.stored);
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, key("Studio", "General"), "AllowUsersToCustomise",
                                              c.stored);
        cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, key("Studio", "OnAirControl"), "HasControl", c.stored);
        cCrvCore4Settings s;
        ASSERT_TRUE(s.LoadProfile("Studio"));
        // The three fields do not share a default: AllowUsersToCustomise is on and the other two
        // are off. "yes" therefore has to give both answers, which a fixed result for unreadable
        // text could not do.
        EXPECT_EQ(s.EnableLegacyKeys(), c.read.value_or(false));
        EXPECT_EQ(s.AllowUsersToCustomise(), c.read.value_or(true));
        EXPECT_EQ(s.HasControl(), c.read.value_or(false));
    }
}
