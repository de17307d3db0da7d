// A traffic manager's day: a contact and an advert made in their windows, the advert scheduled
// into a sample week by the schedule window, and its history on the advert's "Schedule" page.
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/directory/AdvertWindowHooks.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/reports/Report_FN.h"
#include "breakfill/reports/ScheduledLogCheckFN.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "controls/render/uHoverButton.h"
#include "services/ChildWindows.h"
#include "controls/render/uComboImageBox.h"
#include "controls/render/uDateRange.h"
#include "fixtures/AdvertWindowFixture.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QStyle>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using advtest::AdvertWindowTest;
using advtest::Engine;

namespace {

// The fixture's clock stands on Monday 1 January 2024.
const QDate kMonday(2024, 1, 1);

class AdvertEndToEnd : public AdvertWindowTest {
protected:
    void SetUp() override
    {
        AdvertWindowTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp leaves only that function, so it has to be
        // looked for here before the globals are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        AdvertWindowHooks::Install();
        auto user = Globals().gDirectory->NewEntry();
        user->SetLoginName("traffic");
        user->SetFullName("Traffic Manager");
        user->SetUnattendedLogIn(true);
        user->UserRights() = IUserRights(IUserRights::urAll);
        // The entry is saved before it is used to log in. LogInEntry answers 0 for success, which
        // is why the next check compares with 0 and not with true.
        ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *user));
        ASSERT_EQ(Globals().gDirectory->LogInEntry(user, 0, "Breakfill"), 0);
        auto settings = Globals().gStationDatabase->Settings();
        ASSERT_TRUE(QDir().mkpath(mRoot.File("AdvertLogs")));
        settings->SetAdvertsLogsDirectory(mRoot.File("AdvertLogs"));
        settings->Save();
        // Seven days from kMonday fill 1 to 7 January, so the Tuesday that two tests schedule lies
        // inside the week with its hours already laid out.
        ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), kMonday, 7).ok);
        AddCart("1001", "Bakery Spot");
    }
    void TearDown() override
    {
        // Deleting a window sends it no close event, so one left with unsaved edits cannot stop
        // the teardown with a question. The windows go before the base class takes down what they
        // stand on.
        for (QWidget* w : ChildWindows::OpenWindows())
            delete w;
        AdvertWindowTest::TearDown();
    }
    // Sends real key presses, so the window reacts as it does to typing. The keys go in at the
    // cursor without clearing what is there, and an empty text presses no key at all.
    static void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
};

TEST_P(AdvertEndToEnd, AContactAndAnAdvertMadeInTheWindowsAreScheduledAndShowTheirHistory)
{
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_TRUE(w);
    type(w->txtItemTitle, "Bread Week");

    // The new contact's window: filled and saved while the advert window waits for it.
    {
        // The answer is set up before the click, because the click returns only once the contact
        // window has been dealt with. The count checked after it proves that the window came up
        // exactly once.
        bftest::Answering<frmContact> fill([](frmContact& c) {
            EXPECT_EQ(ChildWindows::OpenWindowsOf<frmContact>().size(), 1);
            c.ctlContact->txtFullName()->setText("Sam Miller");
            c.ctlContact->txtCompany()->setFocus();
            QTest::keyClicks(c.ctlContact->txtCompany(), "Miller's Mill");
            c.cmdOK->click();
        });
        w->cmdAddNewContact->click();
        EXPECT_EQ(fill.shown, 1);
    }
    // The label joins name and company, which shows that the saved contact came back to the advert
    // window without being chosen again.
    EXPECT_EQ(w->lblContact->text(), "Sam Miller (Miller's Mill)");

    w->comboCategory->SetListIndex(3);
    type(w->txtHDRef[1], "1001");
    // The dates go in as text in the user's locale, for instance "01 January 2024" to "07 January
    // 2024" in English, so the control has to parse them as it would typed ones.
    w->ctlDateRange->txtStartDate()->setText(QLocale().toString(kMonday, "dd MMMM yyyy"));
    w->ctlDateRange->txtEndDate()->setText(QLocale().toString(kMonday.addDays(6), "dd MMMM yyyy"));
    w->cmdOK->click();
    ASSERT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    // Carries out deletions still pending from the click, so that a window closed by OK is gone
    // before the same advert is opened again further down.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The highest reference is taken as the advert just saved. With no advert in the table the
    // maximum is NULL, which turns into 0 and stops the test at the next line.
    const qint32 key = Scalar("SELECT MAX([Reference]) FROM [Adverts]").toInt();
    ASSERT_GT(key, 0);

    // Scheduled for the Tuesday by the schedule window.
    {
        // The schedule window lives on the stack, so it is destroyed at the end of this block,
        // before the log is counted and the advert window opens.
        frmSchedule schedule;
        schedule.Load();
        schedule.DisplaySchedule();
        // A tyDateTime is a day number and the seconds into that day. From 0 to 86399, which is 24
        // * 3600 - 1, covers the Tuesday up to 23:59:59 and nothing of the Wednesday.
        tyDateTime start{cTimeFunctions::DayFromDate(kMonday.addDays(1)), 0};
        tyDateTime end{start.Date, 86399};
        schedule.ctlDateRange->SetStartDate(start);
        schedule.ctlDateRange->SetEndDate(end);
        // A click on a disabled button does nothing, so without this check a refused date range
        // would show up later as a puzzling count of 0.
        ASSERT_TRUE(schedule.cmdSchedule->isEnabled());
        QTest::mouseClick(schedule.cmdSchedule, Qt::LeftButton, {}, schedule.cmdSchedule->rect().center());
    }
    const qint64 pushed = Scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=4 AND [ItemNumber]=?", {key}).toLongLong();
    EXPECT_EQ(pushed, 24) << "one play an hour, every hour of the day";

    frmAdvert* again = BreakfillFN::ShowAdvertWindowForKey(key);
    ASSERT_TRUE(again);
    again->tbsDetails->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(again->StatusBar1->PanelText(2), "Play Count : 24 ");
    // The Tuesday's row shows one play in each hour.
    QTableWidget* grid = again->grdLog;
    // Row 0 is passed over, and the date is looked for inside the label, which may hold more text
    // than the date. If no row matches, -1 remains and the assertion after the loop stops the
    // test.
    int tuesday = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text().contains(QLocale().toString(kMonday.addDays(1), QLocale::ShortFormat)))
            tuesday = r;
    ASSERT_GT(tuesday, 0);
    // Column 0 holds the date, so column c stands for hour c - 1: column 1 is midnight and column
    // 24 is 23:00.
    for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(grid->item(tuesday, c)->text(), "1") << c;
}

