/*
 * Links the players and the recorder to the players bar: it works out where they stand, answers
 * stop commands, and turns events into hardware line actions, play log entries and layout changes.
 * PlayerEvent and RecorderEvent branch on the event code, and the helpers they call work on the
 * shared PlayerLines. The model is also an audiowall callback from construction to destruction, so
 * the texts of a saved cart are refreshed in the players that hold it. Saving a recording is left
 * to AudioPlayer_FN, while Drop cues a cart or a whole list dragged onto a player. ShowRecorder
 * keeps the last layout's choice for later relayouts.
 */
#include "breakfill/players/cPlayersBarModel.h"

#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/AudioPlayer_FN_Recording.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/iPlayerLines.h"
#include "services/Globals.h"
#include "services/Tools4_DirectoryEvents.h"
#include "services/modCommandLine.h"
#include "services/modErrors.h"
#include "controls/render/Twips.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

namespace {

constexpr const char* kDragWord = "!VMHardDiskItem";

// The time is written only when a user is logged in, so callers set it to 0 beforehand. It is
// filled in even when the flag itself is false.
bool userFlag(const char* name, float* time)
{
    const auto& dir = Globals().gDirectory;
    const auto user = dir ? dir->CurrentUser() : nullptr;
    if (!user)
        return false;
    auto prefs = user->Preferences();
    if (time)
        *time = float(cGeneralFunctions::Val(prefs.ReadSetting(PlayerPreferences::FadeTime, "0")));
    return prefs.ReadFlag(name);
}

} // namespace

cPlayersBarModel::cPlayersBarModel(std::shared_ptr<IAudioPlayers> players, QObject* parent)
    : QObject(parent), mPlayers(std::move(players)), mAudio(Globals().gPlayoutSystemAudio)
{
    // The audiowall is held as a member, so the destructor detaches from the same object even if
    // the global one has been replaced by then.
    if (mAudio)
        mAudio->AttachCallback(this);
}

cPlayersBarModel::~cPlayersBarModel()
{
    // Without this the audiowall would go on calling a destroyed model.
    if (mAudio)
        mAudio->DetachCallback(this);
}

void cPlayersBarModel::Callback(qint32 reason, const QString& cart1, const QString&)
{
    if (reason != acrItemSaved || !mPlayers || !mAudio)
        return;
    // Carts are compared as numbers, so leading zeros do not matter, and a reference that reads as
    // 0 matches no player.
    const qint64 saved = qint64(cGeneralFunctions::Val(cart1));
    std::shared_ptr<IHardDiskItem> stored;
    for (qint32 n = 1; n <= mPlayers->NumberPlayers(); ++n) {
        const auto p = player(n);
        const auto item = p ? p->CurrentItem() : nullptr;
        if (!item || saved <= 0 || qint64(cGeneralFunctions::Val(item->ItemReference())) != saved)
            continue;
        // Read at the first player that holds the cart and reused for the others; when no player
        // holds it, nothing is read.
        if (!stored && !(stored = mAudio->HardDiskItem(cart1, 3)))
            return;
        // Only the texts: the audio and its marks in the player stay as cued until the next cue.
        item->SetItemTitle(stored->ItemTitle());
        for (int i = 1; i <= 3; ++i) {
            item->SetItemArtist(i, stored->ItemArtist(i));
            item->SetItemDescription(i, stored->ItemDescription(i));
        }
        emit PlayerItemChanged(n);
    }
}

std::shared_ptr<IAudioPlayer> cPlayersBarModel::player(qint32 n) const
{
    return mPlayers ? mPlayers->Player(n) : nullptr;
}

