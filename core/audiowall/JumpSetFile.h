#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// One jump button: a fixed 512-byte record of space-filled 8-bit text fields.
struct tyJumpButton {
    QString Caption;     // 64 bytes at 0
    QString Destination; // 256 bytes at 64
    QString Icon;        // 32 bytes at 320
    QString Reserved;    // 160 bytes at 352, written blank
    bool operator==(const tyJumpButton&) const = default;
};

// A jump set: a file of records in button order, no header. Its records are its length
// over 512, rounded (halves to even): a torn copy whose length is not a whole number of
// records is read as far as it goes, blanks beyond, the user is told once, and the next
// write makes it whole. A file longer than any set can be, or holding bytes no text field
// has, is refused with a message and left as it is; every write goes to a new file beside
// the old one, which replaces it only once it is complete.
namespace JumpSetFile {

constexpr qint32 RecordSize = 512;
constexpr qint32 CaptionWidth = 64;
constexpr qint32 DestinationWidth = 256;
constexpr qint32 IconWidth = 32;
constexpr qint32 ReservedWidth = 160;
// 100 columns by 100 rows is the largest grid of buttons.
constexpr qint32 MaxRecords = 10000;

QByteArray EncodeRecord(const tyJumpButton& button);
// Fields trimmed of surrounding spaces.
tyJumpButton DecodeRecord(const QByteArray& record);
// Caption "Jump Button " and the number, destination "1", icon "waveform".
tyJumpButton NewButton(qint32 number);

// The number of records of a file of this length.
qint64 RecordCount(qint64 length);
// Why the bytes are not a jump set; empty when they are one (a torn one included).
QString CheckBytes(const QByteArray& bytes);
// Whether the bytes are a jump set whose length is not a whole number of records.
bool IsTorn(const QByteArray& bytes);
// The records of the bytes, at most MaxButtons when that is 1 or more; false, with Buttons
// untouched, when the bytes are not a jump set.
bool ParseSet(const QByteArray& bytes, qint32 maxButtons, std::vector<tyJumpButton>& buttons);

// Reads the set (a missing file is an empty one). False, with Buttons untouched and the
// reason shown, when the file cannot be read or is not a jump set. A torn file is read, and
// said once to be damaged.
bool ReadSet(const QString& path, qint32 maxButtons, std::vector<tyJumpButton>& buttons);
// Writes Button as record Index (1 onwards; a record past the end is added after blank
// ones). False, with the reason shown and the old file kept, on any failure.
bool SaveJumpButton(const QString& path, qint32 index, const tyJumpButton& button);
// Writes a new button after the set's last record and, only when that was saved, reads the
// set again into Buttons. The new button's number, or 0 with Buttons as they were.
qint32 AddJumpButton(const QString& path, qint32 maxButtons, std::vector<tyJumpButton>& buttons);
// Asks first (No is the default); removes record Index and closes the gap. False when not
// confirmed or on a failure, which is shown; the old file is then kept.
bool DeleteJumpButton(const QString& path, qint32 index);

} // namespace JumpSetFile
