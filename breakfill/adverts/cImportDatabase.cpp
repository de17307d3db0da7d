/*
 * Imports adverts and collision-group names from an older SQLite database into the open advert
 * database, and gathers an HTML page of results along the way. RunImport asks for confirmation,
 * then ImportConfirmed starts the page, lists the options, runs the import and writes the page to
 * a temporary file. The page is written after a failed import too, so the returned path says
 * nothing about success; the imported flag does. All changes to the target share one transaction,
 * and a failure after it starts rolls it back and rereads the names held in memory.
 */
#include "breakfill/adverts/cImportDatabase.h"

#include "breakfill/adverts/ADO_DatabaseFunctions.h"
#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "services/Globals.h"
#include "services/modFiles.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/stationdb/ScopedSqlConnection.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString LF = QStringLiteral("\n");
// There are eight hard and eight soft groups in the old data, which together fill groups 1 to 16
// of the new one.
constexpr int kOldGroups = 8;

struct NewName {
    qint16 group;
    QString name;
};

} // namespace

QString cImportDatabase::SourceFolder()
{
    const auto& playout = Globals().gPlayoutSystem;
    return playout ? playout->DataPath(IPlayoutSystem::pdpMain) + "/Adverts" : QString();
}

// Turns a chosen name into a full path, or an empty text when any test fails. The name is checked
// before the path is built, and the file must exist and be recognised as SQLite. An empty result
// is how SourceLabel and the import learn that a source is missing.
QString cImportDatabase::sourcePath(const QString& sourceName)
{
    // The name is outside input: only a plain database name in the older databases' folder.
    const QString plain = platform::StationDatabaseNames::StripExtension(sourceName);
    const QString folder = SourceFolder();
    if (folder.isEmpty() || !platform::StationDatabaseNames::IsValidName(plain))
        return {};
    const QString path = platform::StationDatabaseNames::FilePath(folder, plain);
    if (!QFileInfo(path).isFile() || !platform::StationDatabaseNames::IsSqliteFile(path))
        return {};
    return path;
}

// Each service on the way may be absent, and the locator reports through found whether its name is
// usable. In all those cases the result is empty.
QString cImportDatabase::DefaultSourceDatabase()
{
    const auto& playout = Globals().gPlayoutSystem;
    if (!playout)
        return {};
    const auto list = playout->NewStationDatabaseList();
    const auto locator = list ? list->Locator() : nullptr;
    if (!locator)
        return {};
    bool found = false;
    const QString name = locator->DefaultDatabase(IStationDatabaseLocator::KindOldAdverts, SourceFolder(), QString(), found);
    return found ? name : QString();
}

QString cImportDatabase::SourceLabel(const QString& sourceName)
{
    return sourcePath(sourceName).isEmpty() ? " (Missing: " + sourceName + ")" : " " + sourceName;
}

QString cImportDatabase::RunImport(const QString& sourceName, const QStringList& options, cAdvertDatabase& target,
                                   bool& imported)
{
    imported = false;
    if (!ConfirmImport(sourceName))
        return {};
    return ImportConfirmed(sourceName, options, target, imported);
}

// No is the default button, as the import changes the open database.
bool cImportDatabase::ConfirmImport(const QString& sourceName)
{
    if (sourceName.trimmed().isEmpty()) {
        platform::Ui().MsgBox("You must select a Database to import from!", platform::vbExclamation, AdvertHelpers::AppTitle());
        return false;
    }
    return platform::Ui().MsgBox("Are you sure you want to import from the selected database?",
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                 AdvertHelpers::AppTitle()) == platform::vbYes;
}

// For callers that have already asked the user. BeginResults has to come first because it empties
// the page, and the options must be added before the first result row, since that row opens the
// table at the end of the head.
QString cImportDatabase::ImportConfirmed(const QString& sourceName, const QStringList& options, cAdvertDatabase& target,
                                         bool& imported)
{
    imported = false;
    BeginResults();
    AddOptions(options);
    imported = ImportV3AdvertsDatabase(sourceName, target);
    return WriteResultsFile();
}

// The page is kept in three pieces so that it can be closed properly at any moment: the head grows
// downwards, the table collects rows, and the tail already holds the closing tags.
void cImportDatabase::BeginResults()
{
    mHead.clear();
    mTable.clear();
    mTail.clear();
    mTableStarted = false;
    const char* head[] = {
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Language\" content=\"en-gb\">",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<title>Import Results</title>",
        "</head>",
        "<body style=\"font-family: Tahoma\">",
        "<p><b>Import Results:</b></p>",
    };
    for (const char* line : head)
        mHead += QLatin1String(line) + LF;
    mTail = "</body>" + LF + "</html>" + LF;
}

