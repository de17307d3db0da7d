/*
 * Checks the clock strip from its bare calculations up to the live control. The text and geometry
 * functions are called with plain numbers, while the strip itself is driven through its setters,
 * menu actions and tick methods. A fixture clock supplies the time, so the tests move it by hand
 * and call the ticks themselves instead of waiting for timers. AutoPlay reaches the strip as a
 * pointer to an outside object, whose item then feeds the subtitle, the menu texts and the
 * polling.
 */
#include "controls/profiles/ClockStripFN.h"
#include "controls/profiles/cAutoPlay.h"
#include "controls/profiles/uClockStrip.h"
#include "controls/render/cPropertyBag.h"
#include "fixtures/ProfileFixtures.h"

#include <QAction>
#include <QFontMetrics>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace profiletest;

// Count-down texts round up to whole seconds: at 10:59:58.300 there are 1.7 s left, shown as 2. On
// the full hour the text is a whole hour, not zero. AutoPlay counts to the hour less the item's
// length, so 185.5 s gives 10:56:54.5. Past that moment the same rounding up turns -65.5 into -65,
// shown as -00:01:05.
TEST(ClockStrip, CountDownTexts)
{
    // A negative length stands for no AutoPlay object. In AutoPlay mode the text then counts down
    // to the hour, and an unknown mode such as 7 gives an empty text.
    struct Case { QTime at; qint32 mode; float autoPlayLength; const char* text; };
    const Case cases[] = {
        {QTime(10, 59, 58, 300), cdmCountDown, -1, "00:00:02"}, // rounded up
        {QTime(10, 59, 59, 0), cdmCountDown, -1, "00:00:01"},
        {QTime(10, 0, 0, 0), cdmCountDown, -1, "01:00:00"},
        {QTime(23, 30, 0, 500), cdmCountDown, -1, "00:30:00"},
        {QTime(10, 20, 30, 900), cdmNormal, -1, "10:20:30"}, // the fraction is dropped
        {QTime(10, 56, 50, 0), cdmAutoPlay, 185.5f, "00:00:05"}, // 4.5 s to 10:56:54.5
        {QTime(10, 56, 54, 400), cdmAutoPlay, 185.5f, "00:00:01"},
        {QTime(10, 56, 56, 0), cdmAutoPlay, 185.5f, "-00:00:01"}, // -1.5 rounds towards zero
        {QTime(10, 58, 0, 0), cdmAutoPlay, 185.5f, "-00:01:05"},
        {QTime(10, 50, 0, 0), cdmAutoPlay, -1, "00:10:00"}, // no AutoPlay object
        {QTime(10, 50, 0, 0), 7, -1, ""},
    };
    for (const Case& c : cases) {
        cAutoPlay a;
        if (c.autoPlayLength >= 0)
            a.SetItem("1", "x", c.autoPlayLength);
        EXPECT_EQ(ClockStripFN::ClockText(c.mode, c.at, c.autoPlayLength >= 0 ? &a : nullptr), c.text)
            << c.at.toString("hh:mm:ss.zzz").toStdString() << " mode " << c.mode;
    }
}

TEST(ClockStrip, StripShowsTheClockOfTheOneClock)
{
    ClockAt clock(QTime(10, 59, 58, 300));
    uClockStrip strip;
    strip.SetClockDisplayMode(cdmCountDown);
    EXPECT_EQ(strip.LastTimeText(), "00:00:02");
    clock.Set(QTime(10, 59, 59, 0));
    strip.ClockTick();
    EXPECT_EQ(strip.LastTimeText(), "00:00:01");
    // A mode change renews the text at once, without a tick, and moves the check mark in the menu.
    strip.SetClockDisplayMode(cdmNormal);
    EXPECT_EQ(strip.LastTimeText(), "10:59:59");
    EXPECT_TRUE(strip.mnuDisplayClock()->isChecked());
    EXPECT_FALSE(strip.mnuDisplayCountDown()->isChecked());
}

TEST(ClockStrip, ModeChangeIsRaisedOnlyForANewMode)
{
    ClockAt clock(QTime(9, 0, 0));
    uClockStrip strip;
    QList<qint32> raised;
    QObject::connect(&strip, &uClockStrip::ClockDisplayModeChanged, [&](qint32 m) { raised << m; });
    // The strip starts in the normal mode, so this call raises nothing, and neither does the
    // repeated AutoPlay call below. The menu action goes through the same signal as the setter,
    // which leaves two entries.
    strip.SetClockDisplayMode(cdmNormal); // already
    strip.SetClockDisplayMode(cdmAutoPlay);
    strip.SetClockDisplayMode(cdmAutoPlay);
    strip.mnuDisplayCountDown()->trigger();
    EXPECT_EQ(raised, QList<qint32>({cdmAutoPlay, cdmCountDown}));
}

