/*
 * Runs cCopyAudioFileKRV from end to end on audio made at run time, and checks return codes,
 * written samples, values handed back by reference and the files left on disk. The fixture gives
 * each test a fresh folder, a fresh copy object and a ten-second source, and its run() makes a
 * copy with the usual arguments. The copy object lives through the whole test, so settings and
 * signal connections made early still act on later calls. Progress and cancelling go through Qt
 * signals connected directly. Some tests start ffmpeg or ffprobe, so both must be on the path.
 */
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "services/modFiles.h"
#include "fixtures/AudioFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using audiotest::Samples;

namespace {

// A rate or channel count left at 0 makes the copy take the source's own figure, so wavFormat()
// with no arguments means a WAV copy without conversion. Tag 1 is plain PCM.
std::shared_ptr<IAudioFormat> wavFormat(qint32 rate = 0, qint32 ch = 0)
{
    auto f = std::make_shared<IAudioFormat>();
    f->SetFormatType(afcWAV);
    f->SetSampleRate(rate);
    f->SetChannels(ch);
    f->SetFormatTag(1);
    return f;
}

// Members are destroyed in reverse order, so copy goes before root, and a destination it still
// holds is dropped while the folder exists.
struct Copy : ::testing::Test {
    bftest::TempDataRoot root;
    cCopyAudioFileKRV copy;
    QString src10; // 10 s stereo 1 kHz at half scale, 44100 Hz

    void SetUp() override
    {
        src10 = root.File("ten.wav");
        ASSERT_TRUE(audiotest::WriteWav(src10, 44100, 2, audiotest::Tone(44100, 2, 10.0, 0.5)));
    }
    // A start of -1 means the beginning and an end of -1 the end of the file. The range is taken
    // by value, so what CopyAudioFile writes back to it is lost here; tests that check it call
    // CopyAudioFile themselves. Changes to the format object do reach the caller, as the pointer
    // is shared.
    qint32 run(const QString& src, const QString& dst, std::shared_ptr<IAudioFormat> f, float start = -1, float end = -1)
    {
        return copy.CopyAudioFile(src, dst, f, start, end, false, 128, true);
    }
    // Files left in the destination's folder besides the named ones.
    QStringList others(const QString& folder, const QStringList& known)
    {
        // Hidden files are listed too, so a temporary file whose name starts with a dot is not
        // missed. Removing a known name that is absent does nothing, so this finds extra files and
        // not missing ones.
        QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& k : known) all.removeAll(k);
        return all;
    }
};

} // namespace

TEST(CopyAudioFileProperties, DefaultsClampsAndTexts)
{
    cCopyAudioFileKRV c;
    EXPECT_EQ(c.MixVolume(), 75);
    EXPECT_EQ(c.NormalisationMode(), 0);
    EXPECT_EQ(c.LastErrorCode(), 0);
    EXPECT_TRUE(c.SourceFilename().isEmpty());
    EXPECT_TRUE(c.DestFileName().isEmpty());
    // The setters clamp and do not refuse: 0 and -3 both become 0.00001, 750 becomes 500 and a mix
    // volume of 150 becomes 100. Neither percentage can therefore read back as zero or negative.
    c.SetNormalisePercentage(0);
    EXPECT_FLOAT_EQ(c.NormalisePercentage(), 0.00001f);
    c.SetNormalisePercentage(750);
    EXPECT_EQ(c.NormalisePercentage(), 500);
    c.SetMixVolume(150);
    EXPECT_EQ(c.MixVolume(), 100);
    c.SetAutoTopThreshold(-3);
    EXPECT_FLOAT_EQ(c.AutoTopThreshold(), 0.00001f);
    // A code without a text of its own gets the general sentence with its number, positive or
    // negative. The -14 of a cancelled copy is one of these.
    EXPECT_EQ(cCopyAudioFileKRV::ErrorDescription(-14), "Unknown problem, the code was -14");
    EXPECT_EQ(cCopyAudioFileKRV::ErrorDescription(3), "Unknown problem, the code was 3");
    EXPECT_EQ(cCopyAudioFileKRV::ErrorDescription(-16), "There was no audio to between the Start and End positions");
    EXPECT_EQ(c.GetLastErrorDescription(), "No problem");
}

TEST_F(Copy, WholeCopyFillsTheFormatAndWritesBackTheRange)
{
    std::shared_ptr<IAudioFormat> f;
    // With a null format and -1 for both ends, the caller learns everything from the call: the
    // format is created, and the range comes back as the real 0 to 10 s.
    float start = -1, end = -1;
    const QString dst = root.File("cart.wav");
    ASSERT_EQ(copy.CopyAudioFile(src10, dst, f, start, end, false, 128, true), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SampleRate(), 44100);
    EXPECT_EQ(f->Channels(), 2);
    EXPECT_EQ(start, 0);
    EXPECT_FLOAT_EQ(end, 10.0f);
    // Same rate, same channels and no gain, so the samples must be equal one by one, not merely
    // close.
    EXPECT_EQ(audiotest::ReadAll(dst), audiotest::ReadAll(src10));
    EXPECT_FLOAT_EQ(copy.DestinationDuration(), 10.0f);
    // Both names are empty after a copy, as they are on a new object.
    EXPECT_TRUE(copy.SourceFilename().isEmpty());
    EXPECT_TRUE(copy.DestFileName().isEmpty());
    EXPECT_EQ(others(root.Path(), {"ten.wav", "cart.wav"}), QStringList());
}

