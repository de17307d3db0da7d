#pragma once

#include <QList>
#include <QString>

// The time-stretch presets: named lengths with a pitch choice, kept as one text in the
// logged-in user's preferences ("name,length,0 or 1" joined with "|"; lengths in the
// shortest decimal form of a single with a point, whatever the locale).
struct tyStretchPreset {
    QString Name;
    float Length = 0;
    bool PreservePitch = false;
    bool operator==(const tyStretchPreset& o) const
    {
        return Name == o.Name && Length == o.Length && PreservePitch == o.PreservePitch;
    }
};

namespace StretchPresets {

constexpr const char* kSettingName = "EditorTimeStretchPresets";
constexpr const char* kDefaultText =
    "10 Seconds,10,0|20 Seconds,20,0|30 Seconds,30,0|40 Seconds,40,0|60 Seconds,60,0";

// Entries from the left until the first empty one; an entry of other than three fields is
// skipped.
QList<tyStretchPreset> Parse(const QString& stored);
QString Format(const QList<tyStretchPreset>& presets);
// The shortest decimal text that reads back as the same single, with a point.
QString NumberText(float value);
// The number at the start of a text (point as decimal separator); 0 when there is none.
double NumberOf(const QString& text);

// The logged-in user's presets (the defaults when none are stored); none without a user.
QList<tyStretchPreset> Load();
// Stores them for the logged-in user; false, and nothing stored, without one.
bool Save(const QList<tyStretchPreset>& presets);

// Why a name cannot be a preset's: empty when it can. A name of blanks only is refused
// silently (Silent is set).
QString NameRefusal(const QString& name, bool& silent);

} // namespace StretchPresets
