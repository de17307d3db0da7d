// The exported functions and the table of convertors behind the handles 1 to 100.
#include "convertor/VMAudio4.h"

#include "convertor/AudioDecoder.h"
#include "convertor/Convertor.h"
#include "convertor/ResultCodes.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

extern "C" {
#include <libavutil/log.h>
}

using namespace vmaudio4;

namespace {

class ConvertorTable {
public:
    // The library writes no trace; FFmpeg would otherwise print its warnings to stderr.
    ConvertorTable() { av_log_set_level(AV_LOG_QUIET); }

    // Runs when the library is unloaded (or the process ends): every running conversion is
    // told to stop and waited for, so no worker outlives the code it runs.
    ~ConvertorTable() { CloseAllConvertors(); }

    int32_t Create()
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) {
                try {
                    slots_[i] = std::make_shared<VMAudio4>();
                } catch (const std::bad_alloc&) {
                    return kNoConvertor;
                }
                return static_cast<int32_t>(i + 1);
            }
        }
        return kNoConvertor;
    }

    // Calls f with the handle's convertor; kBadHandle when there is none. The lock is not held
    // during f, so a conversion's start-up wait does not hold up the other handles.
    template <typename F>
    int32_t With(int16_t handle, F f)
    {
        const auto index = static_cast<uint16_t>(handle - 1);
        std::shared_ptr<VMAudio4> convertor;
        {
            std::lock_guard lock(mutex_);
            if (index > 99 || !slots_[index])
                return kBadHandle;
            convertor = slots_[index];
        }
        return f(*convertor);
    }

    int32_t Close(int16_t handle)
    {
        const auto index = static_cast<uint16_t>(handle - 1);
        std::shared_ptr<VMAudio4> convertor;
        {
            std::lock_guard lock(mutex_);
            if (index > 99 || !slots_[index])
                return kBadHandle;
            convertor = std::move(slots_[index]);
        }
        // The conversion is let finish, its WAV complete, before the handle goes. Waited for
        // outside the lock, so the other handles stay usable meanwhile.
        return convertor->ShutdownConversion();
    }

    void CloseAllConvertors()
    {
        std::array<std::shared_ptr<VMAudio4>, 100> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(slots_);
        }
        for (auto& c : all) {
            if (c)
                c->ShutdownConversion(true);
        }
    }

private:
    std::mutex mutex_;
    std::array<std::shared_ptr<VMAudio4>, 100> slots_;
};

ConvertorTable gTable;

bool ValidRate(int32_t rate)
{
    return rate == 22050 || rate == 44100 || rate == 48000;
}

} // namespace

extern "C" {

int32_t CreateConvertor()
{
    return gTable.Create();
}

int32_t ConvertFile(int16_t handle, const char* sourcePath, const char* destPath, int16_t format,
                    int32_t sampleRate, int16_t bitsPerSample, int16_t channels)
{
    return gTable.With(handle, [&](VMAudio4& c) {
        if (format != 0)
            return kBadFormat;
        if (!ValidRate(sampleRate))
            return kBadSampleRate;
        if (bitsPerSample != 8 && bitsPerSample != 16)
            return kBadBits;
        if (channels != 1 && channels != 2)
            return kBadChannels;
        if (!sourcePath || !destPath)
            return kNullPointer;
        return c.StartConversion(destPath, sourcePath, format, sampleRate, bitsPerSample, channels);
    });
}

int32_t GetState(int16_t handle, int32_t* state)
{
    return gTable.With(handle, [&](VMAudio4& c) {
        if (!state)
            return kNullPointer;
        *state = c.State();
        return kOk;
    });
}

int32_t GetProgress(int16_t handle, double* percent)
{
    return gTable.With(handle, [&](VMAudio4& c) { return c.GetPercentDone(percent); });
}

int32_t GetAudioLength(const char* path, float* seconds)
{
    if (!path || !seconds)
        return kNullPointer;
    *seconds = 0.0f;
    if (!PathFits(path))
        return kPathTooLong;
    std::unique_ptr<ByteSource> source;
    int32_t r = OpenFileSource(path, source);
    AudioDecoder decoder;
    if (r == kOk)
        r = decoder.Open(std::move(source), path);
    if (r != kOk)
        return r;
    if (decoder.Duration() <= 0)
        return kNoDuration;
    *seconds = static_cast<float>(static_cast<double>(decoder.Duration()) / 10'000'000.0);
    return kOk;
}

int32_t CloseConvertor(int16_t handle)
{
    return gTable.Close(handle);
}

}
