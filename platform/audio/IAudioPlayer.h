#pragma once

#include <QObject>
#include <QString>

// One cart player of the audio engine. State 18 is idle; anything else is busy.
class IAudioPlayer : public QObject {
    Q_OBJECT
public:
    enum PlayerState : qint32 { apsPlaying = 1, apsPaused = 2, apsIdle = 18 };

    using QObject::QObject;
    ~IAudioPlayer() override = default;

    virtual qint32 Number() const = 0;
    virtual qint32 State() const = 0;
    // Plays a PCM WAV file from its start; false (and idle) when it cannot be read.
    virtual bool PlayFile(const QString& path) = 0;
    // Stops at once (How is accepted for the callers' sake); 0.
    virtual qint32 Stop(qint32 how = 0) = 0;
    // Seconds into the item, and its length; 0 while idle.
    virtual double Position() const = 0;
    virtual double Length() const = 0;
    // The player's level, 0 to 100; setting the volume sets the level.
    virtual qint16 Level() const = 0;
    virtual qint16 Volume() const = 0;
    virtual void SetVolume(qint16 volume) = 0;

signals:
    void StateChanged(qint32 state);
};
