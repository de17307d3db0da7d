/*
 * Checks loading an item tree from a station table and saving it back, running the same cases on
 * SQLite and on PostgreSQL. SetUp opens a new database with the default tables as mDb, and the
 * helpers then prepare rows with Exec and AddRow or trees with Child. Tests hand these to the
 * functions in fn and compare the outcome as text, with Tree for the shape of a tree and Dump for
 * the contents of a table. Table statements use bracketed names and pass through
 * StationSqlDialect, so one text serves both engines. Error messages collect in mRoot.Ui(), which
 * tests clear before the part whose messages they count.
 */
#include "services/DirectoryFNShared.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace fn = DirectoryFNShared;

namespace {

enum class Engine { Sqlite, PostgreSql };

// Googletest appends this to the test name and accepts only letters, digits and underscores there,
// so the names hold no blanks or dashes.
std::string EngineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

// The list has no brackets around it and no trailing comma, so CreateGroups can append a
// constraint. No column is a key or NOT NULL, which lets tests insert null and repeated item
// numbers.
const char* const kAllColumns =
    "[ItemNumber] SMALLINT, [Description] TEXT, [SortKey] SMALLINT, [ParentItemNumber] SMALLINT, "
    "[EndHours] INTEGER, [KillHours] INTEGER, [AverageDuration] REAL, [AverageLength] REAL, "
    "[BackColour] BIGINT, [ForeColour] BIGINT, [UserLong] INTEGER, [UserString] TEXT, [IconReference] TEXT";

// A new station database (schema and default names) on each engine, opened directly.
class ItemLists : public ::testing::TestWithParam<Engine> {
protected:
    // An engine that is not installed skips the test, while one that is installed but not running
    // fails it. Either way the test body does not run, but TearDown still does.
    void SetUp() override
    {
        // One counter serves both engines, so no two tests in a process share a connection name:
        // itemlists1, itemlists2 and so on.
        static int counter = 0;
        mName = QStringLiteral("itemlists%1").arg(++counter);
        if (GetParam() == Engine::PostgreSql) {
            bftest::PgTestServer& server = bftest::PgTestServer::Shared();
            if (server.NotInstalled())
                GTEST_SKIP() << server.SkipReason().toStdString();
            ASSERT_TRUE(server.Available()) << server.SkipReason().toStdString();
            {
                // CREATE DATABASE has to be sent over a connection to a database that already
                // exists, hence this second, short-lived connection to "postgres".
                QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", mName + "_admin");
                admin.setHostName(server.Host());
                admin.setPort(server.Port());
                admin.setUserName(server.User());
                admin.setDatabaseName("postgres");
                ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
                QSqlQuery q(admin);
                // The name is not quoted, so PostgreSQL folds it to lower case. It has to be lower
                // case already, or the connection opened below would ask for a different name.
                ASSERT_TRUE(q.exec("CREATE DATABASE " + mName)) << q.lastError().text().toStdString();
            }
            // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed. The
            // inner block above ends the life of both first.
            QSqlDatabase::removeDatabase(mName + "_admin");
            mDb = QSqlDatabase::addDatabase("QPSQL", mName);
            mDb.setHostName(server.Host());
            mDb.setPort(server.Port());
            mDb.setUserName(server.User());
            mDb.setDatabaseName(mName);
        } else {
            mDb = QSqlDatabase::addDatabase("QSQLITE", mName);
            mDb.setDatabaseName(mRoot.File("station.db"));
        }
        ASSERT_TRUE(mDb.open()) << mDb.lastError().text().toStdString();
        QString error;
        ASSERT_TRUE(platform::StationDatabaseSchema::Create(mDb, "Test", error)) << error.toStdString();
    }
    void TearDown() override
    {
        // The member is itself a handle on the connection, so it is replaced by an empty one
        // before the connection is removed by name.
        mDb.close();
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(mName);
    }

