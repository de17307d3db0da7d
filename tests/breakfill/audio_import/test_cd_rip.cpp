/*
 * Runs the import wizard's CD side against a disc image instead of a drive: a cue sheet and a raw
 * file holding two generated tones. The shared helper opens the image, scans it, looks the titles
 * up, ticks the rows and builds the summary, and a test then calls StartImport and checks carts,
 * results text, events and the audio folder. Wizard options that shape the summary are therefore
 * set before the helper, and disturbances such as a shortened image, a cancel or a changed disc
 * come after it. The look-up goes to a local test server or to a port where none is expected, so
 * the titles are known either way.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/FreeDBLookup.h"
#include "breakfill/audio_import/ImportAudioWizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using importtest::TonePcm;
using importtest::Wall;

namespace {

// The look-up reply for this very disc: the id and frame offsets match the image built in SetUp.
// DTITLE carries artist and album in one line, split at the slash, so the tests expect "Test
// Album" as the CD title and "The Band" in the event.
const QStringList kEntry = {"# xmcd", "#", "# Track frame offsets:", "#\t150", "#\t300", "#",
                            "# Disc length: 7 seconds", "#", "# Revision: 1", "# Submitted via: test 1.0", "#",
                            "DISCID=06000502", "DTITLE=The Band / Test Album", "DYEAR=2024", "DGENRE=Rock", "TTITLE0=First Song",
                            "TTITLE1=Second Song", "EXTD=", "EXTT0=", "EXTT1=", "PLAYORDER="};

class CDRip : public ::testing::Test {
protected:
    // A disc block is 1/75 second, 2352 bytes of 44.1 kHz 16-bit stereo. Track 1 has 2 s * 176400
    // = 352800 bytes, which is 150 blocks, so the cue's 00:02:00 for track 2 points exactly at the
    // join of the two tones. Changing a length means changing the cue, the offsets and the disc id
    // too.
    void SetUp() override
    {
        track1 = TonePcm(44100, 2, 2.0, 440, 0.4); // 150 blocks
        track2 = TonePcm(44100, 2, 3.0, 880, 0.3); // 225 blocks
        cue = root.File("disc/disc.cue");
        bin = root.File("disc/disc.bin");
        ASSERT_TRUE(bftest::WriteFile(bin, track1 + track2));
        ASSERT_TRUE(bftest::WriteFile(cue, "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n"));
        IAudiowallSettings& s = w.Audio->AudiowallSettings();
        s.SetFreeDBEnabled(true);
        s.SetFreeDBEmail("studio@example.com");
        // The look-up after a scan is off so that the only query is the one scanAndTick makes
        // itself, after the server override is in place.
        s.SetFreeDBLookupAfterScan(false);
        w.Start(1);
    }

    // Stops one step short of the import, so a test can still alter the summary or the image. It
    // returns void because the ASSERT macros need that, and a failed one ends only this helper,
    // not the test that called it.
    void scanAndTick(const QString& server)
    {
        cImportAudioWizard& z = *w.Wizard;
        z.FreeDBServerOverride = server;
        ASSERT_TRUE(z.OpenCD(cue));
        z.ScanCD();
        ASSERT_EQ(z.lvwCDTracks.Count(), 2);
        z.QueryFreeDB(true);
        for (auto& r : z.lvwCDTracks.Rows())
            r.Checked = true;
        // The first ticked track goes to cart 500 and the next to 501.
        z.txtInitialHDRef = "500";
        ASSERT_TRUE(z.BuildImportSummary(true));
    }

    // Gives null for a cart that does not exist, which the cancel test relies on.
    std::shared_ptr<IHardDiskItem> cart(const QString& c) { return w.Audio->HardDiskItem(c, 3); }

    // Declared before the wall, which is built from it and has to be destroyed first.
    bftest::TempDataRoot root;
    Wall w{root};
    QByteArray track1, track2;
    QString cue, bin;
};

} // namespace

TEST_F(CDRip, TableOfContentsAndDiscIdFromTheImage)
{
    cImportAudioWizard& z = *w.Wizard;
    ASSERT_TRUE(z.OpenCD(cue));
    z.ScanCD();
    ASSERT_EQ(z.lvwCDTracks.Count(), 2);
    const tyImportRow& r2 = z.lvwCDTracks.Rows()[1];
    EXPECT_EQ(r2.Key, "CD2");
    EXPECT_EQ(r2.Cell("TRACK"), "02");
    EXPECT_EQ(r2.Cell("TITLE"), "Track 2");
    EXPECT_EQ(r2.Cell("TYPE"), "Audio");
    // Offsets count the 150 blocks (2 s) that precede the first track on a disc: track 1 at 150,
    // track 2 at 150 + 150 = 300, and the lead-out at 300 + 225 = 525.
    EXPECT_EQ(z.Grabber()->TrackFrameOffsets(), (std::vector<qint32>{150, 300}));
    EXPECT_EQ(z.Grabber()->LeadOutFrame(), 525);
    // Digit sums 2 + 4, 5 seconds of audio, 2 tracks.
    EXPECT_EQ(cFreeDBLookup::GetDiscID(z.Grabber()->TrackFrameOffsets(), z.Grabber()->LeadOutFrame()), "06000502");
}

TEST_F(CDRip, TitlesFromTheLookUpAndAudioIdenticalToTheImage)
{
    importtest::CddbServer server("06000502", kEntry);
    scanAndTick("127.0.0.1:" + QString::number(server.Port()));
    cImportAudioWizard& z = *w.Wizard;
    EXPECT_EQ(z.lvwCDTracks.Rows()[0].Cell("TITLE"), "First Song");
    EXPECT_EQ(z.comboCDTitle, "Test Album");
    EXPECT_EQ(z.comboCDContentType, "Music");
    EXPECT_EQ(z.comboCDCategory, "Rock");
    // The query names the id, the track count, each offset and the disc's length in seconds up to
    // the lead-out: 525 / 75 = 7. simplified() drops the line ending and doubled blanks before the
    // comparison.
    bool queried = false;
    for (const QString& c : server.Commands())
        queried = queried || c.simplified() == "cddb query 06000502 2 150 300 7";
    EXPECT_TRUE(queried) << server.Commands().join(" | ").toStdString();

    z.StartImport();
    EXPECT_EQ(z.FinishHeadline, "Finished Importing");
    EXPECT_EQ(z.mlImportedCount, 2);
    EXPECT_EQ(z.txtResults, "Ripping 01 - 'First Song'...Finished\r\nRipping 02 - 'Second Song'...Finished\r\nFinished!\r\n");
    auto c1 = cart("500"), c2 = cart("501");
    ASSERT_NE(c1, nullptr);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c1->ItemTitle(), "First Song");
    EXPECT_EQ(c2->ItemTitle(), "Second Song");
    EXPECT_EQ(c1->CategoryText(), "Rock");
    EXPECT_EQ(c2->OriginalFileName(), "CD:06000502-002");
    // Compared byte for byte, so one block too many or too few at the track boundary would fail
    // here.
    EXPECT_EQ(importtest::ReadWavPcm(c1->AudioFileName()), track1);
    EXPECT_EQ(importtest::ReadWavPcm(c2->AudioFileName()), track2);
    EXPECT_NEAR(c2->Length(), 3.0, 0.001);

    // One event for the look-up and one for each track, in the order they happened.
    ASSERT_EQ(w.Events.size(), 3u);
    EXPECT_EQ(w.Events[0], (QStringList{"CDDB Queried", "Test Album (The Band)"}));
    EXPECT_EQ(w.Events[1], (QStringList{"Import CD Track", "CD Track : 01 '(First Song') into Cart 500"}));
    EXPECT_EQ(w.Events[2], (QStringList{"Import CD Track", "CD Track : 02 '(Second Song') into Cart 501"}));
    EXPECT_EQ(QDir(w.Audio->AudioFolder()).entryList(QDir::Files), (QStringList{"500.wav", "501.wav"}));
}

TEST_F(CDRip, WithoutTheServerTheTracksKeepTheirOwnTitles)
{
    // The server is destroyed at the end of the block and its port number outlives it, which gives
    // an address where a connection should find nobody.
    quint16 closedPort = 0;
    {
        importtest::CddbServer gone("06000502", kEntry);
        closedPort = gone.Port();
    }
    scanAndTick("127.0.0.1:" + QString::number(closedPort));
    cImportAudioWizard& z = *w.Wizard;
    EXPECT_TRUE(root.Ui().Messages().isEmpty()); // an automatic look-up says nothing
    z.StartImport();
    EXPECT_EQ(cart("500")->ItemTitle(), "Track 1");
    EXPECT_EQ(cart("501")->ItemTitle(), "Track 2");
    EXPECT_EQ(cart("500")->OriginalFileName(), "CD:06000502-001");
    ASSERT_FALSE(w.Events.empty());
    EXPECT_EQ(w.Events[0], (QStringList{"CDDB Queried", "CD not found"}));
}

TEST_F(CDRip, ASecondTrackThatCannotBeReadLeavesItsCartAsItWasAndTheRunFailed)
{
    const QString oldWav = root.File("old.wav");
    ASSERT_TRUE(importtest::WriteWav(oldWav, 44100, 2, TonePcm(44100, 2, 1.0, 100)));
    w.PutCart("501", "Kept", oldWav);
    const QByteArray oldAudio = importtest::ReadWavPcm(cart("501")->AudioFileName());
    cImportAudioWizard& z = *w.Wizard;
    // Set before scanAndTick, because that builds the summary and cart 501 is already taken.
    z.chkOverwriteHDItems = true;
    scanAndTick("127.0.0.1:1");
    // The image loses the end of track 2 after the scan.
    ASSERT_TRUE(QFile::resize(bin, (150 + 50) * 2352));
    // Only 50 of track 2's 225 blocks are left, so track 1 rips whole and the reading of track 2
    // fails partway.
    z.StartImport();
    EXPECT_TRUE(z.FinishHeadline.isEmpty());
    EXPECT_TRUE(z.BackEnabled);
    EXPECT_EQ(z.mlImportedCount, 1);
    EXPECT_EQ(importtest::ReadWavPcm(cart("500")->AudioFileName()), track1);
    EXPECT_EQ(cart("501")->ItemTitle(), "Kept");
    EXPECT_EQ(importtest::ReadWavPcm(cart("501")->AudioFileName()), oldAudio);
    EXPECT_TRUE(z.txtResults.startsWith("Ripping 01 - 'Track 1'...Finished\r\nRipping 02 - 'Track 2'...Failed! - the disc could not be read"))
        << z.txtResults.toStdString();
    EXPECT_TRUE(root.Ui().Messages().contains("Some tracks were not ripped"));
    // No partly ripped file is left beside the carts' audio.
    EXPECT_EQ(QDir(w.Audio->AudioFolder()).entryList(QDir::Files), (QStringList{"500.wav", "501.wav"}));
}

TEST_F(CDRip, CancelDuringATrackLeavesItsCartAsItWas)
{
    cImportAudioWizard& z = *w.Wizard;
    scanAndTick("127.0.0.1:1");
    // Makes the handler press once only; it is set before Finished() so that further
    // ResultsChanged signals do not press again.
    bool pressed = false;
    // The user presses Cancel while track 2 is being read.
    QObject::connect(&z, &cImportAudioWizard::ResultsChanged, &z, [&] {
        // The text ends in the open "Ripping 02" line only while that track has no outcome yet,
        // which places the cancel inside the track and not between two.
        if (!pressed && z.txtResults.endsWith("Ripping 02 - 'Track 2'...")) {
            pressed = true;
            z.Finished();
        }
    });
    z.StartImport();
    EXPECT_EQ(z.mlImportedCount, 1);
    EXPECT_NE(cart("500"), nullptr);
    EXPECT_EQ(cart("501"), nullptr);
    EXPECT_TRUE(z.txtResults.contains("Ripping 02 - 'Track 2'...Failed! - cancelled\r\n")) << z.txtResults.toStdString();
    EXPECT_EQ(QDir(w.Audio->AudioFolder()).entryList(QDir::Files), (QStringList{"500.wav"}));
}

TEST_F(CDRip, ANormalisedMp3RipGoesThroughTheCopyIntoTheCartsMp3File)
{
    cImportAudioWizard& z = *w.Wizard;
    IAudioFormat mp3;
    mp3.SetFormatType(afcMP3);
    mp3.SetSampleRate(44100);
    mp3.SetChannels(2);
    mp3.SetBitRate(128);
    mp3.SetBitsPerSample(16);
    *z.mclsDestFormat = mp3;
    z.chkNormalise = true;
    z.NormalisationModeData = 0;
    z.txtNormalise = "90";
    scanAndTick("127.0.0.1:1");
    // Drops track 2 from the summary, leaving a single track to follow through all the steps.
    z.lvwSummary.Rows().pop_back();
    z.StartImport();
    EXPECT_EQ(z.txtResults, "Ripping 01 - 'Track 1'...Finished\r\nScanning 'Track 1'...Finished\r\nProcessing 'Track 1'...Finished\r\nFinished!\r\n");
    auto c = cart("500");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->AudioFileType(), afcMP3);
    EXPECT_TRUE(c->AudioFileName().endsWith("500.mp3"));
    // Wider than for WAV, because an MP3 is made of whole frames and comes out slightly longer
    // than its source.
    EXPECT_NEAR(c->Length(), 2.0, 0.1);
    EXPECT_EQ(QDir(w.Audio->AudioFolder()).entryList(QDir::Files), (QStringList{"500.mp3"}));
}

TEST_F(CDRip, TheReadingShowsItsTimesAndARipAtAnotherRateGoesThroughTheCopy)
{
    cImportAudioWizard& z = *w.Wizard;
    // The disc is 44.1 kHz, so this alone forces the extra "Processing" step that a straight rip
    // does not have.
    z.mclsDestFormat->SetSampleRate(48000);
    scanAndTick("127.0.0.1:1");
    z.lvwSummary.Rows().pop_back();
    // Collects each new status text while a track is being read, skipping repeats. value() below
    // gives an empty string for a missing entry, so too few updates fail the check without reading
    // past the end.
    QStringList shown;
    QObject::connect(&z, &cImportAudioWizard::ProgressChanged, &z, [&] {
        if (z.mbRipImporting && (shown.isEmpty() || shown.last() != z.lblCurrentStatus))
            shown << z.lblCurrentStatus;
    });
    z.StartImport();
    // Two seconds read a second at a time.
    EXPECT_EQ(shown.value(0), "Ripping 00:01 / 00:02");
    EXPECT_EQ(shown.value(1), "Ripping 00:02 / 00:02");
    EXPECT_EQ(z.txtResults, "Ripping 01 - 'Track 1'...Finished\r\nProcessing 'Track 1'...Finished\r\nFinished!\r\n");
    auto c = cart("500");
    ASSERT_NE(c, nullptr);
    qint32 rate = 0, channels = 0;
    EXPECT_FALSE(importtest::ReadWavPcm(c->AudioFileName(), &rate, &channels).isEmpty());
    EXPECT_EQ(rate, 48000);
    EXPECT_EQ(channels, 2);
    EXPECT_NEAR(c->Length(), 2.0, 0.01);
}

TEST_F(CDRip, ADiscChangedDuringARunIsReadAgainAfterIt)
{
    cImportAudioWizard& z = *w.Wizard;
    scanAndTick("127.0.0.1:1");
    // Two counters tell a notice that came too early from one that came at the right time: the
    // total has to be 1 and the count during the run 0.
    qint32 changes = 0, changesDuringRun = 0;
    QObject::connect(&z, &cImportAudioWizard::DiscChanged, &z, [&] {
        ++changes;
        if (z.mbImporting)
            ++changesDuringRun;
    });
    bool changed = false;
    QObject::connect(&z, &cImportAudioWizard::ResultsChanged, &z, [&] {
        if (!changed && z.mbImporting) {
            changed = true;
            z.MediaChanged();
        }
    });
    // The medium change is reported from inside the run at the first result text. DiscChanged has
    // to wait until the run is over, and the old disc id is gone by then.
    z.StartImport();
    EXPECT_TRUE(changed);
    EXPECT_EQ(changesDuringRun, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(z.msDiscID.isEmpty());
}
