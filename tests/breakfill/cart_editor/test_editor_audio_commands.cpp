// The cart editor's audio toolbar through the real window: its keys, generators and effects,
// busy refusals, conversions and the pad export.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "services/modFiles.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

using cetest::CartEditorTest;

namespace {

// Opens the cart in mode 3 through the same entry point the program uses. The callers check for
// null before they touch the window.
frmFluvoEdit* openForEditing(const QString& cart)
{
    return AudioEditor_FN::EditHDItem(nullptr, cart, 3);
}

// Looks the action up by its object name, with exact case. A key that is not there gives null, and
// the callers use the result unchecked.
QAction* button(frmFluvoEdit* w, const char* key) { return w->toolAudioEditor->findChild<QAction*>(key); }

// Presses a menu entry of an audio toolbar button.
void pressEntry(frmFluvoEdit* w, const char* owner, const char* key)
{
    QMenu* menu = button(w, owner)->menu();
    ASSERT_NE(menu, nullptr);
    // Triggers the first entry with this key and leaves; reaching the end of the menu fails the
    // test with the key as its message.
    for (QAction* a : menu->actions())
        if (a->objectName() == key)
            return a->trigger();
    FAIL() << key;
}

void select(frmFluvoEdit* w, double fromSeconds, double toSeconds)
{
    // The seconds are cut to whole milliseconds before they become samples, so finer fractions are
    // lost.
    auto& p = w->Model().Editor().Positions();
    p.SetSelection(p.MsToSamples(qint64(fromSeconds * 1000)), p.MsToSamples(qint64(toSeconds * 1000)));
    // As the editor's selection-changed event does.
    w->UpdateButtons();
}

// The length in frames, one per moment of time, whereas Frames() holds two values for each of them
// in stereo.
qint64 frames(frmFluvoEdit* w) { return w->Model().Editor().Positions().TotalSamples(); }

// The frequency of the left channel from its rising zero crossings.
double frequencyOf(const std::vector<qint16>& f, int rate)
{
    int crossings = 0;
    qint64 first = -1, last = -1;
    // The samples are interleaved, so steps of two stay on the left channel. The loop starts at 2
    // because it looks one frame back, and writing the bound as i + 2 keeps an empty vector from
    // wrapping the unsigned size.
    for (size_t i = 2; i + 2 < f.size(); i += 2)
        if (f[i - 2] < 0 && f[i] >= 0) {
            ++crossings;
            if (first < 0)
                first = qint64(i / 2);
            last = qint64(i / 2);
        }
    // N crossings enclose N - 1 periods: 101 crossings spread over 4410 frames at 44100 Hz make
    // 100 * 44100 / 4410 = 1000 Hz. Fewer than two crossings enclose none and give 0, which also
    // avoids dividing by zero.
    return crossings > 1 ? double(crossings - 1) * rate / double(last - first) : 0.0;
}

// Answers the input box with a text (or cancels it) and records its prompt and proposal.
struct InputAnswer {
    // No value means that the box is cancelled.
    std::optional<QString> answer;
    QString prompt, proposed, title;
    std::unique_ptr<bftest::Answering<frmGoodInputBox>> script;
    // The script keeps a pointer to this object, so the object must stay where it was built and
    // outlive the box it answers.
    explicit InputAnswer(std::optional<QString> a) : answer(std::move(a))
    {
        script = std::make_unique<bftest::Answering<frmGoodInputBox>>([this](frmGoodInputBox& box) {
            prompt = box.lblCaption->text();
            proposed = box.Text1->text();
            title = box.windowTitle();
            if (answer) {
                box.Text1->setText(*answer);
                bftest::Press(box.cmdOK);
            } else {
                bftest::Press(box.cmdCancel);
            }
        });
    }
};

} // namespace

