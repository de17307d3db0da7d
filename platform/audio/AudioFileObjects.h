#pragma once

// The audio engine's file objects on FFmpeg: reading any file FFmpeg decodes as interleaved
// 16-bit PCM, writing WAV (our own RIFF writer) and MP3/Ogg/MP2 (FFmpeg's encoders), file
// information, rate and channel conversion, and block processing. Files are written under a
// temporary name beside the destination and renamed over it only when closed complete.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

using SampleBlock = std::vector<qint16>;

class IMp3EncoderSettings {
public:
    void SetBitRate(qint32 kbps) { mBitRate = kbps; }
    void SetChannels(qint32 c) { mChannels = c; }
    void SetSampleRate(qint32 r) { mSampleRate = r; }
    qint32 BitRate() const { return mBitRate; }
    qint32 Channels() const { return mChannels; }
    qint32 SampleRate() const { return mSampleRate; }

private:
    qint32 mBitRate = 128;
    qint32 mChannels = 2;
    qint32 mSampleRate = 44100;
};

// File-type codes given to IAudioFile::Create.
enum AudioFileType : qint32 {
    aftAny = 0, aftWAV = 1, aftMP3 = 2, aftOggRecording = 4, aftOgg = 6, aftWMA = 11, aftMP2 = 12,
    aftHeaderless = 13, // as SetHeaderlessFormat describes it
};

class IAudioFile {
public:
    IAudioFile();
    ~IAudioFile();
    IAudioFile(const IAudioFile&) = delete;
    IAudioFile& operator=(const IAudioFile&) = delete;

    bool ReadOption = false;

    // Reading. Open's error text is kept in LastError().
    bool OpenFile(const QString& fileName, qint32 = 0, qint32 = 1);
    qint32 DurationMs() const;
    qint32 LengthFrames() const;
    qint32 SampleRate() const;
    qint32 Channels() const;
    bool Seek(qint64 frame, qint32 unit = 3);
    // Up to frames frames; shorter or empty at the end of the file.
    SampleBlock Read(qint32 frames);
    // The same into a block the caller keeps, so long copies do not allocate per block.
    void Read(qint32 frames, SampleBlock& into);

