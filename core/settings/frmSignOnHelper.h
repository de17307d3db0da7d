#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class uHoverButton;

// Sets up the computer's automatic log-on: the Winlogon values, the password in the
// secret store (never in a settings file), and the reminder flag.
class frmSignOnHelper : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* WinlogonKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    static constexpr const char* ReminderKey = "SOFTWARE\\Velmora\\Utils\\SignOnHelper";

    explicit frmSignOnHelper(QWidget* parent = nullptr);

    // Whether the reminder should be shown: not switched off, and no automatic log-on yet.
    static bool ShouldDisplay();

    QCheckBox* chkAutomaticLogon = nullptr;
    QLineEdit* txtUsername = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtDomain = nullptr;
    QLabel* lblPasswordStore = nullptr;
    QCheckBox* chkShowAgain = nullptr;
    uHoverButton* cmdOk = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyEnabling();
    // Why a box is off, as the user is told on a click into it.
    QString whyOff(const QLineEdit* box) const;
    void cmdOk_Click();

    bool mCanKeepPassword = false;
};
