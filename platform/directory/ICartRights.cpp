/*
 * Tells whether a cart number lies in a stored range, both ends included; a cart text is first cut
 * to its leading digits.
 */
#include "platform/directory/ICartRights.h"

#include <algorithm>

bool ICartRights::CanEditCart(qint32 cart) const
{
    return cart >= 1 && std::any_of(mRanges.begin(), mRanges.end(), [cart](const Range& r) {
               return cart >= r.first && cart <= r.second;
           });
}

bool ICartRights::CanEditCart(const QString& cart) const
{
    const QString t = cart.trimmed();
    int i = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    // Ten digits can overflow qint32, so "9999999999" is refused; leading zeros count towards the
    // nine.
    if (i == 0 || i > 9)
        return false;
    return CanEditCart(t.left(i).toInt());
}

bool ICartRights::AddRange(qint32 first, qint32 last)
{
    if (first > last)
        std::swap(first, last);
    if (first < 1)
        return false;
    mRanges.emplace_back(first, last);
    return true;
}
