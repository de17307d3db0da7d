#include "core/settings/frmCorvaneSettings.h"

#include "services/modCommandLine.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/profiles/cProfiles.h"
#include "controls/render/Twips.h"
#include "core/settings/CorvaneCore4.h"
#include "core/settings/CorvaneSettingsFN.h"
#include "core/settings/CrvCoreGlobals.h"
#include "core/settings/MainTabsOrderFN.h"
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmRadioClockTester.h"
#include "core/settings/frmSignOnHelper.h"
#include "core/settings/frmViewItemDetails.h"
#include "core/settings/uComputers.h"
#include "core/settings/vmGeneral.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CorvaneSettingsFN;
using platform::Ui;

namespace {

constexpr const char* WinlogonKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// Selects the first entry whose item data equals value; false (selection kept) when none.
bool selectByData(QComboBox* box, qint32 value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
    return i >= 0;
}

int dataOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

void enableBox(QWidget* box, bool on)
{
    box->setEnabled(on);
}

QString hms(qint32 seconds)
{
    return QString("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

// A page whose contents stand one below the other.
QVBoxLayout* page(QTabWidget* tabs, const QString& caption, const char* name)
{
    auto* w = new QWidget(tabs);
    w->setObjectName(name);
    tabs->addTab(w, caption);
    return new QVBoxLayout(w);
}

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// A handler that runs while another of the window's handlers is busy is turned away.
class BusyGuard {
public:
    explicit BusyGuard(bool& busy) : mBusy(busy), mEntered(!busy) { busy = true; }
    ~BusyGuard()
    {
        if (mEntered)
            mBusy = false;
    }
    bool Entered() const { return mEntered; }

private:
    bool& mBusy;
    bool mEntered;
};

} // namespace

frmCorvaneSettings::frmCorvaneSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCorvaneSettings");
    setWindowTitle("Corvane Playout Settings");
    buildControls();
    wireRules();

    // Fixed lists.
    Cancelled = false;
    comboStartupImage->addItems({"Exclamation Mark", "Error Red Cross", "Noise Hazard"});
    comboStartupImage->setCurrentIndex(0);
    comboAWJumpButtons->addItem("Local Jumps", 1);
    comboAWJumpButtons->addItem("Personal Jumps", 2);
    comboAWJumpButtons->addItem("Shared Jumps", 3);
    comboAWJumpButtons->setCurrentIndex(-1);
    const QList<qint32> ports = vmGeneral::GetComPortList();
    for (QComboBox* box : {comboCOMMControl, comboRadioClockPort, comboCIConnection}) {
        for (qint32 n : ports)
            box->addItem("Com Port " + QString::number(n), n);
        if (box->count() > 0)
            box->setCurrentIndex(0);
    }
    for (int n = 1; n <= 20; ++n)
        comboNPXPort->addItem("Port " + QString::number(n));
    comboNPXPort->setCurrentIndex(-1);
    comboTimeSync->addItem("Galleon PC Serial Time/Date", 1);
    comboTimeSync->setCurrentIndex(0);
    comboOnAirAdvancedRelease->addItem("release control immediately.", 1);
    comboOnAirAdvancedRelease->addItem("don't release control unless forced.", 2);
    comboOnAirAdvancedRelease->setCurrentIndex(1);
    comboOnAirAdvancedRequest->addItem("only request control when told to by the user.", 0);
    comboOnAirAdvancedRequest->addItem("constantly request control silently.", 1);
    comboOnAirAdvancedRequest->addItem("attempt to force gaining control anyway.", 2);
    comboOnAirAdvancedRequest->setCurrentIndex(0);
    txtOnAirAdvancedReleaseDuration->setText("10");
    comboViewMenuSource->addItem("Store a local list of Views on this computer", 0);
    comboViewMenuSource->addItem("Use a shared list of Views stored in the main 'Data' Location", 1);
    comboViewMenuSource->setCurrentIndex(1);
    comboCIType->addItem("Velmora MXA", 1);
    comboCIType->addItem("Velmora MXB", 2);
    comboCIType->setCurrentIndex(0);
    comboProcessPriority->addItem("Below Normal Priority", 16384);
    comboProcessPriority->addItem("Normal Priority", 32);
    comboProcessPriority->addItem("Above Normal Priority", 32768);
    comboProcessPriority->addItem("High Priority", 128);
    selectByData(comboProcessPriority, 32);
    comboDebugMode->addItem("No debugging information will be generated", 0);
    comboDebugMode->addItem("Create 'Normal' amounts of debugging information", 5);
    comboDebugMode->addItem("Create 'Maximum' amounts of debugging information", 10);
    comboDebugMode->setCurrentIndex(comboDebugMode->findData(cGeneralFunctions::DebugMode()));
    const bool fromCommandLine = CrvCoreGlobals().DebugCommandLine;
    comboDebugMode->setEnabled(!fromCommandLine);
    lblDebugModeDesc->setEnabled(!fromCommandLine);
    ShowAutomaticLogonStatus();
    mskAWRecentDuration->setText("00:30:00");
    txtAWRecentMultiple->setText("10");
    cmdOk->setEnabled(false);
}

frmCorvaneSettings::~frmCorvaneSettings() = default;

void frmCorvaneSettings::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    tbsSettings = named(new QTabWidget(this), "tbsSettings");
    outer->addWidget(tbsSettings);

    // 1 General Options
    QVBoxLayout* p = page(tbsSettings, "General Options", "picGeneral");
    auto* fraOptions = named(new QGroupBox("Options", this), "fraOptions");
    auto* fo = new QVBoxLayout(fraOptions);
    ctlGeneralOptions = named(new uListSettings(fraOptions), "ctlGeneralOptions");
    fo->addWidget(ctlGeneralOptions);
    auto* row = new QHBoxLayout;
    chkStartupMessage = named(new QCheckBox("When starting Corvane, display:"), "chkStartupMessage");
    txtStartupMessage = named(new QLineEdit, "txtStartupMessage");
    comboStartupImage = named(new QComboBox, "comboStartupImage");
    row->addWidget(chkStartupMessage);
    row->addWidget(txtStartupMessage, 1);
    row->addWidget(comboStartupImage);
    fo->addLayout(row);
    row = new QHBoxLayout;
    chkAllowCommControl = named(new QCheckBox("Recieve Serial Macro Commands via:"), "chkAllowCommControl");
    comboCOMMControl = named(new QComboBox, "comboCOMMControl");
    lblSerialControlNotesDesc = named(new QLabel("(Also used by 'Serial' Keyboards)"), "lblSerialControlNotesDesc");
    row->addWidget(chkAllowCommControl);
    row->addWidget(comboCOMMControl);
    row->addWidget(lblSerialControlNotesDesc, 1);
    fo->addLayout(row);
    p->addWidget(fraOptions);

    // 2 Audiowall
    p = page(tbsSettings, "Audiowall", "picAudiowall");
    auto* fraAW = named(new QGroupBox("Options"), "fraAudiowallOptions");
    (new QVBoxLayout(fraAW))->addWidget(ctlAudiowallOptions = named(new uListSettings, "ctlAudiowallOptions"));
    p->addWidget(fraAW, 1);
    auto* fraOther = named(new QGroupBox("Other Settings:"), "fraAudiowallOtherSettings");
    auto* og = new QGridLayout(fraOther);
    og->addWidget(named(new QLabel("Jump Buttons to Display:"), "lblAWJumpsDesc"), 0, 0);
    og->addWidget(comboAWJumpButtons = named(new QComboBox, "comboAWJumpButtons"), 0, 1);
    og->addWidget(chkAWRefreshInterval = named(new QCheckBox("Refresh the Audiowall display every:"), "chkAWRefreshInterval"), 1, 0);
    og->addWidget(txtAWRefreshInterval = named(new QLineEdit, "txtAWRefreshInterval"), 1, 1);
    og->addWidget(named(new QLabel("seconds"), "lblAWRefreshIntervalSecs"), 1, 2);
    p->addWidget(fraOther);
    p->addWidget(chkAWShowRecentPlays = named(new QCheckBox("Display an icon on Carts that have been played recently"),
                                              "chkAWShowRecentPlays"));
    fraAWRecentPlays = named(new QGroupBox, "fraAWRecentPlays");
    auto* rg = new QGridLayout(fraAWRecentPlays);
    rg->addWidget(optAWRecentDuration = named(new QRadioButton("for"), "optAWRecentDuration"), 0, 0);
    rg->addWidget(mskAWRecentDuration = named(new QLineEdit, "mskAWRecentDuration"), 0, 1);
    mskAWRecentDuration->setInputMask("99:99:99");
    rg->addWidget(named(new QLabel("(hh:mm:ss)"), "lblAWRecentDuration"), 0, 2);
    rg->addWidget(optAWRecentMultiple = named(new QRadioButton("until it could have been played all the way through"),
                                              "optAWRecentMultiple"), 1, 0);
    rg->addWidget(txtAWRecentMultiple = named(new QLineEdit, "txtAWRecentMultiple"), 1, 1);
    rg->addWidget(named(new QLabel("times"), "lblAWRecentMultiple"), 1, 2);
    optAWRecentDuration->setChecked(true);
    p->addWidget(fraAWRecentPlays);

