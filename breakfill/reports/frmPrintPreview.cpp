/*
 * Shows a file or a given text in a window, as selectable text above a page preview, and lets it
 * be printed, saved, zoomed and read again. DisplayFile and DisplayText make the window, fill it
 * and hand it to Present, which shows it and sees to its deletion. The pages, the print and the
 * saved file are all made from what the text box holds. The pages do not follow the text box by
 * themselves, so code that changes the text calls updatePreview afterwards. Toolbar clicks arrive
 * in RunCommand by key.
 */
#include "breakfill/reports/frmPrintPreview.h"

#include "services/ChildWindows.h"
#include "services/cPrinting.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "breakfill/reports/frmPrintPreviewLayout.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QAction>
#include <cctype>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QKeyEvent>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>

namespace {

frmPrintPreview::ShowFunction& showFunction()
{
    static frmPrintPreview::ShowFunction show;
    return show;
}

// The text as a rich-text document: one paragraph per line, in Courier.
QByteArray ToRtf(const QString& text)
{
    QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs20\r\n";
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        for (const QChar c : lines[i]) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                out += '\\' + QByteArray(1, char(c.unicode()));
            else if (c.unicode() < 128)
                out += char(c.unicode());
            else
                out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
        // No break after the last line, so reading the file back gives the same number of lines.
        if (i + 1 < lines.size())
            out += "\\par\r\n";
    }
    return out + "}\r\n";
}

// The words of a rich-text document: paragraphs become lines, control words and groups
// of fonts and colours are dropped.
QString FromRtf(const QByteArray& rtf)
{
    QString out;
    // skipDepth is the group depth at which a font, colour, style or info table began, or -1
    // outside one. In {\rtf1{\fonttbl{\f0 Courier New;}}Hi} the table opens at depth 2, so the
    // font name at depth 3 is dropped; the brace that closes depth 2 ends the skipping, and Hi is
    // kept.
    int depth = 0, skipDepth = -1;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (skipDepth < 0)
                out += QChar::fromLatin1(c);
            continue;
        }
        // An escaped backslash or brace is text. Both bytes are taken here, so the brace is not
        // counted as a group.
        if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
            if (skipDepth < 0)
                out += QChar::fromLatin1(rtf[++i]);
            else
                ++i;
            continue;
        }
        // A control word is letters, an optional signed number and one optional space that belongs
        // to the word, not to the text. j ends the letters and k the whole, so \par Hi gives a
        // line break and Hi without the space.
        int j = i + 1;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        int k = j;
        if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k]))))
            ++k;
        while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
            ++k;
        const int number = rtf.mid(j, k - j).toInt();
        if (k < rtf.size() && rtf[k] == ' ')
            ++k;
        if (skipDepth < 0) {
            if (word == "par" || word == "line")
                out += QLatin1Char('\n');
            else if (word == "tab")
                out += QLatin1Char('\t');
            else if (word == "u") {
                // Turns the signed number back into the 16-bit unit: -1279 becomes 64257, which is
                // U+FB01. The ? behind it is passed over, or it would show up as text.
                out += QChar(ushort(qint16(number)));
                if (k < rtf.size() && rtf[k] == '?')
                    ++k;
            } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")
                skipDepth = depth;
        }
        i = k - 1;
    }
    return out;
}

// Takes over the preview, so callers must not touch it afterwards. A replaced show function has
// the window only during its call, a modal window is deleted when exec returns, and a modeless one
// deletes itself on closing.
void Present(frmPrintPreview* preview, bool modal)
{
    if (frmPrintPreview::ShowFunction& show = showFunction(); show) {
        show(*preview, modal);
        delete preview;
        return;
    }
    // Above the main window, so a click there does not bury it.
    ChildWindows::OwnByMainWindow(preview);
    // Centred across, with a third of the spare height above: a window 600 high on 1080 available
    // leaves 480, so its top is 160 down.
    if (QScreen* screen = preview->screen()) {
        const QRect s = screen->availableGeometry();
        preview->move(s.left() + (s.width() - preview->width()) / 2, s.top() + (s.height() - preview->height()) / 3);
    }
    if (modal) {
        preview->setModal(true);
        preview->exec();
        delete preview;
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
    }
}

} // namespace

