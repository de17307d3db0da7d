/*
 * Runs the advert push from day file to Scheduled Log against a station database and an audio
 * store in a temporary folder. A test adds hours with breaks, gets a day file from the scheduler
 * or writes one by hand, and lets the importer put the lines after the breaks whose times they
 * carry. It then reads back the log items, the hour's mark, the importer's summary and the
 * application log. The audio store is reached through Globals, so SetUp has to open it before
 * anything is scheduled or pushed. Further tests cover the importer's checks and its scan of a
 * folder for dates.
 */
#include "breakfill/scheduling/AdvertLogFile.h"
#include "breakfill/scheduling/cAdvertLogImporter.h"
#include "breakfill/scheduling/cAdvertScheduler.h"
#include "breakfill/scheduling/AdvertLog_FN.h"
#include "breakfill/scheduling/ScheduledLogFN.h"
#include "breakfill/scheduling/cScheduleProgress.h"
#include "tests/breakfill/scheduling/fixtures/RecordedProgress.h"
#include "services/Globals.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/breakfill/scheduling/fixtures/StationFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Hour keys such as 2024050107 and many expected log texts below spell this date out, so a change
// here has to be carried into them.
const QDate kDay(2024, 5, 1);

// A fixed draw in place of random numbers, so that the scheduler makes the same choices at each
// run and the tests can expect exact positions.
class FirstChoice : public IRandomSource {
public:
    double Next() override { return 0.0; }
};

// Each test gets a fresh folder, station, audio store and importer. What one test pushes, marks or
// counts is therefore not seen by the next.
class AdvertLogPushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        audio = std::make_shared<platform::SqlitePlayoutSystemAudio>(root.File("Audiowall"), true);
        ASSERT_TRUE(audio->Open());
        // The importer is not handed an audio store, so carts saved by addCart are found through
        // this global. The next SetUp replaces it.
        Globals().gPlayoutSystemAudio = audio;
        Globals().gSilentMode = true;
    }

    // A length of 0 makes a cart that exists but has no audio. A failed ASSERT in here leaves just
    // this helper, and the calling test goes on unless it checks for that itself.
    void addCart(const QString& cart, const QString& title, float length)
    {
        IHardDiskItem item;
        item.SetItemTitle(title);
        item.SetItemDescription(1, title + " description");
        item.SetLength(length);
        item.SetEndPoint(1, length);
        qint32 result = 0;
        ASSERT_TRUE(audio->SaveItem(cart, item, 0, result)) << result;
    }

    // Writes the day file that push reads afterwards. A new scheduler is made for each call, so no
    // choice is carried over from an earlier one.
    bool schedule(const tyDateTime& from, const tyDateTime& to)
    {
        cAdvertScheduler scheduler;
        scheduler.SetRandomSource(std::make_shared<FirstChoice>());
        return scheduler.ScheduleAdverts(from, to, false, false);
    }

    // The database and the callback are set at each call. A push without a progress argument
    // therefore clears the recorder that an earlier call may have left in the importer.
    bool push(const tyDateTime& from, const tyDateTime& to, iScheduleCallback* progress = nullptr)
    {
        importer.SetStationDatabase(station.Db());
        importer.SetProgressCallback(progress);
        return importer.ImportLogFiles(from, to, true);
    }

    // Items of an hour in log order: type/subtype/title per item.
    QStringList hourItems(int hour)
    {
        // The start of an hour reads "98/0", its end "97/0", a song "7/0", a break "4/1" and an
        // advert "4/2", so filtering on "4/2" counts the adverts. An hour that cannot be read
        // gives an empty list, just like one without items.
        QStringList out;
        auto items = station.Db()->ItemsOfHour(ScheduledLogFN::HourKeyNumber(StationFixture::At(kDay, hour)));
        if (!items)
            return out;
        for (const auto& i : items->Items())
            out << QString("%1/%2 %3").arg(i->ItemType()).arg(i->ItemSubType()).arg(i->ItemTitle());
        return out;
    }

    // No double lies between the hour's last break and the item after it: an insertion
    // there fails.
    void blockLastBreak(int hour)
    {
        // The loop runs through the whole hour without stopping, so lastBreak ends up as the last
        // match in log order.
        const IScheduledLogItemsPtr items = station.Db()->ItemsOfHour(ScheduledLogFN::HourKeyNumber(StationFixture::At(kDay, hour)));
        ASSERT_TRUE(items);
        IScheduledLogItemPtr lastBreak;
        for (const auto& i : items->Items())
            if (ScheduledLogFN::IsAdvertBreak(*i))
                lastBreak = i;
        ASSERT_TRUE(lastBreak);
        // The blocker is a copy of the break turned into a song. If it stayed a break, the push
        // would count it as one more to fill.
        IScheduledLogItem blocker = *lastBreak;
        blocker.SetItemType(IScheduledLogItem::TypeSong);
        blocker.SetItemSubType(0);
        blocker.SetItemTitle("Blocker");
        // The reference is the item's place in the log, and nextafter gives the very next double
        // above the break's own. An advert going in between the two would need a number that does
        // not exist.
        ASSERT_TRUE(station.Db()->SaveItem(std::nextafter(lastBreak->Reference(), 1e12), blocker));
    }

    // Looks the item up anew at each call, so a test can see the mark the push has just set. Most
    // callers use the result without checking it, so the hour must have been added first.
    IScheduledLogItemPtr hourStart(int hour)
    {
        double ref = station.Db()->HourReference(ScheduledLogFN::ToSerial(StationFixture::At(kDay, hour)));
        return station.Db()->HourStartItem(ref);
    }

    // Order matters: station is built from root's path, so root has to be declared first. Members
    // are destroyed in reverse order, so the importer goes first and the folder outlives the
    // database and audio store kept in it.
    bftest::TempDataRoot root;
    StationFixture station{root.Path()};
    std::shared_ptr<platform::SqlitePlayoutSystemAudio> audio;
    cAdvertLogImporter importer;
};

} // namespace

