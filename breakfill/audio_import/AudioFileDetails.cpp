#include "breakfill/audio_import/AudioFileDetails.h"

#include "breakfill/audio_import/AudioTags.h"
#include "platform/base/OwnLibraries.h"
#include "platform/playout/AudioProbe.h"

#include <QFile>
#include <QtEndian>

namespace AudioFileDetails {

namespace {

// The cart chunk's fields up to its timers: texts of 64 bytes (Title at 4, Artist at 68, CutID
// at 132, Category at 260), eight timers of a four-letter use and a frame count at 684.
constexpr qint64 kTitleAt = 4, kArtistAt = 68, kCutIdAt = 132, kCategoryAt = 260, kTextSize = 64;
constexpr qint64 kTimersAt = 684, kTimerCount = 8, kCartMinimum = kTimersAt + kTimerCount * 8;

// A text of the chunk fills a field the caller left empty.
void fillFrom(const QByteArray& cart, qint64 at, QString& field)
{
    if (!field.isEmpty())
        return;
    const QByteArray text = cart.mid(at, kTextSize);
    const qsizetype end = text.indexOf('\0');
    field = QString::fromLatin1(end < 0 ? text : text.left(end)).trimmed();
}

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
    fillFrom(cart, kTitleAt, d.Title);
    fillFrom(cart, kArtistAt, d.Artist);
    fillFrom(cart, kCutIdAt, d.CutID);
    fillFrom(cart, kCategoryAt, d.Category);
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
        // Fields already given (by the caller or the cart chunk) are kept.
        tyAudioTags tags{d.Title, d.Artist, d.Description, d.Category, d.CutID};
        readTags(fileName, tags);
        d.Title = tags.Title;
        d.Artist = tags.Artist;
        d.Description = tags.Description;
        d.Category = tags.Genre;
        d.CutID = tags.CutID;
    }
    return true;
}

} // namespace AudioFileDetails