TEST_F(Copy, RangesAndValidation)
{
    // A start outside the file or not a number gives -6, an end before the start -8, and an empty
    // range -16; -1 is the one negative value with a meaning, so an end of -5 is simply before the
    // start. An end past the file is cut to 10 s. An end of 9.9996 s, about 18 frames short, is
    // taken as the file's end. A refused call leaves the end as it was passed.
    const struct { float start, end; qint32 rc; qint64 frames; float endBack; } cases[] = {
        {2.5f, 7.5f, 0, 5 * 44100, 7.5f},
        {0.0f, 9.9996f, 0, 10 * 44100, 10.0f},
        {1.0f, 12.0f, 0, 9 * 44100, 10.0f},
        {2.5f, 2.0f, -8, -1, 2.0f},
        {-0.5f, -1, -6, -1, -1},
        {11.0f, -1, -6, -1, -1},
        {3.0f, 3.0f, -16, -1, 3.0f},
        {2.0f, -5.0f, -8, -1, -5.0f},
        {std::nanf(""), -1, -6, -1, -1},
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString dst = root.File(QString("r%1.wav").arg(i++));
        // Copies of the table's values, because the call takes both by reference and the table is
        // const.
        float start = c.start, end = c.end;
        std::shared_ptr<IAudioFormat> f = wavFormat();
        EXPECT_EQ(copy.CopyAudioFile(src10, dst, f, start, end, false, 128, true), c.rc) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(end, c.endBack);
        if (c.frames >= 0) {
            EXPECT_EQ(qint64(audiotest::ReadAll(dst).size() / 2), c.frames) << c.start;
        } else {
            EXPECT_FALSE(QFile::exists(dst));
        }
    }
    // The three accepted cases come first in the table, so their files are r0 to r2; any other
    // name would be left over from a refused copy.
    EXPECT_EQ(others(root.Path(), {"ten.wav", "r0.wav", "r1.wav", "r2.wav"}), QStringList());

    // Each call breaks one rule, to tie it to its code: a rate that is not accepted gives -3,
    // three channels -4 and an empty destination name -2. A missing source and one that is not
    // audio both give -1.
    EXPECT_EQ(run(src10, root.File("x.wav"), wavFormat(16000, 2)), -3);
    EXPECT_EQ(run(src10, root.File("x.wav"), wavFormat(44100, 3)), -4);
    EXPECT_EQ(run(src10, "", wavFormat(44100, 2)), -2);
    EXPECT_EQ(run(root.File("none.wav"), root.File("x.wav"), wavFormat()), -1);
    ASSERT_TRUE(bftest::WriteFile(root.File("junk.wav"), QByteArray(1000, 'j')));
    EXPECT_EQ(run(root.File("junk.wav"), root.File("x.wav"), wavFormat()), -1);
    EXPECT_FALSE(QFile::exists(root.File("x.wav")));
    auto none = wavFormat(44100, 2);
    none->SetFormatType(0);
    EXPECT_EQ(run(src10, root.File("x.wav"), none), -12);
    // An uncommon rate is not refused as 16000 was: one second at 33075 Hz mono is converted, and
    // the file carries that rate.
    ASSERT_EQ(run(src10, root.File("odd.wav"), wavFormat(33075, 1), 0, 1), 0);
    qint32 rate = 0, ch = 0;
    const Samples odd = audiotest::ReadAll(root.File("odd.wav"), &rate, &ch);
    EXPECT_EQ(rate, 33075);
    EXPECT_EQ(ch, 1);
    EXPECT_NEAR(double(odd.size()), 33075.0, 64.0); // the resampler keeps its filter's delay
}

TEST_F(Copy, ConvertsRateAndChannels)
{
    ASSERT_EQ(run(src10, root.File("half.wav"), wavFormat(22050, 1)), 0);
    qint32 rate = 0, ch = 0;
    const Samples s = audiotest::ReadAll(root.File("half.wav"), &rate, &ch);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(ch, 1);
    // The file is mono, so its sample count is its frame count: 10 s at 22050 Hz is 220500. The
    // peak must stay at the source's 50 %, whatever the mixing of two channels into one does.
    EXPECT_NEAR(double(s.size()), 10.0 * 22050, 64.0);
    EXPECT_NEAR(audiotest::PeakPercent(s), 50.0, 1.0);
}

// A copy that changes the rate ends with every sample: the resampler's last frames are
// flushed into the file, so its length is the source's at the new rate and the tone runs to
// its end.
TEST_F(Copy, AConvertedCopyEndsWithEverySample)
{
    struct Case { qint32 rate, ch; };
    for (const Case& c : {Case{22050, 1}, Case{48000, 2}, Case{32000, 2}}) {
        const QString dst = root.File(QString("to%1.wav").arg(c.rate));
        ASSERT_EQ(run(src10, dst, wavFormat(c.rate, c.ch)), 0);
        qint32 rate = 0, ch = 0;
        const Samples s = audiotest::ReadAll(dst, &rate, &ch);
        ASSERT_EQ(rate, c.rate);
        const qint64 frames = qint64(s.size()) / c.ch;
        // One frame of difference is allowed for rounding; for 22050 Hz that means 220499 to
        // 220501 frames.
        EXPECT_LE(std::abs(frames - 10LL * c.rate), 1) << c.rate;
        int tail = 0;
        // The last two hundredth of a second, 5 ms, holds about five cycles of the 1 kHz tone with
        // peaks near 16383. Silence put there to make up the length would stay under 10000, so a
        // right length alone does not pass.
        for (qint64 i = (frames - c.rate / 200) * c.ch; i < frames * c.ch; ++i) tail = std::max(tail, std::abs(int(s[size_t(i)])));
        EXPECT_GT(tail, 10000) << c.rate;
    }
}

