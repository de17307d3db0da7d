/*
 * Runs the playout settings window: it builds nine pages of controls, fills them from a
 * cCrvCore4Settings object and copies them back when OK has passed its checks. The constructor
 * builds the controls, wires their rules and fills the fixed lists; SetPlayoutSystem then has to
 * come before SetSettings, which loads the profile at once. User changes reach changed(), which
 * enables OK, and small apply...Rule methods grey the controls that depend on a switch. OK changes
 * the profile object in memory and does not save the profile itself. Edits to the Views go
 * straight to their folder, so Cancel does not undo them.
 */
#include "core/settings/frmCorvaneSettings.h"

#include "services/modCommandLine.h"
#include "services/modWindowHelpers.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/profiles/cProfiles.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/CorvaneCore4.h"
#include "core/settings/CorvaneSettingsFN.h"
#include "core/settings/CrvCoreGlobals.h"
#include "core/settings/MainTabsOrderFN.h"
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmCorvaneSettingsLayout.h"
#include "core/settings/frmRadioClockTester.h"
#include "core/settings/frmSignOnHelper.h"
#include "core/settings/frmViewItemDetails.h"
#include "core/settings/uComputers.h"
#include "core/settings/vmGeneral.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/stationdb/IStationDatabaseList.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

using namespace CorvaneSettingsFN;
using platform::Ui;

namespace {

// Path below HKEY_LOCAL_MACHINE; the root is passed separately by the reads in
// ShowAutomaticLogonStatus.
constexpr const char* WinlogonKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";

// Selects the first entry whose item data equals value; false (selection kept) when none.
bool selectByData(QComboBox* box, qint32 value)
{
    // A stored value without an entry thus leaves the earlier choice standing. The other form used
    // in loadProfile, setCurrentIndex(findData(...)), clears the selection instead, so the two are
    // not interchangeable.
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
    return i >= 0;
}

// Gives the number behind the selected entry, or -1 when nothing is selected, so a missing choice
// differs from an entry whose number is 0. The NPX port and startup image boxes carry no item
// data; for those the index is used instead.
int dataOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

// A box (text, combo or masked) enabled on the window colour, or disabled on the button face.
void enableBox(QWidget* box, bool on)
{
    EnableControl(box, on);
}

QString hms(qint32 seconds)
{
    // For 3725 seconds: 3725 / 3600 = 1, 3725 / 60 % 60 = 62 % 60 = 2 and 3725 % 60 = 5, giving
    // 01:02:05. The width of two pads but does not cut, so 360000 would give 100:00:00, one digit
    // too many for the masked box.
    return QString("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

// The mixer's picture on its page: a plate in the renderer's colours bearing the name.
QPixmap mixerPicture(const QString& name, const cGraphicsRenderer& renderer)
{
    const QSize size(Twips::ToPixelsX(2100), Twips::ToPixelsY(900));
    QPixmap picture(size);
    // Transparent first, so the corners outside the rounded plate let the page show through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(renderer.LightColour()))));
    const QColor text = cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(renderer.TextColour())));
    painter.setPen(QPen(text, 2));
    // The pen is 2 wide and straddles the outline, so the rectangle is drawn 2 in from each edge;
    // without that the border would be cut off at the edge of the picture.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2, 2, -2, -2), 8, 8);
    QFont f = painter.font();
    f.setBold(true);
    f.setPointSize(16);
    painter.setFont(f);
    painter.drawText(picture.rect(), Qt::AlignCenter, name);
    return picture;
}

// A handler that runs while another of the window's handlers is busy is turned away.
class BusyGuard {
public:
    // mEntered is taken from the flag before the body sets it, so the first guard gets in and a
    // second one on the same flag does not. The refused guard must not clear the flag in its
    // destructor, or the outer handler would lose its protection halfway through.
    explicit BusyGuard(bool& busy) : mBusy(busy), mEntered(!busy) { busy = true; }
    ~BusyGuard()
    {
        if (mEntered)
            mBusy = false;
    }
    bool Entered() const { return mEntered; }

private:
    // A reference to the window's own flag, so the guard has to be a local object that ends before
    // the window does.
    bool& mBusy;
    bool mEntered;
};

// Offers the window every key pressed in it before the control with the focus, which might
// take it for its own (a combo box takes Ctrl+Tab as a search).
class WindowKeysFirst : public QObject {
public:
    // Takes the window as QObject parent, so the filter is deleted with it and Qt then drops it
    // from the application. take returns true for a key it has used up.
    WindowKeysFirst(QWidget* window, std::function<bool(const QKeyEvent&)> take)
        : QObject(window), mWindow(window), mTake(std::move(take))
    {
        // Installed on the application because Qt sends a key to the control with the focus first;
        // a filter on the window alone would see just the keys that control passes on.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sees the events of the whole application, including those of objects that are
        // not widgets, such as the native window object a key goes through first. The type test
        // must come before the cast below.
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // isAncestorOf stops at window borders, so keys pressed in a dialog opened over this one
        // are left to that dialog. Returning true ends delivery of the key. A key that a control
        // ignores travels up to its parents and arrives here again, so mTake may be asked more
        // than once for one press.
        return (w == mWindow || mWindow->isAncestorOf(w)) && mTake(*static_cast<QKeyEvent*>(e));
    }

private:
    QWidget* mWindow;
    std::function<bool(const QKeyEvent&)> mTake;
};

} // namespace

// Controls come first, then the rules, then the lists. Because the rules are already connected,
// filling the lists runs handlers such as fillViewItemsList while there is no playout system and
// no profile, so handlers must cope with both being null.
frmCorvaneSettings::frmCorvaneSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCorvaneSettings");
    setWindowTitle("Corvane Playout Settings");
    buildControls();
    wireRules();
    // Not kept in a member: the window owns it as its QObject parent.
    new WindowKeysFirst(this, [this](const QKeyEvent& e) { return stepPages(e); });

    // Fixed lists.
    Cancelled = false;
    comboStartupImage->addItems({"Exclamation Mark", "Error Red Cross", "Noise Hazard"});
    comboStartupImage->setCurrentIndex(0);
    comboAWJumpButtons->addItem("Local Jumps", 1);
    comboAWJumpButtons->addItem("Personal Jumps", 2);
    comboAWJumpButtons->addItem("Shared Jumps", 3);
    comboAWJumpButtons->setCurrentIndex(-1);
    const QList<qint32> ports = vmGeneral::GetComPortList();
    // All three boxes list the same ports, with the port number as item data, so dataOf returns
    // the port and not the row. On a computer without ports they stay empty and dataOf returns -1.
    for (QComboBox* box : {comboCOMMControl, comboRadioClockPort, comboCIConnection}) {
        for (qint32 n : ports)
            box->addItem("Com Port " + QString::number(n), n);
        if (box->count() > 0)
            box->setCurrentIndex(0);
    }
    // These entries have no item data; the port number is the index plus one. Port 5 sits at index
    // 4, and loadProfile and writeBack convert on that basis, so the list must start at 1 and have
    // no gaps.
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
    // The item data is the number writeBack stores as the mixer type. It also decides there
    // whether a port (1) or an address (2) goes into the mixer configuration.
    comboCIType->addItem("Velmora MXA", 1);
    comboCIType->addItem("Velmora MXB", 2);
    comboCIType->setCurrentIndex(0);
    // The numbers behind these entries do not rise with the priority, so an entry is found by its
    // data, as with 32 for Normal Priority below, and not by position or comparison.
    comboProcessPriority->addItem("Below Normal Priority", 16384);
    comboProcessPriority->addItem("Normal Priority", 32);
    comboProcessPriority->addItem("Above Normal Priority", 32768);
    comboProcessPriority->addItem("High Priority", 128);
    selectByData(comboProcessPriority, 32);
    comboDebugMode->addItem("No debugging information will be generated", 0);
    comboDebugMode->addItem("Create 'Normal' amounts of debugging information", 5);
    comboDebugMode->addItem("Create 'Maximum' amounts of debugging information", 10);
    // A level other than 0, 5 or 10 has no entry and leaves the box empty; writeBack then leaves
    // the stored level alone.
    comboDebugMode->setCurrentIndex(comboDebugMode->findData(cGeneralFunctions::DebugMode()));
    // A level given on the command line cannot be changed here. writeBack tests the same flag, so
    // the disabled box is not written to the registry either.
    const bool fromCommandLine = CrvCoreGlobals().DebugCommandLine;
    enableBox(comboDebugMode, !fromCommandLine);
    lblDebugModeDesc->setEnabled(!fromCommandLine);
    ShowAutomaticLogonStatus();
    // Starting texts for the two ways of timing recent plays. A profile fills just the box of its
    // own mode, so the other one keeps this text, ready for a user who switches over.
    mskAWRecentDuration->setText("00:30:00");
    txtAWRecentMultiple->setText("10");
    // Must stay last: filling the boxes above has called changed() and enabled the button,
    // although the user has edited nothing.
    cmdOk->setEnabled(false);
}

frmCorvaneSettings::~frmCorvaneSettings() = default;

