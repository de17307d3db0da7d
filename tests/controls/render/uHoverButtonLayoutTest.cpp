/*
 * Checks where a button's picture and caption go, for the most part without painting anything.
 * NextBreak and WrapText split the caption, MeasureTextBlock sizes it, and LayoutContents turns
 * the sizes and alignments into one top left point for each part; OffsetWhenDown then moves a
 * point while the button looks pressed. The text measure is passed in as an argument, so a fixed
 * one makes every expected pixel a matter of plain arithmetic. Only the last test renders a real
 * button, to tie the layout to what is drawn.
 */
#include "controls/render/uHoverButton.h"
#include "controls/render/uHoverButtonLayout.h"

#include <QPixmap>
#include <gtest/gtest.h>

using namespace uHoverButtonLayout;

namespace {
// Every character 10 pixels wide, lines 12 high: widths are exact in tests.
QSize Fixed(const QString& line) { return {static_cast<int>(line.size()) * 10, 12}; }
const Measure kMeasure = Fixed;
} // namespace

TEST(uHoverButtonLayout, NextBreakIgnoresTheLastCharacter)
{
    struct Case { int start; const char* text; int expected; };
    // Positions count from 1, and 0 means that no break was found. In "abc def" the blank is the
    // 4th character, so a search from 1 gives 4 and one from 5 gives 0. A start beyond the end,
    // such as 20 in a text of 5, gives 0 too.
    const Case cases[] = {
        {1, "", 0},
        {1, "abc def", 4},
        {5, "abc def", 0},
        {1, "abc-def ghi", 4},
        {5, "abc-def ghi", 8},
        {1, "abc ", 0},     // a blank in the last place is no break
        {1, "abcdef", 0},
        {20, "ab cd", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextBreak(c.start, c.text, " -"), c.expected) << c.text << " from " << c.start;
}

TEST(uHoverButtonLayout, WrapsGreedilyAtBlanksAndHyphens)
{
    struct Case { const char* text; int width; const char* expected; };
    // The break character stays at the end of its line, but a blank there does not count against
    // the width: "aaa bbb" takes 70 and fits into 70, although it would take 80 with its blank.
    const Case cases[] = {
        {"aaa bbb ccc", 70, "aaa bbb \r\nccc"},       // the first two words fit
        {"aaa bbb ccc", 30, "aaa \r\nbbb \r\nccc"},
        {"aaaaaa bb", 30, "aaaaaa \r\nbb"},            // a word wider than the room stays whole
        {"long-winded text", 110, "long-winded \r\ntext"},
        {"long-winded", 50, "long-\r\nwinded"},
        {"unbreakable", 20, "unbreakable"},            // no break: never wrapped
        {"aaa bbb", 0, "aaa bbb"},                     // no room: left alone
        {"aaa bbb", -5, "aaa bbb"},
        {"two\r\nlines", 200, "two\r\nlines"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapText(c.text, c.width, kMeasure, " -"), QString(c.expected)) << c.text << " in " << c.width;
}

TEST(uHoverButtonLayout, BlockMeasureCountsEveryLine)
{
    // The empty line in the middle counts: 3 lines * 12 = 36 high, and the longest line, "abcd",
    // is 4 * 10 = 40 wide.
    EXPECT_EQ(MeasureTextBlock("ab\r\n\r\nabcd", kMeasure), QSize(40, 36));
    EXPECT_EQ(MeasureTextBlock("", kMeasure), QSize(0, 0)); // no caption has no lines
}

TEST(uHoverButtonLayout, DefaultsCentrePictureAboveCaption)
{
    tyLayoutInput in;
    in.Width = 100;
    in.Height = 60;
    in.Picture = QSize(16, 16);
    in.Caption = "Go";
    // Across the button each part is centred by itself, (100 - 16) / 2 = 42 and (100 - 20) / 2 =
    // 40. Down the button they form one stack with a gap of 3.
    const auto r = LayoutContents(in, kMeasure);
    EXPECT_EQ(r.Block, QSize(20, 12));
    EXPECT_EQ(r.Picture, QPoint(42, 14)); // (60 - 16 - 3 - 12) / 2 = 14.5 -> 14
    EXPECT_EQ(r.Caption, QPoint(40, 14 + 16 + 3));
}

TEST(uHoverButtonLayout, HorizontalSharingByAlignment)
{
    struct Case { int align; QPoint picture; QPoint caption; };
    // Only x depends on the alignment here. Each part is centred on its own height, (50 - 16) / 2
    // = 17 and (50 - 12) / 2 = 19.
    const Case cases[] = {
        {hcaLeft, {6, 17}, {6 + 16 + 3, 19}},          // caption 3 pixels right of the picture
        {hcaRight, {100 - 16 - 6 - 23, 17}, {100 - 20 - 6, 19}}, // picture ends 3 left of the caption
        {hcaCentre, {30, 17}, {30 + 16 + 3, 19}},      // (100-16-3-20)/2 = 30.5 -> 30
    };
    for (const auto& c : cases) {
        tyLayoutInput in;
        in.Width = 100;
        in.Height = 50;
        in.Picture = QSize(16, 16);
        in.Caption = "Go";
        in.Orientation = hcoHorizontal;
        in.AlignTextH = in.AlignPictureH = c.align;
        const auto r = LayoutContents(in, kMeasure);
        EXPECT_EQ(r.Picture, c.picture) << c.align;
        EXPECT_EQ(r.Caption, c.caption) << c.align;
    }
}

TEST(uHoverButtonLayout, CaptionWrapsToTheRoomBesideThePicture)
{
    tyLayoutInput in;
    in.Width = 120;
    in.Height = 60;
    in.Picture = QSize(20, 20);
    in.Orientation = hcoHorizontal;
    in.Caption = "aaa bbb ccc";
    // room: 120 - 2 - 10 - (20 + 3) = 85: "aaa bbb" (70) fits, the third word goes down
    const auto r = LayoutContents(in, kMeasure);
    EXPECT_EQ(r.WrappedCaption, "aaa bbb \r\nccc");
    // The blank left at the end of the first line is measured as well, so the block is 8 * 10 = 80
    // wide and not 70.
    EXPECT_EQ(r.Block, QSize(80, 24));
}

TEST(uHoverButtonLayout, DifferentVerticalAlignmentsMayOverlap)
{
    tyLayoutInput in;
    in.Width = 100;
    in.Height = 60;
    in.Picture = QSize(16, 16);
    in.Caption = "Go";
    in.AlignPictureV = hcaTop;
    in.AlignTextV = hcaMiddle;
    // With unlike vertical alignments the parts no longer stack: the caption is centred as if it
    // were alone, (60 - 12) / 2 = 24, whatever room the picture takes.
    const auto r = LayoutContents(in, kMeasure);
    EXPECT_EQ(r.Picture.y(), 6);
    EXPECT_EQ(r.Caption.y(), 24);
}

TEST(uHoverButtonLayout, ContentsMoveWhenDownExceptFlat)
{
    struct Case { int state; int style; bool value; int border; bool moved; };
    const Case cases[] = {
        {hcdown, hcButton, false, hcsThinBorder, true},
        {hcNormal, hcButton, true, hcsThinBorder, false},  // a push button's Value plays no part
        {hcNormal, hcCheckbox, true, hcsThinBorder, true}, // checked, mouse elsewhere
        {hcdown, hcButton, false, hcsFlatBorder, false},
        {hcHover, hcOption, false, hcsThickBorder, false},
    };
    for (const auto& c : cases) {
        tyLayoutInput in;
        in.State = c.state;
        in.Style = c.style;
        in.Value = c.value;
        in.BorderStyle = c.border;
        // OffsetWhenDown changes the point it is given, so each case needs a fresh one.
        QPoint p(5, 5);
        OffsetWhenDown(p, in);
        EXPECT_EQ(p, c.moved ? QPoint(6, 6) : QPoint(5, 5)) << c.state << c.style << c.value << c.border;
    }
}

TEST(uHoverButtonLayout, ThemeMarginShrinksAndShifts)
{
    tyLayoutInput in;
    in.Width = 100;
    in.Height = 40;
    in.Caption = "Go";
    in.AlignTextH = hcaLeft;
    in.AlignTextV = hcaTop;
    in.ThemeMargin = 4;
    // Half the theme margin, 4 / 2 = 2, is added to the usual inset of 6 on both axes.
    const auto r = LayoutContents(in, kMeasure);
    EXPECT_EQ(r.Caption, QPoint(6 + 2, 6 + 2));
}

TEST(uHoverButton, CheckedCheckboxLaysOutPictureButDrawsDownPicture)
{
    uHoverButton b;
    b.resize(100, 60);
    QPixmap normal(16, 16), down(30, 30);
    normal.fill(Qt::red);
    down.fill(Qt::blue);
    b.SetPicture(normal);
    b.SetDownPicture(down);
    b.SetCaption("");
    b.SetStyle(hcCheckbox);
    b.SetValue(true);
    b.SetXPThemed(false);
    const QImage img = b.RenderImage();
    const auto& r = b.LastLayout();
    // Laid out by the 16 x 16 picture ((60 - 16 - 3) / 2 = 20.5 -> 20), moved down and right.
    EXPECT_EQ(r.Picture, QPoint(42 + 1, 20 + 1));
    // 20 pixels in from the corner is outside a 16 x 16 picture but inside a 30 x 30 one, so blue
    // here shows that the down picture is drawn in full size from the normal picture's corner.
    EXPECT_EQ(QColor(img.pixel(r.Picture.x() + 20, r.Picture.y() + 20)), QColor(Qt::blue));
}
