#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Routines over open database connections rather than the advert database: a value of a
// database's [Settings], telling a server database from a file, and copying one table's
// rows into another connection's table.
namespace ADO_DatabaseFunctions {

// The [Settings] Value of the item (blanks around the name trimmed), or Default when there
// is no such row or the query fails; an empty value without a connection or a name.
QVariant GetSettingValue(const QSqlDatabase* connection, const QString& settingName, const QVariant& defaultValue = {});

// True for a server database; false without a connection.
bool IsServerDatabase(const QSqlDatabase* connection);

struct CopyOptions {
    // Entry j: a source field name containing Find[j] has it replaced by Replace[j] (case
    // ignored). A Replace of "!" & Find & "!" keeps the name and turns a Null into an empty
    // value. Empty lists: no mapping.
    QStringList fieldNameFind;
    QStringList fieldNameReplace;
    // Called with the whole percentage of rows copied each time it changes.
    std::function<void(int)> progress;
    // Copies the source's key values too; afterwards a server's key sequence is moved past
    // the largest key, so that the next new row does not collide.
    bool identityInsert = false;
    // A condition on the source rows, written with bracketed names; empty for all rows.
    QString whereClause;
    // Target fields that receive an empty value (text) or 0 in every copied row.
    QStringList defaultFields;
    // False when the caller holds a transaction on the target already: the copy then
    // neither begins nor ends one, and the caller rolls back when it fails.
    bool ownTransaction = true;
};

struct CopyResult {
    // 0 when every row was copied (also for a refused "MSys" table); else the error number.
    qint32 error = 0;
    QString errorText;
    qint32 rowsCopied = 0;
};

// Copies every row of SourceTable into TargetTable in one transaction on the target: either
// every row arrives or none does (a failure rolls back). Fields are matched by name without regard to case; text
// is cut to a target field's defined size.
CopyResult CopyRecordSetDataADO(const QSqlDatabase& sourceConnection, QSqlDatabase& targetConnection,
                                const QString& sourceTable, const QString& targetTable,
                                const CopyOptions& options = {});

} // namespace ADO_DatabaseFunctions