TEST_F(Copy, AutoTopTrimsLeadingSilenceToTheSample)
{
    const Samples tone = audiotest::Tone(44100, 2, 2.0, 0.5);
    const Samples all = audiotest::Concat(audiotest::Silence(44100, 2, 2.5), tone);
    ASSERT_TRUE(audiotest::WriteWav(root.File("quiet_start.wav"), 44100, 2, all));
    // 5 % of 32767 is 1638.35, rounded to 1638. The first sample of either channel that reaches
    // this level, in either direction, marks the start.
    const qint32 level = qint32(std::lround(0.05 * 32767));
    size_t first = 0;
    while (std::abs(int(all[first])) < level) ++first;
    copy.SetAutoTop(true);
    copy.SetAutoTopThreshold(5);
    ASSERT_EQ(run(root.File("quiet_start.wav"), root.File("top.wav"), wavFormat()), 0);
    const Samples out = audiotest::ReadAll(root.File("top.wav"));
    // The index counts samples, so first / 2 * 2 brings it down to the start of its stereo frame:
    // 220503 becomes 220502. Without that, a start found in the right channel would shift the two
    // sides against each other.
    ASSERT_EQ(out.size(), all.size() - first / 2 * 2);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), all.begin() + qsizetype(first / 2 * 2)));
    EXPECT_NEAR(copy.DestinationDuration(), 2.0f, 0.0011f); // the file object counts whole milliseconds

    // A threshold never reached writes nothing and still succeeds.
    ASSERT_TRUE(audiotest::WriteWav(root.File("silent.wav"), 44100, 1, audiotest::Silence(44100, 1, 1.0)));
    // The auto top settings made above still hold here. A source that is silent throughout is not
    // an error: the result is 0, and no samples can be read from the destination.
    EXPECT_EQ(run(root.File("silent.wav"), root.File("nothing.wav"), wavFormat()), 0);
    EXPECT_TRUE(audiotest::ReadAll(root.File("nothing.wav")).empty());
}

TEST_F(Copy, PeakNormalisationToTheTarget)
{
    // The cases need gain in both directions: 50 % to 90 % is a factor of 1.8, 1 % to 90 % a
    // factor of 90, full scale to 90 % a factor of 0.9, and 50 % to 25 % a factor of 0.5.
    const struct { const char* name; double amplitude; bool clipped; float target; } cases[] = {
        {"half", 0.5, false, 90}, {"quiet", 0.01, false, 90}, {"clipped", 1.0, true, 90}, {"low", 0.5, false, 25},
    };
    for (const auto& c : cases) {
        const QString src = root.File(QString(c.name) + ".wav");
        ASSERT_TRUE(audiotest::WriteWav(src, 44100, 2, c.clipped ? audiotest::Clipped(44100, 2, 2.0) : audiotest::Tone(44100, 2, 2.0, c.amplitude)));
        copy.SetNormalise(true);
        copy.SetNormalisePercentage(c.target);
        const QString dst = root.File(QString(c.name) + "_n.wav");
        ASSERT_EQ(run(src, dst, wavFormat()), 0) << c.name;
        const double peak = audiotest::PeakPercent(audiotest::ReadAll(dst));
        // The comparison is made in decibels so that the tolerance is relative: 0.1 dB is about
        // 1.2 % of the target, whether that is 90 or 25.
        EXPECT_NEAR(audiotest::Db(peak / c.target), 0.0, 0.1) << c.name;
    }
    // The full-scale negative sample does not wrap the peak value round.
    EXPECT_GE(copy.CurrentItemPeakValue(), 0);
    copy.SetNormalise(true);
    copy.SetNormalisePercentage(90);
    ASSERT_EQ(run(root.File("clipped.wav"), root.File("c2.wav"), wavFormat()), 0);
    // The sample -32768 has a magnitude of 32768, one more than a qint16 can hold, so the peak has
    // to be kept in a wider type.
    EXPECT_EQ(copy.CurrentItemPeakValue(), 32768);
    // The factor is a percentage, target over peak: 90 / 100 gives 90 here, and 90 / 50 gives 180
    // for the half-scale file below. That second copy sets nothing again, so normalisation stays
    // on from one copy to the next.
    EXPECT_NEAR(copy.CurrentItemScaleFactor(), 90.0f, 0.01f);
    ASSERT_EQ(run(root.File("half.wav"), root.File("h2.wav"), wavFormat()), 0);
    EXPECT_NEAR(copy.CurrentItemScaleFactor(), 180.0f, 0.02f);
}

