/*
 * Checks one advert record: its defaults, the rules of its setters, the text formats of its
 * columns, and its way to and from a SQLite table through RowSet. The fixture fixes the clock at
 * 10:30 so that time stamps can be foretold, and collects trace lines in mTrace, because a failed
 * read or write gives its reason there. Reading needs a row set that stands on a row. Writing
 * works on one opened with OpenTable and either rewrites the current row or adds a new one.
 */
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvert.h"
#include "fixtures/AdvertTables.h"
#include "platform/base/Clock.h"
#include "platform/base/TraceHook.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// 1 January 2024, a Monday.
constexpr double kJan1 = 45292.0;

// The clock, the trace hook and the debug mode are process-wide, so TearDown has to undo all
// three. The hook captures the fixture and must not outlive it.
class AdvertRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::Install(mClock);
        platform::TraceHook::Install([this](const QString& text, int) { mTrace << text; });
        cGeneralFunctions::SetDebugMode(10);
    }
    void TearDown() override
    {
        cGeneralFunctions::SetDebugMode(0);
        platform::TraceHook::Install(nullptr);
        platform::Clock::Install(nullptr);
    }

    // Gives the row set for one key, with no current row when the key is missing, which the test
    // of a deleted row uses. It checks with EXPECT because a function that returns a value can't
    // use ASSERT.
    RowSet Row(qint32 reference)
    {
        RowSet rs;
        EXPECT_TRUE(rs.OpenTable(mDb.Db(), "Adverts", "Reference", "Reference=?", {reference})) << rs.LastError().toStdString();
        return rs;
    }

    // Must stay ahead of mDb, whose initialiser asks it for a file name; members are built in the
    // order they are declared.
    bftest::TempDataRoot mRoot;
    std::shared_ptr<platform::FixedClock> mClock =
        std::make_shared<platform::FixedClock>(QDateTime(QDate(2024, 1, 1), QTime(10, 30, 0)));
    advtest::SqliteAdvertDb mDb{mRoot.File("adverts.db")};
    QStringList mTrace;
};

TEST_F(AdvertRecord, NewAdvertDefaults)
{
    cAdvert a;
    EXPECT_EQ(a.Reference(), 0);
    EXPECT_FALSE(a.Edited());
    EXPECT_DOUBLE_EQ(a.StartDate(), kJan1);
    // The default run ends one second before day 45300, at 23:59:59 on 8 January.
    EXPECT_NEAR(a.EndDate(), kJan1 + 8.0 - 1.0 / 86400.0, 1e-9);
    EXPECT_TRUE(a.AllowContactCollisions());
    EXPECT_FALSE(a.AllowAdvertCollisions());
    EXPECT_FALSE(a.TitleFromHD());
    EXPECT_EQ(a.Created(), 0.0);
    for (int d = 1; d <= 7; ++d)
        for (int h = 0; h < 24; ++h)
            ASSERT_EQ(a.RequestedPlays(d, h), "1") << d << " " << h;
    EXPECT_EQ(a.RequestedPlaysRange(1, 1), 0);
    // One digit for each of the 32 collision groups.
    EXPECT_EQ(a.CollisionsText(), QString(32, '0'));
}

