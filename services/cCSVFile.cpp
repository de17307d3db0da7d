/*
 * Reads and writes separated text files with "#" header lines. Writing goes from CreateFile or
 * AppendFile through the header, the field names and the records to CloseFile, which puts the
 * finished file in place. OpenFile loads the whole file into memory, takes in the headers and
 * field names and leaves the position at the first record for ReadRecord. mFileMode decides which
 * calls are accepted, and mHeaderExists turns the header writers into no-ops when a file that has
 * a header is appended to. One object handles one file at a time.
 */
#include "services/cCSVFile.h"

#include "services/modDebug.h"
#include "services/modFiles.h"
#include "platform/base/Clock.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCoreApplication>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QVersionNumber>

namespace {

const QChar kQuote = QLatin1Char('"');

// Trims blanks only: a tab separator in a header value must survive.
QString TrimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

cCSVFile::cCSVFile()
{
    ResetFile();
}

// Still puts a file that is being written in place, but the result is lost; a writer that needs to
// know calls CloseFile itself.
cCSVFile::~cCSVFile()
{
    CloseFile();
}

// Resets the description of the file only. The output file and the loaded text are released by
// CloseFile, so calling this alone while writing would leave mOut open.
void cCSVFile::ResetFile()
{
    mFilename.clear();
    mFormatVersion.clear();
    mSoftware.clear();
    mDateCreated.clear();
    mFieldsText.clear();
    mSeparator = QStringLiteral(",");
    mFields = QStringList{QString()};
    mUnknownHeaders.clear();
    mFileMode = csvModeClosed;
    mHeaderExists = false;
}

QString cCSVFile::FieldName(qint32 index) const
{
    if (index < 0 || index >= mFields.size())
        return {};
    return mFields.at(index);
}

qint16 cCSVFile::NumberFields() const
{
    // Goes by the text because mFields holds one empty name even when no fields are known.
    if (mFieldsText.isEmpty())
        return 0;
    return static_cast<qint16>(mFields.size());
}

void cCSVFile::ParseFieldNames()
{
    if (mFieldsText.isEmpty())
        return;
    // With comma as the separator, the text "Title", Artist (the first name in quotes) gives the
    // names Title and Artist. Without a separator the whole text is one name, since splitting on
    // an empty string would cut between all characters.
    QStringList names = mSeparator.isEmpty() ? QStringList{mFieldsText} : mFieldsText.split(mSeparator);
    for (QString& name : names) {
        if (name.startsWith(kQuote))
            name.remove(kQuote);
        name = TrimBlanks(name);
    }
    mFields = names;
}

// The case of the extension does not matter: "list.tsv" and "LIST.TSV" both give a tab. OpenFile
// passes an empty fallback, which leaves the choice to the file's content.
QString cCSVFile::SeparatorForExtension(const QString& fileName, const QString& otherwise)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("CSV"))
        return QStringLiteral(",");
    if (ext == QLatin1String("TSV"))
        return QStringLiteral("\t");
    return otherwise;
}

qint32 cCSVFile::CreateFile(const QString& fileName, bool overwrite, const QString& formatVersion,
                            const QString& separator)
{
    if (fileName.isEmpty())
        return csvInvalidParameter;
    if (mFileMode != csvModeClosed)
        return csvFileAlreadyOpen;
    ResetFile();

    QFileInfo info(fileName);
    // exists() is false for a link whose target is gone, so links are tested separately.
    if (info.exists() || info.isSymLink()) {
        if (!overwrite)
            return csvFileExists;
        // The old file is replaced only when the new one is complete (on closing), so it is
        // not deleted here; what would stop its deletion is tested instead.
        if (info.isDir() || !QFileInfo(info.absolutePath()).isWritable())
            return csvCannotDeleteFile;
    }

    // Written beside the target and put in place on closing, so no half file is ever left.
    auto out = std::make_unique<QSaveFile>(fileName);
    if (!out->open(QIODevice::WriteOnly))
        return csvOpenFailed;
    // The members are set only after the open has succeeded; a refused call leaves the object
    // closed and ready for another try.
    mOut = std::move(out);

    mSeparator = separator.isEmpty() ? SeparatorForExtension(fileName, QStringLiteral(",")) : separator;
    mFormatVersion = formatVersion;
    mFilename = fileName;
    mFileMode = csvModeWriting;
    return csvNoError;
}

