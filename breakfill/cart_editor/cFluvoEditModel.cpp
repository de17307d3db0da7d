/*
 * Holds the state of the cart or audio file open in the editor window and carries out its loading,
 * saving and picture handling. Opening runs through ClearDetails, fills a new CurrentItem, and
 * ends in displayDetails, which may load the audio into mEditor (AudioMode 3) or leave a preview
 * (AudioMode 1). Edits set flags that the save paths read: a cart goes through SaveHDItem to the
 * cart store, a standalone file through SaveFile or SaveAsFile, and both encode audio by
 * writeAudio. LoadingDetails brackets the filling of the window, and ClearEdits must come last,
 * since it declares the present state saved.
 */
#include "breakfill/cart_editor/cFluvoEditModel.h"

#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/cart_editor/FluvoEditAudioFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modDebug.h"
#include "services/modDiskSpace.h"
#include "services/modErrors.h"
#include "services/modFiles.h"
#include "services/modGraphics.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioCallback.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audio/IAudioPlayer.h"
#include "platform/audio/IAudioPlayers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSaveFile>
#include <QScopeGuard>
#include <algorithm>

using namespace FluvoEditFN;
using platform::Ui;

namespace {

const QString kCorruptAudio = "The audio file could not be opened because it is corrupt or in an unsupported format";

void trace(const QString& text, qint32 indent = vmNone) { DebugTrace(text, dbmMax, indent); }
void start(const char* proc) { trace(QString("Start frmFluvoEdit:") + proc, vmIndent); }
void finish(const char* proc) { trace(QString("Finish frmFluvoEdit:") + proc, vmOutdent); }
// Returns false whatever the reason, so a caller can log and leave in one statement. It also
// outdents the trace, which balances the indent made by start; an early return after start that
// bypasses it leaves the later trace lines indented too far.
bool exitWith(const char* proc, const QString& why)
{
    trace(QString("Exit frmFluvoEdit:") + proc + " - " + why, vmOutdent);
    return false;
}

// Null both when there is no directory and when nobody is logged in, so the helpers below test a
// single pointer and fall back to their defaults.
std::shared_ptr<IDirectoryEntry> loggedInUser()
{
    const auto& d = Globals().gDirectory;
    return d ? d->LoggedInUser() : nullptr;
}

QString preference(const QString& name, const QString& def)
{
    auto u = loggedInUser();
    return u ? u->Preferences().ReadSetting(name, def) : def;
}

// A flag reads as false when nobody is logged in, so a feature switched on by a preference stays
// off in that case.
bool preferenceFlag(const QString& name)
{
    auto u = loggedInUser();
    return u && u->Preferences().ReadFlag(name);
}

void savePreference(const QString& name, const QString& value, const QString& def)
{
    if (auto u = loggedInUser())
        u->Preferences().SaveSetting(name, value, def);
}

QString accessSetting(const QString& name, const QString& def)
{
    auto u = loggedInUser();
    return u ? u->AccessSettings().ReadSetting(name, def) : def;
}

IAudioFormat defaultFormat()
{
    const auto& s = Globals().gAudioSettings;
    return s ? s->DefaultAudioFormat() : IAudioFormat();
}

// Without audio settings other formats count as allowed, so the user is not tied to a default
// format that could not be read.
bool otherFormatsAllowed()
{
    const auto& s = Globals().gAudioSettings;
    return s ? s->OtherFormatsAllowed() : true;
}

// A file that holds bytes but no audio FFmpeg can read.
bool unreadableAudio(const QString& fileName)
{
    // A missing or empty file is not called unreadable. A cart without audio yet therefore passes
    // this test and reaches the editor, where setupEditor creates empty audio for it; only a file
    // with content that the probe rejects returns true.
    if (cFileFunctions::FileLength(fileName) <= 0)
        return false;
    IAudioFormat f;
    double seconds = 0;
    return !ProbeAudioFile(fileName, f, seconds);
}

// The format of a file a save wrote: the one asked for when the file has its kind, rate,
// channels, bits and tag; else a WAV's as its header gives it (a WAV is written as 16-bit PCM
// or IMA ADPCM whatever it was read as), and a compressed file's settings at the figures it holds.
IAudioFormat writtenFormat(const IAudioFormat& asked, const QString& fileName)
{
    // Starts from a copy of the requested format and lets the file's header overwrite it. If the
    // header cannot be read the request is returned untouched, because nothing better is known.
    IAudioFormat read = asked;
    bool ok = false;
    read.ReadFileFormat(fileName, ok);
    if (!ok)
        return asked;
    const bool wav = read.FormatType() == afcWAV;
    // Bits and tag are compared for WAV alone. Asked for a 24-bit WAV and finding 16 bits, the
    // function returns what the header says; asked for MP3 at 44100 and finding 48000, it goes on
    // to the merge below.
    if (read.FormatType() == asked.FormatType() && read.SampleRate() == asked.SampleRate() &&
        read.Channels() == asked.Channels() &&
        (!wav || (read.BitsPerSample() == asked.BitsPerSample() && read.FormatTag() == asked.FormatTag())))
        return asked;
    if (wav)
        return read;
    // Begins with the requested format so that settings which the five figures do not cover
    // survive, then takes type, rate, channels and bits from the file.
    IAudioFormat kept = asked;
    kept.SetFormatType(read.FormatType());
    kept.SetSampleRate(read.SampleRate());
    kept.SetChannels(read.Channels());
    kept.SetBitsPerSample(read.BitsPerSample());
    return kept;
}

// Clears the saving flag on every way out of a save.
struct tySavingGuard {
    // Holds a reference, so the flag must outlive the guard. The destructor clears the flag on
    // early returns and exceptions too, which keeps one failed save from blocking later ones.
    bool& flag;
    explicit tySavingGuard(bool& f) : flag(f) { flag = true; }
    ~tySavingGuard() { flag = false; }
};

} // namespace

// The editor has to exist before the body runs, because setTempFolder hands it the clipboard
// file's path.
cFluvoEditModel::cFluvoEditModel()
    : CurrentItem(std::make_shared<IHardDiskItem>()), mEditor(std::make_unique<platform::AudioEditor>())
{
    setTempFolder(EditorTempBase());
}

void cFluvoEditModel::setTempFolder(const QString& folder)
{
    mTempFolder = folder;
    // The clip stays in the window's own folder, kept when the folder is emptied.
    mEditor->SetClipFile(QDir(folder).filePath("clipboard.wav"));
}

double cFluvoEditModel::AudioLength() const { return FluvoEditAudioFN::EditorSeconds(*mEditor); }

// Searches by selecting each marker in turn, counting from 1, so the call changes which marker the
// editor has selected. The result is the editor's selected marker, not a copy; null means that no
// marker has this name.
const platform::EditorMarker* cFluvoEditModel::Marker(const QString& name) const
{
    platform::IEditorMarkers& m = mEditor->Markers();
    for (qint32 i = 1; i <= m.Count(); ++i)
        if (m.Select(i) && m.Selected()->Name == name)
            return m.Selected();
    return nullptr;
}

// Adds the timing markers first and then moves them to the item's times. It reads
// Controls.LoopTicked, so the controls must be filled before it is called.
void cFluvoEditModel::placeMarkers()
{
    FluvoEditAudioFN::AddTimingMarkers(*mEditor, IntroMidEnabled);
    FluvoEditAudioFN::UpdateMarkers(*mEditor, *CurrentItem, Controls.LoopTicked, IntroMidEnabled);
}

IPlayoutSystemAudio* cFluvoEditModel::audio() const { return Globals().gPlayoutSystemAudio.get(); }