TEST_F(AdvertRecord, RequestedPlaysSetterRules)
{
    struct Case { int day, hour; QString given, stored; };
    // Numbers above 9 are held to 9, and fractions round to the nearest whole number with halves
    // going to the even one: 2.5 gives 2 but 3.5 gives 4. Blanks around a number are dropped.
    // Letters keep their case, and empty or negative codes are kept as given.
    const Case cases[] = {
        {1, 5, "12", "9"}, {1, 5, "3", "3"}, {1, 5, "2.5", "2"}, {1, 5, "3.5", "4"},
        {1, 5, "0.4", "0"}, {1, 5, "0", "0"}, {1, 5, "", ""}, {1, 5, "a", "a"},
        {1, 5, "B", "B"}, {1, 5, "-3", "-3"}, {7, 23, " 7 ", "7"},
    };
    for (const auto& c : cases) {
        cAdvert a;
        a.SetRequestedPlays(c.day, c.hour, c.given);
        EXPECT_EQ(a.RequestedPlays(c.day, c.hour), c.stored) << c.given.toStdString();
        EXPECT_FALSE(a.Edited());
    }
    cAdvert a;
    // Days run from 1 to 7 and hours from 0 to 23. A setter outside them does nothing and a getter
    // gives an empty text; the loop then makes sure that no such call has changed Monday's own
    // hours.
    a.SetRequestedPlays(8, 5, "3");
    a.SetRequestedPlays(0, 5, "3");
    a.SetRequestedPlays(1, 24, "3");
    a.SetRequestedPlays(1, -1, "3");
    EXPECT_EQ(a.RequestedPlays(8, 5), "");
    EXPECT_EQ(a.RequestedPlays(1, 24), "");
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(a.RequestedPlays(1, h), "1");
}

TEST_F(AdvertRecord, IndexRulesAndEditedFlag)
{
    cAdvert a;
    QSignalSpy spy(&a, &cAdvert::EditedChanged);

    // Groups count from 1 to 32, ranges from 1 to 4 and cart references from 1 to 2. Setting
    // outside them is ignored, and reading there gives 0 or an empty text.
    a.SetCollisions(33, 2);
    a.SetCollisions(0, 2);
    a.SetCollisions(3, 2);
    a.SetRequestedPlaysRange(1, 5, 4);
    a.SetRequestedPlaysRange(2, 4, 4);
    EXPECT_EQ(a.Collisions(3), 2);
    EXPECT_EQ(a.Collisions(33), 0);
    EXPECT_EQ(a.RequestedPlaysRange(1, 5), 0);
    EXPECT_EQ(a.RequestedPlaysRange(2, 4), 4);
    a.SetHDReference(3, "100");
    EXPECT_EQ(a.HDReference(3), "");
    // Even the valid calls above raise nothing: the setters for collisions and range totals leave
    // Edited to their caller.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(a.Edited());

    a.SetItemTitle("");
    EXPECT_EQ(spy.count(), 0) << "an equal title changes nothing";
    a.SetItemTitle("Spring Sale");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    a.SetEdited(false);
    a.SetEdited(false);
    // One signal comes from the title and two from SetEdited(false), the second of which changes
    // nothing but is raised all the same.
    EXPECT_EQ(spy.count(), 3) << "every set of Edited is raised";
    EXPECT_FALSE(spy.at(2).at(0).toBool());

    a.SetHDReference(2, "200");
    a.SetStartDate(kJan1 + 1);
    a.SetCategory(4);
    EXPECT_TRUE(a.Edited());
    EXPECT_EQ(a.HDReference(2), "200");
}

