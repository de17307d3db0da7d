// What the real program does when what it reads or runs on is at fault: a day file the push
// cannot read, a scheduled log row that holds no number, a range far wider than the log, a
// second run on the same station database, a stop signal. Each ends with a status that says
// so and the reason on standard error, and every hour stays whole or untouched.
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/Globals.h"
#include "platform/base/FileLock.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/stationdb/StationServerConnection.h"
#include "tests/breakfill/scheduling/fixtures/ScheduleProgramFixture.h"
#include "tests/support/PgTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <signal.h>

using namespace bftest;

namespace {

// The stop line the program wrote for its status, or nothing.
QString stopLine(const ProgramRun& run, int status)
{
    const QStringList lines = run.OutputLines(QString("CorvaneBreakfill4 stopped (exit status %1)").arg(status));
    return lines.size() == 1 ? lines[0] : QString();
}

} // namespace

// A day the run scheduled whose advert log the push then cannot read: missing, garbled, cut
// short, a folder, with times that are no time of day, or a line holding NUL or another control
// byte. The day is not pushed, the other is, and the run ends with the push's status and the reason.
TEST_P(ScheduleProgram, ADayFileThePushCannotReadFailsThePushWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
        const char* reason;
    };
    // The bytes put over a line of 05:00 from its column on.
    const auto spoilLine = [](int column, const QByteArray& spoilt) {
        return [column, spoilt](const QString& path) {
            QByteArray bytes = ReadFile(path);
            const qsizetype line = bytes.indexOf("\n05:") + 1;
            ASSERT_GT(line, 0);
            bytes.replace(line + column, spoilt.size(), spoilt);
            WriteFile(path, bytes);
        };
    };
    const Case cases[] = {
        {"missing", [](const QString& path) { QFile::remove(path); }, "the file is missing or empty"},
        {"garbled",
         [](const QString& path) {
             QByteArray junk;
             for (int i = 0; i < 4000; ++i)
                 junk += char((i * 37 + 11) % 251 + 1);
             WriteFile(path, junk + "\r\n");
         },
         "has no time of day"},
        {"cut short",
         [](const QString& path) {
             QByteArray bytes = ReadFile(path);
             bytes.truncate(bytes.size() / 2);
             while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                 bytes.chop(1);
             WriteFile(path, bytes);
         },
         "ends in a line cut short"},
        {"a folder",
         [](const QString& path) {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         "is a folder, not a file"},
        {"times like 99:",
         [](const QString& path) {
             QByteArray bytes = ReadFile(path);
             bytes.replace("\n05:", "\n99:");
             WriteFile(path, bytes);
         },
         "has no time of day: '99:"},
        // Bytes spoiled in the middle of a line: nothing of them may reach the running order.
        {"NUL bytes", spoilLine(20, QByteArray(50, '\0')), "holds a NUL byte at column 21"},
        {"a control character", spoilLine(30, "\x07"), "holds the control character 0x07 at column 31"},
    };
    // The day files lie in the data root, which the run fills in as the advert logs folder.
    const auto clear = [this](const QString& path) {
        if (!path.isEmpty() && path.startsWith(root.Path() + "/"))
            QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    };
    for (const Case& c : cases) {
        reset();
        QString path;
        bool paused = false;
        const ProgramRun run = RunWithPause(root.Path(), args("2024-05-06", "2024-05-07"), "push-begin", 1,
                                            [&] {
                                                path = dayFile(0);
                                                ASSERT_TRUE(path.startsWith(root.Path() + "/")) << path.toStdString();
                                                c.damage(path);
                                            },
                                            paused);
        ASSERT_TRUE(paused) << c.name << "\n" << run.output.toStdString();
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, ScheduleRun::usPushFailed) << c.name << "\n" << run.output.toStdString();
        const QString stop = stopLine(run, ScheduleRun::usPushFailed);
        EXPECT_TRUE(stop.contains("The advert log for ") && stop.contains(path) && stop.contains(c.reason))
            << c.name << ": " << run.output.toStdString();
        const State s = state();
        // The damaged day is left as it was; the day after it is pushed whole.
        EXPECT_EQ(s.markedHours, 24) << c.name;
        EXPECT_EQ(s.adverts, 24 * 4) << c.name;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << c.name << ": " << broken.join("\n").toStdString();
        EXPECT_EQ(lastRunLog().filter("cannot be pushed: ").size(), 1) << c.name << "\n"
                                                                       << lastRunLog().join("\n").toStdString();
        clear(path);
    }
}

