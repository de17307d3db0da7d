// Conversions through the exported functions: the WAV files written, their lengths, and the
// inputs that cannot be converted.
#include "fixtures/ConvertorFixture.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace convertortest;
namespace fs = std::filesystem;

namespace {

// The output format asked of ConvertFile, from which the helpers below also work out the expected
// header and length.
struct Layout {
    int32_t rate;
    int16_t bits;
    int16_t channels;
};

// Checks the 46-byte header field by field: the RIFF size at 4, an 18-byte format block from 20,
// the data size at 42 and samples from 46. For {48000, 16, 2} a block is 4 bytes and the byte rate
// 192000. The ASSERT leaves only this helper, so the calling test goes on after it fails.
void ExpectHeader(const std::vector<uint8_t>& b, Layout l)
{
    ASSERT_GE(b.size(), 46u);
    const uint32_t block = static_cast<uint32_t>(l.channels * (l.bits / 8));
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 16), 18u);
    EXPECT_EQ(Le16(b, 20), 1u);
    EXPECT_EQ(Le16(b, 22), static_cast<uint16_t>(l.channels));
    EXPECT_EQ(Le32(b, 24), static_cast<uint32_t>(l.rate));
    EXPECT_EQ(Le32(b, 28), static_cast<uint32_t>(l.rate) * block);
    EXPECT_EQ(Le16(b, 32), block);
    EXPECT_EQ(Le16(b, 34), static_cast<uint16_t>(l.bits));
    EXPECT_EQ(Le16(b, 36), 0u);
    EXPECT_EQ(std::string(b.begin() + 38, b.begin() + 42), "data");
    EXPECT_EQ(Le32(b, 42), b.size() - 46);
}

// Takes the length from the file size, not from the header: 22096 bytes at {22050, 8, 1} leave
// 22050 after the header, which is 1.0 second. The buffer must hold at least 46 bytes, as the
// subtraction is unsigned.
double Seconds(const std::vector<uint8_t>& b, Layout l)
{
    return static_cast<double>(b.size() - 46) / (l.rate * l.channels * (l.bits / 8));
}