TEST(ClockStrip, SubTitleLine)
{
    ClockAt clock(QTime(10, 50, 0));
    uClockStrip strip;
    EXPECT_EQ(strip.SubTitleText(), "");
    strip.SetClockDisplayCaption(cdsAutoPlay); // no AutoPlay object: the date
    // The expected date is the fixture clock's fixed day. It is formatted through the current
    // locale, so the test does not depend on the machine's language.
    EXPECT_EQ(strip.SubTitleText(), QLocale().toString(QDate(2024, 3, 14), QLocale::LongFormat));
    cAutoPlay a;
    a.SetItem("42", "Hour top", 10);
    strip.SetAutoPlay(&a);
    strip.UpdateDisplay();
    EXPECT_EQ(strip.SubTitleText(), "AP: Hour top");
}

TEST(ClockStrip, DropWidthIsLimitedInTwips)
{
    struct Case { qint32 twips; qint32 pixels; };
    // Widths come in as twips, 15 to a pixel, and are capped at 10000. So 3000 gives 200, 6 rounds
    // down to 0, and 20000 gives the same 667 as 10000 does (666.67 rounded).
    const Case cases[] = {{0, 0}, {6, 0}, {3000, 200}, {20000, 667}, {10000, 667}};
    uClockStrip strip;
    EXPECT_EQ(strip.DropWidthPixels(), 200);
    EXPECT_EQ(strip.DropHeight(), 375);
    for (const Case& c : cases) {
        strip.SetDropWidth(c.twips);
        EXPECT_EQ(strip.DropWidthPixels(), c.pixels) << c.twips;
    }
}

TEST(ClockStrip, CaptionIsCutWithoutEllipsis)
{
    uClockStrip strip;
    strip.resize(430, 51);
    strip.SetDisplayLogo(false);
    const QString longCaption = QString("Studio one breakfast show with a very long name").repeated(2);
    strip.SetCaption(longCaption);
    const QFontMetrics fm(strip.CaptionFont());
    const QString drawn = strip.DrawnCaption();
    EXPECT_TRUE(longCaption.startsWith(drawn));
    EXPECT_LT(drawn.size(), longCaption.size());
    EXPECT_FALSE(drawn.endsWith("..."));
    // The strip's width less a margin of 6 and the default clock box of 200 leaves 224 pixels for
    // the caption.
    const qint32 available = 430 - 6 - 200;
    EXPECT_LE(fm.horizontalAdvance(drawn), available);
    // One more character would no longer fit, so the drawn text is the longest beginning that
    // does, not merely a short enough one.
    EXPECT_GT(fm.horizontalAdvance(longCaption.left(drawn.size() + 1)), available);
}

TEST(ClockStrip, ClockBoxAndLogoGeometry)
{
    // Without a logo the box starts at 430 - 6 - 200 = 224 and ends 4 pixels before the right
    // edge. With a logo it ends one pixel before the logo's left side, so 385 gives 384.
    const tyRECT r = ClockStripFN::ClockBoxRect(430, 51, 200, false, 0);
    EXPECT_EQ(r.Left, 224);
    EXPECT_EQ(r.Top, 3);
    EXPECT_EQ(r.Right, 426);
    EXPECT_EQ(r.Bottom, 48);
    EXPECT_EQ(ClockStripFN::ClockBoxRect(430, 51, 200, true, 385).Right, 384);
    // The logo is centred in the height, (51 - 39) / 2 = 6, and the same 6 is kept free at its
    // right.
    EXPECT_EQ(ClockStripFN::LogoTop(51, 39), 6);
    EXPECT_EQ(ClockStripFN::LogoLeft(430, 51, 39, 39), 430 - 6 - 39);
    // Smaller than the margins fails nothing.
    uClockStrip strip;
    // Far narrower than the 200-pixel clock box, so the box's computed left side would lie below
    // zero. The picture must still have the strip's size.
    strip.resize(50, 10);
    strip.UpdateDisplay();
    EXPECT_EQ(strip.Picture().size(), QSize(50, 10));
}

TEST(ClockStrip, PopupMenuOnlyOverTheClockBox)
{
    uClockStrip strip;
    strip.resize(430, 51);
    strip.show();
    int ups = 0;
    QObject::connect(&strip, &uClockStrip::MouseUp, [&](qint16&, qint16&, float&, float&) { ++ups; });
    // The clock box begins at x = 224, so 100 lies left of it and 300 inside. Only the second
    // release opens the menu, but MouseUp is raised for both.
    strip.HandleMouseUp(2, 0, 100, 10); // caption band
    EXPECT_FALSE(strip.mnuPopupClock()->isVisible());
    strip.HandleMouseUp(1, 0, 300, 40); // clock box
    EXPECT_TRUE(strip.mnuPopupClock()->isVisible());
    strip.mnuPopupClock()->hide();
    EXPECT_EQ(ups, 2);
}

