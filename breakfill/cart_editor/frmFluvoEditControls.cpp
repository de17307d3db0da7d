// The cart editor window's audio controls: the timing fields and their set, nudge and play
// buttons, the loop buttons, the copyright durations, zoom, recording into the cart, the
// selection's commands and the audio editor's events.
#include "breakfill/cart_editor/frmFluvoEdit.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "breakfill/cart_editor/frmFluvoEditControlsLayout.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "controls/render/uPanel.h"
#include "platform/audio/IAudioRecorder.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

using F = cFluvoTimings;
namespace L = frmFluvoEditControlsLayout;

namespace {

// In a Qt input mask each 9 is a digit place and ";_" makes the underscore the sign for an empty
// one. An untouched field reads "__:__:__.__" through displayText(), while text() drops the
// blanks, so the handlers here pass displayText() on and every digit keeps its column.
constexpr const char* kTimingMask = "99:99:99.99;_";
constexpr const char* kDurationMask = "99:99:99;_";
// The alpha byte is zero, which does no harm: QColor built from a QRgb ignores alpha, so this
// shows as solid green.
constexpr QRgb kHighlight = 0x00FF00;

// A message sent with vmIndent needs one with vmOutdent on each way out of the method, or the log
// stays indented; RecordClicked pairs them so.
void trace(const QString& text, qint32 indent = vmNone) { DebugTrace(text, dbmMax, indent); }

// Hands w to parent, which then owns it, and names it so that findChild and the layout tables can
// find it. The place comes from this window's controls table first and from the general layout
// second. A name in neither table keeps its default geometry, and the caller must place it.
template <class W>
W* make(QWidget* parent, const QString& name, W* w)
{
    w->setParent(parent);
    w->setObjectName(name);
    if (const Twips::tyPlace* p = Twips::Find(L::kControls, name.toLatin1().constData()))
        w->setGeometry(Twips::Rect(*p));
    else if (const Twips::tyPlace* q = Twips::Find(frmFluvoEditLayout::kControls, name.toLatin1().constData()))
        w->setGeometry(Twips::Rect(*q));
    return w;
}

// The caption's ampersand marks the Alt key of the button. Strong focus lets it be reached by Tab
// as well as by a click.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, const QString& tip = {})
{
    auto* b = make(parent, name, new QPushButton(caption));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Shift and Ctrl held together give both bits; Alt and other modifiers are dropped, so they don't
// change a nudge.
int shiftBits(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? F::ssShift : 0) | (m & Qt::ControlModifier ? F::ssCtrl : 0);
}

// These three arrays and the fields and sets arrays in buildAudioControls run in the same slot
// order. Slot 0 is timing index 2 and slot 5 is index 7, so a new or moved entry must change in
// all of them together.
const char* const kSetNames[6] = {"hovSetIntroStart", "hovSetIntroMid", "hovSetIntroEnd",
                                  "hovSetHookStart",  "hovSetHookEnd",  "hovSetExtro"};
const char* const kSetCaptions[6] = {"Intro &Start", "Intro &Mid", "Intro &End", "&Hook Start", "Hoo&k End", "Extr&o"};
const char* const kFieldNames[6] = {"mtxtIntroStart", "mtxtIntroMid", "mtxtIntroEnd",
                                    "mtxtHookStart",  "mtxtHookEnd",  "mtxtExtro"};

// Takes the timing index, not the slot: 2 to 4 are the intro points, 5 and 6 the hook points and 7
// the extro.
QString playTip(int index)
{
    if (index <= 4)
        return "Left click to Play, right click to Highlight Intro";
    if (index <= 6)
        return "Left click to Play, right click to Highlight Hook";
    return "Left click to Play, right click to Highlight Extro";
}

} // namespace

// Mouse presses and releases of the nudge and play buttons, with the button and the keys held.
class frmFluvoEdit::cTimingButtonFilter : public QObject {
public:
    // The window is the filter's parent, so the filter is destroyed with it and mWindow stays
    // valid for the filter's working life.
    explicit cTimingButtonFilter(frmFluvoEdit& w) : QObject(&w), mWindow(w) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt reports the second press of a quick double click as MouseButtonDblClick and not as a
        // press. Taking it as a press makes fast clicking on a nudge button count each click.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* b = qobject_cast<QPushButton*>(watched);
        if (!b || !b->isEnabled())
            return false;
        const int index = b->property("timingIndex").toInt();
        auto* m = static_cast<QMouseEvent*>(event);
        // The release of whichever mouse button ends the repeat. It is handled before the kind is
        // looked at, since all three kinds of button share one timer.
        if (event->type() == QEvent::MouseButtonRelease) {
            mWindow.hovTiming_MouseUp();
            return false;
        }
        // The handlers read 1 as left, 2 as right and 4 as another button. Left selects the point
        // and starts the repeat; the repeat itself calls them with 0.
        const int button = m->button() == Qt::LeftButton ? 1 : m->button() == Qt::RightButton ? 2 : 4;
        const int shift = shiftBits(m->modifiers());
        const QString kind = b->property("timingKind").toString();
        if (kind == "left")
            mWindow.hovTimingNudgeLeft_MouseDown(index, button, shift);
        else if (kind == "right")
            mWindow.hovTimingNudgeRight_MouseDown(index, button, shift);
        else
            mWindow.hovTimingPlay_MouseDown(index, button, shift);
        // False lets the button handle the event too, so it still draws itself pressed and takes
        // the focus.
        return false;
    }

private:
    frmFluvoEdit& mWindow;
};

