/*
 * Checks what the UI service gives back for message boxes, input boxes, choosers and links, with
 * the Qt service showing real dialogs and the silent and scripted ones answering without them. A
 * call that shows a dialog blocks, so the Qt tests first queue a zero-delay timer. Its callback
 * runs inside the dialog's own event loop, polls for the active modal widget, examines or closes
 * it, and leaves its findings in locals that are read once the call returns. The installed
 * service, the trace hook, the stop signal and the working folder belong to the whole process, so
 * tests that change them put them back.
 */
#include "platform/base/StopSignals.h"
#include "platform/base/TraceHook.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/UiService.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Once the file chooser about to open is up, types Typed into the box with the focus and
// presses Enter (or the chooser's button); a warning of the chooser's own ("File not found")
// is answered and the chooser closed. Seen tells that it came up, Focused the box typed in.
void TypeIntoTheNextFileChooser(const QString& typed, bool byEnter, bool& seen, QString& focused)
{
    // Queued before the caller opens its chooser and run from that chooser's event loop. The typed
    // text and the choice of key are copied because this function has returned by then; seen and
    // focused are references, so the caller's variables must outlive the chooser call.
    QTimer::singleShot(0, [&seen, &focused, typed, byEnter] {
        // Up to 300 rounds of 10 ms, about three seconds. If no chooser appears, seen stays false
        // and the caller's assertion reports it.
        for (int i = 0; i < 300 && !seen; ++i) {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                seen = true;
                // Gives the chooser time to settle its focus before the focused widget is read.
                QTest::qWait(50);
                auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                // With no line edit in focus there is nowhere to type. The chooser is closed so
                // that the caller's blocking call returns, and focused stays empty, which fails
                // the caller's comparison.
                if (!edit) {
                    dialog->reject();
                    return;
                }
                focused = edit->objectName();
                // The keys are added to whatever selection or text the box holds, just as a user's
                // typing would be.
                QTest::keyClicks(edit, typed);
                QTest::qWait(20);
                // The warning comes up inside the key press or click and would keep it there.
                QTimer::singleShot(300, [] {
                    // By now a warning, if there is one, has replaced the chooser as the active
                    // modal widget. Accepting it lets the key press or click below return. Without
                    // a warning the cast gives null and nothing is touched.
                    if (auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                        warning->accept();
                });
                if (byEnter) {
                    QTest::keyClick(edit, Qt::Key_Return);
                } else {
                    // A missing button box or Open button means no click at all; the chooser is
                    // then still up and is closed further down.
                    auto* box = dialog->findChild<QDialogButtonBox*>();
                    QPushButton* choose = box ? box->button(QDialogButtonBox::Open) : nullptr;
                    if (choose)
                        QTest::mouseClick(choose, Qt::LeftButton);
                }
                QTest::qWait(50);
                // Still visible means the chooser did not take the name. Rejecting it gives the
                // caller an empty result instead of leaving it blocked.
                if (dialog->isVisible())
                    dialog->reject();
                return;
            }
            QTest::qWait(10);
        }
    });
}

// The program's own answer to SIGTERM, as its run installs it: every event loop running ends.
// Taken back at the end, so later loops of the test run again.
class ProgramStopSignal {
public:
    // Exit reaches every event loop running in the main thread, so a dialog's nested loop ends as
    // well as the outer one.
    ProgramStopSignal() { StopSignals::Install([](int) { QCoreApplication::exit(8); }); }
    ~ProgramStopSignal()
    {
        // Goes first, so that the loop run below is no longer under the stop handler.
        StopSignals::Reset();
        // Only the application's own loop forgets that every loop was told to end.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // Returns only because the zero timer above is already queued; started before it, this
        // loop would have nothing to end it.
        QCoreApplication::exec();
    }
};

// One kind of box, asked through the Qt service; what came back, as text.
struct StopCase {
    // Added to the failure messages, to tell which row of the table went wrong.
    const char* name;
    // Shows the box and blocks until it is answered. It is called twice for a case, each time with
    // a new service.
    std::function<QString(QtUiService&)> ask;
    // The same text is expected whether the signal comes while the box is up or before it is asked
    // for.
    QString expected;
};

