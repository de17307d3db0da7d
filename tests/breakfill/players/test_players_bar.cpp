/*
 * Sends numbered player and recorder events, stop requests, dropped texts and layout requests to a
 * cPlayersBarModel, then checks what they do to the hardware lines, players, settings and play
 * log. Most tests build a BarFixture, which joins a bar to the fixture's engine and turns hardware
 * calls into strings that can be compared in order. The recording lines are installed through a
 * static setter, so two fixtures must not be alive at once. Settings and player modes have to be
 * in place before the event that reads them.
 */
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/cPlayersBarModel.h"
#include "breakfill/players/iPlayerLines.h"
#include "services/Globals.h"
#include "platform/playout/IPlayLogReader.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Lines that remember each call as "command/first/sub=action".
struct RecordingLines : cNullPlayerLines {
    // Kept in call order, and compared as a whole list, so a missing, extra or swapped call fails
    // the test.
    QStringList calls;
    // The action is the second argument but is written last: command 4, action 1, first 2, second
    // 0 becomes "4/2/0=1". The bool is ignored.
    void SetHardwareItem(qint32 command, qint32 action, qint32 first, qint32 second, qint32 third, qint32 fourth,
                         bool) override
    {
        // The last two selectors are checked here because the recorded string leaves them out.
        EXPECT_EQ(third, 255);
        EXPECT_EQ(fourth, 255);
        calls << QString("%1/%2/%3=%4").arg(command).arg(first).arg(second).arg(action);
    }
    // The "line" prefix keeps calls by line number apart from the command form above, so one list
    // can hold both without confusion.
    void SetHardware(qint16 number, qint32 action) override { calls << QString("line %1=%2").arg(number).arg(action); }
};

// The base class is built first, so engine exists when bar takes it. The destructor uninstalls the
// recording lines, so they do not leak into the next test.
struct BarFixture : PlayersFixture {
    std::shared_ptr<RecordingLines> lines = std::make_shared<RecordingLines>();
    cPlayersBarModel bar{engine};
    BarFixture() { PlayerLines::SetLines(lines); }
    ~BarFixture() { PlayerLines::SetLines(nullptr); }
    // Cues and starts a cart, which must have been added to the audiowall first. It uses EXPECT
    // rather than ASSERT because the fatal gtest macros return without a value and cannot be used
    // in a function that returns one.
    std::shared_ptr<IAudioPlayer> playing(qint32 n, const QString& cart)
    {
        auto p = engine->Player(n);
        EXPECT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3)));
        EXPECT_TRUE(p->Play());
        return p;
    }
};

} // namespace

TEST(PlayersBar, PlayerEventsSetTheLinesInOrder)
{
    // One event with the class code the player holds at that moment, and the full list of calls it
    // must cause. An empty list means the event must touch no line.
    struct Case {
        qint32 code;
        qint32 classCode;
        QStringList calls;
    };
    const Case cases[] = {
        {5, 25, {"4/2/0=1", "4/2/5=2", "4/2/1=0", "4/2/4=2"}},
        {5, 3, {"4/2/0=1", "4/2/5=1", "4/2/1=0", "4/2/4=0"}},
        {9, 3, {"4/2/0=0", "4/2/5=0", "4/2/1=1", "4/2/4=1"}},
        {11, 5, {"4/2/0=0", "4/2/5=0", "4/2/1=1", "4/2/4=1", "4/2/2=1", "4/2/3=0"}},
        {18, 0, {"4/2/0=0", "4/2/5=0", "4/2/1=0", "4/2/4=0", "4/2/2=0", "4/2/3=0", "4/2/6=0"}},
        {61, 0, {"4/2/5=2", "4/2/4=2", "4/2/2=0", "4/2/3=1", "line 77=1"}},
        {151, 0, {"4/2/6=1"}},
        {224, 0, {}},
    };
    for (const Case& c : cases) {
        BarFixture f;
        f.AddCart("1200", "Jingle", 5.0);
        auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3);
        IItemCommand extro;
        extro.SetHardwareLine(77);
        extro.SetHardwareAction(1);
        item->SetExtroCommand(1, extro);
        auto p = f.engine->Player(2);
        ASSERT_TRUE(p->CueItem(item));
        p->SetClassCode(c.classCode);
        // Drops anything recorded while cueing, so the comparison covers the event alone.
        f.lines->calls.clear();
        f.bar.PlayerEvent(2, c.code, 0, 0, QString());
        EXPECT_EQ(f.lines->calls, c.calls) << c.code << " class " << c.classCode;
    }
}