// Runs in a fixed order: widgets first, then connectAudioControls, which needs them all, then the
// callbacks of the model, editor and transport. It must run once per window, because
// OperationEnded, OnCleared and OnDisplay are wrapped around their earlier handlers and a second
// run would wrap them again.
void frmFluvoEdit::buildAudioControls()
{
    // The placeholders of the timing row give way to the set buttons.
    for (int i = 2; i <= 7; ++i)
        if (QWidget* old = picTimingButtons->findChild<QWidget*>("hovSetTimingPoint" + QString::number(i)))
            old->hide();
    // Made before the loop, which installs this one filter on all eighteen nudge and play buttons.
    mTimingFilter = new cTimingButtonFilter(*this);
    QLineEdit** fields[6] = {&mtxtIntroStart, &mtxtIntroMid, &mtxtIntroEnd, &mtxtHookStart, &mtxtHookEnd, &mtxtExtro};
    QPushButton** sets[6] = {&hovSetIntroStart, &hovSetIntroMid, &hovSetIntroEnd,
                             &hovSetHookStart,  &hovSetHookEnd,  &hovSetExtro};
    for (int slot = 0; slot < 6; ++slot) {
        // The button arrays are indexed by timing index, so slot 0 fills entry 2 and slot 5 fills
        // entry 7; entries 0 and 1 are not set here.
        const int index = slot + 2;
        *sets[slot] = pushButton(picTimingButtons, kSetNames[slot], kSetCaptions[slot]);
        (*sets[slot])->setGeometry(Twips::Rect(L::SetButtonPlace(slot)));
        *fields[slot] = make(picTimingButtons, kFieldNames[slot], new QLineEdit);
        (*fields[slot])->setInputMask(kTimingMask);
        (*fields[slot])->setText(F::EmptyText(F::FieldOfIndex(index)));
        (*fields[slot])->setGeometry(Twips::Rect(L::TimeBoxPlace(slot)));
        (*fields[slot])->setAlignment(Qt::AlignCenter);
        // The whole time must show in the narrow box.
        (*fields[slot])->setTextMargins(0, 0, 0, 0);
        // Scaled from the field's own font so it follows the user's setting: 10 points become 8.5.
        QFont small = (*fields[slot])->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        (*fields[slot])->setFont(small);
        struct Kind {
            QPushButton** Array;
            const char* Base;
            const char* Name;
            QString Caption;
            Twips::tyPlace Place;
        };
        // One pass makes the nudge left, play and nudge right buttons of this slot. Name becomes
        // the timingKind property and must match the words the event filter compares: anything but
        // "left" and "right" is treated as play.
        for (const Kind& k : {Kind{hovTimingNudgeLeft, "hovTimingNudgeLeft", "left", "<", L::NudgeLeftPlace(slot)},
                              Kind{hovTimingPlay, "hovTimingPlay", "play", QString::fromUtf8("\u25B6"), L::PlayPlace(slot)},
                              Kind{hovTimingNudgeRight, "hovTimingNudgeRight", "right", ">", L::NudgeRightPlace(slot)}}) {
            QPushButton* b = pushButton(picTimingButtons, QString::fromLatin1(k.Base) + QString::number(index), k.Caption,
                                        QString(k.Name) == "play" ? playTip(index) : QString());
            b->setGeometry(Twips::Rect(k.Place));
            // The filter reads these two properties to learn which point and which action a press
            // belongs to, so one filter serves all the buttons.
            b->setProperty("timingIndex", index);
            b->setProperty("timingKind", QString::fromLatin1(k.Name));
            // In a dialog Qt may otherwise make a push button the one that Enter presses, and
            // Enter in a time field would then act on it.
            b->setAutoDefault(false);
            b->installEventFilter(mTimingFilter);
            k.Array[index] = b;
        }
    }
    // The loop fields already exist, so they get their mask here and are not made anew.
    mtxtLoopStart->setInputMask(kTimingMask);
    mtxtLoopEnd->setInputMask(kTimingMask);
    cmdSetLoopStart = pushButton(fraLooping, "cmdSetLoopStart", "Set", "Set the Loop Start");
    cmdSetLoopEnd = pushButton(fraLooping, "cmdSetLoopEnd", "Set", "Set the Loop End");
    // The copyright durations, with the copyright code and rights fields on the copyright
    // page's timing panel, below the rights reference.
    QWidget* timing = picCopyrightTiming ? picCopyrightTiming : fraCopyright;
    chkCopyrightMusicDuration = make(timing, "chkCopyrightMusicDuration", new QCheckBox("Alternate Music Duration:"));
    mtxtCopyrightMusicDuration = make(timing, "mtxtCopyrightMusicDuration", new QLineEdit);
    chkCopyrightTotalDuration = make(timing, "chkCopyrightTotalDuration", new QCheckBox("Alternate Total Duration:"));
    mtxtCopyrightTotalDuration = make(timing, "mtxtCopyrightTotalDuration", new QLineEdit);
    for (QLineEdit* box : {mtxtCopyrightMusicDuration, mtxtCopyrightTotalDuration}) {
        box->setInputMask(kDurationMask);
        // Set before connectAudioControls runs, so this first text isn't passed on as an edit.
        box->setText("00:00:00");
        box->setTextMargins(0, 0, 0, 0);
        QFont small = box->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        box->setFont(small);
    }

    // Zoom column, record button, meters, selection panel and clip buttons in the audio area.
    // Beside the waveform: in the audio display panel where the window has one, else on the cover.
    QWidget* area = findChild<QWidget*>("picAudioDisplay");
    if (!area)
        area = pnlAudioEditorCover;
    picZoomControls = make(area, "picZoomControls", new QWidget);
    {
        // The zoom buttons take their sizes from this entry, so picZoomControls must stay in the
        // controls table.
        const Twips::tyPlace* column = Twips::Find(L::kControls, "picZoomControls");
        // Six buttons share the column with two gaps of 30 twips, one after the zoom pair and one
        // before Full. With a height of 1860, h is 300, the tops are 0, 300, 630, 930, 1230 and
        // 1560, and the last button ends at 1860.
        const qint32 h = (column->Height - 60) / 6;
        struct Z {
            QPushButton** Button;
            const char* Name;
            const char* Caption;
            const char* Tip;
            qint32 Top;
        };
        // All six start disabled; UpdateZoomButtons enables those that the audio and the selection
        // allow.
        for (const Z& z : {Z{&cmdZoomIn, "cmdZoomIn", "+", "Zoom In", 0}, Z{&cmdZoomOut, "cmdZoomOut", "-", "Zoom Out", h},
                           Z{&cmdZoomSelectionStart, "cmdZoomSelectionStart", "[", "Zoom to the Selection Start", 2 * h + 30},
                           Z{&cmdZoomSelection, "cmdZoomSelection", "[ ]", "Zoom to the Selection", 3 * h + 30},
                           Z{&cmdZoomSelectionEnd, "cmdZoomSelectionEnd", "]", "Zoom to the Selection End", 4 * h + 30},
                           Z{&cmdZoomFull, "cmdZoomFull", "Full", "Show all of the Audio", 5 * h + 60}}) {
            *z.Button = pushButton(picZoomControls, z.Name, z.Caption, z.Tip);
            (*z.Button)->setGeometry(Twips::Rect(0, z.Top, column->Width, h));
            (*z.Button)->setEnabled(false);
        }
    }
    pnlSelection = make(area, "pnlSelection", new QWidget);
    make(pnlSelection, "lblSelectionDesc", new QLabel("Sel:"));
    lblSelectionLength = make(pnlSelection, "lblSelectionLength", new QLabel(cTimeFunctions::FormatTime(0, 1)));
    pnlSelection->setFocusPolicy(Qt::StrongFocus);
    pnlSelection->hide();
    hovWaveExportClip = pushButton(area, "hovWaveExportClip", "Export Clip", "Export the selection to a file");
    hoxWaveAddClipToPad = pushButton(area, "hoxWaveAddClipToPad", "Clip to Pad", "Add the selection to the Pad");
    // Both clip buttons stay hidden until WaveHighlightChanged is told to show them.
    hovWaveExportClip->hide();
    hoxWaveAddClipToPad->hide();
    hovRecord = pushButton(picTransport, "hovRecord", "Record", "Record into this Cart");

    // Key preview for the new controls as for the others (installing twice is harmless).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    connectAudioControls();
    // After an edit a cart that had no audio takes its points from the new length first.
    auto ended = mModel.Editor().OperationEnded;
    // The earlier handler is kept and called in between, after the points have their new length
    // and before the display is refreshed.
    mModel.Editor().OperationEnded = [this, ended](bool ok) {
        if (mModel.AudioMode == 3 && !loading() && mModel.CurrentItem)
            FluvoControlsFN::ApplyNewLength(*mModel.CurrentItem, FluvoEditAudioFN::EditorSeconds(mModel.Editor()));
        if (ended)
            ended(ok);
        // Tested afresh and not carried over from above, so it goes by the mode and loading state
        // that the earlier handler leaves behind.
        if (mModel.AudioMode == 3 && !loading()) {
            ctlEditor_SelectionChanged();
            UpdateZoomButtons();
        }
    };
    // Every change of the editor's selection, by the mouse or by a command (a nudge, a seek, a
    // section played), is shown at once with the commands it allows.
    mModel.Editor().SelectionChanged = [this] {
        if (mModel.AudioMode != 3 || loading())
            return;
        // The highlight goes last, so the command states it works out from the selection stand
        // over any that UpdateButtons sets.
        UpdateButtons();
        ctlEditor_SelectionChanged();
    };
    // The transport's held timing buttons, its timing point and the selection come here.
    cFluvoEditTransport::tyHooks& hooks = Transport().Hooks;
    hooks.SelectTimingPoint = [this](qint32 point) { EnableTimingButtons(point); };
    hooks.WaveHighlightChanged = [this] { WaveHighlightChanged(); };
    // Receives the direction that armTimingRepeat stored: 1 is later, -1 earlier and 0 play.
    // Button 0 makes the handlers move or seek without arming the timer or starting playback
    // again. Shift 0 means that keys held at the first press don't carry into the repeats.
    hooks.TimingRepeat = [this](qint32 point, qint32 direction) {
        if (direction >= 1)
            hovTimingNudgeRight_MouseDown(point, 0, 0);
        else if (direction < 0)
            hovTimingNudgeLeft_MouseDown(point, 0, 0);
        else
            hovTimingPlay_MouseDown(point, 0, 0);
    };
    // The stop button ends a recording too: what was recorded goes into the cart.
    connect(mEditorTransport.get(), &platform::AudioEditorTransport::StateChanged, this, [this](qint32 state) {
        // Both tests are needed: the first lets the change into recording pass, and the second
        // ignores the ordinary stops of a play.
        if (state != FluvoControlsFN::esRecording && mRecording.Recording())
            stopRecording();
    });
    connect(ctlEditor, &uAudioEditorView::PositionChanged, this, [this] { ctlEditor_SelectionChanged(); });
    connect(ctlEditor, &uAudioEditorView::MarkerChanged, this, &frmFluvoEdit::ctlEditor_MarkerChanged);
    // Whatever the mouse did in the view, the keys go to the view after it.
    connect(ctlEditor, &uAudioEditorView::MouseActivity, this, &frmFluvoEdit::ctlEditor_MouseActivity);
    connect(mEditorTransport.get(), &platform::AudioEditorTransport::LevelsChanged, this,
            [this](qint32 left, qint32 right) { ctlEditor_LevelsChanged(left, right); });
    // The recorder keeps its samples until it stops and measures no levels meanwhile: its
    // reports carry none, and move the position on with the recording.
    tmrRecording = new QTimer(this);
    tmrRecording->setObjectName("tmrRecording");
    // Ten reports a second while recording. The timer also stops itself once the recording has
    // ended, whichever way that came about.
    tmrRecording->setInterval(100);
    connect(tmrRecording, &QTimer::timeout, this, [this] {
        if (mRecording.Recording())
            ctlEditor_LevelsChanged(0, 0);
        else
            tmrRecording->stop();
    });
    // A play that ends or is stopped (not a recording's end) brings the position and the
    // selection's commands back.
    connect(mEditorTransport.get(), &platform::AudioEditorTransport::StateChanged, this,
            [this, last = qint32(FluvoControlsFN::esStopped)](qint32 state) mutable {
                // Just the state before this one counts. Playing, paused, stopped ends with last
                // as paused and so brings the display back; recording followed by stopped does
                // not.
                const bool played = last == FluvoControlsFN::esPlaying || last == FluvoControlsFN::esPaused;
                last = state;
                if (state == FluvoControlsFN::esStopped && played)
                    ctlEditor_PlaybackStopped();
            });
    // The details fill and clear the fields too.
    auto cleared = mModel.OnCleared;
    // The earlier handler runs first, so the timing fields and the highlight are drawn from the
    // state it leaves. OnDisplay below is wrapped in the same way.
    mModel.OnCleared = [this, cleared](qint32 flags) {
        if (cleared)
            cleared(flags);
        showTimings();
        WaveHighlightChanged();
    };
    auto display = mModel.OnDisplay;
    mModel.OnDisplay = [this, display] {
        if (display)
            display();
        showTimings();
        WaveHighlightChanged();
    };
}

