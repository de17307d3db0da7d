/*
 * These tests run the scheduled log check against a fixture database and clock, and compare the
 * rows it returns with exact expected texts. The shared class builds the carts and a one-day
 * State; a test then adds log items, or fills the State from a settings string, and passes it to
 * Run. Hours that are absent, too short or refer to unplayable carts come back as rows, while good
 * hours yield nothing. The last test carries such rows on through PrintRows into a PDF and reads
 * the text back.
 */
#include "breakfill/reports/ScheduledLogCheckFN.h"

#include "services/cPrinting.h"
#include "fixtures/ReportsFixture.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ScheduledLogCheckFN;

namespace {

const QDate kDay(2027, 3, 10);

class ScheduledLogCheck : public ::testing::Test {
protected:
    // The clock stands at 14:37 on the day after kDay, so kDay is a finished day and the check's
    // "now" falls inside an hour, not on its edge.
    ScheduledLogCheck() : mFx(QDateTime(kDay.addDays(1), QTime(14, 37)))
    {
        mFx.AddCart("10", "Song", 180);
        // This cart exists but has length -1, and the check reports it with the same wording as a
        // cart that was never added.
        mFx.AddCart("11", "Silent", -1);
    }

    State dayState(int fromHour = 0, int toHour = 23) const
    {
        State s;
        const qint32 d = cTimeFunctions::DayFromDate(kDay);
        s.PeriodStart = cTimeFunctions::MakeDateTime(d, fromHour * 3600.0);
        // The end is the last whole second of toHour, so that hour is included: 23 gives 82800 +
        // 3599 = 86399, or 23:59:59.
        s.PeriodEnd = cTimeFunctions::MakeDateTime(d, toHour * 3600.0 + 3599);
        return s;
    }

    std::vector<Row> run(const State& s)
    {
        return ScheduledLogCheckFN::Run(*mFx.Db(), s, cTimeFunctions::NowDateTime());
    }

    // Declared before mFx, so it is constructed first and destroyed last, and the fixture lives
    // wholly within its lifetime.
    bftest::TempDataRoot mRoot;
    ReportsFixture mFx;
};

} // namespace

TEST_F(ScheduledLogCheck, FindsMissingHoursMissingCartsAndShortHours)
{
    // 22 songs of 180 seconds make 3960 seconds, or 66 minutes, just above the 65-minute minimum.
    mFx.AddFullHour(kDay, 6, "10");          // good: 22 songs of 3 minutes
    mFx.AddFullHour(kDay, 7, "10", 30);      // short hour: 10 songs = 30 minutes
    mFx.AddFullHour(kDay, 8, "10");          // good, plus two missing carts and one without audio
    // The expected message shows the cart number without its surrounding spaces.
    mFx.AddLogItem(kDay, 8, 50, IScheduledLogItem::TypeSong, " 77 ", "Lost Song");
    mFx.AddLogItem(kDay, 8, 51, IScheduledLogItem::TypeSong, "78");
    mFx.AddLogItem(kDay, 8, 52, IScheduledLogItem::TypeLink, "11", "Quiet");
    // Own lengths win over the cart's; item types the check passes over add nothing.
    mFx.AddLogItem(kDay, 9, 0, IScheduledLogItem::TypeHourStart, "10");
    // 3900 seconds is exactly 65 minutes, so hour 9 gives no row; the cart's own 180 seconds would
    // have made it a fifth one.
    mFx.AddLogItem(kDay, 9, 1, IScheduledLogItem::TypeSong, "10", "", 3900);
    // Hour 10 has items, so it is not reported as missing, yet neither counts towards its length
    // and the total stays at 00:00:00.
    mFx.AddLogItem(kDay, 10, 0, IScheduledLogItem::TypeAdvertBreak, "10");
    mFx.AddLogItem(kDay, 10, 1, IScheduledLogItem::TypeSong, "");

    const std::vector<Row> rows = run(dayState(6, 11));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].HourText, "07:00");
    EXPECT_EQ(rows[0].Reason, "Hour only has 00:30:00 hours:mins:secs");
    EXPECT_EQ(rows[0].DateText, QLocale().toString(kDay, QLocale::LongFormat));
    EXPECT_EQ(rows[1].HourText, "08:00");
    EXPECT_EQ(rows[1].Reason, "Cart 77 (Lost Song) is scheduled to play but is missing\n"
                              "Cart 78 is scheduled to play but is missing\n"
                              "Cart 11 (Quiet) is scheduled to play but is missing");
    EXPECT_EQ(rows[1].Lines, 3);
    // The date appears only on the first row of a day, here the one for 07:00.
    EXPECT_EQ(rows[1].DateText, "");
    EXPECT_EQ(rows[2].HourText, "10:00");
    EXPECT_EQ(rows[2].Reason, "Hour only has 00:00:00 hours:mins:secs");
    EXPECT_EQ(rows[3].HourText, "11:00");
    EXPECT_EQ(rows[3].Reason, "Hour is missing from the Scheduled Log");
    EXPECT_EQ(rows[3].Lines, 1);
}