void cImportDatabase::AddOptions(const QStringList& entries)
{
    if (entries.isEmpty())
        return;
    mHead += "<p><b>Options:</b></p>" + LF + "<ul>" + LF;
    for (const QString& entry : entries)
        mHead += "<li>" + entry + "</li>" + LF;
    mHead += "</ul>" + LF;
}

void cImportDatabase::AddResultRow(const QString& area, const QString& detail, qint32 status)
{
    // The table is opened with the first row, so a page without results has no empty table. Its
    // closing tag goes in front of the tail, ahead of the closing body tag.
    if (!mTableStarted) {
        mHead += "<table border=\"2\" width=\"90%\" id=\"ResultsTable\" style=\"border-collapse: collapse\" "
                 "bordercolor=\"#000000\">" + LF;
        mTail = "</table>" + LF + mTail;
        mTableStarted = true;
    }
    // A status without a case here, such as StatusNote, leaves the row uncoloured.
    QString colour;
    switch (status) {
    case StatusDone: colour = " bgcolor=\"#00FF00\""; break;
    case StatusWarning: colour = " bgcolor=\"#FFFF00\""; break;
    case StatusFailed: colour = " bgcolor=\"#FF0000\""; break;
    default: break;
    }
    mTable += "<tr " + colour + ">" + "<td width=\"40%\"><b>" + area + "</b></td>" + "<td><b>" + detail + "</b></td>" + "</tr>";
}

QString cImportDatabase::ResultsPage() const
{
    return mHead + LF + mTable + LF + mTail;
}

QString cImportDatabase::WriteResultsFile() const
{
    const QString path = GetTempFile(QString(), QStringLiteral("HTM"));
    if (path.isEmpty())
        return {};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The bytes are UTF-8 to match the charset named in the page head. QSaveFile puts the file in
    // place only on commit, which fails if a write failed, so a returned path is a fully written
    // page.
    file.write(ResultsPage().toUtf8());
    return file.commit() ? path : QString();
}

// Rewrites the old marks as one level per group: positions 1 to 8 are hard and become 2, positions
// 9 to 16 are soft and become 1, the rest stay 0. An old text with marks at positions 1 and 9 and
// blanks between gives "2", seven zeros, "1" and 23 zeros. Any character but a blank counts as a
// mark, and a shorter text leaves the remaining groups at 0.
QString cImportDatabase::ConvertCollisions(const QString& oldText)
{
    QString text(32, QLatin1Char('0'));
    for (int kind = 0; kind < 2; ++kind) {
        for (int n = 1; n <= kOldGroups; ++n) {
            const int p = kind == 0 ? n : kOldGroups + n;
            if (p <= oldText.size() && oldText.at(p - 1) != QLatin1Char(' '))
                text[p - 1] = kind == 0 ? QLatin1Char('2') : QLatin1Char('1');
        }
    }
    return text;
}

bool cImportDatabase::ImportV3AdvertsDatabase(const QString& sourceName, cAdvertDatabase& target)
{
    if (sourceName.isEmpty())
        return false;
    const QString path = sourcePath(sourceName);
    return !path.isEmpty() && ImportV3AdvertsFile(path, sourceName, target);
}

