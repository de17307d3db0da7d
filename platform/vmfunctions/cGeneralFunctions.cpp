/*
 * Gives the program its shared identity and debug state, together with helpers that follow Visual
 * Basic's rules for text, numbers, colours and times. State set through SetApp, SetCommandLine and
 * the debug setters lives in one object behind a mutex, with the debug level atomic so that Trace
 * can test it without locking. Named values are kept as key, assign text and quoted value in one
 * string; setting and getting share the same item search, so both agree on where an item starts
 * and ends. The text helpers work on their arguments alone. Programs and background work are
 * waited for in a local event loop, so windows go on repainting meanwhile.
 */
#include "platform/vmfunctions/cGeneralFunctions.h"

#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/InstanceLock.h"
#include "platform/base/SaveFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

namespace {

// The mutex covers the members except debugMode. It is not recursive, so code holding it must read
// the members directly and not call the public getters, which would lock it again and hang.
struct SharedState {
    QMutex mutex;
    std::atomic<qint32> debugMode{0};
    QString debugPath;
    QString exeName;
    QString appPath;
    QString title;
    QString commandLine;
    // One held lock per program and profile, by lower-case name. Destroying an entry ends this
    // process's hold on that name.
    std::map<QString, std::unique_ptr<platform::InstanceLock>> instanceLocks;
};

// Created on first use, so code running before main can call it too.
SharedState& shared()
{
    static SharedState s;
    return s;
}

// Takes digits of either case; -1 marks any other character, and callers test for that before
// using the value.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// At least two digits: 10 gives "0A". Larger codes are not cut, so 0x20AC gives "20AC".
QString hex2(uint code)
{
    return QString::number(code, 16).toUpper().rightJustified(2, '0');
}

// The value as the writer stores it between its double quotes.
QString escapeValue(const QString& value, bool escape)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        // A double quote is replaced even when escape is off, because a bare one would end the
        // value early for valueEnd. With escape on, "{" becomes "{7B}", so text that merely looks
        // like an escape survives ParameterPostProcess.
        if (c == '"')
            out += "{22}";
        else if (escape && (c == '{' || c == '\r' || c == '\n'))
            out += "{" + hex2(c.unicode()) + "}";
        else
            out += c;
    }
    return out;
}

// True when position at lies inside a quoted value (an odd number of quotes before it).
bool inQuotes(const QString& text, int at)
{
    int quotes = 0;
    for (int i = 0; i < at; ++i)
        if (text[i] == '"')
            ++quotes;
    return quotes % 2 == 1;
}

