/*
 * Checks how a stored tab order becomes a full list of tab numbers, and how tabs move within that
 * list. The selection is a zero-based position; a successful move takes it along with the tab,
 * while a refused move fills in a text and leaves the list alone.
 */
#include "core/settings/MainTabsOrderFN.h"

#include <gtest/gtest.h>

using namespace MainTabsOrderFN;

// Entries from 1 to 5 are kept in their stored order, repeats included, others are dropped, and
// absent tabs follow in ascending order: "3|1" gives 3, 1 and then 2, 4, 5.
TEST(MainTabsOrder, StoredOrdersAreCompletedToEveryTab)
{
    struct Case { const char* stored; std::vector<int> tabs; };
    const Case cases[] = {
        {"1|2|3|4|5", {1, 2, 3, 4, 5}},
        {"", {1, 2, 3, 4, 5}},
        {"3|1", {3, 1, 2, 4, 5}},
        {"1|3", {1, 3, 2, 4, 5}},
        {"5|1|2|3|4", {5, 1, 2, 3, 4}},
        {"1|1|2|3|4|5", {1, 1, 2, 3, 4, 5}},
        {"7|1|2|3|4|5", {1, 2, 3, 4, 5}},
        // Whole entries: "12" and "31" name no tab, so 1 and 3 are still added.
        {"12|2", {2, 1, 3, 4, 5}},
        {"2|31", {2, 1, 3, 4, 5}},
        {"x||4", {4, 1, 2, 3, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabsFromOrder(c.stored), c.tabs) << c.stored;
}

TEST(MainTabsOrder, CaptionsAndOrderText)
{
    EXPECT_EQ(Caption(1), "AudioWall");
    EXPECT_EQ(Caption(5), "FluvoEdit");
    EXPECT_EQ(Caption(6), "");
    EXPECT_EQ(OrderText({2, 1, 3, 4, 5}), "2|1|3|4|5");
    EXPECT_EQ(OrderText({}), "");
}

TEST(MainTabsOrder, TheLastTabIsFixed)
{
    std::vector<int> tabs = TabsFromOrder("");
    QString refusal;
    int selected = 3;
    EXPECT_EQ(MoveDown(tabs, selected, refusal), mrRefused);
    EXPECT_EQ(refusal, "You cannot move a tab to below the FluvoEdit tab");
    selected = 4;
    EXPECT_FALSE(CanMoveDown(5, selected));
    EXPECT_EQ(MoveUp(tabs, selected, refusal), mrRefused);
    EXPECT_EQ(refusal, "You cannot move the FluvoEdit tab");
    EXPECT_EQ(OrderText(tabs), "1|2|3|4|5");

    selected = 0;
    EXPECT_FALSE(CanMoveUp(5, selected));
    EXPECT_EQ(MoveDown(tabs, selected, refusal), mrMoved);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(OrderText(tabs), "2|1|3|4|5");

    // The last position is fixed, not tab 5: here tab 4 stands last, and the refusal names it.
    std::vector<int> logLast = TabsFromOrder("5|1|2|3|4");
    selected = 4;
    EXPECT_EQ(MoveUp(logLast, selected, refusal), mrRefused);
    EXPECT_EQ(refusal, "You cannot move the Log tab");
    selected = -1;
    EXPECT_EQ(MoveDown(logLast, selected, refusal), mrNothing);
    EXPECT_TRUE(CanMoveDown(5, -1));
    EXPECT_FALSE(CanMoveUp(5, -1));
}
