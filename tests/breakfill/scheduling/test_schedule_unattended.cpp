// The unattended scheduling run through the schedule window, over a sample week of
// scheduled log in a station database of its own, on SQLite and on PostgreSQL.
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "services/Globals.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// 6 May 2024 is a Monday, so a week filled from here ends on Sunday 12 May. The tests spell the
// same dates out as text ("2024-05-06", "2024-05-07"), so a change here has to be made there too.
const QDate kMonday(2024, 5, 6);
enum class Engine { Sqlite, PostgreSql };

// Runs each test once per engine against a station database made for it. SetUp puts the playout
// system, directory and databases into Globals, which is where the helpers below find them, so the
// helpers work only after SetUp has succeeded.
class UnattendedWindowRun : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        QString server;
        if (GetParam() == Engine::PostgreSql) {
            bftest::PgTestServer& pg = bftest::PgTestServer::Shared();
            // A machine with no PostgreSQL skips the test, while a server that is installed but
            // cannot be used fails it. Both leave SetUp early; the test body is then not run, but
            // TearDown still is.
            if (pg.NotInstalled())
                GTEST_SKIP() << pg.SkipReason().toStdString();
            ASSERT_TRUE(pg.Available()) << pg.SkipReason().toStdString();
            // The count goes up with every PostgreSQL test in this process, giving unatt1_,
            // unatt2_ and so on, so tests sharing the one server do not ask for the same name.
            static int counter = 0;
            server = pg.ConnectionText(QStringLiteral("unatt%1_").arg(++counter));
        }
        auto playout = std::make_shared<platform::LocalPlayoutSystem>(true);
        ASSERT_NE(playout->OpenSystem("Profile1", 0), 0) << playout->LastError().toStdString();
        // Either the folder or the server text says where the database lives: SQLite gets the
        // playout system's folder, and with a server the folder stays empty.
        const QString folder = server.isEmpty() ? playout->DataPath(IPlayoutSystem::pdpStationDatabases) : QString();
        auto& g = Globals();
        g.gPlayoutSystem = playout;
        g.gPlayoutSystemAudio = playout->PlayoutSystemAudio();
        directory = std::make_shared<platform::SqliteDirectory>(root.File("Directory"), true);
        ASSERT_EQ(directory->Open(true), 0) << directory->LastError().toStdString();
        g.gDirectory = directory;
        g.gSilentMode = true;
        platform::StationDatabaseLocator locator;
        // The database has to be created before the advert database can open it, and both calls
        // must use the same name, folder and server.
        ASSERT_EQ(locator.CreateDatabase("Studio", "Test", IStationDatabaseLocator::KindStation, folder, server), 0)
            << locator.LastError().toStdString();
        g.gAdvertDatabase = std::make_shared<cAdvertDatabase>();
        ASSERT_TRUE(g.gAdvertDatabase->OpenAdvertDatabase(folder, server, "Studio"));
        // Opening the advert database is expected to set the station database in Globals as well.
        // The helpers dereference it without a check, so the test stops here if it is not there.
        ASSERT_TRUE(g.gStationDatabase);
    }
    void TearDown() override
    {
        // The window goes first, while the databases it uses are still open. ResetGlobals comes
        // last because the closing calls reach their objects through Globals.
        frmSchedule::UnloadInstance();
        auto& g = Globals();
        // SetUp may have stopped before this was set, so both closes test for null.
        if (g.gAdvertDatabase)
            g.gAdvertDatabase->CloseAdvertDatabase();
        if (g.gDirectory)
            g.gDirectory->Close();
        ResetGlobals();
    }

    void fillWeek()
    {
        const platform::SampleWeek::Result r = platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), kMonday, 7);
        // A failed ASSERT in a helper returns from the helper only; the test is marked as failed
        // but its body carries on.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // An advert over the whole week with the plays code in every hour; collision group 1
    // with the given membership (0 none, 2 hard).
    void addAdvert(const QString& title, const QString& plays, qint32 group1)
    {
        cAdvert a;
        a.SetItemTitle(title);
        a.SetCategory(1);
        a.SetStartDate(ScheduledLogFN::DayOf(kMonday));
        // 86399/86400 of a day is 23:59:59, so the advert runs to the last second of Sunday rather
        // than ending as Sunday begins.
        a.SetEndDate(ScheduledLogFN::DayOf(kMonday.addDays(6)) + 86399.0 / 86400.0);
        // Days count from 1 and hours from 0, which gives 7 x 24 = 168 requests. A code of "1"
        // therefore asks for one play in every hour of the week.
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h)
                a.SetRequestedPlays(d, h, plays);
        a.SetCollisions(1, group1);
        a.SetAllowAdvertCollisions(false);
        ASSERT_TRUE(Globals().gAdvertDatabase->SaveAdvert(&a));
    }
    std::vector<IDirectoryEvent> events() const
    {
        std::vector<IDirectoryEvent> out;
        // The search spans a whole century so that the machine's clock does not matter. The tests
        // read the result by position and so rely on the order in which Search returns the
        // records.
        for (const auto& e : directory->EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                                          QDateTime(QDate(2100, 1, 1), QTime(0, 0))))
            if (e.ActionCode == ScheduleRun::kEventType)
                out.push_back(e);
        return out;
    }
    static QStringList dayLines(const QDate& date)
    {
        const QString path = Globals().gStationDatabase->AdvertLogFileName(ScheduledLogFN::DayOf(date), 0);
        QFile f(path);
        // No file name, an unreadable file and an empty file all give an empty list, so the tests
        // take "no lines" to mean that nothing was written for the day.
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }
    static QStringList appLog()
    {
        // The name is read from Globals at each call, so after a second run this returns the
        // second run's log.
        QFile f(Globals().gApplicationLogFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }
    static qint64 hourKey(const QDate& date, int hour)
    {
        // Packs date and hour into decimal digits: 6 May 2024 at hour 7 gives 2024000000 + 50000 +
        // 600 + 7 = 2024050607.
        return qint64(date.year()) * 1000000 + date.month() * 10000 + date.day() * 100 + hour;
    }
    static int itemCount(const QDate& date)
    {
        int n = 0;
        // An hour with no item list adds nothing to the count.
        for (int h = 0; h < 24; ++h)
            if (auto items = Globals().gStationDatabase->ItemsOfHour(hourKey(date, h)))
                n += items->Count();
        return n;
    }

    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> directory;
};

