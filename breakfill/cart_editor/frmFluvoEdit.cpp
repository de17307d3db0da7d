/*
 * Builds the window that edits one cart or plain audio file and moves values between its controls
 * and the item held by mModel. The constructor makes the controls, connects them and installs the
 * model's callbacks; Load then does the one-time setup that needs settings and colours. After that
 * the model calls back to empty or fill the controls, while a control's change handling writes its
 * value into the item or the model and refreshes the buttons. The loading() test in those handlers
 * keeps the two directions apart, so filling has to run with loading on, or shown values would
 * count as edits. Keys pass through eventFilter and keyPreview before a control sees them, with
 * mDispatching marking one already looked at. Closing asks CancelHide, which may refuse, and then
 * HideMe, which empties and hides the window for reuse.
 */
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "services/WindowClosing.h"
#include "platform/vmfunctions/cControlFunctions.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/HoverAccessKeys.h"
#include "controls/render/uPanel.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QProgressBar>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMdiSubWindow>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRegularExpressionValidator>
#include <initializer_list>
#include <QTabWidget>
#include <QToolBar>

using namespace FluvoEditFN;
using platform::Ui;

namespace {

// General has to stay the first page that buildControls adds to tbsDetails, because resetControls
// and the missing titles callback select it by this index.
constexpr int kTabGeneral = 0;
const char* kNoPictures = "No Pictures";

// Gives a new widget its parent, its object name and its design position, and hands it back so
// that the caller can keep the pointer. The parent owns the widget from here on. The object name
// is more than a label: the layout table is searched by it, so renaming a control means renaming
// its layout entry too.
template <class W>
W* place(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    // A name without a layout entry is no error: the widget keeps the geometry it has and waits
    // for other code to place it.
    if (const Twips::tyPlace* p = frmFluvoEditLayout::Find(name))
        w->setGeometry(Twips::Rect(*p));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    return place(parent, name, new QLabel(text));
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
{
    auto* b = place(parent, name, new QPushButton(text));
    b->setToolTip(tip);
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    return place(parent, name, new QLineEdit);
}

// Makes the numbered names used as layout keys, so name("txtDescription", 2) gives
// "txtDescription2".
QString name(const char* base, int i)
{
    return QString::fromLatin1(base) + QString::number(i);
}

// An OLE colour of the item (system colours translated) as a Qt colour.
QColor oleColour(qint32 colour)
{
    return GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(colour));
}

// Packs a Qt colour the OLE way, with red in the lowest byte and blue in the third. Pure red gives
// 255 and pure blue gives 255 << 16, which is 16711680. The top byte stays zero, so the result is
// a plain colour and not a system colour index.
qint32 toOle(const QColor& c)
{
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

void setBackground(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c == QColor() ? p.color(QPalette::Base) : p.color(QPalette::Base));
    w->setPalette(p);
    // A plain child widget does not paint its own Window colour unless this is on; without it the
    // parent's colour would show through.
    w->setAutoFillBackground(true);
}

// Offers the application's key presses to a check before anything else sees them.
class cEarlyKeys : public QObject {
public:
    // The filter is a child of its owner, so it is destroyed with the window, and Qt then drops it
    // from the application. That matters because the check passed in captures the window.
    cEarlyKeys(QObject* owner, std::function<bool(QKeyEvent*)> take) : QObject(owner), mTake(std::move(take)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The cast is valid only because the type is tested first. A true result from the check
        // ends the event here, so neither the focused control nor any document area gets the key.
        return event->type() == QEvent::KeyPress && mTake(static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QKeyEvent*)> mTake;
};

} // namespace

// The order of the calls matters: the controls must exist before connectControls and the filter
// loop use them. Nothing is filled here; the callbacks set below do that once the model clears or
// shows an item, and Load does the setup that depends on settings.
frmFluvoEdit::frmFluvoEdit(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmFluvoEdit");
    resize(Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth), Twips::ToPixelsY(frmFluvoEditLayout::kInnerHeight));
    // Below this its frame is not laid out at all: the window goes no smaller.
    setMinimumSize(Twips::ToPixelsX(frmFluvoEditLayout::kMinWidth), Twips::ToPixelsY(frmFluvoEditLayout::kMinHeight));
    buildControls();
    connectControls();
    buildAudioEditing();
    connectTransport();
    buildMainCommands();
    connectFrameControls();
    // Key preview: the window sees every key before the focused control, and the players'
    // hot keys before the window.
    HotKeyRoute::Attach(this, QString());
    // It presses its buttons' access keys itself, turning them away while it is busy.
    TakesItsOwnAccessKeys(this);
    // Puts this window's eventFilter in front of each child made so far, which is how keyPreview
    // sees a key before the focused control does. findChildren sees only widgets that exist now,
    // so a control created further down is not covered by this loop.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
        if (selectsAllOnFocus(w))
            cControlFunctions::SelectAllOnFocus(w);
    }
    // Ctrl+Tab steps the detail pages; inside the main window its document area would take the
    // key first (to step through its windows), so the window looks at it before the area does.
    qApp->installEventFilter(new cEarlyKeys(this, [this](QKeyEvent* key) {
        // Qt reports Shift+Tab as Key_Backtab, so both keys must be tested for Ctrl+Tab and
        // Ctrl+Shift+Tab to work.
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
            return false;
        QWidget* focus = QApplication::focusWidget();
        // An application filter sees the keys of every window in the program. The key is taken
        // only when this window is visible and holds the focus, itself or through a descendant;
        // otherwise another window's Ctrl+Tab would turn the pages here.
        if (!focus || !isVisible() || (focus != this && !isAncestorOf(focus)))
            return false;
        const auto& players = Globals().gPlayers;
        // A player's hot key wins over the page change: returning false lets the key travel on to
        // the hot key handling.
        if (players && players->IsHotKey(HotKeyRoute::KeyCode(*key), HotKeyRoute::ShiftState(*key)))
            return false;
        // keyPreview reports the tab commands as consumed, so the document area does not step its
        // windows as well.
        return keyPreview(key, focus);
    }));
    // No road of closing the program frees the window under a long command.
    WindowClosing::WatchBusy(this, [this] {
        // Four separate sources of work count as busy: commands started by this window, the model,
        // its audio editor and the audio editing object. mAudio is tested first because the
        // pointer can be null.
        return mCommandsRunning > 0 || mModel.Busy() || mModel.Editor().IsBusy() || (mAudio && mAudio->Busy());
    });
    mModel.OnCleared = [this](qint32 flags) { resetControls(flags); };
    mModel.OnDisplay = [this] { fillControls(); };
    mModel.OnSaveButtons = [this](bool save, bool saveAs) {
        actSave->setEnabled(save);
        // Save As needs both the model's permission and standalone mode, since a cart is not saved
        // under another file name.
        actSaveAs->setEnabled(saveAs && mModel.StandaloneMode);
    };
    mModel.OnTitlesMissing = [this] {
        // Hidden lines could not be filled: the user is shown them.
        if (!mModel.DisplayDescriptions)
            SetDisplayDescriptions(true);
        tbsDetails->setCurrentIndex(kTabGeneral);
        // Focus goes to the title only when the box can really be seen, because isVisible is false
        // while the window itself is still hidden.
        if (txtDescription[1]->isVisible())
            txtDescription[1]->setFocus(Qt::OtherFocusReason);
    };
    mModel.OnProgress = [this](const QString& caption) {
        // An empty caption is the model's sign that the work has ended, so the same callback both
        // shows and removes the bar.
        if (caption.isEmpty())
            HideProgressBar();
        else
            DisplayProgressBar(caption);
    };
    buildAudioControls();
    buildWaveform();
    placeAudioControls();
}

frmFluvoEdit::~frmFluvoEdit() = default;

