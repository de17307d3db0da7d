/*
 * Starts and stops the program's audio around the one players object kept in Globals().gPlayers.
 * InitialiseAudio creates that object, falling back to a silent engine, hands it the settings,
 * notes each player's level and then applies the configured volume. TerminateAudio stops what is
 * still running, puts the noted levels back and releases the object. A replacement maker has to be
 * set before InitialiseAudio to take effect, and a start-up failure is kept as a note for the
 * caller to fetch.
 */
#include "breakfill/shell/AudioPlayer_FN.h"

#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/FluvoSettings.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>

namespace AudioPlayer_FN {

namespace {
// Indexed by player number, which starts at 1; element 0 is unused.
std::vector<qint16> gPlayerVolumes;
QString gStartupNote;

PlayersMaker& maker()
{
    // A function-local static is constructed on first use, so a maker can be set at any point of
    // program start.
    static PlayersMaker m;
    return m;
}

// The players object, or the silent engine when it cannot be made (or no sound is wanted).
std::shared_ptr<IAudioPlayers> makePlayers(bool soundOutput)
{
    std::shared_ptr<IAudioPlayers> players;
    QString why;
    try {
        // A set maker takes precedence and is not told about soundOutput; only the built-in engine
        // receives it.
        players = maker() ? maker()() : std::make_shared<platform::AudioEngine>(soundOutput);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    } catch (...) {
        why = "an unknown error";
    }
    // A maker that returns null without throwing also falls through to the silent engine, with
    // "none made" as the traced reason.
    if (players)
        return players;
    DebugTrace("InitialiseAudio: the players could not be created (" + (why.isEmpty() ? QString("none made") : why)
               + "), using the silent engine");
    gStartupNote = "The audio players could not be started; they are running silently.";
    return std::make_shared<platform::AudioEngine>(false);
}
} // namespace

QString CartNotPlayedText(const QString& cart, const QString& title, const QString& why)
{
    const QString named = "Cart " + cart.trimmed() + " ('" + title.trimmed() + "')";
    // An empty reason means the cart has no audio at all, while a filled one means its audio could
    // not be read.
    if (why.isEmpty())
        return named + " holds no audio, so it cannot be played.";
    return named + " cannot be played: its audio could not be read (" + why + ").";
}

void SayCartNotPlayed(const QString& cart, const QString& title, const QString& why)
{
    const QString text = CartNotPlayedText(cart, title, why);
    DebugTrace(text, dbmNormal);
    platform::Ui().MsgBox(text, platform::vbExclamation, cGeneralFunctions::AppTitle());
}

void SetPlayersMaker(PlayersMaker m)
{
    maker() = std::move(m);
}

QString StartupNote()
{
    return gStartupNote;
}

const std::vector<qint16>& PlayerVolumes()
{
    return gPlayerVolumes;
}

bool InitialiseAudio(qint16 ListPlayers, bool SoundOutput)
{
    ProgramGlobals& g = Globals();
    DebugTrace("Start InitialiseAudio", dbmNormal, vmIndent);
    DebugTrace("Creating FluvoSettings Object");
    const qint32 level = cGeneralFunctions::DebugMode();
    DebugTrace("Setting FluvoSettings DebugMode to " + QString::number(level));
    FluvoSettings::SetDebugMode(level);

    DebugTrace("Creating Main 'Players' Object");
    // Cleared before makePlayers, which may write a new note; a later successful start thus drops
    // the old one.
    gStartupNote.clear();
    std::shared_ptr<IAudioPlayers> players = makePlayers(SoundOutput);
    g.gPlayers = players;
    // A Play the user asked for that no player took says why on the screen.
    QObject::connect(players.get(), &IAudioPlayers::CartNotPlayed, players.get(), &SayCartNotPlayed);
    DebugTrace("Setting AutoInitListPlayers to True");
    // Zero or a negative number leaves the object's own setting untouched.
    if (ListPlayers > 0)
        players->SetAutoInitListPlayers(ListPlayers);
    DebugTrace("Setting in Audio Settings Object");
    players->SetAudioSettings(g.gAudioSettings ? g.gAudioSettings : std::make_shared<IAudioSettings>());

    const qint32 count = players->NumberPlayers();
    DebugTrace("Total number players " + QString::number(count));
    // One element more than the players, so the player number indexes directly: 4 players give 5
    // elements, and none still gives 2.
    gPlayerVolumes.assign(size_t(std::max<qint32>(1, count)) + 1, 0);
    for (qint32 i = 1; i <= count; ++i) {
        DebugTrace("Initialise player " + QString::number(i));
        // Levels must be read before the volume loop below, otherwise TerminateAudio would restore
        // the program's own volume instead of the earlier one.
        if (auto player = players->Player(i))
            gPlayerVolumes[size_t(i)] = player->Level();
    }
    players->Recorder();
    players->CompleteInitialisation();

    const qint16 volume = g.gAudioSettings ? g.gAudioSettings->PlayerVolume() : qint16(100);
    // The count is asked for again because it may have changed during CompleteInitialisation;
    // players added there get the volume too.
    for (qint32 i = 1; i <= players->NumberPlayers(); ++i) {
        if (auto player = players->Player(i)) {
            DebugTrace("Set player volume " + QString::number(i) + " to " + QString::number(volume));
            player->SetVolume(volume);
        }
    }
    DebugTrace("Finish InitialiseAudio", dbmNormal, vmOutdent);
    return true;
}

bool TerminateAudio()
{
    ProgramGlobals& g = Globals();
    DebugTrace("Start AudioPlayer_FN:TerminateAudio", dbmMax, vmIndent);
    // Without players there is nothing to undo, so calling this before InitialiseAudio or a second
    // time succeeds at once.
    if (!g.gPlayers) {
        DebugTrace("Finish AudioPlayer_FN:TerminateAudio", dbmMax, vmOutdent);
        return true;
    }
    std::shared_ptr<IAudioPlayers> players = g.gPlayers;
    const qint32 count = players->NumberPlayers();
    for (qint32 i = 1; i <= count; ++i) {
        auto player = players->Player(i);
        if (!player)
            continue;
        if (player->State() != IAudioPlayer::apsIdle)
            player->Stop(0);
        // Players counted after start-up have no level of their own to go back to.
        if (size_t(i) < gPlayerVolumes.size())
            player->SetVolume(gPlayerVolumes[size_t(i)]);
    }
    // A recording still in progress is ended with the keep option.
    if (auto recorder = players->Recorder(); recorder && recorder->State() != IAudioRecorder::arsIdle)
        recorder->Stop(IAudioRecorder::arsStopKeep);
    players->Close();
    // The local reference goes first so that it does not prolong the object's life past the reset
    // below. Events still queued are handled while the global pointer is set, and only then is
    // that released.
    players.reset();
    QCoreApplication::processEvents();
    g.gPlayers.reset();
    DebugTrace("Finish AudioPlayer_FN:TerminateAudio", dbmMax, vmOutdent);
    return true;
}

} // namespace AudioPlayer_FN