// These become the endings of the test names, where GoogleTest accepts only letters, digits and
// underscores.
std::string EngineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

} // namespace

TEST_P(UnattendedWindowRun, SchedulesPushesAndASecondRunPushesNothing)
{
    fillWeek();
    // Alpha and Beta are both hard members of group 1 and so must be kept out of each other's
    // breaks. Gamma belongs to no group and asks for two plays an hour.
    addAdvert("Alpha Motors", "1", 2);
    addAdvert("Beta Cars", "1", 2);
    addAdvert("Gamma Bakery", "2", 0);
    const QDate days[] = {kMonday, kMonday.addDays(1)};

    ASSERT_EQ(RunScheduleWindowUnattended("2024-05-06", "2024-05-07"), 0)
        << root.Ui().Messages().join("\n").toStdString();

    for (const QDate& day : days) {
        const QStringList lines = dayLines(day);
        // One play in each of 24 hours gives 24 lines, and Gamma's two plays give 48. The filter
        // counts lines that contain the title.
        EXPECT_EQ(lines.filter("Alpha Motors").size(), 24) << day.toString().toStdString();
        EXPECT_EQ(lines.filter("Beta Cars").size(), 24);
        EXPECT_EQ(lines.filter("Gamma Bakery").size(), 48);
    }
    EXPECT_TRUE(dayLines(kMonday.addDays(2)).isEmpty()) << "the day after the range is left alone";

    // In the log: the adverts after their break, no hard collision in one break, each hour
    // marked as holding adverts.
    int adverts = 0;
    for (const QDate& day : days)
        for (int h = 0; h < 24; ++h) {
            auto items = Globals().gStationDatabase->ItemsOfHour(hourKey(day, h));
            ASSERT_TRUE(items && items->Count() > 0);
            // Items are numbered from 1, and the first one of an hour is its start marker, which
            // also carries the flag for pushed adverts.
            EXPECT_EQ(items->Item(1)->ItemType(), IScheduledLogItem::TypeHourStart);
            EXPECT_TRUE(items->Item(1)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) << h;
            bool inBreak = false;
            QStringList breakTitles;
            // Checks the titles gathered for one break and empties the list for the next. It is
            // called at a new break, at an item that is neither break nor advert, and after the
            // loop, so that a break ending the hour is checked too.
            auto endBreak = [&] {
                EXPECT_FALSE(breakTitles.contains("Alpha Motors") && breakTitles.contains("Beta Cars"))
                    << breakTitles.join(", ").toStdString();
                breakTitles.clear();
            };
            for (int i = 1; i <= items->Count(); ++i) {
                auto it = items->Item(i);
                const bool isAdvert = it->ItemType() == IScheduledLogItem::TypeAdvert &&
                                      (it->ItemStatus() & IScheduledLogItem::StatusAdvert);
                // A break marker has the advert type as well, so it is told apart by its subtype
                // before the advert branch is tried; otherwise it could be counted as an advert.
                if (it->ItemType() == IScheduledLogItem::TypeAdvert && it->ItemSubType() == IScheduledLogItem::SubTypeBreak) {
                    endBreak();
                    inBreak = true;
                } else if (isAdvert) {
                    EXPECT_TRUE(inBreak) << "an advert before any break";
                    breakTitles << it->ItemTitle().trimmed();
                    ++adverts;
                } else {
                    endBreak();
                    inBreak = false;
                }
            }
            endBreak();
        }
    // Two days of 24 hours with 1 + 1 + 2 plays make 192 adverts.
    EXPECT_EQ(adverts, 2 * 24 * 4);

    auto records = events();
    // One run leaves two records, the scheduling first and the push after it.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].ActionText, "Scheduled Adverts for Log");
    EXPECT_EQ(records[0].Notes, "2024-05-06 00:00:00 to 2024-05-07 23:59:59");
    EXPECT_EQ(records[0].Success, 1);
    EXPECT_EQ(records[1].ActionText, "Log Adverts Added");
    EXPECT_EQ(records[1].Success, 1);
    const QString firstLog = Globals().gApplicationLogFile;
    EXPECT_TRUE(firstLog.contains("/Breakfill v4/")) << firstLog.toStdString();

    // Again over the same range: nothing more in the log, and the run's own log says why.
    const int before = itemCount(kMonday) + itemCount(kMonday.addDays(1));
    ASSERT_EQ(RunScheduleWindowUnattended("2024-05-06", "2024-05-07"), 0)
        << root.Ui().Messages().join("\n").toStdString();
    EXPECT_EQ(itemCount(kMonday) + itemCount(kMonday.addDays(1)), before);
    EXPECT_NE(Globals().gApplicationLogFile, firstLog) << "each run writes a log of its own";
    // One line for each hour of the two days: 2 x 24 = 48.
    EXPECT_EQ(appLog().filter("already had adverts in the Scheduled Log so was not re-sent").size(), 48)
        << appLog().join("\n").toStdString();
    EXPECT_EQ(events().size(), 4u);
    // The unattended run uses the shared window instance, which lives until TearDown, so its
    // outcome can still be read here.
    EXPECT_EQ(frmSchedule::Instance().LastOutcome().Push.AdvertsPushed, 0);
    EXPECT_EQ(frmSchedule::Instance().LastOutcome().Push.HoursAlreadyPushed, 48);
}