TEST_F(AdvertLogPushTest, InsertsAdvertsAfterEachBreakAndMarksTheHour)
{
    station.AddHour(kDay, 7, {15, 45});
    addCart("1001", "Cart Title", 29.5f);
    auto a = station.AddAdvert("Spring Sale", kDay, kDay, "2");
    a->SetHDReference(1, "1001");
    a->SetNotes("Read slowly");
    station.Save(*a);
    ASSERT_TRUE(schedule(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    ASSERT_TRUE(push(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));

    // An advert stands directly after its break and before the song that followed it. The breaks
    // themselves stay in the log.
    EXPECT_EQ(hourItems(7), (QStringList{"98/0 Hour", "7/0 Song", "4/1 Advert Break", "4/2 Spring Sale", "7/0 Song",
                                         "4/1 Advert Break", "4/2 Spring Sale", "97/0 End"}));
    auto items = station.Db()->ItemsOfHour(2024050107);
    // Item counts from 1: the first Spring Sale is the fourth entry in the list above, index 3
    // there but 4 here.
    IScheduledLogItemPtr advert = items->Item(4);
    EXPECT_EQ(advert->HDReference(), "1001");
    // The advert takes the time of its break, 25200 + 900 = 26100 seconds, while its scheduler
    // reference below carries the start of the hour.
    EXPECT_EQ(advert->ReferenceTime(), 7 * 3600 + 15 * 60.0f);
    // The day file holds whole seconds and would give 30. The exact 29.5 shows that the length
    // does not come from the line's length column.
    EXPECT_FLOAT_EQ(advert->Length1(), 29.5f);
    EXPECT_EQ(advert->ExternalNumber(), a->Reference());
    EXPECT_TRUE(advert->SchedulerReference().startsWith("CBF" + QString::number(a->Reference()) + ":2024-05-01T07:00:00-0001"));
    EXPECT_EQ(advert->ItemNotes(), "Read slowly");
    EXPECT_EQ(advert->Transition1(), 50);
    EXPECT_EQ(advert->Transition2(), 50);
    EXPECT_EQ(advert->ItemStatus() & 3, 3);
    EXPECT_TRUE(hourStart(7)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
    EXPECT_EQ(importer.LastSummary().Text, "2 adverts pushed into 2 ad break(s)");

    // The history file beside the application log has the begin and finish lines.
    QStringList history;
    QString historyFile = QFileInfo(Globals().gApplicationLogFile).absolutePath() + "/RecentHistory.log";
    ASSERT_TRUE(QFile::exists(historyFile));
    QString text = QString::fromUtf8(bftest::ReadFile(historyFile));
    EXPECT_TRUE(text.contains("Begin Advert Push, 2024-05-01 07:00:00 to 2024-05-01 07:59:59"));
    EXPECT_TRUE(text.contains("Finish Advert Push, 2 adverts pushed into 2 ad break(s)"));

    // A second push of the same hour inserts nothing and says so.
    ASSERT_TRUE(push(StationFixture::At(kDay, 7), StationFixture::At(kDay, 7, 59, 59)));
    EXPECT_EQ(hourItems(7).filter("Spring Sale").size(), 2);
    EXPECT_EQ(importer.LastSummary().AdvertsPushed, 0);
    EXPECT_EQ(importer.LastSummary().HoursAlreadyPushed, 1);
    // The summary's own sentence ends before what the program adds to it.
    EXPECT_EQ(importer.LastSummary().Text, "0 adverts pushed into 0 ad break(s). 1 hour(s) already had adverts and were not re-sent.");
    EXPECT_TRUE(station.AppLogLines().contains(
        "ScheduledLog:2024-05-01 07:00:00 - already had adverts in the Scheduled Log so was not re-sent"));
}

TEST_F(AdvertLogPushTest, MissingAndSilentCartsAreReportedButPushed)
{
    station.AddHour(kDay, 8, {30});
    addCart("2000", "Silent Cart", 0);
    auto missing = station.AddAdvert("Missing Cart", kDay, kDay, "1");
    // Cart 9999 is never saved, while cart 2000 exists with length 0. These are the two cases the
    // push has to report, each with its own wording, and neither keeps the advert out of the log.
    missing->SetHDReference(1, "9999");
    missing->SetContactReference(1);
    station.Save(*missing);
    auto silent = station.AddAdvert("No Audio", kDay, kDay, "1");
    silent->SetHDReference(1, "2000");
    silent->SetContactReference(2);
    station.Save(*silent);
    ASSERT_TRUE(schedule(StationFixture::At(kDay, 8), StationFixture::At(kDay, 8, 59, 59)));
    RecordedProgress progress;
    ASSERT_TRUE(push(StationFixture::At(kDay, 8), StationFixture::At(kDay, 8, 59, 59), &progress));
    EXPECT_EQ(hourItems(8).filter("4/2").size(), 2);
    QStringList log = station.AppLogLines();
    EXPECT_TRUE(log.contains("AdLog:2024-05-01 08:00:00 - Cart 9999 ('') has been scheduled to play, but does not exist"))
        << log.join("\n").toStdString();
    EXPECT_TRUE(log.contains("AdLog:2024-05-01 08:00:00 - Cart 2000 ('') has been scheduled to play, but has no audio"))
        << log.join("\n").toStdString();
    EXPECT_TRUE(progress.History().contains("Count1: 2"));
}

TEST_F(AdvertLogPushTest, BreakLinesAreTakenByTimeAndEmptyBreaksCounted)
{
    station.AddHour(kDay, 10, {15, 15, 40});
    // Hand-written day file: a line before the break, two for it, a blank, one for a break
    // the log does not have.
    const QString ref = "R";
    // The blank line ends the group for one break. The line for 10:14:59 lies before the first
    // break and is passed over, and the one for 10:50 finds no break at all, so neither may appear
    // in the log.
    QStringList lines = {
        AdvertLog_FN::FormatAdvertLogFields("10:14:59", "AD", "", "Too Early", ref, 1, ""),
        AdvertLog_FN::FormatAdvertLogFields("10:15:00", "AD", "", "First", ref, 1, ""),
        AdvertLog_FN::FormatAdvertLogFields("10:15:00", "AD", "", "Second", ref, 1, ""),
        "",
        AdvertLog_FN::FormatAdvertLogFields("10:50:00", "AD", "", "No Break", ref, 1, ""),
    };
    // The last line needs its line end as well: a day file whose last line is cut short is refused
    // as a whole, as a later test shows.
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    ASSERT_TRUE(push(StationFixture::At(kDay, 10), StationFixture::At(kDay, 10, 59, 59)));
    QStringList items = hourItems(10);
    // Both breaks at 10:15 match the two lines, but the first takes them and leaves nothing for
    // the second. Otherwise the same adverts would go out twice.
    EXPECT_EQ(items.filter("4/2").size(), 2);
    EXPECT_FALSE(items.join(",").contains("Too Early"));
    // Three break items: the first at 10:15 takes the lines, the second at 10:15 and the
    // one at 10:40 stay empty.
    EXPECT_EQ(importer.LastSummary().Text, "2 adverts pushed into 3 ad break(s) of which 2 break(s) remained empty.");
}

TEST_F(AdvertLogPushTest, ACorruptLineAbandonsTheHourButKeepsWhatWasPushedMarked)
{
    station.AddHour(kDay, 11, {10, 40});
    // Two groups for two breaks: the first is good, and the second has a line with neither cart
    // nor title. The importer thus meets the corrupt line after the first break has been filled.
    QStringList lines = {
        AdvertLog_FN::FormatAdvertLogFields("11:10:00", "AD", "", "Good One", "R", 1, ""),
        "",
        AdvertLog_FN::FormatAdvertLogFields("11:40:00", "AD", "", "", "R", 1, ""), // no cart, no title
    };
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    // An hour whose log was refused fails the push, and the summary says where and why.
    EXPECT_FALSE(push(StationFixture::At(kDay, 11), StationFixture::At(kDay, 11, 59, 59)));
    EXPECT_EQ(importer.LastSummary().HoursAbandoned, 1);
    EXPECT_EQ(importer.LastSummary().Problem, "2024-05-01 11:00:00 - the advert log was refused as corrupt (a line at "
                                              "11:40:00 has neither a title nor a cart)");
    // The advert before the corrupt line stays in. This differs from an hour whose write fails,
    // where everything is taken back out again, as AnHourIsPushedWholeOrNotAtAll checks.
    EXPECT_EQ(hourItems(11).filter("Good One").size(), 1);
    EXPECT_TRUE(station.AppLogLines().contains("AdLog:2024-05-01 11:00:00 - Advert log was corrupt"));
    EXPECT_TRUE(station.AppLogLines().contains("AdLog:Pushing Adverts failed: the advert logs of 1 hour(s) were refused as corrupt"));
    // The first break went in, so the hour is marked: pushing again must not add it twice.
    EXPECT_TRUE(hourStart(11)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
    // This push succeeds although the corrupt line is still in the file: the mark makes the
    // importer skip the hour, so its lines are not judged again.
    ASSERT_TRUE(push(StationFixture::At(kDay, 11), StationFixture::At(kDay, 11, 59, 59)));
    EXPECT_EQ(hourItems(11).filter("Good One").size(), 1);
}

TEST_F(AdvertLogPushTest, AcceptanceByTypeCodeAndTheCartOffset)
{
    auto settings = station.Db()->Settings();
    settings->SetAdvertItemType("ADVT");
    settings->SetCartOffset(1000);
    // The type code is compared without regard to case, so "advt" passes for ADVT. With an empty
    // code in the settings, a LINK line is accepted too.
    EXPECT_TRUE(cAdvertLogImporter::LineAccepted(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "advt", "1", "T", "R", 1, ""), *settings));
    EXPECT_FALSE(cAdvertLogImporter::LineAccepted(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "LINK", "1", "T", "R", 1, ""), *settings));
    settings->SetAdvertItemType("");
    EXPECT_TRUE(cAdvertLogImporter::LineAccepted(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "LINK", "1", "T", "R", 1, ""), *settings));
    // With an offset set, a cart that is no number reads as the offset alone ("abc" with 1000
    // gives 1000 in the format tests). At 0 a blank cart stays blank, and the line can be found to
    // have neither cart nor title.
    settings->SetCartOffset(0);
    EXPECT_TRUE(cAdvertLogImporter::LineCorrupt(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "AD", "", "", "R", 1, ""), *settings));
    EXPECT_FALSE(cAdvertLogImporter::LineCorrupt(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "AD", "", "Title", "R", 1, ""), *settings));

    importer.SetStationDatabase(station.Db());
    // The advert's number is the digits between CBF and the colon, and the prefix counts in lower
    // case too. With another prefix, as in XYZ5 below, the number is 0. The time passed in, 25200,
    // is 07:00:00.
    auto item = importer.MakeAdvertItem(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "AD", "", "T", "cbf123:x", 1, ""),
                                        25200, StationFixture::Day(kDay), "h");
    EXPECT_EQ(item->ExternalNumber(), 123);
    item = importer.MakeAdvertItem(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "AD", "", "T", "XYZ5:x", 1, ""),
                                   25200, StationFixture::Day(kDay), "h");
    EXPECT_EQ(item->ExternalNumber(), 0);
    // A number no advert can have gives none, not an undefined conversion.
    for (const char* ref : {"CBF1e99:x", "CBF-1e30:x", "CBF99999999999:x"}) {
        item = importer.MakeAdvertItem(AdvertLog_FN::FormatAdvertLogFields("07:00:00", "AD", "", "T", ref, 1, ""),
                                       25200, StationFixture::Day(kDay), "h");
        EXPECT_EQ(item->ExternalNumber(), 0) << ref;
    }
}

