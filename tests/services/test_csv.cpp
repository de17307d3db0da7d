/*
 * Checks reading and writing of delimited text files through cCSVFile. A file is opened for
 * reading, created or appended to, worked on in that one mode and then closed; calls that do not
 * suit the mode return a code instead of acting. Lines starting with # carry headers, and a file
 * without them takes its field names from its first line. The separator comes from the caller, the
 * header, the file name's ending or the first record. Values are quoted where needed when written
 * and unquoted when read, and several tests write a file and read it back to compare both sides.
 */
#include "services/cCSVFile.h"

#include "platform/base/Clock.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <gtest/gtest.h>

namespace {

QString ReadText(const QString& path)
{
    return QString::fromUtf8(bftest::ReadFile(path));
}

// Every record of a file opened for reading, until the end.
QList<QStringList> ReadAll(cCSVFile& csv)
{
    // A zero result means a record was read. The loop also stops on an error, so the final check
    // makes sure that the end of the file was the reason.
    QList<QStringList> records;
    QStringList record;
    qint32 result = 0;
    while ((result = csv.ReadRecord(record)) == cCSVFile::csvNoError)
        records.append(record);
    EXPECT_EQ(result, cCSVFile::csvEndOfFile);
    return records;
}

} // namespace

TEST(CSVFile, HeadersAreReadWithUnknownOnesKeptInOrder)
{
    bftest::TempDataRoot root;
    const QString path = root.File("list.txt");
    // Header names are matched without regard to case and values are trimmed, so "#version:   2.1
    // " gives 2.1. Only the first colon divides name from value, which keeps "time is: now" whole.
    ASSERT_TRUE(bftest::WriteFile(path,
                                  "#Software: Corvane Breakfill v4.0.0\r\n"
                                  "#version:   2.1  \r\n"
                                  "#Station: Radio One\r\n"
                                  "#Date: 01/05/2024 07:00:00\r\n"
                                  "#Fields: Cart\tTitle\t\"Length\"\r\n"
                                  "#Comment: time is: now\r\n"
                                  "1001\tMorning Jingle\t0:30\r\n"
                                  "1002\tNews Bed\t3'25.5\r\n"));
    cCSVFile csv;
    ASSERT_EQ(csv.OpenFile(path, ""), cCSVFile::csvNoError);
    EXPECT_EQ(csv.FileMode(), cCSVFile::csvModeReading);
    EXPECT_EQ(csv.Software(), "Corvane Breakfill v4.0.0");
    EXPECT_EQ(csv.FormatVersion(), "2.1");
    EXPECT_EQ(csv.DateCreated(), "01/05/2024 07:00:00");
    EXPECT_EQ(csv.UnknownHeaders(), (QStringList{"Station: Radio One", "Comment: time is: now"}));
    // No "#Separator" and a .txt name: the first record line decides, and is still a record.
    EXPECT_EQ(csv.Separator(), "\t");
    EXPECT_EQ(csv.Fields(), (QStringList{"Cart", "Title", "Length"}));
    EXPECT_EQ(csv.NumberFields(), 3);
    EXPECT_EQ(csv.FieldName(2), "Length");
    EXPECT_EQ(csv.FieldName(3), "");
    EXPECT_EQ(csv.FieldName(-1), "");

    const QList<QStringList> records = ReadAll(csv);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{"1001", "Morning Jingle", "0:30"}));
    EXPECT_EQ(csv.GetFieldFromRecordData(" title ", records[1]), "News Bed");
    // 3'25.5 is 3 times 60 plus 25.5 seconds.
    EXPECT_FLOAT_EQ(csv.GetFieldAsTimeFromRecordData("LENGTH", records[1]), 205.5f);

    // Closing also clears what was read from the headers and puts the separator back to a comma.
    csv.CloseFile();
    EXPECT_EQ(csv.FileMode(), cCSVFile::csvModeClosed);
    EXPECT_EQ(csv.Software(), "");
    EXPECT_TRUE(csv.UnknownHeaders().isEmpty());
    EXPECT_EQ(csv.Separator(), ",");
}

