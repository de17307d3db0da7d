#include "breakfill/scheduling/AdvertLog_FN.h"

#include "services/modDebug.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QStringDecoder>
#include <QStringList>
#include <cmath>
#include <limits>

namespace AdvertLog_FN {

namespace {

// Columns count from 1; a column beyond the end reads as nothing.
QString cols(const QString& line, int first, int count)
{
    if (first - 1 >= line.size())
        return {};
    return line.mid(first - 1, count);
}

QString colsToEnd(const QString& line, int first)
{
    if (first - 1 >= line.size())
        return {};
    return line.mid(first - 1);
}

QChar ansiChar(int code)
{
    if (code < 0x80 || code > 0x9F)
        return QChar(code);
    static QStringDecoder decoder("windows-1252");
    char byte = static_cast<char>(code);
    QString s = decoder.isValid() ? decoder.decode(QByteArray(&byte, 1)) : QString(QChar(code));
    return s.isEmpty() ? QChar(code) : s[0];
}

int hexValue(QChar c)
{
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

QString FormatAdvertLogFields(const QString& time, const QString& itemType, const QString& cart,
                              const QString& title, const QString& schedulerRef, float length,
                              const QString& notes)
{
    // Halves go to the even number (29.5 -> 30, 28.5 -> 28).
    // A length no 64-bit number holds (read from a damaged line) counts as 0.
    const qint64 rounded =
        cGeneralFunctions::WholeNumberOf<qint64>(std::nearbyint(static_cast<double>(length))).value_or(0);
    // Built in one buffer: a year's scheduling writes over a hundred thousand lines.
    QString line;
    line.reserve(64 + schedulerRef.size() + (notes.isEmpty() ? 0 : 48 + notes.size()));
    // Exactly width characters: longer text is cut so later columns never shift.
    auto left = [&](const QString& text, int width) {
        const QStringView cut = QStringView(text).left(width);
        line += cut;
        line.resize(line.size() + (width - cut.size()), QLatin1Char(' '));
    };
    auto right = [&](QStringView text, int width) {
        const QStringView cut = text.left(width);
        line.resize(line.size() + (width - cut.size()), QLatin1Char(' '));
        line += cut;
    };
    left(time, 8);
    line += QLatin1Char('|');
    left(itemType, 4);
    line += QLatin1Char('|');
    right(cart, 8);
    line += QLatin1Char('|');
    left(title, 30);
    line += QLatin1Char('|');
    right(QString::number(rounded), 4);
    line += QLatin1Char('|');
    line += schedulerRef;
    // A tab or other control character in a title or reference (pasted in) becomes a blank:
    // the push refuses a day file holding one.
    for (QChar& c : line)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    if (!notes.isEmpty()) {
        if (line.size() < 99)
            line.resize(99, QLatin1Char(' '));
        line += QLatin1Char('|');
        line += EncodeLogText(notes);
    }
    return line;
}

QString BuildAdvertLogLine(float startTime, const QString& itemType, const QString& cart, const QString& title,
                           const QString& schedulerRef, float length, const QString& notes)
{
    return FormatAdvertLogFields(cTimeFunctions::FormatTime(startTime, 2).left(8), itemType, cart, title, schedulerRef, length, notes);
}

namespace {
// A length read from a line; one no single-precision number holds counts as 0.
float lengthOf(double seconds)
{
    return cGeneralFunctions::FitsSingle(seconds) ? static_cast<float>(seconds) : 0.0f;
}
} // namespace

QString NormaliseAdvertLogLine(const QString& line)
{
    auto at = [&](int column) { return column - 1 < line.size() ? line[column - 1] : QChar(); };
    QChar first = at(1);
    if ((first == 'C' || first == 'c') && at(6) == ':') {
        QString hhmm = cols(line, 2, 4);
        QString time = hhmm.left(2) + ":" + hhmm.mid(2, 2) + ":00";
        QString lengthText = cols(line, 39, 5);
        lengthText.replace(' ', '0');
        return FormatAdvertLogFields(time, QString(), cols(line, 9, 4), cols(line, 13, 26), cols(line, 48, 32),
                                     lengthOf(cGeneralFunctions::TimeTextToSeconds(lengthText, 3)), QString());
    }
    if (at(5) == '|') {
        return FormatAdvertLogFields(cols(line, 6, 8), cols(line, 21, 4), cols(line, 15, 5), cols(line, 26, 42),
                                     QString(), lengthOf(cGeneralFunctions::Val(cols(line, 70, 4))), QString());
    }
    if (at(6) == '|') {
        return line.left(5) + ":00" + cols(line, 6, 6) + "    " + cols(line, 12, 36) + " " + colsToEnd(line, 48);
    }
    return line;
}

float GetAdvertLogLineTime(const QString& line)
{
    if (line.isEmpty())
        return -1.0f;
    // A line as this system writes it ("hh:mm:ss|..."), read straight: it is already in the
    // normal form, and its two-digit fields read as Val reads them.
    auto digit = [&](int i) { return line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9'); };
    if (line.size() >= 8 && digit(0) && digit(1) && line[2] == QLatin1Char(':') && digit(3) && digit(4) &&
        line[5] == QLatin1Char(':') && digit(6) && digit(7)) {
        auto two = [&](int i) { return (line[i].unicode() - '0') * 10 + (line[i + 1].unicode() - '0'); };
        return static_cast<float>(two(0) * 3600.0 + two(3) * 60.0 + two(6));
    }
    QString n = NormaliseAdvertLogLine(line);
    double h = cGeneralFunctions::Val(cols(n, 1, 2));
    double m = cGeneralFunctions::Val(cols(n, 4, 2));
    double s = cGeneralFunctions::Val(cols(n, 7, 2));
    return static_cast<float>(h * 3600 + m * 60 + s);
}

bool HasClockTime(const QString& line)
{
    const QString n = NormaliseAdvertLogLine(line);
    if (n.size() < 8 || n[2] != QLatin1Char(':') || n[5] != QLatin1Char(':'))
        return false;
    auto two = [&](int i) {
        const auto digit = [&](int k) { return n[k] >= QLatin1Char('0') && n[k] <= QLatin1Char('9') ? n[k].unicode() - '0' : -100; };
        return digit(i) * 10 + digit(i + 1);
    };
    const int h = two(0), m = two(3), s = two(6);
    return h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
}

QString GetAdvertLogLineType(const QString& line)
{
    if (line.isEmpty())
        return {};
    return cols(NormaliseAdvertLogLine(line), 10, 4).trimmed().toUpper();
}

QString GetAdvertLogLineCart(const QString& line, qint32 cartOffset)
{
    if (line.isEmpty())
        return "0";
    QString cart = cols(NormaliseAdvertLogLine(line), 15, 8).trimmed();
    if (cartOffset == 0)
        return cart;
    // A cart number is a 32-bit one; anything else in the field ("1e99") is a bad value,
    // which gives no cart rather than a made-up one.
    const auto number = cGeneralFunctions::WholeNumberOf<qint32>(cGeneralFunctions::Val(cart));
    const qint64 sum = number ? qint64(*number) + cartOffset : 0;
    if (!number || sum < std::numeric_limits<qint32>::min() || sum > std::numeric_limits<qint32>::max()) {
        DebugTrace("AdvertLog_FN: the cart '" + cart + "' of an advert log line is no cart number");
        return {};
    }
    return QString::number(sum);
}

QString GetAdvertLogLineTitle(const QString& line)
{
    if (line.isEmpty())
        return {};
    return cols(NormaliseAdvertLogLine(line), 24, 30).trimmed();
}

QString GetAdvertLogLineSchedulerRef(const QString& line)
{
    if (line.isEmpty())
        return {};
    return cols(NormaliseAdvertLogLine(line), 60, 34);
}

QString GetAdvertLogLineNotes(const QString& line)
{
    if (line.isEmpty())
        return {};
    QString notes = colsToEnd(NormaliseAdvertLogLine(line), 101).trimmed();
    return notes.isEmpty() ? notes : DecodeLogText(notes);
}

// Blank as "+"; "+", "%", "|" and control characters as "%" and two hex digits, so the
// notes stay on one line and decode back unchanged.
QString EncodeLogText(const QString& text)
{
    QString out;
    for (QChar c : text) {
        ushort u = c.unicode();
        if (c == ' ')
            out += '+';
        else if (c == '+' || c == '%' || c == '|' || u < 32 || u == 127)
            out += QString("%%1").arg(u, 2, 16, QChar('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString DecodeLogText(const QString& text)
{
    QString t = text;
    t.replace('+', ' ');
    if (!t.contains('%'))
        return t;
    QString out;
    qsizetype i = 0;
    while (i < t.size()) {
        QChar c = t[i];
        if (c == '%' && i + 2 < t.size()) {
            int hi = hexValue(t[i + 1]);
            int lo = hexValue(t[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += ansiChar(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace AdvertLog_FN
