/*
 * Checks free helper functions for text, arrays, file names, widget placement and the start mode.
 * Most tests call a helper directly with plain values or bare widgets and compare the result, and
 * a few also pass null. The placement rule is tried twice, first as pure arithmetic in twips and
 * then on real widgets in pixels. The start mode test is the one that needs the services
 * environment, because the helper may put a question to the user.
 */
#include "services/modWindowHelpers.h"
#include "tests/services/fixtures/ServicesEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using bftest::ServicesEnvironment;

TEST(WindowHelpers, StringToByteArrayFillsTheWholeArray)
{
    QByteArray bytes(6, 'x');
    // Each character becomes one byte, so U+00E9 is stored as 0xE9 and not as its two UTF-8 bytes.
    // The array keeps its size of 6, and the three bytes left over become zero, not the old 'x'.
    StringToByteArray(bytes, QString::fromUtf8("ab\u00e9"));
    EXPECT_EQ(bytes, QByteArray("ab\xe9\0\0\0", 6));
    QByteArray shorter(2, 'x');
    StringToByteArray(shorter, "abcdef");
    EXPECT_EQ(shorter, QByteArray("ab"));
}

TEST(WindowHelpers, ArraysAndTolerance)
{
    EXPECT_TRUE(IsArrayUninitialised(-1));
    EXPECT_FALSE(IsArrayUninitialised(0));
    EXPECT_TRUE(IsArrayUninitialised(QStringList()));
    EXPECT_FALSE(IsArrayUninitialised(QStringList{"a"}));

    // Both bounds are inclusive: 10 plus or minus 2.5 accepts 7.5 and 12.5 exactly. These values
    // have exact binary forms, so rounding does not blur the edge.
    EXPECT_TRUE(IsWithinTolerance(12.5, 10, 2.5));
    EXPECT_TRUE(IsWithinTolerance(7.5, 10, 2.5));
    EXPECT_FALSE(IsWithinTolerance(12.51, 10, 2.5));
    EXPECT_FALSE(IsWithinTolerance(7.49, 10, 2.5));
}

TEST(WindowHelpers, ReplaceInvalidCharactersForFileNames)
{
    EXPECT_EQ(ReplaceInvalidCharacters("a/b:c*d", 2, "_"), "a_b_c_d");
    EXPECT_EQ(ReplaceInvalidCharacters("a/b", 2, ""), "ab");
    EXPECT_EQ(ReplaceInvalidCharacters("Plain name.csv", 2, "_"), "Plain name.csv");
}

TEST(WindowHelpers, KeepInsideMovesOnlyWhatReachesAnEdge)
{
    // Reaching the edge already counts: 6000 + 3000 equals the width of 9000, so the left becomes
    // 9000 - 3000 - 225 = 5775. Each axis is handled alone. A width of 9500 would give -725, which
    // is held at 0.
    struct Case {
        qint32 left, top, width, height;
        bool moves;
        qint32 newLeft, newTop;
    };
    // Container inner size 9000 x 6000 twips.
    const Case cases[] = {
        {100, 100, 3000, 2000, false, 100, 100},
        {7000, 100, 3000, 2000, true, 9000 - 3000 - 225, 100},
        {100, 4000, 3000, 2000, true, 100, 6000 - 2000 - 225},
        {8000, 5000, 9500, 2000, true, 0, 6000 - 2000 - 225},
        {6000, 100, 3000, 2000, true, 9000 - 3000 - 225, 100},
    };
    for (const Case& c : cases) {
        qint32 left = c.left, top = c.top;
        EXPECT_EQ(modWindowHelpers::KeepInside(9000, 6000, c.width, c.height, left, top), c.moves) << c.left;
        EXPECT_EQ(left, c.newLeft) << c.left;
        EXPECT_EQ(top, c.newTop) << c.left;
    }
}

TEST(WindowHelpers, KeepFormInsideParentOnWindows)
{
    QWidget container;
    container.resize(600, 400);
    QWidget child(&container);
    child.setGeometry(500, 10, 200, 100);
    KeepFormInsideParent(&container, &child);
    // The right edge would be at 500 + 200 = 700, beyond 600, so the child moves to 385. The 15
    // pixel gap matches 225 twips at 15 twips per pixel.
    EXPECT_EQ(child.pos(), QPoint(600 - 200 - 15, 10));
    child.move(20, 30);
    KeepFormInsideParent(&container, &child);
    EXPECT_EQ(child.pos(), QPoint(20, 30));
    EXPECT_EQ(KeepFormInsideParent(nullptr, &child), 0);
}

TEST(WindowHelpers, EnableControlSetsStateAndBackground)
{
    QLineEdit box;
    EnableControl(&box, false);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    EnableControl(&box, true);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(box.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EnableControl(nullptr, true);
}

TEST(WindowHelpers, SelectedCount)
{
    QTreeWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 5; ++i)
        new QTreeWidgetItem(&list, QStringList{QString::number(i)});
    list.topLevelItem(0)->setSelected(true);
    list.topLevelItem(4)->setSelected(true);
    EXPECT_EQ(GetListViewSelectedCount(&list), 2);
    EXPECT_EQ(GetListViewSelectedCount(nullptr), 0);
}

TEST(WindowHelpers, EnterpriseModeFromTheCommandLine)
{
    struct Case {
        const char* commandLine;
        int answer; // 0: no question expected
        bool standard;
    };
    const Case cases[] = {
        {"", 0, false},
        {"/Standard", 0, true},
        {"/STANDARDASK", platform::vbYes, false},
        {"/standardask", platform::vbNo, true},
    };
    // The switch is matched without regard to case. Yes means Enterprise Mode, so the function
    // returns false for it; the result tells whether standard mode was chosen, and StandardMode()
    // must report the same afterwards.
    for (const Case& c : cases) {
        ServicesEnvironment env;
        cGeneralFunctions::SetCommandLine(c.commandLine);
        if (c.answer)
            env.Ui().QueueAnswer(c.answer);
        EXPECT_EQ(AskEnterpriseMode(), c.standard) << c.commandLine;
        EXPECT_EQ(modWindowHelpers::StandardMode(), c.standard);
        if (c.answer) {
            // Stops here unless exactly one question was recorded, since the next lines index the
            // first record.
            ASSERT_EQ(env.Ui().Records().size(), 1u);
            EXPECT_EQ(env.Ui().Records()[0].text, "Do you want to run Breakfill in Enterprise Mode?");
            EXPECT_EQ(env.Ui().Records()[0].style, platform::vbYesNo | platform::vbQuestion);
        } else {
            EXPECT_TRUE(env.Ui().Records().empty());
        }
    }
}
