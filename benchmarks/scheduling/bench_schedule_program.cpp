// The real program's unattended scheduling run over a station-year, end to end: the
// scheduling, the cart look-ups, the day files, the push into the log and the hour marks.
// Each engine gets a data root of its own holding a station database with a year of
// sample log (the admin tool's sample hours) and 1,000 adverts with their carts; the
// program is then started as an operator's job would start it, and timed.
//
// The run is set against its floor, measured afterwards on the same database: the rows it
// pushed written again by one prepared insert each, in one transaction, into a table like
// [Log] with the same indexes, plus one pass of the engine over every [Log] row of the
// range (the rows the run reads), in the engine itself. Goals: a run within 4 times its
// floor on SQLite, and PostgreSQL within 1.5 times the SQLite run.
//
//   bench_schedule_program [sqlite|postgresql|both] [days=365] [adverts=1000]
//
// PostgreSQL runs on a private server started for the benchmark (skipped when no server
// is installed), with fsync, full page writes and synchronous commit on, as a station's
// server runs. With BENCH_KEEP_DATA_ROOT set the data roots are kept and named; with
// BENCH_PG_STATS set the server's statements of the first run are listed by the time spent
// in them, with the run's totals; with
// BENCH_RUN_PREFIX set (a command and its arguments, such as a profiler) the first run is
// started through it. The exit status is 0 only when every run was right and met its goal.
#include "benchmarks/scheduling/BenchStation.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/playout/IPlayoutSystem.h"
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
// The run within this many times its floor on SQLite; PostgreSQL within this many times
// the SQLite run.
constexpr double kSqliteGoal = 4.0;
constexpr double kServerGoal = 1.5;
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
    double floorWrite = -1; // the pushed rows inserted again, one prepared statement each
    double floorRead = -1;  // the engine's pass over the range's [Log] rows
    double Floor() const { return floorWrite + floorRead; }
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
double runProgram(const QString& dataRoot, int days, int& exitCode, QDateTime* started = nullptr, bool prefixed = false)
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
    QString program = QCoreApplication::applicationDirPath() + "/CorvaneBreakfill4";
    QStringList args = {"/SCHEDULE",
                              "/start=" + kFirst.toString("yyyy-MM-dd"),
                              "/end=" + kFirst.addDays(days - 1).toString("yyyy-MM-dd"),
                              "/SILENT",
                              "/QUIT",
                              "/NOPREVCHECK",
                              "/DATABASE=" + kDatabase};
    if (prefixed && qEnvironmentVariableIsSet("BENCH_RUN_PREFIX")) {
        QStringList prefix = QProcess::splitCommand(qEnvironmentVariable("BENCH_RUN_PREFIX"));
        if (!prefix.isEmpty()) {
            args.prepend(program);
            args = prefix.mid(1) + args;
            program = prefix.first();
        }
    }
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
    if (!bench::AllowOperatingSystemUser())
        return false;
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
        const auto r = platform::SampleWeek::Fill(db, *playout->PlayoutSystemAudio(), kFirst.addDays(d), std::min(31, days - d));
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

void resetServerStatements();
void printServerStatements();

bool measure(const QString& root, int days, Figures& f, bool server)
{
    const bool stats = server && qEnvironmentVariableIsSet("BENCH_PG_STATS");
    if (stats)
        resetServerStatements();
    QDateTime started;
    f.firstRun = runProgram(root, days, f.exitCode, &started, true);
    if (stats)
        printServerStatements();
    split(started, f);
    if (f.exitCode != 0)
        return false;
    int again = -1;
    f.secondRun = runProgram(root, days, again);
    if (again != 0)
        return false;
    return true;
}

// The benchmark's station database, on the server or in the data root's folder.
bool openStation(platform::SqlStationDatabase& db, const QString& server)
{
    const QString folder =
        server.isEmpty() ? platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases) : QString();
    return db.Open(folder, server, kDatabase) == 0;
}

void look(const QString& server, int days, Figures& f)
{
    platform::SqlStationDatabase db;
    if (!openStation(db, server))
        return;
    const qint64 rows = count(db, "SELECT COUNT(*) FROM [Log]");
    f.pushed = rows - f.logRows;
    f.markedHours = count(db, "SELECT COUNT(*) FROM [Log] WHERE [ItemType]=? AND ([ItemStatus] & ?)<>0",
                          {IScheduledLogItem::TypeHourStart, IScheduledLogItem::StatusHourHasAdverts});
    f.dayFileLines = bench::CountDayFileLines(db, kFirst, days);
    db.Close();
}

