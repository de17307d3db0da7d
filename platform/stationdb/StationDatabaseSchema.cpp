/*
 * Holds the tables, indexes and starting rows of a station database as data, and builds or checks
 * a database from them. The column functions feed buildTables, whose result Tables() keeps;
 * look-ups by name, Create and MissingTables walk that one list, so a table added there is created
 * and checked without further code. Quoting and column types go through StationSqlDialect, which
 * keeps engine differences out of the definitions. Create works in one transaction, so a failed
 * step leaves no half-built set of tables.
 */
#include "platform/stationdb/StationDatabaseSchema.h"

#include "platform/stationdb/StationSettingNames.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {

using T = SqlColumnType;

// Rows of a tree of named items: the advert categories and collision groups, and the
// category lists of songs and links.
std::vector<StationDatabaseSchema::Column> listColumns()
{
    // Create seeds AdvertCategories and AdvertCollisions by naming all of these columns, so a
    // renamed or removed one must change there too. ItemNumber is a SmallInt, matching the 16-bit
    // category number StationCategories looks up. The colours are BigInt because Create stores
    // 0x80000005, which is 2147483653 and too large for a signed 32-bit column.
    return {
        {"ItemNumber", T::SmallInt, true},
        {"Description", T::Text},
        {"SortKey", T::SmallInt},
        {"ParentItemNumber", T::SmallInt},
        {"EndHours", T::Integer},
        {"KillHours", T::Integer},
        {"AverageDuration", T::Real},
        {"AverageLength", T::Real},
        {"BackColour", T::BigInt},
        {"ForeColour", T::BigInt},
        {"UserLong", T::Integer},
        {"UserString", T::Text},
        {"IconReference", T::Text},
    };
}

std::vector<StationDatabaseSchema::Column> advertColumns()
{
    std::vector<StationDatabaseSchema::Column> c = {
        {"Reference", T::Identity, true},
        {"Category", T::SmallInt},
        {"Created", T::Real},
        {"LastModified", T::Real},
        {"ContactReference", T::Integer},
        {"ItemTitle", T::Text},
        {"TheirRef", T::Text},
        {"Notes", T::Text},
        {"ExternalReference", T::Text},
        {"StartDate", T::Real},
        {"EndDate", T::Real},
        {"HDReference1", T::Text},
        {"HDReference2", T::Text},
        {"UseTailAudio", T::Integer},
    };
    static const char* plays[] = {"RequestedPlays1", "RequestedPlays2", "RequestedPlays3", "RequestedPlays4",
                                  "RequestedPlays5", "RequestedPlays6", "RequestedPlays7"};
    static const char* ranges[] = {"RequestedPlaysRange1", "RequestedPlaysRange2", "RequestedPlaysRange3",
                                   "RequestedPlaysRange4", "RequestedPlaysRange5", "RequestedPlaysRange6",
                                   "RequestedPlaysRange7"};
    // Adds the pairs side by side: RequestedPlays1, RequestedPlaysRange1, RequestedPlays2 and so
    // on, 14 columns in all. The loop limit must match the length of both arrays.
    for (int d = 0; d < 7; ++d) {
        c.push_back({plays[d], T::Text});
        c.push_back({ranges[d], T::Text});
    }
    c.push_back({"Collisions", T::Text});
    c.push_back({"AllowContactCollisions", T::Integer});
    c.push_back({"AllowAdvertCollisions", T::Integer});
    return c;
}

// The scheduled log: what the scheduler, the push, the checks, the history and the reports read.
std::vector<StationDatabaseSchema::Column> logColumns()
{
    // Reference is a plain Real key, not an Identity column as in Adverts, so the schema asks for
    // no generated number and whoever writes a row supplies it. ScheduledHour, ItemDateTime and
    // EstimatedStartDateTime are named again in kIndexes and must be renamed there too.
    return {
        {"Reference", T::Real, true},
        {"ScheduledHour", T::BigInt},
        {"ItemType", T::Integer},
        {"ItemSubType", T::Integer},
        {"ItemStatus", T::Integer},
        {"ReferenceTime", T::Real},
        {"ItemDateTime", T::Real},
        {"EstimatedStartDateTime", T::Real},
        {"BreakCategory", T::SmallInt},
        {"ScheduledCategory", T::Integer},
        {"HDReference", T::Text},
        {"ItemTitle", T::Text},
        {"ItemDescription", T::Text},
        {"ItemNotes", T::Text},
        {"CrvSchedulerReference", T::Text},
        {"SchedulerReference2", T::Text},
        {"ItemNumber", T::Integer},
        {"SuppliedNumber", T::Integer},
        {"ItemTitleNumber", T::Integer},
        {"ArtistNumber1", T::Integer},
        {"ArtistNumber2", T::Integer},
        {"ArtistNumber3", T::Integer},
        {"AlbumNumber", T::Integer},
        {"Length", T::Real},
        {"Length2", T::Real},
        {"Transition1", T::Integer},
        {"Transition2", T::Integer},
        {"HourLength", T::Real},
        {"ExtraValue1", T::Real},
    };
}

