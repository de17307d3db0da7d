/*
 * Carries out the cart editor's commands on the open cart: deleting it, taking and restoring
 * snapshots, handing it to an external audio program, importing into it and exporting its audio
 * whole, in part or as an archive. The commands share one cFluvoEditModel, which holds the current
 * item, the editor's audio and the AudioMode, and they reach the window through optional
 * callbacks. A command checks what it needs, asks the user, and lets go of the audio before the
 * cart's file is replaced. After restoring, importing or external editing the cart is opened
 * again, so that the model matches what is stored. Snapshots and whole audio exports are built
 * under a temporary name beside the target and renamed over it.
 */
#include "breakfill/cart_editor/cFluvoEditCommands.h"

#include "breakfill/audio_files/MultimediaAPI.h"
#include "breakfill/audio_files/WaveFile.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/CartSnapshots.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/PlayerPreferences.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "services/modErrors.h"
#include "controls/dialogs/modGoodInputBox.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audio/IAudioPlayer.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>
#include <cmath>
#include <cstdio>

using platform::Ui;

namespace {

void trace(const QString& text, qint32 indent = vmNone) { DebugTrace(text, dbmMax, indent); }
// Raises the trace indent. A command that calls this has to leave through finish or exitWith,
// which lower it again, or all later trace lines stay shifted.
void start(const char* proc) { trace(QString("Start frmFluvoEdit:") + proc, vmIndent); }
// Lowers the indent and hands the result through, so a command can end in a single return. A false
// result given here leaves no reason in the trace.
bool finish(const char* proc, bool result = true)
{
    trace(QString("Finish frmFluvoEdit:") + proc, vmOutdent);
    return result;
}
// The reason goes to the trace only and not to the screen, so a caller that wants the user to know
// it calls refuse first.
bool exitWith(const char* proc, const QString& why)
{
    trace(QString("Exit frmFluvoEdit:") + proc + " - " + why, vmOutdent);
    return false;
}

// The pointer is borrowed from the global holder and is null when no playout system is set, so
// callers test it before use.
IPlayoutSystemAudio* audio() { return Globals().gPlayoutSystemAudio.get(); }

// The default style preselects No, so a stray Enter does not confirm a deletion or an overwrite. A
// caller that passes its own style without vbDefaultButton2 gets Yes preselected. Callers compare
// with vbYes, so any other answer counts as a refusal.
int ask(const QString& text, int style = platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2)
{
    return Ui().MsgBox(text, style, QString());
}
void refuse(const QString& text) { Ui().MsgBox(text, platform::vbOKOnly | platform::vbExclamation, QString()); }

// The same cart whatever leading zeros either number carries.
bool sameCart(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const qint64 na = a.trimmed().toLongLong(&okA), nb = b.trimmed().toLongLong(&okB);
    // "00123" and "123" match by value. As soon as one side is not a whole number, and empty text
    // is not one, the trimmed texts are compared instead, ignoring case.
    return okA && okB ? na == nb : a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A name beside the file, with its extension kept so the writer picks the same format.
QString partialNameFor(const QString& fileName)
{
    const QFileInfo fi(fileName);
    // "/a/song.v2.wav" becomes something like "/a/.song.v2-1f3c9a07.partial.wav". Staying in the
    // same folder keeps the later rename on one file system, and the eight random hex digits keep
    // two writers from using the same name.
    return fi.absolutePath() + "/." + fi.completeBaseName() + "-" +
           QUuid::createUuid().toString(QUuid::Id128).left(8) + ".partial." + fi.suffix();
}

// Replaces Target by Source in one step (the target stays whole until then).
bool putInPlace(const QString& source, const QString& target)
{
    // The POSIX rename swaps an existing target atomically, but only within one file system, which
    // partialNameFor ensures by staying in the target's folder. When it fails the source is still
    // there, and the callers remove it.
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// The title and the artist and description lines a file carries; an empty one clears nothing.
void takeOverLines(const IHardDiskItem& read, IHardDiskItem& item)
{
    if (!read.ItemTitle().isEmpty())
        item.SetItemTitle(read.ItemTitle());
    for (int i = 1; i <= 3; ++i) {
        if (!read.ItemArtist(i).isEmpty())
            item.SetItemArtist(i, read.ItemArtist(i));
        if (!read.ItemDescription(i).isEmpty())
            item.SetItemDescription(i, read.ItemDescription(i));
    }
}

// Starts the program with the file as its one argument; handed over as a list item, a path with
// spaces needs no quoting. The start option and the start value are ignored here. False means only
// that the program did not start within ten seconds, since its exit code is not looked at.
bool defaultRunAndWait(const QString& program, const QString& argument, bool, qint32)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments({argument});
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    // The window keeps painting while the editor runs.
    cGeneralFunctions::WaitForProcess(p, -1, cGeneralFunctions::wiAnswer);
    return true;
}

} // namespace

// The program runner, the clock and the file copier are replaceable function members that get
// working defaults here.
cFluvoEditCommands::cFluvoEditCommands(cFluvoEditModel& model)
    : RunAndWait(defaultRunAndWait), Now([] { return QDateTime::currentDateTime(); }),
      CopyFile([](const QString& source, const QString& destination, const QString& caption, bool overwrite) {
          // A replacement has to return 0 for success, because the commands compare the result
          // with 0.
          return cFileFunctions::CopyFile(source, destination, caption, overwrite);
      }),
      mModel(model)
{
}

cFluvoEditCommands::enCommand cFluvoEditCommands::CommandOfKey(const QString& key)
{
    static const struct {
        const char* key;
        enCommand command;
    } table[] = {
        {"info", fcInfo},
        {"new", fcNew},
        {"open", fcOpen},
        {"saveas", fcSaveAs},
        {"save", fcSave},
        {"delete", fcDelete},
        {"exportaudio", fcExportAudio},
        {"exporttransport", fcExportTransport},
        {"import", fcImport},
        {"edit", fcEdit},
        {"descriptions", fcDescriptions},
        {"timing", fcTiming},
        {"createsnapshot", fcCreateSnapshot},
    };
    // Whole keys are compared, so "saveas" cannot be taken for "save" and the order of the rows
    // does not matter.
    for (const auto& row : table)
        if (key.compare(row.key, Qt::CaseInsensitive) == 0)
            return row.command;
    // Snapshot entries are recognised by their prefix alone, and here case counts, unlike in the
    // table. An unknown key gives fcNone.
    return key.startsWith(CartSnapshots::kRevertKey) ? fcRevertSnapshot : fcNone;
}

// Each part that is present is followed by a blank line, and an empty one is left out together
// with its spacing. The fallback text appears only when both are empty.
QString cFluvoEditCommands::OriginalAudioInformation(const QString& formatCaption, const QString& originalFileName)
{
    QString text;
    for (const QString& part : {formatCaption, originalFileName})
        if (!part.isEmpty())
            text += part + "\n\n";
    if (text.isEmpty())
        text = "No Information available";
    return "Original Audio Information:\n\n" + text;
}

void cFluvoEditCommands::ShowOriginalAudioInformation(const QString& formatCaption, const QString& originalFileName)
{
    Ui().MsgBox(OriginalAudioInformation(formatCaption, originalFileName), platform::vbOKOnly | platform::vbInformation,
                QString());
}

// Cart "1234" titled "Morning Show" gives "1234 - Morning Show". Without a title it is "1234",
// without a cart number the title alone, and without both "Export". The result has no extension,
// so the callers add one.
QString cFluvoEditCommands::DefaultExportName(const QString& cart, const IHardDiskItem& item)
{
    QString name = cart.trimmed();
    if (!item.ItemTitle().trimmed().isEmpty())
        name += (name.isEmpty() ? "" : " - ") + item.ItemTitle().trimmed();
    if (name.isEmpty())
        name = "Export";
    return CartSnapshots::SafeName(name.remove('<').remove('>'));
}

QString cFluvoEditCommands::PeakFileOf(const QString& audioFile)
{
    return platform::IPeakFileScanner::PeakFileOf(audioFile);
}

// Empties the players that hold the open cart, found by comparing cart numbers without regard to
// leading zeros. Players with other carts are left alone. Commands call this before they delete,
// replace or hand over the cart's file.
void cFluvoEditCommands::freePlayers() const
{
    const auto& players = Globals().gPlayers;
    if (!players)
        return;
    // Players are numbered from 1 up to and including NumberPlayers.
    for (qint32 n = 1; n <= players->NumberPlayers(); ++n) {
        const auto p = players->Player(n);
        if (!p)
            continue;
        // Stopped and emptied: a player left holding the item would keep its old audio and points.
        const auto held = p->CurrentItem();
        if (held && sameCart(held->ItemReference(), mModel.CurrentCart))
            p->Unload();
    }
}

// Has to be matched by progressDone on every way out of the calling command, or the panel stays
// up.
void cFluvoEditCommands::progress(const QString& caption)
{
    if (DisplayProgressBar)
        DisplayProgressBar(caption);
    // Gives the window a chance to paint the caption before the blocking work that follows.
    Ui().DoEvents();
}

void cFluvoEditCommands::progressDone()
{
    if (HideProgressBar)
        HideProgressBar();
}

// As used in these commands, AudioMode 3 means the audio is loaded in the editor, 2 that a preview
// is shown, and 1 is set once the audio has been closed. The audio is set up only when the mode is
// not yet 3, and the setup's result decides whether the command can go on.
bool cFluvoEditCommands::ensureEditor()
{
    return mModel.AudioMode == 3 || mModel.SetupEditor(0);
}

// Writes what the editor holds at this moment, unsaved edits included, or only the selected part.
// The reason is filled in on failure only, so a caller that starts with an empty text can tell
// from it whether this step was the one that failed.
bool cFluvoEditCommands::saveEditorAudio(const QString& fileName, bool selectionOnly, QString& why)
{
    if (mModel.EditorState() != 0)
        mModel.StopEditor();
    // The editor writes the format the file's extension names, beside it and renamed over it.
    if (!mModel.Editor().SaveFile(fileName, selectionOnly)) {
        why = mModel.Editor().LastError();
        return false;
    }
    return true;
}

// The mode is fixed at 3, so this gives a meaningful answer only after ensureEditor has succeeded.
bool cFluvoEditCommands::hasSelection() const { return FluvoEditAudioFN::AudioSelected(3, mModel.Editor()); }

// Loads the current cart afresh, through the window's own handler when one is set and otherwise
// straight through the model. LoadingDetails is lowered on either path, whether or not the cart
// could be opened, so a command cannot leave it raised behind it.
bool cFluvoEditCommands::reopen(qint32 viewMode)
{
    const bool opened = OpenCart ? OpenCart(mModel.CurrentCart, viewMode) : mModel.OpenHDItem(mModel.CurrentCart, viewMode);
    mModel.LoadingDetails = false;
    return opened;
}

// Gives an empty name when the user cancels. The default extension is added only to a name that
// has none: "clip" becomes "clip.WAV", while "clip.mp3" stays as typed.
QString cFluvoEditCommands::chooseSaveFile(const QString& title, const QString& filter, const QString& preset,
                                           const QString& defaultExtension)
{
    platform::FileRequest r;
    r.mode = platform::FileRequest::Save;
    r.title = title;
    r.filter = filter;
    r.fileName = preset;
    const QStringList files = Ui().ChooseFiles(r);
    if (files.isEmpty())
        return {};
    QString file = files.first();
    if (!defaultExtension.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += "." + defaultExtension;
    return file;
}

// --- deleting ------------------------------------------------------------------------------

bool cFluvoEditCommands::DeleteCart()
{
    start("DeleteCart");
    IPlayoutSystemAudio* pa = audio();
    if (!pa)
        return exitWith("DeleteCart", "No PlayoutSystem");
    if (ask("Are you sure you want to delete cart (number " + mModel.CurrentCart + ")?") != platform::vbYes)
        return exitWith("DeleteCart", "User didn't want to delete");
    // Done only after the user has agreed, so that declining leaves the players running. Players
    // and preview let go of the cart before its audio is deleted.
    freePlayers();
    mModel.ClosePreview();
    if (!pa->DeleteItem(mModel.CurrentCart))
        return exitWith("DeleteCart", "Failed to Delete");
    // The pending edits are dropped only once the cart is really gone; after a failed deletion
    // they are still marked.
    mModel.ClearEdits();
    return finish("DeleteCart");
}

// --- snapshots -----------------------------------------------------------------------------

bool cFluvoEditCommands::CreateSnapshot()
{
    start("CreateSnapshot");
    const QString audioFile = mModel.CurrentItem ? mModel.CurrentItem->AudioFileName() : QString();
    // The editor is the source only in mode 3 with some audio in it; otherwise the file on disk is
    // copied and must not be empty. The file name is needed in both cases, because the snapshot's
    // folder is worked out from it. A missing CurrentItem also gives an empty name, so the exit
    // below keeps the later dereferences from meeting a null item.
    const bool inEditor = mModel.AudioMode == 3 && mModel.AudioLength() > 0;
    if (audioFile.isEmpty() || (!inEditor && cFileFunctions::FileLength(audioFile) <= 0))
        return exitWith("CreateSnapshot", "No Audio");
    QString answer;
    // A true result is taken as the user backing out. The box opens with a name proposed from the
    // present time.
    if (GoodInputBox("What do you want to call this SnapShot?", "Create Audio Snapshot",
                     CartSnapshots::ProposedName(Now()), 128, answer, nullptr, {}, false,
                     modGoodInputBox::ButtonFaceColour()))
        return exitWith("CreateSnapshot", "Snapshot name not specified");
    // The name is cleaned first and judged afterwards, so the check sees exactly the text that
    // becomes the file name.
    const QString name = CartSnapshots::SafeName(answer);
    if (!CartSnapshots::IsUsableName(name)) {
        refuse("You must enter a valid name for this SnapShot");
        return exitWith("CreateSnapshot", "Invalid Snapshot name");
    }
    const QString path = CartSnapshots::PathOf(audioFile, name);
    if (QFileInfo::exists(path) &&
        ask("There is already a SnapShot called '" + name + "'.\n\nDo you want to replace it?") != platform::vbYes)
        return exitWith("CreateSnapshot", "User declined to replace the snapshot");
    // Creates missing parent folders as well, and does no harm when the folder is already there.
    QDir().mkpath(cFileFunctions::GetFolderFromPath(path));
    // Written under a passing name and renamed, so an older snapshot of that name stays whole
    // until the new one is complete, details and all.
    const QString partial = partialNameFor(path);
    QString why;
    bool ok = false;
    if (!inEditor) {
        ok = CopyFile(audioFile, partial, "Creating Snapshot...", true) == 0;
        if (!ok)
            why = "the audio file could not be copied";
    } else {
        // What the editor shows now, edits not yet saved included.
        ok = saveEditorAudio(partial, false, why);
    }
    // The details go into the temporary file before the rename, so the final name never stands for
    // audio without its details. The steps are chained through ok: the first failure sets the
    // reason and the later steps are skipped.
    if (ok && !CartDetailsFN::WriteDetails(*mModel.CurrentItem, partial)) {
        ok = false;
        why = "its details could not be written";
    }
    if (ok && !putInPlace(partial, path)) {
        ok = false;
        why = "the file could not be put in place";
    }
    if (!ok) {
        QFile::remove(partial);
        refuse("The SnapShot '" + name + "' could not be saved because " + why);
        return exitWith("CreateSnapshot", "Snapshot not written");
    }
    // Only the copy from disk is confirmed on the screen; a snapshot taken from the editor ends
    // without a message.
    if (!inEditor)
        Ui().MsgBox("Your SnapShot was successfully saved as '" + name + "'", platform::vbOKOnly | platform::vbInformation,
                    QString());
    return finish("CreateSnapshot");
}

// Puts a snapshot's audio in the cart's place, takes over the times and text lines stored in it,
// and saves and reopens the cart. CurrentItem has to be set, because it is dereferenced at once.
bool cFluvoEditCommands::RevertSnapshot(const QString& snapshotFile, const QString& snapshotName)
{
    start("RevertSnapshot");
    IHardDiskItem& item = *mModel.CurrentItem;
    const QString audioFile = item.AudioFileName();
    // Only a plain file name of the snapshot folder.
    if (snapshotFile.isEmpty() || snapshotFile.contains('/') || snapshotFile.contains('\\') || audioFile.isEmpty())
        return finish("RevertSnapshot", false);
    const QString path = CartSnapshots::FolderOf(audioFile) + "/" + snapshotFile;
    if (!cFileFunctions::FileExists(path))
        return finish("RevertSnapshot", false);
    if (ask("Are you sure you want to replace this Cart's Audio with the SnapShot '" + snapshotName + "'?\n\n" +
            "Warning: This will completely overwrite the current Audio and CANNOT be undone!") != platform::vbYes)
        return exitWith("RevertSnapshot", "User declined to revert snapshot");
    // From here on the user has agreed to lose the current audio, so the pending edits are
    // dropped, and players, editor and preview let go of the file before it is replaced.
    freePlayers();
    mModel.ClearEdits();
    // Kept before AudioMode is set to 1, so that reopen can bring back the view the user had,
    // after a failure as well as after success.
    const qint32 viewMode = mModel.AudioMode;
    mModel.Editor().CloseAudio();
    mModel.AudioMode = 1;
    mModel.ClosePreview();
    const QString newFile = CartSnapshots::RevertedAudioFile(audioFile, snapshotFile);
    // The copy overwrites nothing: it goes to a fresh passing name and only a whole copy is
    // renamed over the cart's file, so a failed copy leaves both the cart's audio and the
    // snapshot as they were.
    const QString partial = partialNameFor(newFile);
    // The rename runs only when the copy has reported 0, so a partly copied file never gets the
    // cart's file name.
    const bool copied = CopyFile(path, partial, "Creating Snapshot...", false) == 0 && putInPlace(partial, newFile);
    if (!copied) {
        QFile::remove(partial);
        // The cart keeps the file it had.
        refuse("The SnapShot '" + snapshotName + "' could not be restored: the file could not be copied to '" +
               newFile + "'. The cart's audio has not been changed.");
        reopen(viewMode);
        return exitWith("RevertSnapshot", "Copy failed");
    }
    // Set only after the rename has worked, so the item never names a file that was not put in
    // place. The name is built from both the cart's file and the snapshot's, so it is set anew and
    // not assumed to be the old one.
    item.SetAudioFileName(newFile);
    // When no details can be read from the restored file, the item keeps its present times and
    // lines and is still saved with the new file name.
    if (const auto read = CartDetailsFN::ReadDetails(newFile)) {
        mModel.LoadingDetails = true;
        item.SetAudioFileType(read->AudioFileType());
        item.SetAudioFormat(read->AudioFormat());
        item.SetLength(read->Length());
        takeOverLines(*read, item);
        // The times are taken as they stand, zeros included, because restoring means going back to
        // the snapshot's own points. An intro that the snapshot does not have is therefore cleared
        // in the cart, whereas after the external editor such a zero is passed over.
        for (int i = 1; i <= 3; ++i) {
            item.SetEndPoint(i, read->EndPoint(i));
            item.SetStartPoint(i, read->StartPoint(i));
            item.SetIntroStart(i, read->IntroStart(i));
            item.SetIntroMid(i, read->IntroMid(i));
            item.SetIntroEnd(i, read->IntroEnd(i));
            item.SetExtro(i, read->Extro(i));
            item.SetHookStart(i, read->HookStart(i));
            item.SetHookEnd(i, read->HookEnd(i));
        }
        item.SetLoopStart(read->LoopStart());
        item.SetLoopEnd(read->LoopEnd());
        if (DisplayTimes)
            DisplayTimes(false);
    }
    // Stands outside the block above so that the flag is down on both paths before the rescan and
    // the save.
    mModel.LoadingDetails = false;
    if (RescanPeakFile)
        RescanPeakFile(newFile);
    // After a failed save the cart is read back, so the window shows what is stored and not the
    // values just set here.
    if (!mModel.SaveHDItem()) {
        reopen(viewMode);
        return exitWith("RevertSnapshot", "Cart not saved");
    }
    reopen(viewMode);
    Ui().MsgBox("Your SnapShot was successfully restored", platform::vbOKOnly | platform::vbInformation, QString());
    return finish("RevertSnapshot");
}

// --- the full editor -----------------------------------------------------------------------

bool cFluvoEditCommands::EditWithFullEditor()
{
    start("EditWithFullEditor");
    const auto settings = Globals().gAudioSettings;
    if (!settings)
        return exitWith("EditWithFullEditor", "No Audio Settings");
    // Suggests an installed editor and stores its path in the settings and the profile only when
    // the user says yes. Finding none, or being declined, leaves the setting untouched.
    auto offer = [&](const QString& lead) {
        const QString found = IAudioSettings::FindInstalledEditor();
        if (found.isEmpty())
            return;
        if (ask(lead + "\n\n" + found + "\n\nDo you want to use it?", platform::vbYesNo | platform::vbQuestion) ==
            platform::vbYes) {
            settings->SetFullEditorPath(found);
            settings->SaveProfile(Globals().gProfileName);
        }
    };
    if (settings->FullEditorPath().isEmpty())
        offer("You have not specified an Audio Editor, however the following editor has been found on this computer:");
    else if (!cFileFunctions::FileExists(settings->FullEditorPath()))
        offer("The Audio Editor you have chosen could not be found, however the following editor has been found on "
              "this computer:");
    // Read after the offers, so a path just accepted is the one used. It is empty when none was
    // set and none accepted, which ends the command. A chosen path whose file is missing is still
    // passed on when the offer was declined, and a failed start is then reported after the run.
    const QString program = settings->FullEditorPath();
    if (program.isEmpty())
        return exitWith("EditWithFullEditor", "No Audio Editor");
    freePlayers();
    if (mModel.AudioEdited &&
        ask("Before the audio can be edited with another editor it must be saved\n\nDo you want to save the audio and "
            "the Cart's details now?",
            platform::vbYesNo | platform::vbQuestion) != platform::vbYes)
        return exitWith("EditWithFullEditor", "Not saved");
    IHardDiskItem& before = *mModel.CurrentItem;
    if (before.ItemTitle().trimmed().isEmpty())
        before.SetItemTitle("New Audio");
    // Only a cart this hand-off brings into being may be removed again when nothing comes back.
    IPlayoutSystemAudio* pa = audio();
    // Has to be worked out before the save below, because saving can bring the cart into being and
    // CartExists would then answer yes for a new cart too.
    const bool createdHere = !mModel.StandaloneMode && pa && !mModel.CurrentCart.isEmpty() &&
                             !pa->CartExists(mModel.CurrentCart);
    if (!mModel.SaveItemOrFile())
        return exitWith("EditWithFullEditor", "Save failed");
    mModel.SetAudioEdited();
    const qint32 viewMode = mModel.AudioMode;
    // Editor and preview give up the file before another program opens it for writing.
    mModel.Editor().CloseAudio();
    mModel.AudioMode = 1;
    mModel.ClosePreview();
    IHardDiskItem& item = *mModel.CurrentItem;
    const QString file = item.AudioFileName();
    if (file.isEmpty() && mModel.StandaloneMode)
        return exitWith("EditWithFullEditor", "No audio file");
    // The external program needs a file to open, so an empty one is first laid out as a recording
    // file in the default format. If nothing gets recorded into it, its small size gives it away
    // below and it is removed again.
    if (cFileFunctions::FileLength(file) <= 0) {
        const IAudioFormat format = settings->DefaultAudioFormat();
        WaveFile::OpenRecordingFile(file, &format, true);
    }
    if (OnFullEditorRunning)
        OnFullEditorRunning(true);
    // A missing runner counts as a program that did not start. The start value is multiplied by 50
    // on its way, so 4 is passed on as 200; the default runner makes no use of it.
    const bool ran = RunAndWait && RunAndWait(program, file, settings->FullEditorStartOption(),
                                               qint32(settings->FullEditorStartValue()) * 50);
    if (OnFullEditorRunning)
        OnFullEditorRunning(false);
    // A failed start is reported but does not end the command, since the file laid out above may
    // have to be removed and the cart reopened.
    if (!ran)
        refuse("The Audio Editor '" + program + "' could not be started");
    // Sizes from 0 to kNoAudioBytes mean that no audio came back, and larger ones are read back
    // into the cart. A negative length fits neither branch and goes straight on to the reopening.
    const double bytes = cFileFunctions::FileLength(file);
    if (bytes >= 0 && bytes <= kNoAudioBytes) {
        const QString peak = PeakFileOf(file);
        // The peak file is deleted only after the audio file has gone, so audio that cannot be
        // removed keeps its peaks. Having no peak file is not a failure.
        const bool removed = QFile::remove(file) && (!QFileInfo::exists(peak) || QFile::remove(peak));
        if (!removed) {
            FluvoEditFN::ReportFileFailure(mModel.StandaloneMode ? "removing the file template from File : " + file.trimmed()
                                                    : "removing the file template from Cart : " + mModel.CurrentCart.trimmed(),
                              "the file could not be deleted");
        }
        // A cart that was first created by the save above is taken away again, so an external edit
        // without a recording leaves no empty cart behind.
        if (createdHere && pa) {
            pa->DeleteItem(mModel.CurrentCart);
        } else if (!mModel.StandaloneMode && pa && pa->CartExists(mModel.CurrentCart)) {
            // The cart stays without its audio and says so: no length, every point at 0.
            item.SetLength(0);
            for (int i = 1; i <= 3; ++i)
                item.SetEndPoint(i, 0);
            mModel.SaveHDItem();
        }
    } else if (bytes > kNoAudioBytes) {
        if (const auto read = CartDetailsFN::ReadDetails(file)) {
            mModel.LoadingDetails = true;
            item.SetLength(read->Length());
            takeOverLines(*read, item);
            for (int i = 1; i <= 3; ++i) {
                item.SetEndPoint(i, read->EndPoint(i));
                item.SetStartPoint(i, read->StartPoint(i));
                // Unlike length, start and end, which follow the new audio, these points are taken
                // only when they are above 0. A program may write the file without such marks, and
                // the zeros read from it would then wipe out the cart's own intro, hook and extro.
                if (read->IntroStart(i) > 0)
                    item.SetIntroStart(i, read->IntroStart(i));
                if (read->IntroMid(i) > 0)
                    item.SetIntroMid(i, read->IntroMid(i));
                if (read->IntroEnd(i) > 0)
                    item.SetIntroEnd(i, read->IntroEnd(i));
                const double extro = read->Extro(i);
                // The extro must not lie past end point 1, judged to three decimals. With an end
                // of 180, an extro of 180 gives 179.999 and is taken, while 180.002 gives 180.001
                // and is left out.
                if (extro > 0 && cGeneralFunctions::RoundHalfEven(extro, 3) - 0.001 < double(read->EndPoint(1)))
                    item.SetExtro(i, read->Extro(i));
                if (read->HookStart(i) > 0)
                    item.SetHookStart(i, read->HookStart(i));
                if (read->HookEnd(i) > 0)
                    item.SetHookEnd(i, read->HookEnd(i));
            }
            // A loop may begin at 0, so only a negative start is passed over, while its end has to
            // be above 0.
            if (read->LoopStart() >= 0)
                item.SetLoopStart(read->LoopStart());
            if (read->LoopEnd() > 0)
                item.SetLoopEnd(read->LoopEnd());
            // The times taken over are fitted to the file's length before they are saved.
            if (DisplayTimes)
                DisplayTimes(false);
            if (RescanPeakFile)
                RescanPeakFile(file);
            mModel.LoadingDetails = false;
            if (mModel.StandaloneMode)
                mModel.SaveItemOrFile();
            else
                mModel.SaveHDItem();
        }
    }
    if (mModel.StandaloneMode) {
        // A file edited on its own has no cart to reopen. It is loaded again from disk when it
        // still has content; otherwise, as after the removal above, the view is emptied without
        // asking about saving.
        if (cFileFunctions::FileLength(file) > 0) {
            mModel.ClearEdits();
            mModel.OpenFile(file);
        } else {
            mModel.ClearDetails(cFluvoEditModel::cfNoSaveQuestion);
        }
    } else {
        reopen(viewMode);
    }
    return finish("EditWithFullEditor");
}

// --- import --------------------------------------------------------------------------------

bool cFluvoEditCommands::ImportIntoCart()
{
    start("ImportIntoCart");
    if (!audio() || mModel.CurrentCart.isEmpty())
        return exitWith("ImportIntoCart", "No PlayoutSystem");
    // A length of 0 counts as something being there, so the question is left out only when the
    // length is negative.
    if (mModel.CurrentItem->Length() >= 0 &&
        ask("This cart will be completely erased and any entered information will be lost.\n\nAre you sure you want to "
            "continue?",
            platform::vbYesNo | platform::vbQuestion) != platform::vbYes)
        return exitWith("ImportIntoCart", "User declined");
    platform::FileRequest r;
    r.mode = platform::FileRequest::Open;
    r.title = "Select a file to import:";
    QStringList named = MultimediaAPI::GetAudioFormatFilter(-1, ";;").split(";;", Qt::SkipEmptyParts);
    // The format list gives label and pattern in turn; the chooser takes the labels.
    QStringList filters;
    // From label, pattern, label, pattern this takes the entries 0 and 2. The i + 1 test drops a
    // last label that has no pattern after it.
    for (int i = 0; i + 1 < named.size(); i += 2)
        filters << named[i];
    const QString all = "All Audio Files (*.ogg *.mp2 *.mp3 *.wav *.wma *.3g* *.aac *.adts *.m4a *.mp4)";
    filters << all << "Transport Files (*.zip)" << "All Files (*)";
    r.filter = filters.join(";;");
    r.selectedFilter = all;
    const QStringList files = Ui().ChooseFiles(r);
    if (files.isEmpty())
        return exitWith("ImportIntoCart", "Cancelled");
    // The name as chosen: file names differ by case here.
    const QString file = files.first().trimmed();
    if (cFileFunctions::FileLength(file) <= 0)
        return exitWith("ImportIntoCart", "Empty file");
    mModel.ClosePreview();
    // Kept aside because the import erases the cart's information. These values are given back
    // below when the imported audio brings no content type of its own.
    const qint16 contentType = mModel.CurrentItem->ContentType();
    const qint16 category = mModel.CurrentItem->Category();
    const QString contentText = mModel.CurrentItem->ContentTypeText();
    const QString categoryText = mModel.CurrentItem->CategoryText();
    mModel.Editor().CloseAudio();
    // The import works on a copy of the number, so CurrentCart stays as it was for the message and
    // the reopening below.
    QString cart = mModel.CurrentCart;
    bool option = false;
    QString text;
    // The ending of the name alone decides, in any case of letters, whether the file is unpacked
    // as an archive or imported as audio.
    const bool transport = QFileInfo(file).suffix().compare("zip", Qt::CaseInsensitive) == 0;
    bool imported = false;
    if (transport) {
        // The window's own panel follows the unpacking, so no archive window of its own.
        progress("Importing...");
        Ui().SetWaitCursor(true);
        imported = audio()->ImportTransportArchive(cart, file, 0, UnzipProgress);
        Ui().SetWaitCursor(false);
        progressDone();
    } else {
        imported = AudioManipulation_FN::ImportAudioIntoCart(cart, file, nullptr, nullptr, option, text);
    }
    // Only the archive import goes through the playout system directly and can add its error text;
    // the other path gives the message without a reason. The method goes on after a failure,
    // because the editor and the preview have already been closed and the cart has to be shown
    // again.
    if (!imported) {
        const QString why = transport ? audio()->LastError() : QString();
        refuse("The file '" + QFileInfo(file).fileName() + "' could not be imported into cart " + mModel.CurrentCart
               + (why.isEmpty() ? QString() : ".\n\n" + why + "."));
    }
    reopen(0);
    IHardDiskItem& item = *mModel.CurrentItem;
    // A content type that came with the import wins over the old one. The old category is restored
    // only together with its content type, so the old category is never joined to a new type.
    if (item.ContentType() == 0 && contentType > 0) {
        item.SetContentType(contentType);
        item.SetContentTypeText(contentText);
        if (category > 0) {
            item.SetCategory(category);
            item.SetCategoryText(categoryText);
        }
        // The restored values are so far only in the item and not in the stored cart, so they are
        // marked as an edit still to be saved.
        mModel.SetTextEdited();
        if (mModel.OnDisplay) {
            mModel.LoadingDetails = true;
            mModel.OnDisplay();
            mModel.LoadingDetails = false;
        }
    }
    return finish("ImportIntoCart", imported);
}

// --- exports -------------------------------------------------------------------------------

bool cFluvoEditCommands::ExportTransportFile()
{
    start("ExportTransportFile");
    IPlayoutSystemAudio* pa = audio();
    if (!pa || mModel.CurrentCart.isEmpty())
        return exitWith("ExportTransportFile", "No PlayoutSystem");
    if (mModel.AudioEdited &&
        ask("Before a cart can be Exported as a Transport File, the cart must be saved\n\nDo you want to save the audio "
            "and the cart's details now?",
            platform::vbYesNo | platform::vbQuestion) != platform::vbYes)
        return exitWith("ExportTransportFile", "Not saved");
    // The archive is made from the stored cart by its number and not from the item in memory, so
    // the save comes first. Without audio edits it happens without a question.
    if (!mModel.SaveItemOrFile())
        return exitWith("ExportTransportFile", "Save failed");
    QString file = chooseSaveFile("Export a Tranport File", "Transport ZIP Files (*.ZIP *.zip)",
                                  DefaultExportName(mModel.CurrentCart, *mModel.CurrentItem) + ".ZIP", "ZIP");
    if (file.isEmpty())
        return exitWith("ExportTransportFile", "Cancelled");
    // A name that already has some other extension comes back from the chooser unchanged:
    // "show.v2" becomes "show.v2.ZIP" here, while "show.zip" is left as it is.
    if (QFileInfo(file).suffix().compare("zip", Qt::CaseInsensitive) != 0)
        file += ".ZIP";
    // The archive is built under a passing name and only then takes the chosen one, so an
    // existing file there stays until the new archive is complete.
    Ui().SetWaitCursor(true);
    progress("Exporting...");
    const bool ok = pa->ExportCartToZip(nullptr, mModel.CurrentCart, file, ZipProgress);
    progressDone();
    Ui().SetWaitCursor(false);
    if (!ok) {
        refuse("Cart " + mModel.CurrentCart + " could not be exported to '" + file + "'");
        return exitWith("ExportTransportFile", "Export failed");
    }
    return finish("ExportTransportFile");
}

bool cFluvoEditCommands::ExportAudioFile()
{
    start("ExportAudioFile");
    if (mModel.CurrentItem->Length() <= 0) {
        refuse("There is no Audio to export!");
        return exitWith("ExportAudioFile", "No Audio");
    }
    // The export is written from the editor, so it has the edits not yet saved, and the audio has
    // to be loaded there first.
    if (!ensureEditor())
        return exitWith("ExportAudioFile", "Audio not loaded");
    QString file = chooseSaveFile("Export to an Audio File", "WAV File (*.WAV *.wav);;MP3 File (*.MP3 *.mp3)",
                                  DefaultExportName(mModel.CurrentCart, *mModel.CurrentItem) + ".WAV", "WAV");
    if (file.isEmpty())
        return exitWith("ExportAudioFile", "Cancelled");
    // Checked before anything is written, because the extension decides the format. Raw PCM is a
    // kind of its own but is turned away here with the same message as a refused extension.
    const FluvoEditFN::enSaveKind kind = FluvoEditFN::KindOfFileName(file);
    if (kind == FluvoEditFN::skRefused || kind == FluvoEditFN::skRawPcm) {
        refuse(FluvoEditFN::UnwritableExtensionMessage(file));
        return exitWith("ExportAudioFile", "Unwritable extension");
    }
    Ui().SetWaitCursor(true);
    const QString partial = partialNameFor(file);
    QString why;
    bool ok = saveEditorAudio(partial, false, why);
    if (ok && !putInPlace(partial, file)) {
        ok = false;
        why = "the file could not be put in place";
    }
    if (!ok) {
        // The normal pointer comes back before the message box waits for an answer.
        Ui().SetWaitCursor(false);
        QFile::remove(partial);
        refuse("The audio could not be exported to '" + file + "' because " + why);
        return exitWith("ExportAudioFile", "Not written");
    }
    // The cart's details go into the cart's own audio file (rewritten under a passing name
    // and renamed over it), not into the export.
    const QString own = mModel.CurrentItem->AudioFileName();
    // A failure here is only traced: the exported file is already in place, so the command still
    // counts as done.
    if (mModel.AllowEditInformation && cFileFunctions::FileLength(own) > 0 && !CartDetailsFN::WriteDetails(*mModel.CurrentItem, own))
        trace("The details could not be written into " + own);
    Ui().SetWaitCursor(false);
    return finish("ExportAudioFile");
}

// A name passed in is used without asking, and a name chosen here is handed back through the same
// parameter. In standalone mode SaveAsFile supplies the name instead, and it replaces the one
// passed in.
bool cFluvoEditCommands::ExportSectionToFile(QString& fileName)
{
    start("ExportSectionToFile");
    // Without a view of the audio the editor loads it (and the window shows it there).
    if (mModel.AudioMode != 2 && !ensureEditor())
        return exitWith("ExportSectionToFile", "Audio not loaded");
    // A second command while the section is written is turned away.
    const platform::EditorBusyHold hold(mModel.Editor(), BusyChanged);
    if (mModel.StandaloneMode) {
        QString name;
        const bool saved = mModel.SaveAsFile(name, true);
        fileName = name;
        return finish("ExportSectionToFile", saved);
    }
    const bool preview = mModel.AudioMode == 2;
    float highlightStart = 0, highlightLength = 0;
    const bool highlighted = preview && WaveHighlight && WaveHighlight(highlightStart, highlightLength);
    // The preview has its own highlight, measured in seconds, in place of a selection in the
    // editor. It is rounded to whole milliseconds, so 2.3456 becomes 2346. Without a highlight the
    // value is 0.
    const qint32 highlightMs = highlighted ? qint32(std::lround(double(highlightLength) * 1000.0)) : 0;
    if (!FluvoEditAudioFN::AudioSelected(mModel.AudioMode, mModel.Editor(), highlightMs)) {
        refuse("You must select a section of audio to export");
        return exitWith("ExportSectionToFile", "No selection");
    }
    // From here on every way out has to call progressDone itself.
    progress("Exporting..");
    if (fileName.isEmpty())
        fileName = chooseSaveFile("Export section to an Audio File", "WAV File (*.WAV *.wav);;MP3 File (*.MP3 *.mp3)",
                                  DefaultExportName(mModel.CurrentCart, *mModel.CurrentItem) + ".WAV", "WAV");
    if (fileName.isEmpty()) {
        progressDone();
        return exitWith("ExportSectionToFile", "Cancelled");
    }
    const FluvoEditFN::enSaveKind kind = FluvoEditFN::KindOfFileName(fileName);
    if (kind == FluvoEditFN::skRefused || kind == FluvoEditFN::skRawPcm) {
        progressDone();
        refuse(FluvoEditFN::UnwritableExtensionMessage(fileName));
        return exitWith("ExportSectionToFile", "Unwritable extension");
    }
    Ui().SetWaitCursor(true);
    bool ok = false;
    if (preview) {
        // The highlight is copied out of the cart's own file; the copy says why it failed.
        const QString source = mModel.CurrentItem->AudioFileName();
        if (cFileFunctions::FileLength(source) > 0) {
            cCopyAudioFileKRV copy;
            copy.SetCopyDescription("Exporting Section...");
            if (FollowCopy)
                FollowCopy(copy);
            // The format is changed on a copy, so the cart's item keeps its own. What is not set
            // below stays as in the cart's format, while the type follows the extension the user
            // chose.
            auto format = mModel.CurrentItem->AudioFormat().Copy();
            format->SetFormatType(kind == FluvoEditFN::skMp3 ? qint32(afcMP3) : qint32(afcWAV));
            format->SetFormatTag(1);
            format->SetBitsPerSample(16);
            // The copier is given two positions and not a length: a highlight at 10 that is 2.5
            // long is copied from 10 to 12.5.
            float from = highlightStart, to = highlightStart + highlightLength;
            ok = copy.CopyAudioFile(source, fileName, format, from, to, false, 128, false) == 0;
        }
        progressDone();
        Ui().SetWaitCursor(false);
        return ok ? finish("ExportSectionToFile") : exitWith("ExportSectionToFile", "Section not copied");
    }
    QString why;
    ok = saveEditorAudio(fileName, true, why);
    if (WaveHighlightChanged)
        WaveHighlightChanged();
    progressDone();
    Ui().SetWaitCursor(false);
    if (!ok) {
        refuse("The section could not be exported to '" + fileName + "' because " + why);
        return exitWith("ExportSectionToFile", "Not written");
    }
    return finish("ExportSectionToFile");
}

// Writes the selected section to a temporary clip, imports that into another cart and then copies
// title, artist and category over from the open one. The target is changed only after every check
// and question has been passed and the clip is on disk.
bool cFluvoEditCommands::ExportSectionToCart()
{
    start("ExportSectionToCart");
    IPlayoutSystemAudio* pa = audio();
    if (!pa)
        return exitWith("ExportSectionToCart", "No PlayoutSystem");
    if (!ensureEditor())
        return exitWith("ExportSectionToCart", "Audio not loaded");
    // Held until the method returns, so it also covers the time in which the target is being
    // chosen.
    const platform::EditorBusyHold hold(mModel.Editor(), BusyChanged);
    if (!hasSelection()) {
        refuse("You must select a section of audio to export");
        return exitWith("ExportSectionToCart", "No selection");
    }
    // The panel stands while the target is chosen and goes on every way out.
    progress("Exporting..");
    // On the way past the import progressDone is also called by hand, before any message, so the
    // guard then calls it a second time. The HideProgressBar handler has to put up with that.
    const auto hide = qScopeGuard([this] { progressDone(); });
    QString initial = AudioManipulation_FN::GetFreePersonalCart();
    qint32 modal = 1;
    const QString target = AudioManipulation_FN::BrowseForCart(initial, modal).trimmed();
    if (target.isEmpty())
        return exitWith("ExportSectionToCart", "Cancelled");
    // Compared by value, so "0123" is recognised as the open cart 123. Importing there would
    // replace the very audio the section is taken from.
    if (sameCart(target, mModel.CurrentCart)) {
        refuse("You cannot export a section into cart " + target +
               " because it is the cart open in this editor. Please choose another cart.");
        return exitWith("ExportSectionToCart", "Target is the open cart");
    }
    if (!Tools4_Common::CanEditCart(target, true))
        return exitWith("ExportSectionToCart", "Cannot edit target");
    if (!pa->IsValidCartNumber(target)) {
        refuse("'" + target + "' is not a cart number");
        return exitWith("ExportSectionToCart", "Bad target");
    }
    // Also decides further down whether the target is emptied before the import. An entry with a
    // negative length is overwritten without a question.
    const auto existing = pa->HardDiskItem(target, 3);
    if (existing && existing->Length() >= 0 &&
        ask("There is already something in cart " + target + ", do you want to overwrite it?") != platform::vbYes)
        return exitWith("ExportSectionToCart", "User declined to overwrite");
    const IHardDiskItem& source = *mModel.CurrentItem;
    // The clip's file is of the kind it is written in: MP3 from an MP3 cart, else the default.
    const qint32 defaultType = Globals().gAudioSettings ? Globals().gAudioSettings->DefaultAudioFormat().FormatType()
                                                        : qint32(afcWAV);
    const qint32 type = source.AudioFileType() == afcMP3 ? qint32(afcMP3) : defaultType;
    // A type without a known extension falls back to "wav", because the editor picks the format
    // from the file name and needs some ending to go by.
    const QString ext = IAudioFormat::ExtensionOf(type).isEmpty() ? QString("wav") : IAudioFormat::ExtensionOf(type);
    QDir().mkpath(mModel.TempFolder());
    // The twelve random hex digits keep clips from different exports apart in the shared temporary
    // folder.
    const QString clip = mModel.TempFolder() + "/clip-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "." + ext;
    Ui().SetWaitCursor(true);
    QString why;
    // The clip is written before the target is emptied, so a clip that cannot be made leaves
    // the target as it was.
    bool ok = saveEditorAudio(clip, true, why);
    if (ok && existing && !pa->DeleteItem(target)) {
        QFile::remove(clip);
        Ui().SetWaitCursor(false);
        return exitWith("ExportSectionToCart", "Target not emptied");
    }
    // The import is not tried when the clip could not be written. The clip is deleted right
    // afterwards in either case, so the import must have finished with the file when it returns.
    ok = ok && pa->ImportAudioFile(target, clip);
    QFile::remove(clip);
    progressDone();
    Ui().SetWaitCursor(false);
    if (!ok) {
        // The reason comes from the editor alone. When the import is what failed it is empty, and
        // the message goes without one.
        refuse("The section could not be exported to cart " + target + (why.isEmpty() ? QString() : " because " + why));
        return exitWith("ExportSectionToCart", "Clip not made");
    }
    // Read back from the playout system so that what the import recorded about the audio is kept
    // and only the descriptive fields below are changed.
    const auto made = pa->HardDiskItem(target, 3);
    if (!made)
        return exitWith("ExportSectionToCart", "No clip item");
    made->SetItemTitle("Clip of '" + source.ItemTitle() + "'");
    made->SetItemArtist(1, source.ItemArtist(1));
    made->SetItemDescription(1, "(From Cart " + mModel.CurrentCart.trimmed() + ")");
    // The clip came from the open cart's audio, not from the passing file it was imported by.
    made->SetOriginalFileName(source.OriginalFileName().isEmpty() ? source.AudioFileName() : source.OriginalFileName());
    made->SetContentType(source.ContentType());
    made->SetContentTypeText(source.ContentTypeText());
    made->SetCategory(source.Category());
    made->SetCategoryText(source.CategoryText());
    qint32 result = 0;
    // Both signs of success are needed: a true return and a result of 0.
    if (!pa->SaveItem(target, *made, 3, result) || result != 0) {
        refuse("The clip's details could not be saved in cart " + target);
        return exitWith("ExportSectionToCart", "Clip not saved");
    }
    // Remembered only after the clip has been saved, and skipped when there is no directory or
    // nobody is logged in. The number is stored by value, so "00123" is kept as "123".
    if (const auto& d = Globals().gDirectory)
        if (const auto user = d->LoggedInUser())
            user->Preferences().SaveSetting(PlayerPreferences::LastPersonalCart,
                                            QString::number(qint64(cGeneralFunctions::Val(target))));
    if (WaveHighlightChanged)
        WaveHighlightChanged();
    return finish("ExportSectionToCart");
}
