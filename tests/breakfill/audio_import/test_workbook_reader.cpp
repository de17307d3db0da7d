// Workbooks are read by a process of their own: what reaches the program from it, and what
// happens when that process crashes, hangs, or writes something else.
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"
#include "tests/breakfill/audio_import/fixtures/XlsWriter.h"

#include "breakfill/audio_import/ImportListReaders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

using namespace ImportListReaders;

namespace {

// Points the reader at another program for one test.
class ReaderProgram {
public:
    // The override lives in the environment of the whole test process, so this object has to stay
    // in scope for as long as the reader is being run. The destructor removes the variable and
    // does not put back a value it held before.
    explicit ReaderProgram(const QString& path) { qputenv(cWorkbookReader::ProgramVariable, path.toUtf8()); }
    ~ReaderProgram() { qunsetenv(cWorkbookReader::ProgramVariable); }
};

// A stand-in reader: a shell script of the given body.
QString script(bftest::TempDataRoot& root, const QString& name, const QByteArray& body)
{
    const QString p = root.File(name);
    EXPECT_TRUE(bftest::WriteFile(p, "#!/bin/sh\n" + body + "\n"));
    // WriteFile only puts the text on disk. The script is started as a program in place of the
    // real reader, so it also needs the owner's execute permission.
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return p;
}

QString goodBook(bftest::TempDataRoot& root)
{
    const QString p = root.File("l.xls");
    EXPECT_TRUE(importtest::WriteXls(p, {{"S", {{QVariant("Filename")}, {QVariant("a.wav")}}}}));
    return p;
}

// A workbook forged so that FreeXL reads past a buffer on its stack while it opens the file.
QByteArray forgedBook()
{
    // qUncompress gives an empty array when its input is corrupt, so a damaged constant shows up
    // in the size check of the test that uses it.
    return qUncompress(QByteArray::fromBase64(
        "AAAcAHja7ZlJSgNBFIb/15OdOMWYlYcQEhDEhTiA6EI3celGUYw4BGIccC8ewBN4A93qFQQ9QjyE4MKk/asy2J2NikGIvC+8qjdV"
        "daUevXn9/DRWu7mbeEEXs3DRiFIIYj6hDLWNDBiPIqO2Z0Ok9BV1isO6uRSP4lNMzQcoISVFSVMGW3Vu6JX9K1IhX+TAx8Pwoym5"
        "rf0CHNx6VyhloCiKoiiKoiiKoiiK0iNqyNn5NVL/X/il6/4v6X/LGi2QIkrY4a+KvPVfjHf7C3jHve0EG/Egi9hEhQEfso49KgfM"
        "CyFLNIx6xPghZ6YWUaa5a9Tjlpr+3GANJ0zcYmqFe8sK41WqZRQ5N1NWqXPFPDO3uX08FJqNZrBBcxJnHE/hQPI8rwsp0DfFPy7n"
        "tp/Z7HtlEn0vOCP2Nhw7mo5o3eYCo3ZsWkJLOpZDy/ZPuVY6mVi+njNxsdntncRmmy7rVydw7eglTuAnThDEYkpfop9YEpT5Lu//"
        "+BKzcCS+y3fWmEuezvWsjj9+fo/51fM/AC34/Jo="));
}

} // namespace