    // 3 Station Database
    p = page(tbsSettings, "Station Database", "picStationDatabase");
    fraNoStationDatabaseOptions = named(new QGroupBox("Options:"), "fraNoStationDatabaseOptions");
    (new QVBoxLayout(fraNoStationDatabaseOptions))
        ->addWidget(named(new QLabel("There are Station Options available for this application."), "lblNoStationDBOptionsDesc"));
    p->addWidget(fraNoStationDatabaseOptions);
    fraStationDatabaseOptions = named(new QGroupBox("Station Database Options:"), "fraStationDatabaseOptions");
    auto* so = new QVBoxLayout(fraStationDatabaseOptions);
    so->addWidget(ctlStationDBOptions = named(new uListSettings, "ctlStationDBOptions"), 1);
    so->addWidget(optStartupOpenStationDBNo = named(new QRadioButton("Do not open a Station Database when loading Corvane"),
                                                    "optStartupOpenStationDBNo"));
    so->addWidget(optStartupOpenStationDBAsk = named(new QRadioButton("Ask for which Station Database to open when loading Corvane"),
                                                     "optStartupOpenStationDBAsk"));
    so->addWidget(optStartupOpenStationDBSpecified = named(new QRadioButton("Always open this Station Database at startup:"),
                                                           "optStartupOpenStationDBSpecified"));
    row = new QHBoxLayout;
    row->addWidget(cmdStationChangeDatabase = named(new QPushButton("&Change"), "cmdStationChangeDatabase"));
    row->addWidget(lblStationDBFileName = named(new QLabel, "lblStationDBFileName"), 1);
    row->addWidget(lblStationDefaultDatabase = named(new QLabel, "lblStationDefaultDatabase"), 1);
    so->addLayout(row);
    p->addWidget(fraStationDatabaseOptions, 1);

    // 4 NPX-Direct
    p = page(tbsSettings, "NPX-Direct", "picNPX");
    p->addWidget(chkNPXDirect = named(new QCheckBox("Send \"Now Playing Information\" directly to NPX / Castmill Encoder:"),
                                      "chkNPXDirect"));
    fraNPX = named(new QGroupBox, "fraNPX");
    auto* ng = new QGridLayout(fraNPX);
    ng->addWidget(named(new QLabel("Computer Name/TCP-IP Address:"), "lblNPXAddressDesc"), 0, 0);
    ng->addWidget(txtNPXAddress = named(new QLineEdit, "txtNPXAddress"), 0, 1);
    ng->addWidget(named(new QLabel("Connect using:"), "lblNPXPortDesc"), 1, 0);
    ng->addWidget(comboNPXPort = named(new QComboBox, "comboNPXPort"), 1, 1);
    ng->addWidget(named(new QLabel("Number \"Next\" items to send:"), "lblNPXNextItemsCountDesc"), 2, 0);
    ng->addWidget(txtNPXNextItemsCount = named(new QLineEdit, "txtNPXNextItemsCount"), 2, 1);
    ng->addWidget(named(new QLabel("Other Options:"), "lblNPXOptionsDesc"), 3, 0, Qt::AlignTop);
    ng->addWidget(ctlNPXOptions = named(new uListSettings, "ctlNPXOptions"), 3, 1);
    auto* note = named(new QLabel("Note: If you are using NPX or Castmill Encoder for Advanced \"On-Air Control\", then you "
                                  "would usually turn off this feature, and use the Settings in Station Database Settings "
                                  "instead."),
                       "lblNPXNoteDesc");
    note->setWordWrap(true);
    ng->addWidget(note, 4, 0, 1, 2);
    const QString important = "IMPORTANT: If 'NPX-Direct' and the 'On-Air Controller' (via 'Advanced On-Air Control') are "
                              "both set to connect to the same copy of NPX then both will try to send information and it "
                              "will not work correctly.";
    auto* note2 = named(new QLabel(important), "lblNPXNoteDesc2");
    note2->setWordWrap(true);
    ng->addWidget(note2, 5, 0, 1, 2);
    p->addWidget(fraNPX, 1);

    // 5 Tabs / 'View' Menu
    p = page(tbsSettings, "Tabs / 'View' Menu", "picViewMenu");
    auto* fraViewMenu = named(new QGroupBox("'View' menu Options:"), "fraViewMenu");
    auto* vg = new QGridLayout(fraViewMenu);
    vg->addWidget(named(new QLabel("Source:"), "lblViewOptionsSourceDesc"), 0, 0);
    vg->addWidget(comboViewMenuSource = named(new QComboBox, "comboViewMenuSource"), 0, 1);
    vg->addWidget(named(new QLabel("Views:"), "lblViewsDesc"), 1, 0, Qt::AlignTop);
    lvwViewItems = named(new QTreeWidget, "lvwViewItems");
    lvwViewItems->setHeaderLabels({"Name", "Location"});
    lvwViewItems->setRootIsDecorated(false);
    // Location keeps its 2,850 twips; Name takes the rest of the list's width.
    lvwViewItems->header()->setStretchLastSection(false);
    lvwViewItems->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvwViewItems->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    lvwViewItems->header()->resizeSection(1, Twips::ToPixelsX(2850));
    vg->addWidget(lvwViewItems, 1, 1);
    auto* vb = new QVBoxLayout;
    auto button = [](const char* name, const QString& text, const QString& tip) {
        auto* b = named(new QPushButton(text), name);
        b->setToolTip(tip);
        return b;
    };
    vb->addWidget(cmdAddViewItem = button("cmdAddViewItem", "Add", "Add a new View"));
    vb->addWidget(cmdEditViewItem = button("cmdEditViewItem", "Edit", "Edit the selected View"));
    vb->addWidget(cmdDeleteViewItem = button("cmdDeleteViewItem", "Delete", "Delete the selected View"));
    vb->addWidget(cmdMoveViewItemUp = button("cmdMoveViewItemUp", "Up", "Move the selected Item up the list"));
    vb->addWidget(cmdMoveViewItemDown = button("cmdMoveViewItemDown", "Down", "Move the selected Item down the list"));
    vb->addStretch();
    vg->addLayout(vb, 1, 2);
    p->addWidget(fraViewMenu, 1);
    auto* fraTabs = named(new QGroupBox("Main Corvane Tab Order"), "fraTabOrdering");
    auto* tg = new QGridLayout(fraTabs);
    tg->addWidget(named(new QLabel("Tabs:"), "lblTabsDesc"), 0, 0, Qt::AlignTop);
    tg->addWidget(listTabs = named(new QListWidget, "listTabs"), 0, 1);
    auto* tb = new QVBoxLayout;
    tb->addWidget(cmdMoveTabUp = button("cmdMoveTabUp", "Up", "Move the selected Item up the list"));
    tb->addWidget(cmdMoveTabDown = button("cmdMoveTabDown", "Down", "Move the selected Item down the list"));
    tb->addStretch();
    tg->addLayout(tb, 0, 2);
    auto* tabsNote = named(new QLabel("Note: FluvoEdit will always appear at the bottom of the left tabs, and on a Dual "
                                      "Screen the Log will always be shown on the right display."),
                           "lblTabsNotesDesc");
    tabsNote->setWordWrap(true);
    tg->addWidget(tabsNote, 1, 0, 1, 3);
    p->addWidget(fraTabs, 1);

    // 6 'On-Air' Control
    p = page(tbsSettings, "'On-Air' Control", "picOnAir");
    auto* fraOnAirHolder = named(new QGroupBox("On-Air Control Options:"), "fraOnAirHolder");
    auto* oh = new QVBoxLayout(fraOnAirHolder);
    fraNoOnAirControlOptions = named(new QGroupBox("Options:"), "fraNoOnAirControlOptions");
    (new QVBoxLayout(fraNoOnAirControlOptions))
        ->addWidget(named(new QLabel("There are On-Air Control Options available for this application."), "Label1"));
    oh->addWidget(fraNoOnAirControlOptions);
    oh->addWidget(optNoOnAirControl = named(new QRadioButton("This computer will never be 'On-Air'"), "optNoOnAirControl"));
    oh->addWidget(optSimpleOnAirControl = named(new QRadioButton("Use Simple 'On-Air' Control"), "optSimpleOnAirControl"));
    fraOnAirSimple = named(new QGroupBox, "fraOnAirSimple");
    auto* os = new QVBoxLayout(fraOnAirSimple);
    os->addWidget(chkSimpleOnAirLock = named(new QCheckBox("'Lock' the 'On-Air' Control so it cannot be taken without this "
                                                           "one releasing it first"),
                                             "chkSimpleOnAirLock"));
    os->addWidget(chkSimpleOnAirTakeAtLogStart1 =
                      named(new QCheckBox("Take Control when starting the scheduled Log"), "chkSimpleOnAirTakeAtLogStart1"));
    oh->addWidget(fraOnAirSimple);
    oh->addWidget(optAdvancedOnAirControl = named(new QRadioButton("Use Advanced 'On-Air' Control"), "optAdvancedOnAirControl"));
    fraOnAirAdvanced = named(new QGroupBox, "fraOnAirAdvanced");
    auto* oa = new QGridLayout(fraOnAirAdvanced);
    oa->addWidget(named(new QLabel("When this computer needs control:"), "lblOnAirAdvancedNeedsControlDesc"), 0, 0);
    oa->addWidget(named(new QLabel("this computer should:"), "lblOnAirAdvancedRequestDesc"), 0, 1);
    oa->addWidget(comboOnAirAdvancedRequest = named(new QComboBox, "comboOnAirAdvancedRequest"), 0, 2);
    oa->addWidget(named(new QLabel("When this computer has control:"), "lblOnAirAdvancedWhenHasControlDesc"), 1, 0);
    oa->addWidget(named(new QLabel("and another computer requests control:"), "lblOnAirAdvancedReleaseDesc"), 1, 1);
    oa->addWidget(comboOnAirAdvancedRelease = named(new QComboBox, "comboOnAirAdvancedRelease"), 1, 2);
    oa->addWidget(named(new QLabel("Number of secs to wait before releasing:"), "lblOnAirAdvancedReleaseTimeoutDesc"), 2, 1);
    oa->addWidget(txtOnAirAdvancedReleaseDuration = named(new QLineEdit, "txtOnAirAdvancedReleaseDuration"), 2, 2);
    oa->addWidget(chkSimpleOnAirTakeAtLogStart2 =
                      named(new QCheckBox("Take Control when starting the scheduled Log"), "chkSimpleOnAirTakeAtLogStart2"),
                  3, 0, 1, 3);
    auto* onAirNote = named(new QLabel(important), "lblOnAirAdvancedNotes");
    onAirNote->setWordWrap(true);
    oa->addWidget(onAirNote, 4, 0, 1, 3);
    oh->addWidget(fraOnAirAdvanced);
    oh->addWidget(optAlwaysOnAir = named(new QRadioButton("Always assume that this computer is 'On-Air'"), "optAlwaysOnAir"));
    p->addWidget(fraOnAirHolder, 1);

