/*
 * Runs the advert scheduler against a station built in a temporary folder and checks what the run
 * leaves behind: the day files, the application log, the scheduled log and the run's summary. A
 * test first adds log hours with their breaks, then adverts, then calls run, which builds a
 * scheduler, gives it a fixed source of random numbers and keeps its summary for the checks.
 * Failures are brought about from outside, by changing tables or folders before the run or from a
 * progress callback in the middle of it. One test also hands the day files to the log importer, to
 * show that what was written can be pushed.
 */
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "breakfill/scheduling/cAdvertLogImporter.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/cScheduleProgress.h"
#include "tests/breakfill/scheduling/fixtures/RecordedProgress.h"
#include "services/Globals.h"
#include "tests/breakfill/scheduling/fixtures/StationFixture.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Answers every draw with 0.0, so that two runs over the same data make the same choices. The
// tests that compare whole day files or line orders depend on this.
class FirstChoice : public IRandomSource {
public:
    double Next() override { return 0.0; }
};

// Expected texts spell this date out, as in "2024-05-01 09:00:00" and the hour number 2024050107,
// so a change here has to be made there too.
const QDate kDay(2024, 5, 1); // a Wednesday

// A cart store that counts how often it is asked for each cart.
class CountingCartStore : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    using SqlitePlayoutSystemAudio::HardDiskItem;
    // Counts the request before passing it on, so a cart that the store does not hold is counted
    // as well. The using declaration above keeps the base class's other overloads visible, which
    // this override would otherwise hide.
    std::shared_ptr<IHardDiskItem> HardDiskItem(const QString& cart, qint32 mode, qint32& flag) const override
    {
        ++asked[cart];
        return SqlitePlayoutSystemAudio::HardDiskItem(cart, mode, flag);
    }
    // Mutable because the lookup that counts is const. A cart asked for the first time is inserted
    // with 0 and then raised to 1.
    mutable QHash<QString, int> asked;
};

// Runs a step when the scheduler starts looking for a given hour.
class AtHour : public cScheduleProgress {
public:
    // The hour is put in without padding, so 8 gives "Finding 8:00 in the Scheduled Log". The text
    // has to equal the scheduler's task name exactly, or the step never runs; a test should
    // therefore check that its step took place.
    AtHour(int hour, std::function<void()> step) : mText(QString("Finding %1:00 in the Scheduled Log").arg(hour)), mStep(std::move(step)) {}
    // The step runs inside the scheduler's own call, so the run waits for it. It runs at each
    // match: a range of two days reaches the same hour twice, and a step meant to happen once must
    // see to that itself.
    void SetCurrentTaskName(const QString& name) override
    {
        cScheduleProgress::SetCurrentTaskName(name);
        if (name == mText)
            mStep();
    }

private:
    QString mText;
    std::function<void()> mStep;
};

// Works on the station's own connection, so a change to a table is seen by the run that follows or
// is under way. False means that the statement failed.
bool exec(IStationDatabase& db, const QString& sql)
{
    QSqlQuery q(db.Connection());
    return q.exec(sql);
}

class AdvertSchedulerTest : public ::testing::Test {
protected:
    // Declared before the station because the station is built from its path; members are also
    // destroyed in reverse order, so the folder outlasts the station.
    bftest::TempDataRoot root;
    StationFixture station{root.Path()};

    // Each call makes a new scheduler, so nothing kept inside one can pass from one run to the
    // next. What two runs in a test share is the station: its database, day files and application
    // log.
    bool run(const tyDateTime& from, const tyDateTime& to, bool force = false, bool diag = false,
             iScheduleCallback* progress = nullptr)
    {
        cAdvertScheduler scheduler;
        scheduler.SetRandomSource(std::make_shared<FirstChoice>());
        scheduler.SetProgressCallback(progress);
        bool ok = scheduler.ScheduleAdverts(from, to, force, diag);
        // Taken whether or not the run succeeded, since the failure tests read it too, and before
        // the scheduler goes out of scope.
        summary = scheduler.LastSummary();
        return ok;
    }
    // Holds the latest run only. A test that compares runs has to copy it before calling run
    // again.
    cAdvertScheduler::RunSummary summary;
};

} // namespace