TEST(PlayersBar, PreviewKeepsTheLinesAndKeepLinesSkipsThemAtTheStop)
{
    BarFixture f;
    f.AddCart("1200", "Jingle", 5.0);
    auto p = f.engine->Player(1);
    // Without preview, event 5 sets four lines, as the table in the test above shows. With it,
    // none may change.
    p->SetPreviewMode(true);
    f.bar.PlayerEvent(1, 5, 0, 0, QString());
    EXPECT_TRUE(f.lines->calls.isEmpty());
    p->SetKeepLines(true);
    f.bar.PlayerEvent(1, 18, 0, 0, QString());
    EXPECT_EQ(f.lines->calls, QStringList{"4/1/6=0"});
    f.lines->calls.clear();
    // 0 and 5 are the values just outside the valid range, so they catch an off-by-one error in
    // the bounds check.
    f.bar.PlayerEvent(0, 5, 0, 0, QString());
    f.bar.PlayerEvent(5, 5, 0, 0, QString());
    EXPECT_TRUE(f.lines->calls.isEmpty()) << "players outside 1 to 4 are ignored";
}

TEST(PlayersBar, RecorderEventsSetTheRecorderLines)
{
    BarFixture f;
    bool relaid = false;
    // Holds the value last passed to Relayout, which is how the bar asks its owner for a new
    // layout.
    f.bar.Relayout = [&](bool show) { relaid = show; };
    f.bar.RecorderEvent(5, QString(), 0);
    EXPECT_EQ(f.lines->calls, (QStringList{"8/0/2=0", "8/0/0=1", "8/0/1=0"}));
    f.lines->calls.clear();
    f.bar.RecorderEvent(11, "1000", 0);
    EXPECT_EQ(f.lines->calls, (QStringList{"8/0/2=0", "8/0/0=0", "8/0/1=1"}));
    EXPECT_TRUE(relaid) << "a recording shows the recorder";
}

TEST(PlayersBar, HotKeyStopFadesWhenTheUserWantsIt)
{
    struct Case {
        const char* name;
        const char* fadeFlag;
        const char* fadeTime;
        qint32 playerStart;
        // The expected answer of CheckPlayerKeyCommand: true lets the caller go on with the stop,
        // false means the key was refused or turned into a fade.
        bool allowed;
        bool fading;
    };
    // Only the first row fades. A fade time of 0 counts as no fade for the key, so the plain stop
    // is allowed. In the last row a player start setting of 1 refuses the key altogether, with
    // neither stop nor fade.
    for (const Case& c : {Case{"fade of 2", "1", "2", 0, false, true}, Case{"fade of 0", "1", "0", 0, true, false},
                          Case{"no fade wanted", "0", "2", 0, true, false},
                          Case{"players may not start", "1", "2", 1, false, false}}) {
        BarFixture f;
        f.AddCart("1200", "Song", 20.0);
        f.SetPreference(PlayerPreferences::FadeOnStopKey, c.fadeFlag);
        f.SetPreference(PlayerPreferences::FadeTime, c.fadeTime);
        f.settings->SetPlayerStartSetting(c.playerStart);
        auto p = f.playing(1, "1200");
        f.Advance(1000);
        EXPECT_EQ(f.bar.CheckPlayerKeyCommand(1, 18), c.allowed) << c.name;
        EXPECT_EQ(p->Fading(), c.fading) << c.name;
        if (c.fading) {
            // The call only gives permission and does not stop the player itself, which is why the
            // fade can still be followed to its end below.
            EXPECT_TRUE(f.bar.CheckPlayerKeyCommand(1, 18)) << "a second stop during the fade stops at once";
            // The fade lasts 2.1 s in all: after 2000 ms the player is still playing, and after
            // 2150 ms it has passed the end.
            f.Advance(2000);
            EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "the fade runs from the position plus 0.1 s";
            f.Advance(150);
            EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
        }
    }
}

