#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// The cart item belongs to the playout audio engine, which sits above the station database;
// an item only carries it.
class IHardDiskItem;

// One item of the scheduled log (a row of [Log]). A plain record: the station database reads
// and writes it, callers change it and hand it back to be saved.
//
// Times: ReferenceTime is the item's scheduled time of day in seconds; ItemDateTime and
// EstimatedStartDateTime are day serials (days since 30 December 1899, the fraction the
// time of day), as stored.
class IScheduledLogItem {
public:
    // Item types and flags the scheduler and the push rely on.
    static constexpr qint32 TypeHourStart = 98;
    static constexpr qint32 TypeHourEnd = 97;
    static constexpr qint32 TypeAdvert = 4;       // an advert break item or an advert
    static constexpr qint32 TypeAdvertBreak = 14; // a break item that takes no adverts itself
    static constexpr qint32 TypeSong = 7;
    static constexpr qint32 TypeLink = 3;
    static constexpr qint32 SubTypeBreak = 1;
    static constexpr qint32 SubTypeAdvert = 2;
    static constexpr qint32 StatusAdvert = 2;
    static constexpr qint32 StatusHourHasAdverts = 32;

    // The key that orders the items in time; 0 until the item is stored.
    double Reference() const { return mReference; }
    void SetReference(double v) { mReference = v; }
    // Hour key yyyymmddhh.
    qint64 ScheduledHour() const { return mScheduledHour; }
    void SetScheduledHour(qint64 v) { mScheduledHour = v; }
    qint32 ItemType() const { return mItemType; }
    void SetItemType(qint32 v) { mItemType = v; }
    qint32 ItemSubType() const { return mItemSubType; }
    void SetItemSubType(qint32 v) { mItemSubType = v; }
    qint32 ItemStatus() const { return mItemStatus; }
    void SetItemStatus(qint32 v) { mItemStatus = v; }
    // Scheduled time of day in seconds.
    float ReferenceTime() const { return mReferenceTime; }
    void SetReferenceTime(float v) { mReferenceTime = v; }
    double ItemDateTime() const { return mItemDateTime; }
    void SetItemDateTime(double v) { mItemDateTime = v; }
    // Set by the start-time update.
    double EstimatedStartDateTime() const { return mEstimatedStart; }
    void SetEstimatedStartDateTime(double v) { mEstimatedStart = v; }
    // 0 takes any category; else the advert category the break takes.
    qint16 BreakCategory() const { return mBreakCategory; }
    void SetBreakCategory(qint16 v) { mBreakCategory = v; }
    qint32 ScheduledCategory() const { return mScheduledCategory; }
    void SetScheduledCategory(qint32 v) { mScheduledCategory = v; }

    // Cart number as text.
    QString HDReference() const { return mHDReference; }
    void SetHDReference(const QString& v)
    {
        if (v != mHDReference) {
            mHDReference = v;
            mHardDiskItem.reset();
            mCartLooked = false;
        }
    }
    // The cart's item: the one set, or else the one the database's cart look-up gives for
    // HDReference (asked once); none when the cart does not exist.
    std::shared_ptr<IHardDiskItem> HardDiskItem() const
    {
        if (!mHardDiskItem && !mCartLooked && mCartLookup && !mHDReference.trimmed().isEmpty()) {
            mCartLooked = true;
            mHardDiskItem = mCartLookup(mHDReference.trimmed());
        }
        return mHardDiskItem;
    }
    void SetHardDiskItem(std::shared_ptr<IHardDiskItem> v) { mHardDiskItem = std::move(v); mCartLooked = true; }
    using CartLookup = std::function<std::shared_ptr<IHardDiskItem>(const QString& cart)>;
    // Set by the station database on the items it hands out.
    void SetCartLookup(CartLookup lookup) { mCartLookup = std::move(lookup); }

