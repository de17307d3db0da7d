/*
 * Checks that a tree of cListItem objects survives the trip to and from a [Groups] table, on
 * SQLite and on PostgreSQL. The set-up creates the table anew for each test. The loading test
 * writes its rows with plain SQL and reads them back as a tree. The saving test builds the tree in
 * memory and looks at the rows with SQL before it loads them again, so neither direction is judged
 * only by the other.
 */
#include "services/DirectoryFNShared.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/StationFixture.h"

#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;
namespace fn = DirectoryFNShared;

namespace {

class NameLists : public AdvertDbTest {
protected:
    void SetUp() override
    {
        AdvertDbTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns from that function only, so it has
        // to be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(OpenAdverts());
        // A list table without "AverageLength", as some older stations have.
        Exec("CREATE TABLE [Groups] ([ItemNumber] SMALLINT, [Description] TEXT, [SortKey] SMALLINT, "
             "[ParentItemNumber] SMALLINT, [EndHours] INTEGER, [KillHours] INTEGER, [AverageDuration] REAL, "
             "[BackColour] BIGINT, [ForeColour] BIGINT, [UserLong] INTEGER, [UserString] TEXT, [IconReference] TEXT)");
    }
    // The fore colour is never given, and a back colour left out is bound as Null, which is how
    // the tests get rows with missing colours.
    void AddRow(int number, const QVariant& description, int sortKey, int parent, const QVariant& back = QVariant())
    {
        Exec("INSERT INTO [Groups] ([ItemNumber],[Description],[SortKey],[ParentItemNumber],[BackColour]) VALUES (?,?,?,?,?)",
             {number, description, sortKey, parent, back});
    }
    static QStringList Names(const cListItem& list)
    {
        // Positions run from 1 to Count() inclusive. Only the direct children are listed, so
        // "Child of 2" does not show up among the names of the root.
        QStringList names;
        for (qint16 i = 1; i <= list.Count(); ++i)
            names << list.Item(i)->Description();
        return names;
    }
};

TEST_P(NameLists, LoadingOrdersChildrenAndFillsNulls)
{
    cListItem empty;
    ASSERT_TRUE(fn::LoadListFromDatabase(&empty, Db(), "Groups", "Groups", true, true));
    EXPECT_EQ(empty.Description(), "All Groups");
    EXPECT_EQ(empty.Count(), 0);

    // Sort keys 1, 2, 3 belong to numbers 3, 2, 1, so the two orders are exact opposites and
    // cannot be mistaken for each other.
    AddRow(3, "Third by number", 1, 0, 255);
    AddRow(1, QVariant(), 3, 0);
    AddRow(2, "Second", 2, 0);
    AddRow(4, "Child of 2", 1, 2);
    AddRow(5, "Loops to itself", 1, 5);
    cListItem bySort, byNumber;
    ASSERT_TRUE(fn::LoadListFromDatabase(&bySort, Db(), "Groups", "Groups", true, true));
    ASSERT_TRUE(fn::LoadListFromDatabase(&byNumber, Db(), "Groups", "Groups", true, false));
    EXPECT_EQ(Names(bySort), (QStringList{"Third by number", "Second", ""}));
    EXPECT_EQ(Names(byNumber), (QStringList{"", "Second", "Third by number"}));
    EXPECT_EQ(bySort.Item(1)->BackColour(), 255);
    // The cast compares plain bits: 0x80000005 has its top bit set and would be negative as a
    // signed 32-bit number.
    EXPECT_EQ(static_cast<quint32>(bySort.Item(3)->BackColour()), 0x80000005u) << "Null back colour";
    EXPECT_EQ(static_cast<quint32>(bySort.Item(3)->ForeColour()), 0x80000008u) << "Null fore colour";
    ASSERT_EQ(bySort.Item(2)->Count(), 1);
    EXPECT_EQ(bySort.Item(2)->Item(1)->Description(), "Child of 2");
    EXPECT_FALSE(bySort.FindItem(5)) << "a row that is its own parent is nobody's child";

    cListItem closed;
    EXPECT_FALSE(fn::LoadListFromDatabase(&closed, QSqlDatabase(), "Groups", "Groups", true, true));
    EXPECT_FALSE(fn::LoadListFromDatabase(nullptr, Db(), "Groups", "Groups", true, true));
}

TEST_P(NameLists, SavingTwiceLeavesTheSameRowsAndRemovesGoneItems)
{
    cListItem list;
    list.SetDescription("All Groups");
    for (int n = 1; n <= 3; ++n) {
        auto item = std::make_shared<cListItem>();
        item->SetItemNumber(static_cast<qint16>(n));
        // Items 1, 2, 3 get the keys 3, 2, 1, so "Group 3" comes first when the list is loaded by
        // sort key at the end.
        item->SetSortKey(static_cast<qint16>(4 - n));
        item->SetDescription(QString("Group %1").arg(n));
        list.AddItem(item);
    }
    auto child = std::make_shared<cListItem>();
    child->SetItemNumber(9);
    child->SetParentItemNumber(2);
    child->SetDescription("Below 2");
    list.Item(2)->AddItem(child);

    ASSERT_TRUE(fn::SaveListToDatabase(Db(), "Groups", 0, &list, true, false, true));
    // The table has no primary key, so a save that merely inserted would go through and leave 10
    // rows instead of 5.
    ASSERT_TRUE(fn::SaveListToDatabase(Db(), "Groups", 0, &list, true, false, true));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Groups]").toInt(), 5) << "the root row and four items";
    EXPECT_EQ(Scalar("SELECT [Description] FROM [Groups] WHERE [ItemNumber]=0").toString(), "All Groups");
    EXPECT_EQ(Scalar("SELECT [ParentItemNumber] FROM [Groups] WHERE [ItemNumber]=9").toInt(), 2);

    // Item 9 hangs below item 2 and leaves the tree with it, so the next save has to delete both
    // rows.
    list.RemoveItem(2);
    ASSERT_TRUE(fn::SaveListToDatabase(Db(), "Groups", 0, &list, true, false, true));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Groups] WHERE [ItemNumber] IN (2, 9)").toInt(), 0);
    cListItem back;
    ASSERT_TRUE(fn::LoadListFromDatabase(&back, Db(), "Groups", "Groups", true, true));
    EXPECT_EQ(Names(back), (QStringList{"Group 3", "Group 1"}));
    EXPECT_EQ(back.Description(), "All Groups");
    EXPECT_EQ(fn::IsServerConnection(Db()), GetParam() == Engine::PostgreSql);
}

INSTANTIATE_TEST_SUITE_P(Engines, NameLists, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);

} // namespace
