// The station database on both engines: the schema a new database gets, its settings, and
// the scheduled log's insertion, start-time update, navigation and removal.
#include "tests/platform/stationdb/fixtures/StationDbEngines.h"

#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/stationdb/StationSettingNames.h"
#include "platform/stationdb/StationSqlDialect.h"

#include "platform/base/DataRoot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <limits>

using namespace bftest;
using platform::SqlStationDatabase;
using platform::StationDatabaseSchema;

namespace {

constexpr double kDay = 46000; // 9 December 2025
constexpr qint64 kHour10 = 2025120910;
constexpr qint64 kHour11 = 2025120911;

IScheduledLogItem makeItem(qint64 hour, qint32 type, double dateTime, float length, qint32 subType = 0)
{
    IScheduledLogItem i;
    i.SetScheduledHour(hour);
    i.SetItemType(type);
    i.SetItemSubType(subType);
    i.SetItemDateTime(dateTime);
    i.SetLength1(length);
    i.SetItemTitle(QStringLiteral("type %1").arg(type));
    return i;
}

// Two hours: 10:00 with a start, a break, two songs and an end; 11:00 with a start, a song and an end.
struct TwoHours {
    double start10 = 1000, break10 = 2000, song10a = 3000, song10b = 4000, end10 = 5000;
    double start11 = 6000, song11 = 7000, end11 = 8000;
};

TwoHours buildTwoHours(IStationDatabase& db)
{
    TwoHours h;
    const double t10 = kDay + 10.0 / 24, t11 = kDay + 11.0 / 24;
    EXPECT_TRUE(db.SaveItem(h.start10, makeItem(kHour10, 98, t10, 0)));
    EXPECT_TRUE(db.SaveItem(h.break10, makeItem(kHour10, 4, t10 + 900 / 86400.0, 0, 1)));
    EXPECT_TRUE(db.SaveItem(h.song10a, makeItem(kHour10, 7, t10, 180.5f)));
    EXPECT_TRUE(db.SaveItem(h.song10b, makeItem(kHour10, 7, t10, 200)));
    EXPECT_TRUE(db.SaveItem(h.end10, makeItem(kHour10, 97, t10, 0)));
    EXPECT_TRUE(db.SaveItem(h.start11, makeItem(kHour11, 98, t11, 0)));
    EXPECT_TRUE(db.SaveItem(h.song11, makeItem(kHour11, 7, t11, 240)));
    EXPECT_TRUE(db.SaveItem(h.end11, makeItem(kHour11, 97, t11, 0)));
    return h;
}

std::vector<double> allReferences(IStationDatabase& db)
{
    std::vector<double> refs;
    for (IScheduledLogItemPtr i = db.FirstItem(); i; i = db.NextItem(i->Reference()))
        refs.push_back(i->Reference());
    return refs;
}

IScheduledLogItemsPtr advertsToInsert(int n)
{
    auto items = std::make_shared<IScheduledLogItems>();
    for (int k = 0; k < n; ++k) {
        auto a = std::make_shared<IScheduledLogItem>();
        a->SetItemType(4);
        a->SetItemSubType(2);
        a->SetItemStatus(3);
        a->SetLength1(30);
        a->SetItemTitle(QStringLiteral("Advert %1").arg(k + 1));
        a->SetItemDateTime(kDay + (10.0 * 3600 + 900) / 86400.0);
        items->Add(a);
    }
    return items;
}

} // namespace

TEST_P(StationDbTest, CreatedDatabaseHasEveryTableColumnAndDefault)
{
    auto db = CreateAndOpen();
    ASSERT_TRUE(db->IsOpen());
    QSqlDatabase c = db->Connection();
    EXPECT_TRUE(StationDatabaseSchema::MissingTables(c).isEmpty());
    for (const auto& table : StationDatabaseSchema::Tables()) {
        const QSqlRecord rec = c.record(db->Dialect().Tables(c).filter(QString::fromLatin1(table.name), Qt::CaseInsensitive).value(0));
        for (const auto& column : table.columns)
            EXPECT_GE(rec.indexOf(QString::fromLatin1(column.name)), 0) << table.name << "." << column.name;
    }

    // The default advert categories and collision groups, in number order.
    const std::pair<QString, QStringList> lists[] = {{QStringLiteral("AdvertCategories"), StationDatabaseSchema::DefaultCategoryNames()},
                                                     {QStringLiteral("AdvertCollisions"), StationDatabaseSchema::DefaultCollisionNames()}};
    for (const auto& [table, names] : lists) {
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(db->Dialect().Sql(QStringLiteral("SELECT [ItemNumber],[Description],[SortKey],[ParentItemNumber] FROM [%1] ORDER BY [ItemNumber]").arg(table))));
        QStringList found;
        int expected = 1;
        while (q.next()) {
            EXPECT_EQ(q.value(0).toInt(), expected);
            EXPECT_EQ(q.value(2).toInt(), expected);
            EXPECT_EQ(q.value(3).toInt(), 0);
            found << q.value(1).toString();
            ++expected;
        }
        EXPECT_EQ(found, names) << table.toStdString();
    }
    EXPECT_EQ(StationDatabaseSchema::DefaultCategoryNames().size(), 3);
    EXPECT_EQ(StationDatabaseSchema::DefaultCollisionNames().size(), 8);

    // Default settings, read through the settings object and as items.
    auto settings = db->Settings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->AdvertsLogsDirectory(), QString());
    EXPECT_EQ(settings->AdvertLogsTemplate(), QStringLiteral("yyyymmdd"));
    EXPECT_EQ(settings->CartOffset(), 0);
    EXPECT_EQ(settings->MinimumHourLength(), 0);
    EXPECT_EQ(settings->HistorySpan(), 28);
    for (const auto& [item, value] : StationDatabaseSchema::DefaultSettings())
        EXPECT_EQ(db->SettingsItem(QString::fromLatin1(item), QStringLiteral("missing")).toString(), QString::fromLatin1(value)) << item;
    EXPECT_EQ(db->SettingsItem(QString::fromLatin1(platform::StationSettingNames::SchemaVersion)).toInt(), StationDatabaseSchema::Version);

    auto info = db->DatabaseInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->IsServerDatabase(), GetParam() == Engine::PostgreSql);
    EXPECT_EQ(info->ShortName(), QStringLiteral("Station"));
    EXPECT_EQ(info->Description(), QStringLiteral("Test Station Database"));
    EXPECT_FALSE(info->Location().isEmpty());
}

TEST_P(StationDbTest, AnAdvertLogsFolderInsideTheDataRootFollowsTheRootWhereverItIs)
{
    auto db = CreateAndOpen();
    auto s = db->Settings();
    ASSERT_TRUE(s);
    const QString root = platform::DataRoot::Path();
    struct Case {
        const char* name;
        QString given;
        QString below; // the part below the root; empty: kept as given
    };
    const Case cases[] = {
        {"inside the root", root + "/Adverts/Station", "/Adverts/Station"},
        {"inside, written untidily", root + "//Adverts/./Station/", "/Adverts/Station"},
        {"the root itself", root, "/"},
        {"outside the root", QStringLiteral("/srv/adlogs"), {}},
        {"a folder that only starts like the root", root + "-old/Adverts", {}},
    };
    for (const Case& c : cases) {
        s->SetAdvertsLogsDirectory(c.given);
        ASSERT_TRUE(s->Save()) << c.name;
        {
            // The root copied elsewhere: the same database finds its folder in the new root.
            bftest::TempDataRoot moved;
            ASSERT_TRUE(s->Reload()) << c.name;
            const QString expected = c.below.isEmpty() ? c.given : QDir::cleanPath(moved.Path() + c.below);
            EXPECT_EQ(s->AdvertsLogsDirectory(), expected) << c.name;
        }
        ASSERT_TRUE(s->Reload());
        EXPECT_EQ(QDir::cleanPath(s->AdvertsLogsDirectory()), QDir::cleanPath(c.given)) << c.name;
    }
}

