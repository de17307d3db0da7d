// The exported functions' handles, argument checks and result codes, and unloading.
#include "fixtures/ConvertorFixture.h"

#include <chrono>
#include <filesystem>

using namespace convertortest;
namespace fs = std::filesystem;

// Handles count up from 1, and a full table answers -1. Closing 7 frees just that slot, so the
// next handle is 7 and the one after is refused again. Once all are closed, counting starts at 1.
TEST_F(ConvertorTest, HandlesAreOneToHundredAndTheHundredAndFirstIsRefused)
{
    for (int32_t expected = 1; expected <= 100; ++expected)
        ASSERT_EQ(lib.CreateConvertor(), expected);
    EXPECT_EQ(lib.CreateConvertor(), -1);
    EXPECT_EQ(lib.CloseConvertor(7), 0);
    EXPECT_EQ(lib.CreateConvertor(), 7);  // the lowest free slot wins
    EXPECT_EQ(lib.CreateConvertor(), -1);
    for (int16_t h = 1; h <= 100; ++h)
        ASSERT_EQ(lib.CloseConvertor(h), 0);
    EXPECT_EQ(lib.CreateConvertor(), 1);
}

// Tries both sides of the range 1 to 100, the extremes of int16_t, and a handle that was valid
// until it was closed.
TEST_F(ConvertorTest, BadHandlesGiveMinusTwoFromEveryFunction)
{
    const int16_t open = static_cast<int16_t>(lib.CreateConvertor());
    const int16_t closed = static_cast<int16_t>(lib.CreateConvertor());
    ASSERT_EQ(lib.CloseConvertor(closed), 0);
    const std::string src = Path("none.mp3");
    const std::string dst = Path("out.wav");
    for (int16_t h : {int16_t(0), int16_t(-1), int16_t(101), int16_t(32767), int16_t(-32768), closed}) {
        SCOPED_TRACE(h);
        // The start values 77 and 5.0 must survive: with a bad handle the functions leave the
        // caller's variables alone.
        int32_t state = 77;
        double percent = 5.0;
        EXPECT_EQ(lib.ConvertFile(h, src.c_str(), dst.c_str(), 0, 44100, 16, 2), -2);
        EXPECT_EQ(lib.GetState(h, &state), -2);
        EXPECT_EQ(state, 77);
        EXPECT_EQ(lib.GetProgress(h, &percent), -2);
        EXPECT_EQ(percent, 5.0);
        EXPECT_EQ(lib.CloseConvertor(h), -2);
    }
    EXPECT_EQ(lib.CloseConvertor(open), 0);
    EXPECT_EQ(lib.CloseConvertor(open), -2);  // a second close
    EXPECT_FALSE(fs::exists(dst));
}

TEST_F(ConvertorTest, ConvertFileChecksFormatRateBitsAndChannelsInThatOrder)
{
    struct Case {
        int16_t format;
        int32_t rate;
        int16_t bits;
        int16_t channels;
        int32_t expected;
    };
    // Rows with several bad values fix the order. {1, 12345, 24, 3} is wrong throughout and gives
    // -3 for the format; with format 0, the rate gives -4 before bits and channels are looked at,
    // and 24 bits with 3 channels gives -5.
    const Case cases[] = {
        {1, 12345, 24, 3, -3},  {-1, 44100, 16, 2, -3}, {0, 32000, 24, 3, -4}, {0, 0, 16, 2, -4},
        {0, 96000, 16, 2, -4},  {0, 44100, 24, 3, -5},  {0, 44100, 0, 2, -5},  {0, 48000, 32, 1, -5},
        {0, 44100, 16, 0, -6},  {0, 22050, 8, 3, -6},   {0, 48000, 16, -1, -6},
    };
    WriteSineWav(dir / "in.wav", 44100, 2, 0.1);
    const std::string src = Path("in.wav");
    const std::string dst = Path("out.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.rate << " " << c.bits << " " << c.channels);
        const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
        EXPECT_EQ(lib.ConvertFile(h, src.c_str(), dst.c_str(), c.format, c.rate, c.bits, c.channels), c.expected);
        int32_t state = -1;
        EXPECT_EQ(lib.GetState(h, &state), 0);
        // A refused call leaves the handle as new, in state 0, and creates no destination file.
        EXPECT_EQ(state, 0);
        EXPECT_EQ(lib.CloseConvertor(h), 0);
        EXPECT_FALSE(fs::exists(dst));
    }
}

