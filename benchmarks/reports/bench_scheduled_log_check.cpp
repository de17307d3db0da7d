// Checks one station-year of scheduled log (every hour with its start item, twenty-two songs
// and two advert breaks, a few carts missing or without audio) on a SQLite station database
// file, and times reading the same hours' log rows without the checks. Prints both times
// and their ratio.
//
//   bench_scheduled_log_check [days=365]
#include "breakfill/reports/ScheduledLogCheckFN.h"
#include "benchmarks/scheduling/BenchStation.h"
#include "platform/base/DataRoot.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    QApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const int days = argc > 1 ? std::max(1, std::atoi(argv[1])) : 365;
    const qint32 firstDay = cTimeFunctions::DayFromDate(QDate(2025, 1, 6));

    auto db = bench::NewStationDatabase(root.path() + "/Databases");
    if (!db)
        return 1;
    QDir().mkpath(root.path() + "/Audiowall");
    // Shared, because the cart lookup below keeps its own hold on the store.
    auto audio = std::make_shared<platform::SqlitePlayoutSystemAudio>(root.path() + "/Audiowall");
    if (!audio->Open()) {
        std::fprintf(stderr, "cannot open the cart store\n");
        return 1;
    }
    for (int c = 1; c <= 400; ++c) {
        IHardDiskItem item;
        item.SetItemTitle(QString("Cart %1").arg(c));
        // Cart 200 is the one without audio: its length is 0, while the others run from 150 to
        // 239.
        item.SetLength(c == 200 ? 0 : 150 + c % 90);
        qint32 result = 0;
        audio->SaveItem(QString::number(c), item, 0, result);
    }
    // The lambda holds a copy of the shared pointer, so the cart store lives as long as the lookup
    // does.
    db->SetCartLookup([audio](const QString& cart) { return audio->HardDiskItem(cart, 3); });

    QElapsedTimer t;
    t.start();
    QSqlDatabase c = db->Connection();
    // One transaction spans all the rows; with SQLite each insert would otherwise be a commit of
    // its own, and setting up a year would take far longer.
    c.transaction();
    // References rise in steps of 1024 over the whole log, so no two rows share one.
    double ref = 1024;
    qint64 rows = 0;
    for (int d = 0; d < days; ++d) {
        for (int h = 0; h < 24; ++h) {
            // Counts hours from the start of the log: hour 5 of the first day is left out, then
            // hour 1002, which is 18:00 on day 41 counting from 0. A year of 365 days loses nine.
            if ((d * 24 + h) % 997 == 5)
                continue; // an hour missing now and then
            // Saves one row and moves ref and rows on, both captured by reference, so the order of
            // the calls decides the references.
            auto add = [&](qint32 type, int second, const QString& cart) {
                IScheduledLogItem item;
                item.SetItemType(type);
                item.SetHDReference(cart);
                item.SetItemDateTime(cTimeFunctions::ToStoredDate(firstDay + d + (h * 3600 + second) / 86400.0));
                item.SetScheduledHour(h);
                db->SaveItem(ref, item);
                ref += 1024;
                ++rows;
            };
            add(IScheduledLogItem::TypeHourStart, 0, QString());
            // Now and then a cart that is not on the audiowall.
            for (int s = 0; s < 22; ++s) {
                // Running number of the song, counting the songs of left-out hours too. Song 7 and
                // each 1,999th after it ask for cart 777, which was not saved; the rest cycle
                // through carts 1 to 400 and so meet the silent cart 200.
                const qint64 n = qint64(d) * 24 * 22 + h * 22 + s;
                add(IScheduledLogItem::TypeSong, 10 + s * 160, QString::number(n % 1999 == 7 ? 777 : 1 + n % 400));
            }
            // The breaks are saved after the songs, so their references are higher than those of
            // songs that play later in the hour; the last song starts at 3,370 s.
            add(IScheduledLogItem::TypeAdvert, 1500, QString());
            add(IScheduledLogItem::TypeAdvert, 3000, QString());
        }
    }
    // Ends the setup before the timings, so neither of them includes the commit.
    c.commit();
    std::printf("set up %d days of log (%lld rows) in %.2f s\n", days, static_cast<long long>(rows), t.elapsed() / 1000.0);

    ScheduledLogCheckFN::State state;
    state.PeriodStart = cTimeFunctions::MakeDateTime(firstDay, 0);
    // The period reaches to just before midnight of the last day, matching the days the reading
    // loop covers.
    state.PeriodEnd = cTimeFunctions::MakeDateTime(firstDay + days - 1, 86399.99);

    // The same hours' rows, read and nothing else.
    t.restart();
    qint64 read = 0;
    for (int d = 0; d < days; ++d)
        for (int h = 0; h < 24; ++h) {
            const double from = db->HourStartValue(firstDay + d, h * 3600.0), to = db->HourEndValue(firstDay + d, h * 3600.0);
            // Tested before counting, so an hour for which no list comes back adds nothing.
            if (auto items = db->ItemsBetween(from, to, true, false))
                read += items->Count();
        }
    const double readSeconds = t.elapsed() / 1000.0;
    std::printf("reading the year's log rows: %.2f s (%lld rows)\n", readSeconds, static_cast<long long>(read));

    t.restart();
    const auto found = ScheduledLogCheckFN::Run(*db, state, cTimeFunctions::NowDateTime());
    const double seconds = t.elapsed() / 1000.0;
    std::printf("checking %d days: %.2f s, %.1f ms per day, %zu hours with problems\n", days, seconds,
                1000.0 * seconds / days, found.size());
    std::printf("ratio to reading alone: %.2f\n", readSeconds > 0 ? seconds / readSeconds : 0.0);
    // The first day already holds a missing hour and a missing cart, so even a one-day run must
    // find problems; finding none means the check did not work.
    return found.empty() ? 1 : 0;
}