// Fills in only left edges and widths; tops and heights are left at 0. False leaves the layout
// untouched when the bar is minimised or there are no players or columns.
bool cPlayersBarModel::PositionCartPlayers(bool showRecorder, qint32 innerWidth, bool minimised, tyLayout& layout)
{
    if (!mPlayers || minimised)
        return false;
    const auto settings = mPlayers->AudioSettings();
    const qint32 columns = settings ? settings->BarColumns() : 0;
    if (columns <= 0)
        return false;
    // Remembered only once the layout goes ahead, because showRequest and PlayerEvent hand it back
    // to Relayout.
    ShowRecorder = showRecorder;
    qint32 width = innerWidth;
    qint32 x = LeftMargin;
    if (ShowRecorder)
        width -= RecorderRoom;
    width -= ColumnGap;
    // The column includes its gap: with 10000 left for 4 columns it is 2500, and a player gets
    // 2500 less ColumnGap. The earlier test for columns above 0 protects this division.
    const qint32 column = Twips::RoundEven(double(width) / columns);
    const qint32 count = mPlayers->NumberPlayers();
    layout = tyLayout();
    // Element n - 1 belongs to player n, and an empty one means that the player has no place on
    // the bar.
    layout.Players.assign(size_t(std::max(0, count)), std::nullopt);
    qint32 placed = 0;
    // Shown players fill the columns in number order and the rest get no place: with 3 columns and
    // 4 shown players, the fourth is left out.
    for (qint32 n = 1; n <= count && placed < columns; ++n) {
        if (settings->PlayerAlwaysShown(n) || settings->PlayerShownOnDemand(n)) {
            layout.Players[size_t(n - 1)] = QRect(x, 0, column - ColumnGap, 0);
            x += column;
            ++placed;
        }
    }
    layout.RecorderShown = ShowRecorder;
    // Takes what remains to the right of the last placed player, up to 30 short of the inner
    // width, but at least its minimum width.
    if (ShowRecorder)
        layout.Recorder = QRect(x, 0, std::max(innerWidth - 30 - x, RecorderMinWidth), 0);
    return true;
}

bool cPlayersBarModel::CheckPlayerKeyCommand(qint32 n, qint32 command)
{
    // Nothing else holds the cart, so the command is allowed unless a fade takes over a stop.
    if (command != 18)
        return true;
    const auto p = player(n);
    if (!p || p->State() != IAudioPlayer::apsPlaying)
        return true;
    // A playing player may not be stopped by key when the user may not start one either.
    if (!PlayerStartAllowed())
        return false;
    float fade = 0;
    if (!userFlag(PlayerPreferences::FadeOnStopKey, &fade))
        fade = 0;
    if (fade > 0) {
        // A second stop during the fade is let through, so it can end the play at once. The first
        // one starts the fade and is held back, as it would otherwise cut the fade off.
        if (p->Fading())
            return true;
        p->FadeOut(float(p->Position() + 0.1), fade, 3);
        return false;
    }
    return true;
}

// True means the request has been dealt with here, by a fade or by refusing it, and false leaves
// the stop to the caller; this is the reverse of CheckPlayerKeyCommand. A request during a running
// fade gives false.
bool cPlayersBarModel::StopRequest(qint32 n)
{
    const auto p = player(n);
    if (!p)
        return false;
    const bool playing = p->State() == IAudioPlayer::apsPlaying;
    if (playing && !PlayerStartAllowed())
        return true;
    float fade = 0;
    const bool flag = userFlag(PlayerPreferences::FadeOnStopButton, &fade);
    if (playing && flag && !p->Fading()) {
        p->FadeOut(float(p->Position() + 0.1), fade, 3);
        return true;
    }
    return false;
}

// For a stop of a playing player the permission replaces the incoming answer in both directions;
// otherwise that answer is passed on unchanged.
bool cPlayersBarModel::CommandCheck(qint32 n, qint32 command, bool allow)
{
    const auto p = player(n);
    if (p && command == 18 && p->State() == IAudioPlayer::apsPlaying)
        return PlayerStartAllowed();
    return allow;
}

