#pragma once

#include <QString>

class cCrvCore4Settings;

// The checks of the playout settings window, over what its controls hold, so they can be
// tested without a screen. Pages are numbered from 1 as they stand in the window.
namespace CorvaneSettingsFN {

enum enPage : int {
    pgGeneral = 1,
    pgAudiowall,
    pgStationDatabase,
    pgNPX,
    pgTabsView,
    pgOnAir,
    pgComputers,
    pgAdvanced,
    pgMixer,
};

QString PageCaption(int page);

// What the controls hold when OK is pressed.
struct tyPageValues {
    bool AllowCommControl = false;
    int CommControlPort = -1; // item data; -1 none selected
    bool StartupMessage = false;
    QString StartupMessageText;
    bool NPXDirect = false;
    QString NPXAddress;
    bool AdvancedOnAir = false;
    int ReleaseMode = -1;
    QString ReleaseDuration;
    bool StationDBSpecified = false;
    QString StationDBFileName;
    bool ShowRecentPlays = false;
    bool RecentByDuration = true;
    QString RecentMultiple;
    QString RecentDuration;
    bool RefreshInterval = false;
    QString RefreshIntervalText;
    bool TimeSync = false;
    int TimeSource = -1;
    int RadioClockPort = -1;
    bool MixerEnabled = false;
    int MixerType = -1;
    int MixerConnection = -1;
    QString MixerAddress;
};

struct tyRefusal {
    int Page = 0; // 0: no refusal
    QString Message;
};

// The first refusal of the checks, in the window's fixed order.
tyRefusal Check(const tyPageValues& v, bool allowStationDatabaseSettings);

// The checks that follow the question of both NPX-Direct and advanced on-air control.
tyRefusal CheckAfterQuestion(const tyPageValues& v, bool allowStationDatabaseSettings);

// The question asked when NPX-Direct and advanced on-air control are both chosen, and the
// note that both pages show about it.
QString BothNPXQuestion();
QString BothNPXNote();
QString PriorityQuestion(const QString& labelCaption);

// The number a box's text begins with (0 when none), rounded half to even.
qint32 NumberOf(const QString& text);

} // namespace CorvaneSettingsFN