    // Runs a statement directly, or prepares it and binds the values in order to its question
    // marks if there are any. A failed assertion ends only this helper: the test is marked as
    // failed but carries on with its next line.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(mDb);
        const QString text = platform::StationSqlDialect::For(mDb).Sql(sql);
        bool ok = values.isEmpty() ? q.exec(text) : q.prepare(text);
        if (ok && !values.isEmpty()) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        ASSERT_TRUE(ok) << q.lastError().text().toStdString() << " in " << text.toStdString();
    }
    // The extra text goes straight after the last column, so it has to begin with its own comma,
    // as in ", CHECK (...)".
    void CreateGroups(const QString& extra = QString())
    {
        Exec(QStringLiteral("CREATE TABLE [Groups] (%1%2)").arg(QLatin1String(kAllColumns), extra));
    }
    // Number, description and parent are variants so that QVariant() can store a NULL. The columns
    // not named here stay NULL, which the loading tests rely on.
    void AddRow(const QVariant& number, const QVariant& description, int sortKey, const QVariant& parent)
    {
        Exec("INSERT INTO [Groups] ([ItemNumber],[Description],[SortKey],[ParentItemNumber]) VALUES (?,?,?,?)",
             {number, description, sortKey, parent});
    }
    // Every row of a table, ordered, one text per row, to compare whole tables.
    QStringList Dump(const QString& table, const QString& key = QStringLiteral("ItemNumber"))
    {
        QStringList rows;
        QSqlQuery q(mDb);
        // Description is the second sort key so that rows with equal or null keys still come in a
        // repeatable order.
        const QString sql = QStringLiteral("SELECT * FROM [%1] ORDER BY [%2], [Description]").arg(table, key);
        EXPECT_TRUE(q.exec(platform::StationSqlDialect::For(mDb).Sql(sql))) << q.lastError().text().toStdString();
        while (q.next()) {
            QStringList fields;
            // A NULL is written as a word, so a change between NULL and an empty text shows up
            // when two dumps are compared.
            for (int i = 0; i < q.record().count(); ++i)
                fields << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            rows << fields.join('|');
        }
        return rows;
    }
    // A failed query gives -1, so it cannot pass for an empty table.
    qint64 Count(const QString& table)
    {
        QSqlQuery q(mDb);
        q.exec(platform::StationSqlDialect::For(mDb).Sql(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // The tree as "key:name(children...)" below the item, siblings joined by blanks.
    static QString Tree(const cListItem& item)
    {
        // Only item numbers are written, and the item passed in is left out. Children 3 and 2,
        // where 2 holds 5 and 4, give "3 2(5 4)". The recursion has no end on a looping tree, so
        // the tree must be free of loops.
        QStringList parts;
        // Positions in an item count from 1, so the last one equals Count().
        for (qint16 i = 1; i <= item.Count(); ++i) {
            const auto child = item.Item(i);
            QString part = QString::number(child->ItemNumber());
            if (child->Count() > 0)
                part += "(" + Tree(*child) + ")";
            parts << part;
        }
        return parts.join(' ');
    }
    // Copies the parent's number at the time of the call, so the parent needs its number first.
    // The returned pointer shares the item held by the tree: changes made through it afterwards
    // are saved with the tree.
    static std::shared_ptr<cListItem> Child(cListItem& parent, qint16 number, const QString& name, qint16 sortKey)
    {
        auto item = std::make_shared<cListItem>();
        item->SetItemNumber(number);
        item->SetDescription(name);
        item->SetSortKey(sortKey);
        item->SetParentItemNumber(parent.ItemNumber());
        parent.AddItem(item);
        return item;
    }

    // Holds the SQLite file and the recorded messages. It is declared before mDb and therefore
    // destroyed after it.
    bftest::TempDataRoot mRoot;
    QSqlDatabase mDb;
    // Serves as the Qt connection name on both engines and as the database name on PostgreSQL.
    QString mName;
};

// The default tables hold no row numbered 0, so the root gets its name from the caption: "All "
// plus "Collisions", for example. The default names are numbered from 1 in the order of their
// list.
TEST_P(ItemLists, LoadsTheStationsDefaultNamesUnderAnUnstoredRoot)
{
    const struct {
        const char* table;
        const char* caption;
        QStringList names;
    } cases[] = {
        {"AdvertCategories", "Advert Categories", platform::StationDatabaseSchema::DefaultCategoryNames()},
        {"AdvertCollisions", "Collisions", platform::StationDatabaseSchema::DefaultCollisionNames()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        cListItem list;
        list.SetDescription("stale");
        // The first flag keys the table by ItemNumber, where false means Reference. The second
        // orders siblings by SortKey, where false means by number.
        ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, c.caption, c.table, true, true));
        EXPECT_EQ(list.ItemNumber(), 0);
        EXPECT_EQ(list.Description(), QString("All ") + c.caption);
        EXPECT_EQ(list.SortKey(), 0);
        EXPECT_EQ(list.ParentItemNumber(), 0);
        ASSERT_EQ(list.Count(), c.names.size());
        for (qint16 i = 1; i <= list.Count(); ++i) {
            EXPECT_EQ(list.Item(i)->ItemNumber(), i);
            EXPECT_EQ(list.Item(i)->Description(), c.names.at(i - 1));
            // The top bit of this colour is set, so it is compared as an unsigned value.
            EXPECT_EQ(static_cast<quint32>(list.Item(i)->BackColour()), 0x80000005u);
        }
    }
}

TEST_P(ItemLists, LoadingOrdersSiblingsReadsNullsAndTakesAStoredRoot)
{
    CreateGroups();
    // A table without rows is no failure: the load succeeds and still names the root.
    cListItem empty;
    ASSERT_TRUE(fn::LoadListFromDatabase(&empty, mDb, "Groups", "Groups", true, true));
    EXPECT_EQ(empty.Description(), "All Groups");
    EXPECT_EQ(empty.Count(), 0);

    // This row is number 0 with parent 0. It supplies the root's name in place of the caption and
    // must not turn up as a child of itself.
    AddRow(0, "Every group", 0, 0);
    AddRow(3, "Three", 1, 0);
    AddRow(1, QVariant(), 3, 0);
    AddRow(2, "Two", 2, 0);
    AddRow(4, "Four", 2, 2);
    AddRow(5, "Five", 1, 2);
    // Item 6 hangs only below itself, so no path from the root reaches it and it is absent from
    // both trees expected below.
    AddRow(6, "Its own parent", 1, 6);
    // Only row 3 gets values. Row 1 keeps its NULLs, so the two show stored values and defaults
    // side by side.
    Exec("UPDATE [Groups] SET [BackColour]=255, [ForeColour]=-16, [EndHours]=7, [KillHours]=8, [AverageDuration]=2.5, "
         "[UserLong]=-9, [UserString]='u', [IconReference]='icon' WHERE [ItemNumber]=3");

    // Below the root the sort keys are 1 for item 3, 2 for item 2 and 3 for item 1, which gives 3
    // 2 1. Below item 2, item 5 has key 1 and item 4 has key 2, so 5 comes first. Sorting by
    // number reverses both levels.
    cListItem bySort, byNumber;
    ASSERT_TRUE(fn::LoadListFromDatabase(&bySort, mDb, "Groups", "Groups", true, true));
    ASSERT_TRUE(fn::LoadListFromDatabase(&byNumber, mDb, "Groups", "Groups", true, false));
    EXPECT_EQ(bySort.Description(), "Every group");
    EXPECT_EQ(Tree(bySort), "3 2(5 4) 1");
    EXPECT_EQ(Tree(byNumber), "1 2(4 5) 3");

    const cListItem& three = *bySort.Item(1);
    EXPECT_EQ(three.Description(), "Three");
    EXPECT_EQ(three.BackColour(), 255);
    EXPECT_EQ(three.ForeColour(), -16);
    EXPECT_EQ(three.EndHours(), 7);
    EXPECT_EQ(three.KillHours(), 8);
    EXPECT_FLOAT_EQ(three.AverageDuration(), 2.5f);
    EXPECT_EQ(three.UserLong(), -9);
    EXPECT_EQ(three.UserString(), "u");
    EXPECT_EQ(three.IconReference(), "icon");

    // Third by sort key is row 1, whose description, colours and other values are NULL. Text
    // becomes empty and numbers become 0, but each colour has its own default.
    const cListItem& one = *bySort.Item(3);
    EXPECT_EQ(one.Description(), "") << "Null text";
    EXPECT_EQ(static_cast<quint32>(one.BackColour()), 0x80000005u) << "Null back colour";
    EXPECT_EQ(static_cast<quint32>(one.ForeColour()), 0x80000008u) << "Null fore colour";
    EXPECT_EQ(one.EndHours(), 0);
    EXPECT_EQ(one.AverageDuration(), 0.0f);
    EXPECT_EQ(bySort.Item(2)->Item(1)->ParentItemNumber(), 2);
}

// The load does not empty the list first. The held child stays at position 1 and the stored rows
// follow, so collision 1 is found at position 2.
TEST_P(ItemLists, LoadingKeepsChildrenAlreadyHeldAndAppendsAfterThem)
{
    cListItem list;
    Child(list, 99, "Held", 0);
    ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, "Collisions", "AdvertCollisions", true, true));
    ASSERT_EQ(list.Count(), platform::StationDatabaseSchema::DefaultCollisionNames().size() + 1);
    EXPECT_EQ(list.Item(1)->Description(), "Held");
    EXPECT_EQ(list.Item(2)->ItemNumber(), 1);
}

