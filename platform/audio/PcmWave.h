#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A PCM WAV file's format and samples: what the players play and the recorder writes.
struct PcmWave {
    qint32 SampleRate = 44100;
    qint16 Channels = 2;
    qint16 BitsPerSample = 16;
    QByteArray Samples;

    qint32 BytesPerSecond() const { return SampleRate * Channels * (BitsPerSample / 8); }
    double Seconds() const { return BytesPerSecond() > 0 ? double(Samples.size()) / BytesPerSecond() : 0.0; }

    // Reads a PCM WAV file; false for a file that is none (or another encoding).
    static bool Read(const QString& path, PcmWave& wave, QString* error = nullptr);
    // Writes the file whole or not at all.
    bool Write(const QString& path) const;
};

} // namespace platform
