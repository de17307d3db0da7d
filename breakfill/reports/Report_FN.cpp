/*
 * Builds the schedule history of one item: a grid of days by hours, a table of plays by category
 * and a three-panel summary. The item's kind and number become one query, with up to three more
 * for the artists of a song, and their rows are held in memory. A first pass reads them and fixes
 * the span of days, the grid is then laid out, and a second pass counts the plays into it. That
 * order matters, because the second pass works out a play's row from the first day shown. Dates
 * are doubles: whole days, with the time of day as the fraction.
 */
#include "breakfill/reports/Report_FN.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "services/modErrors.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/stationdb/IStationCategories.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Report_FN {

namespace {

// Texts for summary panels 1 to 3, in that order. AverageIntervalText also cuts its own "n/a " out
// of the third, so a change of that wording must be matched there.
constexpr const char* kNotAvailable[3] = {"Time Range : n/a ", "Play Count : n/a ", "Average Interval : n/a "};

// One scheduled play as read from the log. A category outside 1 to 64 is kept as 0, which the
// counting leaves out, so category - 1 can index the statistics.
struct Row {
    QString reference;
    bool hasTime = false;
    double time = 0;
    bool hasCategory = false;
    qint32 category = 0;
};

// A statement with its values in placeholder order, and the rows it gave. The opened flag is set
// after the last row has been read, and the counting pass leaves out queries without it.
struct Query {
    QString sql;
    QVariantList values;
    std::vector<Row> rows;
    bool opened = false;
};

// The calendar day a moment falls in: 45000.75 gives 45000. Use this for plays, since rounding
// would move an evening play to the next day.
qint32 dayOf(double date) { return static_cast<qint32>(std::floor(date)); }
// Rounds to the nearest day instead, so 45000.75 gives 45001. It serves the limits of the period,
// not the plays.
qint32 wholeDay(double date) { return static_cast<qint32>(cGeneralFunctions::RoundHalfEven(date)); }

QString dateText(qint32 day, const QString& pattern)
{
    return cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(day), pattern);
}

QColor colourOf(quint32 rgb) { return QColor::fromRgb(rgb); }

// Row 0 of a grid is the caller's header row; the rows below are filled here.
int gridRows(const QTableWidget* g) { return g->rowCount(); }
// Keeps at least one row, so the caller's header row survives every reset.
void setGridRows(QTableWidget* g, int rows) { g->setRowCount(std::max(1, rows)); }

// Gives the item at a place, creating it when the grid has none there; the grid owns it from then
// on. The header row and places outside the grid give null, so callers test the result, and
// setText quietly drops such writes.
QTableWidgetItem* cell(QTableWidget* g, int row, int column)
{
    if (row < 1 || row >= g->rowCount() || column < 0 || column >= g->columnCount())
        return nullptr;
    QTableWidgetItem* item = g->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        g->setItem(row, column, item);
    }
    return item;
}

void setText(QTableWidget* g, int row, int column, const QString& text)
{
    if (QTableWidgetItem* i = cell(g, row, column))
        i->setText(text);
}

// Reads without creating an item, and treats a missing one as empty text.
QString textOf(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* i = row >= 1 && row < g->rowCount() ? g->item(row, column) : nullptr;
    return i ? i->text() : QString();
}

// Joins or splits the columns from 1 to the last, leaving the label column alone. With fewer than
// three columns there is nothing to join. The present span is checked first so that setSpan is
// called just when something changes.
void setMerged(QTableWidget* g, int row, bool merged)
{
    if (row < 1 || row >= g->rowCount() || g->columnCount() < 3)
        return;
    const bool spanned = g->columnSpan(row, 1) > 1;
    if (merged && !spanned)
        g->setSpan(row, 1, 1, g->columnCount() - 1);
    else if (!merged && spanned)
        g->setSpan(row, 1, 1, 1);
}

// By the row, not the scroll bar's value, which counts only the rows shown (a caller may
// hide its header row and head the columns with it instead).
void setFirstVisibleRow(QTableWidget* g, int row)
{
    g->scrollTo(g->model()->index(row, 0), QAbstractItemView::PositionAtTop);
}

