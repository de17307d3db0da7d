// What every window of the started program gets from the services they share, tried in the
// windows a user reaches from the main window: the title of every message box, the file a
// print goes to when there is no printer, the extension a save dialog gives a name typed
// without one, and the windows painting while the program waits for another program.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/audio_import/ImportListReaders.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/directory/frmDirectoryHistory.h"
#include "breakfill/directory/frmHTMLPrintPreview.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "breakfill/directory/uWebBrowser.h"
#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/directory/frmSupportFile.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmChangePassword.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmCorvaneSettings.h"
#include "platform/audio/PcmWave.h"
#include "breakfill/shell/DirectoryLists.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/LocalPlayoutSystem.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/Globals.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

// Runs the started program on a temporary data root, drives its windows as a user would, and
// judges the outcome from what the UI service recorded and from the files left on disk. Each test
// is a table of cases whose lambdas press the buttons, followed by one loop that makes the same
// checks on every case. Answers to dialogs are queued or registered before the click that needs
// them, and each loop separates its case from the one before by counting, clearing or deleting.
// The print helpers serve both print tests, so a change in them reaches both.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Toolbar commands are addressed by their key, not by caption or position, so a relabelled button
// does not disturb the tests.
void pressCommand(QToolBar* bar, const char* key)
{
    bftest::PressCommand(bar, QString::fromLatin1(key));
}

