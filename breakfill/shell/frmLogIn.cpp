#include "breakfill/shell/frmLogIn.h"

#include "controls/dialogs/DialogPresenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

frmLogIn::frmLogIn(const QString& product, const QString& refusal, const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmLogIn");
    setWindowTitle(product.isEmpty() ? QString("Log In") : product + " - Log In");
    auto* form = new QFormLayout(this);
    lblRefusal = new QLabel(refusal, this);
    lblRefusal->setObjectName("lblRefusal");
    lblRefusal->setWordWrap(true);
    lblRefusal->setVisible(!refusal.isEmpty());
    txtName = new QLineEdit(name, this);
    txtName->setObjectName("txtName");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(lblRefusal);
    form->addRow("Log-in name:", txtName);
    form->addRow("Password:", txtPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Wide enough for the caption and a refusal of a line or two.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    // With the name given, the password is what is still to type.
    (name.isEmpty() ? txtName : txtPassword)->setFocus();
}

bool frmLogIn::Ask(const QString& product, const QString& refusal, QString& name, QString& password)
{
    frmLogIn w(product, refusal, name);
    w.setResult(QDialog::Rejected);
    DialogPresenter::Present(w, true);
    if (w.result() != QDialog::Accepted)
        return false;
    // An empty name is given back as it is: the directory says what is missing.
    name = w.txtName->text().trimmed();
    password = w.txtPassword->text();
    return true;
}
