#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class IAudioPlayers;

// The audio engine's start and stop: the program-wide players object Globals().gPlayers.
namespace AudioPlayer_FN {

// Creates the players object with the program's audio settings and sets every player's
// volume from them; ListPlayers above 0 sets the number of list players. True when ready.
// SoundOutput false keeps the engine off the sound card (a run that plays nothing).
bool InitialiseAudio(qint16 ListPlayers, bool SoundOutput = true);
// Stops what still plays or records, gives each player its level from before start-up
// back, closes and releases the players object. Always True; safe when never started.
bool TerminateAudio();

// What makes the players object; the engine on this computer unless a test sets another.
// A maker that throws or gives nothing sends start-up to the silent engine.
using PlayersMaker = std::function<std::shared_ptr<IAudioPlayers>()>;
void SetPlayersMaker(PlayersMaker maker);
// The note for the status panel when the players run on the silent engine because they
// could not be made; empty otherwise.
QString StartupNote();

// What the user is told when a cart asked to play was not taken: why is empty when the
// cart holds no audio, else what reading its audio said.
QString CartNotPlayedText(const QString& cart, const QString& title, const QString& why);
void SayCartNotPlayed(const QString& cart, const QString& title, const QString& why);

// Each player's level found at start-up, indexed by player number (entry 0 unused).
const std::vector<qint16>& PlayerVolumes();

} // namespace AudioPlayer_FN

using AudioPlayer_FN::InitialiseAudio;
using AudioPlayer_FN::TerminateAudio;