// Numbers become text so that message boxes, choosers and input boxes can share one expected
// column.
QString Answer(int result)
{
    return QString::number(result);
}

// Builds the table without showing anything: each row holds a function that opens its box when it
// is called.
std::vector<StopCase> StopCases(const QString& folder)
{
    // The style is captured by value, since the returned function is called long after this
    // lambda's arguments are gone.
    auto box = [](int style) { return [style](QtUiService& ui) { return Answer(ui.MsgBox("Shall it be done?", style, "Box")); }; };
    // Makes a function for one chooser mode. Everything is copied into it, because the rows
    // outlive the locals of StopCases.
    auto files = [folder](FileRequest::Mode mode, QString suffix = {}, bool missing = false) {
        return [=](QtUiService& ui) {
            FileRequest request;
            request.mode = mode;
            request.title = "Choose";
            request.folder = folder;
            request.filter = "Text (*.txt);;All Files (*)";
            request.defaultSuffix = suffix;
            request.allowMissingFolder = missing;
            // Several paths would be joined with a bar; a cancelled chooser gives an empty list
            // and so an empty text.
            return ui.ChooseFiles(request).join("|");
        };
    };
    // The expected answer is Cancel where the box has one, No for Yes and No, and Abort for Abort,
    // Retry and Ignore. OK alone leaves no other answer. Rows whose default differs from this are
    // the ones that would show a default being taken.
    return {
        {"a question with Yes as its default", box(vbYesNo | vbQuestion), Answer(vbNo)},
        {"a question with No as its default", box(vbYesNo | vbDefaultButton2), Answer(vbNo)},
        {"Yes, No or Cancel", box(vbYesNoCancel | vbQuestion), Answer(vbCancel)},
        {"OK or Cancel", box(vbOKCancel), Answer(vbCancel)},
        {"Retry or Cancel", box(vbRetryCancel), Answer(vbCancel)},
        {"Abort, Retry or Ignore with Retry as its default", box(vbAbortRetryIgnore | vbDefaultButton2), Answer(vbAbort)},
        {"a message with OK alone", box(vbOKOnly | vbInformation), Answer(vbOK)},
        {"an input box holding a text",
         [](QtUiService& ui) { return ui.InputBox("Name:", "Input", "Corvane4").value_or("(cancelled)"); }, "(cancelled)"},
        {"an open chooser", files(FileRequest::Open), ""},
        {"an open chooser adding an extension", files(FileRequest::Open, "wav"), ""},
        {"a chooser of many files", files(FileRequest::OpenMany), ""},
        {"a save chooser", files(FileRequest::Save), ""},
        {"a folder chooser", files(FileRequest::Folder), ""},
        {"a folder chooser that may make the folder", files(FileRequest::Folder, {}, true), ""},
        {"a colour chooser",
         [](QtUiService& ui) {
             // Red going in keeps the two outcomes apart: an accepted chooser would give a colour
             // name such as #ff0000, a cancelled one has no value.
             const auto colour = ui.ChooseColour(Qt::red, "Colour");
             return colour ? colour->name() : QString("(cancelled)");
         },
         "(cancelled)"},
        {"a printer chooser",
         [](QtUiService& ui) {
             // Set to write a PDF file, so the case does not depend on a printer being set up.
             // Nothing is painted here even if the dialog were accepted.
             QPrinter printer;
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(QDir::temp().filePath("ui-service-stop.pdf"));
             return QString(ui.ChoosePrinter(printer, "Print") ? "printed" : "(cancelled)");
         },
         "(cancelled)"},
    };
}

} // namespace

