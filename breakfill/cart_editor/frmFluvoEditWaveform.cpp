// The cart editor window's preview with the waveform view: the cart's peak file (scanned on
// request when missing), drawn by the view; its highlight becomes the window's selection, its zoom follows
// the zoom buttons and the wheel.

#include "breakfill/cart_editor/frmFluvoEdit.h"

#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uPanel.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

using platform::IPeakFileScanner;
using platform::Ui;
using platform::uFluvoPlayer4;
using platform::uWaveform;

namespace {
// Rounds to the nearest whole number instead of cutting off: a length of 180.6 gives 181. Without
// a peak file the extent is 0.
qint64 extentOf(const IPeakFileScanner* s) { return s ? qint64(std::llround(s->TotalLength())) : 0; }
} // namespace

// Creates the view and its two buttons hidden, then hooks them into the transport and the model.
// The transport must exist already, because its hooks are extended here. Handlers already set for
// the highlight, display and clear events are kept and called at the end of the new ones;
// assigning any of these hooks afterwards would cut the waveform off.
void frmFluvoEdit::buildWaveform()
{
    clsPeakFile = std::make_unique<IPeakFileScanner>();
    ctlWaveForm = new uWaveform(pnlAudioEditorCover);
    ctlWaveForm->setObjectName("ctlWaveForm");
    ctlWaveForm->hide();
    hovScanAudio = new QPushButton("Scan the Audio to show its Waveform", pnlAudioEditorCover);
    hovScanAudio->setObjectName("hovScanAudio");
    hovScanAudio->hide();
    // As a child of the view, the Refresh button lies over the waveform and disappears with it.
    hovRefreshWaveform = new QPushButton("Refresh", ctlWaveForm);
    hovRefreshWaveform->setObjectName("hovRefreshWaveform");
    hovRefreshWaveform->setToolTip("Scan the Audio again and redraw its Waveform");
    for (QWidget* w : {static_cast<QWidget*>(ctlWaveForm), static_cast<QWidget*>(hovScanAudio),
                       static_cast<QWidget*>(hovRefreshWaveform)})
        w->installEventFilter(this);

    connect(clsPeakFile.get(), &IPeakFileScanner::ScanAudioStart, this, [this] { DisplayProgressBar("Scanning File..."); });
    // ScanAudioFile returns its result when the scan is over, so messages are handled here to keep
    // the window painting. Clicks can arrive during that time, which is why both scan buttons are
    // disabled around their scans.
    connect(clsPeakFile.get(), &IPeakFileScanner::ScanAudioProgress, this, [this](qint32 percent) {
        prgProgress->setValue(std::clamp<int>(percent, 0, 100));
        Ui().DoEvents();
    });
    connect(clsPeakFile.get(), &IPeakFileScanner::ScanAudioEnd, this, [this] { HideProgressBar(); });

    // Right-dragging scrubs the preview; the left button's highlight arrives as a cursor change.
    connect(ctlWaveForm, &uWaveform::MouseDown, this,
            [this](int button, int, int x, int) { Transport().WavePointerSeek(button, x, ctlWaveForm->width()); });
    connect(ctlWaveForm, &uWaveform::MouseMove, this,
            [this](int button, int, int x, int) { Transport().WavePointerSeek(button, x, ctlWaveForm->width()); });
    connect(ctlWaveForm, &uWaveform::CursorChanged, this, [this] { waveCursorChanged(); });
    connect(ctlWaveForm, &uWaveform::MouseUp, this, [this] { ctlWaveForm->setFocus(); });
    connect(ctlWaveForm, &uWaveform::ZoomChanged, this, [this] { UpdateZoomButtons(); });
    connect(ctlWaveForm, &uWaveform::WheelMoved, this, [this](int movement) { waveWheel(movement); });
    connect(hovScanAudio, &QPushButton::clicked, this, [this] { hovScanAudio_Click(); });
    connect(hovRefreshWaveform, &QPushButton::clicked, this, [this] { hovRefreshWaveform_Click(); });

    cFluvoEditTransport::tyHooks& h = Transport().Hooks;
    // A selection set by the transport is shown by the view.
    auto highlighted = h.WaveHighlightChanged;
    // The highlight is drawn only in mode 2, where the view is in use; the earlier handler is
    // called in every mode.
    h.WaveHighlightChanged = [this, highlighted] {
        if (mModel.AudioMode == 2) {
            const cFluvoEditTransport::tyHighlight& w = Transport().Highlight;
            ctlWaveForm->Highlight(w.Start, w.Length, w.Shown);
        }
        if (highlighted)
            highlighted();
    };
    // The result is dropped because rescanPeakFile has already told the user about a failure.
    mCommands.RescanPeakFile = [this](const QString& audioFile) { rescanPeakFile(audioFile); };

    // Preview shows the waveform whenever the cart has a peak file.
    auto display = mModel.OnDisplay;
    // showWaveform both loads the view and decides the mode, 2 when it succeeds and 1 when not;
    // the editor's mode 3 is left alone. The controls depend on that mode, so they come next, and
    // the earlier handler runs last and sees the final mode.
    mModel.OnDisplay = [this, display] {
        if (mModel.AudioMode != 3)
            mModel.AudioMode = showWaveform() ? 2 : 1;
        showWaveformControls();
        if (display)
            display();
    };
    auto cleared = mModel.OnCleared;
    // The view lets go of the peak file first, so showWaveformControls finds none and hides the
    // view even if the mode is still 2.
    mModel.OnCleared = [this, cleared](qint32 flags) {
        ctlWaveForm->LoadPeakFile(nullptr, true);
        ctlWaveForm->Highlight(0, 0, false);
        showWaveformControls();
        if (cleared)
            cleared(flags);
    };
}

