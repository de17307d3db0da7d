/*
 * Turns jump buttons into fixed-size records and back, and changes a set file one record at a
 * time. Loading runs from readBytes through CheckBytes to ParseSet and DecodeRecord. Saving and
 * deleting read the present file again, square it up with wholeRecords, change one record's bytes
 * and hand the lot to writeBytes, so the other records come from disk and not from a caller's
 * list. Nothing is kept between calls except the note of which damaged files were already told of.
 */
#include "core/audiowall/JumpSetFile.h"

#include "services/modErrors.h"
#include "platform/ui/UiService.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace JumpSetFile {

namespace {

// Latin-1 gives one byte to a character, so the cut at width falls between characters, and the
// rest is filled with blanks. "News" in the 64-byte caption becomes 4 letters and 60 blanks.
void putField(QByteArray& out, const QString& text, qint32 width)
{
    QByteArray bytes = text.toLatin1().left(width);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    out.append(bytes);
}

// Trimming takes off the fill, and with it blanks typed before or after the text, so those do not
// survive a save and a load.
QString field(const QByteArray& record, qint32 offset, qint32 width)
{
    return QString::fromLatin1(record.mid(offset, width)).trimmed();
}

// The bytes of whole records only: a torn last record is filled with blanks, the part of
// one that does not count is dropped.
QByteArray wholeRecords(const QByteArray& bytes)
{
    // The count may be rounded down or up, so both a cut and a fill are needed: 700 bytes count as
    // 1 record and are cut to 512, 800 count as 2 and are filled up to 1024.
    const qsizetype whole = qsizetype(RecordCount(bytes.size())) * RecordSize;
    QByteArray out = bytes.left(whole);
    out.append(QByteArray(whole - out.size(), ' '));
    return out;
}

// A damaged file is told of once, not at every reading of it while it stays so.
void tellTorn(const QString& path, const QByteArray& bytes)
{
    static QSet<QString> told;
    const QFileInfo info(path);
    // Size and time are part of the key, so a file that was changed and is still torn is told of
    // again.
    const QString key = info.absoluteFilePath() + QLatin1Char('|') + QString::number(bytes.size()) + QLatin1Char('|')
                      + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (told.contains(key))
        return;
    // Noted before the box opens, so a reading made while it is up does not bring a second one.
    told.insert(key);
    platform::Ui().MsgBox(QString("The Jump Buttons file '%1' is damaged: its length of %2 bytes is not a whole "
                                  "number of %3-byte button records. Its %4 button(s) are shown as far as they go, "
                                  "and the file is written whole the next time a button is added, edited or deleted.")
                              .arg(path)
                              .arg(bytes.size())
                              .arg(RecordSize)
                              .arg(RecordCount(bytes.size())),
                          platform::vbExclamation, QString());
}

bool readBytes(const QString& path, QByteArray& bytes, QString& why)
{
    QFile f(path);
    // A missing file gives no bytes and no error, which lets the first save create the set.
    if (!f.exists()) {
        bytes.clear();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return false;
    }
    // Read one record past the largest set, so a longer file is seen (its records counted
    // past the limit) without reading it all.
    bytes = f.read(qint64(MaxRecords + 1) * RecordSize);
    // read() returns only the bytes it got, so a failure part way shows up in error() alone.
    if (f.error() != QFileDevice::NoError) {
        why = f.errorString();
        return false;
    }
    why = CheckBytes(bytes);
    return why.isEmpty();
}

// The whole file under a new name beside the old one; only once every byte is on disk is
// it renamed over the old file, so a full disk or a cut-off write leaves the old set.
bool writeBytes(const QString& path, const QByteArray& bytes, QString& why)
{
    // The template puts the new file in the same directory, as rename() cannot move a file to
    // another file system.
    QTemporaryFile f(path + ".XXXXXX");
    if (!f.open()) {
        why = f.errorString();
        return false;
    }
    // QTemporaryFile makes its file private; the set keeps the old file's rights.
    f.setPermissions(QFileInfo::exists(path) ? QFileInfo(path).permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + written, bytes.size() - written);
        // write() may take fewer bytes than asked for; on an error the loop ends and the size test
        // below catches it.
        if (n <= 0)
            break;
        written += n;
    }
    // fsync comes before the rename; otherwise the new name could reach the disk ahead of the
    // contents.
    const bool flushed = f.flush() && ::fsync(f.handle()) == 0;
    if (written != bytes.size() || !flushed || QFileInfo(f.fileName()).size() != bytes.size()) {
        why = f.errorString().isEmpty() ? QString("the new file could not be written in full") : f.errorString();
        return false;
    }
    f.close();
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    f.setAutoRemove(false);
    return true;
}

} // namespace

// The widths add up to 64 + 256 + 32 + 160 = 512, and the order of the calls sets the offsets that
// DecodeRecord reads from.
QByteArray EncodeRecord(const tyJumpButton& button)
{
    QByteArray out;
    out.reserve(RecordSize);
    putField(out, button.Caption, CaptionWidth);
    putField(out, button.Destination, DestinationWidth);
    putField(out, button.Icon, IconWidth);
    putField(out, QString(), ReservedWidth);
    return out;
}

tyJumpButton DecodeRecord(const QByteArray& record)
{
    tyJumpButton b;
    b.Caption = field(record, 0, CaptionWidth);
    b.Destination = field(record, CaptionWidth, DestinationWidth);
    b.Icon = field(record, CaptionWidth + DestinationWidth, IconWidth);
    b.Reserved = field(record, CaptionWidth + DestinationWidth + IconWidth, ReservedWidth);
    return b;
}

