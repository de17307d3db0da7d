/*
 * Drives the schedule window as a user and as the scheduler would, and checks its labels, buttons,
 * messages, event records and layout. Most tests build a small log through the station fixture,
 * load a window, set its date range and call the click handlers directly or press the buttons with
 * the mouse. The window finds its databases and directory through Globals, so tests change its
 * surroundings by replacing what Globals holds before a click. Message boxes go to a scripted
 * service that records their text and takes queued answers, and print previews go to a function
 * that only notes them.
 */
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "breakfill/scheduling/frmScheduleLayout.h"
#include "controls/render/uHoverButton.h"
#include "services/Globals.h"
#include "controls/render/uDateRange.h"
#include "platform/base/Clock.h"
#include "platform/base/FileLock.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/stationdb/SqlStationDatabase.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "tests/breakfill/scheduling/fixtures/StationFixture.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// GoogleTest finds this through QString's own namespace, the global one, and then prints the text
// in failure messages. Inside the unnamed namespace below it would not be found.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The fixed clock stands on the same day, so "today" in the window is the day the tests put hours
// into. It also appears as digits in the hour key 2024050107.
const QDate kDay(2024, 5, 1);

class ScheduleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the clock at 06:30 on kDay, so default dates taken from today come out the same on
        // every run.
        platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(kDay, QTime(6, 30))));
        directory = std::make_shared<platform::SqliteDirectory>(root.File("Directory"), true);
        ASSERT_EQ(directory->Open(true), 0);
        Globals().gDirectory = directory;
        // Takes the place of showing the preview: title, text and modal flag are kept for the
        // test, and no modal window can hold the run up.
        frmPrintPreview::SetShowFunction([this](frmPrintPreview& p, bool modal) {
            previews << p.windowTitle();
            previewTexts << p.Text();
            previewModal = modal;
        });
        // Nothing creates this file, so tests run without an animation unless they name one of
        // their own.
        frmSchedule::SetAnimationFile(root.File("no-animation.avi"));
    }
    void TearDown() override
    {
        // The show function, animation file and clock are static and outlive the fixture. The
        // function also captures this, so it has to be taken out before the object goes.
        frmPrintPreview::SetShowFunction({});
        frmSchedule::SetAnimationFile(QString());
        platform::Clock::Install(nullptr);
    }

    std::vector<IDirectoryEvent> events() const
    {
        std::vector<IDirectoryEvent> out;
        for (const auto& e : directory->EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                                                          QDateTime(QDate(2100, 1, 1), QTime(0, 0))))
            if (e.ActionCode == ScheduleRun::kEventType)
                out.push_back(e);
        return out;
    }

    // Sets the range control to whole hours of kDay.
    static void setRange(frmSchedule& w, int fromHour, int toHour)
    {
        // The last hour is included: setRange(w, 7, 9) covers 07:00:00 to 09:59:59, which is three
        // hours.
        tyDateTime s = StationFixture::At(kDay, fromHour);
        tyDateTime e = StationFixture::At(kDay, toHour, 59, 59);
        w.ctlDateRange->SetStartDate(s);
        w.ctlDateRange->SetEndDate(e);
    }

    bftest::TempDataRoot root;
    // Built from root's path, so root must stay declared above it; members are constructed in the
    // order of declaration and destroyed in reverse.
    StationFixture station{root.Path()};
    std::shared_ptr<platform::SqliteDirectory> directory;
    QStringList previews;
    QStringList previewTexts;
    bool previewModal = false;
};

} // namespace

TEST_F(ScheduleWindowTest, LoadFillsTheOptionsOffAndSummarisesTheLog)
{
    station.AddHour(kDay, 7, {20});
    station.AddHour(kDay, 8, {20});
    frmSchedule w;
    w.Load();
    EXPECT_TRUE(w.ctlScheduleOptions->IsGroup("SCHEDULING"));
    // The group's own key is listed too, ahead of the items in it.
    EXPECT_EQ(w.ctlScheduleOptions->Keys(), (QStringList{"SCHEDULING", "FORCEFULL", "DIAGNOSTICMODE"}));
    EXPECT_FALSE(w.ctlScheduleOptions->Value("FORCEFULL"));
    EXPECT_FALSE(w.ctlScheduleOptions->Value("DIAGNOSTICMODE"));
    EXPECT_EQ(w.ctlScheduleOptions->Caption("DIAGNOSTICMODE"), "Create detailed Diagnostic logs during Scheduling");

    // The summary runs from the start of the first hour to the last second of the last one, here
    // 07:00:00 to 08:59:59.
    EXPECT_EQ(w.lblMusicScheduled->text(),
              ScheduleRun::SummaryText(StationFixture::At(kDay, 7)) + " to " +
                  ScheduleRun::SummaryText(StationFixture::At(kDay, 8, 59, 59)));
    // No hour is marked as holding adverts yet, so this label is empty and the range control
    // offers the whole log.
    EXPECT_TRUE(w.lblAdvertsScheduled->text().isEmpty());
    EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetStartDate()), "2024-05-01 07:00:00");
    EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetEndDate()), "2024-05-01 08:59:59");
    EXPECT_FALSE(w.Busy());
    EXPECT_FALSE(w.fraScheduleProgress->isVisible());
    EXPECT_TRUE(w.cmdSchedule->isEnabled());
    EXPECT_TRUE(w.cmdRemoveFromPlayout->isEnabled());
    EXPECT_FALSE(root.Ui().WaitCursor());
}