TEST_F(CartEditorTest, KeysInAnyCaseRunTheirCommandAndAnUnknownKeyChangesNothing)
{
    AddCart("20", "Keys", 2.0);
    frmFluvoEdit* w = openForEditing("20");
    ASSERT_NE(w, nullptr);
    // A copy, not a reference, because the commands change the editor's own frames.
    const std::vector<qint16> before = w->Model().Editor().Frames();
    // An empty key is treated like an unknown one: no change and no edit mark.
    w->ProcessAudioButton("");
    w->ProcessAudioButton("nosuchkey");
    EXPECT_EQ(w->Model().Editor().Frames(), before);
    EXPECT_FALSE(w->Model().AudioEdited);
    select(w, 0.0, 1.0);
    w->ProcessAudioButton("FADEIN");
    const auto& f = w->Model().Editor().Frames();
    EXPECT_EQ(f[0], 0);
    // A ramp from silence: a hundred frames in, the tone is at a hundredth of its level at most.
    EXPECT_LE(std::abs(f[200]), std::abs(before[200]) / 100 + 1);
    // The left sample of frame 44105, just past the selected first second, so the fade must not
    // have reached it.
    EXPECT_EQ(f[44100 * 2 + 10], before[44100 * 2 + 10]);
    EXPECT_TRUE(w->Model().AudioEdited);
    // Both channels take part again after "stereo", and it marks nothing edited.
    platform::IEditorChannels& c = w->Model().Editor().Channel();
    c.SetCurrent(2);
    c.SetTakesPartInEdits(false);
    // Wipes the mark left by the fade, so that the last check speaks for "stereo" alone.
    w->Model().ClearEdits();
    button(w, "stereo")->trigger();
    // The channel is chosen again so the check does not depend on which one "stereo" left current.
    c.SetCurrent(2);
    EXPECT_TRUE(c.TakesPartInEdits());
    EXPECT_FALSE(w->Model().AudioEdited);
}

TEST_F(CartEditorTest, DeletingWithAChannelLeftOutSilencesAndKeepsTheLength)
{
    AddCart("21", "Delete", 2.0);
    frmFluvoEdit* w = openForEditing("21");
    ASSERT_NE(w, nullptr);
    const qint64 all = frames(w);
    platform::IEditorChannels& c = w->Model().Editor().Channel();
    c.SetCurrent(1);
    // With channel 1 left out the delete cannot take time away without shifting the channels
    // against each other, so the length has to stay.
    c.SetTakesPartInEdits(false);
    select(w, 0.5, 1.0);
    button(w, "delete")->trigger();
    EXPECT_EQ(frames(w), all);
    // The odd index picks the right channel, the one still taking part, at 0.7 s inside the
    // selection: frame 30870 at 44100 Hz, so value 61741.
    EXPECT_EQ(w->Model().Editor().Frames()[size_t(w->Model().Editor().Positions().MsToSamples(700) * 2 + 1)], 0);
    button(w, "stereo")->trigger();
    select(w, 0.5, 1.0);
    button(w, "delete")->trigger();
    // With both channels in, the selected half second really goes: 0.5 * 44100 = 22050 frames.
    EXPECT_EQ(frames(w), all - 22050);
}

TEST_F(CartEditorTest, InsertingSilenceAsksForTheDurationAndHoldsItToItsRange)
{
    AddCart("22", "Silence", 1.0);
    frmFluvoEdit* w = openForEditing("22");
    ASSERT_NE(w, nullptr);
    // Above the permitted range on purpose: the proposal has to come back as 1500, its upper
    // limit.
    User()->Preferences().SaveSetting("EditorInsertSilence", "5000");
    const qint64 start = frames(w);
    {
        InputAnswer a(QString("0.0625"));
        pressEntry(w, "silence", "silence");
        EXPECT_EQ(a.prompt, "What duration of silence (in seconds) do you want to insert?");
        EXPECT_EQ(a.proposed, "1500");
    }
    // 62.5 ms rounds to the even 62.
    EXPECT_EQ(frames(w), start + w->Model().Editor().Positions().MsToSamples(62));
    // The setting keeps the seconds as entered, not the 62 ms that were inserted.
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorInsertSilence", "").toDouble(), 0.0625);
    // One value below the range, one that is no number and one above it; all three end in the same
    // message.
    for (const char* bad : {"0.0005", "abc", "1501"}) {
        mRoot.Ui().Clear();
        InputAnswer a{QString(bad)};
        // Pressing the button itself asks the same question as its "silence" menu entry.
        button(w, "silence")->trigger();
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must enter a duration from 0.001 to 1500"}) << bad;
    }
    EXPECT_EQ(frames(w), start + w->Model().Editor().Positions().MsToSamples(62));
    {
        InputAnswer a(std::nullopt);
        // The earlier insertion left the audio marked as edited, which would hide what the cancel
        // does.
        w->Model().ClearEdits();
        button(w, "silence")->trigger();
    }
    EXPECT_FALSE(w->Model().AudioEdited);
}

