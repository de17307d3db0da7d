#pragma once

#include "platform/audioedit/IAudioEditor.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace platform {

class PcmPlayback;

// The editor control's transport: plays the document's frames through the audio engine's
// output (the sound card where there is one, the clocked silent sink otherwise) and moves
// the editor's play position as the output goes. Play always starts from the editor's play
// position, so a caller seeks by setting the position and playing again.
class AudioEditorTransport : public QObject {
    Q_OBJECT
public:
    enum enEditorState : qint32 { esStopped = 0, esPlaying = 1, esRecording = 2, esPaused = 5 };
    // 1 the selection (to its end), 2 through to the end of the audio, 3 the selection looped
    // (the whole audio without one); 0 plays in the last mode asked for.
    enum enPlayMode : qint32 { pmDefault = 0, pmSelection = 1, pmThrough = 2, pmLoop = 3 };

    explicit AudioEditorTransport(IAudioEditor& editor, bool allowDevice = true, QObject* parent = nullptr);
    ~AudioEditorTransport() override;

    // Follows the output first, so a play that has run out reads as stopped.
    qint32 EditorState();
    qint32 PlayMode() const { return mMode; }
    // The play position after following the output.
    qint64 PlayPosition();

    // From the play position; false (and stopped) with nothing left to play.
    bool Play(qint32 mode = pmDefault);
    bool Pause();
    // Goes on from where the pause left the position; false unless paused.
    bool Resume();
    // Ends playing and recording; the position stays where the playing had got to.
    void Stop();
    // The recorder marks the control as recording (and Stop ends it).
    void SetRecording(bool on);

    // Moves the play position on by the output's progress: the end of the range stops, a loop
    // starts again at its start. A timer calls it while playing; tests call it after moving
    // the clock.
    void Poll();

signals:
    void StateChanged(qint32 state);
    void PositionChanged(qint64 sample);
    // The peaks of what was played since the last report, per channel, 90 for full scale
    // (a mono audio reports the same level twice).
    void LevelsChanged(qint32 left, qint32 right);

private:
    void setState(qint32 state);
    void reportLevels(qint64 from, qint64 to);
    bool startLeg(qint64 from);
    // Where the played range ends and (for a loop) starts again.
    void range(qint64 from, qint64& loopStart, qint64& end) const;

    IAudioEditor& mEditor;
    std::unique_ptr<PcmPlayback> mPlayback;
    QTimer mTimer;
    bool mPolling = false;
    qint32 mState = esStopped;
    qint32 mMode = pmThrough;
    qint64 mLoopStart = 0, mEnd = 0;
};

} // namespace platform
