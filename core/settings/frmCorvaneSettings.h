#pragma once

#include <QDialog>
#include <memory>

class cCrvCore4Settings;
class IPlayoutSystem;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QGroupBox;
class uComputers;
class uListSettings;

// The playout settings window: edits one profile in memory; OK checks the pages and
// writes back what the window holds.
class frmCorvaneSettings : public QDialog {
    Q_OBJECT

public:
    explicit frmCorvaneSettings(QWidget* parent = nullptr);
    ~frmCorvaneSettings() override;

    bool Cancelled = false;
    std::shared_ptr<IPlayoutSystem> PlayoutSystem() const { return mPlayoutSystem; }
    void SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system);
    cCrvCore4Settings* Settings() const { return mSettings; }
    void SetSettings(cCrvCore4Settings* settings);

    QTabWidget* tbsSettings = nullptr;
    // General Options
    uListSettings* ctlGeneralOptions = nullptr;
    QCheckBox* chkStartupMessage = nullptr;
    QLineEdit* txtStartupMessage = nullptr;
    QComboBox* comboStartupImage = nullptr;
    QCheckBox* chkAllowCommControl = nullptr;
    QComboBox* comboCOMMControl = nullptr;
    QLabel* lblSerialControlNotesDesc = nullptr;
    // Audiowall
    uListSettings* ctlAudiowallOptions = nullptr;
    QComboBox* comboAWJumpButtons = nullptr;
    QCheckBox* chkAWRefreshInterval = nullptr;
    QLineEdit* txtAWRefreshInterval = nullptr;
    QCheckBox* chkAWShowRecentPlays = nullptr;
    QGroupBox* fraAWRecentPlays = nullptr;
    QRadioButton* optAWRecentDuration = nullptr;
    QLineEdit* mskAWRecentDuration = nullptr;
    QRadioButton* optAWRecentMultiple = nullptr;
    QLineEdit* txtAWRecentMultiple = nullptr;
    // Station Database
    QGroupBox* fraNoStationDatabaseOptions = nullptr;
    QGroupBox* fraStationDatabaseOptions = nullptr;
    uListSettings* ctlStationDBOptions = nullptr;
    QRadioButton* optStartupOpenStationDBNo = nullptr;
    QRadioButton* optStartupOpenStationDBAsk = nullptr;
    QRadioButton* optStartupOpenStationDBSpecified = nullptr;
    QPushButton* cmdStationChangeDatabase = nullptr;
    QLabel* lblStationDBFileName = nullptr;
    QLabel* lblStationDefaultDatabase = nullptr;
    // NPX-Direct
    QCheckBox* chkNPXDirect = nullptr;
    QGroupBox* fraNPX = nullptr;
    QLineEdit* txtNPXAddress = nullptr;
    QComboBox* comboNPXPort = nullptr;
    QLineEdit* txtNPXNextItemsCount = nullptr;
    uListSettings* ctlNPXOptions = nullptr;
    // Tabs / View menu
    QComboBox* comboViewMenuSource = nullptr;
    QTreeWidget* lvwViewItems = nullptr;
    QPushButton* cmdAddViewItem = nullptr;
    QPushButton* cmdEditViewItem = nullptr;
    QPushButton* cmdDeleteViewItem = nullptr;
    QPushButton* cmdMoveViewItemUp = nullptr;
    QPushButton* cmdMoveViewItemDown = nullptr;
    QListWidget* listTabs = nullptr;
    QPushButton* cmdMoveTabUp = nullptr;
    QPushButton* cmdMoveTabDown = nullptr;
    // On-Air control
    QGroupBox* fraNoOnAirControlOptions = nullptr;
    QRadioButton* optNoOnAirControl = nullptr;
    QRadioButton* optSimpleOnAirControl = nullptr;
    QRadioButton* optAdvancedOnAirControl = nullptr;
    QRadioButton* optAlwaysOnAir = nullptr;
    QGroupBox* fraOnAirSimple = nullptr;
    QCheckBox* chkSimpleOnAirLock = nullptr;
    QCheckBox* chkSimpleOnAirTakeAtLogStart1 = nullptr;
    QGroupBox* fraOnAirAdvanced = nullptr;
    QComboBox* comboOnAirAdvancedRequest = nullptr;
    QComboBox* comboOnAirAdvancedRelease = nullptr;
    QLineEdit* txtOnAirAdvancedReleaseDuration = nullptr;
    QCheckBox* chkSimpleOnAirTakeAtLogStart2 = nullptr;
    // Computers
    uComputers* ctlComputers = nullptr;
    // Advanced
    QComboBox* comboDebugMode = nullptr;
    QLabel* lblDebugModeDesc = nullptr;
    QPushButton* cmdBackupSettings = nullptr;
    QLabel* lblSignOnHelper = nullptr;
    QPushButton* cmdSignOnHelper = nullptr;
    QComboBox* comboProcessPriority = nullptr;
    QLabel* lblProcessPriorityDesc = nullptr;
    QPushButton* cmdProfileManagement = nullptr;
    QRadioButton* optTimeSync = nullptr;
    QRadioButton* optNoTimeSync = nullptr;
    QComboBox* comboTimeSync = nullptr;
    QComboBox* comboRadioClockPort = nullptr;
    QPushButton* cmdTestRadioClock = nullptr;
    // Intelligent Int.
    QCheckBox* chkCIEnable = nullptr;
    QComboBox* comboCIType = nullptr;
    QComboBox* comboCIConnection = nullptr;
    QLineEdit* txtCIAddress = nullptr;
    uListSettings* ctlCIOptions = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the Windows automatic log-on status in lblSignOnHelper.
    void ShowAutomaticLogonStatus();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void wireRules();
    void loadProfile();
    void changed();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdTestRadioClock_Click();
    void cmdSignOnHelper_Click();
    void cmdStationChangeDatabase_Click();
    void stationFileNameChanged();
    void fillViewItemsList();
    void updateViewButtons();
    void viewItemAdd();
    void viewItemEdit();
    void viewItemDelete();
    void viewItemMove(int delta);
    void moveTab(bool up);
    void updateTabButtons();
    void applyNPXRule();
    void applyOnAirRule();
    void applyRecentRule();
    void applyTimeSyncRule();
    void applyMixerRule();
    void applyStationDBRule();
    void showPage(int page);
    bool writeBack();
    QString viewFolder() const;

    std::shared_ptr<IPlayoutSystem> mPlayoutSystem;
    cCrvCore4Settings* mSettings = nullptr;
    QString mViewFolder;
    // A handler that is running turns a second click away.
    bool mBusy = false;
};