TEST_F(CartEditorTest, NoiseIntoEmptyAudioIsOneUndoStep)
{
    AddCart("23", "Noise", 1.0);
    frmFluvoEdit* w = openForEditing("23");
    ASSERT_NE(w, nullptr);
    w->Model().Editor().CreateEmpty(44100, 2);
    // The editor was changed directly, behind the window's back, so the toolbar has to be brought
    // up to date before an entry is pressed.
    w->UpdateButtons();
    InputAnswer a(QString("0.5"));
    pressEntry(w, "silence", "noise");
    EXPECT_EQ(a.title, "Insert Noise");
    // Half a second at the 44100 Hz given to the empty audio.
    EXPECT_EQ(frames(w), 22050);
    const auto& f = w->Model().Editor().Frames();
    // Samples this loud show that noise was written and not just the room for it.
    EXPECT_TRUE(std::any_of(f.begin(), f.end(), [](qint16 s) { return std::abs(s) > 1000; }));
    // A single undo must return to no audio at all; were the insertion and the noise two steps,
    // silent frames would remain.
    w->ProcessAudioButton("undo");
    EXPECT_EQ(frames(w), 0);
}

TEST_F(CartEditorTest, EffectsProposeTheStoredValuesAndStoreTheConfirmedOnes)
{
    AddCart("24", "Effects", 2.0);
    frmFluvoEdit* w = openForEditing("24");
    ASSERT_NE(w, nullptr);
    // Too large on purpose: the page must be offered 2000 instead.
    User()->Preferences().SaveSetting("EditorAmplifyPercentage", "2500");
    std::vector<cFluvoEditAudio::tyTransform> shown;
    // Stands in for the dialog. The values are stored before they are altered, so shown holds what
    // was proposed, while the edits below act as the user's input and true as OK.
    w->AudioCommands().RunTransform = [&](cFluvoEditAudio::tyTransform& t) {
        shown.push_back(t);
        if (t.Page == "Flanger")
            t.Values[1] = 40;
        if (t.Page == "Amplify")
            t.Values[0] = 50;
        return true;
    };
    const std::vector<qint16> before = w->Model().Editor().Frames();
    button(w, "amplify")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].Values[0], 2000);
    // 50 percent halves the sample, give or take one for rounding.
    EXPECT_NEAR(w->Model().Editor().Frames()[1000], before[1000] / 2, 1);
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorAmplifyPercentage", ""), "50");
    pressEntry(w, "compress", "chorus");
    // The second run matters: the first one confirmed a repeat level of 40, which would be
    // proposed now if it were remembered.
    pressEntry(w, "compress", "chorus");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].Page, "Flanger");
    // Chorus shares the Flanger page and is told apart by the flag; expanding likewise uses the
    // Compand page with the flag off.
    EXPECT_TRUE(shown[1].Flag);
    EXPECT_FLOAT_EQ(shown[2].Values[1], 0); // the chorus always proposes a repeat level of 0
    pressEntry(w, "compress", "expand");
    EXPECT_EQ(shown.back().Page, "Compand");
    EXPECT_FALSE(shown.back().Flag);
    // A cancelled page changes nothing and stores nothing.
    w->AudioCommands().RunTransform = [](cFluvoEditAudio::tyTransform&) { return false; };
    w->Model().ClearEdits();
    // Taken after the effects above, since the audio is no longer what it was at the start.
    const std::vector<qint16> now = w->Model().Editor().Frames();
    button(w, "normalise")->trigger();
    EXPECT_EQ(w->Model().Editor().Frames(), now);
    EXPECT_FALSE(w->Model().AudioEdited);
}

