/*
 * Turns one day's advert log into the rows and messages the viewer shows. ReadDayFile goes through
 * the file line by line, takes the fields through the AdvertLog_FN getters and keeps a read
 * failure in the Display, from which ProblemText makes its message. EmptyText words the cases with
 * no adverts to show.
 */
#include "breakfill/scheduling/AdLogViewerFN.h"

#include "breakfill/scheduling/AdvertLog_FN.h"
#include "services/modFiles.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace AdLogViewerFN {

// Normalises the line first, so the other accepted layouts pass by the time they are rewritten to.
// A blank, a pipe or the line's end must follow that time.
bool IsAdvertLogEntry(const QString& line)
{
    static const QRegularExpression time(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}([ |]|$)"));
    if (line.contains(QChar(0)))
        return false;
    return time.match(AdvertLog_FN::NormaliseAdvertLogLine(line)).hasMatch();
}

Display ReadDayFile(const QString& path, qint32 cartOffset, double fromSeconds)
{
    Display d;
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= 0)
        return d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d.Error = file.errorString();
        return d;
    }
    double lastTime = -1;
    while (!file.atEnd()) {
        const QString line = modFiles::ReadTextFileLine(&file);
        if (line.trimmed().isEmpty()) {
            // The blank line is itself the separator. Forgetting the last time makes the next line
            // show its time without a second empty row.
            d.Rows.push_back({});
            lastTime = -1;
            continue;
        }
        // A line of no known layout is shown as its columns stand, and counted.
        if (!IsAdvertLogEntry(line))
            ++d.ForeignLines;
        Row r;
        const double t = AdvertLog_FN::GetAdvertLogLineTime(line);
        // Only a later time opens a break; starting from -1 lets 00:00:00 count as later.
        if (t > lastTime) {
            if (lastTime != -1)
                d.Rows.push_back({});
            r.Time = cTimeFunctions::FormatTime(t, 4);
            lastTime = t;
            // This row is not pushed yet, hence the + 1: with 3 rows held, the entry is row 4.
            if (d.FirstRow == 0 && t >= fromSeconds)
                d.FirstRow = static_cast<int>(d.Rows.size()) + 1;
        }
        r.Cart = AdvertLog_FN::GetAdvertLogLineCart(line, cartOffset);
        r.Title = AdvertLog_FN::GetAdvertLogLineTitle(line);
        r.SchedulerRef = AdvertLog_FN::GetAdvertLogLineSchedulerRef(line);
        r.Notes = AdvertLog_FN::GetAdvertLogLineNotes(line);
        d.Rows.push_back(r);
    }
    // Rows read before the failure stay in the Display.
    if (file.error() != QFileDevice::NoError)
        d.Error = file.errorString();
    return d;
}

QString ProblemText(const Display& display, const QString& path)
{
    if (!display.Error.isEmpty())
        return QStringLiteral("The advert log '%1' could not be read completely: %2").arg(path, display.Error);
    return {};
}

QString EmptyText(const QString& path, const QString& day)
{
    if (path.isEmpty())
        return QStringLiteral("There is no advert logs folder in the Station Database Settings, so no advert log can be shown.");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("There is no advert log for %1: the adverts of that day have not been scheduled.").arg(day);
    return QStringLiteral("The advert log for %1 holds no adverts.").arg(day);
}

} // namespace AdLogViewerFN