// A day the run had nothing to schedule for (no advert was due) needs no advert log: its
// hours stay as they were and the run succeeds.
TEST_P(ScheduleProgram, ADayWithNothingDueNeedsNoDayFile)
{
    ASSERT_TRUE(open());
    {
        QSqlQuery q(Globals().gStationDatabase->Connection());
        ASSERT_TRUE(q.exec("DELETE FROM Adverts"));
    }
    close();
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(state().adverts, 0);
}

// A week over the whole calendar runs over the log's own hours, and says so.
TEST_P(ScheduleProgram, ARangeOverTheWholeCalendarIsNarrowedToTheLog)
{
    const ProgramRun run = RunProgram(root.Path(), args("1900-01-01", "9999-12-31"));
    ASSERT_TRUE(run.finished) << "the run took longer than the test waits";
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.OutputLines("narrowed to the Scheduled Log's 2024-05-06 00:00:00 to 2024-05-12 23:59:59").size(), 1)
        << run.output.toStdString();
    const QStringList log = lastRunLog();
    EXPECT_EQ(log.filter("narrowed to the Scheduled Log's").size(), 1) << log.mid(0, 5).join("\n").toStdString();
    EXPECT_TRUE(log.filter("was not in the Scheduled log").isEmpty()) << log.filter("was not in").size();
    const State s = state();
    EXPECT_EQ(s.markedHours, 7 * 24);
    EXPECT_EQ(s.adverts, 7 * 24 * 4);
    const auto records = events();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Notes, "2024-05-06 00:00:00 to 2024-05-12 23:59:59");
}

// A scheduled log row whose number column holds text: its hour is refused, named with the row
// and the reason, and every other hour is scheduled and pushed. Only the file engine keeps text
// in a number column.
class FileScheduleProgram : public ScheduleProgram {};

TEST_P(FileScheduleProgram, ALogRowHoldingTextForANumberIsNamedAndItsHourRefused)
{
    int refusedHours = 0;
    ASSERT_TRUE(open());
    {
        QSqlQuery q(Globals().gStationDatabase->Connection());
        ASSERT_TRUE(q.exec("UPDATE Log SET ReferenceTime='abc' WHERE rowid % 61 = 3"));
        ASSERT_TRUE(q.exec("SELECT COUNT(DISTINCT ScheduledHour) FROM Log WHERE typeof(ReferenceTime)='text'") && q.next());
        refusedHours = q.value(0).toInt();
    }
    close();
    ASSERT_GT(refusedHours, 0);
    ASSERT_LT(refusedHours, 7 * 24);
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ScheduleRun::usFailed) << run.output.toStdString();
    const QString stop = stopLine(run, ScheduleRun::usFailed);
    EXPECT_TRUE(stop.contains("the Scheduled Log row ") && stop.contains("its ReferenceTime holds 'abc', which is not a number"))
        << run.output.toStdString();
    const QStringList log = lastRunLog();
    EXPECT_EQ(log.filter("so the hour was refused").size(), refusedHours) << log.join("\n").toStdString();
    const State s = state();
    EXPECT_EQ(s.markedHours, 7 * 24 - refusedHours);
    const QStringList broken = brokenHours();
    EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();
}