TEST_F(CartEditorTest, PitchShiftAndTheStretchHandTheEditorTheRightWayRound)
{
    AddCart("25", "Stretch", 3.0);
    frmFluvoEdit* w = openForEditing("25");
    ASSERT_NE(w, nullptr);
    const double tone = frequencyOf(w->Model().Editor().Frames(), 44100);
    // The tone is the divisor of the ratios below, so a silent or unreadable signal has to stop
    // the test here.
    ASSERT_GT(tone, 100);
    float rate = 150, newLength = 2.0f;
    bool keep = true;
    // Everything is captured by reference, so changing keep later in the test changes what the
    // page answers.
    w->AudioCommands().RunTransform = [&](cFluvoEditAudio::tyTransform& t) {
        if (t.Page == "PitchShift")
            t.Values[0] = rate;
        if (t.Page == "Stretch") {
            EXPECT_NEAR(t.CurrentLength, 3.0f, 0.001f);
            t.Values[0] = newLength;
            t.Option = keep;
        }
        return true;
    };
    w->AudioCommands().AudioSelectAll();
    button(w, "pitchshift")->trigger();
    // A rate of 150 means one and a half times the frequency, so handing over its inverse would
    // give about 0.67 and fail.
    EXPECT_NEAR(frequencyOf(w->Model().Editor().Frames(), 44100) / tone, 1.5, 0.02);
    // Back to the original pitch and length, on which the following ratios rest.
    w->ProcessAudioButton("undo");
    // 3 s to 2 s keeping the pitch, then (after undo) without: the pitch rises by the speed.
    w->AudioCommands().AudioSelectAll();
    button(w, "timestretch")->trigger();
    EXPECT_NEAR(double(frames(w)) / 44100, 2.0, 0.01);
    EXPECT_NEAR(frequencyOf(w->Model().Editor().Frames(), 44100) / tone, 1.0, 0.01);
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorTimeStretchPreservePitch", ""), "1");
    w->ProcessAudioButton("undo");
    keep = false;
    w->AudioCommands().AudioSelectAll();
    button(w, "timestretch")->trigger();
    EXPECT_NEAR(double(frames(w)) / 44100, 2.0, 0.01);
    // Three seconds squeezed into two play 3 / 2 = 1.5 times as fast, and without the pitch kept
    // the tone rises by the same factor.
    EXPECT_NEAR(frequencyOf(w->Model().Editor().Frames(), 44100) / tone, 1.5, 0.02);
}

TEST_F(CartEditorTest, ACommandWhileALongJobRunsIsTurnedAway)
{
    AddCart("26", "Busy", 2.0);
    frmFluvoEdit* w = openForEditing("26");
    ASSERT_NE(w, nullptr);
    const std::vector<qint16> before = w->Model().Editor().Frames();
    // Only the difference counts, so the starting value is noted.
    const int turned = w->TurnedAway();
    // A section copy or the extro finder holds the editor busy while it runs.
    w->Model().Editor().SetBusy(true);
    // Setting the editor busy directly does not go through the window, so the buttons are
    // refreshed by hand.
    w->UpdateButtons();
    EXPECT_FALSE(button(w, "reverse")->isEnabled());
    // Called directly because a disabled action does not trigger; the command itself has to refuse
    // as well.
    w->ProcessAudioButton("reverse");
    EXPECT_EQ(w->Model().Editor().Frames(), before);
    EXPECT_EQ(w->TurnedAway(), turned + 1);
    EXPECT_FALSE(w->Model().AudioEdited);
    w->Model().Editor().SetBusy(false);
    w->ProcessAudioButton("reverse");
    // The same command works once the editor is free, so the refusal came from the busy state.
    EXPECT_NE(w->Model().Editor().Frames(), before);
    // A command that fails inside the editor still gives the toolbar back.
    w->Model().Editor().CreateEmpty(44100, 2);
    w->ProcessAudioButton("erase");
    // Asked relative to the window, so the answer holds even when the window itself is not on
    // screen.
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    EXPECT_TRUE(button(w, "silence")->isEnabled());
}