bool cImportDatabase::ImportV3AdvertsFile(const QString& path, const QString& sourceName, cAdvertDatabase& target)
{
    AdvertHelpers::Trace("Opening ADO Connection to Database", 5);
    platform::ScopedSqlConnection old(platform::SqlEngine::Sqlite, QStringLiteral("OldAdverts"));
    old.db().setDatabaseName(path);
    // The old database is opened for reading only. The option has to be set before open() to take
    // effect.
    old.db().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    AdvertHelpers::Trace("Opening database (ADO)", 5);
    QSqlDatabase target_db = target.Connection();
    if (!old.db().open() || !target_db.isOpen()) {
        // If the old database did open, the target must be the one that is closed, and the driver
        // has no error text for that.
        const QString error = old.db().isOpen() ? QStringLiteral("No Advert Database is open") : old.db().lastError().text();
        AdvertHelpers::ReportError("opening the database '" + sourceName + "'", error, false);
        AdvertHelpers::Trace("Exit: Couldn't open the ADO Connection " + error, 5);
        return false;
    }
    const QSqlDatabase& source = old.db();

    // The new names of the old groups: hard n becomes group n, soft n group 8 + n.
    std::vector<NewName> names;
    for (int kind = 0; kind < 2; ++kind) {
        const QString word = kind == 0 ? QStringLiteral("Hard") : QStringLiteral("Soft");
        for (int n = 1; n <= kOldGroups; ++n) {
            // The setting names are built from the kind and number, such as
            // "Advert.SoftCollision3", whose value goes to group 11 with " (v3 Soft Collision)"
            // after it. Empty settings are skipped, so the target keeps its own name for that
            // group.
            const QString value = ADO_DatabaseFunctions::GetSettingValue(&source, "Advert." + word + "Collision" + QString::number(n), QString()).toString();
            if (!value.isEmpty())
                names.push_back({static_cast<qint16>(kind == 0 ? n : kOldGroups + n), value + " (v3 " + word + " Collision)"});
        }
    }

    // Names, adverts and collisions are stored together or not at all.
    if (!target_db.transaction()) {
        AdvertHelpers::ReportError("opening the database '" + sourceName + "'", target_db.lastError().text(), false);
        return false;
    }
    // The common way out once the transaction is open; it returns false so that callers can return
    // its result directly. The rollback must come before the reread, or the names just written
    // could be read back.
    auto abandon = [&](const QString& message) {
        target_db.rollback();
        // The names in memory go back to what the database holds.
        target.ReadDatabaseSettings();
        if (!message.isEmpty())
            platform::Ui().MsgBox(message, platform::vbExclamation, AdvertHelpers::AppTitle());
        AdvertHelpers::Trace("Exit: Couldn't import Settings", 5);
        return false;
    };

    cListItem* collisions = target.Collisions();
    // Names are updated or added by group number and none are removed. They change in memory
    // first; WriteDatabaseSettings then stores them within the open transaction.
    for (const NewName& n : names) {
        if (auto child = collisions->ChildByNumber(n.group)) {
            child->SetDescription(n.name);
        } else {
            auto item = std::make_shared<cListItem>();
            item->SetItemNumber(n.group);
            item->SetSortKey(n.group);
            item->SetParentItemNumber(0);
            item->SetDescription(n.name);
            collisions->AddItem(item);
        }
    }
    if (!target.WriteDatabaseSettings(true))
        return abandon("The Advert Database Settings could not be saved");
    AddResultRow("Settings", "Imported Settings", StatusDone);

    RowSet oldRows;
    if (!oldRows.Open(source, "SELECT [Reference],[Collisions] FROM [Adverts] ORDER BY [Reference]"))
        return abandon("The Adverts could not be imported");
    // An old database without adverts is not a failure: the copy is skipped and the names are
    // still committed.
    if (!oldRows.EndOfSet()) {
        AddResultRow("Importing Adverts", QStringLiteral("Found %1 adverts to import").arg(oldRows.RecordCount()), StatusNote);

        // The updates further down find each copied advert by its old Reference, so the keys have
        // to survive the copy. The copy must not open a transaction of its own because one is
        // already running on the target.
        ADO_DatabaseFunctions::CopyOptions options;
        options.identityInsert = true;
        options.ownTransaction = false;
        options.progress = mProgress;
        const auto copied = ADO_DatabaseFunctions::CopyRecordSetDataADO(source, target_db, "Adverts", "Adverts", options);
        if (copied.error != 0) {
            AdvertHelpers::Trace("Copy of Adverts failed - " + copied.errorText, 5);
            return abandon("The Adverts could not be imported");
        }
        // Every advert the database holds now, those that were there before included.
        RowSet count;
        if (!count.Open(target_db, "SELECT COUNT([Reference]) FROM [Adverts]") || count.EndOfSet())
            return abandon("The Adverts could not be imported");
        AddResultRow("Importing Adverts", QStringLiteral("Imported %1 adverts").arg(count.Value(0).toLongLong()),
                     StatusDone);

        const auto dialect = platform::StationSqlDialect::For(target_db);
        // The copy brought the collisions over in the old form, so each advert is now revisited to
        // convert them. All imported adverts get category 1, with or without marks.
        for (; !oldRows.EndOfSet(); oldRows.MoveNext()) {
            const QVariant reference = oldRows.Value(0);
            const QString oldText = oldRows.Value(1).toString();
            QSqlQuery update(target_db);
            bool ok;
            // An advert without marks keeps its collisions text as copied. The values are bound in
            // the order of the question marks, so the collisions must be added before the
            // reference.
            if (!oldText.trimmed().isEmpty()) {
                ok = update.prepare(dialect.Sql("UPDATE [Adverts] SET [Collisions]=?,[Category]=1 WHERE [Reference]=?"));
                update.addBindValue(ConvertCollisions(oldText));
            } else {
                ok = update.prepare(dialect.Sql("UPDATE [Adverts] SET [Category]=1 WHERE [Reference]=?"));
            }
            update.addBindValue(reference);
            if (!ok || !update.exec())
                return abandon("The Adverts Collisions could not be imported");
        }
    }
    // Nothing is permanent before this commit, so the Finished row and the true result come only
    // after it.
    if (!target_db.commit())
        return abandon("The Adverts could not be imported");
    AddResultRow("Finished", "Importing Adverts and Settings", StatusDone);
    return true;
}
