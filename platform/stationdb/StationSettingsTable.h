#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform {

// Reads and writes items of a station database's [Settings] table (Item, Value).
class StationSettingsTable {
public:
    // The stored text, or nothing when the item is missing or cannot be read.
    static std::optional<QString> Read(const QSqlDatabase& db, const QString& item);
    // Stores one item (added when missing).
    static bool Write(QSqlDatabase& db, const QString& item, const QString& value);
    // Stores several items in one transaction: all or none.
    static bool WriteAll(QSqlDatabase& db, const std::vector<std::pair<QString, QString>>& items);
    // A value as stored: numbers in the C locale.
    static QString ToText(const QVariant& value);
};

} // namespace platform