// The largest distance of a sample from silence, 0 to 1.
double Peak(const std::vector<uint8_t>& b, Layout l)
{
    double peak = 0;
    // Steps by single samples, so the channels are scanned together, and a file of only a header
    // gives 0.
    for (size_t i = 46; i + (l.bits / 8) <= b.size(); i += l.bits / 8) {
        // WAV stores 8-bit samples unsigned with silence at 128, but 16-bit ones signed around 0.
        // A byte of 192 and a 16-bit value of 16384 both give 0.5.
        const double v = l.bits == 8 ? (b[i] - 128) / 128.0 : static_cast<int16_t>(Le16(b, i)) / 32768.0;
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

} // namespace

// Adds a whole conversion on a handle of its own to the fixture, for tests that care only about
// the outcome and the file.
class Conversion : public ConvertorTest {
protected:
    // Converts and waits; the final state.
    int32_t Convert(const std::string& src, const std::string& dst, Layout l)
    {
        const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
        EXPECT_GT(h, 0);
        // A result of 0 means only that the conversion was accepted; a source or destination that
        // turns out unusable shows up later as state 2, and success as state 3. EXPECT is used
        // because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(lib.ConvertFile(h, src.c_str(), dst.c_str(), 0, l.rate, l.bits, l.channels), 0);
        const int32_t state = WaitForEnd(h);
        // Progress must be exactly 100 after success; after a failure it is left unchecked.
        if (state == 3) {
            double percent = -1;
            EXPECT_EQ(lib.GetProgress(h, &percent), 0);
            EXPECT_EQ(percent, 100.0);
        }
        // The handle is closed whatever the outcome, so repeated calls in a loop do not use up the
        // limited handles.
        EXPECT_EQ(lib.CloseConvertor(h), 0);
        return state;
    }
};

// One second at 22050 Hz, one byte a sample and one channel is 22050 bytes, and the header makes
// it 22096. The RIFF size leaves out its first 8 bytes, giving 22088.
TEST_F(Conversion, OneSecondTo22050Hz8BitMonoIsAFileOf22096Bytes)
{
    WriteSineWav(dir / "in.wav", 44100, 2, 1.0);
    const Layout l {22050, 8, 1};
    ASSERT_EQ(Convert(Path("in.wav"), Path("out.wav"), l), 3);
    const auto b = ReadBytes(dir / "out.wav");
    ASSERT_EQ(b.size(), 22096u);
    ExpectHeader(b, l);
    EXPECT_EQ(Le32(b, 4), 22088u);
    EXPECT_EQ(Le32(b, 42), 22050u);
    EXPECT_GT(Peak(b, l), 0.3);
    // The folder may hold nothing but source and result, so a leftover working file would fail
    // here.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string> {"in.wav", "out.wav"}));
}

// Runs all 3 x 2 x 2 = 12 layouts from one 44100 Hz stereo source. Each round writes over the same
// out.wav, so its header must match the newest layout, not the one before. The small tolerance
// leaves room for rounding when the rate changes.
TEST_F(Conversion, EveryRateBitsAndChannelsGiveTheirOwnHeader)
{
    WriteSineWav(dir / "in.wav", 44100, 2, 0.5);
    for (int32_t rate : {22050, 44100, 48000})
        for (int16_t bits : {int16_t(8), int16_t(16)})
            for (int16_t channels : {int16_t(1), int16_t(2)}) {
                const Layout l {rate, bits, channels};
                SCOPED_TRACE(testing::Message() << rate << "/" << bits << "/" << channels);
                const std::string out = Path("out.wav");
                ASSERT_EQ(Convert(Path("in.wav"), out, l), 3);
                const auto b = ReadBytes(out);
                ExpectHeader(b, l);
                EXPECT_NEAR(Seconds(b, l), 0.5, 0.002);
                EXPECT_GT(Peak(b, l), 0.3);
            }
}

// One encoded input: the file name, whose extension picks the container, and the ffmpeg arguments
// that encode it.
struct EncodedCase {
    const char* name;
    const char* codec;
    // GoogleTest finds this function by the type of its argument and prints the name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const EncodedCase& c, std::ostream* os) { *os << c.name; }
};

class EncodedFormats : public Conversion, public testing::WithParamInterface<EncodedCase> {};

TEST_P(EncodedFormats, ConvertToTheSourcesLengthWithSound)
{
    // Declares src, the path of a two-second encoded file, or skips the test when it cannot be
    // made.
    ENCODED_OR_SKIP(src, GetParam().name, GetParam().codec, 2.0);
    float length = 0;
    ASSERT_EQ(lib.GetAudioLength(src.c_str(), &length), 0);
    EXPECT_NEAR(length, 2.0, 0.06);
    const Layout l {48000, 16, 1};
    ASSERT_EQ(Convert(src, Path("out.wav"), l), 3);
    const auto b = ReadBytes(dir / "out.wav");
    ExpectHeader(b, l);
    // The output is held against both the length the library reports and the real two seconds, so
    // the two functions cannot drift apart unnoticed. Lossy codecs work in blocks and may pad the
    // ends, hence the tolerances.
    EXPECT_NEAR(Seconds(b, l), length, 0.06);
    EXPECT_NEAR(Seconds(b, l), 2.0, 0.03);
    EXPECT_GT(Peak(b, l), 0.05);
}

// The last argument names each test after its extension: substr(5) drops "sine." and leaves "mp3".
// GoogleTest does not accept a dot in such a name, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Formats, EncodedFormats,
                         testing::Values(EncodedCase {"sine.mp3", "-c:a libmp3lame -b:a 128k"},
                                         EncodedCase {"sine.m4a", "-c:a aac -b:a 128k"},
                                         EncodedCase {"sine.flac", "-c:a flac"},
                                         EncodedCase {"sine.ogg", "-c:a libvorbis"},
                                         EncodedCase {"sine.opus", "-c:a libopus"}),
                         [](const auto& info) { return std::string(info.param.name).substr(5); });