void cPlayersBarModel::lineActions(qint32 n, qint32 code, const IAudioPlayer& p)
{
    iPlayerLines& lines = PlayerLines::Lines();
    const qint32 c = p.ClassCode();
    const qint32 s = p.State();
    auto set = [&](qint32 sub, qint32 action) {
        lines.SetHardwareItem(iPlayerLines::hlcPlayer, action, n, sub, iPlayerLines::AnyParameter,
                              iPlayerLines::AnyParameter, false);
    };
    const qint32 on = iPlayerLines::hlaOn, off = iPlayerLines::hlaOff, flash = iPlayerLines::hlaFlash;
    switch (code) {
    case 5:
        set(0, on), set(5, c >= 20 ? flash : on), set(1, off), set(4, c >= 20 ? flash : off);
        break;
    case 9:
        set(0, off), set(5, c >= 20 ? flash : off), set(1, on), set(4, c >= 20 ? flash : on);
        break;
    case 11:
        set(0, off), set(5, off), set(1, on), set(4, on), set(2, c <= 10 ? on : off), set(3, c >= 20 ? on : off);
        break;
    case 14:
    case 18:
        for (qint32 sub : {0, 5, 1, 4, 2, 3})
            set(sub, off);
        break;
    case 31:
        set(4, s == 5 ? off : on), set(5, s == 5 ? on : off), set(2, on), set(3, off);
        break;
    case 32:
        set(4, s == 5 ? off : on), set(5, s == 5 ? on : off), set(2, off), set(3, off);
        break;
    case 61:
        set(5, flash), set(4, flash), set(2, off), set(3, on);
        break;
    default:
        break;
    }
}

// Sends the hardware command the item itself carries for the mark just reached, apart from the
// player's own lines; a mark with an empty command does nothing.
void cPlayersBarModel::pointCommand(const IAudioPlayer& p, qint32 code)
{
    const auto item = p.CurrentItem();
    if (!item)
        return;
    std::optional<IItemCommand> command;
    switch (code) {
    case 31: command = item->IntroStartCommand(1); break;
    case 32: command = item->IntroEndCommand(1); break;
    case 41: command = item->HookStartCommand(1); break;
    case 42: command = item->HookEndCommand(1); break;
    case 61: command = item->ExtroCommand(1); break;
    default: break;
    }
    if (command && !command->IsEmpty())
        PlayerLines::Lines().SetHardware(qint16(command->HardwareLine()), command->HardwareAction());
}

void cPlayersBarModel::showRequest(qint32 n, qint32 code, const IAudioPlayer& p)
{
    const auto settings = mPlayers->AudioSettings();
    if (!settings || settings->PlayerAlwaysShown(n))
        return;
    // Only event 151 asks for the player to be shown, and even then one of kind 56 is kept off the
    // bar.
    const bool wanted = code == 151 && p.KindCode() != 56;
    // Only a change leads to a new layout, so a repeated request does not lay the bar out again.
    if (settings->PlayerShownOnDemand(n) != wanted) {
        settings->SetPlayerShownOnDemand(n, wanted);
        if (Relayout)
            Relayout(ShowRecorder);
    }
}

void cPlayersBarModel::logPlay(qint32 n)
{
    const auto p = player(n);
    const auto& playout = Globals().gPlayoutSystem;
    const auto log = playout ? playout->NewPlayLogReader() : nullptr;
    const auto entry = p ? p->PlayLogEntry() : nullptr;
    if (!log || !entry)
        return;
    // Must come before the test below, because for a hook play it replaces the played length with
    // the hook's. A play without length or cart reference is not logged.
    AudioPlayer_FN::ProcessPlayerItem(entry);
    const auto item = entry->HardDiskItem();
    if (item && entry->PlayedLength() > 0 && !item->ItemReference().isEmpty())
        log->AppendPlay(*entry);
}

void cPlayersBarModel::logListPlay(const IAudioPlayer& p)
{
    const auto& playout = Globals().gPlayoutSystem;
    const auto log = playout ? playout->NewPlayLogReader() : nullptr;
    const auto list = p.ListPlayer();
    const auto entry = list ? list->PlayedEntry() : nullptr;
    if (!log || !entry)
        return;
    // The list's entry is logged without the length and reference test of logPlay, and a play in
    // preview mode is marked as one.
    AudioPlayer_FN::ProcessPlayerItem(entry);
    if (p.PreviewMode())
        entry->SetPlayFlags(entry->PlayFlags() | IPlayLogEntry::plfPreview);
    log->AppendPlay(*entry);
}