TEST_F(AdvertRecord, ReadsTheRowFormat)
{
    // The row mixes full, short and Null columns. Missing hours read as empty codes and missing
    // totals and groups as 0, so '2,A' fills two hours, '3' one range and '21' two groups. A tail
    // audio value of 5 counts as true.
    mDb.Exec("INSERT INTO Adverts (Reference, Category, Created, LastModified, StartDate, EndDate, ItemTitle, "
             "RequestedPlays1, RequestedPlays2, RequestedPlays3, RequestedPlaysRange1, RequestedPlaysRange5, "
             "Collisions, HDReference1, UseTailAudio, AllowContactCollisions, AllowAdvertCollisions) "
             "VALUES (7, 3, ?, ?, ?, ?, '  Padded  ', ?, '2,A', NULL, '6,0,2,0', '3', '21', '1234', 5, NULL, 1)",
             {kJan1 - 10, kJan1 - 1, kJan1, kJan1 + 6.5, QString("1,").repeated(23) + "1"});
    RowSet rs = Row(7);
    cAdvert a;
    // Set beforehand, so the check after the read can tell a flag left alone from one that was
    // cleared.
    a.SetEdited(true);
    ASSERT_TRUE(a.ReadFromRecordSet(&rs));
    EXPECT_TRUE(a.Edited()) << "reading leaves Edited alone";
    EXPECT_EQ(a.Reference(), 7);
    EXPECT_EQ(a.Category(), 3);
    EXPECT_EQ(a.ItemTitle(), "  Padded  ");
    EXPECT_DOUBLE_EQ(a.EndDate(), kJan1 + 6.5);
    EXPECT_EQ(a.ContactReference(), 0);
    EXPECT_EQ(a.HDReference(1), "1234");
    EXPECT_EQ(a.HDReference(2), "");
    EXPECT_TRUE(a.UseTailAudio());
    EXPECT_FALSE(a.AllowContactCollisions()) << "Null allows nothing";
    EXPECT_TRUE(a.AllowAdvertCollisions());
    for (int h = 0; h < 24; ++h) {
        EXPECT_EQ(a.RequestedPlays(1, h), "1");
        EXPECT_EQ(a.RequestedPlays(3, h), "") << "a Null column reads as empty codes";
    }
    EXPECT_EQ(a.RequestedPlays(2, 0), "2");
    EXPECT_EQ(a.RequestedPlays(2, 1), "A");
    EXPECT_EQ(a.RequestedPlays(2, 2), "");
    // Monday's '6,0,2,0' fills all four ranges, Friday's '3' only the first. Thursday's column was
    // not given and reads as 0 throughout.
    const qint16 monday[] = {6, 0, 2, 0}, friday[] = {3, 0, 0, 0};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(a.RequestedPlaysRange(1, r), monday[r - 1]);
        EXPECT_EQ(a.RequestedPlaysRange(5, r), friday[r - 1]);
        EXPECT_EQ(a.RequestedPlaysRange(4, r), 0);
    }
    EXPECT_EQ(a.Collisions(1), 2);
    EXPECT_EQ(a.Collisions(2), 1);
    for (int g = 3; g <= 32; ++g)
        EXPECT_EQ(a.Collisions(g), 0);
    EXPECT_EQ(a.CollisionsText(), "21" + QString(30, '0'));
}

TEST_F(AdvertRecord, ABadDateFailsOnlyItsOwnRow)
{
    // Rows 2 and 3 get a Null start date and an end date that is no date. Row 4 has good dates but
    // a total of 40000, beyond the 32767 a 16-bit total can hold. Rows 1 and 5 around them are
    // sound.
    const QVariant bad[] = {QVariant(), QVariant("not a date")};
    mDb.Exec("INSERT INTO Adverts (Reference, Created, LastModified, StartDate, EndDate) VALUES (1, 1, 1, 1, 2)");
    mDb.Exec("INSERT INTO Adverts (Reference, Created, LastModified, StartDate, EndDate) VALUES (2, 1, 1, ?, 2)", {bad[0]});
    mDb.Exec("INSERT INTO Adverts (Reference, Created, LastModified, StartDate, EndDate) VALUES (3, 1, 1, 1, ?)", {bad[1]});
    mDb.Exec("INSERT INTO Adverts (Reference, Created, LastModified, StartDate, EndDate, RequestedPlaysRange1) "
             "VALUES (4, 1, 1, 1, 2, '40000')");
    mDb.Exec("INSERT INTO Adverts (Reference, Created, LastModified, StartDate, EndDate) VALUES (5, 1, 1, 1, 2)");

    RowSet rs;
    ASSERT_TRUE(rs.Open(mDb.Db(), "SELECT * FROM Adverts ORDER BY Reference"));
    QList<qint32> read;
    // A failed read returns false and leaves the row set where it was, so the loop can move on and
    // still reach row 5.
    for (; !rs.EndOfSet(); rs.MoveNext()) {
        cAdvert a;
        if (a.ReadFromRecordSet(&rs))
            read << a.Reference();
    }
    EXPECT_EQ(read, (QList<qint32>{1, 5}));
    const QString traced = mTrace.join('\n');
    EXPECT_TRUE(traced.contains("Advert 2: StartDate holds 'Null'")) << traced.toStdString();
    EXPECT_TRUE(traced.contains("Advert 3: EndDate holds 'not a date'")) << traced.toStdString();
    EXPECT_TRUE(traced.contains("Advert 4: RequestedPlaysRange1")) << traced.toStdString();

    cAdvert none;
    EXPECT_FALSE(none.ReadFromRecordSet(nullptr));
    // The loop above has run the set to its end, so there is nothing to read from.
    EXPECT_FALSE(none.ReadFromRecordSet(&rs)) << "no current row";
}