// Builds the pages in the order in which showPage counts them, General Options being 1 and
// Intelligent Int. being 9. Adding or moving a page shifts the numbers behind it, which the checks
// and the error messages rely on. No signal is connected yet, so setting a control here runs no
// rule.
void frmCorvaneSettings::buildControls()
{
    using namespace frmCorvaneSettingsLayout;
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(InnerHeight));
    const auto renderer = mRenderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    tbsSettings = DialogLook::Make<QTabWidget>(this, "tbsSettings");
    // The tab widget takes ownership of the page. The lambda holds references to locals, which is
    // sound because it is called only within this method.
    auto page = [this, &renderer](const QString& caption, const char* name) {
        auto* w = new QWidget;
        w->setObjectName(name);
        DialogLook::Fill(w, renderer->MainColour(), renderer->TextColour());
        tbsSettings->addTab(w, caption);
        return w;
    };
    auto frame = [](QWidget* parent, const char* name, const QString& caption = QString()) {
        return DialogLook::Make<QGroupBox>(parent, name, caption);
    };
    auto label = [](QWidget* parent, const char* name, const QString& text, bool wrap = false) {
        auto* l = DialogLook::Make<QLabel>(parent, name, text);
        l->setWordWrap(wrap);
        return l;
    };
    auto button = [&renderer](QWidget* parent, const char* name, const QString& caption) {
        auto* b = DialogLook::Make<uHoverButton>(parent, name);
        b->SetCaption(caption);
        DialogLook::SkinButton(b, *renderer);
        return b;
    };
    // These buttons have no caption, so the tooltip is the one text that tells the user what they
    // do. The icons come from the current Qt style.
    auto pictureButton = [this, &button](QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        uHoverButton* b = button(parent, name, QString());
        b->SetPicture(style()->standardIcon(icon).pixmap(16, 16));
        b->setToolTip(tip);
        return b;
    };

    // 1 General Options
    QWidget* p = page("General Options", "picGeneral");
    QGroupBox* fraOptions = frame(p, "fraOptions", "Options");
    ctlGeneralOptions = DialogLook::Make<uListSettings>(fraOptions, "ctlGeneralOptions");
    chkStartupMessage = DialogLook::Make<QCheckBox>(fraOptions, "chkStartupMessage", "When starting Corvane, display:");
    txtStartupMessage = DialogLook::Make<QLineEdit>(fraOptions, "txtStartupMessage");
    comboStartupImage = DialogLook::Make<QComboBox>(fraOptions, "comboStartupImage");
    chkAllowCommControl = DialogLook::Make<QCheckBox>(fraOptions, "chkAllowCommControl", "Recieve Serial Macro Commands via:");
    comboCOMMControl = DialogLook::Make<QComboBox>(fraOptions, "comboCOMMControl");
    lblSerialControlNotesDesc = label(fraOptions, "lblSerialControlNotesDesc", "(Also used by 'Serial' Keyboards)");
    DialogLook::Place(p, GeneralPage);
    DialogLook::Place(fraOptions, Options);

    // 2 Audiowall
    p = page("Audiowall", "picAudiowall");
    QGroupBox* fraAW = frame(p, "fraAudiowallOptions", "Options");
    ctlAudiowallOptions = DialogLook::Make<uListSettings>(fraAW, "ctlAudiowallOptions");
    QGroupBox* fraOther = frame(p, "fraAudiowallOtherSettings", "Other Settings:");
    label(fraOther, "lblAWJumpsDesc", "Jump Buttons to Display:");
    comboAWJumpButtons = DialogLook::Make<QComboBox>(fraOther, "comboAWJumpButtons");
    chkAWRefreshInterval = DialogLook::Make<QCheckBox>(fraOther, "chkAWRefreshInterval", "Refresh the Audiowall display every:");
    txtAWRefreshInterval = DialogLook::Make<QLineEdit>(fraOther, "txtAWRefreshInterval");
    label(fraOther, "lblAWRefreshIntervalSecs", "seconds");
    chkAWShowRecentPlays =
        DialogLook::Make<QCheckBox>(p, "chkAWShowRecentPlays", "Display an icon on Carts that have been played recently");
    fraAWRecentPlays = frame(p, "fraAWRecentPlays");
    // The two timing buttons share this frame as parent, which makes Qt treat them as exclusive.
    // wireRules can therefore watch the first one alone: choosing either changes its state.
    optAWRecentDuration = DialogLook::Make<QRadioButton>(fraAWRecentPlays, "optAWRecentDuration", "for");
    mskAWRecentDuration = DialogLook::Make<QLineEdit>(fraAWRecentPlays, "mskAWRecentDuration");
    // The mask allows two digits for each part, which is why loadProfile shows a stored time only
    // below 360000 seconds, that is 100 hours.
    mskAWRecentDuration->setInputMask("99:99:99");
    lblAWRecentDuration = label(fraAWRecentPlays, "lblAWRecentDuration", "(hh:mm:ss)");
    optAWRecentMultiple =
        DialogLook::Make<QRadioButton>(fraAWRecentPlays, "optAWRecentMultiple", "until it could have been played all the way through");
    txtAWRecentMultiple = DialogLook::Make<QLineEdit>(fraAWRecentPlays, "txtAWRecentMultiple");
    lblAWRecentMultiple = label(fraAWRecentPlays, "lblAWRecentMultiple", "times");
    optAWRecentDuration->setChecked(true);
    DialogLook::Place(p, AudiowallPage);
    DialogLook::Place(fraAW, AudiowallOptions);
    DialogLook::Place(fraOther, AudiowallOtherSettings);
    DialogLook::Place(fraAWRecentPlays, AWRecentPlays);

    // 3 Station Database
    p = page("Station Database", "picStationDatabase");
    fraStationDatabaseholder = DialogLook::Make<QWidget>(p, "fraStationDatabaseholder");
    QWidget* holder = fraStationDatabaseholder;
    fraStationDatabaseOptions = frame(holder, "fraStationDatabaseOptions", "Station Database Options:");
    ctlStationDBOptions = DialogLook::Make<uListSettings>(fraStationDatabaseOptions, "ctlStationDBOptions");
    optStartupOpenStationDBNo =
        DialogLook::Make<QRadioButton>(holder, "optStartupOpenStationDBNo", "Do not open a Station Database when loading Corvane");
    optStartupOpenStationDBAsk =
        DialogLook::Make<QRadioButton>(holder, "optStartupOpenStationDBAsk", "Ask for which Station Database to open when loading Corvane");
    optStartupOpenStationDBSpecified =
        DialogLook::Make<QRadioButton>(holder, "optStartupOpenStationDBSpecified", "Always open this Station Database at startup:");
    fraStationDatabase = frame(holder, "fraStationDatabase");
    cmdStationChangeDatabase = button(fraStationDatabase, "cmdStationChangeDatabase", "&Change");
    lblStationDBFileName = label(fraStationDatabase, "lblStationDBFileName", QString());
    lblStationDefaultDatabase = label(fraStationDatabase, "lblStationDefaultDatabase", QString());
    // Over everything else of the holder when the profile offers no station settings.
    fraNoStationDatabaseOptions = frame(holder, "fraNoStationDatabaseOptions", "Options:");
    label(fraNoStationDatabaseOptions, "lblNoStationDBOptionsDesc", "There are Station Options available for this application.");
    // Given a background of its own, so that the controls beneath do not show through when
    // loadProfile raises the notice over them.
    DialogLook::Fill(fraNoStationDatabaseOptions, renderer->MainColour(), renderer->TextColour());
    fraNoStationDatabaseOptions->hide();
    DialogLook::Place(p, StationDatabasePage);
    DialogLook::Place(holder, StationDatabaseHolder);
    DialogLook::Place(fraNoStationDatabaseOptions, NoStationDatabaseOptions);
    DialogLook::Place(fraStationDatabaseOptions, StationDatabaseOptions);
    DialogLook::Place(fraStationDatabase, StationDatabase);

    // 4 NPX-Direct
    p = page("NPX-Direct", "picNPX");
    chkNPXDirect = DialogLook::Make<QCheckBox>(p, "chkNPXDirect", "Send \"Now Playing Information\" directly to NPX / Castmill Encoder:");
    fraNPX = frame(p, "fraNPX");
    lblNPXAddressDesc = label(fraNPX, "lblNPXAddressDesc", "Computer Name/TCP-IP Address:");
    txtNPXAddress = DialogLook::Make<QLineEdit>(fraNPX, "txtNPXAddress");
    lblNPXPortDesc = label(fraNPX, "lblNPXPortDesc", "Connect using:");
    comboNPXPort = DialogLook::Make<QComboBox>(fraNPX, "comboNPXPort");
    lblNPXNextItemsCountDesc = label(fraNPX, "lblNPXNextItemsCountDesc", "Number \"Next\" items to send:");
    txtNPXNextItemsCount = DialogLook::Make<QLineEdit>(fraNPX, "txtNPXNextItemsCount");
    lblNPXOptionsDesc = label(fraNPX, "lblNPXOptionsDesc", "Other Options:");
    ctlNPXOptions = DialogLook::Make<uListSettings>(fraNPX, "ctlNPXOptions");
    lblNPXNoteDesc = label(fraNPX, "lblNPXNoteDesc",
                           "Note: If you are using NPX or Castmill Encoder for Advanced \"On-Air Control\", then you "
                           "would usually turn off this feature, and use the Settings in Station Database Settings "
                           "instead.",
                           true);
    lblNPXNoteDesc2 = label(fraNPX, "lblNPXNoteDesc2", BothNPXNote(), true);
    DialogLook::Place(p, NPXPage);
    DialogLook::Place(fraNPX, NPX);

    // 5 Tabs / 'View' Menu
    p = page("Tabs / 'View' Menu", "picViewMenu");
    QGroupBox* fraViewMenu = frame(p, "fraViewMenu", "'View' menu Options:");
    label(fraViewMenu, "lblViewOptionsSourceDesc", "Source:");
    comboViewMenuSource = DialogLook::Make<QComboBox>(fraViewMenu, "comboViewMenuSource");
    label(fraViewMenu, "lblViewsDesc", "Views:");
    lvwViewItems = DialogLook::Make<QTreeWidget>(fraViewMenu, "lvwViewItems");
    lvwViewItems->setRootIsDecorated(false);
    lvwViewItems->setColumnCount(2);
    lvwViewItems->setHeaderLabels({"Name", "Location"});
    lvwViewItems->headerItem()->setData(0, Qt::UserRole, QString("NAME"));
    lvwViewItems->headerItem()->setData(1, Qt::UserRole, QString("LOCATION"));
    cmdAddViewItem = pictureButton(fraViewMenu, "cmdAddViewItem", QStyle::SP_FileDialogNewFolder, "Add a new View");
    cmdEditViewItem = pictureButton(fraViewMenu, "cmdEditViewItem", QStyle::SP_FileDialogDetailedView, "Edit the selected View");
    cmdDeleteViewItem = pictureButton(fraViewMenu, "cmdDeleteViewItem", QStyle::SP_TrashIcon, "Delete the selected View");
    cmdMoveViewItemUp = pictureButton(fraViewMenu, "cmdMoveViewItemUp", QStyle::SP_ArrowUp, "Move the selected Item up the list");
    cmdMoveViewItemDown =
        pictureButton(fraViewMenu, "cmdMoveViewItemDown", QStyle::SP_ArrowDown, "Move the selected Item down the list");
    QGroupBox* fraTabs = frame(p, "fraTabOrdering", "Main Corvane Tab Order");
    label(fraTabs, "lblTabsDesc", "Tabs:");
    listTabs = DialogLook::Make<QListWidget>(fraTabs, "listTabs");
    cmdMoveTabUp = pictureButton(fraTabs, "cmdMoveTabUp", QStyle::SP_ArrowUp, "Move the selected Item up the list");
    cmdMoveTabDown = pictureButton(fraTabs, "cmdMoveTabDown", QStyle::SP_ArrowDown, "Move the selected Item down the list");
    label(fraTabs, "lblTabsNotesDesc",
          "Note: FluvoEdit will always appear at the bottom of the left tabs, and on a Dual Screen the Log will always "
          "be shown on the right display.",
          true)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DialogLook::Place(p, ViewMenuPage);
    DialogLook::Place(fraViewMenu, ViewMenu);
    DialogLook::Place(fraTabs, TabOrdering);
    // Location keeps its width; Name takes what the list leaves.
    lvwViewItems->header()->setStretchLastSection(false);
    lvwViewItems->setColumnWidth(1, Twips::ToPixelsX(ViewLocationColumn));
    // Worked out after Place, since it depends on the width the list was given there.
    lvwViewItems->setColumnWidth(0, Twips::ToPixelsX(ViewNameColumn(Twips::FromPixelsX(lvwViewItems->width()))));

    // 6 'On-Air' Control
    p = page("'On-Air' Control", "picOnAir");
    fraOnAirHolder = frame(p, "fraOnAirHolder", "On-Air Control Options:");
    QWidget* oh = fraOnAirHolder;
    // The four on-air buttons all have the holder as parent, not the frames that belong to them,
    // so Qt keeps them exclusive. Moving one into its frame would let two modes be checked at
    // once.
    optNoOnAirControl = DialogLook::Make<QRadioButton>(oh, "optNoOnAirControl", "This computer will never be 'On-Air'");
    optSimpleOnAirControl = DialogLook::Make<QRadioButton>(oh, "optSimpleOnAirControl", "Use Simple 'On-Air' Control");
    fraOnAirSimple = frame(oh, "fraOnAirSimple");
    chkSimpleOnAirLock = DialogLook::Make<QCheckBox>(
        fraOnAirSimple, "chkSimpleOnAirLock", "'Lock' the 'On-Air' Control so it cannot be taken without this one releasing it first");
    chkSimpleOnAirTakeAtLogStart1 =
        DialogLook::Make<QCheckBox>(fraOnAirSimple, "chkSimpleOnAirTakeAtLogStart1", "Take Control when starting the scheduled Log");
    optAdvancedOnAirControl = DialogLook::Make<QRadioButton>(oh, "optAdvancedOnAirControl", "Use Advanced 'On-Air' Control");
    fraOnAirAdvanced = frame(oh, "fraOnAirAdvanced");
    QWidget* oa = fraOnAirAdvanced;
    // These labels need no members, because applyOnAirRule finds every label of the frame through
    // findChildren. A label added here is greyed along with them.
    label(oa, "lblOnAirAdvancedNeedsControlDesc", "When this computer needs control:");
    label(oa, "lblOnAirAdvancedRequestDesc", "this computer should:");
    comboOnAirAdvancedRequest = DialogLook::Make<QComboBox>(oa, "comboOnAirAdvancedRequest");
    label(oa, "lblOnAirAdvancedWhenHasControlDesc", "When this computer has control:");
    label(oa, "lblOnAirAdvancedReleaseDesc", "and another computer requests control:");
    comboOnAirAdvancedRelease = DialogLook::Make<QComboBox>(oa, "comboOnAirAdvancedRelease");
    label(oa, "lblOnAirAdvancedReleaseTimeoutDesc", "Number of secs to wait before releasing:");
    txtOnAirAdvancedReleaseDuration = DialogLook::Make<QLineEdit>(oa, "txtOnAirAdvancedReleaseDuration");
    chkSimpleOnAirTakeAtLogStart2 =
        DialogLook::Make<QCheckBox>(oa, "chkSimpleOnAirTakeAtLogStart2", "Take Control when starting the scheduled Log");
    label(oa, "lblOnAirAdvancedNotes", BothNPXNote(), true)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    optAlwaysOnAir = DialogLook::Make<QRadioButton>(oh, "optAlwaysOnAir", "Always assume that this computer is 'On-Air'");
    // Over everything else of the holder when the profile offers no on-air settings.
    fraNoOnAirControlOptions = frame(oh, "fraNoOnAirControlOptions", "Options:");
    label(fraNoOnAirControlOptions, "Label1", "There are On-Air Control Options available for this application.");
    DialogLook::Fill(fraNoOnAirControlOptions, renderer->MainColour(), renderer->TextColour());
    fraNoOnAirControlOptions->hide();
    DialogLook::Place(p, OnAirPage);
    DialogLook::Place(oh, OnAirHolder);
    DialogLook::Place(fraNoOnAirControlOptions, NoOnAirControlOptions);
    DialogLook::Place(fraOnAirSimple, OnAirSimple);
    DialogLook::Place(oa, OnAirAdvanced);

    // 7 Computers
    p = page("Computers", "picComputers");
    ctlComputers = DialogLook::Make<uComputers>(p, "ctlComputers");
    DialogLook::Place(p, ComputersPage);

    // 8 Advanced
    p = page("Advanced", "picAdvanced");
    QGroupBox* fraGlobal =
        frame(p, "fraGlobalSettings", "Global Settings (Not profile specific, and may also apply to other Velmora Products):");
    lblDebugModeDesc = label(fraGlobal, "lblDebugModeDesc", "Debugging Level:");
    comboDebugMode = DialogLook::Make<QComboBox>(fraGlobal, "comboDebugMode");
    label(fraGlobal, "lblBackupSettingsDesc", "Take a backup of all settings:");
    cmdBackupSettings = button(fraGlobal, "cmdBackupSettings", "Backup Settings");
    QGroupBox* fraLogin = frame(p, "fraAutomaticLogin", "Automatic Logon Settings:");
    lblSignOnHelper = label(fraLogin, "lblSignOnHelper", "This computer is not configured to automatically Logon to Windows");
    cmdSignOnHelper = button(fraLogin, "cmdSignOnHelper", "Change");
    QGroupBox* fraAdvOther = frame(p, "fraAdvancedOther", "Other Settings:");
    lblProcessPriorityDesc = label(fraAdvOther, "lblProcessPriorityDesc", "Application Process Priority:");
    comboProcessPriority = DialogLook::Make<QComboBox>(fraAdvOther, "comboProcessPriority");
    label(fraAdvOther, "lblConfigProfilesDesc", "Configuration Profiles:");
    cmdProfileManagement = button(fraAdvOther, "cmdProfileManagement", "Manage");
    QGroupBox* fraTime = frame(p, "fraTimeSyncTab");
    // This button and optNoTimeSync below share the frame and exclude each other, so watching the
    // toggling of this one covers both choices.
    optTimeSync = DialogLook::Make<QRadioButton>(fraTime, "optTimeSync", "Corvane should automatically update the date and time using:");
    fraTimeSync = frame(fraTime, "fraTimeSync");
    lblTimeSourceDesc = label(fraTimeSync, "lblTimeSourceDesc", "Time Source:");
    comboTimeSync = DialogLook::Make<QComboBox>(fraTimeSync, "comboTimeSync");
    fraRadioClockOptions = DialogLook::Make<QWidget>(fraTimeSync, "fraRadioClockOptions");
    label(fraRadioClockOptions, "lblRadioClockOptionsDesc", "Options:");
    label(fraRadioClockOptions, "lblRadioClockPortDesc", "Connected to:");
    comboRadioClockPort = DialogLook::Make<QComboBox>(fraRadioClockOptions, "comboRadioClockPort");
    cmdTestRadioClock = button(fraRadioClockOptions, "cmdTestRadioClock", "Test");
    optNoTimeSync = DialogLook::Make<QRadioButton>(fraTime, "optNoTimeSync", "Corvane will not update the date and time of the computer");
    DialogLook::Place(p, AdvancedPage);
    DialogLook::Place(fraGlobal, GlobalSettings);
    DialogLook::Place(fraLogin, AutomaticLogin);
    DialogLook::Place(fraAdvOther, AdvancedOther);
    DialogLook::Place(fraTime, TimeSyncTab);
    DialogLook::Place(fraTimeSync, TimeSync);
    DialogLook::Place(fraRadioClockOptions, RadioClockOptions);

    // 9 Intelligent Int.
    p = page("Intelligent Int.", "picMixer");
    chkCIEnable =
        DialogLook::Make<QCheckBox>(p, "chkCIEnable", "Connect to a Corvane Intelligent Interface compatible Mixer (i.e. Velmora MXA):");
    fraMixerInterface = frame(p, "fraMixerInterface");
    QWidget* mi = fraMixerInterface;
    // Several labels of this frame are looked up by object name in applyMixerEnabling, which uses
    // the result without a null test. Rename one here and the name there has to follow.
    label(mi, "lblCITypeDesc", "Connected to:");
    comboCIType = DialogLook::Make<QComboBox>(mi, "comboCIType");
    picMXALogo = label(mi, "picMXALogo", QString());
    picMXALogo->setPixmap(mixerPicture("MXA", *renderer));
    picMXBLogo = label(mi, "picMXBLogo", QString());
    picMXBLogo->setPixmap(mixerPicture("MXB", *renderer));
    label(mi, "lblCIConnectionDetailsCapDesc", "Connection Details");
    label(mi, "lblCIConnectionDesc", "Connected to:");
    comboCIConnection = DialogLook::Make<QComboBox>(mi, "comboCIConnection");
    txtCIAddress = DialogLook::Make<QLineEdit>(mi, "txtCIAddress");
    label(mi, "lblCIDisplayOptionsCapDesc", "Corvane Display Options:");
    label(mi, "lblCIDisplayOptionsDesc", "Options:");
    ctlCIOptions = DialogLook::Make<uListSettings>(mi, "ctlCIOptions");
    // A child of the page and not of the frame, unlike the two named pictures, so it does not go
    // grey when the frame is disabled; applyMixerRule shows it for an interface that is switched
    // off.
    picMixerInterface = label(p, "picMixerInterface", QString());
    picMixerInterface->setPixmap(mixerPicture("Mixer", *renderer));
    DialogLook::Place(p, MixerPage);
    DialogLook::Place(mi, MixerInterface);

    cmdOk = button(this, "cmdOk", "OK");
    cmdCancel = button(this, "cmdCancel", "Cancel");
    DialogLook::Place(this, Window);
}