// StopRequest answers the other way round from CheckPlayerKeyCommand: true cancels the caller's
// stop. A time of 0 also differs, as the button still takes the fade path and the player ends
// idle.
TEST(PlayersBar, StopButtonFadesEvenWithAFadeTimeOfZero)
{
    BarFixture f;
    f.AddCart("1200", "Song", 20.0);
    f.SetPreference(PlayerPreferences::FadeOnStopButton, "1");
    f.SetPreference(PlayerPreferences::FadeTime, "0");
    auto p = f.playing(1, "1200");
    f.Advance(500);
    EXPECT_TRUE(f.bar.StopRequest(1)) << "the stop is cancelled";
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "the fade of 0 has stopped it at once";
    // The setting does not keep the engine from playing, since the helper's Play call below must
    // still succeed. It only makes the bar refuse the request.
    f.settings->SetPlayerStartSetting(1);
    p = f.playing(1, "1200");
    EXPECT_TRUE(f.bar.StopRequest(1)) << "players may not start: refused";
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
    EXPECT_FALSE(p->Fading());
}

TEST(PlayersBar, DroppedCartTextsCueKnownCarts)
{
    BarFixture f;
    f.AddCart("1200", "Song", 20.0);
    f.AddCart("1201", "Next", 10.0);
    struct Case {
        QString text;
        qint32 over;
        qint32 drop;
    };
    // DragOverEffect judges the text alone, while Drop also looks for the cart. Reference 4444
    // therefore shows an effect of 1 but drops as 0. The marker is case-sensitive, the reference
    // must be a number, and quotes around it are optional.
    for (const Case& c : {Case{"!VMHardDiskItem Reference=\"1200\" Title=x", 1, 1},
                          Case{"!vmharddiskitem Reference=1200", 0, 0}, Case{"!VMHardDiskItem Reference=abc", 0, 0},
                          Case{"!VMHardDiskItem Reference=4444", 1, 0}, Case{"Reference=1200", 0, 0}}) {
        EXPECT_EQ(cPlayersBarModel::DragOverEffect(c.text), c.over) << c.text.toStdString();
        EXPECT_EQ(f.bar.Drop(3, c.text), c.drop) << c.text.toStdString();
    }
    // The four failed drops after the first one must have left cart 1200 cued.
    auto p = f.engine->Player(3);
    EXPECT_EQ(p->State(), IAudioPlayer::apsCued);
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1200");
    p->Play();
    EXPECT_EQ(f.bar.Drop(3, "!VMHardDiskItem Reference=1201"), 1);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "a playing player plays the dropped cart";
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1201");
}

