/*
 * Turns date records, hour keys and VB dates into one another or into text, and prepares text for
 * SQL; the functions keep no state.
 */
#include "services/modDates.h"

#include "platform/vmfunctions/cTimeFunctions.h"

namespace modDates {

QString DateTimeToISODate(const tyDateTime& Value)
{
    return cTimeFunctions::DateFromDay(Value.Date).toString("yyyy-MM-dd") + "T" +
           cTimeFunctions::FormatTime(Value.Time, 2);
}

double DateTimeToDate(const tyDateTime& Value)
{
    if (Value.Date == -1 || Value.Time == -1.0f)
        return -1;
    return cTimeFunctions::ToDate(Value);
}

QString DateTimeToXMLDate(const tyDateTime& Value, bool Convert, bool AddZone)
{
    tyDateTime value = Convert ? cTimeFunctions::LocalToUniversal(Value, 0) : Value;
    QString text = cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(DateTimeToDate(value)),
                                              "yyyy-mm-ddThh:nn:ss");
    // Without Convert the time is still local, and a "Z" would mark it as universal.
    if (Convert && AddZone)
        text += "Z";
    return text;
}

tyDateTime LogTimeToDateTime(qint32 Value)
{
    // 2026010509 gives day 20260105, hence 5, 1 and 2026, and hour 9 gives 32400 seconds. A qint32
    // holds such keys up to the year 2147.
    const qint32 day = Value / 100;
    tyDateTime result;
    result.Date = cTimeFunctions::DayNumber(day % 100, (day % 10000) / 100, day / 10000);
    result.Time = static_cast<float>((Value % 100) * 3600.0);
    return result;
}

QString FormatSQLDate(double Value, bool IsServer)
{
    const QDateTime when = cTimeFunctions::DateToQDateTime(Value);
    if (IsServer)
        return "'" + cTimeFunctions::FormatDate(when, "yyyymmdd hh:nn:ss") + "'";
    return "#" + cTimeFunctions::FormatDate(when, "mmm d yyyy hh:nn:ss") + "#";
}

QString EscapeSQLText(const QString& Text, bool IsServer, bool EscapeUnderscore)
{
    QString out;
    out.reserve(Text.size() + 8);
    // On a server the flag governs both wildcards, on a file database neither: "5%_" becomes
    // "5[%][_]" on a server with the flag and stays "5%_" without it, while a file database gets
    // "5[%]_" either way.
    const bool bracketPercent = !IsServer || EscapeUnderscore;
    const bool bracketUnderscore = IsServer && EscapeUnderscore;
    for (QChar c : Text) {
        if (c == '\'')
            out += "''";
        else if (c == '%' && bracketPercent)
            out += "[%]";
        else if (c == '_' && bracketUnderscore)
            out += "[_]";
        else
            out += c;
    }
    return out;
}

} // namespace modDates