TEST_P(StationDbTest, SettingsAreSavedTogetherAndReadBack)
{
    auto db = CreateAndOpen();
    auto s = db->Settings();
    ASSERT_TRUE(s);
    s->SetAdvertsLogsDirectory(QStringLiteral("/srv/adlogs"));
    s->SetAdvertLogsTemplate(QStringLiteral("ddmmyy"));
    s->SetAdvertLogsPrefix(QStringLiteral("AD"));
    s->SetAdvertItemType(QStringLiteral("ADVT"));
    s->SetCartOffset(-5);
    s->SetMinimumHourLength(3300);
    s->SetHistorySpan(14);
    // Unsaved changes are dropped by a reload.
    ASSERT_TRUE(s->Reload());
    EXPECT_EQ(s->AdvertsLogsDirectory(), QString());
    s->SetAdvertsLogsDirectory(QStringLiteral("/srv/adlogs/"));
    s->SetAdvertLogsTemplate(QStringLiteral("ddmmyy"));
    s->SetAdvertLogsPrefix(QStringLiteral("AD"));
    s->SetCartOffset(-5);
    s->SetMinimumHourLength(3300);
    s->SetHistorySpan(14);
    ASSERT_TRUE(s->Save());

    db->Close();
    EXPECT_FALSE(db->Settings());
    ASSERT_EQ(db->Open(Folder(), Connection(), QStringLiteral("Station")), 0);
    auto again = db->Settings();
    EXPECT_EQ(again->AdvertsLogsDirectory(), QStringLiteral("/srv/adlogs/"));
    EXPECT_EQ(again->AdvertLogsTemplate(), QStringLiteral("ddmmyy"));
    EXPECT_EQ(again->AdvertLogsPrefix(), QStringLiteral("AD"));
    EXPECT_EQ(again->CartOffset(), -5);
    EXPECT_EQ(again->MinimumHourLength(), 3300);
    EXPECT_EQ(again->HistorySpan(), 14);

    // Day 46000 is 9 December 2025; day -1 gives the folder's listing pattern.
    EXPECT_EQ(db->AdvertLogFileName(46000, 0), QStringLiteral("/srv/adlogs/AD091225.log"));
    EXPECT_EQ(db->AdvertLogFileName(46000, 1), QStringLiteral("/srv/adlogs/AD091225.rec"));
    EXPECT_EQ(db->AdvertLogFileName(-1, 0), QStringLiteral("/srv/adlogs/AD*.log"));

    // Named items: missing gives the default; values come back as written.
    EXPECT_EQ(db->SettingsItem(QStringLiteral("Adverts.LastChanged"), QStringLiteral("none")).toString(), QStringLiteral("none"));
    ASSERT_TRUE(db->SetSettingsItem(QStringLiteral("Adverts.LastChanged"), 46000.5));
    ASSERT_TRUE(db->SetSettingsItem(QStringLiteral("Adverts.LastChangedXML"), QStringLiteral("2025-12-09T12:00:00")));
    EXPECT_EQ(db->SettingsItem(QStringLiteral("Adverts.LastChanged")).toString(), QStringLiteral("46000.5"));
    EXPECT_EQ(db->SettingsItem(QStringLiteral("Adverts.LastChangedXML")).toString(), QStringLiteral("2025-12-09T12:00:00"));
    // Quotes in values are data, not statement text.
    ASSERT_TRUE(db->SetSettingsItem(QStringLiteral("It's"), QStringLiteral("a'; DROP TABLE \"Log\"; --")));
    EXPECT_EQ(db->SettingsItem(QStringLiteral("It's")).toString(), QStringLiteral("a'; DROP TABLE \"Log\"; --"));
    EXPECT_TRUE(StationDatabaseSchema::MissingTables(db->Connection()).isEmpty());
}

TEST_P(StationDbTest, ItemsRoundTripEveryField)
{
    auto db = CreateAndOpen();
    IScheduledLogItem i;
    i.SetScheduledHour(kHour10);
    i.SetItemType(4);
    i.SetItemSubType(2);
    i.SetItemStatus(35);
    i.SetReferenceTime(36900.25f);
    i.SetItemDateTime(kDay + 36900.25 / 86400.0);
    i.SetEstimatedStartDateTime(kDay + 0.4);
    i.SetBreakCategory(-3);
    i.SetScheduledCategory(12);
    i.SetHDReference(QStringLiteral(" 01234 "));
    i.SetItemTitle(QStringLiteral("Café «Title»"));
    i.SetItemDescription(QStringLiteral("Line one"));
    i.SetItemNotes(QStringLiteral("Notes\r\nwith a line break"));
    i.SetSchedulerReference(QStringLiteral("CBF17:2025-12-09T10:15:00-1"));
    i.SetSchedulerReference2(QStringLiteral("second"));
    i.SetExternalNumber(17);
    i.SetSuppliedNumber(99);
    i.SetItemTitleNumber(5);
    i.SetArtistNumber(1, 11);
    i.SetArtistNumber(2, 22);
    i.SetArtistNumber(3, 33);
    i.SetAlbumNumber(44);
    i.SetLength1(29.5f);
    i.SetLength2(28.25f);
    i.SetTransition1(50);
    i.SetTransition2(0);
    i.SetHourLength(3599.5f);
    i.SetExtraValue1(2);
    // A reference with every bit of a double's precision in use.
    const double reference = 1.0e11 / 3.0;
    ASSERT_TRUE(db->SaveItem(reference, i));
    IScheduledLogItemPtr r = db->GetItem(reference);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Reference(), reference);
    EXPECT_EQ(r->ScheduledHour(), kHour10);
    EXPECT_EQ(r->ItemType(), 4);
    EXPECT_EQ(r->ItemSubType(), 2);
    EXPECT_EQ(r->ItemStatus(), 35);
    EXPECT_EQ(r->ReferenceTime(), 36900.25f);
    EXPECT_EQ(r->ItemDateTime(), i.ItemDateTime());
    EXPECT_EQ(r->EstimatedStartDateTime(), i.EstimatedStartDateTime());
    EXPECT_EQ(r->BreakCategory(), -3);
    EXPECT_EQ(r->ScheduledCategory(), 12);
    EXPECT_EQ(r->HDReference(), QStringLiteral(" 01234 "));
    EXPECT_EQ(r->ItemTitle(), i.ItemTitle());
    EXPECT_EQ(r->ItemDescription(), i.ItemDescription());
    EXPECT_EQ(r->ItemNotes(), i.ItemNotes());
    EXPECT_EQ(r->SchedulerReference(), i.SchedulerReference());
    EXPECT_EQ(r->SchedulerReference2(), i.SchedulerReference2());
    EXPECT_EQ(r->ExternalNumber(), 17);
    EXPECT_EQ(r->SuppliedNumber(), 99);
    EXPECT_EQ(r->ItemTitleNumber(), 5);
    EXPECT_EQ(r->ArtistNumber(1), 11);
    EXPECT_EQ(r->ArtistNumber(2), 22);
    EXPECT_EQ(r->ArtistNumber(3), 33);
    EXPECT_EQ(r->AlbumNumber(), 44);
    EXPECT_EQ(r->Length1(), 29.5f);
    EXPECT_EQ(r->Length2(), 28.25f);
    EXPECT_EQ(r->Transition1(), 50);
    EXPECT_EQ(r->Transition2(), 0);
    EXPECT_EQ(r->HourLength(), 3599.5f);
    EXPECT_EQ(r->ExtraValue1(), 2.0f);

    // Saving at the same reference updates the row rather than adding one.
    r->SetItemStatus(r->ItemStatus() | 32);
    ASSERT_TRUE(db->SaveItem(reference, *r));
    EXPECT_EQ(db->GetItem(reference)->ItemStatus(), 35 | 32);
    EXPECT_EQ(allReferences(*db).size(), 1u);
    // Reference 0 adds a new item after the last one.
    ASSERT_TRUE(db->SaveItem(0, makeItem(kHour11, 98, kDay + 11.0 / 24, 0)));
    ASSERT_EQ(allReferences(*db).size(), 2u);
    EXPECT_GT(db->LastItem()->Reference(), reference);
}

TEST_P(StationDbTest, InsertionBetweenTwoItemsKeepsTheOrder)
{
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);

    auto first = advertsToInsert(3);
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *first));
    // The inserted items know their new references, strictly between the break and the next song.
    double previous = h.break10;
    for (int k = 1; k <= 3; ++k) {
        const double ref = first->Item(k)->Reference();
        EXPECT_GT(ref, previous);
        EXPECT_LT(ref, h.song10a);
        EXPECT_EQ(first->Item(k)->ScheduledHour(), kHour10);
        previous = ref;
    }
    // Two more between the first and the second advert.
    auto second = advertsToInsert(2);
    second->Item(1)->SetItemTitle(QStringLiteral("Late 1"));
    second->Item(2)->SetItemTitle(QStringLiteral("Late 2"));
    ASSERT_TRUE(db->InsertItemsAfter(first->Item(1)->Reference(), *second));

    QStringList titles;
    for (IScheduledLogItemPtr i = db->FirstItem(); i; i = db->NextItem(i->Reference()))
        titles << i->ItemTitle();
    EXPECT_EQ(titles, (QStringList{"type 98", "type 4", "Advert 1", "Late 1", "Late 2", "Advert 2", "Advert 3", "type 7",
                                   "type 7", "type 97", "type 98", "type 7", "type 97"}));
    // The hour's items, as the scheduler reads them, hold the adverts in the same order.
    IScheduledLogItemsPtr hour = db->GetScheduledLogItems(QStringLiteral("ScheduledHour=%1").arg(kHour10), QStringLiteral("Reference"));
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->Count(), 10);
    EXPECT_EQ(hour->Item(4)->ItemTitle(), QStringLiteral("Late 1"));

    // Inserting after the last item of the log goes after it.
    auto tail = advertsToInsert(1);
    ASSERT_TRUE(db->InsertItemsAfter(h.end11, *tail));
    EXPECT_GT(tail->Item(1)->Reference(), h.end11);
    EXPECT_EQ(db->LastItem()->ItemTitle(), QStringLiteral("Advert 1"));

    // A long break: forty adverts, every field stored, in their order.
    auto many = advertsToInsert(40);
    many->Item(40)->SetItemNotes(QStringLiteral("the last"));
    ASSERT_TRUE(db->InsertItemsAfter(h.song11, *many));
    IScheduledLogItemsPtr hour11 = db->ItemsOfHour(kHour11);
    ASSERT_TRUE(hour11);
    ASSERT_EQ(hour11->Count(), 44) << "start, song, the forty, end, and the one put after the end";
    for (int k = 1; k <= 40; ++k) {
        EXPECT_EQ(hour11->Item(k + 2)->ItemTitle(), QStringLiteral("Advert %1").arg(k));
        EXPECT_EQ(hour11->Item(k + 2)->Reference(), many->Item(k)->Reference());
        EXPECT_FLOAT_EQ(hour11->Item(k + 2)->Length1(), 30.0f);
    }
    EXPECT_EQ(hour11->Item(42)->ItemNotes(), QStringLiteral("the last"));
    EXPECT_EQ(hour11->Item(43)->ItemType(), 97);
}

