/*
 * Records into a cart and completes the play log entry of each play. QuickRecord settles which
 * cart may be used, asks its questions and hands over to PrepareRecordCart, which empties the
 * cart, saves a placeholder item there and only then arms and starts the recorder. The recorder's
 * events come back later through HandleRecorderEvent, which turns the placeholder into a finished
 * cart, or clears it when nothing was recorded. The recorder, the audiowall and the directory are
 * reached through the shared Globals and may be absent, so they are tested before use.
 * ProcessPlayerItem and SetPlayerDetails serve playing and take no part in recording.
 */
#include "breakfill/players/AudioPlayer_FN_Recording.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/iPlayerLines.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modErrors.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/ui/UiService.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cSystemFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"

#include <QLocale>

namespace AudioPlayer_FN {

namespace {

// Doubles as a mark: when the recording ends, HandleRecorderEvent gives the item normal button
// colours only if its back colour is still this one, so a colour chosen meanwhile survives.
constexpr qint32 kRecordingColour = 255;        // red
constexpr qint32 kRecordingText = 0xFFFFFF;     // white
// The high bit marks a Windows system colour index instead of an RGB value: 15 is the button face
// and 18, below, the button text, so a finished cart follows the desktop's colours.
constexpr qint32 kButtonFace = qint32(0x8000000F);
constexpr qint32 kButtonText = qint32(0x80000012);

std::shared_ptr<IDirectoryEntry> currentUser()
{
    const auto& dir = Globals().gDirectory;
    return dir ? dir->CurrentUser() : nullptr;
}

void say(const QString& text, int style)
{
    platform::Ui().MsgBox(text, style, cGeneralFunctions::AppTitle());
}

// Null when there are no players, so callers test the result before asking for its state.
std::shared_ptr<IAudioRecorder> recorder()
{
    const auto& players = Globals().gPlayers;
    return players ? players->Recorder() : nullptr;
}

// The cart's item; a cart without one is an empty item (length below 0) of that number.
std::shared_ptr<IHardDiskItem> itemOrEmpty(IPlayoutSystemAudio& audio, const QString& cart)
{
    if (auto item = audio.HardDiskItem(cart, 3))
        return item;
    auto empty = std::make_shared<IHardDiskItem>();
    empty->SetItemReference(cart);
    // QuickRecord tells a free cart from a used one by this value: it asks about overwriting from
    // length 0 upwards, so a cart holding an item of length 0 counts as in use.
    empty->SetLength(-1.0f);
    return empty;
}

// A cart that holds nothing counts as cleared, so false means only that an existing item could not
// be deleted.
bool clearCart(IPlayoutSystemAudio& audio, const QString& cart)
{
    return !audio.CartExists(cart) || audio.DeleteItem(cart);
}

// The trimmed first field of this system's computer record. The machine's own name stands in when
// there is no playout system, its number is 0 or less, or the record or that field is empty.
QString systemName()
{
    const auto& playout = Globals().gPlayoutSystem;
    QString name;
    if (playout && playout->SystemNumber() > 0) {
        const QStringList record = playout->Computer(playout->SystemNumber());
        if (!record.isEmpty())
            name = record.first().trimmed();
    }
    return name.isEmpty() ? cSystemFunctions::GetComputerName() : name;
}

QString saveFailure(qint32 result, const QString& audioFile)
{
    QString why;
    switch (result) {
    case IPlayoutSystemAudio::srBadCart: why = "the cart number is not one of the audiowall's"; break;
    case IPlayoutSystemAudio::srNoItem: why = "there was no item to save"; break;
    // Also taken when SaveItem gave false but left a result that names no reason.
    default: why = "the audiowall could not store the cart"; break;
    }
    return why + "; the recorded audio is kept in " + audioFile;
}

QString lengthArea(const QString& cart, float length)
{
    return cart + " - Length: " + cTimeFunctions::FormatTime(length, 1);
}

} // namespace

// The checks that may talk to the user come in a fixed order: recorder idle, cart usable,
// overwriting agreed, level trigger chosen. Nothing stored in the cart changes before
// PrepareRecordCart, so a refusal up to there keeps the old item, though CartReference may already
// name the new personal cart.
bool QuickRecord(QString& CartReference, const QString& Title, qint32 RecorderOption, bool SkipLevelTrigger)
{
    ProgramGlobals& g = Globals();
    const auto rec = recorder();
    if (!rec || !g.gPlayoutSystemAudio)
        return false;
    if (rec->State() != IAudioRecorder::arsIdle) {
        say("You cannot start a new recording until you finish the current one!", platform::vbExclamation);
        return false;
    }
    IPlayoutSystemAudio& audio = *g.gPlayoutSystemAudio;
    if (!audio.IsValidCartNumber(CartReference)) {
        // A full range has said so with its own message: one message is enough.
        bool rangeFull = false;
        // The caller's reference is replaced even when no free cart is found; it is then "".
        CartReference = GetFreePersonalCart(&rangeFull);
        if (!audio.IsValidCartNumber(CartReference)) {
            if (!rangeFull)
                say("You must set a Personal Cart range setup before you can use Quick Record!", platform::vbExclamation);
            return false;
        }
        if (!Tools4_Common::CanEditCart(CartReference, true)) {
            say("You do not have any free carts in your Personal Cart Range!", platform::vbExclamation);
            return false;
        }
    } else if (!Tools4_Common::CanEditCart(CartReference, true)) {
        say("You do not have the correct permissions to record into Cart " + CartReference + "!",
            platform::vbExclamation);
        return false;
    }
    const auto item = itemOrEmpty(audio, CartReference);
    // No is the default button, so pressing Enter without reading keeps the existing item.
    if (item->Length() >= 0
        && platform::Ui().MsgBox("Cart " + CartReference + " is already in use ('" + item->ItemTitle().trimmed()
                                     + "')\n\nDo you want to overwrite it?",
                                 platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2,
                                 cGeneralFunctions::AppTitle())
               == platform::vbNo)
        return false;

    // Stays 0 unless the user's preferences turn the trigger on: mode 1 asks first, mode 2 applies
    // the percentage without asking, and any other mode leaves it at 0.
    qint16 level = 0;
    if (!SkipLevelTrigger && g.gDirectory) {
        if (const auto user = currentUser()) {
            auto prefs = user->Preferences();
            const qint32 mode = qint32(cGeneralFunctions::Val(prefs.ReadSetting(PlayerPreferences::LevelTriggerMode, "0")));
            const double percent = cGeneralFunctions::Val(prefs.ReadSetting(PlayerPreferences::LevelTriggerPercent, "0"));
            if (mode == 1) {
                const int answer = platform::Ui().MsgBox(
                    "Do you want to use the Level Trigger (" + QString::number(percent) + "%)?",
                    platform::vbYesNoCancel | platform::vbQuestion | platform::vbDefaultButton2,
                    cGeneralFunctions::AppTitle());
                if (answer == platform::vbCancel)
                    return false;
                if (answer == platform::vbYes)
                    level = qint16(cGeneralFunctions::RoundHalfEven(percent));
            } else if (mode == 2) {
                level = qint16(cGeneralFunctions::RoundHalfEven(percent));
            }
        }
    }
    // Without audio settings a default format is passed on, and PrepareRecordCart turns it away if
    // its rate or channels are out of range.
    const IAudioFormat format = g.gAudioSettings ? g.gAudioSettings->RecordingFormat() : IAudioFormat();
    return PrepareRecordCart(CartReference, format, level, RecorderOption, 2, Title);
}

// All conditions that can be tested without touching the cart come first, because clearCart
// deletes the old item. After that the order is save, arm, start, and a failure to arm or start
// takes the placeholder away again.
bool PrepareRecordCart(const QString& CartReference, const IAudioFormat& Format, qint16 LevelTrigger,
                       qint32 RecorderOption, qint32 StartMode, const QString& Title)
{
    ProgramGlobals& g = Globals();
    if (!g.gPlayoutSystemAudio || !g.gPlayoutSystemAudio->IsValidCartNumber(CartReference)
        || !Tools4_Common::CanEditCart(CartReference, false))
        return false;
    // Accepts rates from 1 to 48000 and one or two channels: 44100 in stereo passes, while 96000
    // is refused with the old item still in place.
    if (Format.SampleRate() < 1 || Format.SampleRate() > 48000 || Format.Channels() < 1 || Format.Channels() > 2)
        return false;
    const auto rec = recorder();
    if (!rec || rec->State() != IAudioRecorder::arsIdle)
        return false;
    IPlayoutSystemAudio& audio = *g.gPlayoutSystemAudio;
    if (!clearCart(audio, CartReference))
        return false;
    auto item = itemOrEmpty(audio, CartReference);
    // Settled once and used for both the item and its file name, so that the two agree; a format
    // type below 1 becomes WAV.
    const qint32 type = Format.FormatType() < 1 ? qint32(afcWAV) : Format.FormatType();
    item->SetAudioFileType(type);
    item->SetAudioFileName(audio.CartAudioFileName(CartReference, type));
    item->SetLength(0.0f);
    item->SetStartPoint(1, 0.0f);
    item->SetEndPoint(1, 0.0f);
    item->SetBackColour(kRecordingColour);
    item->SetForeColour(kRecordingText);
    // HandleRecorderEvent looks for exactly this word when it decides whether to make a dated
    // title, so the two literals must be changed together.
    item->SetItemTitle(Title.isEmpty() ? QString("Recording") : Title);
    if (const auto user = currentUser(); user && !user->DisplayName().isEmpty())
        item->SetItemArtist(1, "By " + user->DisplayName());
    item->SetItemDescription(1, "On " + systemName());
    qint32 result = 0;
    // Stored before the recorder is armed, because the stopped event gives up when the audiowall
    // holds no item for the cart.
    if (!audio.SaveItem(CartReference, *item, 0xFFFF, result))
        return false;
    const auto user = currentUser();
    // From here on a failure must delete the placeholder, or the cart would stay a red item
    // without audio.
    if (!rec->ArmRecorder(item, Format, LevelTrigger, RecorderOption, user ? user->DisplayName() : QString())) {
        clearCart(audio, CartReference);
        return false;
    }
    if (!rec->StartRequest(StartMode)) {
        // The armed recorder is told to discard before its cart is deleted, so it is no longer set
        // up for a cart that has gone.
        rec->StopRecording(IAudioRecorder::arsStopDiscard);
        clearCart(audio, CartReference);
        return false;
    }
    // The recorder's own item is saved once more, so that whatever arming or starting changed in
    // it reaches the cart. The recording already runs, so the outcome of this save does not alter
    // the result.
    if (const auto own = rec->Item())
        audio.SaveItem(CartReference, *own, 0xFFFF, result);
    return true;
}

// For a stopped recording the cart is taken from the recorder's item, not from CartReference,
// which serves the start entry in the log and the last personal cart. False means a refused stop,
// a cart no longer stored or a failed save; codes not handled here give true.
bool HandleRecorderEvent(qint32 EventCode, const QString& CartReference, float Length,
                         platform::IPeakFileScanner* PeakScanner)
{
    ProgramGlobals& g = Globals();
    const bool directory = g.gDirectory != nullptr;
    switch (EventCode) {
    case IAudioRecorder::areStarted:
        if (directory)
            LogActionToDirectory(2, 2, "Recorded Cart (Start)", CartReference, 1);
        return true;
    // Only asks the recorder to stop and keep the audio, with 0 as success; the cart is saved in
    // the handling of the stopped event.
    case IAudioRecorder::areStopRequest: {
        const auto rec = recorder();
        return rec && rec->StopRecording(IAudioRecorder::arsStopKeep) == 0;
    }
    case IAudioRecorder::areStopped:
        break;
    default:
        return true;
    }
    // Only the stopped event gets here, as the other codes have returned above.
    const auto rec = recorder();
    const auto recorded = rec ? rec->Item() : nullptr;
    const QString cart = recorded ? recorded->ItemReference() : QString();
    if (cart.isEmpty() || !g.gPlayoutSystemAudio)
        return true;
    IPlayoutSystemAudio& audio = *g.gPlayoutSystemAudio;
    const QString area = lengthArea(cart, Length);
    // Exactly 0 means that nothing was recorded: the placeholder is deleted, and this counts as
    // handled, not as a failure.
    if (Length == 0.0f) {
        clearCart(audio, cart);
        if (directory)
            LogActionToDirectory(2, 2, "Recorded Cart (Abandoned)", area, 0);
        return true;
    }
    // If the item was deleted from the audiowall during the recording, it is not brought back.
    const auto stored = audio.HardDiskItem(cart, 3);
    if (!stored)
        return false;
    // Both the stored item and the recorder's must still carry the placeholder title; a name given
    // to either during the recording prevents the dated one.
    if (stored->ItemTitle().trimmed() == "Recording" && recorded->ItemTitle().trimmed() == "Recording") {
        const QDateTime at = rec->RecordedAt();
        recorded->SetItemTitle("New Audio Recorded " + QLocale().toString(at.date(), QLocale::ShortFormat) + " "
                               + QLocale().toString(at.time(), QLocale::LongFormat));
    }
    if (recorded->BackColour() == kRecordingColour) {
        recorded->SetBackColour(kButtonFace);
        recorded->SetForeColour(kButtonText);
    }
    qint32 result = 0;
    // SaveItem must return true and also report srSaved; either one alone is treated as a failure.
    const bool saved = audio.SaveItem(cart, *recorded, 0x83, result) && result == IPlayoutSystemAudio::srSaved;
    if (saved) {
        if (PeakScanner)
            PeakScanner->ScanAudioFile(recorded->AudioFileName(), QString(), true);
        // Kept as a plain number, so "00123" is stored as "123". The event's reference is
        // preferred, and the recorder's cart is used when that is empty.
        if (const auto user = currentUser())
            user->Preferences().SaveSetting(PlayerPreferences::LastPersonalCart,
                                            QString::number(qint64(cGeneralFunctions::Val(CartReference.isEmpty() ? cart : CartReference))));
    }
    // The log says what happened: a recording whose cart could not be saved is no success.
    if (directory) {
        LogActionToDirectory(2, 2, "Recorded Cart (End)", area, saved ? 1 : 0);
        LogActionToDirectory(2, 1, "New Cart Recorded", area, saved ? 1 : 0);
    }
    // The user must know the recording did not become the cart (its audio file stays).
    if (!saved)
        ReportProblem("saving the recording into Cart " + cart, saveFailure(result, recorded->AudioFileName()), false);
    return saved;
}

QString HardwareLineSet()
{
    QString set(38, QChar(0));
    const iPlayerLines& lines = PlayerLines::Lines();
    for (qint16 n = 1; n <= 300; ++n) {
        if (!lines.LineIsOn(n))
            continue;
        const int index = (n - 1) / 8;
        set[index] = QChar(set[index].unicode() | (1 << ((n - 1) % 8)));
    }
    return set;
}

// Changes the entry in place. The station part comes last because it returns early when no
// database is open or its state has no name flag, and the other fields must be filled by then.
void ProcessPlayerItem(const std::shared_ptr<IPlayLogEntry>& Entry)
{
    if (!Entry)
        return;
    ProgramGlobals& g = Globals();
    Entry->SetComputer(cSystemFunctions::GetComputerName());
    if (g.gPlayoutSystem)
        Entry->SetLocationNumber(g.gPlayoutSystem->SystemNumber());
    if ((Entry->PlayFlags() & IPlayLogEntry::plfHook) && Entry->HardDiskItem())
        Entry->SetPlayedLength(Entry->HardDiskItem()->HookLength(1));
    // Set first, so that a play with nobody logged in still carries a login.
    Entry->SetLogin("<Unknown>");
    if (const auto user = currentUser())
        Entry->SetLogin(user->LoginName());
    Entry->SetHardwareLines(HardwareLineSet());
    // The station database the play was made with, so reconciliation can tell stations apart.
    const auto& station = g.gStationDatabase;
    if (!station || !station->IsOpen())
        return;
    const tyStationDatabaseState state = station->State();
    if (!state.NameFlag)
        return;
    if (const auto info = station->DatabaseInfo())
        Entry->SetOnAirReference(cFileFunctions::GetFileNameFromPath(info->ShortName()));
    // Mode 14 contains the tested bit (8 + 4 + 2). With a count of 0 or less it adds 0x9; other
    // modes with that bit, or 14 with a count of 5, add 0x19, which is 0x9 and 0x10. The OR keeps
    // flags already set, such as the hook flag.
    if (state.ModeCode & 2) {
        const qint32 bits = state.ModeCode == 14 && state.Count <= 0 ? 0x9 : 0x19;
        Entry->SetPlayFlags(Entry->PlayFlags() | bits);
    }
}

void SetPlayerDetails(qint16 PlayerNumber, double Value, const QString& Text)
{
    const auto& players = Globals().gPlayers;
    // Player numbers start at 1; one outside the range is ignored without a message.
    if (!players || PlayerNumber < 1 || PlayerNumber > players->NumberPlayers())
        return;
    const auto player = players->Player(PlayerNumber);
    if (player && (player->DetailValue() != Value || player->DetailText() != Text))
        player->SetDetails(Value, Text);
}

} // namespace AudioPlayer_FN
