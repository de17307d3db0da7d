#pragma once

#include <QString>
#include <QVariantList>

class QIODevice;
class QTreeWidget;

// Writes the rows of a report's list to a delimited text file: comma-separated with quoted
// values, or tab-separated without quotes; one header line, then one line per row, each
// ended by CR LF.
namespace modListExport {

// ColumnOptions[k - 1] decides output column k: 0 (or missing) export, 1 leave out
// entirely, anything else keep the column empty. UseColumnPositions follows the order
// the user sees. True only when the whole file was written; a failure is reported once
// and leaves any earlier file of that name as it was.
bool ExportListViewReport(const QTreeWidget* ListView, const QString& FileName, const QString& Separator,
                          bool SelectedOnly, bool UseColumnPositions = false,
                          const QVariantList& ColumnOptions = {});

// The same onto an open device (the file form writes through this).
bool ExportListViewReportTo(const QTreeWidget* ListView, QIODevice& Out, const QString& Separator,
                            bool SelectedOnly, bool UseColumnPositions = false,
                            const QVariantList& ColumnOptions = {});

} // namespace modListExport

using modListExport::ExportListViewReport;
