/*
 * Keeps a folder's View-menu items in an ini file: a count under General and one numbered section
 * per item. Each operation loads the file afresh and holds no state between calls, so nothing here
 * merges changes made elsewhere between a load and a save. Loading and appending pass the stored
 * count through the same clamp, so they agree on how many items exist.
 */
#include "core/settings/CorvaneCore4.h"

#include "services/modErrors.h"
#include "platform/registry/IniFile.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

namespace CorvaneCore4 {

namespace {

QString itemSection(int i)
{
    return "ViewItem" + QString::number(i);
}

// Clamps before the cast, because converting a double outside the qint32 range is undefined. The
// negated test also sends NaN to lowest. Fractions are cut off, so 2.9 gives 2.
qint32 wholeNumber(const QString& text, qint32 lowest, qint32 highest)
{
    const double v = cGeneralFunctions::Val(text);
    if (!(v >= lowest))
        return lowest;
    if (v > highest)
        return highest;
    return static_cast<qint32>(v);
}

void writeItem(platform::IniFile& ini, int i, const tyViewItemInfo& item)
{
    const QString section = itemSection(i);
    ini.Write(section, "Type", QString::number(static_cast<qint32>(item.ViewType)));
    ini.Write(section, "Name", item.ViewName);
    ini.Write(section, "Location", item.Location);
}

} // namespace

QString ViewItemsFile(const QString& Folder)
{
    return Folder + "/" + ViewItemsFileName;
}

tyViewItemList LoadViewItems(const QString& Folder)
{
    if (!cFileFunctions::FolderExists(Folder))
        return {};
    platform::IniFile ini(ViewItemsFile(Folder));
    ini.Load();
    const qint32 count = wholeNumber(ini.Read("General", "NumberItems", "0"), 0, MaxViewItems);
    // One element more than the count lets item i sit at index i; a count of 0 therefore still
    // gives a list of one unused element, unlike the empty list for an absent folder.
    tyViewItemList items(static_cast<size_t>(count) + 1);
    for (qint32 i = 1; i <= count; ++i) {
        const QString section = itemSection(i);
        tyViewItemInfo& item = items[static_cast<size_t>(i)];
        item.ViewType = static_cast<enViewItemType>(wholeNumber(ini.Read(section, "Type", "0"), -2147483647, 2147483647));
        item.ViewName = ini.Read(section, "Name");
        item.Location = ini.Read(section, "Location");
    }
    return items;
}

qint16 AddViewItem(const QString& Folder, const tyViewItemInfo& Item)
{
    if (!cFileFunctions::FolderExists(Folder))
        return 0;
    platform::IniFile ini(ViewItemsFile(Folder));
    ini.Load();
    const qint32 n = wholeNumber(ini.Read("General", "NumberItems", "0"), 0, MaxViewItems) + 1;
    // A full list, already at 32767 items, is refused before anything is written and without a
    // report. The limit also keeps n within the qint16 returned.
    if (n > MaxViewItems)
        return 0;
    writeItem(ini, n, Item);
    ini.Write("General", "NumberItems", QString::number(n));
    if (!ini.Save()) {
        ReportError("adding an item to the View Items file " + ini.Path(), 0, false);
        return 0;
    }
    return static_cast<qint16>(n);
}

bool SaveViewItems(const QString& Folder, const tyViewItemList& Items)
{
    if (!cFileFunctions::FolderExists(Folder))
        return false;
    // The old file is read only for its encoding; its sections all go, so nothing stale
    // stays, and it is replaced in one rename.
    platform::IniFile ini(ViewItemsFile(Folder));
    ini.Load();
    for (const QString& section : ini.Sections())
        ini.RemoveSection(section);
    // Element 0 is not an item, so a list of 4 elements saves 3 items. The empty case is split off
    // because size minus one would give -1.
    const qint32 count = Items.empty() ? 0 : std::min<qint32>(static_cast<qint32>(Items.size()) - 1, MaxViewItems);
    ini.Write("General", "NumberItems", QString::number(count));
    for (qint32 i = 1; i <= count; ++i)
        writeItem(ini, i, Items[static_cast<size_t>(i)]);
    if (!ini.Save()) {
        ReportError("saving the View Items file " + ini.Path() + " (the old file was kept)", 0, false);
        return false;
    }
    return true;
}

} // namespace CorvaneCore4
