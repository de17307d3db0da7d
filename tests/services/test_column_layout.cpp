/*
 * Checks that a list's column widths, order and hidden columns survive being saved and loaded
 * through a settings store. Keyed columns are stored under their keys, widths at 15 units to the
 * pixel and positions counted from 1, and a third value names the columns the user sized by hand.
 * A load applies only the widths of those named columns; when that third value was never stored,
 * it applies every width it finds. The tests use an in-memory store or a directory entry's
 * preferences, and compare lists in pixels and in visual order.
 */
#include "services/modListViewLayout.h"

#include "services/ListColumnFit.h"
#include "platform/directory/IDirectoryEntry.h"
#include "tests/support/ColumnDrag.h"

#include <QHeaderView>
#include <QMap>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace modListViewLayout;

namespace {

// User settings kept in memory, with a record of what was read and written.
struct MemorySettings {
    QMap<QString, QString> values; // "scope|name"
    QStringList reads;
    QStringList writes;
    // The returned functions hold a pointer to this object, so it must outlive the settings made
    // from it. A name that was never written reads back as the caller's default, so never stored
    // and stored empty can stay different.
    tyUserSettings Settings()
    {
        tyUserSettings s;
        s.read = [this](const QString& scope, const QString& name, const QString& def) {
            reads << name;
            return values.value(scope + "|" + name, def);
        };
        s.write = [this](const QString& scope, const QString& name, const QString& value) {
            writes << name;
            values[scope + "|" + name] = value;
        };
        return s;
    }
};

// Columns "Cart", "Title", "Artist" and an unkeyed "Notes", 60/200/150/80 pixels, shown so the
// user can size them.
std::unique_ptr<QTreeWidget> MakeList(bool keyed = true)
{
    auto lvw = std::make_unique<QTreeWidget>();
    // A stretched last section would fill the 600 pixels and spoil the 80 expected for Notes.
    lvw->header()->setStretchLastSection(false);
    lvw->resize(600, 200);
    lvw->show();
    ListColumnFit::FollowUserSizing(lvw.get()); // as its window's fits do
    lvw->setHeaderLabels({"Cart", "Title", "Artist", "Notes"});
    // Set from code, so these widths do not count as the user's.
    const int widths[] = {60, 200, 150, 80};
    for (int c = 0; c < 4; ++c)
        lvw->setColumnWidth(c, widths[c]);
    if (keyed) {
        SetColumnKey(lvw.get(), 0, "Cart");
        SetColumnKey(lvw.get(), 1, "Title");
        SetColumnKey(lvw.get(), 2, "Artist");
    }
    return lvw;
}

// In logical column order, with 0 standing for a hidden column.
QList<int> Widths(const QTreeWidget& lvw)
{
    QList<int> w;
    for (int c = 0; c < lvw.columnCount(); ++c)
        w << (lvw.isColumnHidden(c) ? 0 : lvw.header()->sectionSize(c));
    return w;
}

// Logical columns from left to right on screen: Cart moved to the end reads as 1, 2, 3, 0.
QList<int> Order(const QTreeWidget& lvw)
{
    QList<int> order;
    for (int v = 0; v < lvw.columnCount(); ++v)
        order << lvw.header()->logicalIndex(v);
    return order;
}

} // namespace

