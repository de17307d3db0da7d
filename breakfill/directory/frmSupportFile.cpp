/*
 * Collects the user's choices for a Support File and feeds them to a generator object that builds,
 * uploads and saves it. The constructor sets the options from what the program has open, and the
 * apply methods keep dependent controls in step with their check boxes. makeFile() checks the
 * input, marks the dialog busy, adds the chosen sources, creates the file and hands over to
 * uploadQuestion(). Meanwhile the generator's signals drive the status panel and carry the stop
 * flag back. Closing is refused while the busy flag is set.
 */
#include "breakfill/directory/frmSupportFile.h"
#include "services/WindowClosing.h"

#include "controls/dialogs/DialogLook.h"
#include "breakfill/directory/SupportFileFN.h"
#include "breakfill/directory/frmSupportFileLayout.h"
#include "services/Globals.h"
#include "services/modErrors.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/base/Clock.h"
#include "platform/directory/IDirectory.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/supportfile/SupportFileGenerator.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVersionNumber>

namespace {

// Positions a widget from the layout table row whose name equals its object name. A name with no
// row leaves the geometry alone, so an object name and its row must change together.
template <std::size_t N>
void place(QWidget* w, const Twips::tyPlace (&table)[N])
{
    if (const Twips::tyPlace* p = Twips::Find(table, w->objectName().toLatin1().constData()))
        w->setGeometry(Twips::Rect(*p));
}

// Gives a disabled box the button colour so that it looks greyed out. Both colours come from the
// style's standard palette, not the box's own, so repeated calls switch between the same two.
void enableBox(QWidget* box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, box->style()->standardPalette().color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

} // namespace

frmSupportFile::frmSupportFile(QWidget* owner, bool StationDatabaseAllowed)
    : QDialog(owner), mStationDatabaseAllowed(StationDatabaseAllowed)
{
    setObjectName("frmSupportFile");
    setWindowTitle(SupportFileFN::Caption);
    WindowClosing::WatchBusy(this, [this] { return mBusy; });
    SupportFileGenerator1 = new SupportFileGenerator(this);
    SupportFileGenerator1->setObjectName("SupportFileGenerator1");
    buildControls();
    connectGenerator();

    // Loading.
    const ProgramGlobals& g = Globals();
    mPlayoutSystem = g.gPlayoutSystem;
    txtReason->setPlainText(SupportFileFN::ReasonPlaceholder);
    dtpStartDate->setDate(platform::Clock::Today().addDays(-1));
    dtpEndDate->setDate(platform::Clock::Today());
    // Unticked as well as disabled, because makeFile() tests the tick alone: a ticked cart box
    // that cannot be used would stop a run at its empty list.
    if (!g.gPlayoutSystemAudio) {
        chkAudiowall->setChecked(false);
        chkAudiowall->setEnabled(false);
        chkSendCart->setChecked(false);
        chkSendCart->setEnabled(false);
    }
    chkLogFiles->setChecked(true);
    if (!g.gDirectory) {
        chkSendDirectory->setChecked(false);
        chkSendDirectory->setEnabled(false);
    } else {
        // The directory can be sent only when it names no server: makeFile() copies it as a file,
        // Directory.mdb, out of its database folder.
        const bool file = g.gDirectory->ServerName().isEmpty();
        chkSendDirectory->setChecked(file);
        chkSendDirectory->setEnabled(file);
    }
    SupportFileGenerator1->Setcfgfilesection(SupportFileFN::ConfigurationSection);
    // The same holds for the station database, which is copied as an .mdb file: a server path
    // rules it out, as does a caller that did not allow it.
    const bool available = mPlayoutSystem && mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer).isEmpty()
                           && mStationDatabaseAllowed;
    if (!available) {
        chkSendLog->setChecked(false);
        chkSendLog->setEnabled(false);
    } else {
        chkSendLog->setEnabled(true);
        const auto info = g.gStationDatabase ? g.gStationDatabase->DatabaseInfo() : nullptr;
        // With no database open the option stays usable but starts unticked; ticking it then needs
        // a name from Choose before makeFile() goes on.
        chkSendLog->setChecked(info != nullptr);
        // Held without its extension, which makeFile() puts back: "Main.Log.mdb" is shown as
        // "Main.Log" and copied as "Main.Log.mdb".
        lblStationDBFileName->setText(info ? QFileInfo(info->Location()).completeBaseName() : QString());
        nameLabelChanged();
    }
    // setChecked() emits toggled only on a change, so a box already in the wanted state has not
    // run its rule. These calls bring the dependent controls into step whatever happened above.
    applyLogOption();
    applyCartOption();
    applyStationDatabaseOption();
    clearStatus();
}

