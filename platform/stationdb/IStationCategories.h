#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// A category of the scheduled log's items (songs, links, adverts).
struct tyStationCategory {
    QString Name;
    qint32 Number = 0;
    qint32 ItemType = 0;
};

// The category names of the station database, by the item type of the scheduled log.
class IStationCategories {
public:
    virtual ~IStationCategories() = default;
    // Fills Record for the category of that item type and number; false (Record emptied,
    // its number and type set) when there is no such category.
    virtual bool Lookup(qint32 itemType, qint16 categoryNumber, tyStationCategory& record) const = 0;
};

using IStationCategoriesPtr = std::shared_ptr<IStationCategories>;