// Reads the temp folder, the audiowall options and the user's preference. An override given
// earlier wins: the base folder is then neither set nor checked for space here. Where no audio
// system or user is present, the options default to enabled.
void cFluvoEditModel::LoadSettings()
{
    start("LoadSettings");
    if (TempLocationOverride.isEmpty()) {
        const QString base = EditorTempBase();
        trace("Setting Temporary Directory to " + base);
        setTempFolder(base);
        CheckDiskSpace(base, kRequiredTempBytes, false);
    }
    IntroMidEnabled = !audio() || audio()->AudiowallSettings().IntroMidHidden() == 0;
    TimeStretchAllowed = !audio() || audio()->AudiowallSettings().TimeStretchAllowed();
    const auto user = loggedInUser();
    InternetLinksShown = !user || user->Preferences().ReadFlag("DisplayArtistInternetLinks", true);
    finish("LoadSettings");
}

// An empty location is ignored, so an override once set cannot be removed through this call.
// Setting one has a further effect: ClearDetails empties that folder at each clearing, so it must
// be a folder that belongs to this window alone.
void cFluvoEditModel::SetTempLocationOverride(const QString& location)
{
    if (location.isEmpty())
        return;
    QDir().mkpath(location);
    CheckDiskSpace(location, kRequiredTempBytes, false);
    setTempFolder(location);
    TempLocationOverride = location;
}

// Unloads the open cart from players that hold it without using it. Nothing happens when the cart
// text is not a number.
void cFluvoEditModel::ReleaseIdlePlayers() const
{
    const auto& players = Globals().gPlayers;
    bool numbered = false;
    const qint64 cart = CurrentCart.trimmed().toLongLong(&numbered);
    if (!players || !numbered)
        return;
    // Players are numbered from 1. References are compared as numbers, so a player holding "0012"
    // matches cart "12"; the ok flag keeps a reference that fails to parse, and so yields 0, from
    // matching cart 0.
    for (qint32 n = 1; n <= players->NumberPlayers(); ++n) {
        const auto p = players->Player(n);
        const auto held = p ? p->CurrentItem() : nullptr;
        bool ok = false;
        // A cued or paused player is about to go on air with it and keeps it.
        if (held && held->ItemReference().trimmed().toLongLong(&ok) == cart && ok &&
            p->State() == IAudioPlayer::apsIdle)
            p->Unload();
    }
}

bool cFluvoEditModel::FocusAudioPreferred() const { return preferenceFlag("EditorFocusAudio"); }

QString cFluvoEditModel::Caption(const QString& descriptionLine1) const
{
    return FluvoEditFN::Caption(CurrentItem.get(), StandaloneMode, descriptionLine1, AudioMode);
}

// Names the cart unless the window is standalone; then it names the file, or speaks of a new audio
// file when there is no file name yet.
QString cFluvoEditModel::SaveQuestion() const
{
    if (!CurrentItem || !StandaloneMode)
        return "Do you want to save the changes you made to Cart " + CurrentCart + "?";
    if (!CurrentItem->AudioFileName().isEmpty())
        return "Do you want to save the changes you made to \"" + CurrentItem->AudioFileName() + "\"?";
    return "Do you want to save the changes you made to your new audio file?";
}

// Returns the model to an empty item. False means that the user cancelled or that the requested
// save failed, and then the old item is still intact because nothing is reset before the question
// is settled. With cfNoSaveQuestion the edits are discarded unasked, so the caller must have dealt
// with them.
bool cFluvoEditModel::ClearDetails(qint32 flags)
{
    start("ClearDetails");
    if (DetailsEdited && !(flags & cfNoSaveQuestion)) {
        const int answer = Ui().MsgBox(SaveQuestion(), platform::vbYesNoCancel | platform::vbExclamation, QString());
        if (answer == platform::vbCancel)
            return exitWith("ClearDetails", "Cancelled Save changes dialog");
        if (answer == platform::vbYes && !SaveItemOrFile())
            return exitWith("ClearDetails", "Failed to Save");
        // Imported pictures are already in the cart's picture files before any save, so answering
        // No has to take them out again. This must happen while CurrentCart still names the cart
        // they belong to.
        if (answer == platform::vbNo)
            DropUnsavedPictures();
    }
    mUnsavedPictures.clear();
    // Stays set while the window is told to reset its controls, so that a change arriving through
    // SetPointCommand is not taken for the user's edit.
    LoadingDetails = true;
    CurrentItem = std::make_shared<IHardDiskItem>();
    CurrentCart.clear();
    CurrentPicture = 0;
    SelectedTimingPoint = 1;
    LengthUnknown = false;
    // The audio is closed before the temp folder is emptied, so the editor has let go of its audio
    // when the files are removed.
    mEditor->CloseAudio();
    AudioMode = 1;
    if (!TempLocationOverride.isEmpty()) {
        // The editor's clipboard survives a clearing.
        const QDir dir(TempLocationOverride);
        for (const QString& f : dir.entryList(QDir::Files))
            if (!f.contains("clipboard", Qt::CaseInsensitive))
                QFile::remove(dir.filePath(f));
    }
    // Gives the new item explicit starting values: the points at 0, the default colours, and a
    // loop maximum of 10. The content type comes from the audiowall settings when there is an
    // audio system.
    IHardDiskItem& item = *CurrentItem;
    item.SetEndPoint(1, 0);
    item.SetIntroStart(1, 0);
    item.SetIntroMid(1, 0);
    item.SetIntroEnd(1, 0);
    item.SetExtro(1, 0);
    item.SetLoopStart(0);
    item.SetLoopEnd(0);
    item.SetHookStart(1, 0);
    item.SetHookEnd(1, 0);
    item.SetBackColour(kDefaultBackColour);
    item.SetForeColour(kDefaultForeColour);
    item.SetMaxLoop(10);
    if (audio())
        item.SetContentType(qint16(audio()->AudiowallSettings().DefaultContentType()));
    // The controls go back to their defaults before OnCleared, so a window that reads them in its
    // handler sees the cleared state.
    Controls = tyControls();
    if (OnCleared)
        OnCleared(flags);
    LoadingDetails = false;
    // Runs after OnCleared, so edit marks set while the window emptied its fields are wiped as
    // well.
    ClearEdits();
    if (flags & cfSetupEditor)
        setupEditor(flags);
    finish("ClearDetails");
    return true;
}

// Brings the item's audio into the editor: an existing file with content is opened, otherwise
// empty audio is created. Success leaves AudioMode at 3, which the save paths require before they
// write audio. When opening fails, AudioMode is not changed here and displayDetails sets it to 1.
bool cFluvoEditModel::setupEditor(qint32 options)
{
    start("SetupEditor");
    if (!CurrentItem)
        return exitWith("SetupEditor", "No AudioInformation Object");
    const QString file = CurrentItem->AudioFileName();
    if (cFileFunctions::FileLength(file) > 0) {
        Ui().SetWaitCursor(true);
        const bool ok = mEditor->OpenFile(file);
        Ui().SetWaitCursor(false);
        if (!ok) {
            ReportError("opening the Audiofile to edit", 0, false);
            return exitWith("SetupEditor", "Failed to open Audiofile");
        }
        AudioMode = 3;
    } else {
        // Without a file the default format applies unless the user picks another. Declining the
        // choice is not a failure: the empty audio is then created in the default rate and
        // channels.
        IAudioFormat f = defaultFormat();
        // Bit 2 of the options: the format is not offered (a recording takes the default).
        if (otherFormatsAllowed() && !(options & 2) && SelectFormat) {
            IAudioFormat chosen = f;
            if (SelectFormat(chosen, -2)) {
                f = chosen;
                // The new audio is saved in the format chosen for it.
                CurrentItem->SetAudioFileType(f.FormatType());
                // The chosen type also decides the cart's file name, so the name is recomputed
                // with it; otherwise a later save would write the new format under the old type's
                // name.
                CurrentItem->AudioFormat() = f;
                if (!CurrentCart.isEmpty() && audio())
                    CurrentItem->SetAudioFileName(audio()->CartAudioFileName(CurrentCart, f.FormatType()));
            }
        }
        AudioMode = 3;
        mEditor->CreateEmpty(f.SampleRate(), f.Channels());
    }
    if (AllowEditInformation && AudioMode == 3)
        placeMarkers();
    finish("SetupEditor");
    return true;
}

