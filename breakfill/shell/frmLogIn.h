#pragma once

#include <QDialog>

class QLineEdit;

// The prompted log-in to the directory: log-in name and password (masked).
class frmLogIn : public QDialog {
    Q_OBJECT
public:
    explicit frmLogIn(const QString& product, QWidget* parent = nullptr);
    QLineEdit* txtName;
    QLineEdit* txtPassword;

    // The directory's credential prompt: shows the window (through the dialog presenter)
    // and gives the name and password; false when cancelled or nobody can answer.
    static bool Ask(const QString& product, QString& name, QString& password);
};
