#pragma once

#include "platform/playout/IPlayLogEntry.h"
#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <QStringList>
#include <vector>

// The play logs: one text file a day ("yyyy-MM-dd.plg") in the playout system's play-log
// folder, one line a play. Plays are appended as they happen; a line cut short by a crash
// is skipped when read.
class IPlayLogReader {
public:
    explicit IPlayLogReader(const QString& folder) : mFolder(folder) {}

    // The play-log files of the days from Start to End that exist, in day order.
    QStringList PlayLogFiles(qint32 startDay, qint32 endDay) const;
    // The plays from From to To (both included) that a report's settings string admits:
    //  Computers       "3,5,12": only plays on these computers (location numbers)
    //  IncludePreview  "1": also plays that were only previewed
    //  OnAirSettings   the on-air block: with OnAirEnabled only on-air plays, and where the
    //                  day line (Day1 Monday ... Day7 Sunday) has a letter A-F for the hour,
    //                  only plays on air with that OnAirReference1-6 station database.
    // The number of plays found; Entries then holds them in time order.
    qint32 Entries(const tyDateTime& from, const tyDateTime& to, const QString& settings,
                   std::vector<IPlayLogEntryPtr>& entries) const;

    // Writes a play to its day's file; false when the file cannot be written.
    bool AppendPlay(const IPlayLogEntry& play) const;
    QString FileName(qint32 day) const;
    QString Folder() const { return mFolder; }

    // Whether a report's settings admit a play.
    static bool Admits(const IPlayLogEntry& play, const QString& settings);

private:
    QString mFolder;
};
