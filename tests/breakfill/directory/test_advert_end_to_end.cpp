// A traffic manager's day: a contact and an advert made in their windows, the advert scheduled
// into a sample week by the schedule window, and its history on the advert's "Schedule" page.
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/directory/AdvertWindowHooks.h"
#include "breakfill/directory/frmContact.h"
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
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"

#include <QApplication>
#include <QDir>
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
        if (IsSkipped() || HasFatalFailure())
            return;
        AdvertWindowHooks::Install();
        auto user = Globals().gDirectory->NewEntry();
        user->SetLoginName("traffic");
        user->SetFullName("Traffic Manager");
        user->SetUnattendedLogIn(true);
        user->UserRights() = IUserRights(IUserRights::urAll);
        ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *user));
        ASSERT_EQ(Globals().gDirectory->LogInEntry(user, 0, "Breakfill"), 0);
        auto settings = Globals().gStationDatabase->Settings();
        ASSERT_TRUE(QDir().mkpath(mRoot.File("AdvertLogs")));
        settings->SetAdvertsLogsDirectory(mRoot.File("AdvertLogs"));
        settings->Save();
        ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, kMonday, 7).ok);
        AddCart("1001", "Bakery Spot");
    }
    void TearDown() override
    {
        for (QWidget* w : ChildWindows::OpenWindows())
            delete w;
        AdvertWindowTest::TearDown();
    }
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
    EXPECT_EQ(w->lblContact->text(), "Sam Miller (Miller's Mill)");

    w->comboCategory->SetListIndex(3);
    type(w->txtHDRef[1], "1001");
    w->ctlDateRange->txtStartDate()->setText(QLocale().toString(kMonday, "dd MMMM yyyy"));
    w->ctlDateRange->txtEndDate()->setText(QLocale().toString(kMonday.addDays(6), "dd MMMM yyyy"));
    w->cmdOK->click();
    ASSERT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint32 key = Scalar("SELECT MAX([Reference]) FROM [Adverts]").toInt();
    ASSERT_GT(key, 0);

    // Scheduled for the Tuesday by the schedule window.
    {
        frmSchedule schedule;
        schedule.Load();
        schedule.DisplaySchedule();
        tyDateTime start{cTimeFunctions::DayFromDate(kMonday.addDays(1)), 0};
        tyDateTime end{start.Date, 86399};
        schedule.ctlDateRange->SetStartDate(start);
        schedule.ctlDateRange->SetEndDate(end);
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
    int tuesday = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text().contains(QLocale().toString(kMonday.addDays(1), QLocale::ShortFormat)))
            tuesday = r;
    ASSERT_GT(tuesday, 0);
    for (int c = 1; c <= 24; ++c)
        EXPECT_EQ(grid->item(tuesday, c)->text(), "1") << c;
}

TEST_P(AdvertEndToEnd, TheEditButtonOpensTheCartInTheCartEditor)
{
    Globals().gDirectory->CurrentUser()->CartRights().AddRange(1, 9999);
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    AudioEditor_FN::SetHost(host);
    frmAdvert* w = BreakfillFN::ShowNewAdvertWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmdEditCart[2]->isEnabled());
    type(w->txtHDRef[1], "1001");
    ASSERT_TRUE(w->cmdEditCart[1]->isEnabled());
    QTest::mouseClick(w->cmdEditCart[1], Qt::LeftButton);
    const AudioEditor_FN::tySlot slot = AudioEditor_FN::Slot(1);
    EXPECT_TRUE(slot.InUse);
    EXPECT_EQ(slot.CartReference, "1001");
    ASSERT_NE(slot.Editor, nullptr);
    EXPECT_EQ(slot.Editor->windowTitle(), "Cart 1001 - Bakery Spot");
    AudioEditor_FN::CloseAudioEditors();
    AudioEditor_FN::SetHost({});
}

TEST_P(AdvertEndToEnd, ImportAudioAsksBeforeReplacingTheMainCartsAudio)
{
    QStringList imported;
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
    mRoot.Ui().QueueAnswer(platform::vbNo);
    QTest::mouseClick(w->cmdImportAudio, Qt::LeftButton);
    EXPECT_TRUE(imported.isEmpty()) << "No keeps the cart's audio";
    EXPECT_EQ(mRoot.Ui().Messages().last(), "That cart already contains 'Bakery Spot'.\n\nAre you sure you want to replace it?");
    mRoot.Ui().QueueAnswer(platform::vbYes);
    QTest::mouseClick(w->cmdImportAudio, Qt::LeftButton);
    EXPECT_EQ(imported, QStringList{"1001"});
    frmAdvert::SetHooks(before);
}

INSTANTIATE_TEST_SUITE_P(Engines, AdvertEndToEnd, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