// Marks the window as edited. Nothing is compared with the profile, so changing a value and
// changing it back leaves OK enabled. Code that fills controls also ends up here and has to
// disable OK afterwards, as the constructor and loadProfile do.
void frmCorvaneSettings::changed()
{
    cmdOk->setEnabled(true);
}

// Connects simple boxes straight to changed(), switches to the rule that greys their dependants,
// and buttons to their handlers. applyRecentRule and applyMixerRule call changed() themselves; the
// other rules leave that to the lambda here.
void frmCorvaneSettings::wireRules()
{
    // Generic in sender and signal, so one line serves text boxes, combos and lists alike. Qt
    // drops the surplus signal arguments, which lets signals with a value call changed() without
    // parameters.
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

    // toggled is sent only when the state really changes. Loading an off value into a box that is
    // already off runs nothing here, so loadProfile sets the dependent controls again itself.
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
    // No changed() in this handler or the next, because applyRecentRule ends with it.
    connect(chkAWShowRecentPlays, &QCheckBox::toggled, this, [this](bool on) {
        fraAWRecentPlays->setEnabled(on);
        applyRecentRule();
    });
    connect(optAWRecentDuration, &QRadioButton::toggled, this, [this] { applyRecentRule(); });
    // One click toggles two buttons, the one going off and the one coming on, so the rule runs
    // twice. That does no harm, as it works from the state of the buttons and the last run sees
    // the final choice.
    for (QRadioButton* o : {optStartupOpenStationDBNo, optStartupOpenStationDBAsk, optStartupOpenStationDBSpecified})
        connect(o, &QRadioButton::toggled, this, [this] {
            applyStationDBRule();
            changed();
        });
    connect(cmdStationChangeDatabase, &uHoverButton::Click, this, &frmCorvaneSettings::cmdStationChangeDatabase_Click);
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
        applyReleaseRule();
        changed();
    });
    // This box and the next show the same setting on the simple and the advanced side, and each
    // copies its state to the other. The echo stops by itself: setting a box to the state it
    // already has sends no signal.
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
        applyTimeSourceRule();
        changed();
    });
    connect(cmdTestRadioClock, &uHoverButton::Click, this, &frmCorvaneSettings::cmdTestRadioClock_Click);
    // The guard turns away other guarded handlers while the export or its message is open. An
    // empty path means there is nothing to report, so no message appears.
    connect(cmdBackupSettings, &uHoverButton::Click, this, [this] {
        BusyGuard busy(mBusy);
        if (!busy.Entered())
            return;
        const QString path = cGeneralFunctions::ExportSettings(true);
        if (!path.isEmpty())
            Ui().MsgBox("The settings required to run Corvane have been exported to '" + path + "'",
                        platform::vbInformation, {});
    });
    // changed() follows whatever was done in the profile manager, since no result is looked at; OK
    // is enabled even if the user just looked.
    connect(cmdProfileManagement, &uHoverButton::Click, this, [this] {
        BusyGuard busy(mBusy);
        if (!busy.Entered())
            return;
        cProfiles().ManageProfiles(CrvCorePaths::ProductKey() + "\\Profiles", nullptr);
        changed();
    });
    connect(cmdSignOnHelper, &uHoverButton::Click, this, &frmCorvaneSettings::cmdSignOnHelper_Click);
    connect(chkCIEnable, &QCheckBox::toggled, this, [this] {
        changed();
        applyMixerEnabling();
    });
    connect(comboCIType, &QComboBox::currentIndexChanged, this, [this] { applyMixerRule(); });
    // The source decides the folder the Views come from, so the list is read anew at once.
    // loadProfile also depends on this when it selects the stored source.
    connect(comboViewMenuSource, &QComboBox::currentIndexChanged, this, [this] {
        fillViewItemsList();
        changed();
    });
    connect(lvwViewItems, &QTreeWidget::itemSelectionChanged, this, &frmCorvaneSettings::updateViewButtons);
    connect(lvwViewItems, &QTreeWidget::itemDoubleClicked, this, [this] { viewItemEdit(); });
    connect(cmdAddViewItem, &uHoverButton::Click, this, &frmCorvaneSettings::viewItemAdd);
    connect(cmdEditViewItem, &uHoverButton::Click, this, &frmCorvaneSettings::viewItemEdit);
    connect(cmdDeleteViewItem, &uHoverButton::Click, this, &frmCorvaneSettings::viewItemDelete);
    // -1 moves the View towards the top of the list and 1 towards the bottom.
    connect(cmdMoveViewItemUp, &uHoverButton::Click, this, [this] { viewItemMove(-1); });
    connect(cmdMoveViewItemDown, &uHoverButton::Click, this, [this] { viewItemMove(1); });
    connect(listTabs, &QListWidget::currentRowChanged, this, &frmCorvaneSettings::updateTabButtons);
    connect(cmdMoveTabUp, &uHoverButton::Click, this, [this] { moveTab(true); });
    connect(cmdMoveTabDown, &uHoverButton::Click, this, [this] { moveTab(false); });
    connect(cmdOk, &uHoverButton::Click, this, &frmCorvaneSettings::cmdOk_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmCorvaneSettings::cmdCancel_Click);

    // Entering one of these boxes selects its whole text, so typing replaces it.
    for (QLineEdit* box : {txtAWRecentMultiple, txtAWRefreshInterval, txtNPXAddress, txtNPXNextItemsCount,
                           txtOnAirAdvancedReleaseDuration, txtStartupMessage, mskAWRecentDuration})
        cControlFunctions::SelectAllOnFocus(box);

    // Number boxes take digits; the address boxes drop what cannot stand in an address.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
    // One validator, owned by the window, serves all four boxes. The pattern also accepts an empty
    // box and numbers of any length, so size limits have to be kept elsewhere, as writeBack does
    // where a number goes into a qint16.
    for (QLineEdit* box : {txtAWRecentMultiple, txtAWRefreshInterval, txtNPXNextItemsCount, txtOnAirAdvancedReleaseDuration})
        box->setValidator(digits);
    txtNPXAddress->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ ]*"), this));
    // Refuses spaces, @ and both kinds of slash. The four backslashes are one in the end: C++
    // turns them into two, and the expression reads those as a single literal backslash.
    txtCIAddress->setValidator(new QRegularExpressionValidator(QRegularExpression("[^ @\\\\/]*"), this));
}

