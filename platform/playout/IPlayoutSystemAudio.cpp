/*
 * Copies, moves and imports carts, keeping a cart's stored item and its audio file in step. The
 * audio first goes to a temporary file beside its final place, then the item is saved, and last
 * the temporary file takes the final name. CopyCart and ImportAudioFile differ in where the item
 * and audio come from and meet in storeWithAudio; MoveCart is a copy followed by a delete.
 * CopyImportedAudio copies in chunks so that the attached callbacks can show progress and cancel.
 */
#include "platform/playout/IPlayoutSystemAudio.h"

#include "platform/base/TraceHook.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Copies a file to a temporary name beside To; the name, or "" when the copy failed.
QString copyBeside(const QString& from, const QString& to)
{
    const QString temp = to + ".copying";
    // QFile::copy does not overwrite, so a leftover from an interrupted run would block the new
    // copy.
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        QFile::remove(temp);
        return {};
    }
    return temp;
}

// Puts a finished temporary file in place of To.
bool putInPlace(const QString& temp, const QString& to)
{
    // QFile::rename refuses an existing target, so the old file has to go first.
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(temp, to);
}

// Stores Item (whose audio is in Temp, if any) in Cart; on any failure the cart keeps what it had.
bool storeWithAudio(IPlayoutSystemAudio& audio, const QString& cart, IHardDiskItem item, const QString& temp,
                    const QString& finalName)
{
    // Read before the save, because the undo below needs the old item; without one, undoing means
    // deleting the cart.
    const auto before = audio.HardDiskItem(cart, 3);
    if (!temp.isEmpty())
        item.SetAudioFileName(finalName);
    qint32 result = 0;
    // The item is saved while the old audio file is still untouched, so a failed save needs
    // nothing undone but the temporary file.
    if (!audio.SaveItem(cart, item, 0, result)) {
        platform::TraceHook::Write(QString("IPlayoutSystemAudio: cart %1 could not be written (%2)").arg(cart).arg(result));
        if (!temp.isEmpty())
            QFile::remove(temp);
        return false;
    }
    if (!temp.isEmpty() && !putInPlace(temp, finalName)) {
        platform::TraceHook::Write("IPlayoutSystemAudio: the audio of cart " + cart + " could not be put in place");
        QFile::remove(temp);
        // The row went in but its audio did not: give the cart back what it held.
        qint32 ignored = 0;
        if (before)
            audio.SaveItem(cart, *before, 0, ignored);
        else
            audio.DeleteItem(cart);
        return false;
    }
    return true;
}

} // namespace

bool IPlayoutSystemAudio::CopyCart(const QString& source, const QString& destination)
{
    if (!IsValidCartNumber(source) || !IsValidCartNumber(destination))
        return false;
    const auto item = HardDiskItem(source, 3);
    if (!item)
        return false;
    QString from = item->AudioFileName();
    // The file named in the item comes first; the cart's own file name is the fallback when that
    // one is empty or gone.
    if (from.isEmpty() || !QFile::exists(from))
        from = CartAudioFileName(source, -1);
    // Both stay empty when the source has no audio file, and storeWithAudio then saves the item
    // alone.
    QString temp, to;
    if (QFile::exists(from)) {
        to = CartAudioFileName(destination, item->AudioFileType() > 0 ? item->AudioFileType() : -1);
        // Source and target are the same file. Going on would let MoveCart delete the cart it had
        // just written.
        if (QFileInfo(to).absoluteFilePath() == QFileInfo(from).absoluteFilePath())
            return false;
        temp = copyBeside(from, to);
        if (temp.isEmpty()) {
            platform::TraceHook::Write("IPlayoutSystemAudio: the audio of cart " + source + " could not be copied");
            return false;
        }
    }
    return storeWithAudio(*this, destination, *item, temp, to);
}

bool IPlayoutSystemAudio::MoveCart(const QString& source, const QString& destination)
{
    // A failed copy ends the move with the source still there. False can also come from
    // DeleteItem, when the copy is already in place.
    if (!CopyCart(source, destination))
        return false;
    // The destination holds the whole copy; only now does the source go.
    return DeleteItem(source);
}

