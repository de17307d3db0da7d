/*
 * Holds one advert with its plan of plays per weekday and hour, and moves it to and from a RowSet
 * row. An hour's code is either its own count or a letter A to D, which makes it share a weekday
 * total with the hours of the same code. ActualPlays answers for one hour of a date,
 * PlaysOfWeekday followed by ActualPlaysOfDay for a whole day; both ways rest on meaningOf and
 * drawShare. The draw is seeded by date and key, so the plays of a date are worked out when asked
 * for and are not written to the row.
 */
#include "breakfill/adverts/cAdvert.h"

#include "breakfill/adverts/ActualPlaysRandom.h"
#include "breakfill/adverts/AdvertHelpers.h"
#include "breakfill/adverts/RowSet.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// Days, ranges and collision groups count from 1 and hours from 0, while the arrays start at 0;
// hence the "- 1" on the first three wherever an array is indexed.
bool dayOk(int day) { return day >= 1 && day <= cAdvert::kDays; }
bool hourOk(int hour) { return hour >= 0 && hour < cAdvert::kHours; }

// Restores the default cursor however the write ends.
struct WaitCursor {
    WaitCursor() { platform::Ui().SetWaitCursor(true); }
    ~WaitCursor() { platform::Ui().SetWaitCursor(false); }
};

} // namespace

cAdvert::cAdvert(QObject* parent) : QObject(parent)
{
    mStartDate = AdvertHelpers::TodaySerial();
    // Serials count days, so 1/86400 is one second. A start of 45000 gives an end on day 45007 at
    // 23:59:59, which makes eight calendar days.
    mEndDate = mStartDate + 8.0 - 1.0 / 86400.0;
    // A new advert asks for one play in every hour of every weekday.
    for (auto& day : mRequestedPlays)
        day.fill(QStringLiteral("1"));
}

// The setters from here to SetUseTailAudio call markEdited even when the value is the one already
// held.
void cAdvert::SetReference(qint32 v) { mReference = v; markEdited(); }
void cAdvert::SetCategory(qint16 v) { mCategory = v; markEdited(); }
void cAdvert::SetContactReference(qint32 v) { mContactReference = v; markEdited(); }
void cAdvert::SetTheirRef(const QString& v) { mTheirRef = v; markEdited(); }
void cAdvert::SetNotes(const QString& v) { mNotes = v; markEdited(); }
void cAdvert::SetExternalReference(const QString& v) { mExternalReference = v; markEdited(); }
void cAdvert::SetCreated(double v) { mCreated = v; markEdited(); }
void cAdvert::SetLastModified(double v) { mLastModified = v; markEdited(); }
void cAdvert::SetStartDate(double v) { mStartDate = v; markEdited(); }
void cAdvert::SetEndDate(double v) { mEndDate = v; markEdited(); }
void cAdvert::SetAllowContactCollisions(bool v) { mAllowContactCollisions = v; markEdited(); }
void cAdvert::SetAllowAdvertCollisions(bool v) { mAllowAdvertCollisions = v; markEdited(); }
void cAdvert::SetUseTailAudio(bool v) { mUseTailAudio = v; markEdited(); }

void cAdvert::SetItemTitle(const QString& v)
{
    // The same title again leaves the edited mark and mTitleFromHD alone. A different one clears
    // mTitleFromHD, because the title is then no longer the one FillWithHDItemDetails took over.
    if (v == mItemTitle)
        return;
    mItemTitle = v;
    mTitleFromHD = false;
    markEdited();
}

void cAdvert::SetEdited(bool v)
{
    // The signal goes out on each call, also when the state stays the same, so a receiver must
    // cope with repeats.
    mEdited = v;
    emit EditedChanged(v);
}

qint32 cAdvert::Collisions(int group) const
{
    if (group < 1 || group > kCollisionGroups)
        return 0;
    return mCollisions[static_cast<size_t>(group - 1)];
}

// Leaves the edited mark alone, as SetRequestedPlays and SetRequestedPlaysRange do; a caller that
// wants the change noted has to set the mark itself.
void cAdvert::SetCollisions(int group, qint32 v)
{
    if (group < 1 || group > kCollisionGroups)
        return;
    mCollisions[static_cast<size_t>(group - 1)] = v;
}

QString cAdvert::RequestedPlays(int day, int hour) const
{
    if (!dayOk(day) || !hourOk(hour))
        return {};
    return mRequestedPlays[static_cast<size_t>(day - 1)][static_cast<size_t>(hour)];
}