// Enables just the box of the chosen timing, and neither when recent plays are not shown. With the
// check box on and the multiple chosen, duration is false and multiple true, so the masked box
// goes grey and the number box opens.
void frmCorvaneSettings::applyRecentRule()
{
    const bool on = chkAWShowRecentPlays->isChecked();
    optAWRecentDuration->setEnabled(on);
    optAWRecentMultiple->setEnabled(on);
    const bool duration = on && optAWRecentDuration->isChecked();
    const bool multiple = on && optAWRecentMultiple->isChecked();
    enableBox(mskAWRecentDuration, duration);
    lblAWRecentDuration->setEnabled(duration);
    enableBox(txtAWRecentMultiple, multiple);
    lblAWRecentMultiple->setEnabled(multiple);
    changed();
}

void frmCorvaneSettings::applyStationDBRule()
{
    // isEnabled counts as well as isChecked, so a disabled choice does not open the Change button.
    // loadProfile enables the three buttons before it calls this rule.
    const bool on = optStartupOpenStationDBSpecified->isChecked() && optStartupOpenStationDBSpecified->isEnabled();
    fraStationDatabase->setEnabled(on);
    lblStationDefaultDatabase->setEnabled(on);
    cmdStationChangeDatabase->setEnabled(on);
    // Looks up the description of the file again. loadProfile relies on it, as it sets the file
    // name label without a lookup of its own.
    stationFileNameChanged();
}

// Sets each control in both directions. In Qt a child that was disabled by its own setEnabled
// stays disabled when its frame is enabled again, so switching the frame alone would not bring the
// boxes back.
void frmCorvaneSettings::applyNPXRule()
{
    const bool on = chkNPXDirect->isChecked();
    fraNPX->setEnabled(on);
    lblNPXNoteDesc->setEnabled(on);
    lblNPXNoteDesc2->setEnabled(on);
    lblNPXAddressDesc->setEnabled(on);
    enableBox(txtNPXAddress, on);
    lblNPXPortDesc->setEnabled(on);
    enableBox(comboNPXPort, on);
    lblNPXNextItemsCountDesc->setEnabled(on);
    enableBox(txtNPXNextItemsCount, on);
    lblNPXOptionsDesc->setEnabled(on);
    ctlNPXOptions->setEnabled(on);
}