// Where the item of key starts in text (index of the key), -1 when absent.
int findItem(const QString& text, const QString& key, const QString& assign, const QString& separator)
{
    // A hit counts only at the start of an item and outside quotes. Searching B in AB="1";B="2"
    // with "=" and ";" first hits index 1, which follows A and is skipped, and then index 7, which
    // follows the separator. Letter case is ignored.
    const QString wanted = key + assign;
    int from = 0;
    while (from <= text.size()) {
        const int at = text.indexOf(wanted, from, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        const bool itemStart =
            at == 0 || separator.isEmpty() || text.mid(at - separator.size(), separator.size()) == separator;
        if (itemStart && !inQuotes(text, at))
            return at;
        // Moves on by one character, not by the length of the key, so an overlapping hit is not
        // missed.
        from = at + 1;
    }
    return -1;
}

// [begin, end) of the value that starts at begin: a quoted one with its quotes.
int valueEnd(const QString& text, int begin, const QString& separator)
{
    // A quoted value may contain the separator, so only the next quote ends it; with no closing
    // quote it runs to the end of the text.
    if (begin < text.size() && text[begin] == '"') {
        const int close = text.indexOf('"', begin + 1);
        return close < 0 ? text.size() : close + 1;
    }
    if (separator.isEmpty())
        return text.size();
    const int next = text.indexOf(separator, begin);
    return next < 0 ? text.size() : next;
}

bool isLetter(QChar c)
{
    return c.isLetter();
}

// A Latin letter without its accent, upper case; 0 for anything else.
char plainLetter(QChar c)
{
    QChar base = c;
    // An accented letter decomposes into its base followed by the accent: É gives E and an acute,
    // and the first unit is kept.
    if (c.decompositionTag() != QChar::NoDecomposition) {
        const QString d = c.decomposition();
        if (!d.isEmpty())
            base = d.at(0);
    }
    const char16_t u = base.toUpper().unicode();
    return (u >= 'A' && u <= 'Z') ? static_cast<char>(u) : 0;
}

// Expects an upper-case letter from plainLetter. Letters with the same digit sound alike and merge
// when they meet.
char soundexDigit(char upper)
{
    switch (upper) {
    case 'B': case 'F': case 'P': case 'V':
        return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
        return '2';
    case 'D': case 'T':
        return '3';
    case 'L':
        return '4';
    case 'M': case 'N':
        return '5';
    case 'R':
        return '6';
    case 'H': case 'W':
        return 'h'; // neither coded nor a separator
    default:
        return '0'; // vowels: separate equal codes
    }
}

// Keeps the first letter and adds up to three digits, filled with zeros: "Robert" gives R163. A
// word without a Latin letter gives an empty text.
QString soundexWord(const QString& word)
{
    QString letters;
    for (QChar c : word)
        if (char p = plainLetter(c))
            letters += QChar(p);
    if (letters.isEmpty())
        return {};
    QString code(letters[0]);
    // The first letter's own digit counts as the previous one, so a second letter of the same
    // group adds nothing.
    char last = soundexDigit(letters[0].toLatin1());
    for (int i = 1; i < letters.size() && code.size() < 4; ++i) {
        const char d = soundexDigit(letters[i].toLatin1());
        // H and W leave last as it is, so equal codes on both sides still merge: in "Ashcraft" the
        // c after "sh" is dropped, giving A261.
        if (d == 'h')
            continue;
        if (d != '0' && d != last)
            code += QChar(d);
        // A vowel sets last to '0', so an equal code after it is written again: the z and k of
        // "Tymczak" are parted by a, giving T522.
        last = d;
    }
    return code.leftJustified(4, '0');
}

// Compares text from ti with pattern from pi and succeeds only when both end together. Plain
// characters match exactly, "?" takes one character, "#" one digit and "[...]" one character of a
// set. Case counts, so callers wanting otherwise lower both sides first.
bool likeAt(const QString& text, int ti, const QString& pattern, int pi)
{
    while (pi < pattern.size()) {
        const QChar p = pattern[pi];
        if (p == '*') {
            // A run of stars means the same as one; joining them saves a level of recursion for
            // each.
            while (pi < pattern.size() && pattern[pi] == '*')
                ++pi;
            if (pi == pattern.size())
                return true;
            // Tries each possible length for the star, the empty one included. For "song.wav" and
            // "*.wav" the rest first fits at k = 4. Several stars nest these loops, so a long text
            // that does not match can take many steps.
            for (int k = ti; k <= text.size(); ++k)
                if (likeAt(text, k, pattern, pi))
                    return true;
            return false;
        }
        if (ti >= text.size())
            return false;
        const QChar t = text[ti];
        if (p == '?') {
            ++ti;
            ++pi;
        } else if (p == '#') {
            if (!t.isDigit())
                return false;
            ++ti;
            ++pi;
        } else if (p == '[') {
            const int close = pattern.indexOf(']', pi + 1);
            if (close < 0) { // an unclosed bracket stands for itself
                if (t != p)
                    return false;
                ++ti;
                ++pi;
                continue;
            }
            QString set = pattern.mid(pi + 1, close - pi - 1);
            bool negate = set.startsWith('!');
            if (negate)
                set.remove(0, 1);
            bool in = false;
            for (int k = 0; k < set.size(); ++k) {
                // A hyphen makes a range only with a character on both sides; at the end of the
                // set it stands for itself.
                if (k + 2 < set.size() && set[k + 1] == '-') {
                    in |= t >= set[k] && t <= set[k + 2];
                    k += 2;
                } else {
                    in |= t == set[k];
                }
            }
            // Fails when the character is in a "[!...]" set or is missing from a plain one.
            if (in == negate)
                return false;
            ++ti;
            pi = close + 1;
        } else {
            if (t != p)
                return false;
            ++ti;
            ++pi;
        }
    }
    return ti == text.size();
}

} // namespace

// --- process-wide state -----------------------------------------------------------------

qint32 cGeneralFunctions::DebugMode()
{
    return shared().debugMode.load();
}

void cGeneralFunctions::SetDebugMode(qint32 level)
{
    shared().debugMode.store(level);
}

QString cGeneralFunctions::DebugPath()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    return s.debugPath;
}

void cGeneralFunctions::SetDebugPath(const QString& path)
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    s.debugPath = path;
}

// Takes name, folder and title from the running application. The display name is read only for a
// GUI application and wins over the application name when it is set.
void cGeneralFunctions::SetApp(const QCoreApplication* app)
{
    if (!app)
        return;
    QString title = QCoreApplication::applicationName();
    if (qobject_cast<const QGuiApplication*>(app) && !QGuiApplication::applicationDisplayName().isEmpty())
        title = QGuiApplication::applicationDisplayName();
    SetApp(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
           QCoreApplication::applicationDirPath(), title);
}

void cGeneralFunctions::SetApp(const QString& exeName, const QString& folder, const QString& title)
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    s.exeName = exeName;
    s.appPath = folder;
    // Trailing separators go, so callers can add "/" and a name. The length test keeps a root
    // folder of "/" from becoming empty.
    while (s.appPath.size() > 1 && (s.appPath.endsWith('/') || s.appPath.endsWith('\\')))
        s.appPath.chop(1);
    s.title = title.isEmpty() ? exeName : title;
    // Boxes given no title of their own carry it.
    platform::SetProgramTitle(s.title);
}

QString cGeneralFunctions::AppEXEName()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    return s.exeName;
}

QString cGeneralFunctions::AppPath()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    return s.appPath;
}

