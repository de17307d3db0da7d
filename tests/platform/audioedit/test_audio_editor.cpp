/*
 * Drives an audio editor through its interface and checks the frames, positions, history and
 * reports it gives back. The editor tests write a known signal to a WAV file, open it, set a
 * selection or play position, run commands, and compare the result with values worked out
 * beforehand. A command returns whether it worked and also reports its end through a callback that
 * the fixture counts, so both answers can be checked against each other. Other tests cover putting
 * a finished audio file in place of its source on disk, and long commands that report progress
 * while they run.
 */
#include "fixtures/Signals.h"
#include "platform/audioedit/AudioEditor.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <string>
#include <gtest/gtest.h>

using namespace platform;
using audiotest::Ramp;

namespace {

struct EditorFixture : ::testing::Test {
    bftest::TempDataRoot root;
    AudioEditor impl;
    IAudioEditor& ed = impl;
    // OperationEnded raises ended on each report and failed only when the report is false, so
    // failed can never be above ended.
    int ended = 0, failed = 0;

    void SetUp() override
    {
        ed.OperationEnded = [this](bool ok) { ++ended; if (!ok) ++failed; };
    }
    // Loads frames through a WAV file, as the window loads a cart's audio.
    void load(const std::vector<qint16>& v, int rate = 8000, int channels = 2)
    {
        const QString f = root.File("in.wav");
        // A fatal assertion returns from this helper alone, so after a failed load the calling
        // test still runs on to its own checks.
        ASSERT_TRUE(audiotest::WriteWav(f, v, rate, channels));
        ASSERT_TRUE(ed.OpenFile(f)) << ed.LastError().toStdString();
        // Cleared last, so a test counts only what it does after loading. Opening a file reports
        // too, as the test with unreadable files shows.
        ended = failed = 0;
    }
    // Cuts frames from up to but not including to out of interleaved samples. Frame numbers are
    // multiplied by the channel count: frames 10 to 20 of stereo are samples 20 to 40. The limits
    // are not checked, so they must lie within v.
    std::vector<qint16> framesOf(const std::vector<qint16>& v, int channels, size_t from, size_t to)
    {
        return {v.begin() + qsizetype(from) * channels, v.begin() + qsizetype(to) * channels};
    }
};

TEST_F(EditorFixture, LoadsAndSavesExactFramesMonoAndStereoAtAnyRate)
{
    struct Case { int rate, channels; };
    // Mono and stereo are both tried, at four different rates, so a fixed rate or channel count in
    // loading or saving would show.
    for (Case c : {Case{8000, 1}, Case{44100, 2}, Case{22050, 2}, Case{48000, 1}}) {
        const auto v = Ramp(3000, c.channels);
        load(v, c.rate, c.channels);
        EXPECT_EQ(ed.SampleRate(), c.rate);
        EXPECT_EQ(ed.Channels(), c.channels);
        EXPECT_EQ(ed.Frames(), v);
        const QString out = root.File("out.wav");
        ASSERT_TRUE(ed.SaveFile(out));
        PcmWave back;
        ASSERT_TRUE(PcmWave::Read(out, back));
        EXPECT_EQ(back.SampleRate, c.rate);
        EXPECT_EQ(back.Channels, c.channels);
        // Compared byte for byte, with two bytes to each 16-bit sample, so any rounding or dither
        // on the way through would fail.
        EXPECT_EQ(back.Samples, QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * 2)));
    }
}

TEST_F(EditorFixture, SavingTheSelectionWritesOnlyIt)
{
    const auto v = Ramp(100, 2);
    load(v);
    ed.Positions().SetSelection(10, 30);
    const QString out = root.File("sel.wav");
    // With true as second argument only the selection is written: 30 - 10 = 20 frames, which is 80
    // bytes of 16-bit stereo. Frame 30 itself is not part of it.
    ASSERT_TRUE(ed.SaveFile(out, true));
    PcmWave back;
    ASSERT_TRUE(PcmWave::Read(out, back));
    const auto want = framesOf(v, 2, 10, 30);
    EXPECT_EQ(back.Samples, QByteArray(reinterpret_cast<const char*>(want.data()), qsizetype(want.size() * 2)));
}

