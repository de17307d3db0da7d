#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IStationDatabase;

// Advert reconciliation files: the plays of a play-logs report written as advert log lines,
// one file per day of play, where the station database keeps its advert logs.
namespace ReconciliationFN {

// The cells of one list row that a line is made of.
struct RecRow {
    QString PlayDateSort;
    QString PlayTime;
    QString HdRef;
    QString Description;
    QString PlayReference;
    QString PlayLengthSecs;
};

// The day of a row: its PLAYDATESORT read as a number, rounded half to even.
qint32 DayOf(const RecRow& row);
// The advert log line of a row (the long layout; the cart as a plain number).
QString LineOf(const RecRow& row, const QString& itemType);

// The rows grouped by day, days ascending, each day's rows in list order.
struct DayLines {
    qint32 Day = 0;
    QStringList Lines;
};
std::vector<DayLines> GroupByDay(const std::vector<RecRow>& rows, const QString& itemType);

// Writes each day's file once, through a temporary name: the old file is replaced only by
// a complete new one. False at the first day that could not be written (Failed names it).
bool WriteDayFiles(const std::vector<DayLines>& days, const std::function<QString(qint32 day)>& fileOfDay,
                   QString* failedFile = nullptr);

// The station database settings dialog, lent by the main window; unset, a user who is
// offered it cannot fill the folder in and the run ends.
using SettingsEditor = std::function<void(IStationDatabase& db)>;
void SetSettingsEditor(SettingsEditor editor);

// The whole run of the window's button, every outcome said to the user. A collated report's
// row stands for its cart: the day and time of its last play handled, reference "n/a" and
// length 0. True when the files were written.
bool GenerateReconciliationFiles(const std::vector<RecRow>& rows);

} // namespace ReconciliationFN
