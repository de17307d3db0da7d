// The break finder's counts over a station-year of scheduled log (8,760 hours, four breaks an
// hour, some of them filled), against a plain read of the same log rows: the counts should
// cost only a few times the reading.
//
//   bench_break_finder_year [days=365]
#include "benchmarks/scheduling/BenchStation.h"
#include "breakfill/scheduling/BreakFinderFN.h"
#include "platform/base/DataRoot.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The rows the count reads, fetched and nothing else done with them.
double plainRead(IStationDatabase& db, qint64& rows)
{
    QElapsedTimer t;
    t.start();
    rows = 0;
    QSqlQuery q(db.Connection());
    q.setForwardOnly(true);
    if (!q.exec(platform::StationSqlDialect::For(db.Connection())
                    .Sql("SELECT [ScheduledHour],[ItemType],[ItemStatus],[ReferenceTime] FROM [Log] "
                         "WHERE [ItemType] IN (98,97,4,14) ORDER BY [Reference]")))
        return -1;
    volatile double sink = 0;
    while (q.next()) {
        sink = sink + q.value(0).toDouble() + q.value(1).toInt() + q.value(2).toInt() + q.value(3).toDouble();
        ++rows;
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
    const QDate first(2025, 1, 6);

    auto db = bench::NewStationDatabase(root.path() + "/Databases");
    if (!db)
        return 1;
    if (!bench::FillLog(*db, first, days)) {
        std::fprintf(stderr, "cannot fill the database: %s\n", qPrintable(db->LastError()));
        return 1;
    }
    qint64 rows = 0;
    plainRead(*db, rows); // warm the file cache for both
    const double read = plainRead(*db, rows);
    double counted = 0;
    int hours = 0;
    for (int mode = 0; mode <= 1; ++mode) {
        QElapsedTimer t;
        t.start();
        BreakFinderFN::CountGrid grid;
        QString error;
        if (!BreakFinderFN::ItemsPerHourInLog(*db, mode, grid, error)) {
            std::fprintf(stderr, "the count failed: %s\n", qPrintable(error));
            return 1;
        }
        const double s = t.elapsed() / 1000.0;
        counted = std::max(counted, s);
        if (mode == 0)
            hours = static_cast<int>(grid.Cells.size());
        std::printf("%s per hour: %.3f s\n", mode == 0 ? "breaks" : "adverts", s);
    }
    std::printf("log rows read: %lld in %.3f s; hours with breaks: %d\n", static_cast<long long>(rows), read, hours);
    std::printf("ratio of the slower count to the plain read: %.2f\n", read > 0 ? counted / read : 0.0);
    return 0;
}
