#pragma once

#include "breakfill/playlog_reports/copyright/CopyrightReportModel.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// The station database row of a cart for the report's database columns.
namespace CopyrightDbFN {

// The items of a field list ("Songs.Composer", "Artists1.ArtistName AS ArtistName1",
// "ISRC") that name a column the table really has, looked up in the table's own record
// through the tables and aliases of the FROM clause; every other item is left out (and
// traced), so no text of a settings file reaches the query.
QString CheckedFieldList(const QSqlDatabase& db, const QString& fieldList, const QString& fromClause);

// The cart's row: Songs first, then Links, by HDReference; false when neither has it.
bool ReadCartRow(const QSqlDatabase& db, const tyCopyrightDbLists& lists, const QString& cart, QSqlRecord& row);

} // namespace CopyrightDbFN
