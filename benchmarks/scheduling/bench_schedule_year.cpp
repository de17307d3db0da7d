// Schedules one year for a station of 1,000 adverts with four advert breaks an hour on a
// SQLite station database file, and compares the time with the engine's own pass over the
// same rows (the whole log and every advert, each value of each row, read inside the
// engine): the scheduling within 5 times that. Checks first that the adverts ask for plays
// in the hours they are meant to, and afterwards how many of those plays the day files hold.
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
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace ScheduledLogFN;

namespace {

// The scheduling within this many times the engine's pass over its rows.
constexpr double kGoal = 5.0;

// What any reader of the run's rows must pay: every value of every row of the log and of
// the adverts visited by the engine, in one query a table, nothing handed out but a sum.
double engineRead(IStationDatabase& db, qint64& rows)
{
    QElapsedTimer t;
    rows = 0;
    const platform::StationSqlDialect d = platform::StationSqlDialect::For(db.Connection());
    QStringList queries;
    for (const char* table : {"Log", "Adverts"}) {
        const auto* schema = platform::StationDatabaseSchema::FindTable(table);
        if (!schema)
            return -1;
        QStringList sums;
        for (const auto& col : schema->columns) {
            const QString name = d.Quote(QString::fromLatin1(col.name));
            sums << (col.type == platform::SqlColumnType::Text ? "SUM(LENGTH(" + name + "))" : "SUM(" + name + ")");
        }
        queries << "SELECT COUNT(*)," + sums.join(',') + " FROM " + d.Quote(table);
    }
    t.start();
    for (const QString& sql : queries) {
        QSqlQuery q(db.Connection());
        q.setForwardOnly(true);
        if (!q.exec(sql) || !q.next())
            return -1;
        rows += q.value(0).toLongLong();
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
    const double readSeconds = engineRead(*db, rows);
    std::printf("the engine's pass over the log and the adverts: %.3f s (%lld rows)\n", readSeconds,
                static_cast<long long>(rows));

    cAdvertScheduler scheduler;
    t.restart();
    const bool ok = scheduler.ScheduleAdverts(tyDateTime{DayOf(first), 0},
                                              tyDateTime{DayOf(first.addDays(days - 1)), 86399}, false, false);
    const double seconds = t.elapsed() / 1000.0;
    std::printf("scheduling %d days: %.2f s, %.1f ms per day, %s, %d hours written\n", days, seconds,
                1000.0 * seconds / days, ok ? "ok" : "FAILED", scheduler.LastSummary().HoursScheduled);
    const double ratio = readSeconds > 0 ? seconds / readSeconds : 0.0;
    const bool met = readSeconds > 0 && ratio <= kGoal;
    std::printf("ratio to the engine's pass: %.1f (goal: %.0f or less, %s)\n", ratio, kGoal, met ? "met" : "MISSED");
    const qint64 written = bench::CountDayFileLines(*db, first, days);
    std::printf("plays written: %lld of %lld asked (%.1f%%)\n", static_cast<long long>(written),
                static_cast<long long>(asked.Total), asked.Total ? 100.0 * written / asked.Total : 0.0);
    ResetGlobals();
    return ok && written > 0 && met ? 0 : 1;
}
