#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

class IPlayoutSystem;
class IPlayoutSystemAudio;

// The settings string of the play-logs and copyright reports, what the options dialog shows
// of it, what a report window keeps of it, and the hotlist files of the on-air hour grid.
namespace PlayLogSettingsFN {

// The end of a day as a single-precision number of seconds.
constexpr float kEndOfDay = 86399.9921875f;

// The "played recently" periods, in list order, with their hours.
QList<QPair<QString, qint32>> RecentPeriods();
// The export formats of the copyright report, in list order (code = index), with their
// settings values.
QList<QPair<QString, QString>> ExportFormats();
// A settings value of CSVFormat as its code: 0 Generic (also anything unknown) to 4.
qint32 ExportFormatCode(const QString& value);
// The default file name of a UK PRS return.
QString PrsDefaultFileName();

// The value of a number at the start of a text, rounded half to even; 0 when there is none.
qint32 WholeNumber(const QString& text);

// The on-air hour grid: cell [day 0..6][hour 0..23] holds "A".."F", "*" or "".
using HourGrid = std::array<std::array<QString, 24>, 7>;

// What the options dialog shows.
struct Options {
    QString StartCart;
    QString EndCart;
    bool PlayedRange = false;
    qint32 RecentIndex = 0; // into RecentPeriods(); -1 none selected
    tyDateTime Start;
    tyDateTime End;
    bool Collate = false;
    bool IncludePreview = false;
    // Computer numbers with their names, in list order.
    QList<QPair<qint32, QString>> Computers;
    bool OnAirEnabled = false;
    std::array<QString, 6> References; // A..F
    HourGrid Grid;
    QString ReportSpecific;
    qint32 ExportFormat = -1; // code of ExportFormats(), -1 none
    QString ExportFileName;
};

// Fills the options from a string over the dialog's initial state (yesterday's range, the
// first period). The playout system names the computers (none are read without it).
Options ReadOptions(const QString& settings, const IPlayoutSystemAudio* audio, const IPlayoutSystem* playout,
                    bool exportOptions, const tyDateTime& initialStart, const tyDateTime& initialEnd);
// The new string after OK, built from empty.
QString WriteOptions(const Options& options, const IPlayoutSystemAudio* audio, bool exportOptions);
// The on-air block of the options (unescaped).
QString WriteOnAirBlock(const Options& options);

// What the options dialog's OK refuses: the message and the tab to show; empty when good.
struct Problem {
    QString Message;
    int Tab = 0;
    int Icon = 0; // message box icon style
    bool DateRange = false; // the date-range control says what is wrong itself
};
Problem CheckOptions(const Options& options);

// What a report window keeps of its settings.
struct ReportState {
    QString StartCart;
    QString EndCart;
    qint32 RecentHours = 24;
    tyDateTime PlayedStart{0, 0};
    tyDateTime PlayedEnd{0, 0};
    bool CollateByCart = false;
    bool IncludePreviewPlays = false;
    QString ComputerNumbers;
    QString OnAirBlock; // unescaped
};
ReportState DefaultState(const IPlayoutSystemAudio* audio);
void SetSettings(ReportState& state, const QString& settings, const IPlayoutSystemAudio* audio);
QString GetSettings(const ReportState& state, const IPlayoutSystemAudio* audio);
// The settings of the window that lists one cart's single plays of a collated report.
// The drill-down keeps the preview choice, so the single plays are the ones counted.
QString DrillDownSettings(const ReportState& state, const QString& cart);
// The settings the advert window's play history asks for: one cart over a range.
QString CartHistorySettings(const QString& cart, const tyDateTime& start, const tyDateTime& end);

// --- hotlists ------------------------------------------------------------------------
// The folder of hotlist files; "" without a playout system. Created when asked to.
QString HotlistFolder(const IPlayoutSystem* playout, bool create);
// The names of the saved hotlists.
QStringList HotlistNames(const QString& folder);
// The name less every "*", "\", "/", ":" and double quote.
QString CleanHotlistName(const QString& name);
QString HotlistFile(const QString& folder, const QString& name);
// Fills the grid from the hotlist; false (grid unchanged) when there is no such file.
bool LoadHotlist(const QString& folder, const QString& name, HourGrid& grid);
// Writes the grid under the cleaned name; false when nothing is left of the name or the
// file cannot be written.
bool SaveHotlist(const QString& folder, const QString& name, const HourGrid& grid);

} // namespace PlayLogSettingsFN