    // 7 Computers
    p = page(tbsSettings, "Computers", "picComputers");
    p->addWidget(ctlComputers = named(new uComputers, "ctlComputers"));

    // 8 Advanced
    p = page(tbsSettings, "Advanced", "picAdvanced");
    auto* fraGlobal = named(new QGroupBox("Global Settings (Not profile specific, and may also apply to other Velmora Products):"),
                            "fraGlobalSettings");
    auto* ag = new QGridLayout(fraGlobal);
    ag->addWidget(lblDebugModeDesc = named(new QLabel("Debugging Level:"), "lblDebugModeDesc"), 0, 0);
    ag->addWidget(comboDebugMode = named(new QComboBox, "comboDebugMode"), 0, 1);
    ag->addWidget(named(new QLabel("Take a backup of all settings:"), "lblBackupSettingsDesc"), 1, 0);
    ag->addWidget(cmdBackupSettings = named(new QPushButton("Backup Settings"), "cmdBackupSettings"), 1, 1, Qt::AlignLeft);
    p->addWidget(fraGlobal);
    auto* fraLogin = named(new QGroupBox("Automatic Logon Settings:"), "fraAutomaticLogin");
    auto* al = new QHBoxLayout(fraLogin);
    al->addWidget(lblSignOnHelper = named(new QLabel("This computer is not configured to automatically Logon to Windows"),
                                          "lblSignOnHelper"), 1);
    al->addWidget(cmdSignOnHelper = named(new QPushButton("Change"), "cmdSignOnHelper"));
    p->addWidget(fraLogin);
    auto* fraAdvOther = named(new QGroupBox("Other Settings:"), "fraAdvancedOther");
    auto* ao = new QGridLayout(fraAdvOther);
    ao->addWidget(lblProcessPriorityDesc = named(new QLabel("Application Process Priority:"), "lblProcessPriorityDesc"), 0, 0);
    ao->addWidget(comboProcessPriority = named(new QComboBox, "comboProcessPriority"), 0, 1);
    ao->addWidget(named(new QLabel("Configuration Profiles:"), "lblConfigProfilesDesc"), 1, 0);
    ao->addWidget(cmdProfileManagement = named(new QPushButton("Manage"), "cmdProfileManagement"), 1, 1, Qt::AlignLeft);
    p->addWidget(fraAdvOther);
    auto* fraTime = named(new QGroupBox, "fraTimeSyncTab");
    auto* ts = new QGridLayout(fraTime);
    ts->addWidget(optTimeSync = named(new QRadioButton("Corvane should automatically update the date and time using:"),
                                      "optTimeSync"), 0, 0, 1, 4);
    ts->addWidget(named(new QLabel("Time Source:"), "lblTimeSourceDesc"), 1, 0);
    ts->addWidget(comboTimeSync = named(new QComboBox, "comboTimeSync"), 1, 1, 1, 3);
    ts->addWidget(named(new QLabel("Options:"), "lblRadioClockOptionsDesc"), 2, 0);
    ts->addWidget(named(new QLabel("Connected to:"), "lblRadioClockPortDesc"), 2, 1);
    ts->addWidget(comboRadioClockPort = named(new QComboBox, "comboRadioClockPort"), 2, 2);
    ts->addWidget(cmdTestRadioClock = named(new QPushButton("Test"), "cmdTestRadioClock"), 2, 3);
    ts->addWidget(optNoTimeSync = named(new QRadioButton("Corvane will not update the date and time of the computer"),
                                        "optNoTimeSync"), 3, 0, 1, 4);
    p->addWidget(fraTime);
    p->addStretch();

    // 9 Intelligent Int.
    p = page(tbsSettings, "Intelligent Int.", "picMixer");
    p->addWidget(chkCIEnable = named(new QCheckBox("Connect to a Corvane Intelligent Interface compatible Mixer (i.e. Velmora MXA):"),
                                     "chkCIEnable"));
    auto* fraMixer = named(new QGroupBox, "fraMixerInterface");
    auto* mg = new QGridLayout(fraMixer);
    mg->addWidget(named(new QLabel("Connected to:"), "lblCITypeDesc"), 0, 0);
    mg->addWidget(comboCIType = named(new QComboBox, "comboCIType"), 0, 1);
    mg->addWidget(named(new QLabel("Connection Details"), "lblCIConnectionDetailsCapDesc"), 1, 0, 1, 2);
    mg->addWidget(named(new QLabel("Connected to:"), "lblCIConnectionDesc"), 2, 0);
    auto* conn = new QHBoxLayout;
    conn->addWidget(comboCIConnection = named(new QComboBox, "comboCIConnection"));
    conn->addWidget(txtCIAddress = named(new QLineEdit, "txtCIAddress"));
    mg->addLayout(conn, 2, 1);
    mg->addWidget(named(new QLabel("Corvane Display Options:"), "lblCIDisplayOptionsCapDesc"), 3, 0, 1, 2);
    mg->addWidget(named(new QLabel("Options:"), "lblCIDisplayOptionsDesc"), 4, 0, Qt::AlignTop);
    mg->addWidget(ctlCIOptions = named(new uListSettings, "ctlCIOptions"), 4, 1);
    p->addWidget(fraMixer, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk = named(new QPushButton("OK"), "cmdOk"));
    buttons->addWidget(cmdCancel = named(new QPushButton("Cancel"), "cmdCancel"));
    outer->addLayout(buttons);
    resize(980, 620);
}

void frmCorvaneSettings::changed()
{
    cmdOk->setEnabled(true);
}

