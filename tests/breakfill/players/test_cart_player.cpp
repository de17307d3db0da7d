/*
 * Drives the cart players through cue, play, pause, fade and stop on the fixture's clock, which a
 * test moves with Advance, so positions and event times can be checked to the millisecond. A test
 * starts from a PlayersFixture, takes an item from Globals().gPlayoutSystemAudio and hands it to a
 * player of f.engine. Where the play log matters, a players bar or its model is attached to the
 * same engine before the cart is cued, and the log is read back through f.playout after the play
 * has ended. Globals() is shared state, so tests that put a database, players or debug settings
 * there put them back before they finish. The last test sends one cart down different ways of
 * ending a play and compares the logged length.
 */
#include "breakfill/players/cPlayersBarModel.h"
#include "breakfill/players/frmPlayers.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "breakfill/shell/AudioPlayer_FN.h"
#include "platform/playout/IPlayLogReader.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/stationdb/StationDatabaseList.h"
#include "platform/stationdb/StationSettingNames.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"
#include "tests/support/PlayLogLines.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// The events of a player as "code@position" with the clock's milliseconds since 10:00.
struct EventRecorder {
    QStringList events;
    EventRecorder(IAudioPlayers& players, const platform::FixedClock& clock)
    {
        // The lambda keeps this recorder's address and a reference to the clock, so a recorder
        // must stay where it was built: a copy would not be the one that receives the events.
        QObject::connect(&players, &IAudioPlayers::PlayerEvent, &players,
                         [this, &clock](qint32 n, qint32 code, float first, float, const QString&) {
                             // The base must match the moment the fixture's clock starts from; the
                             // first expected event has t=0 because it does.
                             const qint64 ms = QDateTime(QDate(2026, 12, 26), QTime(10, 0)).msecsTo(clock.Now());
                             events << QString("%1:%2@%3s t=%4").arg(n).arg(code).arg(double(first), 0, 'f', 2).arg(ms);
                         });
    }
};

} // namespace

TEST(CartPlayer, CuePlayPauseFadeAndStopFollowTheOneClockInOrder)
{
    PlayersFixture f;
    f.AddCart("1200", "Station jingle", 10.0);
    auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3);
    // The extro mark sits at 8.0 s, the same position the play has reached when the fade below is
    // started.
    item->SetExtro(1, 8.0f);
    EventRecorder rec(*f.engine, *f.clock);
    auto p = f.engine->Player(2);

    ASSERT_TRUE(p->CueItem(item));
    EXPECT_EQ(p->State(), IAudioPlayer::apsCued);
    ASSERT_TRUE(p->Play());
    f.Advance(2000);
    EXPECT_NEAR(p->Position(), 2.0, 1e-6);
    ASSERT_TRUE(p->Pause());
    // These five seconds pass on the clock but not in the cart, which is why the next play event
    // reads 2.00s at t=7000.
    f.Advance(5000);
    EXPECT_NEAR(p->Position(), 2.0, 1e-6) << "a paused player stands still";
    ASSERT_TRUE(p->Play());
    f.Advance(6000);
    EXPECT_NEAR(p->Position(), 8.0, 1e-6);
    // The fade starts at the present position, 8.0 s, and lasts one second, so it has to end at
    // 9.0 s.
    ASSERT_TRUE(p->FadeOut(float(p->Position()), 1.0f, 3));
    EXPECT_TRUE(p->Fading());
    f.Advance(500);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "half way through the fade";
    // Now 1100 ms after the fade began, 100 ms past its end. The stop is noticed at this step, yet
    // its event carries 9.00s, the end of the fade, and not 9.10s.
    f.Advance(600);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "the fade ends in a stop";
    EXPECT_FALSE(p->Fading());
    // The times add up from the advances: 2000, then 5000 paused gives 7000, then 6000 gives
    // 13000, then 500 and 600 give 14100.
    EXPECT_EQ(rec.events, (QStringList{"2:11@0.00s t=0", "2:5@0.00s t=0", "2:9@2.00s t=2000", "2:5@2.00s t=7000",
                                       "2:61@8.00s t=13000", "2:18@9.00s t=14100"}));
    ASSERT_TRUE(p->PlayLogEntry());
    // 2 s before the pause, 6 s after it and 1 s of fade make 9 s; the paused time is not counted.
    EXPECT_NEAR(p->PlayLogEntry()->PlayedLength(), 9.0, 1e-4);
}

