#include "breakfill/scheduling/AdvertLogFile.h"

#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/modFiles.h"
#include "platform/base/SaveFiles.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

namespace {

// The hour a line belongs to, or -1 when its time field is not a time (an empty or
// damaged line stays with the lines before it).
int hourOfLine(const QString& line)
{
    if (line.trimmed().isEmpty())
        return -1;
    static const QRegularExpression clock("^\\d\\d:\\d\\d:\\d\\d");
    QString normal = AdvertLog_FN::NormaliseAdvertLogLine(line);
    if (!clock.match(normal).hasMatch())
        return -1;
    return static_cast<int>(std::floor(AdvertLog_FN::GetAdvertLogLineTime(line) / 3600.0f));
}

// The lines as the file holds them: UTF-8, each ended with CR LF (encoded in one go; each
// line on its own gives the same bytes, as the line ends keep lines apart).
QByteArray encodeLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    QString text = lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

} // namespace

bool AdvertLogFile::ReadLines(const QString& path, QStringList& lines, QString* error, bool* torn)
{
    lines.clear();
    if (torn)
        *torn = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray bytes = f.readAll();
    // Cut before decoding: half a character at the end would make the whole file read as
    // another encoding.
    const qsizetype lastEnd = bytes.lastIndexOf('\n');
    if (lastEnd != bytes.size() - 1) {
        bytes.truncate(lastEnd + 1);
        if (torn)
            *torn = true;
    }
    QString text = modFiles::DecodeText(bytes);
    text.remove('\r');
    lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

bool AdvertLogFile::Load(const QString& path)
{
    mPath = path;
    mGroups.clear();
    mLastError.clear();
    mTorn = false;
    if (!QFileInfo::exists(path))
        return true;
    QStringList lines;
    if (!ReadLines(path, lines, &mLastError, &mTorn))
        return false;
    for (const QString& line : lines) {
        int hour = hourOfLine(line);
        if (mGroups.empty() || (hour >= 0 && hour != mGroups.back().hour)) {
            Group g;
            g.hour = hour;
            mGroups.push_back(g);
        }
        mGroups.back().lines << line;
    }
    return true;
}

bool AdvertLogFile::Save()
{
    QDir().mkpath(QFileInfo(mPath).absolutePath());
    QSaveFile f(mPath);
    if (!f.open(QIODevice::WriteOnly)) {
        mLastError = f.errorString();
        return false;
    }
    if (!platform::CommitWhole(f, encodeLines(Lines()), &mLastError))
        return false;
    mTorn = false;
    return true;
}

bool AdvertLogFile::Remove()
{
    if (!QFileInfo::exists(mPath))
        return true;
    if (QFile::remove(mPath))
        return true;
    mLastError = "The file could not be deleted";
    return false;
}

bool AdvertLogFile::HasHour(int hour) const
{
    for (const Group& g : mGroups)
        if (g.hour == hour)
            return true;
    return false;
}

void AdvertLogFile::RemoveHour(int hour)
{
    std::erase_if(mGroups, [hour](const Group& g) { return g.hour == hour; });
}

void AdvertLogFile::SetHour(int hour, const QStringList& lines)
{
    RemoveHour(hour);
    if (lines.isEmpty())
        return;
    Group g;
    g.hour = hour;
    g.lines = lines;
    auto at = std::find_if(mGroups.begin(), mGroups.end(), [hour](const Group& x) { return x.hour > hour; });
    mGroups.insert(at, g);
}

bool AdvertLogFile::WriteHour(int hour, const QStringList& lines)
{
    const bool appendOnly = std::all_of(mGroups.begin(), mGroups.end(), [hour](const Group& g) { return g.hour < hour; });
    // Appended to a cut-off line, the first new line would be glued onto it.
    if (!appendOnly || mTorn || !QFileInfo::exists(mPath)) {
        SetHour(hour, lines);
        const bool saved = Save();
        if (saved)
            ScheduledLogFN::TestKillPoint("day-file-hour");
        return saved;
    }
    SetHour(hour, lines);
    QFile f(mPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        mLastError = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    const qint64 before = f.size();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        mLastError = f.errorString();
        f.resize(before);
        return false;
    }
    f.close();
    ScheduledLogFN::TestKillPoint("day-file-hour");
    return true;
}

bool AdvertLogFile::WriteHours(const std::vector<std::pair<int, QStringList>>& hours)
{
    if (hours.empty())
        return true;
    const int first = hours.front().first;
    const bool appendOnly = std::all_of(mGroups.begin(), mGroups.end(), [first](const Group& g) { return g.hour < first; });
    const bool append = appendOnly && !mTorn && QFileInfo::exists(mPath);
    QStringList added;
    for (const auto& [hour, lines] : hours) {
        SetHour(hour, lines);
        if (append)
            added += lines;
    }
    if (!append)
        return Save();
    const QByteArray bytes = encodeLines(added);
    QFile f(mPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        mLastError = f.errorString();
        return false;
    }
    const qint64 before = f.size();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        mLastError = f.errorString();
        // What went in of the new hours goes out again: the file keeps its whole lines.
        f.resize(before);
        return false;
    }
    f.close();
    return true;
}

QStringList AdvertLogFile::Lines() const
{
    QStringList out;
    for (const Group& g : mGroups)
        out += g.lines;
    return out;
}
