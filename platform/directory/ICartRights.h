#pragma once

#include <QString>
#include <utility>
#include <vector>

// The ranges of carts a user may edit; the number of ranges is the audiowall rights
// count (0: the user may not add carts to the audiowall).
class ICartRights {
public:
    using Range = std::pair<qint32, qint32>;
    // The highest cart number there can be: a cart text's number has at most nine digits.
    static constexpr qint32 HighestCartNumber = 999999999;

    // True when the cart lies in one of the ranges.
    bool CanEditCart(qint32 cart) const;
    // The same for a cart text: its leading digits are the number ("0042" and "42A" give 42).
    bool CanEditCart(const QString& cart) const;
    qint32 Count() const { return static_cast<qint32>(mRanges.size()); }
    const std::vector<Range>& Ranges() const { return mRanges; }
    // Adds a range (either order); false for a range below 1.
    bool AddRange(qint32 first, qint32 last);
    void Clear() { mRanges.clear(); }

    bool operator==(const ICartRights& o) const { return mRanges == o.mRanges; }

private:
    std::vector<Range> mRanges;
};
