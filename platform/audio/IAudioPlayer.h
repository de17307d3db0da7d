#pragma once

#include "platform/audio/IListPlayer.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayLogEntry.h"

#include <QObject>
#include <QString>
#include <memory>

// One cart player of the audio engine. States are the players' command codes: 5 playing,
// 9 paused, 11 cued, 18 idle. Events go out as PlayerEvent with the same codes (18 when a
// play ends, 32 at the intro's end, 61 at the extro, "near end").
class IAudioPlayer : public QObject {
    Q_OBJECT
public:
    enum PlayerState : qint32 { apsPlaying = 5, apsPaused = 9, apsCued = 11, apsIdle = 18 };
    enum PlayerEventCode : qint32 {
        apePlay = 5, apePause = 9, apeCue = 11, apeStop = 18, apeIntroEnd = 32, apeExtro = 61
    };

    using QObject::QObject;
    ~IAudioPlayer() override = default;

    virtual qint32 Number() const = 0;
    virtual qint32 State() const = 0;
    // Plays a PCM WAV file from its start; false (and idle) when it cannot be read.
    virtual bool PlayFile(const QString& path) = 0;
    // Loads a cart's audio (any file FFmpeg decodes) at its start point, ready to play;
    // false, and the player left as it was, when the audio cannot be read. With no item the
    // list's next entry (the one after IndexInPlayer) is cued and becomes the one in the player.
    virtual bool CueItem(std::shared_ptr<IHardDiskItem> item, bool option = false) = 0;
    // Plays what is cued or paused; false when there is nothing.
    virtual bool Play() = 0;
    // Cues the item for a play the user asked for. When its audio is missing or cannot be
    // read the player stays as it was and CartNotPlayed says so.
    bool CueToPlay(const std::shared_ptr<IHardDiskItem>& item)
    {
        if (!item)
            return false;
        if (CueItem(item))
            return true;
        emit CartNotPlayed(item->ItemReference(), item->ItemTitle(), LastCueError());
        return false;
    }
    // Play as the player's key and its Play button give it: what is cued or paused, and a
    // stopped player's item again from its start.
    bool PlayHeldItem()
    {
        if (State() == apsIdle && !CueToPlay(CurrentItem()))
            return false;
        return Play();
    }
    // Why the last CueItem that failed did so: empty when the item holds no audio.
    virtual QString LastCueError() const { return {}; }
    virtual bool Pause() = 0;
    // Lets go of the item held, stopping it first: the player is idle and holds nothing.
    virtual void Unload() = 0;
    // Ends at once (How is accepted for the callers' sake); 0.
    virtual qint32 Stop(qint32 how = 0) = 0;
    // Fades from the position Start over Duration seconds and then stops; a duration of 0
    // or less stops at once.
    virtual bool FadeOut(float start, float duration, qint32 mode = 3) = 0;
    virtual bool Fading() const = 0;
    // After a stream error: plays the item of the last play again from its start; false
    // when there is none or its audio cannot be read.
    virtual bool RetryStream() = 0;
    // Seconds into the item, and its length; 0 while idle.
    virtual double Position() const = 0;
    virtual double Length() const = 0;
    // The player's level, 0 to 100; setting the volume sets the level.
    virtual qint16 Level() const = 0;
    virtual qint16 Volume() const = 0;
    virtual void SetVolume(qint16 volume) = 0;
    // Follows the clock: end of the audio, fades, the timing points. The player's own
    // timer calls it; tests call it after moving the clock.
    virtual void Poll() = 0;

    // The item cued or playing, and the play-log entry of the current (or last) play.
    virtual std::shared_ptr<IHardDiskItem> CurrentItem() const = 0;
    virtual std::shared_ptr<IPlayLogEntry> PlayLogEntry() const = 0;
    // The list of items queued on this player.
    virtual std::shared_ptr<IListPlayer> ListPlayer() const = 0;

    // Flags and details the players bar reads and writes.
    bool PreviewMode() const { return mPreview; }
    void SetPreviewMode(bool v) { mPreview = v; }
    bool KeepLines() const { return mKeepLines; }
    void SetKeepLines(bool v) { mKeepLines = v; }
    bool StopAtHookEnd() const { return mStopAtHookEnd; }
    void SetStopAtHookEnd(bool v) { mStopAtHookEnd = v; }
    qint32 KindCode() const { return mKind; }
    void SetKindCode(qint32 v) { mKind = v; }
    qint32 ClassCode() const { return mClass; }
    void SetClassCode(qint32 v) { mClass = v; }
    // A player holds a list while its list player has entries.
    bool ListMode() const
    {
        const auto list = ListPlayer();
        return list && list->Count() > 0;
    }
    double DetailValue() const { return mDetailValue; }
    QString DetailText() const { return mDetailText; }
    void SetDetails(double value, const QString& text) { mDetailValue = value; mDetailText = text; }

signals:
    void StateChanged(qint32 state);
    void PlayerEvent(qint32 code, float first, float second, const QString& text);
    // A cart asked to play (CueToPlay) that the player could not take; why as LastCueError.
    void CartNotPlayed(const QString& cart, const QString& title, const QString& why);

private:
    bool mPreview = false, mKeepLines = false, mStopAtHookEnd = false;
    qint32 mKind = 0, mClass = 0;
    double mDetailValue = 0;
    QString mDetailText;
};
