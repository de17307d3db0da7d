#pragma once

#include <QObject>
#include <QString>

// The recorder of the audio engine. State 18 is idle.
class IAudioRecorder : public QObject {
    Q_OBJECT
public:
    enum RecorderState : qint32 { arsRecording = 3, arsIdle = 18 };
    // Stop values: 2 ends the recording and keeps what was recorded.
    enum StopValue : qint32 { arsStopDiscard = 0, arsStopKeep = 2 };

    using QObject::QObject;
    ~IAudioRecorder() override = default;

    virtual qint32 State() const = 0;
    // Starts recording into a new PCM WAV file; false when busy or the path is empty.
    virtual bool StartRecording(const QString& path) = 0;
    // Ends a recording; with 2 the file is written, otherwise nothing is kept. 0 when done.
    virtual qint32 Stop(qint32 how) = 0;
    // The file of the last recording kept; empty when none.
    virtual QString LastFile() const = 0;

signals:
    void StateChanged(qint32 state);
};