frmPrintPreview::frmPrintPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPrintPreview");
    setWindowTitle("Print Preview");
    setWindowFlags(DialogLook::FixedBorder);
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());
    toolButtons = new QToolBar(this);
    toolButtons->setObjectName("toolButtons");
    toolButtons->setIconSize(QSize(16, 16));
    // The connection keeps the key as a bare pointer, so it must be a string literal or live as
    // long as the window. It is the action's object name and also what RunCommand receives.
    auto add = [this](const char* key, const char* tip, QStyle::StandardPixmap icon) {
        QAction* a = toolButtons->addAction(style()->standardIcon(icon), QString::fromLatin1(tip));
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(QString::fromLatin1(key)); });
        return a;
    };
    toolButtons->addSeparator()->setObjectName("savesep");
    add("save", "Save this information", QStyle::SP_DialogSaveButton);
    toolButtons->addSeparator()->setObjectName("refreshsep");
    add("refresh", "Refresh this Information", QStyle::SP_BrowserReload);
    toolButtons->addSeparator()->setObjectName("printsep");
    QAction* print = add("print", "Print this information", QStyle::SP_FileDialogContentsView);
    toolButtons->addSeparator()->setObjectName("zoomsep");
    add("zoomout", "Zoom out", QStyle::SP_ArrowDown);
    add("zoomin", "Zoom in", QStyle::SP_ArrowUp);
    toolButtons->addSeparator()->setObjectName("pagesep");
    add("previous", "Previous page", QStyle::SP_ArrowLeft);
    add("next", "Next page", QStyle::SP_ArrowRight);
    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    toolButtons->addWidget(lblPage);
    // Printing always has somewhere to go: a PDF file when there is no printer.
    print->setEnabled(true);

    // The text to read and select (a selection can be printed on its own) above its pages.
    splPreview = new QSplitter(Qt::Vertical, this);
    QSplitter* split = splPreview;
    split->setObjectName("splPreview");
    rtfFile = new QTextEdit(split);
    rtfFile->setObjectName("rtfFile");
    rtfFile->setReadOnly(true);
    rtfFile->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rtfFile->setFont(QFont("Arial", 8));
    rtfFile->setLineWrapMode(QTextEdit::NoWrap);
    // The pages are laid out as the print lays them out (its resolution and, with no printer
    // here, its PDF file's page), so the preview counts the pages the print gives.
    mPreviewPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        mPreviewPrinter->setOutputFormat(QPrinter::PdfFormat);
    pvwPages = new QPrintPreviewWidget(mPreviewPrinter.get(), split);
    pvwPages->setObjectName("pvwPages");
    pvwPages->setViewMode(QPrintPreviewWidget::SinglePageView);
    // The preview widget asks for its pages here whenever it is brought up to date; previewChanged
    // follows, when the page count for the label can be read.
    connect(pvwPages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paintPages(p); });
    connect(pvwPages, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });
    split->addWidget(rtfFile);
    split->addWidget(pvwPages);
    // Half each, whatever either would like.
    split->setSizes({1000, 1000});
    cmdOK = new uHoverButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->SetCaption("OK");
    DialogLook::SkinButton(cmdOK, *renderer);
    connect(cmdOK, &uHoverButton::Click, this, &QDialog::accept);
    DialogLook::Place(this, frmPrintPreviewLayout::Places);
    setMinimumSize(Twips::ToPixelsX(frmPrintPreviewLayout::MinimumWidth), Twips::ToPixelsY(frmPrintPreviewLayout::MinimumHeight));
    resize(Twips::ToPixelsX(frmPrintPreviewLayout::InnerWidth), Twips::ToPixelsY(frmPrintPreviewLayout::InnerHeight));
}

// The toolbar and the preview stretch, and OK keeps its distance from the lower right corner. At
// 12000 by 9000 twips OK goes to left 10725, top 8550, and the preview becomes 11880 by 7890.
void frmPrintPreview::resizeEvent(QResizeEvent* event)
{
    const frmPrintPreviewLayout::tyLayout l =
        frmPrintPreviewLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    toolButtons->setGeometry(Twips::Rect(l.Toolbar));
    splPreview->setGeometry(Twips::Rect(l.Preview));
    cmdOK->setGeometry(Twips::Rect(l.OK));
    QDialog::resizeEvent(event);
}