// Rows whose parent links loop, or without a key, must not make the load run for ever.
TEST_P(ItemLists, LoadingEndsOnLoopingParentLinksAndSkipsKeylessRows)
{
    // The load walks down from 0 and leaves out a row whose key is already on the path. In the
    // second case 2 lies below 0 and 1 below 2; the other row numbered 2 lies below 1 and is
    // dropped, giving "2(1)". In the last case the row with a null key is skipped and its sibling
    // 4 still loads.
    const struct {
        const char* name;
        std::vector<std::tuple<QVariant, int>> rows; // key, parent
        const char* tree;
    } cases[] = {
        {"root row names a child as its parent", {{0, 3}, {3, 0}}, "3"},
        {"two rows point at each other below the root", {{2, 0}, {1, 2}, {2, 1}}, "2(1)"},
        {"three-row loop", {{1, 0}, {2, 1}, {3, 2}, {1, 3}}, "1(2(3))"},
        {"row without a key", {{QVariant(), 0}, {4, 0}}, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the table to itself; IF EXISTS covers the first case, where there is
        // none yet.
        Exec("DROP TABLE IF EXISTS [Groups]");
        CreateGroups();
        int sort = 0;
        for (const auto& [key, parent] : c.rows)
            AddRow(key, "row", ++sort, parent);
        cListItem list;
        ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, "Groups", "Groups", true, true));
        EXPECT_EQ(Tree(list), c.tree);
    }
}

