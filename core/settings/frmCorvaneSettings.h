/*
 * Gathers the widgets of a tabbed Qt dialog together with the two objects it works on: a playout
 * system under shared ownership and a settings profile held by raw pointer. Both start null and
 * come in through setters, so a caller constructs the window first and hands them over afterwards.
 * The widget pointers are public and start null too, while the handlers and rules are private. The
 * rule methods take no arguments and return nothing, so they meet through the members declared
 * here and need those pointers filled before they run.
 */
#pragma once

#include "controls/render/cGraRendSvc.h"

#include <QDialog>
#include <memory>

// Forward declarations are enough for types used here only through pointers or std::shared_ptr.
// cGraRendSvc is a member by value, so its full header has to be included.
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
class cGraphicsRenderer;
class uComputers;
class uHoverButton;
class uListSettings;

// The playout settings window: edits one profile in memory; OK checks the pages and
// writes back what the window holds.
class frmCorvaneSettings : public QDialog {
    Q_OBJECT

public:
    explicit frmCorvaneSettings(QWidget* parent = nullptr);
    ~frmCorvaneSettings() override;

    // False from construction on, so a false value alone does not show that OK has run.
    bool Cancelled = false;
    // Returns a copy of the shared pointer, so the caller shares ownership. It is null until a
    // system has been set.
    std::shared_ptr<IPlayoutSystem> PlayoutSystem() const { return mPlayoutSystem; }
    void SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system);
    // Null until SetSettings supplies a profile. A raw pointer keeps nothing alive, so the profile
    // must outlive its use by this window.
    cCrvCore4Settings* Settings() const { return mSettings; }
    void SetSettings(cCrvCore4Settings* settings);

    QTabWidget* tbsSettings = nullptr;
    // General Options
    uListSettings* ctlGeneralOptions = nullptr;
    QCheckBox* chkStartupMessage = nullptr;
    QLineEdit* txtStartupMessage = nullptr;
    QComboBox* comboStartupImage = nullptr;
    QCheckBox* chkAllowCommControl = nullptr;
    // As in any QComboBox, currentIndex() is -1 when nothing is selected, so check it before using
    // it as an index.
    QComboBox* comboCOMMControl = nullptr;
    QLabel* lblSerialControlNotesDesc = nullptr;
    // Audiowall
    uListSettings* ctlAudiowallOptions = nullptr;
    QComboBox* comboAWJumpButtons = nullptr;
    QCheckBox* chkAWRefreshInterval = nullptr;
    // A QLineEdit holds text, so a number typed here has to be converted, and empty or non-numeric
    // input handled, before it is stored.
    QLineEdit* txtAWRefreshInterval = nullptr;
    QCheckBox* chkAWShowRecentPlays = nullptr;
    QGroupBox* fraAWRecentPlays = nullptr;
    QRadioButton* optAWRecentDuration = nullptr;
    QLineEdit* mskAWRecentDuration = nullptr;
    QLabel* lblAWRecentDuration = nullptr;
    QRadioButton* optAWRecentMultiple = nullptr;
    QLineEdit* txtAWRecentMultiple = nullptr;
    QLabel* lblAWRecentMultiple = nullptr;
    // Station Database
    QWidget* fraStationDatabaseholder = nullptr;
    QGroupBox* fraNoStationDatabaseOptions = nullptr;
    QGroupBox* fraStationDatabaseOptions = nullptr;
    uListSettings* ctlStationDBOptions = nullptr;
    QRadioButton* optStartupOpenStationDBNo = nullptr;
    QRadioButton* optStartupOpenStationDBAsk = nullptr;
    QRadioButton* optStartupOpenStationDBSpecified = nullptr;
    QGroupBox* fraStationDatabase = nullptr;
    uHoverButton* cmdStationChangeDatabase = nullptr;
    QLabel* lblStationDBFileName = nullptr;
    QLabel* lblStationDefaultDatabase = nullptr;
    // NPX-Direct
    QCheckBox* chkNPXDirect = nullptr;
    QGroupBox* fraNPX = nullptr;
    QLabel* lblNPXAddressDesc = nullptr;
    QLineEdit* txtNPXAddress = nullptr;
    QLabel* lblNPXPortDesc = nullptr;
    QComboBox* comboNPXPort = nullptr;
    QLabel* lblNPXNextItemsCountDesc = nullptr;
    QLineEdit* txtNPXNextItemsCount = nullptr;
    QLabel* lblNPXOptionsDesc = nullptr;
    uListSettings* ctlNPXOptions = nullptr;
    QLabel* lblNPXNoteDesc = nullptr;
    QLabel* lblNPXNoteDesc2 = nullptr;
    // Tabs / View menu
    QComboBox* comboViewMenuSource = nullptr;
    QTreeWidget* lvwViewItems = nullptr;
    uHoverButton* cmdAddViewItem = nullptr;
    uHoverButton* cmdEditViewItem = nullptr;
    uHoverButton* cmdDeleteViewItem = nullptr;
    uHoverButton* cmdMoveViewItemUp = nullptr;
    uHoverButton* cmdMoveViewItemDown = nullptr;
    QListWidget* listTabs = nullptr;
    uHoverButton* cmdMoveTabUp = nullptr;
    uHoverButton* cmdMoveTabDown = nullptr;
    // On-Air control
    QGroupBox* fraOnAirHolder = nullptr;
    QGroupBox* fraNoOnAirControlOptions = nullptr;
    QRadioButton* optNoOnAirControl = nullptr;
    QRadioButton* optSimpleOnAirControl = nullptr;
    QRadioButton* optAdvancedOnAirControl = nullptr;
    QRadioButton* optAlwaysOnAir = nullptr;
    QGroupBox* fraOnAirSimple = nullptr;
    QCheckBox* chkSimpleOnAirLock = nullptr;
    // This box and chkSimpleOnAirTakeAtLogStart2 are separate widgets: ticking one leaves the
    // other alone unless a handler copies the state across.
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
    uHoverButton* cmdBackupSettings = nullptr;
    QLabel* lblSignOnHelper = nullptr;
    uHoverButton* cmdSignOnHelper = nullptr;
    QComboBox* comboProcessPriority = nullptr;
    QLabel* lblProcessPriorityDesc = nullptr;
    uHoverButton* cmdProfileManagement = nullptr;
    // Qt makes radio buttons exclusive among siblings of one parent by default, so moving one of
    // this pair to another parent would let both be checked.
    QRadioButton* optTimeSync = nullptr;
    QRadioButton* optNoTimeSync = nullptr;
    QGroupBox* fraTimeSync = nullptr;
    QLabel* lblTimeSourceDesc = nullptr;
    QComboBox* comboTimeSync = nullptr;
    QWidget* fraRadioClockOptions = nullptr;
    QComboBox* comboRadioClockPort = nullptr;
    uHoverButton* cmdTestRadioClock = nullptr;
    // Intelligent Int.
    QCheckBox* chkCIEnable = nullptr;
    QLabel* picMixerInterface = nullptr;
    QGroupBox* fraMixerInterface = nullptr;
    QLabel* picMXALogo = nullptr;
    QLabel* picMXBLogo = nullptr;
    QComboBox* comboCIType = nullptr;
    QComboBox* comboCIConnection = nullptr;
    QLineEdit* txtCIAddress = nullptr;
    uListSettings* ctlCIOptions = nullptr;

    uHoverButton* cmdOk = nullptr;
    uHoverButton* cmdCancel = nullptr;

    // Shows the Windows automatic log-on status in lblSignOnHelper.
    void ShowAutomaticLogonStatus();

