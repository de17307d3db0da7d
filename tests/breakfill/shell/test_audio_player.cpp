/*
 * Checks that InitialiseAudio sets up the players from the settings held in Globals, and that
 * TerminateAudio undoes this and lets them go. Each test starts with a Traced object, which gives
 * it a data folder, clean globals and tracing to a file. The settings must be put into Globals
 * before InitialiseAudio is called. Results are read from the players and from the trace lines.
 */
#include "services/Globals.h"
#include "services/modDebug.h"
#include "breakfill/shell/AudioPlayer_FN.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Traced {
    bftest::TempDataRoot root;
    Traced()
    {
        qputenv("BREAKFILL_AUDIO_OUTPUT", "none");
        cGeneralFunctions::SetApp("CorvaneBreakfill4", root.Path(), "Breakfill");
        cGeneralFunctions::SetDebugPath(root.File("Logs/"));
        cGeneralFunctions::SetDebugMode(10);
        modDebug::ResetTraceState();
        ResetGlobals();
    }
    ~Traced()
    {
        // Audio is stopped while Globals still holds the players. The data folder is a member, so
        // it outlives this body and the last trace lines still have somewhere to go.
        TerminateAudio();
        ResetGlobals();
        cGeneralFunctions::SetDebugMode(0);
        cGeneralFunctions::SetDebugPath({});
    }
    QStringList Lines() const
    {
        // The file is read anew on each call, so lines written since the last call are included.
        // If it cannot be opened, the result is an empty list.
        QFile f(modDebug::TraceFileName());
        f.open(QIODevice::ReadOnly);
        QStringList out;
        for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            out << l.trimmed();
        return out;
    }
    bool HasLine(const QString& text) const
    {
        // Only the end of a line is compared, so whatever the trace writes before the text does
        // not matter.
        for (const QString& l : Lines())
            if (l.endsWith(text))
                return true;
        return false;
    }
};

} // namespace

TEST(AudioPlayer, StartSetsEveryPlayersVolumeFromTheSettingsAndTracesEachStep)
{
    Traced t;
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(4);
    settings->SetPlayerVolume(80);
    Globals().gAudioSettings = settings;
    ASSERT_TRUE(InitialiseAudio(-1));
    ASSERT_TRUE(Globals().gPlayers);
    EXPECT_EQ(Globals().gPlayers->AutoInitListPlayers(), 0) << "-1 leaves the list players alone";
    EXPECT_TRUE(t.HasLine("Total number players 4"));
    EXPECT_TRUE(t.HasLine("Setting AutoInitListPlayers to True"));
    // Players are numbered from 1, so the loop runs from 1 to 4 and not from 0.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(t.HasLine("Initialise player " + QString::number(i)));
        EXPECT_TRUE(t.HasLine("Set player volume " + QString::number(i) + " to 80"));
        EXPECT_EQ(Globals().gPlayers->Player(i)->Volume(), 80);
    }
    // Four players give five entries, as index 0 is not a player. The entries keep the level from
    // before the change, 100, and not the 80 that was set.
    EXPECT_EQ(AudioPlayer_FN::PlayerVolumes().size(), 5u);
    EXPECT_EQ(AudioPlayer_FN::PlayerVolumes()[1], 100) << "the level found at start";
}

TEST(AudioPlayer, StopRestoresTheLevelsStopsTheRecordingAndReleasesThePlayers)
{
    Traced t;
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(2);
    settings->SetPlayerVolume(30);
    Globals().gAudioSettings = settings;
    ASSERT_TRUE(InitialiseAudio(3));
    // This copy keeps the players alive after TerminateAudio clears the global, so that their
    // state can still be checked.
    std::shared_ptr<IAudioPlayers> players = Globals().gPlayers;
    EXPECT_EQ(players->AutoInitListPlayers(), 3);
    auto recorder = players->Recorder();
    ASSERT_TRUE(recorder->StartRecording(t.root.File("quick.wav")));
    EXPECT_TRUE(TerminateAudio());
    EXPECT_FALSE(Globals().gPlayers);
    EXPECT_EQ(recorder->State(), IAudioRecorder::arsIdle);
    EXPECT_TRUE(QFile::exists(t.root.File("quick.wav"))) << "stopped with the keeping stop value";
    // The volume was 30 while running, so 100 shows that the saved level was put back.
    EXPECT_EQ(players->Player(1)->Volume(), 100);
    EXPECT_EQ(players->Player(2)->Volume(), 100);
    EXPECT_FALSE(players->IsOpen());
}

TEST(AudioPlayer, NoPlayersAndNoStartAreHandled)
{
    Traced t;
    // With no players there is nothing to restore, yet the call still succeeds and traces both its
    // start and its finish.
    EXPECT_TRUE(TerminateAudio()) << "never started";
    EXPECT_TRUE(t.HasLine("Start AudioPlayer_FN:TerminateAudio"));
    EXPECT_TRUE(t.HasLine("Finish AudioPlayer_FN:TerminateAudio"));
    auto settings = std::make_shared<IAudioSettings>();
    settings->SetNumberPlayers(0);
    Globals().gAudioSettings = settings;
    ASSERT_TRUE(InitialiseAudio(-1));
    // One more than the player count would give 1 here, but the size does not drop below 2, so
    // index 1 exists even with no players.
    EXPECT_EQ(AudioPlayer_FN::PlayerVolumes().size(), 2u) << "sized 0 to 1 even without players";
    EXPECT_TRUE(TerminateAudio());
}
