/*
 * Keeps a profile's settings in the registry through one table that pairs each stored value with a
 * member, a default and any special rules. LoadProfile checks the name, moves the process to that
 * profile's key and folder, and walks the table to fill the members; SaveProfile walks the same
 * table to write them. Row order matters both ways: some rows depend on the mixer type read
 * earlier, and others are written out of turn. On-air control and the last log bypass the table
 * and go straight to the current user's registry at each call.
 */
#include "core/settings/cCrvCore4Settings.h"

#include "services/modDebug.h"
#include "services/modFiles.h"
#include "core/settings/CrvCoreGlobals.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <limits>
#include <variant>
#include <vector>

using S = cCrvCore4Settings;

// To add a stored setting, add a row: reading and writing both follow from it. The member's type
// picks the registry form, so changing the type changes what is stored.
struct CrvSettingsTable {
    // The flags are bits and may be combined. Mixer rows are used only while an MXA or MXB mixer
    // is chosen, JumpRange limits a loaded number to 1 to 3, and SavedLate moves the writing of a
    // row to a later place.
    enum Flag { None = 0, Mixer = 1, JumpRange = 2, SavedLate = 4 };
    using Member = std::variant<bool S::*, qint16 S::*, qint32 S::*, QString S::*, float S::*>;
    struct Row {
        const char* section;
        const char* name;
        Member member;
        // Serves whole numbers and flags, where anything but 0 means on; Load ignores it for text
        // and float members.
        qint32 def;
        int flags = None;
        const char* saveName = nullptr; // where the write uses another spelling
    };