void frmCorvaneSettings::wireRules()
{
    auto onChange = [this](auto* sender, auto signal) { connect(sender, signal, this, &frmCorvaneSettings::changed); };
    for (QLineEdit* box : {txtAWRecentMultiple, txtAWRefreshInterval, txtCIAddress, txtNPXAddress, txtNPXNextItemsCount,
                           txtOnAirAdvancedReleaseDuration, txtStartupMessage, mskAWRecentDuration})
        onChange(box, &QLineEdit::textChanged);
    for (QComboBox* box : {comboAWJumpButtons, comboDebugMode, comboCIConnection, comboNPXPort, comboOnAirAdvancedRequest,
                           comboProcessPriority, comboRadioClockPort, comboCOMMControl, comboStartupImage})
        onChange(box, &QComboBox::currentIndexChanged);
    onChange(chkSimpleOnAirLock, &QCheckBox::toggled);
    for (uListSettings* list : {ctlGeneralOptions, ctlAudiowallOptions, ctlStationDBOptions, ctlNPXOptions, ctlCIOptions})
        onChange(list, &uListSettings::ValueChanged);
    onChange(ctlComputers, &uComputers::Changed);

    connect(chkAllowCommControl, &QCheckBox::toggled, this, [this](bool on) {
        enableBox(comboCOMMControl, on);
        lblSerialControlNotesDesc->setEnabled(on);
        changed();
    });
    connect(chkStartupMessage, &QCheckBox::toggled, this, [this](bool on) {
        enableBox(txtStartupMessage, on);
        enableBox(comboStartupImage, on);
        changed();
    });
    connect(chkAWRefreshInterval, &QCheckBox::toggled, this, [this](bool on) {
        enableBox(txtAWRefreshInterval, on);
        changed();
    });
    connect(chkAWShowRecentPlays, &QCheckBox::toggled, this, [this](bool on) {
        fraAWRecentPlays->setEnabled(on);
        applyRecentRule();
    });
    connect(optAWRecentDuration, &QRadioButton::toggled, this, [this] { applyRecentRule(); });
    for (QRadioButton* o : {optStartupOpenStationDBNo, optStartupOpenStationDBAsk, optStartupOpenStationDBSpecified})
        connect(o, &QRadioButton::toggled, this, [this] {
            applyStationDBRule();
            changed();
        });
    connect(cmdStationChangeDatabase, &QPushButton::clicked, this, &frmCorvaneSettings::cmdStationChangeDatabase_Click);
    connect(chkNPXDirect, &QCheckBox::toggled, this, [this] {
        applyNPXRule();
        changed();
    });
    for (QRadioButton* o : {optNoOnAirControl, optSimpleOnAirControl, optAdvancedOnAirControl, optAlwaysOnAir})
        connect(o, &QRadioButton::toggled, this, [this] {
            applyOnAirRule();
            changed();
        });
    connect(comboOnAirAdvancedRelease, &QComboBox::currentIndexChanged, this, [this] {
        applyOnAirRule();
        changed();
    });
    connect(chkSimpleOnAirTakeAtLogStart1, &QCheckBox::toggled, this, [this](bool on) {
        chkSimpleOnAirTakeAtLogStart2->setChecked(on);
        changed();
    });
    connect(chkSimpleOnAirTakeAtLogStart2, &QCheckBox::toggled, this, [this](bool on) {
        chkSimpleOnAirTakeAtLogStart1->setChecked(on);
        changed();
    });
    connect(optTimeSync, &QRadioButton::toggled, this, [this] {
        applyTimeSyncRule();
        changed();
    });
    connect(comboTimeSync, &QComboBox::currentIndexChanged, this, [this] {
        applyTimeSyncRule();
        changed();
    });
    connect(cmdTestRadioClock, &QPushButton::clicked, this, &frmCorvaneSettings::cmdTestRadioClock_Click);
    connect(cmdBackupSettings, &QPushButton::clicked, this, [this] {
        BusyGuard busy(mBusy);
        if (!busy.Entered())
            return;
        const QString path = cGeneralFunctions::ExportSettings(true);
        if (!path.isEmpty())
            Ui().MsgBox("The settings required to run Corvane have been exported to '" + path + "'",
                        platform::vbInformation, {});
    });
    connect(cmdProfileManagement, &QPushButton::clicked, this, [this] {
        BusyGuard busy(mBusy);
        if (!busy.Entered())
            return;
        cProfiles().ManageProfiles(CrvCorePaths::ProductKey() + "\\Profiles", nullptr);
        changed();
    });
    connect(cmdSignOnHelper, &QPushButton::clicked, this, &frmCorvaneSettings::cmdSignOnHelper_Click);
    connect(chkCIEnable, &QCheckBox::toggled, this, [this] {
        changed();
        applyMixerRule();
    });
    connect(comboCIType, &QComboBox::currentIndexChanged, this, [this] { applyMixerRule(); });
    connect(comboViewMenuSource, &QComboBox::currentIndexChanged, this, [this] {
        fillViewItemsList();
        changed();
    });
    connect(lvwViewItems, &QTreeWidget::itemSelectionChanged, this, &frmCorvaneSettings::updateViewButtons);
    connect(lvwViewItems, &QTreeWidget::itemDoubleClicked, this, [this] { viewItemEdit(); });
    connect(cmdAddViewItem, &QPushButton::clicked, this, &frmCorvaneSettings::viewItemAdd);
    connect(cmdEditViewItem, &QPushButton::clicked, this, &frmCorvaneSettings::viewItemEdit);
    connect(cmdDeleteViewItem, &QPushButton::clicked, this, &frmCorvaneSettings::viewItemDelete);
    connect(cmdMoveViewItemUp, &QPushButton::clicked, this, [this] { viewItemMove(-1); });
    connect(cmdMoveViewItemDown, &QPushButton::clicked, this, [this] { viewItemMove(1); });
    connect(listTabs, &QListWidget::currentRowChanged, this, &frmCorvaneSettings::updateTabButtons);
    connect(cmdMoveTabUp, &QPushButton::clicked, this, [this] { moveTab(true); });
    connect(cmdMoveTabDown, &QPushButton::clicked, this, [this] { moveTab(false); });
    connect(cmdOk, &QPushButton::clicked, this, &frmCorvaneSettings::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCorvaneSettings::cmdCancel_Click);

    // Number boxes take digits; the address boxes drop what cannot stand in an address.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    for (QLineEdit* box : {txtAWRecentMultiple, txtAWRefreshInterval, txtNPXNextItemsCount, txtOnAirAdvancedReleaseDuration})
        box->setValidator(digits);
    txtNPXAddress->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ ]*"), this));
    txtCIAddress->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ @\\\\/]*"), this));
}

void frmCorvaneSettings::applyRecentRule()
{
    const bool on = chkAWShowRecentPlays->isChecked();
    optAWRecentDuration->setEnabled(on);
    optAWRecentMultiple->setEnabled(on);
    enableBox(mskAWRecentDuration, on && optAWRecentDuration->isChecked());
    enableBox(txtAWRecentMultiple, on && optAWRecentMultiple->isChecked());
    changed();
}

void frmCorvaneSettings::applyStationDBRule()
{
    const bool on = optStartupOpenStationDBSpecified->isChecked() && optStartupOpenStationDBSpecified->isEnabled();
    lblStationDefaultDatabase->setEnabled(on);
    cmdStationChangeDatabase->setEnabled(on);
    stationFileNameChanged();
}

void frmCorvaneSettings::applyNPXRule()
{
    const bool on = chkNPXDirect->isChecked();
    fraNPX->setEnabled(on);
    ctlNPXOptions->setEnabled(on);
}

void frmCorvaneSettings::applyOnAirRule()
{
    const bool simple = optSimpleOnAirControl->isChecked();
    const bool advanced = optAdvancedOnAirControl->isChecked();
    fraOnAirSimple->setEnabled(simple);
    fraOnAirAdvanced->setEnabled(advanced);
    enableBox(txtOnAirAdvancedReleaseDuration, advanced && dataOf(comboOnAirAdvancedRelease) == 0);
}

void frmCorvaneSettings::applyTimeSyncRule()
{
    const bool on = optTimeSync->isChecked();
    enableBox(comboTimeSync, on);
    if (dataOf(comboTimeSync) == 1) {
        enableBox(comboRadioClockPort, on);
        cmdTestRadioClock->setEnabled(on);
    }
}

void frmCorvaneSettings::applyMixerRule()
{
    const bool on = chkCIEnable->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(comboCIType), static_cast<QWidget*>(comboCIConnection),
                       static_cast<QWidget*>(txtCIAddress), static_cast<QWidget*>(ctlCIOptions)})
        w->setEnabled(on);
    const int type = on && comboCIType->currentIndex() >= 0 ? dataOf(comboCIType) : 0;
    if (type == 0 || type == 1) {
        comboCIConnection->show();
        txtCIAddress->hide();
    } else if (type == 2) {
        comboCIConnection->hide();
        txtCIAddress->show();
    }
    changed();
}

void frmCorvaneSettings::SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system)
{
    mPlayoutSystem = std::move(system);
    ctlComputers->SetPlayoutSystem(mPlayoutSystem);
}

void frmCorvaneSettings::ShowAutomaticLogonStatus()
{
    if (vmGeneral::IsWindows64Bit()) {
        lblSignOnHelper->setText(" SignOnHelper cannot be checked on computers running 64 bit versions of Windows.");
        return;
    }
    if (cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, WinlogonKey, "AutoAdminLogon", 0) == 0) {
        lblSignOnHelper->setText("This computer is not configured to automatically Logon to Windows");
        return;
    }
    const QString domain = cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultDomainName");
    const QString user = cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, WinlogonKey, "DefaultUserName");
    lblSignOnHelper->setText("This computer will automatically Logon to Windows as '"
                             + (domain.isEmpty() ? QString() : domain + "\\") + user + "'");
}

