/*
 * Turns an audio file into interleaved 16-bit frames, either streamed in blocks or read at random.
 * PcmWave::ReadLayout decides the path: a 16-bit PCM WAV is read from its own bytes, and anything
 * else goes through IAudioFile. For random reads, Open keeps a descriptor on the WAV, or pushes
 * the decoded blocks into a PcmScratchFile and takes over its descriptor. Read then works the same
 * way for both, with only the starting offset differing.
 */
#include "platform/audio/PcmFrameSource.h"

#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/PcmWave.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Reads exactly bytes at offset unless the file ends first; the number read.
qint64 readAt(int fd, char* out, qint64 bytes, qint64 offset)
{
    // pread takes its own offset and leaves the descriptor's position alone, so concurrent calls
    // on one descriptor do not disturb each other. It may return less than asked, hence the loop.
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, out + done, size_t(bytes - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

bool ReadAudioBlocks(const QString& path, qint64 blockFrames, const std::function<void(const tyPcmFormat&)>& format,
                     const std::function<bool(const qint16* frames, qint64 count)>& block, QString* why)
{
    blockFrames = std::max<qint64>(1, blockFrames);
    // No file at all is said here: opening an empty name would complain on standard error.
    if (path.isEmpty())
        return fail(why, "no audio file is named");
    PcmWave layout;
    qint64 offset = 0, bytes = 0;
    // ReadLayout accepts 8-bit files too, so the width is checked here; those go on to the
    // decoder.
    if (PcmWave::ReadLayout(path, layout, offset, bytes) && layout.BitsPerSample == 16) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
            return fail(why, "cannot read " + path);
        const qint64 align = layout.BlockAlign();
        // The division drops an incomplete last frame: 1002 bytes of 16-bit stereo are 250 frames
        // of 4 bytes, with 2 bytes left over.
        tyPcmFormat fmt{layout.SampleRate, layout.Channels, bytes / align};
        if (format)
            format(fmt);
        std::vector<qint16> buf(size_t(blockFrames * layout.Channels));
        for (qint64 left = fmt.Frames; left > 0;) {
            const qint64 want = std::min(left, blockFrames);
            const qint64 got = f.read(reinterpret_cast<char*>(buf.data()), want * align) / align;
            if (got <= 0)
                break;
            left -= got;
            if (!block(buf.data(), got))
                return fail(why, QString());
        }
        return true;
    }
    // Everything that is not 16-bit PCM as it lies: the decoder hands out 16-bit frames.
    IAudioFile file;
    if (!file.OpenFile(path))
        return fail(why, file.LastError().isEmpty() ? "the file " + path + " cannot be read" : file.LastError());
    tyPcmFormat fmt{file.SampleRate(), qint16(file.Channels()), qint64(std::max(0, file.LengthFrames()))};
    if (fmt.SampleRate <= 0 || fmt.Channels <= 0)
        return fail(why, "the file " + path + " holds no audio");
    if (format)
        format(fmt);
    SampleBlock buf;
    // The cap of 1048576 frames keeps a large 64-bit block size from being cut by the conversion
    // to 32 bits.
    const qint32 step = qint32(std::min<qint64>(blockFrames, 1 << 20));
    for (;;) {
        file.Read(step, buf);
        // The block counts samples over all channels: 2048 samples in stereo are 1024 frames.
        const qint64 got = qint64(buf.size()) / fmt.Channels;
        if (got <= 0)
            break;
        if (!block(buf.data(), got))
            return fail(why, QString());
    }
    return true;
}

PcmFrameSource::~PcmFrameSource()
{
    if (mFd >= 0)
        ::close(mFd);
}

std::shared_ptr<PcmFrameSource> PcmFrameSource::Open(const QString& path, QString* why,
                                                     const std::function<bool(int percent)>& progress)
{
    std::shared_ptr<PcmFrameSource> s(new PcmFrameSource);
    s->mFileName = path;
    PcmWave layout;
    qint64 offset = 0, bytes = 0;
    if (PcmWave::ReadLayout(path, layout, offset, bytes) && layout.BitsPerSample == 16) {
        s->mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (s->mFd < 0) {
            fail(why, "cannot open " + path);
            return nullptr;
        }
        s->mOffset = offset;
        s->mFormat = {layout.SampleRate, layout.Channels, bytes / layout.BlockAlign()};
        s->mDirect = true;
        return s;
    }
    std::unique_ptr<PcmScratchFile> scratch;
    qint64 expected = 0, done = 0;
    int lastPercent = -1;
    bool stopped = false;
    // The scratch file needs the channel count, so the format callback creates it. ReadAudioBlocks
    // calls that before the first block, which is why the block callback can use the pointer
    // unchecked.
    const bool read = ReadAudioBlocks(
        path, 65536,
        [&](const tyPcmFormat& f) {
            s->mFormat = f;
            expected = f.Frames;
            scratch = std::make_unique<PcmScratchFile>(f.Channels);
        },
        [&](const qint16* frames, qint64 count) {
            if (!scratch->IsOpen() || !scratch->Append(frames, count))
                return false;
            done += count;
            // The expected length may be an estimate, so the result is capped at 100, and it is 0
            // when no length is known. With 200000 frames expected, the first 65536 give 32.
            const int percent = expected > 0 ? int(std::min<qint64>(100, done * 100 / expected)) : 0;
            if (progress && percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    stopped = true;
                    return false;
                }
            }
            return true;
        },
        why);
    if (!read || !scratch || scratch->Frames() <= 0) {
        // An empty reason after a failed read means the block callback gave up. If progress
        // stopped it the reason stays empty, which lets the caller tell a cancel from a failure;
        // otherwise the scratch file refused the frames.
        if (read && why)
            *why = "the file " + path + " holds no audio";
        else if (!stopped && why && why->isEmpty())
            *why = "the decoded audio of " + path + " could not be kept";
        return nullptr;
    }
    // The decoder's estimate gives way to what it actually handed out.
    s->mFormat.Frames = scratch->Frames();
    // Release gives up the descriptor, so this source closes it and the scratch object's
    // destructor does not. mOffset stays 0 because the scratch file has no header.
    s->mFd = scratch->Release();
    s->mDirect = false;
    return s;
}

