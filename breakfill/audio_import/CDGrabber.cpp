/*
 * Opens a drive or disc image through libcdio, lists its tracks and hands out the raw audio of one
 * selected track in blocks. OpenDevice fills the track list, StartReading sets the read position
 * on the selected track, and ReadBlocks moves that position on until the track's last sector.
 * StopReading ends a read but keeps the disc open; CloseDevice also drops the disc handle and the
 * track list.
 */
#include "breakfill/audio_import/CDGrabber.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace {
// Paranoia's callback has no context; one read runs at a time on the UI thread.
std::atomic<int> gReadErrors{0};
void paranoiaCallback(long, paranoia_cb_mode_t mode)
{
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP)
        ++gReadErrors;
}
} // namespace

cCDGrabber::~cCDGrabber()
{
    CloseDevice();
}

bool cCDGrabber::OpenDevice()
{
    CloseDevice();
    mLastError.clear();
    QString path = mDrivePath;
    if (path.isEmpty()) {
        char* d = cdio_get_default_device(nullptr);
        if (d) {
            path = QString::fromLocal8Bit(d);
            cdio_free(d);
        }
    }
    if (path.isEmpty()) {
        mLastError = "no CD drive was found";
        return false;
    }
    mDrivePath = path;
    mImage = QFileInfo(path).isFile();
    const QByteArray p = QFile::encodeName(path);
    mCdio = cdio_open(p.constData(), DRIVER_UNKNOWN);
    if (!mCdio) {
        mLastError = "the drive '" + path + "' could not be opened";
        return false;
    }
    RefreshDisc();
    return true;
}

void cCDGrabber::CloseDevice()
{
    // Paranoia and its drive object are released before mCdio is destroyed, because they were
    // built on that handle. The drive is closed with the call that leaves mCdio alone, so the
    // handle is destroyed once, below.
    StopReading();
    if (mDrive) {
        cdio_cddap_close_no_free_cdio(mDrive);
        mDrive = nullptr;
    }
    if (mCdio) {
        cdio_destroy(mCdio);
        mCdio = nullptr;
    }
    mTracks.clear();
    mLeadOut = 0;
}

void cCDGrabber::RefreshDisc()
{
    mTracks.clear();
    mLeadOut = 0;
    if (!mCdio)
        return;
    const track_t first = cdio_get_first_track_num(mCdio);
    const track_t count = cdio_get_num_tracks(mCdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return;
    for (track_t t = first; t < first + count; ++t) {
        Track tr;
        tr.First = cdio_get_track_lsn(mCdio, t);
        tr.Last = cdio_get_track_last_lsn(mCdio, t);
        tr.Data = cdio_get_track_format(mCdio, t) != TRACK_FORMAT_AUDIO;
        // A track without a valid start, or with an end before its start, is left out, so an index
        // into mTracks can differ from the disc's own track number.
        if (tr.First < 0 || tr.Last < tr.First)
            continue;
        mTracks.push_back(tr);
    }
    mLeadOut = cdio_get_track_lsn(mCdio, CDIO_CDROM_LEADOUT_TRACK);
}

bool cCDGrabber::IsDataTrack() const
{
    return mSelected >= 0 && mSelected < TrackCount() && mTracks[size_t(mSelected)].Data;
}

qint32 cCDGrabber::TrackBlockCount() const
{
    if (mSelected < 0 || mSelected >= TrackCount())
        return 0;
    const Track& t = mTracks[size_t(mSelected)];
    return t.Last - t.First + 1;
}

std::vector<qint32> cCDGrabber::TrackFrameOffsets() const
{
    std::vector<qint32> r;
    for (const Track& t : mTracks)
        r.push_back(t.First + 150);
    return r;
}

bool cCDGrabber::StartReading()
{
    StopReading();
    if (!mCdio || mSelected < 0 || mSelected >= TrackCount() || IsDataTrack())
        return false;
    if (!mImage) {
        // Drives go through paranoia's verified reads; an image has no jitter to mend.
        mDrive = cdio_cddap_identify_cdio(mCdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (mDrive && cdio_cddap_open(mDrive) == 0) {
            mParanoia = cdio_paranoia_init(mDrive);
            if (mParanoia) {
                // Full verification minus the flag that forbids skipping: paranoia may give up on
                // a bad sector instead of retrying it without end, and ReadBlocks learns of it
                // through the callback.
                cdio_paranoia_modeset(mParanoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
                cdio_paranoia_seek(mParanoia, mTracks[size_t(mSelected)].First, SEEK_SET);
            }
        }
    }
    // When paranoia could not be set up, mParanoia stays null and ReadBlocks reads the sectors
    // directly from mNext.
    mNext = mTracks[size_t(mSelected)].First;
    mReading = true;
    return true;
}

bool cCDGrabber::ReadBlocks(qint32 count, QByteArray& data, qint32& blocksRead)
{
    blocksRead = 0;
    data.clear();
    if (!mReading)
        return false;
    const Track& t = mTracks[size_t(mSelected)];
    // Both ends count: with mNext at 1000, Last at 1009 and a count of 26, n is 10. The next call
    // gets 0 and returns true without data, which marks the end of the track.
    const qint32 n = std::min(count, t.Last - mNext + 1);
    if (n <= 0)
        return true;
    data.resize(qsizetype(n) * kBlockSize);
    if (mParanoia) {
        gReadErrors = 0;
        for (qint32 i = 0; i < n; ++i) {
            const int16_t* b = cdio_paranoia_read_limited(mParanoia, paranoiaCallback, 5);
            // One read error or skip fails the whole call: the blocks already copied are dropped
            // and mNext keeps its value.
            if (!b || gReadErrors > 0) {
                data.clear();
                return false;
            }
            memcpy(data.data() + qsizetype(i) * kBlockSize, b, kBlockSize);
        }
    } else if (cdio_read_audio_sectors(mCdio, data.data(), mNext, static_cast<uint32_t>(n)) != DRIVER_OP_SUCCESS) {
        data.clear();
        return false;
    }
    mNext += n;
    blocksRead = n;
    return true;
}

void cCDGrabber::StopReading()
{
    if (mParanoia) {
        cdio_paranoia_free(mParanoia);
        mParanoia = nullptr;
    }
    if (mDrive) {
        cdio_cddap_close_no_free_cdio(mDrive);
        mDrive = nullptr;
    }
    mReading = false;
}
