#include "breakfill/adverts/AdvertHelpers.h"

#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"

#include <QDate>
#include <cmath>

namespace AdvertHelpers {

namespace {
const QDate kDayZero(1899, 12, 30);
}

double RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(value);
}

double Clamp(double value, double low, double high)
{
    return value < low ? low : (value > high ? high : value);
}

double Val(const QString& text)
{
    QString digits;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    int i = 0;
    auto blank = [&](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < text.size() && blank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        digits += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (blank(c))
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == '.' && !seenPoint && !seenExp) {
            digits += c;
            seenPoint = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExp) {
            QString exp = "e";
            int j = i + 1;
            if (j < text.size() && (text[j] == '-' || text[j] == '+'))
                exp += text[j++];
            if (j < text.size() && text[j].isDigit()) {
                digits += exp;
                seenExp = true;
                i = j - 1;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

bool IsNumeric(const QString& text, double& number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    number = t.toDouble(&ok);
    return ok;
}

bool IsEmptyValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && v == 0;
}

int Weekday(qint32 day)
{
    // Day 2, 1 January 1900, was a Monday.
    return static_cast<int>(((static_cast<qint64>(day) - 2) % 7 + 7) % 7) + 1;
}

double TodaySerial()
{
    return static_cast<double>(kDayZero.daysTo(platform::Clock::Today()));
}

double NowSerial()
{
    const QDateTime now = platform::Clock::Now();
    return static_cast<double>(kDayZero.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

QVariant ToStoredDate(double serial)
{
    return QVariant(serial);
}

bool FromStoredDate(const QVariant& stored, double& serial)
{
    if (!stored.isValid() || stored.isNull())
        return false;
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    serial = v;
    return true;
}

void Trace(const QString& text, int level)
{
    platform::TraceHook::Write(text, level);
}

} // namespace AdvertHelpers