namespace {

// Group and item rows of the option lists: key, caption, field, and when they are added.
struct OptionRow {
    const char* group;      // non-empty: a group row
    const char* key;
    const char* caption;
    bool (cCrvCore4Settings::*get)() const = nullptr;
    void (cCrvCore4Settings::*set)(bool) = nullptr;
    int when = 0; // 0 always, 1 with station database settings, 2 with the display group, 3 both
};

#define OPT(key, caption, Field) {"", key, caption, &cCrvCore4Settings::Field, &cCrvCore4Settings::Set##Field}

const std::vector<OptionRow>& generalRows()
{
    static const std::vector<OptionRow> rows = {
        {"STARTUP", "STARTUP", "Corvane startup options:"},
        OPT("Startup.AttemptAutoLogin", "Attempt to Login to the 'Directory' with the Windows(TM) Login Name", StartupAttemptAutoLogin),
        {"LOGIN", "LOGIN", "Login/User options:"},
        OPT("Users.AllowAutoBackups", "Allow this computer to backup the Velmora Contacts and Users Directory", AllowAutoBackups),
        OptionRow(OPT("Users.OnlyLoggedInUsersCanQuit",
                      "If the Log is running, only allow Corvane to be closed if a user is logged in", OnlyLoggedInUsersCanQuit)),
        OPT("Users.AllowUsersToCustomise", "Allow Users to customise Corvane for their Login Name", AllowUsersToCustomise),
        OPT("Users.AllowLoginBySecurityKey", "Allow Users to Login using physical 'Security Keys'", AllowLoginBySecurityKey),
        {"DISPLAY", "DISPLAY", "Display options:"},
        OPT("Display.OptimiseForTouchScreen", "Optimise the display for Touchscreens (i.e. large buttons etc.)",
            DisplayOptimiseForTouchScreen),
        OPT("Display.WideTabButtons", "Use 'Wide' buttons on the main window's Tab strips", DisplayWideTabButtons),
        OPT("Display.DualOnSingleScreen", "Display in 'Dual Screen' mode on a single screen (Widescreen recommended)",
            DisplayDualOnSingleScreen),
        {"AUDIO", "AUDIO", "Audio options:"},
        OPT("Audio.PlayOnPreview", "When clicking 'Preview', start playing the audio immediately", AudioPlayOnPreview),
        {"SOCIAL", "SOCIAL", "Social Media options:"},
        OPT("Social.AllowManualPosts", "Allow users to Post to Social Media (Requires connection to NPX+)", SocialAllowManualPosts),
        {"OTHER", "OTHER", "Other options:"},
        OPT("Other.AllowTCPControl", "Allow Corvane to be controlled/monitored remotely using TCP/IP Connections", AllowTCPControl),
        OPT("Other.DisplayArtistInternetLinks",
            "Display buttons and menu options to view Title/Artist Information on the Internet", DisplayArtistInternetLinks),
        OPT("Other.EnableLegacyKeys", "Enable limited 'Corvane v2' keyboard shortcuts", EnableLegacyKeys),
    };
    return rows;
}

const std::vector<OptionRow>& npxRows()
{
    static const std::vector<OptionRow> rows = {
        {"General", "General", "General Options:"},
        OPT("NPXAllowManualUpdate", "Allow the user to manually update the information", NPXAllowManualUpdate),
        {"SendNow", "SendNow", "Send 'Now Playing' Information for:"},
        OPT("NPXShowAdvertsNow", "Advert Log items", NPXShowAdvertsNow),
        OPT("NPXShowHDItemsNow", "Cart Log items", NPXShowHDItemsNow),
        OPT("NPXShowLinksNow", "Link Log items", NPXShowLinksNow),
        OPT("NPXShowSongsNow", "Song Log items", NPXShowSongsNow),
        OPT("NPXShowVoiceLinksNow", "Voice-Link Log items", NPXShowVoiceLinksNow),
        {"SendNext", "SendNext", "Send 'Next Playing' Information for:"},
        OPT("NPXShowAdvertsNext", "Advert Log items", NPXShowAdvertsNext),
        OPT("NPXShowHDItemsNext", "Cart Log items", NPXShowHDItemsNext),
        OPT("NPXShowLinksNext", "Link Log items", NPXShowLinksNext),
        OPT("NPXShowSongsNext", "Song Log items", NPXShowSongsNext),
        OPT("NPXShowVoiceLinksNext", "Voice-Link Log items", NPXShowVoiceLinksNext),
        {"SendApproachingEnd", "SendApproachingEnd", "Send 'Approaching End' Information for:"},
        OPT("NPXShowAdvertsEnding", "Advert Log items", NPXShowAdvertsEnding),
        OPT("NPXShowHDItemsEnding", "Cart Log items", NPXShowHDItemsEnding),
        OPT("NPXShowLinksEnding", "Link Log items", NPXShowLinksEnding),
        OPT("NPXShowSongsEnding", "Song Log items", NPXShowSongsEnding),
        OPT("NPXShowVoiceLinksEnding", "Voice-Link Log items", NPXShowVoiceLinksEnding),
    };
    return rows;
}

const std::vector<OptionRow>& audiowallRows()
{
    static const std::vector<OptionRow> rows = {
        {"AUDIOWALL", "AUDIOWALL", "Audiowall options:"},
        OPT("Audiowall.AllowDockedICs", "Enable the docked 'Instant Carts' pane", AudiowallAllowDockedICs),
        OPT("Audiowall.AllowDockedPad", "Enable the docked 'Pad' pane", AudiowallAllowDockedPad),
        OPT("Audiowall.DisplayWidePad", "Display the 'Pad' pane in wide-mode", AudiowallDisplayWidePad),
        OPT("Audiowall.SingleClickPlay", "Start carts playing with only a single left mouse click (i.e. Touchscreen)",
            AudiowallSingleClickPlay),
    };
    return rows;
}

const std::vector<OptionRow>& stationRows()
{
    static const std::vector<OptionRow> rows = {
        {"DASHBOARDVIEW", "DASHBOARDVIEW", "Dashboard Display Options:"},
        OPT("Dashboard.UseDashboard", "Show the 'Dashboard' display", UseDashboard),
        OPT("Dashboard.DisplayWaveForm", "Show a 'Peak' waveform for the current item", DashboardDisplayWaveForm),
        {"LOGDISPLAYOPTIONS", "LOGDISPLAYOPTIONS", "Log Display Options:"},
        OPT("LogDisplay.DisplayLogButtonBar", "Display the Log Button Bar above the log (requires 2 monitors)", DisplayLogButtonBar),
        OPT("LogDisplay.DisplayLogInformationPanel", "Display the Information panel next to the log", DisplayLogInformationPanel),
        OPT("LogDisplay.DisplayHourDurationAsGap", "Display the Hour Duration as 'Gap Time' at the bottom of the Log",
            DisplayHourDurationAsGap),
        OPT("LogDisplay.FollowLogWhenNotOnAir", "Automatically scroll the Log to 'now' even when not On-Air", FollowLogWhenNotOnAir),
        {"LIBRARY", "LIBRARY", "Library Display Options:"},
        OPT("Library.ShowSongLinkTypes", "Show Song and Link Type information (if available)", ShowSongLinkTypes),
        OPT("Library.ShowItemRecentHistory", "Show Song and Link Recent history in the Item Details window", ShowItemRecentHistory),
        {"LOGEDITING", "LOGEDITING", "Log-Editing options:"},
        OPT("LogEditing.OnlyAllowEditCurrentHourWhenOnAir", "Only allow the 'Current' hour to be edited if 'On-Air'",
            OnlyAllowEditCurrentHourWhenOnAir),
        {"SEGUEEDITOR", "SEGUEEDITOR", "Segue-Editor options:"},
        OPT("SegueEditor.DisplayWaveFormInSegueEditor", "Display 'Peak' waveforms for each item in the Segue Editor",
            DisplayWaveFormInSegueEditor),
        OPT("SegueEditor.WarnBeforePlayInSegEditMiniMode", "In mini-mode, warn the user before playing carts",
            WarnBeforePlayInSegEditMiniMode),
        OPT("SegueEditor.AlwaysUsePopoutEditor", "Always use the 'Pop-out' Segue Editor", AlwaysUsePopoutEditor),
        OPT("SegueEditor.DisplayInPlayersBar", "Display the Segue Editor in the Players Bar (requires 2 monitors)",
            DisplaySegueEditorInPlayersBar),
        OPT("SegueEditor.DisplayWaveFormInPlayersBar", "Display 'Peak' waveforms for each item in the Players Bar",
            DisplayWaveFormInPlayerSegEditor),
        {"LOGS", "LOGS", "Play Logs and Contacts and Users Directory logging:"},
        OPT("Logs.LogGOPressesInDirectory", "Log 'Go' Presses in the Velmora Directory", LogGOPressesInDirectory),
        OPT("Logs.CreateAdvertRecLogs", "Create Advert Reconciliation Logs when 'On-Air'", CreateAdvertRecLogs),
    };
    return rows;
}

const std::vector<OptionRow>& mixerRows()
{
    static const std::vector<OptionRow> rows = {
        {"DISPLAY", "DISPLAY", "Mixer Channel Display Options:"},
        OPT("MixerShowMicLive", "Show an indicator when Mic-Live Light is on.", MixerShowMicLive),
        OPT("MixerRestorePreviewOnFaderClose", "Change Player to 'Preview Mode' when fader down even if it is in use.",
            MixerRestorePreviewOnFaderClose),
        {"BEHAVIOUR", "BEHAVIOUR", "Mixer Channel Behaviour Options:"},
        OPT("MixerRecueOnButton", "Recue playing items when button pressed (instead of Pause).", MixerRecueOnButton),
        OPT("MixerRecuePreviewOnButton", "Recue playing PREVIEW items when button pressed (instead of Pause)",
            MixerRecuePreviewOnButton),
        {"CONNECTION", "CONNECTION", "Mixer Connection Options:"},
        {"", "UseHandshaking", "Use Hardware handshaking to communicate with the Mixer."},
    };
    return rows;
}
#undef OPT

// Fills a list from its rows; keep decides which keys are added.
void fillList(uListSettings* list, const std::vector<OptionRow>& rows, const cCrvCore4Settings& s,
              const std::function<bool(const QString&)>& keep, const std::function<bool(const QString&)>& extra = {})
{
    list->Clear();
    QString group;
    for (const OptionRow& r : rows) {
        if (!keep(r.key))
            continue;
        if (*r.group) {
            group = r.key;
            list->AddGroup(r.key, r.caption);
        } else {
            const bool value = r.get ? (s.*r.get)() : (extra && extra(r.key));
            list->AddCheckItem(r.key, r.caption, group, value);
        }
    }
    list->Tree()->expandAll();
}

// Writes back the items the list holds; keys it does not hold keep the profile's value.
void readList(const uListSettings* list, const std::vector<OptionRow>& rows, cCrvCore4Settings& s,
              const std::function<bool(const QString&)>& keep = {})
{
    for (const OptionRow& r : rows)
        if (!*r.group && r.set && list->Exists(r.key) && (!keep || keep(r.key)))
            (s.*r.set)(list->Value(r.key));
}

} // namespace

