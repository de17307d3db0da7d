#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class IAudioCallback;
class IAudioFormat;
class IHardDiskItem;
class QWidget;
class frmFluvoEdit;

// The cart editor windows: at most three, each with a temporary folder of its own, reused
// after they are closed. Any window that wants a cart edited asks EditHDItem.
namespace AudioEditor_FN {

constexpr int kEditorSlots = 3;

// What the main window lends the manager; an unset member does nothing (the area then is the
// client area of the program's document windows).
struct tyHost {
    std::function<bool()> Unloading;
    std::function<QRect()> EditorArea;
    std::function<void(const QString& name, QWidget* editor)> EditorOpened;
    std::function<void(QWidget* editor)> EditorActivated;
    std::function<void(const QString& caption, QWidget* editor)> EditorCaption;
    std::function<void(QWidget* editor)> EditorClosed;
    // Shows the docked pad and hands it a clip; true when the pad took it (and its file).
    std::function<bool(std::shared_ptr<IHardDiskItem> clip)> AddClipToPad;
    // How many clips the pad holds (the pad window is loaded, not shown, to count them).
    std::function<qint32()> PadClipCount;
    // Writes the pad's mix-down to the file in the format; true when it was written.
    std::function<bool(const QString& fileName, const IAudioFormat& format)> ExportPadMixDown;
    // Base of the editors' temporary folders; empty, the user's own under the data root.
    QString TempBase;
};
void SetHost(tyHost host);

// Names the editors' temporary folders and, with BuildFirst, makes the first editor ahead of
// its first use (the program queues that until its main window is up).
bool InitAudioEditors(bool BuildFirst = true);
// Makes the first editor unless it is already made or in use.
void PrepareFirstEditor();
// The window that shows the cart, or nothing when refused (each refusal says why).
frmFluvoEdit* EditHDItem(IAudioCallback* callback, const QString& reference, qint32 openMode = 0);
// At program end: each open editor asks to save its unsaved changes; false when one of
// them is to stay (the user's Cancel, a failed save, a recording), and the program goes on.
bool QueryCloseAudioEditors();
void CloseAudioEditors();
void FluvoEditorClosed(QWidget* editor);
// The editor stepped to another cart: its slot is found by that cart from now on.
void FluvoEditorCartChanged(QWidget* editor, const QString& cart);
void RelayEditorOpened(const QString& name, QWidget* editor);
void RelayEditorActivated(QWidget* editor);
void RelayEditorCaption(const QString& caption, QWidget* editor);
// False when no pad is there or it refused the clip.
bool RelayClipToPad(std::shared_ptr<IHardDiskItem> clip);
// 0 when no pad is there.
qint32 RelayPadClipCount();
// False when no pad is there or its mix-down could not be written.
bool RelayPadMixDown(const QString& fileName, const IAudioFormat& format);

// One slot as it stands (1 to 3).
struct tySlot {
    QString CartReference;
    bool InUse = false;
    frmFluvoEdit* Editor = nullptr;
    QString TempFolder;
};
tySlot Slot(int number);
// Windows the program has loaded, hidden ones too.
int LoadedWindowCount();

} // namespace AudioEditor_FN
