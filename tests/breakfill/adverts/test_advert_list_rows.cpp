/*
 * Checks how stored adverts become list rows, which contact and availability choose, and how those
 * rows reach a tree widget. AdvertListRows::Rows builds the rows, Fill moves them into the widget,
 * and FillAdvertsListView does the same on the advert database's own connection and reports a
 * failure to the user. Availability is judged against the fixture's clock, so the tests place
 * start and end dates around kNow.
 */
#include "breakfill/adverts/AdvertListRows.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QLocale>
#include <QTreeWidget>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;

namespace {

// The fixture's clock stands at 1 January 2024 10:30, day 45292.
constexpr double kNow = 45292.0 + 10.5 / 24.0;

// Adds contacts and raw advert rows to the advert database fixture. As a fixture type of its own
// it needs its own list of engines at the end of the file.
class AdvertListRowsTest : public AdvertDbTest {
protected:
    qint32 AddContact(const QString& name, const QString& company)
    {
        auto entry = Globals().gDirectory->NewEntry();
        entry->SetFullName(name);
        entry->SetCompany(company);
        EXPECT_TRUE(Globals().gDirectory->SaveEntry(0, *entry));
        // Read only after the save, when the entry has its reference.
        return entry->Reference();
    }
    // An advert row written directly, so Null columns can be had.
    void AddAdvert(qint32 reference, const QVariant& contact, const QVariant& cart, const QString& title,
                   const QVariant& start, const QVariant& end)
    {
        Exec("INSERT INTO [Adverts] ([Reference],[ContactReference],[HDReference1],[ItemTitle],[StartDate],[EndDate],"
             "[Created],[LastModified]) VALUES (?,?,?,?,?,?,1,1)",
             {reference, contact, cart, title, start, end});
    }
    static std::vector<qint32> Keys(const std::vector<AdvertListRows::Row>& rows)
    {
        std::vector<qint32> keys;
        for (const auto& r : rows)
            keys.push_back(r.text.toInt());
        return keys;
    }
};

TEST_P(AdvertListRowsTest, CellsAndKeys)
{
    ASSERT_TRUE(OpenAdverts());
    const qint32 shop = AddContact("Ann Smith", "Smith's Shop");
    const qint32 alone = AddContact("Bob Jones", "");
    AddCart("12", "Spot", "");
    // The rows go in as 42, 7, 9, so the ascending result can't come from the order of insertion.
    AddAdvert(42, shop, "12", "Sale", kNow - 1, kNow + 1);
    AddAdvert(7, QVariant(), "0", QVariant().toString(), QVariant(), kNow + 1);
    AddAdvert(9, alone, QVariant(), "Own", kNow + 2, kNow + 3);

    bool ok = false;
    const auto rows = AdvertListRows::Rows(Db(), 0, AdvertListRows::AllAdverts, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Keys(rows), (std::vector<qint32>{7, 9, 42})) << "every advert, in reference order";

    const auto& r42 = rows[2];
    EXPECT_EQ(r42.key, "a42");
    EXPECT_EQ(r42.text, "42");
    EXPECT_EQ(r42.clientKey, QString("c%1").arg(shop));
    ASSERT_EQ(r42.subItems.size(), 9);
    const QString start = QLocale().toString(QDate(2023, 12, 31), QLocale::ShortFormat);
    const QString end = QLocale().toString(QDate(2024, 1, 2), QLocale::ShortFormat);
    // The last four cells are sort keys for reference, cart, length and start day, padded to eight
    // digits because text sorting would put "42" before "7". The start is 45291.4375, of which
    // only the whole day 45291 is kept; the length is the cart's 30 seconds.
    EXPECT_EQ(r42.subItems, (QStringList{"Sale", "Ann Smith (Smith's Shop)", "12", cTimeFunctions::FormatTime(30.0, 2),
                                         start + "->" + end, "00000042", "00000012",
                                         "00000030",
                                         "00045291"}));

    const auto& r7 = rows[0];
    // A Null contact gives the client key of number 0, so the key is never empty here.
    EXPECT_EQ(r7.clientKey, "c0");
    EXPECT_EQ(r7.subItems.at(1), "") << "no contact";
    EXPECT_EQ(r7.subItems.at(3), "") << "cart 0 is not looked up";
    EXPECT_EQ(r7.subItems.at(4), "") << "a Null start date";
    EXPECT_EQ(r7.subItems.at(6), "00000000");
    EXPECT_EQ(r7.subItems.at(7), "00000000");
    EXPECT_EQ(r7.subItems.at(8), "");
    EXPECT_EQ(rows[1].subItems.at(1), "Bob Jones ") << "a name without a company ends in a blank";
}

TEST_P(AdvertListRowsTest, ContactAndAvailabilityChooseTheRows)
{
    ASSERT_TRUE(OpenAdverts());
    AddAdvert(1, 5, "", "on air", kNow - 1, kNow + 1);
    AddAdvert(2, 5, "", "later", kNow + 1, kNow + 2);
    AddAdvert(3, 5, "", "ended", kNow - 2, kNow - 1);
    AddAdvert(4, 6, "", "other client on air", kNow - 1, kNow + 1);
    struct Case { qint32 contact, code; std::vector<qint32> keys; };
    // Contact 0 stands for every contact. Code -1 and the unknown code 99 leave availability open,
    // so both give all four adverts. A choice that matches nothing is an empty list with ok still
    // true, not a failure.
    const Case cases[] = {
        {0, -1, {1, 2, 3, 4}}, {5, -1, {1, 2, 3}}, {0, AdvertListRows::OnAirNow, {1, 4}},
        {5, AdvertListRows::OnAirNow, {1}}, {5, AdvertListRows::StartingLater, {2}}, {0, AdvertListRows::Ended, {3}},
        {6, AdvertListRows::Ended, {}}, {0, 99, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(Keys(AdvertListRows::Rows(Db(), c.contact, c.code, ok)), c.keys) << c.contact << " " << c.code;
        EXPECT_TRUE(ok);
    }
}

TEST_P(AdvertListRowsTest, FillingAList)
{
    ASSERT_TRUE(OpenAdverts());
    AddAdvert(3, QVariant(), "", "Three", kNow, kNow + 1);
    QTreeWidget list;
    list.setColumnCount(0);
    EXPECT_TRUE(AdvertListRows::Fill(&list, Db(), 0, -1));
    EXPECT_EQ(list.topLevelItemCount(), 0) << "no columns: left as it is";

    list.setColumnCount(10);
    // An old row is put in first to show that filling replaces the contents and doesn't add to
    // them.
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
    ASSERT_TRUE(AdvertListRows::Fill(&list, Db(), 0, -1));
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "3");
    EXPECT_EQ(list.topLevelItem(0)->data(0, Qt::UserRole).toString(), "a3");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "Three");
    // Sub-item n goes to column n + 1, since column 0 holds the reference. The client key
    // therefore sits on column 2 with the contact's name, and the padded reference, sub-item 5, in
    // column 6.
    EXPECT_EQ(list.topLevelItem(0)->data(2, Qt::UserRole).toString(), "c0");
    EXPECT_EQ(list.topLevelItem(0)->text(6), "00000003");

    EXPECT_TRUE(AdvertListRows::Fill(&list, QSqlDatabase(), 0, -1)) << "no connection: nothing done";
    EXPECT_EQ(list.topLevelItemCount(), 1);

    // The advert database's own member fills from its connection; a failing statement is
    // reported and leaves the list empty.
    Adverts().FillAdvertsListView(&list, 0, -1);
    EXPECT_EQ(list.topLevelItemCount(), 1);
    // Without the table the statement must fail, which separates a failed fill, with its cleared
    // list and message, from a missing connection, which leaves the list alone.
    Exec("DROP TABLE [Adverts]");
    Adverts().FillAdvertsListView(&list, 0, -1);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot.Ui().Messages().last().startsWith("There was a problem displaying the list of adverts"));
}

INSTANTIATE_TEST_SUITE_P(Engines, AdvertListRowsTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);

} // namespace
