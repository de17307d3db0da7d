#pragma once

#include <QSqlDatabase>
#include <QtGlobal>
#include <array>

class QTableWidget;
class uStatusBar;

// Routines of the reports shared by several windows.
namespace Report_FN {

// What an item history is about; the item number's meaning follows the kind.
enum ItemHistoryKind : qint32 {
    ihkSong = 1,
    ihkSongTitle = 2,
    ihkArtist = 3,
    ihkArtistGroup = 4,
    ihkAlbum = 6,
    ihkLink = 9,
    ihkAdvert = 10,
    ihkCart = 11,
    ihkSongCategory = 101,
    ihkLinkCategory = 109,
    ihkSongAndArtists = 201,
};

struct CategoryPlayStats {
    qint32 Plays = 0;
    double FirstPlay = 0;
    double LastPlay = 0;
};

// Dates are day serials (0 for none). Arrays are indexed from 0 for the figures 1 to 3 and
// the categories 1 to 64.
struct ItemHistorySummary {
    double FirstPlay = 0;
    double LastPlay = 0;
    double LastPlayBefore = 0;
    double FirstPlayAfter = 0;
    std::array<double, 3> ArtistFirstPlay{};
    std::array<double, 3> ArtistLastPlay{};
    std::array<double, 3> ArtistLastPlayBefore{};
    std::array<double, 3> ArtistFirstPlayAfter{};
    std::array<qint32, 3> SongArtists{};
    std::array<CategoryPlayStats, 64> CategoryStats{};
};

// Grid colours of the hour cells (even and odd hours, weekdays and weekends) and the
// reference day's row.
namespace HistoryColours {
constexpr quint32 EvenHourWeekday = 0xE3E4F7; // as 0xRRGGBB
constexpr quint32 OddHourWeekday = 0xFFFFFF;
constexpr quint32 EvenHourWeekend = 0xD3D4E7;
constexpr quint32 OddHourWeekend = 0xDADADA;
constexpr quint32 ReferenceRow = 0x00FF00;
} // namespace HistoryColours

// Reads when the scheduled log places an item within a period and shows it: per day and
// hour in HourGrid (the caller's 25 columns below its header row 0),
// the time range, play count and average interval in panels 1 to 3 of SummaryBar, and per
// schedule category in CategoryGrid (6 columns below its header row). Any of the three may be null.
// ReferenceDate 0 becomes today at midnight (written back); the period is RangeStart to
// RangeEnd when both are usable, else the station database's history span (28 days without
// one) either side of ReferenceDate. A query the database refuses leaves the grids as far
// as they were filled and is reported through the error report.
ItemHistorySummary FillItemHistoryGrid(const QSqlDatabase& StationConnection, QTableWidget* HourGrid,
                                       QTableWidget* CategoryGrid, uStatusBar* SummaryBar, qint32 ItemKind,
                                       qint32 ItemId, bool WeekRows, double& ReferenceDate, qint32 SkipReference,
                                       bool ReferenceNearBottom, bool IncludeAll, double RangeStart, double RangeEnd);

// The average interval text: Round(hours / plays, 2) " hours (" Round(days / plays, 2) " days) ".
QString AverageIntervalText(qint64 hours, qint64 days, qint32 plays);
// Whole hours and days crossed between two day serials.
qint64 HoursBetween(double from, double to);
qint64 DaysBetween(double from, double to);

} // namespace Report_FN

// --- saved report settings -------------------------------------------------------------

#include <QDomDocument>
#include <QList>
#include <QString>

namespace Report_FN {

enum ReportType : qint32 {
    rtAudioReport = 0,
    rtPlayLogReport = 1,
    rtCopyrightReport = 2,
    rtClientReport = 3,
    rtAdvertReport = 4,
    rtScheduledLogReport = 5,
};

// One saved set of a report's settings.
struct ReportSettingsEntry {
    QString Name;
    QString LegacySettings;
    // The copyright report's own settings: a document of the set's own whose element is
    // "settings", so they live as long as the set; null for the other types.
    QDomDocument Settings;
    QString IconRef;
    // The copyright report's file of the set, as it was read (no folder); empty for the
    // legacy lists, whose sets are known by their place.
    QString File;
};

// Element 0 is an empty placeholder, the sets are elements 1 to the last; a list with no
// elements at all means "nothing".
using ReportSettingsList = QList<ReportSettingsEntry>;

QString ReportTypeName(qint32 Type, bool LowerFirst = false);
bool ReportUsesXmlSettings(qint32 Type);
// The folder holding every saved set: the playout system's shared folder and "Settings".
QString ReportSettingsRoot();
// The type's folder of XML sets (created when missing); empty for an unknown type.
QString ReportSettingsFolder(qint32 Type);
// The file of the set Name in that folder; empty when the name has no file-safe form. A
// file of another set whose name gives the same file-safe form is not reused: the new set
// gets a numbered file.
QString ReportSettingsXmlPath(qint32 Type, const QString& Name);
// The type's list file; empty for an unknown type.
QString ReportSettingsListPath(qint32 Type);

ReportSettingsList LoadXmlReportSettings(qint32 Type);
// The saved sets of the type, or its presets (stored) when it has no list file or an empty
// one. A file that cannot be read, or whose version companion is damaged, is read as far
// as it goes and left on disk as it is.
ReportSettingsList LoadReportSettingsList(qint32 Type, bool LegacyOnly = false);
// Stores the sets (element 0 is never written). The list file is replaced only once the
// new one is complete; a failure is reported to the user (unless Silent) and gives False.
bool SaveReportSettingsList(qint32 Type, const ReportSettingsList& List, bool Silent = false);
// Stores one set under a name asked for (unless NoPrompt); the name stored, "" when nothing was.
QString SaveReportSettingsAs(qint32 Type, const QString& Name, const QString& IconRef, const QString& LegacySettings,
                             const QDomDocument& Settings, bool NoPrompt);
// A copy of a "settings" element in a document of its own (null for a null element), which
// outlives the document the element was read from.
QDomDocument OwnSettingsDocument(const QDomElement& Settings);

// The rename and delete commands of the main window's trees; Index counts the sets from 1,
// and a File (of the copyright report) names the set instead, wherever it stands now; a
// set that is no longer there changes nothing. The new name is kept as typed. A refused
// name is said by message; False when nothing changed. A deleted set of the copyright
// report takes its file with it.
bool RenameReportSettings(qint32 Type, qint32 Index, const QString& NewName, const QString& File = {});
bool DeleteReportSettings(qint32 Type, qint32 Index, const QString& File = {});

// The checks every save path makes of a set name; the refusal's message, "" when good.
QString ReportNameProblem(const QString& Name, bool RefuseLeadingBracket);

// The presets of a type (with the placeholder), as stored when a type has no sets yet.
ReportSettingsList ReportSettingsPresets(qint32 Type);

} // namespace Report_FN
