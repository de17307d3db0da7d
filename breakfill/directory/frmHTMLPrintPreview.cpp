/*
 * Lays out a local HTML file in a text browser and takes both the paged preview and the printed
 * job from that one document. A stack holds the text page and the preview page; preview() brings
 * the second forward and makes it repaint. The member printer carries the page layout: page set-up
 * changes it, the preview is paginated with it and print() copies it to the job's own printer.
 * Saving copies the bytes on disk instead of the laid-out text.
 */
#include "breakfill/directory/frmHTMLPrintPreview.h"

#include "services/ChildWindows.h"
#include "services/cPrinting.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

constexpr int kToolbarHeight = 480; // twips

} // namespace

frmHTMLPrintPreview::frmHTMLPrintPreview(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmHTMLPrintPreview");
    setWindowTitle("Print Preview");
    toolbarMessages = new QToolBar(this);
    toolbarMessages->setObjectName("toolbarMessages");
    toolbarMessages->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdPrint = new uHoverButton(toolbarMessages);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->SetCaption("&Print");
    cmdPrint->SetPicture(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16));
    cmdPrint->SetOrientation(hcoHorizontal);
    cmdPrint->setFixedSize(Twips::ToPixelsX(915), Twips::ToPixelsY(420));
    cmdPreview = new uHoverButton(toolbarMessages);
    cmdPreview->setObjectName("cmdPreview");
    cmdPreview->SetCaption("P&review");
    cmdPreview->SetPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    cmdPreview->SetOrientation(hcoHorizontal);
    cmdPreview->setFixedSize(Twips::ToPixelsX(1095), Twips::ToPixelsY(420));
    toolbarMessages->addSeparator();
    toolbarMessages->addWidget(cmdPrint);
    toolbarMessages->addSeparator();
    mPageSetup = toolbarMessages->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), "Page Setup");
    mPageSetup->setToolTip("Page Setup");
    toolbarMessages->addSeparator();
    toolbarMessages->addWidget(cmdPreview);
    toolbarMessages->addSeparator();
    mSave = toolbarMessages->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save");
    toolbarMessages->addSeparator();
    mClose = toolbarMessages->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), "Close");

    pages = new QStackedWidget(this);
    pages->setObjectName("pages");
    WebBrowser1 = new QTextBrowser(pages);
    WebBrowser1->setObjectName("WebBrowser1");
    // With links left unopened, a click in the page cannot replace the document, so what is
    // previewed and printed stays the one loaded from mFileName.
    WebBrowser1->setOpenLinks(false);
    mPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pvwPreview = new QPrintPreviewWidget(mPrinter.get(), pages);
    pvwPreview->setObjectName("pvwPreview");
    pages->addWidget(WebBrowser1);
    pages->addWidget(pvwPreview);
    // updatePreview() leads here: the preview asks for its pages and gets the browser's current
    // document printed into the preview's printer.
    connect(pvwPreview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { WebBrowser1->document()->print(printer); });

    tmrPreview = new QTimer(this);
    tmrPreview->setObjectName("tmrPreview");
    tmrPreview->setSingleShot(true);
    connect(tmrPreview, &QTimer::timeout, this, [this] {
        tmrPreview->stop();
        preview();
    });
    connect(cmdPrint, &uHoverButton::Click, this, &frmHTMLPrintPreview::print);
    connect(cmdPreview, &uHoverButton::Click, this, &frmHTMLPrintPreview::preview);
    connect(mPageSetup, &QAction::triggered, this, &frmHTMLPrintPreview::pageSetup);
    connect(mSave, &QAction::triggered, this, &frmHTMLPrintPreview::saveAs);
    connect(mClose, &QAction::triggered, this, &QWidget::close);

    // Loading: an empty page.
    WebBrowser1->clear();
    resize(Twips::ToPixelsX(10500), Twips::ToPixelsY(8000));
}

// Covers a window destroyed without a close event. After a close the list is already empty and
// this does nothing.
frmHTMLPrintPreview::~frmHTMLPrintPreview()
{
    deleteFiles();
}