void cPlayersBarModel::PlayerEvent(qint32 n, qint32 code, float first, float second, const QString& text)
{
    if (!mPlayers || n < 1 || n > mPlayers->NumberPlayers())
        return;
    const auto p = player(n);
    if (!p)
        return;
    iPlayerLines& lines = PlayerLines::Lines();
    auto sub6 = [&](qint32 action) {
        lines.SetHardwareItem(iPlayerLines::hlcPlayer, action, n, 6, iPlayerLines::AnyParameter,
                              iPlayerLines::AnyParameter, false);
    };
    const bool preview = p->PreviewMode();
    switch (code) {
    case 5:
    case 9:
    case 11:
    case 14:
        // Preview leaves the player's lines alone for these events; the stop event below does not
        // ask about preview, as it only turns lines off.
        if (!preview)
            lineActions(n, code, *p);
        break;
    case 18: {
        logPlay(n);
        if (!p->KeepLines())
            lineActions(n, 18, *p);
        sub6(iPlayerLines::hlaOff);
        const auto settings = mPlayers->AudioSettings();
        // A player shown on demand leaves the bar when it stops, while one that is always shown
        // stays.
        if (settings && settings->PlayerShownOnDemand(n) && !settings->PlayerAlwaysShown(n)) {
            settings->SetPlayerShownOnDemand(n, false);
            if (Relayout)
                Relayout(ShowRecorder);
        }
        break;
    }
    case 31:
    case 32:
    case 61:
        if (!preview) {
            lineActions(n, code, *p);
            pointCommand(*p, code);
        }
        break;
    case 41:
        if (!preview)
            pointCommand(*p, code);
        break;
    case 42:
        // The end of the hook stops the player only when it is set to do so; outside preview the
        // item's hook end command is sent either way.
        if (p->StopAtHookEnd())
            p->Stop(0);
        if (!preview)
            pointCommand(*p, code);
        break;
    case 91:
        p->Stop(0);
        break;
    case 108:
        if (first == 3)
            p->Stop(0);
        break;
    case 151:
        sub6(iPlayerLines::hlaOn);
        showRequest(n, code, *p);
        break;
    case 152:
        sub6(iPlayerLines::hlaOff);
        showRequest(n, code, *p);
        break;
    case 225:
        logListPlay(*p);
        break;
    case 255:
        ReportError("with FluvoStream and the error values were returned as " + QString::number(first) + ","
                        + QString::number(second),
                    0, true);
        if (Globals().gDirectory)
            LogActionToDirectory(2, 255, "FluvoStream Error", text, 0);
        // Comes before the retry, so that a stream is not retried on a player that is still
        // running. Only an error with a first value above 0 is retried.
        if (p->State() != IAudioPlayer::apsIdle)
            p->Stop(0);
        if (first > 0)
            p->RetryStream();
        break;
    default:
        break;
    }
}

void cPlayersBarModel::RecorderEvent(qint32 code, const QString& cart, float length)
{
    iPlayerLines& lines = PlayerLines::Lines();
    auto set = [&](qint32 a2, qint32 a0, qint32 a1) {
        const qint32 subs[] = {2, 0, 1};
        const qint32 actions[] = {a2, a0, a1};
        for (int i = 0; i < 3; ++i)
            lines.SetHardwareItem(iPlayerLines::hlcRecorder, actions[i], 0, subs[i], iPlayerLines::AnyParameter,
                                  iPlayerLines::AnyParameter, false);
    };
    const qint32 on = iPlayerLines::hlaOn, off = iPlayerLines::hlaOff;
    switch (code) {
    case 5:
        set(off, on, off);
        break;
    case 9:
        set(on, off, off);
        break;
    case 11:
        // The recorder gets its place on the bar before RecordingChanged is called, so it is
        // already laid out when the new state is announced.
        if (!ShowRecorder && Relayout)
            Relayout(true);
        if (RecordingChanged)
            RecordingChanged(true);
        AudioPlayer_FN::HandleRecorderEvent(code, cart, length);
        set(off, off, on);
        break;
    case 18: {
        if (RecordingChanged)
            RecordingChanged(false);
        // The scanner lives for this one event.
        const auto mclsPeakFile = peakFileScanner();
        AudioPlayer_FN::HandleRecorderEvent(code, cart, length, mclsPeakFile.get());
        set(off, off, off);
        break;
    }
    case 91:
        AudioPlayer_FN::HandleRecorderEvent(code, cart, length);
        break;
    default:
        break;
    }
}