// SIGTERM or SIGINT while a box or chooser is up ends it as its Cancel (or No) would, never
// as its default button: nothing is done that nobody asked for. Once a signal has come, no
// box is shown at all and each gives the same answer.
TEST(UiService, AStopSignalEndsEveryKindOfBoxAsCancelledNeverByItsDefault)
{
    // Lives outside the loop, so the folder the choosers start in exists for every case.
    bftest::TempDataRoot root;
    // Each case runs twice, in two scopes: first with the signal raised while the box is up, then
    // with it raised before the box is asked for. Leaving a scope takes the stop handler away, so
    // the next one starts without a signal.
    for (const StopCase& c : StopCases(root.Path())) {
        {
            // Declared before stop and so destroyed after it. The event loop that stop's
            // destructor runs could still fire a pending timer, which writes to this variable.
            bool seen = false;
            ProgramStopSignal stop;
            QTimer::singleShot(0, [&seen] {
                for (int i = 0; i < 300 && !seen; ++i) {
                    // The signal waits for a dialog that is really up; raised earlier it would
                    // test the second half of the case instead.
                    if (QApplication::activeModalWidget()) {
                        seen = true;
                        ::raise(SIGTERM);
                        // Returning at once hands control back to the dialog's event loop, which
                        // has to end for the call under test to return.
                        return;
                    }
                    QTest::qWait(10);
                }
            });
            QtUiService ui;
            EXPECT_EQ(c.ask(ui).toStdString(), c.expected.toStdString()) << c.name << ", ended by the signal";
            // Without this, an answer given with no dialog shown would pass the comparison above.
            EXPECT_TRUE(seen) << c.name;
            // The number stays readable until the handler is reset, so it has to be checked while
            // stop is still in scope.
            EXPECT_EQ(StopSignals::Received(), SIGTERM) << c.name;
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
        }
        {
            bool seen = false;
            ProgramStopSignal stop;
            ::raise(SIGTERM);
            // Lets whatever the signal queued be handled before the box is asked for.
            QCoreApplication::processEvents();
            QTimer::singleShot(0, [&seen] {
                // A much shorter poll than before, about 100 ms, because no dialog is expected to
                // turn up.
                for (int i = 0; i < 10 && !seen; ++i) {
                    if (auto* modal = QApplication::activeModalWidget()) {
                        seen = true;
                        // Shown against the rule: taken away again so the test goes on.
                        if (auto* dialog = qobject_cast<QDialog*>(modal))
                            dialog->accept();
                        return;
                    }
                    QTest::qWait(10);
                }
            });
            QtUiService ui;
            EXPECT_EQ(c.ask(ui).toStdString(), c.expected.toStdString()) << c.name << ", after the signal";
            // When no box is shown, no event loop has run since the timer was queued. This wait
            // lets the poll happen at all, so that seen means something, and does so before seen
            // goes out of scope.
            QTest::qWait(20);
            EXPECT_FALSE(seen) << c.name << ": nothing is shown once a stop was asked for";
        }
    }
    // The last reset has cleared the signal, so later tests start as if none had come.
    EXPECT_EQ(StopSignals::Received(), 0);
}

// A run nobody watches answers its boxes by their defaults, until a stop signal: then by
// Cancel or No, as a box on screen would be.
TEST(UiService, SilentAnswersByTheDefaultUntilAStopSignalThenByCancelOrNo)
{
    // One row gives a box style, the answer expected in normal running and the answer expected
    // once a signal has come.
    struct Case {
        int style;
        int usual;
        int stopping;
    };
    // In the Abort, Retry, Ignore row the third button is the default, so the answer moves from
    // Ignore to Abort. OK alone gives OK both times.
    const Case cases[] = {{vbYesNo | vbQuestion, vbYes, vbNo},
                          {vbYesNoCancel, vbYes, vbCancel},
                          {vbOKCancel, vbOK, vbCancel},
                          {vbAbortRetryIgnore | vbDefaultButton3, vbIgnore, vbAbort},
                          {vbOKOnly, vbOK, vbOK}};
    // One service serves all rows, so it has to go back to default answers after each signal is
    // reset.
    SilentUiService silent;
    for (const Case& c : cases) {
        EXPECT_EQ(silent.MsgBox("Shall it be done?", c.style, "Box"), c.usual) << c.style;
        // StopAnswer works from the style alone: it gives the stopping answer here although no
        // signal has been raised yet.
        EXPECT_EQ(StopAnswer(c.style), c.stopping) << c.style;
        // Comes after the usual answer is checked and ends with the round, which leaves the next
        // row free of the signal.
        ProgramStopSignal stop;
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
        EXPECT_EQ(silent.MsgBox("Shall it be done?", c.style, "Box"), c.stopping) << c.style;
    }
}

