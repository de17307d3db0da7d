/*
 * Builds the data the benchmarks run on and works out the counts their results are checked
 * against. The fills write through the station database's own connection and item classes, each in
 * a single transaction, while the carts go to the playout system one by one. FillAdverts and
 * FillCarts share no state, only the rule that advert i has cart 10000 + i, so both need the same
 * count. CountPlaysAsked reads the adverts back from the table, so it must come after FillAdverts
 * has committed.
 */
#include "benchmarks/scheduling/BenchStation.h"
#include <cstdio>
#include <QDir>
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/SqlStationDatabase.h"

#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/scheduling/AdvertLogFile.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlDatabase>
#include <QStringList>
#include <algorithm>
#include <random>

using namespace ScheduledLogFN;

namespace bench {

bool AllowOperatingSystemUser()
{
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    if (dir.Open(true) != 0)
        return false;
    auto e = dir.NewEntry();
    e->SetLoginName(dir.OperatingSystemUser());
    e->UserRights() = IUserRights(IUserRights::urAll);
    // The result is held so that the directory is closed whether or not the entry was stored.
    const bool saved = dir.SaveEntry(0, *e);
    dir.Close();
    return saved;
}

std::shared_ptr<platform::SqlStationDatabase> NewStationDatabase(const QString& folder)
{
    QDir().mkpath(folder);
    platform::StationDatabaseLocator locator;
    if (locator.CreateDatabase("Bench", "benchmark", platform::StationDatabaseLocator::KindStation, folder, "") != 0) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(locator.LastError()));
        return nullptr;
    }
    auto db = std::make_shared<platform::SqlStationDatabase>();
    if (db->Open(folder, "", "Bench") != 0) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db->LastError()));
        return nullptr;
    }
    return db;
}

// The whole log goes into one transaction: a year is 8,760 hours of 14 rows, or 122,640 rows, with
// one commit instead of one for each row.
bool FillLog(IStationDatabase& db, const QDate& first, int days)
{
    QSqlDatabase c = db.Connection();
    if (!c.transaction())
        return false;
    double ref = 1024;
    bool ok = true;
    for (int d = 0; d < days && ok; ++d) {
        const QDate date = first.addDays(d);
        for (int h = 0; h < 24 && ok; ++h) {
            const tyDateTime start{DayOf(date), static_cast<float>(h * 3600)};
            const qint64 key = HourKeyNumber(start);
            // Once a save fails, ok stays false and the short circuit skips SaveItem for the rest
            // of the hour; the loop conditions then end the fill.
            auto add = [&](qint32 type, qint32 sub, float time, float length) {
                IScheduledLogItem item;
                item.SetScheduledHour(key);
                item.SetItemType(type);
                item.SetItemSubType(sub);
                item.SetReferenceTime(time);
                item.SetItemDateTime(ToSerial(tyDateTime{start.Date, time}));
                item.SetEstimatedStartDateTime(ToSerial(tyDateTime{start.Date, time}));
                item.SetLength1(length);
                item.SetTransition1(50);
                item.SetTransition2(50);
                if (type == IScheduledLogItem::TypeHourStart)
                    item.SetHourLength(3600.0f);
                ok = ok && db.SaveItem(ref, item);
                ref += 1024;
            };
            add(IScheduledLogItem::TypeHourStart, 0, start.Time, 0);
            // Each quarter of the hour has songs at 60 and 300 seconds and a break at 840. In hour
            // 6 (21600 s) the third quarter, b = 2, puts them at 23460, 23700 and 24240.
            for (int b = 0; b < 4; ++b) {
                add(IScheduledLogItem::TypeSong, 0, start.Time + b * 900 + 60, 200);
                add(IScheduledLogItem::TypeSong, 0, start.Time + b * 900 + 300, 200);
                add(IScheduledLogItem::TypeAdvert, IScheduledLogItem::SubTypeBreak, start.Time + b * 900 + 840, 0);
            }
            add(IScheduledLogItem::TypeHourEnd, 0, start.Time + 3599, 0);
        }
    }
    // The comma expression rolls back and then yields false, so a failed save takes the same exit
    // as a failed commit.
    return ok ? c.commit() : (c.rollback(), false);
}