// Another program holding the station database's write lock, from before the run or from its
// second day on: on a file any SQLite client's BEGIN IMMEDIATE, on a server another client's
// transaction holding the scheduled log locked. The run waits for it once, stops at the first
// hour it cannot write with the status of a refused run and says who holds it; the days before
// are whole, the rest untouched. The run is given 100 s: one that waits for the lock to go
// fails the test instead of hanging it.
TEST_P(ScheduleProgram, AStationDatabaseLockedByAnotherProgramEndsTheRunAtOnce)
{
    const bool onServer = GetParam() == Engine::PostgreSql;
    struct Case {
        const char* name;
        const char* point; // where the other program takes the lock (none: before the run)
        int markedHours;
        const char* stoppedAt;
    };
    const Case cases[] = {
        {"before the run", nullptr, 0, "2024-05-06 00:00:00"},
        {"after the first day", "push-day-saved", 24, "2024-05-07 00:00:00"},
    };
    for (const Case& c : cases) {
        // A first run stores the settings it fills in before the other program comes.
        {
            const ProgramRun first = RunProgram(root.Path(), args("2024-05-12", "2024-05-12"));
            ASSERT_EQ(first.exitCode, 0) << c.name << "\n" << first.output.toStdString();
        }
        reset();
        QSqlDatabase other = QSqlDatabase::addDatabase(onServer ? "QPSQL" : "QSQLITE", "other-program");
        if (onServer) {
            const platform::StationServerConnection s = platform::StationServerConnection::Parse(server);
            other.setHostName(s.host);
            other.setPort(s.port);
            other.setUserName(s.user);
            other.setDatabaseName(s.ServerDatabaseName("Studio"));
            other.setConnectOptions("application_name=OtherProgram");
        } else {
            other.setDatabaseName(databaseFile());
        }
        ASSERT_TRUE(other.open()) << c.name << ": " << other.lastError().text().toStdString();
        // How the run names the other program: its process, or on a server its name and the
        // server's process that serves it.
        QString holder = QString(", process %1)").arg(QCoreApplication::applicationPid());
        if (onServer) {
            QSqlQuery pid(other);
            ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next()) << c.name;
            holder = QString("(OtherProgram, server process %1, connected from ").arg(pid.value(0).toLongLong());
        }
        bool locked = false;
        auto lock = [&] {
            locked = onServer ? other.transaction() && QSqlQuery(other).exec("LOCK TABLE log IN EXCLUSIVE MODE")
                              : QSqlQuery(other).exec("BEGIN IMMEDIATE");
        };
        ProgramRun run;
        if (!c.point) {
            lock();
            run = RunProgram(root.Path(), args("2024-05-06", "2024-05-08"));
        } else {
            bool paused = false;
            run = RunWithPause(root.Path(), args("2024-05-06", "2024-05-08"), c.point, 1, lock, paused);
            EXPECT_TRUE(paused) << c.name;
        }
        EXPECT_TRUE(locked) << c.name;
        if (onServer)
            other.rollback();
        else
            QSqlQuery(other).exec("ROLLBACK");
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other-program");
        ASSERT_TRUE(run.finished) << c.name << ": the run waited for the other program's lock";
        EXPECT_EQ(run.exitCode, ScheduleRun::usRefused) << c.name << "\n" << run.output.toStdString();
        const QString stop = stopLine(run, ScheduleRun::usRefused);
        EXPECT_TRUE(stop.contains("the station database is locked by another program (") && stop.contains(holder) &&
                    stop.contains(QString("pushing stopped at ") + c.stoppedAt))
            << c.name << ": " << run.output.toStdString();
        // One wait for the lock, not one for every hour after it.
        const QStringList log = lastRunLog();
        EXPECT_EQ(log.filter("locked").size(), 1) << c.name << "\n" << log.join("\n").toStdString();
        const State s = state();
        EXPECT_EQ(s.markedHours, c.markedHours) << c.name;
        EXPECT_EQ(s.adverts, c.markedHours * 4) << c.name;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << c.name << ": " << broken.join("\n").toStdString();
    }
}