qint32 cCSVFile::AppendFile(const QString& fileName, const QString& formatVersion, const QString& separator)
{
    if (fileName.isEmpty())
        return csvInvalidParameter;
    if (mFileMode != csvModeClosed)
        return csvFileAlreadyOpen;
    ResetFile();

    QFileInfo info(fileName);
    // A file of more than 20 bytes counts as having its header: at 21 bytes the header calls write
    // nothing, at 20 they write below the old content.
    if (info.isFile() && info.size() > 20)
        mHeaderExists = true;

    // Stays empty when the file does not exist, so appending then works like creating a new file.
    QByteArray existing;
    if (info.exists()) {
        QFile in(fileName);
        if (info.isDir() || !in.open(QIODevice::ReadOnly)) {
            // Cleared again on failure: left on, WriteHeader would report success on a closed
            // object instead of the wrong mode.
            mHeaderExists = false;
            return csvOpenFailed;
        }
        existing = in.readAll();
    }
    // The old content is copied into the new file, which replaces the old one on closing.
    auto out = std::make_unique<QSaveFile>(fileName);
    if (!out->open(QIODevice::WriteOnly) || out->write(existing) != existing.size()) {
        // Drops the new file, so the existing one stays as it was.
        out->cancelWriting();
        mHeaderExists = false;
        return csvOpenFailed;
    }
    mOut = std::move(out);

    // Taken as given, without a look at the extension as in CreateFile, so the caller must pass
    // the separator that the file already uses.
    mSeparator = separator;
    mFormatVersion = formatVersion;
    mFilename = fileName;
    mFileMode = csvModeWriting;
    return csvNoError;
}

qint32 cCSVFile::OpenFile(const QString& fileName, const QString& separator)
{
    if (mFileMode != csvModeClosed)
        return csvFileAlreadyOpen;
    if (fileName.isEmpty())
        return csvInvalidParameter;
    if (!QFileInfo(fileName).exists())
        return csvFileDoesNotExist;
    ResetFile();

    // Three sources follow one another: this argument, then the extension, then the first plain
    // line if both gave nothing. A "#Separator:" header overrides the first two.
    mSeparator = separator.isEmpty() ? SeparatorForExtension(fileName, QString()) : separator;

    QFile in(fileName);
    if (QFileInfo(fileName).isDir() || !in.open(QIODevice::ReadOnly))
        return csvOpenFailed;
    mIn = modFiles::DecodeText(in.readAll());
    in.close();
    mInPos = 0;
    // The byte order mark is skipped, or the first line would not start with "#" and would be
    // taken for data.
    if (mIn.startsWith(QChar(0xFEFF)))
        mInPos = 1;
    mFileMode = csvModeReading; // NextLine reads only in this mode

    QString line;
    for (;;) {
        // Remembered so that the line can be handed back if it turns out to be the first record.
        const qsizetype lineStart = mInPos;
        if (!NextLine(line))
            break;
        if (line.startsWith(QLatin1Char('#'))) {
            // Only the first colon divides name from value, so a time such as 10:30:00 in the date
            // header stays whole. In "#Software: X" the colon is at 9, so the name is the 8
            // characters from 1 on.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QString name = TrimBlanks(colon < 0 ? line.mid(1) : line.mid(1, colon - 1)).toUpper();
            const QString value = colon < 0 ? QString() : TrimBlanks(line.mid(colon + 1));
            // Any other "#" line, and one without a colon, is kept in mUnknownHeaders without its
            // "#".
            if (colon >= 0 && name == QLatin1String("SOFTWARE"))
                mSoftware = value;
            else if (colon >= 0 && name == QLatin1String("VERSION"))
                mFormatVersion = value;
            else if (colon >= 0 && name == QLatin1String("SEPARATOR"))
                mSeparator = value;
            else if (colon >= 0 && name == QLatin1String("DATE"))
                mDateCreated = value;
            else if (colon >= 0 && name == QLatin1String("FIELDS"))
                mFieldsText = value;
            else
                mUnknownHeaders.append(line.mid(1));
            continue;
        }
        // Still no separator known: a tab anywhere in the line decides for tabs, otherwise a comma
        // is assumed.
        if (!line.isEmpty() && mSeparator.isEmpty())
            mSeparator = line.contains(QLatin1Char('\t')) ? QStringLiteral("\t") : QStringLiteral(",");
        // After a "#Fields:" header the first plain line is already data. Without one, that line
        // is itself the list of field names and is used up.
        if (!mFieldsText.isEmpty())
            mInPos = lineStart; // the first record is read again by ReadRecord
        else
            mFieldsText = line;
        break;
    }

    // Done after the loop, because "#Separator:" may stand below "#Fields:". A file without any
    // records still opens, and the first ReadRecord then answers csvEndOfFile.
    ParseFieldNames();
    mFilename = fileName;
    mFileMode = csvModeReading;
    return csvNoError;
}

