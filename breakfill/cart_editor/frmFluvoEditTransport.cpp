// The cart editor window's transport strip, seeking, section playback, cart navigation and
// keyboard help: the controls and their wiring; what they do lives in cFluvoEditTransport.
#include "breakfill/cart_editor/frmFluvoEdit.h"

#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modFiles.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>

using platform::Ui;
using platform::uFluvoPlayer4;

namespace {

// Gives a new control its parent, its object name and, where kControls lists that name, its place
// converted from twips. A name the table lacks is no error: the control keeps its default
// geometry. The object name matters beyond layout, because buildTransport and autoExtro look
// controls up by it with findChild. Returning the same pointer lets creation and assignment share
// one line.
template <class W>
W* placed(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    if (const Twips::tyPlace* p = Twips::Find(frmFluvoEditLayout::kControls, name))
        w->setGeometry(Twips::Rect(*p));
    return w;
}

// NoFocus keeps the keyboard focus where it was when the button is clicked, so keys typed after a
// click on Play still reach the control that was in use.
QPushButton* transportButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = placed(parent, name, new QPushButton(text));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Mouse presses, moves and releases of the seek buttons and the progress bar, with their
// buttons and keys, handed to the window.
class MouseRelay : public QObject {
public:
    // The result becomes the event filter's result: true swallows the event, false lets the
    // watched widget handle it as well. With no function set, events pass through untouched.
    std::function<bool(QObject*, QMouseEvent*)> OnMouse;
    using QObject::QObject;

protected:
    // The cast to QMouseEvent holds because the three event types let through are all delivered as
    // that class; a type added to the list must be one too.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return OnMouse && OnMouse(watched, static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }
};

// Held mouse buttons as the event handlers number them: 1 left, 2 right, 4 middle.
qint32 buttonsOf(Qt::MouseButtons b)
{
    // The values are bits, so held buttons add up: left and right together give 1 | 2 = 3, and no
    // button gives 0.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// showKeyboardHelp joins these lines in order and finds the Intro Mid line by its text "<CTRL>+M",
// so rewording that entry also changes what is left out when Intro Mid is disabled.
const char* const kKeyboardHelpLines[] = {
    "There are several keyboard shortcuts for setting Timing:",
    "",
    "\t<CTRL>+S : Hear Intro Start",
    "\t<CTRL>+M : Hear Intro Mid",
    "\t<CTRL>+E : Hear Intro End",
    "\t<CTRL>+H : Hear Hook Start",
    "\t<CTRL>+I : Hear entire Intro",
    "\t<CTRL>+J : Hear entire Hook ",
    "\t<CTRL>+K : Hear Hook End",
    "\t<CTRL>+O : Hear Extro",
    "",
    "(Note: Pressing <ALT> insead of <CTRL> will SET the item )",
    "",
    "\t<CTRL>+< : Nudge the selected timing earlier",
    "\t<CTRL>+> : Nudge the selected timing later",
    "\t<CTRL>+P : Play from the selected timing",
};

} // namespace

// Creates the transport objects and controls without connecting them; connectTransport uses the
// pointers set here and so has to run afterwards. The containers picPlaySections, picGeneral,
// picTimingButtons and fraNoWaveform must already exist, since they are searched or used as
// parents.
void frmFluvoEdit::buildTransport()
{
    mTransport = std::make_unique<cFluvoEditTransport>(mModel);
    // The preview plays where the engine's players play: the sound card, or the silent sink.
    const auto& players = Globals().gPlayers;
    ctlFluvoPlayer = new uFluvoPlayer4(players && players->HasOutputDevice(), this);
    ctlFluvoPlayer->setObjectName("ctlFluvoPlayer");
    mTransport->Player = ctlFluvoPlayer;
    // The window keeps ownership of the editor transport through this unique_ptr, while mTransport
    // is handed the bare pointer two lines below. Replacing the object later means setting that
    // pointer again.
    mEditorTransport = std::make_unique<platform::AudioEditorTransport>(mModel.Editor(), players && players->HasOutputDevice());
    mTransport->Editor = &mModel.Editor();
    mTransport->EditorTransport = mEditorTransport.get();

    picTransport = placed(this, "picTransport", new QWidget);
    hovSeekStart = transportButton(picTransport, "hovSeekStart", "|<<", "Go to the Start");
    hovRewind = transportButton(picTransport, "hovRewind", "<<", "Rewind");
    hovPlayPause = transportButton(picTransport, "hovPlayPause", "Play", "Play/Pause");
    hovFastForward = transportButton(picTransport, "hovFastForward", ">>", "Fast Forward");
    hovSeekEnd = transportButton(picTransport, "hovSeekEnd", ">>|", "Go to the End");
    hovStop = transportButton(picTransport, "hovStop", "Stop", "Stop");
    krvLeftVol = placed(picTransport, "krvLeftVol", new QProgressBar);
    krvRightVol = placed(picTransport, "krvRightVol", new QProgressBar);
    for (QProgressBar* meter : {krvLeftVol, krvRightVol}) {
        meter->setRange(0, 100);
        meter->setValue(0);
        meter->setTextVisible(false);
        meter->setOrientation(Qt::Vertical);
    }
    prgPlayProgress = placed(fraNoWaveform, "prgPlayProgress", new QProgressBar);
    // A range of 1000 moves the bar in finer steps than the usual hundred: a value of 500 draws it
    // half full.
    prgPlayProgress->setRange(0, 1000);
    prgPlayProgress->setValue(0);
    prgPlayProgress->setTextVisible(false);
    tmrSeekRepeat = new QTimer(this);
    tmrSeekRepeat->setObjectName("tmrSeekRepeat");

    // These two buttons are not created here but looked up in a panel built earlier. Later code
    // uses the pointers without a null check, so the panel must hold buttons with exactly these
    // names.
    hovPlayIntro = picPlaySections->findChild<QPushButton*>("hovPlayIntro");
    hovPlayHook = picPlaySections->findChild<QPushButton*>("hovPlayHook");
    hovPlayEnding = transportButton(picGeneral, "hovPlayEnding", ">", "Play the Ending");
    cmdPlayLoop = transportButton(picGeneral, "cmdPlayLoop", "Play Loop", "Play the Loop");
    hovKeyboardHelp = transportButton(picTimingButtons, "hovKeyboardHelp", "?", "Keyboard Shortcuts");
    // The search covers the whole window, so an Auto Extro button built elsewhere is reused and a
    // second one is made only when none is found.
    hovAutoExtro = findChild<QPushButton*>("hovAutoExtro");
    if (!hovAutoExtro)
        hovAutoExtro = transportButton(picPlaySections, "hovAutoExtro", "Auto Extro", "Find the Extro");
    // The timing buttons share the room left of the help button, 30 twips apart.
    if (const Twips::tyPlace* help = Twips::Find(frmFluvoEditLayout::kControls, "hovKeyboardHelp")) {
        const QList<QPushButton*> points = picTimingButtons->findChildren<QPushButton*>(
            QRegularExpression("^hovSetTimingPoint[2-7]$"), Qt::FindDirectChildrenOnly);
        // Each button's slot is its share of the space before the help button, less the 30 twip
        // gap. With six buttons and a help button at 3000, the width is 3000 / 6 - 30 = 470, which
        // puts the buttons at 0, 500, 1000 and so on. The empty case is caught first to avoid
        // dividing by zero.
        const qint32 width = points.isEmpty() ? 0 : help->Left / qint32(points.size()) - 30;
        for (QPushButton* b : points) {
            // The slot comes from the digit that ends the name, so hovSetTimingPoint2 goes
            // leftmost whatever order findChildren returns.
            const qint32 i = b->objectName().right(1).toInt() - 2;
            const QRect r = b->geometry();
            // Top and height were already set in pixels, so they are turned back into twips before
            // Rect converts the whole place again; only the horizontal place and width are meant
            // to change.
            b->setGeometry(Twips::Rect(Twips::tyPlace{"", i * (width + 30), Twips::FromPixelsY(r.y()), width,
                                                      Twips::FromPixelsY(r.height())}));
        }
    }
}

// Joins three parties: the hooks through which mTransport and the model call back into the window,
// the players' signals, and the clicks of the controls. The handlers use members directly, so the
// controls named here, including the navigation buttons, must exist before this runs.
void frmFluvoEdit::connectTransport()
{
    cFluvoEditTransport::tyHooks& h = mTransport->Hooks;
    h.UpdateButtons = [this] { UpdateButtons(); };
    h.FocusEditor = [this] { focusEditor(); };
    h.SelectTimingPoint = [this](qint32 point) { mModel.SelectedTimingPoint = point; };
    h.SetPlayModeButton = [this](qint32 mode) { SetPlayModeButton(mode); };
    h.PlayMode = [this] { return mAudio->PlayMode(); };
    h.DisplayTimes = [this](bool markers) { DisplayTimes(markers); };
    mModel.EditorTransportState = [this] { return mEditorTransport->EditorState(); };
    // A player that holds no file is left alone, so the model can ask for the preview to be closed
    // without knowing whether one was loaded.
    mModel.PreviewClose = [this] {
        if (ctlFluvoPlayer->State() != uFluvoPlayer4::fpNoFile)
            ctlFluvoPlayer->Close();
    };
    mModel.EditorTransportStop = [this] { mTransport->Stop(); };
    cFluvoEditAudio::tyWindow& audio = mAudio->Window;
    audio.IsPlaying = [this] { return IsPlaying(); };
    audio.StartPlayback = [this] { StartPlayback(); };
    audio.PausePlayback = [this] { PausePlayback(); };
    audio.FollowCopy = [this](cCopyAudioFileKRV& copy) { FollowCopyProgress(copy); };
    connect(mEditorTransport.get(), &platform::AudioEditorTransport::StateChanged, this, [this] { UpdateButtons(); });
    // The position arrives in samples and is shown in seconds by way of milliseconds: 1500 ms
    // becomes 1.5. With ctlEditor as the context object, Qt drops the connection when the editor
    // control is destroyed.
    connect(mEditorTransport.get(), &platform::AudioEditorTransport::PositionChanged, ctlEditor, [this](qint64 sample) {
        ctlEditor->update();
        DisplayPosition(float(double(mModel.Editor().Positions().SamplesToMs(sample)) / 1000.0), false);
    });
    h.ShowPausePicture = [this](bool pause) { hovPlayPause->setText(pause ? "Pause" : "Play"); };
    h.DisplayPosition = [this](float seconds, bool progress) { DisplayPosition(seconds, progress); };

    connect(hovSeekStart, &QPushButton::clicked, this, [this] { mTransport->SeekStart(); });
    connect(hovSeekEnd, &QPushButton::clicked, this, [this] { mTransport->SeekEnd(); });
    connect(hovPlayPause, &QPushButton::clicked, this, [this] { TogglePlayPause(); });
    connect(hovStop, &QPushButton::clicked, this, [this] { mTransport->Stop(); });
    // seekButtonDown starts the timer at 250 ms and each tick sets it to 100, so a held button
    // repeats at about 250, 350 and 450 ms after the press until the release stops the timer.
    connect(tmrSeekRepeat, &QTimer::timeout, this, [this] {
        tmrSeekRepeat->setInterval(100);
        mTransport->RepeatTick();
    });
    auto* relay = new MouseRelay(this);
    mTransportMouse = relay;
    // The progress bar's events are consumed here, while those of the seek buttons are passed on
    // after use.
    relay->OnMouse = [this](QObject* watched, QMouseEvent* e) {
        if (watched == prgPlayProgress) {
            // A press or a drag seeks to the pointer's place along the bar. The release is left
            // out: Qt's buttons() no longer contains the button just let go, and the last press or
            // move has already done the seek.
            if (e->type() != QEvent::MouseButtonRelease)
                mTransport->ProgressPointerSeek(buttonsOf(e->buttons()), int(e->position().x()), prgPlayProgress->width());
            return true;
        }
        // The relay watches three widgets and the progress bar has returned above, so whatever is
        // not the forward button is the rewind button. Watching another widget would need its own
        // case before this line.
        const qint32 direction = watched == hovFastForward ? 1 : -1;
        if (e->type() == QEvent::MouseButtonPress) {
            seekButtonDown(direction, e->modifiers());
        } else if (e->type() == QEvent::MouseButtonRelease) {
            tmrSeekRepeat->stop();
        }
        // The buttons still draw their pressed state.
        return false;
    };
    for (QWidget* w : {static_cast<QWidget*>(hovFastForward), static_cast<QWidget*>(hovRewind),
                       static_cast<QWidget*>(prgPlayProgress)})
        w->installEventFilter(relay);

    connect(hovPlayIntro, &QPushButton::clicked, this, [this] { mTransport->PlayIntro(); });
    connect(hovPlayHook, &QPushButton::clicked, this, [this] { mTransport->PlayHook(); });
    connect(hovPlayEnding, &QPushButton::clicked, this, [this] { mTransport->PlayEnding(); });
    connect(cmdPlayLoop, &QPushButton::clicked, this, [this] { mTransport->PlayLoop(); });
    connect(hovKeyboardHelp, &QPushButton::clicked, this, [this] { showKeyboardHelp(); });
    connect(hovAutoExtro, &QPushButton::clicked, this, [this] { autoExtro(); });
    connect(hovNavPrevious, &QPushButton::clicked, this, [this] { navigate(false); });
    connect(hovNavNext, &QPushButton::clicked, this, [this] { navigate(true); });

    connect(ctlFluvoPlayer, &uFluvoPlayer4::StateChanged, this, [this] { UpdateButtons(); });
    connect(ctlFluvoPlayer, &uFluvoPlayer4::AudioClosed, this, [this] {
        // The section the closed audio was in goes with it.
        lblAudioPart->setText(QString());
        fraNoWaveform->hide();
        UpdateButtons();
    });
    // The progress panel belongs to AudioMode 1, the preview without a waveform. Mode 2 is the
    // preview with one and mode 3 the editor, and both keep the panel hidden when audio is loaded.
    connect(ctlFluvoPlayer, &uFluvoPlayer4::AudioLoaded, this, [this] {
        fraNoWaveform->setVisible(mModel.AudioMode == 1);
        ctlFluvoPlayer->Stop();
    });
    connect(ctlFluvoPlayer, &uFluvoPlayer4::AudioEnded, this, [this] { ctlFluvoPlayer->Stop(); });
    connect(ctlFluvoPlayer, &uFluvoPlayer4::PositionTick, this, [this] { mTransport->PlayerPositionTick(); });
    connect(ctlFluvoPlayer, &uFluvoPlayer4::Level, this, [this](qint16 l, qint16 r) { playerLevel(l, r); });
}

// Shows a copy's or scan's progress in the window for as long as the copy object lives; Qt removes
// the connections when it is destroyed, so a local object such as the one in autoExtro needs no
// disconnecting. For the same reason the captured pointer to the copy is valid whenever a handler
// runs.
void frmFluvoEdit::FollowCopyProgress(cCopyAudioFileKRV& copy)
{
    // Nothing here cancels: whoever started the copy hides the panel at its end.
    auto progress = [this](qint16 percent, bool&) {
        prgProgress->setValue(std::clamp<int>(percent, 0, 100));
        // The copy runs inside its caller, so pending window messages are handled here to let the
        // panel repaint. User input gets in as well, which is why autoExtro has to guard against
        // being started twice.
        Ui().DoEvents();
    };
    // A direct connection runs the handler inside the emitting call. The bool& parameters refer to
    // variables of the emitter and would not survive being queued.
    connect(&copy, &cCopyAudioFileKRV::AddAudioStart, this,
            [this, c = &copy](bool&) { DisplayProgressBar(c->CopyDescription()); }, Qt::DirectConnection);
    connect(&copy, &cCopyAudioFileKRV::AddAudioProgress, this, progress, Qt::DirectConnection);
    connect(&copy, &cCopyAudioFileKRV::AddAudioEnd, this, [this] { DisplayProgressBar(QString()); }, Qt::DirectConnection);
    connect(&copy, &cCopyAudioFileKRV::ScanAudioStart, this,
            [this, c = &copy](bool&) { DisplayProgressBar(c->CopyDescription() + " (Scan)"); }, Qt::DirectConnection);
    connect(&copy, &cCopyAudioFileKRV::ScanAudioProgress, this, progress, Qt::DirectConnection);
}

// Seeks once at the press, so a short click moves a single step, then leaves the repeats to the
// timer. The interval is set back to 250 because an earlier hold leaves it at 100.
void frmFluvoEdit::seekButtonDown(qint32 direction, Qt::KeyboardModifiers modifiers)
{
    // Shift and Ctrl are read at the moment of the press; RepeatTick is given no modifiers, so
    // changing the keys during a hold is not passed on from here.
    mTransport->PressSeek(direction, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
    tmrSeekRepeat->setInterval(250);
    tmrSeekRepeat->start();
}

// A level that arrives when the player is not playing is shown as zero, so a late report cannot
// leave a meter standing. The meters' range is 0 to 100, and QProgressBar ignores a value outside
// its range.
void frmFluvoEdit::playerLevel(qint16 left, qint16 right)
{
    const bool playing = ctlFluvoPlayer->State() == uFluvoPlayer4::fpPlaying;
    krvLeftVol->setValue(playing ? left : 0);
    krvRightVol->setValue(playing ? right : 0);
}

// Focus is requested only while the editor is visible and the window is both visible and enabled,
// so mTransport can call this hook at any time without checking the window's state.
void frmFluvoEdit::focusEditor()
{
    if (ctlEditor->isVisible() && isVisible() && isEnabled())
        ctlEditor->setFocus();
}

// Collects the state of the model and the players into one input, lets TransportButtons decide,
// and applies the answer to the controls. Some results are combined with a control's present state
// instead of replacing it, so the order matters: whatever sets the base state of the play mode,
// export and edit actions has to run before this.
void frmFluvoEdit::updateTransportButtons()
{
    using namespace FluvoControlsFN;
    tyTransportInput in;
    in.AudioMode = mModel.AudioMode;
    // Outside mode 3 the editor counts as stopped, so its state cannot influence the buttons while
    // the preview is in use.
    in.EditorState = mModel.AudioMode == 3 ? editorState() : qint32(esStopped);
    in.PlayerState = ctlFluvoPlayer->State();
    in.PlayerPosition = ctlFluvoPlayer->Position();
    in.LoopTicked = chkLoop->isChecked();
    in.Standalone = mModel.StandaloneMode;
    in.HasCart = !mModel.CurrentCart.isEmpty();
    // Without a current item the three lengths keep the defaults of tyTransportInput.
    if (const IHardDiskItem* item = mModel.CurrentItem.get()) {
        in.IntroLength = item->IntroLength(1);
        in.HookLength = item->HookLength(1);
        in.Length = item->Length();
    }
    const tyTransportButtons b = TransportButtons(in);
    // Playing, recording or paused, the audio commands wait; only the play mode stays.
    if (b.PlayState != esStopped)
        DisableAudioToolbar();
    // This must follow DisableAudioToolbar. While something plays, the action's present state is
    // ignored, because the call above has just changed the toolbar; while stopped, isEnabled() is
    // respected, so an action switched off for another reason stays off.
    if (QAction* mode = toolAudioEditor->findChild<QAction*>("playmode"))
        mode->setEnabled(b.PlayModeButton && (b.PlayState == esStopped ? mode->isEnabled() : true));
    for (QPushButton* l : {cmdSetLoopStart, cmdSetLoopEnd}) {
        l->setText(b.LoopCaption);
        // LoopButtons may hold no value, which means the buttons keep the state they had; that
        // differs from holding false, which disables them.
        if (b.LoopButtons)
            l->setEnabled(*b.LoopButtons);
    }
    for (QPushButton* t : {hovSetIntroStart, hovSetIntroMid, hovSetIntroEnd, hovSetExtro, hovSetHookStart, hovSetHookEnd,
                           hovPlayEnding})
        t->setEnabled(b.SetButtons);
    for (int i : {2, 3, 4, 7})
        hovTimingPlay[i]->setEnabled(b.TimingPlay);
    // The hook's play buttons last, so the standalone rule wins.
    for (int i : {5, 6})
        hovTimingPlay[i]->setEnabled(b.TimingPlayHook);
    hovPlayIntro->setEnabled(b.PlayIntro);
    hovPlayHook->setEnabled(b.PlayHook);
    // The extra test keeps the button off during a search even when a player signal refreshes the
    // buttons halfway through.
    hovAutoExtro->setEnabled(b.AutoExtro && !mFindingExtro);
    hovStop->setEnabled(b.Stop);
    hovPlayPause->setEnabled(b.PlayPause);
    hovPlayPause->setText(b.PausePicture ? "Pause" : "Play");
    hovSeekEnd->setEnabled(b.SeekEnd);
    hovRewind->setEnabled(b.RewindForward);
    hovFastForward->setEnabled(b.RewindForward);
    hovSeekStart->setEnabled(b.SeekStart);
    hovRecord->setEnabled(b.Record);
    cmdPlayLoop->setEnabled(b.PlayLoop);
    // This can switch the action off but not on: an action already disabled stays so even if
    // ExportTransport holds true, and an empty value changes nothing. The edit action below
    // follows the same rule.
    if (actExportTransport && b.ExportTransport)
        actExportTransport->setEnabled(actExportTransport->isEnabled() && *b.ExportTransport);
    if (actEdit && !b.Edit)
        actEdit->setEnabled(false);
    if (!b.Active) {
        krvLeftVol->setValue(0);
        krvRightVol->setValue(0);
    }
}

// An empty result from NeighbourCart means there is no cart to step to in that direction. The cart
// flag also covers a missing playout system, since the && stops before pa is used.
void frmFluvoEdit::updateNavigation()
{
    auto* pa = Globals().gPlayoutSystemAudio.get();
    const bool cart = pa && !mModel.StandaloneMode && !mModel.CurrentCart.isEmpty();
    hovNavPrevious->setEnabled(cart && !pa->NeighbourCart(mModel.CurrentCart, false).isEmpty());
    hovNavNext->setEnabled(cart && !pa->NeighbourCart(mModel.CurrentCart, true).isEmpty());
}

// Closes the old preview before any test, so switching to the editor or to no item leaves no
// earlier file loaded. A file without a positive length is not opened.
void frmFluvoEdit::loadPreview()
{
    ctlFluvoPlayer->Close();
    prgPlayProgress->setValue(0);
    if (mModel.AudioMode == 3 || !mModel.CurrentItem)
        return;
    const QString file = mModel.CurrentItem->AudioFileName();
    if (cFileFunctions::FileLength(file) > 0)
        ctlFluvoPlayer->OpenFile(file);
}

// Steps to the neighbouring cart. The checks that can refuse come first and return before anything
// of the current cart is touched; the temporary file attribute is cleared only once the step is
// going ahead.
void frmFluvoEdit::navigate(bool next)
{
    if (CancelHide())
        return;
    if (mModel.StandaloneMode)
        return;
    auto* pa = Globals().gPlayoutSystemAudio.get();
    if (!pa)
        return;
    // The neighbour that holds something: an empty cart between would open as a blank window.
    const QString cart = pa->NeighbourCart(mModel.CurrentCart, next);
    if (cart.isEmpty()) {
        Ui().MsgBox(next ? "There are no further Carts to edit!" : "There are no earlier Carts to edit!",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return;
    }
    if (!Tools4_Common::CanEditCart(cart, true))
        return;
    // The file name has to be taken from the current item before OpenHDItem is asked to open the
    // next cart.
    if (mModel.CurrentItem)
        ClearTemporaryFileAttribute(mModel.CurrentItem->AudioFileName());
    // Stepping through the carts asks nothing of one without audio: it takes the default
    // format, as a recording into it does.
    if (OpenHDItem(cart, mModel.AudioMode, true, 2))
        AudioEditor_FN::FluvoEditorCartChanged(this, cart);
}

// Searches the cart's audio file for the extro and passes the time on as text, either to the time
// box or straight to the item. The method blocks until the search ends, but messages are handled
// meanwhile, so the state it depends on is guarded by mFindingExtro and the editor's busy hold.
void frmFluvoEdit::autoExtro()
{
    // The search lets window messages through: a second one waits for the first.
    if (mFindingExtro || mModel.Editor().IsBusy() || mModel.CurrentCart.isEmpty() || !mModel.CurrentItem) {
        ++mTurnedAway;
        return;
    }
    // The search reads the audio file, not the editor's contents, so unsaved edits would be
    // missing from the result. Declining the question or a save that fails ends the command with
    // nothing changed.
    if (mModel.AudioMode == 3 && mModel.AudioEdited) {
        if (Ui().MsgBox("Your changes must be saved before the Extro can be determined.\n\nWould you like your Cart to be "
                        "saved now?",
                        platform::vbYesNo | platform::vbQuestion, QString()) != platform::vbYes)
            return;
        if (!save())
            return;
    }
    auto* pa = Globals().gPlayoutSystemAudio.get();
    // Without a playout system there are no settings to read, and the search runs with a threshold
    // of 0.
    const float threshold = pa ? float(pa->AudiowallSettings().AutoExtroValue()) : 0.0f;
    // Set before the hold is taken, so a button refresh during the search already finds the flag
    // and keeps Auto Extro disabled.
    mFindingExtro = true;
    // Commands and keys are turned away while the search runs; all come back at its end.
    const platform::EditorBusyHold hold(mModel.Editor(), [this] { UpdateButtons(); });
    // Runs on each way out below, including the early return after a failed search. Locals are
    // destroyed in reverse order, so the flag is cleared before the hold above is released and a
    // refresh at that point can enable the button again. Moving this above the hold would reverse
    // that.
    const auto done = qScopeGuard([this] {
        mFindingExtro = false;
        HideProgressBar();
    });
    cCopyAudioFileKRV copy;
    copy.SetCopyDescription("Finding Extro...");
    FollowCopyProgress(copy);
    float extro = 0;
    bool cancel = false;
    // A non-zero result and a time of zero or less are treated alike: the extro already set is
    // kept and no message appears.
    if (copy.AutoFindExtro(mModel.CurrentItem->AudioFileName(), threshold, extro, cancel) != 0 || extro <= 0)
        return;
    const QString text = cTimeFunctions::TimeText(extro, 1);
    // The extro's time box takes it over as if it had been typed.
    if (auto* box = findChild<QLineEdit*>("mtxtExtro")) {
        box->setText(text);
        return;
    }
    // With no time box to fill, the item is set directly. The seconds are read back from the text,
    // so the stored value has the same precision as one entered in that form, and the text is
    // marked as edited because no box does it here.
    mModel.CurrentItem->SetExtro(1, float(cGeneralFunctions::TimeTextToSeconds(text, 1)));
    mModel.SetTextEdited();
    UpdateMarkers();
}

// The Intro Mid line is dropped when that timing is disabled, so the help does not offer a key for
// it.
void frmFluvoEdit::showKeyboardHelp()
{
    QString text;
    for (const char* line : kKeyboardHelpLines) {
        if (!mModel.IntroMidEnabled && QString(line).contains("<CTRL>+M"))
            continue;
        text += QString::fromLatin1(line) + '\n';
    }
    Ui().MsgBox(text, platform::vbOKOnly | platform::vbInformation, QString());
}

// The window's own seeking and playback calls hand straight over to mTransport, so they may be
// used only after buildTransport has created it.
void frmFluvoEdit::SeekForward(float seconds) { mTransport->SeekForward(seconds); }
float frmFluvoEdit::CurrentPosition() { return mTransport->CurrentPosition(); }
void frmFluvoEdit::SetSelection(float startSeconds, float endSeconds) { mTransport->SetSelection(startSeconds, endSeconds); }
float frmFluvoEdit::GetSelectionStart() { return mTransport->GetSelectionStart(); }
float frmFluvoEdit::GetSelectionEnd() { return mTransport->GetSelectionEnd(); }
void frmFluvoEdit::SeekPosition(float seconds) { mTransport->SeekPosition(seconds); }
void frmFluvoEdit::SeekBackward(float seconds) { mTransport->SeekBackward(seconds); }
bool frmFluvoEdit::IsPlaying() { return mTransport->IsPlaying(); }
void frmFluvoEdit::TogglePlayStop() { mTransport->TogglePlayStop(); }
void frmFluvoEdit::TogglePlayPause() { mTransport->TogglePlayPause(); }
void frmFluvoEdit::StartPlayback() { mTransport->StartPlayback(); }
void frmFluvoEdit::PausePlayback() { mTransport->PausePlayback(); }