    // Writing: describe, state the PCM given, create, write, close.
    void SetWavFormat(qint32 sampleRate, qint32 channels, qint16 bits);
    bool SetFormatFromTemplate(const QString& templateFile);
    // Audio with no header: format tag 1 is 16-bit PCM as given; 64, 20 and 100 (G.721,
    // G.723, G.726) are G.726 ADPCM, 8000 Hz mono, whose code size (2 to 5) is the bits given.
    // Given before OpenFile, a raw PCM file (.pcm) is read in this format; without it, as
    // 44100 Hz stereo. The ADPCM kinds are read by their extension (.g721, .g723, .g726).
    void SetHeaderlessFormat(qint32 formatTag, qint32 sampleRate, qint32 channels, qint16 bits);
    void SetMp2Format(qint32 sampleRate, qint32 bitRate, qint32 channels);
    void SetMp3Settings(const IMp3EncoderSettings& s);
    void SetOggFormat(qint32 sampleRate, qint32 channels, qint32 bitRate, qint32, qint32, bool);
    void SetWmaFormat(qint32 sampleRate, qint32 channels, qint32 bitRate);
    void SetInputFormat(qint32 sampleRate, qint32 channels);
    bool Create(const QString& fileName, qint32 fileType);
    bool Write(const qint16* samples, qsizetype count);
    bool Write(const SampleBlock& s) { return Write(s.data(), qsizetype(s.size())); }
    // Finishes a written file and puts it in place (false when that failed: the old file stays);
    // ends reading otherwise.
    bool Close();
    // Drops a file being written: the temporary file goes, an older file of the name stays.
    void Discard();
    QString LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The writer of WMA files (FFmpeg's WMA 2 encoder in an ASF container), under a temporary
// name beside the destination like every other writer.
class IAudioCompressor {
public:
    // A profile text such as "128 kbps, 44100 Hz, stereo" gives the bit rate.
    void SetProfileText(const QString& text);
    void SetProfileNumber(qint32 n) { mProfile = n; }
    qint32 ProfileNumber() const { return mProfile; }
    void SetFormat(qint32 sampleRate, qint32 channels) { mRate = sampleRate; mChannels = channels; }
    bool Create(const QString& fileName);
    bool Write(const SampleBlock& s) { return mFile.Write(s); }
    qint32 DurationMs() const { return mFile.DurationMs(); }
    qint32 LengthFrames() const { return mFile.LengthFrames(); }
    bool Close() { return mFile.Close(); }
    void Discard() { mFile.Discard(); }
    QString LastError() const { return mFile.LastError(); }

private:
    IAudioFile mFile;
    qint32 mProfile = 0, mRate = 44100, mChannels = 2, mBitRate = 128;
};

// Information about a file: codec kind, figures and tags.
class IAudioFileInfo {
public:
    bool Option = false;
    bool Open(const QString& fileName);
    qint16 CodecKind() const { return mKind; }  // 0 unknown, 1 WAV, 2 MPEG, 3 Ogg Vorbis, 4 MP3, 6 WMA
    bool IsWAV() const { return mKind == 1; }
    bool IsMP3() const { return mLayer == 3; }
    bool IsMP2() const { return mLayer == 2; }
    bool IsOtherMpeg() const { return mLayer == 1; }
    bool IsWMA() const { return mKind == 6; }
    bool IsOggVorbis() const { return mKind == 3; }
    qint32 Channels() const { return mChannels; }
    qint32 SampleRate() const { return mRate; }
    qint64 BitRate() const { return mBitRate; }
    qint32 FormatTag() const { return mTag; }
    qint64 Samples() const { return mSamples; }
    QString Description() const { return mDescription; }
    QMap<QString, QString> Tags() const { return mTags; }
    // Sets (an empty value removes) one tag that WriteInfo writes.
    void SetTag(const QString& name, const QString& value)
    {
        if (value.isEmpty()) mTags.remove(name); else mTags.insert(name, value);
    }
    // Writes the tags read into another file (its audio copied unchanged, the file replaced
    // only when complete); false when that file cannot be rewritten.
    bool WriteInfo(const QString& fileName) const;

private:
    qint16 mKind = 0;
    int mLayer = 0;
    qint32 mChannels = 0, mRate = 0, mTag = 0;
    qint64 mBitRate = 0, mSamples = 0;
    QString mDescription;
    QMap<QString, QString> mTags;
};

// Rate and channel conversion of 16-bit interleaved blocks through libswresample.
class IAudioFormatConverter {
public:
    IAudioFormatConverter();
    ~IAudioFormatConverter();
    void SetInputFormat(qint32 sampleRate, qint32 channels);
    void SetOutputFormat(qint32 sampleRate, qint32 channels);
    qint32 Prepare(qint32 = 1);
    QByteArray Convert(const SampleBlock& in);
    // The frames the resampler still holds back, after the last block: a conversion ends with
    // Flush so that it ends with every sample. The converter is ready for a new stream after.
    QByteArray Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Block processing of 16-bit interleaved samples.
class IAudioProcessor {
public:
    qint32 Option1 = 0, Option2 = 0, Option3 = 0;
    void SetSampleRate(qint32 r) { mRate = r > 0 ? r : 44100; }
    void SetChannels(qint32 c) { mChannels = c > 0 ? c : 1; }
    // A high-pass at the low corner (Hz), so rumble and offset do not count in a level;
    // the upper figure is accepted for callers and not used.
    void Filter(SampleBlock& block, qint32 lowHz, qint32 highHz) const;
    float DecibelsToPercent(float db) const;
    qint32 PercentToLevel(float percent) const;
    // Whole frames are dropped: before the first frame that reaches level, or after the last.
    void TrimStart(SampleBlock& block, qint32 level, qint32 = 0) const;
    void TrimEnd(SampleBlock& block, qint32 level, qint32 = 0) const;
    void Scale(SampleBlock& block, float percent) const;
    // Both scaled by their volumes and summed; as long as the shorter of the two.
    SampleBlock Mix(const SampleBlock& block, float volume, const SampleBlock& pending, float pendingVolume) const;
    SampleBlock PrepareTail(const SampleBlock& block) const { return block; }

private:
    qint32 mRate = 44100;
    qint32 mChannels = 2;
};

} // namespace platform
