// Pictures of the contact window, the contact chooser, the advert log viewer and the break
// finder over a sample week after a scheduling run. Under ctest they go to a temporary
// folder; tests/screenshot-traffic-windows.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/directory/AdvertWindowHooks.h"
#include "breakfill/directory/ContactWindowsFN.h"
#include "breakfill/directory/frmChooseContact.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/scheduling/ScheduleRun.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "services/ChildWindows.h"
#include "fixtures/AdvertWindowFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/dirctl/uContact.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/IStationDatabaseSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/ShotFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using advtest::AdvertWindowTest;
using advtest::Engine;

namespace {

// 1 January 2024 is a Monday, so the seven days counted from it run Monday to Sunday. The sample
// week, the advert dates, the scheduling run and the log day are all worked out from this date and
// must move together.
const QDate kMonday(2024, 1, 1);

// A failed ASSERT here leaves only this function: the test is marked as failed, but the caller
// goes on to its next picture.
void Save(QWidget& w, const QString& folder, const QString& name)
{
    w.show();
    // Showing only queues layout and paint events, so they are handled before the grab.
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_TRUE(image.save(folder + "/" + name)) << name.toStdString();
    std::printf("saved %s\n", qPrintable(folder + "/" + name));
}

class TrafficWindowShots : public AdvertWindowTest {};

TEST_P(TrafficWindowShots, PicturesOfTheWindows)
{
    // Declared in the test body so that it lasts to the end: a QTemporaryDir removes its folder
    // when it is destroyed.
    QTemporaryDir fallback;
    const QString folder = bftest::ShotFolder(fallback);
    AdvertWindowHooks::Install();
    ASSERT_TRUE(QDir().mkpath(mRoot.File("AdvertLogs")));
    auto settings = Globals().gStationDatabase->Settings();
    settings->SetAdvertsLogsDirectory(mRoot.File("AdvertLogs"));
    settings->Save();
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), kMonday, 7).ok);
    AddCart("1001", "Bakery Spot");
    AddCart("1002", "Garage Spot");
    const char* const titles[] = {"Bread Week", "Winter Tyres"};
    // The first pass gives "Bread Week" cart 1001 and one play an hour, the second "Winter Tyres"
    // cart 1002 and two plays an hour.
    for (int i = 0; i < 2; ++i) {
        cAdvert a;
        a.SetItemTitle(titles[i]);
        a.SetContactReference(mContact);
        a.SetCategory(2);
        a.SetHDReference(1, i == 0 ? "1001" : "1002");
        a.SetStartDate(cTimeFunctions::DayFromDate(kMonday));
        // The fraction stretches the end into the last day: 0.99999 of 86400 seconds is about
        // 86399, just before midnight.
        a.SetEndDate(cTimeFunctions::DayFromDate(kMonday.addDays(6)) + 0.99999);
        // Plays are asked for in the 14 hours from 6 to 19, on each of days 1 to 7, which makes 98
        // a week for the first advert and 196 for the second. The other hours get an empty string,
        // not a zero.
        for (int d = 1; d <= 7; ++d)
            for (int h = 0; h < 24; ++h)
                a.SetRequestedPlays(d, h, h >= 6 && h <= 19 ? QString::number(i + 1) : QString());
        ASSERT_TRUE(Adverts().SaveAdvert(&a));
    }
    ScheduleRun::Request r;
    // The second field counts seconds into the day, so 86399 is 23:59:59 and the run covers the
    // whole of the last day.
    r.Start = tyDateTime{cTimeFunctions::DayFromDate(kMonday), 0};
    r.End = tyDateTime{cTimeFunctions::DayFromDate(kMonday.addDays(6)), 86399};
    ASSERT_TRUE(ScheduleRun::RunScheduling(r, nullptr).Succeeded());

    frmBreakFinder breaks;
    breaks.show();
    breaks.FindBreaks(0);
    Save(breaks, folder, "frmBreakFinder-breaks.png");
    frmBreakFinder adverts;
    adverts.show();
    adverts.FindBreaks(1);
    adverts.chkUseColours->click();
    Save(adverts, folder, "frmBreakFinder-adverts-busy.png");

    frmAdLogViewer viewer;
    // Tuesday at 8 * 3600 = 28800 seconds, which is 08:00 and so within the hours that have
    // requested plays.
    viewer.DisplayLog(tyDateTime{cTimeFunctions::DayFromDate(kMonday.addDays(1)), 8 * 3600});
    Save(viewer, folder, "frmAdLogViewer.png");

    auto entry = Globals().gDirectory->Entry(mContact);
    entry->SetAddress("12 Mill Lane\nMarket Town");
    entry->SetPhone(1, "01234 567890");
    ASSERT_TRUE(Globals().gDirectory->SaveEntry(mContact, *entry));
    // The entry is fetched from the directory again after the save, instead of handing over the
    // local one edited above.
    frmContact* contact = ContactWindowsFN::ShowContactWindow(Globals().gDirectory->Entry(mContact), true);
    ASSERT_TRUE(contact);
    // At the size it opens with, not a size chosen for the picture.
    Save(*contact, folder, "frmContact-general.png");
    contact->ctlContact->tabPages()->setCurrentIndex(frmContact::AdvertsPage);
    Save(*contact, folder, "frmContact-adverts.png");
    delete contact;

    frmChooseContact chooser;
    Save(chooser, folder, "frmChooseContact.png");
}

INSTANTIATE_TEST_SUITE_P(Windows, TrafficWindowShots, ::testing::Values(Engine::Sqlite), advtest::EngineName);

} // namespace
