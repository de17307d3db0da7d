/*
 * Formats report cells: a number or date goes in with a format text and a string comes out.
 * GetTextByFormat deals with values that have no format and with the "time:" and "date:" prefixes,
 * and passes the rest to FormatPattern. That tries the named formats, then chooses between a
 * number pattern and a date pattern. Inside, dates travel as day serials, whole days with the time
 * as the fraction, so numbers and dates share one path. A value that cannot be formatted by its
 * format gives an empty text.
 */
#include "breakfill/playlog_reports/copyright/CopyrightFormatFN.h"

#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <vector>

namespace CopyrightFormatFN {

namespace {

// The day of serial 0; serial 1 is 31 December 1899.
const QDate kDayZero(1899, 12, 30);

QString two(int v)
{
    return QString::number(v).rightJustified(2, '0');
}

// A day serial as date and time; false for a serial outside years 100 to 9999.
bool serialToDateTime(double serial, QDate& date, QTime& time)
{
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0)
        return false;
    // The time is the size of the fraction even below zero: -1.25 is 06:00 one day before day
    // zero, not 18:00 two days before.
    double whole = std::trunc(serial);
    qint64 secs = std::llround(std::fabs(serial - whole) * 86400.0);
    // Rounding to whole seconds can reach midnight: 1.999999 gives 86,400 seconds, which becomes
    // 00:00 of day 2. Below zero the day moves down instead.
    if (secs >= 86400) {
        secs -= 86400;
        whole += serial < 0 ? -1 : 1;
    }
    date = kDayZero.addDays(static_cast<qint64>(whole));
    time = QTime(0, 0).addSecs(static_cast<int>(secs));
    return date.isValid();
}

// The reverse of serialToDateTime, so the fraction is taken off for days before day zero: 06:00
// one day before gives -1.25.
double dateTimeToSerial(const QDateTime& dt)
{
    const double days = static_cast<double>(kDayZero.daysTo(dt.date()));
    const double frac = QTime(0, 0).secsTo(dt.time()) / 86400.0;
    return days >= 0 ? days + frac : days - frac;
}

// --- dates ---------------------------------------------------------------------------

struct DateToken {
    QChar kind; // d m y h n s w q c t a(AM/PM) l(literal) D(day of year)
    int count = 0;
    QString text;
};

std::vector<DateToken> scanDateTokens(const QString& p);

// Columns format every row by the same few patterns: each is scanned once.
const std::vector<DateToken>& dateTokens(const QString& p)
{
    // The returned reference is good only until the next new pattern on this thread, since an
    // insert may move the entries or the size limit may clear them. formatDate therefore looks up
    // no other pattern during its loop.
    thread_local QHash<QString, std::vector<DateToken>> scanned;
    auto it = scanned.constFind(p);
    if (it == scanned.constEnd()) {
        if (scanned.size() > 256)
            scanned.clear();
        it = scanned.insert(p, scanDateTokens(p));
    }
    return *it;
}

// Cuts the pattern from left to right, then settles which m tokens are minutes. Quotes,
// backslashes and the AM/PM forms are tested before single letters, or the M of AM/PM would be
// read as a month.
std::vector<DateToken> scanDateTokens(const QString& p)
{
    std::vector<DateToken> tokens;
    for (int i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar lc = c.toLower();
        if (c == '"') {
            const int end = p.indexOf('"', i + 1);
            tokens.push_back({'l', 0, end < 0 ? p.mid(i + 1) : p.mid(i + 1, end - i - 1)});
            // A quote that is not closed takes the rest of the pattern as literal text.
            i = end < 0 ? p.size() : end + 1;
        } else if (c == '\\') {
            if (i + 1 < p.size())
                tokens.push_back({'l', 0, QString(p[i + 1])});
            i += 2;
        } else if (p.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0) {
            tokens.push_back({'a', 5, p.mid(i, 5)});
            i += 5;
        } else if (p.mid(i, 3).compare("A/P", Qt::CaseInsensitive) == 0) {
            tokens.push_back({'a', 3, p.mid(i, 3)});
            i += 3;
        } else if (p.mid(i, 4).compare("AMPM", Qt::CaseInsensitive) == 0) {
            tokens.push_back({'a', 4, p.mid(i, 4)});
            i += 4;
        } else if (QStringLiteral("dmyhnswqct").contains(lc)) {
            // A run of one letter, in either case, is one token whose length picks the form:
            // "YYYY" is y with count 4.
            int j = i;
            while (j < p.size() && p[j].toLower() == lc)
                ++j;
            tokens.push_back({lc, j - i, p.mid(i, j - i)});
            i = j;
        } else {
            tokens.push_back({'l', 0, QString(c)});
            ++i;
        }
    }
    // "m" straight after an hour or before a second is minutes.
    for (size_t k = 0; k < tokens.size(); ++k) {
        // Only the nearest token that is not literal counts on each side: in "hh:mm" and "mm:ss"
        // the m turns into minutes, in "dd/mm/yyyy" it stays the month. Three or more are left
        // alone.
        if (tokens[k].kind != 'm' || tokens[k].count > 2)
            continue;
        bool minutes = false;
        for (size_t b = k; b-- > 0;) {
            if (tokens[b].kind == 'l')
                continue;
            minutes = tokens[b].kind == 'h';
            break;
        }
        for (size_t f = k + 1; !minutes && f < tokens.size(); ++f) {
            if (tokens[f].kind == 'l')
                continue;
            minutes = tokens[f].kind == 's';
            break;
        }
        if (minutes)
            tokens[k].kind = 'n';
    }
    return tokens;
}

bool hasDateTokens(const QString& pattern)
{
    for (const DateToken& t : dateTokens(pattern))
        if (t.kind != 'l')
            return true;
    return false;
}

QString shortDate(const QDate& d)
{
    // Four-digit years whatever the locale's short form, so a date reads back unambiguously.
    thread_local QLocale locale = QLocale::c();
    thread_local QString format;
    const QLocale now;
    // Rebuilt when the default locale changes. The empty test covers a first call under the C
    // locale, which compares equal to the starting value.
    if (format.isEmpty() || !(now == locale)) {
        locale = now;
        format = now.dateFormat(QLocale::ShortFormat);
        if (!format.contains("yyyy"))
            format.replace("yy", "yyyy");
    }
    return locale.toString(d, format);
}

QString longTime(const QTime& t)
{
    return t.toString("HH:mm:ss");
}

QString formatDate(const QDate& d, const QTime& t, const QString& pattern)
{
    const std::vector<DateToken>& tokens = dateTokens(pattern);
    // Looked for before any output, because the hour can stand ahead of the AM/PM mark that makes
    // it 12-hour.
    bool twelveHour = false;
    for (const DateToken& tok : tokens)
        twelveHour |= tok.kind == 'a';
    const QLocale loc;
    QString out;
    for (const DateToken& tok : tokens) {
        switch (tok.kind.unicode()) {
        case 'l': out += tok.text; break;
        case 'c':
            out += shortDate(d);
            // Midnight is taken as no time given, so only the date shows.
            if (t != QTime(0, 0))
                out += ' ' + longTime(t);
            break;
        // One to four letters go from the bare day number to the full weekday name, five give the
        // short date, six or more the long date.
        case 'd':
            if (tok.count == 1) out += QString::number(d.day());
            else if (tok.count == 2) out += two(d.day());
            else if (tok.count == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (tok.count == 4) out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (tok.count == 5) out += shortDate(d);
            else out += loc.toString(d, QLocale::LongFormat);
            break;
        // Qt counts Monday as 1 to Sunday as 7; one letter gives Sunday 1 to Saturday 7. More
        // letters give the week of the year, with weeks starting on Sunday and 1 January always in
        // week 1: in 2024, which began on a Monday, 6 January is (6 + 1 - 1) / 7 + 1 = 1 and 7
        // January is 2.
        case 'w':
            if (tok.count == 1) out += QString::number(d.dayOfWeek() % 7 + 1); // Sunday is 1
            else out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
            break;
        case 'm':
            if (tok.count == 1) out += QString::number(d.month());
            else if (tok.count == 2) out += two(d.month());
            else if (tok.count == 3) out += loc.monthName(d.month(), QLocale::ShortFormat);
            else out += loc.monthName(d.month(), QLocale::LongFormat);
            break;
        case 'q': out += QString::number((d.month() - 1) / 3 + 1); break;
        // One letter is the day of the year, two or three give the last two digits, four or more
        // the full year padded to four digits.
        case 'y':
            if (tok.count == 1) out += QString::number(d.dayOfYear());
            else if (tok.count <= 3) out += two(d.year() % 100);
            else out += QString::number(d.year()).rightJustified(4, '0');
            break;
        case 'h': {
            int h = t.hour();
            // Hours 0 and 12 both show as 12, and 15 shows as 3.
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += tok.count == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'n': out += tok.count == 1 ? QString::number(t.minute()) : two(t.minute()); break;
        case 's': out += tok.count == 1 ? QString::number(t.second()) : two(t.second()); break;
        case 't':
            if (tok.count >= 5) out += longTime(t);
            else out += tok.text; // fewer than five stand as written
            break;
        case 'a': {
            const bool pm = t.hour() >= 12;
            QString word = tok.count == 3 ? (pm ? "P" : "A") : (pm ? "PM" : "AM");
            // The mark follows the case of the pattern's first letter, so "am/pm" gives pm; the
            // AMPM form stays in capitals.
            if (tok.count != 4 && tok.text.at(0).isLower())
                word = word.toLower();
            out += word;
            break;
        }
        default: break;
        }
    }
    return out;
}

// --- numbers -------------------------------------------------------------------------

QStringList sections(const QString& p)
{
    // Splits at semicolons that are neither quoted nor after a backslash. Quotes and backslashes
    // stay in the text because parseNumber reads them again. The last piece is added even when
    // empty, so formatNumber can rely on a first section.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == '"')
            quoted = !quoted;
        if (!quoted && c == '\\' && i + 1 < p.size()) {
            cur += c;
            cur += p[++i];
            continue;
        }
        if (!quoted && c == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

struct NumToken {
    enum Kind { Literal, Zero, Hash, Point, Percent, Exp } kind;
    QString text; // literal text, or the exponent's "E+" / "e-"
    int expDigits = 0;
};

// The parts of one section: its tokens with the thousands commas taken out as flags.
struct NumPattern {
    std::vector<NumToken> tokens;
    bool grouping = false;
    int scale = 0; // thousands divisions
    bool hasDigits = false;
};

// Reads one section into tokens; commas that group or scale become flags instead. A second point,
// a comma before the first placeholder or after the point, and an E without a sign behind it are
// plain text.
NumPattern parseNumber(const QString& p)
{
    NumPattern np;
    bool seenPoint = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == '"') {
            const int end = p.indexOf('"', i + 1);
            np.tokens.push_back({NumToken::Literal, end < 0 ? p.mid(i + 1) : p.mid(i + 1, end - i - 1)});
            i = end < 0 ? p.size() : end;
        } else if (c == '\\') {
            if (i + 1 < p.size())
                np.tokens.push_back({NumToken::Literal, QString(p[++i])});
        } else if (c == '0' || c == '#') {
            np.tokens.push_back({c == '0' ? NumToken::Zero : NumToken::Hash, {}});
            np.hasDigits = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            np.tokens.push_back({NumToken::Point, {}});
        } else if (c == ',' && !seenPoint && np.hasDigits) {
            // Between placeholders it groups; at the end of the whole part it scales.
            int j = i;
            // The whole run of commas is looked at: in "#,##0" a placeholder follows, so it
            // groups; in "0,," none does, so the value is divided by 1,000 twice.
            while (j < p.size() && p[j] == ',')
                ++j;
            if (j < p.size() && (p[j] == '0' || p[j] == '#'))
                np.grouping = true;
            else
                np.scale += j - i;
            i = j - 1;
        } else if (c == '%') {
            np.tokens.push_back({NumToken::Percent, {}});
        } else if ((c == 'E' || c == 'e') && i + 1 < p.size() && (p[i + 1] == '+' || p[i + 1] == '-') && np.hasDigits) {
            NumToken t{NumToken::Exp, p.mid(i, 2)};
            int j = i + 2;
            while (j < p.size() && (p[j] == '0' || p[j] == '#'))
                ++j;
            t.expDigits = j - i - 2;
            np.tokens.push_back(t);
            i = j - 1;
        } else {
            np.tokens.push_back({NumToken::Literal, QString(c)});
        }
    }
    return np;
}

// Rounds half away from zero to the given decimals and gives the digits.
void digitsOf(double v, int decimals, QString& whole, QString& fraction)
{
    // The value comes in without its sign. For 1.005 at 2 decimals the text is 1.0050; times 100
    // that lies a hair under 100.5, the small addend lifts it over, and 101 splits into 1 and 01.
    const QString s = QString::number(v, 'f', decimals + 2);
    // The two extra digits take the binary noise out before rounding half up.
    const double scaled = std::round(s.toDouble() * std::pow(10.0, decimals) + 1e-9);
    QString all = QString::number(scaled, 'f', 0);
    if (decimals > 0) {
        // Zeros go in front until a whole digit is left: 0.05 at 2 decimals is 5, padded to 005,
        // giving 0 and 05.
        while (all.size() <= decimals)
            all.prepend('0');
        whole = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    } else {
        whole = all;
        fraction.clear();
    }
}

// Works in two passes: the first counts placeholders, so the value can be scaled, rounded and cut
// into digits; the second walks the tokens again and puts the digits in place. withSign is false
// when the section chosen is the one for negatives.
QString formatNumberSection(double v, const NumPattern& np, bool withSign)
{
    const QLocale loc;
    int percents = 0, intPlaces = 0, intMandatory = 0, fracPlaces = 0, fracMandatory = 0;
    bool seenPoint = false, seenZero = false;
    const NumToken* exp = nullptr;
    for (const NumToken& t : np.tokens) {
        if (t.kind == NumToken::Percent) ++percents;
        if (t.kind == NumToken::Point) seenPoint = true;
        if (t.kind == NumToken::Exp && !exp) exp = &t;
        if (exp && &t != exp)
            continue;
        if (t.kind == NumToken::Zero || t.kind == NumToken::Hash) {
            if (!seenPoint) {
                ++intPlaces;
                seenZero |= t.kind == NumToken::Zero;
                // Once a 0 is seen, later whole places must be filled too, so "0#" asks for two
                // digits. In the fraction, the last 0 sets how many digits must stay.
                if (seenZero) ++intMandatory;
            } else {
                ++fracPlaces;
                if (t.kind == NumToken::Zero) fracMandatory = fracPlaces;
            }
        }
    }
    // Each percent sign multiplies by 100, so 0.256 with "0%" shows 26%.
    double a = std::fabs(v) * std::pow(100.0, percents) / std::pow(1000.0, np.scale);
    int exponent = 0;
    // Zero has no logarithm and keeps exponent 0. For 12345 with "0.00E+00" the exponent is 4 and
    // the value becomes 1.2345; more whole places lower the exponent.
    if (exp && a != 0) {
        const int shift = std::max(intPlaces, 1) - 1;
        exponent = static_cast<int>(std::floor(std::log10(a))) - shift;
        a /= std::pow(10.0, exponent);
        QString w, f;
        digitsOf(a, fracPlaces, w, f);
        // 9999 becomes 9.999, which rounds to 10.00 at two decimals, so it is shown as 1.00 with
        // exponent 4.
        if (w.size() > shift + 1) { // rounding carried into a new digit
            ++exponent;
            a /= 10.0;
        }
    }
    QString whole, fraction;
    digitsOf(a, fracPlaces, whole, fraction);
    // A lone 0 is dropped and comes back only where the pattern asks for it: 0.5 is .50 with
    // "#.00" and 0.50 with "0.00".
    if (whole == "0")
        whole.clear();
    while (whole.size() < intMandatory)
        whole.prepend('0');
    // Zeros wanted only by # go: 1.5 with "0.0##" has the fraction 500, cut to 5.
    while (fraction.size() > fracMandatory && fraction.endsWith('0'))
        fraction.chop(1);
    // Decided on the rounded digits, before separators are added, so -0.001 with "0.00" gets no
    // minus sign.
    const bool isZero = whole.count('0') == whole.size() && fraction.count('0') == fraction.size();
    if (np.grouping && !whole.isEmpty()) {
        int lead = 0;
        while (lead < whole.size() - 1 && whole[lead] == '0' && whole.size() > intMandatory)
            ++lead;
        // Works from right to left, so an insert does not shift the positions still to come:
        // 1234567 gets its separators at 4 and then at 1.
        for (int i = static_cast<int>(whole.size()) - 3; i > lead; i -= 3)
            whole.insert(i, loc.groupSeparator());
    }

    // Whole digits fill the placeholders from the right; the first takes what is left over.
    QString out;
    // 12345 with "00-00" gives 5, 4 and 3 to the last three places and 12 to the first, so it
    // reads 123-45. With grouping, the last placeholder takes the whole number in one piece.
    std::vector<QString> intFill(static_cast<size_t>(intPlaces));
    {
        QString rest = whole;
        for (int k = intPlaces - 1; k >= 0; --k) {
            if (np.grouping || k == 0) {
                intFill[static_cast<size_t>(k)] = rest;
                rest.clear();
                if (np.grouping)
                    break;
            } else if (!rest.isEmpty()) {
                intFill[static_cast<size_t>(k)] = rest.right(1);
                rest.chop(1);
            }
        }
    }
    int intIndex = 0, fracIndex = 0;
    seenPoint = false;
    bool pastExp = false;
    for (const NumToken& t : np.tokens) {
        switch (t.kind) {
        case NumToken::Literal: out += t.text; break;
        case NumToken::Percent: out += '%'; break;
        case NumToken::Point:
            seenPoint = true;
            out += loc.decimalPoint();
            break;
        case NumToken::Exp: {
            pastExp = true;
            // Padded to the pattern's count, with at least one digit: exponent 4 with "E+00" reads
            // E+04. With "E-" only a minus is written.
            QString e = QString::number(std::abs(exponent)).rightJustified(std::max(t.expDigits, 1), '0');
            if (exponent < 0) e.prepend('-');
            else if (t.text.at(1) == '+') e.prepend('+');
            out += t.text.at(0) + e;
            break;
        }
        case NumToken::Zero:
        case NumToken::Hash:
            if (pastExp)
                break;
            if (!seenPoint) {
                if (intIndex < intPlaces)
                    out += intFill[static_cast<size_t>(intIndex)];
                ++intIndex;
            } else {
                if (fracIndex < fraction.size())
                    out += fraction[fracIndex];
                ++fracIndex;
            }
            break;
        }
    }
    // The minus goes in front of literals too, so -5 with "$0" is -$5.
    if (withSign && v < 0 && !isZero)
        out.prepend('-');
    return out;
}

QString formatNumber(double v, const QString& pattern)
{
    const QStringList secs = sections(pattern);
    NumPattern np;
    bool withSign = true;
    // An empty second or third section falls back to the first. The section for negatives shows
    // the bare amount and marks the sign by its own text: -2.5 with "0.00;(0.00)" is (2.50).
    if (v < 0 && secs.size() >= 2 && !secs[1].isEmpty()) {
        np = parseNumber(secs[1]);
        withSign = false;
    } else if (v == 0 && secs.size() >= 3 && !secs[2].isEmpty()) {
        np = parseNumber(secs[2]);
    } else {
        np = parseNumber(secs[0]);
    }
    // Without placeholders the section is fixed text and the value does not show, except for a
    // minus sign when there is only one section.
    if (!np.hasDigits) {
        QString out;
        for (const NumToken& t : np.tokens)
            out += t.kind == NumToken::Percent ? QString('%') : t.text;
        return (withSign && v < 0 && secs.size() < 2) ? '-' + out : out;
    }
    return formatNumberSection(v, np, withSign);
}

QString namedFormat(double v, bool isDate, const QString& name, bool& known, bool& ok)
{
    known = true;
    ok = true;
    const QString n = name.trimmed().toLower();
    QDate d;
    QTime t;
    // Needed only by the date names, so a number too large to be a date still formats as Fixed or
    // Percent.
    const bool dateOk = serialToDateTime(v, d, t);
    if (n == "general number") return QString::number(v, 'g', 15);
    if (n == "currency") return QLocale().toCurrencyString(v);
    if (n == "fixed") return formatNumber(v, "0.00");
    if (n == "standard") return formatNumber(v, "#,##0.00");
    if (n == "percent") return formatNumber(v, "0.00%");
    if (n == "scientific") return formatNumber(v, "0.00E+00");
    if (n == "yes/no") return v != 0 ? "Yes" : "No";
    if (n == "true/false") return v != 0 ? "True" : "False";
    if (n == "on/off") return v != 0 ? "On" : "Off";
    if (n == "general date" || n == "long date" || n == "medium date" || n == "short date" || n == "long time"
        || n == "medium time" || n == "short time") {
        if (!dateOk) {
            ok = false;
            return {};
        }
        if (n == "general date") {
            if (!isDate && v == std::trunc(v)) return shortDate(d);
            return formatDate(d, t, "c");
        }
        if (n == "long date") return QLocale().toString(d, QLocale::LongFormat);
        if (n == "medium date") return formatDate(d, t, "dd-mmm-yy");
        if (n == "short date") return shortDate(d);
        if (n == "long time") return longTime(t);
        if (n == "medium time") return formatDate(d, t, "hh:nn AM/PM");
        return formatDate(d, t, "hh:nn");
    }
    known = false;
    return {};
}

} // namespace

QVariant DateValue(double serial)
{
    QDate d;
    QTime t;
    // A serial out of range becomes an invalid date-time, which FormatPattern refuses later.
    if (!serialToDateTime(serial, d, t))
        return QVariant(QDateTime());
    return QVariant(QDateTime(d, t, Qt::UTC));
}

// 64-bit integers, booleans and texts are not in the list, so GetTextByFormat shows them as they
// are and ignores the format.
bool IsNumberOrDate(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

QString FormatPattern(const QVariant& value, const QString& pattern, bool* ok)
{
    if (ok)
        *ok = true;
    const bool isDate = value.metaType().id() == QMetaType::QDateTime;
    double v = 0;
    if (isDate) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            if (ok) *ok = false;
            return {};
        }
        v = dateTimeToSerial(dt);
    } else {
        bool isNumber = false;
        // A text that reads as a number is accepted here as well.
        v = value.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(v)) {
            if (ok) *ok = false;
            return {};
        }
    }
    bool known = false, good = true;
    const QString named = namedFormat(v, isDate, pattern, known, good);
    if (known) {
        if (ok) *ok = good;
        return named;
    }
    // A pattern with digit placeholders formats a number; date tokens format a date.
    const NumPattern np = parseNumber(sections(pattern).value(0));
    // The first section decides. Digit placeholders win over date letters, and a pattern with
    // neither also goes the number way, which gives its literal text. Thus 0.5 with "hh:nn" is
    // formatted as a date and reads 12:00.
    if (np.hasDigits || !hasDateTokens(pattern))
        return formatNumber(v, pattern);
    QDate d;
    QTime t;
    if (!serialToDateTime(v, d, t)) {
        if (ok) *ok = false;
        return {};
    }
    return formatDate(d, t, pattern);
}

