// The real program's unattended scheduling run over a station-year, end to end: the
// scheduling, the cart look-ups, the day files, the push into the log and the hour marks.
// Each engine gets a data root of its own holding a station database with a year of
// sample log (the admin tool's sample hours) and 1,000 adverts with their carts; the
// program is then started as an operator's job would start it, and timed.
//
//   bench_schedule_program [sqlite|postgresql|both] [days=365] [adverts=1000]
//
// PostgreSQL runs on a private server started for the benchmark (skipped when no server
// is installed). With BENCH_KEEP_DATA_ROOT set the data roots are kept and named; with
// BENCH_PG_STATS set the server's statements are listed by the time spent in them.
#include "benchmarks/scheduling/BenchStation.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/tools/SampleWeek.h"
#include "platform/ui/UiService.h"
#include "tests/support/PgTestServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using namespace ScheduledLogFN;

namespace {

const QDate kFirst(2025, 1, 6); // a Monday
const QString kDatabase = "Studio";
bool gServerUsed = false;

struct Figures {
    bool ok = false;
    double setUp = 0;
    double firstRun = 0;
    double secondRun = 0;
    double scheduling = -1; // from the program's start to the scheduling's event record
    double push = -1;       // from there to the push's record
    int exitCode = -1;
    qint64 logRows = 0;
    qint64 pushed = 0;
    qint64 markedHours = 0;
    qint64 dayFileLines = 0;
    qint64 asked = 0;
};

qint64 count(IStationDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db.Connection());
    q.prepare(platform::StationSqlDialect::For(db.Connection()).Sql(sql));
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// The program started as the tests start it, on the data root, with its time and status.
double runProgram(const QString& dataRoot, int days, int& exitCode, QDateTime* started = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", dataRoot);
    env.insert("BREAKFILL_AUDIO_OUTPUT", "none");
    env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
    const QString screen = dataRoot + "/screen.json";
    QFile f(screen);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens":[{"name":"b","x":0,"y":0,"width":1280,"height":1024,)"
                R"("logicalDpi":96,"logicalDpiX":96,"logicalDpiY":96}]})");
    f.close();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
    const QString program = QCoreApplication::applicationDirPath() + "/CorvaneBreakfill4";
    const QStringList args = {"/SCHEDULE",
                              "/start=" + kFirst.toString("yyyy-MM-dd"),
                              "/end=" + kFirst.addDays(days - 1).toString("yyyy-MM-dd"),
                              "/SILENT",
                              "/QUIT",
                              "/NOPREVCHECK",
                              "/DATABASE=" + kDatabase};
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    if (started)
        *started = QDateTime::currentDateTime();
    p.start(program, args);
    if (!p.waitForFinished(3600 * 1000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return t.elapsed() / 1000.0;
}

// A data root with the OS account allowed everything, the station database filled, the
// carts in the playout system's store. Server empty: SQLite.
bool prepare(const QString& server, int days, int adverts, Figures& f)
{
    QElapsedTimer t;
    t.start();
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    if (dir.Open(true) != 0)
        return false;
    auto e = dir.NewEntry();
    e->SetLoginName(dir.OperatingSystemUser());
    e->UserRights() = IUserRights(IUserRights::urAll);
    if (!dir.SaveEntry(0, *e))
        return false;
    dir.Close();
    if (!server.isEmpty() &&
        !platform::SettingsStore::Instance().SetString(platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey,
                                                       QString("DataPath%1").arg(IPlayoutSystem::pdpServer), server))
        return false;

    auto playout = std::make_shared<platform::LocalPlayoutSystem>(false); // carts kept on disk for the program
    if (playout->OpenSystem("Profile1", 0) == 0 || !playout->PlayoutSystemAudio())
        return false;
    const QString folder =
        server.isEmpty() ? platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases) : QString();
    platform::StationDatabaseLocator locator;
    if (locator.CreateDatabase(kDatabase, "Benchmark station", IStationDatabaseLocator::KindStation, folder, server) != 0) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(locator.LastError()));
        return false;
    }
    platform::SqlStationDatabase db;
    if (db.Open(folder, server, kDatabase) != 0) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(db.LastError()));
        return false;
    }
    for (int d = 0; d < days; d += 31) {
        const auto r = platform::SampleWeek::Fill(db, kFirst.addDays(d), std::min(31, days - d));
        if (!r.ok) {
            std::fprintf(stderr, "cannot fill the log: %s\n", qPrintable(r.error));
            return false;
        }
    }
    if (!bench::FillAdverts(db, kFirst, days, adverts) || !bench::FillCarts(*playout->PlayoutSystemAudio(), adverts)) {
        std::fprintf(stderr, "cannot store the adverts or their carts: %s\n", qPrintable(db.LastError()));
        return false;
    }
    const bench::PlaysAsked asked = bench::CountPlaysAsked(db, kFirst, days);
    if (!asked.AsIntended()) {
        std::fprintf(stderr, "the adverts do not ask for plays as intended: %s\n", qPrintable(asked.Text()));
        return false;
    }
    f.asked = asked.Total;
    f.logRows = count(db, "SELECT COUNT(*) FROM [Log]");
    db.Close();
    f.setUp = t.elapsed() / 1000.0;
    return true;
}

