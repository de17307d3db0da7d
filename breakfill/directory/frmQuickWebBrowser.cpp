/*
 * Wraps one browser control in a stay-on-top window with two tool strips, one for editing and one
 * for printing, emailing and saving a copy. Navigate() starts a load, and the control's completion
 * signal records the address, which is where an edited document is written back. The editable,
 * emailable and printable flags decide what the strips show. The editing strip's Save action
 * doubles as the unsaved mark: an edit enables it, a successful save disables it, and closing asks
 * about changes while it is enabled.
 */
#include "breakfill/directory/frmQuickWebBrowser.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/directory/uWebBrowser.h"
#include "services/ChildWindows.h"
#include "services/cPrinting.h"
#include "services/modErrors.h"
#include "controls/render/Twips.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace {

constexpr const char* kNothing = "There is nothing in this document";
constexpr int kCoolBarHeight = 420; // twips
constexpr int kOffset = 60;

QString localPath(const QString& location)
{
    if (location.startsWith("file:", Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    return QString(location).replace('\\', '/');
}

QWidget* mainWindow()
{
    QMdiArea* area = ChildWindows::ClientArea();
    return area ? area->window() : nullptr;
}

} // namespace

frmQuickWebBrowser::frmQuickWebBrowser(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmQuickWebBrowser");
    setWindowTitle("Velmora Quick Web Browser");
    // The players' hot keys come first.
    HotKeyRoute::Attach(this, QString());
    setMinimumSize(Twips::ToPixelsX(5000), Twips::ToPixelsY(5000));
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName("CoolBar1");
    auto* bands = new QHBoxLayout(CoolBar1);
    bands->setContentsMargins(4, 0, 4, 0);
    lblBandCaption = new QLabel(CoolBar1);
    lblBandCaption->setObjectName("lblBandCaption");
    toolButtons = new QToolBar(CoolBar1);
    toolButtons->setObjectName("toolButtons");
    toolPrint = new QToolBar(CoolBar1);
    toolPrint->setObjectName("toolPrint");
    bands->addWidget(lblBandCaption, 1);
    bands->addWidget(toolPrint);
    bands->addWidget(toolButtons);
    mSave = toolButtons->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save");
    mSave->setToolTip("Save the edited page");
    mEdit = toolButtons->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), "Edit");
    mEdit->setCheckable(true);
    mPrintSave = toolPrint->addAction(style()->standardIcon(QStyle::SP_DriveFDIcon), "Save");
    mPrintSave->setToolTip("Save");
    mEmail = toolPrint->addAction(style()->standardIcon(QStyle::SP_DirLinkIcon), "Email");
    mEmail->setToolTip("Email document");
    mPrint = toolPrint->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "Print");
    mPrint->setToolTip("Print");
    wbBrowser = new uWebBrowser(this);
    wbBrowser->setObjectName("wbBrowser");

    connect(mSave, &QAction::triggered, this, &frmQuickWebBrowser::saveEdited);
    connect(mEdit, &QAction::toggled, wbBrowser, &uWebBrowser::SetEditMode);
    connect(mPrint, &QAction::triggered, this, &frmQuickWebBrowser::printPage);
    connect(mPrintSave, &QAction::triggered, this, &frmQuickWebBrowser::saveCopy);
    connect(wbBrowser, &uWebBrowser::NavigateStarting, this, [] { platform::Ui().SetWaitCursor(true); });
    // The address is stored before PageLoaded goes out, so a listener that asks for
    // CurrentLocation() gets the page just loaded.
    connect(wbBrowser, &uWebBrowser::NavigateComplete, this, [this](const QString& address) {
        platform::Ui().SetWaitCursor(false);
        mLocation = address;
        emit PageLoaded(address);
    });
    connect(wbBrowser, &uWebBrowser::DocumentEdited, this, [this] {
        if (mEditable)
            mSave->setEnabled(true);
    });

    // Loading.
    mEditable = false;
    // Set before the setters below: SetEmailable() returns early while it is false and would leave
    // Email and the copying Save enabled.
    mLoaded = true;
    SetEmailable(false);
    SetPrintable(false);
    toolPrint->hide();
    mSave->setEnabled(false);
    wbBrowser->Reset();
    resize(Twips::ToPixelsX(9000), Twips::ToPixelsY(7000));
}

