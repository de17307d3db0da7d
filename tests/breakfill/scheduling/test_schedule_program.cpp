// The program's main job end to end: the real program started with "/SCHEDULE" on a data
// root of the test's own, holding a station database with a sample week and adverts.
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/Globals.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/registry/SettingsStore.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/tools/SampleWeek.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QDate kMonday(2024, 5, 6);

QStringList readLines(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QStringList trace;
    QString output;
    QString traceText() const { return trace.join("\n"); }
};

const QString& programPath()
{
    static const QString path = QCoreApplication::applicationDirPath() + "/CorvaneBreakfill4";
    return path;
}

// The program's environment on the data root: no sound, and a screen of the 1024 pixels at
// least it wants.
QProcessEnvironment programEnvironment(const QString& dataRoot)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BREAKFILL_DATA_ROOT", dataRoot);
    env.insert("BREAKFILL_AUDIO_OUTPUT", "none");
    env.insert("QT_QPA_OFFSCREEN_NO_GLX", "1");
    const QString screen = dataRoot + "/screen.json";
    if (!QFileInfo::exists(screen))
        bftest::WriteFile(screen, R"({"screens":[{"name":"t","x":0,"y":0,"width":1280,"height":1024,)"
                                  R"("logicalDpi":96,"logicalDpiX":96,"logicalDpiY":96}]})");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
    return env;
}

void start(QProcess& p, const QProcessEnvironment& env, const QStringList& arguments)
{
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programPath(), arguments);
}