TEST_P(StationDbTest, InsertionThatCannotKeepTheOrderChangesNothing)
{
    auto db = CreateAndOpen();
    const double a = 5000;
    const double b = std::nextafter(a, 1e9); // no double lies between these two
    ASSERT_TRUE(db->SaveItem(a, makeItem(kHour10, 98, kDay, 0)));
    ASSERT_TRUE(db->SaveItem(b, makeItem(kHour10, 97, kDay, 0)));
    auto items = advertsToInsert(1);
    EXPECT_FALSE(db->InsertItemsAfter(a, *items));
    EXPECT_EQ(items->Item(1)->Reference(), 0.0);
    EXPECT_EQ(allReferences(*db), (std::vector<double>{a, b}));
    // After a reference that is not in the log: refused.
    EXPECT_FALSE(db->InsertItemsAfter(1234, *items));
    EXPECT_EQ(allReferences(*db).size(), 2u);
}

TEST_P(StationDbTest, StartTimeUpdateSetsEstimatedTimesAndHourLengths)
{
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);
    auto adverts = advertsToInsert(2); // 30 seconds each
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *adverts));

    tyStartTimeUpdate request = db->NewStartTimeUpdate();
    EXPECT_TRUE(request.UpdateEstimatedTimes);
    EXPECT_TRUE(request.UpdateHourLengths);
    request.StartReference = h.start10;
    request.StartDateTime = kDay + 10.0 / 24;
    ASSERT_TRUE(db->UpdateStartTimes(request));

    // 30 + 30 + 180.5 + 200 seconds of items in the hour.
    IScheduledLogItemPtr start = db->GetItem(h.start10);
    EXPECT_FLOAT_EQ(start->HourLength(), 440.5f);
    const double t10 = kDay + 10.0 / 24;
    const struct {
        double reference;
        double offsetSeconds;
    } expected[] = {{h.start10, 0}, {h.break10, 0}, {adverts->Item(1)->Reference(), 0}, {adverts->Item(2)->Reference(), 30},
                    {h.song10a, 60}, {h.song10b, 240.5}, {h.end10, 440.5}};
    for (const auto& e : expected)
        EXPECT_NEAR(db->GetItem(e.reference)->EstimatedStartDateTime(), t10 + e.offsetSeconds / 86400.0, 1e-9) << e.reference;
    // The next hour is left alone.
    EXPECT_EQ(db->GetItem(h.start11)->HourLength(), 0.0f);
    EXPECT_EQ(db->GetItem(h.song11)->EstimatedStartDateTime(), 0.0);

    // Any item of the hour finds its start; the date-time is taken from it when not given.
    tyStartTimeUpdate fromSong;
    fromSong.StartReference = h.song11;
    ASSERT_TRUE(db->UpdateStartTimes(fromSong));
    EXPECT_FLOAT_EQ(db->GetItem(h.start11)->HourLength(), 240.0f);
    EXPECT_NEAR(db->GetItem(h.end11)->EstimatedStartDateTime(), kDay + 11.0 / 24 + 240 / 86400.0, 1e-9);

    // Lengths only: times stay as they were.
    ASSERT_TRUE(db->SaveItem(h.song11, [&] { auto s = *db->GetItem(h.song11); s.SetLength1(100); return s; }()));
    tyStartTimeUpdate lengthsOnly;
    lengthsOnly.StartReference = h.start11;
    lengthsOnly.UpdateEstimatedTimes = false;
    ASSERT_TRUE(db->UpdateStartTimes(lengthsOnly));
    EXPECT_FLOAT_EQ(db->GetItem(h.start11)->HourLength(), 100.0f);
    EXPECT_NEAR(db->GetItem(h.end11)->EstimatedStartDateTime(), kDay + 11.0 / 24 + 240 / 86400.0, 1e-9);

    // No hour start: a failure, nothing changed.
    tyStartTimeUpdate nowhere;
    nowhere.StartReference = 10;
    EXPECT_FALSE(db->UpdateStartTimes(nowhere));
}

