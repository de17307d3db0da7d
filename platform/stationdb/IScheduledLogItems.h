/*
 * Keeps shared pointers to log items in the order they were added; the items themselves are not
 * copied, so a change to one shows to every holder.
 */
#pragma once

#include "platform/stationdb/IScheduledLogItem.h"

#include <vector>

// An ordered collection of scheduled-log items, numbered from 1.
class IScheduledLogItems {
public:
    qint32 Count() const { return static_cast<qint32>(mItems.size()); }
    // Index 1 to Count; nothing outside.
    IScheduledLogItemPtr Item(qint32 index) const
    {
        if (index < 1 || index > Count())
            return nullptr;
        return mItems[static_cast<size_t>(index - 1)];
    }
    void Add(IScheduledLogItemPtr item)
    {
        // Null pointers are dropped, so Item() returns nothing only for an index out of range.
        if (item)
            mItems.push_back(std::move(item));
    }
    void Clear() { mItems.clear(); }
    const std::vector<IScheduledLogItemPtr>& Items() const { return mItems; }

private:
    std::vector<IScheduledLogItemPtr> mItems;
};

using IScheduledLogItemsPtr = std::shared_ptr<IScheduledLogItems>;
