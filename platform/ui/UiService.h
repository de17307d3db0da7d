#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class QPrinter;
class QWidget;

namespace platform {

// Message box styles and answers with their classic numbers, so calls read the same everywhere.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The answer a box gives when nobody is there to press a button: its default button.
int DefaultAnswer(int style);
// The buttons of a style in order, as results.
std::vector<int> ButtonsOf(int style);
// Only web, mail and local file links are opened.
bool IsOpenableUrl(const QUrl& url);

// The program's title, which a box or input box given no title of its own carries.
void SetProgramTitle(const QString& title);
QString ProgramTitle();
// The title a box shows: its own, else the program's, else the application's name.
QString BoxTitle(const QString& title);
// The extension a save chooser's filter entry gives a name typed without one: the entry's
// first pattern ("Files List (*.txt)" gives "txt"); empty for "*" and "*.*".
QString FilterExtension(const QString& filterEntry);
// The path a save chooser hands back: a file name without an extension gets the one of the
// filter entry chosen.
QString WithFilterExtension(const QString& path, const QString& filterEntry);
// The folder a chooser opens in: the one asked for, or, when it is gone (a stored folder
// deleted since, a documents folder never made), the nearest folder above it that exists;
// empty when none was asked for.
QString ExistingStartFolder(const QString& folder);

struct FileRequest {
    enum Mode { Open, OpenMany, Save, Folder };
    Mode mode = Open;
    QString title;
    QString folder;   // starting folder
    QString fileName; // suggested name
    QString filter;   // Qt filter text, "Audio (*.wav *.mp3);;All files (*)"
    QString selectedFilter;          // the entry of filter shown first
    QString* chosenFilter = nullptr; // receives the entry chosen (a scripted chooser keeps the first)
    bool allowMissingFolder = false; // Folder: a typed folder that does not exist is returned
    QString defaultSuffix{};         // Open: added to a typed name without one ("wav")
};

// Every modal window the system shows goes through one of these. Production shows Qt
// dialogs; tests install a scripted one; unattended runs a silent one.
class IUiService {
public:
    virtual ~IUiService() = default;

    // A message box; returns one of MsgBoxResult.
    virtual int MsgBox(const QString& text, int style, const QString& title) = 0;
    // Nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& def) = 0;
    // Chosen paths; empty when cancelled.
    virtual QStringList ChooseFiles(const FileRequest& request) = 0;
    virtual std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) = 0;
    // Lets the user pick and set up a printer; false when cancelled. printFile, when given, is
    // the file a print to a file writes: the dialog shows it as the output file, not to be
    // changed there.
    virtual bool ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile = QString()) = 0;
    // Opens a web, mail or file link with what the desktop has for it. When nothing opens
    // it, a box says so and what to open by hand; false then.
    bool OpenUrl(const QUrl& url);
    virtual void SetWaitCursor(bool on) = 0;
    // Lets the window system run, so windows repaint and a Stop button can be pressed.
    virtual void DoEvents() = 0;
    // False for silent and scripted services: nobody will see a window.
    virtual bool IsInteractive() const = 0;
    // True while the wait cursor is shown.
    virtual bool WaitCursor() const { return false; }

protected:
    // Hands an openable link to the desktop; false when nothing took it.
    virtual bool LaunchUrl(const QUrl& url) = 0;
};

// What the box says when nothing opened the link: why, and what to open by hand.
QString UnopenedUrlText(const QUrl& url);

// The width a window's title needs in its title bar, beside the window manager's buttons.
int TitleRoom(const QWidget& window);
// A message box made at least that wide, so its title is not cut.
void WideEnoughForTitle(QMessageBox& box);
// A window the user must answer, about to be shown, stays on top as well while another window
// of the program shown stays on top of the others (the hardware manager, a progress window),
// so it never opens under it. True when it was lifted: DropLift takes that back once it is
// answered, for a window shown again later.
bool LiftAboveTopmostWindows(QWidget* window);
void DropLift(QWidget* window);

// The service in use. Until one is installed, the Qt one.
IUiService& Ui();
void InstallUi(std::shared_ptr<IUiService> service);
std::shared_ptr<IUiService> CurrentUi();

