/*
 * Converts between a day-and-seconds record, VB date numbers, QDateTime and text, and does the
 * arithmetic, comparison and formatting on them. The record holds a day serial and a
 * single-precision count of seconds, and says nothing about a time zone, so callers must know
 * whether it is local or universal. Seconds may lie outside one day; the conversions and
 * formatters that need a proper date carry the excess into the day first, while comparisons take
 * the fields as they are. Dates that are invalid or out of range mostly come back as an empty
 * record, an invalid QDateTime, 0 or -1.
 */
#include "platform/vmfunctions/cTimeFunctions.h"

#include "platform/base/Clock.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/ui/UiService.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Serial 0. Serial 2 is therefore 1 January 1900, a Monday, which the week arithmetic below
// depends on, and 45292 is 1 January 2024.
const QDate DayZero(1899, 12, 30);
constexpr qint64 MsPerDay = 86400000;

// Floor division, so days before day 0 fall into the right week.
qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division cuts toward zero: -1 / 7 is 0 with remainder -1. The signs differ and there is
    // a remainder, so the step down gives -1.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Whole units of a non-negative value, cut rather than rounded; the small allowance keeps
// 0.29 from reading as 0.28 after binary rounding.
qint64 cut(double value)
{
    return static_cast<qint64>(std::floor(value + 1e-6));
}

QString two(qint64 n)
{
    // Pads but never shortens: 5 becomes "05" and 123 stays "123", which the minute and hour
    // counts in FormatTime rely on.
    return QString::number(n).rightJustified(2, '0');
}

tyDateTime fromMs(qint64 day, qint64 ms)
{
    // The day must take its carry before ms is reduced, since both lines work from the original
    // ms. Day 10 with 86400000 ms becomes day 11 at 0.
    day += floorDiv(ms, MsPerDay);
    ms -= floorDiv(ms, MsPerDay) * MsPerDay;
    tyDateTime r;
    r.Date = static_cast<qint32>(day);
    r.Time = static_cast<float>(ms / 1000.0);
    return r;
}

} // namespace

tyDateTime cTimeFunctions::NowDateTime(bool utc)
{
    const QDateTime now = platform::Clock::Now();
    return FromQDateTime(utc ? now.toUTC() : now);
}

double cTimeFunctions::NowDate()
{
    return QDateTimeToDate(platform::Clock::Now());
}

double cTimeFunctions::SecondsSince(const tyDateTime& when)
{
    return Difference(NowDateTime(), when);
}

tyDateTime cTimeFunctions::MakeDateTime(qint32 day, double seconds)
{
    tyDateTime r;
    r.Date = day;
    r.Time = static_cast<float>(seconds);
    return r;
}

tyDateTime cTimeFunctions::AddSeconds(const tyDateTime& value, double seconds)
{
    if (!std::isfinite(seconds) || !std::isfinite(value.Time))
        return value;
    const double total = static_cast<double>(value.Time) + seconds;
    // Floor makes a negative sum borrow from the day before. Day 10 at 100 s minus 200 s gives a
    // total of -100, so days is -1 and the rest is 86300 on day 9.
    const double days = std::floor(total / SecondsPerDay);
    // A day serial past 32 bits is no date: the value stays, as for a sum that is no number.
    const auto day = cGeneralFunctions::WholeNumberOf<qint32>(static_cast<double>(value.Date) + days);
    // The largest 32-bit day is refused too, because the rounding step below may still add one to
    // it.
    if (!day || *day == std::numeric_limits<qint32>::max())
        return value;
    tyDateTime r;
    r.Date = *day;
    double rest = total - days * SecondsPerDay;
    // A total a hair below zero gives days -1, and adding a whole day to it can round to exactly
    // 86400. That is moved to 0 seconds on the next day.
    if (rest >= SecondsPerDay) { // binary rounding at the very end of a day
        rest -= SecondsPerDay;
        ++r.Date;
    }
    r.Time = static_cast<float>(rest);
    return r;
}

