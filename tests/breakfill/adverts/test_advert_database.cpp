/*
 * Runs the advert database object against SQLite and PostgreSQL: opening and closing, the default
 * category and collision names, saving, finding and deleting adverts, the settings window and
 * filling an advert from a cart. The tests act through Adverts() and then compare three other
 * places: the stored rows, the messages collected by the fixture's Ui, and the program-wide
 * objects in Globals(). Saving is refused until a station database is open, so the tests that
 * store something begin with OpenAdverts. Answers to questions must be queued before the call that
 * asks them.
 */
#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/StationFixture.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;

namespace {

// The window from 2000 to 2100 takes in the events whatever the clock says. Callers read the
// latest one with back(), so they rely on the log giving the oldest first.
std::vector<IDirectoryEvent> Events()
{
    return Globals().gDirectory->EventLog().Search(QDateTime(QDate(2000, 1, 1), QTime()), QDateTime(QDate(2100, 1, 1), QTime()), 4);
}

TEST_P(AdvertDbTest, OpeningNeedsANameAndAPlace)
{
    struct Case { QString folder, server, name; };
    // In turn: a name without a folder or server, a folder without a name, a folder and server
    // without a name, and nothing at all. A refusal must leave neither a station database nor a
    // valid connection behind.
    const Case cases[] = {{"", "", "Station"}, {Folder(), "", ""}, {Folder(), "host=x", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_FALSE(Adverts().OpenAdvertDatabase(c.folder, c.server, c.name)) << c.name.toStdString();
        EXPECT_FALSE(Globals().gStationDatabase);
        EXPECT_FALSE(Adverts().Connection().isValid());
    }
    const auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().ActionCode, 11);
    EXPECT_EQ(events.back().ActionText, "Advert Database Opened");
    EXPECT_EQ(events.back().Notes, "No Database specified");
    EXPECT_EQ(events.back().Success, 0);

    // Here name and place are both given but no such database exists, so opening gets past the
    // argument check and still has to leave the station database unset.
    EXPECT_FALSE(Adverts().OpenAdvertDatabase(Folder(), ServerText(), "Missing"));
    EXPECT_FALSE(Globals().gStationDatabase);
}

TEST_P(AdvertDbTest, OpeningSetsTheProgramsStationDatabaseAndClosingClearsIt)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    auto& g = Globals();
    ASSERT_TRUE(g.gStationDatabase);
    EXPECT_TRUE(g.gStationDatabaseSettings);
    ASSERT_TRUE(Adverts().DatabaseInfo());
    EXPECT_TRUE(Adverts().Connection().isOpen());
    // The same test body runs for both engines, so the expected answer comes from the parameter.
    EXPECT_EQ(Adverts().IsServerDatabase(), GetParam() == Engine::PostgreSql);
    const auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().ActionText, "Station Database Opened");
    EXPECT_EQ(events.back().Success, 1);
    // The event notes start with the station name and an opening bracket. What follows depends on
    // the engine and the place, so only the start is compared.
    EXPECT_TRUE(events.back().Notes.startsWith("Station (")) << events.back().Notes.toStdString();

    Adverts().CloseAdvertDatabase();
    EXPECT_FALSE(g.gStationDatabase);
    EXPECT_FALSE(g.gStationDatabaseSettings);
    EXPECT_FALSE(Adverts().DatabaseInfo());
    EXPECT_FALSE(Adverts().Connection().isValid());
    EXPECT_FALSE(Adverts().DatabaseSetting("Adverts.LastChanged", "dflt").isValid()) << "closed: empty, not the default";
}