TEST_F(Copy, RmsNormalisationToTheTargetAndCappedAtFullScale)
{
    // A 4 kHz tone: the level filter passes it unchanged.
    ASSERT_TRUE(audiotest::WriteWav(root.File("rms.wav"), 48000, 2, audiotest::Tone(48000, 2, 3.0, 0.1, 4000.0)));
    copy.SetNormalise(true);
    // Mode 1 aims at the RMS level and not at the peak. A sine of amplitude 0.1 has an RMS of
    // about 7.07 %, so 30 % needs a factor of about 4.24 and takes the peak to some 42 %, well
    // below full scale.
    copy.SetNormalisationMode(1);
    copy.SetNormalisePercentage(30);
    ASSERT_EQ(run(root.File("rms.wav"), root.File("rms_n.wav"), wavFormat()), 0);
    const Samples out = audiotest::ReadAll(root.File("rms_n.wav"));
    double sum = 0;
    for (qint16 v : out) sum += double(v) * v;
    // Plain RMS over all samples of both channels, as a percentage of 32767. It can stand for the
    // filtered level only because the filter leaves this tone alone.
    const double rmsPercent = std::sqrt(sum / double(out.size())) / 32767.0 * 100.0;
    EXPECT_NEAR(audiotest::Db(rmsPercent / 30.0), 0.0, 0.1);

    // Reaching 90 % RMS would need a factor of about 12.7 and a peak of 127 %. The gain is held so
    // that the peak lands on 100 %, and the RMS target is missed instead of the tone being
    // clipped.
    copy.SetNormalisePercentage(90); // its peak would pass full scale
    ASSERT_EQ(run(root.File("rms.wav"), root.File("rms_cap.wav"), wavFormat()), 0);
    EXPECT_NEAR(audiotest::Db(audiotest::PeakPercent(audiotest::ReadAll(root.File("rms_cap.wav"))) / 100.0), 0.0, 0.1);

    // Shorter than a 50 ms block: the peak formula.
    ASSERT_TRUE(audiotest::WriteWav(root.File("short.wav"), 48000, 1, audiotest::Tone(48000, 1, 0.03, 0.5)));
    // 0.03 s at 48 kHz is 1440 frames, fewer than the 2400 of one block, so there is no RMS to
    // measure. The peak of 50 % against the target of 80 % gives 160, although RMS mode is still
    // set.
    copy.SetNormalisePercentage(80);
    ASSERT_EQ(run(root.File("short.wav"), root.File("short_n.wav"), wavFormat()), 0);
    EXPECT_NEAR(copy.CurrentItemScaleFactor(), 160.0f, 0.5f);
}

TEST_F(Copy, TheRmsScansPeakValueFollowsTheFilteredSamples)
{
    // A 10 Hz square wave: the level filter turns each edge into a spike of about twice
    // the wave's height, which only the RMS scan looks at.
    Samples square;
    // Each half of the wave is 2400 samples, 50 ms, which makes 10 Hz; 9830 is 30 % of 32767.
    for (int i = 0; i < 48000; ++i)
        square.push_back(qint16((i / 2400) % 2 == 0 ? 9830 : -9830));
    ASSERT_TRUE(audiotest::WriteWav(root.File("square.wav"), 48000, 1, square));
    // In peak mode the value must be exactly the wave's height. In RMS mode the spikes come to
    // about 19660, so a lower bound of 15000 cannot be met by the unfiltered samples.
    const struct { const char* name; qint32 mode; qint32 low, high; } cases[] = {
        {"peak", 0, 9830, 9830}, {"rms", 1, 15000, 32767},
    };
    for (const auto& c : cases) {
        copy.SetNormalise(true);
        copy.SetNormalisationMode(c.mode);
        copy.SetNormalisePercentage(50);
        ASSERT_EQ(run(root.File("square.wav"), root.File(QString("square_%1.wav").arg(c.name)), wavFormat()), 0) << c.name;
        EXPECT_GE(copy.CurrentItemPeakValue(), c.low) << c.name;
        EXPECT_LE(copy.CurrentItemPeakValue(), c.high) << c.name;
        // The highest level stays the unfiltered one.
        EXPECT_NEAR(copy.CurrentItemMaxPercentage(), 9830.0 / 32767.0 * 100.0, 0.01) << c.name;
    }
}

TEST_F(Copy, ExtroPointOnAKnownFade)
{
    // Full level to 10 s, a straight fade to nothing at 15 s, then silence to 20 s.
    Samples s = audiotest::Tone(44100, 1, 20.0, 0.5);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / 44100;
        const double g = t < 10 ? 1.0 : t < 15 ? 1.0 - (t - 10) / 5 : 0.0;
        s[i] = qint16(std::lround(s[i] * g));
    }
    ASSERT_TRUE(audiotest::WriteWav(root.File("fade.wav"), 44100, 1, s));
    float extro = 0;
    bool cancel = false;
    // The level is a percentage of full scale and not of the file's own peak; measured against the
    // 50 % peak, 10 % would fall at 14.5 s.
    ASSERT_EQ(copy.AutoFindExtro(root.File("fade.wav"), 10, extro, cancel), 0);
    EXPECT_NEAR(extro, 14.0, 0.002); // 50 % falling to 10 % at 14 s, within a cycle

    Samples cut = audiotest::Concat(audiotest::Tone(44100, 2, 12.5, 0.5, 441.0), audiotest::Silence(44100, 2, 7.5));
    // A sine fades into its last zero crossing, so the last loud frame would come a little before
    // the cut. This sets the left sample of frame 551249, the last before 12.5 s, well above the 5
    // % level, and the extro is then known to the frame.
    cut[12 * 44100 * 2 + 44100 - 2] = 20000; // the last loud frame ends at 12.5 s
    ASSERT_TRUE(audiotest::WriteWav(root.File("cut.wav"), 44100, 2, cut));
    std::vector<int> progress;
    int ends = 0;
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioProgress, &copy, [&](qint16 p, bool&) { progress.push_back(p); }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    ASSERT_EQ(copy.AutoFindExtro(root.File("cut.wav"), 5, extro, cancel), 0);
    EXPECT_NEAR(extro, 12.5, 1.0 / 44100);
    // The search reports in steps of ten seconds, 40 % of the 25 s file below. Here the sound is
    // met within the last ten seconds, so there is no 50 between 0 and 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 100}));

    // The connection stays in place and keeps adding to the same vector, so the first scan's
    // values must go.
    progress.clear();
    ASSERT_TRUE(audiotest::WriteWav(root.File("s25.wav"), 44100, 1, audiotest::Silence(44100, 1, 25.0)));
    ASSERT_EQ(copy.AutoFindExtro(root.File("s25.wav"), 5, extro, cancel), 0);
    // A file with nothing above the level is a successful scan with no extro, shown by -1. The end
    // count is two because the fade was scanned before the connection was made.
    EXPECT_EQ(extro, -1);
    EXPECT_EQ(progress, (std::vector<int>{0, 40, 80, 100}));
    EXPECT_EQ(ends, 2);

    cancel = false;
    // Setting the signal's flag at the start cancels the scan, and the extro is put to -1 so that
    // no earlier result remains. This connection still acts in the last call, yet the missing
    // file's -1 comes back and not -14.
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioStart, &copy, [](bool& c) { c = true; }, Qt::DirectConnection);
    EXPECT_EQ(copy.AutoFindExtro(root.File("s25.wav"), 5, extro, cancel), -14);
    EXPECT_EQ(extro, -1);
    EXPECT_EQ(copy.AutoFindExtro(root.File("none.wav"), 5, extro, cancel), -1);
}