    static const std::vector<Row>& Rows()
    {
        // Built once, at the first use. The MixerInterface Type row has to stay above the rows
        // flagged Mixer, which are judged by the type just loaded. The plain numbers match the
        // enumerations: 50 for the on-air mode is oacSimple, 1 for the View menu source is
        // vmsShared and 32 for the priority is ppNormal.
        static const std::vector<Row> rows = {
            {"General", "OnlyLoggedInUsersCanQuit", &S::mOnlyLoggedInUsersCanQuit, 1},
            {"General", "AllowLoginBySecurityKey", &S::mAllowLoginBySecurityKey, 1},
            {"General", "AllowUsersToCustomise", &S::mAllowUsersToCustomise, 1},
            {"General", "EnableLegacyKeys", &S::mEnableLegacyKeys, 0},
            {"General", "Startup.Message", &S::mStartupMessage, 0},
            {"General", "Startup.MessageIcon", &S::mStartupMessageIcon, 1},
            {"Social", "AllowManualPosts", &S::mSocialAllowManualPosts, 0},
            {"General", "ProcessPriority", &S::mProcessPriority, 32},
            {"General", "AllowCOMMControl", &S::mAllowCOMMControl, 0},
            {"General", "AllowTCPControl", &S::mAllowTCPControl, 0},
            {"General", "DisplayArtistInternetLinks", &S::mDisplayArtistInternetLinks, 1},
            {"Audio", "PlayOnPreview", &S::mAudioPlayOnPreview, 0},
            {"Directory", "Startup.AttemptAutoLogin", &S::mStartupAttemptAutoLogin, 0},
            {"Directory", "Backups.AllowAutoBackups", &S::mAllowAutoBackups, 1},
            {"StationDatabase", "Startup.OpenStationDatabase", &S::mStartupOpenStationDatabase, 0, SavedLate},
            {"StationDatabase", "Startup.Defaultv4StationDatabase", &S::mDefaultStationDatabase, 0, SavedLate},
            {"NPX", "Address", &S::mNPXAddress, 0},
            {"NPX", "Port", &S::mNPXPort, 0},
            {"NPX", "AllowManualUpdate", &S::mNPXAllowManualUpdate, 0},
            {"NPX", "ShowApproachingEnd.Adverts", &S::mNPXShowAdvertsEnding, 0},
            {"NPX", "ShowApproachingEnd.HDItems", &S::mNPXShowHDItemsEnding, 0},
            {"NPX", "ShowApproachingEnd.Links", &S::mNPXShowLinksEnding, 0},
            {"NPX", "ShowApproachingEnd.Songs", &S::mNPXShowSongsEnding, 0},
            {"NPX", "ShowApproachingEnd.VoiceLinks", &S::mNPXShowVoiceLinksEnding, 0},
            {"NPX", "ShowCurrent.Adverts", &S::mNPXShowAdvertsNow, 1},
            {"NPX", "ShowCurrent.HDItems", &S::mNPXShowHDItemsNow, 1},
            {"NPX", "ShowCurrent.Links", &S::mNPXShowLinksNow, 0},
            {"NPX", "ShowCurrent.Songs", &S::mNPXShowSongsNow, 1},
            {"NPX", "ShowCurrent.VoiceLinks", &S::mNPXShowVoiceLinksNow, 0},
            {"NPX", "ShowNext.Adverts", &S::mNPXShowAdvertsNext, 0},
            {"NPX", "ShowNext.HDItems", &S::mNPXShowHDItemsNext, 0},
            {"NPX", "ShowNext.Links", &S::mNPXShowLinksNext, 0},
            {"NPX", "ShowNext.Songs", &S::mNPXShowSongsNext, 1},
            {"NPX", "ShowNext.VoiceLinks", &S::mNPXShowVoiceLinksNext, 0},
            {"NPX", "ShowNext.ItemCount", &S::mNPXShowNextItemsCount, 1},
            {"Logging", "CreateAdvertRecLogs", &S::mCreateAdvertRecLogs, 1},
            {"Logging", "LogGOPressesInDirectory", &S::mLogGOPressesInDirectory, 0},
            {"Database", "ShowSongLinkTypes", &S::mShowSongLinkTypes, 0},
            {"Database", "ShowItemRecentHistory", &S::mShowItemRecentHistory, 1},
            {"Display", "OptimiseForTouchScreen", &S::mDisplayOptimiseForTouchScreen, 0},
            {"Display", "WideTabButtons", &S::mDisplayWideTabButtons, 0},
            {"Display", "DualOnSingleScreen", &S::mDisplayDualOnSingleScreen, 0},
            {"Display", "ViewMenuSource", &S::mViewMenuSource, 1},
            {"Display", "MainTabsOrder", &S::mMainTabsOrder, 0},
            {"LogEditing", "UseDashboard", &S::mUseDashboard, 1},
            {"LogEditing", "DisplayLogButtonBar", &S::mDisplayLogButtonBar, 1},
            {"LogEditing", "DashboardDisplayWaveForm", &S::mDashboardDisplayWaveForm, 1},
            {"LogEditing", "FollowLogWhenNotOnAir", &S::mFollowLogWhenNotOnAir, 0},
            {"LogEditing", "DisplayLogInformationPanelV4", &S::mDisplayLogInformationPanel, 0, None,
             "DisplayLogInformationPanelv4"},
            {"LogEditing", "DisplayHourDurationAsGap", &S::mDisplayHourDurationAsGap, 1},
            {"LogEditing", "OnlyAllowEditCurrentHourWhenOnAir", &S::mOnlyAllowEditCurrentHourWhenOnAir, 1},
            {"LogEditing", "DisplayWaveFormInSegueEditor", &S::mDisplayWaveFormInSegueEditor, 1},
            {"SegueEditor", "WarnBeforePlayInSegEditMiniMode", &S::mWarnBeforePlayInSegEditMiniMode, 0},
            {"SegueEditor", "AlwaysUsePopoutEditor", &S::mAlwaysUsePopoutEditor, 1},
            {"SegueEditor", "DisplayInPlayersBar", &S::mDisplaySegueEditorInPlayersBar, 0},
            {"SegueEditor", "DisplayWaveFormInPlayersBar", &S::mDisplayWaveFormInPlayerSegEditor, 0},
            {"Audiowall", "RefreshInterval", &S::mAudiowallRefreshInterval, 20},
            {"Audiowall", "SingleClickPlay", &S::mAudiowallSingleClickPlay, 0},
            {"Audiowall", "TopJumpType", &S::mAudiowallTopJumpType, 1, JumpRange},
            {"Audiowall", "AllowDockedPad", &S::mAudiowallAllowDockedPad, 1},
            {"Audiowall", "AllowDockedICs", &S::mAudiowallAllowDockedICs, 1},
            {"Audiowall", "DisplayWidePad", &S::mAudiowallDisplayWidePad, 0},
            {"Audiowall", "AudiowallDisplayRecentPlaysMode", &S::mAudiowallDisplayRecentPlaysMode, 0},
            {"Audiowall", "AudiowallDisplayRecentPlaysDuration", &S::mAudiowallDisplayRecentPlaysDuration, 0},
            {"TimeSource", "Type", &S::mTimeSourceType, 0},
            {"TimeSource", "Configuration", &S::mTimeSourceConfiguration, 0},
            {"MixerInterface", "Type", &S::mMixerType, 0},
            {"MixerInterface", "Configuration", &S::mMixerConfiguration, 0},
            {"MixerInterface", "ShowMicLive", &S::mMixerShowMicLive, 1, Mixer},
            {"MixerInterface", "RestorePreviewOnFaderClose", &S::mMixerRestorePreviewOnFaderClose, 1, Mixer},
            {"MixerInterface", "RecueOnButton", &S::mMixerRecueOnButton, 0, Mixer},
            {"MixerInterface", "RecuePreviewOnButton", &S::mMixerRecuePreviewOnButton, 1, Mixer},
            {"OnAirControl", "Mode", &S::mOnAirControlMode, 50},
            {"OnAirControl", "TakeAtLogStart", &S::mOnAirControlTakeAtLogStart, 0},
            {"OnAirControl", "SimpleLock", &S::mOnAirControlSimpleLock, 1},
            {"OnAirControl", "AdvancedReleaseMode", &S::mOnAirControlAdvancedReleaseMode, 2},
            {"OnAirControl", "AdvancedReleaseDuration", &S::mOnAirControlAdvancedReleaseDuration, 10},
            {"OnAirControl", "AdvancedRequestMode", &S::mOnAirControlAdvancedRequestMode, 0},
            {"SetupWizard", "Version", &S::mSetupWizardVersion, 0},
        };
        return rows;
    }

