// WAV (RIFF) files as the players read them; a file that reads writes back to one that
// reads the same.
#include "fuzz/FuzzSupport.h"

#include "platform/audio/PcmWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = bffuzz::Scratch("in.wav");
    bffuzz::WriteFile(path, bffuzz::Bytes(data, size));
    platform::PcmWave wave;
    QString error;
    if (!platform::PcmWave::Read(path, wave, &error))
        return 0;
    (void)wave.BytesPerSecond();
    (void)wave.Seconds();
    const QString copy = bffuzz::Scratch("copy.wav");
    if (!wave.Write(copy))
        return 0;
    platform::PcmWave back;
    BF_FUZZ_CHECK(platform::PcmWave::Read(copy, back, &error));
    BF_FUZZ_CHECK(back.SampleRate == wave.SampleRate && back.Channels == wave.Channels &&
                  back.BitsPerSample == wave.BitsPerSample && back.Samples == wave.Samples);
    return 0;
}