// Waits for the program's end (killing it after 100 s) and takes its status and output.
void finish(QProcess& p, ProgramRun& run)
{
    run.finished = p.waitForFinished(100000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromLocal8Bit(p.readAll());
}

// One run of the program, reading only the trace lines this run wrote.
ProgramRun runProgram(const QString& dataRoot, const QStringList& arguments)
{
    ProgramRun run;
    const QProcessEnvironment env = programEnvironment(dataRoot);
    QDirIterator old(dataRoot, {"CorvaneBreakfill4.*.log"}, QDir::Files, QDirIterator::Subdirectories);
    while (old.hasNext())
        QFile::remove(old.next());
    QProcess p;
    start(p, env, arguments);
    finish(p, run);
    QDirIterator it(dataRoot, {"CorvaneBreakfill4.*.log"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        run.trace += readLines(it.next());
    return run;
}

// The program started as above with its test hook set to kill it (SIGKILL) the N-th time it
// passes a point of its progress (see ScheduledLogFN::TestKillPoint). True when it died so.
bool runAndKill(const QString& dataRoot, const QStringList& arguments, const QString& point, int n)
{
    QProcessEnvironment env = programEnvironment(dataRoot);
    env.insert("BREAKFILL_TEST_KILL", point + ":" + QString::number(n));
    QProcess p;
    start(p, env, arguments);
    if (!p.waitForFinished(100000)) {
        p.kill();
        p.waitForFinished(10000);
        return false;
    }
    return p.exitStatus() == QProcess::CrashExit;
}

// True once the process has stopped itself (SIGSTOP); false when it ended or timed out.
bool waitUntilStopped(QProcess& p, int timeoutMs)
{
    const QString stat = QString("/proc/%1/stat").arg(p.processId());
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        QFile f(stat);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // "pid (name) state ...": the state follows the name's closing parenthesis.
        const QByteArray text = f.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close > 0 && close + 2 < text.size() && text.at(close + 2) == 'T')
            return true;
        if (p.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(20);
    }
    return false;
}

// The program started as runProgram does, stopped by its test hook the N-th time it passes a
// point of its progress (see ScheduledLogFN::TestKillPoint); whilePaused runs then, and the
// program goes on to its end. Paused is false when the program never stopped there.
ProgramRun runWithPause(const QString& dataRoot, const QStringList& arguments, const QString& point, int n,
                        const std::function<void()>& whilePaused, bool& paused)
{
    ProgramRun run;
    QProcessEnvironment env = programEnvironment(dataRoot);
    env.insert("BREAKFILL_TEST_PAUSE", point + ":" + QString::number(n));
    QProcess p;
    start(p, env, arguments);
    paused = p.waitForStarted(10000) && waitUntilStopped(p, 100000);
    if (paused) {
        whilePaused();
        ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
    }
    finish(p, run);
    return run;
}

enum class Engine { Sqlite, PostgreSql };

std::string EngineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

class ScheduleProgram : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable())
            << "build the program first";
        if (GetParam() == Engine::PostgreSql) {
            bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
            if (pg.NotInstalled())
                GTEST_SKIP() << pg.SkipReason().toStdString();
            ASSERT_TRUE(pg.Available()) << pg.SkipReason().toStdString();
            static int counter = 0;
            server = pg.ConnectionText(QStringLiteral("prog%1_").arg(++counter));
            // The playout system's server connection: the program opens its databases there.
            ASSERT_TRUE(platform::SettingsStore::Instance().SetString(
                platform::Hive::LocalMachine, platform::LocalPlayoutSystem::SettingsKey,
                QString("DataPath%1").arg(IPlayoutSystem::pdpServer), server));
        }
        // The account the program runs under, with every right.
        platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
        ASSERT_EQ(dir.Open(true), 0) << dir.LastError().toStdString();
        auto e = dir.NewEntry();
        e->SetLoginName(dir.OperatingSystemUser());
        e->UserRights() = IUserRights(IUserRights::urAll);
        ASSERT_TRUE(dir.SaveEntry(0, *e));
        dir.Close();

        if (server.isEmpty())
            folder = platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpStationDatabases);
        platform::StationDatabaseLocator locator;
        ASSERT_EQ(locator.CreateDatabase("Studio", "Test station", IStationDatabaseLocator::KindStation, folder, server), 0)
            << locator.LastError().toStdString();
        ASSERT_TRUE(open());
        const auto r = platform::SampleWeek::Fill(*Globals().gStationDatabase, kMonday, 7);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        addAdvert("Alpha Motors", "1", 2);
        addAdvert("Beta Cars", "1", 2);
        addAdvert("Gamma Bakery", "2", 0);
        close();
    }
    void TearDown() override { close(); }

    bool open()
    {
        auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
        if (playout->OpenSystem("Profile1", 0) == 0)
            return false;
        Globals().gPlayoutSystem = playout;
        Globals().gAdvertDatabase = std::make_shared<cAdvertDatabase>();
        return Globals().gAdvertDatabase->OpenAdvertDatabase(folder, server, "Studio") && Globals().gStationDatabase;
    }
    void close()
    {
        if (Globals().gAdvertDatabase)
            Globals().gAdvertDatabase->CloseAdvertDatabase();
        ResetGlobals();
    }
    void addAdvert(const QString& title, const QString& plays, qint32 group1)
    {
        cAdvert a;
        a.SetItemTitle(title);
        a.SetCategory(1);
        a.SetStartDate(ScheduledLogFN::DayOf(kMonday));
        a.SetEndDate(ScheduledLogFN::DayOf(kMonday.addDays(6)) + 86399.0 / 86400.0);
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h)
                a.SetRequestedPlays(d, h, plays);
        a.SetCollisions(1, group1);
        ASSERT_TRUE(Globals().gAdvertDatabase->SaveAdvert(&a));
    }
    static qint64 hourKey(const QDate& d, int h) { return qint64(d.year()) * 1000000 + d.month() * 10000 + d.day() * 100 + h; }

    // What the database holds now: day file lines of each day, pushed adverts, marked hours.
    struct State {
        std::vector<QStringList> dayLines;
        int adverts = 0;
        int markedHours = 0;
        int collisions = 0; // breaks holding both hard members of group 1
        int items = 0;
        QString logsFolder;
    };
    State state()
    {
        State s;
        EXPECT_TRUE(open());
        auto& db = *Globals().gStationDatabase;
        s.logsFolder = db.Settings()->AdvertsLogsDirectory();
        for (int day = 0; day < 7; ++day) {
            const QDate date = kMonday.addDays(day);
            s.dayLines.push_back(readLines(db.AdvertLogFileName(ScheduledLogFN::DayOf(date), 0)));
            for (int h = 0; h < 24; ++h) {
                auto items = db.ItemsOfHour(hourKey(date, h));
                if (!items)
                    continue;
                s.items += items->Count();
                if (items->Count() > 0 && (items->Item(1)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts))
                    ++s.markedHours;
                QStringList inBreak;
                auto endBreak = [&] {
                    if (inBreak.contains("Alpha Motors") && inBreak.contains("Beta Cars"))
                        ++s.collisions;
                    inBreak.clear();
                };
                for (int i = 1; i <= items->Count(); ++i) {
                    auto it = items->Item(i);
                    if (it->ItemType() == IScheduledLogItem::TypeAdvert && (it->ItemStatus() & IScheduledLogItem::StatusAdvert)) {
                        inBreak << it->ItemTitle().trimmed();
                        ++s.adverts;
                    } else {
                        endBreak();
                    }
                }
                endBreak();
            }
        }
        close();
        return s;
    }
    // Each hour either pushed whole and marked, or untouched: a list of what is not so. A
    // marked hour holds the adverts of its day file's lines, each once.
    QStringList brokenHours()
    {
        QStringList broken;
        EXPECT_TRUE(open());
        auto& db = *Globals().gStationDatabase;
        if (server.isEmpty()) {
            QSqlQuery q(db.Connection());
            EXPECT_TRUE(q.exec("PRAGMA integrity_check") && q.next());
            if (q.value(0).toString() != "ok")
                broken << "integrity: " + q.value(0).toString();
        }
        for (int day = 0; day < 7; ++day) {
            const QDate date = kMonday.addDays(day);
            const QStringList lines = readLines(db.AdvertLogFileName(ScheduledLogFN::DayOf(date), 0));
            for (int h = 0; h < 24; ++h) {
                auto items = db.ItemsOfHour(hourKey(date, h));
                if (!items)
                    continue;
                const bool marked = items->Item(1)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts;
                // The hour's adverts as break time and title, and the day file's lines of the hour.
                QStringList pushed, listed;
                for (const auto& it : items->Items())
                    if (it->ItemType() == IScheduledLogItem::TypeAdvert && (it->ItemStatus() & IScheduledLogItem::StatusAdvert))
                        pushed << ScheduledLogFN::ClockText(it->ReferenceTime()) + " " + it->ItemTitle().trimmed();
                for (const QString& l : lines)
                    if (int(AdvertLog_FN::GetAdvertLogLineTime(l) / 3600) == h && !l.trimmed().isEmpty())
                        listed << ScheduledLogFN::ClockText(AdvertLog_FN::GetAdvertLogLineTime(l)) + " " + AdvertLog_FN::GetAdvertLogLineTitle(l);
                pushed.sort();
                listed.sort();
                const qsizetype adverts = pushed.size();
                const QString where = date.toString(Qt::ISODate) + QString(" %1:00").arg(h);
                if (marked && pushed != listed)
                    broken << where + ": marked with " + pushed.join(", ") + "; its day file lists " + listed.join(", ");
                if (!marked && adverts != 0)
                    broken << where + QString(": %1 adverts but not marked").arg(adverts);
            }
        }
        close();
        return broken;
    }
    // Back to the sample week before any run: no adverts pushed, no day files.
    void reset()
    {
        ASSERT_TRUE(open());
        auto& db = *Globals().gStationDatabase;
        const double from = ScheduledLogFN::DayOf(kMonday), to = ScheduledLogFN::DayOf(kMonday.addDays(7));
        ASSERT_EQ(db.RemoveScheduledAdverts(from, to), 0);
        for (int day = 0; day < 7; ++day)
            QFile::remove(db.AdvertLogFileName(ScheduledLogFN::DayOf(kMonday.addDays(day)), 0));
        close();
    }
    std::vector<IDirectoryEvent> events()
    {
        platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
        std::vector<IDirectoryEvent> out;
        if (dir.Open(false) != 0)
            return out;
        for (const auto& e : dir.EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                                   QDateTime(QDate(2100, 1, 1), QTime(0, 0))))
            if (e.ActionCode == ScheduleRun::kEventType)
                out.push_back(e);
        dir.Close();
        return out;
    }
    // The newest application log of a scheduling run.
    QStringList lastRunLog() const
    {
        const QString logs = platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpData) + "/Breakfill v4";
        QFileInfoList files = QDir(logs).entryInfoList({"*.log"}, QDir::Files, QDir::Name);
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const QFileInfo& f) { return f.fileName() == "RecentHistory.log"; }),
                    files.end());
        return files.isEmpty() ? QStringList{} : readLines(files.last().absoluteFilePath());
    }

    static QStringList args(const QString& start, const QString& end)
    {
        return {"/SCHEDULE", "/start=" + start, "/end=" + end, "/SILENT", "/QUIT", "/NOPREVCHECK", "/DATABASE=Studio",
                "/DEBUG=MAX"};
    }

    bftest::TempDataRoot root;
    QString folder;
    QString server;
};

} // namespace