// DefaultAnswer picks the button from the style flags with no service or dialog involved.
TEST(UiService, DefaultAnswersFollowTheDefaultButton)
{
    struct Case { int style; int answer; };
    // Buttons count from the left: Abort, Retry, Ignore with the second as default gives Retry.
    // With no default flag the first button is taken, so Yes and No gives Yes.
    const Case cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbYesNo | vbQuestion | vbDefaultButton2, vbNo},
        {vbYesNo | vbQuestion, vbYes},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
        {vbRetryCancel | vbDefaultButton3, vbRetry}, // no third button: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAnswer(c.style), c.answer) << c.style;
}

TEST(UiService, ScriptedRecordsTextIconAndGivesTheAnswer)
{
    bftest::TempDataRoot root;
    // Queued for the first box only. It wins over that box's own default of No; the second box
    // finds the queue empty and gets its default, OK.
    root.Ui().QueueAnswer(vbYes);
    int first = Ui().MsgBox("Delete the advert?", vbYesNo | vbQuestion | vbDefaultButton2, "Breakfill");
    int second = Ui().MsgBox("The cart is in use.", vbExclamation, "Breakfill");
    EXPECT_EQ(first, vbYes);
    EXPECT_EQ(second, vbOK);
    // Stops the test when the count is wrong, because the records are indexed below.
    ASSERT_EQ(root.Ui().Records().size(), 2u);
    EXPECT_EQ(root.Ui().Records()[0].text, "Delete the advert?");
    // The mask keeps the icon part of the style and drops the button and default-button flags, so
    // the first record compares equal to the plain question icon.
    EXPECT_EQ(root.Ui().Records()[0].style & 0x70, static_cast<int>(vbQuestion));
    EXPECT_EQ(root.Ui().Records()[1].style & 0x70, static_cast<int>(vbExclamation));
    EXPECT_EQ(root.Ui().Messages(), (QStringList{"Delete the advert?", "The cart is in use."}));
}

TEST(UiService, ScriptedChoosersAreCancelledUnlessAnswered)
{
    bftest::TempDataRoot root;
    // Nothing is queued yet, so the chooser answers as cancelled, with an empty list.
    EXPECT_TRUE(Ui().ChooseFiles({FileRequest::Open, "Open", "", "", "", "", nullptr, false}).isEmpty());
    root.Ui().QueueFiles({"/tmp/a.wav"});
    EXPECT_EQ(Ui().ChooseFiles({FileRequest::Open, "Open", "", "", "", "", nullptr, false}), QStringList{"/tmp/a.wav"});
    // The offered text x does not come back: an input box without a queued answer has no value at
    // all, which differs from an empty text.
    EXPECT_FALSE(Ui().InputBox("Name?", "Title", "x").has_value());
    root.Ui().QueueInput(QString("typed"));
    EXPECT_EQ(Ui().InputBox("Name?", "Title", "x").value_or(""), "typed");
}

