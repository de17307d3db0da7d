/*
 * Converts the user's time-stretch presets between a list and the single text kept in the
 * preferences. Load passes the stored text to Parse and Save writes what Format joins, so the two
 * must agree on separators and field order. Neither escapes a comma or pipe inside a name, so a
 * name has to pass NameRefusal before it goes into a list.
 */
#include "breakfill/cart_editor/StretchPresets.h"

#include "services/Globals.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QStringList>

namespace StretchPresets {

namespace {

std::shared_ptr<IDirectoryEntry> user()
{
    const auto& d = Globals().gDirectory;
    return d ? d->LoggedInUser() : nullptr;
}

} // namespace

double NumberOf(const QString& text) { return cGeneralFunctions::Val(text); }

QString NumberText(float value)
{
    return cGeneralFunctions::SingleText(value);
}

QList<tyStretchPreset> Parse(const QString& stored)
{
    QList<tyStretchPreset> list;
    for (const QString& entry : stored.split('|')) {
        // "A,1,0||B,2,1" gives only A, because the empty second entry ends the reading, while
        // "A,1|B,2,1" skips the two-field entry and gives B.
        if (entry.trimmed().isEmpty())
            break;
        const QStringList fields = entry.split(',');
        if (fields.size() != 3)
            continue;
        list.push_back({fields[0].trimmed(), float(NumberOf(fields[1])), NumberOf(fields[2]) != 0});
    }
    return list;
}

QString Format(const QList<tyStretchPreset>& presets)
{
    QStringList entries;
    for (const tyStretchPreset& p : presets)
        entries << p.Name + "," + NumberText(p.Length) + "," + (p.PreservePitch ? "1" : "0");
    return entries.join('|');
}

QList<tyStretchPreset> Load()
{
    const auto u = user();
    return u ? Parse(u->Preferences().ReadSetting(kSettingName, kDefaultText)) : QList<tyStretchPreset>();
}

bool Save(const QList<tyStretchPreset>& presets)
{
    const auto u = user();
    return u && u->Preferences().SaveSetting(kSettingName, Format(presets), QString());
}

QString NameRefusal(const QString& name, bool& silent)
{
    silent = false;
    // Tested before the blank check, so a name of just "," gets the message and is not silent.
    if (name.contains('|') || name.contains(','))
        return "You cannot use commas or pipe ('|') characters in Preset's Titles";
    if (name.trimmed().isEmpty()) {
        silent = true;
        return "The Preset has no name";
    }
    return {};
}

} // namespace StretchPresets