// Runs the installed reader program with no override, from writing a workbook to getting rows
// back, and checks how cells arrive: key names, number text, repeated headings, empty cells and
// empty rows.
TEST(WorkbookReaderProcess, FixtureWorkbooksReadThroughTheReaderProgram)
{
    bftest::TempDataRoot root;
    ASSERT_TRUE(QFileInfo(cWorkbookReader::ReaderProgram()).isExecutable())
        << cWorkbookReader::ReaderProgram().toStdString();
    using V = QVariant;
    const QString p = root.File("two.xls");
    // The first sheet repeats the Title heading. The second has a name outside ASCII, an empty row
    // straight after its heading, a line break inside a text cell, and a last row whose Filename
    // is empty.
    ASSERT_TRUE(importtest::WriteXls(
        p, {{"First", {{V("Title"), V("Filename"), V("Title")}, {V("One"), V("one.wav"), V("shadowed")}}},
            {"Second \xC3\xA9",
             {{V("Cart"), V("IntroStartMS"), V("Filename")}, {}, {V(12.0), V(1500.0), V("line\nbreak.wav")},
              {V(2.25), V(), V()}}}}));
    cWorkbookReader book;
    QString error;
    ASSERT_TRUE(book.Open(p, error)) << error.toStdString();
    EXPECT_EQ(book.SheetNames(), (QStringList{"First", QString::fromUtf8("Second \xC3\xA9")}));
    std::vector<SheetRow> rows;
    // Sheets are asked for by their index in SheetNames(), so 1 is the second sheet. The callback
    // is handed one row at a time.
    ASSERT_TRUE(book.ReadSheet(1, [&](const SheetRow& r) { rows.push_back(r); return true; }, error))
        << error.toStdString();
    // Every row below the heading, an empty one too.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].isEmpty());
    // Columns are looked up by the heading in lower case, so "Cart" is found as "cart". A whole
    // number loses its decimals in the text, 12.0 giving "12", while 2.25 further down stays
    // "2.25".
    EXPECT_EQ(rows[1].value("cart").Text, "12");
    EXPECT_TRUE(rows[1].value("cart").IsNumber);
    EXPECT_EQ(rows[1].value("introstartms").Number, 1500.0);
    EXPECT_EQ(rows[1].value("filename").Text, "line\nbreak.wav");
    EXPECT_EQ(rows[2].value("cart").Text, "2.25");
    // An empty cell is left out of the row, so callers can tell it from a cell with a value by
    // using contains().
    EXPECT_FALSE(rows[2].contains("filename"));
    rows.clear();
    ASSERT_TRUE(book.ReadSheet(0, [&](const SheetRow& r) { rows.push_back(r); return true; }, error));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("title").Text, "One"); // the first column of a name
    // The workbook has sheets 0 and 1, so index 2 is the first one out of range and must be
    // refused.
    EXPECT_FALSE(book.ReadSheet(2, [](const SheetRow&) { return true; }, error));
}

TEST(WorkbookReaderProcess, AWorkbookThatBreaksTheLibraryIsRefusedAndTheProgramGoesOn)
{
    bftest::TempDataRoot root;
    const QString p = root.File("forged.xls");
    const QByteArray forged = forgedBook();
    // Guards the test data itself: a wrong size means the constant did not unpack, and a refusal
    // further down would then prove nothing about the library.
    ASSERT_EQ(forged.size(), 7168);
    ASSERT_TRUE(bftest::WriteFile(p, forged));
    ASSERT_TRUE(cWorkbookReader::Plausible(p)); // our own check lets it through to the library
    cWorkbookReader book;
    QString error;
    EXPECT_FALSE(book.Open(p, error));
    // Built with the address sanitizer the reader stops on it; built plain, FreeXL gives up.
    EXPECT_TRUE(error.startsWith("the file is damaged or not an Excel 97-2003 workbook") ||
                error == "the file is not an Excel 97-2003 workbook")
        << error.toStdString();
    EXPECT_TRUE(book.SheetNames().isEmpty());
    // The same reader reads a good workbook next.
    ASSERT_TRUE(book.Open(goodBook(root), error)) << error.toStdString();
    EXPECT_EQ(book.SheetNames(), QStringList{"S"});
}

