#include "platform/audio/SoundDevices.h"

#include "platform/base/OwnLibraries.h"

#include <QLibrary>
#include <cstdio>

namespace platform::SoundDevices {

namespace {

// Loaded once and kept loaded: the objects it makes live on its code.
QFunctionPointer resolve(const char* name)
{
    static QLibrary* const library = [] {
        auto* l = new QLibrary(OwnLibraryPath(kSoundDevicesLibrary));
        if (!l->load())
            std::fprintf(stderr, "The sound card cannot be used: %s\n", qPrintable(l->errorString()));
        return l;
    }();
    return library->isLoaded() ? library->resolve(name) : nullptr;
}

} // namespace

CreateSoundOutputFn Output()
{
    static const auto fn = reinterpret_cast<CreateSoundOutputFn>(resolve(kCreateSoundOutputName));
    return fn;
}

CreateSoundInputFn Input()
{
    static const auto fn = reinterpret_cast<CreateSoundInputFn>(resolve(kCreateSoundInputName));
    return fn;
}

} // namespace platform::SoundDevices
