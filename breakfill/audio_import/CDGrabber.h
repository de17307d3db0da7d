#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

typedef struct _CdIo CdIo_t;
typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

// The CD grabber: reads the table of contents and the audio of a disc through libcdio, with
// cdparanoia's reader for drives. A BIN/CUE (or other) disc image is opened the same way as
// a drive, so a machine without a drive can rip an image.
class cCDGrabber {
public:
    static constexpr qint32 kBlockSize = 2352;

    cCDGrabber() = default;
    ~cCDGrabber();
    cCDGrabber(const cCDGrabber&) = delete;
    cCDGrabber& operator=(const cCDGrabber&) = delete;

    // The drive's device ("/dev/sr0") or a disc image's cue file; the first drive found when empty.
    void SetDrivePath(const QString& path) { mDrivePath = path; }
    QString DrivePath() const { return mDrivePath; }
    // False, with LastError set, when the drive or image cannot be opened.
    bool OpenDevice();
    void CloseDevice();
    bool IsOpen() const { return mCdio != nullptr; }
    QString LastError() const { return mLastError; }

    void PrepareScan(qint32) {}
    // Reads the table of contents again.
    void RefreshDisc();
    qint32 TrackCount() const { return static_cast<qint32>(mTracks.size()); }
    // Zero-based index into the disc's tracks.
    void SelectTrack(qint32 index) { mSelected = index; }
    bool IsDataTrack() const;
    qint32 TrackBlockCount() const;
    qint32 BlockSize() const { return kBlockSize; }
    bool DiscReady() const { return mCdio != nullptr && !mTracks.empty(); }
    bool IsBusy() const { return mReading; }

    // The disc's table of contents as the CDDB protocol counts it: each track's start and
    // the lead-out in frames from the disc's start (75 a second, 150 before track 1).
    std::vector<qint32> TrackFrameOffsets() const;
    qint32 LeadOutFrame() const { return mLeadOut + 150; }

    // Reading the selected track from its start: ReadBlocks gives up to Count blocks of
    // 16-bit stereo samples, 0 at the end of the track; false on a read error.
    bool StartReading();
    bool ReadBlocks(qint32 count, QByteArray& data, qint32& blocksRead);
    void StopReading();

private:
    struct Track {
        qint32 First = 0, Last = 0;
        bool Data = false;
    };
    QString mDrivePath;
    QString mLastError;
    CdIo_t* mCdio = nullptr;
    cdrom_drive_t* mDrive = nullptr;
    cdrom_paranoia_t* mParanoia = nullptr;
    bool mImage = false;
    std::vector<Track> mTracks;
    qint32 mLeadOut = 0;
    qint32 mSelected = 0;
    bool mReading = false;
    qint32 mNext = 0;
};