void cAdvert::SetRequestedPlays(int day, int hour, const QString& code)
{
    if (!dayOk(day) || !hourOk(hour))
        return;
    QString stored = code;
    double number = 0;
    // A positive number is stored as a whole count of at most 9: "12" becomes "9", "3.4" becomes
    // "3" and "0.3" becomes "0". Letters, empty text, zero and negative numbers are stored as
    // given.
    if (AdvertHelpers::IsNumeric(code, number) && number > 0) {
        const double plays = AdvertHelpers::Clamp(AdvertHelpers::RoundHalfEven(number), 0, 9);
        stored = QString::number(static_cast<int>(plays));
    }
    mRequestedPlays[static_cast<size_t>(day - 1)][static_cast<size_t>(hour)] = stored;
}

qint16 cAdvert::RequestedPlaysRange(int day, int range) const
{
    if (!dayOk(day) || range < 1 || range > kRanges)
        return 0;
    return mRequestedPlaysRange[static_cast<size_t>(day - 1)][static_cast<size_t>(range - 1)];
}

void cAdvert::SetRequestedPlaysRange(int day, int range, qint16 v)
{
    if (!dayOk(day) || range < 1 || range > kRanges)
        return;
    mRequestedPlaysRange[static_cast<size_t>(day - 1)][static_cast<size_t>(range - 1)] = v;
}

QString cAdvert::HDReference(int index) const
{
    if (index < 1 || index > 2)
        return {};
    return mHDReference[static_cast<size_t>(index - 1)];
}

void cAdvert::SetHDReference(int index, const QString& cart)
{
    if (index < 1 || index > 2)
        return;
    mHDReference[static_cast<size_t>(index - 1)] = cart;
    markEdited();
}

namespace {

// What an hour's code asks for: its own count of plays, a share of a range (1 to 4), or nothing.
struct CodeMeaning {
    qint16 Own = 0;
    int Range = 0;
};

CodeMeaning meaningOf(const QString& code)
{
    CodeMeaning m;
    if (code.isEmpty() || code == QLatin1String("0"))
        return m;
    const QString upper = code.toUpper();
    // The bounds are compared as text, so "12" lies between "1" and "9" and gives 12 plays. The
    // clamp keeps the count within a qint16: "40000" gives 32767. In the letter branch 'A' is 65,
    // so A to D become ranges 1 to 4.
    if (upper >= QLatin1String("1") && upper <= QLatin1String("9"))
        m.Own = static_cast<qint16>(std::clamp(AdvertHelpers::RoundHalfEven(AdvertHelpers::Val(code)), 0.0,
                                               double(std::numeric_limits<qint16>::max())));
    else if (upper >= QLatin1String("A") && upper <= QLatin1String("D"))
        m.Range = upper.at(0).unicode() - 64;
    return m;
}

// The share of Total each of the N hours (ascending) of a range gets on a date: the draws
// are seeded by the date and start at a point set by the advert's key.
template <typename Hour>
std::array<int, cAdvert::kHours> drawShare(qint32 day, qint32 key, const std::array<Hour, cAdvert::kHours>& hours, int n,
                                           int total)
{
    ActualPlaysRandom random;
    random.Reset();
    random.Seed(day);
    // Adverts sharing a date and a pattern start at different points of the sequence.
    const double skip = AdvertHelpers::RoundHalfEven(static_cast<double>(n) * 0.66 * static_cast<double>(key));
    random.Skip(static_cast<quint64>(static_cast<qint64>(skip)));

    std::array<int, cAdvert::kHours> plays{};
    std::array<int, cAdvert::kHours> pool{};
    int remaining = total;
    // Each pass refills the pool and gives an hour at most one play, so the hours' counts differ
    // by at most one: a total of 7 over 3 hours takes passes of 3, 3 and 1. With a total above 0,
    // n must be at least 1 or the loop would not end; both callers count at least the hour they
    // started from.
    while (remaining > 0) {
        int poolSize = n;
        for (int i = 0; i < n; ++i)
            pool[static_cast<size_t>(i)] = hours[static_cast<size_t>(i)];
        while (poolSize > 0 && remaining > 0) {
            const float r = random.Next();
            // Turns the draw into a position counted from 1: with 4 hours left, 0.5 gives 0.5 * 4
            // + 1 = 3, the third hour. The check below keeps a draw at the very top inside the
            // pool.
            int k = static_cast<int>(static_cast<double>(r) * poolSize + 1.0);
            if (k > poolSize)
                k = poolSize;
            const int chosen = pool[static_cast<size_t>(k - 1)];
            ++plays[static_cast<size_t>(chosen)];
            // The gap is closed by shifting, which keeps the remaining hours in ascending order.
            // Moving the last hour into the gap would make the same draws pick other hours.
            for (int i = k; i < poolSize; ++i)
                pool[static_cast<size_t>(i - 1)] = pool[static_cast<size_t>(i)];
            --poolSize;
            --remaining;
        }
    }
    return plays;
}

} // namespace