QString cGeneralFunctions::AppTitle()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    return s.title;
}

QString cGeneralFunctions::CommandLine()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    return s.commandLine;
}

void cGeneralFunctions::SetCommandLine(const QString& commandLine)
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    s.commandLine = commandLine;
}

// Returns false when this process holds the lock for the program and profile, and true when it
// could not be taken. Each profile has a name of its own, so two profiles can run side by side.
bool cGeneralFunctions::IsPreviousInstance(const QString& profile)
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    QString program = s.exeName;
    // The name is read straight from the state since the mutex is already held. Before SetApp has
    // run, the executable's own name is used.
    if (program.isEmpty())
        program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString name = program + (profile.isEmpty() ? QString() : "-" + profile);
    auto& held = s.instanceLocks[name.toLower()];
    // Asking again within the same process must not report this process as the earlier instance.
    if (held && held->IsLocked())
        return false;
    auto candidate = std::make_unique<platform::InstanceLock>(name);
    if (!candidate->TryLock())
        return true;
    // The lock is stored because it has to live on after this call; a candidate that failed is
    // destroyed on return.
    held = std::move(candidate);
    return false;
}

void cGeneralFunctions::ReleasePreviousInstance()
{
    SharedState& s = shared();
    QMutexLocker lock(&s.mutex);
    // Destroys every held lock, for all profiles at once.
    s.instanceLocks.clear();
}

void cGeneralFunctions::Trace(const QString& text, int level)
{
    // The level of the message is not compared here; any debug mode other than 0 passes it on.
    if (DebugMode() == 0)
        return;
    platform::TraceHook::Write(text, level);
}

// --- text files -------------------------------------------------------------------------

bool cGeneralFunctions::WriteTextToFile(const QString& path, bool append, const QString& text)
{
    if (path.isEmpty())
        return false;
    QString p = path;
    p.replace('\\', '/');
    const QString folder = QFileInfo(p).path();
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        return false;
    // Each call writes one line: the CR LF is added in both modes, so the caller leaves it out.
    const QByteArray bytes = (text + "\r\n").toUtf8();
    if (append) {
        // Appending writes straight to the file, so earlier lines stay but a failure can leave
        // part of the new one. Replacing goes through QSaveFile, which leaves the old file in
        // place until the commit.
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        return file.write(bytes) == bytes.size();
    }
    QSaveFile file(p);
    return file.open(QIODevice::WriteOnly) && platform::CommitWhole(file, bytes);
}

// --- named values -----------------------------------------------------------------------

QString cGeneralFunctions::SetNamedValue(const QString& text, const QString& key, const QString& value,
                                         const QString& assign, bool escape, const QString& separator)
{
    if (key.isEmpty())
        return text;
    const QString quoted = "\"" + escapeValue(value, escape) + "\"";
    const int at = findItem(text, key, assign, separator);
    if (at >= 0) {
        const int begin = at + key.size() + assign.size();
        const int end = valueEnd(text, begin, separator);
        // The key keeps the spelling it already has in the text; only the part from begin to end
        // is exchanged.
        return text.left(begin) + quoted + text.mid(end);
    }
    QString out = text;
    // No separator is added to an empty text or after one that already ends in it, so no empty
    // item appears.
    if (!out.isEmpty() && !separator.isEmpty() && !out.endsWith(separator))
        out += separator;
    return out + key + assign + quoted;
}

QString cGeneralFunctions::SetNamedValueEx(const QString& text, const QString& key, const QString& value,
                                           const QString& assign, bool escape, const QString& separator)
{
    return SetNamedValue(text, key, value, assign, escape, separator);
}

QString cGeneralFunctions::AddParameter(const QString& text, const QString& key, const QString& value,
                                        const QString& assign, bool escape, const QString& separator)
{
    return SetNamedValue(text, key, value, assign, escape, separator);
}

// Finds the item by the same search as SetNamedValue and removes the outer quotes. A missing item
// and an empty value both give an empty text. Without postProcess, escapes such as {22} stay as
// written.
QString cGeneralFunctions::GetNamedValue(const QString& text, const QString& key, const QString& assign,
                                         bool postProcess, const QString& separator)
{
    if (key.isEmpty())
        return {};
    const int at = findItem(text, key, assign, separator);
    if (at < 0)
        return {};
    const int begin = at + key.size() + assign.size();
    const int end = valueEnd(text, begin, separator);
    QString value = text.mid(begin, end - begin);
    if (value.startsWith('"')) {
        value.remove(0, 1);
        if (value.endsWith('"'))
            value.chop(1);
    }
    return postProcess ? ParameterPostProcess(value) : value;
}

