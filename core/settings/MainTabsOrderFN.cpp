/*
 * Turns the stored tab order into a list of tab numbers and back, and moves entries within that
 * list. A caller reads the text with TabsFromOrder, moves entries by their index from 0 and writes
 * the list again with OrderText. The last entry stays put whichever move is asked.
 */
#include "core/settings/MainTabsOrderFN.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QStringList>

namespace MainTabsOrderFN {

namespace {

// The tab an element names, 0 for none.
int tabOf(const QString& element)
{
    // The number has to match exactly, so 1.5 or 12 names no tab.
    const double v = cGeneralFunctions::Val(element);
    for (int k = 1; k <= TabCount; ++k)
        if (v == k)
            return k;
    return 0;
}

} // namespace

QString Caption(int tab)
{
    static const char* captions[] = {"AudioWall", "Instant Carts", "Library", "Log", "FluvoEdit"};
    return tab >= 1 && tab <= TabCount ? QString::fromLatin1(captions[tab - 1]) : QString();
}

std::vector<int> TabsFromOrder(const QString& order)
{
    std::vector<int> tabs;
    for (const QString& element : order.split('|')) {
        if (const int k = tabOf(element))
            tabs.push_back(k);
    }
    // "4|2" gives 4, 2 and then the missing 1, 3, 5, so a short or empty text still yields every
    // tab.
    const std::vector<int> named = tabs;
    for (int k = 1; k <= TabCount; ++k)
        if (std::find(named.begin(), named.end(), k) == named.end())
            tabs.push_back(k);
    return tabs;
}

QString OrderText(const std::vector<int>& tabs)
{
    QStringList parts;
    for (int k : tabs)
        parts << QString::number(k);
    return parts.join('|');
}

bool CanMoveUp(int count, int selected)
{
    // The last entry passes here; MoveUp then answers with its refusal message.
    return selected >= 1 && selected < count;
}

bool CanMoveDown(int count, int selected)
{
    return selected < count - 1;
}

enMoveResult MoveUp(std::vector<int>& tabs, int& selected, QString& refusal)
{
    const int n = static_cast<int>(tabs.size());
    if (selected <= 0 || selected >= n)
        return mrNothing;
    if (selected == n - 1) {
        refusal = "You cannot move the " + Caption(tabs.back()) + " tab";
        return mrRefused;
    }
    std::swap(tabs[static_cast<size_t>(selected)], tabs[static_cast<size_t>(selected - 1)]);
    --selected;
    return mrMoved;
}

enMoveResult MoveDown(std::vector<int>& tabs, int& selected, QString& refusal)
{
    const int n = static_cast<int>(tabs.size());
    if (selected < 0 || selected >= n - 1)
        return mrNothing;
    // Swapping would displace the fixed last entry: of five tabs, index 3 is refused while index 2
    // may still move.
    if (selected == n - 2) {
        refusal = "You cannot move a tab to below the " + Caption(tabs.back()) + " tab";
        return mrRefused;
    }
    std::swap(tabs[static_cast<size_t>(selected)], tabs[static_cast<size_t>(selected + 1)]);
    ++selected;
    return mrMoved;
}

} // namespace MainTabsOrderFN
