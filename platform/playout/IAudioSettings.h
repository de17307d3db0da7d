#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QString>

// The audio settings of one configuration profile: default and recording formats, the
// players, their volume and the buttons' look. Kept in the settings store under the
// profile's key.
class IAudioSettings {
public:
    IAudioSettings() = default;

    // Loads the profile's settings (defaults where none are stored). 0 when loaded; 1 for
    // a profile name that cannot name a key, and then nothing changes. The two numbers
    // are accepted for the callers' sake and not used.
    qint32 LoadProfile(const QString& profileName, qint32 flags = 0, qint32 options = 12);
    // Saves under a profile name (the loaded one when empty); false when it cannot.
    bool SaveProfile(const QString& profileName = {});
    QString ProfileName() const { return mProfileName; }
    // The trace level tool start-up hands over.
    qint32 DebugMode() const { return mDebugMode; }
    void SetDebugMode(qint32 level) { mDebugMode = level; }

    IAudioFormat& DefaultAudioFormat() { return mDefaultFormat; }
    const IAudioFormat& DefaultAudioFormat() const { return mDefaultFormat; }
    IAudioFormat& RecordingFormat() { return mRecordingFormat; }
    const IAudioFormat& RecordingFormat() const { return mRecordingFormat; }

    qint32 NumberPlayers() const { return mNumberPlayers; }
    void SetNumberPlayers(qint32 v) { mNumberPlayers = v; }
    // One volume for every player, 0 to 100.
    qint16 PlayerVolume() const { return mPlayerVolume; }
    void SetPlayerVolume(qint16 v) { mPlayerVolume = v; }
    bool OtherFormatsAllowed() const { return mOtherFormatsAllowed; }
    void SetOtherFormatsAllowed(bool v) { mOtherFormatsAllowed = v; }
    bool PlayerButtonsDoubleHeight() const { return mDoubleHeight; }
    void SetPlayerButtonsDoubleHeight(bool v) { mDoubleHeight = v; }
    // When set, start-up gives these settings the audiowall's own format.
    bool MatchAudiowallFormat() const { return mMatchAudiowallFormat; }
    void SetMatchAudiowallFormat(bool v) { mMatchAudiowallFormat = v; }

    // The settings store key of a profile's audio settings.
    static QString ProfileKey(const QString& profileName);
    // A profile name is one key name: not empty, no key separators.
    static bool IsUsableProfileName(const QString& profileName);

private:
    QString mProfileName;
    qint32 mDebugMode = 0;
    IAudioFormat mDefaultFormat;
    IAudioFormat mRecordingFormat;
    qint32 mNumberPlayers = 4;
    qint16 mPlayerVolume = 100;
    bool mOtherFormatsAllowed = true;
    bool mDoubleHeight = false;
    bool mMatchAudiowallFormat = true;
};
