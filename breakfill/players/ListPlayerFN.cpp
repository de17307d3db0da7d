/*
 * Works out the layout of the list player from its entries and applies the removal rule.
 * WindowHeight and ItemPlaces walk the entries alike, from the last down to the one in the player
 * (or entry 1 when that index is lower), with the same heights and gap, so a change to one walk
 * belongs in the other too. An attached entry goes with the one after it, and RemoveEntry takes
 * both.
 */
#include "breakfill/players/ListPlayerFN.h"

#include "platform/audio/IListPlayer.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

namespace ListPlayerFN {

namespace {
bool attached(const IListPlayer& list, qint32 i)
{
    return (list.Entry(i).Flags & IListPlayer::lefAttached) != 0;
}
} // namespace

qint32 WindowHeight(const IListPlayer& list, bool minimised, qint32 minimiseTop, qint32 minimiseHeight,
                    qint32 cartsTop)
{
    if (minimised)
        return 2 * minimiseTop + minimiseHeight + 30;
    const qint32 first = qMax(1, list.IndexInPlayer());
    // Two normal entries and an attached one add 375 + 375 + 145 = 895 to this.
    qint32 h = cartsTop + 30;
    for (qint32 i = list.Count(); i >= first; --i)
        h += (attached(list, i) ? AttachedHeight : EntryHeight) + Gap;
    return h + 120;
}

std::vector<tyItemPlace> ItemPlaces(const IListPlayer& list, const QRect& first)
{
    std::vector<tyItemPlace> places;
    const qint32 start = qMax(1, list.IndexInPlayer());
    for (qint32 i = list.Count(); i >= start; --i) {
        const bool a = attached(list, i);
        const qint32 h = a ? AttachedHeight : EntryHeight;
        QRect r;
        if (places.empty()) {
            r = QRect(first.left(), first.top(), first.width(), h);
        } else {
            const QRect& prev = places.back().Place;
            r = QRect(first.left(), prev.top() + prev.height() + Gap, first.width(), h);
        }
        places.push_back({i, r, a, i == list.IndexInPlayer()});
    }
    return places;
}

bool RemoveEntry(IListPlayer& list, qint32 i)
{
    const qint32 inPlayer = list.IndexInPlayer();
    if (i <= inPlayer && i > 1) {
        platform::Ui().MsgBox("You cannot remove items that have already been played", platform::vbExclamation,
                              cGeneralFunctions::AppTitle());
        return false;
    }
    if (i > 1 && attached(list, i - 1)) {
        // The same index is used twice because the first removal moves the entry itself up: with i
        // = 4, entry 3 goes, the old 4 becomes 3 and goes next.
        list.Remove(i - 1);
        list.Remove(i - 1);
    } else {
        list.Remove(i);
    }
    return true;
}

} // namespace ListPlayerFN
