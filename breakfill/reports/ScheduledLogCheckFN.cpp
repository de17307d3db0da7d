/*
 * Checks a scheduled log hour by hour and prints the problems found as a table. SetSettings turns
 * a settings string into a State and GetSettings turns it back. Period derives a start and an end
 * from the State, and Run walks the days and hours between them, keeping a Row for each hour in
 * which CheckHour finds a problem. PrintRows stands apart from the check: it takes plain texts and
 * column widths and lays them out on pages. Nothing is remembered between calls, since all state
 * travels through the arguments.
 */
#include "breakfill/reports/ScheduledLogCheckFN.h"

#include "services/cPrinterDevice.h"
#include "services/cPrinting.h"
#include "services/modCommandLine.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace ScheduledLogCheckFN {

namespace {

// Stays just short of 86400, so that dividing by 3600 and truncating gives hour 23 as a day's last
// hour and not 24.
constexpr float kEndOfDay = 86399.99f;

// Drops the fraction, so a value of 12.7 gives 12. The finite check and the limits come before the
// cast because converting an out-of-range double to an integer is undefined.
qint64 WholeNumber(const QString& text)
{
    const double v = cGeneralFunctions::Val(text);
    if (!std::isfinite(v))
        return 0;
    return static_cast<qint64>(std::clamp(std::trunc(v), -9.0e15, 9.0e15));
}

// Clamping before the narrowing cast keeps a huge day number from a settings string from wrapping
// round, and a negative one becomes 0.
qint32 Day32(qint64 v)
{
    return static_cast<qint32>(std::clamp<qint64>(v, 0, 2958465)); // up to 31 December 9999
}

qint32 Today()
{
    return static_cast<qint32>(std::floor(cTimeFunctions::NowDate()));
}

// The line feed goes in front of each line but the first, so Reason never ends in one. Lines goes
// up with each call and so matches the number of problems in Reason.
void AddLine(Row& row, const QString& line)
{
    if (!row.Reason.isEmpty())
        row.Reason += QLatin1Char('\n');
    row.Reason += line;
    ++row.Lines;
}

} // namespace

State DefaultState()
{
    // UnderrunMins and DateSelection keep their initial values. DateSelection is thus 0, which
    // makes the two dates set here the ones in force.
    State s;
    s.PeriodStart = cTimeFunctions::MakeDateTime(Today(), 0);
    s.PeriodEnd = cTimeFunctions::MakeDateTime(Today(), kEndOfDay);
    return s;
}

QString GetSettings(const State& state)
{
    QString text;
    // The default is left out, because SetSettings reads an absent value as the default: 65 writes
    // nothing, 90 writes UnderrunMins.
    if (state.UnderrunMins >= 1 && state.UnderrunMins != DefaultUnderrunMins)
        text = cGeneralFunctions::SetNamedValue(text, "UnderrunMins", QString::number(state.UnderrunMins));
    // Either the hour count or the four date values are written, not both, since a count of 1 or
    // more makes the dates meaningless.
    if (state.DateSelection >= 1) {
        text = cGeneralFunctions::SetNamedValue(text, "DateSelection", QString::number(state.DateSelection));
    } else {
        text = cGeneralFunctions::SetNamedValue(text, "DateStartD", QString::number(state.PeriodStart.Date));
        // The 12 given to FormatTime here is also given to TimeTextToSeconds in SetSettings, so
        // the two must be changed together.
        text = cGeneralFunctions::SetNamedValue(text, "DateStartT", cTimeFunctions::FormatTime(state.PeriodStart.Time, 12));
        text = cGeneralFunctions::SetNamedValue(text, "DateEndD", QString::number(state.PeriodEnd.Date));
        text = cGeneralFunctions::SetNamedValue(text, "DateEndT", cTimeFunctions::FormatTime(state.PeriodEnd.Time, 12));
    }
    return text;
}