// The first run's steps, from the event records the run writes after its scheduling and
// after its push.
void split(const QDateTime& started, Figures& f)
{
    platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
    if (dir.Open(false) != 0)
        return;
    QDateTime scheduled, pushed;
    for (const auto& e : dir.EventLog().Search(started, started.addDays(1))) {
        if (e.ActionCode != ScheduleRun::kEventType)
            continue;
        if (!scheduled.isValid() && e.ActionText == "Scheduled Adverts for Log")
            scheduled = e.Time;
        else if (scheduled.isValid() && !pushed.isValid() && e.ActionText == "Log Adverts Added")
            pushed = e.Time;
    }
    dir.Close();
    if (scheduled.isValid())
        f.scheduling = started.msecsTo(scheduled) / 1000.0;
    if (scheduled.isValid() && pushed.isValid())
        f.push = scheduled.msecsTo(pushed) / 1000.0;
}

bool measure(const QString& root, int days, Figures& f)
{
    QDateTime started;
    f.firstRun = runProgram(root, days, f.exitCode, &started);
    split(started, f);
    if (f.exitCode != 0)
        return false;
    int again = -1;
    f.secondRun = runProgram(root, days, again);
    if (again != 0)
        return false;
    return true;
}

void look(const QString& server, int days, Figures& f)
{
    platform::SqlStationDatabase db;
    const QString folder =
        server.isEmpty() ? platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases) : QString();
    if (db.Open(folder, server, kDatabase) != 0)
        return;
    const qint64 rows = count(db, "SELECT COUNT(*) FROM [Log]");
    f.pushed = rows - f.logRows;
    f.markedHours = count(db, "SELECT COUNT(*) FROM [Log] WHERE [ItemType]=? AND ([ItemStatus] & ?)<>0",
                          {IScheduledLogItem::TypeHourStart, IScheduledLogItem::StatusHourHasAdverts});
    f.dayFileLines = bench::CountDayFileLines(db, kFirst, days);
    db.Close();
}

// The server's statements by the time it spent in them (the server must have been started
// with BF_PGTEST_OPTIONS="-c shared_preload_libraries=pg_stat_statements").
void printServerStatements()
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench_statements");
    db.setHostName(bftest::PgTestServer::Shared().Host());
    db.setPort(bftest::PgTestServer::Shared().Port());
    db.setUserName(bftest::PgTestServer::Shared().User());
    db.setDatabaseName("postgres");
    if (!db.open()) {
        std::printf("server statements: %s\n", qPrintable(db.lastError().text()));
        return;
    }
    QSqlQuery q(db);
    if (!q.exec("CREATE EXTENSION IF NOT EXISTS pg_stat_statements")
        || !q.exec("SELECT calls, total_exec_time, rows, left(regexp_replace(query, '\\s+', ' ', 'g'), 140) "
                   "FROM pg_stat_statements ORDER BY total_exec_time DESC LIMIT 20")) {
        std::printf("server statements: %s\n", qPrintable(q.lastError().text()));
        return;
    }
    std::printf("   calls    time ms     rows  statement\n");
    while (q.next())
        std::printf("%8d %10.1f %8d  %s\n", q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt(), qPrintable(q.value(3).toString()));
}