// The decision is made on the address's scheme: https, mailto and file are accepted, javascript
// and smb refused. Nothing is opened here.
TEST(UiService, OnlyWebMailAndFileLinksOpen)
{
    EXPECT_TRUE(IsOpenableUrl(QUrl("https://example.org/")));
    EXPECT_TRUE(IsOpenableUrl(QUrl("mailto:sales@example.org")));
    EXPECT_TRUE(IsOpenableUrl(QUrl::fromLocalFile("/tmp/report.pdf")));
    EXPECT_FALSE(IsOpenableUrl(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(IsOpenableUrl(QUrl("smb://server/share")));
}

TEST(UiService, SilentNeverShowsAWindowAndTracesTheText)
{
    QStringList traced;
    // The hook writes to a local by reference, so it must be removed before this test returns.
    TraceHook::Install([&](const QString& t, int) { traced << t; });
    // The installed service is shared by the whole process; it is kept here and put back before
    // the checks.
    auto previous = CurrentUi();
    InstallUi(std::make_shared<SilentUiService>());
    int answer = Ui().MsgBox("No station database is open.", vbExclamation | vbYesNo | vbDefaultButton2, "Breakfill");
    bool opened = Ui().OpenUrl(QUrl("https://example.org"));
    auto input = Ui().InputBox("Password", "Log in", "");
    InstallUi(previous);
    TraceHook::Install(nullptr);
    // The style makes the second button the default, so the silent answer is No and not Yes.
    EXPECT_EQ(answer, vbNo);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(input.has_value());
    // Looks at every top-level widget of the application, so a widget left behind by an earlier
    // test would fail it too.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // Guards the call to first below, which needs at least one entry.
    ASSERT_FALSE(traced.isEmpty());
    EXPECT_TRUE(traced.first().contains("No station database is open."));
}

TEST(UiService, ThePrintDialogOffersTheSelectionWhenTheCallerStartsItThere)
{
    struct Case {
        const char* name;
        QPrinter::PrintRange range;
        bool offered;
    };
    for (const Case& c : {Case{"a selection to print", QPrinter::Selection, true},
                          Case{"the whole document", QPrinter::AllPages, false}}) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::temp().filePath("ui-service-test.pdf"));
        // Set before the dialog opens, since the caller's range is what decides whether the
        // selection is offered.
        printer.setPrintRange(c.range);
        bool seen = false, visible = false, checked = false;
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < 200 && !seen; ++i) {
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    seen = true;
                    // Found by the object name Qt's own print dialog gives it. When it is not
                    // found, both flags stay false.
                    if (auto* selection = dialog->findChild<QRadioButton*>("printSelection")) {
                        // Asks whether the button itself was hidden, which does not depend on its
                        // parents being on screen as isVisible does.
                        visible = !selection->isHidden();
                        checked = selection->isChecked();
                    }
                    dialog->reject();
                    return;
                }
                QTest::qWait(10);
            }
        });
        platform::QtUiService ui;
        // The timer rejects the dialog, so the call reports that no printer was chosen.
        EXPECT_FALSE(ui.ChoosePrinter(printer, "Print Report")) << c.name;
        ASSERT_TRUE(seen) << c.name;
        EXPECT_EQ(visible, c.offered) << c.name;
        EXPECT_EQ(checked, c.offered) << c.name;
    }
}

TEST(UiService, AFolderChooserThatMayMakeTheFolderTakesATypedNameThatIsNotThere)
{
    bftest::TempDataRoot root;
    // Only this folder exists beforehand; the other rows name folders that are not there.
    ASSERT_TRUE(QDir().mkpath(root.File("There")));
    struct Case {
        const char* name;
        QString typed;
        bool byEnter; // else by a click on the dialog's button
        QString expected;
    };
    // A bare name is taken within the folder shown, so By Click becomes that folder's path plus By
    // Click. In the first row the parent folder, Made, is missing as well.
    const Case cases[] = {
        {"a whole path, Enter", root.File("Made/By Enter"), true, root.File("Made/By Enter")},
        {"a name in the folder shown, a click", "By Click", false, root.File("By Click")},
        {"a name in the folder shown, Enter", "Typed Here", true, root.File("Typed Here")},
        {"a folder that is there, Enter", root.File("There"), true, root.File("There")},
    };
    for (const Case& c : cases) {
        bool seen = false;
        QString focused;
        TypeIntoTheNextFileChooser(c.typed, c.byEnter, seen, focused);
        FileRequest request;
        request.mode = FileRequest::Folder;
        request.title = "Select the directory to import files from..";
        request.folder = root.Path();
        // Needed for the first three rows, whose folders do not exist.
        request.allowMissingFolder = true;
        platform::QtUiService ui;
        const QStringList chosen = ui.ChooseFiles(request);
        ASSERT_TRUE(seen) << c.name;
        EXPECT_EQ(focused, "fileNameEdit") << c.name << ": typing goes into the name box";
        // Compares the path returned; whether the folder has been made on disk is not looked at.
        EXPECT_EQ(chosen, QStringList{c.expected}) << c.name;
    }
}