void frmPrintPreview::keyPressEvent(QKeyEvent* event)
{
    // OK is the default button as well as the cancel one: Enter closes as Escape does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK->AccessKeyPress(13);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Defined here, where QPrinter is a complete type: the unique_ptr needs that to delete the
// printer, and the header only declares the class.
frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::SetShowFunction(ShowFunction show)
{
    showFunction() = std::move(show);
}

// Prints a copy, so the font change leaves the text box alone. PrintDocument sets the same Courier
// 10; the two must agree, or the preview breaks pages elsewhere than the print.
void frmPrintPreview::paintPages(QPrinter* printer)
{
    std::unique_ptr<QTextDocument> doc(cPrinting::WrappedCopy(*rtfFile->document(), nullptr));
    doc->setDefaultFont(QFont("Courier", 10));
    doc->print(printer);
}

// Goes by the content, not the extension. False leaves the shown text as it was. The name is not
// remembered here: Refresh reads again only what DisplayFile put in mFileName.
bool frmPrintPreview::LoadFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("{\\rtf")) {
        rtfFile->setPlainText(FromRtf(bytes));
    } else if (Qt::mightBeRichText(QString::fromUtf8(bytes.left(512))) && bytes.trimmed().startsWith("<")) {
        rtfFile->setHtml(QString::fromUtf8(bytes));
    } else {
        // The files are written in the system's 8-bit code page; Latin-1 reads every byte.
        QString text = QString::fromUtf8(bytes);
        // Bytes that are not valid UTF-8 decode to the replacement character. A lone E9 byte does
        // so, and the whole text is then read again as Latin-1, where that byte is é.
        if (text.contains(QChar::ReplacementCharacter))
            text = QString::fromLatin1(bytes);
        text.remove('\r');
        rtfFile->setPlainText(text);
    }
    rtfFile->moveCursor(QTextCursor::Start);
    pvwPages->updatePreview();
    return true;
}

void frmPrintPreview::SetText(const QString& text)
{
    rtfFile->setPlainText(text);
    rtfFile->moveCursor(QTextCursor::Start);
    pvwPages->updatePreview();
}

QString frmPrintPreview::Text() const
{
    return rtfFile->toPlainText();
}

void frmPrintPreview::Refresh()
{
    // A given text has no file to read again: it stays as it is.
    if (mFileName.isEmpty()) {
        pvwPages->updatePreview();
        return;
    }
    // Cleared first, so a file that has gone or become empty leaves an empty view and not the old
    // text; the size is 0 in both cases.
    rtfFile->clear();
    if (QFileInfo(mFileName).size() > 0)
        LoadFile(mFileName);
    else
        pvwPages->updatePreview();
}

int frmPrintPreview::PageCount() const
{
    return pvwPages->pageCount();
}

int frmPrintPreview::CurrentPage() const
{
    return pvwPages->currentPage();
}

double frmPrintPreview::Zoom() const
{
    return pvwPages->zoomFactor();
}

void frmPrintPreview::UpdatePageLabel()
{
    lblPage->setText(QString(" Page %1 of %2 ").arg(pvwPages->currentPage()).arg(pvwPages->pageCount()));
}

// Keys match in any case, and an unknown one only renews the page label. The page commands stop at
// the first and the last page.
void frmPrintPreview::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == "refresh")
        Refresh();
    else if (k == "print")
        PrintDocument();
    else if (k == "save") {
        platform::FileRequest request;
        request.mode = platform::FileRequest::Save;
        request.title = "Select File to Save to";
        request.folder = cFileFunctions::GetSpecialFolder(5);
        request.fileName = QFileInfo(mFileName).fileName();
        request.filter = "Rich Text Files (*.rtf);;Text files (*.txt);;All Files (*)";
        const QStringList chosen = platform::Ui().ChooseFiles(request);
        if (!chosen.isEmpty() && !chosen.first().isEmpty())
            SaveTo(chosen.first());
    } else if (k == "zoomin")
        pvwPages->zoomIn();
    else if (k == "zoomout")
        pvwPages->zoomOut();
    else if (k == "previous")
        pvwPages->setCurrentPage(std::max(1, pvwPages->currentPage() - 1));
    else if (k == "next")
        pvwPages->setCurrentPage(std::min(pvwPages->pageCount(), pvwPages->currentPage() + 1));
    UpdatePageLabel();
}