// Every stored value of the log's rows, in reference order: what two runs must agree on.
QStringList logRows(IStationDatabase& db)
{
    QStringList rows;
    QSqlQuery q(db.Connection());
    EXPECT_TRUE(q.exec(platform::StationSqlDialect::For(db.Connection()).Sql(QStringLiteral("SELECT * FROM [Log] ORDER BY [Reference]"))));
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << (q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_P(StationDbTest, StartTimeUpdateFromTheCallersRowsStoresWhatAReadWouldGive)
{
    // The same hour, with the same adverts, updated once from the rows read afresh and once
    // from the rows as the caller holds them: the two logs must be equal row for row.
    auto read = CreateAndOpen(QStringLiteral("Read"));
    auto held = CreateAndOpen(QStringLiteral("Held"));
    for (auto* db : {read.get(), held.get()}) {
        const TwoHours h = buildTwoHours(*db);
        auto adverts = advertsToInsert(3);
        adverts->Item(2)->SetLength1(0); // a silent advert adds nothing to the times after it
        ASSERT_TRUE(db->InsertItemsAfter(h.break10, *adverts));
        tyStartTimeUpdate request = db->NewStartTimeUpdate();
        request.StartReference = h.start10;
        request.StartDateTime = kDay + 10.0 / 24;
        std::vector<IScheduledLogItemPtr> rows;
        if (db == held.get()) {
            request.Start = db->GetItem(h.start10);
            IScheduledLogItemsPtr hour = db->ItemsOfHour(kHour10);
            ASSERT_TRUE(hour);
            for (const IScheduledLogItemPtr& i : hour->Items())
                if (i->Reference() > h.start10)
                    rows.push_back(i);
            request.Items = &rows;
        }
        ASSERT_TRUE(db->UpdateStartTimes(request));
        if (db == held.get()) {
            // The caller's rows now hold their new times, as the log does.
            for (const IScheduledLogItemPtr& i : rows)
                EXPECT_EQ(i->EstimatedStartDateTime(), db->GetItem(i->Reference())->EstimatedStartDateTime()) << i->Reference();
        }
    }
    const QStringList a = logRows(*read), b = logRows(*held);
    EXPECT_EQ(a.size(), 11);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(held->GetItem(1000)->HourLength(), 440.5f);
}

namespace {

// An hour's push of two adverts after the 10:00 break, as the push hands it over: the start
// item marked, the hour's rows after it with the adverts in their place.
struct HourPushCase {
    IScheduledLogItemsPtr adverts = advertsToInsert(2);
    std::vector<IScheduledLogItemPtr> rows;
    tyHourPush push;
    HourPushCase(IStationDatabase& db, const TwoHours& h)
    {
        for (double r : {h.break10, h.song10a, h.song10b, h.end10}) {
            rows.push_back(db.GetItem(r));
            if (r == h.break10)
                rows.insert(rows.end(), adverts->Items().begin(), adverts->Items().end());
        }
        push.Runs = {{db.GetItem(h.break10), h.song10a, adverts.get()}};
        push.Times = db.NewStartTimeUpdate();
        push.Times.StartReference = h.start10;
        push.Times.Start = db.GetItem(h.start10);
        push.Times.Start->SetItemStatus(push.Times.Start->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
        push.Times.Items = &rows;
        push.Times.StartDateTime = kDay + 10.0 / 24;
    }
};

} // namespace

// The hour's writes in one go leave the log as the three members one after another do; a
// refusal at any of them leaves the log as it was, names the part refused, and the caller's
// transaction goes on.
TEST_P(StationDbTest, AnHoursPushIsWrittenWholeOrNotAtAll)
{
    auto apart = CreateAndOpen(QStringLiteral("Apart"));
    {
        const TwoHours h = buildTwoHours(*apart);
        HourPushCase c(*apart, h);
        ASSERT_TRUE(apart->InsertItemsAfterEach(c.push.Runs));
        ASSERT_TRUE(apart->SaveItem(h.start10, *c.push.Times.Start));
        ASSERT_TRUE(apart->UpdateStartTimes(c.push.Times));
    }
    const bool server = GetParam() == bftest::Engine::PostgreSql;
    struct Case {
        const char* name;
        const char* when; // the rows whose writes are refused; none refused when empty
        const char* event;
        tyHourPush::Step failed;
    } cases[] = {
        {"Whole", "", "", tyHourPush::None},
        {"NoInserts", "1=1", "INSERT", tyHourPush::Inserting},
        {"NoMark", "NEW.ItemType=98", "UPDATE", tyHourPush::Storing},
        {"NoTimes", "NEW.ItemType<>98", "UPDATE", tyHourPush::Timing},
    };
    for (const Case& k : cases) {
        auto db = CreateAndOpen(QString::fromLatin1(k.name));
        const TwoHours h = buildTwoHours(*db);
        const QStringList before = logRows(*db);
        if (*k.when) {
            QSqlQuery q(db->Connection());
            if (server) {
                ASSERT_TRUE(q.exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused here'; END $$ LANGUAGE plpgsql"));
                ASSERT_TRUE(q.exec(QString("CREATE TRIGGER refuse BEFORE %1 ON log FOR EACH ROW WHEN (%2) EXECUTE FUNCTION refuse()")
                                       .arg(k.event, k.when)))
                    << q.lastError().text().toStdString();
            } else {
                ASSERT_TRUE(q.exec(QString("CREATE TRIGGER refuse BEFORE %1 ON Log WHEN %2 BEGIN SELECT RAISE(ABORT, 'refused here'); END")
                                       .arg(k.event, k.when)))
                    << q.lastError().text().toStdString();
            }
        }
        HourPushCase c(*db, h);
        ASSERT_TRUE(db->BeginTransaction());
        const bool whole = k.failed == tyHourPush::None;
        EXPECT_EQ(db->WriteHourPush(c.push), whole) << k.name;
        EXPECT_EQ(c.push.Failed, k.failed) << k.name;
        if (!whole) {
            EXPECT_TRUE(db->LastError().contains("refused here")) << k.name << ": " << db->LastError().toStdString();
        }
        bool noNumbers = true;
        const qint32 numbers = db->NewItemNumbers(3, noNumbers);
        EXPECT_FALSE(noNumbers) << k.name << ": the transaction goes on";
        ASSERT_TRUE(db->CommitTransaction()) << k.name;
        EXPECT_EQ(db->NewItemNumber(noNumbers), numbers + 3) << k.name;
        const QStringList after = logRows(*db);
        if (whole) {
            EXPECT_EQ(after.join('\n').toStdString(), logRows(*apart).join('\n').toStdString()) << k.name;
            // The caller's items hold what was stored.
            for (const IScheduledLogItemPtr& i : c.rows)
                EXPECT_EQ(i->EstimatedStartDateTime(), db->GetItem(i->Reference())->EstimatedStartDateTime()) << k.name;
            EXPECT_FLOAT_EQ(c.push.Times.Start->HourLength(), db->GetItem(h.start10)->HourLength()) << k.name;
        } else {
            EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString()) << k.name;
        }
    }
}

TEST_P(StationDbTest, HoursAreReadTogetherAsEachIsReadAlone)
{
    auto db = CreateAndOpen();
    buildTwoHours(*db);
    const std::map<qint64, IScheduledLogItemsPtr> hours = db->ItemsOfHours(kHour10 - 1, kHour11 + 5);
    ASSERT_EQ(hours.size(), 2u);
    for (qint64 key : {kHour10, kHour11}) {
        ASSERT_TRUE(hours.count(key)) << key;
        IScheduledLogItemsPtr alone = db->ItemsOfHour(key);
        ASSERT_TRUE(alone);
        ASSERT_EQ(hours.at(key)->Count(), alone->Count()) << key;
        for (int k = 1; k <= alone->Count(); ++k)
            EXPECT_EQ(hours.at(key)->Item(k)->Reference(), alone->Item(k)->Reference()) << key;
    }
    EXPECT_EQ(hours.at(kHour10)->Count(), 5);
    // A range that holds only the later hour, one without any, and one given backwards.
    EXPECT_EQ(db->ItemsOfHours(kHour11, kHour11).size(), 1u);
    EXPECT_TRUE(db->ItemsOfHours(kHour11 + 1, kHour11 + 10).empty());
    EXPECT_TRUE(db->ItemsOfHours(kHour11, kHour10).empty());
}

namespace {

// Hours 10, 11 and 12, each with a start, a break, a song and an end; a push for each hour
// with two adverts after its break, titled as given.
struct HoursToPush {
    struct Hour {
        IScheduledLogItemsPtr adverts;
        std::vector<IScheduledLogItemPtr> rows;
        tyHourPush push;
    };
    std::array<Hour, 3> hours;
    static double base(int k) { return 100000.0 * (k + 1); }
    static void build(IStationDatabase& db)
    {
        for (int k = 0; k < 3; ++k) {
            const qint64 key = kHour10 + k;
            const double t = kDay + (10.0 + k) / 24;
            EXPECT_TRUE(db.SaveItem(base(k), makeItem(key, 98, t, 0)));
            EXPECT_TRUE(db.SaveItem(base(k) + 1000, makeItem(key, 4, t + 900 / 86400.0, 0, 1)));
            EXPECT_TRUE(db.SaveItem(base(k) + 2000, makeItem(key, 7, t, 180)));
            EXPECT_TRUE(db.SaveItem(base(k) + 3000, makeItem(key, 97, t, 0)));
        }
    }
    HoursToPush(IStationDatabase& db, const std::array<QString, 3>& titles)
    {
        for (int k = 0; k < 3; ++k) {
            Hour& h = hours[static_cast<size_t>(k)];
            h.adverts = advertsToInsert(2);
            for (const IScheduledLogItemPtr& a : h.adverts->Items())
                a->SetItemTitle(titles[static_cast<size_t>(k)]);
            for (double r : {base(k) + 1000, base(k) + 2000, base(k) + 3000}) {
                h.rows.push_back(db.GetItem(r));
                if (r == base(k) + 1000)
                    h.rows.insert(h.rows.end(), h.adverts->Items().begin(), h.adverts->Items().end());
            }
            h.push.Runs = {{db.GetItem(base(k) + 1000), base(k) + 2000, h.adverts.get()}};
            h.push.Times = db.NewStartTimeUpdate();
            h.push.Times.StartReference = base(k);
            h.push.Times.Start = db.GetItem(base(k));
            h.push.Times.Start->SetItemStatus(h.push.Times.Start->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
            h.push.Times.Items = &h.rows;
            h.push.Times.StartDateTime = kDay + (10.0 + k) / 24;
        }
    }
};

} // namespace

// Hours sent ahead, before the first is answered, are written in the order sent: one refused
// leaves its hour as it was, and the hours sent after it are not written at all (so that
// their caller can send them again, changed as need be); sent again they are written as
// written one by one. A read meanwhile waits for what was sent.
TEST_P(StationDbTest, HoursSentAheadAreWrittenInOrderAndNoneAfterARefusedOne)
{
    auto oneByOne = CreateAndOpen(QStringLiteral("OneByOne"));
    HoursToPush::build(*oneByOne);
    {
        HoursToPush p(*oneByOne, {QStringLiteral("Advert"), QStringLiteral("Refused"), QStringLiteral("Advert")});
        ASSERT_TRUE(oneByOne->BeginTransaction());
        ASSERT_TRUE(oneByOne->WriteHourPush(p.hours[0].push)) << oneByOne->LastError().toStdString();
        ASSERT_TRUE(oneByOne->WriteHourPush(p.hours[2].push)) << oneByOne->LastError().toStdString();
        ASSERT_TRUE(oneByOne->CommitTransaction());
    }

    auto db = CreateAndOpen(QStringLiteral("Ahead"));
    HoursToPush::build(*db);
    const QStringList before = logRows(*db);
    {
        QSqlQuery q(db->Connection());
        if (GetParam() == bftest::Engine::PostgreSql) {
            ASSERT_TRUE(q.exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused here'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE INSERT ON log FOR EACH ROW WHEN (NEW.itemtitle = 'Refused') "
                               "EXECUTE FUNCTION refuse()"))
                << q.lastError().text().toStdString();
        } else {
            ASSERT_TRUE(q.exec("CREATE TRIGGER refuse BEFORE INSERT ON Log WHEN NEW.ItemTitle = 'Refused' BEGIN "
                               "SELECT RAISE(ABORT, 'refused here'); END"))
                << q.lastError().text().toStdString();
        }
    }
    HoursToPush p(*db, {QStringLiteral("Advert"), QStringLiteral("Refused"), QStringLiteral("Advert")});
    tyHourPush never;
    EXPECT_FALSE(db->FinishHourPush(never)) << "a push never sent has no outcome";
    EXPECT_EQ(never.Failed, tyHourPush::Saving);

    ASSERT_TRUE(db->BeginTransaction());
    for (HoursToPush::Hour& h : p.hours)
        ASSERT_TRUE(db->SendHourPush(h.push)) << db->LastError().toStdString();
    // A read in between gives the first hour as written.
    const IScheduledLogItemsPtr first = db->ItemsOfHour(kHour10);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Count(), 6);
    EXPECT_TRUE(db->FinishHourPush(p.hours[0].push)) << db->LastError().toStdString();
    EXPECT_EQ(p.hours[0].push.Failed, tyHourPush::None);
    EXPECT_FALSE(db->FinishHourPush(p.hours[1].push));
    EXPECT_EQ(p.hours[1].push.Failed, tyHourPush::Inserting);
    EXPECT_TRUE(db->LastError().contains("refused here")) << db->LastError().toStdString();
    EXPECT_FALSE(db->FinishHourPush(p.hours[2].push));
    EXPECT_EQ(p.hours[2].push.Failed, tyHourPush::Unsent);
    // Sent again, the last hour is written; the refused one is as it was.
    ASSERT_TRUE(db->SendHourPush(p.hours[2].push));
    EXPECT_TRUE(db->FinishHourPush(p.hours[2].push)) << db->LastError().toStdString();
    ASSERT_TRUE(db->CommitTransaction());

    const QStringList after = logRows(*db);
    EXPECT_EQ(after.join('\n').toStdString(), logRows(*oneByOne).join('\n').toStdString());
    EXPECT_EQ(after.filter("Refused").size(), 0);
    EXPECT_EQ(after.filter("Advert").size(), 4);
    const IScheduledLogItemsPtr refused = db->ItemsOfHour(kHour11);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Count(), 4);
    EXPECT_FALSE(refused->Item(1)->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
    EXPECT_TRUE(db->GetItem(HoursToPush::base(2))->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts);
    // The caller's items hold what was stored.
    for (const IScheduledLogItemPtr& i : p.hours[2].rows)
        EXPECT_EQ(i->EstimatedStartDateTime(), db->GetItem(i->Reference())->EstimatedStartDateTime());
    EXPECT_EQ(p.hours[0].push.Times.Start->HourLength(), db->GetItem(HoursToPush::base(0))->HourLength());
    EXPECT_NE(before.join('\n'), after.join('\n'));
}

// Finishing an hour does not wait for the hours sent after it: the server goes on with them
// while the caller does. Here the second hour's rows are held by another connection, so a
// wait for it would last until the lock gives up.
TEST_P(StationDbTest, FinishingAnHourLeavesTheHoursSentAfterItRunning)
{
    if (GetParam() != bftest::Engine::PostgreSql)
        GTEST_SKIP() << "a file database writes what was sent when it is finished";
    auto db = CreateAndOpen();
    HoursToPush::build(*db);
    HoursToPush p(*db, {QStringLiteral("Advert"), QStringLiteral("Advert"), QStringLiteral("Advert")});
    {
        QSqlQuery q(db->Connection());
        ASSERT_TRUE(q.exec("SET lock_timeout = '3s'")) << q.lastError().text().toStdString();
    }
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Connection(), QStringLiteral("holding_hour_11"));
    {
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        ASSERT_TRUE(other.transaction());
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("SELECT reference FROM log WHERE reference = %1 FOR UPDATE")
                                  .arg(HoursToPush::base(1) + 2000, 0, 'f', 0)))
            << hold.lastError().text().toStdString();
        ASSERT_TRUE(hold.next());

        ASSERT_TRUE(db->BeginTransaction());
        ASSERT_TRUE(db->SendHourPush(p.hours[0].push)) << db->LastError().toStdString();
        ASSERT_TRUE(db->SendHourPush(p.hours[1].push)) << db->LastError().toStdString();
        EXPECT_TRUE(db->FinishHourPush(p.hours[0].push)) << db->LastError().toStdString();
        // Let go only now: had the first hour waited for the second, the second would have
        // given up on its lock.
        ASSERT_TRUE(other.commit());
        EXPECT_TRUE(db->FinishHourPush(p.hours[1].push)) << db->LastError().toStdString();
        EXPECT_EQ(p.hours[1].push.Failed, tyHourPush::None);
        ASSERT_TRUE(db->CommitTransaction());
        other.close();
    }
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holding_hour_11"));
    for (int k : {0, 1})
        EXPECT_TRUE(db->GetItem(HoursToPush::base(k))->ItemStatus() & IScheduledLogItem::StatusHourHasAdverts) << k;
    EXPECT_EQ(logRows(*db).filter("Advert").size(), 4);
}