double cTimeFunctions::Difference(const tyDateTime& a, const tyDateTime& b)
{
    // The days are widened before subtracting, so two far-apart serials cannot overflow 32 bits.
    // Times outside one day still count correctly: day 5 at 0 s less day 4 at 86399 s is 1 second.
    return (static_cast<double>(a.Date) - b.Date) * SecondsPerDay + (static_cast<double>(a.Time) - b.Time);
}

bool cTimeFunctions::IsEarlier(const tyDateTime& a, const tyDateTime& b)
{
    // The day decides before the time is looked at, so both values should have their seconds
    // within one day. Day 4 at 90000 s counts as earlier than day 5 at 0 s, although Difference
    // puts it an hour later.
    return a.Date < b.Date || (a.Date == b.Date && a.Time < b.Time);
}

bool cTimeFunctions::IsLater(const tyDateTime& a, const tyDateTime& b)
{
    return IsEarlier(b, a);
}

bool cTimeFunctions::IsSame(const tyDateTime& a, const tyDateTime& b)
{
    return a.Date == b.Date && a.Time == b.Time;
}

int cTimeFunctions::Hour(const tyDateTime& value)
{
    // Clamped to the day first: a time read from outside may be infinite or far too large.
    const double t = std::isnan(value.Time) ? 0.0 : std::clamp(static_cast<double>(value.Time), 0.0, double(SecondsPerDay));
    const qint64 h = cut(t) / 3600;
    // The clamp lets a full 86400 seconds through, which divides to hour 24 and is held at 23
    // here.
    return static_cast<int>(h < 0 ? 0 : (h > 23 ? 23 : h));
}

qint32 cTimeFunctions::WeekIndex(const tyDateTime& value)
{
    return WeekIndex(value.Date);
}

qint32 cTimeFunctions::WeekIndex(qint32 day)
{
    // Taking off 2 makes weeks begin on Monday: days 2 to 8 are week 0, and day 1, a Sunday, is
    // week -1. Widening first keeps the subtraction from overflowing at the lowest serial.
    return static_cast<qint32>(floorDiv(static_cast<qint64>(day) - 2, 7));
}

int cTimeFunctions::Weekday(qint32 day)
{
    // The distance from the week's Monday, plus one: 1 is Monday and 7 is Sunday. For day 1 this
    // is -1 - (-7) + 1 = 7.
    return static_cast<int>((static_cast<qint64>(day) - 2) - floorDiv(static_cast<qint64>(day) - 2, 7) * 7) + 1;
}

QString cTimeFunctions::MonthName(int month, bool abbreviated)
{
    static const char* const names[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    // Any other month number gives an empty string. The names are English whatever the locale;
    // FormatDate takes its names from the locale it is given.
    if (month < 1 || month > 12)
        return {};
    const QString name = QString::fromLatin1(names[month - 1]);
    return abbreviated ? name.left(3) : name;
}

qint32 cTimeFunctions::DayNumber(int day, int month, int year)
{
    // As VB's DateSerial: months and days beyond their range carry into the next unit.
    if (year < 100 || year > 9999)
        return -1;
    // Months are added while the date is still on the 1st, because addMonths would cut a later day
    // back to the end of a short month. Day 31 of month 2 in 2023 goes to 1 February, then 30 days
    // on to 3 March.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    return DayFromDate(date);
}

qint32 cTimeFunctions::DayFromDate(const QDate& date)
{
    if (!date.isValid())
        return -1;
    return static_cast<qint32>(DayZero.daysTo(date));
}

QDate cTimeFunctions::DateFromDay(qint32 day)
{
    return DayZero.addDays(day);
}

// The limits leave room for the time on the outermost days. Before day 0 the time makes the number
// smaller, so 18:00 on 1 January 100 is -657434.75, below that day's own serial.
tyDateTime cTimeFunctions::FromDate(double vbDate)
{
    // Beyond the years 100 to 9999 a VB date has no meaning.
    if (!std::isfinite(vbDate) || vbDate < -657435.0 || vbDate > 2958466.0)
        return {};
    // In a VB date the sign belongs to the day, and the fraction counts forward from midnight even
    // when negative. -1.25 is day -1 at 06:00, so the number is cut toward zero and the fraction
    // made positive; a floor would give day -2.
    const double whole = std::trunc(vbDate);
    // A fraction just short of 1 can round to a full 86400000 ms; fromMs then moves it to the next
    // midnight.
    const qint64 ms = std::llround(std::fabs(vbDate - whole) * MsPerDay);
    return fromMs(static_cast<qint64>(whole), ms);
}

double cTimeFunctions::ToDate(const tyDateTime& value)
{
    if (value.IsEmpty())
        return 0.0;
    // Brings seconds outside one day into range before the fraction is taken, so the sign rule
    // below is applied to the final day.
    const tyDateTime n = AddSeconds(MakeDateTime(value.Date, 0), value.Time);
    const double fraction = static_cast<double>(n.Time) / SecondsPerDay;
    // The reverse of FromDate: before day 0 the time is subtracted, so day -1 at 21600 s becomes
    // -1.25.
    return n.Date >= 0 ? n.Date + fraction : n.Date - fraction;
}

tyDateTime cTimeFunctions::FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    return fromMs(DayFromDate(value.date()), value.time().msecsSinceStartOfDay());
}