// Pins the exact format of a day file. The break is added at minute 0, yet its lines are expected
// at 07:01:00, and the log must afterwards hold that same time.
TEST_F(AdvertSchedulerTest, OneHourIsWrittenByteForByte)
{
    station.AddHour(kDay, 7, {0});
    auto tail = station.AddAdvert("Top Tail", kDay, kDay, "1");
    tail->SetUseTailAudio(true);
    tail->SetHDReference(1, "1001");
    // The second cart is the tail. With tail audio on, the advert plays cart 1001, lets the other
    // advert in, and comes back with 1002, which gives the order 1001, 2001, 1002 below.
    tail->SetHDReference(2, "1002");
    tail->SetContactReference(1);
    station.Save(*tail);
    auto other = station.AddAdvert("Other Advert", kDay, kDay, "1");
    other->SetHDReference(1, "2001");
    other->SetContactReference(2);
    station.Save(*other);

    ASSERT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    const QString t = QString::number(tail->Reference());
    const QString o = QString::number(other->Reference());
    // Fields have fixed widths: the cart is filled from the left to 8 characters, so "1001"
    // becomes four spaces and 1001, and the title is filled from the right to 30. The reference at
    // the end has no padding.
    auto line = [](const QString& cart, const QString& title, const QString& ref) {
        return "07:01:00|AD  |" + cart.rightJustified(8, ' ') + "|" + title.leftJustified(30, ' ') + "|   0|" + ref;
    };
    QByteArray expected;
    // The last four digits number the lines within the hour, not the adverts: Top Tail has 0001
    // and 0003 under one reference.
    expected += line("1001", "Top Tail", "CBF" + t + ":2024-05-01T07:00:00-0001").toUtf8() + "\r\n";
    expected += line("2001", "Other Advert", "CBF" + o + ":2024-05-01T07:00:00-0002").toUtf8() + "\r\n";
    expected += line("1002", "Top Tail", "CBF" + t + ":2024-05-01T07:00:00-0003").toUtf8() + "\r\n";
    expected += "\r\n";
    EXPECT_EQ(bftest::ReadFile(station.DayFile(kDay)), expected);
    EXPECT_EQ(summary.HoursScheduled, 1);

    // The break's missing time was stored back into the log.
    auto items = station.Db()->ItemsOfHour(2024050107);
    ASSERT_TRUE(items);
    // Without this flag the test would pass on an hour in which no advert break was found, as the
    // loop would then check nothing.
    bool found = false;
    for (const auto& item : items->Items())
        if (ScheduledLogFN::IsAdvertBreak(*item)) {
            // 7 * 3600 + 60 is 25260 seconds after midnight, or 07:01:00. A float holds that whole
            // number exactly, so a plain comparison will do.
            EXPECT_EQ(item->ReferenceTime(), 7 * 3600 + 60.0f);
            found = true;
        }
    EXPECT_TRUE(found);
}

// Three plays are asked of an hour with two breaks. As the advert may not collide with itself, one
// play fits in each break and the third is left over, which gives "2 of 3"; the forced run then
// places it.
TEST_F(AdvertSchedulerTest, ShortfallAndForcedLinesGoToTheApplicationLog)
{
    station.AddHour(kDay, 9, {15, 45});
    auto a = station.AddAdvert("Spring Sale", kDay, kDay, "3");
    a->SetAllowAdvertCollisions(false);
    station.Save(*a);
    // Adverts are named in the application log by their reference, filled with zeros to five
    // digits, and their title: reference 12 would read "00012-Spring Sale".
    const QString text = QString("%1").arg(a->Reference(), 5, 10, QChar('0')) + "-Spring Sale";

    ASSERT_TRUE(run(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59)));
    QStringList log = station.AppLogLines();
    EXPECT_TRUE(log.contains("2024-05-01 09:00:00 - Only scheduled 2 of 3 for " + text)) << log.join("\n").toStdString();

    ASSERT_TRUE(run(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59), true));
    log = station.AppLogLines();
    EXPECT_EQ(log.filter(" - FORCED").size(), 1);
    // Three lines, not five: the second run replaces the two lines that the first one wrote for
    // the hour instead of adding to them.
    EXPECT_EQ(station.DayLines(kDay).filter("Spring Sale").size(), 3);
}

// The day file is shared by all hours of a day, so a run over one hour has to carry the lines of
// the others across and put its own between them.
TEST_F(AdvertSchedulerTest, ARangeInsideADayKeepsTheOtherHoursLines)
{
    for (int h : {6, 7, 8})
        station.AddHour(kDay, h, {30});
    station.AddAdvert("Everywhere", kDay, kDay, "1");
    ASSERT_TRUE(run(StationFixture::At(kDay, 6), StationFixture::At(kDay, 8, 59, 59)));
    ASSERT_EQ(station.DayLines(kDay).filter("Everywhere").size(), 3);
    QStringList before = station.DayLines(kDay);

    // Re-scheduling hour 7 alone leaves 06 and 08 as they were, in order.
    auto late = station.AddAdvert("Late Comer", kDay, kDay, "1");
    ASSERT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    QStringList after = station.DayLines(kDay);
    EXPECT_EQ(after.filter("06:30:00").size(), 1);
    // One line is for the advert that was there before and one for the late comer. A count of 3
    // would mean that the old lines of the hour had been kept beside the new ones.
    EXPECT_EQ(after.filter("07:30:00").size(), 2);
    EXPECT_EQ(after.filter("08:30:00").size(), 1);
    EXPECT_EQ(after.first(), before.first());
    EXPECT_EQ(after.last(), before.last());
    // Pairs with an empty line are left out, since an empty line has no time to compare. Equal
    // times are allowed, as two adverts share the 07:30:00 break.
    for (int i = 1; i < after.size(); ++i)
        if (!after[i].isEmpty() && !after[i - 1].isEmpty()) {
            EXPECT_LE(AdvertLog_FN::GetAdvertLogLineTime(after[i - 1]), AdvertLog_FN::GetAdvertLogLineTime(after[i]));
        }
}

