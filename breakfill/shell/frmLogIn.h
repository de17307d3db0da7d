#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// The prompted log-in to the directory: why the last log-in was refused (when one was),
// log-in name and password (masked).
class frmLogIn : public QDialog {
    Q_OBJECT
public:
    frmLogIn(const QString& product, const QString& refusal, const QString& name, QWidget* parent = nullptr);
    QLabel* lblRefusal;
    QLineEdit* txtName;
    QLineEdit* txtPassword;

    // The directory's credential prompt: shows the window (through the dialog presenter)
    // with the refusal and the name it is given, and gives the name and password; false
    // when cancelled or nobody can answer.
    static bool Ask(const QString& product, const QString& refusal, QString& name, QString& password);
};
