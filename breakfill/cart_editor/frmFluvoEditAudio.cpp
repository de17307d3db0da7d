// The cart editor window's audio editing: the waveform view, the audio toolbar's commands,
// the progress panel and the timing markers on the audio.
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditPictures.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audioedit/uWaveform.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>

using namespace FluvoEditAudioFN;
using platform::Ui;

namespace {

// The colour is only reinterpreted, so one with its high bit set, which reads as negative in a
// qint32, still arrives with the same bits.
QColor ole(qint32 colour) { return GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(colour)); }

} // namespace

// Has to run before buildMainCommands, which hangs the transform dialog and the section exports on
// mAudio only if mAudio exists. Until then showAudioEditing returns at once.
void frmFluvoEdit::buildAudioEditing()
{
    mAudio = std::make_unique<cFluvoEditAudio>(mModel);
    // The editor view and the progress panel both take their place from this entry. If the layout
    // has no such entry the pointer is null and they keep their default geometry, so each use is
    // tested.
    const Twips::tyPlace* wave = Twips::Find(frmFluvoEditLayout::kControls, "fraNoWaveform");
    ctlEditor = new uAudioEditorView(pnlAudioEditorCover);
    ctlEditor->setObjectName("ctlEditor");
    if (wave)
        ctlEditor->setGeometry(Twips::Rect(*wave));
    ctlEditor->SetEditor(&mModel.Editor());
    ctlEditor->hide();
    // The progress panel lies over the foot of the audio area while an operation runs.
    pnlProgress = new QWidget(pnlAudioEditorCover);
    pnlProgress->setObjectName("pnlProgress");
    if (wave)
        pnlProgress->setGeometry(Twips::Rect(wave->Left, wave->Top + wave->Height / 2, wave->Width, wave->Height / 2));
    pnlProgress->setAutoFillBackground(true);
    lblProgressDesc = new QLabel(" ", pnlProgress);
    lblProgressDesc->setObjectName("lblProgressDesc");
    prgProgress = new QProgressBar(pnlProgress);
    prgProgress->setObjectName("prgProgress");
    prgProgress->setValue(0);
    // The numbers are in the layout's units, relative to the panel: a margin of 60 on each side
    // takes 120 off the width. The label ends at 30 + 210 = 240, and the bar starts 30 below that,
    // at 270.
    if (wave) {
        lblProgressDesc->setGeometry(Twips::Rect(60, 30, wave->Width - 120, 210));
        prgProgress->setGeometry(Twips::Rect(60, 270, wave->Width - 120, 150));
    }
    pnlProgress->hide();

    // The toolbar's separators and tooltips; every button and menu entry runs its key.
    for (QAction* a : toolAudioEditor->actions()) {
        const QString key = a->objectName();
        // The object name doubles as the command key, and a key ending in "sep" makes a separator.
        // This has to be settled before the next loop, which connects only the actions that are
        // not separators.
        if (key.endsWith("sep"))
            a->setSeparator(true);
        a->setToolTip(AudioButtonTip(key));
        a->setProperty("tag", AudioButtonIsEdit(key) ? "edit" : "");
        // One connection on the menu serves its entries, because the triggered entry is passed in
        // and its object name is the key.
        if (a->menu())
            connect(a->menu(), &QMenu::triggered, this, [this](QAction* entry) { ProcessMenuEntry(entry->objectName()); });
    }
    for (QAction* a : toolAudioEditor->actions())
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, key = a->objectName()] { ProcessAudioButton(key); });

    // These functions are how mAudio reaches the window's controls. They hold a plain pointer to
    // this window, so they must not be called once it is gone.
    cFluvoEditAudio::tyWindow& w = mAudio->Window;
    w.DisableAudioToolbar = [this] { DisableAudioToolbar(); };
    w.UpdateButtons = [this] { UpdateButtons(); };
    // Focus moves only when the window can take input and the editor view is on screen, so a
    // command ending while the window is disabled or previewing leaves the focus alone.
    w.FocusEditor = [this] {
        if (isEnabled() && isVisible() && ctlEditor->isVisible())
            ctlEditor->setFocus();
    };
    w.UpdateMarkers = [this] { UpdateMarkers(); };
    w.DisplayTimes = [this](bool markers) { DisplayTimes(markers); };
    w.DisplayProgressBar = [this](const QString& caption) { DisplayProgressBar(caption); };
    w.HideProgressBar = [this] { HideProgressBar(); };
    // Mode 1 gives the picture "play", 3 gives "loop" and any other value "playarrow". The name is
    // kept in the "image" property as well. Without such an action only the buttons are refreshed.
    w.ShowPlayMode = [this](qint32 mode) {
        if (QAction* a = toolAudioEditor->findChild<QAction*>("playmode"))
        {
            a->setProperty("image", mode == 1 ? "play" : mode == 3 ? "loop" : "playarrow");
            a->setIcon(FluvoEditPictures::ToolbarPicture(a->property("image").toString()));
        }
        UpdateButtons();
    };
    w.EnableWindow = [this](bool on) { setEnabled(on); };
    // Both format choices end in this dialog: the toolbar's version below calls the model's
    // function at the time of use, so replacing mModel.SelectFormat changes both.
    mModel.SelectFormat = [this](IAudioFormat& format, qint32 allowedTypes) {
        return frmSelectAudioFormat::SelectFormat(this, format, allowedTypes);
    };
    w.SelectFormat = [this](IAudioFormat& format) { return mModel.SelectFormat(format, -2); };
    w.ExportSectionToPad = [this] { ExportSectionToPad(); };
    w.CartChooserExists = [] { return frmAudioBrowser::Shared() != nullptr; };
    w.ChooseCart = [] {
        QString none;
        qint32 modal = 1;
        return AudioManipulation_FN::BrowseForCart(none, modal);
    };
    // The name is copied before ClearEdits, so reopening does not depend on what clearing leaves
    // in CurrentCart. With no cart open, the edits are cleared and nothing is reopened.
    w.ReopenCart = [this](qint32 viewMode) {
        const QString cart = mModel.CurrentCart;
        mModel.ClearEdits();
        if (!cart.isEmpty())
            OpenHDItem(cart, viewMode, false);
    };
    mModel.Editor().OperationEnded = [this](bool ok) { audioOperationEnded(ok); };
    mModel.Editor().OperationProgress = [this](qint32 percent) {
        // The report may let other events run: meanwhile the editor is held, so commands
        // that arrive then are turned away.
        platform::IAudioEditor& editor = mModel.Editor();
        // The earlier state is put back rather than simply cleared: if the editor was already busy
        // when the report came, it is still busy afterwards, and the hold ends with the operation
        // and not with its first report.
        const bool held = editor.IsBusy();
        editor.SetBusy(true);
        const auto release = qScopeGuard([&editor, held] { editor.SetBusy(held); });
        ctlEditor_OperationProgress(percent);
    };
}