TEST_P(UnattendedWindowRun, BadInputIsRefusedWithAMessageAndLosesNothing)
{
    fillWeek();
    addAdvert("Alpha Motors", "1", 0);
    // Picks a logs folder that cannot be written to. Permission bits do not hold back the root
    // user, so clearing the write bit is enough only for other users.
    const QString unwritable = [this] {
        if (geteuid() == 0)
            return QString("/proc"); // no file can be made there, whoever asks
        const QString f = root.File("ReadOnlyLogs");
        QDir().mkpath(f);
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return f;
    }();
    struct Case {
        const char* start;
        const char* end;
        QString folder; // empty: the default folder
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"2024-05-07 10:00", "2024-05-06 10:00", {}, ScheduleRun::usRefused, "The start time must be before the end time"},
        {"2030-01-01", "2030-01-02", {}, ScheduleRun::usNoScheduledLog, "There is no Scheduled Log for 2030-01-01 00:00:00"},
        {"next tuesday", "", {}, ScheduleRun::usRefused, "The start \"next tuesday\" is not a valid date"},
        {"2024-05-06", "2024-05-06", unwritable, ScheduleRun::usRefused, "cannot be written to"},
    };
    const int itemsBefore = itemCount(kMonday);
    for (const Case& c : cases) {
        auto settings = Globals().gStationDatabase->Settings();
        // Set for every row, including the empty value, so that one row's folder does not carry
        // over into the next.
        settings->SetAdvertsLogsDirectory(c.folder);
        settings->Save();
        const int messagesBefore = root.Ui().Messages().size();
        EXPECT_EQ(RunScheduleWindowUnattended(c.start, c.end), c.status) << c.message;
        // Messages pile up over the rows, so only those added by this run are looked at.
        const QStringList said = root.Ui().Messages().mid(messagesBefore);
        EXPECT_EQ(said.filter(c.message).size(), 1) << c.message << " got: " << said.join(" | ").toStdString();
        // A refusal must leave three things as they were: the items in the log, the day's advert
        // log file and the event records.
        EXPECT_EQ(itemCount(kMonday), itemsBefore) << c.message;
        EXPECT_TRUE(dayLines(kMonday).isEmpty()) << c.message;
        EXPECT_TRUE(events().empty()) << c.message;
    }
}

// The database exists but fillWeek is not called. The status is the same as for a range outside
// the log, and only the message tells the two apart.
TEST_P(UnattendedWindowRun, AnEmptyLogIsRefused)
{
    EXPECT_EQ(RunScheduleWindowUnattended("2024-05-06", "2024-05-07"), ScheduleRun::usNoScheduledLog);
    EXPECT_EQ(root.Ui().Messages().filter("The Scheduled Log is empty").size(), 1);
    EXPECT_TRUE(events().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, UnattendedWindowRun, ::testing::Values(Engine::Sqlite, Engine::PostgreSql),
                         EngineName);

// Uses no fixture, so Globals holds no station database and the test has to unload the window and
// reset Globals itself.
TEST(UnattendedWindowRunNoDatabase, NoStationDatabaseGivesItsStatus)
{
    bftest::TempDataRoot root;
    Globals().gSilentMode = true;
    EXPECT_EQ(RunScheduleWindowUnattended("", ""), ScheduleRun::usNoStationDatabase);
    // Compares the whole list, so a second message would fail the test as well.
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must select a valid Station Database"});
    frmSchedule::UnloadInstance();
    ResetGlobals();
}