TEST(CartPlayer, AFadeOfZeroStopsAtOnce)
{
    PlayersFixture f;
    f.AddCart("1201", "Bed", 30.0);
    auto p = f.engine->Player(1);
    ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1201", 3)));
    ASSERT_TRUE(p->Play());
    f.Advance(3000);
    // A negative duration has to act like zero. The first pass fades from 3 s, the second from the
    // very start, as the clock is not moved after the new cue.
    for (float duration : {0.0f, -1.0f}) {
        EXPECT_TRUE(p->FadeOut(float(p->Position()), duration, 3));
        EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << duration;
        EXPECT_FALSE(p->Fading());
        // The fade has emptied the player, so the cart is cued and started again to give the next
        // pass something to stop.
        ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1201", 3)));
        ASSERT_TRUE(p->Play());
    }
}

TEST(CartPlayer, AFinishedPlayIsWrittenToThePlayLogAndReadBack)
{
    PlayersFixture f;
    f.AddCart("1300", "Advert for the bakery", 4.0);
    cPlayersBarModel bar(f.engine);
    // Connected before the cue, so the model hears of the whole play from its beginning.
    QObject::connect(f.engine.get(), &IAudioPlayers::PlayerEvent, &bar, &cPlayersBarModel::PlayerEvent);
    auto p = f.engine->Player(3);
    ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1300", 3)));
    // A second between cue and play keeps the two moments apart, so the logged time shows which of
    // them was taken.
    f.Advance(1000);
    ASSERT_TRUE(p->Play());
    // Half a second more than the 4 s cart lasts; the logged length must still be 4.0.
    f.Advance(4500);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "played to its end";

    // A cued cart that never played leaves nothing in the log.
    ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1300", 3)));
    p->Stop(0);

    const auto reader = f.playout->NewPlayLogReader();
    std::vector<IPlayLogEntryPtr> plays;
    const qint32 day = cTimeFunctions::DayFromDate(QDate(2026, 12, 26));
    // The range runs from second 0 to second 86399 of the day. A result of 1 also shows that the
    // cue stopped without a play added no entry.
    ASSERT_EQ(reader->Entries(cTimeFunctions::MakeDateTime(day, 0), cTimeFunctions::MakeDateTime(day, 86399), "IncludePreview=1",
                              plays),
              1);
    const IPlayLogEntry& play = *plays.front();
    EXPECT_EQ(play.CartReference(), "1300");
    EXPECT_EQ(play.PlayerNumber(), 3);
    // Seconds since midnight: ten hours are 36000, plus the one second waited after the cue, gives
    // 36001.
    EXPECT_NEAR(play.PlayTime(), 10 * 3600 + 1, 0.01) << "when it started, by the clock";
    EXPECT_NEAR(play.PlayedLength(), 4.0, 0.01);
    EXPECT_EQ(play.Login(), "presenter");
    EXPECT_EQ(play.HardwareLines().size(), 38) << "no line on";
}