// Draws the share of the whole day on each call and picks one entry from it, so ActualPlaysOfDay
// costs less when all hours of a date are wanted.
qint16 cAdvert::ActualPlays(qint32 day, qint16 hour) const
{
    if (day <= 0 || !hourOk(hour))
        return 0;
    const int weekday = AdvertHelpers::Weekday(day);
    if (!dayOk(weekday))
        return 0;
    const auto& codes = mRequestedPlays[static_cast<size_t>(weekday - 1)];
    const QString& code = codes[static_cast<size_t>(hour)];
    const CodeMeaning m = meaningOf(code);
    if (m.Range == 0)
        return m.Own;
    const qint16 total = RequestedPlaysRange(weekday, m.Range);
    if (total <= 0)
        return 0;
    // The hours that share the range, in ascending order.
    std::array<int, kHours> hours{};
    int n = 0;
    for (int h = 0; h < kHours; ++h) {
        // Codes are compared exactly as stored, case included. PlaysOfWeekday has to group by the
        // same test, or the two ways would give different plays. The asked hour matches itself, so
        // n is at least 1.
        if (codes[static_cast<size_t>(h)] == code)
            hours[static_cast<size_t>(n++)] = h;
    }
    return static_cast<qint16>(drawShare(day, mReference, hours, n, total)[static_cast<size_t>(hour)]);
}

// Does the part of the work that depends on the weekday alone, so one result serves each date
// falling on it. It goes out of date when the codes or range totals change.
cAdvert::WeekdayPlays cAdvert::PlaysOfWeekday(int weekday) const
{
    WeekdayPlays w;
    // -1 marks an hour outside any share; other values are indexes into Shares.
    w.ShareOf.fill(-1);
    if (!dayOk(weekday))
        return w;
    const auto& codes = mRequestedPlays[static_cast<size_t>(weekday - 1)];
    for (int h = 0; h < kHours; ++h) {
        if (w.ShareOf[static_cast<size_t>(h)] >= 0)
            continue; // taken with an earlier hour of the same code
        const QString& code = codes[static_cast<size_t>(h)];
        const CodeMeaning m = meaningOf(code);
        if (m.Range == 0) {
            w.Own[static_cast<size_t>(h)] = m.Own;
            continue;
        }
        const qint16 total = RequestedPlaysRange(weekday, m.Range);
        // Without a positive total no share is made and ShareOf stays -1, so ActualPlaysOfDay
        // draws nothing for these hours.
        if (total <= 0)
            continue;
        const int index = w.ShareCount++;
        WeekdayPlays::Share& share = w.Shares[static_cast<size_t>(index)];
        share.Total = total;
        // Starting at h is enough, because an earlier hour with this code would have claimed h
        // already. With "A" in hours 6, 9 and 17, the turn of hour 6 records all three, and 9 and
        // 17 are then skipped.
        for (int k = h; k < kHours; ++k) {
            if (codes[static_cast<size_t>(k)] == code) {
                share.Hours[static_cast<size_t>(share.Count++)] = static_cast<qint8>(k);
                w.ShareOf[static_cast<size_t>(k)] = static_cast<qint8>(index);
            }
        }
    }
    return w;
}

// The weekday argument must come from PlaysOfWeekday for the weekday this day falls on; that is
// not checked here. drawShare then gets the same hours, count and total as in ActualPlays, so
// shared hours come out alike.
std::array<qint16, cAdvert::kHours> cAdvert::ActualPlaysOfDay(qint32 day, const WeekdayPlays& weekday) const
{
    std::array<qint16, kHours> result{};
    if (day <= 0)
        return result;
    result = weekday.Own;
    for (int s = 0; s < weekday.ShareCount; ++s) {
        const WeekdayPlays::Share& share = weekday.Shares[static_cast<size_t>(s)];
        const std::array<int, kHours> plays = drawShare(day, mReference, share.Hours, share.Count, share.Total);
        for (int i = 0; i < share.Count; ++i) {
            const int h = share.Hours[static_cast<size_t>(i)];
            result[static_cast<size_t>(h)] = static_cast<qint16>(plays[static_cast<size_t>(h)]);
        }
    }
    return result;
}