TEST(WorkbookReaderProcess, ReadersThatFailAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        QByteArray body;
        const char* reason;
    };
    // How the process ended counts before what it wrote: "abort" and "status" both print a
    // complete listing and are still refused. Exit statuses 3 and 5 have messages of their own,
    // and 9 gets the general one. "short name" promises 9 bytes when only the 6 of "S\nend\n"
    // follow. "flood" never ends by itself, and its exec puts yes in the shell's own process, so
    // stopping that process stops the output.
    const Case cases[] = {
        {"crash", "kill -SEGV $$", "the file is damaged or not an Excel 97-2003 workbook (the workbook reader stopped on it)"},
        {"abort", "printf 'breakfill-workbook 1\\nsheet 1\\nS\\nend\\n'; kill -ABRT $$",
         "the file is damaged or not an Excel 97-2003 workbook (the workbook reader stopped on it)"},
        {"status", "printf 'breakfill-workbook 1\\nend\\n'; exit 9",
         "the file is damaged or not an Excel 97-2003 workbook (the workbook reader ended with status 9)"},
        {"not a workbook", "exit 3", "the file is not an Excel 97-2003 workbook"},
        {"too large", "exit 5", "the workbook declares more cells than a list of files can hold"},
        {"other version", "printf 'breakfill-workbook 2\\nend\\n'", "the workbook reader gave output of an unknown version"},
        {"no end", "printf 'breakfill-workbook 1\\nsheet 1\\nS\\n'",
         "the workbook reader's output was not understood (it ends early)"},
        {"short name", "printf 'breakfill-workbook 1\\nsheet 9\\nS\\nend\\n'",
         "the workbook reader's output was not understood (a sheet name)"},
        {"flood", "printf 'breakfill-workbook 1\\n'; exec yes 'sheet 1'",
         "the workbook gives more than a list of files can hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bftest::TempDataRoot root;
        const QString book = goodBook(root);
        // Declared inside the loop so that the variable is removed at the end of each case, before
        // the next one points it at its own script. The fresh data root likewise keeps the script
        // files of the cases apart.
        ReaderProgram reader(script(root, "reader.sh", c.body));
        cWorkbookReader r;
        // The first limit is a time in milliseconds, here 20 seconds, and the second caps the
        // output at 1 << 20, which is 1048576. The endless "flood" case has to run into the cap,
        // as its expected message is about size and not time.
        r.SetLimits(20000, 1 << 20);
        QString error;
        EXPECT_FALSE(r.Open(book, error));
        EXPECT_EQ(error.toStdString(), c.reason);
        EXPECT_TRUE(r.SheetNames().isEmpty());
    }
}

TEST(WorkbookReaderProcess, AReaderThatHangsIsStoppedAtTheLimit)
{
    bftest::TempDataRoot root;
    const QString book = goodBook(root);
    const QString pidFile = root.File("pid");
    // The shell writes its own process id and then becomes sleep through exec, which keeps that
    // id. Without exec, sleep would be a child with another id, and the check at the end would
    // look at the wrong process.
    ReaderProgram reader(script(root, "reader.sh", "echo $$ > '" + pidFile.toUtf8() + "'; exec sleep 60"));
    cWorkbookReader r;
    // 700 milliseconds is what the message gives as "0.7 seconds".
    r.SetLimits(700, 1 << 20);
    QString error;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(r.Open(book, error));
    // A loose bound that allows for a slow machine but stays far below the 60 seconds of the
    // sleep, so waiting for the script to end by itself would fail here.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(error, "reading the workbook took longer than 0.7 seconds");
    const qint64 pid = bftest::ReadFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. A child that was killed
    // but not waited for would still be found and give 0, so ESRCH shows that it was reaped too.
    EXPECT_EQ(::kill(pid_t(pid), 0), -1); // killed and reaped, not left running
    EXPECT_EQ(errno, ESRCH);
}

TEST(WorkbookReaderProcess, AMissingReaderIsNamed)
{
    bftest::TempDataRoot root;
    const QString book = goodBook(root);
    // The folder "nowhere" is never created, so the program cannot be found. The message has to
    // quote this path in full.
    const QString missing = root.File("nowhere/breakfill-workbook-reader");
    ReaderProgram reader(missing);
    cWorkbookReader r;
    QString error;
    EXPECT_FALSE(r.Open(book, error));
    EXPECT_EQ(error, "the workbook reader '" + missing + "' is missing");
}