// A machine-wide settings hive spoilt (garbage, NUL bytes, not UTF-8) is set aside and the run
// goes on with defaults: it says so once on standard error and in the application log, naming
// the file it was kept as.
TEST_P(FileScheduleProgram, AnUnreadableSettingsHiveIsSaidOnStandardErrorAndInTheApplicationLog)
{
    const QString folder = root.Path() + "/Settings";
    const QString hive = folder + "/HKEY_LOCAL_MACHINE.ini";
    const bool had = QFileInfo::exists(hive);
    const QByteArray original = had ? ReadFile(hive) : QByteArray();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray garbage;
    for (int i = 0; i < 600; ++i)
        garbage += char((i * 53 + 7) % 256);
    const Case cases[] = {
        {"garbage", garbage},
        {"NUL bytes", original + QByteArray(40, '\0') + "\n"},
        {"not UTF-8", "[Software\\Velmora]\nName=sz:Caf\xe9\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFile(hive, c.bytes)) << c.name;
        const auto logs = [this] {
            QStringList files;
            for (QDirIterator it(root.Path(), {"*.log"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                files << it.next();
            return files;
        };
        const QStringList before = logs();
        const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
        ASSERT_TRUE(run.finished) << c.name;
        const QStringList aside = QDir(folder).entryList({"HKEY_LOCAL_MACHINE.ini.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.name;
        const QStringList said = run.OutputLines("It has been kept as");
        ASSERT_EQ(said.size(), 1) << c.name << "\n" << run.output.toStdString();
        EXPECT_TRUE(said[0].startsWith("The settings file \"" + hive + "\" could not be read") && said[0].contains(aside[0]))
            << c.name << ": " << said[0].toStdString();
        // The run's application logs (not the trace, which repeats their lines).
        QStringList logged;
        for (const QString& file : logs()) {
            if (before.contains(file))
                continue;
            for (const QString& line : ReadLines(file))
                if (line == "Settings:" + said[0])
                    logged << file;
        }
        EXPECT_EQ(logged.size(), 1) << c.name << "\n" << logged.join("\n").toStdString();
        QFile::remove(folder + "/" + aside[0]);
        if (had)
            ASSERT_TRUE(WriteFile(hive, original));
        else
            QFile::remove(hive);
        reset();
    }
}

// A run killed while it made its lock file (before or while writing its name into it) leaves
// the file behind empty or half written; a run of another kind of lock left its own text. None
// keeps a later run out, and the file's text never names a holder that has gone. A live holder
// (here this process) keeps the run out and is named.
TEST_P(FileScheduleProgram, ALockFileLeftByARunThatDiedKeepsNoLaterRunOut)
{
    const QString lockFile = databaseFile() + ".run-lock";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"half written", "4"},
        {"a run that has gone", "999999\nCorvaneBreakfill4\nstudio1\n"},
    };
    for (const Case& c : cases) {
        reset();
        ASSERT_TRUE(WriteFile(lockFile, c.bytes)) << c.name;
        const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name << "\n" << run.output.toStdString();
        EXPECT_EQ(state().markedHours, 24) << c.name;
    }
    reset();
    platform::FileLock held(lockFile);
    ASSERT_TRUE(held.TryLock()) << held.Refusal().toStdString();
    const ProgramRun refused = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, ScheduleRun::usAnotherRun) << refused.output.toStdString();
    EXPECT_TRUE(stopLine(refused, ScheduleRun::usAnotherRun)
                    .contains(QString("'Studio' (%1, process %2 on ").arg(platform::ProcessName(QCoreApplication::applicationPid())).arg(QCoreApplication::applicationPid())))
        << refused.output.toStdString();
    EXPECT_EQ(state().markedHours, 0);
}

INSTANTIATE_TEST_SUITE_P(File, FileScheduleProgram, ::testing::Values(Engine::Sqlite), EngineName);

// Two runs started together on one station database, twenty times: one takes the database and
// the other waits for nothing of it; it ends at once with its own status and says who holds it.
// Every pair leaves every hour whole, each pushed once.
TEST_P(ScheduleProgram, TwoRunsAtOnceNeverShareTheHours)
{
    QStringList quiet = args("2024-05-06", "2024-05-07");
    quiet.removeAll("/DEBUG=MAX");
    const QProcessEnvironment env = ProgramEnvironment(root.Path());
    int refused = 0;
    for (int pair = 0; pair < 20; ++pair) {
        reset();
        QProcess first, second;
        StartProgram(first, env, quiet);
        StartProgram(second, env, quiet);
        ProgramRun runs[2];
        FinishProgram(first, runs[0]);
        FinishProgram(second, runs[1]);
        for (const ProgramRun& r : runs) {
            ASSERT_TRUE(r.finished) << pair;
            EXPECT_TRUE(r.exitCode == 0 || r.exitCode == ScheduleRun::usAnotherRun) << pair << ": " << r.output.toStdString();
            if (r.exitCode == ScheduleRun::usAnotherRun) {
                ++refused;
                const QString stop = stopLine(r, ScheduleRun::usAnotherRun);
                EXPECT_TRUE(stop.contains("Another scheduling run is working on the Station Database 'Studio' (") &&
                            stop.contains("this run changed nothing"))
                    << pair << ": " << r.output.toStdString();
            }
        }
        EXPECT_TRUE(runs[0].exitCode == 0 || runs[1].exitCode == 0) << pair << ": one of the two ran";
        const State s = state();
        EXPECT_EQ(s.markedHours, 48) << pair;
        EXPECT_EQ(s.adverts, 48 * 4) << pair;
        EXPECT_EQ(s.collisions, 0) << pair;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << pair << ": " << broken.join("\n").toStdString();
    }
    RecordProperty("RefusedRuns", refused);
}

// SIGTERM or SIGINT (a service manager, a time limit, Ctrl+C) stops the run at the end of the
// hour it is in: the program says so on standard error and in the trace and ends with its own
// status; the hours before are whole, the rest untouched, and a run after it finishes the week.
TEST_P(ScheduleProgram, AStopSignalEndsTheRunAtAnHoursEndWithItsOwnStatus)
{
    struct Case {
        int signal;
        const char* point; // where the signal comes
        int n;
        int leastMarked;
        int mostMarked;
    };
    const Case cases[] = {
        {SIGTERM, "push-hour-saved", 30, 30, 32}, // in the push's second day
        {SIGINT, "push-hour-saved", 75, 75, 77},  // in its fourth
        {SIGTERM, "day-file-hour", 40, 0, 0},     // while scheduling: nothing is pushed
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.point) + " " + std::to_string(c.n) + (c.signal == SIGTERM ? " SIGTERM" : " SIGINT");
        reset();
        TraceLines(root.Path(), true);
        bool paused = false;
        const ProgramRun run = RunPausedProcess(root.Path(), args("2024-05-06", "2024-05-12"), c.point, c.n,
                                                [&](qint64 pid) { ::kill(static_cast<pid_t>(pid), c.signal); }, paused);
        ASSERT_TRUE(paused) << at;
        ASSERT_TRUE(run.finished) << at;
        EXPECT_EQ(run.exitCode, ScheduleRun::usStopped) << at << "\n" << run.output.toStdString();
        const QString name = c.signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const QString stop = stopLine(run, ScheduleRun::usStopped);
        EXPECT_TRUE(stop.contains("stopped by " + name + " at 2024-05-")) << at << "\n" << run.output.toStdString();
        EXPECT_EQ(TraceLines(root.Path()).filter(stop).size(), 1) << at;
        const State s = state();
        EXPECT_GE(s.markedHours, c.leastMarked) << at;
        EXPECT_LE(s.markedHours, c.mostMarked) << at;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << at << ": " << broken.join("\n").toStdString();

        QStringList quiet = args("2024-05-06", "2024-05-12");
        quiet.removeAll("/DEBUG=MAX");
        const ProgramRun again = RunProgram(root.Path(), quiet);
        EXPECT_EQ(again.exitCode, 0) << at << "\n" << again.output.toStdString();
        const State after = state();
        EXPECT_EQ(after.markedHours, 7 * 24) << at;
        EXPECT_EQ(after.adverts, 7 * 24 * 4) << at;
        EXPECT_TRUE(brokenHours().isEmpty()) << at;
    }
}

// A disk that fills up while the day files are written: the run fails with the scheduling
// step's status and the disk's reason, and no day file is left empty as if it were written.
TEST_P(ScheduleProgram, AFullDiskWhileSchedulingFailsTheRunAndLeavesNoEmptyDayFile)
{
    SmallFileSystem disk(root.File("Full"), 256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString logs = disk.Path() + "/Adverts";
    ASSERT_TRUE(QDir().mkpath(logs));
    ASSERT_TRUE(open());
    Globals().gStationDatabase->Settings()->SetAdvertsLogsDirectory(logs);
    ASSERT_TRUE(Globals().gStationDatabase->Settings()->Save());
    close();
    ASSERT_TRUE(disk.Fill());
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-07"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ScheduleRun::usFailed) << run.output.toStdString();
    const QString stop = stopLine(run, ScheduleRun::usFailed);
    EXPECT_TRUE(stop.contains("could not be written") && stop.contains("No space left on device")) << run.output.toStdString();
    for (const QFileInfo& f : QDir(logs).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_GT(f.size(), 0) << f.fileName().toStdString() << " was left empty";
    const State s = state();
    EXPECT_EQ(s.markedHours, 0);
    EXPECT_EQ(s.adverts, 0);
}

// A scheduled log that refuses an hour's mark: the whole hour goes back out, and the stop line
// says what was refused in plain words.
TEST_P(ScheduleProgram, ARefusedHourMarkIsNamed)
{
    ASSERT_TRUE(open());
    {
        QSqlQuery q(Globals().gStationDatabase->Connection());
        if (server.isEmpty()) {
            ASSERT_TRUE(q.exec("CREATE TRIGGER RefuseMark BEFORE UPDATE ON Log WHEN NEW.ItemType = 98 AND "
                               "(NEW.ItemStatus & 32) <> (OLD.ItemStatus & 32) BEGIN SELECT RAISE(ABORT, 'marks are refused'); END"));
        } else {
            ASSERT_TRUE(q.exec("CREATE FUNCTION refuse_mark() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'marks are refused'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER refuse_mark BEFORE UPDATE ON log FOR EACH ROW WHEN (NEW.itemtype = 98 AND "
                               "(NEW.itemstatus & 32) <> (OLD.itemstatus & 32)) EXECUTE FUNCTION refuse_mark()"));
        }
    }
    close();
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, ScheduleRun::usPushFailed) << run.output.toStdString();
    const QString stop = stopLine(run, ScheduleRun::usPushFailed);
    EXPECT_TRUE(stop.contains("2024-05-06 00:00:00 - could not mark the Scheduled Log as having adverts: ") &&
                stop.contains("marks are refused"))
        << run.output.toStdString();
    const State s = state();
    EXPECT_EQ(s.markedHours, 0);
    EXPECT_EQ(s.adverts, 0);
}

// A station database stamped by a newer program is refused before anything is written, with
// its version and the program's own; an older stamp opens as it always has.
TEST_P(ScheduleProgram, ANewerSchemaIsRefusedBeforeAnyWrite)
{
    struct Case {
        const char* version;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"999", ScheduleRun::usNoDatabase, "its schema version is 999, this program's is 1, so it was left as it is"},
        {"2.5x", ScheduleRun::usNoDatabase, "holds the schema version '2.5x', which is no version this program knows (its own is 1)"},
        {"0", ScheduleRun::usDone, ""},
    };
    const QString logsItem = "SELECT COUNT(*) FROM Settings WHERE Item LIKE 'Adverts Logs%' AND Value <> ''";
    for (const Case& c : cases) {
        reset();
        ASSERT_TRUE(rawQuery(QString("UPDATE Settings SET Value='%1' WHERE Item='Database.SchemaVersion'").arg(c.version)).isValid());
        // A run that opens the database fills in the advert logs folder when none is set.
        ASSERT_TRUE(rawQuery("UPDATE Settings SET Value='' WHERE Item LIKE 'Adverts Logs%'").isValid());
        const QVariant itemsBefore = rawQuery("SELECT COUNT(*) FROM Log");
        const QByteArray fileBefore = server.isEmpty() ? ReadFile(databaseFile()) : QByteArray();
        const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
        ASSERT_TRUE(run.finished) << c.version;
        EXPECT_EQ(run.exitCode, c.status) << c.version << "\n" << run.output.toStdString();
        if (c.status != ScheduleRun::usDone) {
            EXPECT_TRUE(stopLine(run, c.status).contains(c.said)) << c.version << "\n" << run.output.toStdString();
            EXPECT_EQ(rawQuery("SELECT COUNT(*) FROM Log"), itemsBefore) << c.version;
            EXPECT_EQ(rawQuery(logsItem).toInt(), 0) << c.version << ": no setting was written";
            if (server.isEmpty()) {
                EXPECT_TRUE(ReadFile(databaseFile()) == fileBefore) << c.version << ": the file was written";
            }
        } else {
            EXPECT_GT(rawQuery(logsItem).toInt(), 0) << c.version << ": an older stamp opens and is written as always";
        }
        ASSERT_TRUE(rawQuery("UPDATE Settings SET Value='1' WHERE Item='Database.SchemaVersion'").isValid());
    }
}

// The server lost while the program starts, before the run: whichever step of the start it is
// in, the program ends with the start-up's status for a station database it cannot use and the
// server's own reason, never as a database that "does not exist" or one nobody chose.
class ServerStartProgram : public ScheduleProgram {};

TEST_P(ServerStartProgram, AServerLostDuringStartUpEndsWithItsStatusAndTheServersReason)
{
    bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
    struct Case {
        const char* point;
        int n;
    };
    // Before the database is looked for; with the server's list connected, before its question
    // (each of the start's two lists); connected to the database, before its first question;
    // before it is opened; opened, before the run.
    const Case cases[] = {{"startup-find", 1},           {"server-list-connected", 1}, {"server-list-connected", 2},
                          {"station-open-connected", 1}, {"startup-open", 1},          {"startup-opened", 1}};
    for (const auto& [name, n] : cases) {
        const std::string point = std::string(name) + ":" + std::to_string(n);
        bool paused = false;
        bool halted = false;
        const ProgramRun run =
            RunWithPause(root.Path(), args("2024-05-06", "2024-05-06"), name, n, [&] { halted = pg.Halt(); }, paused);
        const bool resumed = pg.Resume();
        ASSERT_TRUE(paused) << point << "\n" << run.output.toStdString();
        ASSERT_TRUE(halted) << point;
        ASSERT_TRUE(resumed) << point << ": the test server did not start again";
        ASSERT_TRUE(run.finished) << point;
        EXPECT_EQ(run.exitCode, ScheduleRun::usNoDatabase) << point << "\n" << run.output.toStdString();
        const QString stop = stopLine(run, ScheduleRun::usNoDatabase);
        EXPECT_TRUE(stop.contains(QRegularExpression("Connection refused|server closed the connection|could not connect|"
                                                     "terminating connection|no connection to the server")))
            << point << ": " << run.output.toStdString();
        EXPECT_TRUE(stop.contains("server")) << point << ": " << stop.toStdString();
        EXPECT_FALSE(stop.contains("does not exist")) << point << ": " << stop.toStdString();
        EXPECT_FALSE(stop.contains("is not a station database")) << point << ": " << stop.toStdString();
        EXPECT_FALSE(run.output.contains("You must select a valid Station Database")) << point;
        const State s = state();
        EXPECT_EQ(s.markedHours, 0) << point;
        EXPECT_EQ(s.adverts, 0) << point;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ScheduleProgram, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), EngineName);
INSTANTIATE_TEST_SUITE_P(Server, ServerStartProgram, ::testing::Values(Engine::PostgreSql), EngineName);
