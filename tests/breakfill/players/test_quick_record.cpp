/*
 * Drives quick recording through AudioPlayer_FN::QuickRecord and the recorder of a PlayersFixture,
 * which supplies the carts, the user, the clock and the list of messages shown. A take is armed by
 * QuickRecord, lengthened by Advance and ended by StopRecording. Its end reaches the cart only
 * when the recorder's event is passed on, by the Recording helper's bar or by a direct call to
 * HandleRecorderEvent. Stores are swapped through Globals(), so a replacement must be in place
 * before QuickRecord looks for a cart. The last test covers the play log entry instead, with its
 * user, computer and packed line states.
 */
#include "breakfill/players/AudioPlayer_FN_Recording.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/cPlayersBarModel.h"
#include "breakfill/players/iPlayerLines.h"
#include "services/Globals.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The bar passes the recorder's events on, as it does in the program.
struct Recording {
    cPlayersBarModel bar;
    QStringList menus;
    // The lambda holds this, so a Recording must stay where it was built and not be copied or
    // moved. Declared after the fixture in each test, it is destroyed first, while the engine it
    // listens to still exists.
    explicit Recording(PlayersFixture& f) : bar(f.engine)
    {
        QObject::connect(f.engine.get(), &IAudioPlayers::RecorderEvent, &bar, &cPlayersBarModel::RecorderEvent);
        bar.RecordingChanged = [this](bool on) { menus << (on ? "recording" : "stopped"); };
    }
};

// A cart store whose saves fail once the switch is on.
class FailingStore : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // Starts off because QuickRecord already stores a prepared cart while arming; a test turns it
    // on afterwards to hit only the later save.
    bool FailSaves = false;
    bool SaveItem(const QString& cart, const IHardDiskItem& item, qint32 mode, qint32& result) override
    {
        // The base class is not called, so what an earlier save stored for the cart stays as it
        // was. The caller learns of the failure from both the false and the result code.
        if (FailSaves) {
            result = srStoreFailed;
            return false;
        }
        return SqlitePlayoutSystemAudio::SaveItem(cart, item, mode, result);
    }
};

// Gives the largest sample size as a share of full scale, reading the bytes as 16-bit
// little-endian whatever the host's order. Channels are not told apart, and a wave with no samples
// gives 0.
double peak(const platform::PcmWave& w)
{
    int best = 0;
    // Testing i + 1 keeps the two-byte read inside the buffer, so an odd last byte is left out.
    // The sample is widened to int before abs because 32768, the size of the lowest sample, does
    // not fit in a qint16; it gives exactly 1.0.
    for (qsizetype i = 0; i + 1 < w.Samples.size(); i += 2)
        best = std::max(best, std::abs(int(qFromLittleEndian<qint16>(w.Samples.constData() + i))));
    return best / 32768.0;
}

} // namespace

TEST(QuickRecord, RecordsTheGeneratedInputIntoTheFirstFreePersonalCart)
{
    PlayersFixture f;
    f.AddCart("1000", "Taken", 1.0);
    Recording r(f);
    QString cart;
    ASSERT_TRUE(AudioPlayer_FN::QuickRecord(cart, QString(), 0, false));
    EXPECT_EQ(cart, "1001") << "1000 holds a cart already";
    const auto recorder = f.engine->Recorder();
    EXPECT_EQ(recorder->State(), IAudioRecorder::arsRecording);
    // Arming alone already stores a cart, with a placeholder title and its own colour, before the
    // take has ended. The checks after the stop show both being replaced.
    auto prepared = Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->ItemTitle(), "Recording");
    EXPECT_EQ(prepared->BackColour(), 255);
    EXPECT_EQ(prepared->ItemArtist(1), "By Pat Presenter");

    QString again;
    // The recorder is still running, so this second call is refused with a message and must leave
    // the first take going.
    EXPECT_FALSE(AudioPlayer_FN::QuickRecord(again, QString(), 0, false));
    EXPECT_EQ(f.root.Ui().Messages().last(), "You cannot start a new recording until you finish the current one!");

    f.Advance(2500);
    ASSERT_EQ(recorder->StopRecording(IAudioRecorder::arsStopKeep), 0);
    const auto done = Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3);
    ASSERT_TRUE(done);
    EXPECT_NEAR(done->Length(), 2.5, 0.001);
    EXPECT_TRUE(done->ItemTitle().startsWith("New Audio Recorded ")) << done->ItemTitle().toStdString();
    // The literal does not fit a signed 32-bit int and is unsigned, so the cast is needed to
    // compare it with the signed colour that the cart gives back.
    EXPECT_EQ(done->BackColour(), qint32(0x8000000F));
    platform::PcmWave take;
    ASSERT_TRUE(platform::PcmWave::Read(done->AudioFileName(), take));
    EXPECT_EQ(take.SampleRate, 8000);
    EXPECT_NEAR(take.Seconds(), 2.5, 0.001);
    EXPECT_GT(peak(take), 0.4) << "the generated tone, not silence";
    // The order matters as well as the texts: start, end, then the stored cart. The length is the
    // 2500 ms advanced above, and the last field is 1 here but 0 where the save fails.
    EXPECT_EQ(f.EventLog(), (QStringList{"Recorded Cart (Start)|1001|1", "Recorded Cart (End)|1001 - Length: 00:00:02.50|1",
                                         "New Cart Recorded|1001 - Length: 00:00:02.50|1"}));
    // The cart is remembered for the user once its recording has been stored; the failing test
    // below shows the setting left unwritten.
    EXPECT_EQ(f.directory->CurrentUser()->Preferences().ReadSetting(PlayerPreferences::LastPersonalCart), "1001");
    EXPECT_EQ(r.menus, (QStringList{"recording", "stopped"}));
}