// An MP3's extro and length are those of its decoded audio, the encoder's padding left out.
TEST_F(Copy, AnMp3sExtroAndLengthAreOfItsDecodedAudio)
{
    const Samples cut = audiotest::Concat(audiotest::Tone(44100, 2, 12.5, 0.5, 441.0), audiotest::Silence(44100, 2, 3.5));
    ASSERT_TRUE(audiotest::WriteWav(root.File("cut.wav"), 44100, 2, cut));
    const QString mp3 = root.File("cut.mp3");
    ASSERT_TRUE(audiotest::Encode(root.File("cut.wav"), mp3));
    const Samples decoded = audiotest::ReadAll(mp3);
    // MP3 encoders add delay and padding around the audio. If the decoder kept them, the file
    // would read longer than 16 s and the extro would move with it.
    EXPECT_EQ(decoded.size(), cut.size()) << "the decoder gives back the frames encoded";
    EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(mp3), 16.0, 0.001);
    float extro = 0;
    bool cancel = false;
    ASSERT_EQ(copy.AutoFindExtro(mp3, 5, extro, cancel), 0);
    // The tolerance is 5 ms, not one frame as for the WAV, because lossy coding smears the sharp
    // edge at 12.5 s.
    EXPECT_NEAR(extro, 12.5, 0.005);
}

TEST_F(Copy, MultiPartDestinationWithOverlap)
{
    const Samples a = audiotest::Tone(44100, 2, 10.0, 0.4, 500.0);
    const Samples b = audiotest::Tone(44100, 2, 10.0, 0.4, 700.0);
    ASSERT_TRUE(audiotest::WriteWav(root.File("a.wav"), 44100, 2, a));
    ASSERT_TRUE(audiotest::WriteWav(root.File("b.wav"), 44100, 2, b));
    float s = -1, e = -1, o = 0;
    // With no destination created yet, adding a file is refused with -2.
    EXPECT_EQ(copy.AddFile(root.File("a.wav"), s, e, o), -2);

    ASSERT_EQ(copy.CreateDestinationFile(root.File("joined.wav"), wavFormat(44100, 2), 128, true), 0);
    // The three values are set again before each call, so that every part is asked for whole and
    // with its own overlap.
    s = -1; e = -1; o = 0;
    ASSERT_EQ(copy.AddFile(root.File("a.wav"), s, e, o), 0);
    s = -1; e = -1; o = 0;
    ASSERT_EQ(copy.AddFile(root.File("b.wav"), s, e, o), 0);
    copy.FinishDestAudioFile();
    EXPECT_EQ(audiotest::ReadAll(root.File("joined.wav")).size(), a.size() + b.size());

    ASSERT_EQ(copy.CreateDestinationFile(root.File("mixed.wav"), wavFormat(44100, 2), 128, true), 0);
    // The overlap given with one file is the stretch it shares with the next: the last 2 s of a
    // are kept back and mixed with the first 2 s of b. The result is 10 + 10 - 2 = 18 s.
    s = -1; e = -1; o = 2;
    ASSERT_EQ(copy.AddFile(root.File("a.wav"), s, e, o), 0);
    s = -1; e = -1; o = 0;
    ASSERT_EQ(copy.AddFile(root.File("b.wav"), s, e, o), 0);
    copy.FinishDestAudioFile();
    const Samples m = audiotest::ReadAll(root.File("mixed.wav"));
    ASSERT_EQ(m.size(), size_t(18 * 44100 * 2));
    const size_t at8 = size_t(8 * 44100 * 2);
    // The indexes count samples within the 176400 of the 2 s overlap: its first, one inside, the
    // last of its first second and its very last, so a mix that is one sample too short or too
    // long shows.
    for (size_t i : {size_t(0), size_t(1000), size_t(88199), size_t(176399)}) {
        EXPECT_EQ(m[i], a[i]);
        // Each side is mixed at 0.75. Two peaks of 0.4 give at most 0.4 x 32767 x 1.5, about
        // 19660, so the clamp is not reached with these tones; one unit is allowed for rounding.
        const int mixed = int(std::lround(0.75 * a[at8 + i] + 0.75 * b[i]));
        EXPECT_NEAR(m[at8 + i], std::clamp(mixed, -32768, 32767), 1) << i;
        if (at8 + 176400 + i < m.size()) {
            // Once the overlap is over, b goes on alone at full level, from its own sample 176400.
            EXPECT_EQ(m[at8 + 176400 + i], b[176400 + i]);
        }
    }

    // An overlap longer than the range holds it all back until the end.
    ASSERT_EQ(copy.CreateDestinationFile(root.File("huge.wav"), wavFormat(44100, 2), 128, true), 0);
    // 1e30 s multiplied by the rate fits no 64-bit frame count, so the overlap has to be limited
    // to the range before it is turned into an integer.
    s = -1; e = -1; o = 1e30f;
    ASSERT_EQ(copy.AddFile(root.File("a.wav"), s, e, o), 0);
    copy.AbandonDestAudioFile();
    ASSERT_EQ(copy.CreateDestinationFile(root.File("held.wav"), wavFormat(44100, 2), 128, true), 0);
    s = -1; e = -1; o = 30;
    ASSERT_EQ(copy.AddFile(root.File("a.wav"), s, e, o), 0);
    // A 30 s overlap on a 10 s file keeps back all of it, so nothing counts as written yet.
    // Finishing with no second file writes the held part unchanged, and the result equals a.
    EXPECT_EQ(copy.DestinationDuration(), 0);
    copy.FinishDestAudioFile();
    EXPECT_EQ(audiotest::ReadAll(root.File("held.wav")), a);

    // Abandoned and dropped destinations leave no file.
    ASSERT_EQ(copy.CreateDestinationFile(root.File("gone.wav"), wavFormat(44100, 2), 128, true), 0);
    copy.AbandonDestAudioFile();
    EXPECT_FALSE(QFile::exists(root.File("gone.wav")));
    {
        // The inner block ends the object's life before the check, so it is the destructor that
        // has to remove the unfinished file.
        cCopyAudioFileKRV other;
        ASSERT_EQ(other.CreateDestinationFile(root.File("dropped.wav"), wavFormat(44100, 2), 128, true), 0);
    }
    EXPECT_FALSE(QFile::exists(root.File("dropped.wav")));
    EXPECT_EQ(others(root.Path(), {"ten.wav", "a.wav", "b.wav", "joined.wav", "mixed.wav", "held.wav"}), QStringList());
}