// Opens the frame of the chosen mode and closes the other; with the remaining two modes both are
// closed. The whole state is worked out from the buttons on each call, so it can be run at any
// time and in any order with the toggles.
void frmCorvaneSettings::applyOnAirRule()
{
    const bool simple = optSimpleOnAirControl->isChecked();
    const bool advanced = optAdvancedOnAirControl->isChecked();
    fraOnAirSimple->setEnabled(simple);
    chkSimpleOnAirLock->setEnabled(simple);
    chkSimpleOnAirTakeAtLogStart1->setEnabled(simple);
    fraOnAirAdvanced->setEnabled(advanced);
    // Greys the labels one by one through the object tree, including those that have no member.
    for (QLabel* l : fraOnAirAdvanced->findChildren<QLabel*>())
        l->setEnabled(advanced);
    enableBox(comboOnAirAdvancedRelease, advanced);
    enableBox(comboOnAirAdvancedRequest, advanced);
    applyReleaseRule();
    chkSimpleOnAirTakeAtLogStart2->setEnabled(advanced);
}

void frmCorvaneSettings::applyReleaseRule()
{
    enableBox(txtOnAirAdvancedReleaseDuration,
              optAdvancedOnAirControl->isChecked() && dataOf(comboOnAirAdvancedRelease) == 0);
}

void frmCorvaneSettings::applyTimeSyncRule()
{
    const bool on = optTimeSync->isChecked();
    fraTimeSync->setEnabled(on);
    lblTimeSourceDesc->setEnabled(on);
    enableBox(comboTimeSync, on);
    // Carries the on or off state through to the radio clock's own options, which
    // applyTimeSourceRule takes from the same button.
    applyTimeSourceRule();
}

void frmCorvaneSettings::applyTimeSourceRule()
{
    // The port options belong to this one source. For another source, or none selected, they keep
    // their present state.
    if (dataOf(comboTimeSync) != tstGalleonBar)
        return;
    const bool on = optTimeSync->isChecked();
    fraRadioClockOptions->setEnabled(on);
    for (QLabel* l : fraRadioClockOptions->findChildren<QLabel*>())
        l->setEnabled(on);
    enableBox(comboRadioClockPort, on);
}

void frmCorvaneSettings::applyMixerEnabling()
{
    const bool on = chkCIEnable->isChecked();
    fraMixerInterface->setEnabled(on);
    // Finds by object name the labels buildControls made without keeping a pointer. The names must
    // match exactly, because findChild returns null for an unknown one.
    for (const char* name : {"lblCIConnectionDetailsCapDesc", "lblCITypeDesc"})
        fraMixerInterface->findChild<QLabel*>(name)->setEnabled(on);
    EnableControl(comboCIType, on);
    fraMixerInterface->findChild<QLabel*>("lblCIConnectionDesc")->setEnabled(on);
    EnableControl(comboCIConnection, on);
    cControlFunctions::EnableTextBox(txtCIAddress, on);
    for (const char* name : {"lblCIDisplayOptionsCapDesc", "lblCIDisplayOptionsDesc"})
        fraMixerInterface->findChild<QLabel*>(name)->setEnabled(on);
    ctlCIOptions->setEnabled(on);
    // Comes after the enabling, to choose between the port box and the address box and to show the
    // matching picture.
    applyMixerRule();
}

void frmCorvaneSettings::applyMixerRule()
{
    // An interface that is switched off counts as type 0 whatever the type box shows. With the
    // second mixer selected and the check box off, the general picture and the port box appear,
    // not the address box.
    const int type = chkCIEnable->isChecked() && comboCIType->currentIndex() >= 0 ? dataOf(comboCIType) : 0;
    // The serial port box and the address box share one place; the picture names the mixer.
    QWidget* picture = nullptr;
    QWidget* connection = nullptr;
    if (type == mitNone) {
        picture = picMixerInterface;
        connection = comboCIConnection;
    } else if (type == mitMXA) {
        picture = picMXALogo;
        connection = comboCIConnection;
    } else if (type == mitMXB) {
        picture = picMXBLogo;
        connection = txtCIAddress;
    }
    // picture and connection are set together, so testing one is enough. A type matching none of
    // the branches leaves the page as it was.
    if (picture) {
        // Hides three of the five and shows the chosen two. Port box and address box lie on the
        // same spot, so leaving both visible would cover one with the other.
        for (QWidget* w : {static_cast<QWidget*>(picMixerInterface), static_cast<QWidget*>(picMXALogo),
                           static_cast<QWidget*>(picMXBLogo), static_cast<QWidget*>(comboCIConnection),
                           static_cast<QWidget*>(txtCIAddress)})
            w->setVisible(w == picture || w == connection);
        picture->raise();
        connection->raise();
    }
    changed();
}

// Call this before SetSettings: loading the profile fills the Computers page and the View list,
// and both work with the system handed over here.
void frmCorvaneSettings::SetPlayoutSystem(std::shared_ptr<IPlayoutSystem> system)
{
    mPlayoutSystem = std::move(system);
    // Passes the member and not the parameter, which is empty after the move above.
    ctlComputers->SetPlayoutSystem(mPlayoutSystem);
}

// Only displays the state and changes nothing in Windows. It is run by the constructor and again
// after the sign-on helper, so that the label follows what the helper did.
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
    // A domain STUDIO with user PLAYOUT is shown as STUDIO\PLAYOUT. With no domain stored the
    // backslash is left out too, and the user stands alone.
    lblSignOnHelper->setText("This computer will automatically Logon to Windows as '"
                             + (domain.isEmpty() ? QString() : domain + "\\") + user + "'");
}

