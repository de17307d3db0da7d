// The RIFF reader of audio file services: whatever the bytes, a format is read or a clear
// code given; a format read from a file and written as a template reads back the same.
#include "fuzz/FuzzSupport.h"

#include "breakfill/audio_files/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = bffuzz::Bytes(data, size);
    WAVEFORMATEX f;
    qint32 dataSize = -1;
    const qint32 rc = WaveFile::ReadWaveFormatBytes(bytes, f, dataSize);
    BF_FUZZ_CHECK(rc == 0 || rc == -1 || rc == MMIOERR_CHUNKNOTFOUND);
    BF_FUZZ_CHECK(dataSize >= 0);
    // The file reader walks the same chunks from disk.
    const QString path = bffuzz::Scratch("in.wav");
    bffuzz::WriteFile(path, bytes);
    WAVEFORMATEX g;
    qint32 fileDataSize = -1;
    const qint32 fileRc = WaveFile::ReadWaveFormat(path, g, fileDataSize);
    BF_FUZZ_CHECK(size == 0 ? fileRc == -1 : fileRc == rc);
    if (rc != 0 || (f.wFormatTag != 1 && f.wFormatTag != 17) || f.nSamplesPerSec > quint32(INT32_MAX) || f.nChannels > 32767)
        return 0;
    const QByteArray t = WaveFile::AudioFileTemplate(qint32(f.nSamplesPerSec),
                                                     qint16(f.nChannels), qint16(f.wFormatTag));
    if (t.isEmpty())
        return 0;
    WAVEFORMATEX back;
    qint32 backSize = -1;
    BF_FUZZ_CHECK(WaveFile::ReadWaveFormatBytes(t, back, backSize) == 0);
    BF_FUZZ_CHECK(back.nChannels == f.nChannels && back.nSamplesPerSec == f.nSamplesPerSec && backSize == 0);
    return 0;
}