TEST_P(ItemLists, LoadListItemsRefusesAnEmptyCaptionAndReportsAFailedChildrenStatement)
{
    // The messages are counted at the end of this test, so anything recorded during SetUp has to
    // go.
    mRoot.Ui().Clear();
    cListItem list;
    EXPECT_FALSE(fn::LoadListItems(list, mDb, "", "AdvertCategories", true, true));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());

    // A non-root item whose row is missing.
    cListItem missing;
    // No default category has this number. A missing row is a failure here, unlike for the root,
    // which the loads above accept without a row.
    missing.SetItemNumber(42);
    EXPECT_FALSE(fn::LoadListItems(missing, mDb, "Groups", "AdvertCategories", true, true));
    EXPECT_EQ(missing.Count(), 0);

    // A table without a parent column: the own row reads, the children statement fails.
    // (SQLite reads an unknown double-quoted name as a text literal, so only the server fails.)
    if (GetParam() == Engine::Sqlite)
        return;
    Exec("CREATE TABLE [Flat] ([ItemNumber] SMALLINT, [Description] TEXT, [SortKey] SMALLINT)");
    Exec("INSERT INTO [Flat] ([ItemNumber],[Description],[SortKey]) VALUES (0,'Top',0)");
    EXPECT_FALSE(fn::LoadListItems(list, mDb, "Flat", "Flat", true, true));
    // The name was taken from the row before the children were read, and it stays although the
    // load returned false.
    EXPECT_EQ(list.Description(), "Top");
    // One message in all also shows that the two refusals above reported nothing. The quoted
    // statement keeps its bracketed names, as written before the dialect changes them.
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages().at(0).startsWith(
        "There was a problem reading the contents of the Flat table using 'SELECT * FROM [Flat] WHERE [ParentItemNumber]=0"))
        << mRoot.Ui().Messages().at(0).toStdString();
}

