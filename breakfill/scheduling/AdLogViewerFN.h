#pragma once

#include <QString>
#include <vector>

// What the advert log viewer shows of a day file, read without a window.
namespace AdLogViewerFN {

struct Row {
    QString Time, Cart, Title, SchedulerRef, Notes;
    bool IsSeparator() const
    {
        return Time.isEmpty() && Cart.isEmpty() && Title.isEmpty() && SchedulerRef.isEmpty() && Notes.isEmpty();
    }
};

struct Display {
    std::vector<Row> Rows;
    // The row (from 1) of the first entry at or after the asked time; 0 for none.
    int FirstRow = 0;
    // Lines in none of the advert log layouts (another format, cut short): shown all the same.
    int ForeignLines = 0;
    // Why the file could not be read at all; "" when it could (or is missing or empty).
    QString Error;
};

// A day's advert log as rows: one per line, the break's time on its first row only, and an
// empty row between breaks; a line of no known layout shows what its columns hold. A
// missing or empty file gives no rows and no error.
Display ReadDayFile(const QString& path, qint32 cartOffset, double fromSeconds);

// True when the line is in one of the advert log layouts.
bool IsAdvertLogEntry(const QString& line);

// The message for a file that could not be read to its end; "" for none.
QString ProblemText(const Display& display, const QString& path);

// What an empty viewer says: before a log is asked for, and for a day whose log is missing
// (its adverts not scheduled yet) or holds no adverts. Day is the day as the viewer writes it.
constexpr const char* NothingAskedYet = "Choose a day and an hour, then press View to show that day's advert log.";
QString EmptyText(const QString& path, const QString& day);

} // namespace AdLogViewerFN