TEST_F(CartEditorTest, AFormatChangeRenamesTheResultIntoPlaceAndAFailedOneKeepsTheAudio)
{
    auto item = AddCart("27", "Convert", 1.0);
    // The toolbar's format change converts to this default format, so it has to be set before the
    // button is pressed.
    Globals().gAudioSettings->DefaultAudioFormat().SetFormatType(afcMP3);
    Globals().gAudioSettings->DefaultAudioFormat().SetBitRate(128);
    frmFluvoEdit* w = openForEditing("27");
    ASSERT_NE(w, nullptr);
    // Noted before the conversion, to be able to check that the old file has gone.
    const QString wav = item->AudioFileName();
    button(w, "audioformat")->trigger();
    EXPECT_TRUE(w->isEnabled());
    // completeBaseName drops just the last extension, so a cart name with dots in it would stay
    // whole.
    const QString mp3 = QFileInfo(wav).path() + "/" + QFileInfo(wav).completeBaseName() + ".mp3";
    EXPECT_TRUE(QFileInfo::exists(mp3));
    EXPECT_FALSE(QFileInfo::exists(wav));
    EXPECT_EQ(Stored("27")->AudioFileName(), mp3);
    EXPECT_EQ(Stored("27")->AudioFileType(), afcMP3);
    IAudioFormat probed;
    double seconds = 0;
    ASSERT_TRUE(ProbeAudioFile(mp3, probed, seconds));
    // MP3 audio comes in blocks of fixed size, so its length does not match to the sample.
    EXPECT_NEAR(seconds, 1.0, 0.1);
    // Already in the format: said so, nothing done.
    mRoot.Ui().Clear();
    button(w, "audioformat")->trigger();
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages().first().startsWith("The file is already in the format '"));

    // A copy that fails leaves the old file, and the window comes back enabled.
    auto broken = AddCart("28", "Broken", 1.0);
    frmFluvoEdit* v = openForEditing("28");
    ASSERT_NE(v, nullptr);
    const QString old = broken->AudioFileName();
    // Damaged after the window has loaded the good audio, so that the conversion fails and not the
    // opening. The 800 bytes begin like a WAV but hold no usable chunks.
    ASSERT_TRUE(bftest::WriteFile(old, QByteArray("RIFF....WAVEjunk", 16).repeated(50)));
    button(v, "audioformat")->trigger();
    EXPECT_TRUE(v->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(old));
    // The cart must go on naming the file that is still there.
    EXPECT_EQ(Stored("28")->AudioFileName(), old);
}

TEST_F(CartEditorTest, RmsNormalisingKeepsTheNameAndAsksToSaveFirst)
{
    auto item = AddCart("29", "Rms", 1.0);
    frmFluvoEdit* w = openForEditing("29");
    ASSERT_NE(w, nullptr);
    const QString file = item->AudioFileName();
    const QByteArray before = cetest::PcmOf(file);
    // A value the page does not propose, which shows whether the page was reached at all.
    float proposed = -1;
    w->AudioCommands().RunTransform = [&](cFluvoEditAudio::tyTransform& t) {
        proposed = t.Values[0];
        t.Values[0] = 20;
        return t.Page == "RMSNormalise";
    };
    w->Model().SetTextEdited();
    // Declining to save the pending text edit ends the command before its page is shown, which is
    // why proposed is still -1 below.
    mRoot.Ui().QueueAnswer(platform::vbNo);
    button(w, "rmsnormalise")->trigger();
    EXPECT_FLOAT_EQ(proposed, -1);
    EXPECT_EQ(cetest::PcmOf(file), before);
    // With nothing left to save, the same button goes straight to its page.
    w->Model().ClearEdits();
    button(w, "rmsnormalise")->trigger();
    EXPECT_TRUE(w->isEnabled());
    const QByteArray after = cetest::PcmOf(file);
    // Normalising changes the level and not the number of samples, so equal sizes with different
    // contents are expected.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
    // The changed file is open for editing again and counts as saved.
    EXPECT_EQ(w->Model().AudioMode, 3);
    EXPECT_FALSE(w->Model().AudioEdited);
}