TEST_F(Conversion, TheFirstAudioStreamIsConvertedNotTheBestOne)
{
    // Stream 0: one second of mono at a low bit rate; stream 1: three seconds of stereo at a
    // high bit rate, marked as the default, which FFmpeg's "best" stream would be.
    const std::string src = Path("two.mkv");
    if (!RunFfmpeg("-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1 "
                   "-f lavfi -i 'aevalsrc=sin(880*2*PI*t)|sin(880*2*PI*t):s=48000:d=3' "
                   "-map 0:a -map 1:a -c:a libmp3lame -b:a:0 32k -b:a:1 320k "
                   "-disposition:a:0 0 -disposition:a:1 default '" + src + "'"))
        GTEST_SKIP() << "ffmpeg cannot make the input here";
    const Layout l {44100, 16, 2};
    // A length near 1.0 shows that stream 0 was taken; stream 1 would give 3.0. The second round
    // writes over the first result and must make the same choice.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Convert(src, Path("out.wav"), l), 3);
        EXPECT_NEAR(Seconds(ReadBytes(dir / "out.wav"), l), 1.0, 0.1);
    }
}

TEST_F(Conversion, AVideoStreamIsLeftOutAndAFileWithoutAudioFails)
{
    const std::string both = Path("both.mkv");
    const std::string video = Path("video.mkv");
    // The second file is made only if the first succeeded, and the test needs both.
    if (!RunFfmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 "
                   "-f lavfi -i sine=sample_rate=44100:duration=1 -map 0:v -map 1:a -c:v mpeg4 -c:a flac '" +
                   both + "'") ||
        !RunFfmpeg("-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v mpeg4 '" + video + "'"))
        GTEST_SKIP() << "ffmpeg cannot make the input here";
    const Layout l {44100, 16, 1};
    ASSERT_EQ(Convert(both, Path("out.wav"), l), 3);
    EXPECT_NEAR(Seconds(ReadBytes(dir / "out.wav"), l), 1.0, 0.01);

    EXPECT_EQ(Convert(video, Path("none.wav"), l), 2);
    EXPECT_FALSE(fs::exists(dir / "none.wav"));
    // Starts at a value other than 0, so the check below proves that the failing call wrote the 0.
    float seconds = 5;
    EXPECT_EQ(lib.GetAudioLength(video.c_str(), &seconds), kFail);
    EXPECT_EQ(seconds, 0.0f);
}

TEST_F(Conversion, MissingZeroLengthAndNonAudioInputsFailWithoutADestinationFile)
{
    WriteBytes(dir / "empty.m4a", {});
    WriteBytes(dir / "text.mp3", std::vector<uint8_t>(5000, 'a'));
    fs::create_directory(dir / "folder.mp3");
    // ConvertFile accepts all four names, as Convert expects a result of 0, and the failure comes
    // afterwards as state 2. The folder shows that a fitting extension is not enough.
    for (const char* name : {"missing.mp3", "empty.m4a", "text.mp3", "folder.mp3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Convert(Path(name), Path("out.wav"), {44100, 16, 2}), 2);
        EXPECT_FALSE(fs::exists(dir / "out.wav"));
    }
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string> {"empty.m4a", "folder.mp3", "text.mp3"}));
}

// An MP3 is a run of frames that can be decoded without an index, so half the bytes of a
// four-second file still give about two seconds. The tolerance is wide because the cut need not
// fall on a frame boundary.
TEST_F(Conversion, ATruncatedMp3ConvertsWhatIsThereAndATruncatedM4aFails)
{
    ENCODED_OR_SKIP(mp3, "full.mp3", "-c:a libmp3lame", 4.0);
    auto bytes = ReadBytes(mp3);
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir / "half.mp3", bytes);
    const Layout l {44100, 16, 2};
    ASSERT_EQ(Convert(Path("half.mp3"), Path("half.wav"), l), 3);
    const auto b = ReadBytes(dir / "half.wav");
    ExpectHeader(b, l);
    EXPECT_NEAR(Seconds(b, l), 2.0, 0.3);

    // Its index comes last, so a cut M4A cannot be read at all.
    ENCODED_OR_SKIP(m4a, "full.m4a", "-c:a aac", 4.0);
    bytes = ReadBytes(m4a);
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir / "half.m4a", bytes);
    EXPECT_EQ(Convert(Path("half.m4a"), Path("m4a.wav"), l), 2);
    EXPECT_FALSE(fs::exists(dir / "m4a.wav"));
}

