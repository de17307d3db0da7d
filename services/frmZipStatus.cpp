#include "services/frmZipStatus.h"

#include "platform/ui/UiService.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace {

// Positions below are in twips; 15 twips make a pixel at 96 dpi.
constexpr int Px(int twips)
{
    return (twips + 7) / 15;
}

} // namespace

frmZipStatus::frmZipStatus(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Zipping - "));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    setFont(QFont(QStringLiteral("Tahoma")));
    setFixedSize(Px(4680), Px(1905));

    // A label is at least a line of its font high; its top stays and its bar below it.
    const int labelHeight = qMax(Px(195), QFontMetrics(font()).height());
    lblMinor = new QLabel(this);
    lblMinor->setGeometry(Px(150), Px(120), Px(4455), labelHeight);
    prgMinor = new QProgressBar(this);
    prgMinor->setGeometry(Px(120), Px(360), Px(4395), Px(315));
    lblMajor = new QLabel(QStringLiteral("Overall Progress"), this);
    lblMajor->setGeometry(Px(150), Px(780), Px(4455), labelHeight);
    prgMajor = new QProgressBar(this);
    prgMajor->setGeometry(Px(120), Px(1020), Px(4395), Px(315));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(Px(1703), Px(1500), Px(1275), Px(315));

    for (QProgressBar* bar : {prgMinor, prgMajor}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    // The window stays open; whoever runs the work reads the flag.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { mCancelled = true; });
}

int frmZipStatus::ClampProgress(int value)
{
    return std::clamp(value, 0, 100);
}

void frmZipStatus::SetMinorProgress(int value)
{
    prgMinor->setValue(ClampProgress(value));
}

void frmZipStatus::SetMajorProgress(int value)
{
    prgMajor->setValue(ClampProgress(value));
}

int frmZipStatus::MinorProgress() const
{
    return prgMinor->value();
}

int frmZipStatus::MajorProgress() const
{
    return prgMajor->value();
}

cUnzip::ProgressHandler frmZipStatus::ProgressHandler()
{
    QPointer<frmZipStatus> window(this);
    return [window](int minor, int major) {
        if (!window)
            return true; // the window went; the work goes on
        window->SetMinorProgress(minor);
        window->SetMajorProgress(major);
        platform::Ui().DoEvents();
        return window && !window->Cancelled();
    };
}

TransportProgress frmZipStatus::ImportProgress()
{
    QPointer<frmZipStatus> window(this);
    TransportProgress progress;
    progress.MinorStatus = [window](const QString& file, qint32 percent) {
        if (!window)
            return;
        window->lblMinor->setText(file);
        window->SetMinorProgress(percent);
        platform::Ui().DoEvents();
    };
    progress.MajorStatus = [window](const QString&, qint32 percent) {
        if (!window)
            return;
        window->SetMajorProgress(percent);
        platform::Ui().DoEvents();
    };
    progress.Cancelled = [window] { return window && window->Cancelled(); };
    return progress;
}

void frmZipStatus::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        mCancelled = false;
    QDialog::showEvent(event);
}

void frmZipStatus::closeEvent(QCloseEvent* event)
{
    // The close box is the user's Cancel: the window stays until the work has stopped.
    if (event->spontaneous()) {
        mCancelled = true;
        event->ignore();
        return;
    }
    mCancelled = false;
    event->accept();
}

void frmZipStatus::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel rather than closing the window under running work.
    if (event->key() == Qt::Key_Escape) {
        mCancelled = true;
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
