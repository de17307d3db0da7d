#pragma once

#include <QDialog>

class QPlainTextEdit;
class uHoverButton;

// The machine's facts in a text window, for a machine without a system-information tool.
class frmSystemInformation : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemInformation(const QString& facts, QWidget* owner = nullptr);

    QPlainTextEdit* txtInformation = nullptr;
    uHoverButton* cmdOK = nullptr;
};