void cCSVFile::OpenFile(const QString& fileName, const QString& separator, qint32& result)
{
    result = OpenFile(fileName, separator);
}

bool cCSVFile::CloseFile()
{
    bool saved = true;
    if (mOut) {
        // Must come before the reset, since a QSaveFile destroyed without commit throws its
        // content away. commit answers false if an earlier write failed, and the old file then
        // stays. Closing a file opened for reading, or nothing at all, gives true.
        saved = mOut->commit();
        mOut.reset();
    }
    mIn.clear();
    mInPos = 0;
    ResetFile();
    return saved;
}

bool cCSVFile::NextLine(QString& line)
{
    line.clear();
    if (mFileMode != csvModeReading || mInPos >= mIn.size())
        return false;
    // For "a", CR, LF, "b" the first call finds the break at 2, returns "a" and moves to 3; the
    // second finds none and returns "b" up to the end. A break at the end of the file opens no
    // further line, while a blank line in the middle is returned as an empty one.
    qsizetype end = mIn.indexOf(QLatin1Char('\n'), mInPos);
    const qsizetype next = end < 0 ? mIn.size() : end + 1;
    if (end < 0)
        end = mIn.size();
    line = mIn.mid(mInPos, end - mInPos);
    mInPos = next;
    // The search is for LF alone, so the CR of a Windows line ending is still in the text here;
    // any other CR in the line goes too.
    line.remove(QLatin1Char('\r'));
    return true;
}

qint32 cCSVFile::WriteLine(const QString& text)
{
    // The file is UTF-8 with Windows line endings. Flushing each line lets a write error show at
    // the line that caused it, and a closed object has no mOut and answers csvWriteError.
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (!mOut || mOut->write(bytes) != bytes.size() || !mOut->flush())
        return csvWriteError;
    return csvNoError;
}

qint32 cCSVFile::WriteHeader(const QCoreApplication* app)
{
    // Tested before the mode, as in the other header writers: below an existing header the call
    // succeeds without writing, so callers need not tell appending from creating.
    if (mHeaderExists)
        return csvNoError;
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    if (!app)
        return csvInvalidParameter;

    // The values come from the static application calls; app is only tested for null. Missing
    // parts count as 0, so version "3.2" is written as "v3.2.0".
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    mSoftware = QStringLiteral("%1 v%2.%3.%4")
                    .arg(QCoreApplication::applicationName())
                    .arg(version.majorVersion())
                    .arg(version.minorVersion())
                    .arg(version.microVersion());

    const QDateTime now = platform::Clock::Now();
    // The date follows the default locale's short format, so its order of day and month varies
    // between machines. At exactly midnight the time is left out.
    QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
    if (now.time() != QTime(0, 0))
        date += QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss"));

    for (const QString& line : {QStringLiteral("#Software: ") + mSoftware,
                                QStringLiteral("#Version: ") + mFormatVersion,
                                QStringLiteral("#Separator: ") + mSeparator,
                                QStringLiteral("#Date: ") + date}) {
        if (WriteLine(line) != csvNoError)
            return csvWriteError;
    }
    return csvNoError;
}

qint32 cCSVFile::WriteHeader()
{
    return WriteHeader(QCoreApplication::instance());
}

