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
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/Twips.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>

using namespace FluvoEditAudioFN;
using platform::Ui;

namespace {

QColor ole(qint32 colour) { return GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(colour)); }

} // namespace

void frmFluvoEdit::buildAudioEditing()
{
    mAudio = std::make_unique<cFluvoEditAudio>(mModel);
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
    if (wave) {
        lblProgressDesc->setGeometry(Twips::Rect(60, 30, wave->Width - 120, 210));
        prgProgress->setGeometry(Twips::Rect(60, 270, wave->Width - 120, 150));
    }
    pnlProgress->hide();

    // The toolbar's separators and tooltips; every button and menu entry runs its key.
    for (QAction* a : toolAudioEditor->actions()) {
        const QString key = a->objectName();
        if (key.endsWith("sep"))
            a->setSeparator(true);
        a->setToolTip(AudioButtonTip(key));
        a->setProperty("tag", AudioButtonIsEdit(key) ? "edit" : "");
        if (a->menu())
            connect(a->menu(), &QMenu::triggered, this, [this](QAction* entry) {
                const QString key = entry->objectName();
                switch (FluvoEditKeys::MenuCommand(key)) {
                case FluvoEditKeys::mcAudioButton:
                    ProcessAudioButton(key);
                    break;
                case FluvoEditKeys::mcAudioCopy:
                    ProcessAudioButton("copy");
                    break;
                case FluvoEditKeys::mcAudioPaste:
                    ProcessAudioButton("paste");
                    break;
                case FluvoEditKeys::mcAudioMixPaste:
                    mAudio->AudioMixPaste();
                    break;
                case FluvoEditKeys::mcInsertFile:
                case FluvoEditKeys::mcMixInsertFile:
                    mAudio->AudioInsertFile(FluvoEditKeys::MenuCommand(key) == FluvoEditKeys::mcMixInsertFile, QString());
                    break;
                default:
                    break;
                }
            });
    }
    for (QAction* a : toolAudioEditor->actions())
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, key = a->objectName()] { ProcessAudioButton(key); });
    connect(ctlEditor, &uAudioEditorView::SelectionChanged, this, [this] { UpdateButtons(); });

    cFluvoEditAudio::tyWindow& w = mAudio->Window;
    w.DisableAudioToolbar = [this] { DisableAudioToolbar(); };
    w.UpdateButtons = [this] { UpdateButtons(); };
    w.FocusEditor = [this] {
        if (isEnabled() && isVisible() && ctlEditor->isVisible())
            ctlEditor->setFocus();
    };
    w.UpdateMarkers = [this] { UpdateMarkers(); };
    w.DisplayTimes = [this](bool markers) { DisplayTimes(markers); };
    w.DisplayProgressBar = [this](const QString& caption) { DisplayProgressBar(caption); };
    w.HideProgressBar = [this] { HideProgressBar(); };
    w.ShowPlayMode = [this](qint32 mode) {
        if (QAction* a = toolAudioEditor->findChild<QAction*>("playmode"))
        {
            a->setProperty("image", mode == 1 ? "play" : mode == 3 ? "loop" : "playarrow");
            a->setIcon(FluvoEditPictures::ToolbarPicture(a->property("image").toString()));
        }
        UpdateButtons();
    };
    w.EnableWindow = [this](bool on) { setEnabled(on); };
    w.SelectFormat = [this](IAudioFormat& format) { return frmSelectAudioFormat::SelectFormat(this, format); };
    w.ExportSectionToPad = [this] { ExportSectionToPad(); };
    w.ReopenCart = [this](qint32 viewMode) {
        const QString cart = mModel.CurrentCart;
        mModel.ClearEdits();
        if (!cart.isEmpty())
            OpenHDItem(cart, viewMode, false);
    };
    mModel.Editor().OperationEnded = [this](bool ok) { audioOperationEnded(ok); };
}

void frmFluvoEdit::ProcessAudioButton(const QString& key)
{
    // One long operation at a time: a second command while one runs is turned away.
    if (mAudio->Busy() || mModel.Editor().IsBusy()) {
        ++mTurnedAway;
        return;
    }
    if (turnAway())
        return;
    mAudioCommand = true;
    const auto done = qScopeGuard([this] { mAudioCommand = false; });
    mAudio->ProcessAudioButton(key);
}

void frmFluvoEdit::DisplayProgressBar(const QString& caption)
{
    DebugTrace("FluvoEdit:DisplayProgressBar Caption=" + caption, dbmMax);
    Ui().SetWaitCursor(true);
    lblProgressDesc->setText((caption.isEmpty() ? QString("Updating") : caption) + " ");
    prgProgress->setValue(0);
    pnlProgress->show();
    pnlProgress->raise();
    repaint();
}

void frmFluvoEdit::HideProgressBar()
{
    DebugTrace("FluvoEdit:HideProgressBar", dbmMax);
    Ui().SetWaitCursor(false);
    pnlProgress->hide();
    prgProgress->setValue(0);
    lblProgressDesc->setText(" ");
}

void frmFluvoEdit::DisableAudioToolbar()
{
    for (QAction* a : toolAudioEditor->actions())
        if (!a->isSeparator())
            a->setEnabled(false);
}

void frmFluvoEdit::audioOperationEnded(bool ok)
{
    HideProgressBar();
    if (!ok && mAudioCommand && !mModel.Editor().LastError().isEmpty())
        Ui().MsgBox(mModel.Editor().LastError(), platform::vbOKOnly | platform::vbExclamation, QString());
    if (mModel.AudioMode == 3 && !mModel.LoadingDetails) {
        DisplayTimes(true);
        UpdateButtons();
    }
    ctlEditor->update();
}

