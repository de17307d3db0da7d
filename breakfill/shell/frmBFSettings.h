#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QTabWidget;
class uHoverButton;
class uListSettings;

// The program's settings window: the two start-up options of "Settings.ini".
class frmBFSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmBFSettings(const QString& settingsFile, QWidget* parent = nullptr);

    QTabWidget* tbsSettings = nullptr;
    QGroupBox* frmOtherOptions = nullptr;
    uListSettings* ctlGeneral = nullptr;
    uHoverButton* cmdOK = nullptr;
    uHoverButton* cmdCancel = nullptr;

    // A setting of ctlGeneral by key ("Startup.AutoLogin"); false for an unknown key.
    bool SettingValue(const QString& key) const;
    void SetSettingValue(const QString& key, bool value);

    // Shows the window modally, owned by Parent (through the dialog presenter).
    static void Display(const QString& settingsFile, QWidget* parent);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString mFile;
};