    QString ItemTitle() const { return mItemTitle; }
    void SetItemTitle(const QString& v) { mItemTitle = v; }
    // First description line.
    QString ItemDescription() const { return mItemDescription; }
    void SetItemDescription(const QString& v) { mItemDescription = v; }
    QString ItemNotes() const { return mItemNotes; }
    void SetItemNotes(const QString& v) { mItemNotes = v; }
    // The music or advert scheduler's own reference ("CBF..." for this system's adverts).
    QString SchedulerReference() const { return mSchedulerReference; }
    void SetSchedulerReference(const QString& v) { mSchedulerReference = v; }
    QString SchedulerReference2() const { return mSchedulerReference2; }
    void SetSchedulerReference2(const QString& v) { mSchedulerReference2 = v; }

    // The number of what the item plays: the song, link or advert ([Log].ItemNumber).
    qint32 ExternalNumber() const { return mExternalNumber; }
    void SetExternalNumber(qint32 v) { mExternalNumber = v; }
    // The number the station database supplies for each new item.
    qint32 SuppliedNumber() const { return mSuppliedNumber; }
    void SetSuppliedNumber(qint32 v) { mSuppliedNumber = v; }
    qint32 ItemTitleNumber() const { return mItemTitleNumber; }
    void SetItemTitleNumber(qint32 v) { mItemTitleNumber = v; }
    // Index 1 to 3; others read 0 and are not set.
    qint32 ArtistNumber(int index) const { return index >= 1 && index <= 3 ? mArtist[index - 1] : 0; }
    void SetArtistNumber(int index, qint32 v) { if (index >= 1 && index <= 3) mArtist[index - 1] = v; }
    qint32 AlbumNumber() const { return mAlbumNumber; }
    void SetAlbumNumber(qint32 v) { mAlbumNumber = v; }

    // The item's own length in seconds (what the start-time update adds up) and the length
    // the playout plays.
    float Length1() const { return mLength1; }
    void SetLength1(float v) { mLength1 = v; }
    float Length2() const { return mLength2; }
    void SetLength2(float v) { mLength2 = v; }
    // Transition values into and out of the item (0 on a break item's second: the break ends with a stop).
    qint32 Transition1() const { return mTransition1; }
    void SetTransition1(qint32 v) { mTransition1 = v; }
    qint32 Transition2() const { return mTransition2; }
    void SetTransition2(qint32 v) { mTransition2 = v; }
    // On an hour's start item: how long the hour's items run, in seconds.
    float HourLength() const { return mHourLength; }
    void SetHourLength(float v) { mHourLength = v; }
    // On an hour's start item: the hour's mode.
    float ExtraValue1() const { return mExtraValue1; }
    void SetExtraValue1(float v) { mExtraValue1 = v; }

    // Why the stored row could not be read whole (a number column holding text), empty when
    // it could: its values are then not to be trusted.
    const QString& ReadProblem() const { return mReadProblem; }
    void SetReadProblem(const QString& v) { mReadProblem = v; }

private:
    double mReference = 0;
    qint64 mScheduledHour = 0;
    qint32 mItemType = 0;
    qint32 mItemSubType = 0;
    qint32 mItemStatus = 0;
    float mReferenceTime = 0;
    double mItemDateTime = 0;
    double mEstimatedStart = 0;
    qint16 mBreakCategory = 0;
    qint32 mScheduledCategory = 0;
    QString mHDReference;
    mutable std::shared_ptr<IHardDiskItem> mHardDiskItem;
    mutable bool mCartLooked = false;
    CartLookup mCartLookup;
    QString mItemTitle;
    QString mItemDescription;
    QString mItemNotes;
    QString mSchedulerReference;
    QString mSchedulerReference2;
    qint32 mExternalNumber = 0;
    qint32 mSuppliedNumber = 0;
    qint32 mItemTitleNumber = 0;
    qint32 mArtist[3] = {0, 0, 0};
    qint32 mAlbumNumber = 0;
    float mLength1 = 0;
    float mLength2 = 0;
    qint32 mTransition1 = 0;
    qint32 mTransition2 = 0;
    float mHourLength = 0;
    float mExtraValue1 = 0;
    QString mReadProblem;
};

using IScheduledLogItemPtr = std::shared_ptr<IScheduledLogItem>;
