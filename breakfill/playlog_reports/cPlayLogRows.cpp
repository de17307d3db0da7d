/*
 * Stores report rows as small numeric records and builds the text of a cell only on request. While
 * rows are gathered, the caller turns carts and texts into numbers with CartOf, SharedText and
 * OwnText, puts those numbers in a row and appends it; FinishAdding then drops the lookup tables.
 * Text resolves the numbers again, and RowAt, Key and Less are built on it. Number 0 is the empty
 * text in both text stores, so a text field left at its default shows nothing.
 */
#include "breakfill/playlog_reports/cPlayLogRows.h"

#include "platform/playout/IHardDiskItem.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

using namespace PlayLogGatherFN;

namespace {

// 4,096 rows a block (a quarter of a megabyte), 65,536 characters a block of own texts.
constexpr qint32 kRowShift = 12;
constexpr qint32 kRowsPerBlock = 1 << kRowShift;
constexpr quint32 kOwnBlock = 65536;
constexpr quint32 kLongestOwnText = kOwnBlock - 1;

const QString& notApplicable()
{
    static const QString text = QStringLiteral("n/a");
    return text;
}

} // namespace

cPlayLogRows::cPlayLogRows() : mShared{QString()}
{
    // Own text 0 is the empty text.
    mOwn.push_back(std::make_unique<char16_t[]>(kOwnBlock));
    // Position 0 holds a length of 0, and mOwnUsed starts at 1 so that no real text is given
    // number 0.
    mOwn.back()[0] = 0;
    mOwnUsed = 1;
}

cPlayLogRows::~cPlayLogRows() = default;

const cPlayLogRows::tyRow& cPlayLogRows::At(qint32 row) const
{
    // The high bits pick the block and the low 12 bits the slot: row 5000 is slot 904 of block 1.
    // Nothing is checked here, so the row's block must exist already.
    return mBlocks[size_t(row >> kRowShift)][size_t(row & (kRowsPerBlock - 1))];
}

cPlayLogRows::tyRow& cPlayLogRows::At(qint32 row)
{
    return mBlocks[size_t(row >> kRowShift)][size_t(row & (kRowsPerBlock - 1))];
}

qint32 cPlayLogRows::Append(const tyRow& row)
{
    // The count is a multiple of 4,096 just when all blocks are full or there are none yet. Stored
    // rows do not move, so references from At stay good while rows are added.
    if ((mCount & (kRowsPerBlock - 1)) == 0)
        mBlocks.push_back(std::make_unique<tyRow[]>(kRowsPerBlock));
    At(mCount) = row;
    return mCount++;
}

// Looks by item address first, then by trimmed reference, and only then builds the texts. Holding
// the shared pointer keeps the address from being reused by another item, which would then find
// the wrong cart. A reference met before keeps the texts of its first item, whatever the later
// item's title or length.
quint32 cPlayLogRows::CartOf(const std::shared_ptr<IHardDiskItem>& item)
{
    // Keyed by the item, which is kept here while the gathering may still ask for it.
    if (const auto it = mCartIds.constFind(item.get()); it != mCartIds.constEnd())
        return it->second;
    const QString ref = item->ItemReference().trimmed();
    // Items read for "0102" and "102" are one cart.
    if (const auto it = mCartRefs.constFind(ref); it != mCartRefs.constEnd()) {
        mCartIds.insert(item.get(), {item, *it});
        return *it;
    }
    tyCart c;
    c.Length = item->Length();
    c.Duration = cTimeFunctions::FormatTime(c.Length, 202);
    c.DurationSecs = ThreeDecimals(c.Length);
    c.DurationSort = SortForm(c.Length);
    c.HdRef = ref;
    // Zeros in front make a text comparison follow the number: 9 sorts before 102 as 0000000009
    // and 0000000102.
    c.HdRefSort = cGeneralFunctions::PadLeft(ref, 10, "0");
    c.Description = (item->ItemTitle() + " " + item->ItemArtist(1)).trimmed();
    const quint32 id = quint32(mCarts.size());
    mCarts.push_back(std::move(c));
    mCartIds.insert(item.get(), {item, id});
    mCartRefs.insert(ref, id);
    return id;
}

quint32 cPlayLogRows::SharedText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (const auto it = mSharedIds.constFind(text); it != mSharedIds.constEnd())
        return *it;
    const quint32 id = quint32(mShared.size());
    mShared.push_back(text);
    mSharedIds.insert(text, id);
    return id;
}