TEST_F(AdvertLogPushTest, ABreakEndingWithAStopPutsTheStopOnItsLastAdvert)
{
    double startRef = station.AddHour(kDay, 12, {20});
    // Hour mode 2 keeps the first transition; the break item's second transition 0 is the stop.
    auto start = station.Db()->GetItem(startRef);
    start->SetExtraValue1(2);
    station.Db()->SaveItem(startRef, *start);
    auto items = station.Db()->ItemsOfHour(2024050112);
    // Each break is saved back with the stop, because the push reads the breaks from the database
    // and not from this list.
    for (const auto& i : items->Items())
        if (ScheduledLogFN::IsAdvertBreak(*i)) {
            i->SetTransition2(0);
            station.Db()->SaveItem(i->Reference(), *i);
        }
    QStringList lines = {AdvertLog_FN::FormatAdvertLogFields("12:20:00", "AD", "", "One", "R", 1, ""),
                         AdvertLog_FN::FormatAdvertLogFields("12:20:00", "AD", "", "Two", "R", 1, "")};
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    ASSERT_TRUE(push(StationFixture::At(kDay, 12), StationFixture::At(kDay, 12, 59, 59)));
    // The hour is read again, as the list from before the push does not hold the new adverts.
    items = station.Db()->ItemsOfHour(2024050112);
    IScheduledLogItemPtr one, two;
    for (const auto& i : items->Items()) {
        if (i->ItemTitle() == "One") one = i;
        if (i->ItemTitle() == "Two") two = i;
    }
    // Both pointers stay null when a title is not found, so this has to come before they are used.
    ASSERT_TRUE(one && two);
    // The stop may not stay between the two adverts, or play would halt after the first. One keeps
    // the ordinary 50, and the break's 0 moves to the end of Two.
    EXPECT_EQ(one->Transition2(), 50);
    EXPECT_EQ(two->Transition2(), 0);
    EXPECT_EQ(two->Transition1(), 50);
}