protected:
    // Qt calls this when the window is asked to close; ignoring the event keeps the window open.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    // Ctrl+Tab and Ctrl+Shift+Tab step the pages round: true when the key did.
    bool stepPages(const QKeyEvent& e);
    // Qt emits toggled and currentIndexChanged for changes made by code as well as by the user,
    // whereas clicked is not emitted by setChecked. The signal chosen decides whether a rule also
    // runs while values are being loaded.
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
    void applyReleaseRule();
    void applyRecentRule();
    void applyTimeSyncRule();
    void applyTimeSourceRule();
    void applyMixerEnabling();
    void applyMixerRule();
    void applyStationDBRule();
    // QTabWidget pages count from 0. When stepping round five pages, forward from 4 gives (4 + 1)
    // % 5 = 0, and back from 0 needs (0 - 1 + 5) % 5 = 4, because % keeps the minus sign in C++.
    void showPage(int page);
    bool writeBack();
    QString viewFolder() const;

    // Members are destroyed before the QDialog base deletes its remaining child widgets, so a
    // child must not use this object in its own destructor. Being declared first, it outlives the
    // other members below.
    cGraRendSvc mRenderers;
    std::shared_ptr<IPlayoutSystem> mPlayoutSystem;
    cCrvCore4Settings* mSettings = nullptr;
    QString mViewFolder;
    // A handler that is running turns a second click away.
    bool mBusy = false;
};
