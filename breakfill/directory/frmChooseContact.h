#pragma once

#include <QDialog>

class QPushButton;
class uContactsList;

// Picks one contact of the directory for an advert's client; shown modally by
// ContactWindowsFN::ChooseContact.
class frmChooseContact : public QDialog {
    Q_OBJECT
public:
    explicit frmChooseContact(QWidget* parent = nullptr);

    bool Cancelled() const { return mCancelled; }

    uContactsList* ctlContacts = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void finish(bool cancelled);
    // A window nobody answered (an unattended run) reads as cancelled.
    bool mCancelled = true;
};