TEST_F(ScheduledLogCheck, UnderrunEdgeAndLongMinutes)
{
    mFx.AddLogItem(kDay, 5, 0, IScheduledLogItem::TypeSong, "10", "", 65 * 60);
    State s = dayState(5, 5);
    EXPECT_TRUE(run(s).empty()) << "exactly the minimum is no under-run";
    // 600 minutes × 60 does not fit 16 bits; every hour is short of ten hours.
    SetSettings(s, QString("UnderrunMins=\"600\" DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" DateEndT=\"05:59:59\"")
                       .arg(cTimeFunctions::DayFromDate(kDay)));
    EXPECT_EQ(s.UnderrunMins, 600);
    const std::vector<Row> rows = run(s);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Reason, "Hour only has 01:05:00 hours:mins:secs");
}

TEST_F(ScheduledLogCheck, SettingsRoundTrip)
{
    State s;
    SetSettings(s, "");
    const qint32 yesterday = cTimeFunctions::DayFromDate(kDay); // the clock stands on the next day
    EXPECT_EQ(s.UnderrunMins, 65);
    EXPECT_EQ(s.PeriodStart.Date, yesterday);
    // The largest float below 86400: at this size neighbouring floats are 1/128 second apart.
    EXPECT_EQ(s.PeriodEnd.Time, 86399.9921875f);
    // 64 and 66 lie on either side of the default 65, which is checked separately below. 546 × 60
    // = 32760 still fits a signed 16-bit number, while 547 × 60 = 32820 does not.
    for (qint64 minutes : {1, 64, 66, 99, 546, 547, 5000}) {
        s.UnderrunMins = minutes;
        State back;
        SetSettings(back, GetSettings(s));
        EXPECT_EQ(back.UnderrunMins, minutes);
    }
    s.UnderrunMins = 65;
    EXPECT_FALSE(GetSettings(s).contains("UnderrunMins"));
    s.UnderrunMins = 0;
    State back;
    SetSettings(back, GetSettings(s));
    EXPECT_EQ(back.UnderrunMins, 65);
    SetSettings(back, "DateSelection=\"24\" DateStartD=\"40000\"");
    EXPECT_EQ(back.DateSelection, 24);
    // With DateSelection 24 the explicit start date is not kept, and it is not written back
    // either.
    EXPECT_EQ(back.PeriodStart.Date, 0);
    EXPECT_EQ(GetSettings(back), "DateSelection=\"24\"");
}

TEST_F(ScheduledLogCheck, NextHoursStartAtTheRunsHour)
{
    State s;
    SetSettings(s, "DateSelection=\"24\"");
    std::vector<Row> rows = ScheduledLogCheckFN::Run(*mFx.Db(), s, cTimeFunctions::NowDateTime());
    // 14:00 to 23:00 today and 00:00 to 14:00 tomorrow, all missing.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows.front().HourText, "14:00");
    EXPECT_EQ(rows.back().HourText, "14:00");
    EXPECT_FALSE(rows[10].DateText.isEmpty());
    EXPECT_EQ(rows[10].HourText, "00:00");
}

TEST_F(ScheduledLogCheck, StopBeforeADayEndsTheRun)
{
    State s = dayState();
    s.PeriodEnd.Date += 2;
    int days = 0;
    // The callback returns true on its first call and false on its second, so only the first of
    // the three days is checked and its 24 rows are still returned.
    const std::vector<Row> rows = ScheduledLogCheckFN::Run(*mFx.Db(), s, cTimeFunctions::NowDateTime(), [&](qint32) { return ++days <= 1; });
    EXPECT_EQ(rows.size(), 24u);
}

TEST_F(ScheduledLogCheck, PrintedPagesCarryTitleHeadingsAndRows)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    State s = dayState();
    s.PeriodEnd.Date += 2; // three days of missing hours: 72 rows, several pages
    // The short hour replaces one missing-hour row, so the total stays 3 × 24 = 72, of which 71
    // are missing hours.
    mFx.AddFullHour(kDay, 7, "10", 30);
    const std::vector<Row> rows = run(s);
    ASSERT_EQ(rows.size(), 72u);
    std::vector<QStringList> cells;
    // The cells must follow the order of the column headings passed to PrintRows.
    for (const Row& r : rows)
        cells.push_back({r.DateText, r.HourText, r.Reason});
    cPrinting printing;
    const QString pdf = mRoot.File("check.pdf");
    printing.Printer().setOutputFormat(QPrinter::PdfFormat);
    printing.Printer().setOutputFileName(pdf);
    QString error;
    ASSERT_TRUE(PrintRows(printing, "Station, Scheduled Log Report - 'Night', Night",
                          {{"Date", 2000}, {"Hour", 1000}, {"Reason", 6000}}, cells, error))
        << error.toStdString();
    QProcess process;
    process.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    // pdftotext ends a page with a form feed, so the split leaves an empty last piece that would
    // fail the heading check.
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Station, Scheduled Log Report - 'Night', Night"));
    // The title belongs to the first page only, whereas the column headings repeat on every page.
    EXPECT_FALSE(pages[1].contains("Station, Scheduled Log Report"));
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QRegularExpression("Date\\s+Hour\\s+Reason")));
    const QString all = pages.join("\n");
    EXPECT_TRUE(all.contains("Hour only has 00:30:00 hours:mins:secs"));
    EXPECT_EQ(all.count("Hour is missing from the Scheduled Log"), 71);
    // The date column is narrower than a long date: the date wraps within it, whole.
    for (const QString& word : QLocale().toString(kDay.addDays(2), QLocale::LongFormat).split(' '))
        EXPECT_TRUE(all.contains(word)) << word.toStdString();
    // No cell may be shortened with an ellipsis.
    EXPECT_EQ(all.count("..."), 0);
}
