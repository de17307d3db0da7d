#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QCoreApplication;
class QSaveFile;

// Reads and writes comma- or tab-separated files that may start with "#" header lines
// (software, version, separator, date, field names). One object handles one file at a time;
// every operation answers with a numbered result code that GetErrorSring turns into text.
//
// Values are quoted the usual way: a value holding the separator or a double quote is
// enclosed in double quotes, with each of its quotes doubled, and read back unchanged.
class cCSVFile {
public:
    enum enCSVResult : qint32 {
        csvNoError = 0,
        csvFileAlreadyOpen = 1,
        csvInvalidParameter = 2,
        csvOpenFailed = 3,
        csvWrongFileMode = 4,
        csvCannotDeleteFile = 100,
        csvFileExists = 101,
        csvFileDoesNotExist = 102,
        csvWriteError = 103,
        csvReadError = 105,
        csvEndOfFile = 106,
    };

    enum enCSVFileMode : qint32 {
        csvModeClosed = 0,
        csvModeReading = 1,
        csvModeWriting = 2,
    };

    cCSVFile();
    ~cCSVFile();
    cCSVFile(const cCSVFile&) = delete;
    cCSVFile& operator=(const cCSVFile&) = delete;

    QString Filename() const { return mFilename; }
    qint32 FileMode() const { return mFileMode; }
    QString FormatVersion() const { return mFormatVersion; }
    QString Software() const { return mSoftware; }
    QString DateCreated() const { return mDateCreated; }
    QStringList Fields() const { return mFields; }
    // Empty outside 0 .. last index.
    QString FieldName(qint32 index) const;
    // 0 while there is no field-name line.
    qint16 NumberFields() const;
    QStringList UnknownHeaders() const { return mUnknownHeaders; }

    QString Separator() const { return mSeparator; }
    void SetSeparator(const QString& value) { mSeparator = value; }
    // When not empty, a field named like the asked name followed by "-" also matches it,
    // and the match is reported as optional.
    QString OptionalFieldSuffix() const { return mOptionalFieldSuffix; }
    void SetOptionalFieldSuffix(const QString& value) { mOptionalFieldSuffix = value; }

    // 0-based position of a field name (trimmed, compared upper-cased), -1 when absent.
    // isOptional becomes true only for a match on the suffixed name; it is never cleared.
    qint16 GetFieldIndex(const QString& fieldName, bool& isOptional) const;
    qint16 GetFieldIndex(const QString& fieldName) const;
    QString GetFieldFromRecordData(const QString& fieldName, const QStringList& record, bool& isOptional) const;
    QString GetFieldFromRecordData(const QString& fieldName, const QStringList& record) const;
    // The field read as a time ("3:25", "3'25.5", "1:02:03", or plain seconds), in seconds.
    float GetFieldAsTimeFromRecordData(const QString& fieldName, const QStringList& record, bool& isOptional) const;
    float GetFieldAsTimeFromRecordData(const QString& fieldName, const QStringList& record) const;

    qint32 CreateFile(const QString& fileName, bool overwrite, const QString& formatVersion, const QString& separator);
    qint32 AppendFile(const QString& fileName, const QString& formatVersion, const QString& separator);
    qint32 OpenFile(const QString& fileName, const QString& separator);
    void OpenFile(const QString& fileName, const QString& separator, qint32& result);
    // Closes the file; a file being written is saved into place only now. False when that
    // saving failed (the previous content, if any, is then left as it was).
    bool CloseFile();

    // "#Software", "#Version", "#Separator" and "#Date" lines; Software from the application's
    // name and version. Without an application object: 2.
    qint32 WriteHeader(const QCoreApplication* app);
    qint32 WriteHeader();
    qint32 WriteFields(const QStringList& fieldNames);
    // 2 when the value is not a list of names.
    qint32 WriteFields(const QVariant& fieldNames);
    qint32 WriteCustomHeader(const QString& name, const QString& value);
    qint32 WriteRecord(const QStringList& record);
    // Each value is turned into text; one that cannot be gives 103.
    qint32 WriteRecord(const QVariantList& record);

    // 0 with the fields of the next line (none for an empty line), 106 at the end.
    qint32 ReadRecord(QStringList& record);
    void ReadRecord(QStringList& record, qint32& result);
    // The next line as it stands (form feeds removed), empty at the end.
    QString ReadRecordAsString();

    QString GetErrorSring(qint32 code) const;

    // The line format on its own, for the writer, the reader and the tests. A value that
    // comes in quotes is written as the text between them, so it reads back without them.
    static QString EncodeValue(const QString& value, const QString& separator);
    static QString EncodeRecord(const QStringList& values, const QString& separator);
    static QStringList DecodeLine(const QString& line, const QString& separator);
    // Text of a time field normalised and turned into seconds.
    static float TimeTextToSeconds(const QString& text);

private:
    void ResetFile();
    void ParseFieldNames();
    bool NextLine(QString& line);
    qint32 WriteLine(const QString& text);
    static QString SeparatorForExtension(const QString& fileName, const QString& otherwise);

    std::unique_ptr<QSaveFile> mOut;
    QString mIn; // whole file being read
    qsizetype mInPos = 0;
    bool mHeaderExists = false;

    QString mFilename;
    qint32 mFileMode = csvModeClosed;
    QString mSeparator = QStringLiteral(",");
    QString mOptionalFieldSuffix;
    QString mFormatVersion;
    QString mSoftware;
    QString mDateCreated;
    QString mFieldsText;
    QStringList mFields;
    QStringList mUnknownHeaders;
};