qint64 PcmFrameSource::Read(qint64 frame, qint64 count, qint16* out) const
{
    if (mFd < 0 || frame < 0 || frame >= mFormat.Frames || count <= 0)
        return 0;
    count = std::min(count, mFormat.Frames - frame);
    const qint64 align = qint64(mFormat.Channels) * 2;
    // In a WAV whose samples start at byte 44, stereo frame 100 lies at 44 + 100 * 4 = 444. The
    // last division turns bytes into whole frames.
    return readAt(mFd, reinterpret_cast<char*>(out), count * align, mOffset + frame * align) / align;
}

PcmScratchFile::PcmScratchFile(qint16 channels) : mChannels(std::max<qint16>(1, channels))
{
    QByteArray name = QFile::encodeName(QDir::tempPath() + "/.bfpcm-XXXXXX");
    mFd = ::mkostemp(name.data(), O_CLOEXEC);
    // Unnamed from the start: the space goes back to the disk when the handle closes.
    if (mFd >= 0)
        ::unlink(name.constData());
}

PcmScratchFile::~PcmScratchFile()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool PcmScratchFile::Append(const qint16* frames, qint64 count)
{
    if (mFd < 0 || count <= 0)
        return count == 0;
    const qint64 align = qint64(mChannels) * 2, bytes = count * align;
    const char* p = reinterpret_cast<const char*>(frames);
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = ::pwrite(mFd, p + done, size_t(bytes - done), off_t(mFrames * align + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // The count moves on only after the whole block is written, so after a failure it is unchanged
    // and the next Append writes over the partial data.
    mFrames += count;
    return true;
}

qint64 PcmScratchFile::Read(qint64 frame, qint64 count, qint16* out) const
{
    if (mFd < 0 || frame < 0 || frame >= mFrames || count <= 0)
        return 0;
    count = std::min(count, mFrames - frame);
    const qint64 align = qint64(mChannels) * 2;
    return readAt(mFd, reinterpret_cast<char*>(out), count * align, frame * align) / align;
}

int PcmScratchFile::Release()
{
    const int fd = mFd;
    mFd = -1;
    return fd;
}

} // namespace platform
