#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Public enumerations and records of the playout-core library.

enum enProcessPriority : qint32 {
    ppNormal = 32,
    ppHigh = 128,
    ppIdle = 64,
    ppRealTime = 256,
    ppAboveNormal = 32768,
    ppBelowNormal = 16384,
};

enum enViewMenuSource : qint32 { vmsLocal = 0, vmsShared = 1, vmsStationDatabase = 2 };

enum enStartupOpenStationDatabase : qint32 { osdNo = 0, osdAsk = 1, osdSpecified = 2 };

enum enTimeSourceType : qint32 { tstNone = 0, tstGalleonBar = 1 };

enum enMixerType : qint32 { mitNone = 0, mitMXA = 1, mitMXB = 2 };

enum enOnAirControlMode : qint32 { oacNone = 0, oacSimple = 50, oacAdvanced = 100, oacAlways = 255 };

enum enJumpType : qint32 { jtLocal = 1, jtPersonal = 2, jtShared = 3 };

enum enViewItemType : qint32 { vitNone = 0, vitSeparator = 1, vitLocation = 2 };

// One item of the host's "View" menu.
struct tyViewItemInfo {
    enViewItemType ViewType = vitNone;
    QString ViewName;
    QString Location;
    bool operator==(const tyViewItemInfo&) const = default;
};

// Element 0 is never used; the items are 1 to n. No element at all: the folder is missing.
using tyViewItemList = std::vector<tyViewItemInfo>;

// Published for hosts; nothing in the library uses it.
struct tyCopyright {
    QString ProductTitle;
    QString MusicTitle;
    QString RecordLabel;
    QString RecordNumber;
    QString Composer;
    QString Performer;
    QString Publisher;
    QString CopyrightCode;
    float TotalDuration = 0;
    float MusicDuration = 0;
};
