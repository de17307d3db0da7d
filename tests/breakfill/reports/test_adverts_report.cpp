/*
 * Checks which adverts the adverts report lists and what it puts in their cells. A settings string
 * is laid over the default State, Run reads the adverts from the fixture's database, and the rows
 * arrive one at a time through a callback. The four adverts are placed around a fixed today, so
 * whether one is on air, due or old does not depend on the day the tests run. The settings text is
 * also read and written back without a run.
 */
#include "breakfill/reports/AdvertsReportFN.h"
#include "breakfill/reports/Report_FN.h"

#include "fixtures/ReportsFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace AdvertsReportFN;

namespace {

const QDate kToday(2027, 3, 10);

// The set-up leaves gaps on purpose: cart 900 and category 99 are used by advert 4 but not added
// here, and advert 3 has no cart at all. The temporary root is declared before the reports
// fixture, so it is built first and destroyed last.
class AdvertsReport : public ::testing::Test {
protected:
    AdvertsReport() : mFx(QDateTime(kToday, QTime(12, 0)))
    {
        mFx.AddCart("101", "Spring Sale", 30);
        mFx.AddCart("102", "Spring Tag", 5);
        mFx.AddCart("150", "Old", 20);
        // On air now, with a tail cart.
        mFx.AddAdvert(1, "Spring Sale", 1, -1, "101", "102", kToday.addDays(-5), kToday.addDays(5));
        // Due on air.
        mFx.AddAdvert(2, "Summer", 2, -1, "150", "", kToday.addDays(3), kToday.addDays(30));
        // Old, no main cart, held.
        mFx.AddAdvert(3, "Winter", -1, -1, "", "", kToday.addDays(-60), kToday.addDays(-30));
        // On air now, a category that does not exist, a cart outside a small range.
        mFx.AddAdvert(4, "Far cart", 99, -1, "900", "", kToday.addDays(-1), kToday.addDays(1));
    }

    // Starts from a new default State on each call, so no setting carries over from one run to the
    // next.
    std::vector<Row> run(const QString& settings)
    {
        State state = DefaultState(mFx.Audio().get());
        SetSettings(state, settings, mFx.Audio().get());
        std::vector<Row> rows;
        QString error;
        EXPECT_TRUE(AdvertsReportFN::Run(mFx.Db()->Connection(), state, mFx.Audio().get(), nullptr, {},
                        [&](const Row& r) { rows.push_back(r); }, &error))
            << error.toStdString();
        return rows;
    }

    static QList<qint32> refs(const std::vector<Row>& rows)
    {
        QList<qint32> out;
        for (const Row& r : rows)
            out << r.Reference;
        return out;
    }

    bftest::TempDataRoot mRoot;
    ReportsFixture mFx;
};

} // namespace

TEST_F(AdvertsReport, EachPresetListsItsAdverts)
{
    const Report_FN::ReportSettingsList presets = Report_FN::ReportSettingsPresets(Report_FN::rtAdvertReport);
    ASSERT_EQ(presets.size(), 5);
    struct Case {
        int preset;
        QList<qint32> refs;
    };
    // Adverts 1 and 4 span today, 2 starts in three days and 3 ended 30 days ago. The first of the
    // five presets is not run here.
    for (const Case& c : {Case{1, {1, 4}}, Case{2, {2}}, Case{3, {3}}, Case{4, {1, 2, 3, 4}}})
        EXPECT_EQ(refs(run(presets[c.preset].LegacySettings)), c.refs) << presets[c.preset].Name.toStdString();
}

TEST_F(AdvertsReport, RowCellsAsTheListShowsThem)
{
    const std::vector<Row> rows = run("AvailableFixed=\"-1\"");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Key(), "a1");
    EXPECT_EQ(rows[0].Title, "Spring Sale");
    EXPECT_EQ(rows[0].Carts, "101 + 102");
    // The length is that of the main cart, 30 seconds; the 5 seconds of the tail cart are not
    // added.
    EXPECT_EQ(rows[0].Length, "00:00:30");
    EXPECT_EQ(rows[0].Category, "General");
    EXPECT_TRUE(rows[0].Dates.contains("->"));
    EXPECT_EQ(rows[2].Carts, "");
    EXPECT_EQ(rows[2].Category, "<Held>");
    EXPECT_EQ(rows[2].Length, "");
    EXPECT_EQ(rows[3].Category, "<Unknown>");
    // Cart 900 is not among the added carts, so there is no length to show.
    EXPECT_EQ(rows[3].Length, "");
}