TEST_P(ItemLists, SavedTreeLoadsBackWithEveryMemberAndASecondSaveChangesNothing)
{
    CreateGroups();
    cListItem list;
    list.SetDescription("All Groups");
    // A is added first but has the higher sort key, so after loading B comes first and the tree
    // reads "2(3(-4)) 1".
    auto a = Child(list, 1, "A", 2);
    auto b = Child(list, 2, "B", 1);
    auto b1 = Child(*b, 3, "B one", 1);
    b1->SetEndHours(11);
    b1->SetKillHours(12);
    b1->SetAverageDuration(3.25f);
    b1->SetBackColour(0x00FF00);
    b1->SetForeColour(static_cast<qint32>(0x80000012u));
    b1->SetUserLong(-5);
    b1->SetUserString("user");
    b1->SetIconReference("icon.png");
    // Negative numbers are valid keys; this one has to be stored and found again like the others.
    Child(*b1, -4, "Negative key", 1);

    // Number 0 saves the whole tree. Of the flags, the first keys by ItemNumber, the second skips
    // the item's own row, and the third is passed as false when the caller already has a
    // transaction open.
    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Groups", 0, &list, true, false, true));
    // Four items and the root make five rows.
    EXPECT_EQ(Count("Groups"), 5) << "root row included";
    const QStringList first = Dump("Groups");
    // Saving an unchanged tree again must neither add rows nor alter one, so the two dumps have to
    // match field by field.
    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Groups", 0, &list, true, false, true));
    EXPECT_EQ(Dump("Groups"), first);

    cListItem back;
    ASSERT_TRUE(fn::LoadListFromDatabase(&back, mDb, "Groups", "Groups", true, true));
    EXPECT_EQ(back.Description(), "All Groups");
    EXPECT_EQ(Tree(back), "2(3(-4)) 1");
    const cListItem& r = *back.Item(1)->Item(1);
    EXPECT_EQ(r.Description(), "B one");
    EXPECT_EQ(r.ParentItemNumber(), 2);
    EXPECT_EQ(r.EndHours(), 11);
    EXPECT_EQ(r.KillHours(), 12);
    EXPECT_FLOAT_EQ(r.AverageDuration(), 3.25f);
    EXPECT_EQ(r.BackColour(), 0x00FF00);
    EXPECT_EQ(static_cast<quint32>(r.ForeColour()), 0x80000012u);
    EXPECT_EQ(r.UserLong(), -5);
    EXPECT_EQ(r.UserString(), "user");
    EXPECT_EQ(r.IconReference(), "icon.png");

    QSqlQuery q(mDb);
    ASSERT_TRUE(q.exec(platform::StationSqlDialect::For(mDb).Sql("SELECT [AverageLength] FROM [Groups] WHERE [ItemNumber]=3")));
    ASSERT_TRUE(q.next());
    EXPECT_FLOAT_EQ(q.value(0).toFloat(), 3.25f) << "written with the average duration";
}