TEST_F(Copy, CancelMidCopyLeavesTheCartAsItWas)
{
    const QString dst = root.File("cart.wav");
    // The old cart differs from the source in rate, channels and length, so a destination even
    // partly overwritten cannot pass the byte comparison.
    ASSERT_TRUE(audiotest::WriteWav(dst, 22050, 1, audiotest::Tone(22050, 1, 1.0, 0.2)));
    const QByteArray before = bftest::ReadFile(dst);
    std::vector<int> adds;
    int ends = 0;
    // A direct connection runs the lambda inside the emitting call, so the copy sees c set as soon
    // as the signal returns. A queued one would come too late to cancel anything.
    QObject::connect(&copy, &cCopyAudioFileKRV::AddAudioProgress, &copy, [&](qint16 p, bool& c) {
        adds.push_back(p);
        if (p >= 50) c = true;
    }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::AddAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    EXPECT_EQ(run(src10, dst, wavFormat()), -14);
    EXPECT_EQ(bftest::ReadFile(dst), before);
    // A cancelled copy sends no end signal, so a listener has to rely on the return code. The last
    // progress value is the 50 that cancelled it, which shows that the work stopped there.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(adds.back(), 50);
    EXPECT_EQ(others(root.Path(), {"ten.wav", "cart.wav"}), QStringList());

    // A second object, free of the connections above, is cancelled before any audio is copied. The
    // result is again -14 and the cart is untouched.
    cCopyAudioFileKRV early;
    QObject::connect(&early, &cCopyAudioFileKRV::AddAudioStart, &early, [](bool& c) { c = true; }, Qt::DirectConnection);
    std::shared_ptr<IAudioFormat> f = wavFormat();
    float s = -1, e = -1;
    EXPECT_EQ(early.CopyAudioFile(src10, dst, f, s, e, false, 128, true), -14);
    EXPECT_EQ(bftest::ReadFile(dst), before);
}

TEST_F(Copy, FailedWriteKeepsTheCartsOldAudio)
{
    const QString dst = root.File("cart.wav");
    ASSERT_TRUE(audiotest::WriteWav(dst, 22050, 1, audiotest::Tone(22050, 1, 1.0, 0.2)));
    const QByteArray before = bftest::ReadFile(dst);
    // A full disk: files of this process may not grow past 200 kB.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write fails with an error instead, and the copy can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; an ordinary process can raise it again up to the hard limit,
    // but could not get a lowered hard limit back. The copy needs about 1.76 MB, so it fails part
    // of the way through.
    small.rlim_cur = 200 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qint32 rc = run(src10, dst, wavFormat());
    // The limit and the signal handler are put back before any check, because a limit left in
    // place would also stop later writes of the whole test process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(rc, -10);
    EXPECT_EQ(bftest::ReadFile(dst), before);
    EXPECT_EQ(others(root.Path(), {"ten.wav", "cart.wav"}), QStringList());

    // A folder the program may not write to (meaningless for the superuser).
    if (geteuid() != 0) {
        const QString folder = root.File("locked");
        QDir().mkpath(folder);
        const QString locked = folder + "/cart.wav";
        ASSERT_TRUE(audiotest::WriteWav(locked, 22050, 1, audiotest::Tone(22050, 1, 1.0, 0.2)));
        const QByteArray old2 = bftest::ReadFile(locked);
        // Without write permission on the folder no file can be created, renamed or removed in it.
        // The permission is given back afterwards so that the temporary folder can be cleared.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(run(src10, locked, wavFormat()), -10);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(bftest::ReadFile(locked), old2);
    }
}

TEST_F(Copy, CompressedSourcesAndDestinations)
{
    for (const char* ext : {"mp3", "flac", "ogg"}) {
        const QString src = root.File(QString("in.") + ext);
        ASSERT_TRUE(audiotest::Encode(src10, src)) << ext;
        const QString dst = root.File(QString("from_") + ext + ".wav");
        ASSERT_EQ(run(src, dst, wavFormat()), 0) << ext;
        // Halving the sample count gives stereo frames. The 0.06 s leaves room for codecs that add
        // or lose a few blocks at the ends.
        EXPECT_NEAR(audiotest::ReadAll(dst).size() / 2.0 / 44100.0, 10.0, 0.06) << ext;
        EXPECT_NEAR(audiotest::PeakPercent(audiotest::ReadAll(dst)), 50.0, 5.0) << ext; // lossy coding overshoots a little
    }
    auto mp3 = std::make_shared<IAudioFormat>();
    mp3->SetFormatType(afcMP3);
    mp3->SetSampleRate(44100);
    mp3->SetChannels(2);
    mp3->SetBitRate(128);
    ASSERT_EQ(run(src10, root.File("cart.mp3"), mp3), 0);
    qint32 samples = 0;
    bool match = false;
    // The format is read back from the finished file, so it shows what was really encoded and not
    // what was asked for.
    auto f = MultimediaKRVAdditions::GetAudioFileFormatKRV(root.File("cart.mp3"), samples, match);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FormatType(), afcMP3);
    EXPECT_EQ(f->BitRate(), 128);
    EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(root.File("cart.mp3")), 10.0, 0.06);
}