TEST_F(AdvertLogPushTest, AMissingDayFileAndNoDatabase)
{
    station.AddHour(kDay, 13, {20});
    // No day file was written, yet the push succeeds and just logs it. The hour stays unmarked, so
    // a later push can still fill it once the file is there.
    ASSERT_TRUE(push(StationFixture::At(kDay, 13), StationFixture::At(kDay, 13, 59, 59)));
    EXPECT_FALSE(station.AppLogLines().filter("AdLog:Log for ").isEmpty());
    EXPECT_FALSE(hourStart(13)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);

    // An importer that was never given a database has no folder or template to build a name from.
    // It gives an empty name and fails the push with a log line.
    cAdvertLogImporter empty;
    EXPECT_EQ(empty.GetImportLogFileName(100), "");
    EXPECT_FALSE(empty.ImportLogFiles(StationFixture::At(kDay, 13), StationFixture::At(kDay, 13, 59, 59), true));
    EXPECT_TRUE(station.AppLogLines().contains("AdLog:Pushing Adverts was abandoned"));
}

TEST_F(AdvertLogPushTest, CheckReadyMessages)
{
    importer.SetStationDatabase(station.Db());
    station.Db()->Settings()->SetAdvertsLogsDirectory("");
    EXPECT_FALSE(importer.CheckReady());
    // The folder is named but not created, which tells the second message from the first: one is
    // for an empty setting, the other for a path that does not exist.
    station.Db()->Settings()->SetAdvertsLogsDirectory(root.File("nowhere"));
    EXPECT_FALSE(importer.CheckReady());
    station.Db()->Settings()->SetAdvertsLogsDirectory(station.LogsFolder());
    EXPECT_TRUE(importer.CheckReady());
    QStringList messages = root.Ui().Messages();
    // Two failed checks give one message each, and the successful one gives none. The count is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "You must enter an 'Adverts Logs Directory' in Station Database Settings");
    EXPECT_EQ(messages[1], "The 'Adverts Logs Directory' you have entered in Station Database Settings cannot be found ('" +
                               root.File("nowhere") + "')");
}