TEST_P(ItemLists, SavingRemovesRowsOfItemsGoneFromTheTreeAndMovesItemsInPlace)
{
    cListItem list;
    ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, "Advert Categories", "AdvertCategories", true, true));
    const qint64 defaults = list.Count();
    // The steps below use the items at positions 1 to 3.
    ASSERT_GE(defaults, 3);
    // Drop the second category, move the third below the first, rename the first.
    auto first = list.Item(1);
    // The shared pointer keeps the item alive once it is removed from the list, so it can be added
    // elsewhere.
    auto third = list.Item(3);
    // Removing position 2 first would move the third item up to 2, so the higher position goes
    // first.
    ASSERT_TRUE(list.RemoveItem(3));
    ASSERT_TRUE(list.RemoveItem(2));
    third->SetParentItemNumber(first->ItemNumber());
    first->AddItem(third);
    first->SetDescription("Renamed");
    // A row that no item names, below an item that is gone.
    Exec("INSERT INTO [AdvertCategories] ([ItemNumber],[Description],[SortKey],[ParentItemNumber]) VALUES (77,'Orphan',1,2)");

    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "AdvertCategories", 0, &list, true, false, true));
    // The root's row is added and category 2 is removed. Orphan 77 was inserted after the defaults
    // were counted and must be gone again, so it does not enter the sum.
    EXPECT_EQ(Count("AdvertCategories"), defaults - 1 + 1) << "one gone, the root's row added";

    cListItem back;
    ASSERT_TRUE(fn::LoadListFromDatabase(&back, mDb, "Advert Categories", "AdvertCategories", true, true));
    EXPECT_EQ(back.Item(1)->Description(), "Renamed");
    EXPECT_EQ(Tree(*back.Item(1)), "3");
    // A row below a missing parent would not load anyway, so for 77 it is the row count above that
    // proves the deletion.
    EXPECT_EQ(back.FindItem(2), nullptr);
    EXPECT_EQ(back.FindItem(77), nullptr);
    // The second category is gone and the third now sits below the first, so the top level is two
    // shorter.
    EXPECT_EQ(back.Count(), defaults - 2);
}

TEST_P(ItemLists, AFailedRowWriteUndoesTheWholeSaveAndSaysSo)
{
    // Descriptions longer than 12 characters are refused by the table.
    CreateGroups(", CHECK (length([Description]) <= 12)");
    AddRow(0, "All Groups", 0, 0);
    AddRow(1, "Kept", 1, 0);
    AddRow(2, "Also kept", 2, 0);
    AddRow(3, "Child kept", 1, 2);
    const QStringList before = Dump("Groups");

    cListItem list;
    ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, "Groups", "Groups", true, true));
    // This change and the new item 9 are acceptable by themselves. They are there to show that
    // good writes are taken back with the bad one.
    list.Item(1)->SetDescription("Changed");
    // This name has 19 characters, over the limit of 12, and belongs to an item one level down, so
    // the failure has to travel up through the recursion.
    list.Item(2)->Item(1)->SetDescription("Far too long a name");
    Child(list, 9, "New", 3);
    mRoot.Ui().Clear();
    EXPECT_FALSE(fn::SaveListToDatabase(mDb, "Groups", 0, &list, true, false, true));
    EXPECT_EQ(Dump("Groups"), before);
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages().at(0).startsWith(
        "There was a problem saving CAtegory Far too long a name to the database"))
        << mRoot.Ui().Messages().at(0).toStdString();

    // The connection is usable afterwards and a good tree saves.
    list.Item(2)->Item(1)->SetDescription("Short");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back, so a successful save also shows that the failed one ended its transaction.
    EXPECT_TRUE(fn::SaveListToDatabase(mDb, "Groups", 0, &list, true, false, true));
    // The root, 1, 2, 3 and the new 9.
    EXPECT_EQ(Count("Groups"), 5);
}

TEST_P(ItemLists, InsideACallersTransactionTheSaveNeitherCommitsNorSpoilsIt)
{
    CreateGroups(", CHECK (length([Description]) <= 12)");
    ASSERT_TRUE(mDb.transaction());
    Exec("INSERT INTO [Groups] ([ItemNumber],[Description],[SortKey],[ParentItemNumber]) VALUES (50,'Caller''s',1,0)");
    cListItem good;
    Child(good, 1, "One", 1);
    // With the last flag false the save must leave the open transaction to the caller. Had it
    // committed, the rollback below could no longer empty the table.
    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Groups", 0, &good, true, false, false));
    ASSERT_TRUE(mDb.rollback());
    EXPECT_EQ(Count("Groups"), 0) << "the caller's rollback takes the save back too";

    ASSERT_TRUE(mDb.transaction());
    Exec("INSERT INTO [Groups] ([ItemNumber],[Description],[SortKey],[ParentItemNumber]) VALUES (50,'Caller''s',1,0)");
    cListItem bad;
    Child(bad, 1, "One", 1);
    Child(bad, 2, "Name too long to store", 2);
    // Only the save's own work may be undone here. PostgreSQL blocks the whole transaction after
    // an error unless it goes back to a savepoint, so without one the commit could not keep row
    // 50.
    EXPECT_FALSE(fn::SaveListToDatabase(mDb, "Groups", 0, &bad, true, false, false));
    ASSERT_TRUE(mDb.commit()) << mDb.lastError().text().toStdString();
    const QStringList rows = Dump("Groups");
    // Item 1 was valid but is gone with the rest of the save. Row 50 is not in the tree, so any
    // removal of it by the save has to be undone as well.
    ASSERT_EQ(rows.size(), 1) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.at(0).startsWith("50|Caller's|")) << "the caller's own change survives";
}