TEST_P(AdvertEndToEnd, TheSampleWeekIsARealWeeksLogForTheCheckAndTheHistories)
{
    ScheduledLogCheckFN::State week;
    const qint32 monday = cTimeFunctions::DayFromDate(kMonday);
    week.PeriodStart = cTimeFunctions::MakeDateTime(monday, 0);
    week.PeriodEnd = cTimeFunctions::MakeDateTime(monday + 6, 86399);
    // Runs the check afresh at each call, so the second call sees the log as the scheduling run
    // left it. The problems come back as one text, one to a line, so a failure prints them and an
    // empty text means none.
    const auto problems = [&] {
        QStringList found;
        for (const ScheduledLogCheckFN::Row& r : ScheduledLogCheckFN::Run(*Globals().gStationDatabase, week, cTimeFunctions::NowDateTime()))
            found << r.HourText + " " + r.Reason;
        return found.join("\n").toStdString();
    };
    // No hour short, no cart missing.
    EXPECT_EQ(problems(), "");
    // Every song and link names its cart, its number and the scheduler's reference.
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=7").toInt(), 168 * 15);
    // Counts rows that lack at least one of the three values. COALESCE turns NULL into '' or 0,
    // since a plain comparison with NULL is never true and would let such a row go uncounted.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType] IN (3,7) AND (COALESCE([HDReference],'')='' OR "
                     "COALESCE([CrvSchedulerReference],'')='' OR COALESCE([ItemNumber],0)=0)").toInt(), 0);

    // A song's history counts its plays: the rows carry what the history reads.
    const qint32 plays = Scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=7 AND [ItemNumber]=1").toInt();
    ASSERT_GT(plays, 7);
    QTableWidget songGrid(1, 25);
    double reference = 0;
    Report_FN::FillItemHistoryGrid(Globals().gAdvertDatabase->Connection(), &songGrid, nullptr, nullptr, Report_FN::ihkSong, 1,
                                   true, reference, 0, false, false, 0, 0);
    // Adds up the hour cells of all rows. A cell that spans several columns is not one hour's
    // count and is left out, as is a place without an item.
    int counted = 0;
    for (int r = 1; r < songGrid.rowCount(); ++r)
        for (int c = 1; c <= 24; ++c)
            if (songGrid.item(r, c) && songGrid.columnSpan(r, c) == 1)
                counted += songGrid.item(r, c)->text().toInt();
    EXPECT_EQ(counted, plays);

    // An advert scheduled into the week by a run shows its hours, and the week still checks clean.
    cAdvert a;
    a.SetItemTitle("Bread Week");
    a.SetContactReference(mContact);
    a.SetCategory(1);
    a.SetHDReference(1, "1001");
    a.SetStartDate(monday);
    // The end date is a day number with a fraction: monday + 6 is the Sunday, and 86399 / 86400 of
    // a day takes it to the last second.
    a.SetEndDate(monday + 6 + 86399.0 / 86400.0);
    // Days count from 1 and hours from 0. All 7 * 24 = 168 cells ask for one play, so the 24 found
    // later show that the run kept to its one day.
    for (int d = 1; d <= 7; ++d)
        for (int h = 0; h < 24; ++h)
            a.SetRequestedPlays(d, h, "1");
    // The save comes before the run because the schedule window reads adverts from the database,
    // and a.Reference() is used as the key from here on.
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    {
        frmSchedule schedule;
        schedule.Load();
        schedule.DisplaySchedule();
        tyDateTime from{monday + 1, 0};
        tyDateTime to{monday + 1, 86399};
        schedule.ctlDateRange->SetStartDate(from);
        schedule.ctlDateRange->SetEndDate(to);
        ASSERT_TRUE(schedule.cmdSchedule->isEnabled());
        QTest::mouseClick(schedule.cmdSchedule, Qt::LeftButton, {}, schedule.cmdSchedule->rect().center());
    }
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM [Log] WHERE [ItemType]=4 AND [ItemNumber]=?", {a.Reference()}).toInt(), 24);
    EXPECT_EQ(problems(), "");
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    ASSERT_TRUE(w);
    w->tbsDetails->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(w->StatusBar1->PanelText(2), "Play Count : 24 ");
    int tuesday = -1;
    for (int r = 1; r < w->grdLog->rowCount(); ++r)
        if (w->grdLog->item(r, 0) && w->grdLog->item(r, 0)->text().contains(QLocale().toString(kMonday.addDays(1), QLocale::ShortFormat)))
            tuesday = r;
    ASSERT_GT(tuesday, 0);
    for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(w->grdLog->item(tuesday, c)->text(), "1") << "hour " << c - 1;
}