TEST(QuickRecord, ASaveThatFailsIsLoggedAsAFailure)
{
    PlayersFixture f;
    auto store = std::make_shared<FailingStore>(f.root.File("Wall"), true);
    ASSERT_TRUE(store->Open());
    // Must come before QuickRecord, which finds and prepares its cart through this global store.
    Globals().gPlayoutSystemAudio = store;
    Recording r(f);
    QString cart;
    ASSERT_TRUE(AudioPlayer_FN::QuickRecord(cart, "Interview", 0, false));
    f.Advance(1000);
    // Turned on between arming and stopping, so the prepared cart is stored and only the save at
    // the end of the take fails.
    store->FailSaves = true;
    f.engine->Recorder()->StopRecording(IAudioRecorder::arsStopKeep);
    const QStringList log = f.EventLog();
    // An ASSERT, because the lines below index into the list and a shorter one would be read past
    // its end.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], "Recorded Cart (End)|1000 - Length: 00:00:01.00|0");
    EXPECT_EQ(log[2], "New Cart Recorded|1000 - Length: 00:00:01.00|0");
    // The fallback "none" can come back only if the setting was never written, which an empty
    // fallback could not tell from a stored empty text.
    EXPECT_EQ(f.directory->CurrentUser()->Preferences().ReadSetting(PlayerPreferences::LastPersonalCart, "none"), "none");
}

TEST(QuickRecord, AFinalSaveThatFailsIsShownToTheUserAndGivesFalse)
{
    PlayersFixture f;
    auto store = std::make_shared<FailingStore>(f.root.File("Wall"), true);
    ASSERT_TRUE(store->Open());
    Globals().gPlayoutSystemAudio = store;
    QString cart;
    ASSERT_TRUE(AudioPlayer_FN::QuickRecord(cart, "Interview", 0, false));
    // Fetched while the cart can be read from its prepared state; the same path is expected in the
    // error message and on disk after the failure.
    const QString file = store->HardDiskItem(cart, 3)->AudioFileName();
    f.Advance(1000);
    // Nobody passes the end on here: the result is the caller's to see.
    ASSERT_EQ(f.engine->Recorder()->StopRecording(IAudioRecorder::arsStopKeep), 0);
    store->FailSaves = true;
    // Empties the list so that the count of 1 below covers the failed save alone.
    f.root.Ui().Clear();
    EXPECT_FALSE(AudioPlayer_FN::HandleRecorderEvent(IAudioRecorder::areStopped, cart, 1.0f));
    ASSERT_EQ(f.root.Ui().Messages().size(), 1);
    EXPECT_EQ(f.root.Ui().Messages()[0],
              "There was a problem saving the recording into Cart 1000 and the error's description was reported as : "
              "\n\n\"the audiowall could not store the cart; the recorded audio is kept in " + file + "\"");
    EXPECT_TRUE(QFileInfo::exists(file)) << "the recorded audio is not lost";
    // The same event is handled a second time with saves working again, showing that a failed save
    // can be repeated for the same cart and take.
    store->FailSaves = false;
    f.root.Ui().Clear();
    EXPECT_TRUE(AudioPlayer_FN::HandleRecorderEvent(IAudioRecorder::areStopped, cart, 1.0f));
    EXPECT_TRUE(f.root.Ui().Messages().isEmpty()) << "a save that works says nothing";
}

