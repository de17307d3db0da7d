/*
 * Runs the hot key table and the audio engine on a silent sink and a clock that moves when the
 * test advances it, so states and positions can be compared exactly. The table tests parse key
 * names and commands and put a profile's entries over the defaults. The engine tests send a key
 * code with a shift mask through CheckKeyCommand, note which player commands the engine asks leave
 * for, and then read the state of the player or recorder. The last two tests start from stored
 * profiles: entries must be in the store before LoadProfile, and the engine then answers through
 * IsHotKey.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/HotKeyTable.h"
#include "platform/audio/PcmWave.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/registry/SettingsStore.h"
#include "tests/support/StillClock.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Function key codes run on without a gap, so F1 + 1 is F2 and F5 + 1 is F6 in the tests below.
constexpr qint16 F1 = 112, F5 = 116, F9 = 120, F11 = 122, F12 = 123;
constexpr qint16 kShift = HotKeyTable::ksShift, kCtrl = HotKeyTable::ksCtrl;

// Writes a real wave file and returns an item that names it, so the path must lie in a folder that
// already exists.
std::shared_ptr<IHardDiskItem> Cart(const QString& path, const QString& reference, double seconds)
{
    platform::PcmWave w;
    w.SampleRate = 8000;
    w.Channels = 1;
    // The byte count is frames times two for 16-bit mono: 5 seconds give 40000 frames and 80000
    // bytes.
    w.Samples = QByteArray(int(seconds * 8000) * 2, '\x10');
    EXPECT_TRUE(w.Write(path));
    auto item = std::make_shared<IHardDiskItem>();
    item->SetItemReference(reference);
    item->SetAudioFileName(path);
    item->SetLength(float(seconds));
    return item;
}

// Four players on the silent sink, every command asked of CheckPlayerKeyCommand written down.
struct Engine {
    // The data root and the still clock are declared ahead of the engine, so they are built before
    // it and destroyed after it. Keep that order when adding members.
    bftest::TempDataRoot root;
    bftest::StillClock still;
    std::shared_ptr<IAudioSettings> settings = std::make_shared<IAudioSettings>();
    platform::AudioEngine engine{false};
    // Each entry is "player:command", so "1:5" is command 5 asked for player 1.
    QStringList asked;
    // Read when the signal arrives, not when it is connected, so a test may set it at any time
    // before the key.
    bool refuse = false;
    std::shared_ptr<IHardDiskItem> song, jingle;
    Engine()
    {
        settings->SetNumberPlayers(4);
        engine.SetAudioSettings(settings);
        song = Cart(root.File("song.wav"), "1200", 20);
        jingle = Cart(root.File("jingle.wav"), "1300", 5);
        // Sender and context are the same object, so on this thread the slot runs directly and its
        // write to allow is there when the emit returns. A queued call would answer too late.
        QObject::connect(&engine, &IAudioPlayers::CheckPlayerKeyCommand, &engine,
                         [this](qint32 player, qint32 command, bool& allow) {
                             asked << QString("%1:%2").arg(player).arg(command);
                             if (refuse)
                                 allow = false;
                         });
    }
    // Gives back passOn: false means the engine took the key, true that it left it for others. It
    // starts as false, so a key that is not taken shows only if the engine sets it.
    bool Key(qint16 code, qint16 shift, std::shared_ptr<IHardDiskItem> item = nullptr)
    {
        bool passOn = false;
        engine.CheckKeyCommand(code, shift, std::move(item), passOn);
        return passOn;
    }
    std::shared_ptr<IAudioPlayer> P(qint32 n) { return engine.Player(n); }
    // Readies the recorder for cart 1400 into take.wav, 8 kHz mono.
    bool Arm()
    {
        auto item = std::make_shared<IHardDiskItem>();
        item->SetItemReference("1400");
        item->SetAudioFileName(root.File("take.wav"));
        IAudioFormat format;
        format.SetSampleRate(8000);
        format.SetChannels(1);
        return engine.Recorder()->ArmRecorder(item, format, 0, 0, QString());
    }
};

} // namespace

// Parses each name and writes the result back in its standard form. The modifiers add up as bits,
// Shift 1, Ctrl 2 and Alt 4, so "Alt+Ctrl+P" gives mask 6 and comes back as "Ctrl+Alt+P", whatever
// order was typed.
TEST(HotKeyTable, KeyNamesReadAndWriteBack)
{
    struct Case {
        const char* name;
        bool ok;
        qint16 code, shift;
        const char* written;
    };
    // The refused names sit just outside the ranges: F24 is 112 + 23 = 135 and the last function
    // key, while F0 and F25 are none. NumPad10 must not be read as a code past the ten digits, and
    // a modifier may neither repeat nor stand alone.
    const Case cases[] = {
        {"F1", true, 112, 0, "F1"},
        {"shift+f1", true, 112, 1, "Shift+F1"},
        {"Alt+Ctrl+P", true, 80, 6, "Ctrl+Alt+P"},
        {" Ctrl + 7 ", true, 55, 2, "Ctrl+7"},
        {"NumPad5", true, 101, 0, "NumPad5"},
        {"Esc", true, 27, 0, "Escape"},
        {"Shift+Enter", true, 13, 1, "Shift+Enter"},
        {"F24", true, 135, 0, "F24"},
        {"F25", false, 0, 0, ""},
        {"F0", false, 0, 0, ""},
        {"Shift+Shift+F1", false, 0, 0, ""},
        {"Hyper+F1", false, 0, 0, ""},
        {"Ctrl+", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"NumPad10", false, 0, 0, ""},
        {"é", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // No row expects -1, so an accepted name that leaves either value unwritten fails the
        // comparisons below.
        qint16 code = -1, shift = -1;
        ASSERT_EQ(HotKeyTable::ParseKey(QString::fromUtf8(c.name), code, shift), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(code, -1) << c.name << ": nothing written for a name that is no key";
            continue;
        }
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
        EXPECT_EQ(HotKeyTable::KeyName(code, shift), QString(c.written)) << c.name;
    }
}

TEST(HotKeyTable, CommandsReadWithoutRegardToCase)
{
    struct Case {
        const char* text;
        bool ok;
        HotKeyTable::tyCommand command;
    };
    // PlayStop and CuePause need a player number from 1 up, while PlayCart refuses one. Extra
    // blanks around and between the words do no harm.
    const Case cases[] = {
        {"PlayStop 2", true, {HotKeyTable::hkcPlayStop, 2}},
        {"  cuepause   8 ", true, {HotKeyTable::hkcCuePause, 8}},
        {"PLAYCART", true, {HotKeyTable::hkcPlayCart, 0}},
        {"Record", true, {HotKeyTable::hkcRecord, 0}},
        {"stoprecording", true, {HotKeyTable::hkcStopRecording, 0}},
        {"None", true, {HotKeyTable::hkcNone, 0}},
        {"PlayStop", false, {}},
        {"PlayStop 0", false, {}},
        {"PlayStop two", false, {}},
        {"PlayCart 1", false, {}},
        {"Jump 1", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // No row expects Record with player 99, so a parse that reports success without writing
        // its result is caught.
        HotKeyTable::tyCommand got{HotKeyTable::hkcRecord, 99};
        ASSERT_EQ(HotKeyTable::ParseCommand(c.text, got), c.ok) << c.text;
        if (c.ok) {
            EXPECT_TRUE(got == c.command) << c.text;
            if (c.command.Command != HotKeyTable::hkcNone) {
                HotKeyTable::tyCommand again;
                // Reading the written text back checks that both directions agree without fixing
                // the exact spelling here.
                ASSERT_TRUE(HotKeyTable::ParseCommand(HotKeyTable::CommandText(got), again)) << c.text;
                EXPECT_TRUE(again == got) << c.text;
            }
        }
    }
}

TEST(HotKeyTable, TheProfilesEntriesGoOverTheDefaults)
{
    const QMap<QString, QString> defaults = HotKeyTable::Defaults().Entries();
    // Nineteen fits eight play keys, the same eight with Shift, and F9, F11 and F12.
    EXPECT_EQ(defaults.size(), 19);
    EXPECT_EQ(defaults.value("F1"), "PlayStop 1");
    EXPECT_EQ(defaults.value("F8"), "PlayStop 8");
    EXPECT_EQ(defaults.value("Shift+F3"), "CuePause 3");
    EXPECT_EQ(defaults.value("F9"), "PlayCart");
    EXPECT_EQ(defaults.value("F11"), "Record");
    EXPECT_EQ(defaults.value("F12"), "StopRecording");
    EXPECT_FALSE(defaults.contains("F10"));

    QStringList problems;
    // Three of these entries can be read and two cannot: "Bogus" is no key and "Jump" no command.
    // The lower-case "f5" must replace the default for F5 and not stand beside it.
    const HotKeyTable t = HotKeyTable::WithEntries(
        {{"F1", "None"}, {"f5", "CuePause 2"}, {"Ctrl+P", "playcart"}, {"Bogus", "PlayCart"}, {"F6", "Jump"}}, &problems);
    EXPECT_FALSE(t.Find(F1, 0)) << "None takes a default away";
    // Asserted and not just expected, because the next line dereferences the result.
    ASSERT_TRUE(t.Find(F5, 0));
    EXPECT_TRUE(*t.Find(F5, 0) == (HotKeyTable::tyCommand{HotKeyTable::hkcCuePause, 2}));
    // The character 'P' has the value 80, the same as the key code of the letter.
    ASSERT_TRUE(t.Find('P', kCtrl));
    EXPECT_EQ(t.Find('P', kCtrl)->Command, HotKeyTable::hkcPlayCart);
    ASSERT_TRUE(t.Find(F5 + 1, 0)) << "an entry that cannot be read leaves the default";
    EXPECT_EQ(t.Find(F5 + 1, 0)->Player, 6);
    // One problem for the bad key name and one for the bad command. The "None" entry is valid and
    // not counted.
    EXPECT_EQ(problems.size(), 2);
    // The shift mask must match exactly, so an entry for Ctrl+P does not claim P alone.
    EXPECT_FALSE(t.Find('P', 0));
}

// Each row brings an engine into a state, sends one key, and then compares three things: whether
// the key was passed on, which commands were asked for, and what state the player ended in.
TEST(HotKeys, EachKeyDrivesItsPlayerAfterAskingAndOtherKeysPassOn)
{
    struct Case {
        const char* name;
        std::function<void(Engine&)> before;
        qint16 code, shift;
        bool withCart;
        bool passOn;
        QStringList asked;
        std::function<void(Engine&)> check;
    };
    // The command asked for depends on the player's state at the time of the key. F1 asks 5 of a
    // player that holds an item but is not playing, and 18 of one that plays; Shift+F2 asks 9 of a
    // playing player and 11 of a paused one. An empty player leads to no question at all.
    const Case cases[] = {
        {"F1 plays what player 1 holds", [](Engine& e) { e.P(1)->CueItem(e.song); }, F1, 0, false, false, {"1:5"},
         [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsPlaying); }},
        {"F1 stops player 1 while it plays",
         [](Engine& e) {
             e.P(1)->CueItem(e.song);
             e.P(1)->Play();
         },
         F1, 0, false, false, {"1:18"}, [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsIdle); }},
        {"F1 plays a stopped player's item again from its start",
         [](Engine& e) {
             e.P(1)->CueItem(e.song);
             e.P(1)->Play();
             // Three seconds in, so a play that went on from where it stopped would show 3.0 and
             // not 0.0.
             e.still.clock->AdvanceMs(3000);
             e.P(1)->Stop(0);
         },
         F1, 0, false, false, {"1:5"},
         [](Engine& e) {
             EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsPlaying);
             EXPECT_NEAR(e.P(1)->Position(), 0.0, 1e-9);
         }},
        {"F1 on an empty player is taken and does nothing", [](Engine&) {}, F1, 0, false, false, {},
         [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsIdle); }},
        {"Shift+F2 pauses player 2",
         [](Engine& e) {
             e.P(2)->CueItem(e.song);
             e.P(2)->Play();
         },
         F1 + 1, kShift, false, false, {"2:9"}, [](Engine& e) { EXPECT_EQ(e.P(2)->State(), IAudioPlayer::apsPaused); }},
        {"Shift+F2 cues a paused player at its start",
         [](Engine& e) {
             e.P(2)->CueItem(e.song);
             e.P(2)->Play();
             // Moves the position to 2.0, so that the return to 0.0 comes from the key and not
             // from a play that never got anywhere.
             e.still.clock->AdvanceMs(2000);
             e.P(2)->Pause();
         },
         F1 + 1, kShift, false, false, {"2:11"},
         [](Engine& e) {
             EXPECT_EQ(e.P(2)->State(), IAudioPlayer::apsCued);
             EXPECT_NEAR(e.P(2)->Position(), 0.0, 1e-9);
         }},
        {"a refused command is not obeyed, the key still taken",
         [](Engine& e) {
             // The player is cued before the refusal, so it must still be cued afterwards: the
             // engine asks first and acts only when allowed.
             e.P(1)->CueItem(e.song);
             e.refuse = true;
         },
         F1, 0, false, false, {"1:5"}, [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsCued); }},
        {"F9 plays the window's cart in the first idle player",
         [](Engine& e) {
             // Player 1 is kept busy with the song, which makes player 2 the first idle one. The
             // jingle has another reference, so the check can tell which cart went where.
             e.P(1)->CueItem(e.song);
             e.P(1)->Play();
         },
         F9, 0, true, false, {"2:5"},
         [](Engine& e) {
             EXPECT_EQ(e.P(2)->State(), IAudioPlayer::apsPlaying);
             EXPECT_EQ(e.P(2)->CurrentItem()->ItemReference(), "1300");
             EXPECT_EQ(e.P(1)->CurrentItem()->ItemReference(), "1200");
         }},
        {"F5 is no key of a profile with four players", [](Engine&) {}, F5, 0, false, true, {}, [](Engine&) {}},
        {"Ctrl+F1 is no hot key", [](Engine& e) { e.P(1)->CueItem(e.song); }, F1, kCtrl, false, true, {},
         [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsCued); }},
        {"a closed engine takes no key",
         [](Engine& e) {
             e.P(1)->CueItem(e.song);
             // Closing also takes the cue away, which is why the check expects idle and not cued.
             e.engine.Close();
         },
         F1, 0, false, true, {}, [](Engine& e) { EXPECT_EQ(e.P(1)->State(), IAudioPlayer::apsIdle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so that the asked list, the refusal and the player states of
        // one row cannot reach the next.
        Engine e;
        c.before(e);
        EXPECT_EQ(e.Key(c.code, c.shift, c.withCart ? e.jingle : nullptr), c.passOn);
        EXPECT_EQ(e.asked, c.asked);
        c.check(e);
    }
}

// F9 needs both a cart and an idle player. If either is lacking the key is still taken, but no
// player changes.
TEST(HotKeys, ThePlayCartKeyWithoutACartOrAnIdlePlayerPlaysNothing)
{
    Engine e;
    EXPECT_FALSE(e.Key(F9, 0)) << "taken even without a cart";
    for (qint32 n = 1; n <= 4; ++n)
        EXPECT_EQ(e.P(n)->State(), IAudioPlayer::apsIdle);
    // A cued player does not count as idle, so cueing all four leaves F9 no place for the jingle.
    for (qint32 n = 1; n <= 4; ++n)
        e.P(n)->CueItem(e.song);
    EXPECT_FALSE(e.Key(F9, 0, e.jingle));
    EXPECT_TRUE(e.asked.isEmpty()) << "no idle player: nothing asked";
    // The song's reference shows that no waiting item was replaced by the jingle.
    for (qint32 n = 1; n <= 4; ++n)
        EXPECT_EQ(e.P(n)->CurrentItem()->ItemReference(), "1200");
}

// F11 acts by the recorder's state: it asks the host when nothing is armed, starts an armed
// recording and resumes a paused one. F12 ends the recording and writes the file.
TEST(HotKeys, TheRecorderKeysRecordPauseAndStop)
{
    Engine e;
    auto rec = e.engine.Recorder();
    QSignalSpy requested(rec.get(), &IAudioRecorder::RecordRequested);
    EXPECT_FALSE(e.Key(F11, 0));
    EXPECT_EQ(requested.count(), 1) << "nothing armed: the host is asked to record";
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);

    ASSERT_TRUE(e.Arm());
    // Attached after arming, so only events from the start of the recording onwards are counted.
    QSignalSpy events(rec.get(), &IAudioRecorder::RecorderEvent);
    EXPECT_FALSE(e.Key(F11, 0));
    EXPECT_EQ(rec->State(), IAudioRecorder::arsRecording) << "an armed recorder starts";
    // Still the one request from before arming: starting an armed recorder does not ask the host
    // again.
    EXPECT_EQ(requested.count(), 1);
    e.still.clock->AdvanceMs(1000);
    // A result of 0 means the call did something; with nothing to pause it returns 1, as the next
    // test shows.
    ASSERT_EQ(rec->TransportB(), 0);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsPaused);
    e.still.clock->AdvanceMs(5000);
    EXPECT_FALSE(e.Key(F11, 0));
    EXPECT_EQ(rec->State(), IAudioRecorder::arsRecording) << "the record key goes on with a paused recording";
    // The recording now holds 1000 ms from before the pause and 500 ms from after it, 1.5 seconds
    // in all.
    e.still.clock->AdvanceMs(500);
    EXPECT_FALSE(e.Key(F12, 0));
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);
    ASSERT_EQ(events.count(), 2);
    EXPECT_EQ(events[1][0].toInt(), IAudioRecorder::areStopped);
    EXPECT_FLOAT_EQ(events[1][2].toFloat(), 1.5f) << "the paused five seconds are not recorded";
    platform::PcmWave take;
    ASSERT_TRUE(platform::PcmWave::Read(e.root.File("take.wav"), take));
    // The file must agree with the event. The tolerance of 0.001 s is 8 frames at 8000 Hz.
    EXPECT_NEAR(take.Seconds(), 1.5, 0.001);
    EXPECT_FALSE(e.Key(F12, 0)) << "taken while nothing records, and nothing happens";
    EXPECT_EQ(events.count(), 2);
}

// TransportC drops a recording whether it is only armed or already running and paused. Both calls
// return 1 when there is nothing to act on and 0 when they acted.
TEST(HotKeys, CancelKeepsNothingAndBothTransportsSayWhenThereIsNothingToDo)
{
    Engine e;
    auto rec = e.engine.Recorder();
    EXPECT_EQ(rec->TransportB(), 1);
    EXPECT_EQ(rec->TransportC(), 1);
    ASSERT_TRUE(e.Arm());
    EXPECT_EQ(rec->TransportC(), 0);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle) << "an armed recording is cancelled";
    ASSERT_TRUE(e.Arm());
    ASSERT_TRUE(rec->StartRequest(2));
    // Attached once the recording runs, so the single event counted below is the stop; the pause
    // raises none.
    QSignalSpy events(rec.get(), &IAudioRecorder::RecorderEvent);
    // Two seconds are really recorded before the cancel, so a length of 0 and a missing file show
    // that they were thrown away.
    e.still.clock->AdvanceMs(2000);
    ASSERT_EQ(rec->TransportB(), 0);
    EXPECT_EQ(rec->TransportC(), 0);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events[0][0].toInt(), IAudioRecorder::areStopped);
    EXPECT_EQ(events[0][2].toFloat(), 0.0f) << "a cancelled recording ends with nothing recorded";
    EXPECT_FALSE(QFile::exists(e.root.File("take.wav")));
}

// Follows entries from the store through the settings into the engine and back into a second
// profile. The engine holds the same settings object, so later changes to it reach the engine
// without another SetAudioSettings.
TEST(HotKeys, TheProfileKeepsItsKeysAndTheEngineFollowsThem)
{
    bftest::TempDataRoot root;
    bftest::StillClock still;
    auto& store = platform::SettingsStore::Instance();
    const QString key = IAudioSettings::ProfileKey("Studio") + "\\HotKeys";
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, key, "F1", "None"));
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, key, "Ctrl+Space", "PlayStop 2"));
    auto settings = std::make_shared<IAudioSettings>();
    ASSERT_EQ(settings->LoadProfile("Studio"), 0);
    // The settings hold just the profile's own entries. The defaults are added where the engine
    // builds its table, which is why F2 works below without being listed.
    EXPECT_EQ(settings->HotKeys().size(), 2);
    // The player count limits the keys: with two players F2 is a hot key and F3 is not, though the
    // defaults name both.
    settings->SetNumberPlayers(2);
    platform::AudioEngine engine(false);
    engine.SetAudioSettings(settings);
    EXPECT_FALSE(engine.IsHotKey(F1, 0));
    // 32 is the code of the space bar.
    EXPECT_TRUE(engine.IsHotKey(32, kCtrl));
    EXPECT_TRUE(engine.IsHotKey(F1 + 1, 0));
    EXPECT_FALSE(engine.IsHotKey(F1 + 2, 0)) << "no player 3";

    // A change of the settings' entries is followed at the next key.
    settings->SetHotKey("F1", "PlayStop 1");
    // The new entry takes the place of "None", so F1 is a hot key again.
    EXPECT_TRUE(engine.IsHotKey(F1, 0));
    settings->SetHotKey("Shift+F9", "PlayCart");
    ASSERT_TRUE(settings->SaveProfile("Copy"));
    // A separate object, so the comparison rests on what was saved and not on entries still in
    // memory.
    IAudioSettings copy;
    ASSERT_EQ(copy.LoadProfile("Copy"), 0);
    EXPECT_EQ(copy.HotKeys(), settings->HotKeys());
}

// Writes the hive file by hand and not through the store, which checks the text format a user
// would type.
TEST(HotKeys, TheHiveLinesTheReadmeGivesChangeTheTable)
{
    bftest::TempDataRoot root;
    bftest::StillClock still;
    const QString hive = platform::SettingsStore::Instance().HiveFile(platform::Hive::LocalMachine);
    // Four backslashes in this literal are two in the file, where the section path has doubled
    // separators. Each value line is a key name, then "sz:" and the command text.
    ASSERT_TRUE(bftest::WriteFile(hive, "[SOFTWARE\\\\Velmora\\\\Corvane v3\\\\Profiles\\\\Profile1\\\\Audio Settings\\\\HotKeys]\n"
                                        "Ctrl+Space=sz:PlayStop 1\n"
                                        "F1=sz:None\n"));
    auto settings = std::make_shared<IAudioSettings>();
    ASSERT_EQ(settings->LoadProfile("Profile1"), 0);
    platform::AudioEngine engine(false);
    engine.SetAudioSettings(settings);
    EXPECT_TRUE(engine.IsHotKey(32, kCtrl));
    EXPECT_FALSE(engine.IsHotKey(F1, 0));
    EXPECT_TRUE(engine.IsHotKey(F1 + 1, 0)) << "the other defaults stay";
}
