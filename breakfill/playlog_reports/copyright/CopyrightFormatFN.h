#pragma once

#include <QString>
#include <QVariant>

// The user-defined format notation of the copyright report's columns, as station staff
// write it in saved reports ("dd/mm/yyyy", "hh:nn:ss", "#,##0.00", "0%;(0%);\N\i\l").
namespace CopyrightFormatFN {

// The value by a pattern: dates (a date-time, or a number taken as a day serial with the
// time as fraction) by date tokens, numbers by digit placeholders in up to three sections
// (positive; negative; zero), and the named formats ("Short Date", "Fixed", "Percent" ...).
// Ok is false, and the text empty, when the pattern cannot format the value.
QString FormatPattern(const QVariant& value, const QString& pattern, bool* ok = nullptr);

// A column's text: an empty format or a value that is no number or date-time gives its
// plain text; "time:" takes the value as seconds ("hh:mm:ss", "mm:ss.nn", ... or a date
// pattern over those seconds), "date:" and any other format use FormatPattern.
QString GetTextByFormat(const QVariant& value, const QString& format);

// A day serial as a date-time value (a wall-clock time: no zone is applied).
QVariant DateValue(double serial);

// True for the kinds that formats apply to: 16/32-bit integers, single, double, date-time.
bool IsNumberOrDate(const QVariant& value);

} // namespace CopyrightFormatFN