// Finds the first hour, going by day and then by hour, whose count meaningOf would cut to 32767,
// and hands back the uncut number. Such a count can come from a row, since ReadFromRecordSet keeps
// codes as they stand. The three outputs are untouched when the result is false.
bool cAdvert::FindOversizedPlays(int& day, int& hour, double& plays) const
{
    for (int d = 1; d <= kDays; ++d) {
        for (int h = 0; h < kHours; ++h) {
            const QString upper = RequestedPlays(d, h).toUpper();
            // The same text test as in meaningOf; if one changes, the other must follow, or this
            // search would miss counts that are cut there.
            if (!(upper >= QLatin1String("1") && upper <= QLatin1String("9")))
                continue;
            const double n = AdvertHelpers::RoundHalfEven(AdvertHelpers::Val(upper));
            if (n > std::numeric_limits<qint16>::max()) {
                day = d;
                hour = h;
                plays = n;
                return true;
            }
        }
    }
    return false;
}

QString cAdvert::RequestedPlaysText(int day) const
{
    QStringList parts;
    // An empty code still takes its place between the commas, so that a code's position gives its
    // hour when the text is split again.
    for (int h = 0; h < kHours; ++h)
        parts << RequestedPlays(day, h);
    return parts.join(',');
}

QString cAdvert::RequestedPlaysRangeText(int day) const
{
    QStringList parts;
    // Range 1, the letter A, comes first; ReadFromRecordSet relies on this order.
    for (int r = 1; r <= kRanges; ++r)
        parts << QString::number(RequestedPlaysRange(day, r));
    return parts.join(',');
}

QString cAdvert::CollisionsText() const
{
    QString text;
    // One character per group with no separator, because ReadFromRecordSet takes the text apart by
    // position. A mark therefore has to be 0 to 9; a longer number would shift the groups after
    // it.
    for (int g = 1; g <= kCollisionGroups; ++g)
        text += QString::number(Collisions(g));
    return text;
}

