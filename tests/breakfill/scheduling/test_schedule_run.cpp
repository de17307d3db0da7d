/*
 * Drives ScheduleRun against a temporary station and checks what a run leaves behind: its outcome,
 * the events in the directory and the adverts in the log. A run takes the directory and the
 * station database from Globals(), so the fixture installs a fresh directory before each test
 * body, and some tests drop the database to provoke a refusal. Events are read back through
 * events(), which lets a test tell a refused run, with no records, from one that started and
 * failed.
 */
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "services/Globals.h"
#include "platform/directory/SqliteDirectory.h"
#include "tests/breakfill/scheduling/fixtures/StationFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

const QDate kDay(2024, 5, 1);

class ScheduleRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = std::make_shared<platform::SqliteDirectory>(root.File("Directory"), true);
        // A fatal failure here makes GoogleTest skip the test body, so no run starts on a
        // directory that did not open.
        ASSERT_EQ(directory->Open(true), 0);
        Globals().gDirectory = directory;
        Globals().gSilentMode = true;
    }

    // The 2000 to 2100 window takes in whatever time a run stamps on its events, and the action
    // code filter drops other entries. Search order is kept, and the tests rely on it when they
    // expect the scheduling step in records[0].
    std::vector<IDirectoryEvent> events() const
    {
        std::vector<IDirectoryEvent> out;
        for (const auto& e : directory->EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                                          QDateTime(QDate(2100, 1, 1), QTime(0, 0))))
            if (e.ActionCode == ScheduleRun::kEventType)
                out.push_back(e);
        return out;
    }

    // Must stay the first member: station is built from root.Path(), and members are constructed
    // in declaration order and destroyed in reverse.
    bftest::TempDataRoot root;
    StationFixture station{root.Path()};
    std::shared_ptr<platform::SqliteDirectory> directory;
};

} // namespace

TEST_F(ScheduleRunTest, ASuccessfulRunSchedulesPushesAndRecordsBothSteps)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    ScheduleRun::Request r;
    r.Start = StationFixture::At(kDay, 7);
    r.End = StationFixture::At(kDay, 7, 59, 59);
    ScheduleRun::Outcome o = ScheduleRun::RunScheduling(r, nullptr);
    ASSERT_TRUE(o.Succeeded()) << o.Refusal.toStdString();
    EXPECT_EQ(o.Push.AdvertsPushed, 1);
    auto records = events();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(records[0].Notes, "2024-05-01 07:00:00 to 2024-05-01 07:59:59");
    EXPECT_EQ(records[0].Success, 1);
    EXPECT_EQ(records[1].ActionText, "Log Adverts Added");
    EXPECT_EQ(records[1].Success, 1);
    EXPECT_TRUE(Globals().gApplicationLogFile.contains("/Breakfill v4/"));
}

TEST_F(ScheduleRunTest, RefusalsSayWhyAndChangeNothing)
{
    ScheduleRun::Request r;
    r.Start = StationFixture::At(kDay, 9);
    r.End = StationFixture::At(kDay, 8);
    EXPECT_FALSE(ScheduleRun::RunScheduling(r, nullptr).Started);

    station.Db()->Settings()->SetAdvertsLogsDirectory(root.File("missing"));
    // Repairs the range, so that the missing folder is now the reason for refusal.
    r.End = StationFixture::At(kDay, 9, 59, 59);
    EXPECT_FALSE(ScheduleRun::RunScheduling(r, nullptr).Started);
    // A folder that is named but absent is refused, not created; only an empty setting leads to a
    // default folder being made.
    EXPECT_FALSE(QDir(root.File("missing")).exists());

    Globals().gStationDatabase.reset();
    EXPECT_FALSE(ScheduleRun::RunScheduling(r, nullptr).Started);
    EXPECT_EQ(root.Ui().Messages(),
              (QStringList{"The start time must be before the end time",
                           "You must select a valid Advert Logs Directory in Station Database Settings",
                           "You must select a valid Station Database"}));
    EXPECT_TRUE(events().empty());
}

TEST_F(ScheduleRunTest, AnEmptyFolderSettingGetsTheDefaultFolder)
{
    station.Db()->Settings()->SetAdvertsLogsDirectory("");
    station.Db()->Settings()->Save();
    station.AddHour(kDay, 7, {20});
    ScheduleRun::Request r;
    r.Start = StationFixture::At(kDay, 7);
    r.End = StationFixture::At(kDay, 7, 59, 59);
    ASSERT_TRUE(ScheduleRun::RunScheduling(r, nullptr).Started);
    // Reloading first makes the check depend on the stored setting, so the default folder must
    // have been saved by the run.
    station.Db()->Settings()->Reload();
    QString folder = station.Db()->Settings()->AdvertsLogsDirectory();
    EXPECT_TRUE(folder.endsWith("/Adverts/Fixture")) << folder.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
}

