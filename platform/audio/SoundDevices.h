#pragma once
// The sound card's output and input live in a library of their own (on Qt Multimedia, which
// brings the sound server's libraries), loaded when the program first asks for a card: a run
// that plays nothing aloud (an unattended run, a computer without a card) never loads it.
#include "platform/audio/AudioInput.h"
#include "platform/audio/AudioOutput.h"

namespace platform {

constexpr const char* kSoundDevicesLibrary = "libbfp_sound_devices.so";

// What the library gives, by these names: a new output or input on the default card, or null
// when there is no such card.
using CreateSoundOutputFn = AudioOutput* (*)();
using CreateSoundInputFn = AudioInput* (*)();
constexpr const char* kCreateSoundOutputName = "bfCreateSoundOutput";
constexpr const char* kCreateSoundInputName = "bfCreateSoundInput";

// "none" in this environment variable asks for no sound card at all: nothing plays aloud or
// records from a card, and neither the library nor the sound server is touched.
constexpr const char* kSoundOutputVariable = "BREAKFILL_AUDIO_OUTPUT";

namespace SoundDevices {
// Whether the environment leaves the card to be used.
bool Wanted();
// Null when no card is wanted, or when the library cannot be loaded (said once on standard
// error): the program then plays silently and records the generated tone, as on a computer
// without a card.
CreateSoundOutputFn Output();
CreateSoundInputFn Input();
} // namespace SoundDevices

} // namespace platform