TEST(PlayersBar, PlayersFillColumnsFromTheLeftAndTheRecorderFollows)
{
    struct Case {
        const char* name;
        qint32 columns;
        std::vector<qint32> shown;
        bool recorder;
        qint32 width;
        // Index 0 is player 1. The values are left edges.
        std::vector<qint32> lefts; // -1 hidden
        qint32 recorderLeft, recorderWidth;
    };
    // With three columns, 9030 less a margin of 30 gives steps of 3000: 30, 3030 and 6030, and
    // player 4 finds no column. The recorder ends 30 short of the right edge: 5180 + 6820 = 12000
    // of 12030. The narrow bar keeps this rule by letting the left edge go negative: -700 + 1670 =
    // 970 of 1000.
    const Case cases[] = {
        {"three columns", 3, {1, 2, 3, 4}, false, 9030, {30, 3030, 6030, -1}, 0, 0},
        {"players 2 and 4", 4, {2, 4}, true, 12030, {-1, 30, -1, 2605}, 5180, 6820},
        {"narrow bar", 1, {1}, true, 1000, {30, -1, -1, -1}, -700, 1670},
    };
    for (const Case& c : cases) {
        BarFixture f;
        f.settings->SetBarColumns(c.columns);
        // Sets all four players explicitly, so the result does not depend on the default settings.
        for (qint32 n = 1; n <= 4; ++n)
            f.settings->SetPlayerAlwaysShown(n, std::find(c.shown.begin(), c.shown.end(), n) != c.shown.end());
        cPlayersBarModel::tyLayout layout;
        ASSERT_TRUE(f.bar.PositionCartPlayers(c.recorder, c.width, false, layout)) << c.name;
        for (size_t i = 0; i < 4; ++i) {
            if (c.lefts[i] < 0)
                EXPECT_FALSE(layout.Players[i]) << c.name << " player " << i + 1;
            else {
                // Must be fatal, because the next line dereferences the entry.
                ASSERT_TRUE(layout.Players[i]) << c.name << " player " << i + 1;
                EXPECT_EQ(layout.Players[i]->left(), c.lefts[i]) << c.name << " player " << i + 1;
            }
        }
        EXPECT_EQ(layout.RecorderShown, c.recorder);
        if (c.recorder) {
            EXPECT_EQ(layout.Recorder.left(), c.recorderLeft) << c.name;
            EXPECT_EQ(layout.Recorder.width(), std::max(300, c.recorderWidth)) << c.name;
        }
    }
    BarFixture f;
    cPlayersBarModel::tyLayout layout;
    // Set to false while the call below asks for the recorder, so a flag written before the
    // minimised check would show up as true.
    f.bar.ShowRecorder = false;
    EXPECT_FALSE(f.bar.PositionCartPlayers(true, 9000, true, layout)) << "minimised: nothing";
    EXPECT_FALSE(f.bar.ShowRecorder) << "and the flag keeps its value";
}

TEST(PlayersBar, PlayersShownOnDemandComeAndGo)
{
    BarFixture f;
    f.settings->SetPlayerAlwaysShown(4, false);
    int layouts = 0;
    // Counts requests, so the checks prove exactly one new layout when the player appears and one
    // more when it goes.
    f.bar.Relayout = [&](bool) { ++layouts; };
    f.bar.PlayerEvent(4, 151, 0, 0, QString());
    EXPECT_TRUE(f.settings->PlayerShownOnDemand(4));
    EXPECT_EQ(layouts, 1);
    f.bar.PlayerEvent(4, 18, 0, 0, QString());
    EXPECT_FALSE(f.settings->PlayerShownOnDemand(4)) << "the stop takes it away again";
    EXPECT_EQ(layouts, 2);
    // The player is hidden again by now, so event 151 would show it as before if the kind did not
    // prevent it.
    f.engine->Player(4)->SetKindCode(56);
    f.bar.PlayerEvent(4, 151, 0, 0, QString());
    EXPECT_FALSE(f.settings->PlayerShownOnDemand(4)) << "kind 56 is never shown on demand";
}

TEST(PlayersBar, AStreamErrorIsReportedLoggedAndStopsThePlayer)
{
    BarFixture f;
    f.AddCart("1200", "Stream", 20.0);
    auto p = f.playing(2, "1200");
    f.bar.PlayerEvent(2, 255, 0, 7, "http://stream.example/live");
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    EXPECT_EQ(f.EventLog().last(), "FluvoStream Error|http://stream.example/live|0");
    EXPECT_TRUE(f.root.Ui().Messages().isEmpty()) << "reported silently";
    // Each code needs a freshly started player, because the one before has been stopped. Event 91
    // stops it with a first value of 0, while 108 depends on that value.
    for (auto [code, first] : {std::pair{91, 0.0f}, std::pair{108, 3.0f}}) {
        p = f.playing(2, "1200");
        f.bar.PlayerEvent(2, code, first, 0, QString());
        EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << code;
    }
    p = f.playing(2, "1200");
    f.bar.PlayerEvent(2, 108, 2.0f, 0, QString());
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "108 stops only with 3";
}

