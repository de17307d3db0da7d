#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class IPlayoutSystem;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class SupportFileGenerator;
class uHoverButton;

// Gathers what technical support needs (reason, support ID, logs, settings, the directory, a
// station database, carts' audio) into one support file, then uploads or saves it.
class frmSupportFile : public QDialog {
    Q_OBJECT
public:
    // StationDatabaseAllowed: the program-wide gate of the station database option.
    explicit frmSupportFile(QWidget* owner = nullptr, bool StationDatabaseAllowed = false);
    ~frmSupportFile() override;

    // Shows the one window modally, owned by Owner.
    static void ShowSupportFile(QWidget* Owner, bool StationDatabaseAllowed);

    bool Busy() const { return mBusy; }

    QTabWidget* tbsOptions = nullptr;
    QGroupBox* fraReason = nullptr;
    QPlainTextEdit* txtReason = nullptr;
    QLabel* lblSupportIDDesc = nullptr;
    QLabel* lblSupportIDPrefix = nullptr;
    QLineEdit* txtSupportID = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* fraInformation = nullptr;
    QCheckBox* chkLogFiles = nullptr;
    QLabel* lblStartDate = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QLabel* lblEndDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QCheckBox* chkAudiowall = nullptr;
    QCheckBox* chkSendDirectory = nullptr;
    QCheckBox* chkSendLog = nullptr;
    QLabel* lblStationDBFileName = nullptr;
    QLabel* lblStationDatabaseDescription = nullptr;
    QPushButton* cmdSelectStationDatabase = nullptr;
    QCheckBox* chkSendCart = nullptr;
    QListWidget* listCarts = nullptr;
    QPushButton* cmdAddCart = nullptr;
    QPushButton* cmdRemoveCart = nullptr;
    QPushButton* cmdMakeFile = nullptr;
    QPushButton* cmdEditPerson = nullptr;
    QWidget* pnlStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgProgress = nullptr;
    uHoverButton* cmdStop = nullptr;
    uHoverButton* cmdHelp = nullptr;
    SupportFileGenerator* SupportFileGenerator1 = nullptr;

signals:
    // Busy on and off, so a host (or a test) can act while a file is being made.
    void BusyChanged(bool busy);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectGenerator();
    void applyLogOption();
    void applyCartOption();
    void applyListRule();
    void applyStationDatabaseOption();
    void nameLabelChanged();
    void addCart();
    void removeCart();
    void chooseStationDatabase();
    void editPerson();
    void stop();
    void makeFile();
    void uploadQuestion();
    void setBusy(bool busy);
    void showStatus(const QString& text);
    void clearStatus();
    bool copyForSupport(const QString& source, const QString& destination, const QString& caption);
    bool exclaim(const QString& text, QWidget* focus);

    std::shared_ptr<IPlayoutSystem> mPlayoutSystem;
    bool mStationDatabaseAllowed = false;
    bool mBusy = false;
    bool mStop = false;
};