TEST(CSVFile, PlainFirstLineNamesTheFields)
{
    bftest::TempDataRoot root;
    const QString path = root.File("plain.csv");
    // The text starts with the UTF-8 byte order mark, which must not become part of the first
    // name. The literal is split after it because C and a are hex digits and would be read as part
    // of the escape.
    ASSERT_TRUE(bftest::WriteFile(path, "\xEF\xBB\xBF" "Cart, Title ,Artist\n1,Intro,Band\n\n2,Outro\n"));
    cCSVFile csv;
    ASSERT_EQ(csv.OpenFile(path, ""), 0);
    EXPECT_EQ(csv.Separator(), ",");
    EXPECT_EQ(csv.Fields(), (QStringList{"Cart", "Title", "Artist"}));
    const QList<QStringList> records = ReadAll(csv);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0], (QStringList{"1", "Intro", "Band"}));
    EXPECT_TRUE(records[1].isEmpty()); // an empty line is an empty record
    EXPECT_EQ(csv.GetFieldFromRecordData("Artist", records[2]), ""); // beyond the record's end
    EXPECT_EQ(csv.GetFieldFromRecordData("Nothing", records[0]), "");
    EXPECT_EQ(csv.GetFieldFromRecordData("", records[0]), "");
    EXPECT_EQ(csv.GetFieldFromRecordData("Cart", {}), "");
}

TEST(CSVFile, TextThatIsNotUtf8IsReadAsWindows1252)
{
    bftest::TempDataRoot root;
    const QString path = root.File("old.csv");
    // E9 followed by a blank is not valid UTF-8. 80 and 93 are the euro sign and an opening quote
    // in Windows-1252 but control characters in Latin-1, so they tell the two apart.
    ASSERT_TRUE(bftest::WriteFile(path, "Title\nCaf\xE9 \x80 \x93\n"));
    cCSVFile csv;
    ASSERT_EQ(csv.OpenFile(path, ""), 0);
    QStringList record;
    ASSERT_EQ(csv.ReadRecord(record), 0);
    EXPECT_EQ(record.value(0), QString::fromUtf8("Café € “"));
}

TEST(CSVFile, LinesAreSplitAsWritten)
{
    struct Case {
        const char* line;
        QStringList fields;
    };
    // Quotes count as quoting only where they open a field; inside, a doubled quote stands for
    // one. An empty line gives no field at all, while a pair of quotes gives one empty field.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},               // a separator that ends the line opens no field
        {",a", {"", "a"}},
        {"a,,c", {"a", "", "c"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",z", {"say \"hi\"", "z"}},
        {"\"ends with \"\",\",z", {"ends with \",", "z"}}, // a quote then the separator inside quotes
        {"\"\"", {""}},
        {"\"\"\"\"", {"\""}},
        {"\"\"\"abc\"", {"\"abc"}},
        {"\"open to the end", {"open to the end"}},
        {"\"quoted\"tail,x", {"quotedtail", "x"}},
        {"12\" single,x", {"12\" single", "x"}},     // a stray quote in a plain field stays
        {"a\fb,c", {"ab", "c"}},                     // form feeds are dropped
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cCSVFile::DecodeLine(QString::fromUtf8(c.line), ","), c.fields) << c.line;
    EXPECT_EQ(cCSVFile::DecodeLine("a\tb,c\t", "\t"), (QStringList{"a", "b,c"}));
}

TEST(CSVFile, EveryValueSurvivesWriteAndRead)
{
    bftest::TempDataRoot root;
    // Fixed so that the time in the #Date header can be checked; the date before it is left open
    // below.
    platform::Clock::Install(std::make_shared<platform::FixedClock>(QDateTime(QDate(2024, 5, 1), QTime(7, 5, 9))));
    QCoreApplication::setApplicationVersion("4.2.17");
    const QString path = root.File("out.csv");

    // None of these is wrapped in a pair of quotes and no record ends with an empty value, since
    // neither would come back unchanged: the pair would be dropped, and a separator at the end of
    // a line opens no field.
    const QList<QStringList> values = {
        {"plain", "with, comma", "say \"hi\""},
        {"\"quoted\" start", "ends with \",", "\",\","},
        {"", "\"", "trailing quote\""},
        {"a\"\"b", "  blanks  ", "x"},
    };
    cCSVFile writer;
    ASSERT_EQ(writer.CreateFile(path, false, "1.5", ""), 0);
    EXPECT_EQ(writer.Separator(), ",");
    ASSERT_EQ(writer.WriteHeader(QCoreApplication::instance()), 0);
    ASSERT_EQ(writer.WriteFields(QStringList{"One", "Two", "Three"}), 0);
    EXPECT_EQ(writer.GetFieldIndex("three"), 2); // names known while writing
    // In a header each line break character becomes a blank, so CR LF leaves two; in a value the
    // pair leaves one.
    ASSERT_EQ(writer.WriteCustomHeader("Note", "two\r\nlines"), 0);
    for (const QStringList& v : values)
        ASSERT_EQ(writer.WriteRecord(v), 0);
    EXPECT_FALSE(QFile::exists(path)); // only complete files appear
    EXPECT_TRUE(writer.CloseFile());
    platform::Clock::Install(nullptr);

    const QString text = ReadText(path);
    EXPECT_TRUE(text.startsWith("#Software: CorvaneBreakfill4 v4.2.17\r\n#Version: 1.5\r\n#Separator: ,\r\n#Date: "));
    EXPECT_TRUE(text.contains(" 07:05:09\r\n#Fields: One,Two,Three\r\n#Note: two  lines\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n\"\"\"quoted\"\" start\",\"ends with \"\",\",")) << text.toStdString();

    cCSVFile reader;
    ASSERT_EQ(reader.OpenFile(path, ""), 0);
    EXPECT_EQ(reader.Software(), "CorvaneBreakfill4 v4.2.17");
    EXPECT_EQ(reader.FormatVersion(), "1.5");
    EXPECT_EQ(reader.UnknownHeaders(), QStringList{"Note: two  lines"});
    EXPECT_EQ(ReadAll(reader), values);
}