// Gives the text of a PDF as pdftotext writes it to its standard output. An empty string can mean
// that the tool is not installed as well as that no text was found, so callers must treat empty as
// "cannot be checked" and not as a failure.
QString pdfText(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess text;
    text.start(tool, {file, "-"});
    // The output is read only after the tool has ended or ten seconds have gone by, so a hanging
    // tool cannot hang the test.
    text.waitForFinished(10000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Writes a wave file that the import wizard can be given. The samples are all zero, so it is
// silence in spite of the name: 8000 samples of two bytes make 16000 bytes, one second at 8000 a
// second on one channel.
bool writeTone(const QString& path)
{
    platform::PcmWave wave;
    wave.SampleRate = 8000;
    wave.Channels = 1;
    wave.Samples = QByteArray(8000 * 2, '\0');
    return wave.Write(path);
}

// The message that names a printed file holds this text directly before the path. The tests append
// the full path to it, so one search proves both the wording and the right file.
const QString kPrinted = "has been printed on ";

// Answers the print previews the program shows, in place of a user.
struct PreviewAnswer {
    // The show function is static, shared by every preview in the process, so only one of these
    // objects should be alive at a time. The answer is copied into the function, but whatever the
    // answer itself captures by reference must outlive this object.
    explicit PreviewAnswer(std::function<void(frmPrintPreview&)> answer)
    {
        frmPrintPreview::SetShowFunction([answer](frmPrintPreview& w, bool) { answer(w); });
    }
    // Clears the show function, so that an answer holding references to a test's locals is not
    // called after they are gone.
    ~PreviewAnswer() { frmPrintPreview::SetShowFunction({}); }
};

// The print roads several tables take: the history log's preview, a contact printed from the
// contacts list, and a search of the directory history printed.
void printHistoryLog(frmMain& main)
{
    // The answer must be installed before the menu entry is triggered and stay in scope until
    // trigger() returns, because the preview is answered during that call. It shows the window,
    // prints from its toolbar and then leaves by OK.
    PreviewAnswer answer([](frmPrintPreview& w) {
        w.show();
        pressCommand(w.toolButtons, "print");
        bftest::Press(w.cmdOK);
    });
    main.Entry("mnuViewHistory")->trigger();
}

void printContactFromTheList(bftest::StartedProgram& program)
{
    frmMain& main = *program.main;
    // The list is read again because the tests add the client after the program has started.
    main.DirectoryContactsList->Load();
    // value(0) gives null when no row matches, which the assertion below turns into a readable
    // failure. That assertion leaves this helper only; the calling test goes on and fails at its
    // own checks for the printed file.
    QTreeWidgetItem* row = main.DirectoryContactsList->findItems("Jane Gilroy", Qt::MatchContains).value(0);
    ASSERT_NE(row, nullptr);
    main.DirectoryContactsList->setCurrentItem(row);
    // The printer dialog's answer has to be queued before the command, since the dialog is asked
    // for while trigger() runs.
    program.root.Ui().QueuePrinter(true);
    main.DirectoryContactsList->PrintEntry()->trigger();
}

void printDirectoryHistory(bftest::StartedProgram& program)
{
    frmMain& main = *program.main;
    main.Entry("mnuDirectoryLog")->trigger();
    auto* w = bftest::OpenWindowOf<frmDirectoryHistory>(main);
    ASSERT_NE(w, nullptr);
    // The search fills the results first, so there is something to print when the print button is
    // pressed.
    bftest::Press(w->cmdSearch);
    program.root.Ui().QueuePrinter(true);
    bftest::Press(w->cmdPrint);
    // The window is closed again because one test runs this helper twice in a row, and the next
    // run should find the window it opened itself.
    w->close();
}

} // namespace

// Every box is captioned with the program's title, whether its window gave none, its own
// caption, or the title itself.
TEST(ProgramWideServices, EveryMessageBoxCarriesTheProgramsTitle)
{
    bftest::StartedProgram program;
    // The main window is touched only after this check. If the start went wrong, the messages
    // shown so far are printed as the explanation.
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // One window and the steps that make it show a box. The lambdas capture the program and main
    // window by reference, so the table must not outlive them.
    struct Case {
        const char* window;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"change password", [&] {
             // Registered before the menu entry is triggered, so the dialog is dealt with as it
             // opens. Pressing OK with nothing entered provokes the box, and reject() then lets
             // the dialog go.
             bftest::Answering<frmChangePassword> answer([](frmChangePassword& w) {
                 bftest::Press(w.cmdOK); // no new password
                 w.reject();
             });
             main.Entry("mnuUsersChangePassword")->trigger();
         }},
        {"support file", [&] {
             bftest::Answering<frmSupportFile> answer([](frmSupportFile& w) {
                 bftest::Press(w.cmdMakeFile); // no reason given
                 w.close();
             });
             main.Entry("mnuCreateSupportFile")->trigger();
         }},
        {"directory history", [&] {
             main.Entry("mnuDirectoryLog")->trigger();
             auto* w = bftest::OpenWindowOf<frmDirectoryHistory>(main);
             ASSERT_NE(w, nullptr);
             bftest::Press(w->cmdSearch);
             // An export needs rows. This assertion separates an empty history from a missing
             // message box, and as it stands in a lambda it ends the lambda only.
             ASSERT_GT(w->lvwResults->topLevelItemCount(), 0) << "the start-up's log-in is in the history";
             program.root.Ui().QueueFiles({program.root.File("history.CSV")});
             bftest::Press(w->cmdSave);
             w->close();
         }},
        {"quick record", [&] { main.Entry("mnuQuickRecord")->trigger(); }},
    };
    for (const Case& c : cases) {
        // Only records added from here on belong to this case. If 3 records exist before and 5
        // after, the loop below looks at numbers 3 and 4.
        const size_t before = program.root.Ui().Records().size();
        c.raise();
        QApplication::processEvents();
        const auto& records = program.root.Ui().Records();
        int boxes = 0;
        for (size_t i = before; i < records.size(); ++i) {
            // The service records other requests too, such as the choice of a printer, and those
            // are not message boxes.
            if (records[i].kind != "MsgBox")
                continue;
            ++boxes;
            EXPECT_EQ(records[i].title.toStdString(), StartupFN::ProgramTitle)
                << c.window << ": " << records[i].text.toStdString();
        }
        // Without this check a window that showed no box at all would pass, as the loop would have
        // had no title to compare.
        EXPECT_GT(boxes, 0) << c.window << " showed no box";
    }
}