TEST(QuickRecord, AFinishedRecordingGetsItsPeakFileAndAnUnsavedOneNone)
{
    // Each pass builds its own fixture and store, so the peak file made by the pass that saves
    // cannot be found by the pass that fails.
    for (const bool fails : {false, true}) {
        PlayersFixture f;
        auto store = std::make_shared<FailingStore>(f.root.File("Wall"), true);
        ASSERT_TRUE(store->Open());
        Globals().gPlayoutSystemAudio = store;
        Recording r(f);
        QString cart;
        ASSERT_TRUE(AudioPlayer_FN::QuickRecord(cart, "Interview", 0, false));
        const QString file = store->HardDiskItem(cart, 3)->AudioFileName();
        f.Advance(1500);
        store->FailSaves = fails;
        f.engine->Recorder()->StopRecording(IAudioRecorder::arsStopKeep);
        // The peak file's path is derived from the audio file's path, so it can be worked out even
        // when no such file was made.
        const QString peaks = platform::IPeakFileScanner::PeakFileOf(file);
        ASSERT_EQ(QFileInfo::exists(peaks), !fails) << fails;
        if (fails)
            continue;
        platform::IPeakFileScanner read;
        ASSERT_TRUE(read.ReadPeakFile(peaks));
        // One frame per sample step: 1.5 s x 8000 = 12000.
        EXPECT_EQ(read.Frames(), 12000) << "1.5 s at 8 kHz";
    }
}

// The range is set up, only full: its own message says so, and no second one says otherwise.
TEST(QuickRecord, AFullPersonalRangeGivesItsOwnMessageOnly)
{
    PlayersFixture f;
    // Ten carts, 1000 to 1009, fill the user's whole personal range, so the search for a free one
    // runs out.
    for (int c = 1000; c <= 1009; ++c)
        f.AddCart(QString::number(c), "Full", 0.5);
    QString cart;
    EXPECT_FALSE(AudioPlayer_FN::QuickRecord(cart, QString(), 0, false));
    // Comparing the whole list, not just its last entry, is what catches an extra message.
    EXPECT_EQ(f.root.Ui().Messages(),
              (QStringList{"There are no free carts left inside your personal edit area. You should manually select a "
                           "cart from another area on the AudioWall"}));
    EXPECT_EQ(f.engine->Recorder()->State(), IAudioRecorder::arsIdle);
    EXPECT_EQ(Globals().gPlayoutSystemAudio->HardDiskItem("1009", 3)->ItemTitle(), "Full");
}

TEST(QuickRecord, WithoutARangeOrWithAnInUseCartTheUserIsTold)
{
    // One way of asking for a cart. An empty cart leaves the choice to QuickRecord, and an answer
    // of 0 means that no reply is queued. armed is the result expected from QuickRecord.
    struct Case {
        const char* name;
        QString first;
        QString cart;
        int answer;
        bool armed;
        QString message;
    };
    for (const Case& c : {Case{"no range", "0", "", 0, false,
                               "You must set a Personal Cart range setup before you can use Quick Record!"},
                          Case{"overwrite refused", "1000", "1000", platform::vbNo, false,
                               "Cart 1000 is already in use ('In use')\n\nDo you want to overwrite it?"},
                          Case{"overwrite accepted", "1000", "1000", platform::vbYes, true,
                               "Cart 1000 is already in use ('In use')\n\nDo you want to overwrite it?"},
                          Case{"a cart the user may not edit", "1000", "500", 0, false,
                               "You do not have the correct permissions to record into Cart 500!"}}) {
        PlayersFixture f;
        f.AddCart("1000", "In use", 1.0);
        f.SetPreference(PlayerPreferences::PersonalCartFirst, c.first);
        if (c.answer)
            f.root.Ui().QueueAnswer(c.answer);
        // QuickRecord takes the cart by reference and can change it, so it gets a copy of the
        // const case's text.
        QString cart = c.cart;
        EXPECT_EQ(AudioPlayer_FN::QuickRecord(cart, QString(), 0, false), c.armed) << c.name;
        EXPECT_EQ(f.root.Ui().Messages().last(), c.message) << c.name;
        // Only an accepted overwrite may touch cart 1000. In the other cases, its old title shows
        // that nothing was prepared over it.
        if (!c.armed) {
            EXPECT_EQ(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->ItemTitle(), "In use") << c.name;
        }
    }
}