TEST_F(ConvertorTest, NullPointersAreRefusedWithEPointer)
{
    const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
    EXPECT_EQ(lib.GetState(h, nullptr), kNullPointer);
    EXPECT_EQ(lib.GetProgress(h, nullptr), kNullPointer);
    float seconds = 3.0f;
    EXPECT_EQ(lib.GetAudioLength(nullptr, &seconds), kNullPointer);
    // A null path leaves the length untouched, whereas a path that cannot be read sets it to 0.
    EXPECT_EQ(seconds, 3.0f);
    EXPECT_EQ(lib.GetAudioLength(Path("x.wav").c_str(), nullptr), kNullPointer);
    EXPECT_EQ(lib.CloseConvertor(h), 0);
}

TEST_F(ConvertorTest, StateIsZeroAndProgressHasNoClockBeforeAConversion)
{
    const int16_t h = static_cast<int16_t>(lib.CreateConvertor());
    int32_t state = -1;
    EXPECT_EQ(lib.GetState(h, &state), 0);
    EXPECT_EQ(state, 0);
    double percent = 42.0;
    // Progress before any conversion is an error of its own rather than 0 percent, and the
    // variable keeps its 42.
    EXPECT_EQ(lib.GetProgress(h, &percent), kNoClock);
    EXPECT_EQ(percent, 42.0);
    EXPECT_EQ(lib.CloseConvertor(h), 0);
}

TEST_F(ConvertorTest, GetAudioLengthFailuresAreTheLibrarysOwnCodes)
{
    // FFmpeg's ENOENT is -2, the library's bad-handle code: it must never come through.
    WriteBytes(dir / "empty.mp3", {});
    WriteBytes(dir / "text.mp3", std::vector<uint8_t>(200, 'x'));
    for (const std::string name : {"missing.mp3", "empty.mp3", "text.mp3", ""}) {
        SCOPED_TRACE(name);
        float seconds = 9.0f;
        const int32_t r = lib.GetAudioLength(Path(name).c_str(), &seconds);
        EXPECT_LT(r, 0);
        // Leaves out -1 to -6 and -8, which the tests here see as refused handles, formats and
        // paths. The large negative codes, such as 0x80070002 read as an int32_t, pass.
        EXPECT_TRUE(r < -8 || r == -7) << r;  // not a code the caller reads as something else
        EXPECT_EQ(seconds, 0.0f);
    }
    float seconds = 9.0f;
    EXPECT_EQ(lib.GetAudioLength(Path("missing.mp3").c_str(), &seconds), static_cast<int32_t>(0x80070002));
}

TEST_F(ConvertorTest, UnloadingWithTwoConversionsRunningStopsThemAndLeavesNoFiles)
{
    // An hour of mostly silent input takes far longer to convert than this test waits.
    WriteSineWav(dir / "long.wav", 48000, 2, 0.5, 3600);
    const std::string src = Path("long.wav");
    const int16_t a = static_cast<int16_t>(lib.CreateConvertor());
    const int16_t b = static_cast<int16_t>(lib.CreateConvertor());
    ASSERT_EQ(lib.ConvertFile(a, src.c_str(), Path("a.wav").c_str(), 0, 44100, 16, 2), 0);
    // Both conversions read the same source at once, and neither handle is closed before the
    // library is unloaded.
    ASSERT_EQ(lib.ConvertFile(b, src.c_str(), Path("b.wav").c_str(), 0, 22050, 8, 1), 0);
    int32_t state = -1;
    ASSERT_EQ(lib.GetState(a, &state), 0);
    // Shows that work is still under way; otherwise unloading would have nothing to stop.
    ASSERT_EQ(state, 1);
    const auto start = std::chrono::steady_clock::now();
    lib.Unload();
    // The limit tells stopping from waiting: closing a handle lets its conversion finish and keeps
    // the WAV, while unloading breaks it off.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(Library::IsLoaded());
    // Both unfinished outputs must be gone, with only the source left.
    EXPECT_EQ(FilesIn(dir), std::vector<std::string> {"long.wav"});
}
