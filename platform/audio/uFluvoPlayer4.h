#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace platform {

class PcmFrameSource;
class PcmPlayback;

// The cart editor's preview player: one audio file, played through the engine's output (the
// sound card where there is one, the clocked silent sink otherwise), with seeking, a play
// range and a loop. The audio is read from the file as it plays, so a long cart costs no
// memory. States: 5 playing, 9 paused, 11 loaded and stopped, 18 nothing loaded.
class uFluvoPlayer4 : public QObject {
    Q_OBJECT
public:
    enum enState : qint32 { fpPlaying = 5, fpPaused = 9, fpStopped = 11, fpNoFile = 18 };

    explicit uFluvoPlayer4(bool allowDevice = true, QObject* parent = nullptr);
    ~uFluvoPlayer4() override;

    // Loads a file (any that FFmpeg decodes), stopped at its start; false, and nothing
    // loaded, when it cannot be read.
    bool OpenFile(const QString& fileName);
    void Close();
    QString FileName() const { return mFileName; }

    // Follow the output first, so a play that has run out reads as ended.
    qint32 State();
    float Position();
    float Length() const;
    // Clamped to the audio; a playing player plays on from there.
    void Seek(float seconds);

    bool Play();
    bool Pause();
    // Stopped where it stands, ready to play again.
    void Stop();

    // The play range (the cart's start and end points): a play from outside it starts at its
    // start and it ends at its end. An end of 0 or less, or beyond the audio, is the audio's end.
    float StartPoint() const { return mStartPoint; }
    void SetStartPoint(float seconds);
    float EndPoint() const { return mEndPoint; }
    void SetEndPoint(float seconds);

    // The loop: after LoopEnd the play goes back to LoopStart, LoopCount times (0: for ever).
    float LoopStart() const { return mLoopStart; }
    void SetLoopStart(float seconds);
    float LoopEnd() const { return mLoopEnd; }
    void SetLoopEnd(float seconds);
    qint16 LoopCount() const { return mLoopCount; }
    void SetLoopCount(qint16 count) { mLoopCount = count; }
    bool Looping() const { return mLooping; }
    void SetLooping(bool on) { mLooping = on; }

    // Follows the output: loops, the end of the audio, the position and level events. The
    // player's timer calls it while playing; tests call it after moving the clock.
    void Poll();

signals:
    void StateChanged(qint32 state);
    void AudioLoaded();
    void AudioClosed();
    void AudioEnded();
    void PositionTick();
    // Peak levels of the audio at the position, 0 to 100 per channel.
    void Level(qint16 left, qint16 right);

private:
    void setState(qint32 state);
    bool startFrom(qint64 frame);
    qint64 frames() const;
    qint64 reached() const;
    qint64 toFrame(float seconds) const;
    qint64 rangeStart() const;
    qint64 rangeEnd() const;
    void levels(qint64 at);

    std::unique_ptr<PcmPlayback> mPlayback;
    QTimer mTimer;
    bool mPolling = false;
    std::shared_ptr<PcmFrameSource> mSource;
    float mStartPoint = 0, mEndPoint = 0;
    QString mFileName;
    qint32 mState = fpNoFile;
    qint64 mPosition = 0; // while not playing
    float mLoopStart = 0, mLoopEnd = 0;
    qint16 mLoopCount = 0;
    bool mLooping = false;
    qint32 mLoopsDone = 0;
};

} // namespace platform