    static QString DefaultTabsOrder() { return "1|2|3|4|5"; }

    // Any other type, including 0 for none, counts as no mixer.
    static bool mixerOn(const S& s) { return s.mMixerType == mitMXA || s.mMixerType == mitMXB; }

    static void Load(S& s, const QString& key, const QString& profile)
    {
        for (const Row& r : Rows()) {
            // The type is already loaded at this point: a stored 1 lets the four Mixer rows
            // through, while a stored 0 passes over them and leaves their members as they were.
            if ((r.flags & Mixer) && !mixerOn(s))
                continue;
            const QString sub = key + "\\" + r.section;
            // The lambda is compiled for each member type in the variant, and the constexpr
            // branches keep only the code that fits that type.
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(s.*member)>;
                    if constexpr (std::is_same_v<T, QString>) {
                        // Only the tab order has a text default; other texts fall back to empty.
                        const QString def = QLatin1String(r.name) == QLatin1String("MainTabsOrder")
                                                ? DefaultTabsOrder()
                                                : QString();
                        s.*member = cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, sub, r.name, def);
                    } else if constexpr (std::is_same_v<T, float>) {
                        // Written with "." whatever the user's locale; Val reads it so.
                        const QString text = cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, sub, r.name);
                        const double v = cGeneralFunctions::Val(text);
                        // Only a positive number that fits a float is taken, so the cast cannot
                        // overflow; otherwise the member keeps its present value.
                        if (v > 0 && cGeneralFunctions::FitsSingle(v))
                            s.*member = static_cast<float>(v);
                    } else if constexpr (std::is_same_v<T, bool>) {
                        s.*member = cRegistryFunctions::GetRegistryFlag(HKEY_LOCAL_MACHINE, sub, r.name, r.def != 0);
                    } else {
                        const qint32 v = cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, sub, r.name, r.def);
                        if constexpr (std::is_same_v<T, qint16>) {
                            // The registry value has 32 bits. A stored 40000 cast straight to
                            // qint16 would turn into -25536, so the row's default is taken and the
                            // trace tells of it.
                            if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) {
                                DebugTrace("Profile " + profile + ": the stored " + QString(r.section) + "\\" + r.name
                                               + " (" + QString::number(v) + ") is out of range; using "
                                               + QString::number(r.def),
                                           5);
                                s.*member = static_cast<qint16>(r.def);
                            } else {
                                s.*member = static_cast<qint16>(v);
                            }
                        } else {
                            // With JumpRange a stored 0 becomes 1 and a stored 7 becomes 3. Only
                            // qint32 members get here, so the flag would have no effect on a
                            // qint16 row.
                            s.*member = (r.flags & JumpRange) ? cGeneralFunctions::Clamp(v, 1, 3) : v;
                        }
                    }
                },
                r.member);
        }
    }

    // Writes one row in the form Load reads back: floats as text, flags as 1 or 0, other numbers
    // as a DWORD. It looks at no flags of the row, so the caller has to filter first.
    static void saveRow(const S& s, const Row& r, const QString& key)
    {
        const QString sub = key + "\\" + r.section;
        const QString name = r.saveName ? r.saveName : r.name;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, QString>) {
                    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, sub, name, s.*member);
                } else if constexpr (std::is_same_v<T, float>) {
                    // Load accepts only positive floats, so others are not written and a value
                    // already in the registry stays.
                    if (s.*member > 0)
                        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, sub, name,
                                                              cGeneralFunctions::SingleText(s.*member));
                } else if constexpr (std::is_same_v<T, bool>) {
                    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, sub, name, s.*member ? 1 : 0);
                } else {
                    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, sub, name, static_cast<qint32>(s.*member));
                }
            },
            r.member);
    }

    static void Save(const S& s, const QString& key)
    {
        for (const Row& r : Rows()) {
            // Mixer rows are left out while no mixer is chosen, so values stored for them earlier
            // remain for when one is chosen again.
            if ((r.flags & SavedLate) || ((r.flags & Mixer) && !mixerOn(s)))
                continue;
            saveRow(s, r, key);
            // The two SavedLate rows are written straight after this one, before the Logging rows.
            // This rests on the exact names: if the row were renamed, removed or itself skipped,
            // the station database settings would no longer be saved.
            if (QLatin1String(r.section) == QLatin1String("NPX") && QLatin1String(r.name) == QLatin1String("ShowNext.ItemCount"))
                for (const Row& late : Rows())
                    if (late.flags & SavedLate)
                        saveRow(s, late, key);
        }
    }
};

