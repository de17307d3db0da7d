#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QMap>
#include <QString>
#include <algorithm>
#include <map>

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
    // Whether a conversion asks which format to write instead of taking the default one.
    bool AskForAudioFormat() const { return mAskForAudioFormat; }
    void SetAskForAudioFormat(bool v) { mAskForAudioFormat = v; }
    // The cart editors' temporary folders lie under this folder; empty, the system's
    // temporary folder.
    QString EditorTempFolder() const { return mEditorTempFolder; }
    void SetEditorTempFolder(const QString& v) { mEditorTempFolder = v; }
    bool MatchAudiowallFormat() const { return mMatchAudiowallFormat; }
    void SetMatchAudiowallFormat(bool v) { mMatchAudiowallFormat = v; }

    // The players bar: its number of columns (one per player unless the profile sets a
    // number of its own), which players take a column (always, or while shown on demand),
    // each player's colour (-1: the shared renderer's) and title, the options copied to
    // every player control.
    qint32 BarColumns() const { return mBarColumns > 0 ? mBarColumns : std::max<qint32>(0, mNumberPlayers); }
    void SetBarColumns(qint32 v) { mBarColumns = v; }
    bool PlayerAlwaysShown(qint32 n) const { return value(mAlwaysShown, n, true); }
    void SetPlayerAlwaysShown(qint32 n, bool v) { mAlwaysShown[n] = v; }
    bool PlayerShownOnDemand(qint32 n) const { return value(mShownOnDemand, n, false); }
    void SetPlayerShownOnDemand(qint32 n, bool v) { mShownOnDemand[n] = v; }
    qint32 PlayerColour(qint32 n) const { return value(mColour, n, -1); }
    void SetPlayerColour(qint32 n, qint32 bgr) { mColour[n] = bgr; }
    QString PlayerTitle(qint32 n) const { return value(mTitle, n, QString()); }
    void SetPlayerTitle(qint32 n, const QString& v) { mTitle[n] = v; }
    bool PlayerOptionA() const { return mOptionA; }
    void SetPlayerOptionA(bool v) { mOptionA = v; }
    bool DoubleHeightButtons() const { return mDoubleHeight; }
    bool PlayerOptionC() const { return mOptionC; }
    void SetPlayerOptionC(bool v) { mOptionC = v; }
    bool PlayerOptionD() const { return mOptionD; }
    void SetPlayerOptionD(bool v) { mOptionD = v; }
    // Whether players may start: 0 yes, 1 no, 255 the user's preference decides.
    qint32 PlayerStartSetting() const { return mPlayerStart; }
    void SetPlayerStartSetting(qint32 v) { mPlayerStart = v; }
    // The players' hot keys this profile sets, over the audio engine's defaults: key names
    // ("Shift+F1") with their commands ("CuePause 1", "None" to take a default away). Kept
    // as the string values of the profile's "HotKeys" subkey.
    const QMap<QString, QString>& HotKeys() const { return mHotKeys; }
    void SetHotKey(const QString& key, const QString& command) { mHotKeys[key] = command; }
    void ClearHotKeys() { mHotKeys.clear(); }
    static constexpr const char* HotKeysSubkey = "HotKeys";

    // A cart dropped on a player is cued with this option.
    bool CueOption() const { return mCueOption; }
    void SetCueOption(bool v) { mCueOption = v; }

    // The full audio editor the cart editor hands a cart's audio to: its program path (empty
    // for none), whether it is started with the extra start option, and the start value.
    QString FullEditorPath() const { return mFullEditorPath; }
    void SetFullEditorPath(const QString& v) { mFullEditorPath = v; }
    bool FullEditorStartOption() const { return mFullEditorStartOption; }
    void SetFullEditorStartOption(bool v) { mFullEditorStartOption = v; }
    qint16 FullEditorStartValue() const { return mFullEditorStartValue; }
    void SetFullEditorStartValue(qint16 v) { mFullEditorStartValue = v; }
    // An audio editor installed on this computer (found on the program path), or "".
    static QString FindInstalledEditor();

    // A colour kept as "red,green,blue" text; each component is limited to 0 to 255, and a
    // text that is no colour gives -1.
    static qint32 ColourFromText(const QString& text);

    // The settings store key of a profile's audio settings.
    static QString ProfileKey(const QString& profileName);
    // A profile name is one key name: not empty, no key separators.
    static bool IsUsableProfileName(const QString& profileName);

private:
    template <class T>
    static T value(const std::map<qint32, T>& m, qint32 n, T def)
    {
        auto it = m.find(n);
        return it == m.end() ? def : it->second;
    }

    QString mProfileName;
    qint32 mDebugMode = 0;
    IAudioFormat mDefaultFormat;
    IAudioFormat mRecordingFormat;
    qint32 mNumberPlayers = 4;
    qint16 mPlayerVolume = 100;
    bool mOtherFormatsAllowed = true;
    bool mDoubleHeight = false;
    bool mMatchAudiowallFormat = true;
    bool mAskForAudioFormat = false;
    QString mEditorTempFolder;
    qint32 mBarColumns = 0; // 0: one per player
    std::map<qint32, bool> mAlwaysShown, mShownOnDemand;
    std::map<qint32, qint32> mColour;
    std::map<qint32, QString> mTitle;
    bool mOptionA = false, mOptionC = false, mOptionD = false;
    qint32 mPlayerStart = 0;
    bool mCueOption = false;
    QMap<QString, QString> mHotKeys;
    QString mFullEditorPath;
    bool mFullEditorStartOption = false;
    qint16 mFullEditorStartValue = 0;
};