TEST(ColumnLayout, SavedLayoutComesBackByKey)
{
    MemorySettings store;
    auto before = MakeList();
    // A drag, unlike setColumnWidth, marks the column as sized by the user.
    bftest::DragColumnEdge(before.get(), 1, 50);
    ASSERT_EQ(before->columnWidth(1), 250);
    before->header()->moveSection(2, 0); // Artist first
    ASSERT_TRUE(SaveListViewLayout(store.Settings(), before.get(), "frmPlayLogsReport", "lvwLogs"));
    EXPECT_EQ(store.writes,
              (QStringList{"lvwLogs.ColumnWidths", "lvwLogs.ColumnPositions", "lvwLogs.UserSizedColumns"}));
    EXPECT_EQ(store.values["frmPlayLogsReport|lvwLogs.UserSizedColumns"], "Title");

    const QString widths = store.values["frmPlayLogsReport|lvwLogs.ColumnWidths"];
    // 60 pixels times 15 is 900, 250 gives 3750 and 150 gives 2250. Every keyed width is stored,
    // not just the dragged one, and keys are found whatever their case.
    EXPECT_EQ(StoredValue(widths, "Cart"), "900");
    EXPECT_EQ(StoredValue(widths, "title"), "3750");
    EXPECT_EQ(StoredValue(widths, "Artist"), "2250");
    EXPECT_FALSE(widths.contains("Notes"));
    const QString positions = store.values["frmPlayLogsReport|lvwLogs.ColumnPositions"];
    EXPECT_EQ(StoredValue(positions, "Artist"), "1");
    EXPECT_EQ(StoredValue(positions, "Cart"), "2");
    EXPECT_EQ(StoredValue(positions, "Title"), "3");

    auto after = MakeList();
    ASSERT_TRUE(LoadListViewLayout(store.Settings(), after.get(), "frmPlayLogsReport", "lvwLogs"));
    EXPECT_EQ(Widths(*after), Widths(*before));
    EXPECT_EQ(Order(*after), Order(*before));

    // Another scope knows nothing of it.
    auto other = MakeList();
    // Nothing stored is no failure: the load returns true and leaves the list alone.
    ASSERT_TRUE(LoadListViewLayout(store.Settings(), other.get(), "frmOther", "lvwLogs"));
    EXPECT_EQ(Widths(*other), (QList<int>{60, 200, 150, 80}));
}

