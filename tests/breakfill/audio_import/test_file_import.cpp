/*
 * Imports real audio files through the wizard and checks what reaches the carts, the list rows,
 * the results text and the user's messages. Most tests add files from a generated folder, set the
 * first cart, build the summary and call StartImport, in that order, because a row is filled when
 * its file is added and the summary is made from the rows. Answers to questions are queued before
 * StartImport, since they are asked while it runs. Other tests swap in a store that refuses a
 * save, write a cart chunk into a WAV, or copy the whole data root to see the remembered folder
 * follow it.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/ImportAudioWizard.h"
#include "platform/base/DataRoot.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using importtest::Ffmpeg;
using importtest::TonePcm;
using importtest::Wall;

namespace {

// Builds one source file for each way titles can arrive: own tags, an XML side-car and a CSV
// side-car, plus a FLAC and a corrupt MP3 that must not get in. The leading letters fix the order,
// so a, b, d and e land in consecutive carts.
class FileImport : public ::testing::Test {
protected:
    // The folder has to exist before ffmpeg runs, as ffmpeg does not create it. The files are made
    // anew for each test, so tests are free to spoil, replace or delete them.
    void SetUp() override
    {
        in = root.File("in");
        QDir().mkpath(in);
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ar", "44100", "-ac", "2",
                            "-metadata", "title=Wav Title", "-metadata", "artist=Wav Artist", in + "/a_song.wav"}));
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=660:duration=4", "-ar", "44100", "-ac", "2",
                            "-c:a", "libmp3lame", "-b:a", "128k", "-metadata", "title=Mp3 Title", "-metadata",
                            "artist=Mp3 Artist", "-metadata", "genre=Rock", "-id3v2_version", "3", in + "/b_tagged.mp3"}));
        // A sound file with a good title, so its absence from the list comes from its format
        // alone.
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=550:duration=2", "-ar", "44100", "-ac", "2",
                            "-metadata", "title=Flac Title", in + "/c_music.flac"}));
        ASSERT_TRUE(importtest::WriteWav(in + "/d_sidecar.wav", 44100, 2, TonePcm(44100, 2, 2.0, 330)));
        // Side-cars share the base name of their audio file; that is how the row finds them.
        ASSERT_TRUE(bftest::WriteFile(in + "/d_sidecar.xml",
                                      "<TAKE><GENERIC><GENE_TITLE>Xml Title</GENE_TITLE><GENE_PERFORMERS>Xml Artist</GENE_PERFORMERS>"
                                      "<GENE_COMPOSERS>Ann Composer</GENE_COMPOSERS><GENE_ISRC>GBAAA0000001</GENE_ISRC></GENERIC></TAKE>"));
        // Five seconds long, so that the side-car's Extro at 4.25 s lies inside the audio.
        ASSERT_TRUE(importtest::WriteWav(in + "/e_csvcar.wav", 44100, 2, TonePcm(44100, 2, 5.0, 880)));
        ASSERT_TRUE(bftest::WriteFile(in + "/e_csvcar.csv",
                                      "Title,Artist,Genre,IntroEnd,Extro,Composer,Ending\r\n"
                                      "Csv Title,Csv Artist,Jazz,1.5,4.25,Jo Bloggs,Fade\r\n"));
        // 5000 equal bytes without the 0xFF that starts an MPEG frame: the extension is accepted,
        // but the content cannot be opened.
        ASSERT_TRUE(bftest::WriteFile(in + "/f_corrupt.mp3", QByteArray(5000, '\x5a')));

        w.Start(0);
    }

    // Null when the cart does not exist; the cancel test uses that to show nothing was stored.
    std::shared_ptr<IHardDiskItem> cart(const QString& c) { return w.Audio->HardDiskItem(c, 3); }

    // Has to come before the wall, which is built from it and is destroyed first.
    bftest::TempDataRoot root;
    Wall w{root};
    QString in;
};

} // namespace

// The full path of a mixed folder: which files are listed, which cart each gets, and which source
// supplied its details.
TEST_F(FileImport, FolderOfFilesIntoARangeOfCarts)
{
    cImportAudioWizard& z = *w.Wizard;
    z.AddFolderToImportList(in);
    // The FLAC file is no import format, the corrupt MP3 is refused with its message.
    ASSERT_EQ(z.lvwFiles.Count(), 4);
    // Adding a folder passes over the FLAC silently, so the corrupt MP3's message is the only one.
    // Adding the same FLAC by name does bring up a message, as RefusalsWhenAdding shows.
    const QStringList shown = root.Ui().Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The file '" + in + "/f_corrupt.mp3' cannot be imported because it cannot be opened - it may be corrupted");
    EXPECT_EQ(z.WindowCaption, "Import Audio - 4 items");

    // Rows take consecutive carts from here: four rows fill 100 to 103.
    z.txtInitialHDRef = "100";
    ASSERT_TRUE(z.BuildImportSummary(true));
    ASSERT_EQ(z.lvwSummary.Count(), 4);
    EXPECT_EQ(z.lvwSummary.Rows()[0].Cell("DEST"), "100");
    EXPECT_EQ(z.lvwSummary.Rows()[3].Cell("DEST"), "103");
    z.StartImport();
    EXPECT_EQ(z.FinishHeadline, "Finished Importing");
    EXPECT_EQ(z.mlImportedCount, 4);

    // Tags of the WAV and the MP3, the XML and CSV side-cars.
    const struct { const char* cart; const char* title; const char* artist; float length; } expect[] = {
        {"100", "Wav Title", "Wav Artist", 3.0f},
        {"101", "Mp3 Title", "Mp3 Artist", 4.0f},
        {"102", "Xml Title", "Xml Artist", 2.0f},
        {"103", "Csv Title", "Csv Artist", 5.0f},
    };
    // Each source, the MP3 included, has to end up as a 44.1 kHz stereo WAV. The 0.06 s leeway
    // covers the padding of the MP3's whole frames.
    for (const auto& e : expect) {
        auto item = cart(e.cart);
        ASSERT_NE(item, nullptr) << e.cart;
        EXPECT_EQ(item->ItemTitle(), e.title) << e.cart;
        EXPECT_EQ(item->ItemArtist(1), e.artist) << e.cart;
        EXPECT_NEAR(item->Length(), e.length, 0.06) << e.cart;
        EXPECT_TRUE(QFileInfo(item->AudioFileName()).isFile()) << e.cart;
        qint32 rate = 0, ch = 0;
        EXPECT_FALSE(importtest::ReadWavPcm(item->AudioFileName(), &rate, &ch).isEmpty()) << e.cart;
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(ch, 2);
    }
    // The plain WAV went in sample for sample.
    EXPECT_EQ(importtest::ReadWavPcm(cart("100")->AudioFileName()), importtest::ReadWavPcm(in + "/a_song.wav"));
    // The genre tag becomes the category, and the content type follows as "Music".
    EXPECT_EQ(cart("101")->CategoryText(), "Rock");
    EXPECT_EQ(cart("101")->ContentTypeText(), "Music");
    EXPECT_EQ(cart("102")->Composer(), "Ann Composer");
    EXPECT_EQ(cart("102")->ISRC(), "GBAAA0000001");
    auto csv = cart("103");
    // The marks come from the CSV columns in seconds and are stored unchanged, because nothing is
    // cropped here.
    EXPECT_FLOAT_EQ(csv->IntroEnd(1), 1.5f);
    EXPECT_FLOAT_EQ(csv->Extro(1), 4.25f);
    EXPECT_EQ(csv->CategoryText(), "Jazz");
    EXPECT_EQ(csv->Composer(), "Jo Bloggs");
    EXPECT_EQ(csv->ItemEndTypeName(), "Fade");

    // Each action on its own line, written in two steps.
    const QString r = z.txtResults;
    EXPECT_TRUE(r.startsWith("Importing '" + in + "/a_song.wav'...OK\r\n")) << r.toStdString();
    // The MP3 needs two lines, a conversion and then the import, while the WAV above goes in with
    // one.
    EXPECT_TRUE(r.contains("Converting '" + in + "/b_tagged.mp3'...Processing 'Mp3 Title'...Finished\r\nImporting '" + in +
                           "/b_tagged.mp3'...OK\r\n"))
        << r.toStdString();
    EXPECT_TRUE(r.endsWith("Finished!\r\n"));
    // Imported rows are unticked; no temporary file is left beside the carts' audio.
    for (const auto& row : z.lvwFiles.Rows())
        EXPECT_FALSE(row.Checked);
    // The list is exact, so a leftover intermediate file from the MP3 conversion would show up
    // here.
    const QStringList audio = QDir(w.Audio->AudioFolder()).entryList(QDir::Files);
    EXPECT_EQ(audio, (QStringList{"100.wav", "101.wav", "102.wav", "103.wav"}));
}

// A file that was good when listed and is bad when imported must cost its cart nothing: title and
// audio stay, and the row stays ticked for another try.
TEST_F(FileImport, AFileSpoiltAfterListingFailsWithItsLineAndLeavesItsCartAsItWas)
{
    cImportAudioWizard& z = *w.Wizard;
    const QString before = root.File("before.wav");
    ASSERT_TRUE(importtest::WriteWav(before, 44100, 2, TonePcm(44100, 2, 1.0, 200)));
    w.PutCart("200", "Old Cart", before);
    // Read back from the cart and not from the source file, so the later comparison is with what
    // the cart really held.
    const QByteArray oldAudio = importtest::ReadWavPcm(cart("200")->AudioFileName());

    z.AddFileToImportList(in + "/a_song.wav");
    ASSERT_EQ(z.lvwFiles.Count(), 1);
    // Replaced after the row was filled, so the failure can only come from the import itself.
    ASSERT_TRUE(bftest::WriteFile(in + "/a_song.wav", QByteArray(3000, 'x')));
    z.chkOverwriteHDItems = true;
    z.txtInitialHDRef = "200";
    ASSERT_TRUE(z.BuildImportSummary(true));
    // A run with a failed file ends in a question; the answer must be waiting before StartImport,
    // which asks it before returning.
    root.Ui().QueueAnswer(platform::vbNo);
    z.StartImport();
    EXPECT_TRUE(z.txtResults.startsWith("Importing '" + in + "/a_song.wav'...Failed! - the audio file could not be read\r\n"))
        << z.txtResults.toStdString();
    EXPECT_EQ(cart("200")->ItemTitle(), "Old Cart");
    EXPECT_EQ(importtest::ReadWavPcm(cart("200")->AudioFileName()), oldAudio);
    EXPECT_TRUE(z.lvwFiles.Rows()[0].Checked);
    // Back stays open so the user can go on from the failed run, while Next does not.
    EXPECT_TRUE(z.NextEnabled == false && z.BackEnabled);
    EXPECT_TRUE(root.Ui().Messages().last().startsWith("Some files were not imported"));
}

namespace {
// An audiowall that refuses to store one cart's details after its audio went in.
class RefusingWall : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // Refuses only a titled item for cart 300; an untitled save for that cart, and every save for
    // another, goes to the real store. The reason is set in result as well as returning false, so
    // the caller has both.
    bool SaveItem(const QString& cart, const IHardDiskItem& item, qint32 mode, qint32& result) override
    {
        if (cart == "300" && !item.ItemTitle().isEmpty()) {
            result = srStoreFailed;
            return false;
        }
        return SqlitePlayoutSystemAudio::SaveItem(cart, item, mode, result);
    }
};
} // namespace

// The source may be deleted only once the cart's details are stored. The first run is refused at
// cart 300 and keeps the file; the second goes to 301, succeeds and deletes it.
TEST_F(FileImport, ARefusedSaveIsReportedAndTheSourceIsKept)
{
    // A wall of its own in a separate folder, so this test sets up the wizard by hand. The wall is
    // declared first because the wizard works on it and must be destroyed before it.
    RefusingWall wall(root.File("wall2"), true);
    ASSERT_TRUE(wall.Open());
    cImportAudioWizard z(wall);
    // Stands in for the permission check and allows every cart.
    z.CanEditCart = [](const QString&) { return true; };
    z.Begin(0);
    *z.mclsDestFormat = Wall::Wav();
    z.AudioFormatChoice = cImportAudioWizard::AudioFormatConvert;
    z.chkNormalise = false;
    z.chkFilesDeleteOriginal = true;
    z.AddFileToImportList(in + "/a_song.wav");
    z.txtInitialHDRef = "300";
    ASSERT_TRUE(z.BuildImportSummary(true));
    root.Ui().QueueAnswer(platform::vbNo);
    z.StartImport();
    EXPECT_TRUE(QFileInfo::exists(in + "/a_song.wav"));
    EXPECT_TRUE(z.txtResults.contains("Importing '" + in + "/a_song.wav'...Failed! - the cart's details could not be saved\r\n"))
        << z.txtResults.toStdString();
    // Deleting is not even attempted after the refused save.
    EXPECT_FALSE(z.txtResults.contains("Deleting"));
    EXPECT_EQ(z.mlImportedCount, 0);
    // The row stays ticked, which lets the second summary below pick it up without adding the file
    // again.
    EXPECT_TRUE(z.lvwFiles.Rows()[0].Checked);

    // Saved carts do delete their source when asked.
    z.txtInitialHDRef = "301";
    ASSERT_TRUE(z.BuildImportSummary(true));
    z.StartImport();
    // Same wizard, same row and same delete option; only the cart differs, so the saved details
    // are what allow the deletion.
    EXPECT_FALSE(QFileInfo::exists(in + "/a_song.wav"));
    EXPECT_TRUE(z.txtResults.contains("...OK\r\nDeleting 'a_song.wav'...OK\r\n")) << z.txtResults.toStdString();
}

TEST_F(FileImport, CancelStopsAtTheNextItemAndSaysWhatWasDone)
{
    cImportAudioWizard& z = *w.Wizard;
    z.AddFolderToImportList(in);
    // Clears the corrupt MP3's message, which adding the folder has just produced.
    root.Ui().Clear();
    z.txtInitialHDRef = "400";
    ASSERT_TRUE(z.BuildImportSummary(true));
    // The user presses Cancel once the first file's import has begun.
    bool pressed = false;
    // Finished() is called from inside the running import. The flag is set first, so later
    // ResultsChanged signals do not press Cancel a second time.
    QObject::connect(&z, &cImportAudioWizard::ResultsChanged, &z, [&] {
        if (!pressed && z.txtResults.contains("a_song.wav'...OK")) {
            pressed = true;
            EXPECT_TRUE(z.Finished());
        }
    });
    // Waiting for the question that a run with items left over may ask at its end.
    root.Ui().QueueAnswer(platform::vbNo);
    z.StartImport();
    EXPECT_TRUE(z.FinishHeadline.isEmpty());
    // The press comes once the first file is reported OK, so that item counts as done and the next
    // cart, 401, is never made.
    EXPECT_EQ(z.mlImportedCount, 1);
    EXPECT_NE(cart("400"), nullptr);
    EXPECT_EQ(cart("401"), nullptr);
    EXPECT_TRUE(z.txtResults.contains("Cancelled - 1 of 4 items imported, the others were left as they were\r\nFinished!\r\n"))
        << z.txtResults.toStdString();
    int ticked = 0;
    for (const auto& r : z.lvwFiles.Rows())
        ticked += r.Checked;
    // Four rows were listed and only the imported one loses its tick: 4 - 1 = 3 remain for a later
    // run.
    EXPECT_EQ(ticked, 3);
}

// Five files are added one by one: three are refused, each with its own message, and two are
// listed.
TEST_F(FileImport, RefusalsWhenAdding)
{
    cImportAudioWizard& z = *w.Wizard;
    // The last argument makes this a 24-bit file, otherwise built like the 16-bit ones.
    ASSERT_TRUE(importtest::WriteWav(in + "/deep.wav", 44100, 2, TonePcm(44100, 2, 1.0, 300), 24));
    QDir().mkpath(in + "/other");
    // The same file name in another folder; the name alone is enough to be refused as already
    // listed.
    ASSERT_TRUE(QFile::copy(in + "/a_song.wav", in + "/other/a_song.wav"));
    // The upper-case extension has to be accepted like a lower-case one.
    QFile::copy(in + "/a_song.wav", in + "/Loud.WAV");
    z.AddFileToImportList(in + "/c_music.flac");
    z.AddFileToImportList(in + "/deep.wav");
    z.AddFileToImportList(in + "/a_song.wav");
    z.AddFileToImportList(in + "/other/a_song.wav");
    z.AddFileToImportList(in + "/Loud.WAV");
    const QStringList m = root.Ui().Messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0], "You cannot import 'c_music' because it is not a supported audio format!");
    EXPECT_EQ(m[1], "The file '" + in + "/deep.wav' cannot be imported because it uses an unsupported Bit Depth (24 bits per sample)");
    EXPECT_TRUE(m[2].startsWith("The file 'a_song.wav' could not be added to the list as there is already a file that has the same name"));
    // The first a_song.wav and Loud.WAV.
    EXPECT_EQ(z.lvwFiles.Count(), 2);
}

// Cropping cuts one second off the front, so every mark has to move back by that second or it
// would point at the wrong sound: IntroEnd 1.5 - 1 = 0.5, Extro 4.25 - 1 = 3.25, and the length 5
// - 1 = 4.
TEST_F(FileImport, ACroppedImportMovesItsTimingPointsWithTheStart)
{
    cImportAudioWizard& z = *w.Wizard;
    // Written before the file is added, since the side-car is read at that moment.
    ASSERT_TRUE(bftest::WriteFile(in + "/e_csvcar.csv", "AudioStart,IntroEnd,Extro\r\n1,1.5,4.25\r\n"));
    z.AddFileToImportList(in + "/e_csvcar.wav");
    ASSERT_EQ(z.lvwFiles.Rows()[0].Cell("AUDIOSTART"), "1");
    z.chkFileAutoCrop = true;
    z.txtInitialHDRef = "600";
    ASSERT_TRUE(z.BuildImportSummary(true));
    z.StartImport();
    auto item = cart("600");
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(item->Length(), 4.0, 0.01);
    // The start mark goes to 0, because the audio before it no longer exists.
    EXPECT_FLOAT_EQ(item->StartPoint(1), 0.0f);
    EXPECT_NEAR(item->EndPoint(1), 4.0, 0.01);
    EXPECT_NEAR(item->Extro(1), 3.25, 0.001);
    EXPECT_NEAR(item->IntroEnd(1), 0.5, 0.001);
    // The cropped audio is the source from its second second on.
    const QByteArray src = importtest::ReadWavPcm(in + "/e_csvcar.wav");
    // One second is 44100 frames of 4 bytes, so the crop must drop exactly 176400 bytes and keep
    // all that follow.
    EXPECT_EQ(importtest::ReadWavPcm(item->AudioFileName()), src.mid(44100 * 4));
}

TEST_F(FileImport, EndTypesAsListsAndSideCarsWriteThemReachTheCart)
{
    // Single letters and whole words count in either case, and "Fade out" counts by its first
    // word. "Fadeaway" shows that merely beginning with a known word is not enough; it falls back
    // to the default, as the unknown "X" does.
    const struct {
        const char* given;
        const char* stored; // empty: the cart's own default
    } cases[] = {
        {"F", "Fade"}, {"C", "Cold"}, {"s", "Segue"}, {"u", "Unknown"}, {"cold", "Cold"},
        {"SEGUE", "Segue"}, {"Fade out", "Fade"}, {"X", ""}, {"Fadeaway", ""},
    };
    const QString ends = root.File("ends");
    QDir().mkpath(ends);
    int n = 0;
    for (const auto& c : cases) {
        // The running number gives each case its own base name, shared by its WAV and its
        // side-car.
        const QString base = ends + QString("/end%1").arg(n++);
        ASSERT_TRUE(importtest::WriteWav(base + ".wav", 44100, 2, TonePcm(44100, 2, 0.5, 440)));
        // The case's text goes into the title as well as the Ending column, so a cart can be
        // traced to its case whatever order the folder was read in.
        ASSERT_TRUE(bftest::WriteFile(base + ".csv", QString("Title,Ending\r\nCase %1,%2\r\n").arg(c.given, c.given).toUtf8()));
    }
    cImportAudioWizard& z = *w.Wizard;
    z.AddFolderToImportList(ends);
    ASSERT_EQ(z.lvwFiles.Count(), qsizetype(std::size(cases)));
    z.txtInitialHDRef = "200";
    ASSERT_TRUE(z.BuildImportSummary(true));
    z.StartImport();
    ASSERT_EQ(z.mlImportedCount, qint32(std::size(cases))) << z.txtResults.toStdString();
    // The default is taken from a fresh item, so the test does not fix what that default is
    // called.
    const QString plain = IHardDiskItem().ItemEndTypeName();
    // Keyed by title. A case whose cart is missing reads as "(no cart)" below, which cannot be
    // mistaken for the default end type.
    QHash<QString, QString> stored;
    for (int c = 200; c < 200 + int(std::size(cases)); ++c)
        if (auto item = cart(QString::number(c)))
            stored[item->ItemTitle()] = item->ItemEndTypeName();
    for (const auto& c : cases)
        EXPECT_EQ(stored.value(QString("Case ") + c.given, "(no cart)"), *c.stored ? QString(c.stored) : plain) << c.given;
}

// A file standing where a cart's audio goes that is no cart's audio is replaced only when the
// user says Yes; No keeps it and the row fails, saying why.
TEST_F(FileImport, AFileTheCartDidNotHoldIsReplacedOnlyWhenTheUserSaysSo)
{
    // The order matters: No leaves cart 8 empty for the next pass, while Yes fills it and leads on
    // to the second import at the end of the loop.
    const struct {
        int answer;
        bool replaced;
    } cases[] = {{platform::vbNo, false}, {platform::vbYes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        cImportAudioWizard& z = *w.Wizard;
        // Each pass must begin without cart 8, otherwise the file in its place could count as the
        // cart's own audio.
        if (w.Audio->CartExists("8")) {
            ASSERT_TRUE(w.Audio->DeleteItem("8"));
        }
        // The path where cart 8's WAV would go, filled by something the cart knows nothing of. Its
        // mono 22050 Hz tone differs from the imported file, so the two cannot be confused.
        const QString stranger = w.Audio->CartAudioFileName("8", afcWAV);
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=1200:duration=1", "-ar", "22050", "-ac", "1", stranger}));
        const QByteArray strangerBytes = bftest::ReadFile(stranger);
        ASSERT_FALSE(w.Audio->CartExists("8"));
        // Empties the record so that entry 0 below is the first question of this pass.
        root.Ui().Clear();
        // The same file is added in both passes and would be refused as a name already listed if
        // the old row were still there.
        z.lvwFiles.Clear();
        z.AddFileToImportList(in + "/a_song.wav");
        ASSERT_EQ(z.lvwFiles.Count(), 1);
        z.txtInitialHDRef = "8";
        ASSERT_TRUE(z.BuildImportSummary(true));
        ASSERT_EQ(z.lvwSummary.Rows()[0].Cell("DEST"), "8");
        // The first answer is for the replace question, the second for the closing question after
        // a failed row. They are used in the order they were queued.
        root.Ui().QueueAnswer(c.answer);
        root.Ui().QueueAnswer(platform::vbNo);
        z.StartImport();
        ASSERT_GE(root.Ui().Records().size(), 1u);
        const auto& asked = root.Ui().Records()[0];
        EXPECT_EQ(asked.text, "The file '" + stranger + "' is not the audio of cart 8.\n\nDo you want to replace it with "
                                                        "the imported audio?");
        // The second button is the default, so pressing Enter means No and keeps the file.
        EXPECT_EQ(asked.style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
        if (c.replaced) {
            EXPECT_EQ(importtest::ReadWavPcm(stranger), importtest::ReadWavPcm(in + "/a_song.wav"));
            ASSERT_TRUE(cart("8"));
            EXPECT_EQ(cart("8")->AudioFileName(), stranger);
            EXPECT_EQ(z.mlImportedCount, 1);
        } else {
            // The raw bytes are compared, not just the audio, so even a rewritten header would be
            // noticed.
            EXPECT_EQ(bftest::ReadFile(stranger), strangerBytes) << "the file is kept as it was";
            EXPECT_FALSE(w.Audio->CartExists("8"));
            EXPECT_TRUE(z.txtResults.contains("Importing '" + in + "/a_song.wav'...Failed! - the file '" + stranger +
                                              "' is not the cart's audio and was kept\r\n"))
                << z.txtResults.toStdString();
            EXPECT_TRUE(z.lvwFiles.Rows()[0].Checked);
        }
        // The cart's own audio is replaced without a question.
        if (c.replaced) {
            // Cart 8 now holds this file, so a further import over it must raise no message at
            // all. The first cart is still "8" from above, and a different source makes the
            // replacement visible.
            root.Ui().Clear();
            z.lvwFiles.Clear();
            z.AddFileToImportList(in + "/d_sidecar.wav");
            z.chkOverwriteHDItems = true;
            ASSERT_TRUE(z.BuildImportSummary(true));
            z.StartImport();
            EXPECT_EQ(z.mlImportedCount, 1);
            EXPECT_EQ(root.Ui().Messages(), QStringList());
            EXPECT_EQ(importtest::ReadWavPcm(stranger), importtest::ReadWavPcm(in + "/d_sidecar.wav"));
        }
    }
}

namespace {
// The WAV with a cart chunk added after its audio: the category and the audio's start and end
// timers (in frames); the other timers unused.
// A cart chunk with the texts given (each at most 64 bytes) and the timers of the audio's start
// and end.
struct CartTexts {
    // Empty texts leave their fields zeroed, which is how a case says the chunk does not carry
    // that detail.
    QByteArray title, artist, cutId, category;
};
// Appends the chunk behind the audio and corrects the size in the RIFF header. Returns false when
// the file is no WAVE or cannot be written, so callers check it.
bool AddCartChunk(const QString& wav, const CartTexts& texts, quint32 startFrame, quint32 endFrame)
{
    QByteArray bytes = bftest::ReadFile(wav);
    if (bytes.mid(8, 4) != "WAVE")
        return false;
    // All fields sit at fixed offsets in these 2048 bytes. Each replace() swaps as many bytes as
    // it puts in, so the length and the fields behind it do not move; a text over 64 bytes would
    // run into the next field.
    QByteArray cart(2048, '\0');
    cart.replace(0, 4, "0101");
    cart.replace(4, texts.title.size(), texts.title);
    cart.replace(68, texts.artist.size(), texts.artist);
    cart.replace(132, texts.cutId.size(), texts.cutId);
    cart.replace(260, texts.category.size(), texts.category);
    // Writes one 8-byte timer slot: a four-character use and then a little-endian frame count.
    // Slot 1, for example, starts at 684 + 8 = 692 and has its count at 696. The use must be
    // exactly four characters, or all that follows would shift.
    auto timer = [&cart](int i, const char* use, quint32 frames) {
        cart.replace(684 + i * 8, 4, use);
        qToLittleEndian<quint32>(frames, cart.data() + 684 + i * 8 + 4);
    };
    timer(0, "AUDs", startFrame);
    timer(1, "AUDe", endFrame);
    // The six remaining slots get a blank use and the all-ones count, which the table below also
    // uses for a mark that is not set.
    for (int i = 2; i < 8; ++i)
        timer(i, "    ", 0xFFFFFFFFu);
    // The name is followed by four bytes that resize() leaves undefined until the size is written
    // into them on the next line. The size counts the 2048 content bytes only, not this 8-byte
    // header.
    QByteArray chunk("cart");
    chunk.resize(8);
    qToLittleEndian<quint32>(quint32(cart.size()), chunk.data() + 4);
    bytes += chunk + cart;
    // The RIFF size covers everything after its own 8-byte header. Left as it was, a reader that
    // goes by it would stop before the new chunk.
    qToLittleEndian<quint32>(quint32(bytes.size() - 8), bytes.data() + 4);
    return bftest::WriteFile(wav, bytes);
}
} // namespace

// What a WAV's cart chunk carries reaches its row: the audio's start and end, its title, artist
// and cut number, and its category as the row's category (a category makes the content type
// "Music"); the file's own tags fill only what the chunk leaves empty. Without categories in
// use the chunk's category is not taken.
TEST_F(FileImport, TheMarksAFileCarriesReachItsRow)
{
    // The marks are frames at 44.1 kHz and arrive as seconds: 22050 / 44100 = 0.5 and 110250 /
    // 44100 = 2.5. A start at 0 and an end at 132300 / 44100 = 3, the file's full length, mark
    // nothing and leave the cells empty.
    const struct {
        const char* name;
        bool categories;
        CartTexts texts;
        quint32 start, end;
        const char* audioStart;
        const char* audioEnd;
        const char* title;
        const char* artist;
        const char* cutId;
        const char* content;
        const char* category;
    } cases[] = {
        {"marked.wav", true, {"Summer Hit", "The Band", "A1234", "Pop"}, 22050, 110250, "0.5", "2.5", "Summer Hit", "The Band", "A1234", "Music", "Pop"},
        {"jingle.wav", true, {"", "", "", "JAZZ"}, 0, 132300, "", "", "Tag Title", "Tag Artist", "", "Music", "Jazz"}, // an end at the file's end is no mark
        {"nocats.wav", false, {"Cart Tone", "", "", "Pop"}, 0xFFFFFFFFu, 0xFFFFFFFFu, "", "", "Cart Tone", "Tag Artist", "", "", ""},
        {"plain.wav", true, {}, 0xFFFFFFFFu, 0xFFFFFFFFu, "", "", "Tag Title", "Tag Artist", "", "", ""},
    };
    cImportAudioWizard& z = *w.Wizard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the file is added, because the row takes its category at that point.
        w.Audio->AudiowallSettings().SetUseCategories(c.categories);
        const QString file = in + "/" + c.name;
        // Every file has the same tags, so "Tag Title" or "Tag Artist" in a row means that the
        // chunk left that detail empty.
        ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-ar", "44100", "-ac", "2", "-metadata",
                            "title=Tag Title", "-metadata", "artist=Tag Artist", file}));
        // This case keeps its file without a chunk, to show what the tags give on their own.
        if (QString(c.name) != "plain.wav") {
            ASSERT_TRUE(AddCartChunk(file, c.texts, c.start, c.end));
        }
        z.lvwFiles.Clear();
        z.AddFileToImportList(file);
        ASSERT_EQ(z.lvwFiles.Count(), 1);
        // A reference into the list, good only until the next pass clears it.
        const tyImportRow& row = z.lvwFiles.Rows()[0];
        EXPECT_EQ(row.Cell("AUDIOSTART"), c.audioStart);
        EXPECT_EQ(row.Cell("AUDIOEND"), c.audioEnd);
        EXPECT_EQ(row.Cell("TITLE"), c.title);
        EXPECT_EQ(row.Cell("ARTIST"), c.artist);
        EXPECT_EQ(row.Cell("CUTID"), c.cutId);
        EXPECT_EQ(row.Cell("CONTENTTYPE"), c.content);
        EXPECT_EQ(row.Cell("CATEGORY"), c.category);
    }
}

// The folder files were last imported from is kept by the data root's rule, in the user's
// preference and in the settings hive alike: after cp -a of the root the wizard starts in the
// copy's folder; a folder outside the root stays as given.
TEST(ImportFolder, TheLastImportFolderFollowsACopiedDataRoot)
{
    bftest::TempDataRoot root;
    // Used by every wizard below and left open on the first root; only the remembered folder is
    // meant to follow the copy.
    platform::SqlitePlayoutSystemAudio wall(root.File("wall"));
    ASSERT_TRUE(wall.Open());
    ASSERT_TRUE(QDir().mkpath(root.File("Music/New")));
    // Outlives the wizards and the change of root, so the value read later is the one the first
    // wizard stored.
    auto user = std::make_shared<IDirectoryEntry>();
    {
        cImportAudioWizard z(wall);
        z.User = user;
        z.SaveLastImportFolder(root.File("Music/New"));
        // The caller gets the full path back, although what is stored, as the next checks show, is
        // only the part below the root.
        EXPECT_EQ(z.GetLastImportFolder(), root.File("Music/New"));
    }
    EXPECT_EQ(user->ReadSetting("ImportAudioWizardPath"), "Music/New");
    EXPECT_EQ(cRegistryFunctions::GetRegistryString(HKEY_CURRENT_USER, "Software\\Velmora\\Corvane v3",
                                                    "ImportAudioWizardPath", ""),
              "Music/New");

    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("copy");
    QProcess cp;
    // Copies the root with all its settings as they are on disk, so the copy's hive already holds
    // the relative folder.
    cp.start("cp", {"-a", root.Path(), copy});
    ASSERT_TRUE(cp.waitForFinished(60000) && cp.exitCode() == 0);
    const QByteArray previous = qgetenv(platform::DataRoot::EnvironmentVariable);
    qputenv(platform::DataRoot::EnvironmentVariable, copy.toUtf8());
    // Both keep state for the whole process, so they are reset after the variable has changed; the
    // next use then starts from the copy.
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
    {
        cImportAudioWizard withUser(wall);
        withUser.User = user;
        // The stored "Music/New" is now joined to the copy's path, where the first root gave its
        // own.
        EXPECT_EQ(withUser.GetLastImportFolder(), copy + "/Music/New");
        // With no user set, the folder has to come from the settings hive.
        cImportAudioWizard nobody(wall);
        EXPECT_EQ(nobody.GetLastImportFolder(), copy + "/Music/New") << "the hive's own copy";
        QTemporaryDir outside;
        // This folder is not below the root, so it is stored as a full path and would not move
        // with a copy.
        withUser.SaveLastImportFolder(outside.path());
        EXPECT_EQ(user->ReadSetting("ImportAudioWizardPath"), outside.path());
    }
    // Puts the old root back and resets again, in that order, so that later tests in the same
    // process do not work on the temporary copy.
    qputenv(platform::DataRoot::EnvironmentVariable, previous);
    platform::DataRoot::Reset();
    platform::SettingsStore::ResetInstance();
}