// With no printer on the computer every print command writes a PDF file and names it; the
// printout's long lines wrap.
TEST(ProgramWideServices, EveryPrintWithoutAPrinterNamesItsFileAndWrapsLongLines)
{
    // The PDF file is the road taken when no printer exists. On a computer that has one the checks
    // would fail and real paper could be used, so the test is skipped.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the prints would go to it";
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // The client added here supplies the contact that the contacts list case looks up by name.
    ASSERT_TRUE(program.AddClient());
    // The case for the history log looks for the last words of this line. A printout that cut the
    // line at the page's edge would lose exactly those words, while one that wraps keeps them.
    const QString longLine = "Hour 07:00 of Monday 4 January 2027: the advert 'Spring Sale at Market Town Bakery' "
                             "for the client Jane Gilroy, cart 1234, could not be found.";
    {
        // Opened for appending so that the entries from the start-up stay. The block ends the
        // file's life before the printing starts, which flushes the line to disk where the program
        // can read it.
        QFile log(Globals().gApplicationLogFile);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(("\r\n" + longLine + "\r\n").toUtf8());
    }
    struct Case {
        const char* command;
        std::function<void()> print;
        QString mustRead; // a text the printout holds whole
    };
    const Case cases[] = {
        {"history log's print preview", [&] { printHistoryLog(main); }, "could not be found."},
        {"contacts list", [&] { printContactFromTheList(program); }, "Market Town Bakery"},
        {"directory history", [&] { printDirectoryHistory(program); },
         "History"},
    };
    for (const Case& c : cases) {
        // Emptying the folder and clearing the records for each case lets the checks below expect
        // exactly one PDF and take the last message as this case's own.
        QDir(program.root.File("Printouts")).removeRecursively();
        program.root.Ui().Clear();
        c.print();
        QApplication::processEvents();
        const QStringList printed = QDir(program.root.File("Printouts")).entryList({"*.pdf"}, QDir::Files);
        // An assertion and not an expectation, because first() on an empty list below would be
        // invalid.
        ASSERT_EQ(printed.size(), 1) << c.command;
        const QString file = program.root.File("Printouts/" + printed.first());
        const QStringList said = program.root.Ui().Messages();
        ASSERT_FALSE(said.isEmpty()) << c.command << ": the user is not told where the print went";
        EXPECT_TRUE(said.last().contains(kPrinted + file)) << c.command << ": " << said.last().toStdString();
        const QString text = pdfText(file);
        if (!text.isEmpty()) {
            // simplified() turns each run of white space, line breaks included, into one blank. A
            // wrapped "could not be" and "found." on two lines is therefore still found as "could
            // not be found."; without it, correct wrapping would fail the test.
            EXPECT_TRUE(text.simplified().contains(c.mustRead)) << c.command << ":\n" << text.toStdString();
        }
    }
}