namespace {

// Every value an item holds, as text that tells any two values apart (numbers to the last bit,
// a null text from an empty one).
QString everyValue(const IScheduledLogItem& i)
{
    auto real = [](double d) { return QString::number(d, 'g', 17); };
    auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + t + QLatin1Char('"'); };
    return QStringList{real(i.Reference()), QString::number(i.ScheduledHour()), QString::number(i.ItemType()),
                       QString::number(i.ItemSubType()), QString::number(i.ItemStatus()), real(i.ReferenceTime()),
                       real(i.ItemDateTime()), real(i.EstimatedStartDateTime()), QString::number(i.BreakCategory()),
                       QString::number(i.ScheduledCategory()), text(i.HDReference()), text(i.ItemTitle()),
                       text(i.ItemDescription()), text(i.ItemNotes()), text(i.SchedulerReference()),
                       text(i.SchedulerReference2()), QString::number(i.ExternalNumber()), QString::number(i.SuppliedNumber()),
                       QString::number(i.ItemTitleNumber()), QString::number(i.ArtistNumber(1)), QString::number(i.ArtistNumber(2)),
                       QString::number(i.ArtistNumber(3)), QString::number(i.AlbumNumber()), real(i.Length1()),
                       real(i.Length2()), QString::number(i.Transition1()), QString::number(i.Transition2()),
                       real(i.HourLength()), real(i.ExtraValue1())}
        .join(QLatin1Char('|'));
}

} // namespace

