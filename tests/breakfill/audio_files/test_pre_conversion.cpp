/*
 * Exercises copying an M4A into a WAV cart file, which first converts the source to a temporary
 * WAV through the library behind VMAudio4Library. The fixture encodes a 20 s tone and lists the
 * temp folder, and the tests then cancel, refuse or stall the copy and watch its ScanAudio
 * signals. A failed copy must return -1, and comparing the folder with the earlier list shows
 * whether it left anything behind. The library folder and the time limit are static settings, so a
 * test that changes them has to have them put back.
 */
#include "breakfill/audio_files/MultimediaKRVAdditions.h"
#include "breakfill/audio_files/VMAudio4Library.h"
#include "breakfill/audio_files/cCopyAudioFileKRV.h"
#include "services/modFiles.h"
#include "fixtures/AudioFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PreConversion : ::testing::Test {
    bftest::TempDataRoot root;
    cCopyAudioFileKRV copy;
    QString m4a;
    QString tempFolder;
    QStringList tempBefore;

    void SetUp() override
    {
        const QString wav = root.File("src.wav");
        ASSERT_TRUE(audiotest::WriteWav(wav, 44100, 2, audiotest::Tone(44100, 2, 20.0, 0.5)));
        m4a = root.File("src.m4a");
        ASSERT_TRUE(audiotest::Encode(wav, m4a));
        // This file serves only to learn which folder GetTempFile uses, and is removed again so
        // that the fixture leaves nothing there itself.
        const QString probe = GetTempFile(QString(), "tst");
        tempFolder = QFileInfo(probe).absolutePath();
        QFile::remove(probe);
        tempBefore = QDir(tempFolder).entryList(QDir::Files);
    }
    // The folder setting outlives a test, and TearDown runs even after a failed ASSERT has ended
    // the test early.
    void TearDown() override { VMAudio4Library::SetLibraryFolder(QString()); }
    // Takes the names seen in SetUp away from the present listing, so leftovers of earlier runs do
    // not count. A file that another process creates there during the test would count.
    QStringList newTempFiles() const
    {
        QStringList now = QDir(tempFolder).entryList(QDir::Files);
        for (const QString& n : tempBefore) now.removeAll(n);
        return now;
    }
    // Copies the fixture's M4A with no format given and with messages on (the last argument is the
    // silent switch); the format and positions that come back are dropped.
    qint32 run(const QString& dst)
    {
        std::shared_ptr<IAudioFormat> f;
        float s = -1, e = -1;
        return copy.CopyAudioFile(m4a, dst, f, s, e, false, 128, false);
    }
};

} // namespace

TEST_F(PreConversion, CancelAtTheStartConvertsNothing)
{
    int progress = 0, ends = 0;
    // A direct connection runs the lambda inside the emit, so the flag it sets by reference is
    // there when the copy looks at it. A queued call could not answer in time.
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioStart, &copy, [](bool& c) { c = true; }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioProgress, &copy, [&](qint16, bool&) { ++progress; }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    EXPECT_EQ(run(root.File("cart.wav")), -1);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(ends, 0);
    // Cancelling is not reported as a failure, so no message may appear.
    EXPECT_TRUE(root.Ui().Messages().isEmpty());
    EXPECT_FALSE(QFile::exists(root.File("cart.wav")));
    EXPECT_EQ(newTempFiles(), QStringList());
}

TEST_F(PreConversion, CancelDuringTheConversionLeavesNothingBehind)
{
    int ends = 0;
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioProgress, &copy, [](qint16, bool& c) { c = true; }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    const qint32 rc = run(root.File("cart.wav"));
    // A conversion quicker than the first look at its state is not cancelled.
    if (ends == 0) {
        EXPECT_EQ(rc, -1);
        EXPECT_FALSE(QFile::exists(root.File("cart.wav")));
        EXPECT_TRUE(root.Ui().Messages().isEmpty());
    }
    // Holds for both outcomes: a copy that finished must have removed its temporary WAV too.
    EXPECT_EQ(newTempFiles(), QStringList());
}

TEST_F(PreConversion, MissingLibraryIsAClearFailure)
{
    VMAudio4Library::SetLibraryFolder(root.File("nowhere"));
    QString why;
    EXPECT_FALSE(VMAudio4Library::Available(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(VMAudio4Library::LibraryPath().startsWith(root.File("nowhere")));
    EXPECT_EQ(run(root.File("cart.wav")), -1);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].contains("couldn't open a connection to the Media Foundation Services"));
    // The length of an M4A comes from the same library, so it fails along with the copy.
    EXPECT_EQ(MultimediaKRVAdditions::GetAudioFileLength(m4a), -1);

    // Beside the program's own libraries, where the build puts it.
    VMAudio4Library::SetLibraryFolder(QString());
    // This succeeds in the same process after the failure above, so a failed load must not be
    // remembered.
    EXPECT_TRUE(VMAudio4Library::Available(&why)) << why.toStdString();
    EXPECT_NEAR(MultimediaKRVAdditions::GetAudioFileLength(m4a), 20.0, 0.06);
}

TEST_F(PreConversion, RefusedConversionIsShownUnlessSilent)
{
    auto f = std::make_shared<IAudioFormat>();
    f->SetFormatType(afcWAV);
    f->SetSampleRate(32000);
    f->SetChannels(2);
    float s = -1, e = -1;
    EXPECT_EQ(copy.CopyAudioFile(m4a, root.File("cart.wav"), f, s, e, false, 128, false), -1);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].contains("cannot be imported because it could not be converted to a temporary WAV file"));
    EXPECT_EQ(newTempFiles(), QStringList());
}