TEST_F(AdvertSchedulerTest, AnAdvertEndingAtTheLastSecondPlaysInTheLastHour)
{
    station.AddHour(kDay, 23, {30});
    station.AddAdvert("Night Owl", kDay, kDay, "1"); // ends 23:59:59
    auto starts = station.AddAdvert("Half Hour In", kDay, kDay, "1");
    // Dates count in days, so 23.5 / 24 is 23:30, the very minute of the break. The advert is
    // still left out, because it has not begun when the hour begins at 23:00.
    starts->SetStartDate(StationFixture::Day(kDay) + 23.5 / 24.0);
    station.Save(*starts);
    ASSERT_TRUE(run(StationFixture::At(kDay, 23), StationFixture::At(kDay, 23, 59, 59)));
    QStringList lines = station.DayLines(kDay);
    EXPECT_EQ(lines.filter("Night Owl").size(), 1);
    EXPECT_EQ(lines.filter("Half Hour In").size(), 0) << "an advert starting inside the hour is not valid for it";
}

// Hour 10 is in the log but its only advert has category 0, and hour 11 is not in the log at all.
// Neither makes the run fail: it returns true and the progress still reaches 100 percent.
TEST_F(AdvertSchedulerTest, HeldAdvertsAndMissingHours)
{
    station.AddHour(kDay, 10, {20});
    station.AddAdvert("Held", kDay, kDay, "2", 0);
    cScheduleProgress progress;
    ASSERT_TRUE(run(StationFixture::At(kDay, 10), StationFixture::At(kDay, 11, 59, 59), false, false, &progress));
    EXPECT_FALSE(QFile::exists(station.DayFile(kDay))) << "nothing due: no file";
    EXPECT_TRUE(station.AppLogLines().contains("2024-05-01 11:00:00 - was not in the Scheduled log, so adverts were not sent"));
    EXPECT_EQ(summary.HoursMissing, 1);
    EXPECT_EQ(progress.OverallProcessProgressPercent(), 100);
    // The space at the start belongs to the expected text.
    EXPECT_EQ(progress.OverallProcessName(), " Completed Pushing Advert Logs");
}

// The path of the day file is itself made a folder, and the folder x inside keeps it from being
// empty, so that removing it as an empty folder does not work either.
TEST_F(AdvertSchedulerTest, AnUnwritableDayFileFailsTheRun)
{
    station.AddHour(kDay, 12, {10});
    station.AddAdvert("Blocked", kDay, kDay, "1");
    // A folder where the day file should be: it can be neither replaced nor written.
    ASSERT_TRUE(QDir().mkpath(station.DayFile(kDay) + "/x"));
    EXPECT_FALSE(run(StationFixture::At(kDay, 12), StationFixture::At(kDay, 12, 59, 59)));
}

TEST_F(AdvertSchedulerTest, AFailedHourIsNotASuccess)
{
    station.AddHour(kDay, 12, {10});
    station.AddAdvert("Blocked", kDay, kDay, "1");
    // The logs folder becomes a file after the old files were handled.
    station.Db()->Settings()->SetAdvertsLogsDirectory(root.File("nofolder/deeper"));
    // With a plain file at nofolder, the folder nofolder/deeper cannot exist, so the hour has
    // nowhere to write its lines. Here the failure must also show in the summary's count and in
    // the application log.
    ASSERT_TRUE(bftest::WriteFile(root.File("nofolder"), "a file, not a folder"));
    EXPECT_FALSE(run(StationFixture::At(kDay, 12), StationFixture::At(kDay, 12, 59, 59)));
    EXPECT_EQ(summary.HoursFailed, 1);
    EXPECT_TRUE(station.AppLogLines().contains("1 hour(s) could not be scheduled"));
}

// The run helper gives the scheduler no database, so the global one is what it has to work with;
// once that is reset, the run must return false.
TEST_F(AdvertSchedulerTest, NoStationDatabaseDoesNothing)
{
    Globals().gStationDatabase.reset();
    EXPECT_FALSE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 8)));
}

