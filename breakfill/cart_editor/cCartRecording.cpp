/*
 * Records into a temporary WAV file and, once stopped, moves the result into the editor and, for a
 * cart with fresh details, into the cart. Start saves those details into the store, arms the
 * recorder and starts it; Stop must follow to take the file over, insert it and save audio and
 * details together. Between the two calls mStore and mBefore hold what putBack needs to undo the
 * early save. A failure before the audio is in the editor goes through putBack; after that point
 * the details stay in the cart.
 */
#include "breakfill/cart_editor/cCartRecording.h"

#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "services/modFiles.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/IAudioRecorder.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <utility>

namespace {

void trace(const QString& text) { DebugTrace(text, dbmMax, vmNone); }

// The formats Start takes over from an item: 22050 Hz mono passes, while 96000 Hz or six channels
// does not and is replaced by 44100 Hz stereo.
bool recordable(qint32 rate, qint32 channels) { return rate >= 1 && rate <= 48000 && channels >= 1 && channels <= 2; }

} // namespace

cCartRecording::cCartRecording(std::shared_ptr<IAudioRecorder> recorder) : mRecorder(std::move(recorder))
{
    if (!mRecorder)
        mRecorder = std::make_shared<platform::EngineRecorder>(true);
}

cCartRecording::~cCartRecording()
{
    // The recorder is stopped before the file is removed, since it writes into that file. A name
    // still in mFile belongs to a recording that Stop did not take over.
    if (Recording())
        mRecorder->StopRecording(IAudioRecorder::arsStopDiscard);
    if (!mFile.isEmpty())
        QFile::remove(mFile);
}

bool cCartRecording::Recording() const { return mRecorder->State() == IAudioRecorder::arsRecording; }

double cCartRecording::RecordedSeconds() const { return Recording() ? double(mRecorder->RecordedLength()) : 0.0; }

bool cCartRecording::NeedsFreshItem(const IHardDiskItem& item)
{
    // A titled cart of length 0 keeps its own details; only a negative length or a missing title
    // asks for fresh ones.
    return item.Length() < 0 || item.ItemTitle().isEmpty();
}

std::shared_ptr<IHardDiskItem> cCartRecording::FreshItem(IPlayoutSystemAudio& audio, const QString& reference,
                                                         const IHardDiskItem& current)
{
    // Built on what the store holds for the cart, so fields not set below keep their stored
    // values; a bare item stands in when the store returns none.
    std::shared_ptr<IHardDiskItem> fresh = audio.HardDiskItem(reference, 3);
    if (!fresh) {
        fresh = std::make_shared<IHardDiskItem>();
        fresh->SetItemReference(reference);
    }
    fresh->SetAudioFileType(current.AudioFileType());
    fresh->AudioFormat() = current.AudioFormat();
    fresh->SetAudioFileName(current.AudioFileName().isEmpty() ? audio.CartAudioFileName(reference, afcWAV)
                                                              : current.AudioFileName());
    // The length of 0 and the title "Editing" are also the marks by which putBack recognises these
    // details. Changing either here without changing putBack would leave them in the cart after a
    // failed recording.
    fresh->SetLength(0);
    fresh->SetStartPoint(1, 0);
    fresh->SetEndPoint(1, 0);
    fresh->SetBackColour(255);
    fresh->SetForeColour(0xFFFFFF);
    fresh->SetItemTitle("Editing");
    // Without a user or a full name, the artist the item came with stays.
    if (const auto& d = Globals().gDirectory)
        if (auto user = d->CurrentUser(); user && !user->FullName().isEmpty())
            fresh->SetItemArtist(1, "By " + user->FullName());
    fresh->SetItemDescription(1, "On " + cFluvoEditModel::ThisSystemName());
    return fresh;
}