TEST_F(PreConversion, ADestinationRateOfNoKnownKindIsRefusedBeforeAnyConversion)
{
    int starts = 0, ends = 0;
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioStart, &copy, [&](bool&) { ++starts; }, Qt::DirectConnection);
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioEnd, &copy, [&] { ++ends; }, Qt::DirectConnection);
    for (qint32 rate : {12000, 16000, 88200}) {
        // Messages add up from call to call; clearing them lets each rate be checked for exactly
        // one.
        root.Ui().Clear();
        auto f = std::make_shared<IAudioFormat>();
        f->SetFormatType(afcWAV);
        f->SetSampleRate(rate);
        f->SetChannels(2);
        float s = -1, e = -1;
        EXPECT_EQ(copy.CopyAudioFile(m4a, root.File("cart.wav"), f, s, e, false, 128, false), -1) << rate;
        ASSERT_EQ(root.Ui().Messages().size(), 1) << rate;
        EXPECT_TRUE(root.Ui().Messages()[0].contains("cannot be imported because it could not be converted to a "
                                                     "temporary WAV file"))
            << root.Ui().Messages()[0].toStdString();
        EXPECT_FALSE(QFile::exists(root.File("cart.wav"))) << rate;
    }
    EXPECT_EQ(ends, 0) << "nothing was converted";
    // One start for each of the three rates and no end: the refusal comes after the start signal
    // but before any conversion.
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(newTempFiles(), QStringList());
}

TEST_F(PreConversion, AConvertorThatNeverFinishesIsGivenUpAndClosed)
{
    VMAudio4Library::SetLibraryFolder(STUCK_VMAUDIO4_FOLDER);
    // The limit is this base plus a share that grows with the source's length, so a small base
    // keeps the test to a few seconds.
    cCopyAudioFileKRV::SetConversionTimeLimitBaseMs(300);
    int progress = 0;
    QObject::connect(&copy, &cCopyAudioFileKRV::ScanAudioProgress, &copy, [&](qint16 p, bool&) {
        EXPECT_EQ(p, 50);
        ++progress;
    }, Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(root.File("cart.wav")), -1);
    // Put back before the first ASSERT, since a failed one would leave the test and hand the short
    // limit on to later copies.
    cCopyAudioFileKRV::SetConversionTimeLimitBaseMs(30000);
    // 300 ms and two seconds for the library's one-second length, polled with pauses.
    EXPECT_GE(clock.elapsed(), 2300);
    EXPECT_LT(clock.elapsed(), 20000);
    // More than 10 calls show that the caller keeps getting the chance to cancel while waiting.
    // Fewer than 2000 in at least 2300 ms means over 1 ms a round on average, so the wait does not
    // spin.
    EXPECT_GT(progress, 10);
    EXPECT_LT(progress, 2000);
    // The same path reaches the library already loaded in this process, so the count is the one
    // the run raised; a fresh load would have a count of its own.
    QLibrary stuck(VMAudio4Library::LibraryPath());
    auto count = reinterpret_cast<int32_t (*)()>(stuck.resolve("StuckCloseCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(), 1);
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages()[0].contains("could not be converted"));
    EXPECT_FALSE(QFile::exists(root.File("cart.wav")));
    EXPECT_EQ(newTempFiles(), QStringList());
}

TEST_F(PreConversion, APipeNamedLikeAudioIsRefusedWithoutWaiting)
{
    // An M4A is pre-converted, a WAV read at once: neither may wait on a pipe.
    for (const char* name : {"pipe.m4a", "pipe.wav"}) {
        const QString pipe = root.File(name);
        // Opening a pipe for reading normally blocks until a writer opens it, and there is none
        // here.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << name;
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<IAudioFormat> f;
        float s = -1, e = -1;
        // A writer that comes and goes after a while lets a waiting reader go, so a fault
        // fails the test instead of hanging it.
        std::promise<void> done;
        // The first release comes after 3 s, beyond the 2 s allowed below, so a reader that waited
        // still fails the time check. With O_NONBLOCK the open fails at once when nobody is
        // reading, so this thread cannot hang either.
        std::thread releaser([&pipe, finished = done.get_future()] {
            while (finished.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        EXPECT_EQ(copy.CopyAudioFile(pipe, root.File("cart.wav"), f, s, e, false, 128, true), -1) << name;
        EXPECT_LT(clock.elapsed(), 2000) << name;
        EXPECT_FALSE(QFileInfo::exists(root.File("cart.wav"))) << name;
        EXPECT_EQ(newTempFiles(), QStringList()) << name;
        float seconds = 5;
        clock.restart();
        EXPECT_NE(VMAudio4Library::GetAudioLength(pipe, seconds), 0) << name;
        EXPECT_LT(clock.elapsed(), 2000) << name;
        EXPECT_EQ(MultimediaKRVAdditions::GetAudioFileLength(pipe), -1) << name;
        // The thread uses pipe by reference and must be joined before the round ends; destroying a
        // joinable thread would end the program. Only EXPECTs stand between its start and this
        // point, because a failed ASSERT would return past the join.
        done.set_value();
        releaser.join();
    }
}