// Music and links, as the copyright and history reports read them.
std::vector<StationDatabaseSchema::Column> mediaColumns(bool songs)
{
    // Songs and links share the key and the 16 common columns. Songs refer to titles, artists and
    // albums by number, with the texts in SongTitles, Artists and Albums; links carry their title
    // as text. That makes 22 columns for songs and 19 for links.
    std::vector<StationDatabaseSchema::Column> c = {{"ItemNumber", T::Integer, true}};
    if (songs) {
        c.push_back({"TitleNumber", T::Integer});
        c.push_back({"ArtistNumber1", T::Integer});
        c.push_back({"ArtistNumber2", T::Integer});
        c.push_back({"ArtistNumber3", T::Integer});
        c.push_back({"AlbumNumber", T::Integer});
    } else {
        c.push_back({"ItemTitle", T::Text});
        c.push_back({"OtherInformation", T::Text});
    }
    const std::vector<StationDatabaseSchema::Column> common = {
        {"HDReference", T::Text},
        {"Category", T::Integer},
        {"AlternateCategory", T::Integer},
        {"Type", T::Integer},
        {"Gender", T::Integer},
        {"Era", T::Integer},
        {"Extro", T::Real},
        {"Length", T::Real},
        {"ProductTitle", T::Text},
        {"MusicTitle", T::Text},
        {"Performer", T::Text},
        {"Composer", T::Text},
        {"Publisher", T::Text},
        {"RecordLabel", T::Text},
        {"RecordingNumber", T::Text},
        {"ISRC", T::Text},
    };
    c.insert(c.end(), common.begin(), common.end());
    return c;
}

// The order here is the order of creation and of the names TableNames and MissingTables return. No
// foreign keys are declared, so it does not matter to the database which table comes first.
std::vector<StationDatabaseSchema::Table> buildTables()
{
    std::vector<StationDatabaseSchema::Table> t;
    t.push_back({"Settings", {{"Item", T::Text, true}, {"Value", T::Text}}});
    t.push_back({"Adverts", advertColumns()});
    t.push_back({"AdvertCategories", listColumns()});
    t.push_back({"AdvertCollisions", listColumns()});
    t.push_back({"Log", logColumns()});
    t.push_back({"Songs", mediaColumns(true)});
    t.push_back({"SongTitles", {{"TitleNumber", T::Integer, true}, {"ItemTitle", T::Text}}});
    t.push_back({"Artists", {{"ArtistNumber", T::Integer, true}, {"ArtistName", T::Text}}});
    t.push_back({"Albums", {{"AlbumNumber", T::Integer, true}, {"AlbumTitle", T::Text}}});
    t.push_back({"Links", mediaColumns(false)});
    // These nine share the layout of the two advert lists but start out empty, as Create seeds
    // just the advert ones.
    for (const char* name : {"SongCategories", "LinkCategories", "SongTypes", "LinkTypes", "SongGenders",
                             "LinkGenders", "SongEras", "LinkEras", "ArtistGroups"})
        t.push_back({name, listColumns()});
    t.push_back({"ArtistGroupHistory",
                 {{"Reference", T::Identity, true},
                  {"ItemNumber", T::Integer},
                  {"CrvSchedulerReference", T::Text},
                  {"EstimatedStartDateTime", T::Real},
                  {"Category", T::Integer}}});
    t.push_back({"GlobalRulesInfo",
                 {{"Reference", T::Identity, true}, {"RuleName", T::Text}, {"RuleValue", T::Text}, {"Description", T::Text}}});
    // Create writes no row here: the description it is given goes into Settings.
    t.push_back({"Description", {{"Item", T::Text, true}, {"Value", T::Text}}});
    return t;
}

