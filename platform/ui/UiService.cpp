#include "platform/ui/UiService.h"
#include "platform/ui/ModalRun.h"

#include "platform/base/StopSignals.h"
#include "platform/base/TestPoints.h"
#include "platform/base/TraceHook.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace platform {

namespace {

std::shared_ptr<IUiService>& installed()
{
    static std::shared_ptr<IUiService> service;
    return service;
}

QString& programTitle()
{
    static QString title;
    return title;
}

template <typename T>
bool takeFront(std::vector<T>& queue, T* out)
{
    if (queue.empty())
        return false;
    *out = std::move(queue.front());
    queue.erase(queue.begin());
    return true;
}

QMessageBox::StandardButton toQt(int result)
{
    switch (result) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// True when the user accepted the dialog; a stop signal that ended it is no acceptance.
bool accepted(QDialog& dialog)
{
    return RunModal(dialog).value_or(QDialog::Rejected) == QDialog::Accepted;
}

// The files an open chooser gives, one or many; empty when cancelled.
QStringList openFiles(QWidget* parent, const FileRequest& r, const QString& start, bool many)
{
    QFileDialog dialog(parent, r.title, start, r.filter);
    dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!r.selectedFilter.isEmpty())
        dialog.selectNameFilter(r.selectedFilter);
    if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
        return {};
    if (r.chosenFilter) *r.chosenFilter = dialog.selectedNameFilter();
    return many ? dialog.selectedFiles() : QStringList{dialog.selectedFiles().first()};
}

// A folder chooser that hands back a typed folder that does not exist instead of refusing
// it, so its caller can offer to create it.
class MissingFolderDialog : public QFileDialog {
public:
    MissingFolderDialog(QWidget* parent, const QString& title, const QString& folder)
        : QFileDialog(parent, title, folder)
    {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        setOption(QFileDialog::DontUseNativeDialog, true);
        // The dialog greys its button for a typed folder that is not there, whenever it
        // looks again; such a folder may be made, so the button stays usable while a name is
        // typed.
        if (QLineEdit* edit = nameEdit())
            connect(edit, &QLineEdit::textChanged, this, [this] { enableChooseLater(); });
        if (QPushButton* choose = chooseButton())
            choose->installEventFilter(this);
    }
    // The folder chosen, typed or picked; empty until the dialog was accepted.
    QString Chosen() const { return mChosen; }
    void accept() override
    {
        // The dialog's own selection is the folder shown, not the name typed below it.
        const QString typed = typedPath();
        if (!typed.isEmpty() && !QFileInfo::exists(typed)) {
            mChosen = typed;
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
            mChosen = selectedFiles().first();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && watched == chooseButton() && !chooseButton()->isEnabled())
            enableChooseLater();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void enableChooseLater()
    {
        QTimer::singleShot(0, this, [this] {
            if (QPushButton* choose = chooseButton(); choose && !choose->isEnabled() && !typedPath().isEmpty())
                choose->setEnabled(true);
        });
    }
    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    QPushButton* chooseButton() const
    {
        auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        return box ? box->button(QDialogButtonBox::Open) : nullptr;
    }
    // The typed name as a whole path, relative names taken in the folder shown; empty when
    // nothing is typed.
    QString typedPath() const
    {
        const QLineEdit* edit = nameEdit();
        const QString text = edit ? edit->text().trimmed() : QString();
        if (text.isEmpty())
            return {};
        return QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(QDir::fromNativeSeparators(text)));
    }

