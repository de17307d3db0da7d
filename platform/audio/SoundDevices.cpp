#include "platform/audio/SoundDevices.h"

#include "platform/base/OwnLibraries.h"

namespace platform::SoundDevices {

namespace {

constexpr const char* kWhy = "The sound card cannot be used";

} // namespace

CreateSoundOutputFn Output()
{
    static const auto fn =
        reinterpret_cast<CreateSoundOutputFn>(OwnLibraryFunction(kSoundDevicesLibrary, kCreateSoundOutputName, kWhy));
    return fn;
}

CreateSoundInputFn Input()
{
    static const auto fn =
        reinterpret_cast<CreateSoundInputFn>(OwnLibraryFunction(kSoundDevicesLibrary, kCreateSoundInputName, kWhy));
    return fn;
}

} // namespace platform::SoundDevices