void frmFluvoEdit::buildControls()
{
    toolMain = place(this, "toolMain", new QToolBar);
    actOpen = toolMain->addAction("Open");
    actOpen->setObjectName("open");
    actSave = toolMain->addAction("Save");
    actSave->setObjectName("save");
    actSaveAs = toolMain->addAction("Save As");
    actSaveAs->setObjectName("saveas");
    // A plain file's command: a cart's audio never moves to another file.
    actSaveAs->setVisible(false);
    actClose = toolMain->addAction("Close");
    actClose->setObjectName("close");
    actDescriptions = toolMain->addAction("Descriptions");
    actDescriptions->setObjectName("descriptions");
    actDescriptions->setCheckable(true);
    actDescriptions->setChecked(true);
    actTiming = toolMain->addAction("Timing");
    actTiming->setObjectName("timing");
    actTiming->setCheckable(true);
    actTiming->setChecked(true);
    picNavigation = place(this, "picNavigation", new QWidget);
    hovNavPrevious = button(picNavigation, "hovNavPrevious", "<", "Previous Cart");
    hovNavNext = button(picNavigation, "hovNavNext", ">", "Next Cart");
    hovNavPrevious->setEnabled(false);
    hovNavNext->setEnabled(false);
    toolAudioEditor = place(this, "toolAudioEditor", new QToolBar);
    // The key serves as the action's text and as its object name. The name is what counts later:
    // UpdateButtons, Load, fillControls and SetStandaloneMode all find the actions by it. They
    // start disabled and UpdateButtons decides which become available.
    for (const QString& key : FluvoEditKeys::AudioToolbarKeys()) {
        QAction* a = toolAudioEditor->addAction(key);
        a->setObjectName(key);
        a->setEnabled(false);
    }
    // The drop-down menus of the audio buttons; their entries wait for the editing operations.
    for (const FluvoEditKeys::tyMenuEntry& e : FluvoEditKeys::AudioMenuEntries()) {
        QAction* owner = toolAudioEditor->findChild<QAction*>(QString::fromLatin1(e.Button));
        // An entry whose button is not on the toolbar is skipped, so the menu table may name
        // buttons that are absent.
        if (!owner)
            continue;
        // The menu is made with the first entry that needs it, and later entries of the same
        // button are added to it. Its parent is the toolbar, which lets a recursive search of the
        // toolbar find the menu entries too.
        if (!owner->menu())
            owner->setMenu(new QMenu(toolAudioEditor));
        // The text "-" stands for a separator line. It gets an object name like the real entries,
        // so it can be hidden together with the commands around it.
        QAction* entry = QString(e.Text) == "-" ? owner->menu()->addSeparator() : owner->menu()->addAction(e.Text);
        entry->setObjectName(QString::fromLatin1(e.Key));
        entry->setEnabled(FluvoEditKeys::AudioCommandAvailable(e.Key));
    }
    pnlCartNumber = label(this, "pnlCartNumber", QString());
    lblLength = label(this, "lblLength", "00:00:00.00");
    pnlAudioEditorCover = place(this, "pnlAudioEditorCover", new uPanel);
    fraNoWaveform = label(pnlAudioEditorCover, "fraNoWaveform", QString());
    fraNoWaveform->setAlignment(Qt::AlignCenter);
    fraNoWaveform->setWordWrap(true);
    picTimingButtons = place(pnlAudioEditorCover, "picTimingButtons", new QWidget);
    {
        const char* points[] = {"Intro Start", "Intro Mid", "Intro End", "Hook Start", "Hook End", "Extro"};
        for (int i = 0; i < 6; ++i) {
            // The timing points are numbered from 2 in the control names: the first, Intro Start,
            // becomes hovSetTimingPoint2 and the last, Extro, hovSetTimingPoint7. This is the same
            // 2 to 7 numbering that the nudge and play buttons use.
            auto* b = button(picTimingButtons, name("hovSetTimingPoint", i + 2).toLatin1().constData(), points[i]);
            b->setEnabled(false);
        }
    }
    picPlaySections = place(pnlAudioEditorCover, "picPlaySections", new QWidget);
    {
        const char* sections[] = {"Play Intro", "Play Hook"};
        const char* names[] = {"hovPlayIntro", "hovPlayHook"};
        for (int i = 0; i < 2; ++i) {
            auto* b = button(picPlaySections, names[i], sections[i]);
            b->setEnabled(false);
        }
    }
    tbsDetails = place(this, "tbsDetails", new QTabWidget);
    picGeneral = new QWidget;
    picGeneral->setObjectName("picGeneral");
    picOther = new QWidget;
    picOther->setObjectName("picOther");
    tbsDetails->addTab(picGeneral, "General");
    tbsDetails->addTab(picOther, "Other");
    pnlPictures = place(this, "pnlPictures", new QWidget);

    QWidget* g = picGeneral;
    // Slot 0 is a filler, because the description lines are counted from 1 to 3 in the control
    // names, the arrays and the handlers.
    const char* captions[] = {"", "Item Title:", "Item Artists:", "Description:"};
    for (int i = 1; i <= 3; ++i) {
        lblDescriptionDesc[i] = place(g, name("lblDescriptionDesc", i).toLatin1().constData(), new QLabel(captions[i]));
        txtDescription[i] = edit(g, name("txtDescription", i).toLatin1().constData());
        // The limit makes Qt cut a long paste silently; eventFilter therefore catches a paste
        // first and lets pasteInto tell the user about the cut.
        txtDescription[i]->setMaxLength(FluvoEditFN::kDescriptionLength);
        cmdGoogleDesc[i] = button(g, name("cmdGoogleDesc", i).toLatin1().constData(), "?", "Search the Internet");
    }
    for (int i = 1; i <= 2; ++i)
        cmdSwapDescriptions[i] = button(g, name("cmdSwapDescriptions", i).toLatin1().constData(), QString::fromUtf8("\u21C5"),
                                        "Swap these two lines");
    chkDefaultColours = place(g, "chkDefaultColours", new QCheckBox("Default"));
    cmdChangeBackgroundColour = button(g, "cmdChangeBackgroundColour", "B", "Set the background colour");
    cmdChangeForegroundColour = button(g, "cmdChangeForegroundColour", "T", "Set the text colour");
    lblContentTypeDesc = label(g, "lblContentTypeDesc", "Content Type:");
    comboContentType = place(g, "comboContentType", new QComboBox);
    lblEndTypeDesc = label(g, "lblEndTypeDesc", "Ending:");
    imgComboEndType = place(g, "imgComboEndType", new QComboBox);
    // Each entry carries its key as item data. The choice is stored by turning that key back into
    // an end type, and fillControls finds the entry by the same key, so the order of the table may
    // change freely.
    for (const FluvoEditFN::tyEndType& e : FluvoEditFN::kEndTypes)
        imgComboEndType->addItem(e.Text, QString::fromLatin1(e.Key));
    lblCategoryDesc = label(g, "lblCategoryDesc", "Category:");
    comboCategory = place(g, "comboCategory", new QComboBox);
    lblAudioFormat = label(g, "lblAudioFormat", QString());
    lblOriginalFileName = label(g, "lblOriginalFileName", QString());
    chkLoop = place(g, "chkLoop", new QCheckBox("Loop a section of this audio:"));
    lblLoopStartDesc = label(g, "lblLoopStartDesc", "Start:");
    mtxtLoopStart = edit(g, "mtxtLoopStart");
    lblLoopEndDesc = label(g, "lblLoopEndDesc", "End:");
    mtxtLoopEnd = edit(g, "mtxtLoopEnd");
    chkMaxLoop = place(g, "chkMaxLoop", new QCheckBox("Play Loop"));
    chkMaxLoop->setToolTip("Turning this off causes the Loop to play forever.");
    txtMaxLoop = edit(g, "txtMaxLoop");
    txtMaxLoop->setMaxLength(FluvoEditFN::kMaxLoopLength);
    lblLoopCount = label(g, "lblLoopCount", "times.");
    chkLoopJump = place(g, "chkLoopJump", new QCheckBox("Jump to the loop end when Play is clicked"));
    chkKillDate = place(g, "chkKillDate", new QCheckBox("Mark the Cart for deletion ('Kill') after :"));
    txtKillDate = edit(g, "txtKillDate");
    lblKillDay = label(g, "lblKillDay", QString());

    tbsOther = place(picOther, "tbsOther", new QTabWidget);
    tbsOther->setTabPosition(QTabWidget::West);
    fraCopyright = new QWidget;
    fraCopyright->setObjectName("fraCopyright");
    tbsOther->addTab(fraCopyright, "Copyright");
    buildTimingCommands();
    QWidget* o = fraCopyright;
    label(o, "lblProductTitleDesc", "Product Title:");
    txtProductTitle = edit(o, "txtProductTitle");
    label(o, "lblMusicTitleDesc", "Music Title:");
    txtMusicTitle = edit(o, "txtMusicTitle");
    cmdCopyMusicTitle = button(o, "cmdCopyMusicTitle", "<", "Copy the Item Title");
    label(o, "lblPerformerDesc", "Performer:");
    txtPerformer = edit(o, "txtPerformer");
    cmdCopyPerformer = button(o, "cmdCopyPerformer", "<", "Copy the Artists and Description");
    label(o, "lblComposerDesc", "Composer/Arr:");
    txtComposer = edit(o, "txtComposer");
    label(o, "lblPublisherDesc", "Publisher");
    txtPublisher = edit(o, "txtPublisher");
    label(o, "lblRecordLabelDesc", "Record Label:");
    txtRecordLabel = edit(o, "txtRecordLabel");
    label(o, "lblRecordNumberDesc", "Record(ing) No:");
    txtRecordNumber = edit(o, "txtRecordNumber");
    label(o, "lblISRCDesc", "ISRC:");
    txtISRC = edit(o, "txtISRC");
    cmdISRCLookup = button(o, "cmdISRCLookup", "?", "Search for the ISRC Online");
    label(o, "lblRightsDesc", "Rights Manage Ref:");
    txtRightsManagementRef = edit(o, "txtRightsManagementRef");
    chkCopyrightCode = place(o, "chkCopyrightCode", new QCheckBox("Copyright Code:"));
    listCopyrightCode = place(o, "listCopyrightCode", new QComboBox);
    label(o, "lblItemURLDesc", "Web page:");
    txtURL = edit(o, "txtURL");
    label(o, "lblOnlineStoreReferenceDesc", "Online Store Ref:");
    txtOnlineStoreRef = edit(o, "txtOnlineStoreRef");
    label(o, "lblWebTextDisplayDesc", "Information to Display on the Website:");
    txtWebNotes = place(o, "txtWebNotes", new QPlainTextEdit);
    label(o, "lblStudioNotesDesc", "Studio Notes for the Presenter:");
    txtNotes = place(o, "txtNotes", new QPlainTextEdit);
    for (QPlainTextEdit* notes : {txtNotes, txtWebNotes})
        notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QWidget* p = pnlPictures;
    lblPictureReferenceDesc = label(p, "lblPictureReferenceDesc", QString());
    imgPicture = label(p, "imgPicture", QString());
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setFrameShape(QFrame::StyledPanel);
    lblNoPicture = label(p, "lblNoPicture", "No Picture");
    lblNoPicture->setAlignment(Qt::AlignCenter);
    cmdPreviousPicture = button(p, "cmdPreviousPicture", "<");
    cmdNextPicture = button(p, "cmdNextPicture", ">");
    cmdMovePicUp = button(p, "cmdMovePicUp", "Up");
    cmdMovePicDown = button(p, "cmdMovePicDown", "Down");
    cmdImportPicture = button(p, "cmdImportPicture", "Import...");
    cmdClearPic = button(p, "cmdClearPic", "Delete");
    cmdImageSearch = button(p, "cmdImageSearch", "Search the Internet", "Search the Internet");
    buildTransport();
    arrangeControls();
}

namespace {

// The first two letters also build the label's name: "ASCommand" gives the label "lblASDesc" and
// the box "comboASCommand". A change here therefore changes object names and layout keys.
const char* const kPointNames[6] = {"ASCommand", "ISCommand", "IECommand", "HSCommand", "HECommand", "EXCommand"};
const char* const kLineNames[5] = {"IntroStart", "IntroEnd", "HookStart", "HookEnd", "Extro"};
const char* const kPointLabels[6] = {"&At Start:", "Intro &Start:", "&Intro End:", "Hook Start:", "Hook End:", "E&xtro:"};

} // namespace

// Builds the rows for the six points, each with a command box, and from the second point on a
// hardware line with its action. The arrays are therefore shifted against each other: the Extro is
// comboPointCommand[5] but comboPointHWLine[4] and comboPointHWType[4].
void frmFluvoEdit::buildTimingCommands()
{
    picTimingCommands = new QWidget;
    picTimingCommands->setObjectName("picTimingCommands");
    tbsOther->addTab(picTimingCommands, "Timing");
    QWidget* t = picTimingCommands;
    label(t, "lblPointCommandsDesc", "Command:");
    label(t, "lblPointLinesDesc", "Hardware Line:");
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::fromLatin1(kPointNames[i]);
        auto* l = label(t, ("lbl" + n.left(2) + "Desc").toLatin1().constData(), kPointLabels[i]);
        comboPointCommand[i] = place(t, ("combo" + n).toLatin1().constData(), new QComboBox);
        comboPointCommand[i]->setEditable(true);
        // The label's access key moves the focus to its buddy, so the ampersands in kPointLabels
        // work only with this call.
        l->setBuddy(comboPointCommand[i]);
        // The first point has a command but no hardware line; going on would read kLineNames at
        // -1.
        if (i == 0)
            continue;
        const QString line = QString::fromLatin1(kLineNames[i - 1]);
        comboPointHWLine[i - 1] = place(t, ("combo" + line + "HWLine").toLatin1().constData(), new QComboBox);
        // The pattern must also let through the texts the list itself offers. It takes "<N/A>", up
        // to three digits, and such a number followed by a blank and any text: "12 Lamp" passes,
        // while "1234" is turned away at its fourth digit.
        comboPointHWLine[i - 1]->setEditable(true);
        // Only a line number can be typed.
        comboPointHWLine[i - 1]->setValidator(
            new QRegularExpressionValidator(QRegularExpression("(<N/A>|[0-9]{0,3}( .*)?)"), comboPointHWLine[i - 1]));
        comboPointHWType[i - 1] = place(t, ("combo" + line + "HWType").toLatin1().constData(), new QComboBox);
        // The position of an entry is the stored value: 0 is Clear, 1 Set, 2 Flash and 3 Pulse.
        // Reordering them would change the meaning of actions already stored, and a fifth entry
        // would also need the clamp in fillControls widened.
        comboPointHWType[i - 1]->addItems({"Clear", "Set", "Flash", "Pulse"});
        // An action has no meaning without a line, so the box stays off until hardwareLineChanged
        // or fillControls finds a line that allows one.
        comboPointHWType[i - 1]->setEnabled(false);
    }
    lblHardwareASNotavail = label(t, "lblHardwareASNotavail", "(Not Applicable)");
    fraCommandCover = label(t, "fraCommandCover",
                            "Additional Command options for Intro, Hook and Extro are only available if you are using an "
                            "AudioWall configured to use 'Individual List Files'");
    fraCommandCover->setWordWrap(true);
    fraCommandCover->setAlignment(Qt::AlignCenter);
    fraCommandCover->setFrameShape(QFrame::StyledPanel);
    fraCommandCover->setAutoFillBackground(true);
    fraCommandCover->hide();
}

