/*
 * Reads a setting, tells server databases from files, and copies a table through two RowSets, one
 * reading the source and one appending to the target. The copy begins a transaction, opens both
 * sets, adds the rows one at a time, moves the key sequence on and commits; the first failure in
 * any of these steps ends it through one shared lambda. Field names are lower-cased, then mapped,
 * then looked up in the target, so the later rules apply to the mapped name.
 */
#include "breakfill/adverts/ADO_DatabaseFunctions.h"

#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "platform/stationdb/StationDatabaseSchema.h"
#include "platform/stationdb/StationSqlDialect.h"
#include "platform/ui/UiService.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ADO_DatabaseFunctions {

namespace {

// The store's number for an error, never 0 so that a failure is never read as success.
qint32 errorNumber(const QString& nativeCode)
{
    // Codes that are not plain numbers also become 1: "23505" gives 23505, while "40P01" does not
    // parse and gives 1.
    bool ok = false;
    const qint32 n = nativeCode.toInt(&ok);
    return ok && n != 0 ? n : 1;
}

// The key the store assigns in a table of the station layout, if it has one.
QString identityColumn(const QString& table)
{
    // A table outside the layout, or one without an identity column, gives an empty name, which
    // the copy takes as having no key to skip or sync.
    if (const auto* t = platform::StationDatabaseSchema::FindTable(table))
        for (const auto& c : t->columns)
            if (c.type == platform::SqlColumnType::Identity)
                return QString::fromLatin1(c.name);
    return {};
}

} // namespace

QVariant GetSettingValue(const QSqlDatabase* connection, const QString& settingName, const QVariant& defaultValue)
{
    if (!connection || settingName.isEmpty())
        return {};
    RowSet rs;
    if (!rs.Open(*connection, "SELECT [Value] FROM [Settings] WHERE [Item]=?", {settingName.trimmed()}))
        return defaultValue;
    return rs.EndOfSet() ? defaultValue : rs.Value(0);
}

bool IsServerDatabase(const QSqlDatabase* connection)
{
    return connection && platform::StationSqlDialect::For(*connection).IsServer();
}

CopyResult CopyRecordSetDataADO(const QSqlDatabase& sourceConnection, QSqlDatabase& targetConnection,
                                const QString& sourceTable, const QString& targetTable, const CopyOptions& options)
{
    CopyResult result;
    // Leaves before the wait cursor and the transaction are touched, so there is nothing to undo.
    // The prefix test is case-sensitive.
    if (sourceTable.startsWith(QLatin1String("MSys")))
        return result;

    platform::Ui().SetWaitCursor(true);
    // Every exit on failure after the wait cursor is set must go through here, or the cursor stays
    // on and an own transaction stays open. The row count goes back to 0 even when the caller owns
    // the transaction, since the caller is then expected to roll back.
    auto fail = [&](const QString& nativeCode, const QString& text) {
        if (options.ownTransaction) {
            AdvertHelpers::Trace("CopyRecordSetDataADO RollbackTrans", 10);
            targetConnection.rollback();
        }
        result.error = errorNumber(nativeCode);
        result.errorText = text;
        result.rowsCopied = 0;
        platform::Ui().SetWaitCursor(false);
        return result;
    };

    if (options.ownTransaction)
        AdvertHelpers::Trace("CopyRecordSetDataADO BeginTrans", 10);
    if (options.ownTransaction && !targetConnection.transaction())
        return fail(targetConnection.lastError().nativeErrorCode(), targetConnection.lastError().text());

    RowSet source;
    QString select = "SELECT * FROM [" + sourceTable + "]";
    if (!options.whereClause.isEmpty())
        select += " WHERE " + options.whereClause;
    if (!source.Open(sourceConnection, select))
        return fail({}, source.LastError());
    RowSet target;
    if (!target.OpenForAppend(targetConnection, targetTable, {}))
        return fail({}, target.LastError());
    if (target.Fields().isEmpty())
        return fail({}, "The table " + targetTable + " has no fields");

    const bool mapping = !options.fieldNameFind.isEmpty() && !options.fieldNameReplace.isEmpty();
    // Without identity insert the store gives each copied row a key of its own.
    const QString identity = identityColumn(targetTable).toLower();
    const int total = source.RecordCount();
    int lastShown = 0;
    for (source.MoveFirst(); !source.EndOfSet(); source.MoveNext()) {
        ++result.rowsCopied;
        // The product is taken in 64 bits because a 32-bit one would overflow beyond 21,474,836
        // rows. With 1000 rows, rows 1 to 9 give 0, which equals the starting lastShown and is not
        // reported; row 10 reports 1.
        const int percent = static_cast<int>(static_cast<qint64>(result.rowsCopied) * 100 / total);
        if (percent != lastShown && options.progress) {
            lastShown = percent;
            options.progress(static_cast<int>(AdvertHelpers::Clamp(percent, 0, 100)));
        }

        target.AddNew();
        const QSqlRecord& fields = source.Fields();
        for (int f = 0; f < fields.count(); ++f) {
            QString name = fields.fieldName(f).toLower();
            bool nullMarker = false;
            if (mapping) {
                // The first entry that matches wins and the rest are not tried. With Find "cart"
                // and Replace "item", "cartno" becomes "itemno". Entries beyond the shorter list
                // are ignored.
                for (qsizetype j = 0; j < options.fieldNameFind.size() && j < options.fieldNameReplace.size(); ++j) {
                    const QString& find = options.fieldNameFind.at(j);
                    if (find.isEmpty() || !name.contains(find, Qt::CaseInsensitive))
                        continue;
                    const QString& replace = options.fieldNameReplace.at(j);
                    if (replace == "!" + find + "!")
                        nullMarker = true;
                    else
                        name = name.replace(find, replace, Qt::CaseInsensitive);
                    break;
                }
            }
            // Source fields the target lacks are dropped silently. The key is compared in lower
            // case because both names were lower-cased.
            if (name.isEmpty() || !target.HasField(name) || (!options.identityInsert && name == identity))
                continue;
            const QVariant value = source.Value(f);
            const bool text = target.IsTextField(name);
            // Without the marker, a Null still becomes empty text in a text field with a defined
            // size; other fields receive the Null itself.
            if (nullMarker && value.isNull()) {
                target.SetValue(name, text ? QVariant(QString("")) : QVariant(0));
            } else if (text && target.FieldSize(name) >= 1) {
                target.SetValue(name, value.isNull() ? QString("") : value.toString().left(target.FieldSize(name)));
            } else {
                target.SetValue(name, value);
            }
        }
        // Runs after the source fields, so a default replaces any value just copied into the same
        // field.
        for (const QString& field : options.defaultFields)
            target.SetValue(field, target.IsTextField(field) ? QVariant(QString("")) : QVariant(0));
        if (!target.Update())
            return fail(target.LastErrorCode(), target.LastError());
    }

    // Done before the commit, so that a failure here still rolls the rows back.
    if (options.identityInsert && !identity.isEmpty()) {
        if (!platform::StationSqlDialect::For(targetConnection).SyncIdentity(targetConnection, targetTable, identity))
            return fail({}, "The keys of " + targetTable + " could not be moved on");
    }
    if (options.ownTransaction)
        AdvertHelpers::Trace("CopyRecordSetDataADO CommitTrans", 10);
    if (options.ownTransaction && !targetConnection.commit())
        return fail(targetConnection.lastError().nativeErrorCode(), targetConnection.lastError().text());
    platform::Ui().SetWaitCursor(false);
    return result;
}

} // namespace ADO_DatabaseFunctions