quint32 cPlayLogRows::OwnText(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // The length must fit the one cell in front of the text, and both must fit one block, so a
    // longer text is cut to 65,535 characters.
    const quint32 length = quint32(std::min<qsizetype>(text.size(), kLongestOwnText));
    // A text is kept whole in one block; what is left of the old block stays unused.
    if (mOwnUsed + 1 + length > kOwnBlock) {
        mOwn.push_back(std::make_unique<char16_t[]>(kOwnBlock));
        mOwnUsed = 0;
    }
    char16_t* at = mOwn.back().get() + mOwnUsed;
    at[0] = char16_t(length);
    std::memcpy(at + 1, text.utf16(), length * sizeof(char16_t));
    // Block and offset in one number: block 1, offset 10 gives 65546, which own() takes apart by
    // division and remainder.
    const quint32 id = quint32(mOwn.size() - 1) * kOwnBlock + mOwnUsed;
    mOwnUsed += 1 + length;
    return id;
}

void cPlayLogRows::FinishAdding()
{
    // Only the lookups and their hold on the items go; the numbers in the rows stay good. A text
    // or cart added after this would be stored again as new.
    mCartIds.clear();
    mCartIds.squeeze();
    mCartRefs.clear();
    mCartRefs.squeeze();
    mSharedIds.clear();
    mSharedIds.squeeze();
}

const QString& cPlayLogRows::shared(quint32 id) const
{
    static const QString none;
    return id < mShared.size() ? mShared[id] : none;
}

QString cPlayLogRows::own(quint32 id) const
{
    const size_t block = id / kOwnBlock;
    if (block >= mOwn.size())
        return {};
    const char16_t* at = mOwn[block].get() + id % kOwnBlock;
    return QString(reinterpret_cast<const QChar*>(at + 1), at[0]);
}

const QString& cPlayLogRows::longDate(qint32 day) const
{
    // Each day is formatted once and then taken from the cache. The reference is good until the
    // next insert, so Text copies it at once.
    auto it = mLongDates.constFind(day);
    if (it == mLongDates.constEnd())
        it = mLongDates.insert(day, cTimeFunctions::FormatDate(QDateTime(cTimeFunctions::DateFromDay(day), QTime(0, 0)),
                                                               QStringLiteral("dddddd")));
    return *it;
}

QString cPlayLogRows::Text(qint32 row, int column) const
{
    if (row < 0 || row >= mCount)
        return {};
    const tyRow& r = At(row);
    const tyCart* cart = r.Cart < mCarts.size() ? &mCarts[r.Cart] : nullptr;
    // Plays above 0 marks a collated row. The cart's columns are the same for both kinds, so they
    // are answered before the two part.
    const bool collated = r.Plays > 0;
    switch (column) {
    case colPlayDate: return longDate(r.Day);
    case colPlayDateSort: return QString::number(r.Day);
    case colPlayTime: return cTimeFunctions::FormatTime(r.Time, 2);
    case colCount: return collated ? QString::number(r.Plays) : notApplicable();
    case colCountNumbers: return collated ? cGeneralFunctions::FormatNumber(r.Plays, "00000") : notApplicable();
    case colDuration: return cart ? cart->Duration : QString();
    case colDurationSecs: return cart ? cart->DurationSecs : QString();
    case colDurationSort: return cart ? cart->DurationSort : QString();
    case colHdRef: return cart ? cart->HdRef : QString();
    case colHdRefSort: return cart ? cart->HdRefSort : QString();
    case colDescription: return cart ? cart->Description : QString();
    default: break;
    }
    if (collated) {
        // A cart's row has no one play's details.
        if (column == colPlayLengthSecs)
            return QStringLiteral("0");
        if (column == colPlayLengthSort)
            return QStringLiteral("0000000000");
        return column >= 0 && column < colCount_ ? notApplicable() : QString();
    }
    switch (column) {
    case colPlayLength: return cTimeFunctions::FormatTime(r.Played, 202);
    case colPlayLengthSecs: return ThreeDecimals(r.Played);
    case colPlayLengthSort: return SortForm(r.Played);
    case colLocation: return shared(r.Location);
    case colComputer: return shared(r.Computer);
    case colFlags: return shared(r.Flags);
    case colOnAirRef: return shared(r.OnAir);
    case colLogin: return shared(r.Login);
    case colPlayReference: return own(r.Reference);
    case colLogReference: return r.LogReference > 0 ? QString::number(r.LogReference, 'g', 15) : QString();
    case colPlayer: return QString::number(r.Player);
    case colHardware: return shared(r.Hardware);
    default: return {};
    }
}

Row cPlayLogRows::RowAt(qint32 row) const
{
    Row out;
    if (row < 0 || row >= mCount)
        return out;
    for (int c = 0; c < colCount_; ++c)
        out.Cells << Text(row, c);
    out.ShortPlay = At(row).ShortPlay;
    out.Plays = At(row).Plays;
    if (out.Plays > 0)
        out.Key = Key(row);
    return out;
}

QString cPlayLogRows::Key(qint32 row) const
{
    return "c" + Text(row, colHdRef);
}

bool cPlayLogRows::Less(qint32 a, qint32 b, int column) const
{
    // Texts are compared, so 10 comes before 9 in a plain number column; a column padded with
    // zeros gives the numeric order.
    return Text(a, column).compare(Text(b, column)) < 0;
}
