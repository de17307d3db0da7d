/*
 * Turns log rows and date-times into the values that scheduling code compares and prints. Day and
 * serial conversions go straight to cTimeFunctions, while hour keys and log texts are built here
 * from DateOfDay and ClockText. The push finds an hour's rows by HourKeyNumber, picks out breaks
 * with IsAdvertBreak and matches them to day file lines by BreakSeconds.
 */
#include "breakfill/scheduling/ScheduledLogFN.h"

#include "platform/base/TestPoints.h"
#include "platform/stationdb/IScheduledLogItem.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QByteArray>
#include <QLocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace ScheduledLogFN {

bool IsAdvertBreak(const IScheduledLogItem& item)
{
    return IsAdvertBreak(item.ItemType(), item.ItemSubType(), item.ItemStatus());
}

bool IsAdvertBreak(qint32 type, qint32 subType, qint32 status)
{
    if (type != IScheduledLogItem::TypeAdvert && type != IScheduledLogItem::TypeAdvertBreak)
        return false;
    // The push gives its adverts a break's type too, so without this test they would be taken for
    // breaks to fill.
    return subType != IScheduledLogItem::SubTypeAdvert && (status & IScheduledLogItem::StatusAdvert) == 0;
}

float BreakSeconds(float storedTime)
{
    // For example, 3600.5 gives 3600 and 3601.5 gives 3602.
    return static_cast<float>(std::nearbyint(static_cast<double>(storedTime)));
}

QDate DateOfDay(qint32 day)
{
    return cTimeFunctions::DateFromDay(day);
}

qint32 DayOf(const QDate& date)
{
    return cTimeFunctions::DayFromDate(date);
}

double ToSerial(const tyDateTime& when)
{
    return cTimeFunctions::ToDate(when);
}

tyDateTime FromSerial(double serial)
{
    return cTimeFunctions::FromDate(serial);
}

tyDateTime AddSeconds(const tyDateTime& when, double seconds)
{
    return cTimeFunctions::AddSeconds(when, seconds);
}

double Difference(const tyDateTime& a, const tyDateTime& b)
{
    return cTimeFunctions::Difference(b, a);
}

QString GetScheduledHourKey(const tyDateTime& hour)
{
    QDate d = DateOfDay(hour.Date);
    // Rounds down, so 07:30 (27000 s) belongs to hour 7; the padding to "07" keeps keys in time
    // order.
    int h = static_cast<int>(std::floor(hour.Time / 3600.0f));
    return d.toString("yyyyMMdd") + QString("%1").arg(h, 2, 10, QChar('0'));
}

qint64 HourKeyNumber(const tyDateTime& hour)
{
    // 1 May 2024 at 07:30 builds up as 202405, 20240501, 2024050107, and must equal the text key's
    // number.
    const QDate d = DateOfDay(hour.Date);
    const int h = static_cast<int>(std::floor(hour.Time / 3600.0f));
    // Made as a number where the text is digits of fixed widths: a walk over a year asks
    // for thousands of keys.
    if (d.isValid() && d.year() >= 1000 && d.year() <= 9999 && h >= 0 && h <= 99)
        return ((qint64(d.year()) * 100 + d.month()) * 100 + d.day()) * 100 + h;
    // An invalid date formats as empty text, leaving only the hour digits.
    return GetScheduledHourKey(hour).toLongLong();
}

QString ClockText(float seconds)
{
    return cTimeFunctions::FormatTime(seconds < 0 ? 0 : seconds, 2).left(8);
}

QString TimeOfDayText(float seconds)
{
    // Cuts the seconds off without rounding: "07:59:59" gives "07:59".
    return ClockText(seconds).left(5);
}

QString DateTimeText(const tyDateTime& when)
{
    return DateOfDay(when.Date).toString("yyyy-MM-dd") + " " + ClockText(when.Time);
}

QString IsoText(const tyDateTime& when)
{
    return DateOfDay(when.Date).toString("yyyy-MM-dd") + "T" + ClockText(when.Time);
}

QString LongDate(qint32 day)
{
    return QLocale().toString(DateOfDay(day), QLocale::LongFormat);
}

QString ShortDate(qint32 day)
{
    return QLocale().toString(DateOfDay(day), QLocale::ShortFormat);
}

void TestKillPoint(const char* point)
{
    platform::TestPoint(point);
}

} // namespace ScheduledLogFN