// Sets all four fields whatever the string holds, so nothing of the earlier state survives.
void SetSettings(State& state, const QString& settings)
{
    const QString minutes = GetCommandLineParameter(settings, "UnderrunMins").trimmed();
    state.UnderrunMins = minutes.isEmpty() ? DefaultUnderrunMins : WholeNumber(minutes);
    // 0 (or less) is never written, so it reads back as the default.
    if (state.UnderrunMins < 1)
        state.UnderrunMins = DefaultUnderrunMins;
    // The upper limit is 878400 hours, a hundred years of 366 days, which fits a qint32. Absent or
    // negative input becomes 0 and selects the dates.
    state.DateSelection = static_cast<qint32>(
        std::clamp<qint64>(WholeNumber(GetCommandLineParameter(settings, "DateSelection")), 0, 24 * 366 * 100));
    if (state.DateSelection >= 1) {
        state.PeriodStart = cTimeFunctions::MakeDateTime(0, 0);
        state.PeriodEnd = cTimeFunctions::MakeDateTime(0, 0);
        return;
    }
    // Each end falls back to yesterday on its own when its day is absent or below 1: the start to
    // midnight, the end to the day's last moment. DefaultState uses today instead.
    const qint32 yesterday = Today() - 1;
    const qint64 startDay = WholeNumber(GetCommandLineParameter(settings, "DateStartD"));
    state.PeriodStart = startDay >= 1 ? cTimeFunctions::MakeDateTime(Day32(startDay), cGeneralFunctions::TimeTextToSeconds(
                                                                                         GetCommandLineParameter(settings, "DateStartT"), 12))
                                      : cTimeFunctions::MakeDateTime(yesterday, 0);
    const qint64 endDay = WholeNumber(GetCommandLineParameter(settings, "DateEndD"));
    state.PeriodEnd = endDay >= 1 ? cTimeFunctions::MakeDateTime(Day32(endDay), cGeneralFunctions::TimeTextToSeconds(
                                                                                   GetCommandLineParameter(settings, "DateEndT"), 12))
                                  : cTimeFunctions::MakeDateTime(yesterday, kEndOfDay);
}

void Period(const State& state, const tyDateTime& now, tyDateTime& start, tyDateTime& end)
{
    if (state.DateSelection >= 1) {
        start = now;
        // With 24 hours from 10:00 the end is 10:00 the next day. Run includes the hour an end
        // falls in, so it checks 10 to 23 on the first day and 0 to 10 on the second.
        end = cTimeFunctions::AddSeconds(now, state.DateSelection * 3600.0);
    } else {
        start = state.PeriodStart;
        end = state.PeriodEnd;
    }
}

bool CheckHour(IStationDatabase& db, qint32 day, qint32 hour, qint64 underrunMins, Row& row)
{
    // The row is reset and filled in even when the answer is false, so a caller must go by the
    // return value.
    row = Row{};
    row.Day = day;
    row.Hour = hour;
    row.HourText = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    const double hourStart = hour * 3600.0;
    const double from = db.HourStartValue(day, hourStart);
    const double to = db.HourEndValue(day, hourStart);
    const IScheduledLogItemsPtr items = db.ItemsBetween(from, to, true, false);
    // A null list and an empty one mean the same. Returning here keeps the hour from also being
    // reported as too short with a total of zero.
    if (!items || items->Count() == 0) {
        AddLine(row, QStringLiteral("Hour is missing from the Scheduled Log"));
        return true;
    }
    double total = 0;
    // Items are numbered from 1, so the loop includes Count itself.
    for (qint32 i = 1; i <= items->Count(); ++i) {
        const IScheduledLogItemPtr item = items->Item(i);
        if (!item)
            continue;
        bool known = false, checked = false;
        db.ItemTypeTest(item->ItemType(), known, checked);
        // Items of unchecked types, and below those without a cart, neither add time nor get
        // reported.
        if (!checked)
            continue;
        const QString cart = item->HDReference();
        if (cart.isEmpty())
            continue;
        const std::shared_ptr<IHardDiskItem> hd = item->HardDiskItem();
        double duration = 0;
        // A cart is missing when it has no hard disk item, or when the item's length is zero or
        // less.
        bool missing = !hd;
        if (hd) {
            duration = hd->PlayLength(1);
            missing = hd->Length() <= 0;
        }
        if (missing) {
            QString line = QStringLiteral("Cart ") + cart.trimmed();
            if (!item->ItemTitle().isEmpty())
                line += " (" + item->ItemTitle() + ")";
            AddLine(row, line + " is scheduled to play but is missing");
            // A missing cart adds nothing to the total, so one hour can list the cart and also
            // fall short.
            continue;
        }
        // A positive Length1 on the log item takes the place of the cart's play length: with a
        // play length of 200 and a Length1 of 180, 180 is added.
        if (item->Length1() > 0)
            duration = item->Length1();
        total += duration;
    }
    // Compared in seconds: 65 minutes is 3900, so a total of 3900 passes and 3899 is reported. At
    // that default an hour filled with exactly 3600 seconds is reported too.
    if (total < static_cast<double>(underrunMins) * 60.0)
        AddLine(row, "Hour only has " + cTimeFunctions::FormatTime(total, 12) + " hours:mins:secs");
    return !row.Reason.isEmpty();
}

