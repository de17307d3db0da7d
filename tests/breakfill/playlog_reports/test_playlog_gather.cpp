/*
 * Checks how logged plays become report rows: the wording and sort forms of single values, the
 * splitting of a period into days, and whole runs of Gather. The PlayLogGather fixture sets up
 * carts, a two-day period and location names; its tests write plays and call Run, which applies
 * the settings, gathers, and returns the rows as the Added and Updated hooks reported them. Run
 * also compares these copies with what cPlayLogRows holds afterwards, so each run checks the
 * stored rows too.
 */
#include "breakfill/playlog_reports/PlayLogGatherFN.h"
#include "breakfill/playlog_reports/cPlayLogRows.h"

#include "services/modCommandLine.h"
#include "fixtures/PlayLogFixture.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <gtest/gtest.h>

using namespace PlayLogGatherFN;
using PlayLogSettingsFN::ReportState;

namespace {

const QDate kDay1(2027, 3, 8);
const QDate kDay2(2027, 3, 9);

// The cart range is 100 to 200, so carts 101 and 102 belong to the report and cart 500 exists only
// to be left out.
class PlayLogGather : public ::testing::Test {
protected:
    PlayLogGather()
    {
        mFx.AddCart("101", "Spring Sale", 30, "Acme");
        mFx.AddCart("102", "Tag", 12.3456f);
        mFx.AddCart("500", "Outside", 10);
        mState = PlayLogSettingsFN::DefaultState(&mFx.Audio());
        mState.StartCart = "100";
        mState.EndCart = "200";
        PlayLogSettingsFN::SetSettings(mState, Range(), &mFx.Audio());
        // Indexed by location number: entry 0 is empty, 1 is "Studio A" and 2 is "Production".
        mLocations = {{}, {"Studio A"}, {"Production"}};
    }
    // The settings as attribute text, covering both days in full. Run appends a test's extra
    // attributes to it.
    QString Range() const
    {
        return QStringLiteral("HDStart=\"100\" HDEnd=\"200\" PlayedStartD=\"%1\" PlayedStartT=\"00:00:00\" "
                              "PlayedEndD=\"%2\" PlayedEndT=\"23:59:59\"")
            .arg(PlayLogFixture::Day(kDay1))
            .arg(PlayLogFixture::Day(kDay2));
    }
    // Rows are copied as the hooks announce them. The check hook steers the run: 0 goes on, 1
    // stops and 2 abandons. mState is a member, so a later Run in the same test starts from the
    // state the earlier one left.
    std::vector<Row> Run(const QString& extra = {}, Outcome* outcome = nullptr, std::function<int()> check = {})
    {
        std::vector<Row> rows;
        cPlayLogRows kept;
        Hooks h;
        h.Check = check;
        h.Added = [&](qint32 r) {
            // Each new row must take the next free number, since the copies are found by the same
            // index when an update comes.
            EXPECT_EQ(r, qint32(rows.size()));
            rows.push_back(kept.RowAt(r));
        };
        h.Updated = [&](qint32 r) { rows[size_t(r)] = kept.RowAt(r); };
        PlayLogSettingsFN::SetSettings(mState, Range() + " " + extra, &mFx.Audio());
        const Outcome o = Gather(mState, Range() + " " + extra, &mFx.System(), &mFx.Audio(), nullptr, mLocations,
                                 cTimeFunctions::NowDateTime(), kept, h);
        EXPECT_EQ(kept.Count(), qint32(rows.size()));
        for (qint32 r = 0; r < kept.Count(); ++r)
            EXPECT_EQ(kept.RowAt(r).Cells, rows[size_t(r)].Cells) << "row " << r << " reads the same after the run";
        if (outcome)
            *outcome = o;
        return rows;
    }
    PlayLogFixture mFx;
    ReportState mState;
    QList<QStringList> mLocations;
};

} // namespace