TEST(ColumnLayout, StoredValuesThatDoNotFit)
{
    struct Case {
        const char* what;
        QString widths;
        QString positions;
        QList<int> wantWidths;
        QList<int> wantOrder;
    };
    // No user-sized list is stored in these cases, so every width found is applied. 1500 units
    // make 100 pixels and 300 make 20; text that is no number counts as 0 and hides the column.
    // Positions hold from 1 to 4 here, and anything else is ignored; Cart at 4 goes last, giving
    // 1, 2, 3, 0. Artist at 2.5 must become 2, since 3 is where it already stands and the order
    // would not change.
    const Case cases[] = {
        {"nothing stored", "", "", {60, 200, 150, 80}, {0, 1, 2, 3}},
        {"a key missing keeps its width", "Cart=\"1500\" Artist=\"3000\"", "", {100, 200, 200, 80}, {0, 1, 2, 3}},
        {"0 hides", "Title=\"0\"", "", {60, 0, 150, 80}, {0, 1, 2, 3}},
        {"no number hides", "Title=\"wide\"", "", {60, 0, 150, 80}, {0, 1, 2, 3}},
        {"bare values", "Cart=300 Title=450", "", {20, 30, 150, 80}, {0, 1, 2, 3}},
        {"positions out of range", "", "Cart=\"0\" Title=\"5\" Artist=\"x\"", {60, 200, 150, 80}, {0, 1, 2, 3}},
        {"last position", "", "Cart=\"4\"", {60, 200, 150, 80}, {1, 2, 3, 0}},
        {"half rounds to even", "", "Artist=\"2.5\"", {60, 200, 150, 80}, {0, 2, 1, 3}},
        {"one hidden, one narrowed", "Title=\"0\" Artist=\"1500\"", "", {60, 0, 100, 80}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        MemorySettings store;
        if (!c.widths.isEmpty())
            store.values["S|L.ColumnWidths"] = c.widths;
        if (!c.positions.isEmpty())
            store.values["S|L.ColumnPositions"] = c.positions;
        auto lvw = MakeList();
        ASSERT_TRUE(LoadListViewLayout(store.Settings(), lvw.get(), "S", "L")) << c.what;
        EXPECT_EQ(Widths(*lvw), c.wantWidths) << c.what;
        EXPECT_EQ(Order(*lvw), c.wantOrder) << c.what;
        // Each value is asked for once and in this order, even when nothing is stored.
        EXPECT_EQ(store.reads, (QStringList{"L.ColumnWidths", "L.UserSizedColumns", "L.ColumnPositions"})) << c.what;
    }
}

TEST(ColumnLayout, AHiddenColumnComesBackWithAWidth)
{
    MemorySettings store;
    auto lvw = MakeList();
    store.values["S|L.ColumnWidths"] = "Title=\"0\"";
    ASSERT_TRUE(LoadListViewLayout(store.Settings(), lvw.get(), "S", "L"));
    EXPECT_TRUE(lvw->isColumnHidden(1));
    // A hidden column is saved as 0, so it stays hidden at the next load.
    ASSERT_TRUE(SaveListViewLayout(store.Settings(), lvw.get(), "S", "L"));
    EXPECT_EQ(StoredValue(store.values["S|L.ColumnWidths"], "Title"), "0");
    store.values["S|L.ColumnWidths"] = "Title=\"3000\"";
    // The save above stored its own list of user-sized columns; naming Title here makes its 3000
    // units, 200 pixels, count.
    store.values["S|L.UserSizedColumns"] = "Title";
    ASSERT_TRUE(LoadListViewLayout(store.Settings(), lvw.get(), "S", "L"));
    EXPECT_FALSE(lvw->isColumnHidden(1));
    EXPECT_EQ(Widths(*lvw), (QList<int>{60, 200, 150, 80}));
}

TEST(ColumnLayout, UnkeyedListsAndMissingArguments)
{
    MemorySettings store;
    auto plain = MakeList(false);
    // Without keys there is nothing to look up: loading succeeds without touching the store, while
    // saving reports false.
    EXPECT_TRUE(LoadListViewLayout(store.Settings(), plain.get(), "S", "L"));
    EXPECT_TRUE(store.reads.isEmpty());
    EXPECT_FALSE(SaveListViewLayout(store.Settings(), plain.get(), "S", "L"));
    EXPECT_TRUE(store.writes.isEmpty());

    auto lvw = MakeList();
    EXPECT_FALSE(LoadListViewLayout(store.Settings(), lvw.get(), "", "L"));
    EXPECT_FALSE(LoadListViewLayout(store.Settings(), lvw.get(), "S", ""));
    EXPECT_FALSE(SaveListViewLayout(store.Settings(), lvw.get(), "", "L"));
    EXPECT_FALSE(SaveListViewLayout(store.Settings(), lvw.get(), "S", ""));
    EXPECT_FALSE(LoadListViewLayout(store.Settings(), nullptr, "S", "L"));
    EXPECT_FALSE(SaveListViewLayout(store.Settings(), nullptr, "S", "L"));
    // The cast picks the directory overload, which must refuse a null entry.
    EXPECT_FALSE(LoadListViewLayout(static_cast<IDirectoryEntry*>(nullptr), lvw.get(), "S", "L"));
    EXPECT_FALSE(SaveListViewLayout(static_cast<IDirectoryEntry*>(nullptr), lvw.get(), "S", "L"));
    EXPECT_TRUE(store.reads.isEmpty());
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST(ColumnLayout, WidthsAreCutNotRounded)
{
    // Key, width and position. 1234.9 becomes 1234 where rounding would give 1235, and a column
    // without a key is left out.
    const QList<tyLayoutColumn> columns = {{"A", 1234.9, 2}, {"", 500, 1}, {"B", 0.5, 3}};
    const QString widths = BuildWidthsList(columns);
    EXPECT_EQ(StoredValue(widths, "A"), "1234");
    EXPECT_EQ(StoredValue(widths, "B"), "0");
    EXPECT_EQ(StoredValue(BuildPositionsList(columns), "A"), "2");
    EXPECT_EQ(StoredValue(widths, "C"), "");
    EXPECT_TRUE(BuildWidthsList({{"", 10, 1}}).isEmpty());
}

TEST(ColumnLayout, KeptInTheUsersDirectoryPreferences)
{
    IDirectoryEntry user;
    user.SetLoginName("presenter");
    auto before = MakeList();
    // 60 plus 30 pixels is 90, stored as 1350.
    bftest::DragColumnEdge(before.get(), 0, 30);
    ASSERT_EQ(before->columnWidth(0), 90);
    before->header()->moveSection(0, 2);
    ASSERT_TRUE(SaveListViewLayout(&user, before.get(), "frmPlayLogsReport", "lvwLogs"));
    EXPECT_EQ(StoredValue(user.ReadUserSetting("frmPlayLogsReport", "lvwLogs.ColumnWidths"), "Cart"), "1350");

    auto after = MakeList();
    ASSERT_TRUE(LoadListViewLayout(&user, after.get(), "frmPlayLogsReport", "lvwLogs"));
    EXPECT_EQ(Widths(*after), Widths(*before));
    EXPECT_EQ(Order(*after), Order(*before));
}

// Only a width the user set is the user's: the others are the window's, to fit what the list
// shows each time it opens.
TEST(ColumnLayout, OnlyTheWidthsTheUserSetComeBackAsTheUsers)
{
    const QString longText = QString(60, QLatin1Char('W'));
    struct Case {
        const char* what;
        QString storedWidths;    // empty: as the user leaves the first list
        QString storedUserSized; // "-": not stored
        QList<int> wantWidths;   // on opening, before the fit
        bool artistFits;         // widened by the fit
        bool titleKept;          // through the fit and stored again as the user's
    };
    // First case: Title goes from 200 to 160 by a drag and is named as the user's; Artist's 300
    // from code is stored as 4500 but not named, so it reopens at 150. Second case: widths with no
    // list of names are all applied, 2400 giving 160. Third case: a list that is stored but empty
    // means no width is the user's, so Title stays at 200.
    const Case cases[] = {
        {"the user narrowed Title, the window widened Artist", "", "", {60, 160, 150, 80}, true, true},
        {"every width stored, none marked", "Cart=\"900\" Title=\"2400\" Artist=\"2250\"", "-", {60, 160, 150, 80}, false, false},
        {"none of them the user's", "Cart=\"900\" Title=\"2400\" Artist=\"4500\"", "", {60, 200, 150, 80}, true, false},
    };
    for (const Case& c : cases) {
        MemorySettings store;
        if (c.storedWidths.isEmpty()) {
            auto first = MakeList();
            bftest::DragColumnEdge(first.get(), 1, -40);
            first->setColumnWidth(2, 300);
            ASSERT_TRUE(SaveListViewLayout(store.Settings(), first.get(), "S", "L")) << c.what;
            EXPECT_EQ(StoredValue(store.values["S|L.ColumnWidths"], "Artist"), "4500") << c.what;
        } else {
            store.values["S|L.ColumnWidths"] = c.storedWidths;
        }
        // The first case must keep the names its own save has stored, so nothing is written over
        // them here.
        if (c.storedUserSized != "-" && !c.storedWidths.isEmpty())
            store.values["S|L.UserSizedColumns"] = c.storedUserSized;

        auto lvw = MakeList();
        ASSERT_TRUE(LoadListViewLayout(store.Settings(), lvw.get(), "S", "L")) << c.what;
        EXPECT_EQ(Widths(*lvw), c.wantWidths) << c.what;
        // The rows come, with long titles and artists, and the window fits its columns.
        auto* row = new QTreeWidgetItem(lvw.get());
        row->setText(1, longText);
        row->setText(2, longText);
        ListColumnFit::FitAll(lvw.get());
        if (c.artistFits) {
            EXPECT_GE(lvw->columnWidth(2), ListColumnFit::ContentWidth(lvw.get(), 2)) << c.what << ": Artist shows whole";
        } else {
            EXPECT_EQ(lvw->columnWidth(2), 150) << c.what << ": a stored width is read as it was, this once";
        }
        if (c.titleKept) {
            EXPECT_EQ(lvw->columnWidth(1), 160) << c.what << ": the user's width stays";
        }
        ASSERT_TRUE(SaveListViewLayout(store.Settings(), lvw.get(), "S", "L")) << c.what;
        // The save records Title only where the user sized it, so in the second case the 160 is
        // lost and the next opening shows 200.
        EXPECT_EQ(store.values["S|L.UserSizedColumns"], c.titleKept ? "Title" : "") << c.what;

        // Opened once more, only the user's width comes back.
        auto again = MakeList();
        ASSERT_TRUE(LoadListViewLayout(store.Settings(), again.get(), "S", "L")) << c.what;
        EXPECT_EQ(Widths(*again), (QList<int>{60, c.titleKept ? 160 : 200, 150, 80})) << c.what;
    }
}