TEST(WorkbookReaderProcess, TheWizardReportsASheetItCannotReadAndKeepsEarlierRows)
{
    bftest::TempDataRoot root;
    importtest::Wall w{root};
    w.Start(0);
    const QString in = root.File("in");
    QDir().mkpath(in);
    ASSERT_TRUE(importtest::WriteWav(in + "/a.wav", 8000, 1, importtest::TonePcm(8000, 1, 2.0, 300)));
    // The first sheet reads; the reader crashes on the second.
    const QByteArray real = cWorkbookReader::ReaderProgram().toUtf8();
    const QString book = root.File("l.xls");
    // Both sheets hold the same rows and differ only in name, so a failure on "Bad" can come only
    // from the script.
    ASSERT_TRUE(importtest::WriteXls(book, {{"Good", {{QVariant("Filename")}, {QVariant(in + "/a.wav")}}},
                                            {"Bad", {{QVariant("Filename")}, {QVariant(in + "/a.wav")}}}}));
    // The script crashes only when its first argument is "sheet" and its fourth is "Bad". Any
    // other call, such as the listing of the sheets or the reading of "Good", goes on to the real
    // reader with its arguments unchanged through "$@".
    ReaderProgram reader(script(root, "reader.sh",
                                "if [ \"$1\" = sheet ] && [ \"$4\" = Bad ]; then kill -SEGV $$; fi\nexec '" + real +
                                    "' \"$@\""));
    // One answer for each sheet's import question. They are queued before LoadListFile because the
    // questions come up while it runs.
    root.Ui().QueueAnswer(platform::vbYes);
    root.Ui().QueueAnswer(platform::vbYes);
    w.Wizard->LoadListFile(book);
    const QStringList shown = root.Ui().Messages();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], "Do you want to import from Bad table in the spreadsheet?");
    EXPECT_TRUE(shown[2].startsWith("There was a problem reading the Bad table of the Excel file '" + book + "'"))
        << shown[2].toStdString();
    EXPECT_TRUE(shown[2].contains("the workbook reader stopped on it")) << shown[2].toStdString();
    // The row from "Good" stays in the list although the next sheet failed, and the adding flag
    // must be cleared on the failing path as well.
    EXPECT_EQ(w.Wizard->lvwFiles.Count(), 1);
    EXPECT_FALSE(w.Wizard->mbAddingFiles);
}

