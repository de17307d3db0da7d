#pragma once

#include "platform/audio/IAudioPlayer.h"
#include "platform/audio/IAudioRecorder.h"
#include "platform/playout/IHardDiskItem.h"

#include <QObject>
#include <memory>

class IAudioSettings;

// The audio engine's players object: every cart player and the recorder of the program.
// Attaching the audio settings makes their number of players.
class IAudioPlayers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IAudioPlayers() override = default;

    virtual void SetAudioSettings(std::shared_ptr<IAudioSettings> settings) = 0;
    virtual std::shared_ptr<IAudioSettings> AudioSettings() const = 0;
    // The number of list players made when the engine completes its set-up.
    virtual qint16 AutoInitListPlayers() const = 0;
    virtual void SetAutoInitListPlayers(qint16 count) = 0;

    virtual qint32 NumberPlayers() const = 0;
    // Player 1 to NumberPlayers; nothing for another number.
    virtual std::shared_ptr<IAudioPlayer> Player(qint32 number) const = 0;
    virtual std::shared_ptr<IAudioRecorder> Recorder() const = 0;
    // Completes the set-up once the settings are attached; 0 when done.
    virtual qint32 CompleteInitialisation() = 0;
    // Stops everything and lets the output go; later calls do nothing.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // True when a sound card plays the output; false when a silent sink keeps time.
    virtual bool HasOutputDevice() const = 0;
    // Whether a player holds the cart (cued, playing or paused).
    virtual bool IsCartInPlayer(const QString& cart) const = 0;
    // Plays the cart in the first idle player, when CheckPlayerKeyCommand allows it there, as
    // a window's Play command asks; false when no player took it. Mode and Flag are accepted
    // as callers pass them.
    virtual bool PlayItem(std::shared_ptr<IHardDiskItem> item, qint32 mode = 0, qint32 flag = 0) = 0;

    // The hot keys (key code and shift state as Windows gives them: 1 Shift, 2 Ctrl, 4 Alt).
    // A key of the table is carried out and PassOn set False, so the window does nothing
    // more with it; PassOn is True for any other key. Item is the cart of the window's cart
    // box (or nothing), for the key that plays it. A player's command is carried out only
    // when CheckPlayerKeyCommand leaves it allowed.
    virtual void CheckKeyCommand(qint16 keyCode, qint16 shift, std::shared_ptr<IHardDiskItem> item, bool& passOn) = 0;
    // Whether the key is one of the table's (nothing is carried out).
    virtual bool IsHotKey(qint16 keyCode, qint16 shift) const = 0;

signals:
    // Before a player obeys a hot key's command (5 play, 9 pause, 11 cue, 18 stop): Allow
    // comes in True, and the player obeys only when it is still True. Connect directly.
    void CheckPlayerKeyCommand(qint32 player, qint32 command, bool& allow);
    // A player's event (see IAudioPlayer) with its player number, and the recorder's.
    void PlayerEvent(qint32 player, qint32 code, float first, float second, const QString& text);
    void RecorderEvent(qint32 code, const QString& cart, float length);
    // A cart a window asked to play (PlayItem, the play-cart key), or a player's held cart
    // played again by its Play button or key, that was not taken as its audio is missing or
    // cannot be read; the players stay as they were. Why is empty when the cart holds no
    // audio, otherwise what reading its audio said.
    void CartNotPlayed(const QString& cart, const QString& title, const QString& why);
};