std::vector<Row> Run(IStationDatabase& db, const State& state, const tyDateTime& now,
                     const std::function<bool(qint32 day)>& BeforeDay, const std::function<void(const Progress&)>& OnProgress)
{
    std::vector<Row> rows;
    tyDateTime start, end;
    Period(state, now, start, end);
    // Both end days count, so a period within one day gives 1. An end before the start skips the
    // loop and returns no rows.
    const qint64 days = qint64(end.Date) - start.Date + 1;
    qint32 lastRowDay = -1;
    for (qint64 d = start.Date; d <= end.Date; ++d) {
        const qint32 day = static_cast<qint32>(d);
        // Stopping here keeps the rows found so far and returns them.
        if (BeforeDay && !BeforeDay(day))
            break;
        // Only the first day starts late and only the last ends early: 22:00 to 01:30 the next day
        // checks hours 22 and 23, then 0 and 1.
        const double s = day == start.Date ? start.Time : 0.0;
        const double e = day == end.Date ? end.Time : kEndOfDay;
        if (OnProgress)
            OnProgress({day, double(d - start.Date) / double(days) * 100.0});
        for (qint32 h = static_cast<qint32>(s / 3600); h <= static_cast<qint32>(e / 3600); ++h) {
            // Adds the share of the current day to the days done: hour 12 of the second of two
            // full days gives about 75. The lower limit on e prevents a division by zero when the
            // last day ends at midnight.
            if (OnProgress)
                OnProgress({day, std::clamp((double(d - start.Date) + h * 3600.0 / std::max(e, 3599.99)) / double(days) * 100.0,
                                            0.0, 100.0)});
            Row row;
            if (!CheckHour(db, day, h, state.UnderrunMins, row))
                continue;
            // Hours without a problem have already been skipped, so the date lands on the day's
            // first reported row, whatever its hour.
            if (day != lastRowDay)
                row.DateText = QLocale().toString(cTimeFunctions::DateFromDay(day), QLocale::LongFormat);
            lastRowDay = day;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

bool PrintRows(cPrinting& printing, const QString& title, const std::vector<PrintColumn>& columns,
               const std::vector<QStringList>& rows, QString& error)
{
    printing.PreparePrinter(title);
    cPrinterDevice dev(printing.Printer());
    if (!dev.Begin()) {
        error = dev.ErrorText();
        return false;
    }
    const double tppx = dev.TwipsPerPixelX(), tppy = dev.TwipsPerPixelY();
    const double top = 10 * tppy;
    dev.SetFontBold(true);
    dev.SetFontSize(16);
    dev.SetCurrentY(top);
    const double left = std::round(20 * tppx);
    const double right = std::round(dev.ScaleWidth() - 20 * tppx);
    // A title longer than the page goes on over further lines.
    for (const QString& line : dev.WrapTextToWidth(title, right - left)) {
        dev.SetCurrentX(left);
        dev.Print(line, true);
    }
    const double headingsTop = dev.CurrentY() + std::round(20 * tppy) + 10 * tppy;
    dev.SetFontSize(12);
    const double tableLeft = left + 10 * tppy;
    qint64 totalWidth = 0;
    for (const PrintColumn& c : columns)
        if (c.Width > 0)
            totalWidth += c.Width + 60;
    // Each shown column takes its width plus a gap of 60. Widths 940 and 1940 total 3000; with
    // 9000 available the scale is 3, the columns start 0 and 3000 in, and their texts wrap at 2820
    // and 5820.
    const double scale = totalWidth > 0 ? (right - tableLeft) / double(totalWidth) : 1.0;
    // Each shown column's place and the width its texts wrap in; a column 0 wide is not printed.
    std::vector<double> positions(columns.size(), tableLeft), widths(columns.size(), 0);
    double x = tableLeft;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].Width <= 0)
            continue;
        const double start = std::round(x);
        positions[c] = start;
        widths[c] = std::round(scale * columns[c].Width);
        x = start + (columns[c].Width + 60) * scale;
    }
    // Prints the cells' lines side by side from the current line down, a new page (with the
    // headings) whenever a line would pass the page's foot.
    std::function<void()> header;
    // This lambda and header call each other, which is why header is declared first and assigned
    // later. The headings flag skips the page check, so that headings cannot call header again
    // without end.
    const auto printLines = [&](const std::vector<QStringList>& cells, bool headings) {
        // Starting from 1 makes a row of blank cells still take up a line.
        size_t count = 1;
        for (const QStringList& lines : cells)
            count = std::max<size_t>(count, size_t(lines.size()));
        for (size_t i = 0; i < count; ++i) {
            if (!headings && dev.CurrentY() + dev.TextHeight() > dev.ScaleHeight()) {
                dev.NewPage();
                dev.SetCurrentY(top);
                header();
            }
            // Each cell in a line is printed from this same height. The empty print after the loop
            // is what moves on to the next line.
            const double y = dev.CurrentY();
            for (size_t c = 0; c < cells.size(); ++c) {
                if (i >= size_t(cells[c].size()) || cells[c][qsizetype(i)].trimmed().isEmpty())
                    continue;
                dev.SetCurrentX(positions[c]);
                dev.SetCurrentY(y);
                dev.Print(cells[c][qsizetype(i)], false);
            }
            dev.SetCurrentY(y);
            dev.Print(QString(), true);
        }
    };
    // Wraps in the font set at the time, so the caller must choose it first. Hidden columns, blank
    // texts and columns without a text get an empty cell, and surplus texts are ignored.
    const auto wrapped = [&](const QStringList& texts) {
        std::vector<QStringList> cells(columns.size());
        for (size_t c = 0; c < columns.size() && c < size_t(texts.size()); ++c)
            if (columns[c].Width > 0 && !texts[qsizetype(c)].trimmed().isEmpty())
                cells[c] = dev.WrapTextToWidth(texts[qsizetype(c)], widths[c]);
        return cells;
    };
    // Leaves the plain 12 point font set, which the wrapping and printing of the rows after it
    // depend on.
    header = [&] {
        dev.SetFontBold(true);
        dev.SetFontSize(14);
        QStringList headings;
        for (const PrintColumn& c : columns)
            headings << c.Header;
        printLines(wrapped(headings), true);
        dev.SetFontBold(false);
        dev.SetFontSize(12);
    };
    dev.SetCurrentY(headingsTop);
    header();
    for (const QStringList& row : rows) {
        // Wrapped before the page check, because the row's height is known only from its tallest
        // cell.
        const std::vector<QStringList> cells = wrapped(row);
        size_t lines = 1;
        for (const QStringList& c : cells)
            lines = std::max<size_t>(lines, size_t(c.size()));
        // A row starts on a new page when it would not fit (nor 600 twips of it) where it
        // stands, so the last page is never one of headings alone and a row stays whole.
        const double needs = std::max(600.0, 60 + double(lines) * dev.TextHeight());
        // With text 240 high, a row of two lines comes to 540 and counts as 600, and one of three
        // lines counts as 780. A row taller than a whole page is still split by printLines.
        if (dev.CurrentY() + needs > dev.ScaleHeight()) {
            dev.NewPage();
            dev.SetCurrentY(top);
            header();
        }
        // This gap is the 60 already counted in needs, so the two must stay equal.
        dev.SetCurrentY(dev.CurrentY() + 60);
        printLines(cells, false);
    }
    dev.EndDoc();
    return true;
}

} // namespace ScheduledLogCheckFN