// A range of hours read at once gives each hour's items with every value as the hour's own
// read gives them: across a day's, a month's and a year's end, with values at the edges of
// their kinds, texts beyond ASCII, empty and missing texts.
TEST_P(StationDbTest, HoursReadTogetherHoldEveryValueOfEachHoursOwnRead)
{
    auto db = CreateAndOpen();
    struct Row {
        qint64 hour;
        qint32 type;
        double dayTime; // day serial
        QString title;
        qint32 number;
        float length;
    };
    const double newYear = 46023; // 1 January 2026
    const Row rows[] = {
        {2025123123, 98, newYear - 1.0 / 24, QStringLiteral("Hour start"), 0, 0},
        {2025123123, 4, newYear - 1.0 / 24 + 1.0 / 86400 / 3, QString(), std::numeric_limits<qint32>::max(), 29.75f},
        {2025123123, 7, newYear - 1e-9, QStringLiteral(""), std::numeric_limits<qint32>::min(), 1e-7f},
        {2026010100, 98, newYear, QStringLiteral("Café «Title» \u00e9\n"), -1, 0},
        {2026010100, 7, newYear + 1.0 / 3, QStringLiteral("Zeile \u2013 \U0001F3B5 'quoted' \"two\" \\ back"), 7, 3599.99f},
        {2026013123, 98, newYear + 30 + 23.0 / 24, QStringLiteral("Last of January"), 0, 0},
        {2026020100, 98, newYear + 31, QStringLiteral("First of February"), 0, 0},
        {2026020100, 97, newYear + 31 + 3599.5 / 86400, QStringLiteral("End"), 123456789, -2.5f},
    };
    double reference = 1.0e11 / 3.0;
    for (const Row& r : rows) {
        IScheduledLogItem i = makeItem(r.hour, r.type, r.dayTime, r.length, r.type == 4 ? 1 : 0);
        i.SetItemTitle(r.title);
        i.SetItemNotes(r.title.isNull() ? QString() : r.title + QStringLiteral(" notes\r\n"));
        i.SetHDReference(r.number == 0 ? QString() : QString::number(r.number));
        i.SetSuppliedNumber(r.number);
        i.SetExternalNumber(-(r.number / 2));
        i.SetItemStatus(r.type == 98 ? 8 : 3);
        i.SetReferenceTime(static_cast<float>((r.dayTime - std::floor(r.dayTime)) * 86400));
        i.SetEstimatedStartDateTime(r.dayTime + 1.0 / 7);
        i.SetBreakCategory(r.type == 4 ? -32768 : 32767);
        i.SetHourLength(r.length * 3);
        i.SetExtraValue1(r.type == 98 ? 2 : 0);
        ASSERT_TRUE(db->SaveItem(reference, i)) << db->LastError().toStdString();
        reference += 1.0 / 1024;
    }
    struct Range {
        qint64 first, last;
        std::vector<qint64> hours;
    };
    const Range ranges[] = {
        {2025123100, 2026020223, {2025123123, 2026010100, 2026013123, 2026020100}},
        {2025123123, 2026010100, {2025123123, 2026010100}},
        {2026013123, 2026020100, {2026013123, 2026020100}},
        {2026010101, 2026013122, {}},
    };
    for (const Range& range : ranges) {
        const std::string at = std::to_string(range.first) + " to " + std::to_string(range.last);
        const std::map<qint64, IScheduledLogItemsPtr> together = db->ItemsOfHours(range.first, range.last);
        std::vector<qint64> keys;
        for (const auto& [key, items] : together)
            keys.push_back(key);
        EXPECT_EQ(keys, range.hours) << at;
        for (qint64 key : range.hours) {
            IScheduledLogItemsPtr alone = db->ItemsOfHour(key);
            ASSERT_TRUE(alone) << at << " " << key;
            ASSERT_TRUE(together.count(key)) << at << " " << key;
            QStringList a, b;
            for (const IScheduledLogItemPtr& i : together.at(key)->Items())
                a << everyValue(*i);
            for (const IScheduledLogItemPtr& i : alone->Items())
                b << everyValue(*i);
            EXPECT_EQ(a.join('\n').toStdString(), b.join('\n').toStdString()) << at << " " << key;
        }
    }
    // The values are the ones stored, not merely the same mistake twice.
    const IScheduledLogItemsPtr january = db->ItemsOfHours(2026010100, 2026010100).at(2026010100);
    ASSERT_EQ(january->Count(), 2);
    EXPECT_EQ(january->Item(1)->ItemTitle(), rows[3].title);
    EXPECT_EQ(january->Item(2)->ItemTitle(), rows[4].title);
    EXPECT_EQ(january->Item(1)->SuppliedNumber(), -1);
    EXPECT_EQ(january->Item(2)->ItemDateTime(), newYear + 1.0 / 3);
    const IScheduledLogItemsPtr december = db->ItemsOfHours(2025123123, 2025123123).at(2025123123);
    ASSERT_EQ(december->Count(), 3);
    EXPECT_TRUE(december->Item(2)->ItemTitle().isNull() || december->Item(2)->ItemTitle().isEmpty());
    EXPECT_EQ(december->Item(2)->SuppliedNumber(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(december->Item(3)->SuppliedNumber(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(december->Item(2)->BreakCategory(), -32768);
    EXPECT_EQ(december->Item(3)->Length1(), 1e-7f);
    EXPECT_EQ(december->Item(1)->Reference(), 1.0e11 / 3.0);
}

// The outline of a range of hours read at once holds, hour by hour, the rows and values each
// hour's own read gives, in its order: across a day's and a year's end, with rows stored out
// of reference order and a row whose hour key lies between two hours.
TEST_P(StationDbTest, TheLogOutlineOfARangeIsEachHoursItemsInOrder)
{
    auto db = CreateAndOpen();
    const double lastDay = 46022; // 31 December 2025
    struct Row {
        double reference;
        qint64 hour;
        qint32 type, subType, status;
        float time;
        qint16 breakCategory;
    };
    const Row rows[] = {
        {5000, 2025123122, 98, 0, 8, 79200, 0},   {3000, 2025123122, 4, 1, 0, 80040, 3},
        {4000, 2025123122, 7, 0, 0, 79260, 0},    {9000, 2025123123, 98, 0, 0, 82800, 0},
        {8000, 2025123123, 14, 0, 1, 83640.5f, 64}, {8500, 2025123124, 7, 0, 0, 86000, 0},
        {12000, 2026010100, 98, 0, 0, 0, 0},      {11000, 2026010100, 4, 2, 3, 900, 0},
        {13000, 2026010100, 97, 0, 0, 3599, 0},   {14000, 2026010101, 98, 0, 8, 3600, 0},
    };
    for (const Row& r : rows) {
        IScheduledLogItem i = makeItem(r.hour, r.type, lastDay + r.time / 86400.0, 0, r.subType);
        i.SetItemStatus(r.status);
        i.SetReferenceTime(r.time);
        i.SetBreakCategory(r.breakCategory);
        ASSERT_TRUE(db->SaveItem(r.reference, i)) << r.reference;
    }
    struct Range {
        qint64 first, last;
        std::vector<qint64> hours; // the hour keys the outline holds, in order
    };
    const Range ranges[] = {
        {2025123122, 2026010101, {2025123122, 2025123123, 2025123124, 2026010100, 2026010101}},
        {2025123123, 2026010100, {2025123123, 2025123124, 2026010100}},
        {2026010100, 2026010100, {2026010100}},
        {2026010101, 2026010123, {2026010101}},
        {2026010102, 2026010123, {}},
        {2026010100, 2025123122, {}},
    };
    for (const Range& range : ranges) {
        const std::string at = std::to_string(range.first) + " to " + std::to_string(range.last);
        std::vector<tyLogOutline> outline{tyLogOutline{}};
        ASSERT_TRUE(db->LogOutline(range.first, range.last, outline)) << at;
        size_t k = 0;
        for (qint64 key : range.hours) {
            IScheduledLogItemsPtr alone = db->ItemsOfHour(key);
            ASSERT_TRUE(alone) << at << " " << key;
            for (const IScheduledLogItemPtr& item : alone->Items()) {
                ASSERT_LT(k, outline.size()) << at << " " << key;
                const tyLogOutline& o = outline[k++];
                EXPECT_EQ(o.ScheduledHour, key) << at;
                EXPECT_EQ(o.Reference, item->Reference()) << at << " " << key;
                EXPECT_EQ(o.ItemType, item->ItemType()) << at << " " << o.Reference;
                EXPECT_EQ(o.ItemSubType, item->ItemSubType()) << at << " " << o.Reference;
                EXPECT_EQ(o.ItemStatus, item->ItemStatus()) << at << " " << o.Reference;
                EXPECT_EQ(o.ReferenceTime, item->ReferenceTime()) << at << " " << o.Reference;
                EXPECT_EQ(o.BreakCategory, item->BreakCategory()) << at << " " << o.Reference;
            }
        }
        EXPECT_EQ(k, outline.size()) << at << ": rows of no hour asked for";
    }
    std::vector<tyLogOutline> all;
    ASSERT_TRUE(db->LogOutline(2025123122, 2026010101, all));
    ASSERT_EQ(all.size(), std::size(rows));
    // Within an hour in reference order, whatever the order they were stored in.
    EXPECT_EQ(all[0].Reference, 3000);
    EXPECT_EQ(all[2].Reference, 5000);
    EXPECT_EQ(all[3].ReferenceTime, 83640.5f);
    EXPECT_EQ(all[3].BreakCategory, 64);

    db->Close();
    EXPECT_FALSE(db->LogOutline(2025123122, 2026010101, all)) << "a closed database reads nothing";
    EXPECT_TRUE(all.empty());
}

TEST_P(StationDbTest, AFileDatabaseKeepsAWriteAheadJournal)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "only a database file has a journal of its own";
    auto db = CreateAndOpen();
    QSqlQuery q(db->Connection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1); // NORMAL: synced at checkpoints, whole commits after a kill
    // Closed, the database is one file again: the journal is folded back in.
    const QString path = Folder() + QStringLiteral("/Station") + QString::fromLatin1(platform::StationDatabaseNames::FileExtension);
    buildTwoHours(*db);
    q = QSqlQuery();
    db->Close();
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    platform::SqlStationDatabase again;
    ASSERT_EQ(again.Open(Folder(), QString(), QStringLiteral("Station")), 0) << again.LastError().toStdString();
    EXPECT_EQ(allReferences(again).size(), 8u);
}

// A commit that does not wait for the disk still stands at once, for every connection, and
// leaves the session's own setting for its other commits as it was.
TEST_P(StationDbTest, ACommitThatDoesNotWaitForTheDiskStandsAtOnce)
{
    auto db = CreateAndOpen();
    QSqlQuery q(db->Connection());
    const bool server = GetParam() == Engine::PostgreSql;
    if (server) {
        ASSERT_TRUE(q.exec(QStringLiteral("SET synchronous_commit TO on"))) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(db->BeginTransaction());
    const TwoHours h = buildTwoHours(*db);
    ASSERT_TRUE(db->CommitTransaction(false)) << db->LastError().toStdString();
    EXPECT_FALSE(db->InTransaction());
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Connection(), QStringLiteral("seeing_the_commit"));
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery seen(other);
        ASSERT_TRUE(seen.exec(platform::StationSqlDialect::For(other).Sql(QStringLiteral("SELECT COUNT(*) FROM [Log]"))));
        ASSERT_TRUE(seen.next());
        EXPECT_EQ(seen.value(0).toInt(), 8);
        seen = QSqlQuery();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seeing_the_commit"));
    if (server) {
        ASSERT_TRUE(q.exec(QStringLiteral("SHOW synchronous_commit")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("on"));
    }
    // A later transaction commits as usual, and one rolled back leaves nothing.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(db->SaveItem(h.start10 + 1, *db->GetItem(h.start10)));
    db->RollbackTransaction();
    EXPECT_FALSE(db->GetItem(h.start10 + 1));
    EXPECT_EQ(allReferences(*db).size(), 8u);
}

TEST_P(StationDbTest, NavigatesTheScheduledLog)
{
    auto db = CreateAndOpen();
    EXPECT_EQ(db->EarliestItemTime(0, 0), 0.0);
    EXPECT_EQ(db->LatestItemTime(0, 0), 0.0);
    EXPECT_FALSE(db->FirstItem());
    const TwoHours h = buildTwoHours(*db);

    EXPECT_EQ(db->FirstItem()->Reference(), h.start10);
    EXPECT_EQ(db->LastItem()->Reference(), h.end11);
    EXPECT_EQ(db->NextItem(h.break10)->Reference(), h.song10a);
    EXPECT_EQ(db->NextItem(h.break10 + 1)->Reference(), h.song10a);
    EXPECT_FALSE(db->NextItem(h.end11));
    EXPECT_EQ(db->HourStartItem(h.song10b)->Reference(), h.start10);
    EXPECT_EQ(db->HourStartItem(h.end11)->Reference(), h.start11);
    EXPECT_EQ(db->HourStartItem(h.start11)->Reference(), h.start11);
    EXPECT_EQ(db->HourReference(kDay + 11.0 / 24), h.start11);
    EXPECT_EQ(db->HourReference(kDay + 12.0 / 24), 0.0);
    EXPECT_EQ(db->ReferenceDateTime(h.start11), kDay + 11.0 / 24);
    EXPECT_EQ(db->ReferenceDateTime(1), 0.0);
    EXPECT_EQ(db->EarliestItemTime(), kDay + 10.0 / 24);
    EXPECT_EQ(db->LatestItemTime(), kDay + 11.0 / 24);

    const struct {
        double from;
        qint32 direction;
        double to;
        bool atEnd;
    } neighbours[] = {{h.song10a, 1, h.song10b, false}, {h.song10a, -1, h.break10, false},
                      {h.start10, -1, h.start10, true}, {h.end11, 1, h.end11, true}};
    for (const auto& n : neighbours) {
        bool atEnd = !n.atEnd;
        EXPECT_EQ(db->NeighbourReference(n.from, n.direction, atEnd), n.to);
        EXPECT_EQ(atEnd, n.atEnd);
    }

    EXPECT_EQ(db->ItemsOfHour(kHour11)->Count(), 3);
    EXPECT_FALSE(db->ItemsOfHour(2025120912));
    auto between = db->ItemsBetween(db->HourStartValue(46000, 11 * 3600.0), db->HourEndValue(46000, 11 * 3600.0), true, false);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->Count(), 3);
    EXPECT_EQ(between->Item(1)->Reference(), h.start11);
    EXPECT_FALSE(between->Item(0));
    EXPECT_FALSE(between->Item(4));

    // Filters that are not one "column=number" condition are refused, and harm nothing.
    for (const char* bad : {"ScheduledHour=1 OR 1=1", "ScheduledHour=2025120910; DELETE FROM Log", "NoSuchColumn=1",
                            "ItemTitle='x'", ""})
        EXPECT_FALSE(db->GetScheduledLogItems(QString::fromLatin1(bad), QStringLiteral("Reference"))) << bad;
    EXPECT_FALSE(db->GetScheduledLogItems(QStringLiteral("ScheduledHour=%1").arg(kHour10), QStringLiteral("Reference; DROP TABLE Log")));
    EXPECT_EQ(allReferences(*db).size(), 8u);
}

TEST_P(StationDbTest, RemovingScheduledAdvertsClearsTheHoursForAnotherPush)
{
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);
    auto adverts = advertsToInsert(2);
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *adverts));
    IScheduledLogItemPtr start = db->GetItem(h.start10);
    start->SetItemStatus(32 | 1);
    ASSERT_TRUE(db->SaveItem(h.start10, *start));
    // An advert outside the range stays.
    auto later = advertsToInsert(1);
    later->Item(1)->SetItemDateTime(kDay + 11.5 / 24);
    ASSERT_TRUE(db->InsertItemsAfter(h.song11, *later));

    EXPECT_EQ(db->RemoveScheduledAdverts(kDay + 10.0 / 24, kDay + 10.99 / 24), 0);
    EXPECT_FALSE(db->GetItem(adverts->Item(1)->Reference()));
    EXPECT_FALSE(db->GetItem(adverts->Item(2)->Reference()));
    EXPECT_TRUE(db->GetItem(later->Item(1)->Reference()));
    EXPECT_TRUE(db->GetItem(h.break10)); // the break itself stays
    EXPECT_EQ(db->GetItem(h.start10)->ItemStatus(), 1);
    EXPECT_FLOAT_EQ(db->GetItem(h.start10)->HourLength(), 380.5f);
    EXPECT_NE(db->RemoveScheduledAdverts(kDay + 1, kDay), 0); // end before start
}