TEST_P(ScheduleProgram, AWeekIsScheduledAndPushedAndASecondRunPushesNothing)
{
    const ProgramRun run = runProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.traceText().toStdString();

    const State s = state();
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(s.dayLines[day].filter("Alpha Motors").size(), 24) << "day " << day;
        EXPECT_EQ(s.dayLines[day].filter("Beta Cars").size(), 24) << "day " << day;
        EXPECT_EQ(s.dayLines[day].filter("Gamma Bakery").size(), 48) << "day " << day;
    }
    EXPECT_EQ(s.adverts, 7 * 24 * 4);
    EXPECT_EQ(s.markedHours, 7 * 24);
    EXPECT_EQ(s.collisions, 0);
    EXPECT_TRUE(s.logsFolder.endsWith("/Adverts/Studio")) << "the default folder was filled in and saved";

    auto records = events();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(records[0].Notes, "2024-05-06 00:00:00 to 2024-05-12 23:59:59");
    EXPECT_EQ(records[0].Success, 1);
    EXPECT_EQ(records[1].ActionText, "Log Adverts Added");
    EXPECT_EQ(records[1].Success, 1);
    EXPECT_TRUE(run.traceText().contains("672 adverts pushed into 504 ad break(s)")) << run.traceText().toStdString();

    const ProgramRun again = runProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.traceText().toStdString();
    const State t = state();
    EXPECT_EQ(t.items, s.items) << "nothing pushed twice";
    EXPECT_EQ(t.dayLines, s.dayLines) << "pushed hours keep their lines";
    EXPECT_TRUE(again.traceText().contains("0 adverts pushed")) << again.traceText().toStdString();
    EXPECT_TRUE(again.traceText().contains("168 hour(s) already had adverts and were not re-sent"));
    EXPECT_EQ(lastRunLog().filter("already had adverts in the Scheduled Log so was not re-sent").size(), 168);
    EXPECT_EQ(events().size(), 4u);
}