// Ties mTimings to the fields in both directions: typed text goes in through SetText, and values
// it works out come back through OnTextShown. The mMirroringTimings flag keeps the two from
// answering each other.
void frmFluvoEdit::connectAudioControls()
{
    mTimings.OnTextEdited = [this] { edited(); };
    mTimings.OnUpdateMarkers = [this] { UpdateMarkers(); };
    mTimings.OnTextShown = [this](F::enField field, const QString& text) {
        QLineEdit* box = timingBox(field);
        // Writing the same text again would move the cursor while the user types, so an equal text
        // is skipped. displayText() is compared because it keeps the mask's blanks.
        if (!box || box->displayText() == text)
            return;
        // setText emits textChanged. Without the flag a value shown by mTimings would come
        // straight back to it as if the user had typed it.
        mMirroringTimings = true;
        box->setText(text);
        mMirroringTimings = false;
    };
    // A field added before tfCount needs its case in timingBox, or box is null here.
    for (int f = 0; f < F::tfCount; ++f) {
        QLineEdit* box = timingBox(F::enField(f));
        connect(box, &QLineEdit::textChanged, this, [this, f, box] {
            // Text set while a cart loads, or with no cart item, is not an edit. Otherwise each
            // keystroke is passed on, half typed times such as "00:01:2_.__" included.
            if (mMirroringTimings || loading() || !mModel.CurrentItem)
                return;
            mTimings.SetText(F::enField(f), box->displayText());
        });
    }
    connect(chkLoop, &QCheckBox::toggled, this, [this](bool on) { mTimings.LoopTicked = on; });
    // The tick is stored before SetText so that the field's text is judged with the new state.
    // During loading showTimings sets the tick and the enabling itself.
    connect(chkCopyrightMusicDuration, &QCheckBox::toggled, this, [this](bool on) {
        mTimings.CopyrightMusicTicked = on;
        mtxtCopyrightMusicDuration->setEnabled(on);
        if (!loading())
            mTimings.SetText(F::tfCopyrightMusic, mtxtCopyrightMusicDuration->displayText());
    });
    connect(chkCopyrightTotalDuration, &QCheckBox::toggled, this, [this](bool on) {
        mTimings.CopyrightTotalTicked = on;
        mtxtCopyrightTotalDuration->setEnabled(on);
        if (!loading())
            mTimings.SetText(F::tfCopyrightTotal, mtxtCopyrightTotalDuration->displayText());
    });
    // The copyright durations select their whole text on entry, so typing replaces it.
    for (QLineEdit* box : {mtxtCopyrightMusicDuration, mtxtCopyrightTotalDuration})
        cControlFunctions::SelectAllOnFocus(box);
    // The order is that of enMarkerButton, since setMarkerButton_Click casts the position in this
    // array: 0 to 5 are the timing points, 6 and 7 the loop start and end.
    QPushButton* sets[8] = {hovSetIntroStart, hovSetIntroMid, hovSetIntroEnd, hovSetHookStart,
                            hovSetHookEnd,    hovSetExtro,    cmdSetLoopStart, cmdSetLoopEnd};
    for (int i = 0; i < 8; ++i)
        connect(sets[i], &QPushButton::clicked, this, [this, i] { setMarkerButton_Click(i); });
    connect(cmdZoomIn, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomIn); });
    connect(cmdZoomOut, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomOut); });
    connect(cmdZoomFull, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomFull); });
    connect(cmdZoomSelection, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomSelection); });
    connect(cmdZoomSelectionStart, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomSelectionStart); });
    connect(cmdZoomSelectionEnd, &QPushButton::clicked, this, [this] { zoom_Click(cmdZoomSelectionEnd); });
    connect(hovRecord, &QPushButton::clicked, this, [this] { RecordClicked(); });
    connect(hovWaveExportClip, &QPushButton::clicked, this, [this] { ProcessAudioButton("exportsectiontowav"); });
    connect(hoxWaveAddClipToPad, &QPushButton::clicked, this, [this] { ExportSectionToPad(); });
    // The paste menu brings its pad entries up to date as it opens.
    if (QAction* paste = toolAudioEditor->findChild<QAction*>("paste"); paste && paste->menu())
        connect(paste->menu(), &QMenu::aboutToShow, this, [this] { ButtonDropDown("paste"); });
}