TEST_P(StationDbTest, ItemNumbersAndPushRecords)
{
    auto db = CreateAndOpen();
    bool failed = true;
    const qint32 a = db->NewItemNumber(failed);
    EXPECT_FALSE(failed);
    const qint32 b = db->NewItemNumber(failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(b, a + 1);
    EXPECT_GT(a, 0);
    // A block: its first number is returned, the next call goes on after its last.
    EXPECT_EQ(db->NewItemNumbers(5, failed), b + 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(db->NewItemNumber(failed), b + 6);
    EXPECT_EQ(db->NewItemNumbers(0, failed), 0);
    EXPECT_TRUE(failed);
    // The unused end of a block is given back only while nothing was taken after it.
    const qint32 block = db->NewItemNumbers(10, failed);
    EXPECT_EQ(block, b + 7);
    EXPECT_TRUE(db->GiveBackItemNumbers(block + 6, 4));
    EXPECT_EQ(db->NewItemNumber(failed), block + 6);
    EXPECT_TRUE(db->GiveBackItemNumbers(block + 3, 3)); // no longer the last ones: kept
    EXPECT_EQ(db->NewItemNumber(failed), block + 7);
    ASSERT_TRUE(db->RecordPush(QStringLiteral("Velmora Corvane Breakfill v4.0.0"), kDay + 0.5));
    EXPECT_EQ(db->SettingsItem(QString::fromLatin1(platform::StationSettingNames::LastPushProgram)).toString(),
              QStringLiteral("Velmora Corvane Breakfill v4.0.0"));
    EXPECT_EQ(db->SettingsItem(QString::fromLatin1(platform::StationSettingNames::LastPush)).toDouble(), kDay + 0.5);

    tyStationCategory category;
    ASSERT_TRUE(db->Categories());
    EXPECT_TRUE(db->Categories()->Lookup(4, 2, category));
    EXPECT_EQ(category.Name, QStringLiteral("News Sponsor"));
    EXPECT_FALSE(db->Categories()->Lookup(7, 2, category));
    EXPECT_TRUE(category.Name.isEmpty());
}

// A write refused because another connection holds the lock it needs, after the one bounded
// wait: it is told as such and, on a server, the holder is named by its
// application name and server process; a server's transaction goes on past it. A database
// whose tables another client holds locked at opening says so the same way. On the server the other session is ended by the server
// after 30 s idle in its transaction, so a wait without limit fails the test instead of
// hanging it.
TEST_P(StationDbTest, AWriteRefusedForAnotherConnectionsLockSaysWhoHoldsIt)
{
    const bool onServer = GetParam() == Engine::PostgreSql;
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);
    QString holder;
    EXPECT_FALSE(db->LockedByAnotherProgram(holder));
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db->Connection(), QStringLiteral("other_program"));
    other.setConnectOptions(onServer ? QStringLiteral("application_name=OtherProgram") : QString());
    ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
    qint64 otherPid = 0;
    const auto hold = [&](const char* lock) {
        QSqlQuery q(other);
        if (!onServer)
            return q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        return q.exec(QStringLiteral("SET idle_in_transaction_session_timeout = 30000")) &&
               q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() && (otherPid = q.value(0).toLongLong()) > 0 &&
               other.transaction() && QSqlQuery(other).exec(QString::fromLatin1(lock));
    };
    const auto letGo = [&] {
        if (onServer)
            other.rollback();
        else
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
    };
    IScheduledLogItem changed = *db->GetItem(h.song11);
    changed.SetItemTitle(QStringLiteral("Changed"));
    ASSERT_TRUE(hold("LOCK TABLE log IN EXCLUSIVE MODE"));
    EXPECT_FALSE(db->SaveItem(h.song11, changed));
    EXPECT_TRUE(db->LockedByAnotherProgram(holder)) << db->LastError().toStdString();
    if (onServer) {
        EXPECT_TRUE(holder.startsWith(QStringLiteral("OtherProgram, server process %1, connected from ").arg(otherPid)))
            << holder.toStdString();
    }
    letGo();
    EXPECT_TRUE(db->SaveItem(h.song11, changed)) << db->LastError().toStdString();
    EXPECT_EQ(db->GetItem(h.song11)->ItemTitle(), QStringLiteral("Changed"));

    if (onServer) {
        // Refused inside a transaction, by the lock its first use takes as it is prepared: the
        // transaction goes on and keeps what was written before it.
        ASSERT_TRUE(db->BeginTransaction());
        IScheduledLogItem kept = *db->GetItem(h.song10a);
        kept.SetItemTitle(QStringLiteral("Kept"));
        ASSERT_TRUE(db->SaveItem(h.song10a, kept)) << db->LastError().toStdString();
        ASSERT_TRUE(hold("LOCK TABLE settings IN EXCLUSIVE MODE"));
        bool failed = false;
        db->NewItemNumbers(3, failed);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(db->LockedByAnotherProgram(holder)) << db->LastError().toStdString();
        EXPECT_TRUE(holder.startsWith(QStringLiteral("OtherProgram, server process %1, ").arg(otherPid))) << holder.toStdString();
        letGo();
        EXPECT_TRUE(db->CommitTransaction()) << db->LastError().toStdString();
        EXPECT_EQ(db->GetItem(h.song10a)->ItemTitle(), QStringLiteral("Kept"));

        // Even its reads are kept out: the opening is refused, naming the holder.
        ASSERT_TRUE(hold("LOCK TABLE settings IN ACCESS EXCLUSIVE MODE"));
        SqlStationDatabase second;
        EXPECT_EQ(second.Open(Folder(), Connection(), QStringLiteral("Station")), IStationDatabase::OpenFailed);
        EXPECT_TRUE(second.LastError().contains(
            QStringLiteral("is locked by another program (OtherProgram, server process %1, connected from ").arg(otherPid)))
            << second.LastError().toStdString();
        letGo();
        EXPECT_EQ(second.Open(Folder(), Connection(), QStringLiteral("Station")), IStationDatabase::OpenOk)
            << second.LastError().toStdString();
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other_program"));
}

// What a transaction holds stands or falls together; a member that fails inside it undoes
// only its own part, and the transaction can still be committed (PostgreSQL included).
TEST_P(StationDbTest, ATransactionKeepsOrUndoesItsWritesTogether)
{
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);
    const auto before = allReferences(*db);
    bool failed = true;
    const qint32 firstNumber = db->NewItemNumber(failed);
    ASSERT_FALSE(failed);

    // Rolled back: the inserted adverts, the mark, the numbers and the start times are gone.
    ASSERT_TRUE(db->BeginTransaction());
    EXPECT_TRUE(db->InTransaction());
    // One inside it, undone on its own.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(db->InsertItemsAfter(h.song10a, *advertsToInsert(1))) << db->LastError().toStdString();
    db->RollbackTransaction();
    EXPECT_TRUE(db->InTransaction());
    EXPECT_EQ(allReferences(*db), before);
    EXPECT_EQ(db->NewItemNumbers(4, failed), firstNumber + 1);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *advertsToInsert(2)));
    auto start = db->GetItem(h.start10);
    start->SetItemStatus(start->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
    ASSERT_TRUE(db->SaveItem(h.start10, *start));
    tyStartTimeUpdate u;
    u.StartReference = h.start10;
    ASSERT_TRUE(db->UpdateStartTimes(u));
    EXPECT_EQ(db->LastMarkedHourReference(), h.start10);
    db->RollbackTransaction();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(allReferences(*db), before);
    EXPECT_EQ(db->LastMarkedHourReference(), 0.0);
    EXPECT_EQ(db->GetItem(h.start10)->HourLength(), 0.0f);
    EXPECT_EQ(db->NewItemNumber(failed), firstNumber + 1) << "numbers taken in a rolled-back transaction are free again";

    // A refused insertion inside: only it is undone, and the rest is committed.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *advertsToInsert(2)));
    const double b = std::nextafter(h.end11, 1e12);
    ASSERT_TRUE(db->SaveItem(b, makeItem(kHour11, 7, kDay, 0)));
    EXPECT_FALSE(db->InsertItemsAfter(h.end11, *advertsToInsert(1))) << "no room between two neighbouring doubles";
    EXPECT_FALSE(db->InsertItemsAfter(99, *advertsToInsert(1)));
    start = db->GetItem(h.start10);
    start->SetItemStatus(start->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
    ASSERT_TRUE(db->SaveItem(h.start10, *start));
    // One inside it, kept with it.
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(db->InsertItemsAfter(h.song11, *advertsToInsert(1)));
    ASSERT_TRUE(db->CommitTransaction());
    EXPECT_TRUE(db->InTransaction());
    ASSERT_TRUE(db->CommitTransaction());
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(allReferences(*db).size(), before.size() + 4);
    EXPECT_EQ(db->LastMarkedHourReference(), h.start10);

    // The later of two marked hours, in log order.
    start = db->GetItem(h.start11);
    start->SetItemStatus(start->ItemStatus() | IScheduledLogItem::StatusHourHasAdverts);
    ASSERT_TRUE(db->SaveItem(h.start11, *start));
    EXPECT_EQ(db->LastMarkedHourReference(), h.start11);
    EXPECT_FALSE(db->CommitTransaction()) << "none open";
}

// A closed connection's open transaction is undone, never committed.
TEST_P(StationDbTest, ClosingWithATransactionOpenUndoesIt)
{
    auto db = CreateAndOpen();
    const TwoHours h = buildTwoHours(*db);
    const auto before = allReferences(*db);
    ASSERT_TRUE(db->BeginTransaction());
    ASSERT_TRUE(db->InsertItemsAfter(h.break10, *advertsToInsert(3)));
    db->Close();
    ASSERT_EQ(db->Open(Folder(), Connection(), QStringLiteral("Station")), 0) << db->LastError().toStdString();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(allReferences(*db), before);
}

TEST_P(StationDbTest, StatementsWrittenWithBracketsRunOnTheEngine)
{
    auto db = CreateAndOpen();
    QSqlDatabase c = db->Connection();
    const platform::StationSqlDialect& d = db->Dialect();
    // Names in any case meet the same table; text in literals is left as it is.
    QSqlQuery q(c);
    ASSERT_TRUE(q.exec(d.Sql(QStringLiteral("SELECT [Value] FROM [SETTINGS] WHERE [item]='[Adverts Logs Template]' OR [Item]='Adverts Logs Template'"))));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("yyyymmdd"));
    // Unquoted names, as some readers write them, work as well.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ScheduledHour,ItemType,ItemStatus,ReferenceTime FROM Log WHERE (ItemType=98) ORDER BY Reference")));
    EXPECT_FALSE(q.next());

    // New advert rows get their key from the store; copied rows keep theirs and the store
    // carries on after them.
    QSqlQuery ins(c);
    ASSERT_TRUE(ins.prepare(d.InsertReturning(QStringLiteral("Adverts"), {QStringLiteral("ItemTitle"), QStringLiteral("Category")}, QStringLiteral("Reference"))));
    ins.addBindValue(QStringLiteral("First"));
    ins.addBindValue(1);
    ASSERT_TRUE(ins.exec() && ins.next());
    const int firstKey = ins.value(0).toInt();
    EXPECT_GT(firstKey, 0);
    QSqlQuery copy(c);
    ASSERT_TRUE(copy.prepare(d.Sql(QStringLiteral("INSERT INTO [Adverts] ([Reference],[ItemTitle]) VALUES (?,?)"))));
    copy.addBindValue(firstKey + 100);
    copy.addBindValue(QStringLiteral("Copied"));
    ASSERT_TRUE(copy.exec());
    ASSERT_TRUE(d.SyncIdentity(c, QStringLiteral("Adverts"), QStringLiteral("Reference")));
    ins.addBindValue(QStringLiteral("Next"));
    ins.addBindValue(1);
    ASSERT_TRUE(ins.exec() && ins.next());
    EXPECT_GT(ins.value(0).toInt(), firstKey + 100);
}

INSTANTIATE_TEST_SUITE_P(Engines, StationDbTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), EngineName);
