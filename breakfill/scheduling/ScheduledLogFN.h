#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QDate>
#include <QString>

class IScheduledLogItem;

// What the scheduler and the push agree on about the scheduled log, in one place.
namespace ScheduledLogFN {

// An advert break: a break item (type 4 or 14) that is not itself a pushed advert.
bool IsAdvertBreak(const IScheduledLogItem& item);
bool IsAdvertBreak(qint32 itemType, qint32 itemSubType, qint32 itemStatus);
// The break's time as both sides compare it: the stored time of day in whole seconds
// (halves to even), the value written into the advert log line and read back by the push.
float BreakSeconds(float storedTime);

// "yyyymmddhh" of an hour.
QString GetScheduledHourKey(const tyDateTime& hour);
qint64 HourKeyNumber(const tyDateTime& hour);

// Day serials (day 0 = 30 December 1899).
QDate DateOfDay(qint32 day);
qint32 DayOf(const QDate& date);
// The record as a day serial with the time as the fraction, as date-time columns hold it.
double ToSerial(const tyDateTime& when);
tyDateTime FromSerial(double serial);
tyDateTime AddSeconds(const tyDateTime& when, double seconds);
// Seconds from a to b (b - a).
double Difference(const tyDateTime& a, const tyDateTime& b);

// Texts of the logs: a date with a time of day ("yyyy-MM-dd hh:mm:ss"), the long and the
// short date of the system, a time of day "hh:mm", "hh:nn:ss".
QString DateTimeText(const tyDateTime& when);
QString LongDate(qint32 day);
QString ShortDate(qint32 day);
QString TimeOfDayText(float seconds);
QString ClockText(float seconds);
// "YYYY-MM-DDThh:nn:ss".
QString IsoText(const tyDateTime& when);

// Test hook for crash tests: with BREAKFILL_TEST_KILL set to "point:N" the process kills
// itself (SIGKILL) the N-th time it passes that point, so a test stops a run at an exact
// step of its progress whatever the machine's load. Unset or naming another point, it does
// nothing; set, it can only end the process reading it, as a kill from outside would.
// Points: "day-file-hour" (an hour's lines made for its day file, which is written once the
// day's hours are done), "push-hour-written" (an hour's adverts and times written, its
// transaction not yet committed), "push-hour-saved" (the hour's transaction committed),
// "push-day-saved" (the day's commit done).
// BREAKFILL_TEST_PAUSE, set the same way, stops the process (SIGSTOP) the N-th time it
// passes its point instead, so a test can change the world around it (stop a server)
// before it continues (SIGCONT).
void TestKillPoint(const char* point);

} // namespace ScheduledLogFN