// Returns whether the view now shows the current cart's waveform. The tests run in order and stop
// at the first failure, so OpenAudioFile is not reached without a peak file and a missing one
// starts no scan. On failure the view is emptied, so the previous cart's waveform cannot remain.
bool frmFluvoEdit::showWaveform()
{
    const QString file = mModel.CurrentItem ? mModel.CurrentItem->AudioFileName() : QString();
    // Without a peak file the scan waits for the user's asking (hovScanAudio); a damaged or
    // stale one is scanned again here.
    if (cFileFunctions::FileLength(file) <= 0 || !QFileInfo::exists(IPeakFileScanner::PeakFileOf(file))
        || clsPeakFile->OpenAudioFile(file, true) != IPeakFileScanner::psrOK) {
        ctlWaveForm->LoadPeakFile(nullptr, true);
        return false;
    }
    // The view is reused from cart to cart, so the old highlight and play position are reset
    // before the new peaks are loaded.
    ctlWaveForm->Highlight(0, 0, false);
    ctlWaveForm->SetPlayPosition(-1);
    ctlWaveForm->LoadPeakFile(clsPeakFile.get(), true);
    return true;
}

// The view needs both mode 2 and a loaded peak file. The scan button is offered in mode 1 when the
// cart has a file with audio in it, so the two are not shown together.
void frmFluvoEdit::showWaveformControls()
{
    const bool wave = mModel.AudioMode == 2 && ctlWaveForm->PeakFile();
    const bool audio = mModel.CurrentItem && cFileFunctions::FileLength(mModel.CurrentItem->AudioFileName()) > 0;
    ctlWaveForm->setVisible(wave);
    hovRefreshWaveform->setVisible(wave);
    hovScanAudio->setVisible(mModel.AudioMode == 1 && audio);
    if (!wave)
        return;
    waveColours();
    fraNoWaveform->hide();
    ctlWaveForm->raise();
}

// On success the scanner is loaded into the view and the mode moves from 1 to 2 before the
// controls are refreshed, because showWaveformControls reads both.
void frmFluvoEdit::hovScanAudio_Click()
{
    if (!clsPeakFile || !mModel.CurrentItem)
        return;
    hovScanAudio->setEnabled(false);
    if (clsPeakFile->ScanAudioFile(mModel.CurrentItem->AudioFileName(), QString(), true) == IPeakFileScanner::psrOK) {
        ctlWaveForm->LoadPeakFile(clsPeakFile.get(), true);
        mModel.AudioMode = 2;
        showWaveformControls();
        WaveHighlightChanged();
        updateEditorCaption();
        if (isEnabled() && isVisible() && ctlWaveForm->isVisible())
            ctlWaveForm->setFocus();
    }
    // A failed scan says nothing and leaves the button in place.
    hovScanAudio->setEnabled(true);
}

