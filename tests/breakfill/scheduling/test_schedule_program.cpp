// The program's main job end to end: the real program started with "/SCHEDULE" on a data
// root of the test's own, holding a station database with a sample week and adverts.
#include "breakfill/scheduling/ScheduleRun.h"
#include "services/Globals.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "tests/breakfill/scheduling/fixtures/ScheduleProgramFixture.h"
#include "tests/support/PgTestServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bftest;

TEST_P(ScheduleProgram, AWeekIsScheduledAndPushedAndASecondRunPushesNothing)
{
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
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

    const ProgramRun again = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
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
    const ProgramRun clean = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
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
        ASSERT_TRUE(RunAndKill(root.Path(), quiet, k.point, k.n)) << at << ": the program was not killed there";
        const State afterKill = state();
        EXPECT_GE(afterKill.markedHours, k.leastMarked) << at;
        EXPECT_LE(afterKill.markedHours, k.mostMarked) << at;
        if (afterKill.markedHours > 0 && afterKill.markedHours < 7 * 24)
            ++partlyPushed;
        const QStringList broken = brokenHours();
        EXPECT_TRUE(broken.isEmpty()) << at << ": " << broken.join("\n").toStdString();

        const ProgramRun again = RunProgram(root.Path(), quiet);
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
    const ProgramRun clean = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_EQ(clean.exitCode, 0) << clean.traceText().toStdString();
    const State expected = state();
    reset();

    bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
    QStringList quiet = args("2024-05-06", "2024-05-12");
    quiet.removeAll("/DEBUG=MAX");
    bool paused = false;
    bool halted = false;
    // In the push's second day, with the first day's hours committed.
    const ProgramRun lost = RunWithPause(root.Path(), quiet, "push-hour-saved", 30, [&] { halted = pg.Halt(); }, paused);
    ASSERT_TRUE(paused) << lost.output.toStdString();
    ASSERT_TRUE(halted);
    ASSERT_TRUE(pg.Resume()) << "the test server did not start again";
    ASSERT_TRUE(lost.finished);
    EXPECT_EQ(lost.exitCode, ScheduleRun::usPushFailed) << "a crash ends with -1\n" << lost.output.toStdString();
    const QStringList stop = lost.output.split('\n').filter("CorvaneBreakfill4 stopped (exit status 6)");
    ASSERT_EQ(stop.size(), 1) << lost.output.toStdString();
    EXPECT_TRUE(stop[0].contains("the run's application log")) << stop[0].toStdString();
    EXPECT_TRUE(stop[0].contains("the connection to the station database was lost")) << stop[0].toStdString();
    // Nothing of the client library's own (its "WARNING:", "Unable to free statement") beside it.
    QStringList others = lost.output.split('\n', Qt::SkipEmptyParts);
    others.removeAll(stop[0]);
    EXPECT_TRUE(others.isEmpty()) << others.join("\n").toStdString();
    const QStringList log = lastRunLog();
    EXPECT_EQ(log.filter("Pushing Adverts was abandoned").size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log.filter("was not in the Scheduled log").isEmpty()) << "a lost server is not an empty log";

    // The test server does not wait for its disk (synchronous_commit off), so commits of the
    // last moments before the stop may be gone: only the hours' wholeness is certain.
    const State afterLoss = state();
    EXPECT_LT(afterLoss.markedHours, 7 * 24);
    const QStringList broken = brokenHours();
    EXPECT_TRUE(broken.isEmpty()) << broken.join("\n").toStdString();

    const ProgramRun again = RunProgram(root.Path(), quiet);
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
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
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
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-06"));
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
        const ProgramRun run = RunProgram(root.Path(), args(c.start, c.end));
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

// What the README says an unattended run leaves, beside what a run that works leaves: no
// line in a numbered application log (it has nothing to pass over), and the push's range
// and summary in RecentHistory.log beside where those logs go.
TEST_P(ScheduleProgram, AWorkingRunLeavesTheLogsTheReadmeGives)
{
    const ProgramRun run = RunProgram(root.Path(), args("2024-05-06", "2024-05-12"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.traceText().toStdString();
    const QString logs = platform::LocalPlayoutSystem::DefaultDataPath(IPlayoutSystem::pdpData) + "/Breakfill v4";
    QStringList numbered = QDir(logs).entryList({"*.log"}, QDir::Files, QDir::Name);
    numbered.removeAll("RecentHistory.log");
    EXPECT_TRUE(numbered.isEmpty()) << numbered.join(", ").toStdString();
    const QStringList history = ReadLines(logs + "/RecentHistory.log");
    EXPECT_TRUE(history.contains("Begin Advert Push, 2024-05-06 00:00:00 to 2024-05-12 23:59:59"))
        << history.join("\n").toStdString();
    EXPECT_TRUE(history.contains("Finish Advert Push, 672 adverts pushed into 504 ad break(s)"))
        << history.join("\n").toStdString();

    // A run with something to say writes it there, a line an hour.
    const ProgramRun again = RunProgram(root.Path(), args("2024-05-06", "2024-05-07"));
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0) << again.traceText().toStdString();
    const QStringList lines = lastRunLog();
    EXPECT_EQ(lines.filter(QRegularExpression("2024-05-0[67].* - already had adverts in the Scheduled Log so was not re-sent$")).size(),
              48)
        << lines.join("\n").toStdString();

    QFile readme(QStringLiteral(BF_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    EXPECT_TRUE(text.contains("A run that had nothing of that kind to say writes no line there, so that file is not made"));
    EXPECT_TRUE(text.contains("`RecentHistory.log` in the same folder gets each push's range and its summary"));
}