TEST(CSVFile, AValueInQuotesIsWrittenAsTheTextBetweenThemAndReadBackSo)
{
    struct Case {
        const char* value;
        const char* field; // as it stands in the file
        const char* read;
    };
    // A value wrapped in quotes is taken as quoted already: the outer pair goes, and quotes are
    // put back only if the text inside needs them, as for a, b with its comma. A lone quote is too
    // short to be a pair, so it is kept, and it gives the same field as three quotes, whose inner
    // one remains. A quote on one side only is part of the text.
    const Case cases[] = {
        {"\"q\"", "q", "q"},
        {"\"a, b\"", "\"a, b\"", "a, b"},
        {"\"say \"hi\"\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"\"", "", ""},
        {"\"\"\"", "\"\"\"\"", "\""},
        {"\"", "\"\"\"\"", "\""},
        {"\"open", "\"\"\"open\"", "\"open"},
        {"close\"", "\"close\"\"\"", "close\""},
        {"12\" single", "\"12\"\" single\"", "12\" single"},
        {"plain", "plain", "plain"},
    };
    bftest::TempDataRoot root;
    const QString path = root.File("quotes.csv");
    cCSVFile writer;
    ASSERT_EQ(writer.CreateFile(path, false, "1", ","), 0);
    ASSERT_EQ(writer.WriteFields(QStringList{"Before", "Value", "After"}), 0);
    // The value stands between two others, so an empty one still shows up as a field of its own.
    for (const Case& c : cases)
        ASSERT_EQ(writer.WriteRecord(QStringList{"x", QString::fromUtf8(c.value), "y"}), 0) << c.value;
    ASSERT_TRUE(writer.CloseFile());

    QStringList lines = ReadText(path).split("\r\n");
    lines.removeAll(QString());
    lines.removeFirst(); // the field names
    cCSVFile reader;
    ASSERT_EQ(reader.OpenFile(path, ""), 0);
    const QList<QStringList> records = ReadAll(reader);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(cases)));
    ASSERT_EQ(records.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(lines[i], "x," + QString::fromUtf8(c.field) + ",y") << c.value;
        EXPECT_EQ(records[i], (QStringList{"x", QString::fromUtf8(c.read), "y"})) << c.value;
    }
}

TEST(CSVFile, LineBreaksInValuesBecomeBlanks)
{
    EXPECT_EQ(cCSVFile::EncodeValue("one\r\ntwo\nthree", ","), "one two three");
    EXPECT_EQ(cCSVFile::EncodeValue("tab\there", "\t"), "\"tab\there\"");
    EXPECT_EQ(cCSVFile::EncodeValue("comma,here", "\t"), "comma,here");
    EXPECT_EQ(cCSVFile::EncodeValue("\"in\ttabs\"", "\t"), "\"in\ttabs\"");
    EXPECT_EQ(cCSVFile::EncodeValue("\"q\"", "\t"), "q");
}

TEST(CSVFile, TabFilesAndVariantRecords)
{
    bftest::TempDataRoot root;
    const QString path = root.File("out.TSV");
    cCSVFile writer;
    // The empty separator lets the file name decide, and .TSV counts in capitals too.
    ASSERT_EQ(writer.CreateFile(path, false, "1", ""), 0);
    EXPECT_EQ(writer.Separator(), "\t");
    ASSERT_EQ(writer.WriteFields(QVariant(QStringList{"N", "Length", "When"})), 0);
    ASSERT_EQ(writer.WriteRecord(QVariantList{42, 2.5, QVariant()}), 0);
    EXPECT_EQ(writer.WriteRecord(QVariantList{QVariant::fromValue(QSize(1, 2))}), cCSVFile::csvWriteError);
    EXPECT_EQ(writer.WriteFields(QVariant(7)), cCSVFile::csvInvalidParameter);
    EXPECT_EQ(writer.WriteRecord(QStringList{}), cCSVFile::csvInvalidParameter);
    writer.CloseFile();
    // The value without content became an empty field, and the refused calls after it left nothing
    // in the file.
    EXPECT_TRUE(ReadText(path).endsWith("#Fields: N\tLength\tWhen\r\n42\t2.5\t\r\n")) << ReadText(path).toStdString();
}