tyJumpButton NewButton(qint32 number)
{
    return {"Jump Button " + QString::number(number), "1", "waveform", {}};
}

// Doubling the rest compares it with half a record without fractions. A rest of exactly 256 rounds
// up only after an odd number of records: 768 bytes make 2 records, 1280 also make 2, and 256 make
// none.
qint64 RecordCount(qint64 length)
{
    if (length <= 0)
        return 0;
    const qint64 whole = length / RecordSize;
    const qint64 rest = length % RecordSize;
    if (rest * 2 > RecordSize || (rest * 2 == RecordSize && whole % 2 == 1))
        return whole + 1;
    return whole;
}

bool IsTorn(const QByteArray& bytes)
{
    return bytes.size() % RecordSize != 0 && CheckBytes(bytes).isEmpty();
}

QString CheckBytes(const QByteArray& bytes)
{
    if (RecordCount(bytes.size()) > MaxRecords)
        return QString("it holds more than %1 button records").arg(MaxRecords);
    for (char c : bytes) {
        // Without the cast a signed char would make letters such as 0xE9 negative, and they would
        // be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return "it is not a Jump Buttons file (it holds bytes that are not text)";
    }
    return {};
}

bool ParseSet(const QByteArray& bytes, qint32 maxButtons, std::vector<tyJumpButton>& buttons)
{
    if (!CheckBytes(bytes).isEmpty())
        return false;
    qint32 n = static_cast<qint32>(RecordCount(bytes.size()));
    if (maxButtons >= 1 && n > maxButtons)
        n = maxButtons;
    const QByteArray whole = wholeRecords(bytes);
    std::vector<tyJumpButton> out;
    out.reserve(static_cast<size_t>(n));
    for (qint32 i = 0; i < n; ++i)
        out.push_back(DecodeRecord(whole.mid(qsizetype(i) * RecordSize, RecordSize)));
    buttons = std::move(out);
    return true;
}

bool ReadSet(const QString& path, qint32 maxButtons, std::vector<tyJumpButton>& buttons)
{
    QByteArray bytes;
    QString why;
    if (!readBytes(path, bytes, why)) {
        ReportProblem("reading the Jump Buttons file '" + path + "' (the buttons were left as they were)", why,
                      false);
        return false;
    }
    if (IsTorn(bytes))
        tellTorn(path, bytes);
    return ParseSet(bytes, maxButtons, buttons);
}

bool SaveJumpButton(const QString& path, qint32 index, const tyJumpButton& button)
{
    const QString what = "saving the Jump Button to the file '" + path + "' (the file was left as it was)";
    QByteArray bytes;
    QString why;
    if (index < 1 || index > MaxRecords) {
        ReportProblem(what, QString("there is no button %1").arg(index), false);
        return false;
    }
    if (!readBytes(path, bytes, why)) {
        ReportProblem(what, why, false);
        return false;
    }
    bytes = wholeRecords(bytes);
    const QByteArray blank = EncodeRecord({});
    // Saving record 5 of a 3-record set grows 1536 bytes to 2560, and bytes 2048 to 2559 are then
    // replaced.
    while (bytes.size() < qsizetype(index) * RecordSize)
        bytes.append(blank);
    bytes.replace(qsizetype(index - 1) * RecordSize, RecordSize, EncodeRecord(button));
    if (!writeBytes(path, bytes, why)) {
        ReportProblem(what, why, false);
        return false;
    }
    return true;
}

qint32 AddJumpButton(const QString& path, qint32 maxButtons, std::vector<tyJumpButton>& buttons)
{
    if (path.isEmpty())
        return 0;
    const qint32 number = static_cast<qint32>(buttons.size()) + 1;
    if (!SaveJumpButton(path, number, NewButton(number)))
        return 0;
    std::vector<tyJumpButton> fresh;
    if (!ReadSet(path, maxButtons, fresh))
        return 0;
    buttons = std::move(fresh);
    return number;
}

bool DeleteJumpButton(const QString& path, qint32 index)
{
    using namespace platform;
    if (Ui().MsgBox("Are you sure you want to delete this Jump Button?", vbYesNo | vbQuestion | vbDefaultButton2,
                    QString())
        != vbYes)
        return false;
    const QString what = "deleting the Jump from the file '" + path + "' (the file was left as it was)";
    QByteArray bytes;
    QString why;
    // readBytes takes a missing file for an empty set, so that case is told apart here.
    if (!QFileInfo::exists(path)) {
        ReportProblem(what, "the file does not exist", false);
        return false;
    }
    if (!readBytes(path, bytes, why)) {
        ReportProblem(what, why, false);
        return false;
    }
    bytes = wholeRecords(bytes);
    const qint32 count = static_cast<qint32>(bytes.size() / RecordSize);
    if (index < 1 || index > count) {
        ReportProblem(what, QString("there is no button %1").arg(index), false);
        return false;
    }
    // Removing record 2 of 3 takes out bytes 512 to 1023, and the old record 3 becomes record 2.
    // Record numbers a caller holds past the gap are then out of date.
    bytes.remove(qsizetype(index - 1) * RecordSize, RecordSize);
    if (!writeBytes(path, bytes, why)) {
        ReportProblem(what, why, false);
        return false;
    }
    return true;
}

} // namespace JumpSetFile