TEST_P(AdvertDbTest, EmptyNameTablesGetTheDefaultNames)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    // The tables are emptied through the open connection, and the openings in the loop below have
    // to fill them again.
    Exec("DELETE FROM [AdvertCategories]");
    Exec("DELETE FROM [AdvertCollisions]");
    // For PostgreSQL the folder is passed empty, so the server text alone says where the database
    // is.
    const QString folder = GetParam() == Engine::PostgreSql ? QString() : Folder();
    // The first pass finds empty tables and stores the defaults. The second finds them filled, and
    // the counts must stay at 3 and 8: adding the defaults on each opening would double them.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(Adverts().OpenAdvertDatabase(folder, ServerText(), "Station"));
        EXPECT_EQ(Adverts().Categories()->Count(), 3);
        EXPECT_EQ(Adverts().Collisions()->Count(), 8);
        EXPECT_EQ(Adverts().CategoryName(1), "General");
        EXPECT_EQ(Adverts().CategoryName(2), "News Sponsor");
        EXPECT_EQ(Adverts().CategoryName(3), "Travel Sponsor");
        EXPECT_EQ(Adverts().CategoryName(9), "");
        EXPECT_EQ(Adverts().CollisionName(1), "Food and Drink");
        EXPECT_EQ(Adverts().CollisionName(8), "Local Services");
        EXPECT_EQ(Adverts().CollisionName(9), "");
        // The rows are counted as well as the lists in memory, since names held only in memory
        // would be gone at the next start.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [AdvertCategories] WHERE [ItemNumber]>0").toInt(), 3);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [AdvertCollisions] WHERE [ItemNumber]>0").toInt(), 8);
        EXPECT_EQ(Scalar("SELECT [Description] FROM [AdvertCollisions] WHERE [ItemNumber]=5").toString(), "Financial Services");
    }
}

TEST_P(AdvertDbTest, ChangedNamesAreStoredAndGoneNamesRemoved)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    // One name changed, one removed and one added under a number beyond the defaults. These edits
    // touch only the lists in memory; WriteDatabaseSettings has to turn them into an update, a
    // delete and an insert.
    Adverts().Collisions()->ChildByNumber(2)->SetDescription("Cars");
    Adverts().Collisions()->RemoveItem(8);
    auto item = std::make_shared<cListItem>();
    item->SetItemNumber(20);
    item->SetSortKey(20);
    item->SetDescription("Charities");
    Adverts().Collisions()->AddItem(item);
    ASSERT_TRUE(Adverts().WriteDatabaseSettings());
    EXPECT_EQ(Scalar("SELECT [Description] FROM [AdvertCollisions] WHERE [ItemNumber]=2").toString(), "Cars");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [AdvertCollisions] WHERE [ItemNumber]=8").toInt(), 0);

    // A second object has to read the names from the store, so it can't pass on what the first
    // still holds in memory. The first is closed before the second opens because both set and
    // clear the same program-wide station database.
    cAdvertDatabase again;
    Globals().gAdvertDatabase->CloseAdvertDatabase();
    ASSERT_TRUE(again.OpenAdvertDatabase(GetParam() == Engine::PostgreSql ? QString() : Folder(), ServerText(), "Station"));
    EXPECT_EQ(again.CollisionName(2), "Cars");
    EXPECT_EQ(again.CollisionName(8), "");
    EXPECT_EQ(again.CollisionName(20), "Charities");
    // Closed by hand so that the program-wide station database is cleared before this local object
    // goes out of scope.
    again.CloseAdvertDatabase();
}

TEST_P(AdvertDbTest, LastChangedItems)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    EXPECT_EQ(Adverts().LastAdvertChanged(), 0.0);

    // Only the older item is stored at this point, so the time has to come from it.
    Adverts().SetDatabaseSetting("Adverts.LastChanged", QString(), "40000.5");
    EXPECT_DOUBLE_EQ(Adverts().LastAdvertChanged(), 40000.5) << "6 July 2009 12:00 from the older item";

    // Numbers stored as text keep "." whatever the user's locale.
    const QLocale previous;
    // German writes a decimal comma, so a conversion that followed the default locale would store
    // "45292,55157". The default is put back right after the call, as it holds for the whole
    // process.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 13:14:15 is 47655 seconds into the day, and 0.4 seconds are added to show the rounding.
    // 47655.4 / 86400 is 0.551567, stored to five places as 0.55157, while the XML form drops the
    // part second.
    const double when = 45292.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0 + 0.4 / 86400.0;
    Adverts().SetLastAdvertChanged(when);
    QLocale::setDefault(previous);
    EXPECT_EQ(Adverts().DatabaseSetting("Adverts.LastChangedXML").toString(), "2024-01-01T13:14:15");
    EXPECT_EQ(Adverts().DatabaseSetting("Adverts.LastChanged").toString(), "45292.55157");
    // This shows that the XML item is preferred. The stored 0.55157 stands for 47655.648 seconds,
    // which is 0.648 off and outside the half second allowed; the XML text gives 47655 exactly.
    EXPECT_NEAR(Adverts().LastAdvertChanged(), 45292.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0, 0.5 / 86400.0);
}