void frmFluvoEdit::ButtonDropDown(const QString& key)
{
    if (key.compare("paste", Qt::CaseInsensitive) != 0)
        return;
    // Asked each time the menu opens, because the number of clips on the pad can change while this
    // window is up.
    const bool pad = FluvoControlsFN::PadEntriesEnabled(AudioEditor_FN::RelayPadClipCount());
    for (const char* entry : {"insertpad", "mixinsertpad"})
        if (QAction* a = toolAudioEditor->findChild<QAction*>(entry))
            a->setEnabled(pad);
}

// Gives null for a value that has no box, which OnTextShown checks for.
QLineEdit* frmFluvoEdit::timingBox(cFluvoTimings::enField field) const
{
    switch (field) {
    case F::tfIntroStart: return mtxtIntroStart;
    case F::tfIntroMid: return mtxtIntroMid;
    case F::tfIntroEnd: return mtxtIntroEnd;
    case F::tfHookStart: return mtxtHookStart;
    case F::tfHookEnd: return mtxtHookEnd;
    case F::tfExtro: return mtxtExtro;
    case F::tfLoopStart: return mtxtLoopStart;
    case F::tfLoopEnd: return mtxtLoopEnd;
    case F::tfCopyrightMusic: return mtxtCopyrightMusicDuration;
    case F::tfCopyrightTotal: return mtxtCopyrightTotalDuration;
    default: return nullptr;
    }
}

