#include "platform/playout/IPlayoutSystemAudio.h"

#include "platform/base/TraceHook.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Copies a file to a temporary name beside To; the name, or "" when the copy failed.
QString copyBeside(const QString& from, const QString& to)
{
    const QString temp = to + ".copying";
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
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(temp, to);
}

// Stores Item (whose audio is in Temp, if any) in Cart; on any failure the cart keeps what it had.
bool storeWithAudio(IPlayoutSystemAudio& audio, const QString& cart, IHardDiskItem item, const QString& temp,
                    const QString& finalName)
{
    const auto before = audio.HardDiskItem(cart, 3);
    if (!temp.isEmpty())
        item.SetAudioFileName(finalName);
    qint32 result = 0;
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
    if (from.isEmpty() || !QFile::exists(from))
        from = CartAudioFileName(source, -1);
    QString temp, to;
    if (QFile::exists(from)) {
        to = CartAudioFileName(destination, item->AudioFileType() > 0 ? item->AudioFileType() : -1);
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
    if (!CopyCart(source, destination))
        return false;
    // The destination holds the whole copy; only now does the source go.
    return DeleteItem(source);
}

bool IPlayoutSystemAudio::ImportAudioFile(const QString& cart, const QString& fileName)
{
    if (!IsValidCartNumber(cart))
        return false;
    IHardDiskItem read;
    if (!read.ReadFromFile(fileName))
        return false;
    const auto existing = HardDiskItem(cart, 3);
    IHardDiskItem item = existing ? *existing : IHardDiskItem();
    if (!existing)
        item.SetItemTitle(QFileInfo(fileName).completeBaseName());
    item.SetAudioFileType(read.AudioFileType());
    item.SetAudioFormat(read.AudioFormat());
    item.SetLength(read.Length());
    item.SetOriginalFileName(fileName);
    const QString to = CartAudioFileName(cart, read.AudioFileType());
    const QString temp = copyBeside(fileName, to);
    if (temp.isEmpty())
        return false;
    return storeWithAudio(*this, cart, item, temp, to);
}
