// The cart editor window's main toolbar commands: snapshots, the full editor, import, exports,
// deleting the cart and the original-audio information. The commands themselves are
// cFluvoEditCommands'; this file builds their buttons and passes each key on.
#include "breakfill/cart_editor/CartSnapshots.h"
#include <QScopeGuard>
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/playout/IAudioSettings.h"
#include "controls/render/uPanel.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

// The audio commands ask for their values through the transform dialog.
bool runTransform(cFluvoEditAudio::tyTransform& t, QWidget* owner)
{
    using K = frmFluvoEditTransform;
    // Each row ties a page name to its dialog and to the number of entries of t.Values that go in
    // and come back. A new transform needs a row here, and its count must not exceed what t.Values
    // holds.
    static const struct {
        const char* page;
        K::enTransformKind kind;
        int count;
    } pages[] = {{"Normalise", K::tkNormalise, 1},     {"RMSNormalise", K::tkRMSNormalise, 1},
                 {"Amplify", K::tkAmplify, 1},         {"MixPaste", K::tkMixPaste, 2},
                 {"DeleteSilence", K::tkDeleteSilence, 3}, {"Stretch", K::tkStretch, 1},
                 {"Compand", K::tkCompand, 3},         {"Vibrato", K::tkVibrato, 2},
                 {"PitchShift", K::tkPitchShift, 1},   {"Flanger", K::tkFlanger, 5},
                 {"Delay", K::tkDelay, 3}};
    for (const auto& p : pages) {
        // Page names match whatever their case, so "compand" finds "Compand".
        if (t.Page.compare(p.page, Qt::CaseInsensitive) != 0)
            continue;
        // Stretch gets the current length ahead of its own value, so the list is {CurrentLength,
        // Values[0]}. The same shift by one is needed on the way back: values[1] goes to
        // Values[0], and the length is not written back.
        const bool stretch = p.kind == K::tkStretch;
        std::vector<double> values;
        if (stretch)
            values.push_back(t.CurrentLength);
        for (int i = 0; i < p.count; ++i)
            values.push_back(t.Values[i]);
        // Normalise and Stretch carry their Boolean as the option, the others as the flag.
        bool& flag = p.kind == K::tkNormalise || stretch ? t.Option : t.Flag;
        // A colour with the high bit set names a system colour: the button face here.
        const QColor back = (t.BackColour & 0x80000000u) ? QApplication::palette().color(QPalette::Button)
                                                         : cGeneralFunctions::ToQColor(t.BackColour);
        // The values are read back whatever the answer, so the caller has to go by the result and
        // not by changed numbers. The size test stops the copy early if the list comes back
        // shorter.
        const bool ok = K::AskParameters(p.kind, values, flag, back, owner);
        for (int i = 0; i < p.count && size_t(i + (stretch ? 1 : 0)) < values.size(); ++i)
            t.Values[i] = float(values[size_t(i + (stretch ? 1 : 0))]);
        return ok;
    }
    // A page without a row asks nothing and counts as not confirmed.
    return false;
}

} // namespace

void frmFluvoEdit::dzip_ZipMinorStatus(const QString&, qint32 percent)
{
    // The bar paints itself at once when its value shows differently, so it moves while
    // the archive is worked on this thread.
    prgProgress->setValue(std::clamp<qint32>(percent, 0, 100));
}

// Unpacking drives the same bar with the same limits: a report of 120 shows as 100, and one of -1
// as 0.
void frmFluvoEdit::duzip_UnZipMinorStatus(const QString& text, qint32 percent)
{
    dzip_ZipMinorStatus(text, percent);
}