void frmFluvoEdit::showAudioEditing()
{
    if (!mAudio)
        return;
    const bool editing = mModel.AudioMode == 3;
    ctlEditor->setVisible(editing);
    fraNoWaveform->setVisible(mModel.AudioMode == 1);
    if (clsRenderer)
        ctlEditor->SetColours(ole(clsRenderer->InnerColour()), ole(qint32(clsRenderer->InnerTextColour())),
                              ole(clsRenderer->LightColour()));
    platform::IAudioEditor& ed = mModel.Editor();
    tyAudioState s;
    s.Loaded = editing;
    s.Busy = mAudio->Busy() || ed.IsBusy() || mModel.Busy();
    s.Samples = ed.Positions().TotalSamples() > 0;
    s.Selected = mAudio->AudioSelected();
    s.ClipHasAudio = cFileFunctions::FileLength(ed.ClipFile()) > 0;
    s.CanUndo = ed.CanUndo();
    s.CanRedo = ed.CanRedo();
    s.CartFile = !mModel.StandaloneMode && !mModel.CurrentCart.isEmpty() && mModel.CurrentItem &&
                 mModel.CurrentItem->HasAudioFile();
    s.PlayMode = mAudio->PlayMode();
    for (QAction* a : toolAudioEditor->actions()) {
        if (a->isSeparator())
            continue;
        a->setEnabled(AudioButtonEnabled(a->objectName(), s));
        if (a->menu())
            for (QAction* e : a->menu()->actions())
                if (!e->isSeparator())
                    e->setEnabled(AudioButtonEnabled(e->objectName(), s));
    }
    ctlEditor->update();
}

void frmFluvoEdit::DisplayTimes(bool updateMarkers)
{
    MarkerUpdateInhibited = true;
    IHardDiskItem& item = *mModel.CurrentItem;
    if (!mModel.LoadingDetails && mModel.AudioMode == 3)
        CorrectLength(item, float(mModel.AudioLength()));
    LimitTimingValues(item, chkLoop && chkLoop->isChecked());
    showTimings();
    lblLength->setText(cTimeFunctions::TimeText(item.Length(), 1));
    MarkerUpdateInhibited = false;
    if (updateMarkers)
        UpdateMarkers();
}

void frmFluvoEdit::UpdateMarkers()
{
    DebugTrace("Start frmFluvoEdit:UpdateMarkers", dbmMax, vmIndent);
    if (MarkerUpdateInhibited) {
        DebugTrace("Exit frmFluvoEdit:UpdateMarkers - Update Inhibited", dbmMax, vmOutdent);
        return;
    }
    if (mModel.AudioMode == 3 && mModel.CurrentItem)
        FluvoEditAudioFN::UpdateMarkers(mModel.Editor(), *mModel.CurrentItem, chkLoop && chkLoop->isChecked(),
                                        mModel.IntroMidEnabled);
    ctlEditor->update();
    DebugTrace("Finish frmFluvoEdit:UpdateMarkers", dbmMax, vmOutdent);
}

void frmFluvoEdit::SetPlayModeButton(qint32 mode) { mAudio->SetPlayModeButton(mode); }

void frmFluvoEdit::ExportSectionToPad()
{
    // Commands are turned away until the clip is with the pad or dropped.
    const platform::EditorBusyHold hold(mModel.Editor(), [this] { UpdateButtons(); });
    const QString temp = GetTempFile(QString(), "WAV");
    bool kept = false;
    const auto drop = qScopeGuard([&] {
        if (!kept)
            QFile::remove(temp);
    });
    if (temp.isEmpty() || !mModel.WriteSelection(temp))
        return;
    auto clip = std::make_shared<IHardDiskItem>();
    clip->SetAudioFileName(temp);
    platform::IAudioFileInfo info;
    const bool read = info.Open(temp);
    const IHardDiskItem& cart = *mModel.CurrentItem;
    const QString own1 = read ? info.Tags().value("title") : QString();
    const QString own2 = read ? info.Tags().value("artist") : QString();
    const QString own3 = read ? info.Tags().value("comment") : QString();
    clip->SetItemArtist(1, own2.isEmpty() ? cart.ItemArtist(1) : own2);
    clip->SetItemDescription(1, own3.isEmpty() ? cart.ItemDescription(1) : own3);
    auto& p = mModel.Editor().Positions();
    const double start = double(p.SamplesToMs(p.SelectionStart())) / 1000.0;
    const double end = double(p.SamplesToMs(p.SelectionEnd())) / 1000.0;
    const QString proposed = PadClipPrefix(start, end, cart.EndPoint(1)) + (own1.isEmpty() ? cart.ItemTitle() : own1);
    const double duration = end - start;
    clip->SetLength(float(duration));
    QString name;
    if (modGoodInputBox::GoodInputBox("What do you want to call this " + HashDotHash(duration) + " second long clip?",
                                      "Send Section to Pad", proposed, 0, name, nullptr, QString(), false))
        return;
    clip->SetItemTitle(name);
    clip->SetItemReference("<CLIP>");
    if (read) {
        info.SetTag("title", name);
        info.SetTag("comment", clip->ItemDescription(1));
        info.SetTag("artist", clip->ItemArtist(1));
        info.SetTag("reference", "<CLIP>");
        info.WriteInfo(temp);
    }
    if (duration > 0 && AudioEditor_FN::RelayClipToPad(clip))
        kept = true; // the pad owns the file now
}