void frmFluvoEdit::ProcessAudioButton(const QString& key)
{
    // The key is captured by reference, which works because runAudioCommand either runs the
    // command before returning or drops it. It would not do for a queued command.
    runAudioCommand([&] { mAudio->ProcessAudioButton(key); });
}

void frmFluvoEdit::ProcessMenuEntry(const QString& key)
{
    runAudioCommand([&] { mAudio->ProcessMenuEntry(key); });
}

// The common gate for audio toolbar buttons and menu entries. Work in mAudio or the editor is
// tested first and the refusal counted in mTurnedAway; only when both are idle is turnAway()
// asked. A refused command is dropped, not kept for later.
void frmFluvoEdit::runAudioCommand(const std::function<void()>& command)
{
    // One long operation at a time: a second command while one runs is turned away.
    if (mAudio->Busy() || mModel.Editor().IsBusy()) {
        ++mTurnedAway;
        return;
    }
    if (turnAway())
        return;
    // While this is set, audioOperationEnded may show the error of a failed operation. The guard
    // lowers it on every way out, so an operation that fails outside a command started here brings
    // up no message.
    mAudioCommand = true;
    const auto done = qScopeGuard([this] { mAudioCommand = false; });
    command();
}

// Takes the wait cursor, which HideProgressBar gives back, so each call needs its counterpart. An
// empty caption reads "Updating".
void frmFluvoEdit::DisplayProgressBar(const QString& caption)
{
    DebugTrace("FluvoEdit:DisplayProgressBar Caption=" + caption, dbmMax);
    Ui().SetWaitCursor(true);
    lblProgressDesc->setText((caption.isEmpty() ? QString("Updating") : caption) + " ");
    prgProgress->setValue(0);
    pnlProgress->show();
    pnlProgress->raise();
    // repaint draws immediately, where update would only queue a paint. The panel is therefore
    // seen even if the work that follows keeps the event loop from running.
    repaint();
}