TEST(PlayLogWords, FlagWordsAndHardwareLines)
{
    // The flags are sums of bits: 25 is 16 + 8 + 1, 9 is 8 + 1, and 12288 is 8192 + 4096, which
    // gives two words. Bit 1 alone and 5 (4 + 1) both read as simple.
    const std::vector<std::pair<qint32, QString>> flags = {
        {25, "On-Air (Net)"}, {9, "On-Air (Adv)"}, {12288, "Hook, Preview"}, {16384, "List"}, {0, ""},
        {3, "On-Air (Always)"}, {5, "On-Air (Simple)"}, {1 | 8192, "On-Air (Simple), Hook"}};
    for (const auto& [f, words] : flags)
        EXPECT_EQ(FlagWords(f), words) << f;
    EXPECT_EQ(HardwareLines(QString(QChar(5)) + QChar(1)), "1, 3, 9");
    EXPECT_EQ(HardwareLines(QString()), "");
    EXPECT_EQ(HardwareLines(QString(QChar(0x80))), "8");
}

TEST(PlayLogWords, NumbersAndTheirSortFormsIgnoreTheLocale)
{
    const QLocale before;
    // German writes a decimal comma and groups with dots, so a conversion that followed the
    // default locale would fail here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ThreeDecimals(12.3456), "12.346");
    // Thousandths, rounded and padded to ten digits: 12.3456 becomes 12346. With equal lengths,
    // comparing as text gives the numeric order.
    EXPECT_EQ(SortForm(12.3456), "0000012346");
    EXPECT_EQ(ThreeDecimals(1234.5), "1234.500") << "no grouping either";
    EXPECT_DOUBLE_EQ(cGeneralFunctions::Val(ThreeDecimals(29.5)), 29.5);
    QLocale::setDefault(before);
}

TEST(PlayLogWords, DaysOfAPeriodAcrossMidnight)
{
    // From 22:00 on day 100 to 02:00 on day 102 makes three requests: 79200 to the end of the day,
    // a day from 0, and one up to 7200.
    const auto days = DayRequests({100, 22 * 3600}, {102, 2 * 3600});
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].From, (tyDateTime{100, 79200}));
    EXPECT_EQ(days[0].To, (tyDateTime{100, PlayLogSettingsFN::kEndOfDay}));
    EXPECT_EQ(days[1].From, (tyDateTime{101, 0}));
    EXPECT_EQ(days[2].To, (tyDateTime{102, 7200}));
    ReportState recent;
    tyDateTime s, e;
    // A state left at its defaults covers the 24 hours before the given moment: noon on day 200
    // goes back to noon on day 199.
    Period(recent, {200, 43200}, s, e);
    EXPECT_EQ(s, (tyDateTime{199, 43200}));
    EXPECT_EQ(e, (tyDateTime{200, 43200}));
}

TEST_F(PlayLogGather, RowsOfPlaysOverComputersWithTheirCells)
{
    mFx.AddPlay(kDay1, 9, 0, "101", 29.4f, 25, 1);
    // Logged with a leading zero, yet matched to cart 102 and shown without it.
    mFx.AddPlay(kDay1, 9, 30, "0102", 29.6f, 9, 2);
    mFx.AddPlay(kDay1, 10, 0, "500", 10, 1, 1); // outside the cart range
    mFx.AddPlay(kDay1, 11, 0, "150", 10, 1, 1); // no such cart
    IPlayLogEntry e = mFx.MakePlay(kDay2, 8, 1, "101", 29.6f, 0, 0);
    e.SetPlayFlags(16384);
    e.SetHardwareLines(QString(QChar(5)) + QChar(1));
    e.SetLogReference(1040.5);
    e.SetLogin("");
    mFx.Write(e);

    const std::vector<Row> rows = Run();
    // Five plays were written; the one outside the range and the one without a cart are dropped.
    ASSERT_EQ(rows.size(), 3u);
    const QStringList& a = rows[0].Cells;
    ASSERT_EQ(a.size(), colCount_);
    EXPECT_EQ(a[colPlayDateSort], QString::number(PlayLogFixture::Day(kDay1)));
    EXPECT_EQ(a[colPlayTime], "09:00:00");
    EXPECT_EQ(a[colCount], "n/a");
    EXPECT_EQ(a[colHdRef], "101");
    EXPECT_EQ(a[colHdRefSort], "0000000101");
    EXPECT_EQ(a[colDescription], "Spring Sale Acme");
    EXPECT_EQ(a[colLocation], "Studio A");
    EXPECT_EQ(a[colComputer], "STUDIO-PC");
    EXPECT_EQ(a[colFlags], "On-Air (Net)");
    EXPECT_EQ(a[colLogin], "jo") << "a login the directory does not know shows as itself";
    EXPECT_EQ(a[colPlayLengthSecs], "29.400");
    EXPECT_EQ(a[colLogReference], "");
    EXPECT_TRUE(rows[0].ShortPlay) << "29.4 s of a 30 s cart";

    const QStringList& b = rows[1].Cells;
    EXPECT_EQ(b[colHdRef], "102");
    EXPECT_EQ(b[colDurationSecs], "12.346");
    EXPECT_EQ(b[colDurationSort], "0000012346");
    EXPECT_EQ(b[colLocation], "Production");
    EXPECT_EQ(b[colFlags], "On-Air (Adv)");

    const QStringList& c = rows[2].Cells;
    // 29.6 s of the 30 s cart is not short, while 29.4 s was: a gap of 0.4 s is let through, one
    // of 0.6 s is not.
    EXPECT_FALSE(rows[2].ShortPlay);
    EXPECT_EQ(c[colFlags], "List");
    EXPECT_EQ(c[colHardware], "1, 3, 9");
    EXPECT_EQ(c[colLogReference], "1040.5");
    EXPECT_EQ(c[colLocation], "") << "location 0";
    EXPECT_EQ(c[colLogin], "");
    EXPECT_EQ(c[colPlayer], "2");
}