// The run's floor on its own database (see the head of this file). The pushed rows are read
// back first, untimed; the table they are written into is dropped afterwards.
void measureFloorOn(QSqlDatabase c, int days, Figures& f)
{
    const platform::StationSqlDialect d = platform::StationSqlDialect::For(c);
    const platform::StationDatabaseSchema::Table* log = platform::StationDatabaseSchema::FindTable("Log");
    if (!log)
        return;
    QStringList defs, names, marks, sums;
    for (const auto& col : log->columns) {
        const QString name = QString::fromLatin1(col.name);
        defs << d.Quote(name) + ' ' + d.ColumnType(col.type) + (col.primaryKey ? " PRIMARY KEY" : "");
        names << d.Quote(name);
        marks << "?";
        sums << (col.type == platform::SqlColumnType::Text ? "SUM(LENGTH(" + d.Quote(name) + "))" : "SUM(" + d.Quote(name) + ")");
    }
    QSqlQuery q(c);
    auto exec = [&](const QString& sql) {
        if (q.exec(sql))
            return true;
        std::fprintf(stderr, "floor: %s: %s\n", qPrintable(sql.left(80)), qPrintable(q.lastError().text()));
        return false;
    };
    if (!exec("CREATE TABLE " + d.Quote("BenchFloor") + " (" + defs.join(',') + ")"))
        return;
    for (const char* column : {"ScheduledHour", "ItemDateTime", "EstimatedStartDateTime", "ItemType"})
        if (!exec(d.Sql(QString("CREATE INDEX [BenchFloor%1] ON [BenchFloor] ([%1])").arg(column))))
            return;

    // The pushed rows: the advert items of the range.
    const double first = DayOf(kFirst);
    const double end = DayOf(kFirst.addDays(days));
    std::vector<QVariantList> rows;
    {
        QSqlQuery r(c);
        r.setForwardOnly(true);
        r.prepare(d.Sql("SELECT " + names.join(',') + " FROM [Log] WHERE [ItemType]=? AND [ItemSubType]=? AND [ItemDateTime]>=? AND [ItemDateTime]<?"));
        r.addBindValue(IScheduledLogItem::TypeAdvert);
        r.addBindValue(IScheduledLogItem::SubTypeAdvert);
        r.addBindValue(first);
        r.addBindValue(end);
        if (!r.exec())
            return;
        while (r.next()) {
            QVariantList row;
            for (int k = 0; k < names.size(); ++k)
                row << r.value(k);
            rows.push_back(std::move(row));
        }
    }
    QElapsedTimer t;
    t.start();
    bool ok = c.transaction();
    QSqlQuery ins(c);
    ok = ok && ins.prepare(d.Sql("INSERT INTO [BenchFloor] (" + names.join(',') + ") VALUES (" + marks.join(',') + ")"));
    for (size_t k = 0; k < rows.size() && ok; ++k) {
        for (int v = 0; v < rows[k].size(); ++v)
            ins.bindValue(v, rows[k].at(v));
        ok = ins.exec();
    }
    if (!ok)
        std::fprintf(stderr, "floor: %s\n", qPrintable(ins.lastError().text()));
    ok = ok && c.commit();
    if (ok && static_cast<qint64>(rows.size()) == f.pushed)
        f.floorWrite = t.elapsed() / 1000.0;
    ins.finish();

    // The engine's own pass over every value of the range's rows that were there before the run.
    t.restart();
    QSqlQuery r(c);
    r.setForwardOnly(true);
    r.prepare(d.Sql("SELECT COUNT(*)," + sums.join(',') + " FROM [Log] WHERE [ItemDateTime]>=? AND [ItemDateTime]<? AND ([ItemStatus] & ?)=0"));
    r.addBindValue(first);
    r.addBindValue(end);
    r.addBindValue(IScheduledLogItem::StatusAdvert);
    if (r.exec() && r.next() && r.value(0).toLongLong() == f.logRows)
        f.floorRead = t.elapsed() / 1000.0;
    else
        std::fprintf(stderr, "floor: the read found %lld rows, not %lld\n", r.value(0).toLongLong(), static_cast<long long>(f.logRows));
    r.finish();
    exec(d.Sql("DROP TABLE [BenchFloor]"));
}

void measureFloor(const QString& server, int days, Figures& f)
{
    platform::SqlStationDatabase db;
    if (!openStation(db, server))
        return;
    measureFloorOn(db.Connection(), days, f);
    db.Close();
}

QSqlDatabase serverConnection(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(bftest::PgTestServer::Shared().Host());
    db.setPort(bftest::PgTestServer::Shared().Port());
    db.setUserName(bftest::PgTestServer::Shared().User());
    db.setDatabaseName("postgres");
    return db;
}

