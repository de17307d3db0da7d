#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// One day's advert log file held as its hours, so a run can replace the lines of the
// hours it schedules and keep every other hour's, writing the whole file through a
// temporary name. Lines are read as UTF-8 (Windows-1252 for older 8-bit files) and written
// as UTF-8 with CR LF.
class AdvertLogFile {
public:
    // A missing file reads as an empty one. False when it exists and cannot be read.
    bool Load(const QString& path);
    // Writes every hour in order, atomically. False when the file cannot be written; the
    // old file is then left as it was.
    bool Save();
    // Deletes the file; true when it is gone afterwards.
    bool Remove();

    bool IsEmpty() const { return mGroups.empty(); }
    bool HasHour(int hour) const;
    void RemoveHour(int hour);
    // Puts the hour's lines in its place among the hours (replacing any it had).
    void SetHour(int hour, const QStringList& lines);
    // Writes the hour: appended when every hour in the file comes before it (the usual
    // walk through a day), else the whole file rewritten through a temporary name.
    bool WriteHour(int hour, const QStringList& lines);
    // Writes the hours (ascending) as WriteHour would one after another, in one go: appended
    // when every hour in the file comes before the first, else the whole file rewritten.
    bool WriteHours(const std::vector<std::pair<int, QStringList>>& hours);
    QStringList Lines() const;
    QString LastError() const { return mLastError; }
    // The file read ended in a cut-off line (left out): it needs writing again.
    bool Torn() const { return mTorn; }

    // Reads a text file's lines, dropping carriage returns; nothing when it cannot be read.
    // Files are written a whole line at a time, so a last line with no line end was cut off
    // while it was written (the program stopped): it is left out, and Torn set.
    static bool ReadLines(const QString& path, QStringList& lines, QString* error = nullptr, bool* torn = nullptr);

private:
    struct Group {
        int hour = -1;
        QStringList lines;
    };
    QString mPath;
    std::vector<Group> mGroups;
    // The file on disk ends in a cut-off line: it is rewritten, never appended to.
    bool mTorn = false;
    QString mLastError;
};
