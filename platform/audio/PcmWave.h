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

    // Figured in 64 bits: a header's rate times its block size can pass 32 bits.
    qint64 BlockAlign() const { return qint64(Channels) * (BitsPerSample / 8); }
    qint64 BytesPerSecond() const { return qint64(SampleRate) * BlockAlign(); }
    double Seconds() const { return BytesPerSecond() > 0 ? double(Samples.size()) / double(BytesPerSecond()) : 0.0; }
    // Whether a WAV header can describe the format: a rate of at least 1, a block size
    // that fits its 16-bit field and a byte rate that fits its 32-bit one.
    bool HeaderCanHold() const;

    // Reads a PCM WAV file; false for a file that is none (or another encoding).
    static bool Read(const QString& path, PcmWave& wave, QString* error = nullptr);
    // The format of a PCM WAV file (Samples left empty) and where its samples lie, without
    // reading them; false as Read is.
    static bool ReadLayout(const QString& path, PcmWave& format, qint64& dataOffset, qint64& dataBytes,
                           QString* error = nullptr);
    // Writes the file whole or not at all; false for a format or a size that a WAV
    // header cannot hold.
    bool Write(const QString& path) const;

    // The 44-byte header of a PCM WAV file holding dataBytes of samples: the one writer of
    // it, for whole files and for files whose size is known only when they are closed.
    static QByteArray Header(qint32 sampleRate, qint16 channels, qint16 bitsPerSample, quint32 dataBytes);
};

} // namespace platform