// Every print command writes a new PDF file into Printouts and names it, whatever file the
// print dialog left in the printer (Qt's leaves ~/print.pdf), and a second print a second
// later or in the same second never replaces the first.
TEST(ProgramWideServices, EveryPrintCommandWritesANewFileInPrintoutsAndNamesIt)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the prints would go to it";
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(program.AddClient());
    auto& ui = program.root.Ui();
    // A path inside the temporary root plays the part of the file a print dialog leaves in the
    // printer. The loop checks after every print that nothing was written there.
    const QString dialogFile = program.root.File("print.pdf");
    ui.SetPrintDialogFile(dialogFile);
    // A row, clicked as a user picks it.
    auto addRow = [](QTreeWidget* list, const QString& text) {
        auto* row = new QTreeWidgetItem(list);
        // The text goes into every column, so it is printed whichever columns a report chooses. A
        // list with no columns still gets one pass through the loop.
        for (int c = 0; c < std::max(1, list->columnCount()); ++c)
            row->setText(c, text);
        // Pending events are handled first so that the list has laid out the new row; the click
        // below needs its position. The point is 5 pixels right and 3 down from the row's corner,
        // inside the first column.
        QApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).topLeft() + QPoint(5, 3));
    };
    const QString page = program.root.File("notes.htm");
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Notes</title></head><body><p>Station ident</p></body></html>");
    }
    QWidget owner; // made first: the windows it owns go before it
    // These windows are made directly and live through the whole test. Each case sets its window
    // up once and prints from it twice, so the second print meets whatever state the first left
    // behind.
    frmAdLogViewer logViewer;
    frmCopyrightReport copyright;
    frmPlayLogsReport playLogs;
    frmAdvertsReport adverts;
    frmScheduledLogReport scheduled;
    frmAdvert advert(nullptr);
    frmHTMLPrintPreview htmlPreview;
    frmQuickWebBrowser browser;
    // setUp runs once for a case and print runs twice, so anything that is used up by a print,
    // such as a queued printer answer, belongs in print.
    struct Case {
        const char* command;
        std::function<void()> setUp;
        std::function<void()> print;
    };
    const Case cases[] = {
        {"advert log viewer",
         [&] {
             logViewer.show();
             addRow(logViewer.lViewLog, "Spring Sale");
             // The row was put in by hand and not by the window's own loading, so the print button
             // is enabled by hand as well.
             logViewer.cmdPrint->SetEnabled(true);
         },
         [&] {
             // One answer is queued for each print. Queuing it in setUp would leave the second
             // round without one.
             ui.QueuePrinter(true);
             QTest::mouseClick(logViewer.cmdPrint, Qt::LeftButton);
         }},
        {"copyright report",
         [&] {
             copyright.SetLegacySettings(QString(), true);
             copyright.show();
             ASSERT_GT(copyright.lvwResults->columnCount(), 2);
             addRow(copyright.lvwResults, "Spring Sale");
             copyright.Command("print")->setEnabled(true);
         },
         [&] {
             ui.QueuePrinter(true);
             pressCommand(copyright.toolButtons, "print");
         }},
        {"play logs report",
         [&] {
             playLogs.show();
             addRow(playLogs.lvwHDItems, "Spring Sale");
         },
         [&] {
             ui.QueuePrinter(true);
             pressCommand(playLogs.toolButtons, "print");
         }},
        {"adverts report",
         [&] {
             adverts.show();
             addRow(adverts.lvwAdverts, "Spring Sale");
         },
         [&] { pressCommand(adverts.toolButtons, "print"); }},
        {"scheduled log report",
         [&] {
             // Two hours of today, checked against a schedule that has none.
             scheduled.SetSettings(QString("DateStartD=\"%1\" DateStartT=\"05:00:00\" DateEndD=\"%1\" "
                                           "DateEndT=\"06:59:59\"")
                                       .arg(cTimeFunctions::DayFromDate(QDate::currentDate())));
             scheduled.show();
             pressCommand(scheduled.toolButtons, "refresh");
             // The report has to hold rows before it is printed. If it holds none, the messages
             // shown so far are given as the reason.
             ASSERT_GT(scheduled.grdResults->rowCount(), 0) << ui.Messages().join("\n").toStdString();
         },
         [&] { pressCommand(scheduled.toolButtons, "print"); }},
        {"advert schedule", [&] { advert.show(); }, [&] { bftest::Press(advert.cmdPrintSchedule); }},
        {"directory history", [] {}, [&] { printDirectoryHistory(program); }},
        {"contact window from the contacts list", [] {}, [&] { printContactFromTheList(program); }},
        {"history log's print preview",
         [&] {
             QFile log(Globals().gApplicationLogFile);
             ASSERT_TRUE(log.open(QIODevice::Append));
             log.write("\r\nHour 07:00 checked\r\n");
         },
         [&] { printHistoryLog(main); }},
        {"HTML print preview", [&] { htmlPreview.PrintPreviewFile(page, &owner, false); },
         [&] {
             ui.QueuePrinter(true);
             bftest::Press(htmlPreview.cmdPrint);
         }},
        {"quick web browser",
         [&] {
             browser.show();
             browser.SetPrintable(true);
             // The spy is attached before Navigate is called, so a page that loads at once is not
             // missed.
             QSignalSpy loaded(&browser, &frmQuickWebBrowser::PageLoaded);
             browser.Navigate("Notes", page, "");
             // Waits at most 200 times 25 ms, five seconds, and stops as soon as the page has
             // reported itself loaded. qWait keeps the event loop running, which the loading may
             // need.
             for (int i = 0; i < 200 && loaded.isEmpty(); ++i)
                 QTest::qWait(25);
             ASSERT_FALSE(loaded.isEmpty());
         },
         [&] {
             ui.QueuePrinter(true);
             browser.Button("print")->trigger();
         }},
    };
    const QDir printouts(program.root.File("Printouts"));
    // The cases whose list was filled by addRow, and whose printout can therefore be searched for
    // the row's text. The names must match those in the table exactly, or the check is silently
    // left out.
    const QStringList listRows = {"advert log viewer", "copyright report", "play logs report", "adverts report"};
    for (const Case& c : cases) {
        c.setUp();
        // Taken after the set-up and before the first print, so a file that was already there is
        // never counted as this case's.
        QStringList earlier = printouts.entryList({"*.pdf"}, QDir::Files);
        // The second round follows at once, usually within the same second, which is where a file
        // name made from the time alone would repeat.
        for (int round = 1; round <= 2; ++round) {
            ui.Clear();
            c.print();
            QApplication::processEvents();
            QStringList printed = printouts.entryList({"*.pdf"}, QDir::Files);
            // Only new names are left after this. If the folder held a.pdf and the second print
            // wrote over it, the list would end up empty and the size check below would fail,
            // although a valid PDF is there.
            for (const QString& old : earlier)
                printed.removeOne(old);
            // Every record with its kind, kept for the failure texts: without it a missing file
            // gives no hint of which dialog or box came instead.
            QStringList shown;
            for (const auto& r : ui.Records())
                shown << r.kind + ": " + r.text;
            ASSERT_EQ(printed.size(), 1) << c.command << ", print " << round << ": a new file in Printouts; shown: "
                                         << shown.join(" | ").toStdString();
            const QString file = printouts.filePath(printed.first());
            EXPECT_GT(QFileInfo(file).size(), 0) << c.command;
            const QStringList said = ui.Messages();
            ASSERT_FALSE(said.isEmpty()) << c.command << ": the user is not told where the print went; shown: "
                                         << shown.join(" | ").toStdString();
            EXPECT_TRUE(said.last().contains(kPrinted + file)) << c.command << ": " << said.last().toStdString();
            EXPECT_FALSE(QFileInfo::exists(dialogFile)) << c.command << ": printed on the dialog's file";
            // The print dialog, where one was shown, showed the file the print wrote.
            for (const auto& r : ui.Records())
                if (r.kind == "ChoosePrinter") {
                    // Checked only where a printer dialog was recorded, because not every command
                    // in the table queues an answer for one.
                    EXPECT_EQ(r.file, file) << c.command << ", print " << round << ": the dialog showed another file";
                }
            // Each list printed holds its row, whatever window's list it is.
            if (listRows.contains(c.command)) {
                // Empty text passes, since it may only mean that pdftotext is not installed.
                const QString text = pdfText(file);
                EXPECT_TRUE(text.isEmpty() || text.contains("Spring Sale")) << c.command << ":\n" << text.toStdString();
            }
            // The file of round one joins the known files, so round two has to add another.
            earlier = printouts.entryList({"*.pdf"}, QDir::Files);
        }
    }
    ui.SetPrintDialogFile({});
}