TEST(UiService, AChooserAskedForAFolderThatIsGoneOpensInTheNearestFolderAboveIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("kept"));
    const QString kept = QDir(root.path()).filePath("kept");
    // The program's working folder is somewhere else altogether.
    QTemporaryDir elsewhere;
    // The working folder belongs to the process, so the old one is remembered and set again at the
    // end.
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    struct Case {
        const char* name;
        FileRequest::Mode mode;
        QString folder;
        QString opensIn;
    };
    // Each missing folder is climbed from until one exists: Documents/Reports is missing at both
    // levels, so that chooser opens in the root, while Exports is one step below kept.
    const Case cases[] = {
        {"a save into a folder that exists", FileRequest::Save, kept, kept},
        {"a save into a folder deleted since", FileRequest::Save, kept + "/Exports", kept},
        {"a save two folders below what exists", FileRequest::Save, root.path() + "/Documents/Reports", root.path()},
        {"an open of a folder deleted since", FileRequest::Open, kept + "/Audio", kept},
        {"a folder chooser on a folder deleted since", FileRequest::Folder, kept + "/Logs", kept},
    };
    for (const Case& c : cases) {
        QString shown;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < 300 && !seen; ++i) {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    seen = true;
                    // Read while the dialog is up. Both sides of the later comparison are cleaned,
                    // so a different spelling of the same path does not matter.
                    shown = QDir::cleanPath(dialog->directory().absolutePath());
                    dialog->reject();
                    return;
                }
                QTest::qWait(10);
            }
        });
        FileRequest request;
        request.mode = c.mode;
        request.title = "Export Results to CSV File...";
        request.folder = c.folder;
        // A folder chooser has no file name to start with; the file modes start with a pattern
        // instead of a name.
        request.fileName = c.mode == FileRequest::Folder ? QString() : QStringLiteral("*.CSV");
        request.filter = "Comma Separated Variable Files (*.CSV);;All Files (*.*)";
        platform::QtUiService ui;
        EXPECT_TRUE(ui.ChooseFiles(request).isEmpty()) << c.name;
        ASSERT_TRUE(seen) << c.name;
        EXPECT_EQ(shown.toStdString(), QDir::cleanPath(c.opensIn).toStdString()) << c.name;
    }
    QDir::setCurrent(before);
}