TEST_F(ScheduleWindowTest, EmptyLogOrNoDatabase)
{
    {
        // The block destroys the first window before the station database is taken away for the
        // second.
        frmSchedule w;
        w.Load();
        EXPECT_EQ(w.lblMusicScheduled->text(), "(Log is Empty)");
        EXPECT_TRUE(w.lblAdvertsScheduled->text().isEmpty());
        // Bounds today to a week later: both ends come up to today at hour 00.
        EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetStartDate()), "2024-05-01 00:00:00");
        EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetEndDate()), "2024-05-01 00:59:59");
    }
    Globals().gStationDatabase.reset();
    frmSchedule w;
    w.Load();
    // With no database the labels keep their waiting text, which sets this state apart from an
    // empty log.
    EXPECT_EQ(w.lblMusicScheduled->text(), "Checking...");
    EXPECT_EQ(w.lblAdvertsScheduled->text(), "Checking...");
}

TEST_F(ScheduleWindowTest, SummaryFindsTheLatestMarkedHourAndIsRepeatable)
{
    // The hours put into the log, the one marked as already holding adverts, and the range the
    // control should then offer.
    struct Case {
        const char* name;
        std::vector<int> hours;
        int markedHour; // -1 none
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"single hour", {7}, -1, "2024-05-01 07:00:00", "2024-05-01 07:59:59"},
        {"marked in the middle", {6, 7, 8, 9}, 7, "2024-05-01 08:00:00", "2024-05-01 09:59:59"},
        // The hour after the last is past the log: the control brings it back to the last hour.
        {"last hour marked", {6, 7}, 7, "2024-05-01 07:00:00", "2024-05-01 07:59:59"},
    };
    for (const Case& c : cases) {
        // A station in a folder of its own for every case, so hours from one case do not show up
        // in the next.
        StationFixture fresh{root.Path() + "/" + c.name};
        for (int h : c.hours) {
            double ref = fresh.AddHour(kDay, h, {20});
            if (h == c.markedHour) {
                auto item = fresh.Db()->GetItem(ref);
                // The flag is added to the bits already there, and the item is saved back so that
                // the window reads it from the database.
                item->SetItemStatus(item->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
                fresh.Db()->SaveItem(ref, *item);
            }
        }
        frmSchedule w;
        w.Load();
        // The second pass reads the log again in the same window. The offered range must stay put
        // rather than move on with every reading.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                w.ReadLogDetails(false);
            EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetStartDate()), QString(c.start)) << c.name;
            EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetEndDate()), QString(c.end)) << c.name;
            // The label names the end of the marked hour. With hour 7 marked that is 07:59:59, and
            // the range starts one second later at 08:00:00.
            EXPECT_EQ(w.lblAdvertsScheduled->text(),
                      c.markedHour < 0 ? QString()
                                       : ScheduleRun::SummaryText(StationFixture::At(kDay, c.markedHour, 59, 59)))
                << c.name;
        }
    }
}

TEST_F(ScheduleWindowTest, PagesSwitchWithTheirPicturesCaptionsAndHelp)
{
    frmSchedule w;
    w.Load();
    // Load leaves the window on the removal page, so the next call is a real change of page.
    ASSERT_EQ(w.tbsOverall->currentIndex(), frmSchedule::tabRemove);
    w.DisplaySchedule();
    EXPECT_EQ(w.tbsOverall->currentIndex(), frmSchedule::tabSchedule);
    EXPECT_EQ(w.windowTitle(), "Schedule");
    EXPECT_EQ(frmSchedule::PictureKey(w.imgSchedule), "scheduleon");
    EXPECT_EQ(frmSchedule::PictureKey(w.imgRemovePlayout), "remove");
    EXPECT_EQ(w.HelpContextID(), 51000);
    // Asking for the page already shown must change nothing.
    w.DisplaySchedule();
    EXPECT_EQ(w.windowTitle(), "Schedule");
    EXPECT_EQ(frmSchedule::PictureKey(w.imgSchedule), "scheduleon");

    // Goes by way of the selector instead of DisplaySchedule. The picture of the page being left
    // must go back to its plain form while the other one turns on.
    w.SelectorClicked(frmSchedule::tabRemove);
    EXPECT_EQ(w.windowTitle(), "Remove from Playout System(s)");
    EXPECT_EQ(frmSchedule::PictureKey(w.imgRemovePlayout), "removeon");
    EXPECT_EQ(frmSchedule::PictureKey(w.imgSchedule), "schedule");
    EXPECT_EQ(w.HelpContextID(), 62000);
}

TEST_F(ScheduleWindowTest, AnInvalidRangeDisablesBothButtons)
{
    station.AddHour(kDay, 7, {20});
    frmSchedule w;
    w.Load();
    ASSERT_TRUE(w.cmdSchedule->isEnabled());
    for (const char* bad : {"not a date", ""}) {
        // Writes straight into the text box, past the control's own setters, to get a value that
        // SetEndDate could not be given. UpdateButton is then called to judge it.
        w.ctlDateRange->txtEndDate()->setText(bad);
        w.UpdateButton();
        EXPECT_FALSE(w.cmdSchedule->isEnabled()) << bad;
        EXPECT_FALSE(w.cmdRemoveFromPlayout->isEnabled()) << bad;
    }
    // The run itself is refused with the control's own message, and nothing is written.
    w.cmdSchedule_Click();
    EXPECT_EQ(root.Ui().Messages(), QStringList{"You must enter a valid End Date"});
    EXPECT_FALSE(w.LastRunReachedScheduler());
    EXPECT_TRUE(events().empty());
}