TEST_F(CartEditorTest, APadExportNamesTheClipAndLeavesNoFileWhenCancelled)
{
    auto item = AddCart("30", "Pad Source", 4.0);
    item->SetItemArtist(1, "The Artist");
    qint32 result = 0;
    // Saved before the window opens, so that the clip can take the artist from the stored cart.
    Audio().SaveItem("30", *item, 3, result);
    std::shared_ptr<IHardDiskItem> given;
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    // Takes the place of the pad and keeps the clip for inspection; returning true reports it as
    // accepted.
    host.AddClipToPad = [&](std::shared_ptr<IHardDiskItem> clip) {
        given = clip;
        return true;
    };
    AudioEditor_FN::SetHost(host);
    frmFluvoEdit* w = openForEditing("30");
    ASSERT_NE(w, nullptr);
    // Asks for a temp file merely to learn which folder such files go to. It is removed before the
    // listing, or the comparison would count it.
    const QString probe = GetTempFile(QString(), "WAV");
    const QDir userTemp = QFileInfo(probe).dir();
    QFile::remove(probe);
    const QStringList tempBefore = userTemp.entryList(QDir::Files);
    // A selection from the very start puts "(From Start)" into the proposal, and half a second is
    // written ".5" without a leading zero.
    select(w, 0.0, 0.5);
    {
        InputAnswer a(std::nullopt);
        button(w, "exportsectiontopad")->trigger();
        EXPECT_EQ(a.prompt, "What do you want to call this .5 second long clip?");
        EXPECT_EQ(a.proposed, "Clip (From Start) Pad Source");
    }
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(userTemp.entryList(QDir::Files), tempBefore);
    // The selection now runs to the end of the four seconds, hence "(To End)"; three whole seconds
    // are written "3." with the point kept.
    select(w, 1.0, 4.0);
    {
        InputAnswer a(QString("Tail"));
        w->ExportSectionToPad();
        EXPECT_EQ(a.prompt, "What do you want to call this 3. second long clip?");
        EXPECT_EQ(a.proposed, "Clip (To End) Pad Source");
    }
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->ItemTitle(), "Tail");
    EXPECT_EQ(given->ItemReference(), "<CLIP>");
    EXPECT_EQ(given->ItemArtist(1), "The Artist");
    IAudioFormat f;
    double seconds = 0;
    ASSERT_TRUE(ProbeAudioFile(given->AudioFileName(), f, seconds));
    EXPECT_NEAR(seconds, 3.0, 0.02);
    // The callback refers to variables of this test, so it is taken out of the host before they go
    // out of scope.
    host.AddClipToPad = nullptr;
    AudioEditor_FN::SetHost(host);
}

TEST_F(CartEditorTest, TheProgressPanelShowsItsCaptionAndHidesHarmlessly)
{
    AddCart("31", "Progress", 1.0);
    frmFluvoEdit* w = openForEditing("31");
    ASSERT_NE(w, nullptr);
    // Hiding a panel that has not been shown must do no harm.
    w->HideProgressBar();
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    w->DisplayProgressBar("");
    // With an empty caption just the word and its trailing space remain.
    EXPECT_EQ(w->lblProgressDesc->text(), "Updating ");
    EXPECT_TRUE(w->pnlProgress->isVisibleTo(w));
    EXPECT_TRUE(mRoot.Ui().WaitCursor());
    w->HideProgressBar();
    EXPECT_EQ(w->lblProgressDesc->text(), " ");
    EXPECT_FALSE(mRoot.Ui().WaitCursor());
}

