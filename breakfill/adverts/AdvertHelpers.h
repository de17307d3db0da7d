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

// One trace line, written when tracing is on.
void Trace(const QString& text, int level = 5);

} // namespace AdvertHelpers