qint32 cCSVFile::WriteFields(const QStringList& fieldNames)
{
    // When appending below an existing header, mFields is not filled either, so look-ups by name
    // find nothing.
    if (mHeaderExists)
        return csvNoError;
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    mFieldsText = fieldNames.join(mSeparator);
    if (WriteLine(QStringLiteral("#Fields: ") + mFieldsText) != csvNoError)
        return csvWriteError;
    // Fills mFields from the text just written, so that FieldName and GetFieldIndex also work
    // while writing.
    ParseFieldNames();
    return csvNoError;
}

qint32 cCSVFile::WriteFields(const QVariant& fieldNames)
{
    if (mHeaderExists)
        return csvNoError;
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    // Only real lists are accepted; toStringList would otherwise turn a single string into a list
    // of one name.
    if (fieldNames.typeId() != QMetaType::QStringList && fieldNames.typeId() != QMetaType::QVariantList)
        return csvInvalidParameter;
    return WriteFields(fieldNames.toStringList());
}

qint32 cCSVFile::WriteCustomHeader(const QString& name, const QString& value)
{
    if (mHeaderExists)
        return csvNoError;
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    QString v = value;
    // A header must stay on one line, or the rest of the value would be read back as field names
    // or data. A CR LF pair becomes two blanks.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return WriteLine(QStringLiteral("#") + name + QStringLiteral(": ") + v);
}

QString cCSVFile::EncodeValue(const QString& value, const QString& separator)
{
    QString v = value;
    // One record is one line.
    v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A value handed over in quotes is the text between them: the quotes are the file's.
    if (v.size() >= 2 && v.startsWith(kQuote) && v.endsWith(kQuote))
        v = v.mid(1, v.size() - 2);
    // The outer quotes are removed before this test, so a value quoted without need is written
    // bare. The empty separator is excluded because every text contains the empty string, and each
    // value would then be quoted.
    const bool needsQuotes = v.contains(kQuote) || (!separator.isEmpty() && v.contains(separator));
    if (!needsQuotes)
        return v;
    // Inner quotes are doubled before the outer ones are added. He said "Hi" becomes "He said
    // ""Hi""", with three quotes at the end.
    v.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + v + kQuote;
}

QString cCSVFile::EncodeRecord(const QStringList& values, const QString& separator)
{
    QStringList encoded;
    encoded.reserve(values.size());
    for (const QString& v : values)
        encoded.append(EncodeValue(v, separator));
    return encoded.join(separator);
}

qint32 cCSVFile::WriteRecord(const QStringList& record)
{
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    if (record.isEmpty())
        return csvInvalidParameter;
    return WriteLine(EncodeRecord(record, mSeparator));
}

qint32 cCSVFile::WriteRecord(const QVariantList& record)
{
    if (mFileMode != csvModeWriting)
        return csvWrongFileMode;
    if (record.isEmpty())
        return csvInvalidParameter;
    QStringList values;
    values.reserve(record.size());
    // All values are converted before anything is written, so one that has no text form gives
    // csvWriteError without leaving part of a record in the file. Null values become empty fields.
    for (const QVariant& v : record) {
        if (v.isNull()) {
            values.append(QString());
            continue;
        }
        if (!v.canConvert<QString>())
            return csvWriteError;
        // Floating-point numbers are written with up to 15 significant digits and a decimal point
        // in any locale; a decimal comma would clash with the comma separator.
        values.append(v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                          ? QLocale::c().toString(v.toDouble(), 'g', 15)
                          : v.toString());
    }
    return WriteLine(EncodeRecord(values, mSeparator));
}

