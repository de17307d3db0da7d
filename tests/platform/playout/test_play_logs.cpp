/*
 * Checks the play log by appending plays through a reader from LocalPlayoutSystem and reading them
 * back for a period and a set of filter settings. Entries go into a file for their day; reading
 * collects the days asked for, drops lines that do not parse or do not match, and sorts by time.
 * Some tests also write raw lines into that file to stand for damage. The results are reduced to a
 * comma-separated list of carts, so that one comparison covers both selection and order.
 */
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Monday 5 January 2026.
const qint32 kMonday = cTimeFunctions::DayFromDate(QDate(2026, 1, 5));

// Only cart, time, location, flags and on-air reference vary; the rest is fixed so that a round
// trip can be checked. The location also names the computer, so 3 gives "Studio 3".
IPlayLogEntry play(const QString& cart, qint32 day, float seconds, qint32 location, qint32 flags,
                   const QString& onAirRef = {})
{
    IPlayLogEntry e;
    e.SetCartReference(cart);
    e.SetPlayDate(day);
    e.SetPlayTime(seconds);
    e.SetPlayedLength(29.5f);
    e.SetLogin("jo");
    e.SetLocationNumber(location);
    e.SetComputer(QString("Studio %1").arg(location));
    e.SetPlayerNumber(2);
    // The log separates fields with tabs, so a value holding a tab and a backslash comes back
    // whole only if it is escaped on writing and restored on reading.
    e.SetPlayReference("P\t1\\x");
    e.SetLogReference(123456.5);
    e.SetHardwareLines(QString(QChar(5)));
    e.SetOnAirReference(onAirRef);
    e.SetPlayFlags(flags);
    return e;
}

// Keeps the order of the entries, so the text also shows how they were sorted.
QString carts(const std::vector<IPlayLogEntryPtr>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e->CartReference();
    return out.join(',');
}

// Each call takes the text so far and returns it with one more value. Day1 is the line for Monday,
// with one character per hour; an 'A' there stands for OnAirReference1.
QString onAirBlock(const QString& mondayLine, const QString& refA)
{
    QString block = cGeneralFunctions::SetNamedValue({}, "OnAirEnabled", "1");
    block = cGeneralFunctions::SetNamedValue(block, "OnAirReference1", refA);
    return cGeneralFunctions::SetNamedValue(block, "Day1", mondayLine);
}

} // namespace

TEST(PlayLogs, PlaysComeBackWholeInTimeOrderWithinThePeriod)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem sys;
    auto logs = sys.NewPlayLogReader();
    ASSERT_TRUE(logs);
    // Appended out of time order on purpose: 7200 comes before 3600.25, and 5000 follows later, so
    // the order in the file cannot pass for the order by time.
    ASSERT_TRUE(logs->AppendPlay(play("20", kMonday, 7200, 1, 1)));
    ASSERT_TRUE(logs->AppendPlay(play("10", kMonday, 3600.25f, 1, 1)));
    ASSERT_TRUE(logs->AppendPlay(play("30", kMonday + 1, 60, 1, 1)));
    ASSERT_TRUE(logs->AppendPlay(play("40", kMonday + 3, 60, 1, 1)));
    // A line cut short (as by a crash) is skipped, the rest still read.
    {
        QFile f(logs->FileName(kMonday));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // Has only four fields and no line end. The play of cart 15 is appended right after it and
        // must still be read, so it may not be joined to this remnant.
        f.write("45969\t100\t99\t3");
    }
    ASSERT_TRUE(logs->AppendPlay(play("15", kMonday, 5000, 1, 1)));
    // Plays exist for Monday, Tuesday and Thursday; the Wednesday between them has no file, which
    // gives 3 and not 4.
    EXPECT_EQ(logs->PlayLogFiles(kMonday, kMonday + 3).size(), 3);
    EXPECT_EQ(logs->PlayLogFiles(kMonday + 4, kMonday + 9).size(), 0);

    std::vector<IPlayLogEntryPtr> entries;
    const tyDateTime from = cTimeFunctions::MakeDateTime(kMonday, 0);
    // 86399 is the last second of the day, so Tuesday counts in full and cart 40 on Thursday falls
    // outside.
    const tyDateTime to = cTimeFunctions::MakeDateTime(kMonday + 1, 86399);
    ASSERT_EQ(logs->Entries(from, to, {}, entries), 4);
    EXPECT_EQ(carts(entries), "10,15,20,30");
    const IPlayLogEntry& e = *entries[0];
    EXPECT_FLOAT_EQ(e.PlayTime(), 3600.25f);
    EXPECT_FLOAT_EQ(e.PlayedLength(), 29.5f);
    EXPECT_EQ(e.Login(), "jo");
    EXPECT_EQ(e.Computer(), "Studio 1");
    EXPECT_EQ(e.PlayerNumber(), 2);
    EXPECT_EQ(e.PlayReference(), "P\t1\\x");
    EXPECT_DOUBLE_EQ(e.LogReference(), 123456.5);
    EXPECT_EQ(e.HardwareLines(), QString(QChar(5)));
    EXPECT_FALSE(e.HardDiskItem());
    // Within one day, to the second.
    ASSERT_EQ(logs->Entries(cTimeFunctions::MakeDateTime(kMonday, 3601), cTimeFunctions::MakeDateTime(kMonday, 7200), {},
                            entries), 2);
    // Cart 10 at 3600.25 lies before the start at 3601, while cart 20 at exactly 7200 is still in:
    // the end of the period counts.
    EXPECT_EQ(carts(entries), "15,20");
    EXPECT_EQ(logs->Entries(to, from, {}, entries), 0) << "a period that ends before it starts";
}

