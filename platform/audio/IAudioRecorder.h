#pragma once

#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IHardDiskItem.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

// The recorder of the audio engine. State 18 is idle. It records from the computer's input
// where one exists and from a generated tone otherwise.
class IAudioRecorder : public QObject {
    Q_OBJECT
public:
    enum RecorderState : qint32 { arsArmed = 11, arsRecording = 3, arsPaused = 9, arsIdle = 18 };
    // Stop values: 2 ends the recording and keeps what was recorded.
    enum StopValue : qint32 { arsStopDiscard = 0, arsStopKeep = 2 };
    // Events: 11 started, 18 ended, 91 a stop was asked for.
    enum RecorderEventCode : qint32 { areStarted = 11, areStopped = 18, areStopRequest = 91 };

    using QObject::QObject;
    ~IAudioRecorder() override = default;

    virtual qint32 State() const = 0;
    // Starts recording into a new PCM WAV file; false when busy or the path is empty.
    virtual bool StartRecording(const QString& path) = 0;
    // Ends a recording; with 2 the file is written, otherwise nothing is kept. 0 when done.
    virtual qint32 Stop(qint32 how) = 0;
    // The file of the last recording kept; empty when none.
    virtual QString LastFile() const = 0;

    // Readies a recording into the item's audio file in the format; false when busy, the
    // item has no file name or the format is not one the recorder takes.
    virtual bool ArmRecorder(std::shared_ptr<IHardDiskItem> item, const IAudioFormat& format, qint16 levelTrigger,
                             qint32 option, const QString& user) = 0;
    // Starts an armed recording (event 11); false when not armed.
    virtual bool StartRequest(qint32 mode) = 0;
    // Ends the recording (event 18 with the length); with 2 what was recorded is kept.
    virtual qint32 StopRecording(qint32 how) = 0;
    // The item of the current or last recording, its length in seconds (so far, while it
    // records) and start time.
    virtual std::shared_ptr<IHardDiskItem> Item() const = 0;
    virtual float RecordedLength() const = 0;
    virtual QDateTime RecordedAt() const = 0;
    virtual qint16 LevelTrigger() const = 0;
    // 1 for a recording that is not written as a cart's audio.
    virtual qint32 RecordKind() const = 0;

    // The recorder's two further buttons. B pauses a running recording and resumes a paused
    // one (the paused time is not recorded); C cancels the recording, armed or running, and
    // keeps nothing (a cart's recording then ends with the length 0). 0 when something was
    // done, 1 when there was nothing to do.
    virtual qint32 TransportB() = 0;
    virtual qint32 TransportC() = 0;

signals:
    void StateChanged(qint32 state);
    void RecorderEvent(qint32 code, const QString& cart, float length);
    // The record hot key while nothing is armed or recording: the recorder's host starts a
    // recording as its Record button would.
    void RecordRequested();
};
