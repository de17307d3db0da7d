/*
 * Tests a property bag that stores named values, writes them out as bytes and reads them back,
 * together with font and colour helpers for painting. The bag tests write values beside their
 * defaults, then check what was kept, either in the same bag or after a Save and Load into a
 * second one. The helper tests pass in known fonts and colours and compare pixel sizes and
 * components with worked values.
 */
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cPropertyBag.h"

#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

TEST(cPropertyBag, LeavesOutDefaultsAndReadsDefaultsBack)
{
    cPropertyBag bag;
    bag.WriteProperty("Margin", 5, 5);
    bag.WriteProperty("Caption", "Go", "uHoverButton");
    bag.WriteProperty("Enabled", false, true);
    EXPECT_EQ(bag.Count(), 2);
    EXPECT_FALSE(bag.Contains("Margin"));
    EXPECT_EQ(bag.ReadProperty("margin", 5).toInt(), 5);
    EXPECT_EQ(bag.ReadProperty("CAPTION", "x").toString(), "Go"); // names match without regard to case
    // Writing the default again drops the earlier value.
    bag.WriteProperty("Enabled", true, true);
    EXPECT_FALSE(bag.Contains("Enabled"));
    bag.WriteAlways("Font", QFont("Arial", 12));
    EXPECT_TRUE(bag.Contains("Font"));
}

TEST(cPropertyBag, SavesAndLoadsAndRefusesOtherBytes)
{
    cPropertyBag bag;
    // The length 4 is given because the data holds a zero byte; without it the array would end
    // after two bytes and the test would miss a bag that cuts binary values at a zero.
    bag.WriteProperty("GIF", QByteArray("\x01\x02\x00\x03", 4), QByteArray());
    bag.WriteProperty("TextColour", 0x80000012u, 0u);
    cPropertyBag copy;
    ASSERT_TRUE(copy.Load(bag.Save()));
    EXPECT_EQ(copy.ReadProperty("gif").toByteArray(), QByteArray("\x01\x02\x00\x03", 4));
    EXPECT_EQ(copy.ReadProperty("TextColour").toUInt(), 0x80000012u);
    EXPECT_TRUE(copy.Names().contains("TextColour"));

    cPropertyBag untouched = copy;
    EXPECT_FALSE(untouched.Load("not a bag"));
    EXPECT_FALSE(untouched.Load(bag.Save().left(10))); // cut short
    EXPECT_EQ(untouched.Count(), 2); // a failed load keeps what was there
}

TEST(GraphicFunctions, StdFontSizesPointsInPixels)
{
    QFont f("Arial");
    f.setPointSize(12);
    f.setBold(true);
    f.setItalic(true);
    const QFont std = GraphicFunctions::StdFont(f);
    // Twelve points are 240 twips, and 240 / 15 twips to the pixel gives 16.
    EXPECT_EQ(std.pixelSize(), 16); // 20 x 12 / 15
    EXPECT_TRUE(std.bold());
    EXPECT_TRUE(std.italic());
    QImage img(10, 10, QImage::Format_RGB32);
    QPainter p(&img);
    QFont made, previous;
    GraphicFunctions::SelectStdFont(p, f, made, previous);
    EXPECT_EQ(p.font().pixelSize(), 16);
    EXPECT_EQ(made.pixelSize(), 16);
}

TEST(GraphicFunctions, SystemColoursTranslate)
{
    EXPECT_EQ(GraphicFunctions::TranslateColour(0x123456), 0x123456);
    const QColor face = GraphicFunctions::ToQColor(0x8000000F);
    EXPECT_TRUE(face.isValid());
    // Three different components make a swap of red and blue show up.
    EXPECT_EQ(GraphicFunctions::ToQColor(GraphicFunctions::RGB(1, 2, 3)), QColor(1, 2, 3));
}

TEST(cPropertyBag, PicturesAreKeptAsImagesAndNoneIsNotWritten)
{
    cPropertyBag bag;
    bag.WritePicture("Picture", QPixmap());
    EXPECT_FALSE(bag.Contains("Picture"));
    EXPECT_TRUE(bag.ReadPicture("Picture").isNull());
    QPixmap p(3, 2);
    p.fill(QColor(10, 20, 30));
    bag.WritePicture("Picture", p);
    cPropertyBag copy;
    ASSERT_TRUE(copy.Load(bag.Save()));
    const QImage back = copy.ReadPicture("picture").toImage();
    ASSERT_EQ(back.size(), QSize(3, 2));
    // Column 2, row 1 is the last pixel of the 3 x 2 picture, so a shifted or shortened image
    // fails here.
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 20, 30));
    bag.WritePicture("Picture", QPixmap());
    EXPECT_FALSE(bag.Contains("Picture")) << "setting none drops the stored picture";
}