    QString mChosen;
};

// An open chooser that takes a typed name as the program's own boxes would: blanks around
// it are dropped, and a name without an extension gets the default one, in the letter case
// the file has on disc.
class TypedNameOpenDialog : public QFileDialog {
public:
    TypedNameOpenDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& suffix)
        : QFileDialog(parent, title, start, filter), mSuffix(suffix)
    {
        setFileMode(QFileDialog::ExistingFile);
        setOption(QFileDialog::DontUseNativeDialog, true);
    }
    void accept() override
    {
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            if (const QString found = existingName(edit->text()); !found.isEmpty() && found != edit->text())
                edit->setText(found);
        QFileDialog::accept();
    }

private:
    // The name as typed when that file is there, else the trimmed name, with the default
    // extension when it has none; "" when none of them is a file.
    QString existingName(const QString& typed) const
    {
        const QDir shown(directory().absolutePath());
        const auto isFile = [&](const QString& name) { return QFileInfo(shown.absoluteFilePath(name)).isFile(); };
        const QString name = typed.trimmed();
        if (name.isEmpty() || isFile(typed))
            return {};
        if (isFile(name))
            return name;
        if (mSuffix.isEmpty() || !QFileInfo(name).suffix().isEmpty())
            return {};
        const QFileInfo bare(shown.absoluteFilePath(name));
        const QString wanted = bare.fileName() + "." + mSuffix;
        for (const QString& entry : bare.dir().entryList(QDir::Files | QDir::Hidden))
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
                return name.left(QDir::fromNativeSeparators(name).lastIndexOf('/') + 1) + entry;
        return {};
    }

    QString mSuffix;
};

} // namespace

std::vector<int> ButtonsOf(int style)
{
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int DefaultAnswer(int style)
{
    std::vector<int> buttons = ButtonsOf(style);
    size_t index = static_cast<size_t>((style >> 8) & 3);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int StopAnswer(int style)
{
    const std::vector<int> buttons = ButtonsOf(style);
    for (int wanted : {vbCancel, vbNo, vbAbort})
        if (std::find(buttons.begin(), buttons.end(), wanted) != buttons.end())
            return wanted;
    return buttons.front();
}

bool StopAsked()
{
    return StopSignals::Received() != 0;
}

std::optional<int> RunModal(QDialog& dialog)
{
    if (StopAsked()) {
        dialog.setResult(QDialog::Rejected);
        return std::nullopt;
    }
    // A dialog that deletes itself on closing is gone when exec() returns.
    QPointer<QDialog> guard(&dialog);
    const bool lifted = LiftAboveTopmostWindows(&dialog);
    // Tests stop the process here, with the dialog up, to send it a signal.
    QTimer::singleShot(0, &dialog, [] { TestPoint("modal-shown"); });
    const int result = dialog.exec();
    if (guard && lifted)
        DropLift(guard);
    if (!StopAsked())
        return result;
    // The signal ended the dialog's loop, not one of its buttons: nobody answered it.
    if (guard) {
        guard->hide();
        guard->setResult(QDialog::Rejected);
    }
    return std::nullopt;
}

bool IsOpenableUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    QString scheme = url.scheme().toLower();
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file";
}

QString UnopenedUrlText(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isEmpty() || !url.isValid())
        return QStringLiteral("There is no address to open.");
    if (!IsOpenableUrl(url))
        return "'" + url.toString() + "' is not a web page, mail address or file, so it was not opened.";
    if (scheme == "mailto")
        return "No mail program could be started to write to " + url.path() +
               ".\n\nWrite to that address from your mail program.";
    if (scheme != "file")
        return "No web browser could be started to show " + url.toString() +
               ".\n\nOpen that address in a web browser by hand.";
    const QString path = QDir::toNativeSeparators(url.toLocalFile());
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return "'" + path + "' could not be found, so it was not opened.";
    if (info.isDir())
        return "No file manager could be started to show the folder " + path +
               ".\n\nOpen that folder by hand.";
    return "Nothing on this computer could be started to open " + path + ".\n\nOpen that file by hand.";
}

bool IUiService::OpenUrl(const QUrl& url)
{
    if (IsOpenableUrl(url) && LaunchUrl(url))
        return true;
    MsgBox(UnopenedUrlText(url), vbExclamation, QString());
    return false;
}

void SetProgramTitle(const QString& title)
{
    programTitle() = title;
}

QString ProgramTitle()
{
    return programTitle();
}

QString BoxTitle(const QString& title)
{
    if (!title.isEmpty())
        return title;
    if (!programTitle().isEmpty())
        return programTitle();
    return QCoreApplication::applicationName();
}