TEST_F(AdvertLogPushTest, ScanReportsTheEarliestAndLatestTimes)
{
    QStringList lines = {AdvertLog_FN::FormatAdvertLogFields("06:00:00", "AD", "1", "A", "R", 1, ""), "",
                         AdvertLog_FN::FormatAdvertLogFields("06:15:00", "AD", "1", "A", "R", 1, ""),
                         AdvertLog_FN::FormatAdvertLogFields("23:45:00", "AD", "1", "A", "R", 1, ""), ""};
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    // The second file is two days later and the day between has none, so the range has to span a
    // gap.
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay.addDays(2)), (lines.join("\r\n") + "\r\n").toUtf8()));
    importer.SetStationDatabase(station.Db());
    tyDateTime first{}, last{};
    ASSERT_TRUE(importer.ScanLogFileForDateRange(station.DayFile(kDay), first, last));
    EXPECT_EQ(first.Time, 21600.0f);
    // 23:45 is 82800 + 2700 = 85500 seconds. For a single file just the times are checked; the
    // dates are looked at after the folder scan below.
    EXPECT_EQ(last.Time, 85500.0f);
    ASSERT_TRUE(importer.ScanLogFilesForDateRanges(first, last));
    EXPECT_EQ(first.Date, StationFixture::Day(kDay));
    EXPECT_EQ(last.Date, StationFixture::Day(kDay.addDays(2)));
    EXPECT_EQ(first.Time, 21600.0f);
    EXPECT_EQ(last.Time, 85500.0f);
}