TEST_P(AdvertEndToEnd, TheSchedulePageKeepsItsHeadingOpensAtTheFirstWeekWithPlaysAndShowsDatesWhole)
{
    cAdvert a;
    a.SetItemTitle("Bread Week");
    a.SetContactReference(mContact);
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    // Played two weeks after today (Monday 1 January), on Tuesday 16 January.
    const double tuesday = cTimeFunctions::DayFromDate(kMonday.addDays(15));
    // The day number takes the hour as a fraction, so 9 / 24.0 = 0.375 is nine o'clock. Hour 10 is
    // listed twice to give one cell a count of 2, by which the row is found below.
    for (int hour : {9, 10, 10, 17})
        Exec("INSERT INTO [Log] ([CrvSchedulerReference],[ItemType],[ItemNumber],[EstimatedStartDateTime]) VALUES (?,4,?,?)",
             {QString::number(100 + hour), a.Reference(), tuesday + hour / 24.0});
    frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(a.Reference());
    ASSERT_TRUE(w);
    w->tbsDetails->setCurrentIndex(0);
    QApplication::processEvents();
    QTableWidget* grid = w->grdLog;
    // Row positions and column widths are measured further down, and they mean something only once
    // the grid is laid out on screen.
    ASSERT_TRUE(grid->isVisible());

    // The heading stands over the columns, whichever rows are in view.
    QHeaderView* heading = grid->horizontalHeader();
    EXPECT_TRUE(heading->isVisible());
    ASSERT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Date:");
    for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), QString::number(c - 1));
    EXPECT_NE(grid->rowAt(1), 0) << "the heading is no row that scrolls";

    // It opens at the week of the first play.
    const int top = grid->rowAt(1);
    // rowAt(1) is the row at the top of the visible part. It would be 0 if the grid had not
    // scrolled and -1 if no row were there, and both are refused.
    ASSERT_GT(top, 0);
    // Fourteen days after kMonday is Monday 15 January, the week that holds the Tuesday played. A
    // missing item compares as an empty text, so it fails the check without crashing.
    EXPECT_EQ((grid->item(top, 1) ? grid->item(top, 1)->text() : QString()).toStdString(),
              ("Week beginning : " + QLocale().toString(kMonday.addDays(14), QLocale::LongFormat)).toStdString());
    // Column 11 is hour 10, the one with two plays, so a "2" there marks the Tuesday's row.
    // Columns 10 and 18 are hours 9 and 17 in the same row.
    int played = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->item(r, 11) && grid->item(r, 11)->text() == "2")
            played = r;
    ASSERT_GT(played, 0);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(played, 11)))) << "the plays are in view";
    EXPECT_EQ(grid->item(played, 10)->text(), "1");
    EXPECT_EQ(grid->item(played, 18)->text(), "1");

    // Every date whole in its column, the hours still side by side across the grid.
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    // Counts the labels that were measured. The loop would pass without checking anything if no
    // row had a date, so at least a week's worth is required after it.
    int dates = 0;
    for (int r = 1; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* label = grid->item(r, 0);
        if (!label || label->text().isEmpty())
            continue;
        ++dates;
        // The text needs its own width plus the margin on both sides. In a narrower column Qt
        // would cut it short with an ellipsis.
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()) + margin, grid->columnWidth(0))
            << label->text().toStdString();
    }
    EXPECT_GE(dates, 7);
    // The right edge of the last hour has to lie within the viewport, so the whole day can be read
    // without scrolling sideways.
    EXPECT_LE(grid->columnViewportPosition(24) + grid->columnWidth(24), grid->viewport()->width());
    EXPECT_GE(grid->columnWidth(1), QFontMetrics(heading->font()).horizontalAdvance("23"));
}

