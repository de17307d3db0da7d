#include "tests/breakfill/playlog_reports/copyright/fixtures/CopyrightFixture.h"

#include "breakfill/playlog_reports/copyright/CopyrightDbFN.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using crtest::Station;

// Cart 10 is found only in Songs, with its artist in Artists, and cart 20 only in Links, so each
// lookup path has one cart. Both have an empty Publisher to test the fallback to the cart item.
class CopyrightDatabase : public Station {
protected:
    void SetUp() override
    {
        Station::SetUp();
        // The connection has a name of its own, which leaves the default connection alone and lets
        // TearDown remove exactly this one.
        mDb = QSqlDatabase::addDatabase("QSQLITE", "copyright_db_test");
        mDb.setDatabaseName(":memory:");
        ASSERT_TRUE(mDb.open());
        QSqlQuery q(mDb);
        ASSERT_TRUE(q.exec("CREATE TABLE Songs (ItemNumber INTEGER, ArtistNumber1 INTEGER, HDReference TEXT, "
                           "Composer TEXT, Publisher TEXT)"));
        ASSERT_TRUE(q.exec("CREATE TABLE Artists (ArtistNumber INTEGER, ArtistName TEXT)"));
        ASSERT_TRUE(q.exec("CREATE TABLE Links (ItemNumber INTEGER, HDReference TEXT, Composer TEXT, Publisher TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Songs VALUES (1, 7, '10', 'DB Composer', '')"));
        ASSERT_TRUE(q.exec("INSERT INTO Artists VALUES (7, 'DB Artist')"));
        ASSERT_TRUE(q.exec("INSERT INTO Links VALUES (2, '20', 'Link Composer', '')"));
    }
    void TearDown() override
    {
        mDb.close();
        // Qt counts a connection as in use while a QSqlDatabase refers to it, so the member must
        // let go before removeDatabase is called.
        mDb = QSqlDatabase();
        QSqlDatabase::removeDatabase("copyright_db_test");
        Station::TearDown();
    }
    QSqlDatabase mDb;
};

TEST_F(CopyrightDatabase, OnlyFieldsTheTablesReallyHaveReachTheQuery)
{
    const QString from = "Songs  LEFT JOIN Artists as Artists1 ON Songs.ArtistNumber1=Artists1.ArtistNumber";
    // The list is cut at its commas and each piece must name a real column as a whole.
    // "Songs.Composer FROM Songs; DROP TABLE Songs --" is therefore dropped, although it begins
    // with a valid name, while an alias and an unqualified name pass.
    EXPECT_EQ(CopyrightDbFN::CheckedFieldList(mDb,
                                              "Songs.Composer,Songs.Bogus,Songs.Composer FROM Songs; DROP TABLE Songs --,"
                                              "Artists1.ArtistName as ArtistName1,Other.Composer,Publisher",
                                              from),
              "Songs.Composer,Artists1.ArtistName as ArtistName1,Publisher");
    EXPECT_EQ(CopyrightDbFN::CheckedFieldList(mDb, "Links.Composer,Links.x) FROM Links --", "Links"), "Links.Composer");
}

TEST_F(CopyrightDatabase, ASettingsFieldNameThatIsSqlTextReadsNothingAndHarmsNothing)
{
    auto r = DayReport(Monday());
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QString(
        "<settings><column><key>COMP</key><fieldSource>dbItem,hdItem</fieldSource><fieldName>Composer</fieldName></column>"
        "<column><key>BAD</key><fieldSource>dbItem</fieldSource><fieldName>Composer FROM Songs; DROP TABLE Songs; --</fieldName></column>"
        "<column><key>PUB</key><fieldSource>dbItem,hdItem</fieldSource><fieldName>Publisher</fieldName></column>"
        "</settings>")));
    r->Model.SetSettingsXML(doc.documentElement());
    // Seconds 0 to 86399 take in the whole of the day.
    r->Model.SetDateRange({Monday(), 0}, {Monday(), 86399});
    // Called for carts as the report is filled, so it must be set before UpdateDisplay. It refers
    // to r and mDb, which both outlive that call.
    r->SetDbRowReader([&](const QString& cart, QSqlRecord& row) {
        return CopyrightDbFN::ReadCartRow(mDb, r->Model.DbLists, cart, row);
    });
    Play("10", Monday(), 100, 1, 1);
    Play("20", Monday(), 200, 1, 1);
    r->UpdateDisplay();
    ASSERT_EQ(r->Rows.size(), 2u);
    EXPECT_EQ(r->RowValue(r->Rows[0], "COMP"), "DB Composer");
    EXPECT_EQ(r->RowValue(r->Rows[1], "COMP"), "Link Composer") << "a cart not in Songs is looked up in Links";
    EXPECT_EQ(r->RowValue(r->Rows[0], "BAD"), "");
    EXPECT_EQ(r->RowValue(r->Rows[0], "PUB"), "Pub") << "an empty database value leaves the cart item's";
    QSqlQuery q(mDb);
    EXPECT_TRUE(q.exec("SELECT COUNT(*) FROM Songs") && q.next() && q.value(0).toInt() == 1) << "Songs is still there";
}
