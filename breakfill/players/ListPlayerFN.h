#pragma once

#include <QRect>
#include <QtGlobal>
#include <vector>

class IListPlayer;

// The list player window's arithmetic (twips) and its removal rule, apart from the window.
namespace ListPlayerFN {

constexpr qint32 EntryHeight = 345, AttachedHeight = 115, Gap = 30;

struct tyItemPlace {
    qint32 Entry; // the list entry shown
    QRect Place;  // its item control
    bool Attached;
    bool InPlayer;
};

// The window's height, and the item controls from the last entry down to the one in the
// player (element 1 takes only its height; the others follow below it).
qint32 WindowHeight(const IListPlayer& list, bool minimised, qint32 minimiseTop, qint32 minimiseHeight,
                    qint32 cartsTop);
std::vector<tyItemPlace> ItemPlaces(const IListPlayer& list, const QRect& first);

// Removes entry I (with its attached predecessor); false, with the message shown, for an
// entry already played.
bool RemoveEntry(IListPlayer& list, qint32 i);

} // namespace ListPlayerFN