// Also called whenever an editor operation ends, whether or not a caption was shown for it, so it
// must cope with a panel that is already hidden.
void frmFluvoEdit::HideProgressBar()
{
    DebugTrace("FluvoEdit:HideProgressBar", dbmMax);
    Ui().SetWaitCursor(false);
    pnlProgress->hide();
    prgProgress->setValue(0);
    lblProgressDesc->setText(" ");
}

// Only the buttons are switched off; menu entries keep their own state. showAudioEditing works
// both out again from the current state.
void frmFluvoEdit::DisableAudioToolbar()
{
    for (QAction* a : toolAudioEditor->actions())
        if (!a->isSeparator())
            a->setEnabled(false);
}

// The panel goes first, so the wait cursor and progress are gone before a message box waits for
// the user. A failure is reported only if it happens during an audio command and the editor has an
// error text.
void frmFluvoEdit::audioOperationEnded(bool ok)
{
    HideProgressBar();
    if (!ok && mAudioCommand && !mModel.Editor().LastError().isEmpty())
        Ui().MsgBox(mModel.Editor().LastError(), platform::vbOKOnly | platform::vbExclamation, QString());
    // Timings are refreshed only while editing, and not while details are still loading, when the
    // values are not complete yet.
    if (mModel.AudioMode == 3 && !mModel.LoadingDetails) {
        DisplayTimes(true);
        UpdateButtons();
    }
    ctlEditor->update();
}

// Mode 3 shows the editor and mode 1 the frame without a waveform; in any other mode both are
// hidden. The facts the buttons depend on are then gathered once into s, so all buttons and menu
// entries are judged against the same state.
void frmFluvoEdit::showAudioEditing()
{
    if (!mAudio)
        return;
    const bool editing = mModel.AudioMode == 3;
    ctlEditor->setVisible(editing);
    fraNoWaveform->setVisible(mModel.AudioMode == 1);
    waveColours();
    platform::IAudioEditor& ed = mModel.Editor();
    tyAudioState s;
    s.Loaded = editing;
    s.Busy = mAudio->Busy() || ed.IsBusy() || mModel.Busy();
    s.Samples = ed.Positions().TotalSamples() > 0;
    s.Selected = mAudio->AudioSelected();
    s.ClipHasAudio = cFileFunctions::FileLength(ed.ClipFile()) > 0;
    s.CanUndo = ed.CanUndo();
    s.CanRedo = ed.CanRedo();
    // The test for a current item stands before the call on it, so a window with no item simply
    // counts as having no cart file.
    s.CartFile = !mModel.StandaloneMode && !mModel.CurrentCart.isEmpty() && mModel.CurrentItem &&
                 mModel.CurrentItem->HasAudioFile();
    s.PlayMode = mAudio->PlayMode();
    s.PadClips = AudioEditor_FN::RelayPadClipCount() > 0;
    s.Stopped = mEditorTransport->EditorState() == platform::AudioEditorTransport::esStopped;
    s.Channels = ed.Channels();
    for (QAction* a : toolAudioEditor->actions()) {
        if (a->isSeparator())
            continue;
        // A menu's entries are judged by their own keys, separately from the button that opens
        // them.
        a->setEnabled(AudioButtonEnabled(a->objectName(), s));
        if (a->menu())
            for (QAction* e : a->menu()->actions())
                if (!e->isSeparator())
                    e->setEnabled(AudioMenuEntryEnabled(e->objectName(), s));
    }
    ctlEditor->update();
}

// Needs a current item, which is used without a test. The order matters: the length is corrected
// first, the timings are then limited against the corrected item, and only after that are they
// shown. While details load, the length is left as it is.
void frmFluvoEdit::DisplayTimes(bool updateMarkers)
{
    // Filling the timing controls must not move the markers halfway through, so UpdateMarkers is
    // held off until all values are in. Each return has to lower this again, or the markers would
    // stay frozen.
    MarkerUpdateInhibited = true;
    IHardDiskItem& item = *mModel.CurrentItem;
    if (!mModel.LoadingDetails) {
        // The true length: the editor's in editing, the preview player's otherwise; a preview
        // without audio shows and corrects nothing.
        float length = 0;
        if (mModel.AudioMode == 3) {
            length = float(mModel.AudioLength());
        } else if (ctlFluvoPlayer->State() == platform::uFluvoPlayer4::fpNoFile) {
            MarkerUpdateInhibited = false;
            return;
        } else {
            length = ctlFluvoPlayer->Length();
        }
        CorrectLength(item, length);
    }
    LimitTimingValues(item, chkLoop && chkLoop->isChecked());
    showTimings();
    lblLength->setText(cTimeFunctions::TimeText(item.Length(), 1));
    MarkerUpdateInhibited = false;
    // The inhibit flag is already down here; with it still up, UpdateMarkers would return without
    // doing anything.
    if (updateMarkers)
        UpdateMarkers();
}