// An IMA ADPCM destination is written as ADPCM, mono or stereo, at the format's rate.
TEST_F(Copy, ImaAdpcmDestination)
{
    const struct { qint32 rate, ch; quint16 align; } cases[] = {{44100, 2, 2048}, {22050, 1, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        auto ima = wavFormat(c.rate, c.ch);
        ima->SetFormatTag(17);
        const QString dst = root.File(QString("ima%1.wav").arg(c.ch));
        ASSERT_EQ(run(src10, dst, ima), 0);
        // Offsets in a RIFF file whose fmt chunk comes first: 20 is the tag, 22 the channels, 24
        // the rate and 32 the block size. The ADPCM fmt chunk has 20 bytes of data, so the next
        // chunk starts at 12 + 8 + 20 = 40. The fact chunk's frame count is at 48, and with the
        // data chunk's header this comes to the 60 bytes required above.
        const QByteArray b = bftest::ReadFile(dst);
        ASSERT_GE(b.size(), 60);
        EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 20), 17);
        EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 22), c.ch);
        EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 24), quint32(c.rate));
        EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 32), c.align);
        EXPECT_EQ(b.mid(40, 4), "fact");
        // Halving the rate loses the resampler's few frames of delay.
        const double facts = qFromLittleEndian<quint32>(b.constData() + 48);
        EXPECT_NEAR(facts, c.rate * 10.0, c.rate / 100.0);
        qint32 rate = 0, channels = 0;
        const Samples back = audiotest::ReadAll(dst, &rate, &channels);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.ch);
        EXPECT_NEAR(back.size() / double(c.ch) / c.rate, 10.0, 0.1);
        EXPECT_NEAR(audiotest::PeakPercent(back), 50.0, 3.0);
        // On the first pass ima1.wav does not exist yet; naming it does no harm, as absent names
        // are ignored.
        EXPECT_EQ(others(root.Path(), {"ten.wav", "ima1.wav", "ima2.wav"}), QStringList());
    }
}

TEST_F(Copy, PreConversionOfFilesOnlyTheConvertorReads)
{
    const QString m4a = root.File("in.m4a");
    ASSERT_TRUE(audiotest::Encode(src10, m4a));
    int starts = 0, ends = 0;
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioStart, &copy, [&](bool&) { ++starts; }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    // A temporary name is asked for only to learn which folder such files go to. The list taken
    // next is compared with one taken after the copies.
    const QString tempFolder = QFileInfo(GetTempFile(QString(), "tst")).absolutePath();
    const QStringList tempBefore = QDir(tempFolder).entryList(QDir::Files);
    // An empty destination format: the source's own rate and channels are used.
    std::shared_ptr<IAudioFormat> none;
    float s = -1, e = -1;
    ASSERT_EQ(copy.CopyAudioFile(m4a, root.File("cart.wav"), none, s, e, false, 128, true), 0);
    // The conversion made before the copy reports through the scan signals, here as exactly one
    // start and one end.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->SampleRate(), 44100);
    EXPECT_NEAR(audiotest::ReadAll(root.File("cart.wav")).size() / 2.0 / 44100.0, 10.0, 0.06);

    // A rate the convertor refuses: no copy, and no temporary file left behind.
    EXPECT_EQ(run(m4a, root.File("refused.wav"), wavFormat(32000, 2)), -1);
    EXPECT_FALSE(QFile::exists(root.File("refused.wav")));
    // Files that were there before are taken out, and so are names ending in .tst, the ending
    // asked for above. What remains would come from the successful conversion or the refused one.
    QStringList tempAfter = QDir(tempFolder).entryList(QDir::Files);
    for (const QString& n : tempBefore) tempAfter.removeAll(n);
    tempAfter.removeIf([](const QString& n) { return n.endsWith(".tst"); });
    EXPECT_EQ(tempAfter, QStringList());
    // The time allowed grows with the length, so a long file is not given up on for being slow.
    EXPECT_GT(cCopyAudioFileKRV::ConversionTimeLimitMs(600), cCopyAudioFileKRV::ConversionTimeLimitMs(10));
}