TEST_F(ScheduleWindowTest, ProgressDisplayFollowsTheCallback)
{
    frmSchedule w;
    // The calls go through the callback interface, the view of the window that a scheduler works
    // with.
    iScheduleCallback& cb = w;
    cb.SetOverallProcessName("Scheduling Adverts");
    // Percentages outside 0 to 100 are held to the nearest end: 140 shows as 100, and -3 further
    // down shows as 0.
    cb.SetOverallProcessProgressPercent(140);
    cb.SetCurrentProcessName("Filling breaks");
    cb.SetCurrentlySchedulingTime(ScheduledLogFN::ToSerial(StationFixture::At(kDay, 7, 30)));
    cb.SetCurrentProcessProgressPercent(-3);
    cb.SetCurrentTaskName("Reading adverts");
    EXPECT_EQ(w.lblOverallProcess->text(), "Scheduling Adverts");
    EXPECT_EQ(w.progOverallProcess->value(), 100);
    EXPECT_EQ(w.progCurrentProcess->value(), 0);
    // The time being scheduled is added in brackets after the process name, so the label is
    // checked at its two ends. CurrentProcessName still gives the bare name.
    EXPECT_TRUE(w.lblCurrentProcess->text().startsWith("Filling breaks ("));
    EXPECT_TRUE(w.lblCurrentProcess->text().endsWith(" 07:30)"));
    EXPECT_EQ(cb.CurrentProcessName(), "Filling breaks");
    EXPECT_EQ(w.lblCurrentTask->text(), "Reading adverts");

    // The two texts name report counters 1 and 2. A named counter starts at 0; one with an empty
    // name shows "n/a" and a blank count.
    cb.Clear("Missing carts", "");
    EXPECT_EQ(w.lblReportDesc[1]->text(), "Missing carts");
    EXPECT_EQ(w.lblReportCount[1]->text(), "0");
    EXPECT_EQ(w.lblReportDesc[2]->text(), "n/a");
    EXPECT_EQ(w.lblReportCount[2]->text(), "");
    // Indexes 0 and 3 lie outside the two counters and must be ignored without harm. Index 1 comes
    // twice, so its count ends at 2.
    for (qint16 index : {0, 1, 3, 1})
        cb.IncrementReportCount(index);
    EXPECT_EQ(w.lblReportCount[1]->text(), "2");
    EXPECT_EQ(w.lblReportCount[2]->text(), "");
}

TEST_F(ScheduleWindowTest, TheWindowKeepsOnlyWhatItShowsHoweverLongItFollowsRuns)
{
    frmSchedule w;
    w.show();
    iScheduleCallback& cb = w;
    qint64 before = 0, unused = 0;
    // Measured after the window is built and shown, so the cost of creating it is not taken for
    // growth.
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(before, unused));
    // As many calls as a year's runs make while the program stays open.
    const QString task = QStringLiteral("Inserting Adverts into break");
    // Two calls in each of a million passes. The values stay the same throughout, so there is
    // nothing new to keep, and growth could only come from something stored per call.
    for (int i = 0; i < 1000000; ++i) {
        cb.SetCurrentProcessProgressPercent(40);
        cb.SetCurrentTaskName(task);
    }
    qint64 after = 0;
    ASSERT_TRUE(cSystemFunctions::GetProcessMemory(after, unused));
    // 16 MB over two million calls is about 8 bytes a call. That leaves room for ordinary swings
    // in memory use, but a text or queued event kept for each call would go past it.
    EXPECT_LT(after - before, 16 * 1024 * 1024) << "resident " << before / 1048576 << " MB before, "
                                                 << after / 1048576 << " MB after two million calls";
    EXPECT_EQ(w.progCurrentProcess->value(), 40);
    EXPECT_EQ(w.lblCurrentTask->text(), task);
}