cCrvCore4Settings::cCrvCore4Settings()
{
    // This flag has no row in the table, so loading or saving a profile leaves it alone.
    mAllowStationDatabaseSettings = true;
}

// Makes Profile the current one. The name is checked before anything changes, so after a refusal
// the earlier name, key and folder still stand. True means that the name was accepted, not that
// stored values were found.
bool cCrvCore4Settings::LoadProfile(const QString& Profile)
{
    DebugTrace("Loading Profile " + Profile, 5);
    if (Profile.isEmpty())
        return false;
    // The name becomes a folder below the common data folder.
    if (!modFiles::IsPlainFolderName(Profile)) {
        DebugTrace("Refused to load the profile name " + Profile + ": it cannot name a folder", 5);
        return false;
    }
    mProfileName = Profile;
    mProfileKey = CrvCorePaths::ProfileKey(Profile);
    // The folder is shared by the whole process, so View items from the local source follow this
    // profile from here on.
    CrvCoreGlobals().gProfileFolder = CrvCorePaths::ProfileFolder(Profile);
    cFileFunctions::CreateFolder(CrvCoreGlobals().gProfileFolder);
    CrvSettingsTable::Load(*this, mProfileKey, Profile);
    DebugTrace("Finished Loading Profile " + Profile, 5);
    return true;
}