// Killed at any moment of a run, the program leaves every hour pushed whole and marked or
// untouched, and a second run ends where an uninterrupted one does. The program kills itself
// at set steps of its own progress, so each kill lands where meant whatever the load.
TEST_P(ScheduleProgram, KilledAtAnyMomentARerunEndsAsACleanRun)
{
    const ProgramRun clean = runProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_TRUE(clean.finished);
    ASSERT_EQ(clean.exitCode, 0) << clean.traceText().toStdString();
    const State expected = state();
    ASSERT_EQ(expected.adverts, 7 * 24 * 4);
    ASSERT_EQ(expected.markedHours, 7 * 24);

    // Where each kill lands, and how many marked hours must be there after it: at least the
    // hours of the days whose commit was done, at most the hours whose transaction was.
    struct Kill {
        const char* point;
        int n;
        int leastMarked;
        int mostMarked;
    };
    const Kill kills[] = {
        {"day-file-hour", 1, 0, 0},        // scheduling: the first hour of the first day file
        {"day-file-hour", 100, 0, 0},      // scheduling: the middle of the fifth day
        {"day-file-hour", 168, 0, 0},      // scheduling done, push not begun
        {"push-hour-written", 1, 0, 0},    // inside the push's first hour
        {"push-hour-written", 24, 0, 23},  // inside the first day's last hour
        {"push-hour-written", 61, 48, 60}, // inside an hour of the third day
        {"push-hour-saved", 24, 0, 24},    // the first day's hours done, its commit not
        {"push-hour-saved", 90, 72, 90},   // in the middle of the fourth day
        {"push-day-saved", 3, 72, 72},     // just after the third day's commit
        {"push-day-saved", 7, 168, 168},   // after the last commit, before the run's end
    };
    QStringList quiet = args("2024-05-06", "2024-05-12");
    quiet.removeAll("/DEBUG=MAX");
    int partlyPushed = 0;
    for (const Kill& k : kills) {
        const std::string at = std::string(k.point) + " " + std::to_string(k.n);
        reset();
        ASSERT_TRUE(runAndKill(root.Path(), quiet, k.point, k.n)) << at << ": the program was not killed there";
        const State afterKill = state();
        EXPECT_GE(afterKill.markedHours, k.leastMarked) << at;
        EXPECT_LE(afterKill.markedHours, k.mostMarked) << at;
        if (afterKill.markedHours > 0 && afterKill.markedHours < 7 * 24)
            ++partlyPushed;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << at << ": " << broken.join("\n").toStdString();

        const ProgramRun again = runProgram(root.Path(), quiet);
        ASSERT_TRUE(again.finished);
        EXPECT_EQ(again.exitCode, 0) << at << "\n" << again.output.toStdString();
        const State s = state();
        EXPECT_EQ(s.adverts, expected.adverts) << at;
        EXPECT_EQ(s.markedHours, expected.markedHours) << at;
        EXPECT_EQ(s.items, expected.items) << at;
        EXPECT_EQ(s.collisions, 0);
        for (int day = 0; day < 7; ++day) {
            for (const char* title : {"Alpha Motors", "Beta Cars", "Gamma Bakery"})
                EXPECT_EQ(s.dayLines[day].filter(title).size(), expected.dayLines[day].filter(title).size())
                    << at << ", day " << day << " " << title;
        }
        EXPECT_TRUE(brokenHours().isEmpty()) << at;
    }
    EXPECT_GE(partlyPushed, 3) << "kills inside the push left it part done";
}

