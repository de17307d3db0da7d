#pragma once

#include "platform/playout/TransportProgress.h"
#include "services/cUnzip.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Small always-on-top progress window of archive work: the current file and the whole job,
// and a Cancel button whose flag the work reads.
class frmZipStatus : public QDialog {
    Q_OBJECT
public:
    explicit frmZipStatus(QWidget* owner = nullptr);

    // Progress values are kept within 0 to 100.
    static int ClampProgress(int value);
    void SetMinorProgress(int value);
    void SetMajorProgress(int value);
    int MinorProgress() const;
    int MajorProgress() const;

    // For an unzip object: shows its progress on the bars, lets the window system run, and
    // stops the work once Cancel was pressed.
    cUnzip::ProgressHandler ProgressHandler();
    // The same for a transport archive going into a cart: the file in hand over the first bar.
    TransportProgress ImportProgress();

    bool Cancelled() const { return mCancelled; }
    void SetCancelled(bool value) { mCancelled = value; }

    QLabel* lblMinor = nullptr;
    QProgressBar* prgMinor = nullptr;
    QLabel* lblMajor = nullptr;
    QProgressBar* prgMajor = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mCancelled = false;
};
