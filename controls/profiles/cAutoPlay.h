#pragma once

#include <QObject>
#include <QString>

// Times one AutoPlay item: a cart that must start so that it ends exactly on the next full
// hour. Has no timer of its own: whoever holds it (the clock strip every 100 ms, or the
// host) calls Check, which reads the one clock and raises the event that is due.
class cAutoPlay : public QObject {
    Q_OBJECT
public:
    static constexpr const char* CaptionPrefix = "AP: ";

    explicit cAutoPlay(QObject* parent = nullptr);

    QString Reference() const { return mReference; }
    // The caption as shown, with "AP: " in front.
    QString Caption() const { return mCaption; }
    float Length() const { return mLength; }

    float CueTime() const { return mCueTime; }
    void SetCueTime(float value);
    float NearEndTime() const { return mNearEndTime; }
    void SetNearEndTime(float value);

    bool PlayRaised() const { return mPlayRaised; }
    bool CueRaised() const { return mCueRaised; }
    bool NearEndRaised() const { return mNearEndRaised; }

    void ClearItem();
    // An empty reference is ignored: the current item stays.
    void SetItem(const QString& Reference, const QString& Caption, float Length);
    // Compares the time with the item and raises the event that is due.
    void Check();

    // Seconds left in the current hour of the one clock, with fractions.
    static float RemainingSecondsOfHour();

signals:
    void Changed(const QString& Reference, const QString& Caption, float Length);
    void Play(const QString& Reference);
    void NearEnd(const QString& Reference);
    void Cue(const QString& Reference);

private:
    void resetItem();
    template <typename Raise> void raise(Raise&& raise);

    QString mReference;
    QString mCaption;
    float mLength = 0;
    float mCueTime = 5;
    float mNearEndTime = 1;
    bool mPlayRaised = false;
    bool mCueRaised = false;
    bool mNearEndRaised = false;
};