TEST_F(AdvertSchedulerTest, AdvertsAreReadOncePerRun)
{
    const QDate next = kDay.addDays(1);
    for (const QDate& d : {kDay, next})
        for (int h : {7, 8})
            station.AddHour(d, h, {20});
    station.AddAdvert("Steady", kDay, next, "1");
    // The adverts table goes away after the run's first hour: a run that read the adverts
    // at its start still fills every hour of both days.
    bool renamed = false;
    // Hour 8 of the first day is the first match, so hour 7 has been dealt with by then. The name
    // comes up again on the second day; without the check of the flag, the second rename would
    // fail and set it back to false.
    AtHour renameTable(8, [&] {
        if (!renamed)
            renamed = exec(*station.Db(), "ALTER TABLE Adverts RENAME TO AdvertsGone");
    });
    EXPECT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(next, 8, 59, 59), false, false, &renameTable));
    // Shows that the table really went away during the run. Had the step never been called, the
    // line counts below would prove nothing.
    ASSERT_TRUE(renamed);
    EXPECT_EQ(summary.HoursFailed, 0);
    EXPECT_EQ(station.DayLines(kDay).filter("Steady").size(), 2);
    EXPECT_EQ(station.DayLines(next).filter("Steady").size(), 2);
    EXPECT_FALSE(station.AppLogLines().join("\n").contains("Cannot perform ALC"));
}

// Four hours with two breaks each and two adverts sharing both carts give many occasions to look a
// cart up, yet one request for each cart is allowed in a run.
TEST_F(AdvertSchedulerTest, EachCartIsLookedUpOncePerRun)
{
    auto carts = std::make_shared<CountingCartStore>(root.File("Audiowall"), true);
    ASSERT_TRUE(carts->Open());
    IHardDiskItem item;
    item.SetItemTitle("Jingle");
    qint32 result = 0;
    ASSERT_TRUE(carts->SaveItem("1001", item, 0, result)) << result;
    // Set before the run, as the scheduler is handed no store by the run helper and has to get it
    // from here.
    Globals().gPlayoutSystemAudio = carts;
    for (int h = 6; h <= 9; ++h)
        station.AddHour(kDay, h, {10, 40});
    for (const char* title : {"First", "Second"}) {
        auto a = station.AddAdvert(title, kDay, kDay, "1");
        a->SetHDReference(1, "1001");
        a->SetHDReference(2, "2002"); // not in the store
        station.Save(*a);
    }
    // Drops what was counted while the carts and adverts were being set up, so that the numbers
    // below belong to the runs alone.
    carts->asked.clear();
    ASSERT_TRUE(run(StationFixture::At(kDay, 6), StationFixture::At(kDay, 9, 59, 59)));
    EXPECT_EQ(station.DayLines(kDay).filter("First").size(), 4);
    EXPECT_EQ(carts->asked.value("1001"), 1);
    // A cart that is not found must be remembered as well, or it would be asked for again at each
    // use.
    EXPECT_EQ(carts->asked.value("2002"), 1);
    // A new run asks again: the store may have changed in between.
    ASSERT_TRUE(run(StationFixture::At(kDay, 6), StationFixture::At(kDay, 9, 59, 59)));
    // The counts were not cleared between the runs, so 2 is one request from each.
    EXPECT_EQ(carts->asked.value("1001"), 2);
}

// One bad advert must not stop the others: the run succeeds, names the bad one with its column and
// value, and still schedules the good one.
TEST_F(AdvertSchedulerTest, UnreadableAdvertsAreSkippedAndNamed)
{
    struct Case {
        const char* column;
        // Carries its own quotes, because it is put into the statement as it stands; this lets
        // NULL be given as a bare word beside the quoted texts.
        const char* value; // SQL text
        const char* problem;
    };
    const Case cases[] = {
        {"StartDate", "'not a date'", "StartDate holds 'not a date'"},
        {"EndDate", "'soon'", "EndDate holds 'soon'"},
        {"EndDate", "NULL", "EndDate holds 'Null'"},
        {"Created", "'yesterday'", "Created holds 'yesterday'"},
    };
    station.AddHour(kDay, 9, {30});
    station.AddAdvert("Good One", kDay, kDay, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        auto bad = station.AddAdvert("Broken", kDay, kDay, "1");
        ASSERT_TRUE(exec(*station.Db(), QString("UPDATE Adverts SET %1=%2 WHERE Reference=%3")
                                             .arg(c.column, c.value).arg(bad->Reference())));
        EXPECT_TRUE(run(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59)));
        EXPECT_EQ(summary.AdvertsSkipped, 1);
        // Only the good advert counts as read; the skipped one is in the other count and not in
        // both.
        EXPECT_EQ(summary.AdvertsRead, 1);
        const QStringList log = station.AppLogLines();
        EXPECT_TRUE(log.contains("Skipped advert " + QString::number(bad->Reference()) + ": " + c.problem))
            << log.join("\n").toStdString();
        EXPECT_TRUE(log.contains("1 advert(s) could not be read and were skipped"));
        EXPECT_EQ(station.DayLines(kDay).filter("Good One").size(), 1);
        EXPECT_EQ(station.DayLines(kDay).filter("Broken").size(), 0);
        // Each case adds its own broken advert, so the last one has to go first, or the next run
        // would skip two.
        ASSERT_TRUE(exec(*station.Db(), QString("DELETE FROM Adverts WHERE Reference=%1").arg(bad->Reference())));
    }
}

