#include "breakfill/scheduling/ScheduledLogFN.h"

#include "platform/stationdb/IScheduledLogItem.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QLocale>
#include <cmath>
#include <csignal>
#include <cstdlib>

namespace ScheduledLogFN {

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
    int h = static_cast<int>(std::floor(hour.Time / 3600.0f));
    return d.toString("yyyyMMdd") + QString("%1").arg(h, 2, 10, QChar('0'));
}

qint64 HourKeyNumber(const tyDateTime& hour)
{
    return GetScheduledHourKey(hour).toLongLong();
}

QString ClockText(float seconds)
{
    return cTimeFunctions::FormatTime(seconds < 0 ? 0 : seconds, 2).left(8);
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

void TestKillPoint(const char* point)
{
    // Read once: "point:N"; anything else leaves the hook off.
    static const auto wanted = [] {
        const QByteArray text = qgetenv("BREAKFILL_TEST_KILL");
        const qsizetype colon = text.lastIndexOf(':');
        bool ok = false;
        const int n = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
        return std::make_pair(ok && n > 0 ? text.left(colon) : QByteArray(), n);
    }();
    static int passed = 0;
    if (wanted.first.isEmpty() || wanted.first != point || ++passed < wanted.second)
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::_Exit(137);
}

} // namespace ScheduledLogFN