// Shows real Qt dialogs.
class QtUiService : public IUiService {
public:
    int MsgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& def) override;
    QStringList ChooseFiles(const FileRequest& request) override;
    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile = QString()) override;
    void SetWaitCursor(bool on) override;
    void DoEvents() override;
    bool IsInteractive() const override { return true; }
    bool WaitCursor() const override { return mWaitDepth > 0; }

protected:
    bool LaunchUrl(const QUrl& url) override;

private:
    int mWaitDepth = 0;
};

// Unattended: every box answers its default and its text goes to the trace; choosers are
// cancelled; nothing is opened.
class SilentUiService : public IUiService {
public:
    int MsgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& def) override;
    QStringList ChooseFiles(const FileRequest& request) override;
    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile = QString()) override;
    void SetWaitCursor(bool) override {}
    void DoEvents() override;
    bool IsInteractive() const override { return false; }

protected:
    bool LaunchUrl(const QUrl& url) override;
};

// For tests: records what would have been shown and gives the answers queued for it.
// With no answer queued, a box gives its default and a chooser is cancelled.
class ScriptedUiService : public IUiService {
public:
    struct Record {
        QString kind; // "MsgBox", "InputBox", "ChooseFiles", "ChooseColour", "ChoosePrinter", "OpenUrl"
        QString text;
        QString title;
        int style = 0;
        int printRange = 0; // a printer chooser: the QPrinter::PrintRange it was opened with
        bool waitCursor = false; // the busy pointer was up when it was shown
        QString file = QString(); // a printer chooser: the output file it showed
    };

    int MsgBox(const QString& text, int style, const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& def) override;
    QStringList ChooseFiles(const FileRequest& request) override;
    std::optional<QColor> ChooseColour(const QColor& initial, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile = QString()) override;
    void SetWaitCursor(bool on) override { mWaitCursor = on; }
    void DoEvents() override;
    bool IsInteractive() const override { return false; }

    void QueueAnswer(int result) { mAnswers.push_back(result); }
    void QueueInput(std::optional<QString> text) { mInputs.push_back(std::move(text)); }
    void QueueFiles(QStringList paths) { mFiles.push_back(std::move(paths)); }
    void QueueColour(std::optional<QColor> colour) { mColours.push_back(colour); }
    void QueuePrinter(bool accept) { mPrinters.push_back(accept); }
    // What the user picks in the next accepted printer chooser: a QPrinter::PrintRange (all
    // rows or the selection).
    void QueuePrintRange(int range) { mPrintRanges.push_back(range); }
    // An accepted printer chooser leaves the printer printing into this PDF file, as Qt's
    // print dialog leaves ~/print.pdf on a system without printers (empty: left alone).
    void SetPrintDialogFile(const QString& file) { mPrintDialogFile = file; }
    // The filter a chooser leaves chosen (its first one when none is queued).
    void QueueFilter(const QString& filter) { mFilters.push_back(filter); }
    // Whether the desktop opens the links handed to it (a computer with no web browser or
    // file launcher when false).
    void SetUrlsOpen(bool open) { mUrlsOpen = open; }
    // The last chooser's request as it was asked for.
    const FileRequest& LastFileRequest() const { return mLastFileRequest; }

    const std::vector<Record>& Records() const { return mRecords; }
    // Texts of the message boxes shown so far.
    QStringList Messages() const;
    void Clear();
    bool WaitCursor() const override { return mWaitCursor; }

protected:
    bool LaunchUrl(const QUrl& url) override;

private:
    std::vector<Record> mRecords;
    std::vector<int> mAnswers;
    std::vector<std::optional<QString>> mInputs;
    std::vector<QStringList> mFiles;
    std::vector<std::optional<QColor>> mColours;
    std::vector<bool> mPrinters;
    std::vector<int> mPrintRanges;
    std::vector<QString> mFilters;
    QString mPrintDialogFile;
    FileRequest mLastFileRequest;
    bool mWaitCursor = false;
    bool mUrlsOpen = true;
};

} // namespace platform