bool frmPrintPreview::PrintDocument(QString* printedOn)
{
    cPrinting printing;
    const bool selection = rtfFile->textCursor().hasSelection();
    // The range is read again after ChoosePrinter, so a choice made there counts. With no printer
    // that step is skipped and the selection stands: 3 lines marked out of 200 print as 3.
    if (selection)
        printing.Printer().setPrintRange(QPrinter::Selection);
    if (!QPrinterInfo::availablePrinterNames().isEmpty() && !printing.ChoosePrinter("Print Document", windowTitle()))
        return false;
    std::unique_ptr<QTextDocument> doc(printing.Printer().printRange() == QPrinter::Selection && selection
                                           ? new QTextDocument(rtfFile->textCursor().selection().toPlainText())
                                           : rtfFile->document()->clone());
    doc->setDefaultFont(QFont("Courier", 10));
    // The document already holds just the text to print, so the range must not narrow it a second
    // time.
    printing.Printer().setPrintRange(QPrinter::AllPages);
    const bool printed = printing.PrintDocument(*doc, windowTitle());
    if (printedOn)
        *printedOn = printing.PrinterName();
    if (!printed) {
        ReportProblem("while printing.", printing.GetLastError(), false);
        return false;
    }
    printing.TellPrintedFile("Document");
    return true;
}

bool frmPrintPreview::SaveTo(const QString& fileName)
{
    const bool rich = QFileInfo(fileName).suffix().compare("rtf", Qt::CaseInsensitive) == 0;
    QSaveFile out(fileName);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = rich ? ToRtf(rtfFile->toPlainText()) : rtfFile->toPlainText().toUtf8();
        // QSaveFile puts the new file in place only on commit. A short write skips the commit, so
        // a failed save leaves the old file whole. Both formats are made from the plain text;
        // fonts and colours of a loaded file are not kept.
        ok = out.write(bytes) == bytes.size() && out.commit();
    }
    if (!ok)
        platform::Ui().MsgBox("The information could not be saved to " + fileName + " (" + out.errorString() + ").",
                              platform::vbExclamation, QString());
    return ok;
}

// A file that exists but cannot be read still opens a window, an empty one. Only the value 1 makes
// it modal. A set show function also works in an unattended run, since it does not wait for a
// user.
void frmPrintPreview::DisplayFile(const QString& FileName, const QString& Caption, qint32 Modal, bool OnTop)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile()) {
        DebugTrace("Print preview - no file " + FileName, dbmNormal);
        return;
    }
    if (!showFunction() && !platform::Ui().IsInteractive()) {
        // Nobody would close it: an unattended run must never wait on a window.
        DebugTrace("Print preview of " + FileName + " not shown: no user to close it", dbmNormal);
        return;
    }
    auto* preview = new frmPrintPreview();
    if (OnTop)
        preview->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Set before showing, as Refresh and the name suggested for saving depend on it.
    preview->mFileName = FileName;
    preview->setWindowTitle(Caption.isEmpty() ? "Print Preview - " + FileName : Caption);
    if (!preview->LoadFile(FileName))
        DebugTrace("Print preview - could not read " + FileName, dbmNormal);
    Present(preview, Modal == 1);
}

// mFileName stays empty here, which is how Refresh knows that there is nothing to read again.
void frmPrintPreview::DisplayText(const QString& Text, const QString& Caption, qint32 Modal, bool OnTop)
{
    if (!showFunction() && !platform::Ui().IsInteractive())
        return;
    auto* preview = new frmPrintPreview();
    if (OnTop)
        preview->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    preview->setWindowTitle(Caption.isEmpty() ? QStringLiteral("Print Preview") : Caption);
    preview->SetText(Text);
    Present(preview, Modal == 1);
}
