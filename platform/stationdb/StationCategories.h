#pragma once

#include "platform/stationdb/IStationCategories.h"

#include <QString>

namespace platform {

// Category names by scheduled-log item type: songs, links and adverts each have their table.
class StationCategories : public IStationCategories {
public:
    explicit StationCategories(QString connectionName) : mConnectionName(std::move(connectionName)) {}
    bool Lookup(qint32 itemType, qint16 categoryNumber, tyStationCategory& record) const override;
    // The table holding the categories of an item type; empty when it has none.
    static QString TableOf(qint32 itemType);

private:
    QString mConnectionName;
};

} // namespace platform