// The other side of the test above: when not one advert can be read, the run returns false
// although no hour failed. A caller that looks only at the failed hours would miss this.
TEST_F(AdvertSchedulerTest, ARunWhoseAdvertsAreAllUnreadableFails)
{
    station.AddHour(kDay, 9, {30});
    station.AddAdvert("Broken One", kDay, kDay, "1");
    station.AddAdvert("Broken Two", kDay, kDay, "1");
    // There is no WHERE, so both adverts are spoilt at once.
    ASSERT_TRUE(exec(*station.Db(), "UPDATE Adverts SET StartDate='not a date'"));
    EXPECT_FALSE(run(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59)));
    EXPECT_EQ(summary.AdvertsSkipped, 2);
    EXPECT_EQ(summary.HoursFailed, 0);
    EXPECT_TRUE(summary.WalkedRange);
    const QStringList log = station.AppLogLines();
    EXPECT_TRUE(log.contains("None of the 2 advert(s) of the range could be read, so nothing was scheduled"))
        << log.join("\n").toStdString();

    // No adverts at all is not a failure: there is simply nothing to schedule.
    ASSERT_TRUE(exec(*station.Db(), "DELETE FROM Adverts"));
    EXPECT_TRUE(run(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59)));
}

// Category 0 holds an advert back. Last Month has category 0 too, but ended 30 days before the day
// of the run, so it is neither named nor counted and the count stays at 1.
TEST_F(AdvertSchedulerTest, HeldAdvertsAreNamedInTheApplicationLog)
{
    station.AddHour(kDay, 10, {20});
    auto held = station.AddAdvert("On Hold", kDay, kDay, "2", 0);
    station.AddAdvert("Playing", kDay, kDay, "1");
    station.AddAdvert("Last Month", kDay.addDays(-40), kDay.addDays(-30), "1", 0);
    ASSERT_TRUE(run(StationFixture::At(kDay, 10), StationFixture::At(kDay, 10, 59, 59)));
    const QStringList log = station.AppLogLines();
    const QString text = QString("%1").arg(held->Reference(), 5, 10, QChar('0')) + "-On Hold";
    EXPECT_TRUE(log.contains("Passed over " + text + ": its category is 0")) << log.join("\n").toStdString();
    EXPECT_TRUE(log.contains("1 advert(s) passed over for a category of 0"));
    EXPECT_TRUE(log.filter("Last Month").isEmpty()) << "only adverts of the range are named";
    EXPECT_EQ(summary.AdvertsHeld, 1);
    EXPECT_EQ(station.DayLines(kDay).filter("On Hold").size(), 0);
    EXPECT_EQ(station.DayLines(kDay).filter("Playing").size(), 1);
}