TEST_F(CartEditorTest, PlayModesShowOnTheButtonAndItsMenu)
{
    AddCart("32", "Modes", 1.0);
    frmFluvoEdit* w = openForEditing("32");
    ASSERT_NE(w, nullptr);
    int started = 0;
    // Counts the starts instead of playing anything.
    w->AudioCommands().Window.StartPlayback = [&] { ++started; };
    pressEntry(w, "playmode", "playloop");
    EXPECT_EQ(w->AudioCommands().PlayMode(), 3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(button(w, "playmode")->property("image").toString(), "loop");
    QMenu* menu = button(w, "playmode")->menu();
    // The entry of the current mode is the one disabled; the others stay open to choice.
    for (QAction* a : menu->actions())
        EXPECT_EQ(a->isEnabled(), a->objectName() != "playloop") << a->objectName().toStdString();
    w->SetPlayModeButton(7);
    EXPECT_EQ(button(w, "playmode")->property("image").toString(), "playarrow");
    // Pressing the button itself plays in the mode already set and leaves it at 7, where a menu
    // entry sets its mode first.
    button(w, "playmode")->trigger();
    EXPECT_EQ(w->AudioCommands().PlayMode(), 7);
    EXPECT_EQ(started, 2);
}

// Undo away from the saved audio marks it edited; redo back to it, unedited.
TEST_F(CartEditorTest, UndoAndRedoMarkTheAudioEditedExactlyAwayFromTheSavedAudio)
{
    AddCart("33", "Undo", 1.0);
    frmFluvoEdit* w = openForEditing("33");
    ASSERT_NE(w, nullptr);
    select(w, 0.0, 0.5);
    button(w, "reverse")->trigger();
    // Makes the reversed audio count as the saved one, so the undo leads away from it and the redo
    // back to it.
    w->Model().ClearEdits();
    button(w, "undo")->trigger();
    EXPECT_TRUE(w->Model().AudioEdited);
    EXPECT_TRUE(w->Model().DetailsEdited);
    button(w, "redo")->trigger();
    EXPECT_FALSE(w->Model().AudioEdited);
    EXPECT_FALSE(w->Model().DetailsEdited);
}

TEST_F(CartEditorTest, PastingAnEmptyClipSaysSoAndMixPasteHoldsItsPercentages)
{
    AddCart("34", "Paste", 1.0);
    frmFluvoEdit* w = openForEditing("34");
    ASSERT_NE(w, nullptr);
    // Without its clip file the clipboard counts as empty.
    QFile::remove(w->Model().Editor().ClipFile());
    mRoot.Ui().Clear();
    w->ProcessAudioButton("paste");
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"There is nothing on the Clipboard to Paste!"});
    EXPECT_FALSE(w->Model().AudioEdited);
    select(w, 0.0, 0.25);
    button(w, "copy")->trigger();
    ASSERT_TRUE(QFileInfo(w->Model().Editor().ClipFile()).size() > 0);
    // One setting lies below its range and one above; the page has to be offered 1 and 300.
    User()->Preferences().SaveSetting("EditorMixPasteOriginalPercentage", "0");
    User()->Preferences().SaveSetting("EditorMixPasteNewAudioPercentage", "500");
    float offered[2] = {};
    w->AudioCommands().RunTransform = [&](cFluvoEditAudio::tyTransform& t) {
        offered[0] = t.Values[0];
        offered[1] = t.Values[1];
        return t.Page == "MixPaste";
    };
    const qint64 before = frames(w);
    pressEntry(w, "paste", "pastemix");
    EXPECT_FLOAT_EQ(offered[0], 1);
    EXPECT_FLOAT_EQ(offered[1], 300);
    // Mixing lays the clip over the existing audio, so the length stays the same while the audio
    // counts as edited.
    EXPECT_EQ(frames(w), before);
    EXPECT_TRUE(w->Model().AudioEdited);
    // The value brought into range is stored, although the page was confirmed without being
    // changed.
    EXPECT_EQ(User()->Preferences().ReadSetting("EditorMixPasteNewAudioPercentage", ""), "300");
}

