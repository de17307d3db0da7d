#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QString>
#include <QtGlobal>

// Date conversions shared by several subsystems, and SQL text for the two dialects
// (file databases and database servers).
namespace modDates {

// "YYYY-MM-DDThh:nn:ss".
QString DateTimeToISODate(const tyDateTime& Value);
// The VB date of the record; -1 when either field is empty.
double DateTimeToDate(const tyDateTime& Value);
// "yyyy-MM-ddTHH:nn:ss", first turned to universal time with Convert; "Z" only with
// Convert and AddZone.
QString DateTimeToXMLDate(const tyDateTime& Value, bool Convert, bool AddZone);
// A scheduled-log hour key yyyymmddhh as the start of that hour.
tyDateTime LogTimeToDateTime(qint32 Value);
// A date literal: '20260105 09:07:03' for a server, #Jan 5 2026 09:07:03# for a file database.
QString FormatSQLDate(double Value, bool IsServer);
// Text for inside an SQL string literal or LIKE pattern: quotes doubled; "%" and "_"
// bracketed by dialect. Only for the LIKE patterns and literals the program builds;
// values of queries are bound as parameters.
QString EscapeSQLText(const QString& Text, bool IsServer, bool EscapeUnderscore);

} // namespace modDates

using modDates::DateTimeToDate;
using modDates::DateTimeToISODate;
using modDates::DateTimeToXMLDate;
using modDates::EscapeSQLText;
using modDates::FormatSQLDate;
using modDates::LogTimeToDateTime;