QString FilterExtension(const QString& filterEntry)
{
    // The patterns are in the entry's last brackets: "CSV Files (*.CSV) (*.CSV *.csv)".
    const int open = filterEntry.lastIndexOf('(');
    const int close = filterEntry.lastIndexOf(')');
    const QString patterns = open >= 0 && close > open ? filterEntry.mid(open + 1, close - open - 1) : filterEntry;
    const QString first = patterns.simplified().section(' ', 0, 0);
    if (!first.startsWith("*."))
        return {};
    const QString extension = first.mid(2);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(extension).hasMatch() ? extension : QString();
}

QString WithFilterExtension(const QString& path, const QString& filterEntry)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty() || path.endsWith('/'))
        return path;
    const QString extension = FilterExtension(filterEntry);
    return extension.isEmpty() ? path : path + '.' + extension;
}

QString ExistingStartFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return folder;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString above = QFileInfo(path).path();
        if (above == path)
            return QDir::homePath();
        path = above;
    }
    return path;
}

IUiService& Ui()
{
    auto& s = installed();
    if (!s)
        s = std::make_shared<QtUiService>();
    return *s;
}

void InstallUi(std::shared_ptr<IUiService> service)
{
    installed() = std::move(service);
}

std::shared_ptr<IUiService> CurrentUi()
{
    Ui();
    return installed();
}

// ---- Qt ----

int TitleRoom(const QWidget& window)
{
    // The window manager draws the title in a bold face of about the same size, beside its
    // icon and its buttons.
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + 140;
}

namespace {
const char* const kLifted = "bfLiftedAboveTopmost";
}

bool LiftAboveTopmostWindows(QWidget* window)
{
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return false;
    bool topmostShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
            && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
            topmostShown = true;
    if (!topmostShown)
        return false;
    // A changed flag makes a new window-system window: set while it is hidden, and shown again.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->setProperty(kLifted, true);
    if (shown)
        window->show();
    return true;
}

void DropLift(QWidget* window)
{
    if (!window || !window->property(kLifted).toBool())
        return;
    window->setProperty(kLifted, false);
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
        window->show();
}