TEST_F(ScheduleWindowTest, SchedulingRunPushesRecordsRefreshesAndPreviewsItsLog)
{
    // A preview needs two things: a run that is not silent and an application log with something
    // in it. The three cases have both, only the log text, and only the visible run.
    struct Case {
        const char* name;
        bool silent;
        bool hourMissing; // then the run's application log tells of it, else it stays empty
        int previews;
    };
    // In the first two cases hour 9 is left out of the log, and the run reports the gap. In the
    // third it is there with an empty list, so the run has nothing to report.
    for (const Case c : {Case{"shown", false, true, 1}, Case{"silent", true, true, 0}, Case{"empty", false, false, 0}}) {
        StationFixture fresh{root.Path() + "/" + c.name};
        fresh.AddHour(kDay, 7, {20, 40});
        fresh.AddHour(kDay, 8, {20});
        if (!c.hourMissing)
            fresh.AddHour(kDay, 9, {});
        // Lies outside the range 7 to 9, so the log goes on after the run and the range control
        // has a later hour to move to.
        fresh.AddHour(kDay, 10, {20});
        fresh.AddAdvert("Morning", kDay, kDay, "1");
        // Set again once the fresh station has been built, so that event records go to the
        // directory that events() searches.
        Globals().gDirectory = directory;
        Globals().gSilentMode = c.silent;
        previews.clear();
        // The directory is shared by the three cases, so the records of this run are found by
        // counting from here.
        const size_t eventsBefore = events().size();

        frmSchedule w;
        w.Load();
        w.DisplaySchedule();
        setRange(w, 7, 9);
        w.cmdSchedule_Click();
        ASSERT_TRUE(w.LastOutcome().Succeeded()) << w.LastOutcome().Refusal.toStdString();
        EXPECT_EQ(w.LastExitStatus(), 0);
        // One play in each of hours 7 and 8. Hour 9 adds none, whether it is absent or has an
        // empty list.
        EXPECT_EQ(fresh.DayLines(kDay).filter("Morning").size(), 2);
        EXPECT_EQ(fresh.AppLogLines().isEmpty(), !c.hourMissing) << c.name;
        auto records = events();
        ASSERT_EQ(records.size(), eventsBefore + 2);
        EXPECT_EQ(records[eventsBefore].ActionText, "Scheduled Adverts for Log");
        EXPECT_EQ(records[eventsBefore + 1].ActionText, "Log Adverts Added");
        EXPECT_EQ(records[eventsBefore + 1].Success, 1);

        // The summary now starts after the pushed hour.
        const int lastPushed = c.hourMissing ? 8 : 9;
        // With hour 9 absent the last pushed hour is 8, so the range now starts at 09:00:00. With
        // hour 9 present it starts at 10:00:00.
        EXPECT_EQ(w.lblAdvertsScheduled->text(),
                  ScheduleRun::SummaryText(StationFixture::At(kDay, lastPushed, 59, 59)));
        EXPECT_EQ(ScheduledLogFN::DateTimeText(w.ctlDateRange->GetStartDate()),
                  ScheduledLogFN::DateTimeText(StationFixture::At(kDay, lastPushed + 1)));
        EXPECT_FALSE(w.Busy());
        EXPECT_FALSE(w.fraScheduleProgress->isVisible());
        EXPECT_TRUE(w.cmdSchedule->isEnabled());
        EXPECT_FALSE(w.pnlAnimation->isVisible());

        ASSERT_EQ(previews.size(), c.previews) << c.name << " log "
                                               << Globals().gApplicationLogFile.toStdString() << " size "
                                               << QFileInfo(Globals().gApplicationLogFile).size();
        if (c.previews) {
            EXPECT_EQ(previews[0], "Advert Scheduling Log");
            EXPECT_TRUE(previewModal);
            EXPECT_FALSE(previewTexts[0].isEmpty());
        }
    }
}

TEST_F(ScheduleWindowTest, WhileBusyCloseAndSecondStartsAreRefusedAndTheRunGoesOn)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    // The window reports an animation as available for this file although it holds just four
    // letters, which is enough to have the panel shown.
    ASSERT_TRUE(bftest::WriteFile(root.File("schedule.avi"), "RIFF"));
    frmSchedule::SetAnimationFile(root.File("schedule.avi"));
    Globals().gSilentMode = true;
    frmSchedule w;
    w.Load();
    EXPECT_TRUE(w.AnimationAvailable());
    setRange(w, 7, 7);
    int refusedCloses = 0;
    bool animationShown = false;
    bool progressShown = false;
    bool scheduleDisabled = false;
    // Runs inside the first click, at the moment the window turns busy. This is how the test gets
    // to act in the middle of a run without a second thread.
    QObject::connect(&w, &frmSchedule::BusyChanged, &w, [&](bool busy) {
        // Ignores the change back to idle, and does not try again once a close has been refused.
        if (!busy || refusedCloses > 0)
            return;
        animationShown = w.pnlAnimation->isVisible();
        progressShown = w.fraScheduleProgress->isVisible();
        scheduleDisabled = !w.cmdSchedule->isEnabled();
        // The close and the two clicks each have to be turned away with the same message, which
        // makes the three counted below.
        if (!w.close())
            ++refusedCloses;
        w.cmdSchedule_Click();
        w.cmdRemoveFromPlayout_Click();
    });
    w.cmdSchedule_Click();
    EXPECT_EQ(refusedCloses, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(animationShown);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(scheduleDisabled);
    // The run that was interrupted three times still has to finish normally.
    EXPECT_TRUE(w.LastOutcome().Succeeded());
    EXPECT_EQ(root.Ui().Messages().filter("You must wait until the current action has finished").size(), 3);
    EXPECT_EQ(events().size(), 2u) << "the refused start ran nothing";
    EXPECT_FALSE(w.pnlAnimation->isVisible());
    EXPECT_TRUE(w.close()) << "idle again, the window closes";
}

TEST_F(ScheduleWindowTest, RefusedRunsSayWhyAndWriteNothing)
{
    station.AddHour(kDay, 7, {20});
    frmSchedule w;
    w.Load();
    setRange(w, 7, 7);
    // A folder that is never created. The run must refuse it rather than make it, as the check on
    // the folder further down shows.
    station.Db()->Settings()->SetAdvertsLogsDirectory(root.File("missing"));
    w.cmdSchedule_Click();
    // From here on both handlers must stop at the database check, so the logs folder is not
    // mentioned again.
    Globals().gStationDatabase.reset();
    w.cmdSchedule_Click();
    w.cmdRemoveFromPlayout_Click();
    // The whole list in order: the folder refusal from the first click, then the same database
    // message once from each handler.
    EXPECT_EQ(root.Ui().Messages(),
              (QStringList{"You must select a valid Advert Logs Directory in Station Database Settings",
                           "You must select a valid Station Database", "You must select a valid Station Database"}));
    EXPECT_FALSE(QDir(root.File("missing")).exists());
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_NE(w.LastExitStatus(), 0);
}