// Expects toolMain, actOpen and actDescriptions to exist, as the new buttons are placed relative
// to them, and buildAudioEditing to have run if the audio hooks are to be set.
void frmFluvoEdit::buildMainCommands()
{
    if (mAudio) {
        mAudio->RunTransform = [this](cFluvoEditAudio::tyTransform& t) { return runTransform(t, window()); };
        // The section exports come from the audio side and do not pass through ProcessButton, so
        // they refresh the buttons themselves. The name starts empty here, whereas
        // ExportSectionToPad passes a path in.
        mAudio->Window.ExportSectionToFile = [this] {
            QString name;
            mCommands.ExportSectionToFile(name);
            UpdateButtons();
        };
        mAudio->Window.ExportSectionToCart = [this] {
            mCommands.ExportSectionToCart();
            UpdateButtons();
        };
    }
    mCommands.DisplayProgressBar = [this](const QString& caption) { DisplayProgressBar(caption); };
    mCommands.HideProgressBar = [this] { HideProgressBar(); };
    mCommands.ZipProgress.MinorStatus = [this](const QString& text, qint32 percent) {
        dzip_ZipMinorStatus(text, percent);
    };
    mCommands.UnzipProgress.MinorStatus = [this](const QString& text, qint32 percent) {
        duzip_UnZipMinorStatus(text, percent);
    };
    mCommands.BusyChanged = [this] { UpdateButtons(); };
    // Start and length are filled in either way; only the result says whether they count. A
    // highlight that is hidden or has no length is reported as none.
    mCommands.WaveHighlight = [this](float& start, float& length) {
        const cFluvoEditTransport::tyHighlight& h = Transport().Highlight;
        start = h.Start;
        length = h.Length;
        return h.Shown && h.Length > 0;
    };
    mCommands.FollowCopy = [this](cCopyAudioFileKRV& copy) { FollowCopyProgress(copy); };
    mCommands.WaveHighlightChanged = [this] { WaveHighlightChanged(); };
    mCommands.DisplayTimes = [this](bool markers) { DisplayTimes(markers); };
    // Makes and connects the action but does not place it; the caller does that. The lambda keeps
    // the bare key pointer, so key must be a string literal or something else that outlives the
    // action.
    auto add = [this](const char* key, const char* text, const char* tip) {
        QAction* a = new QAction(text, toolMain);
        a->setObjectName(key);
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, [this, key] { ProcessButton(key); });
        return a;
    };
    // The new-file button leads the file commands; the cart commands follow them.
    actNew = add("new", "New", "New Audio");
    toolMain->insertAction(actOpen, actNew);
    // Inserted before actOpen and after actNew, this gives the order new, separator, open.
    toolMain->insertSeparator(actOpen)->setObjectName("opensep");
    // Everything below is inserted directly before this one action, so the order of the calls is
    // the order on the toolbar: snapshot, edit, import, export, delete, then descriptions. Moving
    // a call moves its button.
    QAction* before = actDescriptions;
    toolMain->insertSeparator(before)->setObjectName("createsnapshotsep");
    actCreateSnapshot = add("createsnapshot", "SnapShot", "Create a SnapShot of the audio");
    mnuSnapshots = new QMenu(this);
    mnuSnapshots->setObjectName("mnuSnapshots");
    QAction* create = mnuSnapshots->addAction("Create a new Snapshot");
    create->setObjectName("createsnapshot");
    connect(create, &QAction::triggered, this, [this] { ProcessButton("createsnapshot"); });
    mnuSnapshots->addSeparator()->setObjectName("revertsnapshotsep");
    // The list is read each time the menu opens, so snapshots made or removed in between show up
    // without anyone having to refresh it.
    connect(mnuSnapshots, &QMenu::aboutToShow, this, [this] { fillSnapshotMenu(); });
    actCreateSnapshot->setMenu(mnuSnapshots);
    toolMain->insertAction(before, actCreateSnapshot);
    toolMain->insertSeparator(before)->setObjectName("editsep");
    actEdit = add("edit", "Edit", "Edit the Audio with an external editor.");
    toolMain->insertAction(before, actEdit);
    toolMain->insertSeparator(before)->setObjectName("importsep");
    actImport = add("import", "Import", "Import an Audio file or a Transport file");
    toolMain->insertAction(before, actImport);
    actExportTransport = add("exporttransport", "Export", "Export all Information to a File");
    mnuExport = new QMenu(this);
    mnuExport->setObjectName("mnuExport");
    for (const auto& [key, text] : {std::pair{"exporttransport", "Export to a Transport File"},
                                    std::pair{"exportaudio", "Export to an Audio File"}}) {
        // The entry for the transport file has the same key as the button itself, so pressing the
        // button is the same as choosing that entry.
        QAction* e = mnuExport->addAction(text);
        e->setObjectName(key);
        // The key = key form makes a real variable of the structured binding, which a lambda
        // cannot capture by name in C++17.
        connect(e, &QAction::triggered, this, [this, key = key] { ProcessButton(key); });
    }
    actExportTransport->setMenu(mnuExport);
    toolMain->insertAction(before, actExportTransport);
    toolMain->insertSeparator(before)->setObjectName("deletesep");
    actDelete = add("delete", "Delete", "Delete this entire cart permanently.");
    toolMain->insertAction(before, actDelete);
    actInfo = add("info", "Info", "Display original audio information");
    toolMain->addSeparator()->setObjectName("infosep");
    toolMain->addAction(actInfo);
    // A toolbar has a button for an action only once the action is on it, so this comes after the
    // insertions. With this mode the arrow opens the menu and the rest of the button runs its own
    // command.
    for (QAction* a : {actCreateSnapshot, actExportTransport})
        if (auto* b = qobject_cast<QToolButton*>(toolMain->widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);

    // The covering panel is made with the frame; the hand-off only gives it its message.
    if (auto* desc = qobject_cast<uPanel*>(pnlAudioEditorRunningDesc))
        desc->SetCaption("The audio is being edited in the Audio Editor.");
    mCommands.Owner = this;
    mCommands.OnFullEditorRunning = [this](bool running) { fullEditorRunning(running); };
    mCommands.OpenCart = [this](const QString& cart, qint32 viewMode) { return OpenHDItem(cart, viewMode, false); };
}

