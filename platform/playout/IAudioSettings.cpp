#include "platform/playout/IAudioSettings.h"

#include "platform/base/TraceHook.h"
#include "platform/registry/SettingsStore.h"

using platform::Hive;
using platform::SettingsStore;

QString IAudioSettings::ProfileKey(const QString& profileName)
{
    return "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\" + profileName + "\\Audio Settings";
}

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
    auto dw = [&](const char* name, qint32 def) {
        return static_cast<qint32>(s.GetDword(Hive::LocalMachine, key, name, static_cast<quint32>(def)));
    };
    if (!mDefaultFormat.SetFormatSettings(s.GetString(Hive::LocalMachine, key, "DefaultFormat")))
        mDefaultFormat = d.mDefaultFormat;
    if (!mRecordingFormat.SetFormatSettings(s.GetString(Hive::LocalMachine, key, "RecordingFormat")))
        mRecordingFormat = d.mRecordingFormat;
    mNumberPlayers = dw("NumberPlayers", d.mNumberPlayers);
    mPlayerVolume = static_cast<qint16>(dw("PlayerVolume", d.mPlayerVolume));
    mOtherFormatsAllowed = dw("OtherFormatsAllowed", d.mOtherFormatsAllowed) != 0;
    mDoubleHeight = dw("PlayerButtonsDoubleHeight", d.mDoubleHeight) != 0;
    mMatchAudiowallFormat = dw("MatchAudiowallFormat", d.mMatchAudiowallFormat) != 0;
    mProfileName = profileName;
    return 0;
}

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
        && dw("MatchAudiowallFormat", mMatchAudiowallFormat);
    if (ok)
        mProfileName = name;
    return ok;
}
