#pragma once

#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IHardDiskItemList.h"
#include "platform/playout/IPlayLogEntry.h"

#include <QObject>
#include <memory>
#include <vector>

// The list of items queued on one player. Entries up to IndexInPlayer count as played.
// Events: 222 an entry added, 223 an entry removed, 14 the list has entries to show,
// 221 the list has emptied, 11 an entry was cued in the player.
class IListPlayer : public QObject {
    Q_OBJECT
public:
    // Flag bits of an entry: 4 attached to the entry after it, 2 shown in the second style.
    enum EntryFlags : qint32 { lefSecondStyle = 2, lefAttached = 4 };
    enum Events : qint32 { lpeCued = 11, lpeShow = 14, lpeHide = 221, lpeAdded = 222, lpeRemoved = 223 };

    struct tyListEntry {
        std::shared_ptr<IHardDiskItem> Item;
        qint32 Flags = 0;
    };

    explicit IListPlayer(qint32 playerNumber) : mPlayer(playerNumber) {}

    qint32 PlayerNumber() const { return mPlayer; }
    qint32 Count() const { return qint32(mEntries.size()); }
    // Entry 1 to Count; an empty entry outside.
    tyListEntry Entry(qint32 i) const { return i >= 1 && i <= Count() ? mEntries[size_t(i - 1)] : tyListEntry{}; }
    // The entry in the player; 0 when none.
    qint32 IndexInPlayer() const { return mIndex; }
    void SetIndexInPlayer(qint32 i) { mIndex = qBound(0, i, Count()); }

    // The play of the list item just played (event 225 of its player); none before.
    std::shared_ptr<IPlayLogEntry> PlayedEntry() const { return mPlayed; }
    void SetPlayedEntry(std::shared_ptr<IPlayLogEntry> entry) { mPlayed = std::move(entry); }

    void Add(const tyListEntry& entry)
    {
        mEntries.push_back(entry);
        emit PlayerEvent(lpeAdded);
        if (Count() == 1)
            emit PlayerEvent(lpeShow);
    }
    // Takes the items of a list in place of the entries held, none of them in the player
    // yet; false, and the entries kept, when the list holds no item.
    bool LoadList(const IHardDiskItemList& list)
    {
        if (list.Count() == 0)
            return false;
        const bool wasEmpty = mEntries.empty();
        mEntries.clear();
        for (qint32 i = 1; i <= list.Count(); ++i)
            mEntries.push_back({list.Item(i).Item, 0});
        mIndex = 0;
        emit PlayerEvent(lpeAdded);
        if (wasEmpty)
            emit PlayerEvent(lpeShow);
        return true;
    }
    bool Remove(qint32 i)
    {
        if (i < 1 || i > Count())
            return false;
        mEntries.erase(mEntries.begin() + (i - 1));
        if (mIndex >= i && mIndex > 0)
            --mIndex;
        emit PlayerEvent(lpeRemoved);
        if (mEntries.empty())
            emit PlayerEvent(lpeHide);
        return true;
    }

signals:
    void PlayerEvent(qint32 code);

private:
    qint32 mPlayer;
    qint32 mIndex = 0;
    std::vector<tyListEntry> mEntries;
    std::shared_ptr<IPlayLogEntry> mPlayed;
};