void cCartRecording::putBack()
{
    // Both members are emptied before anything else, so a second call finds no store and does
    // nothing.
    IPlayoutSystemAudio* store = std::exchange(mStore, nullptr);
    const std::shared_ptr<IHardDiskItem> before = std::move(mBefore);
    mBefore.reset();
    if (!store)
        return;
    const auto stored = store->HardDiskItem(mReference, 3);
    // Any other length or title means that something else was saved into the cart since Start, and
    // that must not be overwritten.
    if (!stored || stored->Length() != 0 || stored->ItemTitle() != "Editing")
        return;
    trace("Putting back cart " + mReference + " as it was before the recording");
    qint32 result = 0;
    // mBefore is null when the cart did not exist at Start, so undoing the save then means
    // deleting it.
    if (before)
        store->SaveItem(mReference, *before, 3, result);
    else
        store->DeleteItem(mReference);
}

bool cCartRecording::Start(const QString& reference, const IHardDiskItem& current, platform::IAudioEditor& editor,
                           std::shared_ptr<IHardDiskItem> fresh, IPlayoutSystemAudio* audio)
{
    // Refused before any member changes, so the running recording keeps its reference, file and
    // store.
    if (Recording())
        return false;
    mReference = reference;
    if (fresh && audio) {
        // Read before SaveItem replaces it. mStore is set only when the save succeeded, which
        // takes both a true return and a result of 0; otherwise putBack has nothing to undo and
        // the recording still goes ahead.
        mBefore = audio->CartExists(reference) ? audio->HardDiskItem(reference, 3) : nullptr;
        qint32 result = 0;
        if (audio->SaveItem(reference, *fresh, 3, result) && result == 0)
            mStore = audio;
        else
            trace("The fresh details could not be saved into cart " + reference);
    }
    // A refused start puts the cart back on every way out below.
    auto refused = qScopeGuard([this] { putBack(); });
    IAudioFormat format = current.AudioFormat();
    format.SetFormatType(afcWAV);
    // The recording is made at the rate and channel count of the audio it will be inserted into.
    // Only an empty editor leaves the choice to the item, within the limits of recordable.
    if (editor.Positions().TotalSamples() > 0) {
        format.SetSampleRate(editor.SampleRate());
        format.SetChannels(editor.Channels());
    } else if (!recordable(format.SampleRate(), format.Channels())) {
        format.SetSampleRate(44100);
        format.SetChannels(2);
    }
    if (!mFile.isEmpty())
        QFile::remove(mFile);
    QDir().mkpath(mTempFolder.isEmpty() ? QDir::tempPath() : mTempFolder);
    mFile = GetTempFile(mTempFolder, "wav");
    if (mFile.isEmpty())
        return false;
    // The recorder writes into a working file; the cart's own file is touched only on success.
    auto target = std::make_shared<IHardDiskItem>(current);
    target->SetItemReference(reference);
    target->SetAudioFileName(mFile);
    trace("No Level trigger");
    const QString user = Globals().gDirectory && Globals().gDirectory->CurrentUser()
                             ? Globals().gDirectory->CurrentUser()->LoginName()
                             : QString();
    if (!mRecorder->ArmRecorder(target, format, 0, 0, user)) {
        // Clearing the name as well keeps the destructor and the next Start from removing a file
        // that is already gone. The guard puts the cart back.
        QFile::remove(mFile);
        mFile.clear();
        return false;
    }
    trace("Starting Record");
    if (!mRecorder->StartRequest(2)) {
        // The recorder is already armed on the file here, so it has to let go of it before the
        // file is removed.
        mRecorder->StopRecording(IAudioRecorder::arsStopDiscard);
        QFile::remove(mFile);
        mFile.clear();
        return false;
    }
    // From here on Stop decides whether the cart is put back. The fresh details are kept only for
    // a recording that really started.
    refused.dismiss();
    mFresh = std::move(fresh);
    return true;
}