// Null, which means that no peak file is built, unless both waveform options are on and the record
// kind is other than 1.
std::unique_ptr<platform::IPeakFileScanner> cPlayersBarModel::peakFileScanner()
{
    const auto& audio = Globals().gPlayoutSystemAudio;
    const auto rec = mPlayers ? mPlayers->Recorder() : nullptr;
    if (!audio || !rec || !audio->AudiowallSettings().WaveformOption()
        || !audio->AudiowallSettings().RecordingWaveformOption() || rec->RecordKind() == 1)
        return nullptr;
    auto scanner = std::make_unique<platform::IPeakFileScanner>();
    // The connection may keep this plain pointer because Qt drops a sender's connections when it
    // is destroyed, so the relay cannot run after the scanner has gone.
    auto* raw = scanner.get();
    connect(raw, &platform::IPeakFileScanner::ScanAudioStart, this, [this, raw] { emit ScanAudioStart(raw->ScanFile()); });
    connect(raw, &platform::IPeakFileScanner::ScanAudioProgress, this, &cPlayersBarModel::ScanAudioProgress);
    connect(raw, &platform::IPeakFileScanner::ScanAudioEnd, this, &cPlayersBarModel::ScanAudioEnd);
    return scanner;
}

QString cPlayersBarModel::DroppedCart(const QString& text)
{
    // The first word must match exactly, including case. A text such as "!VMHardDiskItem
    // Reference=1234" goes on to be searched for its reference; any other gives "", which
    // DragOverEffect and Drop treat as no cart.
    if (text.section(' ', 0, 0) != kDragWord)
        return {};
    return GetCommandLineParameter(text, "Reference", "=", false, " ");
}

// Positions without an item add nothing, so a list with only such positions has length 0 and Drop
// does not load it.
double cPlayersBarModel::ListLength(const IHardDiskItemList& list)
{
    double total = 0;
    for (qint32 i = 1; i <= list.Count(); ++i)
        if (const auto item = list.Item(i).Item)
            total += item->Length();
    return total;
}

qint32 cPlayersBarModel::DragOverEffect(const QString& text)
{
    return cGeneralFunctions::Val(DroppedCart(text)) > 0 ? 1 : 0;
}

// Gives 0 when the text, the cart or the player is missing, and 1 once both cart and player are
// found, even if the cart's list turns out empty or cannot be loaded.
qint32 cPlayersBarModel::Drop(qint32 n, const QString& text)
{
    const QString cart = DroppedCart(text);
    if (cart.isEmpty() || !Globals().gPlayoutSystemAudio)
        return 0;
    const auto item = Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3);
    const auto p = player(n);
    if (!item || !p)
        return 0;
    // Both states are read before stopping or cueing, which may change them, and are put back on
    // the player afterwards.
    const bool wasPlaying = p->State() == IAudioPlayer::apsPlaying;
    const bool keepPreview = p->PreviewMode();
    if (item->Length() == 0) {
        // A cart without audio may hold a list: the player takes the list and cues its first item.
        const auto list = Globals().gPlayoutSystemAudio->ItemList(*item);
        // Tested before the stop, so dropping a cart with no audio and no usable list does not
        // interrupt what is playing.
        if (!list || ListLength(*list) == 0)
            return 1;
        p->Stop(0);
        if (!p->ListPlayer() || !p->ListPlayer()->LoadList(*list))
            return 1;
        p->CueItem(nullptr, true);
        if (keepPreview)
            p->SetPreviewMode(true);
        if (wasPlaying)
            p->Play();
        return 1;
    }
    const auto settings = Globals().gAudioSettings;
    p->CueItem(item, settings && settings->CueOption());
    if (keepPreview)
        p->SetPreviewMode(true);
    // A player that was playing goes straight on with the new cart; its detail value then starts
    // again at 0 and its detail text is kept.
    if (wasPlaying && p->Play())
        AudioPlayer_FN::SetPlayerDetails(qint16(n), 0, p->DetailText());
    return 1;
}