TEST(CartPlayer, APlayIsLoggedWithTheOpenStationDatabasesNameAndItsMarks)
{
    struct Case {
        const char* name;
        const char* mode;  // the database's "PlayLog.Mode"; nullptr: left unset
        const char* count; // its "PlayLog.Count"
        bool database;
        const char* logged;
        // Compared after masking with 0x19, so bits outside 0x10, 0x08 and 0x01 do not affect the
        // result.
        qint32 flags;
    };
    // With mode 14 a count of 3 gives 0x19, while a count of 0 loses the 0x10 bit and leaves 0x09.
    // A new database, with neither setting written, must behave like mode 14 with a count.
    for (const Case& c : {Case{"no station database", nullptr, nullptr, false, "", 0},
                          Case{"a station database as created", nullptr, nullptr, true, "Corvane4", 0x19},
                          Case{"mode 14 with a count", "14", "3", true, "Corvane4", 0x19},
                          Case{"mode 14 without a count", "14", "0", true, "Corvane4", 0x9},
                          Case{"a mode without bit 2", "1", nullptr, true, "Corvane4", 0}}) {
        // A fresh fixture for each row, so the single entry expected below can only come from that
        // row's play.
        PlayersFixture f;
        f.AddCart("1300", "Advert for the bakery", 2.0);
        if (c.database) {
            const QString folder = f.playout->DataPath(IPlayoutSystem::pdpStationDatabases);
            platform::StationDatabaseLocator locator;
            ASSERT_EQ(locator.CreateDatabase("Corvane4", "Test", IStationDatabaseLocator::KindStation, folder, {}), 0);
            auto db = f.playout->NewStationDatabase();
            ASSERT_EQ(db->Open(folder, {}, "Corvane4"), 0) << db->LastError().toStdString();
            // A null mode or count leaves the setting as CreateDatabase made it, which is what the
            // "as created" row depends on.
            if (c.mode) {
                ASSERT_TRUE(db->SetSettingsItem(platform::StationSettingNames::PlayLogMode, c.mode));
            }
            if (c.count) {
                ASSERT_TRUE(db->SetSettingsItem(platform::StationSettingNames::PlayLogCount, c.count));
            }
            // Set before the cart is cued and played, since the entry has to carry this database's
            // name and the flags that follow from its settings.
            Globals().gStationDatabase = db;
        }
        cPlayersBarModel bar(f.engine);
        QObject::connect(f.engine.get(), &IAudioPlayers::PlayerEvent, &bar, &cPlayersBarModel::PlayerEvent);
        auto p = f.engine->Player(1);
        ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1300", 3)));
        ASSERT_TRUE(p->Play());
        f.Advance(2500);
        ASSERT_EQ(p->State(), IAudioPlayer::apsIdle) << c.name;
        std::vector<IPlayLogEntryPtr> plays;
        const qint32 day = cTimeFunctions::DayFromDate(QDate(2026, 12, 26));
        ASSERT_EQ(f.playout->NewPlayLogReader()->Entries(cTimeFunctions::MakeDateTime(day, 0),
                                                         cTimeFunctions::MakeDateTime(day, 86399), "IncludePreview=1",
                                                         plays),
                  1)
            << c.name;
        EXPECT_EQ(plays.front()->OnAirReference(), c.logged) << c.name;
        EXPECT_EQ(plays.front()->PlayFlags() & 0x19, c.flags) << c.name;
        // The database is held by a global and not by the fixture, so it is closed and released
        // here, while the fixture its folder came from still exists.
        if (Globals().gStationDatabase)
            Globals().gStationDatabase->Close();
        Globals().gStationDatabase.reset();
    }
}

TEST(CartPlayer, PlayersThatCannotBeMadeFallBackToTheSilentEngineWithATraceLineAndANote)
{
    PlayersFixture f;
    // Drops the fixture's players, so that the ones found after InitialiseAudio are those it made
    // itself.
    Globals().gPlayers.reset();
    cGeneralFunctions::SetApp("CorvaneBreakfill4", f.root.File("Program"), "Breakfill");
    // The trace goes to the fixture's own folder, and the trace state is reset after mode and path
    // are set, before the first line is expected.
    cGeneralFunctions::SetDebugMode(10);
    cGeneralFunctions::SetDebugPath(f.root.File("Logs/"));
    modDebug::ResetTraceState();
    struct Case {
        const char* name;
        AudioPlayer_FN::PlayersMaker maker;
    };
    // The two ways a maker can fail: an exception, whose text must appear in the trace, and a null
    // pointer, traced as "none made".
    for (const Case& c : {Case{"throws", [] () -> std::shared_ptr<IAudioPlayers> { throw std::runtime_error("no sound card"); }},
                          Case{"gives nothing", [] { return std::shared_ptr<IAudioPlayers>(); }}}) {
        AudioPlayer_FN::SetPlayersMaker(c.maker);
        // A failed maker still counts as a successful start, because the silent engine with its
        // four players takes over.
        ASSERT_TRUE(InitialiseAudio(-1)) << c.name;
        ASSERT_TRUE(Globals().gPlayers) << c.name;
        EXPECT_FALSE(Globals().gPlayers->HasOutputDevice());
        EXPECT_EQ(Globals().gPlayers->NumberPlayers(), 4);
        EXPECT_FALSE(AudioPlayer_FN::StartupNote().isEmpty()) << c.name;
        TerminateAudio();
    }
    // Read once after both rows, as both lines are expected in the same trace file.
    QFile trace(modDebug::TraceFileName());
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(trace.readAll());
    EXPECT_TRUE(text.contains("the players could not be created (no sound card), using the silent engine"));
    EXPECT_TRUE(text.contains("the players could not be created (none made), using the silent engine"));

    // With no maker set, the start is a normal one. The note left by the failed start before it
    // must be gone.
    AudioPlayer_FN::SetPlayersMaker(nullptr);
    ASSERT_TRUE(InitialiseAudio(-1));
    EXPECT_TRUE(AudioPlayer_FN::StartupNote().isEmpty()) << "a normal start has no note";
    TerminateAudio();
    cGeneralFunctions::SetDebugMode(0);
    cGeneralFunctions::SetDebugPath(QString());
    modDebug::ResetTraceState();
}