TEST(PlayersBar, PlayerColoursFromTheSettingsAreLimitedTo255AComponent)
{
    // Declared first, so it exists before the store is written to and is destroyed after the
    // settings object.
    bftest::TempDataRoot root;
    auto& store = platform::SettingsStore::Instance();
    const QString key = IAudioSettings::ProfileKey("Studio");
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, key, "Player1Colour", "300,20,999"));
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, key, "Player2Colour", "10,20,30"));
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, key, "Player3Colour", "red"));
    IAudioSettings settings;
    ASSERT_EQ(settings.LoadProfile("Studio"), 0);
    // Red sits in the lowest byte, then green, then blue. "300,20,999" is cut to 255, 20, 255,
    // which gives 255 + 5120 + 16711680 = 16717055.
    EXPECT_EQ(settings.PlayerColour(1), 255 | (20 << 8) | (255 << 16));
    EXPECT_EQ(settings.PlayerColour(2), 10 | (20 << 8) | (30 << 16));
    EXPECT_EQ(settings.PlayerColour(3), -1) << "no colour: the shared renderer";
    // Player 4 has no stored value at all and must give the same result as the unreadable "red" of
    // player 3.
    EXPECT_EQ(settings.PlayerColour(4), -1);
}

TEST(PlayersBar, AListItemJustPlayedGoesToThePlayLogFlaggedWhenPreviewed)
{
    BarFixture f;
    f.AddCart("1200", "Listed", 5.0);
    auto p = f.engine->Player(1);
    // The entry and the preview mode must both be set before event 225, which writes the entry to
    // the log.
    for (bool preview : {false, true}) {
        auto entry = std::make_shared<IPlayLogEntry>();
        entry->SetCartReference("1200");
        entry->SetPlayDate(cTimeFunctions::DayFromDate(QDate(2026, 12, 26)));
        // Seconds since midnight: 10:00:00 for the normal play and 10:00:10 for the preview, so
        // the normal one comes first in the report.
        entry->SetPlayTime(preview ? 36010 : 36000);
        entry->SetPlayedLength(5);
        p->ListPlayer()->SetPlayedEntry(entry);
        p->SetPreviewMode(preview);
        f.bar.PlayerEvent(1, 225, 0, 0, QString());
    }
    std::vector<IPlayLogEntryPtr> plays;
    const qint32 day = cTimeFunctions::DayFromDate(QDate(2026, 12, 26));
    const auto reader = f.playout->NewPlayLogReader();
    // 86399 is the last second of the day, 23:59:59, so the range covers the whole day.
    ASSERT_EQ(reader->Entries(cTimeFunctions::MakeDateTime(day, 0), cTimeFunctions::MakeDateTime(day, 86399),
                              "IncludePreview=1", plays),
              2);
    EXPECT_EQ(plays[0]->PlayFlags() & IPlayLogEntry::plfPreview, 0);
    EXPECT_EQ(plays[1]->PlayFlags() & IPlayLogEntry::plfPreview, IPlayLogEntry::plfPreview);
    // The test sets no login on the entry, so this checks that one is filled in.
    EXPECT_EQ(plays[1]->Login(), "presenter");
    EXPECT_EQ(reader->Entries(cTimeFunctions::MakeDateTime(day, 0), cTimeFunctions::MakeDateTime(day, 86399), "", plays),
              1)
        << "a report without previews sees one";
}

TEST(PlayersBar, AStreamErrorWithAFirstValueAboveZeroPlaysTheStreamAgain)
{
    BarFixture f;
    f.AddCart("1200", "Stream", 20.0);
    struct Case {
        float first;
        qint32 state;
    };
    for (const Case& c : {Case{0.0f, IAudioPlayer::apsIdle}, Case{2.0f, IAudioPlayer::apsPlaying}}) {
        auto p = f.playing(2, "1200");
        // Moves the play 3 s in, so that a position near 0 afterwards can only come from a
        // restart.
        f.Advance(3000);
        // Kept to compare by identity: a stream that merely went on playing would still have the
        // same log entry.
        const auto before = p->PlayLogEntry();
        f.bar.PlayerEvent(2, 255, c.first, 7, "http://stream.example/live");
        EXPECT_EQ(p->State(), c.state) << c.first;
        if (c.state == IAudioPlayer::apsPlaying) {
            EXPECT_NE(p->PlayLogEntry(), before) << "a new play";
            EXPECT_NEAR(p->Position(), 0.0, 0.01) << "from its start";
            EXPECT_EQ(p->CurrentItem()->ItemReference(), "1200");
        }
    }
}

