#pragma once

#include <QString>
#include <QtGlobal>

class IAudioCallback;

// The move and copy window's state and its OK: the checks, the question, the move or copy
// through the playout audio object and the report to the callback. Nothing happens
// without a choice of Move or Copy, and a second OK while one runs is turned away.
class cMoveCopyCartModel {
public:
    enum enChoice { mcNone, mcMove, mcCopy };
    enum enOutcome { mcoDone, mcoRefused, mcoNoChoice, mcoBusy, mcoFailed };

    // Set by the opener.
    IAudioCallback* NotifyCallback = nullptr;
    bool NotifyDestinationOnly = false;
    bool SkipConfirmation = false;

    bool MoveMode() const { return mMoveMode; }
    void SetMoveMode(bool move);
    enChoice Choice() const { return mChoice; }
    void SetChoice(enChoice c) { mChoice = c; }

    QString Source;
    QString Destination;

    // Whether the two options may be chosen for the destination shown.
    bool CopyEnabled() const;
    bool MoveEnabled() const;
    // The next empty cart after the destination, and the user's next free personal cart;
    // the destination is changed when one is found.
    bool FindNextEmptyCart();
    bool FindNextPersonal();

    // OK: the outcome; Tag holds the destination after success.
    enOutcome Carry();
    bool Busy() const { return mBusy; }
    QString Tag;

    // The three opener settings are cleared whenever the window closes.
    void ClearOpenerSettings();

    // A waveform's drawing colour from the renderer's factors, each component limited to 255.
    static qint32 WaveformColour(float red, float green, float blue);

private:
    enOutcome carry();
    bool mMoveMode = false;
    enChoice mChoice = mcNone;
    bool mBusy = false;
};