TEST_F(Conversion, AnExistingDestinationIsReplacedUnlessReadOnly)
{
    WriteSineWav(dir / "in.wav", 44100, 1, 0.25);
    // Ten bytes are too few for a WAV header, so a valid header afterwards proves that the old
    // content is gone.
    WriteBytes(dir / "old.wav", std::vector<uint8_t>(10, 1));
    const Layout l {22050, 16, 1};
    ASSERT_EQ(Convert(Path("in.wav"), Path("old.wav"), l), 3);
    const auto replaced = ReadBytes(dir / "old.wav");
    ExpectHeader(replaced, l);
    EXPECT_NEAR(Seconds(replaced, l), 0.25, 0.001);

    WriteBytes(dir / "kept.wav", std::vector<uint8_t>(10, 1));
    ASSERT_EQ(chmod(Path("kept.wav").c_str(), 0444), 0);
    const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
    // A read-only destination is refused by the call itself with -8, unlike a missing folder,
    // which fails later. No conversion starts: the state stays 0 and the ten bytes are unchanged.
    EXPECT_EQ(lib.ConvertFile(h, Path("in.wav").c_str(), Path("kept.wav").c_str(), 0, 22050, 16, 1), -8);
    int32_t state = -1;
    EXPECT_EQ(lib.GetState(h, &state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(lib.CloseConvertor(h), 0);
    EXPECT_EQ(ReadBytes(dir / "kept.wav"), std::vector<uint8_t>(10, 1));
}

TEST_F(Conversion, TwoHandlesConvertAtOnce)
{
    // The last argument adds seconds to the tone, so this source lasts 1 + 60 = 61 seconds and the
    // next one 1 + 30 = 31.
    WriteSineWav(dir / "a.wav", 44100, 2, 1.0, 60);
    WriteSineWav(dir / "b.wav", 48000, 1, 1.0, 30);
    const int16_t a = static_cast<int16_t>(lib.CreateConvertor());
    const int16_t b = static_cast<int16_t>(lib.CreateConvertor());
    ASSERT_EQ(lib.ConvertFile(a, Path("a.wav").c_str(), Path("a-out.wav").c_str(), 0, 48000, 16, 2), 0);
    // Both conversions are started before either is waited for. Their layouts differ, so settings
    // or samples mixed up between the handles would show in a header or a length.
    ASSERT_EQ(lib.ConvertFile(b, Path("b.wav").c_str(), Path("b-out.wav").c_str(), 0, 22050, 8, 1), 0);
    EXPECT_EQ(WaitForEnd(a), 3);
    EXPECT_EQ(WaitForEnd(b), 3);
    EXPECT_EQ(lib.CloseConvertor(a), 0);
    EXPECT_EQ(lib.CloseConvertor(b), 0);
    const auto ab = ReadBytes(dir / "a-out.wav");
    const auto bb = ReadBytes(dir / "b-out.wav");
    ExpectHeader(ab, {48000, 16, 2});
    ExpectHeader(bb, {22050, 8, 1});
    EXPECT_NEAR(Seconds(ab, {48000, 16, 2}), 61.0, 0.01);
    EXPECT_NEAR(Seconds(bb, {22050, 8, 1}), 31.0, 0.01);
}

TEST_F(Conversion, ProgressRisesToAHundredAndStaysZeroWhileTheDurationIsUnknown)
{
    WriteSineWav(dir / "known.wav", 48000, 2, 0.5, 600);
    const std::string unknown = Path("unknown.mka");
    // Matroska written in live mode carries no total duration, which gives a source whose progress
    // cannot be worked out.
    const bool haveUnknown = RunFfmpeg("-f lavfi -i sine=sample_rate=48000:duration=120 -ac 2 -c:a flac "
                                       "-f matroska -live 1 '" + unknown + "'");
    struct Run {
        std::string src;
        bool durationKnown;
    };
    std::vector<Run> runs {{Path("known.wav"), true}};
    // Without ffmpeg the run with a known duration still takes place, so the test is shortened
    // rather than skipped.
    if (haveUnknown)
        runs.push_back({unknown, false});
    for (const Run& run : runs) {
        SCOPED_TRACE(run.src);
        if (!run.durationKnown) {
            float seconds = 1;
            EXPECT_NE(lib.GetAudioLength(run.src.c_str(), &seconds), 0);
            EXPECT_EQ(seconds, 0.0f);
        }
        const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
        ASSERT_EQ(lib.ConvertFile(h, run.src.c_str(), Path("out.wav").c_str(), 0, 22050, 16, 2), 0);
        double last = 0;
        int32_t state = 1;
        while (state == 1) {
            double percent = -1;
            ASSERT_EQ(lib.GetState(h, &state), 0);
            ASSERT_EQ(lib.GetProgress(h, &percent), 0);
            // Progress is judged only while the state is 1, running. Once ended it reads 100 even
            // for an unknown duration, which would break the check for 0 below.
            if (state != 1)
                break;
            ASSERT_TRUE(std::isfinite(percent));
            if (run.durationKnown) {
                // Compared with the reading of the round before, so progress may stand still but
                // not fall back.
                EXPECT_GE(percent, last);
                EXPECT_LE(percent, 100.0);
            } else {
                EXPECT_EQ(percent, 0.0);
            }
            last = percent;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(state, 3);
        double percent = -1;
        EXPECT_EQ(lib.GetProgress(h, &percent), 0);
        EXPECT_EQ(percent, 100.0);
        EXPECT_EQ(lib.CloseConvertor(h), 0);
    }
}

TEST_F(Conversion, ClosingARunningConversionWaitsForItsEndAndLeavesTheWavWhole)
{
    // Two minutes, mostly a file hole: long enough to be still converting when closed.
    WriteSineWav(dir / "long.wav", 48000, 2, 0.5, 120);
    const Layout l {44100, 16, 2};
    const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
    ASSERT_EQ(lib.ConvertFile(h, Path("long.wav").c_str(), Path("out.wav").c_str(), 0, l.rate, l.bits, l.channels), 0);
    int32_t state = -1;
    ASSERT_EQ(lib.GetState(h, &state), 0);
    // If the conversion had already ended, closing would have nothing to wait for and the test
    // would prove nothing.
    ASSERT_EQ(state, 1) << "still converting as it is closed";
    EXPECT_EQ(lib.CloseConvertor(h), 0);
    // The closed handle is no longer valid, so the file is judged by its content: a complete 120 +
    // 0.5 seconds straight after CloseConvertor returns means that it waited for the end.
    EXPECT_EQ(lib.GetState(h, &state), -2);
    const auto b = ReadBytes(dir / "out.wav");
    ExpectHeader(b, l);
    EXPECT_NEAR(Seconds(b, l), 120.5, 0.01);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string> {"long.wav", "out.wav"}));
}

// No samples is a success, not a failure: the data size is 0 and the RIFF size 46 - 8 = 38.
TEST_F(Conversion, ASourceWithoutSamplesGivesAHeaderOnly)
{
    WriteSineWav(dir / "silent.wav", 44100, 2, 0.0);
    const Layout l {48000, 16, 2};
    ASSERT_EQ(Convert(Path("silent.wav"), Path("out.wav"), l), 3);
    const auto b = ReadBytes(dir / "out.wav");
    ASSERT_EQ(b.size(), 46u);
    ExpectHeader(b, l);
    EXPECT_EQ(Le32(b, 4), 38u);
    EXPECT_EQ(Le32(b, 42), 0u);
}

TEST_F(Conversion, ADestinationThatCannotBeWrittenFailsAndLeavesNothing)
{
    WriteSineWav(dir / "in.wav", 44100, 2, 0.2);
    // The missing folder is not noticed by ConvertFile, which returns 0; the conversion then ends
    // in state 2 and the folder is not created.
    EXPECT_EQ(Convert(Path("in.wav"), Path("no-such-folder/out.wav"), {44100, 16, 2}), 2);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string> {"in.wav"});
}

