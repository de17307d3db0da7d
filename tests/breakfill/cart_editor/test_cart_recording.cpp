// Recording into the cart the editor holds, from the generated input by the one clock: the
// cart holds exactly the frames delivered, its fresh details are stored while it records, and
// a recording that produced nothing leaves the cart as it was.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/cCartRecording.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioInput.h"
#include "platform/audioedit/AudioEditor.h"
#include "platform/base/Clock.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDir>
#include <QFile>

using cetest::CartEditorTest;

namespace {

// Gives each test a recorder on generated input and a clock that the test moves by hand, so that
// the length and the samples of a recording are known exactly.
class CartRecordingTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        // Time stands still until a test calls AdvanceMs, so no real waiting is needed and a
        // recording is as long as the test says.
        mClock = std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 12, 27), QTime(9, 0)));
        platform::Clock::Install(mClock);
        mRecorder = std::make_shared<platform::EngineRecorder>(false);
        mRecording = std::make_unique<cCartRecording>(mRecorder);
        mRecording->SetTempFolder(mRoot.File("EditorTemp/R"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the recording goes first, while the clock it ran
        // by is still installed, and the base fixture's teardown comes last.
        mRecording.reset();
        platform::Clock::Install(nullptr);
        CartEditorTest::TearDown();
    }
    // What the generated input delivers in that many seconds.
    static QByteArray Delivered(double seconds, qint32 rate = 44100, qint16 channels = 2)
    {
        // A new input started with the same rate and channels gives the same samples as the one
        // being recorded, so its bytes can be compared with the cart's one for one.
        platform::GeneratedAudioInput input;
        input.Begin(rate, channels);
        return input.End(seconds).Samples;
    }
    static QByteArray FramesOf(const platform::AudioEditor& editor)
    {
        // Frames() counts 16-bit samples, hence the multiplication to get bytes. The QByteArray
        // takes a copy, so the result stays valid when the editor changes afterwards.
        return QByteArray(reinterpret_cast<const char*>(editor.Frames().data()),
                          qsizetype(editor.Frames().size() * sizeof(qint16)));
    }

    std::shared_ptr<platform::FixedClock> mClock;
    std::shared_ptr<platform::EngineRecorder> mRecorder;
    std::unique_ptr<cCartRecording> mRecording;
    platform::AudioEditor mEditor;
};

// A recorder that refuses every start, as a missing or busy sound card does.
class RefusingRecorder : public platform::EngineRecorder {
public:
    RefusingRecorder() : platform::EngineRecorder(false) {}
    bool StartRequest(qint32) override { return false; }
};

} // namespace

TEST_F(CartRecordingTest, AnEmptyCartHoldsExactlyTheRecordedFramesWithFreshDetailsAndPoints)
{
    ASSERT_FALSE(Audio().CartExists("50"));
    IHardDiskItem window; // what the editor shows for an empty cart
    window.SetAudioFileName(Audio().CartAudioFileName("50", afcWAV));
    ASSERT_TRUE(cCartRecording::NeedsFreshItem(window));
    auto fresh = cCartRecording::FreshItem(Audio(), "50", window);
    EXPECT_EQ(fresh->ItemTitle(), "Editing");
    EXPECT_EQ(fresh->ItemArtist(1), "By Cart Editor");
    EXPECT_EQ(fresh->ItemDescription(1), "On " + cFluvoEditModel::ThisSystemName());
    EXPECT_EQ(fresh->BackColour(), 255);
    EXPECT_EQ(fresh->ForeColour(), 0xFFFFFF);

    // Given a fresh item and the store, Start saves the item before there is any audio. The cart
    // therefore exists with length 0 until Stop fills it.
    ASSERT_TRUE(mRecording->Start("50", window, mEditor, fresh, &Audio()));
    EXPECT_TRUE(mRecording->Recording());
    EXPECT_EQ(mRecorder->LevelTrigger(), 0);
    // The fresh details are in the store while the recording runs.
    ASSERT_TRUE(Audio().CartExists("50"));
    EXPECT_EQ(Stored("50")->ItemTitle(), "Editing");
    EXPECT_FLOAT_EQ(Stored("50")->Length(), 0.0f);
    mClock->AdvanceMs(1500);
    // Stop puts the frames into the editor, saves the cart and updates the window's item. Audio
    // and Stored report the first two separately, and Why carries the reason when one fails.
    const cCartRecording::tyStopped r = mRecording->Stop(mEditor, window, &Audio());
    ASSERT_TRUE(r.Audio) << r.Why.toStdString();
    ASSERT_TRUE(r.Stored) << r.Why.toStdString();
    EXPECT_DOUBLE_EQ(r.Seconds, 1.5);

    const QByteArray delivered = Delivered(1.5);
    // 1.5 seconds at 44100 is 66150 frames of 4 bytes, two channels of 16 bits each, so 264600
    // bytes.
    ASSERT_EQ(delivered.size(), 66150 * 4);
    EXPECT_TRUE(FramesOf(mEditor) == delivered);
    auto stored = Stored("50");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(cetest::PcmOf(stored->AudioFileName()) == delivered);
    EXPECT_EQ(stored->ItemTitle(), "Editing");
    EXPECT_EQ(stored->ItemArtist(1), "By Cart Editor");
    EXPECT_FLOAT_EQ(stored->Length(), 1.5f);
    // The end points follow the recorded length, while the intro and hook stay at the start.
    EXPECT_FLOAT_EQ(stored->EndPoint(1), 1.5f);
    EXPECT_FLOAT_EQ(stored->Extro(1), 1.5f);
    EXPECT_FLOAT_EQ(stored->IntroEnd(1), 0);
    EXPECT_FLOAT_EQ(stored->HookStart(1), 0);
    // The window's item is the cart as stored.
    EXPECT_EQ(window.ItemTitle(), "Editing");
    EXPECT_FLOAT_EQ(window.Extro(1), 1.5f);
    // No working file is left behind.
    EXPECT_TRUE(QDir(mRoot.File("EditorTemp/R")).entryList(QDir::Files).isEmpty());
}

