#pragma once

#include "platform/audio/AudioInput.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/HotKeyTable.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audio/SoundDevices.h"

#include <QTimer>
#include <vector>

namespace platform {

class EnginePlayer;
class EngineRecorder;

// The audio engine on this computer: one player per player of the audio settings, each on
// the sound card when there is one and on the silent sink otherwise, and a recorder that
// records from the input when there is one and a generated tone otherwise.
class AudioEngine : public IAudioPlayers {
    Q_OBJECT
public:
    // "none" in this environment variable keeps every player on the silent sink.
    static constexpr const char* OutputVariable = kSoundOutputVariable;

    explicit AudioEngine(bool allowDevice = true, QObject* parent = nullptr);
    ~AudioEngine() override;

    void SetAudioSettings(std::shared_ptr<IAudioSettings> settings) override;
    std::shared_ptr<IAudioSettings> AudioSettings() const override { return mSettings; }
    qint16 AutoInitListPlayers() const override { return mListPlayers; }
    void SetAutoInitListPlayers(qint16 count) override { mListPlayers = count; }
    qint32 NumberPlayers() const override { return qint32(mPlayers.size()); }
    std::shared_ptr<IAudioPlayer> Player(qint32 number) const override;
    std::shared_ptr<IAudioRecorder> Recorder() const override;
    qint32 CompleteInitialisation() override;
    void Close() override;
    bool IsOpen() const override { return mOpen; }
    bool HasOutputDevice() const override { return mUseDevice; }
    bool IsCartInPlayer(const QString& cart) const override;
    bool PlayItem(std::shared_ptr<IHardDiskItem> item, qint32 mode = 0, qint32 flag = 0) override;
    void CheckKeyCommand(qint16 keyCode, qint16 shift, std::shared_ptr<IHardDiskItem> item, bool& passOn) override;
    bool IsHotKey(qint16 keyCode, qint16 shift) const override;
    // The hot keys in force: the defaults with the audio settings' entries over them.
    const HotKeyTable& HotKeys() const;

private:
    bool allowed(qint32 player, qint32 command);
    void playerKey(const HotKeyTable::tyCommand& command);
    void playCart(std::shared_ptr<IHardDiskItem> item);
    // The first idle player cues and plays the item; with AskFirst the hot-key check may refuse it.
    bool playInIdlePlayer(const std::shared_ptr<IHardDiskItem>& item, bool askFirst);
    void recorderKey(HotKeyTable::enHotKeyCommand command);

    bool mUseDevice = false;
    bool mOpen = true;
    qint16 mListPlayers = 0;
    std::shared_ptr<IAudioSettings> mSettings;
    std::vector<std::shared_ptr<EnginePlayer>> mPlayers;
    std::shared_ptr<EngineRecorder> mRecorder;
    // Built again whenever the settings' entries change.
    mutable HotKeyTable mHotKeys = HotKeyTable::Defaults();
    mutable QMap<QString, QString> mHotKeySource;
};

// One player of the engine. Positions run from the output: the sound card's count of
// samples played, or the silent sink's clock.
class EnginePlayer : public IAudioPlayer {
    Q_OBJECT
public:
    EnginePlayer(qint32 number, bool allowDevice);
    qint32 Number() const override { return mNumber; }
    // Idle as soon as the output has run out; the stop event follows at the next poll.
    qint32 State() const override
    {
        return mState == apsPlaying && !mOutput->IsActive() ? qint32(apsIdle) : mState;
    }
    bool PlayFile(const QString& path) override;
    bool CueItem(std::shared_ptr<IHardDiskItem> item, bool option = false) override;
    bool Play() override;
    bool Pause() override;
    qint32 Stop(qint32 how = 0) override;
    void Unload() override;
    bool FadeOut(float start, float duration, qint32 mode = 3) override;
    bool Fading() const override { return mFading; }
    bool RetryStream() override;
    double Position() const override;
    double Length() const override { return mState == apsIdle ? 0.0 : mEnd - mStart; }
    qint16 Level() const override { return mVolume; }
    qint16 Volume() const override { return mVolume; }
    void SetVolume(qint16 volume) override;
    void Poll() override;
    std::shared_ptr<IHardDiskItem> CurrentItem() const override { return mItem; }
    std::shared_ptr<IPlayLogEntry> PlayLogEntry() const override { return mEntry; }
    std::shared_ptr<IListPlayer> ListPlayer() const override { return mList; }
    QString LastCueError() const override { return mLastCueError; }

private:
    void setState(qint32 state);
    void raiseEvent(qint32 code);
    void stopAt(double reached);
    bool startOutput();
    // Seconds into the audio the output has reached.
    double outputPosition() const;

    qint32 mNumber;
    qint32 mState = apsIdle;
    qint16 mVolume = 100;
    PcmWave mWave;
    std::shared_ptr<IHardDiskItem> mItem;
    std::shared_ptr<IPlayLogEntry> mEntry;
    double mStart = 0, mEnd = 0;   // the part of the audio to play
    double mResume = 0;            // where the output was started from
    double mIntroEnd = 0, mExtro = 0;
    bool mIntroEndSent = false, mExtroSent = false;
    bool mFading = false;
    double mFadeFrom = 0, mFadeTo = 0;
    std::unique_ptr<AudioOutput> mOutput;
    std::shared_ptr<IListPlayer> mList;
    QTimer mPoll;
    QString mLastCueError;
};

// The recorder: keeps time by platform::Clock and takes its samples from the input.
class EngineRecorder : public IAudioRecorder {
    Q_OBJECT
public:
    explicit EngineRecorder(bool allowDevice) : mAllowDevice(allowDevice) {}
    qint32 State() const override { return mState; }
    bool StartRecording(const QString& path) override;
    qint32 Stop(qint32 how) override;
    QString LastFile() const override { return mLastFile; }
    bool ArmRecorder(std::shared_ptr<IHardDiskItem> item, const IAudioFormat& format, qint16 levelTrigger,
                     qint32 option, const QString& user) override;
    bool StartRequest(qint32 mode) override;
    qint32 StopRecording(qint32 how) override;
    std::shared_ptr<IHardDiskItem> Item() const override { return mItem; }
    // While recording (or paused) the length recorded so far.
    float RecordedLength() const override;
    QDateTime RecordedAt() const override { return mStartedAt; }
    qint16 LevelTrigger() const override { return mLevelTrigger; }
    qint32 RecordKind() const override { return mItem ? 0 : 1; }
    qint32 TransportB() override;
    qint32 TransportC() override;

private:
    bool begin(const QString& path, qint32 rate, qint16 channels);
    qint32 finish(qint32 how);
    // Milliseconds recorded so far, the paused time left out.
    qint64 recordedMs() const;

    bool mAllowDevice;
    qint32 mState = arsIdle;
    QString mPath, mLastFile;
    qint64 mStartMs = 0;
    qint64 mPausedMs = 0, mPausedAt = 0;
    QDateTime mStartedAt;
    float mLength = 0;
    qint16 mLevelTrigger = 0;
    IAudioFormat mFormat;
    std::shared_ptr<IHardDiskItem> mItem;
    std::unique_ptr<AudioInput> mInput;
};

} // namespace platform
