#pragma once

#include "platform/directory/IDirectoryEvent.h"
#include "platform/directory/IDirectoryEventLog.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class QTreeWidget;

// The directory history's filters, rows and export, without the window.
namespace DirectoryHistoryFN {

struct tyApplication {
    qint32 Code;
    const char* FilterText;
    const char* ResultText;
};
// In the order the filter list shows them.
const std::vector<tyApplication>& Applications();
// The text of an application code in the results, "<Other>" for an unknown one.
QString ApplicationText(qint32 code);
// Whether the code has its own icon (one of the six applications).
bool HasIcon(qint32 code);

struct tyColumn {
    const char* Caption;
    const char* Key;
    int Width; // twips
};
const std::vector<tyColumn>& Columns();

enum enEventTypes { etAll = 0, etNormal = 1, etSystem = 2 };

struct tyFilters {
    QDate Start, End;
    qint32 Application = 0;
    qint32 Action = -1;
    std::optional<QString> Computer; // upper case
    bool Normal = true, System = false;
    std::optional<QString> Login;    // upper case
    std::optional<QString> Notes;    // as typed
};

// The computer box's text as a filter: none when empty or starting with "<".
std::optional<QString> ComputerFilter(const QString& text);
// A log-in entry ("jsmith - John Smith") as a filter: the text before its first "-".
std::optional<QString> LoginFilter(const QString& entry);
std::optional<QString> NotesFilter(const QString& text);
void SetEventTypes(tyFilters& f, int eventTypes);

// The first and last instant of the range (the end day's 86399.9921875 seconds).
tyDateTime RangeStart(const QDate& start);
tyDateTime RangeEnd(const QDate& end);
// Whether a record found for the range and application passes the other filters.
bool Admits(const IDirectoryEvent& e, const tyFilters& f);
// The records of the log that pass, in the log's order.
std::vector<IDirectoryEvent> Search(const IDirectoryEventLog& log, const tyFilters& f);

QString TimeText(const IDirectoryEvent& e);
QString SuccessText(qint32 success);

// Writes the list's rows as comma-separated values (column captions first) through the
// CSV writer: only the selected rows when SelectedOnly. True when the whole file was written.
bool ExportCsv(const QTreeWidget* list, const QString& path, bool selectedOnly);

constexpr const char* ExportPathSetting = "DirectoryHistory.CSVExportPath";

} // namespace DirectoryHistoryFN