// Works outward from the editor to the window's item and then the cart, so a failed save returns
// with Audio true and Stored false, and the recording is still in the editor.
cCartRecording::tyStopped cCartRecording::Stop(platform::IAudioEditor& editor, IHardDiskItem& windowItem,
                                               IPlayoutSystemAudio* audio)
{
    tyStopped r;
    if (!Recording())
        return r;
    trace("Stopping Record");
    const qint32 stopped = mRecorder->StopRecording(IAudioRecorder::arsStopKeep);
    // Asked of the recorder directly, because RecordedSeconds gives 0 once it is no longer
    // recording.
    r.Seconds = mRecorder->RecordedLength();
    const std::shared_ptr<IHardDiskItem> fresh = std::move(mFresh);
    mFresh.reset();
    const QString file = mFile;
    mFile.clear();
    const auto cleanup = [&file] { QFile::remove(file); };
    // Written as !(x > 0) so that a length that is not a number counts as nothing recorded too.
    if (stopped != 0 || !(r.Seconds > 0) || !QFileInfo::exists(file)) {
        r.Why = "Nothing was recorded";
        cleanup();
        putBack();
        return r;
    }
    // Noted before the insertion, which changes the sample count.
    const bool empty = editor.Positions().TotalSamples() == 0;
    bool placed = false;
    if (empty) {
        // Put in as a change over the empty audio at the recording's own rate, not opened as
        // if saved: an undo back to the recording must still find it unsaved.
        IAudioFormat recorded;
        bool known = false;
        recorded.ReadFileFormat(file, known);
        if (known && recorded.SampleRate() > 0 && recorded.Channels() > 0)
            editor.CreateEmpty(recorded.SampleRate(), recorded.Channels());
        placed = known && editor.InsertFile(file);
        if (placed) {
            // Shown as a file opened is: whole, from its start, nothing selected.
            editor.Positions().SetSelectionOn(false);
            editor.Positions().SetPlayPosition(0);
            editor.ZoomFull();
        }
        else if (!known)
            placed = editor.OpenFile(file);
    } else {
        editor.Positions().SetSelectionOn(false);
        placed = editor.InsertFile(file);
    }
    cleanup();
    if (!placed) {
        r.Why = editor.LastError();
        putBack();
        return r;
    }
    // The audio is in the editor: the fresh details stay in the cart.
    mStore = nullptr;
    mBefore.reset();
    r.Audio = true;
    // Measured over all the editor's audio, not just the recording: 5 s put into 10 s gives 15000
    // ms, so 15.0.
    const double length = double(editor.Positions().SamplesToMs(editor.Positions().TotalSamples())) / 1000.0;
    FluvoControlsFN::ApplyNewLength(windowItem, length);
    // This is no failure: Stored stays false with Why empty, and only the window's item has
    // changed.
    if (!fresh || !audio)
        return r;
    // The cart takes its fresh details only now that there is audio to go with them.
    FluvoControlsFN::ApplyNewLength(*fresh, length);
    // A cart whose file was "song.mp3" gets a WAV name from the store, as the audio is saved as
    // WAV; "song.WAV" keeps its name.
    if (QFileInfo(fresh->AudioFileName()).suffix().compare("wav", Qt::CaseInsensitive) != 0) {
        fresh->SetAudioFileName(audio->CartAudioFileName(mReference, afcWAV));
        fresh->SetAudioFileType(afcWAV);
    }
    fresh->AudioFormat().SetFormatType(afcWAV);
    fresh->AudioFormat().SetSampleRate(editor.SampleRate());
    fresh->AudioFormat().SetChannels(editor.Channels());
    QDir().mkpath(QFileInfo(fresh->AudioFileName()).path());
    // The file is written before the item, so a failed write does not give the cart a length for
    // audio that is not there.
    if (!editor.SaveFile(fresh->AudioFileName())) {
        r.Why = editor.LastError();
        return r;
    }
    qint32 result = 0;
    r.Stored = audio->SaveItem(mReference, *fresh, 3, result) && result == 0;
    if (!r.Stored) {
        r.Why = "The cart could not be saved";
        return r;
    }
    // The cart now holds this audio: it is the saved point an undo is measured against.
    editor.MarkSaved();
    // The window's item is now the cart as stored.
    windowItem.SetItemTitle(fresh->ItemTitle());
    // The length is not among the copied fields, since ApplyNewLength has already given it to both
    // items.
    windowItem.SetItemArtist(1, fresh->ItemArtist(1));
    windowItem.SetItemDescription(1, fresh->ItemDescription(1));
    windowItem.SetBackColour(fresh->BackColour());
    windowItem.SetForeColour(fresh->ForeColour());
    windowItem.SetAudioFileName(fresh->AudioFileName());
    windowItem.SetAudioFileType(fresh->AudioFileType());
    windowItem.AudioFormat() = fresh->AudioFormat();
    return r;
}
