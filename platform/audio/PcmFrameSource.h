#pragma once

// Every audio file the engine reads comes in through here, as interleaved 16-bit frames: a
// 16-bit PCM WAV file's samples are read where they lie in the file, any other file (8, 24 or
// 32-bit PCM, float, MP3, Ogg ...) goes through FFmpeg's decoder. Nothing here holds a whole
// file in memory unless its caller asks for that.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace platform {

struct tyPcmFormat {
    qint32 SampleRate = 0;
    qint16 Channels = 0;
    // The length as the file's header gives it (a decoder's estimate for compressed files).
    qint64 Frames = 0;
};

// Reads the file from start to end in blocks of at most blockFrames frames, each handed to
// Block with its frame count; Block returns false to stop (the result is then false with an
// empty reason). Format is called once before the first block. False with the reason when
// the file cannot be read.
bool ReadAudioBlocks(const QString& path, qint64 blockFrames, const std::function<void(const tyPcmFormat&)>& format,
                     const std::function<bool(const qint16* frames, qint64 count)>& block, QString* why = nullptr);

// Random reads of a file's frames. A 16-bit PCM WAV is read in place through a handle kept
// open, so the audio stays readable even after the file is replaced; any other file is
// decoded once into an unnamed temporary file that goes when the source does. Reads may come
// from any thread.
class PcmFrameSource {
public:
    ~PcmFrameSource();
    PcmFrameSource(const PcmFrameSource&) = delete;
    PcmFrameSource& operator=(const PcmFrameSource&) = delete;

    // Nothing when the file cannot be read (with the reason). Progress, when given, hears
    // the decoding's percent and may stop it by returning false.
    static std::shared_ptr<PcmFrameSource> Open(const QString& path, QString* why = nullptr,
                                                const std::function<bool(int percent)>& progress = {});

    QString FileName() const { return mFileName; }
    qint32 SampleRate() const { return mFormat.SampleRate; }
    qint16 Channels() const { return mFormat.Channels; }
    qint64 Frames() const { return mFormat.Frames; }
    // Whether the frames are the file's own bytes (not a decoded copy).
    bool Direct() const { return mDirect; }

    // Up to count frames from frame on into out; the number read (0 past the end).
    qint64 Read(qint64 frame, qint64 count, qint16* out) const;

private:
    PcmFrameSource() = default;
    int mFd = -1;
    qint64 mOffset = 0;
    tyPcmFormat mFormat;
    bool mDirect = false;
    QString mFileName;
};

// An unnamed file in the temporary folder for frames written once and read back at random:
// it has no name from the start, so nothing is left behind whatever happens.
class PcmScratchFile {
public:
    explicit PcmScratchFile(qint16 channels);
    ~PcmScratchFile();
    PcmScratchFile(const PcmScratchFile&) = delete;
    PcmScratchFile& operator=(const PcmScratchFile&) = delete;

    bool IsOpen() const { return mFd >= 0; }
    qint16 Channels() const { return mChannels; }
    qint64 Frames() const { return mFrames; }
    // Adds frames at the end; false (nothing added) when the disk refuses them.
    bool Append(const qint16* frames, qint64 count);
    qint64 Read(qint64 frame, qint64 count, qint16* out) const;
    // Hands the file's descriptor on (to a frame source) and forgets it.
    int Release();

private:
    int mFd = -1;
    qint16 mChannels = 1;
    qint64 mFrames = 0;
};

} // namespace platform
