/*
 * Checks that a list of advert rows becomes one fixed-width text file per day. The fixture puts an
 * in-memory station database with a saved log folder into the globals, the tests pass rows to
 * GenerateReconciliationFiles, and the files are read back under the names the database gives
 * them. A run is judged by its returned flag, by the messages the test user interface collected
 * and by what is on disk. The log folder is named at set-up but not created, so the first run that
 * has rows must make it.
 */
#include "breakfill/playlog_reports/ReconciliationFN.h"

#include "services/Globals.h"
#include "fixtures/PlayLogFixture.h"
#include "platform/stationdb/SqlStationDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <gtest/gtest.h>

using namespace ReconciliationFN;

namespace {

// The constructor body takes the folder from mFx, and mDb is shared with the globals, where the
// tested code looks for it. The settings are saved before the database is put there.
class Reconciliation : public ::testing::Test {
protected:
    Reconciliation()
    {
        mDb = platform::SqlStationDatabase::CreateInMemory("Recon");
        mFolder = mFx.Root().File("AdvertLogs");
        mDb->Settings()->SetAdvertsLogsDirectory(mFolder);
        mDb->Settings()->SetAdvertItemType("ADV");
        EXPECT_TRUE(mDb->Settings()->Save());
        Globals().gStationDatabase = mDb;
    }
    // The reference is built from the first two characters of the time, so "09:00:00" gives "R09"
    // and an empty time gives a bare "R".
    static RecRow Row(qint32 day, const QString& time, const QString& cart, const QString& title, const QString& secs)
    {
        return {QString::number(day), time, cart, title, "R" + time.left(2), secs};
    }
    // Lines end in CR LF, so splitting leaves an empty piece after the last one; without dropping
    // it a file of two lines would count three. One piece at most is dropped, so a stray blank
    // line still shows up in the count.
    QStringList Lines(qint32 day) const
    {
        const QString text = QString::fromLatin1(bftest::ReadFile(mDb->AdvertLogFileName(day, 1)));
        QStringList lines = text.split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    PlayLogFixture mFx;
    std::shared_ptr<platform::SqlStationDatabase> mDb;
    QString mFolder;
};

} // namespace

TEST_F(Reconciliation, LineHasTheAdvertLogLayout)
{
    // The fields are 8, 4, 8, 30 and 4 characters wide, followed by the reference. The cart loses
    // its leading zeros and is set to the right, and 29.400 seconds round to 29.
    EXPECT_EQ(LineOf(Row(46000, "09:00:00", "00123", "Spring Sale", "29.400"), "ADV"),
              "09:00:00|ADV |     123|Spring Sale                   |  29|R09");
    // The seconds start at 54, which is 8 + 4 + 8 + 30 characters of fields plus four separators.
    EXPECT_EQ(LineOf(Row(46000, "09:00:00", "7", "Tag", "29.600"), "ADV").mid(54, 4), "  30");
    EXPECT_EQ(DayOf(Row(0, "", "", "", "")), 0);
    EXPECT_EQ(DayOf({"46000.5", {}, {}, {}, {}, {}}), 46000) << "halves to the even neighbour";
}

TEST_F(Reconciliation, ListSortedByTitleWritesEachDayOnceWithEveryLine)
{
    // Sorted by title the days alternate; written at each change of day, day 1's file would
    // be rewritten from its second run of rows and lose its first line.
    const std::vector<RecRow> rows = {Row(46001, "10:00:00", "1", "Alpha", "30.000"),
                                      Row(46000, "09:00:00", "2", "Beta", "30.000"),
                                      Row(46001, "08:00:00", "3", "Gamma", "30.000"),
                                      Row(46000, "07:00:00", "4", "Omega", "30.000")};
    ASSERT_TRUE(GenerateReconciliationFiles(rows));
    const QStringList d0 = Lines(46000), d1 = Lines(46001);
    ASSERT_EQ(d0.size(), 2) << d0.join("\n").toStdString();
    ASSERT_EQ(d1.size(), 2);
    EXPECT_TRUE(d0[0].contains("Beta")) << "list order within the day";
    EXPECT_TRUE(d0[1].contains("Omega"));
    EXPECT_TRUE(d1[0].contains("Alpha"));
    EXPECT_TRUE(d1[1].contains("Gamma"));
    EXPECT_EQ(mFx.Root().Ui().Messages().last(), "Your reconciliation file(s) have been generated in '" + mFolder + "'");
    // Hidden is in the filter so that a leftover temporary file with a leading dot would be found
    // too.
    EXPECT_TRUE(QDir(mFolder).entryList({"*.tmp", "*.new"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Reconciliation, GeneratingAgainReplacesTheDaysFile)
{
    ASSERT_TRUE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "A", "1"), Row(46000, "10:00:00", "1", "B", "1")}));
    // The second list is shorter than the first, so appending to the old file would leave three
    // lines instead of one.
    ASSERT_TRUE(GenerateReconciliationFiles({Row(46000, "11:00:00", "1", "C", "1")}));
    const QStringList lines = Lines(46000);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("C"));
}

