#pragma once

#include <QString>
#include <vector>

// The order of the host's five main tabs: a text of tab numbers joined by "|".
namespace MainTabsOrderFN {

constexpr int TabCount = 5;

// "AudioWall", "Instant Carts", "Library", "Log", "FluvoEdit" for 1 to 5; empty otherwise.
QString Caption(int tab);

// The tabs a stored order lists, top first: every element naming a tab 1 to 5 (elements
// compared whole, so "12" is not tab 1), then every tab the text does not name, ascending.
// A tab named twice stands twice.
std::vector<int> TabsFromOrder(const QString& order);

// The numbers joined by "|"; an empty list gives an empty text.
QString OrderText(const std::vector<int>& tabs);

enum enMoveResult { mrNothing, mrMoved, mrRefused };

// Moves the entry at selected one place (the last entry is fixed); selected follows it.
// A refusal gives its message in refusal.
enMoveResult MoveUp(std::vector<int>& tabs, int& selected, QString& refusal);
enMoveResult MoveDown(std::vector<int>& tabs, int& selected, QString& refusal);

// Whether the buttons may be pressed for a selection (-1 none).
bool CanMoveUp(int count, int selected);
bool CanMoveDown(int count, int selected);

} // namespace MainTabsOrderFN
