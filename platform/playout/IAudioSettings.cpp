/*
 * Loads and saves the audio settings of one profile in the local machine hive of the settings
 * store, with helpers for profile names, colours and editors. Missing numbers and refused formats
 * are filled from a freshly built object, not from what the last profile left behind. The profile
 * name joins the key path as it stands, which is why loading and saving both check it first. A
 * successful load or save records the name, and a later save without a name goes there.
 */
#include "platform/playout/IAudioSettings.h"

#include "platform/base/TraceHook.h"
#include "platform/registry/SettingsStore.h"

#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

using platform::Hive;
using platform::SettingsStore;

QString IAudioSettings::ProfileKey(const QString& profileName)
{
    return "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\" + profileName + "\\Audio Settings";
}

// A separator in the name would put the key at another level of the store. Blanks are trimmed for
// the test only: " Studio " passes and is used with its spaces.
bool IAudioSettings::IsUsableProfileName(const QString& profileName)
{
    return !profileName.trimmed().isEmpty() && !profileName.contains('\\') && !profileName.contains('/')
        && profileName != "." && profileName != "..";
}

qint32 IAudioSettings::LoadProfile(const QString& profileName, qint32, qint32)
{
    if (!IsUsableProfileName(profileName)) {
        platform::TraceHook::Write("IAudioSettings: refused profile name '" + profileName + "'");
        return 1;
    }
    const SettingsStore& s = SettingsStore::Instance();
    const QString key = ProfileKey(profileName);
    IAudioSettings d;
    // The store holds unsigned numbers, so a negative default goes through the cast and comes back
    // unchanged: -1 travels as 4294967295.
    auto dw = [&](const char* name, qint32 def) {
        return static_cast<qint32>(s.GetDword(Hive::LocalMachine, key, name, static_cast<quint32>(def)));
    };
    // A refused text leaves the format untouched, and that would be the previous profile's, so the
    // default is put in explicitly.
    if (!mDefaultFormat.SetFormatSettings(s.GetString(Hive::LocalMachine, key, "DefaultFormat")))
        mDefaultFormat = d.mDefaultFormat;
    if (!mRecordingFormat.SetFormatSettings(s.GetString(Hive::LocalMachine, key, "RecordingFormat")))
        mRecordingFormat = d.mRecordingFormat;
    mNumberPlayers = dw("NumberPlayers", d.mNumberPlayers);
    mPlayerVolume = static_cast<qint16>(dw("PlayerVolume", d.mPlayerVolume));
    mOtherFormatsAllowed = dw("OtherFormatsAllowed", d.mOtherFormatsAllowed) != 0;
    mDoubleHeight = dw("PlayerButtonsDoubleHeight", d.mDoubleHeight) != 0;
    mMatchAudiowallFormat = dw("MatchAudiowallFormat", d.mMatchAudiowallFormat) != 0;
    mAskForAudioFormat = dw("AskForAudioFormat", d.mAskForAudioFormat) != 0;
    mBarColumns = dw("BarColumns", d.mBarColumns);
    mPlayerStart = dw("PlayerStart", d.mPlayerStart);
    mCueOption = dw("CueOption", d.mCueOption) != 0;
    mFullEditorPath = s.GetString(Hive::LocalMachine, key, "FullEditorPath");
    mEditorTempFolder = s.GetString(Hive::LocalMachine, key, "EditorTempFolder");
    mFullEditorStartOption = dw("FullEditorStartOption", d.mFullEditorStartOption) != 0;
    mFullEditorStartValue = static_cast<qint16>(dw("FullEditorStartValue", d.mFullEditorStartValue));
    // Emptied first, or the previous profile's keys would mix with this one's.
    mHotKeys.clear();
    const QString hotKeys = key + "\\" + HotKeysSubkey;
    for (const QString& name : s.ValueNames(Hive::LocalMachine, hotKeys))
        mHotKeys[name] = s.GetString(Hive::LocalMachine, hotKeys, name);
    mColour.clear();
    mTitle.clear();
    // Needs mNumberPlayers loaded already. The limit of 64 keeps a very large stored count from
    // causing as many store lookups.
    for (qint32 n = 1; n <= mNumberPlayers && n <= 64; ++n) {
        const QString colour = s.GetString(Hive::LocalMachine, key, QString("Player%1Colour").arg(n));
        // A player without a text gets no entry, for which PlayerColour answers -1; a text that is
        // no colour stores the same -1.
        if (!colour.isEmpty())
            mColour[n] = ColourFromText(colour);
        const QString title = s.GetString(Hive::LocalMachine, key, QString("Player%1Title").arg(n));
        if (!title.isEmpty())
            mTitle[n] = title;
    }
    mProfileName = profileName;
    return 0;
}

// The writes are chained, so the first failure ends the save: values already written stay in the
// store, and the object keeps its old profile name. With no name given and none loaded, the empty
// name is refused before the store is touched.
bool IAudioSettings::SaveProfile(const QString& profileName)
{
    const QString name = profileName.isEmpty() ? mProfileName : profileName;
    if (!IsUsableProfileName(name))
        return false;
    SettingsStore& s = SettingsStore::Instance();
    const QString key = ProfileKey(name);
    auto dw = [&](const char* n, qint32 v) { return s.SetDword(Hive::LocalMachine, key, n, static_cast<quint32>(v)); };
    const bool ok = s.SetString(Hive::LocalMachine, key, "DefaultFormat", mDefaultFormat.FormatSettings())
        && s.SetString(Hive::LocalMachine, key, "RecordingFormat", mRecordingFormat.FormatSettings())
        && dw("NumberPlayers", mNumberPlayers) && dw("PlayerVolume", mPlayerVolume)
        && dw("OtherFormatsAllowed", mOtherFormatsAllowed) && dw("PlayerButtonsDoubleHeight", mDoubleHeight)
        && dw("MatchAudiowallFormat", mMatchAudiowallFormat) && dw("AskForAudioFormat", mAskForAudioFormat)
        && s.SetString(Hive::LocalMachine, key, "FullEditorPath", mFullEditorPath)
        && s.SetString(Hive::LocalMachine, key, "EditorTempFolder", mEditorTempFolder)
        && dw("FullEditorStartOption", mFullEditorStartOption) && dw("FullEditorStartValue", mFullEditorStartValue);
    // Hot keys are written only once the values above are all stored.
    bool keys = ok;
    for (auto it = mHotKeys.cbegin(); keys && it != mHotKeys.cend(); ++it)
        keys = s.SetString(Hive::LocalMachine, key + "\\" + HotKeysSubkey, it.key(), it.value());
    if (ok && keys)
        mProfileName = name;
    return ok && keys;
}

// Returns the full path of the first name found, so the order of the list is the order of
// preference.
QString IAudioSettings::FindInstalledEditor()
{
    for (const char* name : {"audacity", "ocenaudio", "tenacity", "sweep", "mhwaveedit"}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Red lands in the lowest byte: "255,128,0" gives 255 + 128 * 256 = 33023. The largest colour is
// 16777215, so -1 cannot be mistaken for one.
qint32 IAudioSettings::ColourFromText(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 3)
        return -1;
    qint32 bgr = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Read as 64 bits so that a figure too big for 32 bits still parses and is limited to 255,
        // as 300 is. A negative one becomes 0; unlimited, its sign bits would fill the other
        // components.
        const qint64 c = parts[i].trimmed().toLongLong(&ok);
        if (!ok)
            return -1;
        // A hand-edited component above 255 would spill into the next one.
        bgr |= qint32(std::clamp<qint64>(c, 0, 255)) << (8 * i);
    }
    return bgr;
}
