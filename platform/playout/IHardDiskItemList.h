#pragma once

#include "platform/playout/IHardDiskItem.h"

#include <memory>
#include <vector>

// An ordered list of cart items, made new for each hand-over (to the pad, for one).
class IHardDiskItemList {
public:
    struct Entry {
        std::shared_ptr<IHardDiskItem> Item;
        qint32 Mode = 1;
        qint32 Flag = 0;
        QString Text;
    };

    // Appends an item; a null item is not added. The further arguments are kept as given.
    void Add(std::shared_ptr<IHardDiskItem> item, qint32 mode = 1, qint32 flag = 0, const QString& text = {},
             qint32 reserved1 = 0, qint32 reserved2 = 0)
    {
        if (item)
            mEntries.push_back({std::move(item), mode, flag, text});
    }
    qint32 Count() const { return static_cast<qint32>(mEntries.size()); }
    // Entry 1 to Count; an empty entry outside.
    Entry Item(qint32 number) const
    {
        return number >= 1 && number <= Count() ? mEntries[static_cast<size_t>(number - 1)] : Entry{};
    }
    void Clear() { mEntries.clear(); }

private:
    std::vector<Entry> mEntries;
};