TEST_P(AdvertDbTest, SaveGetAndRewrite)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    cAdvert advert;
    advert.SetItemTitle("Garage Sale");
    advert.SetHDReference(1, "12");
    advert.SetCollisions(2, 2);
    advert.SetRequestedPlays(1, 6, "A");
    advert.SetRequestedPlaysRange(1, 1, 3);
    // The spy has to be in place before the first save. The signal's argument tells whether the
    // advert had unsaved edits when it was saved: true for the first save below, false for the
    // second.
    QSignalSpy saved(&Adverts(), &cAdvertDatabase::AdvertSaved);

    ASSERT_TRUE(Adverts().SaveAdvert(&advert));
    // The advert started with key 0, and the save puts the store's key into it. Later saves with
    // that key rewrite the same row.
    const qint32 key = advert.Reference();
    EXPECT_GT(key, 0);
    EXPECT_FALSE(advert.Edited());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_TRUE(saved.at(0).at(0).toBool());
    EXPECT_EQ(Adverts().DatabaseSetting("Adverts.LastChangedXML").toString(), "2024-01-01T10:30:00");
    // 10:30 on the fixture's clock is 10.5 / 24 = 0.4375 of a day.
    EXPECT_EQ(Adverts().DatabaseSetting("Adverts.LastChanged").toString(), "45292.4375");

    // An hour passes so that LastModified can be told from Created, which the second save must
    // leave as it was.
    mClock->AdvanceMs(3'600'000);
    ASSERT_TRUE(Adverts().SaveAdvert(&advert));
    EXPECT_FALSE(saved.at(1).at(0).toBool()) << "not edited since the first save";
    EXPECT_EQ(advert.Reference(), key);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), 1);

    const cAdvertPtr read = Adverts().GetAdvert(key);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ItemTitle(), "Garage Sale");
    EXPECT_EQ(read->Collisions(2), 2);
    EXPECT_EQ(read->RequestedPlays(1, 6), "A");
    EXPECT_DOUBLE_EQ(read->Created(), advert.Created());
    EXPECT_GT(read->LastModified(), read->Created());
    // Hour 6 is the only one coded "A" on that Monday, so it takes the range's whole total of 3.
    // The read advert must agree, which needs the code and the total to have been stored.
    EXPECT_EQ(read->ActualPlays(45292, 6), advert.ActualPlays(45292, 6));

    EXPECT_FALSE(Adverts().GetAdvert(0));
    EXPECT_FALSE(Adverts().GetAdvert(key + 100));

    // A second new advert takes the next key of the store.
    cAdvert second;
    ASSERT_TRUE(Adverts().SaveAdvert(&second));
    EXPECT_GT(second.Reference(), key);
}

TEST_P(AdvertDbTest, SaveRefusals)
{
    cAdvert advert;
    // Without a station database the save fails quietly. A missing advert, tried next, is reported
    // to the user unless silent mode is on.
    EXPECT_FALSE(Adverts().SaveAdvert(&advert)) << "no station database open";
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());

    ASSERT_TRUE(OpenAdverts("Station"));
    EXPECT_FALSE(Adverts().SaveAdvert(nullptr));
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages().at(0).startsWith("There was a problem saving a Advert because no Advert was supplied to save"));
    Adverts().SetSilentMode(true);
    EXPECT_FALSE(Adverts().SaveAdvert(nullptr));
    EXPECT_EQ(mRoot.Ui().Messages().size(), 1) << "silent mode shows nothing";

    // A second advert database object that never opened one of its own.
    cAdvertDatabase never;
    // The program's station database is open, but this object has no connection of its own, and
    // that alone must refuse the save. Silent mode was set on the other object, so the message
    // still appears here.
    EXPECT_FALSE(never.SaveAdvert(&advert));
    EXPECT_TRUE(mRoot.Ui().Messages().last().contains("no Advert Database has been opened"));
}