// Runs one query and keeps its rows. The columns are read by position, so each SELECT must give
// reference, time and category in that order. A failure is reported and leaves the query without
// rows and unopened.
bool runQuery(const QSqlDatabase& db, Query& q)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(q.sql)) {
        modErrors::ReportProblem("reading the item's schedule history", query.lastError().text(), false);
        return false;
    }
    for (const QVariant& v : q.values)
        query.addBindValue(v);
    if (!query.exec()) {
        modErrors::ReportProblem("reading the item's schedule history", query.lastError().text(), false);
        return false;
    }
    while (query.next()) {
        Row r;
        r.reference = query.value(0).isNull() ? QString() : query.value(0).toString().trimmed();
        bool ok = false;
        const double t = query.value(1).toDouble(&ok);
        // A missing or unreadable time does not drop the row: it still counts as a play of the
        // item, but has no place in the grid.
        r.hasTime = !query.value(1).isNull() && ok && std::isfinite(t);
        r.time = r.hasTime ? t : 0;
        const qint64 c = query.value(2).toLongLong(&ok);
        r.hasCategory = !query.value(2).isNull() && ok;
        r.category = r.hasCategory && c >= 1 && c <= 64 ? static_cast<qint32>(c) : 0;
        q.rows.push_back(r);
    }
    q.opened = true;
    return true;
}

// Tells whether a play is left out of the grid and of the statistics. Unless all are included,
// rows without a reference go, and so does the one whose reference equals skipReference as a
// number. A reference that is not a number is kept.
bool skipped(const Row& r, qint32 skipReference, bool includeAll)
{
    if (includeAll)
        return false;
    if (r.reference.isEmpty())
        return true;
    bool ok = false;
    const qint64 n = r.reference.toLongLong(&ok);
    return ok && n == skipReference;
}

// Reads a cell's count back from its text: "12" gives 12, while an empty cell or "+" gives 0, so
// the first play there becomes 1.
int leadingNumber(const QString& text)
{
    int n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

QString roundedText(double value)
{
    const double r = cGeneralFunctions::RoundHalfEven(value, 2);
    QString t = QLocale().toString(r, 'f', 2);
    const QString point = QLocale().decimalPoint();
    if (t.contains(point)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(point))
            t.chop(point.size());
    }
    return t;
}

// Adverts take their category names from the advert database, songs and links from the station's
// categories under item types 7 and 3. Other kinds, a database that is not there and an unknown
// number all end in "Category 5" or the like.
QString categoryName(qint32 kind, qint32 number)
{
    QString name;
    qint32 itemType = 0;
    switch (kind) {
    case ihkSong: case ihkSongTitle: case ihkArtist: case ihkArtistGroup: case ihkAlbum:
    case ihkSongCategory: case ihkSongAndArtists:
        itemType = 7;
        break;
    case ihkLink: case ihkLinkCategory:
        itemType = 3;
        break;
    case ihkAdvert:
        if (Globals().gAdvertDatabase)
            name = Globals().gAdvertDatabase->CategoryName(number);
        break;
    default:
        break;
    }
    if (itemType != 0 && Globals().gStationDatabase) {
        if (IStationCategoriesPtr cats = Globals().gStationDatabase->Categories()) {
            tyStationCategory record;
            if (cats->Lookup(itemType, static_cast<qint16>(number), record))
                name = record.Name;
        }
    }
    return name.isEmpty() ? QStringLiteral("Category %1").arg(number) : name;
}

} // namespace

// Counts the clock hours crossed, not the time elapsed: 10:59 to 11:01 gives 1, and 10:01 to 10:59
// gives 0. Both ends are turned into whole hours before the subtraction.
qint64 HoursBetween(double from, double to)
{
    const tyDateTime a = cTimeFunctions::FromDate(from);
    const tyDateTime b = cTimeFunctions::FromDate(to);
    const auto hours = [](const tyDateTime& t) {
        return static_cast<qint64>(t.Date) * 24 + static_cast<qint64>(std::floor(t.Time / 3600.0));
    };
    return hours(b) - hours(a);
}

// Counts midnights crossed in the same way, so 23:00 to 01:00 the next day is 1.
qint64 DaysBetween(double from, double to) { return static_cast<qint64>(dayOf(to)) - dayOf(from); }