void frmCorvaneSettings::SetSettings(cCrvCore4Settings* settings)
{
    if (!settings)
        return;
    mSettings = settings;
    loadProfile();
}

void frmCorvaneSettings::loadProfile()
{
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();
    fillViewItemsList();
    ctlComputers->LoadDisplay();
    for (QRadioButton* o : {optStartupOpenStationDBNo, optStartupOpenStationDBAsk, optStartupOpenStationDBSpecified})
        o->setEnabled(true);

    const bool display = allow || vmGeneral::IsLibraryPresent("dwmapi");
    fillList(ctlGeneralOptions, generalRows(), s, [&](const QString& key) {
        if (key == "Users.OnlyLoggedInUsersCanQuit")
            return allow;
        if (key == "DISPLAY" || key == "Display.OptimiseForTouchScreen" || key == "Display.WideTabButtons")
            return display;
        if (key == "Display.DualOnSingleScreen")
            return display && allow;
        return true;
    });

    // NPX-Direct
    if (s.NPXAddress().isEmpty()) {
        chkNPXDirect->setChecked(false);
        comboNPXPort->setCurrentIndex(0);
    } else {
        chkNPXDirect->setChecked(true);
        txtNPXAddress->setText(s.NPXAddress());
        // Limited before the step down, so the lowest stored number cannot overflow.
        comboNPXPort->setCurrentIndex(cGeneralFunctions::Clamp(s.NPXPort(), 1, comboNPXPort->count()) - 1);
    }
    applyNPXRule();
    txtNPXNextItemsCount->setText(QString::number(s.NPXShowNextItemsCount()));
    fillList(ctlNPXOptions, npxRows(), s, [](const QString&) { return true; });
    fillList(ctlAudiowallOptions, audiowallRows(), s, [](const QString&) { return true; });

    // Station Database
    fraNoStationDatabaseOptions->setVisible(!allow);
    fraStationDatabaseOptions->setVisible(allow);
    if (allow)
        fillList(ctlStationDBOptions, stationRows(), s, [](const QString&) { return true; });
    else
        ctlStationDBOptions->Clear();

    if (s.AudiowallRefreshInterval() < 1) {
        chkAWRefreshInterval->setChecked(false);
        txtAWRefreshInterval->setText("20");
    } else {
        chkAWRefreshInterval->setChecked(true);
        txtAWRefreshInterval->setText(QString::number(s.AudiowallRefreshInterval()));
    }
    enableBox(txtAWRefreshInterval, chkAWRefreshInterval->isChecked());
    comboAWJumpButtons->setCurrentIndex(comboAWJumpButtons->findData(static_cast<qint32>(s.AudiowallTopJumpType())));
    if (s.AudiowallDisplayRecentPlaysMode() == 1) {
        chkAWShowRecentPlays->setChecked(true);
        optAWRecentMultiple->setChecked(true);
        txtAWRecentMultiple->setText(QString::number(s.AudiowallDisplayRecentPlaysDuration()));
    } else if (s.AudiowallDisplayRecentPlaysMode() == 2) {
        chkAWShowRecentPlays->setChecked(true);
        optAWRecentDuration->setChecked(true);
        const qint32 seconds = s.AudiowallDisplayRecentPlaysDuration();
        if (seconds >= 0 && seconds < 360000)
            mskAWRecentDuration->setText(hms(seconds));
    } else {
        chkAWShowRecentPlays->setChecked(false);
    }
    fraAWRecentPlays->setEnabled(chkAWShowRecentPlays->isChecked());
    applyRecentRule();

    // Main tabs order
    listTabs->clear();
    for (int tab : MainTabsOrderFN::TabsFromOrder(s.MainTabsOrder())) {
        auto* item = new QListWidgetItem(MainTabsOrderFN::Caption(tab), listTabs);
        item->setData(Qt::UserRole, tab);
    }
    listTabs->setCurrentRow(-1);
    updateTabButtons();

    // Time source
    if (s.TimeSourceType() != tstNone) {
        optTimeSync->setChecked(true);
        selectByData(comboTimeSync, s.TimeSourceType());
        if (s.TimeSourceType() == tstGalleonBar) {
            const qint32 port = NumberOf(GetCommandLineParameter(s.TimeSourceConfiguration(), "Port", "=", false, " "));
            comboRadioClockPort->setCurrentIndex(comboRadioClockPort->findData(port));
        }
    } else {
        optNoTimeSync->setChecked(true);
    }
    applyTimeSyncRule();

    // Mixer
    const auto handshaking = [&](const QString&) {
        return NumberOf(GetCommandLineParameterEx(s.MixerConfiguration(), "UseHandshaking", "=", false, " ", true)) != 0;
    };
    fillList(ctlCIOptions, mixerRows(), s, [](const QString&) { return true; }, handshaking);
    if (s.MixerType() != mitNone) {
        chkCIEnable->setChecked(true);
        selectByData(comboCIType, s.MixerType());
        if (s.MixerType() == mitMXA)
            comboCIConnection->setCurrentIndex(comboCIConnection->findData(
                NumberOf(GetCommandLineParameter(s.MixerConfiguration(), "Port", "=", false, " "))));
        else if (s.MixerType() == mitMXB)
            txtCIAddress->setText(GetCommandLineParameterEx(s.MixerConfiguration(), "Address", "=", true, " ", true));
    } else {
        chkCIEnable->setChecked(false);
    }
    applyMixerRule();

    // Start-up message
    if (!s.StartupMessage().isEmpty()) {
        txtStartupMessage->setText(s.StartupMessage());
        chkStartupMessage->setChecked(true);
        comboStartupImage->setCurrentIndex(cGeneralFunctions::Clamp(s.StartupMessageIcon() - 1, 0, comboStartupImage->count() - 1));
    } else {
        chkStartupMessage->setChecked(false);
    }
    enableBox(txtStartupMessage, chkStartupMessage->isChecked());
    enableBox(comboStartupImage, chkStartupMessage->isChecked());

    if (s.AllowCOMMControl() != 0) {
        chkAllowCommControl->setChecked(true);
        comboCOMMControl->setCurrentIndex(comboCOMMControl->findData(static_cast<qint32>(s.AllowCOMMControl())));
    } else {
        chkAllowCommControl->setChecked(false);
        if (comboCOMMControl->count() > 0)
            comboCOMMControl->setCurrentIndex(0);
    }
    enableBox(comboCOMMControl, chkAllowCommControl->isChecked());
    lblSerialControlNotesDesc->setEnabled(chkAllowCommControl->isChecked());

    // On-Air control
    fraNoOnAirControlOptions->setVisible(!allow);
    for (QWidget* w : std::initializer_list<QWidget*>{optNoOnAirControl, optSimpleOnAirControl, optAdvancedOnAirControl,
                                                      optAlwaysOnAir, fraOnAirSimple, fraOnAirAdvanced})
        w->setVisible(allow);
    if (allow) {
        selectByData(comboOnAirAdvancedRelease, s.OnAirControlAdvancedReleaseMode());
        txtOnAirAdvancedReleaseDuration->setText(QString::number(s.OnAirControlAdvancedReleaseDuration()));
        selectByData(comboOnAirAdvancedRequest, s.OnAirControlAdvancedRequestMode());
        chkSimpleOnAirTakeAtLogStart1->setChecked(s.OnAirControlTakeAtLogStart());
        chkSimpleOnAirLock->setChecked(s.OnAirControlSimpleLock());
        switch (s.OnAirControlMode()) {
        case oacNone: optNoOnAirControl->setChecked(true); break;
        case oacSimple: optSimpleOnAirControl->setChecked(true); break;
        case oacAdvanced: optAdvancedOnAirControl->setChecked(true); break;
        case oacAlways: optAlwaysOnAir->setChecked(true); break;
        default: break;
        }
        applyOnAirRule();
    }

    selectByData(comboViewMenuSource, s.ViewMenuSource());

    if (allow) {
        switch (s.StartupOpenStationDatabase()) {
        case osdNo: optStartupOpenStationDBNo->setChecked(true); break;
        case osdAsk: optStartupOpenStationDBAsk->setChecked(true); break;
        case osdSpecified:
            optStartupOpenStationDBSpecified->setChecked(true);
            lblStationDBFileName->setText(s.DefaultStationDatabase());
            break;
        default: break;
        }
    }
    applyStationDBRule();
    comboProcessPriority->setCurrentIndex(comboProcessPriority->findData(static_cast<qint32>(s.ProcessPriority())));

    tbsSettings->setCurrentIndex(0);
    cmdOk->setEnabled(false);
}

void frmCorvaneSettings::showPage(int page)
{
    tbsSettings->setCurrentIndex(page - 1);
}