TEST_P(AdvertDbTest, FindingTheAdvertOfACart)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    cAdvert a, b, c;
    a.SetHDReference(2, "77");
    b.SetHDReference(1, "77");
    c.SetHDReference(1, "O'Neil");
    ASSERT_TRUE(Adverts().SaveAdvert(&a));
    ASSERT_TRUE(Adverts().SaveAdvert(&b));
    ASSERT_TRUE(Adverts().SaveAdvert(&c));
    // The cart stands in the second reference of one advert and the first of another. Both columns
    // are searched and the lowest advert key wins, whichever column matched.
    EXPECT_EQ(Adverts().FindHDItemInDatabase("77"), std::min(a.Reference(), b.Reference()));
    EXPECT_EQ(Adverts().FindHDItemInDatabase("O'Neil"), c.Reference());
    // The quotes belong to the value searched for. The whole string is compared as one cart text,
    // and no advert holds it.
    EXPECT_EQ(Adverts().FindHDItemInDatabase("O'Neil' OR '1'='1"), 0);
    EXPECT_EQ(Adverts().FindHDItemInDatabase("78"), 0);
    EXPECT_EQ(Adverts().FindHDItemInDatabase("077"), 0) << "the cart text is matched exactly";
}

TEST_P(AdvertDbTest, DeletingAnAdvertAndItsCarts)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    LogInUser(true, 1, 999);
    AddCart("101", "Main");
    AddCart("102", "Tail");
    AddCart("103", "Shared");
    auto& audio = *Globals().gPlayoutSystemAudio;
    auto& ui = mRoot.Ui();

    // Key 0 is refused, while a positive key without a row counts as done, as shown below.
    EXPECT_FALSE(Adverts().DeleteAdvert(0, true));

    cAdvert plain;
    ASSERT_TRUE(Adverts().SaveAdvert(&plain));
    EXPECT_TRUE(Adverts().DeleteAdvert(plain.Reference(), true));
    EXPECT_TRUE(ui.Messages().isEmpty()) << "no carts, no question";
    EXPECT_FALSE(Adverts().GetAdvert(plain.Reference()));
    EXPECT_TRUE(Adverts().DeleteAdvert(plain.Reference(), true)) << "no such row: nothing to do";

    cAdvert withCarts;
    withCarts.SetHDReference(1, "101");
    withCarts.SetHDReference(2, "102");
    ASSERT_TRUE(Adverts().SaveAdvert(&withCarts));
    // The questions come in the order of the cart references, so No answers for cart 101 and Yes
    // for cart 102. The advert itself is deleted either way; an answer decides only about its
    // cart.
    ui.QueueAnswer(platform::vbNo);
    ui.QueueAnswer(platform::vbYes);
    EXPECT_TRUE(Adverts().DeleteAdvert(withCarts.Reference(), true));
    ASSERT_EQ(ui.Messages().size(), 2);
    EXPECT_EQ(ui.Messages().at(0), "Do you want to delete the cart used by this Advert - Cart 101?");
    // The second button, No, is the default, so pressing Enter keeps the cart.
    EXPECT_EQ(ui.Records().at(0).style, platform::vbQuestion | platform::vbYesNo | platform::vbDefaultButton2);
    EXPECT_TRUE(audio.CartExists("101")) << "answered No";
    EXPECT_FALSE(audio.CartExists("102")) << "answered Yes";

    // A cart that another advert still plays is not offered.
    cAdvert first, other;
    // The shared cart is the first reference of one advert and the second of the other, so the
    // search for other users has to look at both columns.
    first.SetHDReference(1, "103");
    other.SetHDReference(2, "103");
    ASSERT_TRUE(Adverts().SaveAdvert(&first));
    ASSERT_TRUE(Adverts().SaveAdvert(&other));
    // The two questions asked above must be cleared, or the check for no messages would fail.
    ui.Clear();
    EXPECT_TRUE(Adverts().DeleteAdvert(first.Reference(), true));
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_TRUE(audio.CartExists("103"));

    // Without Ask nothing is asked.
    EXPECT_TRUE(Adverts().DeleteAdvert(other.Reference(), false));
    EXPECT_TRUE(ui.Messages().isEmpty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), 0);
}