// The whole window is disabled while the full editor has the audio. The cover is fitted to the
// window's present size on each call and raised above the other controls.
void frmFluvoEdit::fullEditorRunning(bool running)
{
    setEnabled(!running);
    pnlAudioEditorRunning->setGeometry(rect());
    pnlAudioEditorRunning->setVisible(running);
    if (running)
        pnlAudioEditorRunning->raise();
}

void frmFluvoEdit::fillSnapshotMenu()
{
    // Only entries whose key carries a snapshot number are taken out, so the create entry and its
    // separator stay. The loop runs over a copy of the action list, which is why entries can be
    // removed on the way.
    for (QAction* a : mnuSnapshots->actions())
        if (CartSnapshots::NumberOfKey(a->objectName()) >= 0) {
            mnuSnapshots->removeAction(a);
            a->deleteLater();
        }
    if (!mModel.CurrentItem)
        return;
    const QList<CartSnapshots::tySnapshot> list = CartSnapshots::List(mModel.CurrentItem->AudioFileName());
    for (int i = 0; i < list.size(); ++i) {
        QAction* a = mnuSnapshots->addAction(list[i].Name);
        // The key is just the position in this list, so it holds only until the menu is filled
        // again. The file name travels with the entry as its data, where ProcessButton looks it
        // up.
        const QString key = CartSnapshots::MenuKey(i);
        a->setObjectName(key);
        a->setData(list[i].FileName);
        connect(a, &QAction::triggered, this, [this, key] { ProcessButton(key); });
    }
}