// While editing, the markers go to the editor; otherwise the new range goes to the preview player,
// provided it has a file. Each way out must trace vmOutdent to match the vmIndent at the start.
void frmFluvoEdit::UpdateMarkers()
{
    DebugTrace("Start frmFluvoEdit:UpdateMarkers", dbmMax, vmIndent);
    if (MarkerUpdateInhibited) {
        DebugTrace("Exit frmFluvoEdit:UpdateMarkers - Update Inhibited", dbmMax, vmOutdent);
        return;
    }
    if (mModel.AudioMode == 3 && mModel.CurrentItem) {
        // Markers are only there for details that may be edited.
        if (mModel.AllowEditInformation)
            FluvoEditAudioFN::UpdateMarkers(mModel.Editor(), *mModel.CurrentItem, chkLoop && chkLoop->isChecked(),
                                            mModel.IntroMidEnabled);
    } else if (mModel.CurrentItem && ctlFluvoPlayer->State() != platform::uFluvoPlayer4::fpNoFile) {
        // The preview plays the cart's range, shows its sections and its waveform again.
        ctlFluvoPlayer->SetEndPoint(mModel.CurrentItem->EndPoint(1));
        ctlFluvoPlayer->SetStartPoint(mModel.CurrentItem->StartPoint(1));
        UpdateButtons();
        // The two calls serve different previews: DrawAudioOverview acts only in mode 1, the
        // waveform redraw only in mode 2 and with a peak file.
        DrawAudioOverview();
        if (mModel.AudioMode == 2 && ctlWaveForm->PeakFile())
            ctlWaveForm->Redraw();
    }
    ctlEditor->update();
    DebugTrace("Finish frmFluvoEdit:UpdateMarkers", dbmMax, vmOutdent);
}

void frmFluvoEdit::DrawAudioOverview()
{
    // This only asks for a paint; the drawing is done in paintAudioOverview. Several requests
    // before the next paint are merged into one.
    if (mModel.AudioMode == 1)
        picAudioView->update();
}

void frmFluvoEdit::paintAudioOverview()
{
    // Qt allows painting on a widget only during its own paint event, so this must be called from
    // there and not directly when values change.
    QPainter g(picAudioView);
    g.setBackground(picAudioView->palette().color(QPalette::Window));
    const IHardDiskItem* item = mModel.CurrentItem.get();
    // Nothing to show without audio in the player.
    if (mModel.AudioMode != 1 || ctlFluvoPlayer->State() == platform::uFluvoPlayer4::fpNoFile)
        item = nullptr;
    PaintAudioOverview(g, picAudioView->rect(), item, mModel.IntroMidEnabled);
}