TEST_F(PlayLogGather, ReaderAppliesComputersAndPreview)
{
    mFx.AddPlay(kDay1, 9, 0, "101", 30, 1, 1);
    mFx.AddPlay(kDay1, 9, 10, "101", 30, 4096, 2); // previewed only
    mFx.AddPlay(kDay1, 9, 20, "102", 30, 1, 2);
    // The play whose only flag is 4096 is left out unless IncludePreview is set.
    EXPECT_EQ(Run().size(), 2u);
    EXPECT_EQ(Run("IncludePreview=\"1\"").size(), 3u);
    const auto onTwo = Run("Computers=\"2\" IncludePreview=\"1\"");
    ASSERT_EQ(onTwo.size(), 2u);
    EXPECT_EQ(onTwo[0].Cells[colFlags], "Preview");
}

TEST_F(PlayLogGather, CollatingCountsPlaysPerCart)
{
    mFx.AddPlay(kDay1, 9, 0, "101", 30);
    mFx.AddPlay(kDay1, 10, 0, "102", 30);
    mFx.AddPlay(kDay1, 11, 0, "101", 30);
    mFx.AddPlay(kDay2, 7, 15, "101", 30);
    const auto rows = Run("Collate=\"1\"");
    ASSERT_EQ(rows.size(), 2u);
    // Collated rows come in the order the carts were first played. The count covers all three
    // plays, the date and time are those of the latest, and columns that belong to a single play
    // read "n/a".
    const QStringList& c = rows[0].Cells;
    EXPECT_EQ(rows[0].Key, "c101");
    EXPECT_EQ(c[colCount], "3");
    EXPECT_EQ(c[colCountNumbers], "00003");
    EXPECT_EQ(c[colPlayDateSort], QString::number(PlayLogFixture::Day(kDay2)));
    EXPECT_EQ(c[colPlayTime], "07:15:00");
    EXPECT_EQ(c[colPlayLength], "n/a");
    EXPECT_EQ(c[colPlayLengthSort], "0000000000");
    for (int k = colLocation; k <= colHardware; ++k)
        EXPECT_EQ(c[k], "n/a") << k;
    EXPECT_EQ(rows[1].Cells[colCount], "1");
}

TEST_F(PlayLogGather, StopLeavesRowsSoFarAndClosingAbandons)
{
    for (int m = 0; m < 50; ++m)
        mFx.AddPlay(kDay1, 9, m, "101", 30);
    int asked = 0;
    Outcome o = goFinished;
    // The first eleven checks return 0: one for the day and ten for entries. The twelfth stops the
    // run before the eleventh entry, which leaves ten rows.
    const auto rows = Run({}, &o, [&] { return ++asked > 11 ? 1 : 0; });
    EXPECT_EQ(o, goStopped);
    EXPECT_EQ(rows.size(), 10u) << "the day's check, then one before each entry";
    asked = 0;
    Run({}, &o, [&] { return ++asked > 3 ? 2 : 0; });
    EXPECT_EQ(o, goAbandoned);
}