// Indexes the readers lean on: the hour look-ups and the history queries. The log's item type
// has none: it holds a handful of values, which no reader narrows by and every write would
// pay for.
const char* const kIndexes[][3] = {
    {"LogScheduledHour", "Log", "ScheduledHour"},
    {"LogItemDateTime", "Log", "ItemDateTime"},
    {"LogEstimatedStart", "Log", "EstimatedStartDateTime"},
    {"AdvertsDates", "Adverts", "StartDate"},
    // The scheduler asks every hour whether any advert changed.
    {"AdvertsLastModified", "Adverts", "LastModified"},
    {"ArtistGroupHistoryItem", "ArtistGroupHistory", "ItemNumber"},
};

bool exec(QSqlQuery& q, const QString& sql, QString& error)
{
    if (q.exec(sql))
        return true;
    error = q.lastError().text();
    return false;
}

} // namespace

// The list is built on the first call and constant afterwards, so references to it and the
// pointers FindTable returns stay valid while the program runs.
const std::vector<StationDatabaseSchema::Table>& StationDatabaseSchema::Tables()
{
    static const std::vector<Table> tables = buildTables();
    return tables;
}

const StationDatabaseSchema::Table* StationDatabaseSchema::FindTable(const QString& name)
{
    for (const Table& t : Tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList StationDatabaseSchema::TableNames()
{
    QStringList names;
    for (const Table& t : Tables())
        names << QString::fromLatin1(t.name);
    return names;
}

QStringList StationDatabaseSchema::ColumnNames(const QString& table)
{
    QStringList names;
    if (const Table* t = FindTable(table))
        for (const Column& c : t->columns)
            names << QString::fromLatin1(c.name);
    return names;
}

// Numbers are kept as text because the Value column is Text. Create adds the description and the
// schema version itself; listing either here as well would insert the same Item twice, break the
// primary key and undo the whole creation.
const std::vector<std::pair<const char*, const char*>>& StationDatabaseSchema::DefaultSettings()
{
    static const std::vector<std::pair<const char*, const char*>> items = {
        {StationSettingNames::AdvertsLogsDirectory, ""},
        {StationSettingNames::AdvertLogsTemplate, "yyyymmdd"},
        {StationSettingNames::AdvertLogsPrefix, ""},
        {StationSettingNames::AdvertItemType, ""},
        {StationSettingNames::CartOffset, "0"},
        {StationSettingNames::MinimumHourLength, "0"},
        {StationSettingNames::HistorySpan, "28"},
        {StationSettingNames::LastItemNumber, "0"},
    };
    return items;
}

// The position sets the number: Create counts from 1, so 'General' becomes item 1 and 'Travel
// Sponsor' item 3. A name inserted in the middle shifts the numbers of the later ones in new
// databases.
QStringList StationDatabaseSchema::DefaultCategoryNames()
{
    return {QStringLiteral("General"), QStringLiteral("News Sponsor"), QStringLiteral("Travel Sponsor")};
}

QStringList StationDatabaseSchema::DefaultCollisionNames()
{
    return {QStringLiteral("Food and Drink"), QStringLiteral("Automotive"), QStringLiteral("Entertainment"),
            QStringLiteral("Shopping"), QStringLiteral("Financial Services"), QStringLiteral("Building Services"),
            QStringLiteral("Insurance"), QStringLiteral("Local Services")};
}

// Expects an open connection to a database without these tables, and an empty error text, since
// the insert steps fill error only when it is still empty. One ok flag runs through the steps:
// after a failure the later ones are skipped and control falls through to the rollback.
bool StationDatabaseSchema::Create(QSqlDatabase& db, const QString& description, QString& error)
{
    const StationSqlDialect d = StationSqlDialect::For(db);
    // SQLite and PostgreSQL can both roll back CREATE TABLE and CREATE INDEX, so one transaction
    // covers the tables as well as the rows.
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    bool ok = true;
    for (const Table& t : Tables()) {
        QStringList defs;
        for (const Column& c : t.columns) {
            // The dialect supplies the definition of an identity column, because engines differ in
            // how they number rows; the primaryKey flag is not read in this branch. Other columns
            // are put together here: in Settings, Item gets PRIMARY KEY and Value does not.
            if (c.type == SqlColumnType::Identity)
                defs << d.IdentityColumn(QString::fromLatin1(c.name));
            else
                defs << d.Quote(QString::fromLatin1(c.name)) + QLatin1Char(' ') + d.ColumnType(c.type)
                            + (c.primaryKey ? QStringLiteral(" PRIMARY KEY") : QString());
        }
        ok = exec(q, QStringLiteral("CREATE TABLE %1 (%2)").arg(d.Quote(QString::fromLatin1(t.name)), defs.join(QLatin1Char(','))), error);
        if (!ok)
            break;
    }
    for (const auto& ix : kIndexes) {
        if (!ok)
            break;
        ok = exec(q, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                         .arg(d.Quote(QString::fromLatin1(ix[0])), d.Quote(QString::fromLatin1(ix[1])),
                              d.Quote(QString::fromLatin1(ix[2]))),
                  error);
    }
    if (ok) {
        QSqlQuery ins(db);
        ok = ins.prepare(QStringLiteral("INSERT INTO %1 (%2,%3) VALUES (?,?)")
                             .arg(d.Quote(QStringLiteral("Settings")), d.Quote(QStringLiteral("Item")), d.Quote(QStringLiteral("Value"))));
        std::vector<std::pair<QString, QString>> items;
        for (const auto& [item, value] : DefaultSettings())
            items.emplace_back(QString::fromLatin1(item), QString::fromLatin1(value));
        items.emplace_back(QString::fromLatin1(StationSettingNames::Description), description);
        // Written in the same transaction as the tables, so a committed database states the
        // version it was built with.
        items.emplace_back(QString::fromLatin1(StationSettingNames::SchemaVersion), QString::number(Version));
        for (const auto& [item, value] : items) {
            if (!ok)
                break;
            ins.addBindValue(item);
            ins.addBindValue(value);
            ok = ins.exec();
        }
        if (!ok && error.isEmpty())
            error = ins.lastError().text();
    }
    const std::pair<const char*, QStringList> lists[] = {{"AdvertCategories", DefaultCategoryNames()},
                                                         {"AdvertCollisions", DefaultCollisionNames()}};
    for (const auto& [table, names] : lists) {
        if (!ok)
            break;
        QSqlQuery ins(db);
        // Of the 13 columns, six are bound: number, name, sort key, parent and the two colours.
        // The rest start as 0 or empty text. The column list, the placeholders and the bindings
        // below must keep the same order.
        ok = ins.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?,?,?,?,0,0,0,0,?,?,0,'','')")
                             .arg(d.Quote(QString::fromLatin1(table)),
                                  d.QuoteList({"ItemNumber", "Description", "SortKey", "ParentItemNumber", "EndHours",
                                               "KillHours", "AverageDuration", "AverageLength", "BackColour",
                                               "ForeColour", "UserLong", "UserString", "IconReference"})));
        // Numbers start at 1, so the parent value 0 matches none of the seeded items and they all
        // stand at the top level.
        for (int i = 0; ok && i < names.size(); ++i) {
            ins.addBindValue(i + 1);
            ins.addBindValue(names.at(i));
            ins.addBindValue(i + 1);
            ins.addBindValue(0);
            // The value 2147483653 does not fit a signed 32-bit integer; binding it as qint64
            // keeps it positive.
            ins.addBindValue(qint64(0x80000005u)); // window background
            ins.addBindValue(qint64(0x80000008u)); // window text
            ok = ins.exec();
        }
        if (!ok && error.isEmpty())
            error = ins.lastError().text();
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    // A commit can fail although the statements before it succeeded, for example on a full disk,
    // so it is checked and its error text is read before the rollback.
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Compares table names only, ignoring case: extra tables are accepted and columns are not looked
// at. An empty result means that the whole set is there.
QStringList StationDatabaseSchema::MissingTables(const QSqlDatabase& db)
{
    const StationSqlDialect d = StationSqlDialect::For(db);
    const QStringList present = d.Tables(db);
    QStringList missing;
    for (const Table& t : Tables()) {
        bool found = false;
        for (const QString& p : present)
            if (p.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                found = true;
        if (!found)
            missing << QString::fromLatin1(t.name);
    }
    return missing;
}

} // namespace platform