// An advert whose lines the push would refuse, or whose plays no hour can hold, writes no
// line and is named with the reason; the day file it leaves is pushed whole.
TEST(AdvertSchedulerPassOver, AdvertsThatCannotBePlayedAreNamedWithTheirReason)
{
    // Each case is one advert in a station of its own. The first three texts and the tail switch
    // decide whether its lines would have something to show; the plays decide whether an hour
    // could hold them.
    struct Case {
        const char* name;
        QString title;
        QString cart;
        bool tail;
        QString tailCart;
        // Text, as stored in the advert's row, so a case can hold a number too large for a 16-bit
        // count. The limit is 32767: 32768 is the first number refused.
        QString plays;
        qint32 cartOffset;
        const char* reason; // empty: scheduled
    };
    const Case cases[] = {
        {"no title, no cart", "", "", false, "", "1", 0, "it has neither a title nor a cart"},
        {"a blank title, no cart", "   ", " ", false, "", "1", 0, "it has neither a title nor a cart"},
        {"a title only", "Title Only", "", false, "", "1", 0, ""},
        {"a cart only", "", "1001", false, "", "1", 0, ""},
        {"a tail without its cart", "", "1001", true, "", "1", 0, "it has no title and plays a tail without a cart"},
        {"a tail with its cart", "", "1001", true, "1002", "1", 0, ""},
        {"a cart under an offset", "", "1001", false, "", "1", 1000, ""},
        {"2^31-1 plays", "Too Many", "1001", false, "", "2147483647", 0,
         "it asks for 2147483647 plays on Monday at 00:00, more than an hour can be given (at most 32767)"},
        {"32768 plays", "Too Many", "1001", false, "", "32768", 0,
         "it asks for 32768 plays on Monday at 00:00, more than an hour can be given (at most 32767)"},
        {"9 plays", "Nine", "1001", false, "", "9", 0, ""},
    };
    for (const Case& c : cases) {
        // A new folder and station for each case keep the application log and the day file free of
        // what earlier cases left.
        bftest::TempDataRoot caseRoot;
        StationFixture st(caseRoot.Path());
        st.AddHour(kDay, 9, {30});
        st.Db()->Settings()->SetCartOffset(c.cartOffset);
        auto a = st.AddAdvert(c.title, kDay, kDay, c.plays);
        a->SetHDReference(1, c.cart);
        a->SetHDReference(2, c.tailCart);
        a->SetUseTailAudio(c.tail);
        ASSERT_TRUE(st.Save(*a));
        // The advert window keeps counts to 9; a stored row may hold any.
        QSqlQuery q(st.Db()->Connection());
        // No WHERE is needed, as the station holds just this advert. The row is changed after the
        // save, which would otherwise write over it.
        q.prepare("UPDATE Adverts SET RequestedPlays1=?");
        // One number for each of the 24 hours, joined by commas: "9,9,9" and so on. The reasons
        // above name Monday at 00:00, the first of them, although the run covers 09:00 on a
        // Wednesday: the whole row is judged, not only the hour being scheduled.
        q.addBindValue(QStringList(24, c.plays).join(','));
        ASSERT_TRUE(q.exec());
        cAdvertScheduler scheduler;
        scheduler.SetRandomSource(std::make_shared<FirstChoice>());
        ASSERT_TRUE(scheduler.ScheduleAdverts(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59), false, false))
            << c.name;
        const QStringList log = st.AppLogLines();
        // The colon ends the number, so reference 1 does not also match the lines of reference 12.
        const QString ref = "CBF" + QString::number(a->Reference()) + ":";
        const QString text = QString("%1").arg(a->Reference(), 5, 10, QChar('0')) + "-" + c.title;
        if (*c.reason) {
            EXPECT_TRUE(log.contains("Passed over " + text + ": " + c.reason)) << c.name << "\n" << log.join("\n").toStdString();
            EXPECT_TRUE(log.contains("1 advert(s) passed over as they cannot be played")) << c.name;
            EXPECT_EQ(scheduler.LastSummary().AdvertsUnplayable, 1) << c.name;
            EXPECT_TRUE(st.DayLines(kDay).filter(ref).isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(st.DayLines(kDay).filter(ref).isEmpty()) << c.name << "\n" << log.join("\n").toStdString();
            EXPECT_EQ(scheduler.LastSummary().AdvertsUnplayable, 0) << c.name;
        }
        // The import is tried in both kinds of case: whether the advert was scheduled or passed
        // over, no hour may be abandoned because of it.
        cAdvertLogImporter importer;
        importer.SetStationDatabase(st.Db());
        EXPECT_TRUE(importer.ImportLogFiles(StationFixture::At(kDay, 9), StationFixture::At(kDay, 9, 59, 59), true))
            << c.name << ": " << importer.LastSummary().Problem.toStdString();
        EXPECT_EQ(importer.LastSummary().HoursAbandoned, 0) << c.name;
    }
}

TEST_F(AdvertSchedulerTest, ADayFileWhoseHoursAllStayIsNotWrittenAgain)
{
    const double start = station.AddHour(kDay, 7, {20});
    station.AddAdvert("Pushed Already", kDay, kDay, "1");
    ASSERT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    auto item = station.Db()->GetItem(start);
    ASSERT_TRUE(item);
    // Adds the mark to the status the item already has, so its other bits stay. The mark says that
    // the hour's adverts are in the log, and the next run then keeps the hour instead of
    // scheduling it again.
    item->SetItemStatus(item->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
    ASSERT_TRUE(station.Db()->SaveItem(start, *item));
    const QByteArray before = bftest::ReadFile(station.DayFile(kDay));
    struct stat was {};
    ASSERT_EQ(::stat(QFile::encodeName(station.DayFile(kDay)).constData(), &was), 0);

    ASSERT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(station.DayFile(kDay)).constData(), &now), 0);
    // Comparing the contents would not show a rewrite that gives the same bytes. A new file put in
    // place of the old one has another inode number, so an equal number shows that the file was
    // left where it was.
    EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
    EXPECT_EQ(bftest::ReadFile(station.DayFile(kDay)), before);
    EXPECT_EQ(summary.HoursKept, 1);

    // A cut-off last line is mended even so.
    QFile f(station.DayFile(kDay));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Stops in the middle of the cart and has no line ending, like a write that was broken off.
    // The next run must drop it and leave the bytes as they were, though it keeps the hour.
    f.write("07:20:00|AD  |    12");
    f.close();
    ASSERT_TRUE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    EXPECT_EQ(bftest::ReadFile(station.DayFile(kDay)), before);
}