TEST_F(Conversion, ASecondConversionOnOneHandleAndOverlongPathsAreRefused)
{
    WriteSineWav(dir / "in.wav", 44100, 2, 0.2);
    const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
    // The name alone has 304 characters, beyond the 259 allowed for a whole path. It is tried as
    // destination, as source and for the length.
    const std::string longName = Path(std::string(300, 'a') + ".wav");
    EXPECT_EQ(lib.ConvertFile(h, Path("in.wav").c_str(), longName.c_str(), 0, 44100, 16, 2), -8);
    EXPECT_EQ(lib.ConvertFile(h, longName.c_str(), Path("out.wav").c_str(), 0, 44100, 16, 2), -8);
    float seconds = 1;
    EXPECT_EQ(lib.GetAudioLength(longName.c_str(), &seconds), static_cast<int32_t>(0x800700CE));
    EXPECT_EQ(seconds, 0.0f);

    // The same handle still accepts a conversion, so the refused calls above did not use it up.
    // Once one has been accepted the next is refused, and again.wav must not appear.
    ASSERT_EQ(lib.ConvertFile(h, Path("in.wav").c_str(), Path("out.wav").c_str(), 0, 44100, 16, 2), 0);
    EXPECT_EQ(lib.ConvertFile(h, Path("in.wav").c_str(), Path("again.wav").c_str(), 0, 44100, 16, 2),
              static_cast<int32_t>(0x8000FFFF));
    EXPECT_EQ(WaitForEnd(h), 3);
    EXPECT_EQ(lib.CloseConvertor(h), 0);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string> {"in.wav", "out.wav"}));
}