// Brings the fields in line with the current item, and leaves them as they are when there is none.
// The ticks are stored before ShowValues so that the texts are shown with the right ones in place.
void frmFluvoEdit::showTimings()
{
    if (!mModel.CurrentItem)
        return;
    const IHardDiskItem& item = *mModel.CurrentItem;
    mTimings.LoopTicked = chkLoop->isChecked();
    {
        // Ticking the boxes would otherwise run their toggled handlers, which pass the text on as
        // an edit. As the handlers are held back, the ticked flags and the enabling of the two
        // fields are set by hand below.
        const QSignalBlocker a(chkCopyrightMusicDuration), b(chkCopyrightTotalDuration);
        // A duration above zero is what counts as an alternate one, so a stored zero shows as
        // unticked.
        chkCopyrightMusicDuration->setChecked(item.CopyrightMusicDuration() > 0);
        chkCopyrightTotalDuration->setChecked(item.CopyrightTotalDuration() > 0);
    }
    mTimings.CopyrightMusicTicked = chkCopyrightMusicDuration->isChecked();
    mTimings.CopyrightTotalTicked = chkCopyrightTotalDuration->isChecked();
    mtxtCopyrightMusicDuration->setEnabled(mTimings.CopyrightMusicTicked);
    mtxtCopyrightTotalDuration->setEnabled(mTimings.CopyrightTotalTicked);
    mTimings.ShowValues();
    EnableTimingButtons(mModel.SelectedTimingPoint);
}

// --- positions ----------------------------------------------------------------------------

qint32 frmFluvoEdit::editorState()
{
    return mModel.EditorState();
}

// Gives the editor in audio mode 3 and null in other modes. Callers use the null both as their
// guard and as the sign to work from the preview player instead.
platform::IAudioEditor* frmFluvoEdit::audioEditor()
{
    return mModel.AudioMode == 3 ? &mModel.Editor() : nullptr;
}

QWidget* frmFluvoEdit::audioEditorWidget() { return ctlEditor; }

cFluvoTimings::tyPositions frmFluvoEdit::buttonPositions()
{
    // With the editor open its own positions count. Otherwise they are put together from the
    // preview player and the highlighted part of its waveform.
    if (platform::IAudioEditor* e = audioEditor())
        return FluvoControlsFN::EditorPositions(e->Positions(), editorState());
    FluvoControlsFN::tyPreview p;
    p.Mode = mModel.AudioMode;
    p.PlayerState = ctlFluvoPlayer->State();
    p.PlayerPosition = ctlFluvoPlayer->Position();
    const cFluvoEditTransport::tyHighlight& h = Transport().Highlight;
    p.WaveSelectionStart = h.Start;
    p.WaveSelectionLength = h.Length;
    // A highlight must be shown and have some length; one of zero length is just a position and
    // doesn't count as a selection.
    p.AudioSelected = h.Shown && h.Length > 0;
    return FluvoControlsFN::PreviewPositions(p);
}

// --- set-marker buttons ----------------------------------------------------------------------

void frmFluvoEdit::setMarkerButton_Click(int button)
{
    if (!mModel.CurrentItem || loading())
        return;
    // The press stores the point and may return a position to listen from. An empty result means
    // nothing is to be played.
    const auto audition = mTimings.PressSetButton(F::enMarkerButton(button), buttonPositions());
    if (audition) {
        // Heard from a little before the loop point.
        SeekPosition(float(*audition));
        StartPlayback();
    }
}

// --- nudge and play buttons ------------------------------------------------------------------

void frmFluvoEdit::EnableTimingButtons(qint32 index)
{
    // Paints the four buttons of the chosen point green and gives the other points the panel's own
    // colour. An index outside 2 to 7, such as 0, clears the highlight altogether.
    const QColor panel = picTimingButtons->palette().color(QPalette::Button);
    // The two nulls pad the array so that it can be read by timing index, like the nudge and play
    // arrays; the loop starts at 2 and never touches them.
    QPushButton* sets[8] = {nullptr, nullptr, hovSetIntroStart, hovSetIntroMid, hovSetIntroEnd,
                            hovSetHookStart, hovSetHookEnd, hovSetExtro};
    for (int i = 2; i <= 7; ++i) {
        const QColor wanted = i == index ? QColor(kHighlight) : panel;
        for (QPushButton* b : {sets[i], hovTimingNudgeLeft[i], hovTimingNudgeRight[i], hovTimingPlay[i]}) {
            QPalette p = b->palette();
            // Setting a palette makes Qt restyle and repaint the button, so those already in the
            // right colour are left alone. This also runs with each refresh of the fields.
            if (p.color(QPalette::Button) == wanted)
                continue;
            p.setColor(QPalette::Button, wanted);
            b->setPalette(p);
            b->setAutoFillBackground(true);
        }
    }
    // Kept so that showTimings can paint the same point again after the fields are refilled.
    mModel.SelectedTimingPoint = index;
}

