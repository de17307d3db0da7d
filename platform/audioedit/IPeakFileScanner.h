#pragma once

// The audio engine's peak-file scanner: reads a cart's audio once into a small peak file
// beside it ("Peakfiles" under the audio's folder) and serves the waveform view from that
// file at any zoom without touching the audio again.

#include "AudioPeaks.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform {

class IPeakFileScanner : public QObject {
    Q_OBJECT
public:
    // Result codes of ScanAudioFile and OpenAudioFile.
    enum enPeakScanResult : qint32 { psrOK = 0, psrNoAudio = 1, psrUnreadable = 2, psrWriteFailed = 3 };
    // Bytes of the description record; the Double at kTotalLengthOffset is the audio's
    // length in the waveform's position units (milliseconds).
    static constexpr int kInfoSize = 260;
    static constexpr int kTotalLengthOffset = 16;

    explicit IPeakFileScanner(QObject* parent = nullptr) : QObject(parent) {}

    // Where the peak file of an audio file lives.
    static QString PeakFileOf(const QString& audioFile);

    // Decodes the audio and writes its peak file (to peakFile, or the usual place when empty),
    // then holds its peaks. Events are raised when raiseEvents is set. 0 on success.
    qint32 ScanAudioFile(const QString& audioFile, const QString& peakFile = {}, bool raiseEvents = true);
    // Holds the peaks of the audio from its peak file, scanning first when the file is
    // missing, foreign, damaged or older than the audio. 0 on success.
    qint32 OpenAudioFile(const QString& audioFile, bool raiseEvents = true);
    // Reads a peak file; false (holding nothing new) for one that is not ours or is damaged.
    bool ReadPeakFile(const QString& peakFile);
    // Holds the peaks of the audio's peak file when that file was made from the audio as it
    // is now; false (scanning nothing) otherwise.
    bool ReadFreshPeakFile(const QString& audioFile);

    QString LastError() const { return mLastError; }
    bool Loaded() const { return mLoaded; }
    QString AudioFile() const { return mAudioFile; }
    // The audio file of the scan begun last (known from ScanAudioStart on).
    QString ScanFile() const { return mScanFile; }
    QString PeakFile() const { return mPeakFile; }
    qint32 SampleRate() const { return mSampleRate; }
    qint64 Frames() const { return mPeaks.Frames(); }
    int Channels() const { return mPeaks.Channels(); }
    // The audio's length in milliseconds (the waveform's position units).
    double TotalLength() const;
    QByteArray InfoRecord() const;
    AudioPeaks& Peaks() { return mPeaks; }

    // How often the audio was decoded and how often a peak file was read.
    int AudioScans() const { return mAudioScans; }
    int PeakFileReads() const { return mPeakFileReads; }

signals:
    void ScanAudioStart();
    void ScanAudioProgress(qint32 percent);
    void ScanAudioEnd();

private:
    qint32 fail(qint32 code, const QString& why);

    AudioPeaks mPeaks;
    bool mLoaded = false;
    qint32 mSampleRate = 44100;
    QString mAudioFile, mPeakFile, mLastError, mScanFile;
    int mAudioScans = 0, mPeakFileReads = 0;
};

} // namespace platform