TEST_F(CartEditorTest, TimesAreKeptInsideTheAudioAndTheMarkersFollowThem)
{
    auto item = AddCart("35", "Times", 8.0);
    item->SetLoopStart(2.0f);
    item->SetLoopEnd(7.0f);
    item->SetHookStart(1, 1.0f);
    item->SetHookEnd(1, 2.0f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("35", *item, 3, result));
    frmFluvoEdit* w = openForEditing("35");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->chkLoop->isChecked());
    w->DisplayTimes(true);
    // The stored loop start of 2.0 is moved to 4.5 when the times are shown, and the marker
    // checked below has to move with it.
    EXPECT_FLOAT_EQ(w->Model().CurrentItem->LoopStart(), 4.5f);
    const platform::EditorMarker* loop = w->Model().Marker("5");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Start, w->Model().Editor().Positions().MsToSamples(4500));
    ASSERT_NE(w->Model().Marker("4"), nullptr);
    // Cutting the audio short pulls the loop end back to the new length.
    select(w, 5.0, 8.0);
    button(w, "delete")->trigger();
    EXPECT_NEAR(w->Model().CurrentItem->Length(), 5.0f, 0.001f);
    EXPECT_NEAR(w->Model().CurrentItem->LoopEnd(), 5.0f, 0.001f);
    EXPECT_EQ(w->lblLength->text(), "00:00:05.00");
}

// A value typed into a proposal comes back as typed the next time, not as the nearest
// double of its single ("2.3", never "2.299999952").
TEST_F(CartEditorTest, AProposalShowsTheLastValueAsItWasTyped)
{
    AddCart("27", "Proposals", 6.0);
    frmFluvoEdit* w = openForEditing("27");
    ASSERT_NE(w, nullptr);
    // A null entry means that the button itself is pressed and its answer given on the transform
    // page, not in the input box.
    struct Case {
        const char* name;
        const char* owner;
        const char* entry;
        const char* typed;
    };
    // None of these decimals has an exact single-precision form, so printing the stored value with
    // too many digits shows an error and with too few loses part of "12.34567".
    const Case cases[] = {
        {"Insert Silence", "silence", "silence", "2.3"}, {"Insert Noise", "silence", "noise", "2.3"},
        {"Insert Silence, hundredths", "silence", "silence", "0.07"}, {"Insert Noise, tenths", "silence", "noise", "12.1"},
        {"Time Stretch", "timestretch", nullptr, "2.3"}, {"Time Stretch, seven digits", "timestretch", nullptr, "12.34567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto press = [&] {
            // Each press starts from the whole audio selected, so an earlier selection cannot
            // influence the proposal.
            w->AudioCommands().AudioSelectAll();
            if (c.entry)
                pressEntry(w, c.owner, c.entry);
            else
                button(w, c.owner)->trigger();
        };
        if (c.entry) {
            {
                // Kept in its own block so that this script is gone before the next one is set up
                // to cancel.
                InputAnswer first{QString(c.typed)};
                press();
            }
            // Takes the inserted audio out again, so each case starts from the same length.
            w->ProcessAudioButton("undo");
            InputAnswer again(std::nullopt);
            press();
            EXPECT_EQ(again.proposed.toStdString(), c.typed);
            continue;
        }
        QString proposed;
        bool typing = true;
        // One script serves both visits: the first types the value and confirms, the second reads
        // what is proposed and cancels. Because proposed is written each time, the last check sees
        // the second visit.
        bftest::Answering<frmFluvoEditTransform> page([&](frmFluvoEditTransform& t) {
            proposed = t.txtStretchNewLength->text();
            if (typing) {
                t.txtStretchNewLength->setText(c.typed);
                bftest::Press(t.cmdOK);
            } else {
                bftest::Press(t.cmdCancel);
            }
        });
        press();
        // Returns to the six seconds, so the second proposal comes from the remembered value and
        // not from the stretched length.
        w->ProcessAudioButton("undo");
        typing = false;
        press();
        EXPECT_EQ(proposed.toStdString(), c.typed);
    }
}