void frmFluvoEdit::applyIntroMidSetting()
{
    const bool on = mModel.IntroMidEnabled;
    // Without the intro mid the later points' commands are not offered: the cover lies over
    // them, and Tab does not reach them beneath it.
    fraCommandCover->setVisible(!on);
    // The cover shares its parent with the boxes it hides, so it has to be lifted above them to
    // lie on top.
    if (!on)
        fraCommandCover->raise();
    // Starts at 1 because the command at the start of the audio stays available whatever the
    // setting is.
    for (int i = 1; i < 6; ++i)
        comboPointCommand[i]->setEnabled(on);
    // Index 3 is the intro mid in the 2 to 7 numbering of the timing buttons. The pointers are
    // tested one by one, so a control that has not been made is passed over.
    for (QWidget* w : std::initializer_list<QWidget*>{hovSetIntroMid, mtxtIntroMid, hovTimingPlay[3], hovTimingNudgeLeft[3],
                                                     hovTimingNudgeRight[3]})
        if (w)
            w->setVisible(on);
}

// Handles typing as well as choosing, since the box is editable and both change its current text.
// The index runs from 0 for Intro Start to 4 for Extro.
void frmFluvoEdit::hardwareLineChanged(int index)
{
    const QString text = comboPointHWLine[index]->currentText();
    comboPointHWType[index]->setEnabled(FluvoEditFN::HardwareActionEnabled(text));
    // Stored even while the controls are being filled; only the edited mark is held back, by
    // edited() itself. Filling a line box therefore rewrites the model's text of that line.
    mModel.Controls.HardwareLineText[index] = text;
    edited();
}

// The common end of the change handlers: marks the details edited and lets the buttons follow. It
// does nothing while loading, so a handler may call it without a test of its own.
void frmFluvoEdit::edited()
{
    if (loading())
        return;
    mModel.SetTextEdited();
    UpdateButtons();
}

// Wires each control to the item. Most handlers fire for changes made by code as well as by the
// user, so those that store a value leave early while loading. What must follow the control in
// either case, such as enabled states, is done before that test.
void frmFluvoEdit::connectControls()
{
    connect(actSave, &QAction::triggered, this, [this] {
        if (!turnAway())
            save();
    });
    connect(actSaveAs, &QAction::triggered, this, [this] {
        // The mode is tested here as well as in the button's visibility, so triggering the action
        // by another road cannot start a Save As for a cart.
        if (mModel.StandaloneMode && !turnAway())
            saveAs();
    });
    for (int i = 0; i < 6; ++i)
        connect(comboPointCommand[i], &QComboBox::currentTextChanged, this, [this, i](const QString& text) {
            if (loading())
                return;
            mModel.SetPointCommand(i, text);
            UpdateButtons();
        });
    for (int i = 0; i < 5; ++i) {
        connect(comboPointHWLine[i], &QComboBox::currentTextChanged, this, [this, i] { hardwareLineChanged(i); });
        connect(comboPointHWType[i], &QComboBox::currentIndexChanged, this, [this, i](int action) {
            // A box with no current entry reports -1, which is stored as 0, the first action.
            mModel.Controls.HardwareAction[i] = std::max(0, action);
            edited();
        });
    }
    // activated comes from the user's choice and not from setCurrentIndex, so showing an item does
    // not send its end type back through here.
    connect(imgComboEndType, &QComboBox::activated, this, [this](int index) {
        if (loading() || index < 0)
            return;
        mModel.CurrentItem->SetItemEndType(FluvoEditFN::EndTypeOfKey(imgComboEndType->itemData(index).toString()));
        edited();
    });
    // triggered is not emitted by setChecked, so SetDisplayDescriptions and SetDisplayTimings can
    // set the tick of their actions without being called again.
    connect(actDescriptions, &QAction::triggered, this, [this](bool on) { SetDisplayDescriptions(on); });
    connect(actTiming, &QAction::triggered, this, [this](bool on) { SetDisplayTimings(on); });
    connect(actOpen, &QAction::triggered, this, [this] {
        if (!turnAway())
            OpenFile(QString());
    });
    connect(actClose, &QAction::triggered, this, [this] {
        if (!CancelHide())
            HideMe();
    });
    for (int i = 1; i <= 3; ++i) {
        connect(txtDescription[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // Runs before the loading test, because the search buttons must follow a text that was
            // filled in as well as one that was typed.
            refreshSearchButtons();
            if (loading())
                return;
            IHardDiskItem& item = *mModel.CurrentItem;
            if (i == 1)
                item.SetItemTitle(text.trimmed());
            else if (i == 2)
                item.SetItemArtist(1, text.trimmed());
            else
                item.SetItemDescription(1, text.trimmed());
            edited();
            if (i == 1 && !mModel.StandaloneMode)
                updateEditorCaption();
        });
        // Line 1 is searched as a title, the other two as artists, in the shared browser.
        connect(cmdGoogleDesc[i], &QPushButton::clicked, this, [this, i] {
            const QString text = txtDescription[i]->text();
            if (i == 1)
                AudioManipulation_FN::SearchWebForTitle(text, false);
            else
                AudioManipulation_FN::SearchWebForArtist(text, false);
        });
    }
    for (int i = 1; i <= 2; ++i)
        connect(cmdSwapDescriptions[i], &QPushButton::clicked, this, [this, i] {
            const QString a = txtDescription[i]->text();
            txtDescription[i]->setText(txtDescription[i + 1]->text());
            txtDescription[i + 1]->setText(a);
        });
    // Text boxes that store their trimmed text in one member of the item.
    const std::pair<QLineEdit*, void (IHardDiskItem::*)(const QString&)> texts[] = {
        {txtProductTitle, &IHardDiskItem::SetProductTitle}, {txtMusicTitle, &IHardDiskItem::SetMusicTitle},
        {txtPerformer, &IHardDiskItem::SetPerformer},       {txtComposer, &IHardDiskItem::SetComposer},
        {txtPublisher, &IHardDiskItem::SetPublisher},       {txtRecordLabel, &IHardDiskItem::SetRecordLabel},
        {txtRecordNumber, &IHardDiskItem::SetRecordNumber}, {txtISRC, &IHardDiskItem::SetISRC},
        {txtRightsManagementRef, &IHardDiskItem::SetRightsManagementRef}, {txtURL, &IHardDiskItem::SetItemURL},
        {txtOnlineStoreRef, &IHardDiskItem::SetOnlineStoreRef},
    };
    // A structured binding cannot be captured by its name before C++20, so the lambda makes its
    // own copy of the member pointer.
    for (const auto& [box, setter] : texts)
        connect(box, &QLineEdit::textChanged, this, [this, setter = setter](const QString& text) {
            if (loading())
                return;
            ((*mModel.CurrentItem).*setter)(text.trimmed());
            edited();
        });
    // The two notes boxes keep their lines; the cart gets them without the blanks around.
    const std::pair<QPlainTextEdit*, void (IHardDiskItem::*)(const QString&)> notes[] = {
        {txtNotes, &IHardDiskItem::SetItemNotes}, {txtWebNotes, &IHardDiskItem::SetWebNotes}};
    for (const auto& [box, setter] : notes)
        connect(box, &QPlainTextEdit::textChanged, this, [this, box = box, setter = setter] {
            if (loading())
                return;
            ((*mModel.CurrentItem).*setter)(box->toPlainText().trimmed());
            edited();
        });
    connect(comboContentType, qOverload<int>(&QComboBox::activated), this, [this](int) {
        // An entry may carry more after a bar; only the part before it is the type's name, so
        // "Music|Jingles" counts as "Music".
        const QString typeName = comboContentType->currentText().section('|', 0, 0).trimmed();
        if (!loading()) {
            // The item takes the name and the number. fillControls finds the type by its number
            // for a cart but by its name for a plain file, so storing one of them would not be
            // enough.
            mModel.CurrentItem->SetContentTypeText(typeName);
            mModel.CurrentItem->SetContentType(qint16(comboContentType->currentData().toInt()));
            edited();
            if (!chkCopyrightCode->isChecked())
                setCopyrightCodeFromCategory();
        }
        const bool music = typeName.contains("Music", Qt::CaseInsensitive);
        if (music) {
            // A music type offers the categories afresh, on the one the cart holds; moving
            // there stores it again as the category's own choice does.
            FillCategoryList();
            showItemCategory();
        }
        showCategoryEnabled(music);
    });
    connect(comboCategory, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Kept in step even while loading or when categories are switched off; only the storing
        // below depends on those conditions.
        mModel.Controls.CategoryIndex = index;
        auto* pa = Globals().gPlayoutSystemAudio.get();
        if (!pa || !pa->AudiowallSettings().UseCategories())
            return;
        // This signal also comes when code moves the selection, and with -1 when the list is
        // emptied, so both cases are stopped before they reach the cart.
        if (loading() || index < 0)
            return;
        storeChosenCategory();
    });
    connect(chkDefaultColours, &QCheckBox::toggled, this, [this](bool on) {
        mModel.Controls.DefaultColoursTicked = on;
        // During filling this does nothing, while the repainting below still runs, so the lines
        // show the right colours when an item is opened.
        edited();
        applyDefaultColours();
    });
    for (QPushButton* b : {cmdChangeBackgroundColour, cmdChangeForegroundColour})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The chooser starts from the colour the title line shows now.
            const QPalette::ColorRole role = b == cmdChangeBackgroundColour ? QPalette::Base : QPalette::Text;
            const std::optional<QColor> c = Ui().ChooseColour(txtDescription[1]->palette().color(role), b->toolTip());
            // An empty result means the chooser was cancelled; neither the item nor the tick is
            // touched then.
            if (!c)
                return;
            if (b == cmdChangeBackgroundColour)
                mModel.CurrentItem->SetBackColour(toOle(*c));
            else
                mModel.CurrentItem->SetForeColour(toOle(*c));
            // The colour is stored before the tick goes, because the box's own handler repaints
            // the lines from the item. That handler runs only if the box was ticked; the two calls
            // after this line cover a second colour change with the box already clear.
            chkDefaultColours->setChecked(false);
            applyDefaultColours();
            edited();
        });
    // The passes follow both boxes: no loop, or "Play Loop" clear, loops until stopped.
    auto storeMaxLoop = [this] {
        // With both boxes ticked and "10" typed the item gets 10; with either box clear it gets 0.
        // fillControls reads it back the same way, ticking Play Loop only for a value of at least
        // 1.
        mModel.CurrentItem->SetMaxLoop(chkMaxLoop->isChecked() && chkLoop->isChecked()
                                           ? qint32(std::nearbyint(cGeneralFunctions::Val(txtMaxLoop->text())))
                                           : 0);
    };
    connect(chkLoop, &QCheckBox::toggled, this, [this, storeMaxLoop](bool on) {
        mModel.Controls.LoopTicked = on;
        applyLoopState();
        if (!loading()) {
            // A loop start of 0 is how an item without a loop is recognised, by fillControls among
            // others. Without this line an unticked loop would come back when the cart is shown
            // again.
            if (!on)
                mModel.CurrentItem->SetLoopStart(0);
            storeMaxLoop();
            edited();
        }
    });
    connect(chkMaxLoop, &QCheckBox::toggled, this, [this, storeMaxLoop] {
        applyLoopState();
        if (loading())
            return;
        storeMaxLoop();
        edited();
    });
    connect(txtMaxLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        // While Play Loop is clear the stored count is 0, and storing the typed number here would
        // bring a limit back that the box says is off.
        if (loading() || !chkMaxLoop->isChecked())
            return;
        mModel.CurrentItem->SetMaxLoop(qint32(std::nearbyint(cGeneralFunctions::Val(text))));
        edited();
    });
    connect(chkLoopJump, &QCheckBox::toggled, this, [this](bool on) {
        if (loading())
            return;
        // The box states the opposite of the stored flag: ticked means the loop is not played to
        // its end. fillControls turns it round in the same way.
        mModel.CurrentItem->SetLoopPlayToEnd(!on);
        edited();
    });
    // Shared by the box and the text, so either change recomputes the weekday, the colour and the
    // stored day from both controls. The look is brought up to date during filling too; only the
    // storing waits for loading to end.
    auto killDateChanged = [this] {
        mModel.Controls.KillDateTicked = chkKillDate->isChecked();
        mModel.Controls.KillDateText = txtKillDate->text();
        txtKillDate->setEnabled(chkKillDate->isChecked());
        lblKillDay->setEnabled(chkKillDate->isChecked());
        // A result above 0 counts as a readable date. While a date is only half typed the weekday
        // is therefore left empty.
        const qint32 day = KillDateOf(txtKillDate->text());
        lblKillDay->setText(day > 0 ? QLocale::c().toString(cTimeFunctions::DateFromDay(day), "dddd") : QString());
        // A date already past shows red, so a cart about to go is seen.
        QPalette p = txtKillDate->palette();
        switch (KillDateColour(chkKillDate->isChecked(), day, qint32(cTimeFunctions::NowDate()))) {
        case kcWindow: p.setColor(QPalette::Base, oleColour(qint32(0x80000005))); break;
        case kcButtonFace: p.setColor(QPalette::Base, oleColour(qint32(0x8000000F))); break;
        case kcPast: p.setColor(QPalette::Base, QColor(255, 0, 0)); break;
        }
        txtKillDate->setPalette(p);
        if (loading())
            return;
        // 0 means no kill date, which is what an unticked box stores even though a date still
        // stands in the text box.
        mModel.CurrentItem->SetKillDate(chkKillDate->isChecked() ? day : 0);
        edited();
    };
    connect(chkKillDate, &QCheckBox::toggled, this, killDateChanged);
    connect(txtKillDate, &QLineEdit::textChanged, this, killDateChanged);
    // Leaving the box writes a date out in full (its change handling stores it again).
    txtKillDate->installEventFilter(this);
    connect(chkCopyrightCode, &QCheckBox::toggled, this, [this](bool on) {
        listCopyrightCode->setEnabled(on);
        // The list goes back to the code of the cart's content type before anything is stored.
        // With the box clear the stored code is empty whatever the list shows, so this concerns
        // what is seen.
        if (!on)
            setCopyrightCodeFromCategory();
        storeCopyrightCode();
    });
    connect(listCopyrightCode, qOverload<int>(&QComboBox::activated), this, [this] { storeCopyrightCode(); });
    // Writing the text runs the box's own change handling, which stores it in the item and marks
    // the edit; nothing more is needed here.
    connect(cmdCopyMusicTitle, &QPushButton::clicked, this,
            [this] { txtMusicTitle->setText(txtDescription[1]->text().trimmed()); });
    connect(cmdCopyPerformer, &QPushButton::clicked, this, [this] {
        const QString a = txtDescription[2]->text().trimmed();
        const QString d = txtDescription[3]->text().trimmed();
        // "Singer" with the description "Live" gives "Singer / Live"; with one of them empty the
        // other stands alone, without the slash. With both empty the performer keeps the text it
        // has.
        if (!a.isEmpty())
            txtPerformer->setText(d.isEmpty() ? a : a + " / " + d);
        else if (!d.isEmpty())
            txtPerformer->setText(d);
    });
    connect(cmdImageSearch, &QPushButton::clicked, this, [this] {
        auto* pa = Globals().gPlayoutSystemAudio.get();
        if (!pa || pa->AudiowallSettings().ImageSearchURL().isEmpty())
            return;
        // The question appears only when the setting asks for it, and its default button is No, so
        // pressing Enter without reading does not go on.
        if (pa->AudiowallSettings().ImageSearchWarning() &&
            Ui().MsgBox("Before using any Images downloaded from the Internet most countries legally require you to "
                        "obtain the permission of the Copyright Holder.\n\nAre you sure you want to continue?\n\n"
                        "(You can disable this Warning messsage via Global Audiowall Settings>Title/Web tab)",
                        platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                        QString()) != platform::vbYes)
            return;
        OpenWebAddress(LookupAddress(pa->AudiowallSettings().ImageSearchURL(), *mModel.CurrentItem), "Image Search");
    });
    connect(cmdISRCLookup, &QPushButton::clicked, this, [this] {
        auto* pa = Globals().gPlayoutSystemAudio.get();
        if (!pa)
            return;
        const QString t = pa->AudiowallSettings().ISRCSearchURL();
        const IHardDiskItem& item = *mModel.CurrentItem;
        // A missing text matters only if the address has a place for it: an address without
        // "<PERFORMER>" can be used for a cart without a performer. The item's values are read,
        // which the text boxes store as they are typed.
        if ((t.contains("<MUSICTITLE>", Qt::CaseInsensitive) && item.MusicTitle().isEmpty()) ||
            (t.contains("<PERFORMER>", Qt::CaseInsensitive) && item.Performer().isEmpty())) {
            Ui().MsgBox("You must enter the Music Title and the Performer before you can search for this item's ISRC online!",
                        platform::vbOKOnly | platform::vbExclamation, QString());
            return;
        }
        OpenWebAddress(LookupAddress(t, item), "ISRC Search");
    });
    connect(cmdNextPicture, &QPushButton::clicked, this, [this] {
        mModel.NextPicture();
        // Passing true tells showPicture that the user asked for this picture, so a file that
        // cannot be read is reported as a problem.
        showPicture(true);
    });
    connect(cmdPreviousPicture, &QPushButton::clicked, this, [this] {
        mModel.PreviousPicture();
        showPicture(true);
    });
    connect(cmdMovePicDown, &QPushButton::clicked, this, [this] {
        mModel.MovePicture(true);
        showPicture();
    });
    connect(cmdMovePicUp, &QPushButton::clicked, this, [this] {
        mModel.MovePicture(false);
        showPicture();
    });
    connect(cmdClearPic, &QPushButton::clicked, this, [this] {
        mModel.DeleteCurrentPicture();
        showPicture();
        UpdateButtons();
    });
    connect(cmdImportPicture, &QPushButton::clicked, this, [this] {
        auto* pa = Globals().gPlayoutSystemAudio.get();
        if (!pa)
            return;
        const QString type = pa->AudiowallSettings().PictureFileType().toUpper();
        platform::FileRequest r;
        r.mode = platform::FileRequest::OpenMany;
        r.title = "Select a picture to import:";
        // Types other than JPG and GIF all get the bitmap filter.
        r.filter = type == "JPG"   ? "JPEG Files (*.jpg *.jpe *.jpeg)"
                   : type == "GIF" ? "GIF Files (*.gif)"
                                   : "Bitmap Files (*.bmp)";
        const QStringList files = Ui().ChooseFiles(r);
        if (files.isEmpty())
            return;
        mModel.ImportPictures(files);
        showPicture();
        UpdateButtons();
    });
}

