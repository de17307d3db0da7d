#include "breakfill/reports/frmPrintPreview.h"

#include "breakfill/services/modDebug.h"
#include "platform/ui/UiService.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

frmPrintPreview::ShowFunction& showFunction()
{
    static frmPrintPreview::ShowFunction show;
    return show;
}

} // namespace

frmPrintPreview::frmPrintPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmPrintPreview");
    auto* layout = new QVBoxLayout(this);
    mText = new QPlainTextEdit(this);
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(mText);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(720, 520);
}

frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::SetShowFunction(ShowFunction show)
{
    showFunction() = std::move(show);
}

bool frmPrintPreview::LoadFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The files are written in the system's 8-bit code page; Latin-1 reads every byte.
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    text.remove('\r');
    mText->setPlainText(text);
    return true;
}

QString frmPrintPreview::Text() const
{
    return mText->toPlainText();
}

void frmPrintPreview::DisplayFile(const QString& FileName, const QString& Caption, qint32 Modal, bool OnTop)
{
    const QFileInfo info(FileName);
    if (FileName.isEmpty() || !info.isFile()) {
        DebugTrace("Print preview - no file " + FileName, dbmNormal);
        return;
    }
    const bool modal = Modal == 1;
    ShowFunction& show = showFunction();
    if (!show && !platform::Ui().IsInteractive()) {
        // Nobody would close it: an unattended run must never wait on a window.
        DebugTrace("Print preview of " + FileName + " not shown: no user to close it", dbmNormal);
        return;
    }
    auto* preview = new frmPrintPreview();
    if (OnTop)
        preview->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    preview->setWindowTitle(Caption.isEmpty() ? "Print Preview - " + FileName : Caption);
    if (!preview->LoadFile(FileName))
        DebugTrace("Print preview - could not read " + FileName, dbmNormal);
    if (show) {
        show(*preview, modal);
        delete preview;
        return;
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