// The server lost in the middle of a push: the program ends with the push's status and says
// why on standard error (no crash at its end), every hour stays whole or untouched, and a
// run once the server is back finishes the week as a clean run does.
class ServerScheduleProgram : public ScheduleProgram {};

TEST_P(ServerScheduleProgram, LosingTheServerMidPushEndsWithItsStatusAndARerunRecovers)
{
    const ProgramRun clean = runProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_EQ(clean.exitCode, 0) << clean.traceText().toStdString();
    const State expected = state();
    reset();

    bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
    QStringList quiet = args("2024-05-06", "2024-05-12");
    quiet.removeAll("/DEBUG=MAX");
    bool paused = false;
    bool halted = false;
    // In the push's second day, with the first day's hours committed.
    const ProgramRun lost = runWithPause(root.Path(), quiet, "push-hour-saved", 30, [&] { halted = pg.Halt(); }, paused);
    ASSERT_TRUE(paused) << lost.output.toStdString();
    ASSERT_TRUE(halted);
    ASSERT_TRUE(pg.Resume()) << "the test server did not start again";
    ASSERT_TRUE(lost.finished);
    EXPECT_EQ(lost.exitCode, ScheduleRun::usPushFailed) << "a crash ends with -1\n" << lost.output.toStdString();
    const QStringList stop = lost.output.split('\n').filter("CorvaneBreakfill4 stopped (exit status 6)");
    ASSERT_EQ(stop.size(), 1) << lost.output.toStdString();
    EXPECT_TRUE(stop[0].contains("the run's application log")) << stop[0].toStdString();
    EXPECT_TRUE(stop[0].contains("the connection to the station database was lost")) << stop[0].toStdString();
    const QStringList log = lastRunLog();
    EXPECT_EQ(log.filter("Pushing Adverts was abandoned").size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log.filter("was not in the Scheduled log").isEmpty()) << "a lost server is not an empty log";

    // The test server does not wait for its disk (synchronous_commit off), so commits of the
    // last moments before the stop may be gone: only the hours' wholeness is certain.
    const State afterLoss = state();
    EXPECT_LT(afterLoss.markedHours, 7 * 24);
    const QStringList broken = brokenHours();
    EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();

    const ProgramRun again = runProgram(root.Path(), quiet);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    const State s = state();
    EXPECT_EQ(s.adverts, expected.adverts);
    EXPECT_EQ(s.markedHours, expected.markedHours);
    EXPECT_EQ(s.items, expected.items);
    EXPECT_EQ(s.collisions, 0);
    EXPECT_TRUE(brokenHours().isEmpty());
}