frmSupportFile::~frmSupportFile() = default;

void frmSupportFile::ShowSupportFile(QWidget* Owner, bool StationDatabaseAllowed)
{
    frmSupportFile window(Owner, StationDatabaseAllowed);
    window.setModal(true);
    DialogPresenter::Present(window, true);
}

void frmSupportFile::buildControls()
{
    using namespace frmSupportFileLayout;
    resize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    setFixedSize(size());

    tbsOptions = DialogLook::Make<QTabWidget>(this, "tbsOptions");
    auto* page = new QWidget;
    page->setObjectName("picOptions");
    tbsOptions->addTab(page, "Support File Options");

    fraReason = DialogLook::Make<QGroupBox>(page, "fraReason", "&Reason for sending Support File:");
    txtReason = DialogLook::Make<QPlainTextEdit>(fraReason, "txtReason");
    txtReason->installEventFilter(this);
    // Typing replaces the placeholder, however the box was entered.
    cControlFunctions::SelectAllOnFocus(txtReason, [this] {
        return txtReason->toPlainText().contains(SupportFileFN::ReasonPlaceholder, Qt::CaseInsensitive);
    });
    lblSupportIDDesc = DialogLook::Make<QLabel>(page, "lblSupportIDDesc", "Velmora Support &ID:");
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    lblSupportIDPrefix = DialogLook::Make<QLabel>(page, "lblSupportIDPrefix", "[VMQ");
    txtSupportID = DialogLook::Make<QLineEdit>(page, "txtSupportID");
    Label1 = DialogLook::Make<QLabel>(page, "Label1", "]");
    for (QWidget* w : {static_cast<QWidget*>(lblSupportIDPrefix), static_cast<QWidget*>(txtSupportID),
                       static_cast<QWidget*>(Label1)})
        w->setFont(fixed);
    lblSupportIDDesc->setBuddy(txtSupportID);
    txtSupportID->installEventFilter(this);
    cControlFunctions::SelectAllOnFocus(txtSupportID);

    fraInformation = DialogLook::Make<QGroupBox>(page, "fraInformation", "Information to include:");
    QWidget* f = fraInformation;
    chkLogFiles = DialogLook::Make<QCheckBox>(f, "chkLogFiles", "Send Cart Play Log Files");
    lblStartDate = DialogLook::Make<QLabel>(f, "lblStartDate", "Start Date:");
    dtpStartDate = DialogLook::Make<QDateEdit>(f, "dtpStartDate");
    lblEndDate = DialogLook::Make<QLabel>(f, "lblEndDate", "End Date:");
    dtpEndDate = DialogLook::Make<QDateEdit>(f, "dtpEndDate");
    for (QDateEdit* d : {dtpStartDate, dtpEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("dd/MM/yyyy");
    }
    chkAudiowall = DialogLook::Make<QCheckBox>(f, "chkAudiowall", "Send Audiowall Information");
    chkSendDirectory = DialogLook::Make<QCheckBox>(f, "chkSendDirectory", "Send Velmora &Directory");
    chkSendLog = DialogLook::Make<QCheckBox>(f, "chkSendLog", "Send Station Database:");
    lblStationDBFileName = DialogLook::Make<QLabel>(f, "lblStationDBFileName");
    lblStationDatabaseDescription = DialogLook::Make<QLabel>(f, "lblStationDatabaseDescription");
    lblStationDatabaseDescription->setAutoFillBackground(true);
    cmdSelectStationDatabase = DialogLook::Make<QPushButton>(f, "cmdSelectStationDatabase", "&Choose");
    chkSendCart = DialogLook::Make<QCheckBox>(f, "chkSendCart", "Include audio for carts:");
    listCarts = DialogLook::Make<QListWidget>(f, "listCarts");
    cmdAddCart = DialogLook::Make<QPushButton>(f, "cmdAddCart", "Add...");
    cmdRemoveCart = DialogLook::Make<QPushButton>(f, "cmdRemoveCart", "Remove");

    cmdMakeFile = DialogLook::Make<QPushButton>(this, "cmdMakeFile", "Make File");
    cmdMakeFile->setDefault(true);
    cmdEditPerson = DialogLook::Make<QPushButton>(this, "cmdEditPerson", "Edit Personal Details");
    cmdHelp = DialogLook::Make<uHoverButton>(this, "cmdHelp");
    cmdHelp->SetCaption(QString());
    cmdHelp->SetPicture(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
    cmdHelp->setToolTip("Help");

    pnlStatus = DialogLook::Make<QWidget>(this, "pnlStatus");
    pnlStatus->setAutoFillBackground(true);
    lblStatus = DialogLook::Make<QLabel>(pnlStatus, "lblStatus", "Preparing...");
    prgProgress = DialogLook::Make<QProgressBar>(pnlStatus, "prgProgress");
    prgProgress->setRange(0, 100);
    prgProgress->setTextVisible(false);
    cmdStop = DialogLook::Make<uHoverButton>(pnlStatus, "cmdStop");
    cmdStop->SetCaption(QString());
    cmdStop->SetPicture(style()->standardIcon(QStyle::SP_BrowserStop).pixmap(16, 16));
    cmdStop->setToolTip("Stop");

    // Runs after all the controls exist, and picks the table by parent because coordinates are
    // relative to it. The search also finds the inner widgets of composite controls; those with
    // another parent keep their own layout. A control created after this loop would not be placed.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QByteArray n = w->objectName().toLatin1();
        if (w->parentWidget() == this)
            place(w, kWindow);
        else if (w->parentWidget() == page)
            place(w, kPage);
        else if (w->parentWidget() == fraReason)
            place(w, kReason);
        else if (w->parentWidget() == fraInformation)
            place(w, kInformation);
        else if (w->parentWidget() == pnlStatus)
            place(w, kStatus);
    }

    connect(chkLogFiles, &QCheckBox::toggled, this, &frmSupportFile::applyLogOption);
    connect(chkSendCart, &QCheckBox::toggled, this, &frmSupportFile::applyCartOption);
    connect(chkSendLog, &QCheckBox::toggled, this, &frmSupportFile::applyStationDatabaseOption);
    connect(listCarts, &QListWidget::itemClicked, this, &frmSupportFile::applyListRule);
    connect(listCarts, &QListWidget::currentRowChanged, this, &frmSupportFile::applyListRule);
    connect(cmdAddCart, &QPushButton::clicked, this, &frmSupportFile::addCart);
    connect(cmdRemoveCart, &QPushButton::clicked, this, &frmSupportFile::removeCart);
    connect(cmdSelectStationDatabase, &QPushButton::clicked, this, &frmSupportFile::chooseStationDatabase);
    connect(cmdEditPerson, &QPushButton::clicked, this, &frmSupportFile::editPerson);
    connect(cmdMakeFile, &QPushButton::clicked, this, &frmSupportFile::makeFile);
    connect(cmdStop, &uHoverButton::Click, this, &frmSupportFile::stop);
}

// Ties the generator's signals to the status panel and the messages. Progress and warning signals
// carry cancel by reference, so an answer reaches the generator only while the connection is
// direct, within one thread.
void frmSupportFile::connectGenerator()
{
    SupportFileGenerator* g = SupportFileGenerator1;
    connect(g, &SupportFileGenerator::CreateStarted, this, [this] { showStatus("Creating..."); });
    // Stop takes effect here: the flag is handed over at the next progress report, so creation
    // runs on until then.
    connect(g, &SupportFileGenerator::CreateProgress, this, [this](qint32 percent, bool& cancel) {
        prgProgress->setValue(percent);
        cancel = mStop;
    });
    connect(g, &SupportFileGenerator::CreateFinished, this, [this](const QString&) { clearStatus(); });
    connect(g, &SupportFileGenerator::CreateFailed, this, [this](qint32, const QString& description) {
        ReportError("creating the Support File - " + description, 0, false);
        clearStatus();
    });
    connect(g, &SupportFileGenerator::UploadStarted, this, [this] { showStatus("Sending..."); });
    connect(g, &SupportFileGenerator::UploadProgress, this, [this](qint32 percent, bool& cancel) {
        // Pending events are handled before the flag is read, so a click on Stop during sending
        // counts at this report instead of the next.
        platform::Ui().DoEvents();
        prgProgress->setValue(percent);
        cancel = mStop;
    });
    connect(g, &SupportFileGenerator::UploadFinished, this, [this] {
        clearStatus();
        platform::Ui().MsgBox("Your Support File has been successfully sent to Velmora", platform::vbInformation,
                              QString());
    });
    connect(g, &SupportFileGenerator::UploadFailed, this, [this](qint32, const QString& description) {
        ReportError("uploading the Support File - " + description, 0, false);
        clearStatus();
    });
    // Only the size warning asks a question; other codes leave cancel as the generator set it, and
    // so does Yes.
    connect(g, &SupportFileGenerator::UploadWarning, this, [](qint32 code, bool& cancel) {
        if (code != SupportFileGenerator::LargeFileWarning)
            return;
        const int answer = platform::Ui().MsgBox(
            "Caution - this Support File is quite large and may take some time to send.\n\nAre you sure you want to "
            "continue?",
            platform::vbYesNo | platform::vbQuestion, QString());
        if (answer == platform::vbNo)
            cancel = true;
    });
    connect(g, &SupportFileGenerator::SaveFinished, this, [](const QString& path) {
        platform::Ui().MsgBox("Your Support File has been successfully saved to " + path, platform::vbInformation,
                              QString());
    });
    connect(g, &SupportFileGenerator::SaveFailed, this, [](const QString& path, const QString& description) {
        platform::Ui().MsgBox("There was a problem saving the Support File to " + path
                                  + " and the Description of the error was:\n\n" + description,
                              platform::vbInformation, QString());
    });
}

// --- option rules -----------------------------------------------------------------------

void frmSupportFile::applyLogOption()
{
    const bool on = chkLogFiles->isChecked() && chkLogFiles->isEnabled();
    for (QWidget* w : {static_cast<QWidget*>(dtpStartDate), static_cast<QWidget*>(dtpEndDate),
                       static_cast<QWidget*>(lblStartDate), static_cast<QWidget*>(lblEndDate)})
        w->setEnabled(on);
}

void frmSupportFile::applyCartOption()
{
    const bool on = chkSendCart->isChecked();
    enableBox(listCarts, on);
    cmdAddCart->setEnabled(on);
    applyListRule();
}

void frmSupportFile::applyListRule()
{
    cmdRemoveCart->setEnabled(listCarts->currentRow() >= 0 && listCarts->isEnabled());
}

void frmSupportFile::applyStationDatabaseOption()
{
    const bool on = chkSendLog->isChecked();
    lblStationDBFileName->setEnabled(on);
    lblStationDatabaseDescription->setEnabled(on);
    cmdSelectStationDatabase->setEnabled(on);
    QPalette p = lblStationDatabaseDescription->palette();
    p.setColor(QPalette::Window, style()->standardPalette().color(on ? QPalette::Base : QPalette::Button));
    lblStationDatabaseDescription->setPalette(p);
}

// Must follow a change to the file name label, as a label sends no signal when its text is set.
// The description stays empty when there is no name, no playout system or no matching database.
void frmSupportFile::nameLabelChanged()
{
    const QString name = lblStationDBFileName->text().trimmed();
    QString description;
    if (!name.isEmpty() && mPlayoutSystem) {
        if (auto list = mPlayoutSystem->NewStationDatabaseList())
            if (auto info = list->Locator()->FindDatabase(mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                                          mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), name))
                description = " " + info->DisplayName();
    }
    lblStationDatabaseDescription->setText(description);
}