namespace {

// An audiowall whose carts without audio may hold lists of other carts.
class ListStore : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // Maps the reference of a cart to the references of the carts in its list. It is public so
    // that a test can fill it once the store exists.
    std::map<QString, QStringList> Lists;
    // Returns null for a cart without a list, which is different from an empty list. The items are
    // looked up again on each call and keep the order of the references.
    std::shared_ptr<IHardDiskItemList> ItemList(const IHardDiskItem& item) const override
    {
        const auto found = Lists.find(item.ItemReference());
        if (found == Lists.end())
            return nullptr;
        auto list = std::make_shared<IHardDiskItemList>();
        for (const QString& cart : found->second)
            list->Add(HardDiskItem(cart, 3));
        return list;
    }
};

} // namespace

TEST(PlayersBar, ACartHoldingAListLoadsTheListAndCuesItsFirstItem)
{
    BarFixture f;
    // The store is replaced before any cart is added, since the lists look their items up in this
    // same store.
    const auto store = f.UseStore<ListStore>("ListWall");
    ASSERT_TRUE(store);
    f.AddCart("1200", "First", 4.0);
    f.AddCart("1201", "Second", 6.0);
    // Three carts of length 0: 1300 gets a list with 4 + 6 s of audio, 1301 a list holding only
    // the silent 1302, and 1302 no list.
    for (const char* cart : {"1300", "1301", "1302"}) {
        IHardDiskItem empty;
        empty.SetItemTitle("List");
        empty.SetLength(0);
        qint32 result = 0;
        ASSERT_TRUE(store->SaveItem(cart, empty, 0, result));
    }
    store->Lists["1300"] = {"1200", "1201"};
    store->Lists["1301"] = {"1302"}; // a list whose items have no audio

    struct Case {
        const char* name;
        QString cart;
        bool playing, preview;
        qint32 state;
        QString inPlayer;
        // Number of items the list player must hold after the drop; 0 means nothing was loaded.
        qint32 entries;
    };
    const Case cases[] = {
        {"a list onto an idle player", "1300", false, false, IAudioPlayer::apsCued, "1200", 2},
        {"a list onto a playing player in preview", "1300", true, true, IAudioPlayer::apsPlaying, "1200", 2},
        {"a list of no length", "1301", false, false, IAudioPlayer::apsIdle, "", 0},
        {"a cart without audio and no list", "1302", false, false, IAudioPlayer::apsIdle, "", 0},
    };
    for (const Case& c : cases) {
        auto p = f.engine->Player(3);
        // All cases share one fixture and player 3, so each must start from an idle player with an
        // empty list. Positions count from 1, so removing item 1 until none is left empties it.
        p->Stop(0);
        while (p->ListPlayer()->Count() > 0)
            p->ListPlayer()->Remove(1);
        p->SetPreviewMode(c.preview);
        if (c.playing)
            f.playing(3, "1201");
        // The drop returns 1 even when nothing can be loaded, because the cart itself is known.
        EXPECT_EQ(f.bar.Drop(3, "!VMHardDiskItem Reference=" + c.cart), 1) << c.name;
        EXPECT_EQ(p->State(), c.playing && c.entries == 0 ? IAudioPlayer::apsPlaying : c.state) << c.name;
        EXPECT_EQ(p->ListPlayer()->Count(), c.entries) << c.name;
        if (c.entries > 0) {
            ASSERT_TRUE(p->CurrentItem()) << c.name;
            // In the playing case the player started with 1201, so finding 1200 here proves that
            // the list's first item replaced it.
            EXPECT_EQ(p->CurrentItem()->ItemReference(), c.inPlayer) << c.name;
            EXPECT_EQ(p->ListPlayer()->IndexInPlayer(), 1) << c.name;
            EXPECT_EQ(p->PreviewMode(), c.preview) << c.name << ": the preview is kept";
        }
    }
}