TEST_P(ItemLists, TableNamesOtherThanPlainIdentifiersAreRefused)
{
    CreateGroups();
    AddRow(1, "One", 1, 0);
    const QStringList before = Dump("Groups");
    // A table name cannot be bound as a value and becomes part of the statement text. The names
    // cover a second statement, brackets, a quote, a letter outside ASCII and an empty name.
    const char* const names[] = {"Groups; DROP TABLE Groups", "Groups]", "[Groups]", "Gro\"ups", "Grüppe", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        mRoot.Ui().Clear();
        cListItem list;
        list.SetDescription("untouched");
        EXPECT_FALSE(fn::LoadListFromDatabase(&list, mDb, "Groups", QString::fromUtf8(name), true, true));
        // The refusal has to come before the root is renamed.
        EXPECT_EQ(list.Description(), "untouched");
        Child(list, 2, "Two", 1);
        EXPECT_FALSE(fn::SaveListToDatabase(mDb, QString::fromUtf8(name), 0, &list, true, false, true));
        // One message from the load and one from the save.
        EXPECT_EQ(mRoot.Ui().Messages().size(), 2);
    }
    EXPECT_EQ(Dump("Groups"), before);
}

TEST_P(ItemLists, NothingIsDoneWithoutAListOrAnOpenConnection)
{
    cListItem list;
    // A default-constructed QSqlDatabase belongs to no driver and can never be open.
    QSqlDatabase closed;
    EXPECT_FALSE(fn::LoadListFromDatabase(nullptr, mDb, "Groups", "AdvertCategories", true, true));
    EXPECT_FALSE(fn::LoadListFromDatabase(&list, closed, "Groups", "AdvertCategories", true, true));
    EXPECT_EQ(list.Description(), "");
    EXPECT_FALSE(fn::SaveListToDatabase(mDb, "AdvertCategories", 0, nullptr, true, false, true));
    EXPECT_FALSE(fn::SaveListToDatabase(closed, "AdvertCategories", 0, &list, true, false, true));
    // Saving from 0 removes rows that the tree lacks, so a null list must be refused and not taken
    // for an empty tree, which would clear the table.
    EXPECT_GT(Count("AdvertCategories"), 0);

    // An empty caption still names the root but loads nothing.
    EXPECT_TRUE(fn::LoadListFromDatabase(&list, mDb, "", "AdvertCategories", true, true));
    EXPECT_EQ(list.Description(), "All ");
    EXPECT_EQ(list.Count(), 0);
}