void frmCorvaneSettings::cmdOk_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    if (!mSettings) {
        Cancelled = true;
        hide();
        return;
    }
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();
    tyPageValues v;
    v.AllowCommControl = chkAllowCommControl->isChecked();
    v.CommControlPort = dataOf(comboCOMMControl);
    v.StartupMessage = chkStartupMessage->isChecked();
    v.StartupMessageText = txtStartupMessage->text();
    v.NPXDirect = chkNPXDirect->isChecked();
    v.NPXAddress = txtNPXAddress->text();
    v.AdvancedOnAir = optAdvancedOnAirControl->isChecked();
    v.ReleaseMode = dataOf(comboOnAirAdvancedRelease);
    v.ReleaseDuration = txtOnAirAdvancedReleaseDuration->text();
    v.StationDBSpecified = optStartupOpenStationDBSpecified->isChecked();
    v.StationDBFileName = lblStationDBFileName->text();
    v.ShowRecentPlays = chkAWShowRecentPlays->isChecked();
    v.RecentByDuration = optAWRecentDuration->isChecked();
    v.RecentMultiple = txtAWRecentMultiple->text();
    v.RecentDuration = mskAWRecentDuration->text();
    v.RefreshInterval = chkAWRefreshInterval->isChecked();
    v.RefreshIntervalText = txtAWRefreshInterval->text();
    v.TimeSync = optTimeSync->isChecked();
    v.TimeSource = dataOf(comboTimeSync);
    v.RadioClockPort = dataOf(comboRadioClockPort);
    v.MixerEnabled = chkCIEnable->isChecked();
    v.MixerType = dataOf(comboCIType);
    v.MixerConnection = dataOf(comboCIConnection);
    v.MixerAddress = txtCIAddress->text();

    auto refuse = [this](const tyRefusal& r) {
        if (r.Page == 0)
            return false;
        showPage(r.Page);
        Ui().MsgBox(r.Message, platform::vbExclamation, {});
        return true;
    };
    if (refuse(Check(v, allow)))
        return;
    if (allow) {
        // The players bar's segue editor needs the double-height player buttons.
        if (ctlStationDBOptions->Value("SegueEditor.DisplayInPlayersBar") && mPlayoutSystem) {
            const auto audio = mPlayoutSystem->PlayoutSystemAudio();
            const auto settings = audio ? audio->AudioSettings() : nullptr;
            if (settings && !settings->PlayerButtonsDoubleHeight()) {
                Ui().MsgBox("Because the option to 'Display the Segue Editor in the Players Bar' has been turned on, the "
                            "Audio Setting to 'Display the Player Buttons in double height' will now also be turned on.",
                            platform::vbInformation, {});
                settings->SetPlayerButtonsDoubleHeight(true);
                if (!settings->SaveProfile(settings->ProfileName())) {
                    showPage(pgStationDatabase);
                    Ui().MsgBox("The settings of the page '" + PageCaption(pgStationDatabase)
                                    + "' could not be saved: the audio settings were not stored. Your changes are still "
                                      "in this window.",
                                platform::vbExclamation, {});
                    return;
                }
            }
        }
        if (v.AdvancedOnAir && v.NPXDirect
            && Ui().MsgBox(BothNPXQuestion(), platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
                   != platform::vbYes)
            return;
    }
    if (refuse(CheckAfterQuestion(v, allow)))
        return;
    if (dataOf(comboProcessPriority) != static_cast<int>(s.ProcessPriority())
        && Ui().MsgBox(PriorityQuestion(lblProcessPriorityDesc->text()),
                       platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
               != platform::vbYes)
        return;
    if (!ctlComputers->Save()) {
        showPage(pgComputers);
        return;
    }
    Ui().SetWaitCursor(true);
    const bool written = writeBack();
    Ui().SetWaitCursor(false);
    if (!written)
        return;
    Cancelled = false;
    hide();
}

bool frmCorvaneSettings::writeBack()
{
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();

    // The one value kept outside the profile goes first, so a failure leaves the profile
    // as it was and the window open with the user's changes.
    if (!CrvCoreGlobals().DebugCommandLine && comboDebugMode->currentIndex() >= 0) {
        cGeneralFunctions::SetDebugMode(dataOf(comboDebugMode));
        if (!cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora", "DebugMode",
                                                  cGeneralFunctions::DebugMode())) {
            showPage(pgAdvanced);
            Ui().MsgBox("The settings of the page '" + PageCaption(pgAdvanced)
                            + "' could not be saved: the debugging level was not stored. Your changes are still in "
                              "this window.",
                        platform::vbExclamation, {});
            return false;
        }
    }

    readList(ctlGeneralOptions, generalRows(), s, [&](const QString& key) {
        return allow || (key != "Display.DualOnSingleScreen" && key != "Users.OnlyLoggedInUsersCanQuit");
    });
    if (allow)
        readList(ctlStationDBOptions, stationRows(), s);
    if (chkNPXDirect->isChecked()) {
        s.SetNPXAddress(txtNPXAddress->text().trimmed());
        s.SetNPXPort(comboNPXPort->currentIndex() + 1);
    } else {
        s.SetNPXAddress("");
        s.SetNPXPort(1);
    }
    s.SetNPXShowNextItemsCount(static_cast<qint16>(cGeneralFunctions::Clamp(NumberOf(txtNPXNextItemsCount->text()), -32768, 32767)));
    readList(ctlNPXOptions, npxRows(), s);
    s.SetAudiowallRefreshInterval(chkAWRefreshInterval->isChecked() ? NumberOf(txtAWRefreshInterval->text()) : 0);
    if (comboAWJumpButtons->currentIndex() >= 0)
        s.SetAudiowallTopJumpType(dataOf(comboAWJumpButtons));
    if (chkAWShowRecentPlays->isChecked() && optAWRecentDuration->isChecked()) {
        s.SetAudiowallDisplayRecentPlaysMode(2);
        s.SetAudiowallDisplayRecentPlaysDuration(
            static_cast<qint32>(cGeneralFunctions::RoundHalfEven(cGeneralFunctions::TimeTextToSeconds(mskAWRecentDuration->text(), 2))));
    } else if (chkAWShowRecentPlays->isChecked()) {
        s.SetAudiowallDisplayRecentPlaysMode(1);
        s.SetAudiowallDisplayRecentPlaysDuration(NumberOf(txtAWRecentMultiple->text()));
    } else {
        s.SetAudiowallDisplayRecentPlaysMode(0);
        s.SetAudiowallDisplayRecentPlaysDuration(0);
    }
    readList(ctlAudiowallOptions, audiowallRows(), s);
    if (optTimeSync->isChecked()) {
        if (dataOf(comboTimeSync) == 1) {
            s.SetTimeSourceType(tstGalleonBar);
            s.SetTimeSourceConfiguration(cGeneralFunctions::SetNamedValue("", "Port", QString::number(dataOf(comboRadioClockPort))));
        }
    } else {
        s.SetTimeSourceType(tstNone);
        s.SetTimeSourceConfiguration("");
    }
    if (chkCIEnable->isChecked()) {
        const int type = dataOf(comboCIType);
        if (type == 1 || type == 2) {
            s.SetMixerType(type);
            QString config;
            if (type == 1) {
                config = cGeneralFunctions::SetNamedValue("", "Port", QString::number(dataOf(comboCIConnection)));
                if (ctlCIOptions->Value("UseHandshaking"))
                    config = cGeneralFunctions::SetNamedValueEx(config, "UseHandshaking", "1", "=", false);
            } else {
                config = cGeneralFunctions::SetNamedValueEx("", "Address", txtCIAddress->text(), "=", true);
            }
            s.SetMixerConfiguration(config);
            readList(ctlCIOptions, mixerRows(), s);
        }
    } else {
        s.SetMixerType(mitNone);
        s.SetMixerConfiguration("");
        s.SetMixerShowMicLive(false);
        s.SetMixerRestorePreviewOnFaderClose(false);
        s.SetMixerRecueOnButton(false);
        s.SetMixerRecuePreviewOnButton(false);
    }
    if (chkStartupMessage->isChecked()) {
        s.SetStartupMessage(txtStartupMessage->text().trimmed());
        s.SetStartupMessageIcon(static_cast<qint16>(comboStartupImage->currentIndex() + 1));
    } else {
        s.SetStartupMessage("");
    }
    s.SetAllowCOMMControl(static_cast<qint16>(chkAllowCommControl->isChecked() ? dataOf(comboCOMMControl) : 0));
    if (comboViewMenuSource->currentIndex() >= 0)
        s.SetViewMenuSource(dataOf(comboViewMenuSource));
    std::vector<int> tabs;
    for (int i = 0; i < listTabs->count(); ++i)
        tabs.push_back(listTabs->item(i)->data(Qt::UserRole).toInt());
    s.SetMainTabsOrder(MainTabsOrderFN::OrderText(tabs));
    if (allow) {
        s.SetOnAirControlSimpleLock(chkSimpleOnAirLock->isChecked());
        s.SetOnAirControlAdvancedReleaseMode(dataOf(comboOnAirAdvancedRelease));
        s.SetOnAirControlAdvancedReleaseDuration(
            static_cast<qint16>(cGeneralFunctions::Clamp(NumberOf(txtOnAirAdvancedReleaseDuration->text()), -32768, 32767)));
        s.SetOnAirControlAdvancedRequestMode(dataOf(comboOnAirAdvancedRequest));
        if (optNoOnAirControl->isChecked()) {
            s.SetOnAirControlMode(oacNone);
        } else if (optAlwaysOnAir->isChecked()) {
            s.SetOnAirControlMode(oacAlways);
        } else if (optSimpleOnAirControl->isChecked()) {
            s.SetOnAirControlMode(oacSimple);
            s.SetOnAirControlTakeAtLogStart(chkSimpleOnAirTakeAtLogStart1->isChecked());
        } else if (optAdvancedOnAirControl->isChecked()) {
            s.SetOnAirControlMode(oacAdvanced);
            s.SetOnAirControlTakeAtLogStart(chkSimpleOnAirTakeAtLogStart2->isChecked());
        }
        if (optStartupOpenStationDBSpecified->isChecked()) {
            s.SetStartupOpenStationDatabase(osdSpecified);
            s.SetDefaultStationDatabase(lblStationDBFileName->text().trimmed());
        } else if (optStartupOpenStationDBAsk->isChecked()) {
            s.SetStartupOpenStationDatabase(osdAsk);
            s.SetDefaultStationDatabase("");
        } else {
            s.SetStartupOpenStationDatabase(osdNo);
        }
    }
    if (comboProcessPriority->currentIndex() >= 0)
        s.SetProcessPriority(dataOf(comboProcessPriority));
    return true;
}