QDateTime cTimeFunctions::ToQDateTime(const tyDateTime& value)
{
    if (value.IsEmpty())
        return {};
    // A time that carries the date outside the years 100 to 9999 (a damaged setting, say)
    // has no date-time; its milliseconds would not fit in 64 bits either.
    const double dayCount = static_cast<double>(value.Date) + std::floor(static_cast<double>(value.Time) / SecondsPerDay);
    // This has to come before the rounding to milliseconds, which needs a value that fits 64 bits.
    // A time that is infinite or not a number makes dayCount the same and is turned away here as
    // well.
    if (!std::isfinite(dayCount) || dayCount < -657435.0 || dayCount > 2958466.0)
        return {};
    const qint64 ms = std::llround(static_cast<double>(value.Time) * 1000.0);
    // Negative seconds borrow a day: day 10 at -1 s is -1000 ms, so days is -1 and the result is
    // day 9 at 23:59:59. The QDateTime is built as local time.
    const qint64 days = floorDiv(ms, MsPerDay);
    const QDate date = DateFromDay(static_cast<qint32>(value.Date + days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - days * MsPerDay)));
}

double cTimeFunctions::QDateTimeToDate(const QDateTime& value)
{
    if (!value.isValid())
        return 0.0;
    const qint64 day = DayFromDate(value.date());
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) / MsPerDay;
    // Same sign rule as ToDate, but worked from whole milliseconds without passing through the
    // record's single-precision seconds.
    return day >= 0 ? day + fraction : day - fraction;
}

QDateTime cTimeFunctions::DateToQDateTime(double vbDate)
{
    if (!std::isfinite(vbDate) || vbDate < -657435.0 || vbDate > 2958466.0)
        return {};
    // Splits the number as FromDate does, yet goes straight to QDateTime. Single-precision seconds
    // late in the day are about 8 ms apart, so a detour through the record would lose
    // milliseconds.
    const double whole = std::trunc(vbDate);
    const qint64 ms = std::llround(std::fabs(vbDate - whole) * MsPerDay);
    const qint64 day = static_cast<qint64>(whole) + floorDiv(ms, MsPerDay);
    return QDateTime(DateFromDay(static_cast<qint32>(day)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - floorDiv(ms, MsPerDay) * MsPerDay)));
}

double cTimeFunctions::ToStoredDate(double vbDate)
{
    if (!std::isfinite(vbDate))
        return 0.0;
    // Rounds to the nearest whole millisecond, so small binary differences between two ways of
    // computing the same moment vanish before it is stored.
    return static_cast<double>(std::llround(vbDate * MsPerDay)) / MsPerDay;
}