void WideEnoughForTitle(QMessageBox& box)
{
    // A box sizes itself to its text and buttons when shown: a strut in its grid keeps it as
    // wide as its title needs (never wider than the screen).
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    int room = TitleRoom(box);
    if (const QScreen* screen = box.screen())
        room = std::min(room, screen->availableGeometry().width() * 9 / 10);
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int QtUiService::MsgBox(const QString& text, int style, const QString& title)
{
    if (StopAsked())
        return StopAnswer(style);
    QMessageBox box(QApplication::activeWindow());
    // A box is answered, never minimised or maximised.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    box.setWindowTitle(BoxTitle(title));
    box.setText(text);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<int> buttons = ButtonsOf(style);
    QMessageBox::StandardButtons set;
    for (int b : buttons)
        set |= toQt(b);
    box.setStandardButtons(set);
    box.setDefaultButton(toQt(DefaultAnswer(style)));
    WideEnoughForTitle(box);
    const std::optional<int> shown = RunModal(box);
    if (!shown)
        return StopAnswer(style);
    // Escape gives Cancel where there is one, else the only button.
    const int result = *shown;
    for (int b : buttons)
        if (toQt(b) == result)
            return b;
    for (int b : buttons)
        if (b == vbCancel)
            return vbCancel;
    return buttons.size() == 1 ? buttons.front() : DefaultAnswer(style);
}

std::optional<QString> QtUiService::InputBox(const QString& prompt, const QString& title, const QString& def)
{
    QInputDialog dialog(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(BoxTitle(title));
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(def);
    // Its title whole in the title bar.
    int room = TitleRoom(dialog);
    if (const QScreen* screen = dialog.screen())
        room = std::min(room, screen->availableGeometry().width() * 9 / 10);
    // Its layout, made on first use, sets its smallest size: a strut there widens it.
    (void)dialog.minimumSizeHint();
    if (QLayout* layout = dialog.layout())
        layout->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    if (RunModal(dialog).value_or(QDialog::Rejected) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QStringList QtUiService::ChooseFiles(const FileRequest& r)
{
    QWidget* parent = QApplication::activeWindow();
    // A folder that is gone would open the chooser in the program's working folder.
    const QString folder = ExistingStartFolder(r.folder);
    QString start = r.fileName.isEmpty() ? folder : (folder.isEmpty() ? r.fileName : folder + "/" + r.fileName);
    switch (r.mode) {
    case FileRequest::Open: {
        if (!r.defaultSuffix.isEmpty()) {
            TypedNameOpenDialog dialog(parent, r.title, start, r.filter, r.defaultSuffix);
            if (!r.selectedFilter.isEmpty())
                dialog.selectNameFilter(r.selectedFilter);
            if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
                return {};
            if (r.chosenFilter) *r.chosenFilter = dialog.selectedNameFilter();
            return {dialog.selectedFiles().first()};
        }
        return openFiles(parent, r, start, false);
    }
    case FileRequest::OpenMany:
        return openFiles(parent, r, start, true);
    case FileRequest::Save: {
        // The dialog adds the chosen filter's extension itself, so it asks about overwriting
        // the file that will be written.
        QFileDialog dialog(parent, r.title, start, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!r.selectedFilter.isEmpty())
            dialog.selectNameFilter(r.selectedFilter);
        dialog.setDefaultSuffix(FilterExtension(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& entry) { dialog.setDefaultSuffix(FilterExtension(entry)); });
        if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
            return {};
        const QString chosen = dialog.selectedNameFilter();
        if (r.chosenFilter) *r.chosenFilter = chosen;
        return {WithFilterExtension(dialog.selectedFiles().first(), chosen)};
    }
    case FileRequest::Folder: {
        if (!r.allowMissingFolder) {
            QFileDialog dialog(parent, r.title, folder);
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
                return {};
            return {dialog.selectedFiles().first()};
        }
        MissingFolderDialog dialog(parent, r.title, r.folder);
        if (!accepted(dialog) || dialog.Chosen().isEmpty())
            return {};
        return {dialog.Chosen()};
    }
    }
    return {};
}

std::optional<QColor> QtUiService::ChooseColour(const QColor& initial, const QString& title)
{
    QColorDialog dialog(initial, QApplication::activeWindow());
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!accepted(dialog) || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

bool QtUiService::ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(title);
    // Qt's dialog offers its own file (~/print.pdf) even while a printer is chosen; it shows the
    // one the print writes instead, and no other can be picked there.
    if (!printFile.isEmpty()) {
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) {
            file->setText(QDir::toNativeSeparators(printFile));
            file->setToolTip(QDir::toNativeSeparators(printFile));
            file->setReadOnly(true);
        }
        if (auto* browse = dialog.findChild<QWidget*>(QStringLiteral("fileBrowser")))
            browse->setEnabled(false);
    }
    // A caller that starts on the selection offers it (the dialog reads the range back).
    if (printer.printRange() == QPrinter::Selection)
        dialog.setOption(QAbstractPrintDialog::PrintSelection);
    return accepted(dialog);
}

bool QtUiService::LaunchUrl(const QUrl& url)
{
    // A file that is not there would only start a launcher that says nothing.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

void QtUiService::SetWaitCursor(bool on)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (on) {
        ++mWaitDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (mWaitDepth > 0) {
        --mWaitDepth;
        QApplication::restoreOverrideCursor();
    }
}

void QtUiService::DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// ---- Silent ----

int SilentUiService::MsgBox(const QString& text, int style, const QString& title)
{
    // A run asked to stop does nothing more on its standing answers.
    const bool stopping = StopAsked();
    TraceHook::Write(QString(stopping ? "Silent message while stopping" : "Silent message") + " '" + BoxTitle(title) +
                         "': " + text,
                     5);
    return stopping ? StopAnswer(style) : DefaultAnswer(style);
}

std::optional<QString> SilentUiService::InputBox(const QString& prompt, const QString& title, const QString&)
{
    TraceHook::Write("Silent input box '" + BoxTitle(title) + "' cancelled: " + prompt, 5);
    return std::nullopt;
}

QStringList SilentUiService::ChooseFiles(const FileRequest& r)
{
    TraceHook::Write("Silent file chooser cancelled: " + r.title, 5);
    return {};
}

std::optional<QColor> SilentUiService::ChooseColour(const QColor&, const QString& title)
{
    TraceHook::Write("Silent colour chooser cancelled: " + title, 5);
    return std::nullopt;
}

bool SilentUiService::ChoosePrinter(QPrinter&, const QString& title, const QString&)
{
    TraceHook::Write("Silent printer chooser cancelled: " + title, 5);
    return false;
}

bool SilentUiService::LaunchUrl(const QUrl& url)
{
    TraceHook::Write("Silent run did not open " + url.toString(), 5);
    return false;
}

void SilentUiService::DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// ---- Scripted ----

int ScriptedUiService::MsgBox(const QString& text, int style, const QString& title)
{
    mRecords.push_back({"MsgBox", text, BoxTitle(title), style, 0, mWaitCursor});
    int answer = 0;
    if (takeFront(mAnswers, &answer))
        return answer;
    return DefaultAnswer(style);
}

std::optional<QString> ScriptedUiService::InputBox(const QString& prompt, const QString& title, const QString&)
{
    mRecords.push_back({"InputBox", prompt, BoxTitle(title), 0});
    std::optional<QString> answer;
    if (takeFront(mInputs, &answer))
        return answer;
    return std::nullopt;
}

QStringList ScriptedUiService::ChooseFiles(const FileRequest& r)
{
    mRecords.push_back({"ChooseFiles", r.title, r.title, static_cast<int>(r.mode)});
    mLastFileRequest = r;
    mLastFileRequest.chosenFilter = nullptr;
    QStringList answer;
    takeFront(mFiles, &answer);
    // A queued filter is the user's choice; else the chooser keeps the one it showed first.
    QString filter = r.selectedFilter.isEmpty() ? r.filter.section(";;", 0, 0) : r.selectedFilter;
    takeFront(mFilters, &filter);
    if (r.chosenFilter)
        *r.chosenFilter = filter;
    if (r.mode == FileRequest::Save && !answer.isEmpty())
        answer.first() = WithFilterExtension(answer.first(), filter);
    return answer;
}

std::optional<QColor> ScriptedUiService::ChooseColour(const QColor&, const QString& title)
{
    mRecords.push_back({"ChooseColour", title, title, 0});
    std::optional<QColor> answer;
    takeFront(mColours, &answer);
    return answer;
}

bool ScriptedUiService::ChoosePrinter(QPrinter& printer, const QString& title, const QString& printFile)
{
    mRecords.push_back({"ChoosePrinter", title, title, 0, printer.printRange(), false, printFile});
    bool answer = false;
    takeFront(mPrinters, &answer);
    int range = 0;
    if (answer && takeFront(mPrintRanges, &range))
        printer.setPrintRange(static_cast<QPrinter::PrintRange>(range));
    if (answer && !mPrintDialogFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(mPrintDialogFile);
    }
    return answer;
}

bool ScriptedUiService::LaunchUrl(const QUrl& url)
{
    mRecords.push_back({"OpenUrl", url.toString(), QString(), 0});
    return mUrlsOpen && (!url.isLocalFile() || QFileInfo::exists(url.toLocalFile()));
}

void ScriptedUiService::DoEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QStringList ScriptedUiService::Messages() const
{
    QStringList out;
    for (const Record& r : mRecords)
        if (r.kind == "MsgBox")
            out << r.text;
    return out;
}

void ScriptedUiService::Clear()
{
    mRecords.clear();
    mAnswers.clear();
    mInputs.clear();
    mFiles.clear();
    mColours.clear();
    mPrinters.clear();
}

} // namespace platform