// Another program holding the station database file's write lock: the run stops at the first
// hour it cannot write, the window says so and who holds it, and stays usable; once the lock
// is let go the next run pushes the range.
TEST_F(ScheduleWindowTest, AStationDatabaseLockedByAnotherProgramIsSaidAndTheWindowStaysUsable)
{
    station.AddHour(kDay, 7, {20});
    station.AddHour(kDay, 8, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    const QString folder = root.File("Stations");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = platform::StationDatabaseNames::FilePath(folder, "Studio");
    // VACUUM INTO makes SQLite write a full copy of the fixture's database to a new file. The test
    // then has a file at a known path which a second connection can open and lock.
    ASSERT_TRUE(QSqlQuery(station.Db()->Connection()).exec("VACUUM INTO '" + path + "'"));
    auto db = std::make_shared<platform::SqlStationDatabase>();
    ASSERT_EQ(db->Open(folder, QString(), "Studio"), 0) << db->LastError().toStdString();
    // The database and its settings are held separately in Globals and have to be replaced
    // together, or the window would mix two stations.
    Globals().gStationDatabase = db;
    Globals().gStationDatabaseSettings = db->Settings();
    Globals().gSilentMode = false;
    {
        // Stands in for the other program. It is declared inside the block so that no copy of the
        // connection is left when removeDatabase is called after it, as Qt requires.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        // Takes the write lock at once instead of at the first write. Other connections can still
        // read, so the window loads its summary and the run fails only when it comes to write.
        ASSERT_TRUE(QSqlQuery(other).exec("BEGIN IMMEDIATE"));

        frmSchedule w;
        w.Load();
        setRange(w, 7, 8);
        w.cmdSchedule_Click();
        EXPECT_EQ(w.LastExitStatus(), ScheduleRun::usRefused) << w.LastOutcome().Problem().toStdString() << "\n"
                                                              << station.AppLogLines().join("\n").toStdString();
        EXPECT_TRUE(w.LastOutcome().Push.Locked);
        const QStringList said = root.Ui().Messages().filter("the station database is locked by another program");
        ASSERT_EQ(said.size(), 1) << root.Ui().Messages().join("\n").toStdString();
        // Both connections belong to this test program, so the process named as holding the lock
        // is the test's own.
        EXPECT_TRUE(said[0].contains(QString(", process %1)").arg(QCoreApplication::applicationPid()))) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains("pushing stopped at 2024-05-01 07:00:00")) << said[0].toStdString();
        EXPECT_FALSE(w.Busy());
        EXPECT_TRUE(w.cmdSchedule->isEnabled());
        // The hour that could not be written must not be marked as holding adverts, or the next
        // run would pass over it.
        EXPECT_FALSE(db->HourStartItem(db->HourReference(ScheduledLogFN::ToSerial(StationFixture::At(kDay, 7))))->ItemStatus() &
                     IScheduledLogItem::StatusHourHasAdverts);

        // Gives the lock back. The second click uses the same window without setting the range
        // again, so it also shows that the refused run left the range alone.
        ASSERT_TRUE(QSqlQuery(other).exec("ROLLBACK"));
        other.close();
        root.Ui().Clear();
        w.cmdSchedule_Click();
        EXPECT_TRUE(w.LastOutcome().Succeeded()) << w.LastOutcome().Problem().toStdString();
        EXPECT_EQ(w.LastExitStatus(), 0);
        // Hour 8 is the last of the range, so its mark shows that the push went beyond the hour
        // where it had stopped before.
        EXPECT_TRUE(db->HourStartItem(db->HourReference(ScheduledLogFN::ToSerial(StationFixture::At(kDay, 8))))->ItemStatus() &
                    IScheduledLogItem::StatusHourHasAdverts);
    }
    QSqlDatabase::removeDatabase("other-program");
}