TEST(WorkbookOutputParser, SheetNames)
{
    struct Case {
        const char* name;
        QByteArray out;
        bool ok;
        QStringList names;
    };
    // A name is given as its length on the "sheet" line, then that many bytes, then a newline.
    // This is why "a\nb" with length 3 is one name, and why length 0 gives an empty one. Lengths
    // must be plain decimal: a sign, a leading zero, an extra word or a value beyond the output is
    // refused.
    const Case cases[] = {
        {"two", "breakfill-workbook 1\nsheet 2\nS1\nsheet 0\n\nend\n", true, {"S1", ""}},
        {"none", "breakfill-workbook 1\nend\n", true, {}},
        {"newline in a name", "breakfill-workbook 1\nsheet 3\na\nb\nend\n", true, {"a\nb"}},
        {"empty", "", false, {}},
        {"no version", "sheet 1\nS\nend\n", false, {}},
        {"after end", "breakfill-workbook 1\nend\nsheet 1\nS\n", false, {}},
        {"no newline at end", "breakfill-workbook 1\nend", false, {}},
        {"signed length", "breakfill-workbook 1\nsheet -1\nS\nend\n", false, {}},
        {"leading zero", "breakfill-workbook 1\nsheet 01\nS\nend\n", false, {}},
        {"length past the end", "breakfill-workbook 1\nsheet 99\nS\nend\n", false, {}},
        {"huge length", "breakfill-workbook 1\nsheet 99999999999\nS\nend\n", false, {}},
        {"extra word", "breakfill-workbook 1\nsheet 1 x\nS\nend\n", false, {}},
        {"cells in a listing", "breakfill-workbook 1\nsize 1 1\nend\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a leftover entry, so the comparison below also proves that the parser clears
        // the list when it fails.
        QStringList names{"old"};
        QString error;
        EXPECT_EQ(ParseSheetNames(c.out, names, error), c.ok) << error.toStdString();
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
}

TEST(WorkbookOutputParser, SheetCells)
{
    // Row 2 gives column 1 before column 0. The "end" line is added in the call, so the order of
    // the columns is all that is wrong with it.
    const QByteArray good = "breakfill-workbook 1\nsize 3 2\nrow 0\ntext 0 8\nFilename\ntext 1 4\nCart\n"
                            "row 2\nint 1 -7\nnum 0 0.5\n";
    SheetCells cells;
    QString error;
    ASSERT_FALSE(ParseSheetCells(good + "end\n", cells, error)); // columns out of order in row 2
    // The same cells with row 2 in rising order. In "text 0 8" the 0 is the column and the 8 is
    // the length of "Filename" in bytes.
    const QByteArray ordered = "breakfill-workbook 1\nsize 3 2\nrow 0\ntext 0 8\nFilename\ntext 1 4\nCart\n"
                               "row 2\nnum 0 0.5\nint 1 -7\nend\n";
    ASSERT_TRUE(ParseSheetCells(ordered, cells, error)) << error.toStdString();
    EXPECT_EQ(cells.Rows, 3);
    EXPECT_EQ(cells.Columns, 2);
    // Rows keeps the declared height of 3, while Lines holds only the rows that have cells. Row 1
    // is missing, so Lines[1] is sheet row 2, and a line's index must not be taken for its row
    // number.
    ASSERT_EQ(cells.Lines.size(), 2);
    EXPECT_EQ(cells.Lines[1].Row, 2);
    ASSERT_EQ(cells.Lines[1].Cells.size(), 2);
    EXPECT_EQ(cells.Lines[1].Cells[0].second.Text, "0.5");
    EXPECT_EQ(cells.Lines[1].Cells[1].second.Text, "-7");
    EXPECT_TRUE(cells.Lines[1].Cells[1].second.IsNumber);

    // An .xls sheet has at most 65536 rows and 256 columns, and the sizes here go one beyond each.
    // Rows and columns count from 0, so row 2 is already outside a grid of 2. The entries without
    // a note are a row left empty before the next one, an integer too large for 32 bits, and
    // numbers that are not finite.
    const char* bad[] = {
        "breakfill-workbook 1\nend\n",                             // no size
        "breakfill-workbook 1\nsize 65537 1\nend\n",               // more rows than a sheet has
        "breakfill-workbook 1\nsize 1 257\nend\n",                 // more columns than a sheet has
        "breakfill-workbook 1\nsize 2 2\nint 0 1\nend\n",          // a cell before any row
        "breakfill-workbook 1\nsize 2 2\nrow 2\nint 0 1\nend\n",   // a row past the grid
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 2 1\nend\n",   // a column past the grid
        "breakfill-workbook 1\nsize 3 2\nrow 1\nint 0 1\nrow 1\nint 1 1\nend\n", // a row twice
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 0 1\nint 0 2\nend\n",        // a cell twice
        "breakfill-workbook 1\nsize 2 2\nrow 1\nend\n",            // a row without cells
        "breakfill-workbook 1\nsize 2 2\nrow 0\nrow 1\nint 0 1\nend\n",
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 0 x\nend\n",   // not a number
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 0 99999999999\nend\n",
        "breakfill-workbook 1\nsize 2 2\nrow 1\nnum 0 inf\nend\n",
        "breakfill-workbook 1\nsize 2 2\nrow 1\nnum 0 nan\nend\n",
        "breakfill-workbook 1\nsize 2 2\nrow 1\ntext 0 0\n\nend\n", // an empty text
        "breakfill-workbook 1\nsize 2 2\nrow 1\ntext 0 9\nabc\nend\n", // a text past its line
        "breakfill-workbook 1\nsize 2 2\nrow 1\ndate 0 1\nend\n",  // an unknown kind
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 0 1\n",         // no end
        "breakfill-workbook 1\nsize 2 2\nrow 1\nint 0 1\nend\nx",   // something after the end
    };
    for (const char* out : bad) {
        SCOPED_TRACE(out);
        // A leftover value, so that the 0 expected below shows the parser reset the result and did
        // not merely leave it untouched.
        cells.Rows = 9;
        EXPECT_FALSE(ParseSheetCells(out, cells, error));
        EXPECT_TRUE(error.startsWith("the workbook reader")) << error.toStdString();
        EXPECT_EQ(cells.Rows, 0); // nothing handed back
        EXPECT_TRUE(cells.Lines.isEmpty());
    }
}