// Derives the control states from CurrentItem, chooses between editor and preview, and then lets
// the window draw. CurrentItem must already be complete, since the ticks and hardware lists are
// computed here once and are not read from the item again at save time.
void cFluvoEditModel::displayDetails(qint32 openMode, qint32 setupOptions)
{
    start("DisplayDetails");
    LoadingDetails = true;
    Controls.DefaultColoursTicked = CurrentItem->BackColour() == kDefaultBackColour &&
                                    CurrentItem->ForeColour() == kDefaultForeColour;
    Controls.LoopTicked = CurrentItem->LoopStart() > 0;
    Controls.KillDateTicked = CurrentItem->KillDate() > 0;
    if (Controls.KillDateTicked)
        Controls.KillDateText = KillDateText(CurrentItem->KillDate());
    // What the hardware lists show, so a save keeps each command's line and action.
    const std::optional<IItemCommand> commands[5] = {CurrentItem->IntroStartCommand(1), CurrentItem->IntroEndCommand(1),
                                                     CurrentItem->HookStartCommand(1), CurrentItem->HookEndCommand(1),
                                                     CurrentItem->ExtroCommand(1)};
    // The index order is intro start, intro end, hook start, hook end, extro. SaveHDItem walks its
    // accessors in this same order, so a change here must be made there too. A missing command, or
    // a line of 0 or less, shows as "<N/A>" .
    for (int i = 0; i < 5; ++i) {
        const qint32 line = commands[i] ? commands[i]->HardwareLine() : 0;
        Controls.HardwareLineText[i] = line > 0 ? QString::number(line) : QString("<N/A>");
        Controls.HardwareAction[i] = commands[i] ? commands[i]->HardwareAction() : 0;
    }
    // Mode 3 asks for the editor and 0 leaves the choice to the user's preference; other values
    // give the preview. If the editor cannot be set up, the details are still shown as a preview.
    qint32 mode = openMode;
    if (mode == 0)
        mode = preferenceFlag("EditorUsesAudioEditor") ? 3 : 1;
    if (mode == 3) {
        if (!setupEditor(setupOptions))
            AudioMode = 1;
    } else {
        // The window shows the waveform view when the cart has a peak file.
        AudioMode = 1;
    }
    if (OnDisplay)
        OnDisplay();
    // Follows OnDisplay so that edit marks set while the fields were being filled are dropped, and
    // precedes the reset of LoadingDetails so the whole fill counts as loading.
    ClearEdits();
    LoadingDetails = false;
    finish("DisplayDetails");
}

// Opens a cart: fetch the item, refuse undecodable audio, clear, correct the length and then
// display. Unsaved edits of the previous cart are dropped without a question, so callers settle
// those first. An empty reference or an unknown cart leaves the window cleared and returns false.
bool cFluvoEditModel::OpenHDItem(const QString& reference, qint32 openMode, qint32 setupOptions)
{
    start("OpenHDItem");
    IPlayoutSystemAudio* pa = audio();
    if (!pa)
        return exitWith("OpenHDItem", "No Playout System Audio");
    const QString cart = reference.trimmed();
    if (cart.isEmpty()) {
        ClearDetails(cfNoSaveQuestion | (openMode == 3 ? 0 : cfPreview));
        return exitWith("OpenHDItem", "No Edit HD Reference");
    }
    std::shared_ptr<IHardDiskItem> item = pa->HardDiskItem(reference, 3);
    if (!item && pa->IsValidCartNumber(cart) && !pa->CartExists(cart)) {
        // A usable cart nothing was put into yet opens as a new, empty cart of its own,
        // stored when the user saves it.
        item = std::make_shared<IHardDiskItem>();
        // The item's reference is the number without leading zeros, so "0012" gives "12".
        // CurrentCart further down keeps the trimmed text as it was passed.
        item->SetItemReference(QString::number(cart.toLongLong()));
    }
    if (!item) {
        ClearDetails(cfNoSaveQuestion | (openMode == 3 ? 0 : cfPreview));
        return exitWith("OpenHDItem", "No HD Item Object");
    }
    // A file that cannot be decoded is refused before anything is cleared, so what the window
    // showed stays. Only the editor decodes it: the preview still shows the cart's details, so
    // they can be mended or the cart recorded again.
    const bool intoEditor = openMode == 3 || (openMode == 0 && preferenceFlag("EditorUsesAudioEditor"));
    // Mirrors the mode choice made in displayDetails; if the rule for mode 0 changes there, it
    // must change here too, or a file would be tested in one case and loaded in another.
    if (intoEditor && unreadableAudio(item->AudioFileName())) {
        Ui().MsgBox(kCorruptAudio, platform::vbOKOnly | platform::vbExclamation, QString());
        return exitWith("OpenHDItem", "File is corrupt");
    }
    if (!ClearDetails(cfNoSaveQuestion | (openMode == 3 ? 0 : cfPreview)))
        return exitWith("OpenHDItem", "Not cleared");
    LoadingDetails = true;
    // Has to follow ClearDetails, which blanks the cart. RefreshPictures and the editor set-up
    // below depend on it.
    CurrentCart = cart;
    Ui().SetWaitCursor(true);
    CurrentItem = item;
    SetTemporaryFileAttribute(item->AudioFileName());
    const float stored = item->Length();
    // A length of 0 or less means that no audio is recorded for the cart, so it gets the default
    // format and a file name of matching type. The type is set first because the name is derived
    // from it.
    if (stored <= 0) {
        const IAudioFormat f = defaultFormat();
        item->SetAudioFileType(f.FormatType());
        item->SetAudioFileName(pa->CartAudioFileName(reference, item->AudioFileType()));
        item->AudioFormat().SetFormatSettings(f.FormatSettings());
    }
    trace("Getting AudioFileLength");
    const double measured = MultimediaKRVAdditions::GetAudioFileLength(item->AudioFileName());
    // A negative measurement stands for failure. With a stored length the stored points are kept
    // and LengthUnknown is set, which also stops SaveHDItem from limiting the timings. Without one
    // the length becomes 0.
    if (measured < 0 && stored > 0) {
        // The file cannot be measured: its points stay as stored, the length is marked unknown.
        LengthUnknown = true;
    } else {
        const double length = measured < 0 ? 0.0 : measured;
        item->SetLength(float(length));
        item->SetEndPoint(1, float(length));
        // With 180 seconds stored and 175.5 measured, a gap above the tolerance causes the cart to
        // be stored again. An extro at 170 lies inside the old length and is kept; one at 0 or 180
        // was never set apart from the ends and moves to 175.5.
        if (stored >= 0 && std::abs(double(stored) - length) > kLengthTolerance) {
            trace("Updating Cart header due to length mismatch");
            const double extro = item->Extro(1);
            if (!(extro > kLengthTolerance && extro < double(stored) - kLengthTolerance))
                item->SetExtro(1, float(length));
            qint32 result = 0;
            pa->SaveItem(reference, *item, 3, result);
        } else if (stored < 0) {
            // A negative stored length marks an item without usable timings, so its points start
            // from 0 and the extro is placed at the end. Nothing is written to the store in this
            // case.
            item->SetIntroStart(1, 0);
            item->SetIntroMid(1, 0);
            item->SetIntroEnd(1, 0);
            item->SetHookStart(1, 0);
            item->SetHookEnd(1, 0);
            item->SetLoopStart(0);
            item->SetLoopEnd(0);
            item->SetExtro(1, float(length));
        }
    }
    trace("Reading any Pictures");
    RefreshPictures();
    Ui().DoEvents();
    displayDetails(openMode, setupOptions);
    Ui().SetWaitCursor(false);
    finish("OpenHDItem");
    return true;
}

