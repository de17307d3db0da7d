#pragma once

#include "platform/audio/AudioOutput.h"
#include "platform/audio/IAudioPlayers.h"

#include <QTimer>
#include <vector>

namespace platform {

class EnginePlayer;
class EngineRecorder;

// The audio engine on this computer: one player per player of the audio settings, each on
// the sound card when there is one and on the silent sink otherwise, and a recorder that
// records silence (there is no input device behind it yet).
class AudioEngine : public IAudioPlayers {
    Q_OBJECT
public:
    // "none" in this environment variable keeps every player on the silent sink.
    static constexpr const char* OutputVariable = "BREAKFILL_AUDIO_OUTPUT";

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

private:
    bool mUseDevice = false;
    bool mOpen = true;
    qint16 mListPlayers = 0;
    std::shared_ptr<IAudioSettings> mSettings;
    std::vector<std::shared_ptr<EnginePlayer>> mPlayers;
    std::shared_ptr<EngineRecorder> mRecorder;
};

// One player of the engine.
class EnginePlayer : public IAudioPlayer {
    Q_OBJECT
public:
    EnginePlayer(qint32 number, bool allowDevice);
    qint32 Number() const override { return mNumber; }
    qint32 State() const override;
    bool PlayFile(const QString& path) override;
    qint32 Stop(qint32 how = 0) override;
    double Position() const override;
    double Length() const override { return State() == apsIdle ? 0.0 : mLength; }
    qint16 Level() const override { return mVolume; }
    qint16 Volume() const override { return mVolume; }
    void SetVolume(qint16 volume) override;

private:
    void poll();
    qint32 mNumber;
    qint16 mVolume = 100;
    double mLength = 0;
    bool mWasPlaying = false;
    std::unique_ptr<AudioOutput> mOutput;
    QTimer mPoll;
};

// The recorder: keeps time by platform::Clock and writes that much silence.
class EngineRecorder : public IAudioRecorder {
    Q_OBJECT
public:
    qint32 State() const override { return mRecording ? arsRecording : arsIdle; }
    bool StartRecording(const QString& path) override;
    qint32 Stop(qint32 how) override;
    QString LastFile() const override { return mLastFile; }

private:
    bool mRecording = false;
    QString mPath, mLastFile;
    qint64 mStartMs = 0;
};

} // namespace platform
