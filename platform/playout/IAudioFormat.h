#pragma once

#include <QString>
#include <memory>

// Kinds of audio file, as powers of two.
enum AudioFormatCode : qint32 {
    afcOther = 1,
    afcWAV = 2,
    afcMP3 = 4,
    afcOggVorbis = 8,
    afcWMA = 16,
    afcMP2 = 32,
    // Headerless audio, told apart by the format tag: 1 16-bit PCM, 64 G.721, 20 G.723 and
    // 100 G.726 ADPCM (their bits a sample are the ADPCM code size).
    afcRawAudio = 64,
    afcMediaFramework = 32768,
};

// One audio format. Its settings text is the whole format in one line; giving one format
// the settings text of another makes the two equal, and two formats are the same exactly
// when their texts are equal.
class IAudioFormat {
public:
    IAudioFormat() = default;

    qint32 FormatType() const { return mFormatType; }
    void SetFormatType(qint32 v) { mFormatType = v; }
    qint32 SampleRate() const { return mSampleRate; }
    void SetSampleRate(qint32 v) { mSampleRate = v; }
    qint32 Channels() const { return mChannels; }
    void SetChannels(qint32 v) { mChannels = v; }
    // kbit/s, for the compressed kinds.
    qint32 BitRate() const { return mBitRate; }
    void SetBitRate(qint32 v) { mBitRate = v; }
    qint32 BitsPerSample() const { return mBitsPerSample; }
    void SetBitsPerSample(qint32 v) { mBitsPerSample = v; }
    // WAV format tag: 1 PCM, 17 IMA ADPCM; for headerless audio the kind (above).
    qint32 FormatTag() const { return mFormatTag; }
    void SetFormatTag(qint32 v) { mFormatTag = v; }
    qint32 WmaProfileNumber() const { return mWmaProfile; }
    QString WmaProfileText() const;
    void SetWmaOption(bool on) { mWma = on; }
    bool WmaOption() const { return mWma; }
    // Chooses the WMA profile nearest the figures; the figures are set to what was chosen.
    void ChooseWmaProfile(qint32& bitRate, qint32& sampleRate, qint32& channels);
    QString Description() const { return mDescription; }
    void SetDescription(const QString& v) { mDescription = v; }

    // The whole format as text ("FormatText" is the same text under its other name).
    QString FormatSettings() const;
    // Loads a format from its text; false (and nothing changed) when the text is not one.
    bool SetFormatSettings(const QString& text);
    QString FormatText() const { return FormatSettings(); }
    bool SetFormatText(const QString& text) { return SetFormatSettings(text); }
    // A readable name: "PCM WAV 44100 Hz 16 bit stereo", "MP3 128 kbit/s 44100 Hz stereo".
    QString FormatName() const;

    // Reads the format of a file: a WAV file's from its header, any other from what FFmpeg finds
    // in it; ok False when the file cannot be read or holds no audio.
    void ReadFileFormat(const QString& fileName, bool& ok);
    std::shared_ptr<IAudioFormat> Copy() const { return std::make_shared<IAudioFormat>(*this); }

    bool operator==(const IAudioFormat& o) const { return FormatSettings() == o.FormatSettings(); }

    // The file extension (without point) of a format code, "" for one without.
    static QString ExtensionOf(qint32 formatType);
    // The format code of a file extension (without point, any case); 0 for none known.
    static qint32 TypeOfExtension(const QString& extension);

private:
    qint32 mFormatType = afcWAV;
    qint32 mSampleRate = 44100;
    qint32 mChannels = 2;
    qint32 mBitRate = 0;
    qint32 mBitsPerSample = 16;
    qint32 mFormatTag = 1;
    qint32 mWmaProfile = 0;
    bool mWma = false;
    QString mDescription;
};