// Opens a plain audio file, asking for one when the name is empty. Naming the file already open
// returns true at once without reloading, so its edits survive. Both file checks come before
// ClearDetails, so a refused file leaves the window as it was.
bool cFluvoEditModel::OpenFile(const QString& given)
{
    QString fileName = given;
    if (!fileName.isEmpty() && CurrentItem && fileName.compare(CurrentItem->AudioFileName(), Qt::CaseInsensitive) == 0)
        return true;
    if (fileName.isEmpty()) {
        int wavPair = 1;
        const QStringList pairs = OpenFilters(accessSetting("LoadFormats", "|MP2|MP3|OGG|WAV|"), wavPair);
        // The remembered filter is a pair number counted from 1, while the labels count from 0:
        // pair 2 selects labels[1]. A number outside the list falls back to the first label.
        const int pair = preference("EditorLastOpenFilter", QString::number(wavPair)).toInt();
        const QStringList labels = QtFilter(pairs).split(";;");
        QString chosen;
        platform::FileRequest r;
        r.mode = platform::FileRequest::Open;
        r.title = "Open File...";
        r.folder = preference("EditorLastOpenPath", "");
        r.filter = QtFilter(pairs);
        r.selectedFilter = pair >= 1 && pair <= labels.size() ? labels[pair - 1] : labels.value(0);
        r.chosenFilter = &chosen;
        const QStringList files = Ui().ChooseFiles(r);
        if (files.isEmpty())
            return false;
        fileName = files.first();
        savePreference("EditorLastOpenPath", cFileFunctions::FolderPart(fileName), "");
        savePreference("EditorLastOpenFilter", QString::number(std::max(1, PairOfQtFilter(pairs, chosen))), "");
    }
    // Quotes are stripped so that a path given in quotation marks can still be found.
    fileName.remove('"');
    if (cFileFunctions::FileLength(fileName) <= 0) {
        Ui().MsgBox("The file '" + fileName + "' either cannot be found or is not a valid audio file",
                    platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    if (unreadableAudio(fileName)) {
        Ui().MsgBox(kCorruptAudio, platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    Ui().SetWaitCursor(true);
    if (!ClearDetails(cfNoSaveQuestion)) {
        Ui().SetWaitCursor(false);
        return false;
    }
    LoadingDetails = true;
    CurrentItem->SetAudioFileName(fileName);
    const double length = MultimediaKRVAdditions::GetAudioFileLength(fileName);
    // A failed measurement is negative and is stored as 0, so the end point and extro do not fall
    // before the start.
    CurrentItem->SetLength(float(std::max(0.0, length)));
    CurrentItem->SetEndPoint(1, float(std::max(0.0, length)));
    CurrentItem->SetExtro(1, float(std::max(0.0, length)));
    if (AllowEditInformation) {
        CurrentItem->ReadFromFile(fileName, 3);
        platform::IAudioFileInfo info;
        // The tags are read after ReadFromFile, so title, artist and comment from the tags replace
        // what that call put into the item.
        if (info.Open(fileName)) {
            const auto tags = info.Tags();
            CurrentItem->SetItemTitle(tags.value("title"));
            CurrentItem->SetItemArtist(1, tags.value("artist"));
            CurrentItem->SetItemDescription(1, tags.value("comment"));
        }
    }
    displayDetails(0);
    Ui().SetWaitCursor(false);
    return true;
}

namespace {

using tyCommandGetter = std::optional<IItemCommand> (IHardDiskItem::*)(int) const;
using tyCommandSetter = void (IHardDiskItem::*)(int, const std::optional<IItemCommand>&);
// Indexed by the point number that callers pass, and parallel to kPointSetters: entry 0 is the
// linked command in both. Reordering one table alone would read one point's command and write it
// to another.
const tyCommandGetter kPointGetters[cFluvoEditModel::ptCount] = {
    &IHardDiskItem::LinkedCommand,    &IHardDiskItem::IntroStartCommand, &IHardDiskItem::IntroEndCommand,
    &IHardDiskItem::HookStartCommand, &IHardDiskItem::HookEndCommand,    &IHardDiskItem::ExtroCommand};
const tyCommandSetter kPointSetters[cFluvoEditModel::ptCount] = {
    &IHardDiskItem::SetLinkedCommand,    &IHardDiskItem::SetIntroStartCommand, &IHardDiskItem::SetIntroEndCommand,
    &IHardDiskItem::SetHookStartCommand, &IHardDiskItem::SetHookEndCommand,    &IHardDiskItem::SetExtroCommand};

} // namespace

// mTextEdited is kept apart from AudioEdited so that FollowSavedAudio can withdraw an audio edit
// after an undo without losing a change to the details.
void cFluvoEditModel::SetTextEdited()
{
    DetailsEdited = true;
    mTextEdited = true;
    if (OnSaveButtons)
        OnSaveButtons(true, true);
}

void cFluvoEditModel::SetAudioEdited()
{
    DetailsEdited = true;
    AudioEdited = true;
    if (OnSaveButtons)
        OnSaveButtons(true, true);
}

// Declares the present state saved. Called after loads and completed saves; calling it earlier
// would make a later save skip the audio, since SaveHDItem and SaveFile write audio only when
// AudioEdited is set.
void cFluvoEditModel::ClearEdits()
{
    start("ClearEdits");
    DetailsEdited = false;
    AudioEdited = false;
    mTextEdited = false;
    // The audio as it stands is the saved one, which an undo or redo may come back to.
    mEditor->MarkSaved();
    // With no edits left the first flag is false, while the second still reports whether the
    // editor holds at least one sample.
    if (OnSaveButtons)
        OnSaveButtons(false, mEditor->Positions().TotalSamples() >= 1);
    finish("ClearEdits");
}

// Recomputes the flags after an undo or redo. If the title was changed and a cut was then undone,
// AtSaved gives AudioEdited false, but mTextEdited keeps DetailsEdited true, so the title is still
// offered for saving.
void cFluvoEditModel::FollowSavedAudio()
{
    AudioEdited = !mEditor->AtSaved();
    DetailsEdited = mTextEdited || AudioEdited;
    if (OnSaveButtons)
        OnSaveButtons(DetailsEdited, DetailsEdited || mEditor->Positions().TotalSamples() >= 1);
}

// Stores the command chosen for a point. Calls made while details are loading are ignored, because
// filling a list would otherwise mark the cart as edited; a point outside the tables is ignored
// too.
void cFluvoEditModel::SetPointCommand(int point, const QString& comboText)
{
    if (LoadingDetails || !CurrentItem || point < 0 || point >= ptCount)
        return;
    SetTextEdited();
    // Starts from the existing command so that its hardware line and action survive a change of
    // name. A point without one begins with an empty command.
    IItemCommand c = ((*CurrentItem).*kPointGetters[point])(1).value_or(IItemCommand());
    c.SetCommandName(CommandNameOf(comboText));
    ((*CurrentItem).*kPointSetters[point])(1, c);
}

void cFluvoEditModel::SetDisplayDescriptions(bool on)
{
    DisplayDescriptions = on;
    if (auto u = loggedInUser())
        u->Preferences().SetEditorDisplayDescriptions(on);
}

void cFluvoEditModel::SetDisplayTimings(bool on)
{
    DisplayTimings = on;
    savePreference("EditorDisplayTimings", on ? "True" : "False", "True");
}

// Prefers the name from the playout system's record for this machine, its first field, and falls
// back to the operating system's computer name. RemoveRecordingPlaceholder compares against this
// result, so both sides must form the name alike.
QString cFluvoEditModel::ThisSystemName()
{
    QString name;
    if (const auto& ps = Globals().gPlayoutSystem) {
        const QStringList record = ps->Computer(ps->SystemNumber());
        if (!record.isEmpty())
            name = record.first();
    }
    return name.isEmpty() ? cSystemFunctions::GetComputerName() : name;
}

// Deletes the stored cart only if it still looks exactly like a placeholder: length 0, title
// "Editing" and description "On " plus this system's name. It reads the store, not CurrentItem, so
// a cart saved with real details or held by another system is left alone. True means that the
// deletion succeeded.
bool cFluvoEditModel::RemoveRecordingPlaceholder()
{
    IPlayoutSystemAudio* pa = audio();
    if (!pa || StandaloneMode || CurrentCart.isEmpty())
        return false;
    const auto stored = pa->HardDiskItem(CurrentCart, 3);
    if (!stored || stored->Length() != 0 || stored->ItemTitle() != "Editing" ||
        stored->ItemDescription(1) != "On " + ThisSystemName())
        return false;
    trace("Removing the recording placeholder of cart " + CurrentCart);
    return pa->DeleteItem(CurrentCart);
}

// Being loaded in the recorder is not enough; the recorder must be in its recording state and its
// item must carry this cart's reference.
bool cFluvoEditModel::IsCartRecording() const
{
    const auto players = Globals().gPlayers;
    if (!players || CurrentCart.isEmpty())
        return false;
    const auto recorder = players->Recorder();
    if (!recorder || recorder->State() != IAudioRecorder::arsRecording)
        return false;
    const auto item = recorder->Item();
    return item && item->ItemReference().trimmed() == CurrentCart;
}

QString cFluvoEditModel::PointCommand(int point) const
{
    if (!CurrentItem || point < 0 || point >= ptCount)
        return QString();
    const std::optional<IItemCommand> c = ((*CurrentItem).*kPointGetters[point])(1);
    return c ? c->CommandName() : QString();
}

bool cFluvoEditModel::SaveItemOrFile()
{
    return StandaloneMode ? SaveFile() : SaveHDItem();
}

// Tests the item before anything is written and tells the user the first problem found. It uses
// audio() without testing it, so the caller must have done so. It can also change the item: with
// categories switched off, the category is set to 0.
bool cFluvoEditModel::checkBeforeSave()
{
    IHardDiskItem& item = *CurrentItem;
    IAudiowallSettings& aw = audio()->AudiowallSettings();
    auto refuse = [](const QString& text, const char* why, int icon = platform::vbExclamation) {
        Ui().MsgBox(text, platform::vbOKOnly | icon, QString());
        return exitWith("SaveHDItem", why);
    };
    if (aw.UseCategories()) {
        // Content type 1 needs both a category in the item and a selected entry in the window's
        // list; other content types pass without one.
        if (item.ContentType() == 1 && (item.Category() < 0 || Controls.CategoryIndex < 0))
            return refuse("You must select a Music Category", "No music category");
    } else {
        item.SetCategory(0);
    }
    if (Controls.LoopTicked && item.LoopStart() < kMinimumLoopStart)
        return refuse("You cannot set a Loop-Start earlier than " + QLocale().toString(kMinimumLoopStart) + " seconds",
                      "Bad Loop Timing");
    if (item.ItemTitle().trimmed().isEmpty() && item.ItemArtist(1).trimmed().isEmpty() &&
        item.ItemDescription(1).trimmed().isEmpty()) {
        refuse("You must fill at least one Title/Artist or Description line", "No titling", platform::vbInformation);
        if (OnTitlesMissing)
            OnTitlesMissing();
        return false;
    }
    // Equal times are accepted: intro start 5 with intro end 5 passes, while 5 with 4 is refused.
    // The middle point is tested only where it is enabled.
    if (item.IntroStart(1) > item.IntroEnd(1))
        return refuse("Your Intro Start cannot be greater than the Intro End", "Bad Intro Start");
    if (IntroMidEnabled && item.IntroMid(1) > item.IntroEnd(1))
        return refuse("Your Intro Mid cannot be greater than the Intro End", "Bad Intro Mid");
    struct tyCommandCheck {
        std::optional<IItemCommand> command;
        const char* label;
        const char* why;
    };
    const tyCommandCheck commands[] = {
        {item.LinkedCommand(1), "a 'Linked Command'", "Bad Start command"},
        {item.IntroStartCommand(1), "an 'Intro Start Command'", "Bad intro Start Command"},
        {item.IntroMidCommand(1), "a 'Intro Mid Command'", "Bad Intro Mid Command"},
        {item.IntroEndCommand(1), "a 'Intro End Command'", "Bad Intro End Command"},
        {item.HookStartCommand(1), "a 'Hook Start Command'", "Bad HookStart Command"},
        {item.HookEndCommand(1), "a 'Hook End Command'", "Bad Hook End Command"},
        {item.ExtroCommand(1), "a 'Extro Command'", "Bad Extro Command"},
    };
    // The label goes into the message and the second text into the trace. A name of exactly
    // kMaxCommandName characters is still accepted.
    for (const tyCommandCheck& c : commands)
        if (c.command && c.command->CommandName().size() > kMaxCommandName)
            return refuse(QString("You cannot select ") + c.label + " with a name that is more than " +
                              QString::number(kMaxCommandName) + " characters long",
                          c.why);
    return true;
}

void cFluvoEditModel::progress(const QString& caption)
{
    if (OnProgress)
        OnProgress(caption);
}

// Shared by the cart save, file save, Save As and selection paths. On failure it returns false
// with a reason in why and shows no message itself, which leaves the wording to the caller. Mode 3
// is passed to the selection test because the audio is taken from the editor.
bool cFluvoEditModel::writeAudio(const QString& fileName, const IAudioFormat& format, bool selectionOnly, QString& why)
{
    if (AudioLength() <= 0) {
        why = "there is no audio to write";
        return false;
    }
    if (selectionOnly && !FluvoEditAudioFN::AudioSelected(3, *mEditor)) {
        why = "nothing is selected";
        return false;
    }
    // The editor's frames pass through a WAV file of the window's own; the copy class encodes
    // it beside the destination and renames over it only when the new file is complete.
    QDir().mkpath(mTempFolder);
    const QString passing = GetTempFile(mTempFolder, "wav");
    if (passing.isEmpty()) {
        why = "no temporary file could be made";
        return false;
    }
    // Removes the intermediate WAV on every return below, including a failed encode.
    const auto drop = qScopeGuard([&] { QFile::remove(passing); });
    if (!mEditor->SaveFile(passing, selectionOnly)) {
        why = mEditor->LastError().isEmpty() ? "the audio could not be written to " + passing : mEditor->LastError();
        return false;
    }
    // Works on a copy so the caller's format is not altered. A missing rate or channel count is
    // taken from the editor, as the encoder is given this format for its output.
    auto dest = format.Copy();
    if (dest->SampleRate() <= 0)
        dest->SetSampleRate(mEditor->SampleRate());
    if (dest->Channels() <= 0)
        dest->SetChannels(mEditor->Channels());
    float from = -1, to = -1;
    cCopyAudioFileKRV copy;
    // Counts attempts, not successes: it goes up before the copy's result is known.
    ++mAudioWrites;
    const qint32 rc = copy.CopyAudioFile(passing, fileName, dest, from, to, false, 0, true);
    if (rc != 0) {
        why = cCopyAudioFileKRV::ErrorDescription(rc);
        return false;
    }
    return true;
}

// Saves the open cart in a fixed order: permission, checks, play history, audio, timings, hardware
// commands, then the store. Audio goes before the store so that a failed encode returns while the
// stored details are still the old ones. The edit flags are cleared only at the very end, so a
// failed save can be tried again.
bool cFluvoEditModel::SaveHDItem()
{
    start("SaveHDItem");
    IPlayoutSystemAudio* pa = audio();
    if (!pa)
        return exitWith("SaveHDItem", "No PlaySysAudio");
    if (!Tools4_Common::CanEditCart(CurrentCart, true)) {
        LogActionToDirectory(2, 3, "FluvoEdit Audio", CurrentCart + " - Cannot write to cart", 0);
        return exitWith("SaveHDItem", "Can't Edit HDItem");
    }
    if (!checkBeforeSave())
        return false;
    // Turns away a second save started while the first is running, for example from a callback.
    // The guard is created only after this test; creating it earlier would clear the flag that
    // belongs to the running save.
    if (SavingCart)
        return exitWith("SaveHDItem", "Already saving");
    const tySavingGuard guard(SavingCart);
    IHardDiskItem& item = *CurrentItem;
    if (item.ItemTitle().isEmpty() && !DisplayDescriptions) {
        item.SetItemTitle("New Audio");
        SetTextEdited();
    }
    if (Controls.DefaultColoursTicked) {
        item.SetBackColour(kDefaultBackColour);
        item.SetForeColour(kDefaultForeColour);
    }
    trace("Reading existing Item for last plays");
    // The cart may have been played since it was opened. The store's play history and count
    // replace the item's, so saving edits does not roll those plays back.
    if (auto stored = pa->HardDiskItem(CurrentCart, 3)) {
        item.ClearPlayHistory();
        for (int i = stored->PlayHistoryCount(); i >= 1; --i)
            item.AddPlay(stored->PlayDate(i), stored->PlaySystem(i));
        item.SetPlayCount(stored->PlayCount());
    }
    if (item.AudioFileName().isEmpty())
        item.SetAudioFileName(pa->CartAudioFileName(CurrentCart, item.AudioFileType()));
    // The audio is touched only when it was edited: otherwise the cart's file stays as it is.
    if (AudioMode == 3 && AudioEdited) {
        // False when the user has removed all the audio. The cart's file is then deleted and the
        // length set to 0, since writeAudio refuses empty audio.
        const bool writing = AudioLength() > 0;
        if (writing) {
            trace("Saving " + IAudioFormat::ExtensionOf(item.AudioFormat().FormatType()).toUpper() + " file");
            QString why;
            progress("Saving Cart...");
            const bool written = writeAudio(item.AudioFileName(), item.AudioFormat(), false, why);
            progress(QString());
            if (!written) {
                ReportFileFailure("saving the audio of cart " + CurrentCart, why);
                return exitWith("SaveHDItem", "Audio not written");
            }
            item.SetLength(float(AudioLength()));
            // The item must describe the file as it was really written, which can differ from the
            // format requested. This has to follow the write because the header is read from the
            // new file.
            item.SetAudioFormat(writtenFormat(item.AudioFormat(), item.AudioFileName()));
        } else if (cFileFunctions::FileLength(item.AudioFileName()) >= 0) {
            // The user emptied the audio.
            QFile::remove(item.AudioFileName());
            item.SetLength(0);
        }
        placeMarkers();
        // The players and the browser draw the cart from its peak file: it follows the new audio
        // now, where the audiowall makes peak files.
        platform::IPeakFileScanner peaks;
        // A failed scan is only traced. The audio is already written by then, so the save goes on.
        if (writing && pa->AudiowallSettings().WaveformOption() &&
            peaks.ScanAudioFile(item.AudioFileName(), QString(), false) != platform::IPeakFileScanner::psrOK)
            trace("The peak file of cart " + CurrentCart + " was not rebuilt: " + peaks.LastError());
    }
    trace("Settings timings");
    // Skipped while the length could not be measured, because limiting against an unreliable
    // length could move good points.
    if (!LengthUnknown)
        LimitTimings(item);
    std::optional<IItemCommand> (IHardDiskItem::*getters[5])(int) const = {
        &IHardDiskItem::IntroStartCommand, &IHardDiskItem::IntroEndCommand, &IHardDiskItem::HookStartCommand,
        &IHardDiskItem::HookEndCommand, &IHardDiskItem::ExtroCommand};
    void (IHardDiskItem::*setters[5])(int, const std::optional<IItemCommand>&) = {
        &IHardDiskItem::SetIntroStartCommand, &IHardDiskItem::SetIntroEndCommand, &IHardDiskItem::SetHookStartCommand,
        &IHardDiskItem::SetHookEndCommand, &IHardDiskItem::SetExtroCommand};
    // Puts the hardware choices held in Controls back into the item's commands. Index 2, for
    // instance, is the hook start here and in displayDetails. The existing command is the starting
    // point, so its name is kept.
    for (int i = 0; i < 5; ++i) {
        const std::optional<IItemCommand> had = (item.*getters[i])(1);
        IItemCommand c = had.value_or(IItemCommand());
        c.SetHardwareLine(HardwareLineOf(Controls.HardwareLineText[i]));
        c.SetHardwareAction(Controls.HardwareAction[i]);
        // A point without a command stays without one when nothing was chosen for it.
        if (had || !c.IsEmpty())
            (item.*setters[i])(1, c);
    }
    trace("Calling SaveHdItem");
    qint32 result = 0;
    pa->SaveItem(CurrentCart, item, 1, result);
    // A non-zero result means that the store did not take the item. Returning here keeps the edit
    // flags and the list of unsaved pictures, so the user can save again or discard.
    if (result != 0) {
        Err().Raise(result, "the cart store refused the item");
        ReportError("saving cart " + CurrentCart, result, false);
        return exitWith("SaveHDItem", "Error during save");
    }
    if (EditorCallback)
        EditorCallback->Callback(2, CurrentCart, QString());
    LogActionToDirectory(2, 3, "FluvoEdit Audio", CurrentCart, 1);
    // The pictures now belong to the saved cart. Left in the list, they would be removed when a
    // later set of edits was discarded.
    mUnsavedPictures.clear();
    ClearEdits();
    finish("SaveHDItem");
    return true;
}

bool cFluvoEditModel::writeInfoToFile(const QString& fileName)
{
    platform::IAudioFileInfo info;
    if (!info.Open(fileName))
        return false;
    info.SetTag("title", CurrentItem->ItemTitle());
    info.SetTag("artist", CurrentItem->ItemArtist(1));
    info.SetTag("comment", CurrentItem->ItemDescription(1));
    return info.WriteInfo(fileName);
}

// Saves a standalone file in place. Audio is encoded only when it was edited, and the tags are
// written afterwards, because encoding replaces the file they live in.
bool cFluvoEditModel::SaveFile()
{
    if (Controls.KillDateTicked && KillDateOf(Controls.KillDateText) <= 0) {
        Ui().MsgBox("The 'Delete After' date you have specified is not valid!", platform::vbOKOnly | platform::vbExclamation,
                    QString());
        return false;
    }
    // Without a name this becomes a Save As, which writes the audio, sets the item's file name and
    // clears the edits itself.
    if (CurrentItem->AudioFileName().isEmpty()) {
        QString name;
        if (!SaveAsFile(name, false))
            return false;
        if (!name.isEmpty())
            CurrentItem->SetAudioFileName(name);
        return true;
    }
    const QString file = CurrentItem->AudioFileName();
    bool ok = true;
    // A headerless file says nothing of its format (the one it was written in stands) and has
    // no room for details.
    const bool headerless = CurrentItem->AudioFormat().FormatType() == afcRawAudio;
    // Details alone are written into the file as they stand; the audio is encoded only when edited.
    if (AudioMode == 3 && AudioEdited) {
        IAudioFormat format = CurrentItem->AudioFormat();
        bool read = false;
        // The file's own header overrides the format remembered in the item, so saving keeps the
        // kind of file that is on disk.
        if (!headerless)
            format.ReadFileFormat(file, read);
        QString why;
        ok = writeAudio(file, format, false, why);
    }
    if (ok && AllowEditInformation && !headerless)
        ok = writeInfoToFile(file);
    if (!ok)
        return false;
    ClearEdits();
    return true;
}

bool cFluvoEditModel::SaveAsFile(QString& fileName, bool selectionOnly)
{
    // A cart's audio stays in its own file: writing it elsewhere is the export's business.
    if (!StandaloneMode)
        return false;
    // Save As writes the audio: a file shown by its details alone (a window opened on a cart's
    // details and then given a plain file) has its audio loaded first, as the export does.
    if (AudioMode != 3 && !SetupEditor(0))
        return false;
    // Checked before the file dialog so the user does not choose a name for nothing.
    if (selectionOnly && !FluvoEditAudioFN::AudioSelected(AudioMode, *mEditor)) {
        Ui().MsgBox("You must select a section of audio to export", platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    int wavPair = 1;
    const QStringList pairs = SaveFilters(accessSetting("SaveFormats", "|MP2|MP3|OGG|IMA|WAV|"), wavPair);
    const QStringList labels = QtFilter(pairs).split(";;");
    const int shown = preference("EditorLastSaveFilter", QString::number(wavPair)).toInt();
    QString chosen;
    platform::FileRequest r;
    r.mode = platform::FileRequest::Save;
    r.title = selectionOnly ? "Save Selection as..." : "Save as...";
    r.folder = preference("EditorLastSavePath", "");
    r.fileName = ProposedSaveName(CurrentItem->AudioFileName());
    r.filter = QtFilter(pairs);
    r.selectedFilter = shown >= 1 && shown <= labels.size() ? labels[shown - 1] : QString();
    r.chosenFilter = &chosen;
    const QStringList files = Ui().ChooseFiles(r);
    if (files.isEmpty())
        return false;
    fileName = files.first();
    // The list alternates label and pattern, and pairs count from 1, so pair 3 has its label at
    // index 2*3-2 = 4. Pair 1 is "All Files" ; a result below 1 means that the filter was not
    // recognised and nothing is written.
    const int pair = PairOfQtFilter(pairs, chosen);
    if (pair < 1)
        return false;
    // Folder and filter are remembered before writing, so they are offered again even when the
    // save then fails.
    savePreference("EditorLastSavePath", cFileFunctions::FolderPart(fileName, true), "");
    savePreference("EditorLastSaveFilter", QString::number(pair), "0");
    // "All Files" writes linear WAV whatever the name's extension.
    const enSaveKind kind = pair == 1 ? skLinearWav : KindOfLabel(pairs[2 * pair - 2]);
    if (kind == skRefused) {
        Ui().MsgBox(UnwritableExtensionMessage(fileName), platform::vbOKOnly | platform::vbExclamation, QString());
        return false;
    }
    IAudioFormat format;
    format.SetFormatType(FormatTypeOf(kind));
    const IAudioFormat def = defaultFormat();
    // Where other formats are allowed the audio keeps the editor's rate and channels; otherwise
    // the default format's figures are imposed and writeAudio converts to them.
    const bool own = otherFormatsAllowed();
    format.SetSampleRate(own ? mEditor->SampleRate() : def.SampleRate());
    format.SetChannels(own ? mEditor->Channels() : def.Channels());
    if (kind == skImaWav)
        format.SetFormatTag(17);
    // A headerless format is built whole from the kind and the editor's figures, replacing the
    // settings made above.
    if (format.FormatType() == afcRawAudio)
        format = HeaderlessFormat(kind, mEditor->SampleRate(), mEditor->Channels());
    // Only the four compressed kinds have a stored format. For linear WAV, IMA and headerless
    // files the key stays null and the format built so far is used.
    const char* key = kind == skMp3 ? "SAVEMP3" : kind == skMp2 ? "SAVEMP2" : kind == skOgg ? "SAVEOGG"
                    : kind == skWma ? "SAVEWMA" : nullptr;
    if (key) {
        const QString stored = accessSetting(key, "");
        // Stored settings are applied over the format. If they cannot be parsed the save stops
        // here, before the destination is touched.
        if (!stored.isEmpty() && !format.SetFormatSettings(stored)) {
            Ui().MsgBox("The stored " + QString(key).mid(4) + " format cannot be used", platform::vbOKOnly | platform::vbExclamation,
                        QString());
            return false;
        }
        if (stored.isEmpty()) {
            // No stored format: the user chooses one of that kind, and declining writes nothing.
            format.SetSampleRate(mEditor->SampleRate());
            format.SetChannels(mEditor->Channels());
            format.SetFormatTag(0);
            // These rates are just the starting values shown in the format choice: 160 for OGG and
            // 128 for the other three kinds.
            format.SetBitRate(kind == skOgg ? 160 : 128);
            if (!SelectFormat || !SelectFormat(format, format.FormatType()))
                return false;
        }
    }
    Ui().SetWaitCursor(true);
    progress("Saving...");
    QString why;
    const bool ok = writeAudio(fileName, format, selectionOnly, why);
    progress(QString());
    Ui().SetWaitCursor(false);
    if (!ok) {
        ReportFileFailure("saving the audio as '" + fileName + "'", why);
        return false;
    }
    // After a full save the window continues with the new file, so a later SaveFile writes there.
    // A saved selection leaves the item's name and format alone.
    if (!selectionOnly) {
        CurrentItem->SetAudioFileName(fileName);
        CurrentItem->SetAudioFormat(format);
        // A headerless file has no room for details.
        if (AllowEditInformation && format.FormatType() != afcRawAudio)
            writeInfoToFile(fileName);
        ClearEdits();
    }
    // A selection written elsewhere saves none of the window's own edits, so they stay marked.
    return true;
}

// Writes the editor's selection as 16-bit WAV at the editor's own rate and channels, so no rate or
// channel conversion is asked for. Failure is traced and returned, without a message.
bool cFluvoEditModel::WriteSelection(const QString& fileName)
{
    IAudioFormat format;
    format.SetFormatType(afcWAV);
    format.SetFormatTag(1);
    format.SetBitsPerSample(16);
    format.SetSampleRate(mEditor->SampleRate());
    format.SetChannels(mEditor->Channels());
    QString why;
    if (writeAudio(fileName, format, true, why))
        return true;
    trace("Selection not written - " + why);
    return false;
}

QString cFluvoEditModel::PictureFile(qint16 number, bool resized) const
{
    return audio() && !CurrentCart.isEmpty() ? audio()->CartPictureFile(CurrentCart, number, resized) : QString();
}

// Reads the picture count again, limits the current number to it and steps forward once. After a
// clearing the number is 0, so a cart with three pictures shows picture 1; with the number at 3 of
// 3, the step stays at 3.
void cFluvoEditModel::RefreshPictures()
{
    IPlayoutSystemAudio* pa = audio();
    if (!pa)
        return;
    if (!CurrentCart.isEmpty()) {
        CurrentItem->SetPictureCount(pa->CartPictureCount(CurrentCart));
        CurrentPicture = qint16(std::clamp<int>(CurrentPicture, 0, CurrentItem->PictureCount()));
    } else {
        CurrentPicture = 0;
    }
    if (PictureCount() >= 1)
        NextPicture();
}

// Stops at the last picture instead of wrapping round. With no pictures the number is left
// unchanged, which also avoids a clamp whose upper bound lies below its lower one.
void cFluvoEditModel::NextPicture()
{
    if (PictureCount() >= 1)
        CurrentPicture = qint16(std::clamp<int>(CurrentPicture + 1, 1, PictureCount()));
}

void cFluvoEditModel::PreviousPicture()
{
    if (PictureCount() >= 1)
        CurrentPicture = qint16(std::clamp<int>(CurrentPicture - 1, 1, PictureCount()));
}

// Appends the files after the existing pictures and returns how many were taken. They are copied
// into the cart at once, ahead of any save, so their numbers are noted in mUnsavedPictures for
// DropUnsavedPictures. A file that is missing or fails to copy is passed over and the rest
// continue.
int cFluvoEditModel::ImportPictures(const QStringList& files)
{
    IPlayoutSystemAudio* pa = audio();
    if (!pa || CurrentCart.isEmpty())
        return 0;
    int imported = 0;
    for (const QString& file : files) {
        if (cFileFunctions::FileLength(file) < 0)
            continue;
        const qint16 number = qint16(PictureCount() + 1);
        if (!pa->SetCartPicture(CurrentCart, number, file)) {
            ReportFileFailure("importing the picture: " + QFileInfo(file).fileName(), "the picture could not be copied");
            continue;
        }
        CurrentItem->SetPictureCount(number);
        makeResizedPicture(file, number);
        mUnsavedPictures.push_back(number);
        ++imported;
    }
    if (imported > 0) {
        SetTextEdited();
        // Set one short of the count so that NextPicture lands on the last picture imported: with
        // four pictures it is set to 3 and steps to 4.
        CurrentPicture = qint16(PictureCount() - 1);
        NextPicture();
    }
    return imported;
}

// The files go at once, not at the next save, which is why the question defaults to No. Marking
// the text as edited makes the changed picture count part of what is saved.
bool cFluvoEditModel::DeleteCurrentPicture()
{
    if (!audio() || PictureCount() < 1 || CurrentPicture < 1)
        return false;
    if (Ui().MsgBox("This will remove the picture immediately and cannot be undone.\rAre you sure you want to continue?",
                    platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2, QString()) != platform::vbYes)
        return false;
    if (!removePictureFiles(CurrentPicture))
        return false;
    SetTextEdited();
    // Goes on to the picture after the deleted one's number (the last when it was the last).
    RefreshPictures();
    return true;
}

void cFluvoEditModel::makeResizedPicture(const QString& source, qint16 number) const
{
    const IAudiowallSettings& aw = audio()->AudiowallSettings();
    if (aw.PictureWidth() < 1 || aw.PictureHeight() < 1)
        return;
    // A picture that cannot be read or resized simply has no resized copy.
    const QImage picture(source);
    if (picture.isNull())
        return;
    const auto resized = modGraphics::CreatePictureFromHandle(
        modGraphics::ResizeBitmap(picture, aw.PictureWidth(), aw.PictureHeight(), 0, modGraphics::kStretchHalftone, 0), true);
    if (!resized)
        return;
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves no half-written picture under the final name.
    QSaveFile out(PictureFile(number, true));
    if (out.open(QIODevice::WriteOnly) && resized->ToImage().save(&out, "BMP"))
        out.commit();
}

// Deletes a picture and closes the gap, first among the originals and then among the resized
// copies. Removing 2 of 4 renames 3 to 2 and 4 to 3, and ends because there is no 5. The numbers
// must stay without gaps, as the loop stops at the first missing file.
bool cFluvoEditModel::removePictureFiles(qint16 number)
{
    for (bool resized : {false, true}) {
        qint16 n = number;
        const QString file = PictureFile(n, resized);
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            ReportFileFailure("deleting the picture", "the file could not be deleted");
            return false;
        }
        while (QFileInfo::exists(PictureFile(qint16(n + 1), resized))) {
            if (!QFile::rename(PictureFile(qint16(n + 1), resized), PictureFile(n, resized))) {
                ReportFileFailure("moving the other pictures up", "the file could not be renamed");
                break;
            }
            ++n;
        }
    }
    // The remembered numbers follow the renamed files: with 4 and 5 unsaved, removing 2 leaves 3
    // and 4.
    std::erase(mUnsavedPictures, number);
    for (qint16& n : mUnsavedPictures)
        if (n > number)
            --n;
    return true;
}

void cFluvoEditModel::DropUnsavedPictures()
{
    // A copy is walked because removePictureFiles changes mUnsavedPictures as it goes. For 3 and
    // 4, removing 4 and then 3 hits both; starting with 3 would rename 4 to 3, and the copy's 4
    // would no longer fit.
    std::vector<qint16> dropped = mUnsavedPictures;
    // The highest first, so the numbers still to go stay where they are.
    std::sort(dropped.rbegin(), dropped.rend());
    for (qint16 n : dropped)
        removePictureFiles(n);
    mUnsavedPictures.clear();
    if (CurrentItem && audio() && !CurrentCart.isEmpty())
        CurrentItem->SetPictureCount(audio()->CartPictureCount(CurrentCart));
}

// Swaps the current picture with its neighbour and makes the neighbour's number current, so the
// same picture stays in view. Returns false at either end of the list.
bool cFluvoEditModel::MovePicture(bool down)
{
    if (!audio() || CurrentCart.isEmpty())
        return false;
    const qint16 other = qint16(CurrentPicture + (down ? 1 : -1));
    if (other < 1 || other > PictureCount() || CurrentPicture < 1)
        return false;
    for (bool resized : {false, true}) {
        const QString a = PictureFile(CurrentPicture, resized);
        const QString b = PictureFile(other, resized);
        if (!QFileInfo::exists(a) || !QFileInfo::exists(b))
            break;
        // The swap goes through a third name in the same folder, which keeps the moves plain
        // renames. If the second rename fails, the first is undone so the picture gets its old
        // number back.
        const QString t = GetTempFile(QFileInfo(a).path(), "pic");
        // The helper reserves the name by making the file; the rename needs it free.
        if (!t.isEmpty())
            QFile::remove(t);
        if (t.isEmpty() || !QFile::rename(a, t))
            return false;
        if (!QFile::rename(b, a)) {
            QFile::rename(t, a);
            return false;
        }
        QFile::rename(t, b);
        // The unsaved numbers are exchanged in the first round alone; doing it again for the
        // resized copies would swap them back.
        if (!resized)
            for (qint16& n : mUnsavedPictures)
                n = n == CurrentPicture ? other : n == other ? CurrentPicture : n;
    }
    CurrentPicture = other;
    return true;
}