TEST(ClockStrip, AutoPlayMenuAndPolling)
{
    // A 180 s item has to start at 10:57:00, which is 50 ms away. The first tick therefore plays
    // nothing, and after another 100 ms the second one does.
    ClockAt clock(QTime(10, 56, 59, 950));
    uClockStrip strip;
    EXPECT_FALSE(strip.mnuDisplayAutoPlayItem()->isEnabled());
    EXPECT_FALSE(strip.mnuAutoPlayRemove()->isVisible());
    cAutoPlay a;
    a.SetItem("42", "Hour top", 180);
    strip.SetAutoPlay(&a);
    EXPECT_TRUE(strip.tmrAutoPlay()->isActive());
    EXPECT_EQ(strip.mnuDisplayAutoPlayItem()->text(), "Display: (AutoPlay) AP: Hour top");
    EXPECT_TRUE(strip.mnuDisplayAutoPlayItem()->isEnabled());
    a.SetItem("43", "Other", 180);
    // An item set while the object is attached reaches the menu with its bare caption, whereas
    // attaching the object used the text with the "AP: " prefix.
    EXPECT_EQ(strip.mnuDisplayAutoPlayItem()->text(), "Display: (AutoPlay) Other");

    QStringList plays;
    QObject::connect(&a, &cAutoPlay::Play, [&](const QString& r) { plays << r; });
    strip.AutoPlayTick();
    EXPECT_TRUE(plays.isEmpty());
    clock.AdvanceMs(100);
    strip.AutoPlayTick();
    EXPECT_EQ(plays, QStringList({"43"}));

    // Removing empties the item in the AutoPlay object itself. The object stays attached until the
    // null pointer below, which also stops the polling timer.
    strip.mnuAutoPlayRemove()->trigger();
    EXPECT_EQ(a.Reference(), "");
    EXPECT_EQ(strip.mnuDisplayAutoPlayItem()->text(), "Display: (AutoPlay) (No Cart loaded)");
    EXPECT_FALSE(strip.mnuAutoPlayRemove()->isVisible());
    strip.SetAutoPlay(nullptr);
    EXPECT_FALSE(strip.tmrAutoPlay()->isActive());
}

TEST(ClockStrip, SavedPropertiesLeaveOutDefaults)
{
    uClockStrip strip;
    cPropertyBag bag;
    strip.WriteProperties(bag);
    for (const char* name : {"ClockDisplayMode", "DisplayLogo", "CaptionTextColour", "Caption", "DropWidth",
                             "DropHeight", "DisplayTopEdge", "DisplayDrop", "ClockDisplayCaption"})
        EXPECT_FALSE(bag.Contains(name)) << name;
    strip.SetCaption("Studio 1");
    strip.SetDropWidth(1500);
    strip.SetClockDisplayMode(cdmCountDown);
    strip.SetTimeTextColour(0x0000FF);
    bag.Clear();
    strip.WriteProperties(bag);
    // The width is stored in pixels, 1500 / 15 = 100. Reading it back must not convert it from
    // twips again, which the loaded strip's 100 pixels confirm.
    EXPECT_EQ(bag.ReadProperty("DropWidth").toInt(), 100);
    uClockStrip loaded;
    QList<qint32> raised;
    QObject::connect(&loaded, &uClockStrip::ClockDisplayModeChanged, [&](qint32 m) { raised << m; });
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Caption(), "Studio 1");
    EXPECT_EQ(loaded.DropWidthPixels(), 100);
    EXPECT_EQ(loaded.ClockDisplayMode(), cdmCountDown);
    EXPECT_EQ(loaded.TimeTextColour(), 0x0000FFu);
    // Loading a mode other than the default counts as a change and is raised once.
    EXPECT_EQ(raised, QList<qint32>({cdmCountDown}));
}

TEST(ClockStrip, TheRenderersLogoStandsAtTheRightEndWithItsKeyColourLeftOut)
{
    uClockStrip strip;
    strip.resize(430, 51);
    strip.UpdateDisplay();
    // 39 x 39 with equal margins at the top and at the right.
    EXPECT_EQ(strip.LogoLeftPixels(), 430 - 6 - 39);
    EXPECT_EQ(strip.ClockBox().Right, strip.LogoLeftPixels() - 1) << "the clock box ends where the logo begins";
    const QImage picture = strip.Picture();
    const QColor key(159, 168, 208);
    int logoPixels = 0;
    for (int y = 6; y < 6 + 39; ++y)
        for (int x = strip.LogoLeftPixels(); x < strip.LogoLeftPixels() + 39; ++x) {
            const QColor c = picture.pixelColor(x, y);
            EXPECT_NE(c, key) << x << "," << y;
            // Counts the logo's dark pixels. The key colour check alone would also pass on an
            // empty square, so the total must show that something was drawn.
            logoPixels += c == QColor(64, 64, 64);
        }
    EXPECT_GT(logoPixels, 100) << "the logo is drawn";
    strip.SetDisplayLogo(false);
    EXPECT_EQ(strip.ClockBox().Right, 430 - 4);
}