// The reverse of EncodeRecord. With a comma, the line "x""y"z,b gives two fields: x"yz, where the
// doubled quote is one and the z after the closing quote is kept, and b.
QStringList cCSVFile::DecodeLine(const QString& rawLine, const QString& separator)
{
    QStringList fields;
    QString line = rawLine;
    line.remove(QChar(12));
    // A blank line gives no fields at all, not one empty field.
    if (line.isEmpty())
        return fields;
    // Without a separator the line is one field. The loop below could not handle this case: an
    // empty string is found at pos itself, so pos would never advance.
    if (separator.isEmpty()) {
        fields.append(line);
        return fields;
    }

    const qsizetype n = line.size();
    qsizetype pos = 0;
    for (;;) {
        QString value;
        if (pos < n && line.at(pos) == kQuote) {
            // Quoted: "" inside is one quote; the closing quote ends the quoted part and
            // anything after it up to the separator is kept as it stands.
            qsizetype i = pos + 1;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == kQuote) {
                    if (i + 1 < n && line.at(i + 1) == kQuote) {
                        value.append(kQuote);
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value.append(line.at(i));
                ++i;
            }
            // A quote that is never closed takes the rest of the line, separators included, as the
            // last field: "a,b without a closing quote gives a,b.
            if (!closed) {
                fields.append(value);
                return fields;
            }
            // Searched from behind the closing quote, so separators inside the quotes do not
            // count.
            const qsizetype sep = line.indexOf(separator, i);
            if (sep < 0) {
                fields.append(value + line.mid(i));
                return fields;
            }
            fields.append(value + line.mid(i, sep - i));
            pos = sep + separator.size();
        } else {
            const qsizetype sep = line.indexOf(separator, pos);
            value = (sep < 0 ? line.mid(pos) : line.mid(pos, sep - pos));
            // Doubled quotes are reduced in unquoted values too: a""b gives a"b, while a single
            // quote stays.
            value.replace(QStringLiteral("\"\""), QString(kQuote));
            fields.append(value);
            if (sep < 0)
                return fields;
            // Steps over the whole separator, which may be longer than one character. "a,,b" gives
            // a, an empty field and b.
            pos = sep + separator.size();
        }
        // A separator that ends the line opens no further field.
        if (pos >= n)
            return fields;
    }
}

// A blank line answers csvNoError with an empty record, so the end of the file has to be told by
// csvEndOfFile and not by an empty record.
qint32 cCSVFile::ReadRecord(QStringList& record)
{
    record.clear();
    if (mFileMode != csvModeReading)
        return csvWrongFileMode;
    QString line;
    if (!NextLine(line))
        return csvEndOfFile;
    record = DecodeLine(line, mSeparator);
    return csvNoError;
}

void cCSVFile::ReadRecord(QStringList& record, qint32& result)
{
    result = ReadRecord(record);
}

// Returns the line undivided. An empty answer can mean a blank line, the end of the file or an
// object not open for reading.
QString cCSVFile::ReadRecordAsString()
{
    QString line;
    if (!NextLine(line))
        return {};
    line.remove(QChar(12));
    return line;
}

// isOptional is only ever set to true, so the caller sets it to false before the call. Case is
// ignored, and of several matching columns the first one wins. With a suffix set, "Artist" also
// finds a column named "ARTIST-".
qint16 cCSVFile::GetFieldIndex(const QString& fieldName, bool& isOptional) const
{
    if (fieldName.isEmpty())
        return -1;
    const QString wanted = fieldName.trimmed().toUpper();
    // Optional fields are always marked with a trailing "-"; the suffix only switches the look-up on.
    const QString optional = wanted + QLatin1Char('-');
    // The index is returned as a qint16, so the search stops at 32767.
    for (qsizetype i = 0; i < mFields.size() && i <= 32767; ++i) {
        const QString name = mFields.at(i).toUpper();
        if (name == wanted)
            return static_cast<qint16>(i);
        if (!mOptionalFieldSuffix.isEmpty() && name == optional) {
            isOptional = true;
            return static_cast<qint16>(i);
        }
    }
    return -1;
}

qint16 cCSVFile::GetFieldIndex(const QString& fieldName) const
{
    bool unused = false;
    return GetFieldIndex(fieldName, unused);
}

QString cCSVFile::GetFieldFromRecordData(const QString& fieldName, const QStringList& record, bool& isOptional) const
{
    if (fieldName.isEmpty() || record.isEmpty())
        return {};
    const qint16 index = GetFieldIndex(fieldName, isOptional);
    // A record can be shorter than the field list, since DecodeLine adds no field for a separator
    // at the end of the line; the missing field then reads as empty.
    if (index < 0 || index >= record.size())
        return {};
    return record.at(index);
}

QString cCSVFile::GetFieldFromRecordData(const QString& fieldName, const QStringList& record) const
{
    bool unused = false;
    return GetFieldFromRecordData(fieldName, record, unused);
}