void frmFluvoEdit::updateMainCommands()
{
    // Before buildMainCommands has made the buttons there is nothing to update, and actNew stands
    // for all of them.
    if (!actNew)
        return;
    // In standalone mode cart is false, and so is open. The snapshot button needs an open cart and
    // an audio file name as well; import, export and delete need only the open cart.
    const bool cart = !mModel.StandaloneMode;
    const bool open = cart && !mModel.CurrentCart.isEmpty();
    const bool audio = mModel.CurrentItem && !mModel.CurrentItem->AudioFileName().isEmpty();
    actNew->setVisible(mModel.StandaloneMode);
    for (QAction* a : {actCreateSnapshot, actImport, actExportTransport, actDelete})
        a->setVisible(cart);
    // While loading or saving the commands are turned away when pressed (ProcessButton).
    actCreateSnapshot->setEnabled(open && audio);
    actImport->setEnabled(open);
    actExportTransport->setEnabled(open);
    actDelete->setEnabled(open);
    actEdit->setEnabled(open || (mModel.StandaloneMode && audio));
    // The hand-off is offered only where a full editor is named.
    const bool fullEditor = cart && Globals().gAudioSettings && !Globals().gAudioSettings->FullEditorPath().isEmpty();
    actEdit->setVisible(fullEditor);
    // The separator goes with its button; otherwise two separators would stand side by side
    // between snapshot and import.
    for (QAction* a : toolMain->actions())
        if (a->objectName() == "editsep")
            a->setVisible(fullEditor);
}

// The way in for the main toolbar and its menus. A key is refused while turnAway() says so;
// otherwise it is mapped to a command, run, and the buttons are refreshed, even for a key that
// maps to nothing.
void frmFluvoEdit::ProcessButton(const QString& key)
{
    DebugTrace("Start frmFluvoEdit:ProcessButton " + key, dbmMax, vmIndent);
    if (turnAway()) {
        DebugTrace("Exit frmFluvoEdit:ProcessButton - Busy", dbmMax, vmOutdent);
        return;
    }
    using C = cFluvoEditCommands;
    // A count and not a flag, so a command started inside another does not clear the outer one's
    // mark. The guard lowers it only on return, so the UpdateButtons below still sees the command
    // as running.
    ++mCommandsRunning;
    const auto ran = qScopeGuard([this] { --mCommandsRunning; });
    switch (C::CommandOfKey(key)) {
    case C::fcInfo:
        mCommands.ShowOriginalAudioInformation(lblAudioFormat->text(), lblOriginalFileName->text());
        break;
    // New, open and save as work in standalone mode only; with a cart window their keys do nothing
    // beyond the refresh at the end.
    case C::fcNew:
        if (mModel.StandaloneMode)
            ClearDetails(0);
        break;
    case C::fcOpen:
        if (mModel.StandaloneMode)
            OpenFile(QString());
        break;
    case C::fcSaveAs:
        if (mModel.StandaloneMode)
            saveAs();
        break;
    case C::fcSave:
        save();
        break;
    case C::fcDelete:
        // CancelHide is asked only after the cart has really been deleted, and the window closes
        // only if it does not object.
        if (mCommands.DeleteCart() && !CancelHide())
            HideMe();
        break;
    case C::fcExportAudio:
        mCommands.ExportAudioFile();
        break;
    case C::fcExportTransport:
        mCommands.ExportTransportFile();
        break;
    case C::fcImport:
        mCommands.ImportIntoCart();
        break;
    case C::fcEdit:
        mCommands.EditWithFullEditor();
        break;
    case C::fcDescriptions:
        SetDisplayDescriptions(!mModel.DisplayDescriptions);
        break;
    case C::fcTiming:
        SetDisplayTimings(!mModel.DisplayTimings);
        break;
    case C::fcCreateSnapshot:
        mCommands.CreateSnapshot();
        break;
    case C::fcRevertSnapshot: {
        QString file, name;
        // The key leads back to the menu entry, which holds the snapshot's file and name. If the
        // menu has no such entry, both are passed on empty.
        for (QAction* a : mnuSnapshots->actions())
            if (a->objectName() == key) {
                file = a->data().toString();
                name = a->text();
            }
        mCommands.RevertSnapshot(file, name);
        break;
    }
    case C::fcNone:
        break;
    }
    UpdateButtons();
    DebugTrace("Finish frmFluvoEdit:ProcessButton", dbmMax, vmOutdent);
}