bool IPlayoutSystemAudio::ImportAudioFile(const QString& cart, const QString& fileName)
{
    QString why;
    return ImportAudioFile(cart, fileName, ifReplaceAudio | ifAnyFormat | ifKeepDetails, why);
}

bool IPlayoutSystemAudio::ImportAudioFile(const QString& cart, const QString& fileName, qint32 flags, QString& why)
{
    why.clear();
    if (!IsValidCartNumber(cart)) {
        why = "the cart number '" + cart + "' is not valid";
        return false;
    }
    IHardDiskItem read;
    // Type, format and length come from the file itself, and the cart is not touched until they
    // have been read and the format accepted.
    if (!read.ReadFromFile(fileName)) {
        why = "the audio file could not be read";
        return false;
    }
    const qint32 type = read.AudioFileType();
    if (!(flags & ifAnyFormat) && type != afcWAV && type != afcMP3 && type != afcMP2 && type != afcOggVorbis &&
        type != afcWMA) {
        why = "the audio is not in a format the audiowall plays";
        return false;
    }
    const auto existing = HardDiskItem(cart, 3);
    // Details can be kept only if the cart already holds an item; otherwise a new one starts with
    // the file name as title, "news.final.wav" giving "news.final".
    const bool keep = existing && (flags & ifKeepDetails);
    IHardDiskItem item = keep ? *existing : IHardDiskItem();
    if (!keep)
        item.SetItemTitle(QFileInfo(fileName).completeBaseName());
    // These four describe the new audio, so they are replaced even when the other details are
    // kept.
    item.SetAudioFileType(type);
    item.SetAudioFormat(read.AudioFormat());
    item.SetLength(read.Length());
    item.SetOriginalFileName(fileName);
    const QString to = CartAudioFileName(cart, type);
    const QString temp = to + ".copying";
    QFile::remove(temp);
    if (!CopyImportedAudio(fileName, temp, "Importing '" + QFileInfo(fileName).fileName() + "'")) {
        why = "the audio file could not be copied into the cart";
        return false;
    }
    if (!storeWithAudio(*this, cart, item, temp, to)) {
        why = "cart " + cart + " could not be written";
        return false;
    }
    return true;
}

bool IPlayoutSystemAudio::CopyImportedAudio(const QString& from, const QString& to, const QString& text)
{
    // Big enough that a long file is not slowed by its reports, small enough that the bar moves.
    constexpr qint64 kChunk = 64 * 1024;
    constexpr qint32 kind = IAudioCallback::kImportProgress;
    QFile in(from);
    QFile out(to);
    // This return comes before ProgressStart; once that has been sent, every path below reaches
    // ProgressEnd.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::TraceHook::Write("IPlayoutSystemAudio: '" + from + "' could not be copied to '" + to + "'");
        return false;
    }
    const qint64 size = in.size();
    ForEachCallback([&](IAudioCallback& cb) { cb.ProgressStart(kind, text); });
    bool ok = true, cancel = false;
    qint64 done = 0;
    qint16 reported = 0;
    while (ok && !cancel && !in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read before the end is an error, and treating it as one keeps the loop from
        // running forever.
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        done += chunk.size();
        // Whole percents only: a long file gives at most a hundred reports.
        const qint16 percent = size > 0 ? qint16(std::min<qint64>(100, done * 100 / size)) : qint16(100);
        // With 1,000,000 bytes the first chunk gives 65536 * 100 / 1000000 = 6. Since reported
        // starts at 0, a report of 0 percent is never sent.
        if (ok && percent != reported) {
            reported = percent;
            ForEachCallback([&](IAudioCallback& cb) { cb.Progress2(kind, text, percent, cancel); });
        }
    }
    // Closing writes out what is still buffered, so it must come before out.error() is checked and
    // before the file is removed or renamed. A cancel at the last report still discards the copy.
    out.close();
    ok = ok && !cancel && in.error() == QFileDevice::NoError && out.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(to);
        platform::TraceHook::Write("IPlayoutSystemAudio: the copy of '" + from + "' " +
                                   (cancel ? QString("was cancelled") : QString("failed")));
    }
    ForEachCallback([&](IAudioCallback& cb) { cb.ProgressEnd(kind, text); });
    return ok;
}
