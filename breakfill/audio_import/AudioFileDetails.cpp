#include "breakfill/audio_import/AudioFileDetails.h"

#include "breakfill/audio_import/AudioTags.h"
#include "platform/base/OwnLibraries.h"
#include "platform/playout/AudioProbe.h"

#include <QFile>
#include <QtEndian>

namespace AudioFileDetails {

namespace {

// The cart chunk's fields up to its timers: Category at 260 (64 bytes), eight timers of a
// four-letter use and a frame count at 684.
constexpr qint64 kCategoryAt = 260, kTimersAt = 684, kTimerCount = 8, kCartMinimum = kTimersAt + kTimerCount * 8;

void readCartChunk(const QString& fileName, qint32 rate, tyAudioFileDetails& d)
{
    QFile f(fileName);
    if (rate <= 0 || !f.open(QIODevice::ReadOnly) || f.read(12).mid(8, 4) != "WAVE")
        return;
    quint32 size = 0;
    if (!FindWavChunk(f, "cart", size))
        return;
    if (size < kCartMinimum)
        return;
    const QByteArray cart = f.read(kCartMinimum);
    if (cart.size() < kCartMinimum)
        return;
    const QByteArray category = cart.mid(kCategoryAt, 64);
    const qsizetype end = category.indexOf('\0');
    d.ContentType = QString::fromLatin1(end < 0 ? category : category.left(end)).trimmed();
    for (qint64 i = 0; i < kTimerCount; ++i) {
        const char* timer = cart.constData() + kTimersAt + i * 8;
        const QByteArray use(timer, 4);
        const quint32 frames = qFromLittleEndian<quint32>(timer + 4);
        if (frames == 0xFFFFFFFFu)
            continue;
        const float seconds = float(double(frames) / rate);
        if (use == "AUDs")
            d.AudioStart = seconds;
        else if (use == "AUDe")
            d.AudioEnd = seconds;
    }
}

} // namespace

bool Read(const QString& fileName, tyAudioFileDetails& d)
{
    double seconds = 0;
    IAudioFormat f;
    if (!ProbeAudioFile(fileName, f, seconds))
        return false;
    d.Format = f;
    d.Length = static_cast<float>(seconds);
    if (f.FormatType() == afcWAV)
        readCartChunk(fileName, f.SampleRate(), d);
    static const auto readTags = reinterpret_cast<ReadAudioTagsFn>(
        platform::OwnLibraryFunction(kAudioTagsLibrary, kReadAudioTagsName, "A file's tags cannot be read"));
    if (readTags) {
        // Fields already given are kept.
        tyAudioTags tags{d.Title, d.Artist, d.Description, d.Genre, d.CutID};
        readTags(fileName, tags);
        d.Title = tags.Title;
        d.Artist = tags.Artist;
        d.Description = tags.Description;
        d.Genre = tags.Genre;
        d.CutID = tags.CutID;
    }
    return true;
}

} // namespace AudioFileDetails
