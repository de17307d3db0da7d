#pragma once

#include "platform/playout/IPlayLogEntry.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class IAudioFormat;
namespace platform {
class IPeakFileScanner;
}

// Quick recording into a personal cart, and the details of a play that go into the play
// log. The other half of AudioPlayer_FN (the players' start and stop) is the shell's.
namespace AudioPlayer_FN {

// Picks the first free personal cart when CartReference is not a cart (and writes it back),
// asks before overwriting, and arms and starts the recorder. True when recording.
bool QuickRecord(QString& CartReference, const QString& Title, qint32 RecorderOption, bool SkipLevelTrigger);
// Prepares the cart as a red "Recording" item and arms and starts the recorder; False,
// silently, for every failed condition (the cart is then left clear).
bool PrepareRecordCart(const QString& CartReference, const IAudioFormat& Format, qint16 LevelTrigger,
                       qint32 RecorderOption, qint32 StartMode, const QString& Title);
// The recorder's events 11 (started), 18 (ended) and 91 (stop asked for); a saved recording's
// peak file is built by the scanner when one is given (raising its events). A recording whose
// cart cannot be saved is shown to the user and gives False.
bool HandleRecorderEvent(qint32 EventCode, const QString& CartReference, float Length,
                         platform::IPeakFileScanner* PeakScanner = nullptr);
// Fills the computer, system, user, hardware lines and hook length of a play.
void ProcessPlayerItem(const std::shared_ptr<IPlayLogEntry>& Entry);
// Sets a player's two details when either differs.
void SetPlayerDetails(qint16 PlayerNumber, double Value, const QString& Text);

// The hardware-line set of a play: 38 characters, line n in bit (n-1) mod 8 of character
// (n-1) div 8 + 1.
QString HardwareLineSet();

} // namespace AudioPlayer_FN
