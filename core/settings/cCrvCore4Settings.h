/*
 * Holds one profile's playout settings as plain fields in memory, plus a few per-user values with
 * accessors of their own. Two macros generate nearly the whole class: each use adds a getter, a
 * setter and a private member, so a setting is declared in one line. Callers load a profile, read
 * and set fields through these accessors, and call SaveProfile to store them; a generated setter
 * by itself stores nothing. The settings window works on such an object directly, so whatever it
 * writes back shows in the getters at once.
 */
#pragma once

#include "core/settings/CrvCoreTypes.h"

#include <QString>
#include <memory>

// A forward declaration is enough here, because the class names this type only inside a shared_ptr
// reference.
class IPlayoutSystem;

// Generates Name(), SetName() and mName. The braces value-initialise the member, so a bool starts
// false, a number 0 and a QString empty. SetName checks no range. The expansion ends under
// private:, so a declaration placed after a use of the macro is private unless it brings its own
// access label.
#define CRV_FIELD(Type, Name)                                                                                          \
public:                                                                                                                \
    Type Name() const { return m##Name; }                                                                              \
    void Set##Name(Type value) { m##Name = value; }                                                                    \
                                                                                                                       \
private:                                                                                                               \
    Type m##Name{};

// Like CRV_FIELD, but keeps the raw qint32 and casts it on reading. SetName takes any number, so
// the getter can return a value that matches no enumerator; a switch over it has to allow for
// that, as the settings window does with its default branches.
#define CRV_ENUM(Type, Name)                                                                                           \
public:                                                                                                                \
    Type Name() const { return static_cast<Type>(m##Name); }                                                           \
    void Set##Name(qint32 value) { m##Name = value; }                                                                  \
                                                                                                                       \
private:                                                                                                               \
    qint32 m##Name = 0;

// One named profile of playout settings, kept below the profile's key in the settings
// store. Made by its core object; setting a field changes only the object in memory.
class cCrvCore4Settings {
    // Opens the generated private members, such as mNPXPort, to this struct, so changing a field's
    // name or type can affect it as well as the callers of the accessors.
    friend struct CrvSettingsTable;

public:
    cCrvCore4Settings();

    // Loads the named profile (every stored value, or its default); False only for an
    // empty name or one that cannot name a folder. A stored value out of its range takes
    // that value's default, with a trace line, and loading goes on.
    bool LoadProfile(const QString& Profile);
    // Stores the fields under the named profile; the loaded profile stays the loaded one.
    bool SaveProfile(const QString& Profile);

    // Per-user values, read and written on every access.
    bool HasControl() const;
    void SetHasControl(bool value);
    qint32 LastTLWMode() const;
    void SetLastTLWMode(qint32 value);
    QString LastTLWLogDatabase() const;
    void SetLastTLWLogDatabase(const QString& value);

    // Whether the now-playing publisher shows a log item type now, next, approaching its end.
    bool CanBeDisplayedNow(qint32 ItemType) const;
    bool CanBeDisplayedNext(qint32 ItemType) const;
    bool CanBeDisplayedApproachingEnd(qint32 ItemType) const;

    // Opens the playout settings window on this profile; True when closed with OK.
    bool ShowSettingsDialog(const std::shared_ptr<IPlayoutSystem>& PlayoutSystem);

    QString ProfileKey() const { return mProfileKey; }

    // Bool fields listed in the settings window must keep this exact pair of signatures, bool
    // Name() const and void SetName(bool), because the window's option rows hold pointers to both
    // member functions.
    CRV_FIELD(QString, ProfileName)
    CRV_ENUM(enViewMenuSource, ViewMenuSource)
    CRV_FIELD(QString, MainTabsOrder)
    CRV_FIELD(bool, CreateAdvertRecLogs)
    CRV_FIELD(bool, LogGOPressesInDirectory)
    CRV_FIELD(bool, ShowSongLinkTypes)
    CRV_FIELD(bool, ShowItemRecentHistory)
    CRV_FIELD(bool, StartupAttemptAutoLogin)
    CRV_ENUM(enStartupOpenStationDatabase, StartupOpenStationDatabase)
    CRV_FIELD(QString, DefaultStationDatabase)
    CRV_FIELD(QString, StartupMessage)
    CRV_FIELD(qint16, StartupMessageIcon)
    CRV_FIELD(bool, OnlyLoggedInUsersCanQuit)
    CRV_FIELD(bool, AllowUsersToCustomise)
    CRV_FIELD(bool, EnableLegacyKeys)
    CRV_FIELD(bool, AllowLoginBySecurityKey)
    CRV_FIELD(bool, AllowAutoBackups)
    CRV_FIELD(bool, DisplayOptimiseForTouchScreen)
    CRV_FIELD(bool, DisplayDualOnSingleScreen)
    CRV_FIELD(bool, DisplayAllowAero)
    CRV_FIELD(bool, AudioPlayOnPreview)
    CRV_ENUM(enTimeSourceType, TimeSourceType)
    CRV_FIELD(QString, TimeSourceConfiguration)
    CRV_ENUM(enProcessPriority, ProcessPriority)
    CRV_ENUM(enMixerType, MixerType)
    CRV_FIELD(QString, MixerConfiguration)
    CRV_FIELD(qint16, AllowCOMMControl)
    CRV_FIELD(bool, AllowTCPControl)
    CRV_FIELD(bool, DisplayArtistInternetLinks)
    CRV_FIELD(bool, DisplayArtistInternetLinksInstant)
    CRV_FIELD(bool, UseDashboard)
    CRV_FIELD(bool, DashboardDisplayWaveForm)
    CRV_FIELD(bool, WarnBeforePlayInSegEditMiniMode)
    CRV_FIELD(bool, AlwaysUsePopoutEditor)
    CRV_FIELD(bool, DisplaySegueEditorInPlayersBar)
    CRV_FIELD(bool, OnlyAllowEditCurrentHourWhenOnAir)
    CRV_FIELD(bool, DisplayLogInformationPanel)
    CRV_FIELD(bool, DisplayHourDurationAsGap)
    CRV_FIELD(bool, DisplayWaveFormInSegueEditor)
    CRV_FIELD(bool, DisplayWaveFormInPlayerSegEditor)
    CRV_FIELD(QString, NPXAddress)
    CRV_FIELD(qint32, NPXPort)
    CRV_FIELD(bool, NPXAllowManualUpdate)
    CRV_FIELD(bool, NPXShowAdvertsEnding)
    CRV_FIELD(bool, NPXShowHDItemsEnding)
    CRV_FIELD(bool, NPXShowLinksEnding)
    CRV_FIELD(bool, NPXShowSongsEnding)
    CRV_FIELD(bool, NPXShowVoiceLinksEnding)
    CRV_FIELD(bool, NPXShowAdvertsNow)
    CRV_FIELD(bool, NPXShowHDItemsNow)
    CRV_FIELD(bool, NPXShowLinksNow)
    CRV_FIELD(bool, NPXShowSongsNow)
    CRV_FIELD(bool, NPXShowVoiceLinksNow)
    CRV_FIELD(bool, NPXShowAdvertsNext)
    CRV_FIELD(bool, NPXShowHDItemsNext)
    CRV_FIELD(bool, NPXShowLinksNext)
    CRV_FIELD(bool, NPXShowSongsNext)
    CRV_FIELD(bool, NPXShowVoiceLinksNext)
    CRV_FIELD(qint16, NPXShowNextItemsCount)
    CRV_ENUM(enOnAirControlMode, OnAirControlMode)
    CRV_FIELD(bool, OnAirControlTakeAtLogStart)
    CRV_FIELD(bool, OnAirControlSimpleLock)
    CRV_FIELD(qint32, OnAirControlAdvancedRequestMode)
    CRV_FIELD(qint32, OnAirControlAdvancedReleaseMode)
    CRV_FIELD(qint16, OnAirControlAdvancedReleaseDuration)
    CRV_FIELD(qint32, AudiowallRefreshInterval)
    CRV_FIELD(bool, AudiowallSingleClickPlay)
    CRV_ENUM(enJumpType, AudiowallTopJumpType)
    CRV_FIELD(bool, AudiowallAllowDockedPad)
    CRV_FIELD(bool, AudiowallDisplayWidePad)
    CRV_FIELD(bool, AudiowallAllowDockedICs)
    CRV_FIELD(qint32, AudiowallDisplayRecentPlaysMode)
    CRV_FIELD(qint32, AudiowallDisplayRecentPlaysDuration)
    CRV_FIELD(float, SetupWizardVersion)
    CRV_FIELD(bool, AllowStationDatabaseSettings)
    CRV_FIELD(bool, MixerShowMicLive)
    CRV_FIELD(bool, MixerRestorePreviewOnFaderClose)
    CRV_FIELD(bool, MixerRecueOnButton)
    CRV_FIELD(bool, MixerRecuePreviewOnButton)
    CRV_FIELD(bool, FollowLogWhenNotOnAir)
    CRV_FIELD(bool, DisplayWideTabButtons)
    CRV_FIELD(bool, DisplayLogButtonBar)
    CRV_FIELD(bool, SocialAllowManualPosts)

private:
    // Not made by the macros and without a setter, so outside code can read the key through
    // ProfileKey() but cannot point the object at another one.
    QString mProfileKey;
};

#undef CRV_FIELD
#undef CRV_ENUM
