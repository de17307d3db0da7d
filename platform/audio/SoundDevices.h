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

namespace SoundDevices {
// Null when the library cannot be loaded (said once on standard error): the program then
// plays silently and records the generated tone, as on a computer without a card.
CreateSoundOutputFn Output();
CreateSoundInputFn Input();
} // namespace SoundDevices

} // namespace platform