void frmCorvaneSettings::cmdCancel_Click()
{
    Cancelled = true;
    hide();
}

void frmCorvaneSettings::closeEvent(QCloseEvent* e)
{
    // The close box acts as Cancel.
    e->ignore();
    cmdCancel_Click();
}

void frmCorvaneSettings::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier) {
        tbsSettings->setCurrentIndex((tbsSettings->currentIndex() + 1) % tbsSettings->count());
        return;
    }
    if (e->key() == Qt::Key_Backtab && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        tbsSettings->setCurrentIndex((tbsSettings->currentIndex() + tbsSettings->count() - 1) % tbsSettings->count());
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmCorvaneSettings::cmdTestRadioClock_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    if (comboRadioClockPort->currentIndex() < 0) {
        Ui().MsgBox("You must choose a valid Com Port", platform::vbExclamation, {});
        return;
    }
    Ui().SetWaitCursor(true);
    frmRadioClockTester tester(this);
    tester.SetPort(static_cast<qint16>(dataOf(comboRadioClockPort)));
    DialogPresenter::Present(tester, true);
}

void frmCorvaneSettings::cmdSignOnHelper_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    if (!vmGeneral::LaunchSignOnHelper2()) {
        frmSignOnHelper helper(this);
        helper.chkShowAgain->hide();
        DialogPresenter::Present(helper, true);
    }
    ShowAutomaticLogonStatus();
    changed();
}

void frmCorvaneSettings::cmdStationChangeDatabase_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || !mPlayoutSystem)
        return;
    const auto list = mPlayoutSystem->NewStationDatabaseList();
    if (!list)
        return;
    const QString chosen = list->ChooseDatabase(IStationDatabaseLocator::KindStation,
                                                mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                                mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), true, QString());
    if (!chosen.isEmpty()) {
        lblStationDBFileName->setText(QString());
        lblStationDBFileName->setText(chosen);
        stationFileNameChanged();
    }
}

void frmCorvaneSettings::stationFileNameChanged()
{
    const QString name = lblStationDBFileName->text().trimmed();
    if (name.isEmpty() || !mPlayoutSystem) {
        lblStationDefaultDatabase->setText(QString());
    } else {
        const auto list = mPlayoutSystem->NewStationDatabaseList();
        const auto locator = list ? list->Locator() : nullptr;
        const auto info = locator ? locator->FindDatabase(mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                                          mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), name)
                                  : nullptr;
        lblStationDefaultDatabase->setText(info ? " " + info->Description() : QString("?"));
    }
    if (mSettings && lblStationDBFileName->text() != mSettings->DefaultStationDatabase())
        changed();
}

QString frmCorvaneSettings::viewFolder() const
{
    return mViewFolder;
}

void frmCorvaneSettings::fillViewItemsList()
{
    const int selected = lvwViewItems->currentItem() ? lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) : -1;
    lvwViewItems->clear();
    if (!mPlayoutSystem) {
        lvwViewItems->setEnabled(false);
        updateViewButtons();
        return;
    }
    lvwViewItems->setEnabled(true);
    mViewFolder = dataOf(comboViewMenuSource) == vmsLocal ? CrvCoreGlobals().gProfileFolder
                                                          : mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain).trimmed();
    const tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    for (size_t i = 1; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(lvwViewItems);
        const tyViewItemInfo& item = items[i];
        row->setText(0, item.ViewType == vitLocation ? item.ViewName
                        : item.ViewType == vitSeparator ? QString("(Separating Line)")
                                                        : QString());
        row->setText(1, item.ViewType == vitSeparator ? QString("n/a") : item.Location);
    }
    if (selected >= 0 && selected < lvwViewItems->topLevelItemCount())
        lvwViewItems->setCurrentItem(lvwViewItems->topLevelItem(selected));
    updateViewButtons();
}

void frmCorvaneSettings::updateViewButtons()
{
    const bool editable =
        mPlayoutSystem && cFileFunctions::FolderExists(mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain));
    QTreeWidgetItem* current = lvwViewItems->selectedItems().isEmpty() ? nullptr : lvwViewItems->currentItem();
    const int i = current ? lvwViewItems->indexOfTopLevelItem(current) : -1;
    const int n = lvwViewItems->topLevelItemCount();
    cmdAddViewItem->setEnabled(editable);
    cmdEditViewItem->setEnabled(editable && i >= 0);
    cmdDeleteViewItem->setEnabled(editable && i >= 0);
    cmdMoveViewItemDown->setEnabled(editable && i >= 0 && i < n - 1);
    cmdMoveViewItemUp->setEnabled(editable && i > 0);
}

namespace {

// The editor, shown modally; its item, or one of type vitNone when cancelled.
tyViewItemInfo editViewItem(QWidget* owner, const tyViewItemInfo& item)
{
    frmViewItemDetails editor(owner);
    editor.SetViewItemInfo(item);
    DialogPresenter::Present(editor, true);
    return editor.ViewItemInfo();
}

} // namespace

void frmCorvaneSettings::viewItemAdd()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    const tyViewItemInfo item = editViewItem(this, {vitLocation, QString(), "http://"});
    if (item.ViewType == vitNone)
        return;
    CorvaneCore4::AddViewItem(mViewFolder, item);
    fillViewItemsList();
    changed();
}

void frmCorvaneSettings::viewItemEdit()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || lvwViewItems->selectedItems().isEmpty())
        return;
    const int i = lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) + 1;
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    if (items.size() < 2 || i >= static_cast<int>(items.size()))
        return;
    const tyViewItemInfo item = editViewItem(this, items[static_cast<size_t>(i)]);
    if (item.ViewType == vitNone)
        return;
    items[static_cast<size_t>(i)] = item;
    if (CorvaneCore4::SaveViewItems(mViewFolder, items))
        fillViewItemsList();
    changed();
}

void frmCorvaneSettings::viewItemDelete()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || lvwViewItems->selectedItems().isEmpty())
        return;
    if (Ui().MsgBox("Are you sure you want to delete this View Item?",
                    platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
        != platform::vbYes)
        return;
    const int i = lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) + 1;
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    if (!items.empty() && i < static_cast<int>(items.size())) {
        items.erase(items.begin() + i);
        CorvaneCore4::SaveViewItems(mViewFolder, items);
        changed();
    }
    fillViewItemsList();
}

void frmCorvaneSettings::viewItemMove(int delta)
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || lvwViewItems->selectedItems().isEmpty())
        return;
    const int i = lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) + 1;
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    const int j = i + delta;
    if (!items.empty() && j >= 1 && j < static_cast<int>(items.size()) && i < static_cast<int>(items.size())) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        CorvaneCore4::SaveViewItems(mViewFolder, items);
        fillViewItemsList();
        lvwViewItems->setCurrentItem(lvwViewItems->topLevelItem(j - 1));
    } else {
        fillViewItemsList();
    }
    updateViewButtons();
    changed();
}

void frmCorvaneSettings::updateTabButtons()
{
    const int n = listTabs->count();
    const int i = listTabs->currentRow();
    cmdMoveTabDown->setEnabled(MainTabsOrderFN::CanMoveDown(n, i));
    cmdMoveTabUp->setEnabled(MainTabsOrderFN::CanMoveUp(n, i));
}

void frmCorvaneSettings::moveTab(bool up)
{
    std::vector<int> tabs;
    for (int i = 0; i < listTabs->count(); ++i)
        tabs.push_back(listTabs->item(i)->data(Qt::UserRole).toInt());
    int selected = listTabs->currentRow();
    QString refusal;
    const auto result = up ? MainTabsOrderFN::MoveUp(tabs, selected, refusal)
                           : MainTabsOrderFN::MoveDown(tabs, selected, refusal);
    if (result == MainTabsOrderFN::mrRefused) {
        Ui().MsgBox(refusal, platform::vbExclamation, {});
        return;
    }
    if (result != MainTabsOrderFN::mrMoved)
        return;
    listTabs->clear();
    for (int tab : tabs) {
        auto* item = new QListWidgetItem(MainTabsOrderFN::Caption(tab), listTabs);
        item->setData(Qt::UserRole, tab);
    }
    listTabs->setCurrentRow(selected);
    updateTabButtons();
    changed();
}