// The settings that decide whether a commit waits for the disk, as the server has them.
QString serverSettings()
{
    QString text;
    {
        QSqlDatabase db = serverConnection("bench_settings");
        if (!db.open())
            return db.lastError().text();
        QSqlQuery q(db);
        for (const char* name : {"fsync", "synchronous_commit", "full_page_writes"})
            if (q.exec(QString("SHOW %1").arg(name)) && q.next())
                text += QString(text.isEmpty() ? "" : ", ") + name + " " + q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("bench_settings");
    return text;
}

// The server's statements are counted from here on (the server must have been started with
// BF_PGTEST_OPTIONS="-c shared_preload_libraries=pg_stat_statements").
void resetServerStatements()
{
    {
        QSqlDatabase db = serverConnection("bench_statements");
        QSqlQuery q(db);
        if (!db.open() || !q.exec("CREATE EXTENSION IF NOT EXISTS pg_stat_statements") || !q.exec("SELECT pg_stat_statements_reset()"))
            std::printf("server statements: %s\n", qPrintable(db.isOpen() ? q.lastError().text() : db.lastError().text()));
    }
    QSqlDatabase::removeDatabase("bench_statements");
}

// The server's statements since the reset, by the time it spent in them, and their totals.
void printServerStatements()
{
    {
        QSqlDatabase db = serverConnection("bench_statements");
        if (!db.open()) {
            std::printf("server statements: %s\n", qPrintable(db.lastError().text()));
            return;
        }
        QSqlQuery q(db);
        if (!q.exec("SELECT SUM(calls), SUM(total_exec_time), SUM(wal_bytes) FROM pg_stat_statements") || !q.next()) {
            std::printf("server statements: %s\n", qPrintable(q.lastError().text()));
            return;
        }
        std::printf("server statements of the first run: %lld calls, %.1f ms, %.1f MB of WAL\n", q.value(0).toLongLong(),
                    q.value(1).toDouble(), q.value(2).toDouble() / 1e6);
        if (!q.exec("SELECT calls, total_exec_time, rows, left(regexp_replace(query, '\\s+', ' ', 'g'), 140) "
                    "FROM pg_stat_statements ORDER BY total_exec_time DESC LIMIT 20")) {
            std::printf("server statements: %s\n", qPrintable(q.lastError().text()));
            return;
        }
        std::printf("   calls    time ms     rows  statement\n");
        while (q.next())
            std::printf("%8d %10.1f %8d  %s\n", q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toInt(),
                        qPrintable(q.value(3).toString()));
    }
    QSqlDatabase::removeDatabase("bench_statements");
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
        // A server that waits for its disk as a station's does (the tests' server does not).
        qputenv("BF_PGTEST_OPTIONS", "-c fsync=on -c full_page_writes=on -c synchronous_commit=on "
                                     + qgetenv("BF_PGTEST_OPTIONS"));
        bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
        if (!pg.Available()) {
            std::printf("PostgreSQL: skipped, %s\n", qPrintable(pg.SkipReason()));
            return std::nullopt;
        }
        server = pg.ConnectionText("bench_");
        std::printf("PostgreSQL: server settings %s\n", qPrintable(serverSettings()));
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
    f.ok = measure(root.path(), days, f, postgres);
    platform::SettingsStore::ResetInstance();
    look(server, days, f);
    measureFloor(server, days, f);
    std::printf("%s: scheduled and pushed in %.2f s (exit status %d); %lld adverts pushed, %lld hours marked, "
                "%lld day file lines; a second run, pushing nothing, %.2f s\n",
                engine, f.firstRun, f.exitCode, static_cast<long long>(f.pushed), static_cast<long long>(f.markedHours),
                static_cast<long long>(f.dayFileLines), f.secondRun);
    std::printf("%s: of the first run, start-up and scheduling %.2f s, push %.2f s, the rest %.2f s\n", engine,
                f.scheduling, f.push, f.firstRun - f.scheduling - f.push);
    std::printf("%s: floor: %lld rows inserted again in %.2f s, the range's %lld log rows read by the engine in %.2f s\n",
                engine, static_cast<long long>(f.pushed), f.floorWrite, static_cast<long long>(f.logRows), f.floorRead);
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
    // The closing lines: each engine's run against its floor, and the server against SQLite.
    auto summary = [&](const char* engine, const Figures& f) {
        if (!f.ok || f.floorWrite < 0 || f.floorRead < 0) {
            std::printf("%s: run %.1f s, no floor measured\n", engine, f.firstRun);
            ok = false;
            return;
        }
        std::printf("%s: run %.1f s, floor %.1f s, ratio %.1f", engine, f.firstRun, f.Floor(), f.firstRun / f.Floor());
    };
    if (lite) {
        summary("SQLite", *lite);
        if (lite->ok && lite->Floor() > 0) {
            const bool met = lite->firstRun <= kSqliteGoal * lite->Floor();
            std::printf(" (goal: %.0f or less, %s)\n", kSqliteGoal, met ? "met" : "MISSED");
            ok = ok && met;
        }
    }
    if (pg) {
        summary("PostgreSQL", *pg);
        if (pg->ok && pg->Floor() > 0 && lite && lite->ok) {
            const double toLite = pg->firstRun / lite->firstRun;
            const bool met = toLite <= kServerGoal;
            std::printf(", %.2f times SQLite (goal: %.1f or less, %s)\n", toLite, kServerGoal, met ? "met" : "MISSED");
            ok = ok && met;
        } else if (pg->ok && pg->Floor() > 0) {
            std::printf("\n");
        }
    }
    if (gServerUsed)
        bftest::PgTestServer::Shared().Stop();
    return ok ? 0 : 1;
}