TEST_F(ScheduleRunTest, AFailedSchedulingStepIsRecordedAsAFailure)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    // Puts a non-empty directory where the day file belongs, so that path cannot be written as a
    // file and the scheduling step fails after the run has started.
    ASSERT_TRUE(QDir().mkpath(station.DayFile(kDay) + "/blocked"));
    ScheduleRun::Request r;
    r.Start = StationFixture::At(kDay, 7);
    r.End = StationFixture::At(kDay, 7, 59, 59);
    ScheduleRun::Outcome o = ScheduleRun::RunScheduling(r, nullptr);
    EXPECT_TRUE(o.Started);
    EXPECT_FALSE(o.Succeeded());
    auto records = events();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(records[0].Success, 0);
}

TEST_F(ScheduleRunTest, ARunWhoseAdvertsCannotBeReadEndsAsAFailure)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    QSqlQuery q(station.Db()->Connection());
    // Spoils the date of every advert through SQL, so the error appears only when the run reads
    // them.
    ASSERT_TRUE(q.exec("UPDATE Adverts SET StartDate='not a date'"));
    EXPECT_EQ(ScheduleRun::RunUnattendedSchedule("2024-05-01 07:00", "2024-05-01 07:00"), ScheduleRun::usFailed);
    auto records = events();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(records[0].Success, 0);
}

TEST_F(ScheduleRunTest, DefaultRangeStartsAfterTheLastPushedHour)
{
    // Hours 6 to 9 with nothing pushed give the full span, 06:00:00 to 09:59:59.
    for (int h = 6; h <= 9; ++h)
        station.AddHour(kDay, h, {20});
    tyDateTime start{}, end{};
    ASSERT_TRUE(ScheduleRun::DefaultRange(*station.Db(), start, end));
    EXPECT_EQ(ScheduledLogFN::DateTimeText(start), "2024-05-01 06:00:00");
    EXPECT_EQ(ScheduledLogFN::DateTimeText(end), "2024-05-01 09:59:59");

    station.AddAdvert("Morning", kDay, kDay, "1");
    ScheduleRun::Request r;
    r.Start = StationFixture::At(kDay, 7);
    r.End = StationFixture::At(kDay, 7, 59, 59);
    // Only hour 7 is pushed, and the default start moves to 08:00:00. Hour 6 was never run, yet
    // the range does not go back for it.
    ASSERT_TRUE(ScheduleRun::RunScheduling(r, nullptr).Succeeded());
    ASSERT_TRUE(ScheduleRun::DefaultRange(*station.Db(), start, end));
    EXPECT_EQ(ScheduledLogFN::DateTimeText(start), "2024-05-01 08:00:00");
    EXPECT_EQ(ScheduledLogFN::DateTimeText(end), "2024-05-01 09:59:59");
}

TEST_F(ScheduleRunTest, UnattendedRunExitStatus)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    // Both texts name 07:00 and the advert still lands in that hour, so the end text covers its
    // whole hour instead of stopping at the first second.
    EXPECT_EQ(ScheduleRun::RunUnattendedSchedule("2024-05-01 07:00", "2024-05-01 07:00"), 0);
    EXPECT_EQ(station.DayLines(kDay).filter("Morning").size(), 1);
    // Again: nothing new is pushed, and that is no failure.
    EXPECT_EQ(ScheduleRun::RunUnattendedSchedule("2024-05-01 07:00", "2024-05-01 07:00"), 0);
    // The key is year, month, day and hour run together: 2024-05-01, hour 07. A count of 5 after
    // two runs shows that the second did not insert the advert again.
    EXPECT_EQ(Globals().gStationDatabase->ItemsOfHour(2024050107)->Count(), 5) << "hour start, song, break, one advert, hour end";
    EXPECT_EQ(ScheduleRun::RunUnattendedSchedule("2024-05-01 09:00", "2024-05-01 07:00"), 4);
    Globals().gStationDatabase.reset();
    // Without a station database the status only has to be non-zero; its exact value is left open.
    EXPECT_NE(ScheduleRun::RunUnattendedSchedule("", ""), 0);
}

TEST(ScheduleRunText, DateTextsAreRead)
{
    struct Case { const char* text; bool ok; const char* shown; };
    // A bare date means midnight, and slashed dates put the day first, so 01/05/2024 is 1 May. An
    // impossible day such as 2024-02-30 is rejected, not rolled into March.
    const Case cases[] = {
        {"2024-05-01", true, "2024-05-01 00:00:00"},
        {"2024-05-01 07:30", true, "2024-05-01 07:30:00"},
        {"2024-05-01T07:30:15", true, "2024-05-01 07:30:15"},
        {"01/05/2024 07:00", true, "2024-05-01 07:00:00"},
        {"2024-02-30", false, ""},
        {"tomorrow", false, ""},
    };
    for (const Case& c : cases) {
        tyDateTime t{};
        EXPECT_EQ(ScheduleRun::ParseDateTimeText(c.text, t), c.ok) << c.text;
        // Rejected texts have no expected time, so t is left unchecked for them.
        if (c.ok) {
            EXPECT_EQ(ScheduledLogFN::DateTimeText(t), QString(c.shown)) << c.text;
        }
    }
}
