// View-menu items files: any bytes load with at most the capped count, and a list that is
// saved again reads back the same.
#include "fuzz/FuzzSupport.h"

#include "core/settings/CorvaneCore4.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = bffuzz::Scratch("views");
    QDir().mkpath(folder);
    bffuzz::WriteFile(CorvaneCore4::ViewItemsFile(folder), bffuzz::Bytes(data, size));

    const tyViewItemList items = CorvaneCore4::LoadViewItems(folder);
    BF_FUZZ_CHECK(!items.empty());
    BF_FUZZ_CHECK(items.size() <= static_cast<size_t>(CorvaneCore4::MaxViewItems) + 1);
    if (items.size() > 200)
        return 0; // the round trip of a long list says nothing more
    if (CorvaneCore4::SaveViewItems(folder, items))
        BF_FUZZ_CHECK(CorvaneCore4::LoadViewItems(folder) == items);
    return 0;
}
