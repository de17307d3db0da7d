/*
 * Checks the splash screen, from its helper functions up to a window that is loaded twice. The
 * helpers turn system version data into text, step a colour and place an icon. The window tests
 * then drive the icon row, status text and product name through loading and unloading, which
 * resets the row but not the memory that the name has already faded.
 */
#include "breakfill/shell/SplashFN.h"
#include "breakfill/shell/frmSplash.h"
#include "tests/support/TestEnvironment.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(Splash, WindowsNamesFromTheVersionRecord)
{
    // The last number separates systems that share a version: with 6.1, 1 gives Windows 7 and 3
    // gives Windows Server 2008 R2. Unmatched versions, such as 2, 10, 0, give plain Platform.
    const std::tuple<quint32, quint32, quint32, quint32, const char*> cases[] = {
        {2, 6, 1, 1, "Windows 7"},       {2, 6, 1, 3, "Windows Server 2008 R2"}, {2, 3, 51, 1, "Windows NT v3.51"},
        {1, 4, 90, 1, "Platform"},       {1, 4, 10, 1, "Windows 98"},            {2, 5, 0, 1, "Windows 2000"},
        {2, 5, 1, 1, "Windows XP/2003"}, {2, 6, 0, 2, "Windows Server 2008"},    {2, 10, 0, 1, "Platform"},
    };
    for (const auto& [id, major, minor, type, name] : cases)
        EXPECT_EQ(SplashFN::PlatformName(id, major, minor, type), name) << name;
}

TEST(Splash, ServicePackTextEndsAtTheNulAndTheComma)
{
    // Text counts only up to a NUL, and a comma before it cuts it shorter. Without a NUL the
    // result is empty.
    const std::pair<QString, QString> cases[] = {
        {QString("Service Pack 3, v.5512") + QChar(0) + "junk", "Service Pack 3"},
        {QString("Service Pack 1") + QChar(0), "Service Pack 1"},
        {"", ""},
        {"No terminator", ""},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(SplashFN::ServicePackText(raw), expected);
}

TEST(Splash, FadeReachesItsTargetInFortyThreeSteps)
{
    quint32 colour = 0xFFFFFF;
    int steps = 0;
    // FadeStep changes the colour in place; the call that returns false ends the loop and is not
    // counted. Each channel falls from 255 to 43.
    while (SplashFN::FadeStep(colour))
        ++steps;
    EXPECT_EQ(steps, 43);
    EXPECT_EQ(colour, 0x2B2B2Bu);
}

TEST(Splash, IconRowFollowsTheNumberOfIconsAndIgnoresOtherIndexes)
{
    bftest::TempDataRoot root;
    frmSplash w;
    w.LoadWindow();
    EXPECT_EQ(w.NumberIcons(), 0);
    const int bare = w.height();
    w.SetNumberIcons(3);
    EXPECT_GT(w.height(), bare);
    w.SetIconInfo(1, "local", "Local Settings");
    w.SetIconInfo(2, "playout", "Audio Systems");
    w.SetIconInfo(3, "security", "User Security");
    EXPECT_EQ(w.LastIconChangedIndex(), 3);
    w.SetNumberIcons(2);
    EXPECT_FALSE(w.IconVisible(3));
    EXPECT_EQ(w.IconKey(2), "playout") << "icons within the row keep their pictures";
    w.SetIconInfo(3, "securityon", "User Security");
    EXPECT_EQ(w.LastIconChangedIndex(), 3) << "unchanged by an index outside the row";
    // An unknown picture key leaves the old picture in place, but the caption and the last changed
    // index still move on.
    w.SetIconInfo(2, "nosuchkey", "Audio");
    EXPECT_EQ(w.IconKey(2), "playout");
    EXPECT_EQ(w.IconCaption(2), "Audio");
    EXPECT_EQ(w.LastIconChangedIndex(), 2);
    w.SetCurrentAction("Loading Audio Engine");
    EXPECT_EQ(w.StatusText(), "Loading Audio Engine");
    w.UnloadWindow();
    EXPECT_EQ(w.NumberIcons(), 0);
    EXPECT_EQ(w.LastIconChangedIndex(), 0);
    // The second of three 2000-wide cells begins at 2060 after a margin of 60; centring a 480-wide
    // icon adds 760, giving 2820.
    EXPECT_EQ(SplashFN::PlaceIcon(2, 3, 6120, 3000, 480, 255).IconLeft, 2000 + 60 + (2000 - 480) / 2);
}

TEST(Splash, TheProductNameFadesOnceAndALaterLoadShowsItInItsRestingGrey)
{
    bftest::TempDataRoot root;
    frmSplashInstance splash;
    splash.Load();
    frmSplash* first = splash.Window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ProductNameColour(), 0xFFFFFFu) << "a first load starts the name in white";
    first->show();
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    QTRY_COMPARE_WITH_TIMEOUT(first->ProductNameColour(), 0x2B2B2Bu, 5000);
    splash.Unload();
    // Opening a station database loads the window again.
    splash.SetCurrentAction("Choosing Database");
    frmSplash* again = splash.Window();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ProductNameColour(), 0x404040u);
    again->show();
    again->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(again));
    // The wait runs the event loop, so a second fade would have time to move the colour.
    QTest::qWait(150);
    EXPECT_EQ(again->ProductNameColour(), 0x404040u) << "no second fade";
    splash.Unload();
}