namespace {

// Group and item rows of the option lists: key, caption, field, and when they are added.
struct OptionRow {
    const char* group;      // non-empty: a group row
    // The identity of the row in the list. The filters in loadProfile and writeBack and the direct
    // reads of the players bar and handshaking options name some keys literally, so a key changed
    // here must be changed there.
    const char* key;
    const char* caption;
    // Null in group rows, and in an item row whose value is not a profile field; fillList then
    // asks its extra function for the value.
    bool (cCrvCore4Settings::*get)() const = nullptr;
    // Null means readList passes the row over, and the caller has to store the value itself.
    void (cCrvCore4Settings::*set)(bool) = nullptr;
    int when = 0; // 0 always, 1 with station database settings, 2 with the display group, 3 both
};

// Builds an item row from one field name: the empty first text marks it as an item, and getter and
// setter follow from the name. The field must be a bool one, since another type does not fit the
// member pointers and will not compile.
#define OPT(key, caption, Field) {"", key, caption, &cCrvCore4Settings::Field, &cCrvCore4Settings::Set##Field}

// The table is built on the first call and kept. Its order is the order on screen, and an item
// belongs to the nearest group row above it, so moving a row can move it to another group. The
// rows that depend on the profile are filtered in loadProfile, not here.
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

// The same five item types appear under three groups with identical captions, so only the key
// tells them apart: its ending is Now, Next or Ending. A new item type needs a row in each group
// and three fields in the settings class.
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

// Shown complete for every profile, as loadProfile fills this list with a filter that accepts all
// rows.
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

// Loaded and read back only when the profile allows station database settings. The row
// SegueEditor.DisplayInPlayersBar has a side effect: cmdOk_Click looks it up by key and may switch
// on an audio setting because of it.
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

// The first four items are profile fields. The last has neither getter nor setter, because
// handshaking is kept as a named value within the mixer configuration text; loadProfile supplies
// its value and writeBack stores it.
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
    // Emptied first, so the list can be filled again for another profile without doubling its
    // rows.
    list->Clear();
    QString group;
    for (const OptionRow& r : rows) {
        // A group row dropped here leaves group at the one before it. A filter that drops a group
        // must drop its items too, or they would appear under the previous heading; the DISPLAY
        // filter in loadProfile does so.
        if (!keep(r.key))
            continue;
        if (*r.group) {
            group = r.key;
            list->AddGroup(r.key, r.caption);
        } else {
            // Calls the getter through its member pointer. A row without one takes its value from
            // extra, and is unticked when no extra was given.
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
    // Exists matters because options filtered out while loading are not in the list: their stored
    // values must not be replaced by an answer the user never gave. Rows without a setter, such as
    // UseHandshaking, are left to the caller.
    for (const OptionRow& r : rows)
        if (!*r.group && r.set && list->Exists(r.key) && (!keep || keep(r.key)))
            (s.*r.set)(list->Value(r.key));
}

} // namespace

// Keeps a plain pointer without owning it, so the settings object must live as long as the window
// uses it. A null pointer is ignored and leaves an earlier profile in place.
void frmCorvaneSettings::SetSettings(cCrvCore4Settings* settings)
{
    if (!settings)
        return;
    mSettings = settings;
    loadProfile();
}

// Copies the profile into the controls. Setting a control runs the handlers from wireRules, but
// only if its state changes, so the rules are also called directly here. It can run again for
// another profile, which is why lists are cleared and both sides of each choice are set.
void frmCorvaneSettings::loadProfile()
{
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();
    fillViewItemsList();
    ctlComputers->LoadDisplay();
    // Enabled before applyStationDBRule near the end, which treats a disabled button as not
    // chosen.
    for (QRadioButton* o : {optStartupOpenStationDBNo, optStartupOpenStationDBAsk, optStartupOpenStationDBSpecified})
        o->setEnabled(true);

    // The display options need either station settings in the profile or the dwmapi library on
    // this Windows. Without both, the heading and all its items are dropped together.
    const bool display = allow || vmGeneral::IsLibraryPresent("dwmapi");
    fillList(ctlGeneralOptions, generalRows(), s, [&](const QString& key) {
        if (key == "Users.OnlyLoggedInUsersCanQuit")
            return allow;
        if (key == "DISPLAY" || key == "Display.OptimiseForTouchScreen" || key == "Display.WideTabButtons")
            return display;
        // Needs both conditions. On a computer with dwmapi but a profile without station settings,
        // the DISPLAY group appears with two items and lacks this one. writeBack names this key
        // again in its own filter.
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
    // Called directly because setting the check box to the state it already had sends no signal.
    applyNPXRule();
    txtNPXNextItemsCount->setText(QString::number(s.NPXShowNextItemsCount()));
    fillList(ctlNPXOptions, npxRows(), s, [](const QString&) { return true; });
    fillList(ctlAudiowallOptions, audiowallRows(), s, [](const QString&) { return true; });

    // Station Database
    fraStationDatabaseOptions->setVisible(allow);
    if (allow) {
        fraNoStationDatabaseOptions->hide();
        fillList(ctlStationDBOptions, stationRows(), s, [](const QString&) { return true; });
    } else {
        ctlStationDBOptions->Clear();
        // The notice covers the holder, keeping its own left and top as margins.
        const QRect notice = fraNoStationDatabaseOptions->geometry();
        // With a left margin of 8 in a holder 400 wide, the width becomes 400 - 2 * 8 = 384. Left
        // and top stay as they are, so loading a second profile gives the same result.
        fraNoStationDatabaseOptions->setGeometry(notice.left(), notice.top(),
                                                 fraStationDatabaseholder->width() - 2 * notice.left(),
                                                 fraStationDatabaseholder->height() - 2 * notice.top());
        fraNoStationDatabaseOptions->show();
        fraNoStationDatabaseOptions->raise();
    }

    // Anything below 1 means no refreshing. The 20 is then just a suggestion in a disabled box,
    // and writeBack stores 0 as long as the check box stays off.
    if (s.AudiowallRefreshInterval() < 1) {
        chkAWRefreshInterval->setChecked(false);
        txtAWRefreshInterval->setText("20");
    } else {
        chkAWRefreshInterval->setChecked(true);
        txtAWRefreshInterval->setText(QString::number(s.AudiowallRefreshInterval()));
    }
    enableBox(txtAWRefreshInterval, chkAWRefreshInterval->isChecked());
    // An unknown stored value clears the selection. writeBack skips the field when nothing is
    // selected, so such a value survives OK unless the user picks an entry.
    comboAWJumpButtons->setCurrentIndex(comboAWJumpButtons->findData(static_cast<qint32>(s.AudiowallTopJumpType())));
    // The duration field changes its unit with the mode: in mode 1 it is a number of plays, in
    // mode 2 a number of seconds. A 10 means ten times the length of the cart in one and ten
    // seconds in the other, so mode and duration must be read and written together.
    if (s.AudiowallDisplayRecentPlaysMode() == 1) {
        chkAWShowRecentPlays->setChecked(true);
        optAWRecentMultiple->setChecked(true);
        txtAWRecentMultiple->setText(QString::number(s.AudiowallDisplayRecentPlaysDuration()));
    } else if (s.AudiowallDisplayRecentPlaysMode() == 2) {
        chkAWShowRecentPlays->setChecked(true);
        optAWRecentDuration->setChecked(true);
        const qint32 seconds = s.AudiowallDisplayRecentPlaysDuration();
        // A time the mask cannot hold is not shown, and the box keeps the text it had. 359999 is
        // the largest that fits, shown as 99:59:59.
        if (seconds >= 0 && seconds < 360000)
            mskAWRecentDuration->setText(hms(seconds));
    } else {
        chkAWShowRecentPlays->setChecked(false);
    }
    fraAWRecentPlays->setEnabled(chkAWShowRecentPlays->isChecked());
    // Needed even if no button changed above, to bring the greying in line with the profile.
    applyRecentRule();

    // Main tabs order
    listTabs->clear();
    // The list shows captions, but each item carries its tab number in UserRole. moveTab and
    // writeBack work from that number, so an item added without it would count as tab 0.
    for (int tab : MainTabsOrderFN::TabsFromOrder(s.MainTabsOrder())) {
        auto* item = new QListWidgetItem(MainTabsOrderFN::Caption(tab), listTabs);
        item->setData(Qt::UserRole, tab);
    }
    listTabs->setCurrentRow(-1);
    updateTabButtons();

    // Time source
    if (s.TimeSourceType() != tstNone) {
        optTimeSync->setChecked(true);
        // A source type without an entry leaves the present selection, while time syncing still
        // shows as switched on.
        selectByData(comboTimeSync, s.TimeSourceType());
        if (s.TimeSourceType() == tstGalleonBar) {
            // A configuration with port 3 selects the entry whose data is 3. If this computer has
            // no such port, findData gives -1 and the box is left without a selection.
            const qint32 port = NumberOf(GetCommandLineParameter(s.TimeSourceConfiguration(), "Port", "=", false, " "));
            comboRadioClockPort->setCurrentIndex(comboRadioClockPort->findData(port));
        }
    } else {
        optNoTimeSync->setChecked(true);
    }
    applyTimeSyncRule();

    // Mixer
    const auto handshaking = [&](const QString&) {
        // Does not look at the key it is given, because UseHandshaking is the one item row without
        // a getter. A second row of that kind would need the key to be tested here.
        return cGeneralFunctions::StoredFlag(
            GetCommandLineParameterEx(s.MixerConfiguration(), "UseHandshaking", "=", false, " ", true));
    };
    fillList(ctlCIOptions, mixerRows(), s, [](const QString&) { return true; }, handshaking);
    // Each type reads only its own part of the configuration: a port for one mixer, an address for
    // the other. The box of the type not in use keeps what it had.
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
    // Must follow the type and check box above, as it also decides which picture and which
    // connection box are shown.
    applyMixerEnabling();

    // Start-up message
    if (!s.StartupMessage().isEmpty()) {
        txtStartupMessage->setText(s.StartupMessage());
        chkStartupMessage->setChecked(true);
        // The profile counts icons from 1 and the box from 0: a stored 2 selects index 1, Error
        // Red Cross. A stored 0 gives -1 and is lifted to the first entry, and a stored 9 gives 8
        // and is held at the last, index 2.
        comboStartupImage->setCurrentIndex(cGeneralFunctions::Clamp(s.StartupMessageIcon() - 1, 0, comboStartupImage->count() - 1));
    } else {
        chkStartupMessage->setChecked(false);
    }
    enableBox(txtStartupMessage, chkStartupMessage->isChecked());
    enableBox(comboStartupImage, chkStartupMessage->isChecked());

    // One number is both switch and port: 0 means no serial control, 3 means control through Com
    // Port 3. A port this computer lacks leaves the box without a selection.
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
    if (allow) {
        fraNoOnAirControlOptions->hide();
    } else {
        // Covers the whole frame without margins, unlike the station database notice. The position
        // is relative to the holder, its parent, so it starts at 0, 0.
        fraNoOnAirControlOptions->setGeometry(0, 0, fraOnAirHolder->width(), fraOnAirHolder->height());
        fraNoOnAirControlOptions->show();
        fraNoOnAirControlOptions->raise();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{optNoOnAirControl, optSimpleOnAirControl, optAdvancedOnAirControl,
                                                      optAlwaysOnAir, fraOnAirSimple, fraOnAirAdvanced})
        w->setVisible(allow);
    if (allow) {
        selectByData(comboOnAirAdvancedRelease, s.OnAirControlAdvancedReleaseMode());
        txtOnAirAdvancedReleaseDuration->setText(QString::number(s.OnAirControlAdvancedReleaseDuration()));
        selectByData(comboOnAirAdvancedRequest, s.OnAirControlAdvancedRequestMode());
        // Sets the first box only; its handler copies the state to the second. Both are equal
        // beforehand, so nothing is missed when no signal is sent.
        chkSimpleOnAirTakeAtLogStart1->setChecked(s.OnAirControlTakeAtLogStart());
        chkSimpleOnAirLock->setChecked(s.OnAirControlSimpleLock());
        switch (s.OnAirControlMode()) {
        case oacNone: optNoOnAirControl->setChecked(true); break;
        case oacSimple: optSimpleOnAirControl->setChecked(true); break;
        case oacAdvanced: optAdvancedOnAirControl->setChecked(true); break;
        case oacAlways: optAlwaysOnAir->setChecked(true); break;
        // A stored mode outside these four checks no button. If none was checked before, writeBack
        // finds none either and keeps the stored number.
        default: break;
        }
        applyOnAirRule();
    }

    // When this changes the selection, the handler reads the View list again from the other
    // folder. When it does not, the filling at the start of this method already used the right
    // one.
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
    // Runs after the buttons and the file name are set, because it both enables the frame and
    // looks up the description of that file.
    applyStationDBRule();
    // A priority not in the list clears the selection, and writeBack then leaves the stored one
    // untouched.
    comboProcessPriority->setCurrentIndex(comboProcessPriority->findData(static_cast<qint32>(s.ProcessPriority())));

    tbsSettings->setCurrentIndex(0);
    // Has to be the last step, as filling the controls has called changed() along the way.
    cmdOk->setEnabled(false);
}

// Pages count from 1, which leaves 0 free to mean no page in a refusal. Page 3 becomes tab index
// 2, Station Database.
void frmCorvaneSettings::showPage(int page)
{
    tbsSettings->setCurrentIndex(page - 1);
}

// Works through steps that can each stop and leave the window open: field checks, the audio
// setting, the questions, the Computers page and the write-back. The audio setting and the
// computers are stored by their own steps and not with the profile, so a new check that may stop
// belongs before them.
void frmCorvaneSettings::cmdOk_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    // Without a profile there is nowhere to write, so OK then closes the window as Cancel would.
    if (!mSettings) {
        Cancelled = true;
        hide();
        return;
    }
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();
    // Collects the raw state of the controls, so the checks work on plain values and need no
    // widgets. A box without a selection arrives as -1, and texts are passed on as typed, without
    // trimming.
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

    // Page 0 stands for no objection. Otherwise the page is brought to the front before the
    // message, so the user sees the field in question behind it. Returns true when the caller has
    // to stop.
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
            // Without an audio object or audio settings the step is skipped and OK goes on.
            const auto audio = mPlayoutSystem->PlayoutSystemAudio();
            const auto settings = audio ? audio->AudioSettings() : nullptr;
            if (settings && !settings->PlayerButtonsDoubleHeight()) {
                Ui().MsgBox("Because the option to 'Display the Segue Editor in the Players Bar' has been turned on, the "
                            "Audio Setting to 'Display the Player Buttons in double height' will now also be turned on.",
                            platform::vbInformation, {});
                settings->SetPlayerButtonsDoubleHeight(true);
                // Saved right away under the audio settings' own profile name, because writeBack
                // deals only with the playout profile.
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
        // Asks only when both features are on. The second button is the default, so pressing Enter
        // answers No and returns to the window with nothing written to the profile.
        if (v.AdvancedOnAir && v.NPXDirect
            && Ui().MsgBox(BothNPXQuestion(), platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
                   != platform::vbYes)
            return;
    }
    // The second round of checks, kept apart so that its refusals come after the user has
    // confirmed the question above.
    if (refuse(CheckAfterQuestion(v, allow)))
        return;
    // Asks only when the selected priority differs from the one in the profile; No, the default
    // button, stops OK before the computers are saved.
    if (dataOf(comboProcessPriority) != static_cast<int>(s.ProcessPriority())
        && Ui().MsgBox(PriorityQuestion(lblProcessPriorityDesc->text()),
                       platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
               != platform::vbYes)
        return;
    // Stops here with its page in front when the computers were not saved; the profile is still
    // unchanged at this point.
    if (!ctlComputers->Save()) {
        showPage(pgComputers);
        return;
    }
    Ui().SetWaitCursor(true);
    const bool written = writeBack();
    // Set back before the result is tested, so a failed write does not leave the wait cursor on a
    // window that stays open.
    Ui().SetWaitCursor(false);
    if (!written)
        return;
    // ShowSettingsDialog sets Cancelled before it shows the window, so its result turns True only
    // by reaching this line.
    Cancelled = false;
    hide();
}

// Copies the controls into the profile object and returns false only if the debugging level cannot
// be stored, before any field has changed. Each switch that is off writes the value loadProfile
// reads as off, such as an empty address or a 0. Settings the profile does not allow are left as
// they were.
bool frmCorvaneSettings::writeBack()
{
    cCrvCore4Settings& s = *mSettings;
    const bool allow = s.AllowStationDatabaseSettings();

    // The one value kept outside the profile goes first, so a failure leaves the profile
    // as it was and the window open with the user's changes.
    if (!CrvCoreGlobals().DebugCommandLine && comboDebugMode->currentIndex() >= 0) {
        // Sets the level first and then stores what DebugMode() returns, so the registry receives
        // the level now in force. No selection in the box means the whole step is left out.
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

    // Names the same two keys that loadProfile hides without station settings. Other hidden rows,
    // such as the display group, are held back by the Exists test in readList.
    readList(ctlGeneralOptions, generalRows(), s, [&](const QString& key) {
        return allow || (key != "Display.DualOnSingleScreen" && key != "Users.OnlyLoggedInUsersCanQuit");
    });
    if (allow)
        readList(ctlStationDBOptions, stationRows(), s);
    if (chkNPXDirect->isChecked()) {
        s.SetNPXAddress(txtNPXAddress->text().trimmed());
        // The entries carry no data, so the port is the index plus one: index 4 is stored as 5,
        // the reverse of the step in loadProfile.
        s.SetNPXPort(comboNPXPort->currentIndex() + 1);
    } else {
        // The empty address is what marks the feature as off when the profile is loaded again.
        s.SetNPXAddress("");
        s.SetNPXPort(1);
    }
    // Limited before the cast, because a qint16 cannot hold more: 40000 would wrap round to
    // -25536, whereas here it becomes 32767.
    s.SetNPXShowNextItemsCount(static_cast<qint16>(cGeneralFunctions::Clamp(NumberOf(txtNPXNextItemsCount->text()), -32768, 32767)));
    readList(ctlNPXOptions, npxRows(), s);
    // 0 stands for switched off, as loadProfile takes anything below 1 that way. The number left
    // in the box is then not stored.
    s.SetAudiowallRefreshInterval(chkAWRefreshInterval->isChecked() ? NumberOf(txtAWRefreshInterval->text()) : 0);
    if (comboAWJumpButtons->currentIndex() >= 0)
        s.SetAudiowallTopJumpType(dataOf(comboAWJumpButtons));
    // Mode 2 stores seconds, so 00:30:00 goes in as 1800, which hms turns back into the same text
    // on loading. Mode 1 below stores the number of plays in the same field.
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
            // Starts from an empty text, so nothing of an earlier configuration is carried over
            // and the port is the one entry.
            s.SetTimeSourceConfiguration(cGeneralFunctions::SetNamedValue("", "Port", QString::number(dataOf(comboRadioClockPort))));
        }
    } else {
        // Type and configuration are cleared together, so no port is left behind for a source that
        // is switched off.
        s.SetTimeSourceType(tstNone);
        s.SetTimeSourceConfiguration("");
    }
    if (chkCIEnable->isChecked()) {
        const int type = dataOf(comboCIType);
        // Any other number, including -1 for no selection, leaves the stored mixer settings
        // unchanged.
        if (type == 1 || type == 2) {
            s.SetMixerType(type);
            QString config;
            if (type == 1) {
                config = cGeneralFunctions::SetNamedValue("", "Port", QString::number(dataOf(comboCIConnection)));
                // Written only when ticked, so a missing entry stands for off. It applies to the
                // mixer on a serial port and is not written for the one reached by address.
                if (ctlCIOptions->Value("UseHandshaking"))
                    config = cGeneralFunctions::SetNamedValueEx(config, "UseHandshaking", "1", "=", false);
            } else {
                config = cGeneralFunctions::SetNamedValueEx("", "Address", txtCIAddress->text(), "=", true);
            }
            s.SetMixerConfiguration(config);
            // Stores the four mixer fields. The handshaking row has no setter and is skipped,
            // since it went into the configuration above.
            readList(ctlCIOptions, mixerRows(), s);
        }
    } else {
        // Switching the interface off also clears the four display and behaviour fields, whatever
        // the disabled list still shows.
        s.SetMixerType(mitNone);
        s.SetMixerConfiguration("");
        s.SetMixerShowMicLive(false);
        s.SetMixerRestorePreviewOnFaderClose(false);
        s.SetMixerRecueOnButton(false);
        s.SetMixerRecuePreviewOnButton(false);
    }
    if (chkStartupMessage->isChecked()) {
        s.SetStartupMessage(txtStartupMessage->text().trimmed());
        // Index plus one, so Error Red Cross at index 1 is stored as 2. When the message is off
        // the icon keeps its stored number, as the empty message alone says that nothing is shown.
        s.SetStartupMessageIcon(static_cast<qint16>(comboStartupImage->currentIndex() + 1));
    } else {
        s.SetStartupMessage("");
    }
    // A single number for switch and port again: the selected port when ticked, 0 when not.
    s.SetAllowCOMMControl(static_cast<qint16>(chkAllowCommControl->isChecked() ? dataOf(comboCOMMControl) : 0));
    if (comboViewMenuSource->currentIndex() >= 0)
        s.SetViewMenuSource(dataOf(comboViewMenuSource));
    std::vector<int> tabs;
    for (int i = 0; i < listTabs->count(); ++i)
        tabs.push_back(listTabs->item(i)->data(Qt::UserRole).toInt());
    // The order is taken from the tab numbers kept in the items, in their present sequence on
    // screen, and not from the captions.
    s.SetMainTabsOrder(MainTabsOrderFN::OrderText(tabs));
    if (allow) {
        s.SetOnAirControlSimpleLock(chkSimpleOnAirLock->isChecked());
        s.SetOnAirControlAdvancedReleaseMode(dataOf(comboOnAirAdvancedRelease));
        // Limited to the range of a qint16 before the cast, as with the number of next items
        // above.
        s.SetOnAirControlAdvancedReleaseDuration(
            static_cast<qint16>(cGeneralFunctions::Clamp(NumberOf(txtOnAirAdvancedReleaseDuration->text()), -32768, 32767)));
        s.SetOnAirControlAdvancedRequestMode(dataOf(comboOnAirAdvancedRequest));
        // There is no final else: with none of the four buttons checked the stored mode stays. The
        // take-at-log-start setting is written only for the simple and advanced modes, each from
        // its own box, and the two boxes hold the same state.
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
    // An empty box means the stored priority was not in the list, and it is kept.
    if (comboProcessPriority->currentIndex() >= 0)
        s.SetProcessPriority(dataOf(comboProcessPriority));
    return true;
}

// Hides the window instead of closing it, because closeEvent itself calls this method.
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

// Called by the key filter for each key pressed in the window; true means the key is used up and
// the control with the focus does not get it. The modifiers must match exactly, so Ctrl+Alt+Tab is
// not taken.
bool frmCorvaneSettings::stepPages(const QKeyEvent& e)
{
    if (e.key() == Qt::Key_Tab && e.modifiers() == Qt::ControlModifier) {
        // The remainder wraps round at the end: with nine tabs, index 8 gives (8 + 1) % 9 = 0, the
        // first page.
        tbsSettings->setCurrentIndex((tbsSettings->currentIndex() + 1) % tbsSettings->count());
        return true;
    }
    // With Shift held, Qt reports the Tab key as Key_Backtab and keeps Shift among the modifiers,
    // so both have to be tested.
    if (e.key() == Qt::Key_Backtab && e.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // The count is added before subtracting 1, since the remainder of a negative number would
        // be negative: from index 0 it gives (0 + 9 - 1) % 9 = 8.
        tbsSettings->setCurrentIndex((tbsSettings->currentIndex() + tbsSettings->count() - 1) % tbsSettings->count());
        return true;
    }
    return false;
}

void frmCorvaneSettings::cmdTestRadioClock_Click()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered())
        return;
    // No selection would reach the tester as port -1, so it is refused here first.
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
    // The window's own helper dialog is the fallback for when the separate program cannot be
    // launched.
    if (!vmGeneral::LaunchSignOnHelper2()) {
        frmSignOnHelper helper(this);
        helper.chkShowAgain->hide();
        DialogPresenter::Present(helper, true);
    }
    // Reads the registry again, so the label shows the state after the helper has run.
    ShowAutomaticLogonStatus();
    changed();
}

void frmCorvaneSettings::cmdStationChangeDatabase_Click()
{
    BusyGuard busy(mBusy);
    // Without a playout system there is neither a list nor a folder to choose from, so the click
    // does nothing.
    if (!busy.Entered() || !mPlayoutSystem)
        return;
    const auto list = mPlayoutSystem->NewStationDatabaseList();
    if (!list)
        return;
    const QString chosen = list->ChooseDatabase(IStationDatabaseLocator::KindStation,
                                                mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                                mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), true, QString());
    // An empty result means no database was chosen, and the label keeps the earlier one.
    if (!chosen.isEmpty()) {
        lblStationDBFileName->setText(QString());
        lblStationDBFileName->setText(chosen);
        stationFileNameChanged();
    }
}

// Shows the description of the database named in the label: nothing for an empty name, a question
// mark when it cannot be found. It is called after a choice and also by applyStationDBRule, so it
// runs during loading as well.
void frmCorvaneSettings::stationFileNameChanged()
{
    const QString name = lblStationDBFileName->text().trimmed();
    if (name.isEmpty() || !mPlayoutSystem) {
        lblStationDefaultDatabase->setText(QString());
    } else {
        // Each step may give null, and the next is taken only if the one before succeeded, so a
        // missing list or locator ends in the question mark and not in a crash.
        const auto list = mPlayoutSystem->NewStationDatabaseList();
        const auto locator = list ? list->Locator() : nullptr;
        const auto info = locator ? locator->FindDatabase(mPlayoutSystem->DataPath(IPlayoutSystem::pdpStationDatabases),
                                                          mPlayoutSystem->DataPath(IPlayoutSystem::pdpServer), name)
                                  : nullptr;
        lblStationDefaultDatabase->setText(info ? " " + info->Description() : QString("?"));
    }
    // Compared with the profile because this also runs when nothing was edited; merely showing the
    // stored name does not mark the window as changed.
    if (mSettings && lblStationDBFileName->text() != mSettings->DefaultStationDatabase())
        changed();
}

QString frmCorvaneSettings::viewFolder() const
{
    return mViewFolder;
}

// Reads the Views again from the folder of the selected source and puts selection and scroll
// position back by row number. The first stored item is not shown, so row r of the list is item r
// + 1 of the file; the edit, delete and move handlers count on this.
void frmCorvaneSettings::fillViewItemsList()
{
    // Qt can have a current item that is not selected, for instance after focus changes, so both
    // are tested before the row is remembered.
    const int selected = lvwViewItems->currentItem() && lvwViewItems->currentItem()->isSelected()
                             ? lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem())
                             : -1;
    QTreeWidgetItem* top = lvwViewItems->itemAt(0, 0);
    const int firstVisible = top ? lvwViewItems->indexOfTopLevelItem(top) : -1;
    lvwViewItems->clear();
    // The state during construction: the list stays empty and disabled until a system has been set
    // and the list is filled again.
    if (!mPlayoutSystem) {
        lvwViewItems->setEnabled(false);
        updateViewButtons();
        return;
    }
    lvwViewItems->setEnabled(true);
    // Remembers the folder as well as reading it, since the handlers that add, edit, delete and
    // move Views save to mViewFolder.
    mViewFolder = dataOf(comboViewMenuSource) == vmsLocal ? CrvCoreGlobals().gProfileFolder
                                                          : mPlayoutSystem->DataPath(IPlayoutSystem::pdpMain).trimmed();
    const tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    for (size_t i = 1; i < items.size(); ++i) {
        auto* row = new QTreeWidgetItem(lvwViewItems);
        const tyViewItemInfo& item = items[i];
        // A separator gets a fixed text in both columns, as it has no name or location of its own
        // to show. Any other type that is not a location is listed with an empty name, so the row
        // count still matches the file.
        row->setText(0, item.ViewType == vitLocation ? item.ViewName
                        : item.ViewType == vitSeparator ? QString("(Separating Line)")
                                                        : QString());
        row->setText(1, item.ViewType == vitSeparator ? QString("n/a") : item.Location);
    }
    // If the list has become shorter and the old row no longer exists, nothing is selected. After
    // the last row is deleted, the user has to pick another one.
    if (selected >= 0 && selected < lvwViewItems->topLevelItemCount())
        lvwViewItems->setCurrentItem(lvwViewItems->topLevelItem(selected));
    if (firstVisible >= 0 && firstVisible < lvwViewItems->topLevelItemCount())
        lvwViewItems->scrollToItem(lvwViewItems->topLevelItem(firstVisible), QAbstractItemView::PositionAtTop);
    updateViewButtons();
}