TEST_F(AdvertRecord, WritesAndReadsBackEveryField)
{
    cAdvert a;
    a.SetCategory(2);
    a.SetContactReference(55);
    a.SetItemTitle(" Title ");
    a.SetTheirRef("T/1");
    a.SetNotes("line 1\nline 2");
    a.SetExternalReference("EXT");
    a.SetStartDate(kJan1 + 0.25);
    a.SetEndDate(kJan1 + 30.75);
    // The leading zeros must survive the round trip, so a cart reference has to be kept as text
    // and not as a number.
    a.SetHDReference(1, "0042");
    a.SetHDReference(2, "43");
    a.SetUseTailAudio(true);
    a.SetAllowContactCollisions(false);
    a.SetAllowAdvertCollisions(true);
    a.SetRequestedPlays(3, 4, "A");
    a.SetRequestedPlays(3, 5, "");
    a.SetRequestedPlaysRange(3, 1, 6);
    // A negative total is stored as it is; the setter doesn't raise it to 0.
    a.SetRequestedPlaysRange(3, 4, -2);
    a.SetCollisions(1, 2);
    a.SetCollisions(2, 1);
    a.SetCollisions(32, 2);

    RowSet rs;
    ASSERT_TRUE(rs.OpenTable(mDb.Db(), "Adverts", "Reference"));
    ASSERT_TRUE(a.WriteToRecordSet(&rs));
    // A successful write clears Edited, as the row now matches the advert.
    EXPECT_FALSE(a.Edited());
    ASSERT_GT(a.Reference(), 0) << "a new advert takes the store's key";
    EXPECT_EQ(a.Reference(), mDb.Scalar("SELECT MAX(Reference) FROM Adverts").toInt());
    const double now = kJan1 + 10.5 / 24.0;
    EXPECT_NEAR(a.Created(), now, 1e-6);
    EXPECT_NEAR(a.LastModified(), now, 1e-6);

    // Groups 1 and 2 give "21", groups 3 to 31 give 29 zeros and group 32 the closing "2": 32
    // digits in all.
    EXPECT_EQ(mDb.Scalar("SELECT Collisions FROM Adverts").toString(), "21" + QString(29, '0') + "2");
    // Hours 0 to 3 keep the default "1", hour 4 is "A", and the empty hour 5 shows as two commas
    // in a row. Hours 6 to 23 give the remaining 18 ones. An empty code must keep its place, or
    // the later hours would move forward.
    EXPECT_EQ(mDb.Scalar("SELECT RequestedPlays3 FROM Adverts").toString(), "1,1,1,1,A,," + QString("1,").repeated(17) + "1");
    EXPECT_EQ(mDb.Scalar("SELECT RequestedPlaysRange3 FROM Adverts").toString(), "6,0,0,-2");
    EXPECT_EQ(mDb.Scalar("SELECT RequestedPlaysRange1 FROM Adverts").toString(), "0,0,0,0");

    RowSet back = Row(a.Reference());
    cAdvert b;
    ASSERT_TRUE(b.ReadFromRecordSet(&back));
    EXPECT_EQ(b.Category(), 2);
    EXPECT_EQ(b.ContactReference(), 55);
    EXPECT_EQ(b.ItemTitle(), " Title ");
    EXPECT_EQ(b.TheirRef(), "T/1");
    EXPECT_EQ(b.Notes(), "line 1\nline 2");
    EXPECT_EQ(b.ExternalReference(), "EXT");
    EXPECT_DOUBLE_EQ(b.StartDate(), kJan1 + 0.25);
    EXPECT_DOUBLE_EQ(b.EndDate(), kJan1 + 30.75);
    EXPECT_DOUBLE_EQ(b.Created(), a.Created());
    EXPECT_EQ(b.HDReference(1), "0042");
    EXPECT_EQ(b.HDReference(2), "43");
    EXPECT_TRUE(b.UseTailAudio());
    EXPECT_FALSE(b.AllowContactCollisions());
    EXPECT_TRUE(b.AllowAdvertCollisions());
    EXPECT_EQ(b.CollisionsText(), a.CollisionsText());
    for (int d = 1; d <= 7; ++d) {
        // Comparing the joined texts covers every hour and range of the day at once.
        EXPECT_EQ(b.RequestedPlaysText(d), a.RequestedPlaysText(d));
        EXPECT_EQ(b.RequestedPlaysRangeText(d), a.RequestedPlaysRangeText(d));
    }
    EXPECT_TRUE(mTrace.contains("Create new Advert record"));
    EXPECT_TRUE(mTrace.contains("Finished WriteToRecordSet"));
}