void frmFluvoEdit::Load()
{
    if (mLoaded)
        return;
    // Filling the lists below sends change signals; with this set the handlers do not take them
    // for the user's edits.
    mModel.LoadingDetails = true;
    // The first letter of each text is the code that gets stored, so the texts must keep their
    // form. The second part names a content type whose number is attached to the entry, which lets
    // setCopyrightCodeFromCategory find the code for a type.
    const std::pair<const char*, const char*> codes[] = {
        {"<Not Specified>", nullptr}, {"C - Commercial", "Commercial"}, {"D - Disc", "Music"},
        {"L - Live/Local", nullptr},   {"P - Promo", "Promo"},           {"S - Station Ident", "Station ID"},
    };
    auto* pa = Globals().gPlayoutSystemAudio.get();
    for (const auto& [text, typeName] : codes) {
        // Stays 0 for an entry without a content type and when there are no audio wall settings to
        // ask.
        qint32 code = 0;
        if (typeName && pa)
            pa->AudiowallSettings().ContentTypeNumber(typeName, true, code);
        listCopyrightCode->addItem(text, code);
    }
    clsRenderer = cGraRendSvc().DefaultGraphicsRenderer();
    // The cover gets a renderer of its own because factorsChanged sets it to the light colour;
    // doing that to the default renderer would recolour whatever else draws with it.
    mCoverRenderer = cGraRendSvc().NewGraphicsRenderer();
    pnlAudioEditorCover->SetGraphicsRenderer(mCoverRenderer);
    connect(clsRenderer.get(), &cGraphicsRenderer::FactorsChanged, this, [this] { factorsChanged(); });
    // The signal reports later changes only, so the first colours have to be applied by hand.
    factorsChanged();
    mModel.LoadSettings();
    // These lines read the model's settings, so they have to come after LoadSettings.
    for (int i = 1; i <= 3; ++i)
        cmdGoogleDesc[i]->setVisible(mModel.DisplayDescriptions && mModel.InternetLinksShown);
    if (QAction* a = toolAudioEditor->findChild<QAction*>("timestretch"))
        a->setVisible(mModel.TimeStretchAllowed);
    applyIntroMidSetting();
    mModel.LoadingDetails = false;
    // Set before the model is cleared, so a call of Load made from the clearing returns at once.
    mLoaded = true;
    mModel.ClearDetails(0);
}

// Recolours the window from the renderer's current factors. Load calls it once, and each later
// change of the factors calls it again, so it must be harmless to repeat.
void frmFluvoEdit::factorsChanged()
{
    if (!clsRenderer)
        return;
    const QColor main = oleColour(clsRenderer->MainColour());
    const QColor light = oleColour(clsRenderer->LightColour());
    setBackground(this, main);
    setBackground(fraNoWaveform, LightTint(clsRenderer->RedCustomFactor(), clsRenderer->GreenCustomFactor(),
                                           clsRenderer->BlueCustomFactor()));
    for (QWidget* w : {picGeneral, picOther, pnlPictures})
        setBackground(w, light);
    // The cover's renderer is first set to the window's light colour and only then asked for its
    // main colour; in the other order the panel would take the colour from before the change.
    mCoverRenderer->SetToColour(clsRenderer->LightColour());
    pnlAudioEditorCover->SetUnPressedInnerColour(static_cast<OLE_COLOR>(mCoverRenderer->MainColour()));
    frameColours();
    waveColours();
}

void frmFluvoEdit::waveColours()
{
    if (!clsRenderer)
        return;
    // Both views draw the audio in the dark tint on the light tint; the editor marks its
    // selection in blue, the waveform's play cursor takes the main colour.
    const float r = clsRenderer->RedCustomFactor(), g = clsRenderer->GreenCustomFactor(), b = clsRenderer->BlueCustomFactor();
    const QColor dark = DarkTint(r, g, b), light = LightTint(r, g, b);
    // Either view may not exist yet when the colours change, so each is tested on its own.
    if (ctlWaveForm) {
        ctlWaveForm->SetColours(quint32(toOle(light)), quint32(toOle(dark)), 0xFFFFFFu,
                                quint32(toOle(oleColour(clsRenderer->MainColour()))));
        ctlWaveForm->Redraw();
    }
    if (ctlEditor)
        ctlEditor->SetColours(light, dark, QColor(0, 0, 255));
}

// Paints the three description lines either in the system's colours or in the item's own. The item
// is only read, so ticking Default keeps its custom colours and clearing the tick brings them
// back. Needs a current item.
void frmFluvoEdit::applyDefaultColours()
{
    const IHardDiskItem& item = *mModel.CurrentItem;
    const bool def = chkDefaultColours->isChecked();
    for (int i = 1; i <= 3; ++i) {
        QPalette p = txtDescription[i]->palette();
        p.setColor(QPalette::Base, def ? oleColour(qint32(0x80000005)) : oleColour(item.BackColour()));
        p.setColor(QPalette::Text, def ? oleColour(qint32(0x80000008)) : oleColour(item.ForeColour()));
        txtDescription[i]->setPalette(p);
    }
}