std::optional<Figures> benchEngine(bool postgres, int days, int adverts)
{
    QTemporaryDir root;
    // Kept for a look afterwards (logs, day files, the database) when asked.
    if (qEnvironmentVariableIsSet("BENCH_KEEP_DATA_ROOT")) {
        root.setAutoRemove(false);
        std::printf("data root: %s\n", qPrintable(root.path()));
    }
    qputenv(platform::DataRoot::EnvironmentVariable, root.path().toUtf8());
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    QString server;
    if (postgres) {
        gServerUsed = true;
        bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
        if (!pg.Available()) {
            std::printf("PostgreSQL: skipped, %s\n", qPrintable(pg.SkipReason()));
            return std::nullopt;
        }
        server = pg.ConnectionText("bench_");
    }
    const char* engine = postgres ? "PostgreSQL" : "SQLite";
    Figures f;
    if (!prepare(server, days, adverts, f)) {
        std::printf("%s: the station could not be set up\n", engine);
        return f;
    }
    std::printf("%s: set up %lld log rows and %d adverts over %d days in %.1f s (%lld plays asked)\n", engine,
                static_cast<long long>(f.logRows), adverts, days, f.setUp, static_cast<long long>(f.asked));
    std::fflush(stdout);
    f.ok = measure(root.path(), days, f);
    platform::SettingsStore::ResetInstance();
    look(server, days, f);
    std::printf("%s: scheduled and pushed in %.2f s (exit status %d); %lld adverts pushed, %lld hours marked, "
                "%lld day file lines; a second run, pushing nothing, %.2f s\n",
                engine, f.firstRun, f.exitCode, static_cast<long long>(f.pushed), static_cast<long long>(f.markedHours),
                static_cast<long long>(f.dayFileLines), f.secondRun);
    std::printf("%s: of the first run, start-up and scheduling %.2f s, push %.2f s, the rest %.2f s\n", engine,
                f.scheduling, f.push, f.firstRun - f.scheduling - f.push);
    std::fflush(stdout);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::InstallUi(std::make_shared<platform::SilentUiService>());
    const QString which = argc > 1 ? QString(argv[1]).toLower() : "both";
    const int days = argc > 2 ? std::atoi(argv[2]) : 365;
    const int adverts = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (!QFileInfo(QCoreApplication::applicationDirPath() + "/CorvaneBreakfill4").isExecutable()) {
        std::fprintf(stderr, "build the program CorvaneBreakfill4 first\n");
        return 1;
    }
    std::optional<Figures> lite, pg;
    if (which == "sqlite" || which == "both")
        lite = benchEngine(false, days, adverts);
    if (which == "postgresql" || which == "both")
        pg = benchEngine(true, days, adverts);
    bool ok = (!lite || lite->ok) && (!pg || pg->ok);
    if (lite && lite->ok)
        std::printf("SQLite: %.2f s (goal: under 30 s for a station-year)\n", lite->firstRun);
    if (lite && lite->ok && pg && pg->ok)
        std::printf("PostgreSQL / SQLite: %.2f (goal: within 2)\n", pg->firstRun / lite->firstRun);
    if (gServerUsed && qEnvironmentVariableIsSet("BENCH_PG_STATS"))
        printServerStatements();
    if (gServerUsed)
        bftest::PgTestServer::Shared().Stop();
    return ok ? 0 : 1;
}