// A scheduled log that takes no new rows (a user without the right to write): every
// insertion fails, so the run fails with the push's own status and says so everywhere.
TEST_P(ScheduleProgram, RefusedInsertionsFailTheRun)
{
    ASSERT_TRUE(open());
    {
        QSqlQuery q(Globals().gStationDatabase->Connection());
        if (server.isEmpty()) {
            ASSERT_TRUE(q.exec("CREATE TRIGGER RefuseInserts BEFORE INSERT ON Log BEGIN "
                               "SELECT RAISE(ABORT, 'permission denied for table Log'); END"));
        } else {
            ASSERT_TRUE(q.exec("CREATE FUNCTION refuse_inserts() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'permission denied for table log'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER refuse_inserts BEFORE INSERT ON log FOR EACH ROW EXECUTE FUNCTION refuse_inserts()"));
        }
    }
    close();
    const int itemsBefore = state().items;
    const ProgramRun run = runProgram(root.Path(), args("2024-05-06", "2024-05-06"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ScheduleRun::usPushFailed) << run.traceText().toStdString();
    // The line on standard error gives the reason the application log holds.
    const QStringList stop = run.output.split('\n').filter("CorvaneBreakfill4 stopped (exit status 6)");
    ASSERT_EQ(stop.size(), 1) << run.output.toStdString();
    EXPECT_TRUE(stop[0].contains("2024-05-06 00:00:00 - the adverts of the break(s) at")) << stop[0].toStdString();
    EXPECT_TRUE(stop[0].contains("permission denied for table")) << stop[0].toStdString();
    const State s = state();
    EXPECT_EQ(s.items, itemsBefore);
    EXPECT_EQ(s.markedHours, 0) << "no hour is marked without its adverts";
    const QStringList log = lastRunLog();
    EXPECT_EQ(log.filter("nothing of the hour was pushed into the Scheduled Log").size(), 24) << log.join("\n").toStdString();
    EXPECT_EQ(log.filter("permission denied").size(), 24);
    EXPECT_EQ(log.filter("Pushing Adverts failed: 24 hour(s) could not be written to the Scheduled Log").size(), 1);
    auto records = events();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Success, 1) << "the scheduling step itself went well";
    EXPECT_EQ(records[1].ActionText, "Log Adverts Added");
    EXPECT_EQ(records[1].Success, 0);
    EXPECT_TRUE(records[1].Notes.endsWith("(24 hour(s) could not be pushed)")) << records[1].Notes.toStdString();
}

// Adverts with neither a title nor a cart give lines the push would refuse as corrupt: none
// is written, each advert is named in the run's log with the reason, and no hour is refused.
TEST_P(ScheduleProgram, AdvertsWithNeitherTitleNorCartAreNamedAndWriteNoLine)
{
    ASSERT_TRUE(open());
    {
        QSqlQuery q(Globals().gStationDatabase->Connection());
        ASSERT_TRUE(q.exec("UPDATE Adverts SET ItemTitle='', HDReference1='', HDReference2=''"));
    }
    close();
    const ProgramRun run = runProgram(root.Path(), args("2024-05-06", "2024-05-06"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList log = lastRunLog();
    EXPECT_TRUE(log.filter("Advert log was corrupt").isEmpty()) << log.join("\n").toStdString();
    EXPECT_EQ(log.filter(QRegularExpression("Passed over \\d+-: it has neither a title nor a cart$")).size(), 3)
        << log.join("\n").toStdString();
    EXPECT_EQ(log.filter("3 advert(s) passed over as they cannot be played").size(), 1);
    const State s = state();
    EXPECT_TRUE(s.dayLines[0].filter(QRegularExpression("\\d\\d:\\d\\d:\\d\\d")).isEmpty()) << s.dayLines[0].join("\n").toStdString();
    EXPECT_EQ(s.adverts, 0);
}

TEST_P(ScheduleProgram, BadInputEndsWithAMessageAndANonZeroStatus)
{
    struct Case {
        const char* start;
        const char* end;
        bool unwritableFolder;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"2024-05-08", "2024-05-07", false, ScheduleRun::usRefused, "The start time must be before the end time"},
        {"2030-01-01", "2030-01-02", false, ScheduleRun::usNoScheduledLog, "There is no Scheduled Log for"},
        {"2024-05-06", "2024-05-06", true, ScheduleRun::usRefused, "cannot be written to"},
    };
    const int itemsBefore = state().items;
    for (const Case& c : cases) {
        if (c.unwritableFolder) {
            QString logs = root.File("ReadOnlyLogs");
            if (geteuid() == 0) {
                logs = "/proc"; // nobody can make a file there
            } else {
                QDir().mkpath(logs);
                QFile::setPermissions(logs, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            }
            ASSERT_TRUE(open());
            Globals().gStationDatabase->Settings()->SetAdvertsLogsDirectory(logs);
            Globals().gStationDatabase->Settings()->Save();
            close();
        }
        const ProgramRun run = runProgram(root.Path(), args(c.start, c.end));
        ASSERT_TRUE(run.finished) << c.message;
        EXPECT_EQ(run.exitCode, c.status) << c.message << "\n" << run.traceText().toStdString();
        EXPECT_TRUE(run.traceText().contains(c.message)) << c.message << "\n" << run.traceText().toStdString();
        const State s = state();
        EXPECT_EQ(s.items, itemsBefore) << c.message;
        EXPECT_EQ(s.adverts, 0) << c.message;
        EXPECT_TRUE(events().empty()) << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ScheduleProgram, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), EngineName);
INSTANTIATE_TEST_SUITE_P(Server, ServerScheduleProgram, ::testing::Values(Engine::PostgreSql), EngineName);