// Switches the loop controls with the tick. It stores nothing, so it can run during filling and as
// often as needed.
void frmFluvoEdit::applyLoopState()
{
    const bool on = chkLoop->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblLoopStartDesc), static_cast<QWidget*>(lblLoopEndDesc),
                       static_cast<QWidget*>(mtxtLoopStart), static_cast<QWidget*>(mtxtLoopEnd),
                       static_cast<QWidget*>(chkMaxLoop), static_cast<QWidget*>(chkLoopJump),
                       static_cast<QWidget*>(lblLoopCount)})
        w->setEnabled(on);
    // The loop's set buttons go with its times (made with the audio controls, after the first call).
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSetLoopStart, cmdSetLoopEnd})
        if (w)
            w->setEnabled(on);
    // The count needs both ticks: a loop, and a limit on its passes.
    txtMaxLoop->setEnabled(on && chkMaxLoop->isChecked());
}

// Selects the code whose attached number equals the item's content type; the numbers were attached
// in Load. A type without an entry leaves the selection as it is. It only moves the list, and
// storing is left to storeCopyrightCode.
void frmFluvoEdit::setCopyrightCodeFromCategory()
{
    if (!mModel.CurrentItem || loading())
        return;
    const int i = listCopyrightCode->findData(qint32(mModel.CurrentItem->ContentType()));
    if (i >= 0)
        listCopyrightCode->setCurrentIndex(i);
}

void frmFluvoEdit::storeCopyrightCode()
{
    if (!mModel.CurrentItem || loading())
        return;
    const int i = listCopyrightCode->currentIndex();
    // Entry 0 is "<Not Specified>", so it stores an empty code just as an unticked box does. For
    // the other entries the first letter is the code: "P - Promo" stores "P".
    mModel.CurrentItem->SetCopyrightCode(chkCopyrightCode->isChecked() && i > 0 ? listCopyrightCode->currentText().left(1)
                                                                                : QString());
    edited();
}

// Puts the controls back to the state of an empty item; the model calls it whenever it has been
// cleared. fillControls relies on these defaults, because for an item without a loop or a kill
// date it does not touch those controls.
void frmFluvoEdit::resetControls(qint32 flags)
{
    tbsDetails->setCurrentIndex(kTabGeneral);
    tbsOther->setCurrentIndex(0);
    imgComboEndType->setCurrentIndex(0);
    for (QComboBox* c : comboPointCommand) {
        c->clear();
        c->addItem("<No Command>");
    }
    // Fetched once and used for all five boxes.
    const std::vector<FluvoControlsFN::tyHardwareLineEntry> lines = FluvoControlsFN::HardwareLineEntries();
    for (int i = 0; i < 5; ++i) {
        comboPointHWLine[i]->clear();
        // "<N/A>" carries the number 0 and each real line its own, so fillControls can find an
        // entry by number whatever its text says.
        comboPointHWLine[i]->addItem("<N/A>", 0);
        for (const auto& l : lines)
            comboPointHWLine[i]->addItem(l.Text, l.Number);
        comboPointHWLine[i]->setCurrentIndex(0);
        comboPointHWType[i]->setCurrentIndex(0);
        comboPointHWType[i]->setEnabled(false);
    }
    for (int i = 1; i <= 3; ++i)
        txtDescription[i]->clear();
    lblAudioFormat->clear();
    lblOriginalFileName->clear();
    comboContentType->clear();
    comboCategory->clear();
    if (auto* pa = Globals().gPlayoutSystemAudio.get()) {
        IAudiowallSettings& aw = pa->AudiowallSettings();
        const QStringList types = aw.ContentTypes();
        // The attached number is the type's place in the settings' list, and this is the number
        // stored in the item as its content type.
        for (int i = 0; i < types.size(); ++i)
            comboContentType->addItem(types[i], i);
        if (aw.UseCategories())
            FillCategoryList();
        comboCategory->setVisible(aw.UseCategories());
        lblCategoryDesc->setVisible(aw.UseCategories());
        // A default that is not in the list gives -1, which leaves the box without a selection.
        comboContentType->setCurrentIndex(comboContentType->findData(aw.DefaultContentType()));
    }
    chkDefaultColours->setChecked(true);
    // Called directly because setChecked sends no signal when the box was ticked already, and the
    // lines could still show the last item's colours.
    applyDefaultColours();
    chkLoop->setChecked(false);
    chkMaxLoop->setChecked(true);
    txtMaxLoop->setText("10");
    chkLoopJump->setChecked(false);
    mtxtLoopStart->setText(cTimeFunctions::TimeText(0, 1));
    mtxtLoopEnd->setText(cTimeFunctions::TimeText(0, 1));
    applyLoopState();
    lblLength->setText("00:00:00.00");
    chkCopyrightCode->setChecked(false);
    listCopyrightCode->setCurrentIndex(0);
    listCopyrightCode->setEnabled(false);
    for (QLineEdit* box : {txtProductTitle, txtMusicTitle, txtRecordLabel, txtRecordNumber, txtISRC, txtComposer,
                           txtPerformer, txtPublisher, txtRightsManagementRef, txtURL, txtOnlineStoreRef, txtDAB, txtCustomField[1], txtCustomField[2], txtCustomField[3]})
        box->clear();
    txtNotes->clear();
    txtWebNotes->clear();
    chkKillDate->setChecked(false);
    // One year from today is only a suggestion: with the box unticked it is shown greyed and no
    // date is stored.
    txtKillDate->setText(QLocale::c().toString(cTimeFunctions::DateFromDay(qint32(cTimeFunctions::NowDate())).addYears(1),
                                               "dd MMMM yyyy"));
    txtKillDate->setEnabled(false);
    pnlCartNumber->clear();
    showPicture();
    mModel.Controls.DefaultColoursTicked = true;
    mModel.Controls.CategoryIndex = comboCategory->currentIndex();
    // Nothing of the last item's position, section or selection stays for the next one (the
    // stop button would go back to the old selection's start).
    if (ctlFluvoPlayer->State() != platform::uFluvoPlayer4::fpNoFile)
        ctlFluvoPlayer->Close();
    Transport().SelectionStart = Transport().SelectionLength = 0;
    Transport().Highlight = {};
    // The text last shown is remembered beside the label, so both have to be reset together.
    mLastPositionText = cTimeFunctions::TimeText(0, 1);
    lblPosition->setText(mLastPositionText);
    lblAudioPart->clear();
    prgPlayProgress->setValue(0);
    hovWaveExportClip->hide();
    hoxWaveAddClipToPad->hide();
    showAudioStatus(QString());
    updateEditorCaption();
    UpdateButtons();
}

void frmFluvoEdit::FillCategoryList()
{
    // Filling selects nothing on the cart's behalf: only a choice made afterwards is stored.
    const QSignalBlocker quiet(comboCategory);
    comboCategory->clear();
    auto* pa = Globals().gPlayoutSystemAudio.get();
    if (!pa)
        return;
    IAudiowallSettings& aw = pa->AudiowallSettings();
    qint32 count = 0, current = 0;
    aw.ListItemCount(IAudiowallSettings::kCategoryList, count);
    // The attached number is the place in the settings' list, not the row in the box, because
    // empty places are skipped. If place 1 is empty, the category at place 2 stands in row 1 but
    // still carries 2. Look categories up with findData, not by row.
    for (qint32 i = 0; i <= count; ++i) {
        QString text;
        aw.ListItemText(IAudiowallSettings::kCategoryList, i, text);
        if (!text.isEmpty())
            comboCategory->addItem(text, i);
    }
    aw.ListDefaultIndex(IAudiowallSettings::kCategoryList, current);
    comboCategory->setCurrentIndex(comboCategory->findData(current));
    // With the signals blocked, the handler that normally keeps this index in step does not run,
    // so it is set here.
    mModel.Controls.CategoryIndex = comboCategory->currentIndex();
}

// Selects the item's category in a list that must have been filled just before, with the default
// selected. It may write to the item as well as read it: an item without a category takes the
// default shown.
void frmFluvoEdit::showItemCategory()
{
    const qint16 category = mModel.CurrentItem->Category();
    // A category of 0 or more is looked up in the list. A negative one with nothing selected also
    // ends without a selection, because no entry carries a negative number. A negative one beside
    // a selected default goes past this block and takes that default.
    if (category >= 0 || comboCategory->currentIndex() < 0) {
        // One the list no longer has shows none: the user chooses before it is saved.
        comboCategory->setCurrentIndex(comboCategory->findData(qint32(category)));
        return;
    }
    // A cart of music without any category (imported without one) stays on the audiowall's
    // default, and takes it, so it is saved as it is shown.
    storeChosenCategory();
}

void frmFluvoEdit::storeChosenCategory()
{
    mModel.CurrentItem->SetCategory(qint16(comboCategory->currentData().toInt()));
    // An entry "group|name" names its category by the part after the bar.
    const QString text = comboCategory->currentText();
    // "Pop|Oldies" is stored as "Oldies", and a text without a bar is stored whole.
    mModel.CurrentItem->SetCategoryText(text.contains('|') ? text.section('|', 1, 1) : text);
    edited();
}

void frmFluvoEdit::showCategoryEnabled(bool on)
{
    lblCategoryDesc->setEnabled(on);
    comboCategory->setEnabled(on);
    QPalette p = comboCategory->palette();
    p.setColor(QPalette::Base, oleColour(qint32(on ? 0x80000005 : 0x8000000F)));
    comboCategory->setPalette(p);
}