// The box that ends a run, its summary or a refusal after the lock was taken, waits for its
// OK with the lock let go: another run (the nightly unattended one) is not kept out by a box
// nobody has answered yet.
TEST_F(ScheduleWindowTest, TheBoxEndingARunWaitsForItsOkWithTheRunLockLetGo)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    const QString folder = root.File("Stations");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = platform::StationDatabaseNames::FilePath(folder, "Studio");
    ASSERT_TRUE(QSqlQuery(station.Db()->Connection()).exec("VACUUM INTO '" + path + "'"));

    // Each box shown tries the lock as a second run would, while the box is up.
    struct LockProbe : platform::ScriptedUiService {
        // Path of the lock to try, followed by the texts of the boxes shown while it was free and
        // while it was held.
        QString lockFile;
        QStringList free;
        QStringList held;
        int MsgBox(const QString& text, int style, const QString& title) override
        {
            // Tries the lock first and answers the box afterwards, so the attempt falls while the
            // run is still waiting for its answer.
            platform::FileLock second(lockFile);
            (second.TryLock() ? free : held) << text;
            return ScriptedUiService::MsgBox(text, style, title);
        }
    };
    struct Case {
        const char* name;
        bool logsFolderGone;
        const char* box;
    };
    // The refused case has to come last: it saves the unusable logs folder into the database file,
    // which both cases open.
    for (const Case& c : {Case{"summary", false, "adverts pushed into"},
                          Case{"refused", true, "You must select a valid Advert Logs Directory"}}) {
        auto db = std::make_shared<platform::SqlStationDatabase>();
        ASSERT_EQ(db->Open(folder, QString(), "Studio"), 0) << db->LastError().toStdString();
        if (c.logsFolderGone) {
            db->Settings()->SetAdvertsLogsDirectory(root.File("gone"));
            db->Settings()->Save();
        }
        Globals().gStationDatabase = db;
        Globals().gStationDatabaseSettings = db->Settings();
        Globals().gSilentMode = false;
        auto probe = std::make_shared<LockProbe>();
        // Must be the very name the run locks. With another name the probe would find its own file
        // free every time, and the test would pass without showing anything.
        probe->lockFile = path + ".run-lock";
        platform::InstallUi(probe);
        {
            // The window is destroyed before the message service is changed back and the database
            // is closed.
            frmSchedule w;
            w.Load();
            w.DisplaySchedule();
            setRange(w, 7, 7);
            QTest::mouseClick(w.cmdSchedule, Qt::LeftButton, {}, w.cmdSchedule->rect().center());
            EXPECT_EQ(w.LastOutcome().Succeeded(), !c.logsFolderGone) << c.name;
            // The box must appear once, and at a time when a second run could have had the lock.
            // The failure text lists the boxes that came up while it was held.
            EXPECT_EQ(probe->free.filter(c.box).size(), 1)
                << c.name << ", held while shown: " << probe->held.join(" | ").toStdString();
        }
        // Puts the usual scripted service back for the next case and for the end of the test.
        platform::InstallUi(root.UiPtr());
        db->Close();
    }
}

TEST_F(ScheduleWindowTest, RemovalAsksFirstAndRefreshesTheSummary)
{
    station.AddHour(kDay, 7, {20});
    station.AddAdvert("Morning", kDay, kDay, "1");
    Globals().gSilentMode = true;
    frmSchedule w;
    w.Load();
    setRange(w, 7, 7);
    w.cmdSchedule_Click();
    ASSERT_TRUE(w.LastOutcome().Succeeded());
    // The key is made of date and hour digits: 2024, 05, 01 and hour 07.
    const int itemsPushed = Globals().gStationDatabase->ItemsOfHour(2024050107)->Count();
    ASSERT_FALSE(w.lblAdvertsScheduled->text().isEmpty());
    const size_t eventsAfterRun = events().size();

    // The run reads the log afresh at its end and sets the range itself, so the test chooses hour
    // 7 again.
    setRange(w, 7, 7);
    // Answers have to be queued before the click, because the question is asked inside the
    // handler. It is asked even though silent mode is on.
    root.Ui().QueueAnswer(platform::vbNo);
    w.cmdRemoveFromPlayout_Click();
    // After No the hour still holds its advert, and both buttons can be used again.
    EXPECT_EQ(Globals().gStationDatabase->ItemsOfHour(2024050107)->Count(), itemsPushed);
    EXPECT_TRUE(w.cmdSchedule->isEnabled());
    EXPECT_TRUE(w.cmdRemoveFromPlayout->isEnabled());

    root.Ui().QueueAnswer(platform::vbYes);
    w.cmdRemoveFromPlayout_Click();
    // The run put one advert into the hour, so removal takes away exactly one item and leaves the
    // rest of the hour.
    EXPECT_EQ(Globals().gStationDatabase->ItemsOfHour(2024050107)->Count(), itemsPushed - 1);
    EXPECT_TRUE(w.lblAdvertsScheduled->text().isEmpty()) << "no hour holds adverts any more";
    EXPECT_TRUE(w.cmdRemoveFromPlayout->isEnabled());
    EXPECT_EQ(events().size(), eventsAfterRun) << "removal writes no event record";
    const auto& records = root.Ui().Records();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back().text, "Are you sure you want to remove the Adverts from the Scheduled Log?");
    // The second button, No, is the default, so pressing Enter by habit removes nothing.
    EXPECT_EQ(records.back().style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
}

