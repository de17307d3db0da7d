/*
 * Checks which View menu items a core object supplies, how it settles the computer's system number
 * and when an item counts as played recently. A fake playout system supplies the data folder and
 * the number and records the checks made on it. The chosen menu source decides the folder, and
 * CheckCoreSettings prepares the list there before ViewMenuItems reads it. The current profile
 * folder is held in globals outside the core, which creating a core sets.
 */
#include "core/settings/CorvaneCore4.h"
#include "core/settings/CrvCoreGlobals.h"
#include "core/settings/cCrvCore4.h"
#include "fixtures/CoreFixtures.h"
#include "platform/base/Clock.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

using coretest::FakePlayoutSystem;

namespace {

// The data folder is set before the core gets the fake, and the profile is loaded last. The test
// shares the fake with the core, so it can still change the number or the answer after
// construction.
struct Core {
    std::shared_ptr<FakePlayoutSystem> playout = std::make_shared<FakePlayoutSystem>();
    cCrvCore4 core;
    explicit Core(const QString& mainPath)
    {
        playout->MainPath = mainPath;
        core.SetPlayoutSystem(playout);
        core.Settings().LoadProfile("Studio");
    }
};

} // namespace

TEST(cCrvCore4, CreationPointsAtProfile1)
{
    bftest::TempDataRoot root;
    cCrvCore4 core;
    EXPECT_EQ(CrvCoreGlobals().gProfileFolder, CrvCorePaths::ProfileFolder("Profile1"));
    EXPECT_TRUE(core.Settings().AllowStationDatabaseSettings());
    bool silent = true;
    EXPECT_FALSE(core.CheckCoreSettings(silent));
    EXPECT_FALSE(core.CanEditHDItem("42", true));
    IHardDiskItem item;
    EXPECT_FALSE(core.CheckHDPlayedRecently(&item));
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}

TEST(cCrvCore4, LocalSourceGetsTheDefaultItemsOnceAndCopiesNothing)
{
    bftest::TempDataRoot root;
    Core c(root.File("data"));
    c.core.Settings().SetViewMenuSource(vmsLocal);
    bool silent = true;
    ASSERT_TRUE(c.core.CheckCoreSettings(silent));
    const tyViewItemList items = c.core.ViewMenuItems();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[1].ViewName, "Contact Details");
    EXPECT_EQ(items[1].Location, CrvCorePaths::ProfileFolder("Studio") + "/HTMLDocs/ContactDetails.htm");
    EXPECT_EQ(items[4].ViewType, vitSeparator);
    EXPECT_EQ(items[5].Location, cCrvCore4::MakerWebsite);
    EXPECT_TRUE(QDir(CrvCorePaths::ProfileFolder("Studio") + "/HTMLDocs").exists());

    // An existing list is never touched.
    ASSERT_TRUE(CorvaneCore4::SaveViewItems(CrvCoreGlobals().gProfileFolder, {{}, {vitLocation, "Mine", "http://m"}}));
    ASSERT_TRUE(c.core.CheckCoreSettings(silent));
    // The saved list has two entries, an empty one and "Mine"; a rewrite with the defaults would
    // give six.
    EXPECT_EQ(c.core.ViewMenuItems().size(), 2u);
}

TEST(cCrvCore4, SharedSourceCopiesTheDocumentsWithoutOverwriting)
{
    bftest::TempDataRoot root;
    Core c(root.File("data"));
    QDir().mkpath(root.File("data"));
    c.core.Settings().SetViewMenuSource(vmsShared);
    const QString common = CrvCorePaths::CommonDataFolder() + "/HTMLDocs";
    ASSERT_TRUE(bftest::WriteFile(common + "/StationInfo.htm", "common"));
    ASSERT_TRUE(bftest::WriteFile(common + "/sub/WhatsOn.htm", "sub"));
    // StationInfo.htm exists on both sides, so its text shows whether the copy overwrote it;
    // sub/WhatsOn.htm is only in the common folder and shows that subfolders are copied.
    ASSERT_TRUE(bftest::WriteFile(root.File("data/HTMLDocs/StationInfo.htm"), "mine"));
    bool silent = true;
    ASSERT_TRUE(c.core.CheckCoreSettings(silent));
    EXPECT_EQ(bftest::ReadFile(root.File("data/HTMLDocs/StationInfo.htm")), "mine");
    EXPECT_EQ(bftest::ReadFile(root.File("data/HTMLDocs/sub/WhatsOn.htm")), "sub");
    EXPECT_EQ(c.core.ViewMenuItems().size(), 6u);
    EXPECT_EQ(c.core.ViewMenuItems()[1].Location, root.File("data") + "/HTMLDocs/ContactDetails.htm");
}