void frmFluvoEdit::hovTimingNudgeLeft_MouseDown(int index, int button, int shift)
{
    if (!mModel.CurrentItem || loading())
        return;
    // NudgeEarlier moves the point and returns where to seek. An empty result ends the call before
    // the seek and the repeat, so holding the button then does nothing more.
    const auto seek = mTimings.NudgeEarlier(index, shift);
    if (!seek)
        return;
    SeekPosition(float(*seek));
    // Only a left press selects the point and repeats while held. A right press nudges once, and
    // the repeat's own calls with 0 don't restart the timer.
    if (button == 1) {
        EnableTimingButtons(index);
        armTimingRepeat(-1);
    }
}

void frmFluvoEdit::hovTimingNudgeRight_MouseDown(int index, int button, int shift)
{
    if (!mModel.CurrentItem || loading())
        return;
    // The mirror of the left nudge, with direction 1 for the repeat.
    const auto seek = mTimings.NudgeLater(index, shift);
    if (!seek)
        return;
    SeekPosition(float(*seek));
    if (button == 1) {
        EnableTimingButtons(index);
        armTimingRepeat(1);
    }
}

void frmFluvoEdit::hovTimingPlay_MouseDown(int index, int button, int)
{
    if (!mModel.CurrentItem || loading())
        return;
    SetPlayModeButton(2);
    // The seek happens for each kind of press, the repeat's included; what follows depends on the
    // button.
    SeekPosition(float(mTimings.PlayCue(index)));
    // A right press selects the point's section without playing it, and shows the selection at
    // once. A left press plays from the cue and arms the repeat.
    if (button == 2) {
        const auto [start, end] = mTimings.PlaySection(index);
        SetSelection(float(start), float(end));
        WaveHighlightChanged();
    } else if (button == 1) {
        EnableTimingButtons(index);
        armTimingRepeat(0);
        StartPlayback();
    }
}

void frmFluvoEdit::hovTiming_MouseUp()
{
    // Stopping a timer that isn't running does nothing, so a release with no repeat armed, as
    // after a right press, is harmless.
    tmrSeekRepeat->stop();
}

void frmFluvoEdit::armTimingRepeat(qint32 direction)
{
    // The direction is stored before the timer starts, for TimingRepeat to receive. Starting a
    // running timer begins its wait again, so the first repeat comes 250 ms after the latest
    // press.
    Transport().RepeatDirection = qint16(direction);
    tmrSeekRepeat->setInterval(250);
    tmrSeekRepeat->start();
}

// --- markers, times and zoom -----------------------------------------------------------------

void frmFluvoEdit::UpdateZoomButtons()
{
    // Outside modes 2 and 3 this stays as constructed, and the buttons get its default states.
    FluvoEditAudioFN::tyZoomStates z;
    if (mModel.AudioMode == 2) {
        z = waveZoomStates();
    } else if (platform::IAudioEditor* e = audioEditor()) {
        platform::IEditorPositions& p = e->Positions();
        z = FluvoEditAudioFN::ZoomStates(3, true, p.ViewStart(), p.ViewEnd(), p.TotalSamples(),
                                         FluvoEditAudioFN::AudioSelected(3, *e));
    }
    cmdZoomFull->setEnabled(z.Full);
    cmdZoomIn->setEnabled(z.In);
    cmdZoomOut->setEnabled(z.Out);
    cmdZoomSelection->setEnabled(z.Selection);
    cmdZoomSelectionStart->setEnabled(z.SelectionStart);
    cmdZoomSelectionEnd->setEnabled(z.SelectionEnd);
}

void frmFluvoEdit::zoom_Click(QPushButton* button)
{
    // In mode 2 the waveform preview has its own zoom, and the editor is not touched.
    if (mModel.AudioMode == 2)
        return waveZoom_Click(button);
    platform::IAudioEditor* e = audioEditor();
    if (!e)
        return;
    UpdateZoomButtons();
    // The last branch serves the two buttons not named before it: the comparison gives true for
    // the selection's end and false for its start.
    if (button == cmdZoomFull)
        e->ZoomFull();
    else if (button == cmdZoomOut)
        FluvoControlsFN::ZoomOut(*e);
    else if (button == cmdZoomSelection)
        e->ZoomSelection();
    else if (button == cmdZoomIn)
        FluvoControlsFN::ZoomIn(*e);
    else
        FluvoControlsFN::ZoomSelectionPoint(*e, button == cmdZoomSelectionEnd);
    focusEditor();
    // The view has changed, so the buttons are worked out again for what can still be zoomed from
    // here.
    UpdateZoomButtons();
    emit AudioViewChanged();
}

// --- the selection -------------------------------------------------------------------------

