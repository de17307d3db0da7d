// Schedules one year for a station of 1,000 adverts with four advert breaks an hour on a
// SQLite station database file, and compares the time with a plain bulk read of the same
// rows (the whole log and every advert). Checks first that the adverts ask for plays in
// the hours they are meant to, and afterwards how many of those plays the day files hold.
//
//   bench_schedule_year [days=365] [adverts=1000]
#include "benchmarks/scheduling/BenchStation.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "services/Globals.h"
#include "services/Tools4_Common.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

using namespace ScheduledLogFN;

namespace {

// What any reader of the run's rows must pay: every row of the log and of the adverts in
// one query each, every value fetched.
double bulkRead(IStationDatabase& db, qint64& rows)
{
    QElapsedTimer t;
    t.start();
    rows = 0;
    platform::StationSqlDialect dialect = platform::StationSqlDialect::For(db.Connection());
    for (const char* table : {"SELECT * FROM [Log]", "SELECT * FROM [Adverts]"}) {
        QSqlQuery q(db.Connection());
        q.setForwardOnly(true);
        if (!q.exec(dialect.Sql(table)))
            return -1;
        const int columns = q.record().count();
        volatile qint64 sink = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                sink = sink + q.value(c).toString().size();
            ++rows;
        }
    }
    return t.elapsed() / 1000.0;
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

    auto db = bench::NewStationDatabase(root.path() + "/Databases");
    if (!db)
        return 1;
    QElapsedTimer t;
    t.start();
    auto carts = std::make_shared<platform::SqlitePlayoutSystemAudio>(root.path() + "/Audiowall", true);
    if (!carts->Open() || !bench::FillLog(*db, first, days) || !bench::FillAdverts(*db, first, days, adverts) ||
        !bench::FillCarts(*carts, adverts)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db->LastError()));
        return 1;
    }
    std::printf("set up %d days of log and %d adverts in %.2f s\n", days, adverts, t.elapsed() / 1000.0);
    const bench::PlaysAsked asked = bench::CountPlaysAsked(*db, first, days);
    std::printf("%s\n", qPrintable(asked.Text()));
    if (!asked.AsIntended()) {
        std::fprintf(stderr, "the adverts do not ask for plays in hours %d to %d only %s\n", bench::kFirstPlayHour,
                     bench::kLastPlayHour, qPrintable(asked.Error));
        return 1;
    }

    db->Settings()->SetAdvertsLogsDirectory(root.path() + "/AdvertLogs");
    db->Settings()->SetAdvertItemType("AD");
    db->Settings()->Save();
    QDir().mkpath(root.path() + "/AdvertLogs");
    Globals().gStationDatabase = db;
    Globals().gPlayoutSystemAudio = carts;
    StartApplicationLog(root.path() + "/AppLog", 1);

    qint64 rows = 0;
    const double readSeconds = bulkRead(*db, rows);
    std::printf("bulk read of the log and the adverts: %.2f s (%lld rows)\n", readSeconds, static_cast<long long>(rows));

    cAdvertScheduler scheduler;
    t.restart();
    const bool ok = scheduler.ScheduleAdverts(tyDateTime{DayOf(first), 0},
                                              tyDateTime{DayOf(first.addDays(days - 1)), 86399}, false, false);
    const double seconds = t.elapsed() / 1000.0;
    std::printf("scheduling %d days: %.2f s, %.1f ms per day, %s, %d hours written\n", days, seconds,
                1000.0 * seconds / days, ok ? "ok" : "FAILED", scheduler.LastSummary().HoursScheduled);
    std::printf("ratio to the bulk read: %.2f\n", readSeconds > 0 ? seconds / readSeconds : 0.0);
    const qint64 written = bench::CountDayFileLines(*db, first, days);
    std::printf("plays written: %lld of %lld asked (%.1f%%)\n", static_cast<long long>(written),
                static_cast<long long>(asked.Total), asked.Total ? 100.0 * written / asked.Total : 0.0);
    ResetGlobals();
    return ok && written > 0 ? 0 : 1;
}