TEST(UiService, AnOpenChooserTakesATypedNameTrimmedAndWithItsDefaultExtension)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The mixed case of the extensions matters: the suffix asked for below is in capitals, while
    // one file has it in small letters.
    for (const char* name : {"tone20.wav", "Jingle.WAV", "spot.mp3"}) {
        QFile f(QDir(root.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    struct Case {
        const char* typed;
        const char* expected; // "" when nothing is chosen
    };
    // Spaces are trimmed first, then the suffix is tried: " tone20 " becomes tone20 and finds
    // tone20.wav, named as it is on disk. A typed spot does not find spot.mp3, because only the
    // default extension is added, so nothing is chosen.
    const Case cases[] = {
        {"tone20", "tone20.wav"},     {"  tone20.wav", "tone20.wav"}, {" tone20 ", "tone20.wav"},
        {"Jingle", "Jingle.WAV"},     {"spot.mp3", "spot.mp3"},       {"spot", ""},
    };
    for (const Case& c : cases) {
        bool seen = false;
        QString focused;
        TypeIntoTheNextFileChooser(c.typed, true, seen, focused);
        FileRequest request;
        request.mode = FileRequest::Open;
        request.title = "Select the file to import into cart 1001:";
        request.folder = root.path();
        request.filter = "All Audio Files (*.mp3 *.wav);;All files (*)";
        request.defaultSuffix = "WAV";
        platform::QtUiService ui;
        const QStringList chosen = ui.ChooseFiles(request);
        ASSERT_TRUE(seen) << c.typed;
        EXPECT_EQ(focused, "fileNameEdit") << c.typed;
        // An empty expectation has to become an empty list; joined to the folder it would be a
        // list holding the folder's path.
        const QStringList expected =
            QString(c.expected).isEmpty() ? QStringList() : QStringList{QDir(root.path()).filePath(c.expected)};
        EXPECT_EQ(chosen, expected) << c.typed;
    }
}

// A box and an input box are as wide as their title needs, so the window manager shows it whole
// ("Velmora Corvane Breakfill v4.0", "Personal Details"), however short their text.
TEST(UiService, BoxesAreWideEnoughForTheirTitle)
{
    const QString title = "Velmora Corvane Breakfill v4.0";
    // False asks a message box, true an input box; both must meet the same width rule.
    for (const bool input : {false, true}) {
        bool seen = false;
        int width = 0, room = 0;
        // Stays empty if the dialog has no window handle, and the check for the customize hint
        // then fails.
        Qt::WindowFlags flags;
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < 200 && !seen; ++i) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    seen = true;
                    // Measured inside the timer, because the dialog is gone once the call returns.
                    width = dialog->width();
                    room = TitleRoom(*dialog);
                    if (dialog->windowHandle())
                        flags = dialog->windowHandle()->flags();
                    dialog->reject();
                    return;
                }
                QTest::qWait(10);
            }
        });
        platform::QtUiService ui;
        if (input)
            (void)ui.InputBox("Name:", title, "");
        else
            (void)ui.MsgBox("Done.", vbOKOnly, title);
        ASSERT_TRUE(seen) << input;
        // Shows that the title really asks for some width; with a tiny value the next check would
        // hold for any box.
        EXPECT_GT(room, 200) << input;
        EXPECT_GE(width, room) << (input ? "the input box" : "the message box") << " cuts its title";
        // Answered, never minimised or maximised: the window manager adds neither button.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << input;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << input;
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << input;
    }
}

// A link that nothing on the computer opens is said on screen, with what to open by hand.
TEST(UiService, ALinkNothingOpensIsSaidWithWhatToOpenByHand)
{
    bftest::TempDataRoot root;
    // Has to exist, or its link would get the message for a file that could not be found.
    ASSERT_TRUE(QDir().mkpath(root.File("Logs")));
    // Makes the scripted service act as if no program could open a link, so no real browser or
    // mail program is started.
    root.Ui().SetUrlsOpen(false);
    struct Case {
        QUrl url;
        QString said;
    };
    // The wording follows the scheme, and for a file link also what is on disk: an existing folder
    // is named as one to open by hand, a missing file is reported as not found.
    const Case cases[] = {
        {QUrl("https://www.velmora.example/forum"),
         "No web browser could be started to show https://www.velmora.example/forum.\n\nOpen that address in a web "
         "browser by hand."},
        {QUrl::fromLocalFile(root.File("Logs")), "No file manager could be started to show the folder " +
                                                     QDir::toNativeSeparators(root.File("Logs")) +
                                                     ".\n\nOpen that folder by hand."},
        {QUrl::fromLocalFile(root.File("Gone.pdf")),
         "'" + QDir::toNativeSeparators(root.File("Gone.pdf")) + "' could not be found, so it was not opened."},
        {QUrl("mailto:support@velmora.example"),
         "No mail program could be started to write to support@velmora.example.\n\nWrite to that address from your "
         "mail program."},
        {QUrl("ftp://velmora.example/"), "'ftp://velmora.example/' is not a web page, mail address or file, so it was "
                                         "not opened."},
    };
    for (const Case& c : cases) {
        // Drops the messages of the round before, so the list compared below holds this link's
        // message alone.
        root.Ui().Clear();
        EXPECT_FALSE(Ui().OpenUrl(c.url)) << c.url.toString().toStdString();
        EXPECT_EQ(root.Ui().Messages(), QStringList{c.said}) << c.url.toString().toStdString();
    }
    // Opened, nothing is said.
    root.Ui().SetUrlsOpen(true);
    // Cleared again, since the last failed link left its message behind.
    root.Ui().Clear();
    EXPECT_TRUE(Ui().OpenUrl(QUrl("https://www.velmora.example/")));
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
}
