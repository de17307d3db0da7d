/*
 * Finds the functions that create sound card output and input in a separately loaded library,
 * unless the environment turns the card off.
 */
#include "platform/audio/SoundDevices.h"

#include "platform/base/OwnLibraries.h"

#include <QByteArray>

namespace platform::SoundDevices {

namespace {

constexpr const char* kWhy = "The sound card cannot be used";

} // namespace

bool Wanted()
{
    return qgetenv(kSoundOutputVariable) != "none";
}

CreateSoundOutputFn Output()
{
    if (!Wanted())
        return nullptr;
    // Looked up once and kept, a null result too, so a failed lookup is not repeated here.
    static const auto fn =
        reinterpret_cast<CreateSoundOutputFn>(OwnLibraryFunction(kSoundDevicesLibrary, kCreateSoundOutputName, kWhy));
    return fn;
}

CreateSoundInputFn Input()
{
    if (!Wanted())
        return nullptr;
    static const auto fn =
        reinterpret_cast<CreateSoundInputFn>(OwnLibraryFunction(kSoundDevicesLibrary, kCreateSoundInputName, kWhy));
    return fn;
}

} // namespace platform::SoundDevices