void frmFluvoEdit::WaveHighlightChanged()
{
    // Works in three steps: gather the state of player, transport and editor, let
    // FluvoControlsFN::WaveHighlight decide, then apply the answer to the controls. The decisions
    // belong in that function; this method just reads and shows.
    FluvoControlsFN::tyHighlightInput in;
    in.AudioMode = mModel.AudioMode;
    in.EditorState = editorState();
    in.StoredLength = mModel.CurrentItem ? mModel.CurrentItem->Length() : 0;
    in.SelectionStart = Transport().SelectionStart;
    in.SelectionLength = Transport().SelectionLength;
    in.PlayerState = ctlFluvoPlayer->State();
    in.PlayerPosition = ctlFluvoPlayer->Position();
    in.WaveHasPeaks = mModel.AudioMode == 2;
    in.WaveSelectionStart = Transport().Highlight.Start;
    in.WaveSelectionLength = Transport().Highlight.Length;
    // These values exist in mode 3 alone; otherwise they keep the defaults of tyHighlightInput.
    if (platform::IAudioEditor* e = audioEditor()) {
        platform::IEditorPositions& p = e->Positions();
        // The editor counts in samples and the decision is made in seconds: a position of 1500 ms
        // becomes 1.5.
        in.EditorPosition = double(p.SamplesToMs(p.PlayPosition())) / 1000.0;
        in.AudioSelected = FluvoEditAudioFN::AudioSelected(3, *e);
        in.EditorSelectionLength = double(p.SamplesToMs(p.SelectionEnd() - p.SelectionStart())) / 1000.0;
        in.EditorSamples = p.TotalSamples();
    }
    const FluvoControlsFN::tyHighlight h = FluvoControlsFN::WaveHighlight(in);
    // The selection as decided is written back to the transport, so the next call and the playing
    // of a selection start from it.
    Transport().SelectionStart = float(h.SelectionStart);
    Transport().SelectionLength = float(h.SelectionLength);
    // A long job keeps every key off until it ends.
    const bool busy = mModel.Editor().IsBusy();
    // An unset value means leave the command as it is, which is different from false.
    // ClipButtonsVisible below works the same way.
    if (h.RmsNormalise)
        if (QAction* a = toolAudioEditor->findChild<QAction*>("rmsnormalise"))
            a->setEnabled(*h.RmsNormalise && !busy);
    if (h.ClipButtonsVisible) {
        hovWaveExportClip->setVisible(*h.ClipButtonsVisible);
        hoxWaveAddClipToPad->setVisible(*h.ClipButtonsVisible);
    }
    lblSelectionLength->setText(cTimeFunctions::FormatTime(h.SelectionLength, 1));
    // Painted at once instead of on the next pass of the event loop, so the length keeps up while
    // a selection is being dragged.
    lblSelectionLength->repaint();
    pnlSelection->setVisible(h.SelectionPanelVisible);
    // The focus moves here on each call while the panel shows. Code that wants the keys in the
    // editor must set the focus afterwards, as RecordClicked does at its end.
    if (h.SelectionPanelVisible && isVisible())
        pnlSelection->setFocus();
    UpdateZoomButtons();
    // With a selection one wide button sets the whole loop.
    const QRect end = cmdSetLoopEnd->geometry();
    const QRect start = cmdSetLoopStart->geometry();
    // The end button's geometry is never changed here, so it serves as the measure for both
    // widths. With start at 10 and end at 60, 40 wide, the joined button is 60 + 40 - 10 = 90
    // wide; when parted it goes back to 40.
    if (h.LoopButtonsJoined) {
        cmdSetLoopStart->resize(end.left() + end.width() - start.left(), start.height());
        cmdSetLoopEnd->hide();
    } else {
        cmdSetLoopStart->resize(end.width(), start.height());
        cmdSetLoopEnd->show();
    }
    // Each command named in the answer is set, and a busy editor overrides a yes. Names without a
    // toolbar action are passed over.
    for (const auto& [key, on] : h.Keys)
        if (QAction* a = toolAudioEditor->findChild<QAction*>(key))
            a->setEnabled(on && !busy);
}

// --- recording into the cart ---------------------------------------------------------------

void frmFluvoEdit::RecordClicked()
{
    // One button starts and stops: a stopped editor begins recording, a recording one ends it, and
    // while playing or paused the press changes nothing but the focus. Outside mode 3 the editor
    // is set up first.
    trace("Start frmFluvoEdit:RecordClicked", vmIndent);
    auto* pa = Globals().gPlayoutSystemAudio.get();
    if (mModel.AudioMode != 3) {
        trace("Calling SetupEditor");
        if (!mModel.SetupEditor(2)) {
            trace("Exit frmFluvoEdit:RecordClicked - Failed to SetupEditor", vmOutdent);
            return;
        }
        // The editor now shows the audio.
        UpdateButtons();
    }
    platform::IAudioEditor* editor = audioEditor();
    // Checked after the setup, since the editor is reachable only once the mode is 3.
    if (!editor || !mModel.CurrentItem || !pa) {
        trace("Exit frmFluvoEdit:RecordClicked - No Editor", vmOutdent);
        return;
    }
    IHardDiskItem& item = *mModel.CurrentItem;
    const qint32 state = editorState();
    if (state == FluvoControlsFN::esStopped) {
        // The texts are kept before a fresh item can overwrite them. Entry 0 is a filler so that
        // the indices match txtDescription 1 to 3.
        const QString before[4] = {{}, txtDescription[1]->text(), txtDescription[2]->text(), txtDescription[3]->text()};
        std::shared_ptr<IHardDiskItem> fresh;
        if (cCartRecording::NeedsFreshItem(item)) {
            // Shown now and saved into the cart as the recording starts.
            fresh = cCartRecording::FreshItem(*pa, mModel.CurrentCart, item);
            txtDescription[1]->setText(fresh->ItemTitle());
            // An empty artist in the fresh item leaves the one on screen, while the title and
            // description are replaced regardless.
            if (!fresh->ItemArtist(1).isEmpty())
                txtDescription[2]->setText(fresh->ItemArtist(1));
            txtDescription[3]->setText(fresh->ItemDescription(1));
        }
        mRecording.SetTempFolder(mModel.TempFolder());
        // The transport, the timer and the edited mark follow only after a successful start, so a
        // failure has just the texts to put back.
        if (mRecording.Start(mModel.CurrentCart, item, *editor, fresh, pa)) {
            // This array starts at 0: entry 0 holds txtDescription[1], and stopRecording reads it
            // with i - 1.
            mRecordingRestore = {before[1], before[2], before[3]};
            mEditorTransport->SetRecording(true);
            tmrRecording->start();
            // Neither the cart nor the fresh item gave a title, so the new audio gets one that can
            // be seen in the window.
            if (txtDescription[1]->text().isEmpty())
                txtDescription[1]->setText("New Audio");
            mModel.SetAudioEdited();
            UpdateButtons();
        } else {
            // The fresh item's texts may already be on screen, and no recording will use them.
            for (int i = 1; i <= 3; ++i)
                txtDescription[i]->setText(before[i]);
            platform::Ui().MsgBox("Could not start recording because of a problem with your soundcard\n"
                                  "or with the configuration of the software",
                                  platform::vbOKOnly | platform::vbExclamation, QString());
        }
    } else if (state == FluvoControlsFN::esRecording) {
        stopRecording();
    }
    // Last, because the highlight update in stopRecording may have given the focus to the
    // selection panel.
    if (audioEditorWidget() && audioEditorWidget()->isVisible())
        audioEditorWidget()->setFocus();
    trace("Finish frmFluvoEdit:RecordClicked", vmOutdent);
}