frmQuickWebBrowser::~frmQuickWebBrowser()
{
    mLoaded = false;
}

frmQuickWebBrowser* frmQuickWebBrowser::DefaultInstance()
{
    static QPointer<frmQuickWebBrowser> instance;
    if (!instance) {
        instance = new frmQuickWebBrowser(mainWindow());
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    return instance;
}

QAction* frmQuickWebBrowser::Button(const QString& key) const
{
    const QString k = key.toLower();
    if (k == "save")
        return mSave;
    if (k == "edit")
        return mEdit;
    if (k == "printsave")
        return mPrintSave;
    if (k == "email")
        return mEmail;
    if (k == "print")
        return mPrint;
    return nullptr;
}

void frmQuickWebBrowser::Navigate(const QString& Caption, const QString& Address, const QString& PostData)
{
    if (!mLoaded)
        return;
    lblBandCaption->setText(Caption);
    const bool local = uWebBrowser::IsLocalAddress(Address);
    mEdit->setEnabled(local);
    // QFileInfo gives size 0 for a file that does not exist, so one test covers both cases.
    if (local && QFileInfo(localPath(Address)).size() <= 0) {
        // A missing or empty document is given the text, so the page (and an edit of it)
        // has something to show; written whole under a temporary name first.
        QSaveFile f(localPath(Address));
        // The steps stop at the first that fails, for example in a read-only folder; the same text
        // is then shown from memory and no load of the address is started.
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(kNothing)) != qint64(qstrlen(kNothing)) || !f.commit()) {
            wbBrowser->ShowHtml("<html><body>" + QString(kNothing) + "</body></html>", Address);
            return;
        }
    }
    wbBrowser->Navigate(Address, PostData.toLocal8Bit());
}

// Email or print permission alone brings up the shared strip. Print is hidden without its own
// permission, while Email stays visible there and is merely disabled.
void frmQuickWebBrowser::applyBands()
{
    toolButtons->setVisible(mEditable);
    toolPrint->setVisible(mPrintable || mEmailable);
    mPrint->setVisible(mPrintable);
}

// Turning editing off also clears the unsaved mark, so closing then asks nothing.
void frmQuickWebBrowser::SetEditable(bool on)
{
    mEditable = on;
    if (!mLoaded)
        return;
    applyBands();
    if (!on)
        mSave->setEnabled(false);
}

// Call order matters for the copying Save button, shared with printing: SetPrintable(true) after
// SetEmailable(false) leaves it enabled, the other way round leaves it disabled.
void frmQuickWebBrowser::SetEmailable(bool on)
{
    mEmailable = on;
    if (!mLoaded)
        return;
    applyBands();
    if (!on) {
        mEmail->setEnabled(false);
        mPrintSave->setEnabled(false);
    } else {
        mEmail->setEnabled(true);
        mPrintSave->setEnabled(true);
    }
}

void frmQuickWebBrowser::SetPrintable(bool on)
{
    mPrintable = on;
    applyBands();
    if (on)
        mPrintSave->setEnabled(true);
}

// The suffix picks what is written: plain text for txt, the whole document for html and htm. Any
// other suffix writes nothing and disables Save. A failed write leaves Save enabled, which is how
// closeEvent() learns that the changes are still unsaved.
void frmQuickWebBrowser::saveEdited()
{
    const QString path = localPath(mLocation);
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString text;
    if (suffix == "txt")
        text = wbBrowser->DocumentText();
    else if (suffix == "html" || suffix == "htm")
        text = wbBrowser->DocumentHtml(); // the whole document, not only its body
    else {
        mSave->setEnabled(false);
        return;
    }
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        modErrors::ReportProblem("saving the file to " + mLocation, file.errorString(), false);
        return;
    }
    mSave->setEnabled(false);
}

