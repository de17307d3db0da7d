/*
 * Writes plays as tab-separated lines into one text file a day, and reads them back filtered by
 * time and by a report's settings. AppendPlay and readLine must agree on the order of the fields,
 * the escaping and the closing "#", so a change to one needs the same change in the other. Entries
 * picks the files by day, parses each line, drops plays outside the time span, asks Admits about
 * the rest and sorts what is left. The folder is the only state, so nothing is cached between
 * calls.
 */
#include "platform/playout/IPlayLogReader.h"

#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

const char* const kHeader = "BreakfillPlayLog\t1";
// Thirteen values and the closing "#".
constexpr int kFields = 14;

QString escapeField(const QString& s)
{
    QString out;
    for (QChar c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

QString unescapeField(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        // The backslash takes the next character with it, so a doubled one followed by "t" gives a
        // backslash and a "t". One at the very end of the text stays as it is.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == 't' ? QChar('\t') : n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

QString named(const QString& text, const QString& key, bool unescape = true)
{
    return cGeneralFunctions::GetNamedValue(text, key, "=", unescape, " ");
}

bool readLine(const QString& line, IPlayLogEntry& e)
{
    const QStringList f = line.split('\t');
    // The line feed that ends the file leaves an empty last piece, which is turned away here too.
    if (f.size() != kFields)
        return false;
    // Qt's conversions give 0 for text that is no number, so each of the seven numeric fields has
    // its own flag; a damaged number then rejects the line and does not pass as 0.
    bool ok[7] = {};
    e.SetPlayDate(f[0].toInt(&ok[0]));
    e.SetPlayTime(f[1].toFloat(&ok[1]));
    e.SetCartReference(unescapeField(f[2]));
    e.SetPlayedLength(f[3].toFloat(&ok[2]));
    e.SetLogin(unescapeField(f[4]));
    e.SetLocationNumber(f[5].toInt(&ok[3]));
    e.SetComputer(unescapeField(f[6]));
    e.SetPlayerNumber(f[7].toInt(&ok[4]));
    e.SetPlayReference(unescapeField(f[8]));
    e.SetLogReference(f[9].toDouble(&ok[5]));
    e.SetHardwareLines(unescapeField(f[10]));
    e.SetOnAirReference(unescapeField(f[11]));
    e.SetPlayFlags(f[12].toInt(&ok[6]));
    // Times and lengths that are no finite numbers ("inf", "nan") make the line a bad one.
    if (!std::isfinite(e.PlayTime()) || !std::isfinite(e.PlayedLength()) || !std::isfinite(e.LogReference()))
        return false;
    // The last field closes the line, so a line cut short is never read as a whole one.
    return std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && f[13] == "#";
}

} // namespace

// Writing and reading both take the name from here, so they cannot disagree about it.
QString IPlayLogReader::FileName(qint32 day) const
{
    return mFolder + "/" + cTimeFunctions::DateFromDay(day).toString("yyyy-MM-dd") + ".plg";
}

QStringList IPlayLogReader::PlayLogFiles(qint32 startDay, qint32 endDay) const
{
    QStringList files;
    // The two days may come in either order, and both are included.
    for (qint32 d = std::min(startDay, endDay); d <= std::max(startDay, endDay); ++d) {
        const QString f = FileName(d);
        if (QFileInfo(f).isFile())
            files << f;
    }
    return files;
}

bool IPlayLogReader::AppendPlay(const IPlayLogEntry& p) const
{
    if (!QDir().mkpath(mFolder))
        return false;
    // The play's own day chooses the file, not today's date.
    QFile file(FileName(p.PlayDate()));
    const bool fresh = !file.exists() || file.size() == 0;
    // A line cut short before must not swallow this one.
    bool needsBreak = false;
    if (!fresh && file.open(QIODevice::ReadOnly)) {
        file.seek(file.size() - 1);
        // The break closes the damaged line, so at most that one is lost. A line that lacks just
        // its line feed is still whole and reads back normally.
        needsBreak = file.read(1) != "\n";
        file.close();
    }
    if (!file.open(QIODevice::Append))
        return false;
    QString line;
    if (fresh)
        line += QString(kHeader) + "\n";
    if (needsBreak)
        line += "\n";
    // The order must match the indexes in readLine. Nine significant digits for a float and 17 for
    // a double are enough to read back the same value.
    const QStringList fields = {QString::number(p.PlayDate()),
                                QString::number(p.PlayTime(), 'g', 9),
                                escapeField(p.CartReference()),
                                QString::number(p.PlayedLength(), 'g', 9),
                                escapeField(p.Login()),
                                QString::number(p.LocationNumber()),
                                escapeField(p.Computer()),
                                QString::number(p.PlayerNumber()),
                                escapeField(p.PlayReference()),
                                QString::number(p.LogReference(), 'g', 17),
                                escapeField(p.HardwareLines()),
                                escapeField(p.OnAirReference()),
                                QString::number(p.PlayFlags()),
                                "#"};
    line += fields.join('\t') + "\n";
    // One write of the whole line, so plays of two players do not interleave.
    const QByteArray bytes = line.toUtf8();
    // A short write counts as a failure, and the flush brings out errors that Qt's buffer would
    // otherwise hide until the file closes.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool IPlayLogReader::Admits(const IPlayLogEntry& play, const QString& settings)
{
    const QString computers = named(settings, "Computers").trimmed();
    if (!computers.isEmpty()) {
        QSet<qint32> wanted;
        for (const QString& c : computers.split(',', Qt::SkipEmptyParts)) {
            const qint32 n = c.trimmed().toInt();
            if (n > 0)
                wanted.insert(n);
        }
        // Entries that are not positive numbers are dropped above, so "3,x,12" admits 3 and 12,
        // while a list with no usable number admits every computer.
        if (!wanted.isEmpty() && !wanted.contains(play.LocationNumber()))
            return false;
    }
    const bool onAir = play.PlayFlags() & IPlayLogEntry::plfOnAir;
    // A play with both bits, 4097, counts as on air and needs no IncludePreview.
    const bool previewOnly = (play.PlayFlags() & IPlayLogEntry::plfPreview) && !onAir;
    if (previewOnly && named(settings, "IncludePreview").trimmed().toInt() == 0)
        return false;
    const QString block = named(settings, "OnAirSettings");
    if (named(block, "OnAirEnabled").trimmed().toInt() == 0)
        return true;
    if (!onAir)
        return false;
    const int day = cTimeFunctions::Weekday(play.PlayDate());
    const int hour = cTimeFunctions::Hour(cTimeFunctions::MakeDateTime(play.PlayDate(), play.PlayTime()));
    // Each character stands for one hour, so hour 14 reads index 14. The line is taken without
    // unescaping, and an hour past its end counts as blank.
    const QString line = named(block, QString("Day%1").arg(day), false);
    const QChar letter = hour < line.size() ? line[hour].toUpper() : QChar(' ');
    if (letter < 'A' || letter > 'F')
        return true; // a blank (or "*") takes any station database
    // Letter C gives 67 - 65 + 1 = 3, hence OnAirReference3. An empty reference matches only plays
    // that carry none.
    const QString reference = named(block, QString("OnAirReference%1").arg(letter.unicode() - 'A' + 1)).trimmed();
    return play.OnAirReference().trimmed().compare(reference, Qt::CaseInsensitive) == 0;
}

qint32 IPlayLogReader::Entries(const tyDateTime& from, const tyDateTime& to, const QString& settings,
                               std::vector<IPlayLogEntryPtr>& entries) const
{
    entries.clear();
    if (from.IsEmpty() || to.IsEmpty() || cTimeFunctions::IsEarlier(to, from))
        return 0;
    for (const QString& path : PlayLogFiles(from.Date, to.Date)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.isEmpty() || QString::fromUtf8(lines[0]).trimmed() != kHeader)
            continue;
        for (int i = 1; i < lines.size(); ++i) {
            auto e = std::make_shared<IPlayLogEntry>();
            if (!readLine(QString::fromUtf8(lines[i]), *e))
                continue;
            // The files cover whole days, so plays before From on the first day or after To on the
            // last are dropped here.
            const tyDateTime at = cTimeFunctions::MakeDateTime(e->PlayDate(), e->PlayTime());
            if (cTimeFunctions::IsEarlier(at, from) || cTimeFunctions::IsEarlier(to, at))
                continue;
            if (Admits(*e, settings))
                entries.push_back(e);
        }
    }
    // Lines stand in the order they were written, which need not be the order of play times. The
    // stable sort keeps plays of the same second in file order.
    std::stable_sort(entries.begin(), entries.end(), [](const IPlayLogEntryPtr& a, const IPlayLogEntryPtr& b) {
        return a->PlayDate() != b->PlayDate() ? a->PlayDate() < b->PlayDate() : a->PlayTime() < b->PlayTime();
    });
    return static_cast<qint32>(entries.size());
}