TEST_F(Conversion, ADestinationNameAsLongAsANameCanBeConverts)
{
    // A short folder, so the whole path stays within the library's path limit.
    char folder[] = "/tmp/vm4-XXXXXX";
    // mkdtemp replaces the X characters in place, so the array must be writable and the path is
    // built only afterwards.
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path shortDir(folder);
    WriteSineWav(shortDir / "in.wav", 44100, 1, 0.1);
    const Layout l {22050, 16, 1};
    // 235 characters, and the longest name the path limit leaves here.
    const size_t longest = 259 - shortDir.string().size() - 1;
    ASSERT_GE(longest, 240u);
    for (const size_t length : {size_t(235), longest}) {
        SCOPED_TRACE(length);
        // The length includes the extension: 235 means 231 letters and ".wav".
        const std::string name = std::string(length - 4, 'n') + ".wav";
        const std::string dest = (shortDir / name).string();
        ASSERT_LE(dest.size(), 259u);
        EXPECT_EQ(Convert((shortDir / "in.wav").string(), dest, l), 3);
        ExpectHeader(ReadBytes(dest), l);
        EXPECT_EQ(FilesIn(shortDir), (std::vector<std::string> {"in.wav", name}));
        // Removed so that the next round finds only the source and its own output in the folder.
        fs::remove(dest);
    }
    // This folder lies outside the fixture's own, so the test deletes it itself.
    fs::remove_all(shortDir);
}

TEST_F(Conversion, APipeOrDeviceNamedLikeAudioIsRefusedWithoutWaiting)
{
    const std::string pipe = Path("pipe.mp3");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Should a reader wait on the pipe after all, a writer that comes and goes lets it go.
    const auto release = [&] {
        // With O_NONBLOCK, opening a pipe for writing fails at once when nobody reads it, so the
        // release cannot hang either.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    };
    for (const std::string& source : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(source);
        // Runs on a thread of its own, so that a call stuck on the source can be noticed after
        // five seconds.
        auto length = std::async(std::launch::async, [&] {
            float seconds = 5;
            const int32_t r = lib.GetAudioLength(source.c_str(), &seconds);
            return std::pair {r, seconds};
        });
        const bool quick = length.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // Must come before the ASSERT: that returns from the test, and the destructor of a future
        // from std::async blocks until its task has ended.
        if (!quick)
            release();
        ASSERT_TRUE(quick) << "GetAudioLength waited on the source";
        const auto [result, seconds] = length.get();
        EXPECT_EQ(result, static_cast<int32_t>(0x80070002));
        EXPECT_EQ(seconds, 0.0f);

        const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
        ASSERT_GT(h, 0);
        ASSERT_EQ(lib.ConvertFile(h, source.c_str(), Path("out.wav").c_str(), 0, 44100, 16, 2), 0);
        const int32_t state = WaitForEnd(h, 5000);
        // Frees a conversion still stuck on the pipe before CloseConvertor, which waits for a
        // running conversion to end.
        if (state != 2)
            release();
        EXPECT_EQ(state, 2);
        EXPECT_EQ(lib.CloseConvertor(h), 0);
        EXPECT_FALSE(fs::exists(dir / "out.wav"));
    }
}
