#include "platform/playout/cListItem.h"

namespace {
// Trees deeper than this are not followed: a child appended to its own subtree by a
// careless caller must not send a search round for ever.
constexpr int kMaxDepth = 256;
} // namespace

void cListItem::AddItem(std::shared_ptr<cListItem> child)
{
    if (child && child.get() != this)
        mChildren.push_back(std::move(child));
}

std::shared_ptr<cListItem> cListItem::Item(qint16 position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return mChildren[static_cast<size_t>(position - 1)];
}

bool cListItem::RemoveItem(qint16 position)
{
    if (position < 1 || position > Count())
        return false;
    mChildren.erase(mChildren.begin() + (position - 1));
    return true;
}

cListItem* cListItem::FindItem(qint16 key)
{
    return findBelow(key, 0);
}

cListItem* cListItem::findBelow(qint16 key, int depth)
{
    if (mItemNumber == key)
        return this;
    if (depth >= kMaxDepth)
        return nullptr;
    for (const auto& child : mChildren) {
        if (cListItem* found = child->findBelow(key, depth + 1))
            return found;
    }
    return nullptr;
}

std::shared_ptr<cListItem> cListItem::ChildByNumber(qint16 key) const
{
    for (const auto& child : mChildren) {
        if (child->ItemNumber() == key)
            return child;
    }
    return nullptr;
}
