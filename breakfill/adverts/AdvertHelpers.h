#pragma once

#include <QString>
#include <QVariant>

// The few helper-library operations the advert classes use, reached in one place.
namespace AdvertHelpers {

// VB arithmetic the results depend on.
double RoundHalfEven(double value);
double Clamp(double value, double low, double high);
// The number at the start of a text, as VB's Val reads it ("12ab" gives 12, "x" gives 0).
double Val(const QString& text);
// True, with the number, when the whole text (blanks around it allowed) is a number.
bool IsNumeric(const QString& text, double& number);
// True for a Null, missing or zero value.
bool IsEmptyValue(const QVariant& value);

// Day serials: whole days from 30 December 1899, the time of day as the fraction.
int Weekday(qint32 day);
double TodaySerial();
double NowSerial();
// A date-time as its column holds it, and back; false for a Null or a value that is no date.
QVariant ToStoredDate(double serial);
bool FromStoredDate(const QVariant& stored, double& serial);

// A length in seconds as the time helper's time text of a format; a date in the system's
// short date form.
QString FormatTime(double seconds, int format);
QString ShortDate(double serial);

// One trace line, written when tracing is on.
void Trace(const QString& text, int level = 5);
// "There was a problem " and what was being done, with the error's text when there is one:
// traced, and shown unless Silent.
void ReportError(const QString& what, const QString& errorText, bool silent);
void ReportProblem(const QString& what, const QString& errorText, bool silent);

// The directory: may the logged-in user change the advert database settings (true without
// a directory or a user), may the user edit a cart (false without them), and one event
// record under the application code; false when nothing was written.
bool MayChangeAdvertSettings();
bool CanEditCart(const QString& cart, bool prompt);
bool LogEvent(qint32 category, qint32 eventType, const QString& action, const QString& area, qint32 success);

// The program's title, for message boxes.
QString AppTitle();
// The ISO text of a date-time (yyyy-MM-ddTHH:mm:ss) and back; false for a text that is none.
QString ToIsoText(double serial);
bool FromIsoText(const QString& text, double& serial);
// A number as text with "." whatever the locale, at most Decimals places, no trailing zeros.
QString NumberText(double value, int decimals);

} // namespace AdvertHelpers