double cTimeFunctions::FromStoredDate(double stored)
{
    // Reading applies the same rounding, so a value stored with finer noise is evened out too.
    return ToStoredDate(stored);
}

tyDateTime cTimeFunctions::LocalToUniversal(const tyDateTime& local, int)
{
    // ToQDateTime labels its result as local time, which is what toUTC needs to apply the right
    // offset. A value it cannot convert is returned unchanged. The unnamed int has no effect.
    const QDateTime t = ToQDateTime(local);
    if (!t.isValid())
        return local;
    const QDateTime utc = t.toUTC();
    return FromQDateTime(QDateTime(utc.date(), utc.time()));
}

tyDateTime cTimeFunctions::UniversalToLocal(const tyDateTime& utc, int)
{
    const QDateTime t = ToQDateTime(utc);
    if (!t.isValid())
        return utc;
    // ToQDateTime has labelled these digits as local, so the date and time are taken out and
    // labelled UTC before converting. Calling toLocalTime directly would change nothing.
    const QDateTime local = QDateTime(t.date(), t.time(), Qt::UTC).toLocalTime();
    return FromQDateTime(QDateTime(local.date(), local.time()));
}

double cTimeFunctions::FileTimeToDate(const QDateTime& fileTime)
{
    if (!fileTime.isValid())
        return 0.0;
    // The serial is made from the UTC date and clock time, so it does not depend on the machine's
    // zone.
    const QDateTime utc = fileTime.toUTC();
    return QDateTimeToDate(QDateTime(utc.date(), utc.time()));
}

tyDateTime cTimeFunctions::ParseISODate(const QString& text, bool* ok)
{
    // Cleared first, so the early returns below report failure without doing so themselves. The
    // pointer may be null.
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    // Ten characters are taken as a date alone: "2024-01-01" gives day 45292 at 0 seconds.
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return {};
        if (ok)
            *ok = true;
        return MakeDateTime(DayFromDate(d), 0);
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    // Longer text must hold a capital T between date and time; one separated by a space is refused
    // even if Qt could read it.
    if (!dt.isValid() || !t.contains('T'))
        return {};
    // Text with a Z or an offset is turned into universal time: 12:00:00+02:00 is stored as 10:00.
    // Text without a zone keeps its digits as written, so the caller gets no sign of which it was.
    if (dt.timeSpec() != Qt::LocalTime) {
        const QDateTime utc = dt.toUTC();
        dt = QDateTime(utc.date(), utc.time());
    }
    if (ok)
        *ok = true;
    return FromQDateTime(dt);
}

QString cTimeFunctions::FormatTime(double seconds, int format)
{
    // Hundredths are rounded (a single-precision time such as 1.29 is 1.2899999 as a
    // double); whole seconds are then cut, so 59.6 seconds never shows as a minute.
    // A time whose hundredths no 64-bit number holds shows as 0, as one that is no number.
    if (!cGeneralFunctions::WholeNumberOf<qint64>(std::nearbyint(seconds * 100.0)))
        seconds = 0;
    // The sign is put in front and the rest formatted as a positive time, so the divisions below
    // never meet a negative number.
    if (seconds < 0)
        return "-" + FormatTime(-seconds, format);
    const qint64 hundredths = static_cast<qint64>(std::nearbyint(seconds * 100.0));
    const qint64 whole = hundredths / 100;
    const qint64 h = whole / 3600;
    const qint64 m = (whole / 60) % 60;
    const qint64 s = whole % 60;
    // For 3725.5 seconds, format 0 gives "62:05.50", 1 gives "01:02:05.50", 3 gives "62:05", 4
    // gives "01:02" and 202 gives "1:02:05". Formats 0 and 3 show no hours, so their minutes run
    // past 59. Unknown numbers fall to the plain clock, "01:02:05".
    switch (format) {
    case 0:
        return two(whole / 60) + ":" + two(s) + "." + two(hundredths % 100);
    case 1:
        return two(h) + ":" + two(m) + ":" + two(s) + "." + two(hundredths % 100);
    case 3:
        return two(whole / 60) + ":" + two(s);
    case 4:
        return two(h) + ":" + two(m);
    case 202:
        return QString::number(h) + ":" + two(m) + ":" + two(s);
    case 2:
    case 12:
    case 14:
    default:
        // Below 100 hours each field is exactly two digits and the text eight characters long.
        // Longer times take the general path, where the hours may grow: 360000 seconds is
        // "100:00:00".
        if (h < 100) {
            // The common clock, made without the pieces' own texts.
            const char16_t text[8] = {char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':',
                                      char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u':',
                                      char16_t(u'0' + s / 10), char16_t(u'0' + s % 10)};
            // The length is passed because the array has no ending zero. The string copies the
            // characters, so it outlives the local array.
            return QString(reinterpret_cast<const QChar*>(text), 8);
        }
        return two(h) + ":" + two(m) + ":" + two(s);
    }
}