// Turns each brace pair holding exactly two hex digits into its character: "{22}" gives a double
// quote. Any other brace is copied as it stands.
QString cGeneralFunctions::ParameterPostProcess(const QString& value)
{
    if (!value.contains('{'))
        return value;
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == '{' && i + 3 < value.size() && value[i + 3] == '}') {
            const int hi = hexValue(value[i + 1]);
            const int lo = hexValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(hi * 16 + lo);
                // Skips the rest of the four characters, so a decoded "{" is not read again as the
                // start of another escape.
                i += 3;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

QString cGeneralFunctions::ParameterPostProcessEx(const QString& value)
{
    return ParameterPostProcess(value);
}

// Returns the piece from start to the next delimiter and moves start past it; positions count from
// 1. For "a;b" the first call gives "a", found 2 and start 3; the second gives "b", found 0 and
// start 4. A found of 0 marks the last piece.
QString cGeneralFunctions::TextUpToDelimiter(const QString& text, int& start, const QString& delimiter, int& found,
                                             bool ignoreCase, bool)
{
    if (start < 1)
        start = 1;
    const int from = start - 1;
    if (from >= text.size()) {
        found = 0;
        start = text.size() + 1;
        return {};
    }
    const int at = delimiter.isEmpty()
                       ? -1
                       : text.indexOf(delimiter, from, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (at < 0) {
        found = 0;
        start = text.size() + 1;
        return text.mid(from);
    }
    found = at + 1;
    start = at + 1 + delimiter.size();
    return text.mid(from, at - from);
}

// Fields count from 1: field 2 of "a;b;c" is "b". A number out of range gives an empty text, the
// same as a field that is empty.
QString cGeneralFunctions::DelimitedField(const QString& text, int n, const QString& separator)
{
    if (n < 1)
        return {};
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    const QStringList parts = text.split(separator);
    return n <= parts.size() ? parts.at(n - 1) : QString();
}

// --- padding and fitting ----------------------------------------------------------------

QString cGeneralFunctions::PadLeft(const QString& text, int width, const QString& padChar)
{
    if (width <= 0)
        return {};
    // A text too long is cut at its right end, here as in PadRight: "1234" in width 3 gives "123".
    if (text.size() >= width)
        return text.left(width);
    const QChar pad = padChar.isEmpty() ? QChar(' ') : padChar.at(0);
    return QString(width - text.size(), pad) + text;
}

QString cGeneralFunctions::PadRight(const QString& text, int width, const QString& padChar)
{
    if (width <= 0)
        return {};
    if (text.size() >= width)
        return text.left(width);
    const QChar pad = padChar.isEmpty() ? QChar(' ') : padChar.at(0);
    return text + QString(width - text.size(), pad);
}

QString cGeneralFunctions::FitTextToWidth(QPainter& surface, const QString& text, double widthTwips)
{
    return FitTextToWidth(surface.font(), surface.device(), text, widthTwips);
}

QString cGeneralFunctions::FitTextToWidth(const QFont& font, QPaintDevice* device, const QString& text,
                                          double widthTwips)
{
    const double dpi = device ? device->logicalDpiX() : 96.0;
    // A twip is 1/1440 inch, so 720 twips at 96 dots per inch are 48 pixels. Without a device 96
    // is assumed.
    const double available = widthTwips / 1440.0 * dpi;
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    const QString dots = "...";
    // Shortens one character at a time and measures the candidate whole, as the width of a text is
    // not simply the sum of its characters.
    for (int n = text.size() - 1; n > 0; --n) {
        const QString candidate = text.left(n) + dots;
        if (metrics.horizontalAdvance(candidate) <= available)
            return candidate;
    }
    // Too narrow for even one character and the dots: the longest beginning that fits goes without
    // them, and an empty text results when not one character does.
    for (int n = text.size() - 1; n > 0; --n)
        if (metrics.horizontalAdvance(text.left(n)) <= available)
            return text.left(n);
    return {};
}

// --- escaping ---------------------------------------------------------------------------

QString cGeneralFunctions::EscapeText(const QString& text, bool forUrl, bool)
{
    if (forUrl)
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ') {
            out += '+';
        } else if (u == '+' || u == '%' || u == '|' || u < 32 || u == 127) {
            out += "%" + hex2(u);
        } else if (u > 126 && u <= 255) {
            out += "%" + hex2(u);
        } else if (u > 255) {
            // "%u" and four digits per UTF-16 unit: a form older texts never hold (their
            // "%" is always "%25"), so Latin-1 escapes keep their meaning.
            out += "%u" + QString("%1").arg(static_cast<uint>(u), 4, 16, QChar('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

QString cGeneralFunctions::UnescapeText(const QString& text)
{
    QString plus = text;
    // Must come before the escapes are decoded; afterwards a plus decoded from "%2B" would be
    // turned into a space too.
    plus.replace('+', ' ');
    if (!plus.contains('%'))
        return plus;
    QString out;
    out.reserve(plus.size());
    for (int i = 0; i < plus.size(); ++i) {
        // The long form is tried first. As "u" is no hex digit, it cannot be mistaken for a
        // two-digit escape, and a malformed one is copied as plain text.
        if (plus[i] == '%' && i + 5 < plus.size() && plus[i + 1] == 'u') {
            int code = 0;
            bool hex = true;
            for (int k = i + 2; k < i + 6 && hex; ++k) {
                const int d = hexValue(plus[k]);
                hex = d >= 0;
                // A bad digit adds -1 here, but hex is then false and the code is thrown away.
                code = code * 16 + d;
            }
            if (hex) {
                out += QChar(static_cast<char16_t>(code));
                i += 5;
                continue;
            }
        }
        if (plus[i] == '%' && i + 2 < plus.size()) {
            const int hi = hexValue(plus[i + 1]);
            const int lo = hexValue(plus[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += plus[i];
    }
    return out;
}

// Visible ASCII stands for itself; other characters, the space included, are written as hex in
// braces, so a space gives "{20}". Braces and the double quote are written that way too, which
// keeps them from being taken for syntax.
QString cGeneralFunctions::CharacterToText(QChar c)
{
    const char16_t u = c.unicode();
    if (u > 32 && u < 127 && u != '{' && u != '}' && u != '"')
        return QString(c);
    return "{" + hex2(u) + "}";
}

// Reverses CharacterToText and also accepts the word "tab" in any case. Braces around something
// that is not hex, or is above FFFF, give def; any other text gives its first character.
QChar cGeneralFunctions::TextToCharacter(const QString& text, QChar def)
{
    if (text.isEmpty())
        return def;
    if (text.compare("tab", Qt::CaseInsensitive) == 0)
        return QChar('\t');
    // Needs at least one character between the braces, so a lone "{" is returned as itself below.
    if (text.size() >= 3 && text.startsWith('{') && text.endsWith('}')) {
        bool ok = false;
        const uint code = text.mid(1, text.size() - 2).toUInt(&ok, 16);
        if (ok && code <= 0xFFFF)
            return QChar(static_cast<char16_t>(code));
        return def;
    }
    return text.at(0);
}

// --- character classes and keys ---------------------------------------------------------

bool cGeneralFunctions::IsValidCharacter(QChar c, int characterSet)
{
    switch (characterSet) {
    case 1:
        return c.isLetterOrNumber();
    case 2:
        // Refuses control characters and those Windows does not allow in file names.
        return c.unicode() >= 32 && !QString("\\/:*?\"<>|").contains(c);
    case 3:
        return c.isDigit();
    case 4:
        return c.isPrint();
    default:
        return true;
    }
}

bool cGeneralFunctions::IsValidCharacter(const QString& c, int characterSet)
{
    // Only the first character is tested, and an empty text is not valid in any set.
    return !c.isEmpty() && IsValidCharacter(c.at(0), characterSet);
}

// Returns the accepted key and also writes it back into key, where 0 means it was refused. Digits
// and the listed control codes pass in every mode; mode 2 adds letters, folded to upper case, and
// mode 3 adds "." and "-".
int cGeneralFunctions::FilterNumericKey(int& key, int mode)
{
    const auto editing = [](int k) {
        return k == 8 || k == 9 || k == 13 || k == 27 || k == 1 || k == 3 || k == 22 || k == 24 || k == 26;
    };
    const bool digit = key >= '0' && key <= '9';
    int result = 0;
    if (editing(key) || digit) {
        result = key;
    } else if (mode == 2) {
        if (key >= 'a' && key <= 'z')
            result = key - 'a' + 'A';
        else if (key >= 'A' && key <= 'Z')
            result = key;
    } else if (mode == 3) {
        if (key == '.' || key == '-')
            result = key;
    }
    key = result;
    return result;
}

// --- values -----------------------------------------------------------------------------

bool cGeneralFunctions::IsEmptyValue(const QVariant& value)
{
    // Beyond missing values, an empty text, false and a numeric zero count as empty. The text "0"
    // does not, and neither does a type absent from the list below, whatever it holds.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toLongLong() == 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() == 0.0;
    default:
        return false;
    }
}

qint32 cGeneralFunctions::Clamp(qint32 value, qint32 minimum, qint32 maximum)
{
    // The lower bound is tested first, so a value below both bounds gives minimum even if the two
    // are swapped.
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

double cGeneralFunctions::Clamp(double value, double minimum, double maximum)
{
    // Comparisons with NaN are false, so without this test it would pass both bounds and be
    // returned.
    if (std::isnan(value))
        return minimum;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

double cGeneralFunctions::LargeIntegerToDouble(quint32 low, quint32 high)
{
    // high is widened before the shift, because shifting a 32-bit value by 32 is undefined. High 1
    // and low 0 give 4294967296; above 2^53 the result is rounded to what a double can hold.
    return static_cast<double>((static_cast<quint64>(high) << 32) | low);
}

bool cGeneralFunctions::IsNearPoint(double x, double y, double startX, double startY, double tolerance)
{
    // A start of (-1, -1) means no point was recorded, so nothing is near it. The distance is
    // tested per axis, which makes the area a square.
    if (startX == -1 && startY == -1)
        return false;
    return std::fabs(x - startX) <= tolerance && std::fabs(y - startY) <= tolerance;
}

// Red is in the lowest byte and blue in the third, the reverse of the common 0xRRGGBB order:
// 0x0000FF is pure red.
void cGeneralFunctions::SplitColour(quint32 rgb, int& red, int& green, int& blue)
{
    red = static_cast<int>(rgb & 0xFF);
    green = static_cast<int>((rgb >> 8) & 0xFF);
    blue = static_cast<int>((rgb >> 16) & 0xFF);
}

quint32 cGeneralFunctions::OleColourToRGB(quint32 oleColour)
{
    // A top byte of 0x80 marks a system colour, with its index in the lowest byte; any other value
    // is a plain colour and only loses its top byte. 0x80000005 is index 5 and gives the palette's
    // window background.
    if ((oleColour & 0xFF000000u) != 0x80000000u)
        return oleColour & 0x00FFFFFFu;
    // The palette is read on every call, so a changed theme is followed as long as callers do not
    // keep the result.
    const QPalette palette = qGuiApp ? QGuiApplication::palette() : QPalette();
    QColor colour;
    switch (oleColour & 0xFF) {
    case 1: // desktop
    case 16: // button shadow
        colour = palette.color(QPalette::Dark);
        break;
    case 5: // window
        colour = palette.color(QPalette::Base);
        break;
    case 7: // menu text
    case 9: // caption text
        colour = palette.color(QPalette::WindowText);
        break;
    case 8: // window text
        colour = palette.color(QPalette::Text);
        break;
    case 13:
        colour = palette.color(QPalette::Highlight);
        break;
    case 14:
        colour = palette.color(QPalette::HighlightedText);
        break;
    case 15: // button face
        colour = palette.color(QPalette::Button);
        break;
    case 17: // grey text
        colour = palette.color(QPalette::Disabled, QPalette::Text);
        break;
    case 18:
        colour = palette.color(QPalette::ButtonText);
        break;
    case 20: // 3-D highlight
        colour = palette.color(QPalette::Light);
        break;
    case 21: // 3-D dark shadow
        colour = palette.color(QPalette::Shadow);
        break;
    case 22: // 3-D light
        colour = palette.color(QPalette::Midlight);
        break;
    case 23:
        colour = palette.color(QPalette::ToolTipText);
        break;
    case 24:
        colour = palette.color(QPalette::ToolTipBase);
        break;
    // Indexes without a close match in the palette take the general window colour.
    default:
        colour = palette.color(QPalette::Window);
        break;
    }
    return FromQColor(colour);
}

QColor cGeneralFunctions::ToQColor(quint32 rgb)
{
    int r, g, b;
    SplitColour(rgb, r, g, b);
    return QColor(r, g, b);
}

quint32 cGeneralFunctions::FromQColor(const QColor& colour)
{
    // Packs the bytes in the order SplitColour reads them; the alpha part is dropped.
    return static_cast<quint32>(colour.red()) | (static_cast<quint32>(colour.green()) << 8) |
           (static_cast<quint32>(colour.blue()) << 16);
}

// --- time texts -------------------------------------------------------------------------

double cGeneralFunctions::TimeTextToSeconds(const QString& text, int format)
{
    QString t = text.trimmed();
    bool negative = false;
    // The sign is taken off first and applied to the total, so "-1:30" gives -90 and not -60 plus
    // 30.
    if (t.startsWith('-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return 0;
    for (QChar& c : t)
        if (c == '_' || c == ' ')
            c = '0';
    QStringList fields = t.split(':');
    for (const QString& f : fields) {
        for (QChar c : f)
            if (!c.isDigit() && c != '.' && c != ',')
                return 0;
    }
    auto number = [](QString f) {
        // Val knows only the point, so a decimal comma is replaced before the call.
        f.replace(',', '.');
        return Val(f);
    };
    double seconds = 0;
    const int n = static_cast<int>(fields.size());
    if (n >= 3) {
        seconds = number(fields[n - 3]) * 3600 + number(fields[n - 2]) * 60 + number(fields[n - 1]);
        for (int i = 0; i < n - 3; ++i) // days or more: not a time text of ours
            if (number(fields[i]) != 0)
                return 0;
    } else if (n == 2) {
        if (format == 4)
            seconds = number(fields[0]) * 3600 + number(fields[1]) * 60;
        else
            seconds = number(fields[0]) * 60 + number(fields[1]);
    } else {
        seconds = format == 4 ? number(fields[0]) * 60 : number(fields[0]);
    }
    return negative ? -seconds : seconds;
}

// --- Soundex ----------------------------------------------------------------------------

QString cGeneralFunctions::Soundex(const QString& text, bool wholeText)
{
    QStringList codes;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty()) {
            const QString code = soundexWord(word);
            if (!code.isEmpty())
                codes << code;
            word.clear();
        }
    };
    for (QChar c : text) {
        if (isLetter(c)) {
            word += c;
        } else {
            flush();
            // Stops once a code exists, not after the first word, so a word without Latin letters
            // does not hide the one that follows.
            if (!wholeText && !codes.isEmpty())
                break;
        }
    }
    // The last word has no non-letter after it, so it is coded here.
    flush();
    if (!wholeText)
        return codes.isEmpty() ? QString() : codes.first();
    return codes.join(' ');
}

// --- VB arithmetic ----------------------------------------------------------------------

double cGeneralFunctions::Val(const QString& text)
{
    // A few plain digits, the common case (stored counts and codes), read straight.
    if (!text.isEmpty() && text.size() <= 9) {
        qint64 plain = 0;
        bool digits = true;
        for (QChar c : text) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                digits = false;
                break;
            }
            plain = plain * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return static_cast<double>(plain);
    }
    // Blanks, tabs and line feeds are skipped wherever they stand, as VB does.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s += c;
    if (s.size() >= 2 && s[0] == '&') {
        const QChar kind = s[1].toUpper();
        int base = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
        // Set before base can change for "&17", so there the first digit is read from index 1,
        // just after the "&"; "&O17" starts at 2. Both give 15.
        int i = base ? 2 : 1;
        if (!base && s[1].isDigit()) // "&17" is octal too
            base = 8;
        if (!base)
            return 0;
        quint64 value = 0;
        int digits = 0;
        for (; i < s.size(); ++i) {
            const int d = hexValue(s[i]);
            if (d < 0 || d >= base)
                break;
            value = value * base + static_cast<quint64>(d);
            ++digits;
            // Tested after every digit, so value stays far below the 64-bit limit and cannot wrap.
            if (value > 0xFFFFFFFFull)
                return 0; // overflow
        }
        if (digits == 0)
            return 0;
        // Up to 16 bits reads as an Integer, else as a Long: &HFFFF is -1.
        if (value <= 0xFFFF && ((base == 16 && digits <= 4) || (base == 8 && value <= 0177777)))
            return static_cast<qint16>(static_cast<quint16>(value));
        return static_cast<qint32>(static_cast<quint32>(value));
    }
    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    bool anyDigit = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number += s[i++];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number += s[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    // Visual Basic also writes exponents with d: "1.5d2" gives 150. The exponent is gathered apart
    // and added only if it has a digit, so "3e" still gives 3.
    if (i < s.size() && (s[i].toLower() == 'e' || s[i].toLower() == 'd')) {
        int j = i + 1;
        QString exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        bool expDigit = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exponent += s[j++];
            expDigit = true;
        }
        if (expDigit)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double gives 0, not infinity.
    return ok && std::isfinite(value) ? value : 0;
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. With two decimals 0.125 becomes
// 12.5, then 12, then 0.12. Negative decimals count as 0.
double cGeneralFunctions::RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals <= 0)
        return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

qint16 cGeneralFunctions::CInt(double value, bool* ok)
{
    const double r = RoundHalfEven(value);
    // Tested after rounding: 32767.4 rounds to 32767 and fits, while 32767.5 becomes 32768 and
    // does not. The caller gets 0 then, and only ok tells it from a real zero.
    const bool fits = std::isfinite(r) && r >= -32768.0 && r <= 32767.0;
    if (ok)
        *ok = fits;
    return fits ? static_cast<qint16>(r) : 0;
}

qint32 cGeneralFunctions::CLng(double value, bool* ok)
{
    const double r = RoundHalfEven(value);
    // Both bounds are exact as doubles, so the test is sharp, and the cast runs only for values
    // that fit, as it would be undefined for others.
    const bool fits = std::isfinite(r) && r >= -2147483648.0 && r <= 2147483647.0;
    if (ok)
        *ok = fits;
    return fits ? static_cast<qint32>(r) : 0;
}

// Drops the fraction toward zero, so -1.9 gives -1, and returns nothing when the result is outside
// minimum to maximum, both of which are allowed.
std::optional<qint64> cGeneralFunctions::WholeNumber(double value, qint64 minimum, qint64 maximum)
{
    const double whole = std::trunc(value);
    // 2^63 is exact as a double; every double below it converts.
    if (!std::isfinite(whole) || whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    const qint64 n = static_cast<qint64>(whole);
    if (n < minimum || n > maximum)
        return std::nullopt;
    return n;
}

bool cGeneralFunctions::FitsSingle(double value)
{
    // Tested on the double itself, because converting a value too large for a float first would be
    // undefined.
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

QString cGeneralFunctions::SingleText(float value)
{
    char buf[64];
    // Writes the shortest text that reads back as the same float, so 0.1f gives "0.1" and not the
    // longer digits of its double value. The locale plays no part.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

bool cGeneralFunctions::StoredFlag(const QString& text, bool defaultValue)
{
    return StoredFlagValue(text).value_or(defaultValue);
}

// Understands the words true and false in any case, and numbers, of which any but 0 is true: "-1"
// gives true. Other text gives no value, which StoredFlag replaces with its default.
std::optional<bool> cGeneralFunctions::StoredFlagValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // The C locale is named so that stored texts are read the same way whatever the user's
    // settings.
    const double n = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n != 0;
}

QString cGeneralFunctions::FormatNumber(double value, const QString& pattern)
{
    const int first = pattern.indexOf(QRegularExpression("[0#]"));
    if (first < 0)
        return pattern;
    int last = first;
    for (int i = first; i < pattern.size(); ++i)
        if (QString("0#.,").contains(pattern[i]))
            last = i;
        else
            break;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    const int point = body.indexOf('.');
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPart.contains(',');
    const int minInt = static_cast<int>(intPart.count('0'));
    const int decimals = static_cast<int>(fracPart.count('0') + fracPart.count('#'));
    const int minDecimals = static_cast<int>(fracPart.count('0'));
    // Format rounds halves away from zero.
    const double scale = std::pow(10.0, decimals);
    // Works on the absolute value; the sign is added at the end.
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString digits = QString::number(rounded, 'f', decimals);
    QString whole = digits.section('.', 0, 0);
    QString fraction = decimals > 0 ? digits.section('.', 1, 1) : QString();
    // Decimals are made for every 0 and #, and then zeros are taken off down to those a 0 demands:
    // 1.5 with "0.0##" gives "1.5".
    while (fraction.size() > minDecimals && fraction.endsWith('0'))
        fraction.chop(1);
    // With no 0 before the point a zero whole part is left out: 0.5 with "#.##" gives ".5".
    if (whole == "0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend('0');
    if (grouping) {
        // Goes from right to left, so a comma put in does not shift the places still to come. i >
        // 0 keeps one from standing before the first digit.
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, ',');
    }
    QString out = whole;
    if (!fraction.isEmpty() || (point >= 0 && minDecimals > 0))
        out += "." + fraction;
    // The rounded value is checked too, so -0.004 with "0.00" gives "0.00" without a minus sign.
    const bool negative = value < 0 && rounded != 0;
    return prefix + (negative ? "-" : "") + out + suffix;
}

int cGeneralFunctions::CompareBinary(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    // Qt promises only the sign of its result; callers here get exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool cGeneralFunctions::Like(const QString& text, const QString& pattern)
{
    return likeAt(text, 0, pattern, 0);
}

// --- settings -------------------------------------------------------------------------

QString cGeneralFunctions::ExportSettings(bool)
{
    platform::SettingsStore& store = platform::SettingsStore::Instance();
    QString text;
    const struct {
        platform::Hive hive;
        const char* name;
    } hives[] = {{platform::Hive::LocalMachine, "HKEY_LOCAL_MACHINE"}, {platform::Hive::CurrentUser, "HKEY_CURRENT_USER"}};
    for (const auto& h : hives) {
        text += QString("; ") + h.name + "\n";
        bool ok = false;
        text += cFileFunctions::ReadTextFile(store.HiveFile(h.hive), &ok);
        // Keeps the next heading at the start of a line when a file does not end in a line feed.
        if (!text.endsWith('\n'))
            text += '\n';
    }
    const QString folder = cFileFunctions::GetSpecialFolder(5);
    if (folder.isEmpty())
        return {};
    const QString path =
        folder + "/Breakfill Settings " + platform::Clock::Now().toString("yyyy-MM-dd HHmmss") + ".txt";
    return cFileFunctions::WriteTextFile(path, text) ? path : QString();
}

// --- programs ---------------------------------------------------------------------------

bool cGeneralFunctions::StartProgram(const QString& program, const QStringList& arguments, bool wait, int* exitCode)
{
    if (exitCode)
        *exitCode = -1;
    if (program.isEmpty())
        return false;
    if (!wait)
        return QProcess::startDetached(program, arguments);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return false;
    // No time limit and user input still handled, so event handlers of this program can run before
    // the call returns.
    WaitForProcess(process, -1, wiAnswer);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return true;
}

namespace {

QEventLoop::ProcessEventsFlags waitFlags(cGeneralFunctions::enWaitInput input)
{
    // Input shut out here is held back by Qt, not lost; it is delivered once events are processed
    // without this flag.
    return input == cGeneralFunctions::wiRepaintOnly ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

} // namespace

// Runs a local event loop until the process ends or the time is up, and returns true only if it
// has ended. A negative timeout means no limit. On a timeout the process is left running, and what
// to do with it is up to the caller.
bool cGeneralFunctions::WaitForProcess(QProcess& process, int timeoutMs, enWaitInput input,
                                       const std::function<void()>& onOutput)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never sends finished, so without this the loop could wait for
    // ever. Errors that leave the process running do not end the wait.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    // The loop is the context of the connection, so it ends with this call and cannot reach
    // onOutput afterwards.
    if (onOutput)
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] { onOutput(); });
    if (timeoutMs >= 0)
        limit.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec(waitFlags(input));
    return process.state() == QProcess::NotRunning;
}

// Runs work on a thread of its own while this one handles events, and returns when work is done.
// As work runs on another thread, it must not touch widgets, and an exception leaving it would end
// the program.
void cGeneralFunctions::RunWhileWaiting(const std::function<void()>& work, enWaitInput input)
{
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        // Queued, so quit runs in the loop's own thread. If work ends between the test of done and
        // exec, the call waits in the queue and stops the loop as soon as it starts.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    if (!done)
        loop.exec(waitFlags(input));
    // The thread uses loop, done and work by reference, so it must be finished before they go out
    // of scope.
    worker.join();
}
