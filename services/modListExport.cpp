/*
 * Writes the top-level rows of a tree widget as separated text, header line first, to an open
 * device or to a file. Both entry points check for columns and rows, then writeAll fixes the
 * column order and sends each line through writeLine and writeBytes. A failing write is reported
 * to the user where it happens and false travels back up, so callers need not report it again. The
 * file version goes through QSaveFile, so the target is replaced only after all lines are written
 * and committed.
 */
#include "services/modListExport.h"

#include "services/modErrors.h"
#include "platform/ui/UiService.h"

#include <QHeaderView>
#include <QSaveFile>
#include <QTreeWidget>
#include <functional>
#include <vector>

namespace modListExport {

namespace {

// Both numbers have an entry in ErrorText's table, and that text is what the user reads in the
// report.
constexpr qint32 ErrDeviceIO = 57;
constexpr qint32 ErrPathFileAccess = 75;

bool hasRows(const QTreeWidget* list, bool selectedOnly)
{
    // Child items are not looked at. With selectedOnly, a list with rows but no selected one
    // counts as empty, and no file is made.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!selectedOnly || list->topLevelItem(i)->isSelected())
            return true;
    return false;
}

bool canExport(const QTreeWidget* list, bool selectedOnly)
{
    // The null test has to come first, as the other two use the list.
    return list && list->columnCount() > 0 && hasRows(list, selectedOnly);
}

// The list column (0-based) shown in each output column.
std::vector<int> columnOrder(const QTreeWidget* list, bool usePositions)
{
    std::vector<int> order;
    const int n = list->columnCount();
    for (int k = 0; k < n; ++k) {
        // logicalIndex names the list column shown at place k: with the last of three columns
        // dragged to the front, the order is 2, 0, 1. A negative answer falls back to k.
        int column = usePositions ? list->header()->logicalIndex(k) : k;
        order.push_back(column < 0 ? k : column);
    }
    return order;
}

int optionOf(const QVariantList& options, int k)
{
    // A list of options shorter than the columns is allowed; the missing ones count as 0, a normal
    // column.
    return k < options.size() ? options[k].toInt() : 0;
}

QString quoted(QString value, const QString& separator)
{
    // Double quotes become apostrophes so that a value cannot close its own quoting: 6" disc is
    // written as "6' disc". Tab-separated and empty values stay unquoted.
    value.replace('"', '\'');
    if (value.isEmpty() || separator == "\t")
        return value;
    return '"' + value + '"';
}

bool writeBytes(QIODevice& out, const QString& text, int column)
{
    const QByteArray bytes = text.toUtf8();
    // Fewer bytes taken than offered is a failure too, not only the -1 of an error.
    if (out.write(bytes) == bytes.size())
        return true;
    // Raise, report, clear: the order the error object expects, leaving no old error for a later
    // report.
    Err().Raise(ErrDeviceIO, out.errorString());
    ReportError("writing Column " + QString::number(column) + " from the Report to the file", ErrDeviceIO, false);
    Err().Clear();
    return false;
}

// Writes one line cell by cell; the first failing write is reported and ends the export.
bool writeLine(QIODevice& out, const std::vector<int>& order, const QVariantList& options,
               const QString& separator, const std::function<QString(int)>& valueOf)
{
    const int n = static_cast<int>(order.size());
    int lastWritten = 1;
    for (int k = 0; k < n; ++k) {
        // Options go by output place, not by list column, so they stay put when columns are
        // reordered. 0 writes the value, 1 leaves out the cell with its separator, and any other
        // number writes an empty cell.
        const int option = optionOf(options, k);
        if (option == 1)
            continue;
        QString cell;
        if (option == 0)
            cell = quoted(valueOf(order[static_cast<size_t>(k)]), separator);
        if (k < n - 1)
            cell += separator;
        if (!writeBytes(out, cell, k + 1))
            return false;
        lastWritten = k + 1;
    }
    // A failure on the line end is reported under the last column written, or column 1 when all
    // were left out.
    return writeBytes(out, "\r\n", lastWritten);
}

bool writeAll(const QTreeWidget* list, QIODevice& out, const QString& separator, bool selectedOnly,
              bool usePositions, const QVariantList& options)
{
    const std::vector<int> order = columnOrder(list, usePositions);
    const QTreeWidgetItem* header = list->headerItem();
    // The header line is written with selectedOnly as well, and its texts are not trimmed as the
    // cells are.
    if (!writeLine(out, order, options, separator,
                   [&](int column) { return header ? header->text(column) : QString(); }))
        return false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        if (selectedOnly && !item->isSelected())
            continue;
        if (!writeLine(out, order, options, separator,
                       [&](int column) { return item->text(column).trimmed(); }))
            return false;
    }
    return true;
}

} // namespace

// Out must already be open for writing and is left open. Lines written before a failure stay in
// it, unlike in the file version.
bool ExportListViewReportTo(const QTreeWidget* ListView, QIODevice& Out, const QString& Separator,
                            bool SelectedOnly, bool UseColumnPositions, const QVariantList& ColumnOptions)
{
    if (!canExport(ListView, SelectedOnly))
        return false;
    platform::Ui().SetWaitCursor(true);
    bool ok = writeAll(ListView, Out, Separator, SelectedOnly, UseColumnPositions, ColumnOptions);
    platform::Ui().SetWaitCursor(false);
    return ok;
}

bool ExportListViewReport(const QTreeWidget* ListView, const QString& FileName, const QString& Separator,
                          bool SelectedOnly, bool UseColumnPositions, const QVariantList& ColumnOptions)
{
    if (FileName.isEmpty() || !canExport(ListView, SelectedOnly))
        return false;
    platform::Ui().SetWaitCursor(true);
    // Writes go to a temporary file beside the target until commit() puts it in place.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        platform::Ui().SetWaitCursor(false);
        Err().Raise(ErrPathFileAccess, file.errorString());
        ReportError("opening the file " + FileName + " to export to", ErrPathFileAccess, false);
        Err().Clear();
        return false;
    }
    bool ok = writeAll(ListView, file, Separator, SelectedOnly, UseColumnPositions, ColumnOptions);
    if (ok && !file.commit()) {
        // The data only reaches the disk here; a failure now is the same write error.
        Err().Raise(ErrDeviceIO, file.errorString());
        ReportError("writing the file " + FileName + " to export to", ErrDeviceIO, false);
        Err().Clear();
        ok = false;
    }
    // Drops the temporary file, so an existing file of that name keeps its old content.
    if (!ok)
        file.cancelWriting();
    platform::Ui().SetWaitCursor(false);
    return ok;
}

} // namespace modListExport
