/*
 * Translates the settings strings of the adverts report and the log report into dialog options and
 * back. Each reader starts from yesterday's range, then takes either a fixed period, held as an
 * index into a period list, or explicit dates, which it limits to an allowed span and widens to
 * whole hours. Each writer stores just one of the two forms, and its reader uses the keys found to
 * tell which. The dialog shows list positions while the text holds the codes or hours behind them,
 * so both directions must use the same lists.
 */
#include "breakfill/reports/ReportOptionsFN.h"

#include "services/modCommandLine.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <cmath>

namespace ReportOptionsFN {

namespace {

constexpr float kEndOfDay = 86399.99f;

qint32 Whole(const QString& text)
{
    const double v = cGeneralFunctions::Val(text);
    // Drops the fraction towards zero: "2.9" gives 2 and "-1.5" gives -1. The clamp keeps the
    // value inside 32 bits, because converting a larger double to qint32 is undefined; an infinite
    // or NaN value gives 0.
    return std::isfinite(v) ? static_cast<qint32>(std::clamp(std::trunc(v), -2.0e9, 2.0e9)) : 0;
}

qint32 Today()
{
    return static_cast<qint32>(std::floor(cTimeFunctions::NowDate()));
}

tyDateTime Clamped(const tyDateTime& t, const tyDateTime& lo, const tyDateTime& hi)
{
    // Both limits are themselves allowed: a time equal to one is returned unchanged.
    if (cTimeFunctions::IsEarlier(t, lo))
        return lo;
    if (cTimeFunctions::IsLater(t, hi))
        return hi;
    return t;
}

QString Param(const QString& settings, const char* key)
{
    return GetCommandLineParameter(settings, QString::fromLatin1(key));
}

// A whole-hour range as the date-range control holds it: the start at its hour, the end at
// its hour's last second.
tyDateTime HourStart(const tyDateTime& t)
{
    // For 14:35:20, or 52520 seconds, the division gives 14.58, the floor 14, and the result is
    // 50400, which is 14:00:00.
    return cTimeFunctions::MakeDateTime(t.Date, std::floor(t.Time / 3600.0) * 3600.0);
}
tyDateTime HourEnd(const tyDateTime& t)
{
    // The same 52520 seconds gives 50400 + 3599 = 53999, which is 14:59:59. An end of day of
    // 86399.99 becomes 86399.
    return cTimeFunctions::MakeDateTime(t.Date, std::floor(t.Time / 3600.0) * 3600.0 + 3599);
}

// A range of whole hours as its four keys (Prefix "StartD", "StartT", "EndD", "EndT").
QString WriteHourRange(QString text, const QString& prefix, const tyDateTime& start, const tyDateTime& end)
{
    // Rounding again on writing means times that did not come from a reader are stored as whole
    // hours too. The prefix is empty for adverts and "Date" for the log, giving keys such as
    // "DateStartD".
    const tyDateTime s = HourStart(start), e = HourEnd(end);
    text = cGeneralFunctions::SetNamedValue(text, prefix + "StartD", QString::number(s.Date));
    text = cGeneralFunctions::SetNamedValue(text, prefix + "StartT", cTimeFunctions::FormatTime(s.Time, 12));
    text = cGeneralFunctions::SetNamedValue(text, prefix + "EndD", QString::number(e.Date));
    return cGeneralFunctions::SetNamedValue(text, prefix + "EndT", cTimeFunctions::FormatTime(e.Time, 12));
}

} // namespace

QList<QPair<QString, qint32>> AdvertPeriods()
{
    // The number is the code stored under AvailableFixed and matches the Availability values of
    // AdvertsReportFN. It differs from the list position: position 0 holds code 1 and position 3
    // holds -1.
    return {{"Currently 'On-Air' Adverts", 1}, {"Adverts 'On-Air' soon", 2}, {"Old Adverts", 3}, {"All Adverts", -1}};
}

QList<QPair<QString, qint32>> LogHourPeriods()
{
    // The number is the period in hours as stored under DateSelection: a week is 7 * 24 = 168,
    // three months count as 90 days (2160) and a year as 365 (8760).
    return {{"in the next 24 hours", 24},   {"in the next 2 days", 48},    {"in the next week", 168},
            {"in the next 2 weeks", 336},   {"in the next 30 days", 720},  {"in the next 3 months", 2160},
            {"in the next 6 months", 4320}, {"in the next year", 8760}};
}

tyDateTime EarliestDate()
{
    return cTimeFunctions::MakeDateTime(36892, 0);
}

tyDateTime AdvertsLatestDate()
{
    return cTimeFunctions::MakeDateTime(54788, kEndOfDay);
}

tyDateTime LogLatestDate()
{
    // Ten years of 365 days from today, worked out at each call, so the limit moves forward with
    // the calendar.
    return cTimeFunctions::MakeDateTime(Today() + 3650, kEndOfDay);
}

AdvertsOptions ReadAdvertsOptions(const QString& settings, const IPlayoutSystemAudio* audio)
{
    AdvertsOptions o;
    o.Start = cTimeFunctions::MakeDateTime(Today() - 1, 0);
    o.End = cTimeFunctions::MakeDateTime(Today() - 1, kEndOfDay);
    o.CartStart = Param(settings, "HDStart").trimmed();
    if (o.CartStart.isEmpty() && audio)
        o.CartStart = audio->FirstCart();
    o.CartEnd = Param(settings, "HDEnd").trimmed();
    if (o.CartEnd.isEmpty() && audio)
        o.CartEnd = audio->LastCart();
    const qint32 code = Whole(Param(settings, "AvailableFixed"));
    // Any code other than 0 selects a fixed period and ends the reading here, leaving yesterday's
    // range in Start and End. A code not in the list leaves FixedIndex at its initial value.
    if (code != 0) {
        o.Fixed = true;
        const auto periods = AdvertPeriods();
        for (int i = 0; i < periods.size(); ++i)
            if (periods[i].second == code) {
                o.FixedIndex = i;
                break;
            }
        return o;
    }
    o.Start = Clamped(cTimeFunctions::MakeDateTime(Whole(Param(settings, "StartD")),
                                                   cGeneralFunctions::TimeTextToSeconds(Param(settings, "StartT"), 12)),
                      EarliestDate(), AdvertsLatestDate());
    const qint32 endDay = Whole(Param(settings, "EndD"));
    // Without an end day the end set at the top, yesterday's last moment, stays.
    if (endDay > 0)
        o.End = Clamped(cTimeFunctions::MakeDateTime(endDay, cGeneralFunctions::TimeTextToSeconds(Param(settings, "EndT"), 12)),
                        EarliestDate(), AdvertsLatestDate());
    // Rounding after the limits cannot push a time outside them, as the earliest limit is a
    // midnight and the latest lies in the last second of a day.
    o.Start = HourStart(o.Start);
    o.End = HourEnd(o.End);
    return o;
}

QString WriteAdvertsOptions(const AdvertsOptions& o, const IPlayoutSystemAudio* audio)
{
    QString text;
    // A cart at the end of the audiowall's range needs no key, since the reader fills it in from
    // the audio object. Without audio there is nothing to compare with, so both bounds are
    // written.
    if (!audio || o.CartStart != audio->FirstCart())
        text = cGeneralFunctions::SetNamedValue(text, "HDStart", o.CartStart.trimmed());
    if (!audio || o.CartEnd != audio->LastCart())
        text = cGeneralFunctions::SetNamedValue(text, "HDEnd", o.CartEnd.trimmed());
    if (o.Fixed) {
        text = cGeneralFunctions::SetNamedValue(text, "AvailableFixed", QString::number(AdvertPeriods().value(o.FixedIndex).second));
    } else {
        text = WriteHourRange(text, QString(), o.Start, o.End);
    }
    return text;
}

QString AdvertsOptionsProblem(const AdvertsOptions& o)
{
    // Carts are compared by numeric value, so leading zeros make no difference, and a range of a
    // single cart is accepted.
    if (cGeneralFunctions::Val(o.CartStart) > cGeneralFunctions::Val(o.CartEnd))
        return QStringLiteral("Your 'End Cart' is before your 'Start Cart'");
    return {};
}

void KeepCartRangeInOrder(QString& startCart, QString& endCart, bool startChosen)
{
    const double start = cGeneralFunctions::Val(startCart), end = cGeneralFunctions::Val(endCart);
    // The cart just chosen wins and the other one follows it. Choosing 200 as the start while the
    // end is 150 makes both 200; choosing 150 as the end while the start is 200 makes both 150.
    if (startChosen && end < start)
        endCart = startCart;
    else if (!startChosen && start > end)
        startCart = endCart;
}

LogOptions ReadLogOptions(const QString& settings)
{
    LogOptions o;
    o.Start = cTimeFunctions::MakeDateTime(Today() - 1, 0);
    o.End = cTimeFunctions::MakeDateTime(Today() - 1, kEndOfDay);
    const QString minutes = Param(settings, "UnderrunMins").trimmed();
    o.UnderrunMins = minutes.isEmpty() ? QStringLiteral("65") : minutes;
    const qint32 startDay = Whole(Param(settings, "DateStartD"));
    // The log settings decide by the start day, whereas the adverts settings decide by the period
    // code: with no valid DateStartD the period is fixed, whatever else is present.
    if (startDay < 1) {
        o.Fixed = true;
        qint32 hours = Whole(Param(settings, "DateSelection"));
        // A missing or zero selection means the next 24 hours.
        if (hours == 0)
            hours = 24;
        const auto periods = LogHourPeriods();
        for (int i = 0; i < periods.size(); ++i)
            if (periods[i].second == hours) {
                o.PeriodIndex = i;
                break;
            }
        return o;
    }
    o.Fixed = false;
    o.Start = Clamped(cTimeFunctions::MakeDateTime(startDay, cGeneralFunctions::TimeTextToSeconds(Param(settings, "DateStartT"), 12)),
                      EarliestDate(), LogLatestDate());
    const qint32 endDay = Whole(Param(settings, "DateEndD"));
    // As with adverts, a missing end day keeps yesterday's end.
    if (endDay >= 1)
        o.End = Clamped(cTimeFunctions::MakeDateTime(endDay, cGeneralFunctions::TimeTextToSeconds(Param(settings, "DateEndT"), 12)),
                        EarliestDate(), LogLatestDate());
    o.Start = HourStart(o.Start);
    o.End = HourEnd(o.End);
    return o;
}

QString WriteLogOptions(const LogOptions& o)
{
    // The minutes are written in both forms; a blank value reads back as 65.
    QString text = cGeneralFunctions::SetNamedValue(QString(), "UnderrunMins", o.UnderrunMins.trimmed());
    // The fixed form must leave out DateStartD, because ReadLogOptions would take a valid start
    // day as a date range and ignore DateSelection.
    if (o.Fixed) {
        text = cGeneralFunctions::SetNamedValue(text, "DateSelection", QString::number(LogHourPeriods().value(o.PeriodIndex).second));
    } else {
        text = WriteHourRange(text, QStringLiteral("Date"), o.Start, o.End);
    }
    return text;
}

} // namespace ReportOptionsFN