TEST_P(ItemLists, TablesLackingAnAverageColumnOrKeyedByReferenceRoundTrip)
{
    // The save has to leave out columns that the table lacks. An average of 1.5 goes into
    // whichever average columns exist but is read back only from AverageDuration, so a table with
    // AverageLength alone returns 0.
    const struct {
        const char* name;
        const char* columns;
        bool byItemNumber;
        float averageBack; // what a saved 1.5 reads back as
    } cases[] = {
        {"no AverageLength",
         "[ItemNumber] SMALLINT, [Description] TEXT, [SortKey] SMALLINT, [ParentItemNumber] SMALLINT, "
         "[AverageDuration] REAL, [BackColour] BIGINT",
         true, 1.5f},
        {"no AverageDuration",
         "[ItemNumber] SMALLINT, [Description] TEXT, [SortKey] SMALLINT, [ParentItemNumber] SMALLINT, "
         "[AverageLength] REAL, [ForeColour] BIGINT",
         true, 0.0f},
        {"keyed by reference",
         "[Reference] SMALLINT, [Description] TEXT, [SortKey] SMALLINT, [ParentReference] SMALLINT, "
         "[AverageDuration] REAL, [AverageLength] REAL",
         false, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DROP TABLE IF EXISTS [Partial]");
        Exec(QStringLiteral("CREATE TABLE [Partial] (%1)").arg(QLatin1String(c.columns)));
        cListItem list;
        auto one = Child(list, 1, "One", 2);
        one->SetAverageDuration(1.5f);
        Child(*one, 2, "Two", 1);
        Child(list, 3, "Three", 1);
        ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Partial", 0, &list, c.byItemNumber, false, true));
        // The second save meets existing rows and has to match them by the table's own key column;
        // otherwise the count of 4, three items and the root, would grow.
        ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Partial", 0, &list, c.byItemNumber, false, true));
        EXPECT_EQ(Count("Partial"), 4);
        cListItem back;
        ASSERT_TRUE(fn::LoadListFromDatabase(&back, mDb, "Partial", "Partial", c.byItemNumber, true));
        // Item 3 has sort key 1 and item 1 has sort key 2, so 3 comes first.
        EXPECT_EQ(Tree(back), "3 1(2)");
        EXPECT_EQ(back.Item(2)->Description(), "One");
        // 1.5 has an exact binary form, so an exact comparison is sound.
        EXPECT_EQ(back.Item(2)->AverageDuration(), c.averageBack);
    }
}

TEST_P(ItemLists, SkippingTheOwnRowOrSavingBelowTheTopLeavesOtherRowsAlone)
{
    cListItem list;
    ASSERT_TRUE(fn::LoadListFromDatabase(&list, mDb, "Collisions", "AdvertCollisions", true, true));
    const qint64 rows = Count("AdvertCollisions");
    auto first = list.Item(1);
    first->SetDescription("Not stored");
    Child(*first, 60, "Sub group", 1);
    // SkipOwnRow: the first group's name stays, its new child is written.
    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "AdvertCollisions", first->ItemNumber(), first.get(), true, true, true));
    // Only row 60 is new. The other groups are not in the saved subtree, yet they stay, because
    // rows are cleaned up across the table only when saving from 0.
    EXPECT_EQ(Count("AdvertCollisions"), rows + 1) << "below the top nothing else is removed";
    cListItem back;
    ASSERT_TRUE(fn::LoadListFromDatabase(&back, mDb, "Collisions", "AdvertCollisions", true, true));
    EXPECT_NE(back.Item(1)->Description(), "Not stored");
    EXPECT_EQ(Tree(*back.Item(1)), "60");
}

// A tree that holds one of its own ancestors below it must not send the save round for ever.
TEST_P(ItemLists, SavingATreeThatHoldsItsOwnAncestorWritesEachItemOnce)
{
    CreateGroups();
    // The root is held by a shared pointer because it is added below its own descendant further
    // down.
    auto list = std::make_shared<cListItem>();
    auto a = Child(*list, 1, "A", 1);
    auto b = Child(*a, 2, "B", 1);
    // The tree now runs from the root to A to B and from there back to both A and the root. Tree
    // would never return on it, so only the reloaded copy is printed.
    b->AddItem(a);
    b->AddItem(list);
    ASSERT_TRUE(fn::SaveListToDatabase(mDb, "Groups", 0, list.get(), true, false, true));
    // The root, A and B are stored once each, with the parents they were given when created.
    EXPECT_EQ(Dump("Groups").size(), 3);
    cListItem back;
    ASSERT_TRUE(fn::LoadListFromDatabase(&back, mDb, "Groups", "Groups", true, true));
    EXPECT_EQ(Tree(back), "1(2)");
    b->Clear(); // let the objects go
}

TEST_P(ItemLists, ServerConnectionsAreToldFromDatabaseFiles)
{
    EXPECT_EQ(fn::IsServerConnection(mDb), GetParam() == Engine::PostgreSql);
    // A connection without a driver counts as no server.
    EXPECT_FALSE(fn::IsServerConnection(QSqlDatabase()));
}

// The TEST_P bodies above run only through this line, once for each engine listed.
INSTANTIATE_TEST_SUITE_P(Engines, ItemLists, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), EngineName);

} // namespace
