#include "breakfill/shell/frmLogIn.h"

#include "controls/dialogs/DialogPresenter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

frmLogIn::frmLogIn(const QString& product, QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLogIn");
    setWindowTitle(product.isEmpty() ? QString("Log In") : product + " - Log In");
    auto* form = new QFormLayout(this);
    txtName = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow("Log-in name:", txtName);
    form->addRow("Password:", txtPassword);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool frmLogIn::Ask(const QString& product, QString& name, QString& password)
{
    frmLogIn w(product);
    w.setResult(QDialog::Rejected);
    DialogPresenter::Present(w, true);
    if (w.result() != QDialog::Accepted || w.txtName->text().trimmed().isEmpty())
        return false;
    name = w.txtName->text().trimmed();
    password = w.txtPassword->text();
    return true;
}
