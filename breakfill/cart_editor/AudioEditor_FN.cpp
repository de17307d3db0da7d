/*
 * Keeps a table of three editor slots, each pairing a window with a temporary folder, and decides
 * which window shows a requested cart. EditHDItem checks the request, names the folders if that
 * has not happened yet, and takes the slot already on that cart or else the first free one.
 * Windows report back through the Relay functions and FluvoEditorClosed, which pass the news to
 * the host callbacks unless the program is unloading. A closed window stays in its slot for reuse
 * until CloseAudioEditors deletes it.
 */
#include "breakfill/cart_editor/AudioEditor_FN.h"

#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "services/modDiskSpace.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <array>
#include <set>

namespace AudioEditor_FN {

namespace {

// Editor and TempFolder outlive InUse: a closed window waits here with its folder, and the two
// move together when the table is compacted.
struct tyEditorSlot {
    QString CartReference;
    bool InUse = false;
    // Turns null by itself if the window is deleted elsewhere; a free slot then gets a new window
    // in openEditorWindow.
    QPointer<frmFluvoEdit> Editor;
    QString TempFolder;
};

std::array<tyEditorSlot, kEditorSlots>& editorSlots()
{
    static std::array<tyEditorSlot, kEditorSlots> s;
    return s;
}

tyHost& host()
{
    static tyHost h;
    return h;
}

// Without a host callback the program counts as running.
bool unloading() { return host().Unloading && host().Unloading(); }

void trace(const QString& text, qint32 indent = vmNone) { DebugTrace(text, dbmMax, indent); }

// Closes the trace indent EditHDItem opened, so its early returns must go through here to keep the
// indent balanced.
frmFluvoEdit* refuse(const char* why)
{
    trace(QString("Exit AudioEditor_FN:EditHDItem - ") + why, vmOutdent);
    return nullptr;
}

// The cart number of a reference of digits; 0 otherwise.
qint64 cartNumber(const QString& reference)
{
    bool ok = false;
    const qint64 n = reference.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// Slot numbers count from 1 and 0 means none, so callers subtract 1 to index the table. References
// are compared as numbers: "0012" finds the window that shows "12".
int findEditorSlot(qint64 cart)
{
    for (int i = 0; i < kEditorSlots; ++i)
        if (editorSlots()[i].InUse && cartNumber(editorSlots()[i].CartReference) == cart)
            return i + 1;
    return 0;
}

// Takes the lowest free slot, so with nothing open it picks the window PrepareFirstEditor built
// ahead.
int findFreeEditorSlot()
{
    for (int i = 0; i < kEditorSlots; ++i)
        if (!editorSlots()[i].InUse)
            return i + 1;
    return 0;
}

QString baseFolder()
{
    if (!host().TempBase.isEmpty())
        return host().TempBase;
    return FluvoEditFN::EditorTempBase();
}

QRect editorArea()
{
    if (host().EditorArea) {
        const QRect r = host().EditorArea();
        if (r.width() >= 1)
            return r;
    }
    return ChildWindows::ClientRect();
}

// The window that shows the cart; none with refused set when the window turned the cart
// away (it said why), none otherwise when no editor is free.
frmFluvoEdit* openEditorWindow(const QString& reference, qint32 openMode, IAudioCallback* callback, const QRect& area,
                               bool& refused)
{
    refused = false;
    if (!Globals().gPlayoutSystemAudio)
        return nullptr;
    // A cart that is already open is shown in its existing window, which keeps its mode and
    // callback.
    if (const int found = findEditorSlot(cartNumber(reference))) {
        frmFluvoEdit* w = editorSlots()[found - 1].Editor;
        if (w)
            w->ShowInFront();
        return w;
    }
    const int free = findFreeEditorSlot();
    if (!free)
        return nullptr;
    tyEditorSlot& slot = editorSlots()[free - 1];
    if (!slot.Editor) {
        slot.Editor = new frmFluvoEdit;
        ChildWindows::Register(slot.Editor);
    }
    // Claimed before the window loads and opens the cart, so a slot lookup made during those calls
    // sees it as taken.
    slot.InUse = true;
    slot.CartReference = reference;
    // The window is followed through w from here on, because slot is a place in the table and the
    // window may move to another place.
    frmFluvoEdit* w = slot.Editor;
    w->Load();
    RelayEditorOpened("FluvoEdit", w);
    w->SetTempLocationOverride(slot.TempFolder);
    if (auto user = Globals().gDirectory ? Globals().gDirectory->LoggedInUser() : nullptr) {
        trace("Setting Display Scale");
        w->SetDisplayDescriptions(user->Preferences().EditorDisplayDescriptions());
        w->SetDisplayTimings(user->Preferences().ReadFlag("EditorDisplayTimings", true));
    }
    ChildWindows::Place(w, area);
    w->SetEditorCallback(callback);
    // A false result alone does not free the slot: a window that is visible keeps it and is
    // returned to the caller.
    if (!w->OpenHDItem(reference, openMode, true) && !w->isVisible()) {
        // Nothing was shown: the slot is free again, so the cart asked for next (this one
        // too) is opened afresh rather than found in a window that never showed it.
        trace("Exit AudioEditor_FN:OpenEditorWindow - the window refused the cart");
        w->SetEditorCallback(nullptr);
        // Found again by its window: the table may have been compacted while the cart opened.
        for (tyEditorSlot& s : editorSlots())
            if (s.Editor == w) {
                s.InUse = false;
                s.CartReference.clear();
            }
        // Answers the RelayEditorOpened sent above, so the host does not go on counting this
        // window as open.
        if (!unloading() && host().EditorClosed)
            host().EditorClosed(w);
        refused = true;
        return nullptr;
    }
    return w;
}

} // namespace

// Replaces all callbacks at once: a member left unset in h is unset afterwards, even if an earlier
// host had it.
void SetHost(tyHost h) { host() = std::move(h); }

bool RelayClipToPad(std::shared_ptr<IHardDiskItem> clip)
{
    return !unloading() && host().AddClipToPad && host().AddClipToPad(std::move(clip));
}

qint32 RelayPadClipCount()
{
    // && binds tighter than ?:, so both tests together choose between the pad's count and 0.
    return !unloading() && host().PadClipCount ? host().PadClipCount() : 0;
}

bool RelayPadMixDown(const QString& fileName, const IAudioFormat& format)
{
    return !unloading() && host().ExportPadMixDown && host().ExportPadMixDown(fileName, format);
}

bool InitAudioEditors(bool BuildFirst)
{
    trace("Start AudioEditor_FN:InitAudioEditors", vmIndent);
    const QString base = baseFolder();
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const char letters[] = {'A', 'B', 'C'};
    // With base "D:/Temp" and program "Play", slot 1 gets "D:/Temp/Play-FVEA" and slot 3
    // "D:/Temp/Play-FVEC". The letters array needs one entry per slot, so a larger kEditorSlots
    // needs more letters.
    for (int i = 0; i < kEditorSlots; ++i)
        editorSlots()[i].TempFolder = base + "/" + program + "-FVE" + QChar(letters[i]);
    if (BuildFirst)
        PrepareFirstEditor();
    trace("Finish AudioEditor_FN:InitAudioEditors", vmOutdent);
    return true;
}

void PrepareFirstEditor()
{
    tyEditorSlot& slot = editorSlots()[0];
    if (slot.Editor || slot.InUse)
        return;
    slot.Editor = new frmFluvoEdit;
    ChildWindows::Register(slot.Editor);
    slot.InUse = false;
    // Load runs here and again whenever openEditorWindow takes the window, so it must stand
    // repeated calls. InUse stays false, which leaves the window free for the first cart.
    slot.Editor->Load();
}

int LoadedWindowCount()
{
    // A set, because a window can be both a top-level widget and in the ChildWindows list, yet
    // must count once.
    std::set<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            windows.insert(w);
    for (QWidget* w : ChildWindows::OpenWindows())
        windows.insert(w);
    return int(windows.size());
}

frmFluvoEdit* EditHDItem(IAudioCallback* callback, const QString& reference, qint32 openMode)
{
    trace("Start AudioEditor_FN:EditHDItem", vmIndent);
    if (reference.isEmpty())
        return refuse("No HDReference");
    if (!Tools4_Common::CanEditCart(reference, true))
        return refuse("Can't Edit HD Item");
    // With a limit of 20, a count of 20 still passes and 21 is refused.
    if (LoadedWindowCount() > ChildWindows::MaxOpenWindows) {
        platform::Ui().MsgBox("You must close some windows first", platform::vbOKOnly | platform::vbInformation, QString());
        return refuse("Too many windows open");
    }
    trace("EditHDItem:Check For Disk space");
    CheckTempFolderSpace(FluvoEditFN::kRequiredTempBytes, false);
    // An empty first folder means InitAudioEditors has not run. It must run before
    // openEditorWindow hands the folder to the window, and by default it builds the first editor
    // too.
    if (editorSlots()[0].TempFolder.isEmpty())
        InitAudioEditors();
    platform::Ui().SetWaitCursor(true);
    bool refused = false;
    frmFluvoEdit* w = openEditorWindow(reference, openMode, callback, editorArea(), refused);
    // Reset before the message box below, so the user does not answer it under a wait cursor.
    platform::Ui().SetWaitCursor(false);
    // Told apart from a full table, so nobody is asked to close editors over a cart the window
    // itself turned away.
    if (refused)
        return refuse("Cart refused");
    if (!w) {
        platform::Ui().MsgBox("You must close some Editors before you can edit another item",
                              platform::vbOKOnly | platform::vbExclamation, QString());
        return refuse("Too many editors open");
    }
    trace("Finish AudioEditor_FN:EditHDItem", vmOutdent);
    return w;
}

// Stops at the first editor that stays open; those asked before it have already answered. Call it
// before CloseAudioEditors, which asks nothing.
bool QueryCloseAudioEditors()
{
    for (int i = kEditorSlots - 1; i >= 0; --i) {
        tyEditorSlot& slot = editorSlots()[i];
        if (slot.Editor && slot.InUse && slot.Editor->CancelHide()) {
            trace("Exit AudioEditor_FN:QueryCloseAudioEditors - an editor stays open");
            return false;
        }
    }
    return true;
}

void CloseAudioEditors()
{
    trace("Start AudioEditor_FN:CloseAudioEditors", vmIndent);
    for (int i = kEditorSlots - 1; i >= 0; --i) {
        tyEditorSlot& slot = editorSlots()[i];
        if (slot.Editor) {
            // Saving was settled in QueryCloseAudioEditors, so the details are dropped without a
            // question before the window is deleted.
            slot.Editor->Model().ClearDetails(cFluvoEditModel::cfNoSaveQuestion);
            delete slot.Editor.data();
        }
        // TempFolder is left alone, so the slot could take a new window later.
        slot.Editor = nullptr;
        slot.InUse = false;
        slot.CartReference.clear();
    }
    trace("Finish AudioEditor_FN:CloseAudioEditors", vmOutdent);
}

void FluvoEditorClosed(QWidget* editor)
{
    trace("Start AudioEditor_FN:FluvoEditorClosed", vmIndent);
    int freed = -1;
    for (int i = 0; i < kEditorSlots; ++i)
        if (editorSlots()[i].Editor == editor) {
            freed = i;
            break;
        }
    if (freed < 0) {
        trace("Exit AudioEditor_FN:FluvoEditorClosed - AudioEditor not found", vmOutdent);
        return;
    }
    editorSlots()[freed].InUse = false;
    editorSlots()[freed].CartReference.clear();
    // Copied after the two fields are cleared, so the entry that moves back is already free but
    // still has its window and folder.
    const tyEditorSlot kept = editorSlots()[freed];
    // Moves the used slots forward, in order. With A, B, C open and A closed, B goes to slot 1, C
    // to slot 2 and A's idle window ends in slot 3.
    for (int j = freed + 1; j < kEditorSlots; ++j)
        if (editorSlots()[j].InUse) {
            editorSlots()[freed] = editorSlots()[j];
            editorSlots()[j] = kept;
            freed = j;
        }
    // Told last, so a callback that reads Slot or opens another cart finds the table already
    // compacted.
    if (!unloading() && host().EditorClosed)
        host().EditorClosed(editor);
    trace("Finish AudioEditor_FN:FluvoEditorClosed", vmOutdent);
}

void FluvoEditorCartChanged(QWidget* editor, const QString& cart)
{
    for (int i = 0; i < kEditorSlots; ++i)
        if (editorSlots()[i].Editor == editor && editorSlots()[i].InUse)
            editorSlots()[i].CartReference = cart;
}

void RelayEditorOpened(const QString& name, QWidget* editor)
{
    if (!unloading() && host().EditorOpened)
        host().EditorOpened(name, editor);
}

void RelayEditorActivated(QWidget* editor)
{
    if (!unloading() && host().EditorActivated)
        host().EditorActivated(editor);
}

void RelayEditorCaption(const QString& caption, QWidget* editor)
{
    if (!unloading() && host().EditorCaption)
        host().EditorCaption(caption, editor);
}

// A number outside 1 to kEditorSlots gives an empty result. Do not keep a number as a handle,
// since closing another editor can move a window to a lower slot.
tySlot Slot(int number)
{
    if (number < 1 || number > kEditorSlots)
        return {};
    const tyEditorSlot& s = editorSlots()[number - 1];
    return {s.CartReference, s.InUse, s.Editor.data(), s.TempFolder};
}

} // namespace AudioEditor_FN