// The date comes from the name by the template; the prefix matches in any case, and the
// times come from the very file that was listed under it.
TEST_F(AdvertLogPushTest, ScanReadsTheDatesOfTheNamesAndTheTimesOfTheListedFiles)
{
    auto line = [](const char* time) { return AdvertLog_FN::FormatAdvertLogFields(time, "AD", "1", "A", "R", 1, ""); };
    // The early file runs from 06:00 to 23:45 (21600 to 85500) and the late one from 06:15 to
    // 22:30 (22500 to 81000). With four different times a test can tell which file a result was
    // read from.
    const QByteArray early = (line("06:00:00") + "\r\n\r\n" + line("23:45:00") + "\r\n").toUtf8();
    const QByteArray late = (line("06:15:00") + "\r\n" + line("22:30:00") + "\r\n").toUtf8();
    struct File { const char* name; const QByteArray* text; };
    struct Case {
        const char* templ;
        const char* prefix;
        std::vector<File> files;
        QDate first, last;
        float firstTime, lastTime;
    };
    // 090706 under yymmdd and 060709 under ddmmyy are both 6 July 2009. The last time is 81000
    // from the later file, although the earlier file reaches 85500. "AD.100709.log" has a dot that
    // the template lacks and must be left out, or the range would end on 10 July.
    const Case cases[] = {
        {"yymmdd", "", {{"090706.log", &early}, {"090708.log", &late}}, QDate(2009, 7, 6), QDate(2009, 7, 8), 21600, 81000},
        {"ddmmyy", "AD", {{"AD060709.log", &early}, {"ad080709.log", &late}, {"AD.100709.log", &late}},
         QDate(2009, 7, 6), QDate(2009, 7, 8), 21600, 81000},
        {"ddmmyy", "AD", {{"Ad060709.log", &early}}, QDate(2009, 7, 6), QDate(2009, 7, 6), 21600, 85500},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a folder of its own, as files left from the case before would widen the
        // range.
        const QString folder = root.File(QString("scan%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        auto settings = station.Db()->Settings();
        settings->SetAdvertsLogsDirectory(folder);
        settings->SetAdvertLogsTemplate(c.templ);
        settings->SetAdvertLogsPrefix(c.prefix);
        for (const File& f : c.files)
            ASSERT_TRUE(bftest::WriteFile(folder + "/" + f.name, *f.text));
        cAdvertLogImporter scan;
        scan.SetStationDatabase(station.Db());
        tyDateTime first{}, last{};
        ASSERT_TRUE(scan.ScanLogFilesForDateRanges(first, last)) << c.files.front().name;
        EXPECT_EQ(first.Date, StationFixture::Day(c.first)) << c.files.front().name;
        EXPECT_EQ(last.Date, StationFixture::Day(c.last)) << c.files.front().name;
        EXPECT_EQ(first.Time, c.firstTime) << c.files.front().name;
        EXPECT_EQ(last.Time, c.lastTime) << c.files.front().name;
    }
}

// A program stopped while it appended an hour leaves the day file's last line cut off. What
// the file lacks cannot be told, so the push leaves its day alone and says why; the next hour
// written is not glued onto the cut-off line.
TEST_F(AdvertLogPushTest, ACutOffLastLineIsNeverReadAsAnAdvert)
{
    station.AddHour(kDay, 14, {20});
    const QString whole = AdvertLog_FN::FormatAdvertLogFields("14:20:00", "AD", "", "Whole Line", "R", 30, "");
    const QString cut = AdvertLog_FN::FormatAdvertLogFields("14:20:00", "AD", "", "Caf\u00e9 Cut Short", "R", 30, "");
    // Cut inside the two bytes of a character: the lines before still read as UTF-8.
    QByteArray bytes = (whole + "\r\n").toUtf8() + cut.toUtf8().left(27);
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), bytes));
    const QStringList before = hourItems(14);
    // Even the whole line for 14:20 is not pushed, though it would fit the break: the day is
    // refused before any of its hours is touched.
    EXPECT_FALSE(push(StationFixture::At(kDay, 14), StationFixture::At(kDay, 14, 59, 59)));
    EXPECT_EQ(hourItems(14), before);
    EXPECT_EQ(importer.LastSummary().AdvertsPushed, 0);
    EXPECT_EQ(importer.LastSummary().DaysRefused, 1);
    EXPECT_TRUE(importer.LastSummary().Problem.contains("ends in a line cut short")) << importer.LastSummary().Problem.toStdString();

    QStringList lines;
    bool torn = false;
    // Reading still succeeds on a cut-off file. It hands back the complete lines and reports the
    // cut through torn, so a caller that needs the full day has to check that flag.
    ASSERT_TRUE(AdvertLogFile::ReadLines(station.DayFile(kDay), lines, nullptr, &torn));
    EXPECT_TRUE(torn);
    EXPECT_EQ(lines, QStringList{whole});

    AdvertLogFile file;
    ASSERT_TRUE(file.Load(station.DayFile(kDay)));
    const QString next = AdvertLog_FN::FormatAdvertLogFields("15:20:00", "AD", "", "Next Hour", "R", 30, "");
    // Writing hour 15 keeps the whole line of hour 14 and drops the cut-off piece. The file then
    // ends in a proper line end, and the next read sets torn back to false.
    ASSERT_TRUE(file.WriteHour(15, {next}));
    EXPECT_EQ(bftest::ReadFile(station.DayFile(kDay)), (whole + "\r\n" + next + "\r\n").toUtf8());
    ASSERT_TRUE(AdvertLogFile::ReadLines(station.DayFile(kDay), lines, nullptr, &torn));
    EXPECT_FALSE(torn);
}