// Fills the fields from the current row without touching the edited mark. On false mReadProblem
// holds the reason, and the columns before the bad one have been taken over already, so the advert
// is then a mix of new and former values.
bool cAdvert::ReadFromRecordSet(const RowSet* rowSet)
{
    mReadProblem.clear();
    if (!rowSet || rowSet->EndOfSet()) {
        mReadProblem = QStringLiteral("there is no row");
        return false;
    }

    // Notes and traces the reason, and returns false so that it can stand in a return statement.
    // The trace takes the advert's number from the row itself.
    auto fail = [&](const QString& column, const QVariant& value) {
        mReadProblem = QStringLiteral("%1 holds '%2'").arg(column, value.isNull() ? QStringLiteral("Null") : value.toString());
        AdvertHelpers::Trace(QStringLiteral("cAdvert:ReadFromRecordSet - Skipping Advert %1: %2")
                                 .arg(rowSet->Value("Reference").toString(), mReadProblem));
        return false;
    };
    auto text = [&](const char* column) {
        const QVariant v = rowSet->Value(QLatin1String(column));
        return v.isNull() ? QString() : v.toString();
    };
    // A value that cannot be read as a date leaves the field as it was; fail has noted the column
    // by then, so the calls below just return false.
    auto date = [&](const char* column, double& field) {
        const QVariant v = rowSet->Value(QLatin1String(column));
        double serial = 0;
        if (!AdvertHelpers::FromStoredDate(v, serial))
            return fail(QLatin1String(column), v);
        field = serial;
        return true;
    };
    // Null counts as 0 here, as it counts as empty text above.
    auto number = [&](const char* column) {
        const QVariant v = rowSet->Value(QLatin1String(column));
        return v.isNull() ? qint64(0) : v.toLongLong();
    };
    auto flag = [&](const char* column) { return !AdvertHelpers::IsEmptyValue(rowSet->Value(QLatin1String(column))); };

    mReference = static_cast<qint32>(number("Reference"));
    mCategory = static_cast<qint16>(number("Category"));
    if (!date("Created", mCreated) || !date("LastModified", mLastModified))
        return false;
    mContactReference = static_cast<qint32>(number("ContactReference"));
    mItemTitle = text("ItemTitle");
    mTheirRef = text("TheirRef");
    mNotes = text("Notes");
    mExternalReference = text("ExternalReference");
    if (!date("StartDate", mStartDate) || !date("EndDate", mEndDate))
        return false;
    mHDReference[0] = text("HDReference1");
    mHDReference[1] = text("HDReference2");
    mUseTailAudio = flag("UseTailAudio");

    // The day columns' names, made once.
    static const char* const kPlaysColumns[kDays] = {"RequestedPlays1", "RequestedPlays2", "RequestedPlays3",
                                                      "RequestedPlays4", "RequestedPlays5", "RequestedPlays6",
                                                      "RequestedPlays7"};
    static const char* const kRangeColumns[kDays] = {"RequestedPlaysRange1", "RequestedPlaysRange2",
                                                      "RequestedPlaysRange3", "RequestedPlaysRange4",
                                                      "RequestedPlaysRange5", "RequestedPlaysRange6",
                                                      "RequestedPlaysRange7"};
    for (int d = 1; d <= kDays; ++d) {
        const QString codes = text(kPlaysColumns[d - 1]);
        const QStringList hourCodes = codes.isEmpty() ? QStringList() : codes.split(',');
        // A short list leaves the remaining hours with empty codes, which ask for no plays, and
        // surplus entries are ignored. The limit of 9 in SetRequestedPlays does not apply to codes
        // read here.
        for (int h = 0; h < kHours; ++h)
            mRequestedPlays[static_cast<size_t>(d - 1)][static_cast<size_t>(h)] = h < hourCodes.size() ? hourCodes[h] : QString();

        const QString rangeColumn = QLatin1String(kRangeColumns[d - 1]);
        const QString totals = text(kRangeColumns[d - 1]);
        const QStringList parts = totals.isEmpty() ? QStringList() : totals.split(',');
        for (int r = 1; r <= kRanges; ++r) {
            double total = r <= parts.size() ? AdvertHelpers::RoundHalfEven(AdvertHelpers::Val(parts[r - 1])) : 0;
            // A total outside the qint16 range would change its value in the cast below, so the
            // row is refused instead: "40000" makes the read fail, with the column's whole text in
            // the message.
            if (total < std::numeric_limits<qint16>::min() || total > std::numeric_limits<qint16>::max())
                return fail(rangeColumn, totals);
            mRequestedPlaysRange[static_cast<size_t>(d - 1)][static_cast<size_t>(r - 1)] = static_cast<qint16>(total);
        }
    }

    const QString collisions = text("Collisions");
    for (int g = 1; g <= kCollisionGroups; ++g) {
        qint32 mark = 0;
        // The character at position g belongs to group g: "010" marks group 2 alone. Groups past
        // the end of the text get 0.
        if (g <= collisions.size()) {
            // A digit is its own value; anything else as Val reads it.
            const QChar c = collisions.at(g - 1);
            mark = c >= QLatin1Char('0') && c <= QLatin1Char('9')
                       ? c.unicode() - u'0'
                       : static_cast<qint32>(AdvertHelpers::RoundHalfEven(AdvertHelpers::Val(QString(c))));
        }
        mCollisions[static_cast<size_t>(g - 1)] = mark;
    }
    mAllowContactCollisions = flag("AllowContactCollisions");
    mAllowAdvertCollisions = flag("AllowAdvertCollisions");
    return true;
}