TEST_P(AdvertDbTest, ACartTheUserMayNotEditIsKept)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    // The range 500 to 600 leaves cart 101 outside what this user may edit.
    LogInUser(true, 500, 600);
    AddCart("101", "Main");
    cAdvert advert;
    advert.SetHDReference(1, "101");
    ASSERT_TRUE(Adverts().SaveAdvert(&advert));
    // Yes is queued so that the cart's survival can't be put down to the answer. The missing right
    // keeps the cart but doesn't stop the advert's deletion, which still succeeds.
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(Adverts().DeleteAdvert(advert.Reference(), true));
    EXPECT_TRUE(Globals().gPlayoutSystemAudio->CartExists("101"));
    EXPECT_EQ(mRoot.Ui().Messages().last(), "You are not allowed to edit cart 101");
}

TEST_P(AdvertDbTest, SettingsWindowNeedsTheRight)
{
    ASSERT_TRUE(OpenAdverts("Station"));
    int shown = 0;
    // The window is a static callback shared by the whole class. This one counts its calls,
    // renames a category as a user would, and returns true to accept the change.
    cAdvertDatabase::SetSettingsWindow([&](cAdvertDatabase& db) {
        ++shown;
        db.Categories()->ChildByNumber(1)->SetDescription("Retail");
        return true;
    });
    LogInUser(false);
    EXPECT_FALSE(Adverts().DisplaySettings());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(mRoot.Ui().Messages().last(), "You are not allowed to use or alter the Advert Database's Settings");

    Globals().gDirectory->LogOut();
    EXPECT_TRUE(Adverts().DisplaySettings()) << "nobody logged in: no rights check";
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Adverts().CategoryName(1), "Retail");
    // Nothing here calls WriteDatabaseSettings, so DisplaySettings has to store the accepted names
    // itself.
    EXPECT_EQ(Scalar("SELECT [Description] FROM [AdvertCategories] WHERE [ItemNumber]=1").toString(), "Retail");
    // The callback refers to the local counter, so it must be taken out before the test returns.
    cAdvertDatabase::SetSettingsWindow(nullptr);
}

TEST_P(AdvertDbTest, FillingFromACart)
{
    AddCart("55", "  Cart Title  ", "cart notes");
    cAdvert advert;
    // Without an audio system there is nowhere to look the cart up, and the fill fails.
    EXPECT_FALSE(advert.FillWithHDItemDetails("55", nullptr, false));
    auto* audio = Globals().gPlayoutSystemAudio.get();
    ASSERT_TRUE(advert.FillWithHDItemDetails("55", audio, false));
    // The cart's title is stored with blanks around it and arrives trimmed. TitleFromHD then
    // records that the title came from the cart and not from the user.
    EXPECT_EQ(advert.ItemTitle(), "Cart Title");
    EXPECT_TRUE(advert.TitleFromHD());
    EXPECT_EQ(advert.Notes(), "cart notes");
    EXPECT_EQ(advert.HDReference(1), "55");
    EXPECT_FALSE(advert.Edited());

    cAdvert titled;
    titled.SetItemTitle("Own");
    titled.SetEdited(false);
    ASSERT_TRUE(titled.FillWithHDItemDetails("55", audio, false));
    // With the last argument false a title already present is kept, but the notes are still taken
    // from the cart.
    EXPECT_EQ(titled.ItemTitle(), "Own");
    EXPECT_FALSE(titled.TitleFromHD());
    EXPECT_EQ(titled.Notes(), "cart notes");
    // With the last argument true even the advert's own title is replaced. An unknown cart is no
    // failure: its number is taken over and the title becomes empty.
    ASSERT_TRUE(titled.FillWithHDItemDetails("99999999", audio, true));
    EXPECT_EQ(titled.ItemTitle(), "") << "an unknown cart gives an empty item";
    EXPECT_EQ(titled.HDReference(1), "99999999");
}

INSTANTIATE_TEST_SUITE_P(Engines, AdvertDbTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);

} // namespace