void frmFluvoEdit::stopRecording()
{
    platform::IAudioEditor* editor = audioEditor();
    // Reached from the record button and from the transport's state change, so a call after the
    // recording has ended must return without doing anything.
    if (!editor || !mRecording.Recording())
        return;
    // Stopped before the recorder, so no further report adds recorded seconds to the position.
    tmrRecording->stop();
    const cCartRecording::tyStopped r =
        mRecording.Stop(*editor, *mModel.CurrentItem, Globals().gPlayoutSystemAudio.get());
    // When the transport's stop button led here its state has already left recording; only the
    // record button's way still needs the transport told.
    if (mModel.EditorState() == FluvoControlsFN::esRecording)
        mEditorTransport->SetRecording(false);
    if (!r.Audio) {
        // Nothing recorded: the window shows the cart as it was.
        for (int i = 1; i <= 3; ++i)
            txtDescription[i]->setText(mRecordingRestore[i - 1]);
    }
    trace("Calling DisplayTimes(True)");
    DisplayTimes(true);
    // The buttons and the highlight depend on the audio's new length and state, so they come after
    // the recording is in the cart.
    UpdateButtons();
    WaveHighlightChanged();
    emit AudioViewChanged();
}

// --- the editor's events -------------------------------------------------------------------

void frmFluvoEdit::ctlEditor_MarkerChanged(qint32 number)
{
    // A marker moved in the view is handed to mTimings, which brings the matching field up to
    // date. Outside mode 3 there are no editor markers and the event is dropped.
    if (platform::IAudioEditor* e = audioEditor())
        mTimings.MarkerChanged(number, e->Markers(), e->Positions(), mModel.AudioMode);
}

void frmFluvoEdit::ctlEditor_OperationProgress(qint32 progress)
{
    // The panel is what hides the bar, so it is asked too: a report while it is hidden shows it.
    if (!prgProgress->isVisibleTo(pnlProgress) || !pnlProgress->isVisibleTo(this))
        DisplayProgressBar(QString());
    prgProgress->setValue(progress);
    // The stamp spaces out the event processing so that it doesn't slow the job. While events run,
    // other handlers of this window can be entered in the middle of the operation;
    // WaveHighlightChanged keeps the toolbar commands off through IsBusy for that reason.
    if (FluvoControlsFN::ProgressYields(mProgressStamp, cTimeFunctions::NowDateTime()))
        QApplication::processEvents();
}

void frmFluvoEdit::ctlEditor_OperationComplete()
{
    // Passes the end on as a success, through the wrapper set in buildAudioControls, so the new
    // length, the position and the zoom buttons are brought up to date there.
    if (mModel.Editor().OperationEnded)
        mModel.Editor().OperationEnded(true);
}

void frmFluvoEdit::ctlEditor_SelectionChanged()
{
    // While it plays or records the transport's own ticks show the position.
    if (audioEditor() && editorState() == FluvoControlsFN::esStopped)
        DisplayPosition(CurrentPosition(), false);
    // Runs in every state and mode, since the commands depend on the selection even while the
    // position is shown by the transport.
    WaveHighlightChanged();
}

void frmFluvoEdit::ctlEditor_SelectVisibleRequest()
{
    if (platform::IAudioEditor* e = audioEditor()) {
        platform::IEditorPositions& p = e->Positions();
        // The range is set before the selection is switched on, so an older range isn't switched
        // on in between.
        p.SetSelection(p.ViewStart(), p.ViewEnd());
        p.SetSelectionOn(true);
    }
}

// Puts the window back to rest: position, button caption and meters first, then the commands. The
// highlight comes last because it reads the stopped state.
void frmFluvoEdit::ctlEditor_PlaybackStopped()
{
    if (audioEditor())
        DisplayPosition(CurrentPosition(), true);
    hovPlayPause->setText("Play");
    krvLeftVol->setValue(0);
    krvRightVol->setValue(0);
    UpdateButtons();
    ctlEditor_SelectionChanged();
}

void frmFluvoEdit::ctlEditor_LevelsChanged(qint32 left, qint32 right)
{
    // The state goes into the meter value with the level, so the same level can show differently
    // when playing and when recording.
    const qint32 state = editorState();
    krvLeftVol->setValue(FluvoControlsFN::MeterValue(left, state));
    krvRightVol->setValue(FluvoControlsFN::MeterValue(right, state));
    // The position follows the recording: where it goes in, and what it holds so far.
    if (state == FluvoControlsFN::esRecording && audioEditor())
        DisplayPosition(CurrentPosition() + float(mRecording.RecordedSeconds()), false);
}

void frmFluvoEdit::ctlEditor_MouseActivity()
{
    // The focus is moved only when the window can take it and the view is on screen, so keys never
    // go to a hidden view.
    if (isVisible() && isEnabled() && audioEditorWidget() && audioEditorWidget()->isVisible())
        audioEditorWidget()->setFocus();
}