// A name typed without an extension gets the chosen filter's, and the window's own loader
// reads the file back.
TEST(ProgramWideServices, EverySaveDialogGivesATypedNameTheFiltersExtension)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    const QString in = program.root.File("in");
    QDir().mkpath(in);
    // The wizard's list needs a real audio file to name; the saved list is later searched for this
    // file name.
    ASSERT_TRUE(writeTone(in + "/Jingle.wav"));
    {
        QFile log(Globals().gApplicationLogFile);
        ASSERT_TRUE(log.open(QIODevice::Append));
        // The history log case looks for part of this line after the saved file has been loaded
        // again.
        log.write("Scheduling run for the week of 4 January 2027\r\n");
    }
    struct Case {
        const char* dialog;
        QString typed;    // the name the user types, without an extension
        QString expected; // the file that must be written
        std::function<void(const QString& typed)> save;
        std::function<bool(const QString& file)> readBack;
    };
    const QString folder = program.root.File("saved");
    // The folder is made beforehand, so a missing file later points to the save and not to a
    // missing folder.
    QDir().mkpath(folder);
    const Case cases[] = {
        {"import wizard's list of files", folder + "/mylist", folder + "/mylist.txt",
         [&](const QString& typed) {
             bftest::Answering<frmImportAudio> answer([&](frmImportAudio& w) {
                 w.show();
                 // Queued file choices are used one for each dialog: first the file to add, then
                 // the name to save under, then the list to load. Each is queued just before its
                 // button so that they cannot change places.
                 program.root.Ui().QueueFiles({in + "/Jingle.wav"});
                 bftest::Press(w.cmdFilesAddFiles);
                 ASSERT_EQ(w.lvwFiles->topLevelItemCount(), 1);
                 program.root.Ui().QueueFiles({typed});
                 bftest::Press(w.cmdFilesSaveList);
                 // Read back by the wizard itself, into an emptied list.
                 w.Wizard().lvwFiles.Clear();
                 program.root.Ui().QueueAnswer(platform::vbYes);
                 // The full name with its extension is used for loading, so the reading back works
                 // only if the save really added ".txt".
                 program.root.Ui().QueueFiles({folder + "/mylist.txt"});
                 bftest::Press(w.cmdFilesLoadList);
                 EXPECT_EQ(w.Wizard().lvwFiles.Rows().size(), 1u) << "the saved list is read back";
                 w.reject();
             });
             bftest::OpenAudioNode(main, "IMPORTFILES");
         },
         [](const QString& file) { return bftest::ReadFile(file).contains("Jingle.wav"); }},
        {"history log's print preview", folder + "/history", folder + "/history.rtf",
         [&](const QString& typed) {
             PreviewAnswer answer([&](frmPrintPreview& w) {
                 w.show();
                 program.root.Ui().QueueFiles({typed});
                 pressCommand(w.toolButtons, "save");
                 bftest::Press(w.cmdOK);
             });
             main.Entry("mnuViewHistory")->trigger();
         },
         [](const QString& file) {
             // A fresh preview loads the file, so the text found comes from the disk and not from
             // the window that saved it.
             frmPrintPreview again;
             return again.LoadFile(file) && again.Text().contains("week of 4 January 2027");
         }},
        {"directory history's export", folder + "/logins", folder + "/logins.CSV",
         [&](const QString& typed) {
             main.Entry("mnuDirectoryLog")->trigger();
             auto* w = bftest::OpenWindowOf<frmDirectoryHistory>(main);
             ASSERT_NE(w, nullptr);
             bftest::Press(w->cmdSearch);
             program.root.Ui().QueueFiles({typed});
             bftest::Press(w->cmdSave);
             w->close();
         },
         [](const QString& file) { return bftest::ReadFile(file).contains(","); }},
    };
    for (const Case& c : cases) {
        c.save(c.typed);
        QApplication::processEvents();
        EXPECT_TRUE(QFileInfo::exists(c.expected))
            << c.dialog << ": " << c.expected.toStdString() << "\n"
            << program.root.Ui().Messages().join("\n").toStdString();
        // The typed name itself must not exist. For "saved/mylist" only "saved/mylist.txt" may be
        // there, so writing both files would fail here.
        EXPECT_FALSE(QFileInfo::exists(c.typed)) << c.dialog << " wrote the name without its extension";
        // Reading back is tried only on a file that exists; a missing one has already been
        // reported above and would only add a second, misleading failure.
        if (QFileInfo::exists(c.expected)) {
            EXPECT_TRUE(c.readBack(c.expected)) << c.dialog;
        }
    }
}