// Writes the members under the given name, which may differ from the loaded one. The current name,
// key and folder are not switched, so saving under a new name makes a copy of the table's values.
bool cCrvCore4Settings::SaveProfile(const QString& Profile)
{
    DebugTrace("Saving Profile " + Profile, 5);
    if (Profile.isEmpty())
        return false;
    // The same rule as in LoadProfile, so a name that can be saved can also be loaded again.
    if (!modFiles::IsPlainFolderName(Profile)) {
        DebugTrace("Refused to save under the profile name " + Profile + ": it cannot name a key", 5);
        return false;
    }
    CrvSettingsTable::Save(*this, CrvCorePaths::ProfileKey(Profile));
    DebugTrace("Finished Saving Profile " + Profile, 5);
    return true;
}

namespace {

// Lies outside the profile keys, so the last mode and log database are shared by all of a user's
// profiles.
QString logEngineKey()
{
    return CrvCorePaths::ProductKey() + "\\Log\\Engine";
}

} // namespace

// Read afresh at each call, below the key of the profile last loaded, so LoadProfile has to come
// first. With nothing stored the answer is false.
bool cCrvCore4Settings::HasControl() const
{
    return cRegistryFunctions::GetRegistryFlag(HKEY_CURRENT_USER, mProfileKey + "\\OnAirControl", "HasControl", false);
}

// Written at once; SaveProfile plays no part in it.
void cCrvCore4Settings::SetHasControl(bool value)
{
    cRegistryFunctions::SetRegistryDWORD(HKEY_CURRENT_USER, mProfileKey + "\\OnAirControl", "HasControl", value ? 1 : 0);
}

qint32 cCrvCore4Settings::LastTLWMode() const
{
    return cRegistryFunctions::GetRegistryDWORD(HKEY_CURRENT_USER, logEngineKey(), "LastMode", 0);
}

void cCrvCore4Settings::SetLastTLWMode(qint32 value)
{
    cRegistryFunctions::SetRegistryDWORD(HKEY_CURRENT_USER, logEngineKey(), "LastMode", value);
}

QString cCrvCore4Settings::LastTLWLogDatabase() const
{
    return cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, logEngineKey(), "Database");
}

void cCrvCore4Settings::SetLastTLWLogDatabase(const QString& value)
{
    cRegistryFunctions::SetRegistryString(HKEY_CURRENT_USER, logEngineKey(), "Database", value);
}

// Maps an item type to its ShowCurrent setting. All three tests know the same five types and
// answer false for other numbers, such as 5, so a new type needs a case in each.
bool cCrvCore4Settings::CanBeDisplayedNow(qint32 ItemType) const
{
    switch (ItemType) {
    case 2: return mNPXShowHDItemsNow;
    case 3: return mNPXShowLinksNow;
    case 4: return mNPXShowAdvertsNow;
    case 7: return mNPXShowSongsNow;
    case 9: return mNPXShowVoiceLinksNow;
    default: return false;
    }
}

// The ShowNext settings are separate: by default type 2 passes as current but not as next.
bool cCrvCore4Settings::CanBeDisplayedNext(qint32 ItemType) const
{
    switch (ItemType) {
    case 2: return mNPXShowHDItemsNext;
    case 3: return mNPXShowLinksNext;
    case 4: return mNPXShowAdvertsNext;
    case 7: return mNPXShowSongsNext;
    case 9: return mNPXShowVoiceLinksNext;
    default: return false;
    }
}

// The five ShowApproachingEnd settings are off by default, so no type passes until one is turned
// on.
bool cCrvCore4Settings::CanBeDisplayedApproachingEnd(qint32 ItemType) const
{
    switch (ItemType) {
    case 2: return mNPXShowHDItemsEnding;
    case 3: return mNPXShowLinksEnding;
    case 4: return mNPXShowAdvertsEnding;
    case 7: return mNPXShowSongsEnding;
    case 9: return mNPXShowVoiceLinksEnding;
    default: return false;
    }
}
