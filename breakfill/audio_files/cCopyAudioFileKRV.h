#pragma once

#include "platform/audio/AudioFileObjects.h"
#include "platform/playout/IAudioFormat.h"

#include <QObject>
#include <QString>
#include <memory>

// The level function of the scanning library: the highest level of a buffer of interleaved
// 16-bit samples as a percentage of full scale (32767).
float AudioScanBufferForMaxLevel(const qint16* Buffer, qint64 Bytes, qint16 Channels, qint32& Left, qint32& Right, qint32 Flags);

// One open audio file of the copy.
struct tyAudioFileRecord {
    std::unique_ptr<platform::IAudioFile> File;
    std::unique_ptr<platform::IAudioCompressor> Compressor; // WMA destinations only
    std::shared_ptr<IAudioFormat> Format;
    float Duration = 0;
    qint32 Length = 0;
    bool IsOpen() const { return File != nullptr || Compressor != nullptr; }
};

// Copies or converts audio files into carts: ranges, level scan and normalisation, trimming
// of leading silence, destinations made of several sources with overlaps, and the extro
// point. The events carry a cancel flag the handler sets; connect them with
// Qt::DirectConnection (a queued handler could not answer).
class cCopyAudioFileKRV : public QObject {
    Q_OBJECT
public:
    explicit cCopyAudioFileKRV(QObject* parent = nullptr);
    ~cCopyAudioFileKRV() override;

    qint32 CreateDestinationFile(const QString& DestFileName, const std::shared_ptr<IAudioFormat>& DestFormat,
                                 qint32 FileAttributes, bool Silent);
    qint32 AddFile(const QString& SourceFileName, float& Start, float& End, float& Overlap);
    void FinishDestAudioFile();
    void AbandonDestAudioFile();
    qint32 CopyAudioFile(const QString& SourceFileName, const QString& DestFileName,
                         std::shared_ptr<IAudioFormat>& DestFormat, float& Start, float& End, bool CopyTags,
                         qint32 FileAttributes, bool Silent);
    qint32 AutoFindExtro(const QString& FileName, float Threshold, float& ExtroPoint, bool& Cancel);
    QString GetLastErrorDescription() const;
    static QString ErrorDescription(qint32 Code);

    QString SourceFilename() const { return mSourceFileName; }
    QString DestFileName() const { return mDestFileName; }
    QString CopyDescription() const { return mCopyDescription; }
    void SetCopyDescription(const QString& v) { mCopyDescription = v; }
    bool Normalise() const { return mNormalise; }
    void SetNormalise(bool v) { mNormalise = v; }
    float NormalisePercentage() const { return mNormalisePercentage; }
    void SetNormalisePercentage(float v);
    float CurrentItemScaleFactor() const { return mItemScaleFactor; }
    float CurrentItemMaxPercentage() const { return mItemMaxPercentage; }
    // Wider than a sample: a full-scale negative sample reaches 32768.
    qint32 CurrentItemPeakValue() const { return mItemPeakValue; }
    bool AutoTop() const { return mAutoTop; }
    void SetAutoTop(bool v) { mAutoTop = v; }
    float AutoTopThreshold() const { return mAutoTopThreshold; }
    void SetAutoTopThreshold(float v);
    float MixVolume() const { return mMixVolume; }
    void SetMixVolume(float v);
    qint32 LastErrorCode() const { return mLastResult; }
    float DestinationDuration() const { return mDest.Duration; }
    qint32 NormalisationMode() const { return mNormalisationMode; }
    void SetNormalisationMode(qint32 v) { mNormalisationMode = v; }

    // The longest a pre-conversion may take for a source of that many seconds.
    static qint64 ConversionTimeLimitMs(double sourceSeconds);
    // The part of that limit every file gets (30 s; tests shorten it).
    static void SetConversionTimeLimitBaseMs(qint64 ms);

signals:
    void ScanAudioStart(bool& Cancel);
    void ScanAudioProgress(qint16 Percent, bool& Cancel);
    void ScanAudioEnd();
    void AddAudioStart(bool& Cancel);
    void AddAudioProgress(qint16 Percent, bool& Cancel);
    void AddAudioEnd();

private:
    qint32 OpenSource(const QString& fileName, tyAudioFileRecord& rec);
    void CloseRecord(tyAudioFileRecord& rec, bool keep = true);
    qint32 ValidateAndCreate(const QString& name, const std::shared_ptr<IAudioFormat>& format, qint32 attributes, bool silent);
    qint32 CreateDest(const QString& name, qint32 attributes, bool silent);
    qint32 RangeCopy(tyAudioFileRecord& src, float& Start, float& End, float& Overlap, bool& Cancel);
    qint32 ScanPass(tyAudioFileRecord& src, qint64 startFrame, qint64 frameCount, qint16& lastPercent, bool& Cancel);
    bool WriteDest(const platform::SampleBlock& block);
    QString PreConvertToWav(const QString& SourceFile, const IAudioFormat* AudioFormat, bool Silent);

    QString mSourceFileName;
    QString mDestFileName;
    QString mCopyDescription;
    bool mAutoTop = false;
    float mAutoTopThreshold = 0;
    bool mNormalise = false;
    float mNormalisePercentage = 0;
    qint32 mNormalisationMode = 0;
    float mMixVolume = 75;
    float mItemMaxPercentage = 0;
    qint32 mItemPeakValue = 0;
    float mItemScaleFactor = 0;
    platform::SampleBlock mPending;
    qint64 mPendingFrames = 0;
    tyAudioFileRecord mDest;
    bool mWriteFailed = false;
    platform::IAudioProcessor mProcessor;
    platform::IAudioFormatConverter mConverter;
    std::vector<qint16> mScanBuffer;
    qint32 mLastResult = 0;
};