TEST_F(AdvertSchedulerTest, TheBarStepsBreakByBreakWhileTheHourIsWritten)
{
    // Steps of 80 + 15 x b / n, halves to the even number.
    const struct {
        std::vector<int> breaks;
        // With two breaks, the first gives 80 + 15 x 1 / 2 = 87.5, shown as 88, and the second
        // gives 95. The further 95 and the 100 are set after the last break.
        QStringList steps;
    } cases[] = {
        {{20}, {"80", "95", "95", "100"}},
        {{15, 45}, {"80", "88", "95", "95", "100"}},
        {{10, 30, 50}, {"80", "85", "90", "95", "95", "100"}},
    };
    // Each case has an hour of its own on the same day. Adverts of earlier cases stay valid for
    // the later hours, which does not matter, as the steps depend on the number of breaks and not
    // on the adverts.
    int hour = 6;
    for (const auto& c : cases) {
        station.AddHour(kDay, hour, c.breaks);
        station.AddAdvert("Stepping " + QString::number(hour), kDay, kDay, "1");
        RecordedProgress progress;
        ASSERT_TRUE(run(StationFixture::At(kDay, hour), StationFixture::At(kDay, hour, 59, 59), false, false, &progress));
        // From the 80 set just before the file is opened to the closing of the file.
        const QStringList& history = progress.History();
        // A search by expression in a string list has to match the whole entry, so the ".*" at the
        // end is needed to take in the file name.
        const qsizetype opening = history.indexOf(QRegularExpression("^Task: Opening Log File: .*"));
        // Not found would be -1, and 0 would leave no entry before it for the next line to read.
        ASSERT_GT(opening, 0);
        QStringList steps{history[opening - 1]};
        for (qsizetype i = opening; i < history.size() && !history[i].startsWith("Task: Closing Log File: "); ++i)
            if (history[i].startsWith("Process%: "))
                steps << history[i];
        steps.replaceInStrings("Process%: ", "");
        EXPECT_EQ(steps, c.steps) << c.breaks.size() << " break(s)";
        ++hour;
    }
}