QString GetTextByFormat(const QVariant& value, const QString& format)
{
    if (format.isEmpty() || !IsNumberOrDate(value)) {
        // A Float has its own path because 0.1 widened to a double and printed with 15 digits
        // would read 0.100000001490116.
        if (value.metaType().id() == QMetaType::Float)
            return cGeneralFunctions::SingleText(value.toFloat());
        if (value.metaType().id() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15);
        if (value.metaType().id() == QMetaType::QDateTime)
            return FormatPattern(value, "General Date");
        return value.toString();
    }
    const QString head = format.left(5).toLower();
    if (head == "time:") {
        const QString rest = format.mid(5);
        const QString lower = rest.toLower();
        // After "time:" a number is a count of seconds, not a day serial; a date gives the seconds
        // since its midnight.
        const double seconds = value.metaType().id() == QMetaType::QDateTime
                                   ? QTime(0, 0).secsTo(value.toDateTime().time())
                                   : value.toDouble();
        if (lower == "hh:mm" || lower == "hh:nn") return cTimeFunctions::FormatTime(seconds, 4);
        if (lower == "hh:mm:ss" || lower == "hh:nn:ss") return cTimeFunctions::FormatTime(seconds, 2);
        if (lower == "hh:mm:ss.nn") return cTimeFunctions::FormatTime(seconds, 1);
        if (lower == "mm:ss" || lower == "nn:ss") return cTimeFunctions::FormatTime(seconds, 3);
        if (lower == "mm:ss.nn") return cTimeFunctions::FormatTime(seconds, 0);
        bool ok = true;
        // Other patterns get the seconds laid over day zero, cut to whole seconds: 3661.9 with
        // "h-nn" reads 1-01, and at 86,400 the hours start again from 0.
        const QString out = FormatPattern(QVariant(QDateTime(kDayZero, QTime(0, 0), Qt::UTC).addSecs(qint64(seconds))), rest, &ok);
        return ok ? out : QString();
    }
    bool ok = true;
    // The "date:" prefix is dropped and otherwise changes nothing.
    const QString out = FormatPattern(value, head == "date:" ? format.mid(5) : format, &ok);
    return ok ? out : QString();
}

} // namespace CopyrightFormatFN
