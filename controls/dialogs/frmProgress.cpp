/*
 * Shows the state of a long operation while that operation keeps running. The holder pushes in a
 * task text and a percentage, and learns of a cancel either from the Cancelled signal or by
 * polling BeenCancelled. SetShowCancel decides whether the button is there and how wide the window
 * is; turning it on also makes the button ready for a new cancel.
 */
#include "controls/dialogs/frmProgress.h"

#include "controls/render/Twips.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "services/WindowFonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace {
int px(int twips) { return Twips::ToPixelsX(twips); }
int pxY(int twips) { return Twips::ToPixelsY(twips); }
} // namespace

frmProgress::frmProgress(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setWindowTitle("Progress");
    setAttribute(Qt::WA_ShowWithoutActivating);
    lblCurrentTaskDesc = new QLabel("Current Task:", this);
    // In the font the places were laid out for, so the caption ends before the task's text.
    lblCurrentTaskDesc->setFont(WindowFonts::WindowFont());
    lblCurrentTaskDesc->move(px(120), pxY(120));
    lblCurrentTaskDesc->adjustSize();
    lblCurrentTask = new QLabel(this);
    lblCurrentTask->setFont(QFont("Arial", 8));
    lblCurrentTask->setGeometry(px(1200), pxY(120), px(4095), pxY(195) + 2);
    progOverallProcess = new QProgressBar(this);
    progOverallProcess->setRange(0, 100);
    progOverallProcess->setValue(0);
    progOverallProcess->setTextVisible(false);
    progOverallProcess->setGeometry(px(1200), pxY(360), px(4095), pxY(135));
    cmdCancel = new QPushButton(this);
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdCancel->setGeometry(px(5400), pxY(120), px(435), pxY(435));
    cmdCancel->hide();
    connect(cmdCancel, &QPushButton::clicked, this, &frmProgress::cmdCancel_Click);
    // Also sets the window's size, measured from the bar or the button, so both must be placed
    // before.
    SetShowCancel(mShowCancel);
    BeenCancelled = false;
    cmdCancel->setEnabled(true);
}

frmProgress::~frmProgress() = default;

void frmProgress::SetWindowCaption(const QString& NewCaption)
{
    setWindowTitle(NewCaption);
}

void frmProgress::SetCurrentTaskCaption(const QString& NewCaption)
{
    lblCurrentTask->setText(NewCaption);
    // Painted at once, because the operation may not get back to the event loop for a while.
    lblCurrentTask->repaint();
}

void frmProgress::SetProgress(qint16 NewValue)
{
    const qint32 lowest = progOverallProcess->minimum();
    const qint32 highest = progOverallProcess->maximum();
    // QProgressBar ignores a value outside its range, so 150 has to become 100 for the bar to
    // move.
    progOverallProcess->setValue(cGeneralFunctions::Clamp(qint32(NewValue), lowest, highest));
}

qint32 frmProgress::Progress() const
{
    return progOverallProcess->value();
}

void frmProgress::SetShowCancel(bool value)
{
    mShowCancel = value;
    const QWidget* right = value ? static_cast<QWidget*>(cmdCancel) : static_cast<QWidget*>(progOverallProcess);
    // right() is the last pixel inside, hence the 1. In twips the width is about 5400 + 435 + 120
    // = 5955 with the button and 1200 + 4095 + 120 = 5415 without.
    setFixedSize(right->geometry().right() + 1 + px(120), pxY(600));
    cmdCancel->setVisible(value);
    if (value) {
        cmdCancel->setEnabled(true);
        BeenCancelled = false;
    }
}

void frmProgress::SetBackColour(quint32 NewColour)
{
    const QColor c = cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(NewColour));
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(lblCurrentTask),
                       static_cast<QWidget*>(lblCurrentTaskDesc)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

// "40000" is passed on as 32767 and so ends at 100, "-40000" ends at 0.
void frmProgress::SetHiddenProgressCaption(const QString& caption)
{
    const double v = cGeneralFunctions::Val(caption);
    bool ok = true;
    const qint16 rounded = cGeneralFunctions::CInt(v, &ok);
    // Beyond the 16-bit range the bar is at one end anyway.
    SetProgress(ok ? rounded : qint16(v < 0 ? -32768 : 32767));
}

void frmProgress::cmdCancel_Click()
{
    if (!cmdCancel->isEnabled())
        return;
    // Disabled first, so a second click can't signal again until SetShowCancel(true). The flag is
    // set before the signal, so its receivers already see it.
    cmdCancel->setEnabled(false);
    BeenCancelled = true;
    emit Cancelled();
}

void frmProgress::keyPressEvent(QKeyEvent* e)
{
    // The Cancel button is the window's cancel button while it is shown.
    if (e->key() == Qt::Key_Escape && cmdCancel->isVisibleTo(this)) {
        if (cmdCancel->isEnabled())
            cmdCancel->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmProgress::closeEvent(QCloseEvent* e)
{
    SetShowCancel(false);
    // SetShowCancel(false) leaves the flag alone, so it is cleared here; a holder that polls must
    // read a cancel before the window closes.
    BeenCancelled = false;
    QWidget::closeEvent(e);
}