// A run of five weeks over a year's end, begun and ended inside a day, writes the day files
// that runs of one day each write: the log read a month at a time, the adverts' plays worked
// out a day at a time and each day file written once give what the hours alone give, at the
// edges of days, reads and years, for adverts that start or end inside a day.
TEST_F(AdvertSchedulerTest, ALongRunWritesWhatRunsOfADayEachWrite)
{
    const QDate first(2024, 12, 30);
    // 30 December 2024 to 3 February 2025, both included, which makes 36 days.
    const QDate last = first.addDays(35);
    std::vector<QDate> days;
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.push_back(d);
    for (const QDate& d : days) {
        // A day without a log in the middle of the second read, and hours missing at its edges.
        if (d == first.addDays(33))
            continue;
        // Chosen for their edges: 4 and 5 lie on either side of the run's start, 12 and 13 on
        // either side of its end, 11 and 12 on either side of Half Day's end, and 0 and 23 are the
        // ends of a day.
        for (int h : {0, 4, 5, 11, 12, 13, 23})
            if (!(d == first.addDays(31) && h == 0))
                station.AddHour(d, h, {15, 45});
    }
    station.AddAdvert("Every Hour", first, last, "1");
    auto share = station.AddAdvert("Range Share", first, last, "A");
    for (int d = 1; d <= 7; ++d)
        share->SetRequestedPlaysRange(d, 1, static_cast<qint16>(2 + d));
    station.Save(*share);
    auto halfDay = station.AddAdvert("Half Day", first.addDays(1), first.addDays(2), "2", 2);
    // One second less than twelve hours: the advert ends at 11:59:59 on 1 January, so hour 11 is
    // its last.
    halfDay->SetEndDate(StationFixture::Day(first.addDays(2)) + (12 * 3600 - 1) / 86400.0);
    station.Save(*halfDay);
    auto lateStart = station.AddAdvert("Late Start", QDate(2025, 1, 1), first.addDays(32), "1", 3);
    // 5.0 / 24 is 05:00 exactly, the start of an hour, so that hour already counts.
    lateStart->SetStartDate(StationFixture::Day(QDate(2025, 1, 1)) + 5.0 / 24);
    station.Save(*lateStart);

    const tyDateTime from = StationFixture::At(first, 5);
    const tyDateTime to = StationFixture::At(last, 12, 59, 59);
    ASSERT_TRUE(run(from, to));
    // Copied because the daily runs below overwrite the summary.
    const cAdvertScheduler::RunSummary whole = summary;
    std::vector<QByteArray> written;
    for (const QDate& d : days) {
        written.push_back(bftest::ReadFile(station.DayFile(d)));
        // The daily runs must start without day files; otherwise lines left by the long run could
        // pass for their own.
        QFile::remove(station.DayFile(d));
    }

    int scheduled = 0, missing = 0;
    for (const QDate& d : days) {
        // The first and last days keep the long run's cut-off times. Whole days would schedule
        // hours that the long run left out, and the files would differ.
        ASSERT_TRUE(run(d == first ? from : StationFixture::At(d, 0), d == last ? to : StationFixture::At(d, 23, 59, 59)))
            << d.toString(Qt::ISODate).toStdString();
        scheduled += summary.HoursScheduled;
        missing += summary.HoursMissing;
    }
    for (size_t k = 0; k < days.size(); ++k)
        EXPECT_EQ(bftest::ReadFile(station.DayFile(days[k])), written[k]) << days[k].toString(Qt::ISODate).toStdString();
    EXPECT_EQ(whole.HoursScheduled, scheduled);
    EXPECT_EQ(whole.HoursMissing, missing);
    EXPECT_EQ(whole.HoursFailed, 0);
    // 36 days of 24 hours less the 5 before the start and the 11 after the end.
    EXPECT_EQ(whole.HoursScheduled + whole.HoursMissing, 36 * 24 - 5 - 11);

    // The adverts' edges, as the day files show them.
    const QStringList lastHalfDay = station.DayLines(first.addDays(2));
    EXPECT_EQ(lastHalfDay.filter(QRegularExpression("^11:.*Half Day")).size(), 2) << "one in each break";
    EXPECT_TRUE(lastHalfDay.filter(QRegularExpression("^12:.*Half Day")).isEmpty());
    const QStringList newYear = station.DayLines(QDate(2025, 1, 1));
    EXPECT_TRUE(newYear.filter(QRegularExpression("^04:.*Late Start")).isEmpty());
    EXPECT_EQ(newYear.filter(QRegularExpression("^05:.*Late Start")).size(), 1);
    EXPECT_TRUE(station.DayLines(first).filter(QRegularExpression("^04:")).isEmpty()) << "before the run's start";
    EXPECT_FALSE(QFile::exists(station.DayFile(first.addDays(33)))) << "a day without a log";
    // 30 January has no hour 0 in the log; the advert must still get plays in the hours that are
    // there.
    EXPECT_FALSE(station.DayLines(first.addDays(31)).filter("Range Share").isEmpty());
}

// The log cannot be read when the run comes to it: its hours fail and the run says why,
// instead of passing for a run over hours missing from the log.
TEST_F(AdvertSchedulerTest, ALogThatCannotBeReadFailsItsHours)
{
    for (int h : {7, 8})
        station.AddHour(kDay, h, {20});
    station.AddAdvert("Steady", kDay, kDay, "1");
    class LogGoes : public cScheduleProgress {
    public:
        explicit LogGoes(IStationDatabase& db) : mDb(db) {}
        // Takes the table away as the scheduler announces that it is opening the log, which is
        // after the run has begun and before the read. The flag keeps a later announcement from
        // trying the rename again and losing the result.
        void SetCurrentProcessName(const QString& name) override
        {
            cScheduleProgress::SetCurrentProcessName(name);
            if (name.startsWith("Opening Log for") && !renamed)
                renamed = exec(mDb, "ALTER TABLE Log RENAME TO LogGone");
        }
        bool renamed = false;

    private:
        IStationDatabase& mDb;
    } logGoes(*station.Db());
    EXPECT_FALSE(run(StationFixture::At(kDay, 7), StationFixture::At(kDay, 8, 59, 59), false, false, &logGoes));
    ASSERT_TRUE(logGoes.renamed);
    // Both hours were in the log when the run began, so they count as failed and none as missing.
    EXPECT_EQ(summary.HoursFailed, 2);
    EXPECT_EQ(summary.HoursMissing, 0);
    EXPECT_EQ(summary.HoursScheduled, 0);
    EXPECT_TRUE(summary.Problem.startsWith("the scheduled log could not be read")) << summary.Problem.toStdString();
    EXPECT_FALSE(station.AppLogLines().filter("Cannot read the Scheduled Log").isEmpty());
    EXPECT_FALSE(QFile::exists(station.DayFile(kDay)));
}
