/*
 * Checks that facts lying outside the audio itself reach the import: sidecar texts beside a file,
 * the XML inside a transport archive, and drives that come and go. The sidecar tests write small
 * files into a temporary root and read them into a tyImportValues. The archive tests build zips
 * with makeZip and ask TransportFileInfo or the wizard's file list what they hold. The drive test
 * sets the wizard's busy flags by hand, because a device change that arrives while one is set is
 * queued until a real run or a real adding of files ends.
 */
#include "tests/breakfill/audio_import/fixtures/ImportFixtures.h"

#include "breakfill/audio_import/DriveMonitor.h"
#include "breakfill/audio_import/SidecarMetadata.h"
#include "breakfill/audio_import/TransportFileInfo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zip.h>

using importtest::TonePcm;

namespace {

// Writes the entries in the given order and replaces an archive already at the path. False means
// that the archive could not be opened, filled or written.
bool makeZip(const QString& path, const std::vector<std::pair<QString, QByteArray>>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    // libzip does not copy the bytes of a buffer source and reads them when the archive is closed,
    // so these arrays must live until zip_close returns. The 0 passed with each buffer tells it
    // not to free them.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

} // namespace

// The title ends as T2 because the CSV is read last and its "Song Title" column comes after
// "Title". The artist is taken from "Artists", the "Artist" field being empty. "Rock" stands
// because neither the XML nor the CSV names a genre, and it brings the content type Music with it.
TEST(Sidecars, BcxXmlAndCsvEachOverrideWhatCameBefore)
{
    bftest::TempDataRoot root;
    const QString base = root.File("x");
    tyImportValues v;
    v.Title = "From Tags";
    v.Length = 100;
    ASSERT_TRUE(bftest::WriteFile(base + ".bcx", "[INFO]\nTitle= Bcx Title \nGenre=Rock\n[MARKERS]\nAuto Start Point=1500\nAuto Out Point=0\nIntro=2250\n"));
    ASSERT_TRUE(bftest::WriteFile(base + ".xml", "<TAKE><GENERIC><GENE_TITLE></GENE_TITLE><GENE_PERFORMERS>Xml Artist</GENE_PERFORMERS></GENERIC></TAKE>"));
    ASSERT_TRUE(bftest::WriteFile(base + ".csv", "Title,Song Title,Artist,Artists,AudioStart,AudioEnd\nT1,T2,,Many,5,4\n"));
    ASSERT_TRUE(bftest::WriteFile(base + ".tsv", "Title\nFrom Tsv\n"));
    // No x.wav is ever written: the path only supplies the base name by which the sidecars are
    // found.
    SidecarMetadata::ReadSidecarFiles(base + ".wav", v, true);
    EXPECT_EQ(v.Title, "T2");
    EXPECT_EQ(v.Artist, "Many");
    EXPECT_EQ(v.Category, "Rock");
    EXPECT_EQ(v.ContentType, "Music");
    EXPECT_FLOAT_EQ(v.AudioStart, 5.0f);
    EXPECT_FLOAT_EQ(v.AudioEnd, -1.0f); // not after the start
    // The .bcx markers count milliseconds while the values hold seconds, so 2250 becomes 2.25.
    EXPECT_FLOAT_EQ(v.IntroEnd, 2.25f);
    EXPECT_FLOAT_EQ(v.Extro, -1.0f);

    // An empty ".csv" lets the ".tsv" be read; an XML of another root adds nothing.
    ASSERT_TRUE(bftest::WriteFile(base + ".csv", ""));
    ASSERT_TRUE(bftest::WriteFile(base + ".xml", "<OTHER><GENERIC><GENE_TITLE>No</GENE_TITLE></GENERIC></OTHER>"));
    // With the .bcx gone, the .csv empty and the XML's root foreign, the .tsv is the one source
    // left for a title.
    QFile::remove(base + ".bcx");
    tyImportValues t;
    SidecarMetadata::ReadSidecarFiles(base + ".wav", t, true);
    EXPECT_EQ(t.Title, "From Tsv");
}

// An apostrophe parts minutes from seconds. A single minutes digit gives "m:ss.hh", while two
// digits give the long form with hours in front.
TEST(Sidecars, InterpretDialect)
{
    EXPECT_EQ(SidecarMetadata::InterpretIntroText("1'30.5"), "1:30.50");
    EXPECT_EQ(SidecarMetadata::InterpretIntroText("2'05"), "2:05.00");
    EXPECT_EQ(SidecarMetadata::InterpretIntroText("03'25.00"), "00:03:25.00");
    bftest::TempDataRoot root;
    // The album is put together from author and composer. An author alone keeps the separator
    // behind it, a composer alone gets none.
    const struct { const char* author; const char* composer; const char* album; } cases[] = {
        {"X", "", "X / "}, {"", "Y", "Y"}, {"X", "Y", "X / Y"},
    };
    for (const auto& c : cases) {
        const QString f = root.File("i.csv");
        ASSERT_TRUE(bftest::WriteFile(f, QString("Title,Interpret,Author,Composer,Intro\nSong,Singer,%1,%2,1'30.5\n")
                                             .arg(c.author, c.composer).toUtf8()));
        tyImportValues v;
        SidecarMetadata::ReadCsvFile(f, v, true);
        EXPECT_EQ(v.Title, "Song");
        EXPECT_EQ(v.Artist, "Singer");
        EXPECT_EQ(v.Album, c.album);
        // 1'30.5 is 60 + 30.5 seconds.
        EXPECT_FLOAT_EQ(v.IntroEnd, 90.5f);
    }
}

TEST(TransportArchives, ReadFromMemoryWithPlainNamesAndCappedSizes)
{
    bftest::TempDataRoot root;
    const QString song = "<corvane><song><category>4</category></song></corvane>";
    const QString link = "<corvane><link><category>2</category></link></corvane>";
    // Type 7 stands for a song, 3 for a link and 0 for an archive that is not taken as a transport
    // file. The extension may be in capitals and other entries may come first, but a name with a
    // path is refused. The spaces behind big.xml are valid XML, so only its size, over the cap by
    // the length of the song text, can refuse it.
    const struct { std::vector<std::pair<QString, QByteArray>> entries; qint16 type; qint32 category; } cases[] = {
        {{{"Cart.xml", song.toUtf8()}}, 7, 4},
        {{{"a.txt", "x"}, {"item.XML", link.toUtf8()}}, 3, 2},
        {{{"../evil.xml", song.toUtf8()}}, 0, 0},
        {{{"sub/inner.xml", song.toUtf8()}}, 0, 0},
        {{{"big.xml", song.toUtf8() + QByteArray(TransportFileInfo::kMaxXmlBytes, ' ')}}, 0, 0},
        {{{"bad.xml", "<corvane><song>"}}, 0, 0},
    };
    int i = 0;
    // Anything unpacked would land in the temporary folder, here one of the test's own.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    QDir().mkpath(root.File("tmp"));
    qputenv("TMPDIR", QFile::encodeName(root.File("tmp")));
    for (const auto& c : cases) {
        // The counter moves on here, so the messages below number the cases from 1: a failure
        // marked 1 belongs to t0.zip.
        const QString zip = root.File(QString("t%1.zip").arg(i++));
        ASSERT_TRUE(makeZip(zip, c.entries));
        bool transport = false;
        // Starting at -1 shows that a refused archive has its category set to 0 and not merely
        // left alone.
        qint32 category = -1;
        EXPECT_EQ(TransportFileInfo::GetItemTypeFromAudioFile(zip, true, transport, category), c.type) << i;
        EXPECT_EQ(transport, c.type != 0) << i;
        EXPECT_EQ(category, c.category) << i;
    }
    // The environment is shared by the whole process, so tests that run later would otherwise keep
    // using this folder.
    qputenv("TMPDIR", oldTmp);
    // Nothing was unpacked anywhere.
    EXPECT_TRUE(QDir(root.File("tmp")).isEmpty());
    // Six archives and the tmp folder make seven entries; i has ended at 6.
    EXPECT_EQ(QDir(root.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), i + 1);
    // Unpacked into tmp, "../evil.xml" would land one level up, in the root.
    EXPECT_FALSE(QFile::exists(root.File("evil.xml")));
}

TEST(TransportArchives, AListedArchiveShowsItsContentType)
{
    bftest::TempDataRoot root;
    importtest::Wall w(root);
    const QString zip = root.File("in/song.zip");
    QDir().mkpath(root.File("in"));
    ASSERT_TRUE(makeZip(zip, {{"Cart.xml", "<corvane><song><category>1</category></song></corvane>"}}));
    w.Wizard->AddFileToImportList(zip);
    ASSERT_EQ(w.Wizard->lvwFiles.Count(), 1);
    EXPECT_EQ(w.Wizard->lvwFiles.Rows()[0].Cell("LENGTH"), "...");
    EXPECT_EQ(w.Wizard->lvwFiles.Rows()[0].Cell("CONTENTTYPE"), "Music");
}

TEST(TransportArchives, OurOwnExportIsListedAsASongOrALink)
{
    bftest::TempDataRoot root;
    importtest::Wall w(root);
    IAudiowallSettings& aw = w.Audio->AudiowallSettings();
    QDir().mkpath(root.File("in"));
    const QString wav = root.File("in/tone.wav");
    ASSERT_TRUE(importtest::WriteWav(wav, 44100, 2, TonePcm(44100, 2, 0.5, 400)));
    // The listed name need not be that of the saved content type: cart 42 is saved with type 2,
    // travels as a link and is listed under the name of type 3.
    struct Case {
        const char* cart;
        qint16 contentType;
        QString listed;
    };
    for (const Case& c : {Case{"41", 1, aw.ContentTypeName(1)}, Case{"42", 2, aw.ContentTypeName(3)}}) {
        SCOPED_TRACE(c.cart);
        w.PutCart(c.cart, "Exported", wav);
        auto item = w.Audio->HardDiskItem(c.cart, 3);
        ASSERT_TRUE(item);
        item->SetContentType(c.contentType);
        qint32 result = 0;
        // The export is given only the cart's name, so the changed type has to be saved to the
        // wall first.
        ASSERT_TRUE(w.Audio->SaveItem(c.cart, *item, 3, result));
        const QString zip = root.File(QString("in/cart%1.zip").arg(c.cart));
        ASSERT_TRUE(w.Audio->ExportCartToZip(nullptr, c.cart, zip));
        w.Wizard->lvwFiles.Clear();
        w.Wizard->AddFileToImportList(zip);
        ASSERT_EQ(w.Wizard->lvwFiles.Count(), 1);
        // Two empty names would compare equal and prove nothing.
        EXPECT_FALSE(c.listed.isEmpty());
        EXPECT_EQ(w.Wizard->lvwFiles.Rows()[0].Cell("CONTENTTYPE"), c.listed);
    }
}

TEST(Drives, ChangesDuringARunWaitAndARemovedDrivesRowsGoWithoutAQuestion)
{
    bftest::TempDataRoot root;
    importtest::Wall w(root);
    w.Start(0);
    cImportAudioWizard& z = *w.Wizard;
    const QString stick = root.File("media/STICK");
    QDir().mkpath(stick);
    for (const char* n : {"one.wav", "two.wav"})
        ASSERT_TRUE(importtest::WriteWav(stick + "/" + n, 44100, 2, TonePcm(44100, 2, 0.5, 400)));
    ASSERT_TRUE(importtest::WriteWav(root.File("home.wav"), 44100, 2, TonePcm(44100, 2, 0.5, 400)));
    z.AddFileToImportList(root.File("home.wav"));

    // Arriving while a run is busy: nothing changes until the run ends.
    z.mbImporting = true;
    z.HandleDeviceChange(cImportAudioWizard::DeviceArrival, stick);
    EXPECT_EQ(z.lvwFiles.Count(), 1);
    EXPECT_EQ(z.PendingDeviceChanges(), 1);
    // Dropping the flag by hand does not take the queued arrival; that needs the end of a real
    // run, which StartImport supplies below.
    z.mbImporting = false;
    z.txtInitialHDRef = "700";
    ASSERT_TRUE(z.BuildImportSummary(false));
    z.StartImport(); // the run's end takes the waiting arrival
    EXPECT_EQ(z.PendingDeviceChanges(), 0);
    // The row of home.wav and the two files on the stick.
    EXPECT_EQ(z.lvwFiles.Count(), 3);

    // Removing while files are being added waits for the adding to end too; then the drive's
    // rows go with no question asked.
    z.mbAddingFiles = true;
    z.HandleDeviceChange(cImportAudioWizard::DeviceQueryRemove, stick);
    EXPECT_EQ(z.lvwFiles.Count(), 3);
    EXPECT_EQ(z.PendingDeviceChanges(), 1);
    z.mbAddingFiles = false;
    root.Ui().Clear();
    QDir().mkpath(root.File("empty"));
    // Adding an empty folder brings no rows of its own, yet its end takes the queued removal: 3
    // rows less the stick's 2 leave 1.
    z.AddFolderToImportList(root.File("empty"));
    EXPECT_EQ(z.PendingDeviceChanges(), 0);
    ASSERT_EQ(z.lvwFiles.Count(), 1);
    EXPECT_EQ(z.lvwFiles.Rows()[0].Cell("FILENAME"), "home.wav");
    for (const QString& m : root.Ui().Messages())
        EXPECT_FALSE(m.contains("has been removed")) << m.toStdString();
    // The removal's later events find nothing more to take.
    z.HandleDeviceChange(cImportAudioWizard::DeviceRemoveComplete, stick);
    EXPECT_EQ(z.lvwFiles.Count(), 1);
}

TEST(Drives, UdevPropertiesAndMountPoints)
{
    // The kind follows from the device type, the CD flag and the usage: a CD drive counts even
    // with no usage given, a raid member is ignored.
    EXPECT_EQ(cDriveMonitor::Classify("partition", false, "filesystem"), cDriveMonitor::Volume);
    EXPECT_EQ(cDriveMonitor::Classify("disk", true, ""), cDriveMonitor::CDDrive);
    EXPECT_EQ(cDriveMonitor::Classify("disk", false, "raid"), cDriveMonitor::Ignored);
    bftest::TempDataRoot root;
    // A mount table writes a space as the octal escape \040, which has to be turned back into a
    // space. A device that is not in the table gives an empty mount point.
    ASSERT_TRUE(bftest::WriteFile(root.File("mounts"), "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/my\\040stick vfat rw 0 0\n"));
    EXPECT_EQ(cDriveMonitor::MountPointOf("/dev/sdb1", root.File("mounts")), "/media/my stick");
    EXPECT_EQ(cDriveMonitor::MountPointOf("/dev/sdc1", root.File("mounts")), "");
}