TEST_F(EditorFixture, AFailedSaveLeavesWhatWasThereAndSaysSo)
{
    load(Ramp(100, 2));
    // A folder holding a file where the audio should go: the rename cannot replace it.
    const QString out = root.File("keep.wav");
    // This makes a folder named keep.wav. The file put inside it next keeps the folder from being
    // empty, and shows afterwards whether the failed save touched it.
    ASSERT_TRUE(QDir(root.Path()).mkpath("keep.wav"));
    ASSERT_TRUE(audiotest::WriteWav(out + "/inner.wav", Ramp(10, 1), 8000, 1));
    EXPECT_FALSE(ed.SaveFile(out));
    EXPECT_FALSE(ed.LastError().isEmpty());
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(QFileInfo(out + "/inner.wav").isFile());
    // Here the folder for the destination does not exist, so the save fails for a different reason
    // than above.
    EXPECT_FALSE(ed.SaveFile(root.File("no/such/folder/x.wav")));
    // No half-written file is left beside the destination.
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::Files), QStringList{"in.wav"});
}

TEST_F(EditorFixture, AFileThatCannotBeReadKeepsTheAudioHeld)
{
    const auto v = Ramp(50, 2);
    load(v);
    QFile bad(root.File("bad.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not audio at all");
    bad.close();
    // Two ways to fail, content that is not audio and a file that does not exist. Each is reported
    // as a failed operation, and neither may clear the audio already open.
    EXPECT_FALSE(ed.OpenFile(bad.fileName()));
    EXPECT_FALSE(ed.OpenFile(root.File("missing.wav")));
    EXPECT_EQ(ed.Frames(), v);
    EXPECT_EQ(failed, 2);
}

// Each edit on a ramp, the frames expected, then undo back to the ramp and redo forward again.
TEST_F(EditorFixture, EditOperationsGiveTheExpectedFramesAndUndoRedoExactly)
{
    const auto v = Ramp(100, 2);
    // Joins runs of samples end to end, so each expected result reads as the pieces of the ramp
    // that should remain, in order.
    auto cat = [](std::initializer_list<std::vector<qint16>> parts) {
        std::vector<qint16> r;
        for (const auto& p : parts) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // 5 ms at 8 frames to the millisecond is 40 frames, or 80 samples in stereo.
    const std::vector<qint16> silence5(5 * 2 * 8, 0); // 5 ms at 8 kHz, two channels
    struct Case {
        const char* name;
        std::function<bool(IAudioEditor&)> run;
        std::vector<qint16> want;
    };
    // Each case sets its own selection or play position, because the audio is loaded afresh before
    // it runs. The ramp makes every frame recognisable: frame n holds n + 1 on the left and n +
    // 1001 on the right, so a cut that is one frame out changes the result.
    const std::vector<Case> cases = {
        {"delete", [](IAudioEditor& e) { e.Positions().SetSelection(10, 20); return e.Delete(); },
         cat({framesOf(v, 2, 0, 10), framesOf(v, 2, 20, 100)})},
        {"cut", [](IAudioEditor& e) { e.Positions().SetSelection(0, 50); return e.Cut(); }, framesOf(v, 2, 50, 100)},
        {"copy then paste at a point",
         [](IAudioEditor& e) {
             e.Positions().SetSelection(90, 100);
             if (!e.Copy()) return false;
             // With the selection off, the play position decides where the paste goes. Left on,
             // the paste would replace the selected frames, as the next case does.
             e.Positions().SetSelectionOn(false);
             e.Positions().SetPlayPosition(5);
             return e.Paste();
         },
         cat({framesOf(v, 2, 0, 5), framesOf(v, 2, 90, 100), framesOf(v, 2, 5, 100)})},
        {"paste over a selection",
         [](IAudioEditor& e) {
             e.Positions().SetSelection(0, 2);
             if (!e.Copy()) return false;
             // The pasted length need not match what it replaces: 50 frames go, 2 come in, and 52
             // remain.
             e.Positions().SetSelection(50, 100);
             return e.Paste();
         },
         cat({framesOf(v, 2, 0, 50), framesOf(v, 2, 0, 2)})},
        {"insert silence", [](IAudioEditor& e) { e.Positions().SetSelection(30, 30); return e.Processing().InsertSilence(5); },
         cat({framesOf(v, 2, 0, 30), silence5, framesOf(v, 2, 30, 100)})},
        {"silence replaces the selection",
         [](IAudioEditor& e) { e.Positions().SetSelection(30, 60); return e.Processing().InsertSilence(5); },
         cat({framesOf(v, 2, 0, 30), silence5, framesOf(v, 2, 60, 100)})},
        {"erase", [](IAudioEditor& e) { e.Positions().SetSelection(98, 100); return e.Processing().EraseSelection(); },
         cat({framesOf(v, 2, 0, 98), std::vector<qint16>(4, 0)})},
        {"reverse", [](IAudioEditor& e) { e.Positions().SetSelection(0, 3); return e.Processing().ReverseSelection(); },
         cat({{3, 1003, 2, 1002, 1, 1001}, framesOf(v, 2, 3, 100)})},
        {"mix paste",
         [](IAudioEditor& e) {
             e.Positions().SetSelection(0, 2);
             if (!e.Copy()) return false;
             e.Positions().SetSelectionOn(false);
             e.Positions().SetPlayPosition(99);
             // The audio held is scaled to 50 percent and the clip to 100. Frame 99 holds 100 and
             // 1100, the clip's first frame 1 and 1001, so the mix is 51 and 1551. The clip's
             // second frame falls past the end and is added unmixed, which makes the audio one
             // frame longer.
             return e.MixPaste(50, 100);
         },
         cat({framesOf(v, 2, 0, 99), {qint16(std::lround(100 * 0.5 + 1)), qint16(std::lround(1100 * 0.5 + 1001)), 2, 1002}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(v);
        ASSERT_TRUE(c.run(ed)) << ed.LastError().toStdString();
        EXPECT_EQ(ed.Frames(), c.want);
        // Undo must restore the ramp exactly, even where the edit threw frames away or rounded
        // them, and redo must then give the same result as the first run.
        ASSERT_TRUE(ed.CanUndo());
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(ed.Frames(), v);
        ASSERT_TRUE(ed.Redo());
        EXPECT_EQ(ed.Frames(), c.want);
        EXPECT_GE(ended, 1);
    }
}

TEST_F(EditorFixture, UndoWalksBackThroughSeveralEditsAndAChangeGroupIsOneStep)
{
    const auto v = Ramp(200, 2);
    load(v);
    // states[0] is the ramp, states[1] the audio after the delete and states[2] after the volume
    // change. The group that follows is not stored, as only the states undo should return to are
    // needed.
    std::vector<std::vector<qint16>> states{ed.Frames()};
    ed.Positions().SetSelection(10, 20);
    ASSERT_TRUE(ed.Delete());
    states.push_back(ed.Frames());
    ed.Positions().SetSelection(0, 100);
    ASSERT_TRUE(ed.Processing().ChangeVolume(50));
    states.push_back(ed.Frames());
    // Noise goes in as silence that is then filled: one step for undo.
    ed.BeginChange();
    ed.Positions().SetSelection(5, 5);
    ASSERT_TRUE(ed.Processing().InsertSilence(10));
    ASSERT_TRUE(ed.Processing().FillNoise(0, 1));
    ed.EndChange();
    // The delete left 190 frames, and 10 ms of silence at 8 kHz adds 80. Filling it with noise
    // does not change the length.
    EXPECT_EQ(ed.Positions().TotalSamples(), 190 + 80);
    // Three undos cover four edits. The first takes back silence and noise together and lands on
    // states[2]; if the group were two steps, it would stop at the silence.
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(ed.Undo());
        EXPECT_EQ(ed.Frames(), states[size_t(i)]) << i;
    }
    // Loading is not a step of its own, so nothing is left to undo once the ramp is back.
    EXPECT_FALSE(ed.Undo());
    // Two of the three steps are redone on purpose. The group is still waiting to be redone when
    // the next delete runs, which is what gives CanRedo something to lose.
    ASSERT_TRUE(ed.Redo());
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(ed.Frames(), states[2]);
    // A new edit drops what could be redone.
    ed.Positions().SetSelection(0, 1);
    ASSERT_TRUE(ed.Delete());
    EXPECT_FALSE(ed.CanRedo());
}

// The saved point: undo and redo come back to it, a change after undoing past it drops it,
// and opened audio is its own saved audio.
TEST_F(EditorFixture, UndoAndRedoComeBackToTheSavedAudioUntilAChangeDropsIt)
{
    load(Ramp(200, 2));
    EXPECT_TRUE(ed.AtSaved());
    ed.Positions().SetSelection(10, 20);
    ASSERT_TRUE(ed.Delete());
    EXPECT_FALSE(ed.AtSaved());
    ed.Positions().SetSelection(0, 10);
    ASSERT_TRUE(ed.Delete());
    // The saved point now lies two steps into the history, so it can be left by undo and reached
    // again by redo.
    ed.MarkSaved();
    EXPECT_TRUE(ed.AtSaved());
    ASSERT_TRUE(ed.Undo());
    EXPECT_FALSE(ed.AtSaved());
    ASSERT_TRUE(ed.Redo());
    EXPECT_TRUE(ed.AtSaved());
    // Changed and undone: saved again.
    ed.Positions().SetSelection(0, 100);
    ASSERT_TRUE(ed.Processing().ChangeVolume(50));
    EXPECT_FALSE(ed.AtSaved());
    ASSERT_TRUE(ed.Undo());
    EXPECT_TRUE(ed.AtSaved());
    // A step joining the saved step's own change group leaves it out of reach.
    ed.BeginChange();
    ed.Positions().SetSelection(0, 5);
    ASSERT_TRUE(ed.Delete());
    // Marked between two deletes of one group. Undo and redo move over the group as a whole, so
    // they stop before it or after it but never here, and AtSaved is false on both sides.
    ed.MarkSaved();
    ed.Positions().SetSelection(0, 5);
    ASSERT_TRUE(ed.Delete());
    ed.EndChange();
    EXPECT_FALSE(ed.AtSaved());
    ASSERT_TRUE(ed.Undo());
    EXPECT_FALSE(ed.AtSaved());
    // Past the saved audio and changed: no undo or redo leads back.
    ed.MarkSaved();
    ASSERT_TRUE(ed.Undo());
    ed.Positions().SetSelection(0, 1);
    ASSERT_TRUE(ed.Delete());
    // Walks the history to its start and then to its end, so every state still within reach is
    // passed and both ends are checked. Neither may count as saved.
    while (ed.CanUndo())
        ASSERT_TRUE(ed.Undo());
    EXPECT_FALSE(ed.AtSaved());
    while (ed.CanRedo())
        ASSERT_TRUE(ed.Redo());
    EXPECT_FALSE(ed.AtSaved());
    // With no audio open there is nothing unsaved, even though the audio closed here had changes.
    ed.CloseAudio();
    EXPECT_TRUE(ed.AtSaved());
}

TEST_F(EditorFixture, CommandsWithNothingToWorkOnFailAndStillEndTheOperation)
{
    load(Ramp(50, 2));
    const auto before = ed.Frames();
    // The commands are refused for different reasons: an empty clipboard, no selection, nothing
    // undone, a stretch to zero percent and a missing file. Delete and Cut need a selection, while
    // the processing commands take the whole audio when there is none.
    EXPECT_FALSE(ed.Paste());   // nothing cut or copied yet
    EXPECT_FALSE(ed.Delete());  // nothing selected
    EXPECT_FALSE(ed.Cut());
    EXPECT_FALSE(ed.Redo());
    EXPECT_FALSE(ed.Processing().StretchTime(0));
    EXPECT_FALSE(ed.InsertFile(root.File("missing.wav")));
    // Refused commands report their end as well, once each, so a caller waiting for OperationEnded
    // is not left waiting.
    EXPECT_EQ(ended, 6);
    EXPECT_EQ(failed, 6);
    EXPECT_EQ(ed.Frames(), before);
}

TEST_F(EditorFixture, WhileBusyEveryCommandIsTurnedAway)
{
    const auto v = Ramp(50, 2);
    load(v);
    ed.Positions().SetSelection(0, 10);
    ed.SetBusy(true);
    // Covers an edit, two kinds of processing and the history. Each refusal still counts as a
    // failed operation.
    EXPECT_FALSE(ed.Delete());
    EXPECT_FALSE(ed.Processing().ChangeVolume(10));
    EXPECT_FALSE(ed.Processing().StretchSpeed(150));
    EXPECT_FALSE(ed.Undo());
    EXPECT_EQ(failed, 4);
    EXPECT_EQ(ed.Frames(), v);
    ed.SetBusy(false);
    // The selection made before the busy spell is still there, so the same command now has frames
    // to work on.
    EXPECT_TRUE(ed.Delete());
}

TEST_F(EditorFixture, LimitsGivenHighEndFirstAreOrdered)
{
    load(Ramp(100, 1), 8000, 1);
    ed.Positions().SetSelection(80, 20);
    EXPECT_EQ(ed.Positions().SelectionStart(), 20);
    EXPECT_EQ(ed.Positions().SelectionEnd(), 80);
    // Limits are held to the audio as well as put in order: -5 becomes 0 and 500 becomes 100, the
    // length.
    ed.Positions().SetSelection(500, -5);
    EXPECT_EQ(ed.Positions().SelectionStart(), 0);
    EXPECT_EQ(ed.Positions().SelectionEnd(), 100);
    ed.ShowRange(70, 30);
    EXPECT_EQ(ed.Positions().ViewStart(), 30);
    EXPECT_EQ(ed.Positions().ViewEnd(), 70);
    // Both limits lie past the end and are held to 100, so the view may be empty.
    ed.ShowRange(1000, 900);
    EXPECT_EQ(ed.Positions().ViewStart(), 100);
    EXPECT_EQ(ed.Positions().ViewEnd(), 100);
}

// Each call that changes the selection says so once; a call that changes nothing is silent.
TEST_F(EditorFixture, EveryChangeOfTheSelectionIsReportedOnce)
{
    load(Ramp(100, 1), 8000, 1);
    int told = 0;
    // Set after the load, so changes made by opening the file are not counted.
    ed.SelectionChanged = [&] { ++told; };
    struct Step {
        std::function<void()> call;
        int told;
    };
    IEditorPositions& p = ed.Positions();
    // What counts is the selection that results, not the arguments. 80 to 20 equals 20 to 80 and
    // is silent, and after -5 to 500 is held to 0 to 100, asking for 0 to 100 is silent too. The
    // same limits do report once the selection has been turned off, because setting them turns it
    // on again.
    const Step steps[] = {
        {[&] { p.SetSelection(20, 80); }, 1}, {[&] { p.SetSelection(80, 20); }, 0},
        {[&] { p.SetSelection(20, 81); }, 1}, {[&] { p.SetSelection(-5, 500); }, 1},
        {[&] { p.SetSelection(0, 100); }, 0}, {[&] { p.SetSelectionOn(true); }, 0},
        {[&] { p.SetSelectionOn(false); }, 1}, {[&] { p.SetSelectionOn(false); }, 0},
        {[&] { p.SetSelection(0, 100); }, 1}, {[&] { p.SetPlayPosition(50); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        told = 0;
        steps[i].call();
        EXPECT_EQ(told, steps[i].told) << "step " << i;
    }
}

TEST(PositionFraction, ALengthOfZeroIsNoPosition)
{
    // Zero and negative lengths both give an empty result, so a caller must test it before reading
    // the value. With a real length the fraction is held between 0 and 1: 15 of 10 gives 1, and -1
    // of 10 gives 0.
    EXPECT_FALSE(PositionFraction(3.0, 0.0).has_value());
    EXPECT_FALSE(PositionFraction(0.0, -1.0).has_value());
    EXPECT_DOUBLE_EQ(*PositionFraction(5.0, 10.0), 0.5);
    EXPECT_DOUBLE_EQ(*PositionFraction(15.0, 10.0), 1.0);
    EXPECT_DOUBLE_EQ(*PositionFraction(-1.0, 10.0), 0.0);
}

TEST_F(EditorFixture, PositionsConvertMillisecondsAndSamples)
{
    load(Ramp(100, 2), 44100, 2);
    // Converting uses the sample rate alone and is not held to the length: 1000 ms gives 44100
    // although only 100 frames are loaded.
    EXPECT_EQ(ed.Positions().MsToSamples(1000), 44100);
    EXPECT_EQ(ed.Positions().SamplesToMs(22050), 500);
    // TotalSamples counts frames, so 100 stereo frames give 100 and not 200.
    EXPECT_EQ(ed.Positions().TotalSamples(), 100);
}

TEST_F(EditorFixture, AChannelLeftOutOfEditsKeepsItsFrames)
{
    const auto v = Ramp(40, 2);
    load(v);
    // Channels count from 1, so 2 is the right one. The setting on the next line applies to
    // whichever channel is current.
    ASSERT_TRUE(ed.Channel().SetCurrent(2));
    ed.Channel().SetTakesPartInEdits(false);
    ASSERT_TRUE(ed.Processing().ChangeVolume(200));
    // Nothing is selected, so the change covers all 40 frames. Left samples sit at even places and
    // are doubled, and right samples at odd places stay as they were.
    for (size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(ed.Frames()[i * 2], v[i * 2] * 2);
        EXPECT_EQ(ed.Frames()[i * 2 + 1], v[i * 2 + 1]);
    }
    // A change of length cannot leave one channel behind.
    EXPECT_FALSE(ed.Processing().StretchTime(150));
    EXPECT_FALSE(ed.Channel().SetCurrent(3));
    EXPECT_EQ(ed.Channel().ChannelCount(), 2);
}

TEST_F(EditorFixture, MarkersAreAddedFoundAndDeleted)
{
    load(Ramp(100, 2));
    IEditorMarkers& m = ed.Markers();
    m.Add(0, 10, "Intro", "1");
    m.Add(50, 0, "Extro", "3");
    m.Add(20, 5, "Hook", "4");
    ASSERT_EQ(m.Count(), 3);
    // Markers are numbered from 1 in the order added, not by where they start: number 2 is Extro
    // at 50, though Hook starts earlier at 20.
    ASSERT_TRUE(m.Select(2));
    EXPECT_EQ(m.Selected()->Label, "Extro");
    m.Selected()->Colour = 0x0000FF;
    m.Selected()->Start = 60;
    m.DeleteSelected();
    ASSERT_EQ(m.Count(), 2);
    // Hook was number 3 and moves up to 2 when Extro goes. That leaves 3 beyond the end, and 0 is
    // never a valid number.
    ASSERT_TRUE(m.Select(2));
    EXPECT_EQ(m.Selected()->Name, "4");
    EXPECT_FALSE(m.Select(3));
    EXPECT_FALSE(m.Select(0));
}

TEST_F(EditorFixture, CopyWritesTheClipFileTheWindowTestsForEmptiness)
{
    load(Ramp(100, 2));
    const QString clip = root.File("clipboard.wav");
    ed.SetClipFile(clip);
    // Naming the clip file does not put audio in it. QFileInfo gives size 0 for a file that does
    // not exist, so the test for emptiness works before the first copy.
    EXPECT_FALSE(QFileInfo(clip).size() > 0);
    ed.Positions().SetSelection(0, 25);
    ASSERT_TRUE(ed.Copy());
    PcmWave w;
    ASSERT_TRUE(PcmWave::Read(clip, w));
    // 25 frames of two channels at two bytes each make 100 bytes of audio, the header not counted.
    EXPECT_EQ(w.Samples.size(), 25 * 2 * 2);
}

TEST_F(EditorFixture, AFileOfAnotherFormatIsInsertedInTheDocumentsFormat)
{
    load(Ramp(100, 2), 8000, 2);
    const QString other = root.File("mono16k.wav");
    ASSERT_TRUE(audiotest::WriteWav(other, std::vector<qint16>(1600, 1000), 16000, 1));
    ed.Positions().SetSelectionOn(false);
    ed.Positions().SetPlayPosition(100);
    ASSERT_TRUE(ed.InsertFile(other));
    // 1600 frames at 16 kHz last 100 ms, which is 800 frames at 8 kHz. The small margin allows for
    // rounding at the ends when the rate is converted.
    EXPECT_NEAR(double(ed.Positions().TotalSamples()), 100 + 800, 2);
    // Frame 400 lies well inside the inserted part, away from its edges. The mono level has to
    // arrive on both channels.
    EXPECT_NEAR(ed.Frames()[400 * 2], 1000, 20);
    EXPECT_NEAR(ed.Frames()[400 * 2 + 1], 1000, 20);
}

// Opening with WriteOnly empties a file that already exists, so a second call replaces the
// content. The data is on disk on return, because the file closes as f goes out of scope.
void putBytes(const QString& p, const QByteArray& b)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(b);
}

// A file that cannot be opened reads as empty, which never equals the texts compared here, so a
// missing file fails the comparison too.
QByteArray bytesOf(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(ReplaceAudioFile, TheResultTakesItsNameBeforeTheSourceGoes)
{
    bftest::TempDataRoot root;
    const QString src = root.File("cart.wav"), tmp = root.File("cart.tmp.mp3"), dst = root.File("cart.mp3");
    putBytes(src, "old");
    putBytes(tmp, "new");
    ASSERT_TRUE(ReplaceAudioFile(tmp, src, dst));
    EXPECT_EQ(bytesOf(dst), "new");
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_FALSE(QFile::exists(tmp));

    // Same name: replaced in one step.
    putBytes(tmp, "newer");
    // Source and destination are one file here, so finding the destination already there must not
    // count as a clash.
    ASSERT_TRUE(ReplaceAudioFile(tmp, dst, dst));
    EXPECT_EQ(bytesOf(dst), "newer");

    // A result that cannot take its name leaves the source as it was.
    putBytes(src, "old");
    // A folder with something in it takes the wanted name, so the result cannot be moved there.
    QDir(root.Path()).mkpath("busy.mp3/inside");
    putBytes(tmp, "new");
    QString err;
    EXPECT_FALSE(ReplaceAudioFile(tmp, src, root.File("busy.mp3"), &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(bytesOf(src), "old");
    EXPECT_FALSE(ReplaceAudioFile(root.File("none.tmp"), src, dst));
    EXPECT_EQ(bytesOf(src), "old");
}

TEST(ReplaceAudioFile, AnotherFileOfTheNewNameIsNeverReplaced)
{
    bftest::TempDataRoot root;
    const QString src = root.File("8.wav"), tmp = root.File("8.tmp.mp3"), theirs = root.File("8.mp3");
    putBytes(src, "old");
    putBytes(tmp, "new");
    putBytes(theirs, "theirs");
    QString err;
    EXPECT_FALSE(ReplaceAudioFile(tmp, src, theirs, &err));
    // The message has to name the cause, since the caller passes it on.
    EXPECT_TRUE(err.contains("already exists")) << err.toStdString();
    EXPECT_EQ(bytesOf(theirs), "theirs");
    EXPECT_EQ(bytesOf(src), "old");
    EXPECT_EQ(bytesOf(tmp), "new") << "the caller decides what becomes of the result";
}

} // namespace

// Long commands tell how far they have got: whole percentages, each once and rising, from 0 to
// 100, whatever the command does to the length.
TEST_F(EditorFixture, LongCommandsReportRisingPercentagesUpToAHundred)
{
    // Long enough for a command to report many times on its way. Nothing is selected, so each
    // command works through all 300000 frames.
    const std::vector<qint16> v = Ramp(300000, 2);
    struct Case {
        const char* name;
        std::function<bool(IAudioEditor&)> run;
    };
    const Case cases[] = {
        {"reverse", [](IAudioEditor& e) { return e.Processing().ReverseSelection(); }},
        {"delay", [](IAudioEditor& e) { return e.Processing().ApplyDelay(100, 50, 20); }},
        {"stretch", [](IAudioEditor& e) { return e.Processing().StretchTime(80); }},
        {"noise", [](IAudioEditor& e) { return e.Processing().FillNoise(0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(v);
        std::vector<qint32> seen;
        ed.OperationProgress = [&](qint32 percent) { seen.push_back(percent); };
        ASSERT_TRUE(c.run(ed)) << ed.LastError().toStdString();
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
        // Looks for a neighbouring pair that does not rise; finding none means every value is
        // above the one before. A run such as 0, 10, 10 would fail.
        EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end(), [](qint32 a, qint32 b) { return b <= a; }) == seen.end());
        EXPECT_EQ(ended, 1);
    }
}

// What runs while a command reports may change the audio: the command then ends without its
// own change, says why, and the audio is what the other change left.
TEST_F(EditorFixture, ACommandWhoseAudioChangesWhileItReportsEndsWithoutItsChange)
{
    for (const char* name : {"reverse", "stretch"}) {
        SCOPED_TRACE(name);
        load(Ramp(300000, 2));
        bool changed = false;
        ed.OperationProgress = [&](qint32 percent) {
            // Waits until the command is well under way, then acts only once. The flag is set
            // before the silence goes in, because that command may report through this same
            // callback and would otherwise start another.
            if (percent < 10 || changed)
                return;
            changed = true;
            ed.Positions().SetSelectionOn(false);
            ed.Positions().SetPlayPosition(0);
            ASSERT_TRUE(ed.Processing().InsertSilence(1000));
        };
        const qint64 before = ed.Positions().TotalSamples();
        const bool ok = std::string(name) == "reverse" ? ed.Processing().ReverseSelection() : ed.Processing().StretchTime(80);
        EXPECT_FALSE(ok);
        EXPECT_EQ(ed.LastError(), "The audio was changed while this command ran, so the command was not applied");
        // 1000 ms at 8 kHz is 8000 frames. Had the stretch been applied as well, the length would
        // differ.
        EXPECT_EQ(ed.Positions().TotalSamples(), before + 8000) << "only the silence went in";
        // Filled with ones, so samples that ReadFrames failed to write could not pass for silence.
        std::vector<qint16> start(16000, 1);
        ASSERT_EQ(ed.ReadFrames(0, 8000, start.data()), 8000);
        EXPECT_TRUE(std::all_of(start.begin(), start.end(), [](qint16 s) { return s == 0; }));
        // Two commands ended: the silence, which worked, and the outer command, which did not.
        EXPECT_EQ(ended, 2);
        EXPECT_EQ(failed, 1);
        // The callback refers to changed, which ends with this pass of the loop, so it must be
        // gone before the next load.
        ed.OperationProgress = nullptr;
    }
}