// Copies the current item into the controls. It sets them through their normal setters, so their
// signals fire; the caller has to see that loading is on, as save() does, or the values would be
// stored again and marked as edits.
void frmFluvoEdit::fillControls()
{
    const IHardDiskItem& item = *mModel.CurrentItem;
    {
        // An end type of 2 looks for the key "e2". An unknown type gives -1, which is raised to
        // the first entry.
        const int entry = imgComboEndType->findData("e" + QString::number(item.ItemEndType()));
        imgComboEndType->setCurrentIndex(std::max(0, entry));
    }
    for (int i = 0; i < 6; ++i) {
        const QString command = mModel.PointCommand(i);
        comboPointCommand[i]->setCurrentText(command.isEmpty() ? QString("<No Command>") : command);
    }
    for (int i = 0; i < 5; ++i) {
        // A copy is needed here: selecting the entry below runs hardwareLineChanged, which
        // overwrites this very text in the model.
        const QString line = mModel.Controls.HardwareLineText[i];
        const int entry = comboPointHWLine[i]->findData(FluvoEditFN::HardwareLineOf(line));
        // A line that is no longer in the list keeps its text as if typed, so showing a cart does
        // not lose it.
        if (entry >= 0)
            comboPointHWLine[i]->setCurrentIndex(entry);
        else
            comboPointHWLine[i]->setCurrentText(line);
        comboPointHWType[i]->setCurrentIndex(std::clamp(mModel.Controls.HardwareAction[i], 0, 3));
        // Reads the box after it has been set; asking earlier would judge the previous line.
        comboPointHWType[i]->setEnabled(FluvoEditFN::HardwareActionEnabled(comboPointHWLine[i]->currentText()));
    }
    if (!mModel.CurrentCart.isEmpty())
        pnlCartNumber->setText(" Cart No: " + mModel.CurrentCart);
    // Without the right to edit the information, everything in this block is left as resetControls
    // set it; the commands, the status and the pictures are still shown.
    if (mModel.AllowEditInformation) {
        const auto& settings = Globals().gAudioSettings;
        if (QAction* a = toolAudioEditor->findChild<QAction*>("audioformat"))
            a->setVisible(FluvoEditAudioFN::AudioFormatButtonShown(
                mModel.StandaloneMode, settings ? settings->OtherFormatsAllowed() : true,
                item.AudioFormat().FormatSettings(), settings ? settings->DefaultAudioFormat().FormatSettings() : QString()));
        if (QAction* a = toolAudioEditor->findChild<QAction*>("rmsnormalise"))
            if (auto* pa = Globals().gPlayoutSystemAudio.get())
                a->setVisible(FluvoEditAudioFN::RmsNormaliseButtonShown(pa->AudiowallSettings().DefaultNormaliseMode()));
        txtDescription[1]->setText(item.ItemTitle());
        txtDescription[2]->setText(item.ItemArtist(1));
        txtDescription[3]->setText(item.ItemDescription(1));
        lblAudioFormat->setText("Audio Format: " + (item.HasAudioFile() ? item.AudioFormat().FormatName() : QString("n/a")));
        lblOriginalFileName->setText("Original Source: " +
                                     (item.OriginalFileName().isEmpty() ? QString("n/a") : item.OriginalFileName()));
        if (!mModel.StandaloneMode) {
            // A cart is matched by the type's number. A plain file is matched by name below,
            // ignoring case and anything after the bar, and keeps the default type when it names
            // none.
            comboContentType->setCurrentIndex(comboContentType->findData(qint32(item.ContentType())));
        } else if (!item.ContentTypeText().isEmpty()) {
            for (int i = 0; i < comboContentType->count(); ++i)
                if (comboContentType->itemText(i).section('|', 0, 0).trimmed().compare(item.ContentTypeText(),
                                                                                        Qt::CaseInsensitive) == 0) {
                    comboContentType->setCurrentIndex(i);
                    break;
                }
        }
        // Taken from the box, so the content type must have been selected before this line. It
        // decides whether the category list is refilled and can be used.
        const bool music = comboContentType->currentText().contains("Music", Qt::CaseInsensitive);
        showCategoryEnabled(music);
        if (music) {
            FillCategoryList();
            showItemCategory();
        } else if (comboCategory->isVisible() || comboCategory->count() > 0) {
            comboCategory->setCurrentIndex(comboCategory->findData(qint32(item.Category())));
        }
        chkDefaultColours->setChecked(mModel.Controls.DefaultColoursTicked);
        applyDefaultColours();
        // A start above 0 is the only sign of a loop. Without one the loop controls keep the
        // defaults from resetControls: unticked, with a count of 10.
        if (item.LoopStart() > 0) {
            chkLoop->setChecked(true);
            // A count of 5 ticks the box and shows "5". A count of 0 means looping without a
            // limit: the box is cleared and the number in the text box stays as it was.
            chkMaxLoop->setChecked(item.MaxLoop() >= 1);
            if (item.MaxLoop() >= 1)
                txtMaxLoop->setText(QString::number(item.MaxLoop()));
            chkLoopJump->setChecked(!item.LoopPlayToEnd());
            mtxtLoopStart->setText(cTimeFunctions::TimeText(item.LoopStart(), 1));
            mtxtLoopEnd->setText(cTimeFunctions::TimeText(item.LoopEnd(), 1));
        }
        applyLoopState();
        txtNotes->setPlainText(item.ItemNotes());
        txtProductTitle->setText(item.ProductTitle());
        txtMusicTitle->setText(item.MusicTitle());
        txtRecordLabel->setText(item.RecordLabel());
        txtISRC->setText(item.ISRC());
        txtRecordNumber->setText(item.RecordNumber());
        txtComposer->setText(item.Composer());
        txtPerformer->setText(item.Performer());
        txtPublisher->setText(item.Publisher());
        txtRightsManagementRef->setText(item.RightsManagementRef());
        // Starts from "<Not Specified>", so a stored code that matches no entry does not leave the
        // previous item's code selected.
        listCopyrightCode->setCurrentIndex(0);
        chkCopyrightCode->setChecked(!item.CopyrightCode().isEmpty());
        for (int i = 0; i < listCopyrightCode->count() && !item.CopyrightCode().isEmpty(); ++i)
            if (listCopyrightCode->itemText(i).left(1).compare(item.CopyrightCode(), Qt::CaseInsensitive) == 0) {
                listCopyrightCode->setCurrentIndex(i);
                break;
            }
        txtURL->setText(item.ItemURL());
        txtOnlineStoreRef->setText(item.OnlineStoreRef());
        txtWebNotes->setPlainText(item.WebNotes());
        txtDAB->setText(item.DABText());
        for (int i = 1; i <= 3; ++i)
            txtCustomField[i]->setText(item.CustomField(i));
        if (item.KillDate() > 0) {
            chkKillDate->setChecked(true);
            txtKillDate->setText(KillDateText(item.KillDate()));
        }
        lblLength->setText(mModel.LengthUnknown ? QString("Length unknown")
                                                : cTimeFunctions::TimeText(item.Length(), 1));
    }
    // Mode 3 is the one in which the editor holds the audio; UpdateButtons uses the same test.
    // Only then are the sample rate and channels taken from the editor.
    if (mModel.AudioMode == 3)
        showAudioStatus(QString("Audio loaded: %1, %2 Hz, %3")
                            .arg(cTimeFunctions::TimeText(mModel.AudioLength(), 1))
                            .arg(mModel.Editor().SampleRate())
                            .arg(mModel.Editor().Channels() == 1 ? "mono" : "stereo"));
    else
        // With audio the scan button stands in the middle of the cover and says it all.
        showAudioStatus(item.HasAudioFile() ? QString() : QString("This cart holds no audio"));
    showPicture();
    updateEditorCaption();
    UpdateButtons();
}