TEST_F(CartRecordingTest, ARecordingThatDoesNotStartLeavesNoEmptyCartBehind)
{
    // Replaces the recording made in SetUp, so the temporary folder has to be set again on the new
    // one.
    mRecording = std::make_unique<cCartRecording>(std::make_shared<RefusingRecorder>());
    mRecording->SetTempFolder(mRoot.File("EditorTemp/R"));
    IHardDiskItem window;
    auto fresh = cCartRecording::FreshItem(Audio(), "51", window);
    EXPECT_FALSE(mRecording->Start("51", window, mEditor, fresh, &Audio()));
    EXPECT_FALSE(mRecording->Recording());
    // The fresh item must not stay in the store when the recorder refuses, or an empty cart titled
    // "Editing" would be left behind.
    EXPECT_FALSE(Audio().CartExists("51"));
    // A cart that holds an untitled item keeps it as it was.
    IHardDiskItem untitled;
    untitled.SetLength(0);
    untitled.SetItemNotes("notes");
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("54", untitled, 3, result));
    // A copy taken before the attempt, so that the later comparison covers the whole item. Here
    // undoing the start means having the old item in place, not deleting the cart.
    const IHardDiskItem before = *Stored("54");
    EXPECT_FALSE(mRecording->Start("54", before, mEditor, cCartRecording::FreshItem(Audio(), "54", before), &Audio()));
    EXPECT_TRUE(*Stored("54") == before);
    EXPECT_TRUE(QDir(mRoot.File("EditorTemp/R")).entryList(QDir::Files).isEmpty());
}

TEST_F(CartRecordingTest, ARecordingStoppedBeforeAnyAudioLeavesTheCartAsItWas)
{
    IHardDiskItem window;
    auto fresh = cCartRecording::FreshItem(Audio(), "52", window);
    ASSERT_TRUE(mRecording->Start("52", window, mEditor, fresh, &Audio()));
    ASSERT_TRUE(Audio().CartExists("52"));
    // The clock has not moved since Start, so the recording holds no frames. Stop then has to
    // remove the cart that Start created and leave the editor and the window's item empty.
    const cCartRecording::tyStopped r = mRecording->Stop(mEditor, window, &Audio());
    EXPECT_FALSE(r.Audio);
    EXPECT_FALSE(r.Stored);
    EXPECT_FALSE(Audio().CartExists("52"));
    EXPECT_EQ(mEditor.Positions().TotalSamples(), 0);
    EXPECT_TRUE(window.ItemTitle().isEmpty());
}

TEST_F(CartRecordingTest, RecordingIntoACartWithAudioInsertsAtThePositionAndLeavesTheStoreAlone)
{
    AddCart("53", "Has Audio", 1.0);
    auto window = Stored("53");
    ASSERT_FALSE(cCartRecording::NeedsFreshItem(*window));
    ASSERT_TRUE(mEditor.OpenFile(window->AudioFileName()));
    const QByteArray before = FramesOf(mEditor);
    // Sample 22050 is half a second in, the middle of the 1 second cart, so audio is expected on
    // both sides of the insertion.
    mEditor.Positions().SetPlayPosition(22050);
    // With no fresh item and no store passed, the recording goes only into the editor.
    ASSERT_TRUE(mRecording->Start("53", *window, mEditor, nullptr));
    mClock->AdvanceMs(250);
    const cCartRecording::tyStopped r = mRecording->Stop(mEditor, *window, &Audio());
    ASSERT_TRUE(r.Audio) << r.Why.toStdString();
    // Stop is handed the store here and still does not save: the cart already had audio, so only
    // the editor's copy changes.
    EXPECT_FALSE(r.Stored);
    const QByteArray delivered = Delivered(0.25);
    const qsizetype at = 22050 * 4;
    // The frames are inserted and overwrite nothing: the old audio up to byte 88200, then the 0.25
    // seconds recorded, then the rest of the old audio.
    EXPECT_TRUE(FramesOf(mEditor) == before.left(at) + delivered + before.mid(at));
    EXPECT_FLOAT_EQ(Stored("53")->Length(), 1.0f);
    EXPECT_TRUE(cetest::PcmOf(Stored("53")->AudioFileName()) == before);
}