bool FillAdverts(IStationDatabase& db, const QDate& first, int days, int count)
{
    // The fixed seed gives the same adverts on every run with the same arguments. An added,
    // removed or reordered draw changes every value drawn after it, and results are then no longer
    // comparable with earlier ones.
    std::mt19937 rng(42);
    QSqlDatabase c = db.Connection();
    if (!c.transaction())
        return false;
    RowSet rows;
    if (!rows.OpenForAppend(c, "Adverts", "Reference")) {
        c.rollback();
        return false;
    }
    // In the hours of play about one hour in five asks for a play, and one in twenty for
    // a share of the day's range: a station of some twenty plays an hour.
    const QString codes = "00000000000000001111A";
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        cAdvert a;
        a.SetItemTitle(QString("Advert %1").arg(i + 1));
        a.SetCategory(static_cast<qint16>(1 + i % 5));
        a.SetContactReference(1 + i % 300);
        // Campaigns of one to eight weeks spread over the year.
        const int length = 7 * (1 + static_cast<int>(rng() % 8));
        // For 365 days the offset is 0 to 357, which leaves at least a week before the last day.
        // The max keeps the modulus from reaching zero when days is 7 or less.
        const int startOffset = static_cast<int>(rng() % static_cast<unsigned>(std::max(1, days - 7)));
        a.SetStartDate(DayOf(first.addDays(startOffset)));
        // The end is 23:59:59 of the last day, cut off at the range's end: offset 357 with length
        // 14 would be day 371 and becomes 364.
        a.SetEndDate(DayOf(first.addDays(std::min(days - 1, startOffset + length))) + 86399.0 / 86400.0);
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h) {
                const bool plays = h >= kFirstPlayHour && h <= kLastPlayHour;
                a.SetRequestedPlays(d, h, plays ? QString(codes[static_cast<int>(rng() % codes.size())]) : "0");
            }
        for (int d = 1; d <= 7; ++d)
            for (int r = 1; r <= 4; ++r)
                a.SetRequestedPlaysRange(d, r, static_cast<qint16>(1 + rng() % 2));
        if (i % 7 == 0)
            a.SetCollisions(1 + i % 32, 1 + static_cast<int>(rng() % 2));
        a.SetHDReference(1, QString::number(10000 + i));
        rows.AddNew();
        ok = a.WriteToRecordSet(&rows);
    }
    return ok ? c.commit() : (c.rollback(), false);
}

// Stops at the first cart that fails; those saved before it stay in the store.
bool FillCarts(IPlayoutSystemAudio& carts, int count)
{
    for (int i = 0; i < count; ++i) {
        IHardDiskItem item;
        item.SetItemTitle(QString("Advert %1").arg(i + 1));
        item.SetLength(30.0f);
        qint32 result = 0;
        if (!carts.SaveItem(QString::number(10000 + i), item, 0, result))
            return false;
    }
    return true;
}

// Also false when an hour of play happens to get no plays, as can occur with very few adverts, and
// when the adverts could not be read, since all counts are then zero.
bool PlaysAsked::AsIntended() const
{
    for (int h = 0; h < 24; ++h) {
        const bool playHour = h >= kFirstPlayHour && h <= kLastPlayHour;
        if (playHour != (ByHour[static_cast<size_t>(h)] > 0))
            return false;
    }
    return Total > 0;
}

QString PlaysAsked::Text() const
{
    QStringList hours;
    for (int h = 0; h < 24; ++h)
        hours << QString::number(ByHour[static_cast<size_t>(h)]);
    return QString("%1 plays asked of %2 adverts; by hour of the day: %3").arg(Total).arg(Adverts).arg(hours.join(' '));
}

PlaysAsked CountPlaysAsked(IStationDatabase& db, const QDate& first, int days)
{
    PlaysAsked asked;
    RowSet rows;
    if (!rows.Open(db.Connection(), platform::StationSqlDialect::For(db.Connection()).Sql("SELECT * FROM [Adverts]"))) {
        asked.Error = rows.LastError();
        return asked;
    }
    const qint32 firstDay = DayOf(first);
    const qint32 lastDay = firstDay + days - 1;
    for (; !rows.EndOfSet(); rows.MoveNext()) {
        cAdvert a;
        if (!a.ReadFromRecordSet(&rows) || a.Category() <= 0)
            continue;
        ++asked.Adverts;
        // The cast drops the time from the start date. The end date keeps its 23:59:59 fraction,
        // so a whole day number still compares as below it on the last day.
        for (qint32 d = std::max(firstDay, static_cast<qint32>(a.StartDate())); d <= lastDay && d <= a.EndDate(); ++d)
            for (int h = 0; h < 24; ++h) {
                const tyDateTime hour{d, static_cast<float>(h * 3600)};
                // Valid for the whole hour, as the scheduler takes them.
                if (a.StartDate() > ToSerial(hour) || a.EndDate() < ToSerial(AddSeconds(hour, 3599)) - 0.5 / 86400.0)
                    continue;
                const qint16 plays = a.ActualPlays(d, static_cast<qint16>(h));
                asked.ByHour[static_cast<size_t>(h)] += plays;
                asked.Total += plays;
            }
    }
    return asked;
}

qint64 CountDayFileLines(IStationDatabase& db, const QDate& first, int days)
{
    qint64 n = 0;
    for (int d = 0; d < days; ++d) {
        QStringList lines;
        // A day whose file cannot be read adds nothing and is not reported, so it shows only as a
        // lower total.
        if (!AdvertLogFile::ReadLines(db.AdvertLogFileName(DayOf(first.addDays(d)), 0), lines))
            continue;
        n += std::count_if(lines.begin(), lines.end(), [](const QString& l) { return !l.trimmed().isEmpty(); });
    }
    return n;
}

} // namespace bench