TEST(cCrvCore4, SourceWithoutAFolderIsRefusedAndWritesNothing)
{
    bftest::TempDataRoot root;
    Core c(root.File("data"));
    c.core.Settings().SetViewMenuSource(vmsStationDatabase);
    bool silent = false;
    // The result stays true: the refused source costs a message and the View items, while the
    // number check still runs once.
    EXPECT_TRUE(c.core.CheckCoreSettings(silent));
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages().front().contains("no folder"));
    // An empty folder name joined with "/HTMLDocs" would be a path at the root of the file system.
    EXPECT_FALSE(QFileInfo::exists("/HTMLDocs"));
    EXPECT_FALSE(QFileInfo::exists("/ViewItems.ini"));
    EXPECT_EQ(c.playout->Checks, 1);
    EXPECT_TRUE(c.core.ViewMenuItems().empty());
}

TEST(cCrvCore4, SystemNumberCheckDecidesTheResult)
{
    bftest::TempDataRoot root;
    // Braces are needed: Core c(QString()) would declare a function.
    Core c{QString()};
    c.playout->Number = 3;
    bool silent = true;
    c.playout->CheckAnswer = 7;
    EXPECT_TRUE(c.core.CheckCoreSettings(silent));
    EXPECT_EQ(c.playout->Number, 7);
    EXPECT_TRUE(c.playout->LastSilent);
    // An answer of 0 is a failed check: the result is false and the 7 from before is kept.
    c.playout->CheckAnswer = 0;
    EXPECT_FALSE(c.core.CheckCoreSettings(silent));
    EXPECT_EQ(c.playout->Number, 7);
    // Data path 1 empty: no View items work at all.
    EXPECT_FALSE(QFileInfo::exists(CorvaneCore4::ViewItemsFile(CrvCoreGlobals().gProfileFolder)));
}

TEST(cCrvCore4, ViewMenuItemsBySource)
{
    bftest::TempDataRoot root;
    cCrvCore4 core;
    core.Settings().LoadProfile("Studio");
    core.Settings().SetViewMenuSource(vmsLocal);
    // No list was prepared here, yet the local source still supplies one item, while the shared
    // source supplies none.
    EXPECT_EQ(core.ViewMenuItems().size(), 1u);
    core.Settings().SetViewMenuSource(vmsShared);
    EXPECT_TRUE(core.ViewMenuItems().empty());
}

TEST(cCrvCore4, PlayedRecentlyOnThisComputerWithinTheWindow)
{
    bftest::TempDataRoot root;
    const QDateTime now(QDate(2027, 1, 4), QTime(12, 0, 0));
    platform::Clock::Install(std::make_shared<platform::FixedClock>(now));
    struct Case { const char* name; qint32 mode; qint32 duration; qint64 ago; const char* system; float length; bool recent; };
    // Mode 2 takes the duration as seconds, mode 1 as a multiple of the item's length, and mode 0
    // marks nothing. The limit itself is outside: 3 x 180 = 540, so a play 539 s ago is recent and
    // one 540 s ago is not. The play must also carry this computer's number, 1.
    const Case cases[] = {
        {"fixed, just inside", 2, 3600, 3599, "1", 0, true},
        {"fixed, at the edge", 2, 3600, 3600, "1", 0, false},
        {"fixed, other computer", 2, 3600, 10, "2", 0, false},
        {"multiple of 180 s", 1, 3, 539, "1", 180, true},
        {"multiple, past it", 1, 3, 540, "1", 180, false},
        {"no marking", 0, 3600, 10, "1", 0, false},
    };
    for (const Case& k : cases) {
        Core c{QString()};
        c.playout->Number = 1;
        c.core.Settings().SetAudiowallDisplayRecentPlaysMode(k.mode);
        c.core.Settings().SetAudiowallDisplayRecentPlaysDuration(k.duration);
        IHardDiskItem item;
        item.SetLength(k.length);
        item.AddPlay(cTimeFunctions::QDateTimeToDate(now.addSecs(-k.ago)), k.system);
        EXPECT_EQ(c.core.CheckHDPlayedRecently(&item), k.recent) << k.name;
        // With system number 0 even the recent cases turn false.
        c.playout->Number = 0;
        EXPECT_FALSE(c.core.CheckHDPlayedRecently(&item)) << k.name;
    }
    // The clock is shared by the whole process, so it is taken out again. The checks above are
    // EXPECTs, which do not leave the test, so a failed case still gets here.
    platform::Clock::Install(nullptr);
}