TEST_P(AdvertEndToEnd, TheEditButtonOpensTheCartInTheCartEditor)
{
    // The rights given in SetUp do not name any carts, so the range 1 to 9999 is added for the
    // user who opens them here.
    Globals().gDirectory->CurrentUser()->CartRights().AddRange(1, 9999);
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    AudioEditor_FN::SetHost(host);
    // Asked before a window opens, so the second case has an expected number that does not come
    // from the window under test.
    const QString nextFree = Globals().gPlayoutSystemAudio->NextFreeCart(QString(), 0);
    ASSERT_FALSE(nextFree.isEmpty());
    // A cart with audio, and an empty box, which takes the next free cart: a new, empty cart
    // opens in the editor for it.
    struct Case { QString typed, cart, caption; };
    for (const Case& c : {Case{"1001", "1001", "Cart 1001 - Bakery Spot"}, Case{"", nextFree, "Cart " + nextFree + " - "}}) {
        frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
        ASSERT_NE(w, nullptr);
        // Box 2 is empty and its button is off, while the button of box 1 must be on even when its
        // box is empty, as the second case needs.
        EXPECT_FALSE(w->cmdEditCart[2]->isEnabled());
        type(w->txtHDRef[1], c.typed);
        ASSERT_TRUE(w->cmdEditCart[1]->isEnabled()) << c.cart.toStdString();
        QTest::mouseClick(w->cmdEditCart[1], Qt::LeftButton);
        EXPECT_EQ(w->txtHDRef[1]->text(), c.cart);
        // The slot is fetched anew in each pass. Slot 1 is expected both times because the editors
        // are closed at the end of the pass.
        const AudioEditor_FN::tySlot slot = AudioEditor_FN::Slot(1);
        EXPECT_TRUE(slot.InUse) << c.cart.toStdString();
        EXPECT_EQ(slot.CartReference, c.cart);
        ASSERT_NE(slot.Editor, nullptr);
        EXPECT_TRUE(slot.Editor->isVisible());
        EXPECT_EQ(slot.Editor->windowTitle().toStdString(), c.caption.toStdString());
        EXPECT_EQ(slot.Editor->Model().CurrentCart, c.cart);
        AudioEditor_FN::CloseAudioEditors();
        CloseAdvertWindows();
    }
    EXPECT_FALSE(Globals().gPlayoutSystemAudio->CartExists(nextFree)) << "nothing is stored until the editor saves";
    // The host is held outside the test and would still point into this test's folder for whatever
    // runs next, so it is reset.
    AudioEditor_FN::SetHost({});
}

TEST_P(AdvertEndToEnd, ImportAudioAsksBeforeReplacingTheMainCartsAudio)
{
    QStringList imported;
    // The hooks are shared by all advert windows. The old set is kept and put back at the end,
    // because the new one refers to a local list that dies with this test.
    const frmAdvert::Hooks before = frmAdvert::CurrentHooks();
    frmAdvert::Hooks hooks = before;
    hooks.importIntoCart = [&](const QString& cart, QWidget*) {
        imported << cart;
        return true;
    };
    frmAdvert::SetHooks(hooks);
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->cmdImportAudio->isEnabled());
    type(w->txtHDRef[1], "1001");
    // The question comes up during the click, so its answer has to be queued first.
    mRoot.Ui().QueueAnswer(platform::vbNo);
    QTest::mouseClick(w->cmdImportAudio, Qt::LeftButton);
    EXPECT_TRUE(imported.isEmpty()) << "No keeps the cart's audio";
    EXPECT_EQ(mRoot.Ui().Messages().last(), "That cart already contains 'Bakery Spot'.\n\nAre you sure you want to replace it?");
    mRoot.Ui().QueueAnswer(platform::vbYes);
    QTest::mouseClick(w->cmdImportAudio, Qt::LeftButton);
    EXPECT_EQ(imported, QStringList{"1001"});
    frmAdvert::SetHooks(before);
}

// A TEST_P body runs only for the values listed here, and Sqlite is the one engine given.
INSTANTIATE_TEST_SUITE_P(Engines, AdvertEndToEnd, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