// Updates the labels, then the cursor. With moveCursor false the time and section text still
// follow the position, but the progress bar and waveform cursor stay put.
void frmFluvoEdit::DisplayPosition(float seconds, bool moveCursor)
{
    const QString text = cTimeFunctions::TimeText(seconds, 1);
    // The time is compared as text, so frequent calls that round to the same reading do not touch
    // the label.
    if (text != mLastPositionText) {
        lblPosition->setText(text);
        mLastPositionText = text;
    }
    if (mModel.CurrentItem) {
        const tySection section = PositionSection(seconds, *mModel.CurrentItem);
        if (lblAudioPart->text() != section.Text) {
            lblAudioPart->setText(section.Text);
            QPalette p = lblAudioPart->palette();
            p.setColor(QPalette::WindowText, ole(qint32(section.Colour)));
            lblAudioPart->setPalette(p);
            lblPosition->setPalette(p);
        }
    }
    if (mModel.AudioMode == 3 && ctlEditor)
        ctlEditor->update();
    // With no file there is no length to scale by, so the waveform gets -1 as its position and the
    // rest is skipped.
    if (ctlFluvoPlayer->State() == platform::uFluvoPlayer4::fpNoFile) {
        ctlWaveForm->SetPlayPosition(-1);
        return;
    }
    if (!moveCursor)
        return;
    if (mModel.AudioMode == 1) {
        // The result is optional: when ProgressValue gives none, the bar keeps its last value.
        if (const auto at = ProgressValue(seconds, ctlFluvoPlayer->Length(), prgPlayProgress->maximum()))
            prgPlayProgress->setValue(int(*at));
    } else if (mModel.AudioMode == 2) {
        // The waveform counts in the peak file's units, so that total takes the place of the bar's
        // maximum. It is rounded to a whole number, 99.6 becoming 100, and is 0 without a peak
        // file.
        const platform::IPeakFileScanner* s = ctlWaveForm->PeakFile();
        const qint64 extent = s ? qint64(std::llround(s->TotalLength())) : 0;
        if (const auto at = ProgressValue(seconds, ctlFluvoPlayer->Length(), extent))
            ctlWaveForm->SetPlayPosition(*at);
    }
}

void frmFluvoEdit::SetPlayModeButton(qint32 mode) { mAudio->SetPlayModeButton(mode); }

// Writes the section to a temporary file, names and tags it, and offers it to the pad. Until the
// pad accepts, the file belongs to this method, and the guard deletes it on every return, be it a
// failed export or an abandoned name.
void frmFluvoEdit::ExportSectionToPad()
{
    const QString temp = GetTempFile(QString(), "WAV");
    bool kept = false;
    const auto drop = qScopeGuard([&] {
        if (!kept)
            QFile::remove(temp);
    });
    // The section goes out by the same way as to a file: the editor's selection, or in the
    // preview the waveform's highlight copied out of the cart's file.
    QString file = temp;
    if (temp.isEmpty() || !mCommands.ExportSectionToFile(file))
        return;
    // Commands are turned away until the clip is with the pad or dropped.
    const platform::EditorBusyHold hold(mModel.Editor(), [this] { UpdateButtons(); });
    auto clip = std::make_shared<IHardDiskItem>();
    clip->SetAudioFileName(temp);
    platform::IAudioFileInfo info;
    const bool read = info.Open(temp);
    const IHardDiskItem& cart = *mModel.CurrentItem;
    // The exported file's own tags come first, and an empty or unreadable one falls back to the
    // cart's value.
    const QString own1 = read ? info.Tags().value("title") : QString();
    const QString own2 = read ? info.Tags().value("artist") : QString();
    const QString own3 = read ? info.Tags().value("comment") : QString();
    clip->SetItemArtist(1, own2.isEmpty() ? cart.ItemArtist(1) : own2);
    clip->SetItemDescription(1, own3.isEmpty() ? cart.ItemDescription(1) : own3);
    const double start = GetSelectionStart(), end = GetSelectionEnd();
    const QString proposed = PadClipPrefix(start, end, cart.EndPoint(1)) + (own1.isEmpty() ? cart.ItemTitle() : own1);
    // The clip's own length, as its file holds it.
    const double duration = read && info.SampleRate() > 0 ? double(info.Samples()) / info.SampleRate() : end - start;
    // The sample count is made a double before dividing: 33075 samples at 44100 give 0.75 seconds,
    // where whole-number division would give 0. If the file cannot be read, or has no sample rate,
    // the selection's end less its start is used.
    clip->SetLength(float(duration));
    QString name;
    if (modGoodInputBox::GoodInputBox("What do you want to call this " + HashDotHash(duration) + " second long clip?",
                                      "Send Section to Pad", proposed, 0, name, nullptr, QString(), false))
        return;
    clip->SetItemTitle(name);
    clip->SetItemReference("<CLIP>");
    // The file gets the same title, artist and comment as the item, so the two agree when the file
    // is read again.
    if (read) {
        info.SetTag("title", name);
        info.SetTag("comment", clip->ItemDescription(1));
        info.SetTag("artist", clip->ItemArtist(1));
        info.SetTag("reference", "<CLIP>");
        info.WriteInfo(temp);
    }
    // A clip without length is never offered. If it is not offered or the pad declines it, kept
    // stays false and the file is deleted.
    if (duration > 0 && AudioEditor_FN::RelayClipToPad(clip))
        kept = true; // the pad owns the file now
}
