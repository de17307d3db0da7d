/*
 * Turns the filter choices of a directory history search into tests on log records, runs the
 * search, and formats or exports the resulting rows. The log itself narrows by time range and
 * application; Admits then checks the remaining filters on what comes back. A text filter is an
 * optional whose missing value means no restriction. Nothing is kept between calls apart from two
 * constant tables, so the functions need no set order.
 */
#include "breakfill/directory/DirectoryHistoryFN.h"

#include "services/cCSVFile.h"
#include "platform/directory/IDirectoryEventLog.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QTreeWidget>

namespace DirectoryHistoryFN {

const std::vector<tyApplication>& Applications()
{
    static const std::vector<tyApplication> apps = {
        {0, "All Applications", ""},
        {1, "Directory Contacts/Users", "Directory"},
        {2, "AudioWall", "Audiowall"},
        {64, "Cadenzo", "Cadenzo"},
        {4, "Corvane", "Corvane"},
        {8, "Pentrix", "Pentrix"},
        {16, "Quillane/Corvane News", "Quillane/Corvane News"},
    };
    return apps;
}

QString ApplicationText(qint32 code)
{
    // Code 0 is the filter list's entry for all applications, not an application a record can
    // name, so it is passed over: 64 gives "Cadenzo", while 0 and 3 both give "<Other>".
    for (const tyApplication& a : Applications())
        if (a.Code == code && code != 0)
            return a.ResultText;
    return "<Other>";
}

bool HasIcon(qint32 code)
{
    // This relies on the fallback text: a table row whose ResultText was "<Other>" would count as
    // having no icon.
    return ApplicationText(code) != "<Other>";
}

const std::vector<tyColumn>& Columns()
{
    static const std::vector<tyColumn> columns = {
        {"Time", "TIME", 2000},
        {"Application", "APPLICATION", 1100},
        {"Action", "ACTION", 2000},
        {"Login Name", "CURRENTUSERLOGIN", 1200},
        {"Notes", "NOTES", 2050},
        {"Computer", "COMPUTERNAME", 1200},
        {"PC Login", "WINDOWSLOGIN", 900},
        {"OK", "SUCCESS", 650},
    };
    return columns;
}

std::optional<QString> ComputerFilter(const QString& text)
{
    if (text.isEmpty() || text.startsWith('<'))
        return std::nullopt;
    // Upper-cased here because Admits upper-cases the record's name and then compares exactly.
    return text.toUpper();
}

std::optional<QString> LoginFilter(const QString& entry)
{
    // "jsmith - John Smith" becomes "JSMITH"; an entry without "-" is used whole. The result
    // always holds a value, so for no log-in restriction the caller leaves the filter unset.
    return entry.section('-', 0, 0).trimmed().toUpper();
}

std::optional<QString> NotesFilter(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Returned untrimmed, so spaces typed around a word are part of what is searched for.
    return text;
}

void SetEventTypes(tyFilters& f, int eventTypes)
{
    // A value outside the enum turns both flags off, and Admits then rejects every record.
    f.Normal = eventTypes == etAll || eventTypes == etNormal;
    f.System = eventTypes == etAll || eventTypes == etSystem;
}

tyDateTime RangeStart(const QDate& start)
{
    return {cTimeFunctions::DayFromDate(start), 0.0f};
}

tyDateTime RangeEnd(const QDate& end)
{
    // The largest single-precision value below 86400, so the range reaches the end of the day
    // without touching the next one.
    return {cTimeFunctions::DayFromDate(end), 86399.9921875f};
}

bool Admits(const IDirectoryEvent& e, const tyFilters& f)
{
    if (f.Action != -1 && e.ActionCode != f.Action)
        return false;
    // A record is of one kind or the other, and only the flag for its own kind is consulted.
    if (e.SystemEvent ? !f.System : !f.Normal)
        return false;
    if (f.Login && e.LoginName.toUpper() != *f.Login)
        return false;
    if (f.Computer && e.ComputerName.toUpper() != *f.Computer)
        return false;
    if (f.Notes && !e.Notes.contains(*f.Notes, Qt::CaseInsensitive))
        return false;
    return true;
}

std::vector<IDirectoryEvent> Search(const IDirectoryEventLog& log, const tyFilters& f)
{
    std::vector<IDirectoryEvent> kept;
    for (const IDirectoryEvent& e : log.Search(RangeStart(f.Start), RangeEnd(f.End), f.Application))
        if (Admits(e, f))
            kept.push_back(e);
    return kept;
}

QString TimeText(const IDirectoryEvent& e)
{
    return cTimeFunctions::FormatDateTime(e.DateTime(), 2);
}

QString SuccessText(qint32 success)
{
    return success == 1 ? "OK" : "FAIL!";
}

bool ExportCsv(const QTreeWidget* list, const QString& path, bool selectedOnly)
{
    if (!list)
        return false;
    cCSVFile csv;
    if (csv.CreateFile(path, true, QString(), ",") != cCSVFile::csvNoError)
        return false;
    QStringList header;
    for (int c = 0; c < list->columnCount(); ++c)
        header << list->headerItem()->text(c);
    bool ok = csv.WriteRecord(header) == cCSVFile::csvNoError;
    for (int r = 0; ok && r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        if (selectedOnly && !item->isSelected())
            continue;
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row << item->text(c);
        ok = csv.WriteRecord(row) == cCSVFile::csvNoError;
    }
    // CloseFile stands first so that the file is closed even after a failed write; with the
    // operands swapped, a false ok would skip it.
    return csv.CloseFile() && ok;
}

} // namespace DirectoryHistoryFN