// The hour's adverts, its mark and its start times are one write: a refused insertion in the
// second break leaves nothing of the hour, and the push fails.
TEST_F(AdvertLogPushTest, AnHourIsPushedWholeOrNotAtAll)
{
    station.AddHour(kDay, 16, {10, 40});
    // A fatal failure inside the helper returns from the helper only. This wrapper stops the test
    // too, which would otherwise go on with an hour that is not blocked.
    ASSERT_NO_FATAL_FAILURE(blockLastBreak(16));
    const QStringList before = hourItems(16);
    // The first break has room and could take its advert; only the second is blocked. This shows
    // that work already done in the hour is undone as well.
    QStringList lines = {AdvertLog_FN::FormatAdvertLogFields("16:10:00", "AD", "", "First Break", "R", 30, ""),
                         AdvertLog_FN::FormatAdvertLogFields("16:40:00", "AD", "", "Second Break", "R", 30, "")};
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    EXPECT_FALSE(push(StationFixture::At(kDay, 16), StationFixture::At(kDay, 16, 59, 59)));
    EXPECT_EQ(hourItems(16), before) << "the first break's advert went back out with the rest";
    // If the mark had stayed without the adverts, the next push would skip the hour as already
    // served and it would never be filled.
    EXPECT_FALSE(hourStart(16)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
    EXPECT_EQ(importer.LastSummary().HoursFailed, 1);
    EXPECT_EQ(importer.LastSummary().AdvertsPushed, 0);
    EXPECT_TRUE(importer.LastSummary().Text.endsWith("1 hour(s) could not be written to the Scheduled Log."))
        << importer.LastSummary().Text.toStdString();
    const QStringList log = station.AppLogLines();
    EXPECT_TRUE(log.contains("ScheduledLog:2024-05-01 16:00:00 - nothing of the hour was pushed into the Scheduled Log"))
        << log.join("\n").toStdString();

    // Once the way is clear, the whole hour goes in at the next push.
    ASSERT_TRUE(station.Db()->RemoveScheduledAdverts(StationFixture::Day(kDay), StationFixture::Day(kDay) + 1) == 0);
    QSqlQuery q(station.Db()->Connection());
    // The blocker is removed by the title that blockLastBreak gave it, which opens the gap after
    // the last break again.
    q.prepare("DELETE FROM Log WHERE ItemTitle='Blocker'");
    ASSERT_TRUE(q.exec());
    EXPECT_TRUE(push(StationFixture::At(kDay, 16), StationFixture::At(kDay, 16, 59, 59)));
    EXPECT_EQ(hourItems(16).filter("4/2").size(), 2);
    EXPECT_TRUE(hourStart(16)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
}

// The adverts' item numbers follow on from the last one taken, in the order the adverts go
// in: an hour that cannot be written leaves its numbers to the next hour, and the numbers
// the day did not use are free again afterwards.
TEST_F(AdvertLogPushTest, ItemNumbersFollowOnAcrossTheDayWithNoneLostToAFailedHour)
{
    for (int h : {10, 11, 12})
        station.AddHour(kDay, h, {10, 40});
    ASSERT_NO_FATAL_FAILURE(blockLastBreak(11)); // that hour fails
    const QString counter = "Log.LastItemNumber";
    // A known starting point: the first advert pushed must get 501.
    ASSERT_TRUE(station.Db()->SetSettingsItem(counter, "500"));
    QStringList lines;
    for (const char* hour : {"10", "11", "12"})
        for (const char* minute : {"10", "40"})
            lines << AdvertLog_FN::FormatAdvertLogFields(QString("%1:%2:00").arg(hour, minute), "AD", "",
                                                         QString("Advert %1:%2").arg(hour, minute), "R", 30, "");
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    EXPECT_FALSE(push(StationFixture::At(kDay, 10), StationFixture::At(kDay, 12, 59, 59)));
    EXPECT_EQ(importer.LastSummary().HoursFailed, 1);
    EXPECT_EQ(importer.LastSummary().AdvertsPushed, 4);

    struct Expected {
        // Hours 10 and 12 hold four adverts, numbered 501 to 504 without a gap. Hour 11 would have
        // used 503 and 504, but as it was not written, hour 12 gets them.
        int hour;
        QStringList numbered; // title=number of each advert in log order
    } table[] = {
        {10, {"Advert 10:10=501", "Advert 10:40=502"}},
        {11, {}},
        {12, {"Advert 12:10=503", "Advert 12:40=504"}},
    };
    for (const Expected& e : table) {
        QStringList numbered;
        const IScheduledLogItemsPtr items = station.Db()->ItemsOfHour(ScheduledLogFN::HourKeyNumber(StationFixture::At(kDay, e.hour)));
        ASSERT_TRUE(items) << e.hour;
        for (const auto& i : items->Items())
            if (i->ItemType() == IScheduledLogItem::TypeAdvert && (i->ItemStatus() & IScheduledLogItem::StatusAdvert))
                numbered << QString("%1=%2").arg(i->ItemTitle().trimmed()).arg(i->SuppliedNumber());
        EXPECT_EQ(numbered, e.numbered) << e.hour;
    }
    EXPECT_EQ(station.Db()->SettingsItem(counter).toString(), "504");
    // Starts as true so that the check below proves the call itself cleared it. The number given
    // is 505, directly after the last one in the log.
    bool failed = true;
    EXPECT_EQ(station.Db()->NewItemNumber(failed), 505);
    EXPECT_FALSE(failed);
}

// With a minimum hour length set, every hour shorter than it is reported as one that may
// underrun: an hour just pushed by its new length, an hour left alone (its breaks had no
// lines) by the length it holds; an hour long enough is not reported.
TEST_F(AdvertLogPushTest, HoursShorterThanTheMinimumAreReportedWhetherPushedOrLeftAlone)
{
    station.AddHour(kDay, 7, {15});
    station.AddHour(kDay, 8, {30});
    // There is no hour 9, although the push below runs from 7 to 10. The gap does not make the
    // push fail.
    station.AddHour(kDay, 10, {20});
    struct Stored {
        int hour;
        float length;
    };
    // Hour 8 holds 3500 seconds, above the minimum of 3000 set below, and hour 10 holds 100, below
    // it. Neither gets a line in the day file, so these stored lengths are what the report has to
    // go by.
    for (const Stored& s : {Stored{8, 3500}, Stored{10, 100}}) {
        IScheduledLogItemPtr start = hourStart(s.hour);
        ASSERT_TRUE(start) << s.hour;
        start->SetHourLength(s.length);
        ASSERT_TRUE(station.Db()->SaveItem(start->Reference(), *start)) << s.hour;
    }
    auto settings = station.Db()->Settings();
    ASSERT_TRUE(settings);
    settings->SetMinimumHourLength(3000);
    ASSERT_TRUE(settings->Save());
    const QStringList lines = {AdvertLog_FN::FormatAdvertLogFields("07:15:00", "AD", "", "Only Advert", "R", 1, "")};
    ASSERT_TRUE(bftest::WriteFile(station.DayFile(kDay), (lines.join("\r\n") + "\r\n").toUtf8()));
    RecordedProgress progress;
    ASSERT_TRUE(push(StationFixture::At(kDay, 7), StationFixture::At(kDay, 10, 59, 59), &progress));
    ASSERT_EQ(hourItems(7).filter("Only Advert").size(), 1);
    EXPECT_TRUE(hourItems(8).filter("4/2").isEmpty());

    struct Case {
        int hour;
        bool reported;
        float length; // the length the report gives
    };
    // Hour 7's length is read here, after the push, because the report gives the new length and
    // not the one the hour started with.
    const Case cases[] = {{7, true, hourStart(7)->HourLength()}, {8, false, 3500}, {10, true, 100}};
    ASSERT_GT(cases[0].length, 0.0f) << "the pushed hour's new length is stored";
    const QStringList log = station.AppLogLines();
    for (const Case& c : cases) {
        const QString hourText = ScheduledLogFN::DateTimeText(StationFixture::At(kDay, c.hour));
        const QString line = "ScheduledLog:" + hourText + " - this hour is only " + ScheduledLogFN::ClockText(c.length) +
                             " minutes long, so may underrun";
        // The search goes by the start of the message, without the length, so a report giving a
        // wrong length is still counted. The full text is compared below, for reported hours.
        EXPECT_EQ(log.filter(hourText + " - this hour is only").size(), c.reported ? 1 : 0) << c.hour << "\n"
                                                                                              << log.join("\n").toStdString();
        if (c.reported) {
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.join("\n").toStdString();
        }
    }
    EXPECT_TRUE(progress.History().contains("Count2: 2")) << progress.History().join("\n").toStdString();
    // The counter has to stop at the two short hours; a 3 would mean that the long enough hour 8
    // was counted too.
    EXPECT_FALSE(progress.History().contains("Count2: 3"));
}
