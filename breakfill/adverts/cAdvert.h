#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>

class RowSet;
class IPlayoutSystemAudio;

// One advert: one row of the station database's table [Adverts]. Dates are day serials
// (whole days from 30 December 1899, the time of day as the fraction). Days of the week
// run 1 = Monday to 7 = Sunday.
class cAdvert : public QObject {
    Q_OBJECT

public:
    explicit cAdvert(QObject* parent = nullptr);

    static constexpr int kDays = 7;
    static constexpr int kHours = 24;
    static constexpr int kRanges = 4;
    static constexpr int kCollisionGroups = 32;

    qint32 Reference() const { return mReference; }
    qint16 Category() const { return mCategory; }
    qint32 ContactReference() const { return mContactReference; }
    void SetContactReference(qint32 v);
    QString ItemTitle() const { return mItemTitle; }
    // An equal text changes nothing; a different one clears TitleFromHD and marks the edit.
    void SetItemTitle(const QString& v);
    QString TheirRef() const { return mTheirRef; }
    void SetTheirRef(const QString& v);
    QString Notes() const { return mNotes; }
    void SetNotes(const QString& v);
    QString ExternalReference() const { return mExternalReference; }
    void SetExternalReference(const QString& v);
    double Created() const { return mCreated; }
    void SetCreated(double v);
    double LastModified() const { return mLastModified; }
    void SetLastModified(double v);
    double StartDate() const { return mStartDate; }
    void SetStartDate(double v);
    double EndDate() const { return mEndDate; }
    void SetEndDate(double v);
    bool AllowContactCollisions() const { return mAllowContactCollisions; }
    void SetAllowContactCollisions(bool v);
    bool AllowAdvertCollisions() const { return mAllowAdvertCollisions; }
    void SetAllowAdvertCollisions(bool v);
    // Group 1 to 32: 0 none, 1 soft, 2 hard. Sets leave Edited alone.
    qint32 Collisions(int group) const;
    void SetCollisions(int group, qint32 v);
    // The groups marked soft (1) and hard (2) as bits, group g as bit g - 1.
    void CollisionBits(quint32& soft, quint32& hard) const
    {
        soft = 0;
        hard = 0;
        for (int g = 0; g < kCollisionGroups; ++g) {
            const qint32 m = mCollisions[static_cast<size_t>(g)];
            if (m == 1)
                soft |= 1u << g;
            else if (m == 2)
                hard |= 1u << g;
        }
    }
    // "1" to "9" plays, "A" to "D" a share of that day's range, empty or "0" none.
    QString RequestedPlays(int day, int hour) const;
    void SetRequestedPlays(int day, int hour, const QString& code);
    qint16 RequestedPlaysRange(int day, int range) const;
    void SetRequestedPlaysRange(int day, int range, qint16 v);
    // Plays due in one hour of one date (a day serial): the same advert, date and pattern
    // always give the same answer, and the hours of a range share its total.
    // A count of more plays than the result holds gives its largest value.
    qint16 ActualPlays(qint32 day, qint16 hour) const;
    // A weekday's requested plays read once: each hour's own count, and the hours that share
    // each range code. Held by a caller that asks for many days of the same weekday.
    struct WeekdayPlays {
        struct Share {
            qint16 Total = 0;
            qint8 Count = 0;
            std::array<qint8, kHours> Hours{};
        };
        std::array<qint16, kHours> Own{};
        std::array<qint8, kHours> ShareOf{}; // index into Shares, or -1
        std::array<Share, kHours> Shares{};
        int ShareCount = 0;
    };
    WeekdayPlays PlaysOfWeekday(int weekday) const;
    // Every hour's ActualPlays of a date at once, from the date's weekday's plays.
    std::array<qint16, kHours> ActualPlaysOfDay(qint32 day, const WeekdayPlays& weekday) const;
    // The first weekday (1 Monday) and hour whose count asks for more plays than an hour can
    // be given (more than 32767), or false when none does.
    bool FindOversizedPlays(int& day, int& hour, double& plays) const;
    bool UseTailAudio() const { return mUseTailAudio; }
    void SetUseTailAudio(bool v);
    // Index 1 (main cart) or 2 (tail cart).
    QString HDReference(int index) const;
    void SetHDReference(int index, const QString& cart);
    bool Edited() const { return mEdited; }
    // Every set raises EditedChanged, also to the same value.
    void SetEdited(bool v);
    bool TitleFromHD() const { return mTitleFromHD; }

    // Takes title and notes from a cart; false without a playout audio object.
    bool FillWithHDItemDetails(const QString& cartReference, IPlayoutSystemAudio* playoutAudio,
                               bool overwrite);

    // Restricted to the program's own classes and windows.
    void SetReference(qint32 v);
    void SetCategory(qint16 v);
    // Fills the fields from the current row. False (the row traced) when there is no row or
    // a value of the row cannot be read, so that callers skip it; fields read before the
    // bad value keep their new values.
    bool ReadFromRecordSet(const RowSet* rowSet);
    // Why the last ReadFromRecordSet returned False ("StartDate holds 'x'"); empty after a good read.
    QString ReadProblem() const { return mReadProblem; }
    // Writes the fields into the row set's current row, or a new row when the advert is new
    // or its row has gone, and stores it. A new row gives the advert its key.
    bool WriteToRecordSet(RowSet* rowSet);

    // The text stored in a "RequestedPlays" column of a day, and the reverse.
    QString RequestedPlaysText(int day) const;
    QString RequestedPlaysRangeText(int day) const;
    QString CollisionsText() const;

signals:
    void EditedChanged(bool newValue);

private:
    void markEdited() { SetEdited(true); }

    qint32 mReference = 0;
    bool mEdited = false;
    qint16 mCategory = 0;
    qint32 mContactReference = 0;
    QString mTheirRef;
    QString mItemTitle;
    double mLastModified = 0;
    double mCreated = 0;
    double mStartDate = 0;
    double mEndDate = 0;
    std::array<QString, 2> mHDReference;
    bool mTitleFromHD = false;
    bool mUseTailAudio = false;
    std::array<std::array<QString, kHours>, kDays> mRequestedPlays;
    std::array<std::array<qint16, kRanges>, kDays> mRequestedPlaysRange{};
    std::array<qint32, kCollisionGroups> mCollisions{};
    bool mAllowContactCollisions = true;
    bool mAllowAdvertCollisions = false;
    QString mNotes;
    QString mExternalReference;
    QString mReadProblem;
};

using cAdvertPtr = std::shared_ptr<cAdvert>;
