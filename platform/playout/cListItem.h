#pragma once

#include <QString>
#include <memory>
#include <vector>

// The playout family's list item: one named node of a tree (advert categories, collision
// groups, contact categories). The root of a list keeps ItemNumber 0.
class cListItem {
public:
    cListItem() = default;

    qint16 ItemNumber() const { return mItemNumber; }
    void SetItemNumber(qint16 v) { mItemNumber = v; }
    QString Description() const { return mDescription; }
    void SetDescription(const QString& v) { mDescription = v; }
    qint16 SortKey() const { return mSortKey; }
    void SetSortKey(qint16 v) { mSortKey = v; }
    qint16 ParentItemNumber() const { return mParentItemNumber; }
    void SetParentItemNumber(qint16 v) { mParentItemNumber = v; }
    qint32 BackColour() const { return mBackColour; }
    void SetBackColour(qint32 v) { mBackColour = v; }
    qint32 ForeColour() const { return mForeColour; }
    void SetForeColour(qint32 v) { mForeColour = v; }
    float AverageDuration() const { return mAverageDuration; }
    void SetAverageDuration(float v) { mAverageDuration = v; }
    qint32 KillHours() const { return mKillHours; }
    void SetKillHours(qint32 v) { mKillHours = v; }
    qint32 EndHours() const { return mEndHours; }
    void SetEndHours(qint32 v) { mEndHours = v; }
    qint32 UserLong() const { return mUserLong; }
    void SetUserLong(qint32 v) { mUserLong = v; }
    QString UserString() const { return mUserString; }
    void SetUserString(const QString& v) { mUserString = v; }
    QString IconReference() const { return mIconReference; }
    void SetIconReference(const QString& v) { mIconReference = v; }

    // Appends a child after the existing ones; a null child is ignored.
    void AddItem(std::shared_ptr<cListItem> child);
    // Number of direct children.
    qint16 Count() const { return static_cast<qint16>(mChildren.size()); }
    // The child at position 1 to Count; nothing outside that range.
    std::shared_ptr<cListItem> Item(qint16 position) const;
    // Removes the child at position 1 to Count; false outside that range.
    bool RemoveItem(qint16 position);
    void Clear() { mChildren.clear(); }

    // The item of the tree below this one (this one included) with the key, or nothing.
    // Asked of the root with key 0 it gives the root itself, so a list's root row is kept.
    cListItem* FindItem(qint16 key);
    // The direct child with the item number, or nothing.
    std::shared_ptr<cListItem> ChildByNumber(qint16 key) const;

private:
    cListItem* findBelow(qint16 key, int depth);

    qint16 mItemNumber = 0;
    QString mDescription;
    qint16 mSortKey = 0;
    qint16 mParentItemNumber = 0;
    qint32 mBackColour = static_cast<qint32>(0x80000005u);
    qint32 mForeColour = static_cast<qint32>(0x80000008u);
    float mAverageDuration = 0;
    qint32 mKillHours = 0;
    qint32 mEndHours = 0;
    qint32 mUserLong = 0;
    QString mUserString;
    QString mIconReference;
    std::vector<std::shared_ptr<cListItem>> mChildren;
};
