/*
 * Calls the libVMAudio4.so convertor through function pointers that are looked up at run time, so
 * the program can start without the library. The wrappers at the end get their pointer from
 * resolve, which loads the library if needed and keeps the pointer in the one shared Binding.
 * SetLibraryFolder empties that Binding, and the next call binds again from the new folder. When
 * binding fails, the wrapper returns NotBound and the reason stays in Binding::error, where
 * Available picks it up.
 */
#include "breakfill/audio_files/VMAudio4Library.h"

#include "platform/base/OwnLibraries.h"
#include "platform/playout/FfmpegLog.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

namespace VMAudio4Library {

namespace {
using CreateFn = int32_t (*)();
using ConvertFn = int32_t (*)(int16_t, const char*, const char*, int16_t, int32_t, int16_t, int16_t);
using StateFn = int32_t (*)(int16_t, int32_t*);
using ProgressFn = int32_t (*)(int16_t, double*);
using CloseFn = int32_t (*)(int16_t);
using LengthFn = int32_t (*)(const char*, float*);

// One instance serves the whole process; resolve and SetLibraryFolder change it under lock.
struct Binding {
    QMutex lock;
    QString folder;
    std::unique_ptr<QLibrary> lib;
    QString error;
    CreateFn create = nullptr;
    ConvertFn convert = nullptr;
    StateFn state = nullptr;
    ProgressFn progress = nullptr;
    CloseFn close = nullptr;
    LengthFn length = nullptr;
};
Binding& binding()
{
    static Binding b;
    return b;
}

QString ownFolder()
{
    return platform::OwnLibraryFolder("libVMAudio4.so");
}

// Loads the library on first use; each function is looked up by its name when first needed.
template <typename Fn>
Fn resolve(Fn Binding::*slot, const char* name)
{
    Binding& b = binding();
    QMutexLocker l(&b.lock);
    if (b.*slot) return b.*slot;
    if (!b.lib) {
        // The convertor reads files through FFmpeg in this process: its notes go to the trace.
        platform::RouteFfmpegLog();
        // LibraryPath runs while the lock is held here. QMutex is not recursive, so LibraryPath
        // must not take the lock itself.
        auto lib = std::make_unique<QLibrary>(LibraryPath());
        // On failure b.lib stays empty, so the next call tries to load again.
        if (!lib->load()) {
            b.error = lib->errorString();
            return nullptr;
        }
        b.lib = std::move(lib);
    }
    b.*slot = reinterpret_cast<Fn>(b.lib->resolve(name));
    if (!(b.*slot)) b.error = QString("VMAudio4 has no function %1").arg(name);
    return b.*slot;
}
} // namespace

void SetLibraryFolder(const QString& folder)
{
    Binding& b = binding();
    QMutexLocker l(&b.lock);
    b.folder = folder;
    // A new folder binds afresh; the old library stays loaded (its code may still run).
    b.lib.reset(); // QLibrary leaves the code loaded
    // Without clearing these, resolve would go on handing out functions of the old library.
    b.create = nullptr; b.convert = nullptr; b.state = nullptr;
    b.progress = nullptr; b.close = nullptr; b.length = nullptr;
    b.error.clear();
}

QString LibraryPath()
{
    const QString folder = binding().folder.isEmpty() ? ownFolder() : binding().folder;
    return QDir(folder).filePath("libVMAudio4.so");
}

bool Available(QString* why)
{
    // The chain stops at the first function that cannot be bound, so the error is about that one.
    const bool ok = resolve(&Binding::create, "CreateConvertor") && resolve(&Binding::convert, "ConvertFile") &&
                    resolve(&Binding::state, "GetState") && resolve(&Binding::progress, "GetProgress") &&
                    resolve(&Binding::close, "CloseConvertor") && resolve(&Binding::length, "GetAudioLength");
    if (!ok && why) *why = binding().error;
    return ok;
}

// Paths go over as UTF-8, which the library decodes.
qint32 CreateConvertor()
{
    auto f = resolve(&Binding::create, "CreateConvertor");
    return f ? f() : NotBound;
}
qint32 ConvertFile(qint16 handle, const QString& source, const QString& dest, qint16 format, qint32 sampleRate,
                   qint16 bits, qint16 channels)
{
    auto f = resolve(&Binding::convert, "ConvertFile");
    // The temporary UTF-8 arrays live until the end of this full expression, so the pointers hold
    // for the call and no longer.
    return f ? f(handle, source.toUtf8().constData(), dest.toUtf8().constData(), format, sampleRate, bits, channels)
             : NotBound;
}
qint32 GetState(qint16 handle, qint32& state)
{
    auto f = resolve(&Binding::state, "GetState");
    // state is written even when nothing is bound, and is then 0.
    int32_t s = 0;
    const qint32 rc = f ? f(handle, &s) : NotBound;
    state = s;
    return rc;
}
qint32 GetProgress(qint16 handle, double& percent)
{
    auto f = resolve(&Binding::progress, "GetProgress");
    return f ? f(handle, &percent) : NotBound;
}
qint32 CloseConvertor(qint16 handle)
{
    auto f = resolve(&Binding::close, "CloseConvertor");
    return f ? f(handle) : NotBound;
}
qint32 GetAudioLength(const QString& path, float& seconds)
{
    auto f = resolve(&Binding::length, "GetAudioLength");
    return f ? f(path.toUtf8().constData(), &seconds) : NotBound;
}

} // namespace VMAudio4Library