bool cAdvert::WriteToRecordSet(RowSet* rowSet)
{
    if (!rowSet)
        return false;
    WaitCursor wait;
    AdvertHelpers::Trace(QStringLiteral("Started cAdvert:WriteToRecordSet"));

    // Without a key, or without a current row, a new row is added. Otherwise the current row is
    // changed, so the caller must have placed the row set on this advert's row; the keys are not
    // compared.
    const bool adding = mReference <= 0 || rowSet->EndOfSet();
    if (adding) {
        AdvertHelpers::Trace(QStringLiteral("Create new Advert record"));
        rowSet->AddNew();
    } else {
        AdvertHelpers::Trace(QStringLiteral("Seek for existing Advert record"));
    }

    const double now = AdvertHelpers::NowSerial();
    // Both times come from one reading of the clock, so an advert saved for the first time has
    // equal Created and LastModified. A creation time already held is kept.
    if (mCreated == 0)
        mCreated = now;
    mLastModified = now;

    bool columnsOk = true;
    auto put = [&](const QString& column, const QVariant& value) {
        // After the first missing column the remaining ones are skipped, so the trace names just
        // that one. Reference is not among the columns put, which leaves the numbering of a new
        // row to the store.
        if (columnsOk && !rowSet->SetValue(column, value)) {
            AdvertHelpers::Trace(QStringLiteral("Couldn't save Advert - no column ") + column);
            columnsOk = false;
        }
    };
    put("Category", QVariant::fromValue<qint16>(mCategory));
    put("Created", AdvertHelpers::ToStoredDate(mCreated));
    put("LastModified", AdvertHelpers::ToStoredDate(mLastModified));
    put("ContactReference", mContactReference);
    put("ItemTitle", mItemTitle);
    put("TheirRef", mTheirRef);
    put("Notes", mNotes);
    put("ExternalReference", mExternalReference);
    put("StartDate", AdvertHelpers::ToStoredDate(mStartDate));
    put("EndDate", AdvertHelpers::ToStoredDate(mEndDate));
    put("HDReference1", mHDReference[0]);
    put("HDReference2", mHDReference[1]);
    put("UseTailAudio", mUseTailAudio ? 1 : 0);
    for (int d = 1; d <= kDays; ++d) {
        put(QStringLiteral("RequestedPlays%1").arg(d), RequestedPlaysText(d));
        put(QStringLiteral("RequestedPlaysRange%1").arg(d), RequestedPlaysRangeText(d));
    }
    put("Collisions", CollisionsText());
    put("AllowContactCollisions", mAllowContactCollisions ? 1 : 0);
    put("AllowAdvertCollisions", mAllowAdvertCollisions ? 1 : 0);
    if (!columnsOk) {
        // Nothing has reached the database yet. Without the cancel the half-filled row would stay
        // pending, and a later SetValue on this row set would add to it.
        rowSet->CancelUpdate();
        AdvertHelpers::Trace(QStringLiteral("Finished WriteToRecordSet"));
        return false;
    }

    AdvertHelpers::Trace(QStringLiteral("Saving Advert in database (Recordset.Update)"));
    if (!rowSet->Update()) {
        AdvertHelpers::Trace(QStringLiteral("Couldn't save Advert - ") + rowSet->LastError());
        // Update keeps the pending row when it fails, so it has to be dropped here.
        rowSet->CancelUpdate();
        AdvertHelpers::Trace(QStringLiteral("Finished WriteToRecordSet"));
        return false;
    }
    if (adding) {
        // After an insert Update makes the new row current, so this reads the key the store gave.
        // From then on the advert counts as existing, and its key shifts the start of the draws in
        // drawShare.
        const QVariant key = rowSet->Value("Reference");
        if (!key.isNull() && key.isValid())
            mReference = key.toInt();
    }
    // Reached only after the store took the row, so a failed save leaves the edited mark as it
    // was.
    SetEdited(false);
    AdvertHelpers::Trace(QStringLiteral("Finished WriteToRecordSet"));
    return true;
}

// False means just that there was no playout audio to ask. True does not tell that an item was
// found, as the cart is taken over in either case.
bool cAdvert::FillWithHDItemDetails(const QString& cartReference, IPlayoutSystemAudio* playoutAudio, bool overwrite)
{
    if (!playoutAudio)
        return false;
    std::shared_ptr<IHardDiskItem> item;
    if (playoutAudio->IsValidCartNumber(cartReference))
        item = playoutAudio->HardDiskItem(cartReference);
    // An invalid cart number or an absent item is replaced by a plain IHardDiskItem, so the title
    // and notes below can be read without further checks.
    if (!item)
        item = std::make_shared<IHardDiskItem>();
    mHDReference[0] = cartReference;
    // A title of blanks counts as missing. The fields are written directly, not through
    // SetItemTitle, which would clear mTitleFromHD and mark the advert edited.
    if (mItemTitle.trimmed().isEmpty() || overwrite) {
        mItemTitle = item->ItemTitle().trimmed();
        mTitleFromHD = true;
    }
    // Judged apart from the title, so an advert with its own title can still take over the item's
    // notes.
    if (mNotes.trimmed().isEmpty() || overwrite)
        mNotes = item->ItemNotes();
    return true;
}