// Enables the buttons from the selected row. With three rows, the first can only move down, the
// last only up and the middle one both ways; with no selection i is -1 and only adding remains.
void frmCorvaneSettings::updateViewButtons()
{
    // Editing depends on the main data folder being there, also while the local list is shown.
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
    // Lives only for this call; the item is read from the editor after Present has returned and
    // before the editor goes.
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
    // The editor opens with a location, an empty name and the start of a web address already typed
    // in.
    const tyViewItemInfo item = editViewItem(this, {vitLocation, QString(), "http://"});
    if (item.ViewType == vitNone)
        return;
    // Stored in the folder at once, before OK is pressed, and the list is then read back from
    // there.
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
    // Works on a fresh copy from the folder and not on the rows shown, because the stored list may
    // have changed since. The tests below catch a list that has become too short for the selected
    // row.
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    if (items.size() < 2 || i >= static_cast<int>(items.size()))
        return;
    const tyViewItemInfo item = editViewItem(this, items[static_cast<size_t>(i)]);
    if (item.ViewType == vitNone)
        return;
    items[static_cast<size_t>(i)] = item;
    // The list is refilled only after a successful save, so it keeps showing the old View if the
    // new one was not stored.
    if (CorvaneCore4::SaveViewItems(mViewFolder, items))
        fillViewItemsList();
    changed();
}