QString cTimeFunctions::FormatDateTime(const tyDateTime& value, int format)
{
    if (value.IsEmpty())
        return {};
    // Seconds past midnight move the date before either part is written: day 45292 at 90000 s
    // shows as 2024-01-02 with the time 01:00:00.
    const tyDateTime n = AddSeconds(MakeDateTime(value.Date, 0), value.Time);
    const QString date = DateFromDay(n.Date).toString("yyyy-MM-dd");
    // Format 0 means the date alone here, so FormatTime's own format 0 cannot be reached through
    // this method.
    if (format == 0)
        return date;
    return date + " " + FormatTime(n.Time, format);
}

// Works in three passes: the pattern is cut into tokens, each short "m" is settled as month or
// minute, then the tokens are written out. The middle pass needs the whole list because the
// meaning of "m" depends on its neighbours on both sides. An invalid date-time gives an empty
// string.
QString cTimeFunctions::FormatDate(const QDateTime& value, const QString& vbPattern, const QLocale& locale)
{
    if (!value.isValid())
        return {};
    struct Token {
        QChar kind; // 'd','m','y','h','n','s','a' (AM/PM), 'l' literal
        int count = 0;
        QString text;
    };
    std::vector<Token> tokens;
    const QString& p = vbPattern;
    for (int i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        if (c == '"') {
            // Quoted text is copied without being read as date letters. If the closing quote is
            // missing, the rest of the pattern is literal.
            const int end = p.indexOf('"', i + 1);
            const QString lit = end < 0 ? p.mid(i + 1) : p.mid(i + 1, end - i - 1);
            tokens.push_back({'l', 0, lit});
            i = end < 0 ? p.size() : end + 1;
        } else if (c == '\\' && i + 1 < p.size()) {
            // A backslash makes the next character literal. One at the very end has nothing to
            // escape and is itself written out by the last branch.
            tokens.push_back({'l', 0, QString(p[i + 1])});
            i += 2;
        } else if (p.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0) {
            // Tested before the letter runs; otherwise the "M" of the marker would be read as a
            // month. The text is kept for its upper or lower case.
            tokens.push_back({'a', 5, p.mid(i, 5)});
            i += 5;
        } else if (p.mid(i, 3).compare("A/P", Qt::CaseInsensitive) == 0) {
            tokens.push_back({'a', 3, p.mid(i, 3)});
            i += 3;
        } else if (lc == 'd' || lc == 'm' || lc == 'y' || lc == 'h' || lc == 'n' || lc == 's') {
            // A run counts upper and lower case together, so "Mm" is the same as "mm". Its length
            // picks the form of output later.
            int j = i;
            while (j < p.size() && p[j].toLower() == lc)
                ++j;
            tokens.push_back({lc, j - i, QString()});
            i = j;
        } else {
            tokens.push_back({'l', 0, QString(c)});
            ++i;
        }
    }
    // Settled before any output, since the AM/PM marker usually stands after the hour it affects.
    bool twelveHour = false;
    for (const Token& t : tokens)
        twelveHour |= t.kind == 'a';
    // "m" after an hour or before a second means minutes.
    for (size_t k = 0; k < tokens.size(); ++k) {
        // Three or more letters ask for a month name, so they are never minutes.
        if (tokens[k].kind != 'm' || tokens[k].count > 2)
            continue;
        bool minutes = false;
        // Finds the nearest token before this one that is not literal; separators are passed over.
        // In "hh:mm" that is the hour, so "mm" means minutes; in "dd.mm.yyyy" it is the day, and
        // the month stays. The test before the decrement ends the loop safely at index 0 of an
        // unsigned counter.
        for (size_t b = k; b-- > 0;) {
            if (tokens[b].kind == 'l')
                continue;
            minutes = tokens[b].kind == 'h';
            break;
        }
        // Looks ahead only when the look back found no hour: in "mm:ss" the next field is the
        // seconds, which makes these minutes.
        for (size_t f = k + 1; !minutes && f < tokens.size(); ++f) {
            if (tokens[f].kind == 'l')
                continue;
            minutes = tokens[f].kind == 's';
            break;
        }
        if (minutes)
            tokens[k].kind = 'n';
    }
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    for (const Token& tok : tokens) {
        switch (tok.kind.unicode()) {
        case 'l':
            out += tok.text;
            break;
        // One or two letters give the day number, three or four the weekday name, five the
        // locale's short date, and more its long date.
        case 'd':
            if (tok.count == 1)
                out += QString::number(d.day());
            else if (tok.count == 2)
                out += two(d.day());
            else if (tok.count == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (tok.count == 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (tok.count == 5)
                out += locale.toString(d, QLocale::ShortFormat);
            else
                out += locale.toString(d, QLocale::LongFormat);
            break;
        case 'm':
            if (tok.count == 1)
                out += QString::number(d.month());
            else if (tok.count == 2)
                out += two(d.month());
            else if (tok.count == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(d.month(), QLocale::LongFormat);
            break;
        case 'y':
            // One or two letters give two digits, 2024 as "24"; three or more give the full year
            // padded to four.
            if (tok.count <= 2)
                out += two(d.year() % 100);
            else
                out += QString::number(d.year()).rightJustified(4, '0');
            break;
        case 'h': {
            int h = t.hour();
            // On the twelve-hour clock midnight and noon both read 12: hour 0 becomes 12 and 13
            // becomes 1.
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += tok.count == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'n':
            out += tok.count == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case 's':
            out += tok.count == 1 ? QString::number(t.second()) : two(t.second());
            break;
        case 'a': {
            const bool pm = t.hour() >= 12;
            // The stored length tells the long marker from the short one, and the first letter's
            // case sets the case of the whole word, so "am/pm" at 15:00 gives "pm".
            const QString word = tok.count == 5 ? (pm ? QString("PM") : QString("AM")) : (pm ? QString("P") : QString("A"));
            out += tok.text.at(0).isLower() ? word.toLower() : word;
            break;
        }
        default:
            break;
        }
    }
    return out;
}

void cTimeFunctions::Pause(double seconds, bool processEvents)
{
    QElapsedTimer timer;
    timer.start();
    // Zero, negative and not-a-number all give no waiting time. The loop body still runs once, so
    // Pause(0, true) handles pending events and returns.
    const qint64 total = seconds > 0 ? std::llround(seconds * 1000.0) : 0;
    do {
        if (processEvents)
            platform::Ui().DoEvents();
        const qint64 left = total - timer.elapsed();
        if (left <= 0)
            break;
        // Sleeps at most 10 ms at a time so events are handled between naps, and less at the end
        // so as not to overshoot: 25 ms is slept as roughly 10, 10 and 5. The remaining time is
        // measured after DoEvents, so time spent there counts toward the pause.
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
    } while (timer.elapsed() < total);
}