// Divides by the number of plays, not by the gaps between them: 4 plays across 48 hours and 2 days
// give "12 hours (0.5 days) ". No plays must be caught first, to avoid dividing by zero.
QString AverageIntervalText(qint64 hours, qint64 days, qint32 plays)
{
    // The label "Average Interval : " is 19 characters long, so what remains is "n/a ".
    if (plays == 0)
        return QString::fromLatin1(kNotAvailable[2]).mid(19);
    return roundedText(static_cast<double>(hours) / plays) + QStringLiteral(" hours (")
           + roundedText(static_cast<double>(days) / plays) + QStringLiteral(" days) ");
}

// Fills whichever of the two grids and the bar are given and returns the figures behind them; a
// null one is left out. ReferenceDate goes both ways: 0 comes back as today. Without an open
// connection nothing is touched and an empty summary is returned.
ItemHistorySummary FillItemHistoryGrid(const QSqlDatabase& StationConnection, QTableWidget* HourGrid,
                                       QTableWidget* CategoryGrid, uStatusBar* SummaryBar, qint32 ItemKind,
                                       qint32 ItemId, bool WeekRows, double& ReferenceDate, qint32 SkipReference,
                                       bool ReferenceNearBottom, bool IncludeAll, double RangeStart, double RangeEnd)
{
    ItemHistorySummary summary;
    if (!StationConnection.isValid() || !StationConnection.isOpen())
        return summary;

    // Dropping the old rows matters for the counts as well as the looks, since plays are added to
    // the number already in a cell. Updates stay off and the wait cursor on until finish is
    // called, so each return from here on must call it first.
    if (HourGrid) {
        HourGrid->setUpdatesEnabled(false);
        HourGrid->clearSpans();
        setGridRows(HourGrid, 1);
        HourGrid->clearSelection();
    }
    platform::Ui().SetWaitCursor(true);
    const auto notAvailable = [&] {
        if (SummaryBar)
            for (int p = 1; p <= 3; ++p)
                SummaryBar->SetPanelText(p, QString::fromLatin1(kNotAvailable[p - 1]));
    };
    const auto finish = [&] {
        if (HourGrid)
            HourGrid->setUpdatesEnabled(true);
        platform::Ui().SetWaitCursor(false);
    };

    // The two category kinds accept 0 or less, meaning plays of all categories; other kinds need a
    // real item number.
    if (ItemId <= 0 && ItemKind != ihkSongCategory && ItemKind != ihkLinkCategory) {
        notAvailable();
        finish();
        return summary;
    }

    // Kept before the default is filled in, because it decides at the end whether the reference
    // row is coloured and how the grid scrolls.
    const bool referenceGiven = ReferenceDate != 0;
    if (!referenceGiven)
        ReferenceDate = std::floor(cTimeFunctions::NowDate());

    double start = 0, end = 0;
    // The caller's range is taken when it has a start and does not run backwards. Otherwise the
    // period reaches equally far either side of the reference date, 28 days unless the station
    // settings give a span.
    if (RangeStart != 0 && RangeEnd >= RangeStart) {
        start = RangeStart;
        end = RangeEnd;
    } else {
        qint32 span = 28;
        if (Globals().gStationDatabase && Globals().gStationDatabaseSettings)
            span = Globals().gStationDatabaseSettings->HistorySpan();
        start = ReferenceDate - span;
        end = ReferenceDate + span;
    }
    // The grid starts out running from the period's start to the reference date, not to the
    // period's end. Plays after the reference date lengthen it in pass 1.
    qint32 firstDay = wholeDay(start);
    qint32 lastDay = wholeDay(ReferenceDate);
    int referenceRow = 0;
    int referenceColumn = -1;

    // Query 1 is the item's own; queries 2 to 4 the artists of a song (kind 201).
    const platform::StationSqlDialect d = platform::StationSqlDialect::For(StationConnection);
    const QString select = QStringLiteral("SELECT [CrvSchedulerReference],[EstimatedStartDateTime],[ScheduledCategory] FROM [Log]");
    // Begins with AND, so each condition passed to logQuery must bring its own WHERE. The time
    // order is relied on below: the first and last rows, and the plays nearest the reference date,
    // are found by position.
    const QString tail = QStringLiteral(" AND [EstimatedStartDateTime]>=? AND [EstimatedStartDateTime]<? ORDER BY [EstimatedStartDateTime]");
    // The upper limit is exclusive, and the added day takes in the plays of the last day itself.
    const QVariantList period{start, end + 1};
    const auto logQuery = [&](const QString& where, QVariantList values) {
        Query q;
        q.sql = d.Sql(select + where + tail);
        // The period's values follow the condition's own, as their placeholders do in the
        // statement.
        values += period;
        q.values = values;
        return q;
    };
    // A song can name an artist in any of three columns, so the same number is bound three times.
    const QString artistWhere = QStringLiteral(" WHERE [ItemType]=7 AND ([ArtistNumber1]=? OR [ArtistNumber2]=? OR [ArtistNumber3]=?)");
    std::vector<Query> queries;
    switch (ItemKind) {
    case ihkSong: case ihkSongAndArtists:
        queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=7 AND [ItemNumber]=?"), {ItemId}));
        break;
    case ihkSongTitle:
        queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=7 AND [ItemTitleNumber]=?"), {ItemId}));
        break;
    case ihkArtist:
        queries.push_back(logQuery(artistWhere, {ItemId, ItemId, ItemId}));
        break;
    case ihkArtistGroup: {
        // Artist groups have a history table of their own, whose category column has another name.
        // The columns keep the order runQuery expects, and the limits are whole days.
        Query q;
        q.sql = d.Sql(QStringLiteral("SELECT [CrvSchedulerReference],[EstimatedStartDateTime],[Category] FROM [ArtistGroupHistory]"
                                     " WHERE [ItemNumber]=? AND [EstimatedStartDateTime]>=? AND [EstimatedStartDateTime]<?"
                                     " ORDER BY [EstimatedStartDateTime]"));
        q.values = {ItemId, wholeDay(start), wholeDay(end) + 1};
        queries.push_back(q);
        break;
    }
    case ihkAlbum:
        queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=7 AND [AlbumNumber]=?"), {ItemId}));
        break;
    case ihkLink:
        queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=3 AND [ItemNumber]=?"), {ItemId}));
        break;
    case ihkAdvert:
        queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=4 AND [ItemNumber]=?"), {ItemId}));
        break;
    case ihkCart:
        // Bound as text, unlike the item numbers of the other kinds.
        queries.push_back(logQuery(QStringLiteral(" WHERE [HDReference]=?"), {QString::number(ItemId)}));
        break;
    case ihkSongCategory: case ihkLinkCategory: {
        const int type = ItemKind == ihkSongCategory ? 7 : 3;
        if (ItemId > 0)
            queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=%1 AND [ScheduledCategory]=?").arg(type), {ItemId}));
        else
            queries.push_back(logQuery(QStringLiteral(" WHERE [ItemType]=%1").arg(type), {}));
        break;
    }
    default:
        break;
    }
    if (ItemKind == ihkSongAndArtists) {
        QSqlQuery songs(StationConnection);
        if (songs.prepare(d.Sql(QStringLiteral("SELECT [ArtistNumber1],[ArtistNumber2],[ArtistNumber3] FROM [Songs] WHERE [ItemNumber]=?")))) {
            songs.addBindValue(ItemId);
            if (songs.exec() && songs.next()) {
                for (int n = 0; n < 3; ++n) {
                    bool ok = false;
                    const qint64 a = songs.value(n).toLongLong(&ok);
                    // NULL, 0 or a number beyond qint32 names no artist, so no query is added for
                    // it.
                    if (songs.value(n).isNull() || !ok || a == 0 || a < INT32_MIN || a > INT32_MAX)
                        continue;
                    summary.SongArtists[static_cast<size_t>(n)] = static_cast<qint32>(a);
                    queries.push_back(logQuery(artistWhere, {a, a, a}));
                }
            }
        }
    }

    // Pass 1: every query read once; its first and last rows widen the days to whole weeks.
    bool failed = false;
    // Stops at the first failure. Later queries stay unopened, and pass 2 leaves them out but
    // still counts those read before.
    for (size_t q = 0; q < queries.size() && !failed; ++q) {
        failed = !runQuery(StationConnection, queries[q]);
        const std::vector<Row>& rows = queries[q].rows;
        const auto firstTimed = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.hasTime; });
        if (firstTimed == rows.end())
            continue;
        const auto lastTimed = std::find_if(rows.rbegin(), rows.rend(), [](const Row& r) { return r.hasTime; });
        const qint32 first = dayOf(firstTimed->time);
        if (firstDay == 0 || first < firstDay)
            firstDay = first;
        // Weekday 1 starts the week, so a day with weekday 3 moves back by 2. Pass 2 needs this
        // start to find the rows when week captions are shown. Repeating it for a later query
        // changes nothing if the day already starts a week.
        firstDay = firstDay - cTimeFunctions::Weekday(firstDay) + 1;
        const qint32 last = dayOf(lastTimed->time);
        if (last > lastDay)
            lastDay = last;
        // Moves on to weekday 7: a day with weekday 3 moves forward by 4.
        lastDay = lastDay + 7 - cTimeFunctions::Weekday(lastDay);
        // The first and last play of the item itself, not of its artists, with no play skipped.
        if (q == 0) {
            summary.FirstPlay = firstTimed->time;
            summary.LastPlay = lastTimed->time;
        }
    }

    int rowCount = 0;
    if (HourGrid) {
        // One row for each day and one for the header; the captions add one for each week. Two
        // weeks give 15, then 15 / 7 = 2 more, so 17. Days that are not whole weeks can need more,
        // which advance adds.
        rowCount = (lastDay - firstDay + 1) + 1;
        if (WeekRows)
            rowCount += rowCount / 7;
        rowCount = std::max(rowCount, 1);
        setGridRows(HourGrid, rowCount);
        int current = 1;
        const auto advance = [&] {
            if (current + 1 >= gridRows(HourGrid))
                setGridRows(HourGrid, gridRows(HourGrid) + 1);
            ++current;
        };
        if (lastDay > 0 && firstDay > 0) {
            for (qint32 day = firstDay; day <= lastDay; ++day) {
                const int weekday = cTimeFunctions::Weekday(day);
                QFont labelFont = HourGrid->font();
                // A week starts either with a caption row of its own or, without week rows, with a
                // bold day label.
                if (weekday == 1) {
                    if (WeekRows) {
                        setText(HourGrid, current, 0, QString());
                        const QString caption = QStringLiteral("Week beginning : ") + dateText(day, QStringLiteral("dddddd"));
                        for (int c = 1; c < HourGrid->columnCount(); ++c)
                            setText(HourGrid, current, c, caption);
                        setMerged(HourGrid, current, true);
                        advance();
                    } else {
                        labelFont.setBold(true);
                    }
                }
                if (QTableWidgetItem* label = cell(HourGrid, current, 0)) {
                    label->setFont(labelFont);
                    label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    label->setText(dateText(day, QStringLiteral("ddd")) + QLatin1Char(' ') + dateText(day, QStringLiteral("ddddd")));
                }
                const bool weekend = weekday >= 6;
                for (int c = 1; c < HourGrid->columnCount(); ++c) {
                    // Column 1 is the hour from midnight, so column c stands for hour c - 1.
                    // Weekdays 6 and 7 take the weekend shades.
                    const bool evenHour = (c - 1) % 2 == 0;
                    const quint32 rgb = weekend ? (evenHour ? HistoryColours::EvenHourWeekend : HistoryColours::OddHourWeekend)
                                                : (evenHour ? HistoryColours::EvenHourWeekday : HistoryColours::OddHourWeekday);
                    if (QTableWidgetItem* i = cell(HourGrid, current, c))
                        i->setBackground(colourOf(rgb));
                }
                // Taken once, at the first day on or after the reference day, so a reference
                // before the grid lands on its first day. A reference at 14:30 gives column 15.
                if (referenceRow == 0 && day >= dayOf(ReferenceDate)) {
                    referenceRow = current;
                    referenceColumn = cTimeFunctions::Hour(cTimeFunctions::FromDate(ReferenceDate)) + 1;
                }
                advance();
            }
        }
        // Read back because advance may have added rows; the call after the last day leaves an
        // empty row at the foot.
        rowCount = gridRows(HourGrid);
    }

    // Pass 2: count the plays.
    qint32 playCount = 0;
    for (size_t q = 0; q < queries.size(); ++q) {
        if (!queries[q].opened)
            continue;
        // Wraps round for the first query, so it may be used just in the branches for the artist
        // queries.
        const size_t artist = q - 1;
        for (const Row& r : queries[q].rows) {
            // Counted ahead of the skip test, so the play count in the bar includes skipped and
            // untimed rows, which the hour cells do not.
            if (q == 0)
                ++playCount;
            if (!r.hasTime || skipped(r, SkipReference, IncludeAll))
                continue;
            const double t = r.time;
            if (q == 0) {
                // Rows come in time order, so overwriting leaves the latest earlier play, while
                // the zero test below keeps the earliest later one. A play exactly at the
                // reference time is neither; for artists it counts as after.
                if (t < ReferenceDate)
                    summary.LastPlayBefore = t;
                if (summary.FirstPlayAfter == 0 && t > ReferenceDate)
                    summary.FirstPlayAfter = t;
            } else {
                summary.ArtistLastPlay[artist] = t;
                if (summary.ArtistFirstPlay[artist] == 0)
                    summary.ArtistFirstPlay[artist] = t;
                if (t < ReferenceDate)
                    summary.ArtistLastPlayBefore[artist] = t;
                if (summary.ArtistFirstPlayAfter[artist] == 0 && t >= ReferenceDate)
                    summary.ArtistFirstPlayAfter[artist] = t;
            }
            const qint32 offset = dayOf(t) - firstDay;
            // Finds the row that the layout gave this day. With week rows, offset 0 is row 2 under
            // its caption, and offset 7 is 7 + 2 + 1 = 10, under the second caption. Without them
            // the row is offset + 1.
            const int row = offset + 2 + (WeekRows ? offset / 7 : -1);
            const int hourColumn = static_cast<int>(cTimeFunctions::FromDate(t).Time / 3600.0) + 1;
            if (HourGrid) {
                setMerged(HourGrid, row, false);
                // A play within ten seconds of the reference decides the highlighted hour. With a
                // reference of 10:59:58 and a play at 11:00:03, the highlight moves to the 11
                // o'clock column.
                if (row == referenceRow && referenceRow > 0 && std::fabs(t - ReferenceDate) * 86400.0 < 10.0)
                    referenceColumn = hourColumn;
            }
            if (q == 0) {
                if (HourGrid)
                    setText(HourGrid, row, hourColumn, QString::number(leadingNumber(textOf(HourGrid, row, hourColumn)) + 1));
                // Statistics come from the item's own query alone, so plays of a song's artists do
                // not count towards its categories.
                if (r.category >= 1) {
                    CategoryPlayStats& s = summary.CategoryStats[static_cast<size_t>(r.category - 1)];
                    ++s.Plays;
                    if (s.FirstPlay == 0 || s.FirstPlay > t)
                        s.FirstPlay = t;
                    if (s.LastPlay == 0 || s.LastPlay < t)
                        s.LastPlay = t;
                }
            } else if (HourGrid && textOf(HourGrid, row, hourColumn).isEmpty()) {
                // Marks an hour in which an artist played but the item did not. The item's query
                // runs first, so its counts are already there and are not overwritten.
                setText(HourGrid, row, hourColumn, QStringLiteral("+"));
            }
        }
    }

    if (SummaryBar) {
        // Tests the count, not the times, so that an item without rows shows the "n/a" texts.
        if (playCount != 0) {
            const qint64 hours = HoursBetween(summary.FirstPlay, summary.LastPlay);
            const qint64 days = DaysBetween(summary.FirstPlay, summary.LastPlay);
            SummaryBar->SetPanelText(1, QStringLiteral("Time Range : %1 days ").arg(days));
            SummaryBar->SetPanelText(2, QStringLiteral("Play Count : %1 ").arg(playCount));
            SummaryBar->SetPanelText(3, QStringLiteral("Average Interval : ") + AverageIntervalText(hours, days, playCount));
            for (int p = 1; p <= 3; ++p)
                SummaryBar->SetPanelAutoSize(p, uStatusBar::sbrContents);
        } else {
            notAvailable();
        }
    }

    if (CategoryGrid) {
        CategoryGrid->setUpdatesEnabled(false);
        setGridRows(CategoryGrid, 1);
        for (int k = 1; k <= 64; ++k) {
            const CategoryPlayStats& s = summary.CategoryStats[static_cast<size_t>(k - 1)];
            // Categories without plays get no row. A category played once shows an interval of "0
            // hours (0 days) ".
            if (s.Plays <= 0)
                continue;
            setGridRows(CategoryGrid, gridRows(CategoryGrid) + 1);
            const int row = gridRows(CategoryGrid) - 1;
            const QString pattern = QStringLiteral("ddddd hh:nn");
            setText(CategoryGrid, row, 0, categoryName(ItemKind, k));
            setText(CategoryGrid, row, 1, QString::number(k));
            setText(CategoryGrid, row, 2, QString::number(s.Plays));
            setText(CategoryGrid, row, 3, cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(s.FirstPlay), pattern));
            setText(CategoryGrid, row, 4, cTimeFunctions::FormatDate(cTimeFunctions::DateToQDateTime(s.LastPlay), pattern));
            setText(CategoryGrid, row, 5,
                    AverageIntervalText(HoursBetween(s.FirstPlay, s.LastPlay), DaysBetween(s.FirstPlay, s.LastPlay), s.Plays));
        }
        CategoryGrid->setUpdatesEnabled(true);
    }

    if (HourGrid) {
        // No day row was marked, so the last row stands in for it.
        if (referenceRow == 0)
            referenceRow = rowCount - 1;
        if (rowCount > 1 && referenceRow > 0) {
            if (referenceGiven) {
                // A date given by the caller gets its row coloured and its hour highlighted; the
                // default of today is selected without colouring.
                const QColor highlight = QApplication::palette().color(QPalette::Highlight);
                for (int c = 0; c < HourGrid->columnCount(); ++c)
                    if (QTableWidgetItem* i = cell(HourGrid, referenceRow, c))
                        i->setBackground(c == referenceColumn && referenceColumn > 0 ? highlight
                                                                                       : colourOf(HistoryColours::ReferenceRow));
            }
            HourGrid->setUpdatesEnabled(true);
            // At least 1, since the height is a divisor below.
            const int rowHeight = std::max(1, HourGrid->rowHeight(referenceRow));
            if (referenceGiven) {
                // Rows that fit, less one: a 400 pixel view with 20 pixel rows gives 19. For
                // reference row 30 the top row is then 30 - 19 + 3 = 14 near the bottom, or 30 - 9
                // = 21 in the middle. The clamp keeps it below the header and inside the grid.
                const float visible = static_cast<float>(HourGrid->viewport()->height()) / static_cast<float>(rowHeight) - 1.0f;
                const int first = ReferenceNearBottom
                                      ? referenceRow - static_cast<int>(std::floor(visible)) + 3
                                      : referenceRow - static_cast<int>(cGeneralFunctions::RoundHalfEven(visible)) / 2;
                setFirstVisibleRow(HourGrid, std::clamp(first, 1, std::max(1, rowCount - 1)));
            } else {
                // Without a given date the view moves just when today's label is not fully in
                // sight.
                const QRect r = HourGrid->visualItemRect(cell(HourGrid, referenceRow, 0));
                if (!HourGrid->viewport()->rect().contains(r))
                    setFirstVisibleRow(HourGrid, referenceRow);
            }
            HourGrid->clearSelection();
            HourGrid->setCurrentCell(referenceRow, 0);
            HourGrid->setRangeSelected(QTableWidgetSelectionRange(referenceRow, 0, referenceRow,
                                                                  HourGrid->columnCount() - 1), true);
        }
    }
    // Turns updates on again for a grid that skipped the block above as well; for the others the
    // repeat does no harm.
    finish();
    return summary;
}

} // namespace Report_FN