// Every road that ends a play writes one line with the length actually played: a 6 s cart
// played for 3.5 s (or to its end), then ended, its day's play-log file read back.
TEST(CartPlayer, EveryRoadThatEndsAPlayLogsOneLineWithTheLengthPlayed)
{
    // What a road may act on. A road that deletes the bar must set the pointer to null, since the
    // loop deletes it again at the end.
    struct Bar {
        PlayersFixture& f;
        frmPlayers* bar;
    };
    struct Case {
        const char* road;
        std::function<void(Bar&)> end;
        // Seconds expected in the log. Each row starts from 3.5 s played: the one-second fade
        // gives 4.5, and letting 3 s more pass gives 6.0, not 6.5, because the cart ends first.
        double played;
    };
    const Case cases[] = {
        {"the player's stop", [](Bar& b) { b.f.engine->Player(1)->Stop(0); }, 3.5},
        {"F1, player 1's hot key",
         [](Bar& b) {
             bool passOn = true;
             // 112 is the key code of F1; player 1 is playing, so the key stops it.
             b.f.engine->CheckKeyCommand(112, 0, nullptr, passOn);
         },
         3.5},
        {"a fade of one second",
         [](Bar& b) {
             auto p = b.f.engine->Player(1);
             p->FadeOut(float(p->Position()), 1.0f, 3);
             b.f.Advance(1500);
         },
         4.5},
        {"its own end", [](Bar& b) { b.f.Advance(3000); }, 6.0},
        {"a new cart dropped in its place",
         [](Bar& b) { ASSERT_EQ(b.bar->Model().Drop(1, "!VMHardDiskItem Reference=1401"), 1); }, 3.5},
        {"the players object closed", [](Bar& b) { b.f.engine->Close(); }, 3.5},
        {"the players bar closed",
         [](Bar& b) {
             delete b.bar;
             b.bar = nullptr;
         },
         3.5},
        {"the players bar closed, then the audio ended",
         [](Bar& b) {
             delete b.bar;
             b.bar = nullptr;
             TerminateAudio();
         },
         3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        PlayersFixture f;
        f.AddCart("1400", "Six second advert", 6.0);
        f.AddCart("1401", "Another advert", 6.0);
        f.engine->CompleteInitialisation();
        // A plain pointer and not a local object, because some roads have to delete the bar before
        // the fixture goes.
        Bar b{f, new frmPlayers(f.engine)};
        auto p = f.engine->Player(1);
        ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1400", 3)));
        ASSERT_TRUE(p->Play());
        f.Advance(3500);
        c.end(b);
        const auto plays =
            bftest::PlayLogLines(*f.playout->NewPlayLogReader(), cTimeFunctions::DayFromDate(QDate(2026, 12, 26)));
        ASSERT_EQ(plays.size(), 1);
        const QStringList& fields = plays.front();
        // Field 2 holds the cart and field 3 the length, so a shorter line must fail here before
        // it is indexed.
        ASSERT_GE(fields.size(), 4);
        EXPECT_EQ(fields[2], "1400");
        EXPECT_NEAR(fields[3].toDouble(), c.played, 0.01);
        delete b.bar;
    }
}