// Fills the text up to hours, minutes, seconds and hundredths before it is converted. "3:25.5"
// becomes "3:25.50", then "03:25.50", then "00:03:25.50"; "3'25" is read as "3:25" and ends as
// "00:03:25.00". The steps depend on their order, because the later ones go by the length of the
// text.
float cCSVFile::TimeTextToSeconds(const QString& fieldText)
{
    QString text = fieldText;
    if (text.isEmpty())
        return 0.0f;
    text.replace(QLatin1Char('\''), QLatin1Char(':'));
    // A time too large for the single-precision result ("1e300") is a bad value: 0, as
    // for a field that holds no time.
    auto outOfRange = [&fieldText] {
        DebugTrace("cCSVFile: the time '" + fieldText + "' is out of range");
        return 0.0f;
    };
    if (!text.contains(QLatin1Char(':'))) {
        const double seconds = cGeneralFunctions::Val(text);
        // Checked before formatting: the seconds must fit a float, and their count of hundredths a
        // 64-bit integer.
        if (!cGeneralFunctions::FitsSingle(seconds) ||
            !cGeneralFunctions::WholeNumberOf<qint64>(std::nearbyint(seconds * 100.0)))
            return outOfRange();
        text = cTimeFunctions::FormatTime(seconds, 1);
    }
    // One digit after the point means tenths, so a zero is added to make hundredths.
    if (text.size() >= 2 && text.at(text.size() - 2) == QLatin1Char('.'))
        text.append(QLatin1Char('0'));
    if (text.size() >= 2 && text.at(1) == QLatin1Char(':'))
        text.prepend(QLatin1Char('0'));
    if (text.size() < 3 || text.at(text.size() - 3) != QLatin1Char('.'))
        text.append(QStringLiteral(".00"));
    // Seconds alone, as in "25.50", gain the minutes here, which makes eight characters, and then
    // the hours in the next step.
    if (text.size() == 5)
        text.prepend(QStringLiteral("00:"));
    if (text.size() == 8)
        text.prepend(QStringLiteral("00:"));
    const double seconds = cGeneralFunctions::TimeTextToSeconds(text, 1);
    // Needed a second time, because a text with colons has not passed the check above.
    if (!cGeneralFunctions::FitsSingle(seconds))
        return outOfRange();
    return static_cast<float>(seconds);
}

// A missing field gives an empty text and so 0, the same as a time of zero; a caller that must
// tell them apart looks the field up with GetFieldIndex.
float cCSVFile::GetFieldAsTimeFromRecordData(const QString& fieldName, const QStringList& record, bool& isOptional) const
{
    return TimeTextToSeconds(GetFieldFromRecordData(fieldName, record, isOptional));
}

float cCSVFile::GetFieldAsTimeFromRecordData(const QString& fieldName, const QStringList& record) const
{
    bool unused = false;
    return GetFieldAsTimeFromRecordData(fieldName, record, unused);
}

QString cCSVFile::GetErrorSring(qint32 code) const
{
    switch (code) {
    case csvNoError:
        return QStringLiteral("No Error");
    case csvFileAlreadyOpen:
        return QStringLiteral("You already have a CSV file open.");
    case csvInvalidParameter:
        return QStringLiteral("Invalid Parameter");
    case csvOpenFailed:
        // A failed open has no text here, so a caller that shows messages needs one of its own for
        // this code.
        return QString();
    case csvWrongFileMode:
        // The wording depends on the mode at the time of this call, so it has to be asked for
        // before the object is closed or opened again.
        switch (mFileMode) {
        case csvModeClosed:
            return QStringLiteral("There is no file open to read or write from");
        case csvModeReading:
            return QStringLiteral("You tried to write to file open for reading");
        default:
            return QStringLiteral("You tried to read from a file open for writing");
        }
    case csvCannotDeleteFile:
        return QStringLiteral("The file you are overwriting could not be deleted.");
    case csvFileExists:
        return QStringLiteral("The file you are opening already exists");
    case csvFileDoesNotExist:
        return QStringLiteral("The file does not exist");
    case csvWriteError:
        return QStringLiteral("Error writing data to the file");
    case csvReadError:
        return QStringLiteral("Error reading data from the file");
    default:
        return QStringLiteral("Unknown Error Code");
    }
}
