#pragma once

#include "platform/playout/IAudioFormat.h"

#include <QByteArray>
#include <QString>

// The 18-byte format record of a WAV file.
struct WAVEFORMATEX {
    quint16 wFormatTag = 0;
    quint16 nChannels = 0;
    quint32 nSamplesPerSec = 0;
    quint32 nAvgBytesPerSec = 0;
    quint16 nBlockAlign = 0;
    quint16 wBitsPerSample = 0;
    quint16 cbSize = 0;
};

// Outcomes of the RIFF reader besides 0 and -1.
constexpr qint32 MMIOERR_CHUNKNOTFOUND = 265;

namespace WaveFile {

// 0 with the format (and the data size when there is a "data" chunk); -1 for a missing,
// empty or unreadable file; MMIOERR_CHUNKNOTFOUND for a file that is no RIFF WAVE or has
// no "fmt " chunk.
qint32 ReadWaveFormat(const QString& FileName, WAVEFORMATEX& Format, qint32& DataSize);
// The same over bytes in memory (what the file reader runs on).
qint32 ReadWaveFormatBytes(const QByteArray& Bytes, WAVEFORMATEX& Format, qint32& DataSize);

// A WAV file holding only a format (tag 1 PCM or 17 IMA ADPCM) and an empty data chunk.
bool CreateAudioFile(const QString& FileName, qint32 SampleRate, qint16 Channels, qint16 FormatTag);
// The bytes CreateAudioFile writes; empty for a format it cannot describe.
QByteArray AudioFileTemplate(qint32 SampleRate, qint16 Channels, qint16 FormatTag);

// The empty file a recording goes into, in AudioFormat.
bool OpenRecordingFile(const QString& FileName, const IAudioFormat* AudioFormat, bool Silent);

} // namespace WaveFile