TEST_F(AdvertsReport, CartRangeFiltersOnlyAdvertsWithAMainCart)
{
    // Main carts 101 and 150 lie in the range and 900 does not. Advert 3 has no main cart to
    // compare and is kept.
    EXPECT_EQ(refs(run("HDStart=\"100\" HDEnd=\"200\" AvailableFixed=\"-1\"")), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(refs(run("HDStart=\"140\" HDEnd=\"160\" AvailableFixed=\"-1\"")), QList<qint32>({2, 3}));
}

TEST_F(AdvertsReport, DateRangeListsOverlappingAdverts)
{
    // The window covers days 10 and 11 from today. Advert 2 runs from day 3 to day 30 and covers
    // it, while the others end by day 5.
    const qint32 day = cTimeFunctions::DayFromDate(kToday.addDays(10));
    const QString settings = QString("StartD=\"%1\" StartT=\"00:00:00\" EndD=\"%2\" EndT=\"23:59:59\"").arg(day).arg(day + 1);
    EXPECT_EQ(refs(run(settings)), QList<qint32>({2}));
}

TEST_F(AdvertsReport, SettingsRoundTripAndDefaults)
{
    const IPlayoutSystemAudio* audio = mFx.Audio().get();
    State s = DefaultState(audio);
    SetSettings(s, "", audio);
    const qint32 yesterday = cTimeFunctions::DayFromDate(kToday) - 1;
    EXPECT_EQ(s.RangeStart.Date, yesterday);
    EXPECT_EQ(s.RangeStart.Time, 0.0f);
    EXPECT_EQ(s.RangeEnd.Date, yesterday);
    // The largest float below 86400: floats of this size are 0.0078125 apart. It is written back
    // as 23:59:59.
    EXPECT_EQ(s.RangeEnd.Time, 86399.9921875f);
    EXPECT_EQ(s.CartStart, audio->FirstCart());
    // Only the date keys for an unchanged window.
    EXPECT_EQ(GetSettings(s, audio), QString("StartD=\"%1\" StartT=\"00:00:00\" EndD=\"%1\" EndT=\"23:59:59\"").arg(yesterday));
    SetSettings(s, "StartD=\"0\"", audio);
    // A start day of 0 does not replace the default.
    EXPECT_EQ(s.RangeStart.Date, yesterday);
    SetSettings(s, "HDStart=\" 12 \" AvailableFixed=\"2\"", audio);
    // The spaces around the cart are gone, and with an availability set the date keys are no
    // longer written.
    EXPECT_EQ(GetSettings(s, audio), "HDStart=\"12\" AvailableFixed=\"2\"");
    // The availability is rounded as a whole number is, halves to the even neighbour.
    for (const auto& [text, code] : {std::pair{"2.5", 2}, std::pair{"1.5", 2}, std::pair{"0.5", 0}, std::pair{"-1.4", -1}}) {
        SetSettings(s, QString("AvailableFixed=\"%1\"").arg(text), audio);
        EXPECT_EQ(s.AvailableFixed, code) << text;
    }
}

TEST_F(AdvertsReport, StoppedRunKeepsTheRowsItHad)
{
    State state = DefaultState(mFx.Audio().get());
    SetSettings(state, "AvailableFixed=\"-1\"", mFx.Audio().get());
    std::vector<Row> rows;
    // The callback refuses at 3, when two rows have been handed over. Run still returns true, so a
    // stop is not reported as an error.
    EXPECT_TRUE(AdvertsReportFN::Run(mFx.Db()->Connection(), state, mFx.Audio().get(), nullptr, [](qint64 n) { return n <= 2; },
                    [&](const Row& r) { rows.push_back(r); }));
    EXPECT_EQ(rows.size(), 2u);
}

TEST(AdvertCarts, CartsOfTheCartCell)
{
    struct Case {
        const char* cell;
        QStringList carts;
    };
    // A plus sign splits the cell when it has spaces around it, so "A+B" stays one cart. Extra
    // spaces are trimmed, and an empty cell gives an empty list, not one empty name.
    for (const Case& c : {Case{"101 + 102", {"101", "102"}}, Case{"101", {"101"}}, Case{"", {}},
                          Case{" 7  +  9 ", {"7", "9"}}, Case{"A+B", {"A+B"}}})
        EXPECT_EQ(CartsOfCell(c.cell), c.carts) << c.cell;
}
