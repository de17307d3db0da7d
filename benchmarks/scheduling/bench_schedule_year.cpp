// Schedules one year for a station of 1,000 adverts with four advert breaks an hour on a
// SQLite station database file, and times the same walk that only reads the log and the
// adverts. Prints both times, the time per day and their ratio.
//
//   bench_schedule_year [days=365] [adverts=1000]
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "breakfill/services/Globals.h"
#include "breakfill/services/Tools4_Common.h"
#include "platform/base/DataRoot.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

using namespace ScheduledLogFN;

namespace {

void fillLog(IStationDatabase& db, const QDate& first, int days)
{
    QSqlDatabase c = db.Connection();
    c.transaction();
    double ref = 1024;
    for (int d = 0; d < days; ++d) {
        const QDate date = first.addDays(d);
        for (int h = 0; h < 24; ++h) {
            const tyDateTime start{DayOf(date), static_cast<float>(h * 3600)};
            const qint64 key = HourKeyNumber(start);
            auto add = [&](qint32 type, qint32 sub, float time, float length) {
                IScheduledLogItem item;
                item.SetScheduledHour(key);
                item.SetItemType(type);
                item.SetItemSubType(sub);
                item.SetReferenceTime(time);
                item.SetItemDateTime(ToSerial(tyDateTime{start.Date, time}));
                item.SetLength1(length);
                item.SetTransition1(50);
                item.SetTransition2(50);
                db.SaveItem(ref, item);
                ref += 1024;
            };
            add(IScheduledLogItem::TypeHourStart, 0, start.Time, 0);
            for (int b = 0; b < 4; ++b) {
                add(IScheduledLogItem::TypeSong, 0, start.Time + b * 900 + 60, 200);
                add(IScheduledLogItem::TypeSong, 0, start.Time + b * 900 + 300, 200);
                add(IScheduledLogItem::TypeAdvert, IScheduledLogItem::SubTypeBreak, start.Time + b * 900 + 840, 0);
            }
            add(IScheduledLogItem::TypeHourEnd, 0, start.Time + 3599, 0);
        }
    }
    c.commit();
}

void fillAdverts(IStationDatabase& db, const QDate& first, int days, int count)
{
    std::mt19937 rng(42);
    QSqlDatabase c = db.Connection();
    c.transaction();
    RowSet rows;
    rows.OpenForAppend(c, "Adverts", "Reference");
    // Most hours ask for nothing; about one in five for a play, some for a share of a
    // range: a station of some twenty adverts an hour.
    const QString codes = "00000000000000001111A";
    for (int i = 0; i < count; ++i) {
        cAdvert a;
        a.SetItemTitle(QString("Advert %1").arg(i + 1));
        a.SetCategory(static_cast<qint16>(1 + i % 5));
        a.SetContactReference(1 + i % 300);
        // Campaigns of one to eight weeks spread over the year.
        const int length = 7 * (1 + static_cast<int>(rng() % 8));
        const int startOffset = static_cast<int>(rng() % static_cast<unsigned>(std::max(1, days - 7)));
        a.SetStartDate(DayOf(first.addDays(startOffset)));
        a.SetEndDate(DayOf(first.addDays(std::min(days - 1, startOffset + length))) + 86399.0 / 86400.0);
        for (int d = 1; d <= 7; ++d)
            for (int h = 6; h < 22; ++h)
                a.SetRequestedPlays(d, h, QString(codes[static_cast<int>(rng() % codes.size())]));
        for (int d = 1; d <= 7; ++d)
            for (int r = 1; r <= 4; ++r)
                a.SetRequestedPlaysRange(d, r, static_cast<qint16>(1 + rng() % 2));
        if (i % 7 == 0)
            a.SetCollisions(1 + i % 32, 1 + static_cast<int>(rng() % 2));
        a.SetHDReference(1, QString::number(10000 + i));
        rows.AddNew();
        a.WriteToRecordSet(&rows);
    }
    c.commit();
}

// The reading the scheduler does, without the scheduling: each hour's log items and the
// adverts valid for it, through the scheduler's own advert reading.
qint64 readOnly(IStationDatabase& db, const QDate& first, int days)
{
    qint64 advertsSeen = 0;
    cAdvertScheduler reader;
    std::vector<cAdvertPtr> adverts;
    QString error;
    for (int d = 0; d < days; ++d) {
        for (int h = 0; h < 24; ++h) {
            const tyDateTime hour{DayOf(first.addDays(d)), static_cast<float>(h * 3600)};
            auto items = db.ItemsOfHour(HourKeyNumber(hour));
            reader.AdvertsOfHour(db, hour, adverts, error);
            advertsSeen += static_cast<qint64>(adverts.size());
        }
    }
    return advertsSeen;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    QApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int days = argc > 1 ? std::atoi(argv[1]) : 365;
    const int adverts = argc > 2 ? std::atoi(argv[2]) : 1000;
    const QDate first(2025, 1, 6);

    const QString folder = root.path() + "/Databases";
    QDir().mkpath(folder);
    platform::StationDatabaseLocator locator;
    if (locator.CreateDatabase("Bench", "benchmark", platform::StationDatabaseLocator::KindStation, folder, "") != 0) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(locator.LastError()));
        return 1;
    }
    auto db = std::make_shared<platform::SqlStationDatabase>();
    if (db->Open(folder, "", "Bench") != 0) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db->LastError()));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    fillLog(*db, first, days);
    fillAdverts(*db, first, days, adverts);
    std::printf("set up %d days of log and %d adverts in %.2f s\n", days, adverts, t.elapsed() / 1000.0);

    db->Settings()->SetAdvertsLogsDirectory(root.path() + "/AdvertLogs");
    db->Settings()->SetAdvertItemType("AD");
    db->Settings()->Save();
    QDir().mkpath(root.path() + "/AdvertLogs");
    Globals().gStationDatabase = db;
    StartApplicationLog(root.path() + "/AppLog", 1);

    t.restart();
    for (int d = 0; d < days; ++d)
        for (int h = 0; h < 24; ++h)
            db->ItemsOfHour(HourKeyNumber(tyDateTime{DayOf(first.addDays(d)), static_cast<float>(h * 3600)}));
    std::printf("  of which the hours of the log: %.2f s\n", t.elapsed() / 1000.0);
    t.restart();
    const qint64 rows = readOnly(*db, first, days);
    const double readSeconds = t.elapsed() / 1000.0;
    std::printf("reading the log and the adverts: %.2f s (%lld adverts valid over the hours)\n", readSeconds, static_cast<long long>(rows));

    cAdvertScheduler scheduler;
    t.restart();
    const bool ok = scheduler.ScheduleAdverts(tyDateTime{DayOf(first), 0},
                                              tyDateTime{DayOf(first.addDays(days - 1)), 86399}, false, false);
    const double seconds = t.elapsed() / 1000.0;
    std::printf("scheduling %d days: %.2f s, %.1f ms per day, %s, %d hours written\n", days, seconds,
                1000.0 * seconds / days, ok ? "ok" : "FAILED", scheduler.LastSummary().HoursScheduled);
    std::printf("ratio to reading alone: %.2f\n", readSeconds > 0 ? seconds / readSeconds : 0.0);
    ResetGlobals();
    return ok ? 0 : 1;
}