TEST_F(AdvertRecord, RewritingKeepsTheRowAndADeletedRowComesBackUnderANewKey)
{
    cAdvert a;
    a.SetItemTitle("First");
    {
        RowSet rs;
        ASSERT_TRUE(rs.OpenTable(mDb.Db(), "Adverts", "Reference"));
        ASSERT_TRUE(a.WriteToRecordSet(&rs));
    }
    const qint32 first = a.Reference();
    const double created = a.Created();

    // A minute passes so that the rewrite's LastModified differs from Created, which has to stay.
    mClock->AdvanceMs(60'000);
    a.SetItemTitle("Second");
    {
        RowSet rs = Row(first);
        ASSERT_TRUE(a.WriteToRecordSet(&rs));
    }
    EXPECT_EQ(a.Reference(), first);
    EXPECT_DOUBLE_EQ(a.Created(), created);
    EXPECT_GT(a.LastModified(), created);
    EXPECT_EQ(mDb.Scalar("SELECT COUNT(*) FROM Adverts").toInt(), 1);
    EXPECT_EQ(mDb.Scalar("SELECT ItemTitle FROM Adverts WHERE Reference=?", {first}).toString(), "Second");
    EXPECT_TRUE(mTrace.contains("Seek for existing Advert record"));

    // The advert still holds its old key, but the row is gone. Writing through the empty row set
    // must then add a row and not fail.
    mDb.Exec("DELETE FROM Adverts WHERE Reference=?", {first});
    {
        RowSet rs = Row(first);
        ASSERT_TRUE(rs.EndOfSet());
        ASSERT_TRUE(a.WriteToRecordSet(&rs));
    }
    // The table was empty again, so this relies on the store not handing out a used key a second
    // time. Created still tells when the advert was first saved.
    EXPECT_NE(a.Reference(), first);
    EXPECT_EQ(mDb.Scalar("SELECT ItemTitle FROM Adverts WHERE Reference=?", {a.Reference()}).toString(), "Second");
    EXPECT_DOUBLE_EQ(a.Created(), created);
}

TEST_F(AdvertRecord, ARefusedRowKeepsTheAdvertUnsaved)
{
    // The trigger makes every insert fail with a known text, which must turn up in the trace.
    mDb.Exec("CREATE TRIGGER refuse BEFORE INSERT ON Adverts BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    cAdvert a;
    a.SetItemTitle("Kept");
    RowSet rs;
    ASSERT_TRUE(rs.OpenTable(mDb.Db(), "Adverts", "Reference"));
    EXPECT_FALSE(a.WriteToRecordSet(&rs));
    // Key 0 and the raised Edited flag keep the advert new and unsaved, so a later save can still
    // add it.
    EXPECT_EQ(a.Reference(), 0);
    EXPECT_TRUE(a.Edited());
    EXPECT_TRUE(mTrace.filter("Couldn't save Advert - ").join("").contains("disk full"));
    EXPECT_FALSE(mRoot.Ui().WaitCursor()) << "the cursor is restored";
    EXPECT_FALSE(a.WriteToRecordSet(nullptr));
}

} // namespace