TEST_F(ScheduleWindowTest, EitherCalendarOpensWholeInsideTheWindowAtTheSizeItOpens)
{
    station.AddHour(kDay, 7, {20});
    frmSchedule& w = frmSchedule::Instance();
    w.DisplaySchedule();
    const QSize opened = w.size();
    uDateRange* range = w.ctlDateRange;
    // The two boxes share a single calendar, so the test closes it at the end of each pass and the
    // next one starts from the same state.
    for (QPushButton* check : {range->chkStartDate(), range->chkEndDate()}) {
        check->click();
        QCalendarWidget* calendar = range->monthPicker();
        ASSERT_TRUE(calendar->isVisible()) << check->text().toStdString();
        // The window must already have room for the calendar and not grow when it opens.
        EXPECT_EQ(w.size(), opened);
        // Whole: as large as the calendar needs, inside its frame, the control and the window.
        EXPECT_GE(calendar->width(), calendar->sizeHint().width());
        EXPECT_GE(calendar->height(), calendar->sizeHint().height());
        // The calendar's position is relative to its parent, so its corner is translated into
        // window coordinates before the rectangles are compared.
        const QRect inWindow(calendar->mapTo(&w, QPoint(0, 0)), calendar->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << check->text().toStdString();
        const QRect inControl(calendar->mapTo(range, QPoint(0, 0)), calendar->size());
        EXPECT_TRUE(range->rect().contains(inControl)) << check->text().toStdString();
        EXPECT_EQ(calendar->parentWidget()->height(), range->height());
        check->click();
        EXPECT_FALSE(calendar->isVisible());
    }
    // The shared instance would otherwise live on into later tests, with its page and range as
    // they are now.
    frmSchedule::UnloadInstance();
}

TEST(ListSettingsInWindow, KeysAreUniqueAndGroupsHoldNoValue)
{
    bftest::TempDataRoot root;
    uListSettings list;
    EXPECT_TRUE(list.AddGroup("G", "Group"));
    // A key can be taken once, an item needs a group that exists, and an empty key is refused.
    // Each refusal is reported by returning false.
    EXPECT_FALSE(list.AddGroup("G", "Again"));
    EXPECT_FALSE(list.AddCheckItem("X", "Orphan", "NOGROUP", true));
    EXPECT_FALSE(list.AddCheckItem("", "No key", "G", true));
    EXPECT_TRUE(list.AddCheckItem("A", "Item", "G", true));
    EXPECT_TRUE(list.Value("A"));
    // A group is a heading and has no value, so setting one is refused and reading it gives false.
    EXPECT_FALSE(list.SetValue("G", true));
    EXPECT_FALSE(list.Value("G"));
    QStringList changed;
    QObject::connect(&list, &uListSettings::ValueChanged, [&](const QString& k, bool v) {
        changed << k + (v ? "=1" : "=0");
    });
    // The change is signalled once, with the new value, so the list holds the single entry "A=0".
    EXPECT_TRUE(list.SetValue("A", false));
    EXPECT_EQ(changed, QStringList{"A=0"});
    list.Clear();
    EXPECT_FALSE(list.Exists("A"));
    EXPECT_TRUE(list.AddGroup("G", "Group")) << "keys are free again after Clear";
}

TEST_F(ScheduleWindowTest, EveryControlOfTheLayoutStandsWholeInsideItsContainerAtTheSizeItOpens)
{
    namespace L = frmScheduleLayout;
    station.AddHour(kDay, 7, {20});
    frmSchedule& w = frmSchedule::Instance();
    // Works the layout out from the range control's measured sizes, so the expected window size
    // follows the fonts and style of the machine.
    const L::tyLayout layout =
        L::ComputeLayout(Twips::FromPixelsX(w.ctlDateRange->MinimumLayoutWidth()),
                         Twips::FromPixelsY(w.ctlDateRange->OpenHeight()));
    EXPECT_EQ(w.size(), QSize(Twips::ToPixelsX(layout.InnerWidth), Twips::ToPixelsY(layout.InnerHeight)));
    EXPECT_GE(layout.InnerWidth, L::DesignWidth);
    EXPECT_GE(layout.InnerHeight, L::DesignHeight);

    struct Table {
        const char* container;
        const Twips::tyPlace* places;
        std::size_t count;
    };
// Takes the length from the table itself, so an entry added to a table is checked without a change
// here.
#define TABLE(container, t) Table{container, t.data(), t.size()}
    const Table tables[] = {
        TABLE("frmSchedule", L::Window),          TABLE("fraSchedule", L::ScheduleSelector),
        TABLE("fraRemovePlayout", L::RemoveSelector), TABLE("picSchedulePage", L::SchedulePage),
        TABLE("fraScheduleOptions", L::ScheduleOptions), TABLE("picRemovePage", L::RemovePage),
        TABLE("fraRemoveOptions", L::RemoveOptions), TABLE("picLogsAvailable", L::LogsAvailable),
        TABLE("fraScheduleProgress", L::ScheduleProgress), TABLE("pnlAnimation", L::Animation),
    };
#undef TABLE
    int placed = 0;
    for (const Table& t : tables) {
        // The window is not its own child and cannot be looked up by name like the other
        // containers.
        QWidget* container = t.container == std::string("frmSchedule") ? static_cast<QWidget*>(&w)
                                                                       : w.findChild<QWidget*>(t.container);
        ASSERT_NE(container, nullptr) << t.container;
        for (std::size_t i = 0; i < t.count; ++i) {
            const Twips::tyPlace& p = t.places[i];
            // Looks at direct children only, so a control that ended up in a different container
            // is reported instead of being found deeper down.
            QWidget* c = container->findChild<QWidget*>(p.Name, Qt::FindDirectChildrenOnly);
            ASSERT_NE(c, nullptr) << t.container << " holds no " << p.Name;
            EXPECT_TRUE(container->rect().contains(c->geometry())) << p.Name << " stands outside " << t.container;
            // The table's place, but for what follows the range's measured width.
            const QString name(p.Name);
            // These four take their place or size from the measured width, so they are held to
            // standing inside their container but not to the table's exact numbers.
            const bool measured = name == "picLogsAvailable" || name == "ctlDateRange" || name == "tbsOverall" ||
                                  name == "fraScheduleProgress";
            if (!measured) {
                EXPECT_EQ(c->geometry(), Twips::Rect(p)) << p.Name;
            }
            ++placed;
        }
    }
    // Guards against tables that have become empty, for which the loops would pass without a
    // check. It has to be changed whenever a control is added or taken away.
    EXPECT_EQ(placed, 37);
    // The pages give their contents the room the tables count on.
    EXPECT_GE(Twips::FromPixelsX(w.tbsOverall->currentWidget()->width()), L::PageWidth);
    EXPECT_GE(Twips::FromPixelsY(w.tbsOverall->currentWidget()->height()), L::PageHeight);
    // The range and the log summary stand side by side whatever the range's width.
    EXPECT_LE(w.ctlDateRange->geometry().right(), w.picLogsAvailable->x());

    // Nothing overlaps, is cut off or has a caption wider than itself on either page, nor in
    // the progress frame, which covers the pages while it shows.
    w.DisplaySchedule();
    EXPECT_EQ(bftest::GeometryFaults(w), QStringList()) << "Schedule page";
    w.DisplayRemovePlayout();
    EXPECT_EQ(bftest::GeometryFaults(w), QStringList()) << "Remove page";
    // The frame is hidden while no run is going, so the test shows it by hand, with texts in its
    // labels, to have it measured as it looks during a run.
    w.fraScheduleProgress->show();
    w.fraScheduleProgress->raise();
    w.pnlAnimation->show();
    w.lblOverallProcess->setText("Scheduling Adverts");
    w.lblCurrentTask->setText("Finding last log item");
    EXPECT_EQ(bftest::GeometryFaults(*w.fraScheduleProgress), QStringList()) << "busy";
    EXPECT_TRUE(w.rect().contains(w.fraScheduleProgress->geometry()));
    // The frame must cover the pages exactly, so that none of their controls show beside it during
    // a run.
    EXPECT_EQ(w.fraScheduleProgress->geometry(), w.tbsOverall->geometry());
    w.fraScheduleProgress->hide();
    w.pnlAnimation->hide();
    frmSchedule::UnloadInstance();
}

TEST(ScheduleWindowLayout, TheWindowGrowsForAWideRangeOrATallCalendarAndNeverShrinks)
{
    namespace L = frmScheduleLayout;
    // Two measured sizes go in and a whole layout comes out, in twips. No window is needed, so the
    // sizes do not depend on the machine.
    struct Case {
        const char* name;
        qint32 rangeWidth, openHeight;
        L::tyLayout expected;
    };
    // A range of 4800 is 525 wider than the table's 4275, yet the window grows by 480, from 9900
    // to 10380, as 45 were to spare. Likewise a calendar 3105 taller adds 2520 to the height.
    // Smaller sizes give the table's own layout.
    for (const Case& c : {Case{"the layout table's own sizes", 4275, 1095, {9900, 5520, 6360, 7860}},
                          Case{"narrow range", 3000, 600, {9900, 5520, 6360, 7860}},
                          Case{"wide range", 4800, 1095, {10380, 5520, 6840, 8340}},
                          Case{"tall calendar", 4275, 4200, {9900, 8040, 6360, 7860}}}) {
        const L::tyLayout l = L::ComputeLayout(c.rangeWidth, c.openHeight);
        EXPECT_EQ(l.InnerWidth, c.expected.InnerWidth) << c.name;
        EXPECT_EQ(l.InnerHeight, c.expected.InnerHeight) << c.name;
        EXPECT_EQ(l.LogsLeft, c.expected.LogsLeft) << c.name;
        EXPECT_EQ(l.PagesWidth, c.expected.PagesWidth) << c.name;
    }
}

TEST_F(ScheduleWindowTest, PressingEitherButtonRunsItsActionOnItsPage)
{
    station.AddHour(kDay, 7, {20});
    struct Case {
        const char* name;
        bool schedulePage;
        QString asked;
    };
    // Remove has to come first, because the Schedule case takes the station database away and does
    // not put it back.
    for (const Case& c : {Case{"Remove", false, "Are you sure you want to remove the Adverts from the Scheduled Log?"},
                          Case{"Schedule", true, "You must select a valid Station Database"}}) {
        frmSchedule w;
        w.Load();
        setRange(w, 7, 7);
        if (c.schedulePage) {
            w.DisplaySchedule();
            // The run then stops at its first check past the range.
            Globals().gStationDatabase.reset();
        } else {
            // No is enough here: the question appearing proves that the button reached its action,
            // and the log stays as it is.
            root.Ui().QueueAnswer(platform::vbNo);
        }
        uHoverButton* button = c.schedulePage ? w.cmdSchedule : w.cmdRemoveFromPlayout;
        ASSERT_TRUE(button->isVisible()) << c.name;
        ASSERT_TRUE(button->isEnabled()) << c.name;
        const size_t before = root.Ui().Records().size();
        // A real mouse press instead of a call to the handler, so the test fails if the button is
        // covered, disabled or not connected.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // One press must bring up exactly one box; a handler connected twice would show here.
        ASSERT_EQ(root.Ui().Records().size(), before + 1) << c.name;
        EXPECT_EQ(root.Ui().Records().back().text, c.asked) << c.name;
        EXPECT_FALSE(w.Busy());
        EXPECT_TRUE(events().empty());
    }
}