frmHTMLPrintPreview* frmHTMLPrintPreview::DefaultInstance()
{
    static QPointer<frmHTMLPrintPreview> instance;
    if (!instance) {
        instance = new frmHTMLPrintPreview;
        instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    return instance;
}

// Keys match whatever their case, so "PageSetup" finds the same action as "pagesetup"; an unknown
// key gives null. Print and Preview are hover buttons, not actions, and have no key.
QAction* frmHTMLPrintPreview::Button(const QString& key) const
{
    const QString k = key.toLower();
    return k == "pagesetup" ? mPageSetup : k == "save" ? mSave : k == "close" ? mClose : nullptr;
}

void frmHTMLPrintPreview::AddFileToDelete(const QString& FileName)
{
    if (!FileName.isEmpty())
        mFilesToDelete << FileName;
}

void frmHTMLPrintPreview::PrintPreviewFile(const QString& FileName, QWidget* Owner, bool ShowPreview)
{
    // Changing the parent hides the window, so a visible window given a new owner is centred again
    // below. Qt::Window keeps it a top-level window instead of a child inside the owner.
    if (Owner && parentWidget() != Owner)
        setParent(Owner, windowFlags() | Qt::Window);
    // Opened over its owner and wholly on the screen, not wherever the window system puts it.
    if (!isVisible())
        ChildWindows::CentreOverMainWindow(this);
    show();
    mFileName = FileName;
    pages->setCurrentWidget(WebBrowser1);
    // Laid out at once: there is no loading to wait for.
    WebBrowser1->setSource(QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()), QTextDocument::HtmlResource);
    if (!ShowPreview)
        return;
    // Starting a running timer restarts it, so two calls within 250 ms give one preview, of the
    // file loaded last.
    tmrPreview->setInterval(250);
    tmrPreview->start();
}

bool frmHTMLPrintPreview::PreviewShown() const
{
    return pages->currentWidget() == pvwPreview;
}

int frmHTMLPrintPreview::PageCount() const
{
    return pvwPreview->pageCount();
}

void frmHTMLPrintPreview::preview()
{
    platform::Ui().SetWaitCursor(true);
    pages->setCurrentWidget(pvwPreview);
    pvwPreview->updatePreview();
    platform::Ui().SetWaitCursor(false);
}

// The title joins the window title and the file name without its last suffix: "week.rota.htm"
// gives "Print Preview week.rota". Cancelling the printer choice ends the job without a message.
void frmHTMLPrintPreview::print()
{
    cPrinting printing;
    QPrinter& printer = printing.Printer();
    printer.setPageLayout(mPrinter->pageLayout());
    const QString title = windowTitle() + " " + QFileInfo(mFileName).completeBaseName();
    if (!printing.ChoosePrinter("Print", title))
        return;
    if (!printing.PrintDocument(*WebBrowser1->document(), title)) {
        platform::Ui().MsgBox("There was a problem printing this page: " + printing.GetLastError(), platform::vbExclamation,
                              QString());
        return;
    }
    printing.TellPrintedFile("page");
}

void frmHTMLPrintPreview::pageSetup()
{
    // The dialog comes first in the test, so it opens whichever page is showing. Changed while the
    // text is shown, the layout waits in mPrinter until preview() next repaginates.
    if (platform::Ui().ChoosePrinter(*mPrinter, "Page Setup") && PreviewShown())
        pvwPreview->updatePreview();
}

void frmHTMLPrintPreview::saveAs()
{
    if (mFileName.isEmpty())
        return;
    platform::FileRequest request;
    request.mode = platform::FileRequest::Save;
    request.title = "Save As";
    request.fileName = QFileInfo(mFileName).fileName();
    request.filter = "HTML Files (*.htm *.html);;All Files (*)";
    const QStringList chosen = platform::Ui().ChooseFiles(request);
    if (chosen.isEmpty())
        return;
    QFile in(mFileName);
    // The target is replaced only by commit(). After a short write the object goes out of scope
    // uncommitted and a file already there keeps its contents.
    QSaveFile out(chosen.first());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) == bytes.size())
        out.commit();
}

void frmHTMLPrintPreview::deleteFiles()
{
    for (const QString& f : mFilesToDelete)
        QFile::remove(f); // a file already gone or locked is skipped
    mFilesToDelete.clear();
}

// A pending preview must not run in a closed window. Without the delete-on-close attribute closing
// merely hides the object, which can then be given another file.
void frmHTMLPrintPreview::closeEvent(QCloseEvent* event)
{
    tmrPreview->stop();
    deleteFiles();
    event->accept();
}

// Lays out in twips: at the starting height of 8000 the bar takes 480 and the pages 7520. Below
// 480 the subtraction would go negative, so the pages' height is held at 0.
void frmHTMLPrintPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = Twips::FromPixelsX(width());
    const int h = Twips::FromPixelsY(height());
    toolbarMessages->setGeometry(Twips::Rect(0, 0, w, kToolbarHeight));
    pages->setGeometry(Twips::Rect(0, kToolbarHeight, w, std::max(0, h - kToolbarHeight)));
}