TEST(CSVFile, AppendingKeepsTheFileAndItsHeader)
{
    bftest::TempDataRoot root;
    const QString path = root.File("log.csv");
    {
        // The names line takes 14 bytes and the record 9, so the file holds 23 when it is opened
        // again. The end of the block is what closes it, and a new file appears only once its
        // writer is closed.
        cCSVFile first;
        ASSERT_EQ(first.AppendFile(path, "1", ","), 0); // created when missing
        ASSERT_EQ(first.WriteFields(QStringList{"A", "B"}), 0);
        ASSERT_EQ(first.WriteRecord(QStringList{"1", "first"}), 0); // over 20 bytes now
    } // released: closed and saved
    cCSVFile second;
    ASSERT_EQ(second.AppendFile(path, "1", ","), 0);
    EXPECT_EQ(second.WriteHeader(), 0);                    // the file has a header already
    EXPECT_EQ(second.WriteFields(QStringList{"A", "B"}), 0); // so nothing is written
    ASSERT_EQ(second.WriteRecord(QStringList{"2", "y,z"}), 0);
    second.CloseFile();
    EXPECT_EQ(ReadText(path), "#Fields: A,B\r\n1,first\r\n2,\"y,z\"\r\n");
}

TEST(CSVFile, ResultCodesAndTheirTexts)
{
    bftest::TempDataRoot root;
    const QString existing = root.File("exists.csv");
    ASSERT_TRUE(bftest::WriteFile(existing, "A\n1\n"));
    QDir(root.Path()).mkdir("folder.csv");

    // One object goes through the whole test; a failed open must leave it closed, or the next call
    // would answer that a file is already open.
    cCSVFile csv;
    EXPECT_EQ(csv.CreateFile("", false, "", ""), cCSVFile::csvInvalidParameter);
    EXPECT_EQ(csv.AppendFile("", "", ""), cCSVFile::csvInvalidParameter);
    EXPECT_EQ(csv.OpenFile("", ""), cCSVFile::csvInvalidParameter);
    EXPECT_EQ(csv.OpenFile(root.File("missing.csv"), ""), cCSVFile::csvFileDoesNotExist);
    EXPECT_EQ(csv.CreateFile(existing, false, "", ""), cCSVFile::csvFileExists);
    EXPECT_EQ(csv.CreateFile(root.File("folder.csv"), true, "", ""), cCSVFile::csvCannotDeleteFile);
    EXPECT_EQ(csv.CreateFile(root.File("no/such/folder.csv"), false, "", ""), cCSVFile::csvOpenFailed);
    EXPECT_EQ(csv.OpenFile(root.File("folder.csv"), ""), cCSVFile::csvOpenFailed);

    // Filled beforehand to show that a failed read empties the record.
    QStringList record{"left over"};
    EXPECT_EQ(csv.ReadRecord(record), cCSVFile::csvWrongFileMode);
    EXPECT_TRUE(record.isEmpty());
    // The text for code 4 depends on the state of the object, so it is asked for three times:
    // closed, reading and writing.
    EXPECT_EQ(csv.GetErrorSring(4), "There is no file open to read or write from");
    EXPECT_EQ(csv.WriteRecord(QStringList{"x"}), cCSVFile::csvWrongFileMode);

    qint32 result = -1;
    csv.OpenFile(existing, "", result);
    ASSERT_EQ(result, 0);
    // These refusals must leave the open file and its place alone: the read further down still
    // gives the record "1".
    EXPECT_EQ(csv.OpenFile(existing, ""), cCSVFile::csvFileAlreadyOpen);
    EXPECT_EQ(csv.CreateFile(root.File("new.csv"), false, "", ""), cCSVFile::csvFileAlreadyOpen);
    EXPECT_EQ(csv.WriteRecord(QStringList{"x"}), cCSVFile::csvWrongFileMode);
    EXPECT_EQ(csv.WriteCustomHeader("a", "b"), cCSVFile::csvWrongFileMode);
    EXPECT_EQ(csv.GetErrorSring(4), "You tried to write to file open for reading");
    csv.ReadRecord(record, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(record, QStringList{"1"});
    EXPECT_EQ(csv.ReadRecordAsString(), "");
    csv.ReadRecord(record, result);
    EXPECT_EQ(result, cCSVFile::csvEndOfFile);
    csv.CloseFile();

    ASSERT_EQ(csv.CreateFile(existing, true, "", ""), 0);
    EXPECT_EQ(csv.ReadRecord(record), cCSVFile::csvWrongFileMode);
    EXPECT_EQ(csv.GetErrorSring(4), "You tried to read from a file open for writing");
    EXPECT_EQ(csv.WriteHeader(nullptr), cCSVFile::csvInvalidParameter);
    csv.CloseFile();
    EXPECT_EQ(ReadText(existing), ""); // overwritten

    struct Text {
        qint32 code;
        const char* text;
    };
    // Code 4 is absent because its text changes with the mode; 104 lies inside the range but has
    // no text of its own.
    const Text texts[] = {
        {0, "No Error"},
        {1, "You already have a CSV file open."},
        {2, "Invalid Parameter"},
        {3, ""},
        {100, "The file you are overwriting could not be deleted."},
        {101, "The file you are opening already exists"},
        {102, "The file does not exist"},
        {103, "Error writing data to the file"},
        {105, "Error reading data from the file"},
        {106, "Unknown Error Code"},
        {104, "Unknown Error Code"},
        {-1, "Unknown Error Code"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(csv.GetErrorSring(t.code), QString(t.text)) << t.code;
}

TEST(CSVFile, OptionalFieldsAreFoundOnlyWithTheSuffixSwitch)
{
    bftest::TempDataRoot root;
    const QString path = root.File("opt.csv");
    ASSERT_TRUE(bftest::WriteFile(path, "#Fields: CART,TITLE-,Artist\n7,Song,Band\n"));
    cCSVFile csv;
    ASSERT_EQ(csv.OpenFile(path, ""), 0);
    bool optional = false;
    // The file's name for the field is TITLE-, so without a suffix set Title does not match; once
    // it is set the ending is ignored and the flag turns true.
    EXPECT_EQ(csv.GetFieldIndex("Title", optional), -1);
    csv.SetOptionalFieldSuffix("-");
    EXPECT_EQ(csv.GetFieldIndex("Title", optional), 1);
    EXPECT_TRUE(optional);
    EXPECT_EQ(csv.GetFieldIndex("artist", optional), 2);
    EXPECT_TRUE(optional); // never cleared
    // A new flag for this lookup, because a match without the suffix does not turn an old one off.
    bool fresh = false;
    QStringList record;
    ASSERT_EQ(csv.ReadRecord(record), 0);
    EXPECT_EQ(csv.GetFieldFromRecordData("title", record, fresh), "Song");
    EXPECT_TRUE(fresh);
    EXPECT_EQ(csv.GetFieldIndex(""), -1);
    csv.CloseFile();
    EXPECT_EQ(csv.OptionalFieldSuffix(), "-"); // kept over resets
}

TEST(CSVFile, TimeFieldsOutOfRangeAreBadValues)
{
    // Numbers no single-precision time holds read as 0, as a field without a time does.
    const QString huge = QString(300, '9');
    // 300 nines are about 1e300, which a double holds but a float does not. 1e30 would fit a float
    // and still has to read as 0, while 1e6 is kept, so the limit lies between those two.
    for (const QString& text : {QString("1e300"), QString("-1e300"), QString("1e39"), QString("1e30"),
                                huge, huge + ":00", "1:" + huge + ":00"})
        EXPECT_EQ(cCSVFile::TimeTextToSeconds(text), 0.0f) << text.left(20).toStdString();
    EXPECT_FLOAT_EQ(cCSVFile::TimeTextToSeconds("1e6"), 1e6f);
    EXPECT_FLOAT_EQ(cCSVFile::TimeTextToSeconds("86400"), 86400.0f);
}

TEST(CSVFile, TimeFieldsInTheirWrittenForms)
{
    struct Case {
        const char* text;
        float seconds;
    };
    // Parts count from the right as seconds, minutes and hours, and a colon and a single quote
    // divide alike: 1:02:03 is 3600 plus 120 plus 3, or 3723. A number alone is seconds.
    const Case cases[] = {
        {"3:25", 205.0f},     {"3'25.5", 205.5f},   {"1:02:03", 3723.0f}, {"03:25.50", 205.5f},
        {"45", 45.0f},        {"90.5", 90.5f},      {"0:30", 30.0f},      {"12:00:00.25", 43200.25f},
        {"", 0.0f},           {"1'02'03", 3723.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(cCSVFile::TimeTextToSeconds(c.text), c.seconds) << c.text;
}
