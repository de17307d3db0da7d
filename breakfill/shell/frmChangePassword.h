#pragma once

#include <QDialog>
#include <memory>

class IDirectory;
class IDirectoryEntry;
class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in user's change of password: the current password (when there is one), the
// new one and the new one again, all masked.
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    frmChangePassword(IDirectory& directory, std::shared_ptr<IDirectoryEntry> user, QWidget* parent = nullptr);

    QLabel* lblCurrent = nullptr;
    QLineEdit* txtCurrent = nullptr;
    QLineEdit* txtNew = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the window (through the dialog presenter) for the user; true when the password changed.
    static bool ChangePassword(IDirectory& directory, std::shared_ptr<IDirectoryEntry> user, QWidget* parent);

public slots:
    void cmdOK_Click();

private:
    IDirectory& mDirectory;
    std::shared_ptr<IDirectoryEntry> mUser;
};
