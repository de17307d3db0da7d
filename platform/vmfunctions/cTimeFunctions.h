#pragma once

#include "platform/vmfunctions/tyDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The time helper object of the outside helper library: every date conversion of the
// program. Three forms meet here:
//  - tyDateTime: day serial (day 0 = 30 December 1899) and seconds of the day;
//  - a VB date: a double whose whole part is the day serial and whose fraction is the part
//    of the day (for days before day 0 the fraction still counts forward from midnight:
//    -1.25 is 29 December 1899, 06:00);
//  - QDate / QDateTime (local time).
// "Now" always comes from platform::Clock. Weekdays are 1 = Monday to 7 = Sunday.
class cTimeFunctions {
public:
    static constexpr qint32 SecondsPerDay = 86400;

    // --- now ----------------------------------------------------------------------------
    // The present moment as a record; universal time when utc is set.
    static tyDateTime NowDateTime(bool utc = false);
    static tyDateTime CurrentDateTime(bool utc = false) { return NowDateTime(utc); }
    // The present moment as a VB date.
    static double NowDate();
    // Seconds from when to now (negative while when lies in the future).
    static double SecondsSince(const tyDateTime& when);

    // --- records ------------------------------------------------------------------------
    static tyDateTime MakeDateTime(qint32 day, double seconds);
    // The record seconds later (earlier for negative), carried across midnight.
    static tyDateTime AddSeconds(const tyDateTime& value, double seconds);
    // a - b in seconds.
    static double Difference(const tyDateTime& a, const tyDateTime& b);
    static bool IsEarlier(const tyDateTime& a, const tyDateTime& b);
    static bool IsLater(const tyDateTime& a, const tyDateTime& b);
    static bool IsSame(const tyDateTime& a, const tyDateTime& b);
    // Hour of the day 0..23.
    static int Hour(const tyDateTime& value);
    // Week w of a day: 7 * w + 2 is the serial of that week's Monday.
    static qint32 WeekIndex(const tyDateTime& value);
    static qint32 WeekIndex(qint32 day);
    // 1 = Monday .. 7 = Sunday.
    static int Weekday(qint32 day);
    // "January".."December" (English, as the system's files hold them); empty otherwise.
    static QString MonthName(int month, bool abbreviated = false);

    // --- conversions --------------------------------------------------------------------
    // Day serial of a date; -1 for an invalid date.
    static qint32 DayNumber(int day, int month, int year);
    static qint32 DayFromDate(const QDate& date);
    static QDate DateFromDay(qint32 day);
    // VB date <-> record (seconds rounded to the millisecond).
    static tyDateTime FromDate(double vbDate);
    static double ToDate(const tyDateTime& value);
    static double DateFromDateTime(const tyDateTime& value) { return ToDate(value); }
    static void DateFromDateTime(const tyDateTime& value, double& date) { date = ToDate(value); }
    // QDateTime <-> record and VB date (the QDateTime's own clock time; no zone shift).
    static tyDateTime FromQDateTime(const QDateTime& value);
    static QDateTime ToQDateTime(const tyDateTime& value);
    static double QDateTimeToDate(const QDateTime& value);
    static QDateTime DateToQDateTime(double vbDate);
    // Date-time columns hold the VB date as a REAL: stored form is the value rounded to
    // the millisecond, so what is read back equals what was written.
    static double ToStoredDate(double vbDate);
    static double FromStoredDate(double stored);
    // A date normalised for comparison with stored dates.
    static double NormaliseDate(double vbDate) { return ToStoredDate(vbDate); }
    // Local time to universal time and back (the machine's zone).
    static tyDateTime LocalToUniversal(const tyDateTime& local, int option = 0);
    static tyDateTime UniversalToLocal(const tyDateTime& utc, int option = 0);
    // A file time stamp (as QFileInfo gives it) as a VB date in universal time.
    static double FileTimeToDate(const QDateTime& fileTime);
    static double FileTimeToDate(const tyDateTime& utcRecord) { return ToDate(utcRecord); }
    // "yyyy-MM-dd", "yyyy-MM-ddTHH:mm[:ss[.zzz]]", with an optional "Z" or "+hh:mm" zone
    // (then turned to universal time). ok is false for anything else (result empty).
    static tyDateTime ParseISODate(const QString& text, bool* ok = nullptr);

    // --- texts --------------------------------------------------------------------------
    // Seconds as text by format code:
    //   0 "mm:ss.hh"   1 "hh:mm:ss.hh"   2 "hh:mm:ss"   3 "mm:ss"   4 "hh:mm"
    //   12 "hh:mm:ss" (a time of day; the first two characters are the hour)
    //   14 "hh:mm:ss" (a time of day)   202 a duration "h:mm:ss" (no leading zero hour)
    // Hours are not wrapped at 24 (a length of 25 hours reads 25:00:00); minutes of the
    // "mm:ss" forms hold the whole minutes. Hundredths are rounded half to even; a
    // negative value is written with a leading "-". Unknown codes: format 2.
    static QString FormatTime(double seconds, int format = 2);
    static QString TimeText(double seconds, int format = 2) { return FormatTime(seconds, format); }
    // A record as text: "yyyy-MM-dd" then a blank and FormatTime(time, format);
    // format 0 the date alone. Empty for an empty record.
    static QString FormatDateTime(const tyDateTime& value, int format = 14);
    // A date-time by a VB pattern: d dd ddd dddd, m mm mmm mmmm (minutes after h or
    // before s), yy yyyy, h hh, n nn, s ss, AM/PM, "quoted" and \literal text. Names of
    // days and months (and ddddd / dddddd) come from the locale: pass QLocale::c() for
    // text that is stored or read by a machine (SQL literals, file names).
    static QString FormatDate(const QDateTime& value, const QString& vbPattern, const QLocale& locale = QLocale());

    // --- waiting ------------------------------------------------------------------------
    // Waits the seconds (measured by a monotonic timer, not the injectable clock), letting
    // windows repaint through the UI service unless processEvents is false.
    static void Pause(double seconds, bool processEvents = true);
};