TEST(QuickRecord, ARecordingStoppedAtOnceIsAbandonedAndTheCartCleared)
{
    PlayersFixture f;
    Recording r(f);
    QString cart;
    ASSERT_TRUE(AudioPlayer_FN::QuickRecord(cart, QString(), 0, false));
    // No time was advanced, so the take has length zero. It is abandoned although the caller asked
    // to keep it, and the prepared cart is removed again.
    f.engine->Recorder()->StopRecording(IAudioRecorder::arsStopKeep);
    EXPECT_FALSE(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3));
    EXPECT_EQ(f.EventLog().last(), "Recorded Cart (Abandoned)|1000 - Length: 00:00:00.00|0");
}

TEST(QuickRecord, TheLevelTriggerFollowsThePreference)
{
    // Mode "1" asks the user, "2" uses the level without asking and "0" leaves the trigger off.
    // Yes arms with the level, No arms with 0, and Cancel does not arm at all.
    struct Case {
        const char* mode;
        const char* percent;
        int answer;
        bool armed;
        qint16 level;
    };
    // The stored percentage becomes a whole number with halves going to the even neighbour: 12.5
    // gives 12, while 13.5 gives 14.
    for (const Case& c : {Case{"1", "12.5", platform::vbYes, true, 12}, Case{"1", "12.5", platform::vbNo, true, 0},
                          Case{"1", "12.5", platform::vbCancel, false, 0}, Case{"2", "13.5", 0, true, 14},
                          Case{"0", "50", 0, true, 0}}) {
        PlayersFixture f;
        f.SetPreference(PlayerPreferences::LevelTriggerMode, c.mode);
        f.SetPreference(PlayerPreferences::LevelTriggerPercent, c.percent);
        if (c.answer)
            f.root.Ui().QueueAnswer(c.answer);
        QString cart;
        EXPECT_EQ(AudioPlayer_FN::QuickRecord(cart, QString(), 0, false), c.armed) << c.mode << c.answer;
        if (c.armed) {
            EXPECT_EQ(f.engine->Recorder()->LevelTrigger(), c.level) << c.mode << c.answer;
        }
        if (QString(c.mode) == "1") {
            EXPECT_EQ(f.root.Ui().Messages().first(), "Do you want to use the Level Trigger (12.5%)?");
        }
        // Also reached after Cancel, when nothing was armed; otherwise it ends the take without
        // keeping it before the fixture goes.
        f.engine->Recorder()->StopRecording(IAudioRecorder::arsStopDiscard);
    }
}

TEST(QuickRecord, APlayLogEntryGetsTheUserTheComputerAndTheLinesThatWereOn)
{
    PlayersFixture f;
    struct Lines : cNullPlayerLines {
        bool LineIsOn(qint16 n) const override { return n == 1 || n == 9 || n == 300; }
    };
    PlayerLines::SetLines(std::make_shared<Lines>());
    auto entry = std::make_shared<IPlayLogEntry>();
    AudioPlayer_FN::ProcessPlayerItem(entry);
    PlayerLines::SetLines(nullptr);
    const QString set = entry->HardwareLines();
    ASSERT_EQ(set.size(), 38);
    for (int i = 0; i < 38; ++i) {
        const int expected = i == 0 || i == 1 ? 1 : i == 37 ? 8 : 0;
        EXPECT_EQ(set[i].unicode(), expected) << i;
    }
    EXPECT_EQ(entry->Login(), "presenter");
    EXPECT_FALSE(entry->Computer().isEmpty());

    // The same entry is processed again, so the placeholder must replace the login it already
    // carries.
    f.directory->LogOut();
    AudioPlayer_FN::ProcessPlayerItem(entry);
    EXPECT_EQ(entry->Login(), "<Unknown>");
}