TEST_F(Reconciliation, MoreRowsThanSixteenBitsCountAreAllWritten)
{
    // 40000 is above 32767, where a signed 16-bit counter ends.
    std::vector<RecRow> rows(40000, Row(46000, "09:00:00", "1", "A", "1"));
    ASSERT_TRUE(GenerateReconciliationFiles(rows));
    EXPECT_EQ(Lines(46000).size(), 40000);
}

TEST_F(Reconciliation, FailedWriteGivesNoSuccessAndKeepsTheOldFile)
{
    ASSERT_TRUE(GenerateReconciliationFiles({Row(46001, "09:00:00", "1", "Old", "1")}));
    // A folder standing where day 46000's file goes: that day cannot be written.
    ASSERT_TRUE(QDir().mkpath(mDb->AdvertLogFileName(46000, 1)));
    // Drops the success message of the first run, so that the count below covers the failing run
    // alone.
    mFx.Root().Ui().Clear();
    // Day 46000 is both first in the list and the lower day, so it is due before 46001 in list
    // order as well as in day order.
    EXPECT_FALSE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "New", "1"), Row(46001, "09:00:00", "1", "New", "1")}));
    const QStringList messages = mFx.Root().Ui().Messages();
    ASSERT_EQ(messages.size(), 1) << messages.join("\n").toStdString();
    EXPECT_TRUE(messages[0].startsWith("There was a problem opening the Advert Log Rec File '"));
    EXPECT_TRUE(Lines(46001)[0].contains("Old")) << "the days after the failure are not written";
}

TEST_F(Reconciliation, EmptyListAndMissingFolder)
{
    // Having nothing to write counts as success and ends with the usual message.
    EXPECT_TRUE(GenerateReconciliationFiles({}));
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("Your reconciliation file(s) have been generated in '"));
    EXPECT_FALSE(QDir(mFolder).exists()) << "an empty list does not look at the folder";

    // A folder that can be made is made.
    EXPECT_TRUE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "A", "0")}));
    EXPECT_TRUE(QFile::exists(mDb->AdvertLogFileName(46000, 1)));

    // One that cannot: under a file.
    bftest::WriteFile(mFx.Root().File("plain"), "x");
    mDb->Settings()->SetAdvertsLogsDirectory(mFx.Root().File("plain/logs"));
    ASSERT_TRUE(mDb->Settings()->Save());
    EXPECT_FALSE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "A", "0")}));
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("The location to create the REC files in could not be found."));
}

TEST_F(Reconciliation, DatabaseChosenForTheRunIsClosedAfterARefusal)
{
    // With no database in the globals the run has to ask for one, which is the path tested here.
    Globals().gStationDatabase.reset();
    auto& sys = mFx.System();
    auto locator = sys.NewStationDatabaseList()->Locator();
    ASSERT_EQ(locator->CreateDatabase("Recon2", "", 22, sys.DataPath(6), sys.DataPath(8)), 0) << locator->LastError().toStdString();
    // Counted after the database is created, so a connection left open by that step is part of the
    // baseline.
    const int before = QSqlDatabase::connectionNames().size();
    // No folder set and no user with the right: the Administrator message ends the run.
    mFx.Root().Ui().QueueInput(QString("Recon2"));
    EXPECT_FALSE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "A", "0")}));
    EXPECT_TRUE(mFx.Root().Ui().Messages().last().startsWith("You must ask an Administrator"));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before) << "the run's own database is closed";

    // Cancelling the chooser does nothing.
    mFx.Root().Ui().Clear();
    // The one queued answer was used by the run above, so the chooser gets none this time.
    EXPECT_FALSE(GenerateReconciliationFiles({Row(46000, "09:00:00", "1", "A", "0")}));
    EXPECT_TRUE(mFx.Root().Ui().Messages().isEmpty());
}