TEST(PlayLogs, SettingsChooseComputersPreviewAndOnAirHours)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem sys;
    auto logs = sys.NewPlayLogReader();
    const qint32 onAir = IPlayLogEntry::plfOnAir;
    // Carts 1 and 2 fall in the hour from five and differ in reference; 3, 4 and 5 fall in the
    // hour from six as on air, preview and neither.
    ASSERT_TRUE(logs->AppendPlay(play("1", kMonday, 5 * 3600 + 10, 1, onAir, "Station1")));
    ASSERT_TRUE(logs->AppendPlay(play("2", kMonday, 5 * 3600 + 20, 1, onAir, "Other")));
    ASSERT_TRUE(logs->AppendPlay(play("3", kMonday, 6 * 3600, 3, onAir, "Other")));
    ASSERT_TRUE(logs->AppendPlay(play("4", kMonday, 6 * 3600 + 5, 3, IPlayLogEntry::plfPreview)));
    ASSERT_TRUE(logs->AppendPlay(play("5", kMonday, 6 * 3600 + 9, 5, 0)));

    QString hours(24, ' ');
    hours[5] = 'A'; // 05:00-05:59 on Monday: only plays on air with reference A
    // The reference is given as "station1" while the play has "Station1", so the match must ignore
    // case.
    const QString onAirSettings = cGeneralFunctions::SetNamedValue({}, "OnAirSettings", onAirBlock(hours, "station1"), "=", true);
    struct Case { QString settings; QString want; };
    // Previews are left out unless asked for. Computers selects by location number, and a list
    // without a usable number ("0,-2") filters nothing. With the on-air settings cart 2 goes for
    // its reference and 5 for not being on air, while 3 stays because its hour has no letter.
    const Case cases[] = {
        {{}, "1,2,3,5"},
        {cGeneralFunctions::SetNamedValue({}, "IncludePreview", "1"), "1,2,3,4,5"},
        {cGeneralFunctions::SetNamedValue({}, "Computers", "3,5"), "3,5"},
        {cGeneralFunctions::SetNamedValue({}, "Computers", "0,-2"), "1,2,3,5"},
        {onAirSettings, "1,3"},
    };
    const tyDateTime from = cTimeFunctions::MakeDateTime(kMonday, 0);
    const tyDateTime to = cTimeFunctions::MakeDateTime(kMonday, 86399);
    for (const auto& c : cases) {
        std::vector<IPlayLogEntryPtr> entries;
        logs->Entries(from, to, c.settings, entries);
        EXPECT_EQ(carts(entries), c.want) << c.settings.toStdString();
    }
}

TEST(PlayLogs, LinesWithTimesThatAreNoNumbersAreSkipped)
{
    bftest::TempDataRoot root;
    platform::LocalPlayoutSystem sys;
    auto logs = sys.NewPlayLogReader();
    const qint32 onAir = IPlayLogEntry::plfOnAir;
    ASSERT_TRUE(logs->AppendPlay(play("1", kMonday, 5 * 3600 + 10, 1, onAir, "Station1")));
    QFile file(logs->FileName(kMonday));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The first three are text that a number parser may accept. 1e39 is too large for a float, and
    // 3e38 fits in one but is no time of day.
    for (const char* time : {"inf", "-inf", "nan", "1e39", "3e38"}) {
        const QString line = QString("%1\t%2\t9\t29.5\tjo\t1\tStudio 1\t2\tP\t1\t\tStation1\t%3\t#\n")
                                 .arg(kMonday)
                                 .arg(time)
                                 .arg(onAir);
        file.write(line.toUtf8());
    }
    // Here the time is good, 18010 being 5 * 3600 + 10, but the played length is not a number, and
    // that alone must drop the line.
    file.write(QString("%1\t18010\t8\tnan\tjo\t1\tStudio 1\t2\tP\t1\t\tStation1\t%2\t#\n").arg(kMonday).arg(onAir).toUtf8());
    // Closing flushes the lines to disk before the reader opens the file.
    file.close();

    // A letter in every hour means that no play escapes the lookup by hour, where a wild time
    // would do harm.
    QString hours(24, 'A');
    const QString onAirSettings = cGeneralFunctions::SetNamedValue({}, "OnAirSettings", onAirBlock(hours, "station1"), "=", true);
    const tyDateTime from = cTimeFunctions::MakeDateTime(kMonday, 0);
    const tyDateTime to = cTimeFunctions::MakeDateTime(kMonday, 86399);
    // Run without and with the on-air settings, since the bad lines must be gone whichever filter
    // applies.
    for (const QString& settings : {QString(), onAirSettings}) {
        std::vector<IPlayLogEntryPtr> entries;
        logs->Entries(from, to, settings, entries);
        EXPECT_EQ(carts(entries), "1") << settings.toStdString();
    }
}