namespace {
// The stream's codec, rate, channels and bit rate as ffprobe reads them from the file.
QString probedStream(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                        "stream=codec_name,sample_rate,channels,bit_rate", "-of", "csv=p=0", file});
    // A failed probe gives an empty string, which matches none of the expected texts, so the test
    // fails and does not pass by accident.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
} // namespace

// A WMA destination with no profile keeps the rate, channels and bit rate it was given; given
// none it takes them from the source, a PCM source's bit rate being its rate x channels x bits.
TEST_F(Copy, WmaDestinationChoosesItsProfile)
{
    struct Source {
        const char* name;
        QStringList args;
    };
    const Source sources[] = {{"in.wav", {}}, {"in.mp3", {"-ar", "22050", "-ac", "1", "-b:a", "64k"}}, {"in.ogg", {}}};
    // A zero means that the destination leaves the figure to the source. The probed text lists the
    // fields in the order shown, with the bit rate in bit/s while the format's is in kbit/s.
    const struct {
        const char* source;
        qint32 bitRate, rate, channels; // the destination's own figures
        const char* probed;             // codec,rate,channels,bit rate
    } cases[] = {
        {"in.wav", 128, 44100, 2, "wmav2,44100,2,128000"},
        {"in.mp3", 128, 44100, 2, "wmav2,44100,2,128000"},
        {"in.ogg", 128, 44100, 2, "wmav2,44100,2,128000"},
        {"in.wav", 64, 44100, 2, "wmav2,44100,2,64000"},
        // 44100 x 2 x 16 = 1411 kbit/s: the highest profile.
        {"in.wav", 0, 0, 0, "wmav2,48000,2,192000"},
        // Mono 22050 Hz at 64 kbit/s: the mono profile, not a stereo one of the bit rate.
        {"in.mp3", 0, 0, 0, "wmav2,22050,1,32000"},
    };
    for (const Source& s : sources) {
        QProcess p;
        p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y", "-i", src10} + s.args
                              + QStringList{root.File(s.name)});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << s.name;
    }
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 to %2 kbit/s %3 Hz %4 ch").arg(c.source).arg(c.bitRate).arg(c.rate).arg(c.channels).toStdString());
        auto wma = std::make_shared<IAudioFormat>();
        wma->SetFormatType(afcWMA);
        wma->SetBitRate(c.bitRate);
        wma->SetSampleRate(c.rate);
        wma->SetChannels(c.channels);
        const QString dst = root.File(QString("cart%1.wma").arg(++n));
        ASSERT_EQ(run(root.File(c.source), dst, wma), 0);
        // run() takes the pointer by value, but the chosen profile is written into the shared
        // object, so it can be read here.
        EXPECT_GT(wma->WmaProfileNumber(), 0);
        EXPECT_EQ(probedStream(dst), c.probed);
        EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(dst), 10.0, 0.1);
    }
    qint32 samples = 0;
    bool match = false;
    auto f = MultimediaKRVAdditions::GetAudioFileFormatKRV(root.File("cart1.wma"), samples, match);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FormatType(), afcWMA);
    EXPECT_TRUE(f->WmaOption());
}

TEST_F(Copy, TagsAreCopiedWhenAsked)
{
    QProcess p;
    const QString tagged = root.File("tagged.mp3");
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-i", src10, "-metadata", "title=Morning Jingle",
                       "-metadata", "artist=Station Voice", tagged});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    auto mp3 = std::make_shared<IAudioFormat>();
    mp3->SetFormatType(afcMP3);
    mp3->SetSampleRate(44100);
    mp3->SetChannels(2);
    mp3->SetBitRate(128);
    float s = -1, e = -1;
    // Called directly because run() passes false for the tags; the true here asks for them.
    ASSERT_EQ(copy.CopyAudioFile(tagged, root.File("cart.mp3"), mp3, s, e, true, 128, true), 0);
    platform::IAudioFileInfo info;
    ASSERT_TRUE(info.Open(root.File("cart.mp3")));
    EXPECT_EQ(info.Tags().value("title"), "Morning Jingle");
    EXPECT_EQ(info.Tags().value("artist"), "Station Voice");
    EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(root.File("cart.mp3")), 10.0, 0.06);
    auto wav = wavFormat();
    // The copy before has written the real range back into both, so they are reset to ask for the
    // whole file again.
    s = -1; e = -1;
    ASSERT_EQ(copy.CopyAudioFile(tagged, root.File("cart.wav"), wav, s, e, true, 128, true), 0);
    ASSERT_TRUE(info.Open(root.File("cart.wav")));
    EXPECT_EQ(info.Tags().value("title"), "Morning Jingle");
    EXPECT_NEAR(audiotest::ReadAll(root.File("cart.wav")).size() / 2.0 / 44100, 10.0, 0.06);
    EXPECT_EQ(others(root.Path(), {"ten.wav", "tagged.mp3", "cart.mp3", "cart.wav"}), QStringList());
}