// --- keys and focus ---------------------------------------------------------------------

bool frmSupportFile::eventFilter(QObject* watched, QEvent* event)
{
    // While the reason box has the focus Enter belongs to its text, so Make File gives up being
    // the default button until the focus leaves.
    if (watched == txtReason && event->type() == QEvent::FocusIn) {
        cmdMakeFile->setDefault(false);
    } else if (watched == txtReason && event->type() == QEvent::FocusOut) {
        cmdMakeFile->setDefault(true);
    } else if (watched == txtSupportID && event->type() == QEvent::KeyPress) {
        // Digits and editing keys only.
        auto* key = static_cast<QKeyEvent*>(event);
        // Printable characters other than digits are swallowed: "7" passes, "x" and a space do
        // not. Backspace gives a control character and arrow keys give no text, so both pass.
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSupportFile::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through reject(), which refuses while busy.
    QDialog::keyPressEvent(event);
}

// Escape and other rejections are refused while makeFile() is still running, since the code under
// way uses this dialog's controls and generator.
void frmSupportFile::reject()
{
    if (mBusy) {
        platform::Ui().MsgBox(SupportFileFN::CloseRefusal(), platform::vbExclamation, QString());
        return;
    }
    QDialog::reject();
}

// Closing by the title bar arrives here. Ignoring the event keeps the window open until
// setBusy(false).
void frmSupportFile::closeEvent(QCloseEvent* event)
{
    if (mBusy) {
        platform::Ui().MsgBox(SupportFileFN::CloseRefusal(), platform::vbExclamation, QString());
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- carts ------------------------------------------------------------------------------

bool frmSupportFile::exclaim(const QString& text, QWidget* focus)
{
    // Shows the message, then moves the focus to the control to put right. A null or disabled
    // control is passed over. The result is false in all cases.
    platform::Ui().MsgBox(text, platform::vbExclamation, QString());
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

void frmSupportFile::addCart()
{
    const auto audio = Globals().gPlayoutSystemAudio;
    if (!audio)
        return;
    QString typed;
    // The last cart's number sets how much may be typed: a last cart of "09999" allows five
    // characters.
    const int maxLength = int(audio->LastCart().trimmed().size());
    if (GoodInputBox("Enter the Cart number that you want to include in the Support File", "Add Cart", "", maxLength,
                     typed, this, {}, true, modGoodInputBox::ButtonFaceColour(), nullptr))
        return;
    const QString trimmed = typed.trimmed();
    if (!audio->IsValidCartNumber(typed)) {
        exclaim("You must enter a valid Cart to include in the Support File", nullptr);
        return;
    }
    QStringList entries;
    for (int i = 0; i < listCarts->count(); ++i)
        entries << listCarts->item(i)->text();
    if (SupportFileFN::CartListed(entries, typed)) {
        exclaim("Cart " + trimmed + " is already added to the list", nullptr);
        return;
    }
    qint32 flag = 0;
    const auto item = audio->HardDiskItem(typed, 0, flag);
    if (!item) {
        exclaim("Cart " + trimmed + " could not be read from the AudioWall", nullptr);
        return;
    }
    if (item->Length() < 0) {
        exclaim("Cart " + trimmed + " is empty so it cannot be included in the Support File", nullptr);
        return;
    }
    // SupportFileFN::EntryCart() and CartListed() work from this text, so a change to the form
    // number, hyphen, title has to suit them too. An entry looks like "01234-Morning Jingle".
    listCarts->addItem(typed + "-" + item->ItemTitle());
    listCarts->setCurrentRow(listCarts->count() - 1);
    applyListRule();
}

void frmSupportFile::removeCart()
{
    const int row = listCarts->currentRow();
    if (row < 0)
        return;
    // takeItem() hands over ownership, so the item has to be deleted here.
    delete listCarts->takeItem(row);
    // Keeps the selection in place: after removing row 1 of four, row 1 is the item that moved up;
    // after removing row 3, it is row 2. Removing the sole item leaves a count of 0, and clamp(0,
    // -1, -1) gives -1, no selection.
    const int next = std::clamp(row, -1, listCarts->count() - 1);
    listCarts->setCurrentRow(next);
    if (next < 0)
        listCarts->clearSelection();
    applyListRule();
}

void frmSupportFile::chooseStationDatabase()
{
    if (!mPlayoutSystem)
        return;
    auto list = mPlayoutSystem->NewStationDatabaseList();
    if (!list)
        return;
    const QString name = list->ChooseDatabase(IStationDatabaseLocator::KindStation,
                                              mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                              mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), false,
                                              lblStationDBFileName->text());
    // An empty answer keeps the present database. A new name goes straight into the label that
    // makeFile() reads, followed by its description.
    if (!name.isEmpty()) {
        lblStationDBFileName->setText(name);
        nameLabelChanged();
    }
}

void frmSupportFile::editPerson()
{
    qint32 colour = qint32(modGoodInputBox::ButtonFaceColour());
    bool confirmed = false;
    SupportFileGenerator1->PersonalDetails().ShowDetails(true, colour, confirmed);
}

// Stopping is a request: it sets a flag that the progress handlers pass on. The flag stays set
// until the next makeFile(), so a late click while creating also cancels a following upload at its
// first progress report.
void frmSupportFile::stop()
{
    cmdStop->setEnabled(false);
    mStop = true;
    lblStatus->setText("Stopping...");
}

// --- status -----------------------------------------------------------------------------

void frmSupportFile::showStatus(const QString& text)
{
    lblStatus->setText(text);
    prgProgress->setValue(0);
    cmdStop->setEnabled(true);
    pnlStatus->show();
    pnlStatus->raise();
}

void frmSupportFile::clearStatus()
{
    pnlStatus->hide();
    lblStatus->clear();
    prgProgress->setValue(0);
    cmdStop->setEnabled(false);
}

// Locks or frees the form's inputs around a run. BusyChanged goes out last, when flag and controls
// already agree, so a listener sees the finished state.
void frmSupportFile::setBusy(bool busy)
{
    mBusy = busy;
    platform::Ui().SetWaitCursor(busy);
    cmdMakeFile->setEnabled(!busy);
    cmdEditPerson->setEnabled(!busy);
    txtSupportID->setEnabled(!busy);
    txtReason->setEnabled(!busy);
    fraReason->setEnabled(!busy);
    fraInformation->setEnabled(!busy);
    if (busy) {
        // The group box already disables the list; this also gives it the disabled colour.
        enableBox(listCarts, false);
        dtpStartDate->setEnabled(false);
        dtpEndDate->setEnabled(false);
    } else {
        // These rules test isEnabled() on controls inside fraInformation, so they have to follow
        // the line that enables it; run earlier, they would leave the dates and Remove disabled.
        applyCartOption();
        applyLogOption();
    }
    emit BusyChanged(busy);
}

// --- making -----------------------------------------------------------------------------

bool frmSupportFile::copyForSupport(const QString& source, const QString& destination, const QString& caption)
{
    // CopyFile() answers 0 for success. The panel goes back to Preparing either way, and the
    // caller decides what a failure means.
    showStatus(caption);
    const bool ok = cFileFunctions::CopyFile(source, destination, caption) == 0;
    showStatus("Preparing...");
    return ok;
}

// Runs one Support File from check to finish. Anything refused by the checks returns before
// setBusy(true). After it there is no early return: a failure falls through to FinishSupportFile()
// and setBusy(false) at the end, and a return added between them would leave the form locked and
// the window refusing to close.
void frmSupportFile::makeFile()
{
    if (!cmdMakeFile->isEnabled() || mBusy)
        return;
    if (SupportFileFN::ReasonMissing(txtReason->toPlainText()))
        return void(exclaim(SupportFileFN::NoReasonMessage(), txtReason));
    if (chkSendCart->isChecked() && listCarts->count() == 0)
        return void(exclaim(SupportFileFN::NoCartsMessage(), cmdAddCart));
    if (chkSendLog->isChecked() && lblStationDBFileName->text().isEmpty())
        return void(exclaim(SupportFileFN::NoStationDatabaseMessage(), cmdSelectStationDatabase));
    if (txtSupportID->text().trimmed().isEmpty()) {
        // No is the default button, so a hasty Enter goes back to the ID box; Yes carries on with
        // no ID.
        const int answer = platform::Ui().MsgBox(SupportFileFN::NoSupportIdQuestion(),
                                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                                 QString());
        if (answer != platform::vbYes) {
            txtSupportID->setFocus();
            return;
        }
    }

    // Cleared for the new run, or a stop from the last one would cancel this one at its first
    // progress report.
    mStop = false;
    setBusy(true);
    showStatus("Preparing...");
    SupportFileGenerator* gen = SupportFileGenerator1;
    const ProgramGlobals& g = Globals();
    gen->SetLineBreak("\r\n");
    gen->InitialiseSupportFile();
    gen->ClearSupportFile();
    gen->SetSupportID(QString());
    gen->SetSupportID(SupportFileFN::SupportIdText(txtSupportID->text()));
    // Missing parts count as 0, so version "2.5" is reported as "2.5.0".
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    gen->SetDescription(SupportFileFN::Description(
        QCoreApplication::applicationName(),
        QString("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion()),
        SupportFileFN::CustomerName()));
    gen->SetReason(txtReason->toPlainText());
    gen->AddRegistryKey(platform::Hive::LocalMachine, "SOFTWARE\\Velmora");

    // Sources that are absent are left out without a word: no playout system or reader means no
    // logs. The copies further down do report a failure, though the run goes on, while a failed
    // cart ends it.
    if (chkLogFiles->isChecked() && mPlayoutSystem) {
        if (auto reader = mPlayoutSystem->NewPlayLogReader())
            for (const QString& f : reader->PlayLogFiles(cTimeFunctions::DayFromDate(dtpStartDate->date()),
                                                         cTimeFunctions::DayFromDate(dtpEndDate->date())))
                gen->AddFile(f);
    }
    const QString corvaneIni = cFileFunctions::GetSpecialFolder(36) + "/CORVANE.INI";
    if (QFileInfo(corvaneIni).size() > 0)
        gen->AddFile(corvaneIni);
    for (const QString& f : SupportFileFN::GetSupportFileList())
        gen->AddFile(f);
    if (mPlayoutSystem && !mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain).isEmpty()) {
        for (const QString& f : mPlayoutSystem->SupportFiles(IPlayoutSystem::psfGeneral))
            gen->AddFile(f);
        if (chkAudiowall->isChecked())
            for (const QString& f : mPlayoutSystem->SupportFiles(IPlayoutSystem::psfAudiowall))
                gen->AddFile(f);
    }
    // Copies go into the generator's own temporary folder, which goes with it on every way out.
    const QString work = gen->WorkFolder();
    if (chkSendDirectory->isChecked() && g.gDirectory) {
        const QString copy = work + "/Directory.mdb";
        // A copy is added, not the database in use. If copying fails the message is shown and the
        // rest of the Support File is still made.
        if (copyForSupport(g.gDirectory->DatabaseFolder() + "/Directory.mdb", copy, "Copying Velmora Directory..."))
            gen->AddFile(copy);
        else
            exclaim("The Velmora Directory could not be copied to include in this support file so it will not be sent",
                    nullptr);
        const QDir own(g.gDirectory->OwnFolder());
        // An empty path would make QDir list the current folder, so the test has to stay in front
        // of the loop.
        if (!g.gDirectory->OwnFolder().isEmpty())
            for (const QString& name : own.entryList(QDir::Files, QDir::Name))
                gen->AddFile(own.filePath(name));
    }
    if (chkSendLog->isChecked() && mPlayoutSystem) {
        const QString name = lblStationDBFileName->text() + ".mdb";
        const QString copy = work + "/" + name;
        if (copyForSupport(mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases) + "/" + name, copy,
                           "Copying Station Database..."))
            gen->AddFile(copy);
        else
            exclaim("The Station Database could not be copied to include in this support file so it will not be sent",
                    nullptr);
    }
    bool made = false;
    bool cartFailed = false;
    if (chkSendCart->isChecked() && g.gPlayoutSystemAudio) {
        // The first cart that fails ends the loop and rules out creation, so a Support File is not
        // made with part of the chosen carts.
        for (int i = 0; i < listCarts->count() && !cartFailed; ++i) {
            const QString cart = SupportFileFN::EntryCart(listCarts->item(i)->text());
            const QString audioFile = g.gPlayoutSystemAudio->CartAudioFileName(cart, -1);
            // The zip takes the audio file's name: "01234.wav" gives "01234.zip". With an empty
            // work folder the path would start at the root, so the test below refuses to export.
            const QString path = work + "/" + QFileInfo(audioFile).completeBaseName() + ".zip";
            if (!work.isEmpty() && g.gPlayoutSystemAudio->ExportCartToZip(this, cart, path)) {
                gen->AddFile(path);
            } else {
                exclaim("Cart " + cart.trimmed() + " could not be included", nullptr);
                clearStatus();
                cartFailed = true;
            }
        }
    }
    if (!cartFailed) {
        // Creation is tried again for as long as it reports missing personal details and the user
        // confirms them. Backing out leaves the missing-details result, so made stays false and no
        // upload is offered.
        qint32 result = gen->CreateSupportFile(true);
        while (result == SupportFileGenerator::sfcPersonalDetailsMissing) {
            qint32 colour = qint32(modGoodInputBox::ButtonFaceColour());
            bool confirmed = false;
            gen->PersonalDetails().ShowDetails(true, colour, confirmed);
            if (!confirmed)
                break;
            result = gen->CreateSupportFile(true);
        }
        platform::Ui().SetWaitCursor(false);
        made = result == SupportFileGenerator::sfcMade;
        if (made)
            uploadQuestion();
    }
    // Comes after uploadQuestion(), which still uploads or saves the generator's file, and also
    // runs when a cart or the creation failed.
    gen->FinishSupportFile();
    clearStatus();
    setBusy(false);
}

// Decides where a made file goes. With no upload address, or an answer other than Yes, it is saved
// instead. After an attempt, sent and cancelled end the matter, and any other result falls back to
// saving.
void frmSupportFile::uploadQuestion()
{
    SupportFileGenerator* gen = SupportFileGenerator1;
    // Without an upload address the file can only be saved.
    if (SupportFileGenerator::UploadAddress().isEmpty()) {
        gen->SaveSupportFile();
        return;
    }
    if (platform::Ui().MsgBox(SupportFileFN::UploadQuestion(), platform::vbYesNo | platform::vbQuestion, QString())
        != platform::vbYes) {
        gen->SaveSupportFile();
        return;
    }
    // The name sent is the open station database's short name, or empty when none is open; the
    // name chosen in the dialog is not used.
    const auto info = Globals().gStationDatabase ? Globals().gStationDatabase->DatabaseInfo() : nullptr;
    const QString database = info ? info->ShortName() : QString();
    platform::Ui().SetWaitCursor(true);
    qint32 result = SupportFileGenerator::sfuNotSent;
    // One pass is enough unless the e-mail address is refused or blocked. Then the details are
    // shown, and confirming them sends again, any number of times; backing out leaves the loop
    // with that result.
    for (;;) {
        result = gen->UploadSupportFile(gen->UploadText(), SupportFileFN::CustomerId(), SupportFileFN::CustomerName(),
                                        database);
        const QString message = SupportFileFN::UploadResultMessage(result);
        if (!message.isEmpty())
            platform::Ui().MsgBox(message, platform::vbExclamation, QString());
        if (result == SupportFileGenerator::sfuBadEmail || result == SupportFileGenerator::sfuEmailBlocked) {
            qint32 colour = qint32(modGoodInputBox::ButtonFaceColour());
            bool confirmed = false;
            gen->PersonalDetails().ShowDetails(true, colour, confirmed);
            if (confirmed)
                continue;
        }
        break;
    }
    platform::Ui().SetWaitCursor(false);
    if (result != SupportFileGenerator::sfuSent && result != SupportFileGenerator::sfuCancelled)
        gen->SaveSupportFile();
}