void frmCorvaneSettings::viewItemDelete()
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || lvwViewItems->selectedItems().isEmpty())
        return;
    // No is the default button, so pressing Enter does not delete.
    if (Ui().MsgBox("Are you sure you want to delete this View Item?",
                    platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, {})
        != platform::vbYes)
        return;
    // Plus one for the stored item that is not shown: the top row, 0, is item 1.
    const int i = lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) + 1;
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    if (!items.empty() && i < static_cast<int>(items.size())) {
        items.erase(items.begin() + i);
        CorvaneCore4::SaveViewItems(mViewFolder, items);
        changed();
    }
    // Refilled even when nothing was deleted, so that rows no longer in the folder disappear.
    fillViewItemsList();
}

// Swaps the selected View with its neighbour and saves at once. Moving row 2 up gives i = 3 and j
// = 2; items 3 and 2 change places and row j - 1 = 1 is selected, so the selection travels with
// the View.
void frmCorvaneSettings::viewItemMove(int delta)
{
    BusyGuard busy(mBusy);
    if (!busy.Entered() || lvwViewItems->selectedItems().isEmpty())
        return;
    const int i = lvwViewItems->indexOfTopLevelItem(lvwViewItems->currentItem()) + 1;
    tyViewItemList items = CorvaneCore4::LoadViewItems(mViewFolder);
    const int j = i + delta;
    // j must be at least 1, so the hidden first item stays where it is. Both positions are tested
    // against the freshly loaded list, which may be shorter than the rows on screen.
    if (!items.empty() && j >= 1 && j < static_cast<int>(items.size()) && i < static_cast<int>(items.size())) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        CorvaneCore4::SaveViewItems(mViewFolder, items);
        fillViewItemsList();
        // fillViewItemsList has put the selection back on the old row, which now holds the
        // neighbour, so it is moved after the View here. Repeated clicks then keep moving the same
        // one.
        lvwViewItems->setCurrentItem(lvwViewItems->topLevelItem(j - 1));
    } else {
        fillViewItemsList();
    }
    updateViewButtons();
    changed();
}

// Asks MainTabsOrderFN, which also does the moving, so the buttons and moveTab go by the same
// module's rules. The row is -1 when no tab is selected.
void frmCorvaneSettings::updateTabButtons()
{
    const int n = listTabs->count();
    const int i = listTabs->currentRow();
    cmdMoveTabDown->setEnabled(MainTabsOrderFN::CanMoveDown(n, i));
    cmdMoveTabUp->setEnabled(MainTabsOrderFN::CanMoveUp(n, i));
}

// Takes the order from the tab numbers in the items, lets MainTabsOrderFN change it and rebuilds
// the list from the result. The new order reaches the profile only through writeBack, so Cancel
// drops it, unlike a change to the Views.
void frmCorvaneSettings::moveTab(bool up)
{
    std::vector<int> tabs;
    for (int i = 0; i < listTabs->count(); ++i)
        tabs.push_back(listTabs->item(i)->data(Qt::UserRole).toInt());
    int selected = listTabs->currentRow();
    QString refusal;
    const auto result = up ? MainTabsOrderFN::MoveUp(tabs, selected, refusal)
                           : MainTabsOrderFN::MoveDown(tabs, selected, refusal);
    // A refusal comes with a text for the user. Any other result except a move ends silently
    // below, with list and OK button untouched.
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
    // Clearing the list has dropped the selection, so the row is selected again before the buttons
    // are worked out for it.
    listTabs->setCurrentRow(selected);
    updateTabButtons();
    changed();
}
