// CSV and TSV files: header lines, field names, records and time fields, and the line
// format's promise that values decode as handed over, a quoted one without its quotes.
#include "fuzz/FuzzSupport.h"

#include "services/cCSVFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the kind of file: its extension decides the separator.
    const bool tsv = data[0] & 1;
    const QString separator = tsv ? QStringLiteral("\t") : QStringLiteral(",");
    const QByteArray raw = bffuzz::Bytes(data + 1, size - 1);

    const QString path = bffuzz::Scratch(tsv ? "in.tsv" : "in.csv");
    bffuzz::WriteFile(path, raw);
    cCSVFile csv;
    csv.SetOptionalFieldSuffix("-opt");
    if (csv.OpenFile(path, QString()) == cCSVFile::csvNoError) {
        (void)csv.Fields();
        (void)csv.UnknownHeaders();
        (void)csv.FieldName(0);
        (void)csv.FieldName(csv.NumberFields());
        QStringList record;
        for (int n = 0; n < 256 && csv.ReadRecord(record) == cCSVFile::csvNoError; ++n) {
            for (const QString& field : csv.Fields()) {
                bool optional = false;
                (void)csv.GetFieldFromRecordData(field, record, optional);
                (void)csv.GetFieldAsTimeFromRecordData(field, record, optional);
            }
            for (const QString& value : record)
                (void)cCSVFile::TimeTextToSeconds(value);
        }
        csv.CloseFile();
    }

    // What the writer makes of a record, the reader gives back; form feeds are dropped and a
    // record's trailing empty values read as absent ones, and a value in quotes reads as the
    // text between them, on purpose.
    QStringList values = QString::fromUtf8(raw).split(separator);
    for (QString& v : values) {
        v.remove('\r');
        v.remove('\n');
        v.remove(QChar(12));
    }
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    QStringList expected = values;
    for (QString& v : expected)
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    BF_FUZZ_CHECK(cCSVFile::DecodeLine(cCSVFile::EncodeRecord(values, separator), separator) == expected);
    return 0;
}