void frmQuickWebBrowser::printPage()
{
    cPrinting printing;
    const QString title = lblBandCaption->text().isEmpty() ? windowTitle() : lblBandCaption->text();
    if (!printing.ChoosePrinter("Print", title))
        return;
    printing.PreparePrinter(title);
    if (!wbBrowser->Print(printing.Printer())) {
        platform::Ui().MsgBox("There was a problem printing this page", platform::vbExclamation, QString());
        return;
    }
    printing.TellPrintedFile("page");
}

// A copy source given by the caller is copied byte for byte; without one the shown document's HTML
// is written. The unsaved mark of the editing strip is not changed.
void frmQuickWebBrowser::saveCopy()
{
    platform::FileRequest request;
    request.mode = platform::FileRequest::Save;
    request.title = "Save";
    request.filter = "HTML Files (*.htm) (*.htm *.html)";
    request.fileName = SaveFileName;
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    QString target = chosen.first();
    // A name without a suffix gets one: "cart" becomes "cart.htm", while "cart.v2" stays, since v2
    // counts as its suffix. The result is remembered before the write, so it is offered next time
    // even if writing fails.
    if (QFileInfo(target).suffix().isEmpty())
        target += ".htm";
    SaveFileName = target;
    QByteArray bytes;
    const QString source = CopySource.toString();
    if (!source.isEmpty()) {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return;
        bytes = in.readAll();
    } else {
        bytes = wbBrowser->DocumentHtml().toUtf8();
    }
    QSaveFile out(target);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
}

// Yes saves and then looks at the mark again: still enabled means the write failed, and the window
// stays open with the edits. No goes on to close, and Cancel keeps the window.
void frmQuickWebBrowser::closeEvent(QCloseEvent* event)
{
    if (mSave->isEnabled()) {
        const int answer = platform::Ui().MsgBox("Do you want to save your changes?",
                                                 platform::vbYesNoCancel | platform::vbQuestion, QString());
        if (answer == platform::vbCancel) {
            event->ignore();
            return;
        }
        if (answer == platform::vbYes) {
            saveEdited();
            if (mSave->isEnabled()) {
                event->ignore();
                return;
            }
        }
    }
    wbBrowser->Reset();
    event->accept();
}

void frmQuickWebBrowser::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Goes through close() so that the question about unsaved changes is still asked.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmQuickWebBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    // At 9000 by 7000 twips the strip gets 8880 by 420, and the page starts at 480 with height
    // 7000 - 60 - 480 = 6460.
    CoolBar1->setGeometry(Twips::Rect(kOffset, 0, w - 2 * kOffset, kCoolBarHeight));
    const int top = kCoolBarHeight + kOffset;
    wbBrowser->setGeometry(Twips::Rect(kOffset, top, w - 2 * kOffset, h - kOffset - top));
}

namespace QuickWebBrowserFN {

// An address that may not be shown is refused before a window is made. The returned window deletes
// itself on closing, so a caller must not keep the pointer beyond that. SetEditable(false) comes
// last and hides the editing strip.
frmQuickWebBrowser* ShowWebSearch(const QString& Caption, const QString& Address, bool NewWindow)
{
    if (!uWebBrowser::IsShowableAddress(Address))
        return nullptr;
    frmQuickWebBrowser* w = nullptr;
    if (NewWindow) {
        w = new frmQuickWebBrowser(mainWindow());
        w->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        w = frmQuickWebBrowser::DefaultInstance();
    }
    w->show();
    w->Navigate(Caption, Address, QString());
    w->SetEditable(false);
    return w;
}

} // namespace QuickWebBrowserFN
