#pragma once

#include "platform/stationdb/StationSqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// The station database's tables, the same on both engines, and the values a new database
// starts with.
class StationDatabaseSchema {
public:
    static constexpr int Version = 1;

    struct Column {
        const char* name;
        SqlColumnType type;
        bool primaryKey = false;
    };
    struct Table {
        const char* name;
        std::vector<Column> columns;
    };

    static const std::vector<Table>& Tables();
    static const Table* FindTable(const QString& name);
    static QStringList TableNames();
    // Column names of a table, in their order; empty for an unknown table.
    static QStringList ColumnNames(const QString& table);

    // Creates every table and fills in the defaults, in one transaction: either the whole
    // schema is there afterwards or nothing is. Description is kept in [Settings].
    static bool Create(QSqlDatabase& db, const QString& description, QString& error);
    // Tables the schema has that the database lacks.
    static QStringList MissingTables(const QSqlDatabase& db);

    // [Settings] items a new database holds, with their values.
    static const std::vector<std::pair<const char*, const char*>>& DefaultSettings();
    // Default advert category and collision-group names, numbered from 1.
    static QStringList DefaultCategoryNames();
    static QStringList DefaultCollisionNames();
};

} // namespace platform