// Shows the current picture with its number, or the empty state, and sets the picture buttons to
// match. With stepping true an unreadable file is reported as a problem; otherwise a text in the
// picture's place says so.
void frmFluvoEdit::showPicture(bool stepping)
{
    const qint16 count = mModel.PictureCount();
    // Pictures are counted from 1, so a current picture of 0 means none is chosen even if the cart
    // has some.
    const bool any = count >= 1 && mModel.CurrentPicture >= 1;
    lblNoPicture->setVisible(!any);
    if (!any) {
        lblPictureReferenceDesc->setText(count < 1 ? kNoPictures : QString());
        imgPicture->clear();
    } else {
        lblPictureReferenceDesc->setText(QString::number(mModel.CurrentPicture) + " of " + QString::number(count));
        // Read afresh each time: a picture moved into another's name keeps that name's size
        // and time, which the pixmap cache would take for the old picture.
        const QPixmap pixmap = QPixmap::fromImage(QImage(mModel.PictureFile(mModel.CurrentPicture, false)));
        if (pixmap.isNull() && stepping)
            ReportProblem("displaying the picture", "The picture file cannot be read", false);
        else if (pixmap.isNull())
            imgPicture->setText("The picture cannot be shown");
        else
            imgPicture->setPixmap(pixmap.scaled(imgPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    cmdPreviousPicture->setEnabled(any && mModel.CurrentPicture >= 2);
    cmdNextPicture->setEnabled(any && mModel.CurrentPicture < count);
    // A picture can move up exactly when there is one before it, and down when there is one after
    // it. With picture 1 of 3 showing, Previous and Up are off while Next and Down are on.
    cmdMovePicUp->setEnabled(cmdPreviousPicture->isEnabled());
    cmdMovePicDown->setEnabled(cmdNextPicture->isEnabled());
    cmdClearPic->setEnabled(any);
}

// Gathers the window's state in one structure and lets FluvoEditKeys decide which commands are
// available, so the rules are not spread over the handlers. It stores nothing in the item and is
// called after whatever could change that state.
void frmFluvoEdit::UpdateButtons()
{
    FluvoEditKeys::tyWindowState state;
    state.HasCart = !mModel.CurrentCart.isEmpty();
    state.Standalone = mModel.StandaloneMode;
    // Whether there is audio is judged by the item's length; whether it can be edited is a
    // separate question, answered by the audio mode on the next line.
    state.HasAudio = mModel.CurrentItem && mModel.CurrentItem->Length() > 0;
    state.AudioLoaded = mModel.AudioMode == 3 && mModel.AudioLength() > 0;
    state.Edited = mModel.DetailsEdited;
    state.Busy = mModel.SavingCart;
    state.CartRecording = mModel.IsCartRecording();
    const FluvoEditKeys::tyCommandStates c = FluvoEditKeys::CommandStates(state);
    actSave->setEnabled(c.Save);
    actSaveAs->setEnabled(c.SaveAs);
    actOpen->setVisible(mModel.StandaloneMode);
    actOpen->setEnabled(c.Open);
    for (QAction* a : toolAudioEditor->actions())
        a->setEnabled(FluvoEditKeys::AudioCommandAvailable(a->objectName()));
    cmdImportPicture->setEnabled(c.Pictures);
    pnlPictures->setVisible(!mModel.StandaloneMode);
    auto* pa = Globals().gPlayoutSystemAudio.get();
    cmdISRCLookup->setVisible(pa && !pa->AudiowallSettings().ISRCSearchURL().isEmpty());
    refreshSearchButtons();
    updateMainCommands();
    showAudioEditing();
    // The copyright rows make room for the ISRC button only when there is an address.
    LayoutPanel("picCopyrightMain");
    updateTransportButtons();
}

// Lets other code choose a type and a category as if the user had done it. A type that is not in
// the list changes nothing at all; an unknown category leaves the category as the type's handling
// set it.
void frmFluvoEdit::SetContentType(qint32 contentType, qint32 category)
{
    const int type = cControlFunctions::FindItemData(comboContentType, contentType);
    if (type < 0)
        return;
    // Chosen as a user chooses it, so the cart takes it.
    comboContentType->setCurrentIndex(type);
    // setCurrentIndex does not emit activated, and the handler that stores the type listens to
    // that signal alone, so it is sent by hand.
    emit comboContentType->activated(type);
    // Searched only after the signal above, because the handler of a music type fills the category
    // list afresh and a row found earlier could be out of date.
    const int entry = cControlFunctions::FindItemData(comboCategory, category);
    if (entry >= 0)
        comboCategory->setCurrentIndex(entry);
}

void frmFluvoEdit::refreshSearchButtons()
{
    // A search needs something to look for and an address to look it up at.
    auto* pa = Globals().gPlayoutSystemAudio.get();
    for (int i = 1; i <= 3; ++i) {
        const QString address = !pa ? QString()
                                : i == 1 ? pa->AudiowallSettings().TitleSearchURL()
                                         : pa->AudiowallSettings().ArtistSearchURL();
        cmdGoogleDesc[i]->setEnabled(!address.trimmed().isEmpty() && !txtDescription[i]->text().trimmed().isEmpty());
    }
    // The title or the artist is enough here; the button goes off only when both are empty.
    cmdImageSearch->setEnabled(pa && !pa->AudiowallSettings().ImageSearchURL().isEmpty() &&
                               !(txtDescription[1]->text().trimmed().isEmpty() &&
                                 txtDescription[2]->text().trimmed().isEmpty()));
}

// The caption is shown in several places: the window, its frame when it lies in the main window's
// document area, whoever listens to CaptionChanged, and the editor's relay. Changing the title bar
// elsewhere would leave these out of step.
void frmFluvoEdit::updateEditorCaption()
{
    if (!mModel.CurrentItem)
        return;
    const QString caption = mModel.Caption(txtDescription[1]->text());
    setWindowTitle(caption);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(caption);
    emit CaptionChanged(caption);
    AudioEditor_FN::RelayEditorCaption(caption, this);
}

// Opens a cart and then brings the preview, the times and the buttons in line with it. The result
// tells whether the model could open it; the buttons are refreshed after a failure too, since the
// window's contents may have changed.
bool frmFluvoEdit::OpenHDItem(const QString& reference, qint32 openMode, bool show, qint32 setupOptions)
{
    const bool ok = mModel.OpenHDItem(reference, openMode, setupOptions);
    loadPreview();
    // With the audio in the preview player its length is the true one and the cart's range
    // goes to the player; the editor's markers follow the times shown in either mode.
    if (ok && mModel.CurrentItem) {
        // Remembered before DisplayTimes, which may raise the loop values in the item. Values it
        // leaves alone compare exactly equal, so the test below finds real changes only.
        const float loopStart = mModel.CurrentItem->LoopStart(), loopEnd = mModel.CurrentItem->LoopEnd();
        DisplayTimes(true);
        // A stored loop the window had to bring up to its lowest start is shown as it will
        // be kept: Save offers to store what is shown, and closing asks about it.
        if (mModel.CurrentItem->LoopStart() != loopStart || mModel.CurrentItem->LoopEnd() != loopEnd)
            edited();
    }
    updateNavigation();
    UpdateButtons();
    // After a failed opening the window still comes to the front if it holds a cart.
    if (show && (ok || !mModel.CurrentCart.isEmpty()))
        ShowInFront();
    // Comes after ShowInFront on purpose: that call puts the focus on the title line, and the
    // later setFocus wins.
    if (ok && mModel.FocusAudioPreferred()) {
        if (ctlEditor->isVisible())
            ctlEditor->setFocus();
        else if (ctlWaveForm->isVisible())
            ctlWaveForm->setFocus();
    }
    return ok;
}

// The Open button passes an empty name, which leaves the choice of the file to the model.
bool frmFluvoEdit::OpenFile(const QString& fileName)
{
    const bool ok = mModel.OpenFile(fileName);
    UpdateButtons();
    return ok;
}

bool frmFluvoEdit::ClearDetails(qint32 flags)
{
    return mModel.ClearDetails(flags);
}

void frmFluvoEdit::SetDisplayDescriptions(bool on)
{
    mModel.SetDisplayDescriptions(on);
    // The title lines, the content type and the custom colours.
    for (int i = 1; i <= 3; ++i) {
        lblDescriptionDesc[i]->setVisible(on);
        txtDescription[i]->setVisible(on);
        cmdGoogleDesc[i]->setVisible(on && mModel.InternetLinksShown);
    }
    for (int i = 1; i <= 2; ++i)
        cmdSwapDescriptions[i]->setVisible(on);
    for (QWidget* w : std::initializer_list<QWidget*>{chkDefaultColours, cmdChangeBackgroundColour, cmdChangeForegroundColour,
                                                     lblContentTypeDesc, comboContentType, lblCategoryDesc, comboCategory,
                                                     lblEndTypeDesc, imgComboEndType})
        w->setVisible(on);
    // The choice can also come from code, as when titles are missing, so the button's tick is
    // brought in line here.
    actDescriptions->setChecked(on);
    for (QWidget* w : {fraTitles, static_cast<QWidget*>(pnlCustomColours), fraContentType})
        w->setVisible(on);
    // The audio area takes the room of the hidden rows.
    LayoutPanel("picGeneral");
}

void frmFluvoEdit::SetDisplayTimings(bool on)
{
    mModel.SetDisplayTimings(on);
    picTimingButtons->setVisible(on);
    picPlaySections->setVisible(on);
    actTiming->setChecked(on);
    LayoutPanel("picAudioDisplay");
}

// Besides hiding the button, this decides whether fillControls shows the item's details at all.
void frmFluvoEdit::SetAllowEditInformation(bool on)
{
    mModel.AllowEditInformation = on;
    actDescriptions->setVisible(on);
}

void frmFluvoEdit::SetStandaloneMode(bool on)
{
    mModel.StandaloneMode = on;
    if (on)
        updateEditorCaption();
    // A plain file has no cart number, neighbours, pictures or cart exports; the main toolbar
    // stays, as it carries the file commands.
    picNavigation->setVisible(!on);
    pnlCartNumber->setVisible(!on);
    actOpen->setVisible(on);
    actSaveAs->setVisible(on);
    // findChildren searches the whole tree below the toolbar, so it reaches the entries inside the
    // drop-down menus as well as the buttons. One key may belong to several actions, and all of
    // them are switched.
    for (const char* key : {"copytocart", "copytocartsep", "pastecart", "mixpastecart", "exportsectiontohditem",
                            "exportsectiontopad"})
        for (QAction* a : toolAudioEditor->findChildren<QAction*>(key))
            a->setVisible(!on);
    pnlPictures->setVisible(!on);
    UpdateButtons();
}

// Saves through the model and returns whether it worked; SaveAndClose and CancelHide keep the
// window open when it did not.
bool frmFluvoEdit::save()
{
    const bool ok = mModel.SaveItemOrFile();
    if (ok) {
        // The item is shown again because saving may have changed it. Loading is on meanwhile, or
        // the refill would mark the freshly saved details as edited. After a failure the controls
        // are left alone, so nothing typed is lost.
        mModel.LoadingDetails = true;
        fillControls();
        mModel.LoadingDetails = false;
    }
    UpdateButtons();
    return ok;
}

bool frmFluvoEdit::saveAs()
{
    QString name;
    const bool ok = mModel.SaveAsFile(name, false);
    // The caption is rebuilt because the file may have a new name now.
    updateEditorCaption();
    UpdateButtons();
    return ok;
}

// Asks whether the window must stay open: true means do not close. The questions run from cheap
// refusals (loading, saving) over stopping playback and checking for recording to the one about
// unsaved changes. It does not hide anything itself; the caller follows a false with HideMe.
bool frmFluvoEdit::CancelHide(int unloadMode)
{
    // A second close while the first one still asks is cancelled at once.
    if (mClosingWindow)
        return true;
    if (mModel.LoadingDetails) {
        Ui().MsgBox("You cannot close this window until it has finished loading the Audio Information!",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return true;
    }
    if (mModel.SavingCart) {
        Ui().MsgBox("You cannot close this window until it has finished saving the Audio Information!",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return true;
    }
    using platform::AudioEditorTransport;
    if (mEditorTransport->EditorState() == AudioEditorTransport::esPlaying)
        hovStop->click();
    // The state is read again because the first press may have left the editor paused and not
    // stopped; then a second press is needed.
    if (mEditorTransport->EditorState() == AudioEditorTransport::esPaused)
        hovStop->click();
    // The message boxes below let other events run, so another close can arrive while one is open.
    // The flag answers it at once, and the scope guard clears the flag on each way out.
    mClosingWindow = true;
    const auto done = qScopeGuard([this] { mClosingWindow = false; });
    // A recording or an audio operation still running would be cut off.
    const bool recording =
        mRecording.Recording() || mEditorTransport->EditorState() == AudioEditorTransport::esRecording;
    if (recording || mModel.Editor().IsBusy() ||
        mEditorTransport->EditorState() != AudioEditorTransport::esStopped) {
        Ui().MsgBox(recording ? "You cannot close this window while audio is being recorded!"
                              : "You cannot close this window until the editor has finished its current action",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return true;
    }
    if (mModel.DetailsEdited) {
        const int answer = Ui().MsgBox(mModel.SaveQuestion(), platform::vbYesNoCancel | platform::vbExclamation, QString());
        // Cancel keeps the window open, and so does a Yes whose save fails, since closing then
        // would lose the changes. After No the pictures added since the last save are dropped, and
        // the closing goes on.
        if (answer == platform::vbCancel)
            return true;
        if (answer == platform::vbYes && !save())
            return true;
        if (answer == platform::vbNo)
            mModel.DropUnsavedPictures();
    }
    if (mModel.StandaloneMode) {
        // The close box of a plain file empties the window; it stays open for the next file.
        if (unloadMode == 0) {
            // The user has already answered the question above, so the model is told not to ask
            // again.
            ClearDetails(cFluvoEditModel::cfNoSaveQuestion);
            return true;
        }
        return false;
    }
    // Left until no refusal is possible any more, so a cancelled close does not lose the
    // placeholder.
    mModel.RemoveRecordingPlaceholder();
    return false;
}

// Stops whatever still runs, empties the model and hides the window without asking anything. The
// callers here call it only after CancelHide has returned false, and other callers should do the
// same or unsaved changes are lost.
void frmFluvoEdit::HideMe()
{
    mModel.EditorCallback = nullptr;
    ctlFluvoPlayer->Close();
    if (mEditorTransport->EditorState() != platform::AudioEditorTransport::esStopped)
        mEditorTransport->Stop();
    mModel.AudioMode = 1;
    mActivatedSinceShown = false;
    // Done before the model is cleared, while the item still names the audio file of this cart.
    if (mModel.CurrentItem)
        ClearTemporaryFileAttribute(mModel.CurrentItem->AudioFileName());
    mModel.ClearDetails(cFluvoEditModel::cfNoSaveQuestion);
    AudioEditor_FN::FluvoEditorClosed(this);
    ChildWindows::Hide(this);
}

void frmFluvoEdit::ShowInFront()
{
    // Inside the main window it is the surrounding frame that is minimised or covered, so the
    // frame has to be restored and raised, not this widget.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showNormal();
        sub->raise();
    } else if (isMinimized()) {
        showNormal();
    }
    ChildWindows::ShowInFront(this);
    if (txtDescription[1]->isVisible())
        txtDescription[1]->setFocus();
    frameShownInFront();
}

void frmFluvoEdit::closeEvent(QCloseEvent* event)
{
    // The window is only hidden, for its slot to reuse.
    event->ignore();
    // Mode 0 marks the window's close box. In standalone mode CancelHide then empties the window
    // and returns true, so HideMe is not reached and the window stays open for the next file.
    if (!CancelHide(0))
        HideMe();
}

void frmFluvoEdit::keyPressEvent(QKeyEvent* event)
{
    // A key a control passed on went through the preview already.
    if (!mDispatching && keyPreview(event, this))
        return;
    QWidget::keyPressEvent(event);
}

// The way each key reaches a control. A press is tried in order as a set button's access key, as a
// command in keyPreview, as a paste that would be cut and as a character the box does not take.
// Only what is left is sent on to the control. Mouse, paint and focus events are handled in
// between.
bool frmFluvoEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Alt and a set button's letter press that button: inside the main window the menu of the
    // same letter (Alt+S, Alt+H) would take it first.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && !mDispatching) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt first asks with ShortcutOverride whether the control wants the key. Accepting that
        // keeps the menu from taking it, and the same key then arrives as a KeyPress, which
        // presses the button.
        if (TakeAccessKey(this, *key, false)) {
            key->accept();
            // A held key or a busy window is swallowed without pressing the button; it must not
            // fall through and reach a menu or a text box.
            if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && !turnAway())
                TakeAccessKey(this, *key, true);
            return true;
        }
    }
    if (watched == picAudioView && event->type() == QEvent::MouseMove)
        overviewMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (watched == txtKillDate && event->type() == QEvent::FocusOut) {
        const qint32 day = KillDateOf(txtKillDate->text());
        if (day > 0) {
            // Writes the date out in full. If the text was already in that form no change signal
            // is sent, which is why the weekday is set on its own below.
            txtKillDate->setText(KillDateText(day));
            lblKillDay->setText(QLocale::c().toString(cTimeFunctions::DateFromDay(day), "dddd"));
        } else {
            lblKillDay->clear();
        }
    }
    // A click on the selection panel or its labels saves the selection as a file.
    if (event->type() == QEvent::MouseButtonRelease && pnlSelection &&
        (watched == pnlSelection || watched->parent() == pnlSelection) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && mAudio && mAudio->Window.ExportSectionToFile) {
        mAudio->Window.ExportSectionToFile();
        return true;
    }
    if (watched == picAudioView && event->type() == QEvent::Paint && mAudio) {
        // Draws in place of the widget's own painting; the true result keeps the widget from
        // painting over it.
        paintAudioOverview();
        return true;
    }
    if (event->type() != QEvent::KeyPress || mDispatching)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Comes before the paste and character checks, so a command key is not judged as text.
    if (keyPreview(key, watched))
        return true;
    bool handled = false;
    // pasteInto takes over only when the text would be cut. Otherwise it returns false and the box
    // does its own paste further down.
    for (int i = 1; i <= 3; ++i)
        if (watched == txtDescription[i] && key->matches(QKeySequence::Paste))
            handled = pasteInto(txtDescription[i], FluvoEditFN::kDescriptionLength);
    if (watched == txtMaxLoop && key->matches(QKeySequence::Paste))
        handled = pasteInto(txtMaxLoop, FluvoEditFN::kMaxLoopLength);
    if (handled)
        return true;
    const FluvoEditFN::enKeyFilter filter = keyFilterOf(watched);
    // A key held with Ctrl or Alt is a command (paste, undo), never a typed character.
    const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (filter != FluvoEditFN::kfAll && !command && !key->text().isEmpty()) {
        const QChar typed = key->text().at(0);
        const QChar taken = FluvoEditFN::TypedChar(filter, typed);
        // The filter gives one of three answers: a null character refuses the key, a different one
        // is inserted in its place, and the same one lets the key go on to the box as usual.
        if (taken.isNull()) {
            // The loop count takes whole numbers only, and says so.
            if (filter == FluvoEditFN::kfWhole)
                cControlFunctions::RefuseTypedKey(static_cast<QWidget*>(watched), 1);
            return true;
        }
        if (taken != typed) {
            // insert replaces a selection and keeps to the box's length limit, just as typing
            // would.
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                box->insert(QString(taken));
            return true;
        }
    }
    // The control and its parents get the key now, without a second preview on the way up.
    mDispatching = true;
    // This sends the event through the installed filters again, including this one. With
    // mDispatching set, the nested call skips the key checks and hands the key on, so it does not
    // loop.
    QCoreApplication::sendEvent(watched, event);
    mDispatching = false;
    event->accept();
    // The control has already had the key, so Qt must not deliver it a second time.
    return true;
}

// Tells the constructor which boxes select their whole text when they get the focus, so typing
// replaces it. The website notes are the only multi-line box among them; the studio notes keep the
// cursor instead.
bool frmFluvoEdit::selectsAllOnFocus(QObject* box) const
{
    if (box == txtWebNotes)
        return true;
    if (!qobject_cast<QLineEdit*>(box))
        return false;
    for (int i = 1; i <= 3; ++i)
        if (box == txtDescription[i] || box == txtCustomField[i])
            return true;
    for (QObject* b : std::initializer_list<QObject*>{txtOnlineStoreRef, txtURL, txtProductTitle, txtMusicTitle,
                                                      txtComposer, txtPublisher, txtRecordNumber, txtPerformer,
                                                      txtRecordLabel, txtISRC, txtRightsManagementRef, txtMaxLoop,
                                                      txtKillDate})
        if (box == b)
            return true;
    return false;
}

// Names the rule for typed characters in a box; eventFilter asks for it on each press it has not
// handled otherwise. kfAll means nothing is filtered.
FluvoEditFN::enKeyFilter frmFluvoEdit::keyFilterOf(QObject* box) const
{
    if (box == txtNotes || box == txtWebNotes || box == txtOnlineStoreRef || box == txtURL || box == txtDAB)
        return FluvoEditFN::kfNoAngles;
    if (box == txtISRC)
        return FluvoEditFN::kfIsrc;
    if (box == txtMaxLoop)
        return FluvoEditFN::kfWhole;
    return FluvoEditFN::kfAll;
}

// The gate in front of commands: true means the model or the editor is at work and the caller must
// drop the command. The refusal is counted, so call it once per command and not as a plain test
// for being busy.
bool frmFluvoEdit::turnAway()
{
    if (!mModel.Busy() && !mModel.Editor().IsBusy())
        return false;
    ++mTurnedAway;
    return true;
}

// Tells the key rules what kind of control has the key, so a letter typed into a text is not taken
// for a command. The editable boxes for point commands and hardware lines count as text boxes,
// while a pure drop-down list does not.
FluvoEditKeys::enActive frmFluvoEdit::activeKind(QObject* receiver) const
{
    if (qobject_cast<QLineEdit*>(receiver) || qobject_cast<QPlainTextEdit*>(receiver))
        return FluvoEditKeys::acTextBox;
    if (auto* combo = qobject_cast<QComboBox*>(receiver); combo && combo->isEditable())
        return FluvoEditKeys::acTextBox;
    if (ctlWaveForm && receiver == ctlWaveForm)
        return FluvoEditKeys::acWaveForm;
    if (ctlEditor && receiver == ctlEditor)
        return FluvoEditKeys::acEditor;
    return FluvoEditKeys::acOther;
}

// Decides what a key means to the window; true means it is used up and the control must not get
// it. Escape is settled first. For the rest the key, its receiver and the window's state go to
// FluvoEditKeys::KeyDown, and carryOut performs the command it returns.
bool frmFluvoEdit::keyPreview(QKeyEvent* event, QObject* receiver)
{
    if (event->key() == Qt::Key_Escape) {
        // An open toolbar menu or drop-down takes its own Escape.
        if (WindowClosing::EscapeBelongsElsewhere(receiver))
            return false;
        // No second close while a load or a save runs.
        if (!turnAway())
            escape();
        // Used up even when the window was busy and nothing was closed.
        return true;
    }
    const int code = HotKeyRoute::KeyCode(*event);
    // A key without a code in the hot key scheme cannot be a command and goes on to the control.
    if (code == 0)
        return false;
    FluvoEditKeys::tyKeyState state;
    state.FullEditorRunning = pnlAudioEditorRunning->isVisible();
    state.TabsVisible = tbsDetails->isVisible();
    state.IntroMidEnabled = mModel.IntroMidEnabled;
    state.SelectedTimingPoint = mModel.SelectedTimingPoint;
    state.CartRecording = mModel.IsCartRecording();
    state.Standalone = mModel.StandaloneMode;
    const FluvoEditKeys::tyKeyAction action =
        FluvoEditKeys::KeyDown(code, HotKeyRoute::ShiftState(*event), activeKind(receiver), state);
    // A key can be consumed without having a command, so the answer still has to come from the
    // action.
    if (action.Command == FluvoEditKeys::kcNone)
        return action.Consumed;
    // A command key pressed while the window is busy is swallowed, not passed on, or the control
    // would act on it instead.
    if (turnAway())
        return true;
    carryOut(action);
    // The tab strip would step the tabs a second time.
    return action.Consumed || action.Command == FluvoEditKeys::kcNextTab ||
           action.Command == FluvoEditKeys::kcPreviousTab;
}

void frmFluvoEdit::carryOut(const FluvoEditKeys::tyKeyAction& action)
{
    using namespace FluvoEditKeys;
    switch (action.Command) {
    case kcAudioButton:
        ProcessAudioButton(action.Button);
        break;
    case kcDeleteSelection:
        ProcessAudioButton("delete");
        // Puts the focus back on the audio so that further keys go on working there; tested first
        // because the command may have disabled or hidden the window.
        if (isEnabled() && isVisible() && ctlEditor->isVisible())
            ctlEditor->setFocus();
        break;
    case kcNextTab:
        // The stepping functions count pages from 1 and Qt counts from 0, hence the 1 added going
        // in and taken off coming out: the first page, index 0, goes in as 1, and a result of 2
        // selects index 1.
        tbsDetails->setCurrentIndex(NextTab(tbsDetails->currentIndex() + 1, tbsDetails->count()) - 1);
        break;
    case kcPreviousTab:
        tbsDetails->setCurrentIndex(PreviousTab(tbsDetails->currentIndex() + 1, tbsDetails->count()) - 1);
        break;
    case kcSaveAndClose:
        SaveAndClose();
        break;
    case kcNudgeLeft:
        hovTimingNudgeLeft_MouseDown(action.Point, 0, 0);
        break;
    case kcNudgeRight:
        hovTimingNudgeRight_MouseDown(action.Point, 0, 0);
        break;
    case kcSelectAndPlayPoint:
        // The point is selected before it is played, so that later keys act on the same point.
        EnableTimingButtons(action.Point);
        hovTimingPlay_MouseDown(action.Point, 0, 0);
        break;
    case kcPlayPoint:
        hovTimingPlay_MouseDown(action.Point, 0, 0);
        break;
    case kcSeekBackward:
        SeekBackward(action.Seconds);
        break;
    case kcSeekForward:
        SeekForward(action.Seconds);
        break;
    case kcTogglePlayStop:
        TogglePlayStop();
        break;
    case kcStartPlayback:
        StartPlayback();
        break;
    case kcPlayIntro:
        // Goes through the button, so the key does exactly what a click does and there is one
        // place to change it.
        hovPlayIntro->click();
        break;
    case kcPlayHook:
        hovPlayHook->click();
        break;
    case kcNavPrevious:
        navigate(false);
        break;
    case kcNavNext:
        navigate(true);
        break;
    case kcFullEditor:
        ProcessButton("edit");
        break;
    default:
        // Playing, seeking, nudging and editing the audio come with the audio editing.
        break;
    }
}

void frmFluvoEdit::escape()
{
    // Whatever plays, the editor or the preview, stops first; the next Escape closes.
    if (IsPlaying()) {
        hovStop->click();
        return;
    }
    if (FluvoEditKeys::KeyPress(27, false, mModel.IsCartRecording()) != FluvoEditKeys::esClose)
        return;
    if (!CancelHide())
        HideMe();
}

// Saves and then closes; true only when both happened. If the window is busy, the save fails or
// CancelHide refuses, it stays open with its contents.
bool frmFluvoEdit::SaveAndClose()
{
    if (turnAway())
        return false;
    if (!save())
        return false;
    if (CancelHide())
        return false;
    HideMe();
    return true;
}

// Handles a paste that would not fit in the box and returns true when it did so. If nothing has to
// be cut it returns false without touching the box, and the normal paste goes on.
bool frmFluvoEdit::pasteInto(QLineEdit* box, int cap)
{
    // Line breaks are taken out before measuring, since the box holds a single line and they
    // should not use up its length.
    const QString pasted = QApplication::clipboard()->text().remove('\n').remove('\r');
    // selectionStart gives -1 without a selection, so the cursor's place is used then. The
    // selected length goes along as well, because the paste replaces those characters and makes
    // room for as many.
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int length = box->hasSelectedText() ? int(box->selectedText().size()) : 0;
    bool cut = false;
    const QString text = FluvoEditFN::FitPastedText(box->text(), start, length, pasted, cap, cut);
    if (!cut)
        return false; // the box pastes it itself
    box->setText(text);
    box->setCursorPosition(int(text.size()));
    Ui().MsgBox(FluvoEditFN::PasteCutMessage(cap), platform::vbOKOnly | platform::vbExclamation, QString());
    return true;
}

void frmFluvoEdit::changeEvent(QEvent* event)
{
    // Qt sends this event on losing the activation too, so the window must check that it is the
    // active one now.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        AudioEditor_FN::RelayEditorActivated(this);
        // The full editor may have been named since the last look.
        updateMainCommands();
        firstActivation();
    }
    // The parent changes when the window is put into a document area's frame or taken out of it,
    // so the frame to watch for activation is a different one afterwards.
    if (event->type() == QEvent::ParentChange)
        watchFrameActivation();
    if (event->type() == QEvent::WindowStateChange)
        keepStandaloneMaximised();
    QWidget::changeEvent(event);
}