namespace {

// A stand-in for another program: it waits for a marker file for up to five seconds and
// notes whether the marker came.
QString waitingProgram(const bftest::TempDataRoot& root, const QString& path, const QString& marker, const QString& note)
{
    // The loop makes 50 turns of 0.1 seconds, about five seconds, and looks for the marker at
    // each. The note then holds either "answered" or "timed out". The paths stand in single
    // quotes, so they may hold blanks but not a single quote.
    const QString script = "#!/bin/sh\n"
                           "i=0\n"
                           "while [ $i -lt 50 ]; do\n"
                           "  if [ -e '" + marker + "' ]; then echo answered > '" + note + "'; exit 0; fi\n"
                           "  sleep 0.1; i=$((i+1))\n"
                           "done\n"
                           "echo 'timed out' > '" + note + "'\n";
    bftest::WriteFile(path, script.toUtf8());
    // The execute bits are added to the permissions the file already has. Without them the system
    // would refuse to start the script.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    Q_UNUSED(root);
    return path;
}

} // namespace

// While a window waits for another program, its windows keep running: a timer of the window
// fires (here it answers the program), the program ends by that answer, not by its own time.
TEST(ProgramWideServices, WindowsKeepRunningWhileTheyWaitForAnotherProgram)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // Both cases use the same marker and note, which is why the loop deletes them before each run.
    const QString marker = program.root.File("marker");
    const QString note = program.root.File("note");
    struct Case {
        const char* wait;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"playout settings' automatic log-on helper",
         [&] {
             const QString folder = program.root.File("SignOnHelper");
             QDir().mkpath(folder);
             waitingProgram(program.root, folder + "/SignOnHelper2", marker, note);
             // The registry value names the folder and the script above carries the helper's file
             // name, so the settings window starts the script in its place.
             cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Utils\\SignOnHelper v2",
                                                   "AppLocation", folder);
             cCrvCore4Settings settings;
             settings.LoadProfile("Studio");
             bftest::Answering<frmCorvaneSettings> answer([&](frmCorvaneSettings& w) {
                 w.show();
                 // The timer is set before the button is pressed because the press returns only
                 // when the waiting is over. Should the wait block the event loop, the timer could
                 // not fire, the marker would not appear and the script would note its own
                 // time-out.
                 QTimer::singleShot(300, [&] { bftest::WriteFile(marker, "go"); });
                 bftest::Press(w.cmdSignOnHelper);
                 bftest::Press(w.cmdCancel);
             });
             settings.ShowSettingsDialog(std::make_shared<platform::LocalPlayoutSystem>(true));
         }},
        {"import wizard's spreadsheet list",
         [&] {
             const QString reader =
                 waitingProgram(program.root, program.root.File("reader/breakfill-workbook-reader"), marker, note);
             // The environment variable directs the wizard to the script as its workbook reader.
             // It is read from the process, so it has to be set before the list is loaded.
             qputenv(ImportListReaders::cWorkbookReader::ProgramVariable, reader.toUtf8());
             // A compound file's header: the wizard hands it to the reader.
             QByteArray header(1024, '\0');
             header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
             header[0x1E] = 9;
             header[0x20] = 6;
             // This is the second byte of a number stored lowest byte first, so 0x10 counts 256
             // times: 16 × 256 = 4096.
             header[0x39] = 0x10; // 4096
             const QString list = program.root.File("list.xls");
             bftest::WriteFile(list, header);
             bftest::Answering<frmImportAudio> answer([&](frmImportAudio& w) {
                 w.show();
                 QTimer::singleShot(300, [&] { bftest::WriteFile(marker, "go"); });
                 program.root.Ui().QueueFiles({list});
                 bftest::Press(w.cmdFilesLoadList);
                 w.reject();
             });
             bftest::OpenAudioNode(main, "IMPORTFILES");
             // The variable belongs to the whole process and would otherwise still point later
             // tests at a script in a deleted folder.
             qunsetenv(ImportListReaders::cWorkbookReader::ProgramVariable);
         }},
    };
    for (const Case& c : cases) {
        // A marker left by the first case would end the second program at once, before any timer
        // had fired, and an old note could pass for a new answer.
        QFile::remove(marker);
        QFile::remove(note);
        QElapsedTimer clock;
        clock.start();
        c.run();
        QApplication::processEvents();
        EXPECT_EQ(QString::fromUtf8(bftest::ReadFile(note)).trimmed().toStdString(), "answered") << c.wait;
        // The limit lies between the two possible ends: the timer answers after about 300 ms,
        // while the script gives up only after about 5000. A run under 4500 ms therefore cannot
        // have waited for the script's own time-out.
        EXPECT_LT(clock.elapsed(), 4500) << c.wait;
    }
}