// Renews the peak file but does not redraw; the caller has to load it into the view again, as
// hovRefreshWaveform_Click does. True means the scan succeeded.
bool frmFluvoEdit::rescanPeakFile(const QString& audioFile)
{
    if (clsPeakFile->ScanAudioFile(audioFile, QString(), true) != IPeakFileScanner::psrOK) {
        Ui().MsgBox("The Waveform could not be re-scanned because " + clsPeakFile->LastError(),
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    return true;
}

void frmFluvoEdit::hovRefreshWaveform_Click()
{
    if (!mModel.CurrentItem)
        return;
    hovRefreshWaveform->setEnabled(false);
    // A failed scan keeps what the view showed.
    if (rescanPeakFile(mModel.CurrentItem->AudioFileName())) {
        ctlWaveForm->LoadPeakFile(clsPeakFile.get(), true);
        if (ctlWaveForm->isVisible())
            ctlWaveForm->setFocus();
    }
    hovRefreshWaveform->setEnabled(true);
}

// Copies the view's highlight into the transport by assigning the field, not through the hook, so
// the change is not sent back to the view. The copy comes first so that WaveCursorMoved works with
// the new selection.
void frmFluvoEdit::waveCursorChanged()
{
    Transport().Highlight = {ctlWaveForm->HighlightStart(), ctlWaveForm->HighlightLength(), ctlWaveForm->HighlightShown()};
    if (const IPeakFileScanner* s = ctlWaveForm->PeakFile())
        Transport().WaveCursorMoved(ctlWaveForm->CursorPosition(), s->TotalLength());
}

// Zooming goes through the buttons' own clicks, so the wheel does what the mouse would. A movement
// of 0 or less zooms out. Zooming in tests cmdZoomIn for room but clicks cmdZoomSelectionStart,
// and Qt ignores click() on a disabled button, so both must be enabled.
void frmFluvoEdit::waveWheel(int movement)
{
    if (mModel.AudioMode != 2)
        return;
    // Forward zooms in around the selection start rather than the middle of the view.
    if (movement < 1) {
        if (cmdZoomOut->isEnabled())
            cmdZoomOut->click();
    } else if (cmdZoomIn->isEnabled()) {
        cmdZoomSelectionStart->click();
    }
}

// Supplies the zoom rules with the view's range for mode 2, the 2 in both calls. The highlight is
// passed in milliseconds, so 2.5 becomes 2500, and one that is not shown counts as 0, meaning
// nothing is selected in the view.
FluvoEditAudioFN::tyZoomStates frmFluvoEdit::waveZoomStates()
{
    const IPeakFileScanner* s = ctlWaveForm->PeakFile();
    const qint32 highlight = ctlWaveForm->HighlightShown() ? qint32(std::lround(ctlWaveForm->HighlightLength() * 1000.0)) : 0;
    return FluvoEditAudioFN::ZoomStates(2, s != nullptr, ctlWaveForm->ViewStart(), ctlWaveForm->ViewEnd(), extentOf(s),
                                        FluvoEditAudioFN::AudioSelected(2, mModel.Editor(), highlight));
}

// One handler serves all the zoom buttons and tells them apart by pointer; full view runs from 0
// to the rounded length. The buttons are refreshed at the end whichever branch ran.
void frmFluvoEdit::waveZoom_Click(QPushButton* button)
{
    if (button == cmdZoomFull)
        ctlWaveForm->ShowRange(0, extentOf(ctlWaveForm->PeakFile()), true);
    else if (button == cmdZoomIn)
        ctlWaveForm->ZoomIn(true);
    else if (button == cmdZoomOut)
        ctlWaveForm->ZoomOut(true);
    else if (button == cmdZoomSelection)
        ctlWaveForm->ZoomSelection(true);
    else if (button == cmdZoomSelectionStart)
        ctlWaveForm->ZoomSelectionStart(true);
    else if (button == cmdZoomSelectionEnd)
        ctlWaveForm->ZoomSelectionEnd(true);
    UpdateZoomButtons();
}
