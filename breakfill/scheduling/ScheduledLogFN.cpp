#include "breakfill/scheduling/ScheduledLogFN.h"

#include "platform/stationdb/IScheduledLogItem.h"

#include <QLocale>
#include <cmath>

namespace ScheduledLogFN {

namespace {
const QDate kDayZero(1899, 12, 30);
}

bool IsAdvertBreak(const IScheduledLogItem& item)
{
    const qint32 type = item.ItemType();
    if (type != IScheduledLogItem::TypeAdvert && type != IScheduledLogItem::TypeAdvertBreak)
        return false;
    return item.ItemSubType() != IScheduledLogItem::SubTypeAdvert &&
           (item.ItemStatus() & IScheduledLogItem::StatusAdvert) == 0;
}

float BreakSeconds(float storedTime)
{
    return static_cast<float>(std::nearbyint(static_cast<double>(storedTime)));
}

QDate DateOfDay(qint32 day)
{
    return kDayZero.addDays(day);
}

qint32 DayOf(const QDate& date)
{
    return static_cast<qint32>(kDayZero.daysTo(date));
}

double ToSerial(const tyDateTime& when)
{
    return when.Date + static_cast<double>(when.Time) / 86400.0;
}

tyDateTime FromSerial(double serial)
{
    tyDateTime t;
    double day = std::floor(serial);
    t.Date = static_cast<qint32>(day);
    t.Time = static_cast<float>(std::nearbyint((serial - day) * 86400.0 * 100.0) / 100.0);
    if (t.Time >= 86400.0f) {
        t.Date += 1;
        t.Time = 0;
    }
    return t;
}

tyDateTime AddSeconds(const tyDateTime& when, double seconds)
{
    double total = static_cast<double>(when.Time) + seconds;
    double days = std::floor(total / 86400.0);
    tyDateTime t;
    t.Date = when.Date + static_cast<qint32>(days);
    t.Time = static_cast<float>(total - days * 86400.0);
    return t;
}

double Difference(const tyDateTime& a, const tyDateTime& b)
{
    return (static_cast<double>(b.Date) - a.Date) * 86400.0 + (static_cast<double>(b.Time) - a.Time);
}

QString GetScheduledHourKey(const tyDateTime& hour)
{
    QDate d = DateOfDay(hour.Date);
    int h = static_cast<int>(std::floor(hour.Time / 3600.0f));
    return d.toString("yyyyMMdd") + QString("%1").arg(h, 2, 10, QChar('0'));
}

qint64 HourKeyNumber(const tyDateTime& hour)
{
    return GetScheduledHourKey(hour).toLongLong();
}

QString ClockText(float seconds)
{
    long s = static_cast<long>(std::floor(seconds));
    if (s < 0)
        s = 0;
    s %= 86400;
    return QString("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg((s / 60) % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

QString TimeOfDayText(float seconds)
{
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

} // namespace ScheduledLogFN
