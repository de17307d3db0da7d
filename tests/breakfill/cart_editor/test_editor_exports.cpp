// Exports from the cart editor (audio files, transport archives, sections) and the import of a
// file into the open cart, over a fixture audiowall with real audio files.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/cFluvoEditCommands.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <zip.h>

using cetest::CartEditorTest;
using cetest::PcmOf;

namespace {

// Runs the export and import commands on a model of their own, without the editor window, and
// checks the files, messages and stored carts they leave. A test adds carts, opens one in the
// model, queues the answers and file names the command will ask for, and then calls it; the
// queueing has to come first because the command asks while it runs. Where the cart browser is
// involved, a handler set up beforehand operates it. The refusal and failure tests also compare
// what was there before, by bytes, title or absent files.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A ZIP archive of the named entries, written by the test.
bool WriteZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    // libzip neither copies nor frees these buffers, as the last argument of zip_source_buffer is
    // 0, and reads them only in zip_close. The list holds the bytes until then; when it grows, the
    // array handles move but the shared data they point to stays in place.
    std::vector<QByteArray> keep;
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!s || zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            // Discarding drops the archive without writing it, so a failed entry leaves no
            // half-made file.
            zip_discard(z);
            return false;
        }
    }
    // This is where the archive is really written, so its result decides whether the file exists.
    return zip_close(z) == 0;
}

// Selects seconds From to From + Length in the editor.
void Select(cFluvoEditModel& model, double from, double length)
{
    platform::IEditorPositions& p = model.Editor().Positions();
    // The seconds become whole milliseconds and then sample positions: from 0.25 with length 1.0
    // gives 250 to 1250 ms, which at 44100 Hz is samples 11025 to 55125.
    p.SetSelection(p.MsToSamples(qint64(from * 1000)), p.MsToSamples(qint64((from + length) * 1000)));
    p.SetSelectionOn(true);
}

// Googletest builds a new fixture object for each test, so no test sees the open cart or edits of
// another.
class ExportTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        // The model gets its working folder below the test's root, and before any cart is opened
        // in it.
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
    }
    void TearDown() override
    {
        // The browser is shared between tests, so it is unloaded while the base fixture is still
        // up. Tests that never loaded it pass through here as well.
        frmAudioBrowser::UnloadShared();
        CartEditorTest::TearDown();
    }
    QStringList Leftovers(const QString& folder)
    {
        QStringList left;
        // Hidden files are listed too, so a passing file with a leading dot is also found. A
        // missing folder gives an empty list.
        for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (f.contains("partial"))
                left << f;
        return left;
    }
    cFluvoEditModel mModel;
    // Members are built in the order they are declared, so the model has to stand above the
    // commands that are constructed with it.
    cFluvoEditCommands mCommands{mModel};
};

} // namespace

TEST_F(ExportTest, TheWholeAudioGoesOutInTheFormatItsNameSaysWithTheDetailsInTheCartsOwnFile)
{
    struct Case {
        const char* name;
        bool mp3;
    };
    for (const Case& c : {Case{"Out/jingle.wav", false}, Case{"Out/jingle.mp3", true}, Case{"Out/noext", false}}) {
        auto item = AddCart("12", "Morning Jingle", 1.0);
        // Taken before the cart is opened and exported, to compare with the cart's audio
        // afterwards.
        const QByteArray cartAudio = PcmOf(item->AudioFileName());
        ASSERT_TRUE(mModel.OpenHDItem("12", 1));
        QDir().mkpath(mRoot.File("Out"));
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({mRoot.File(c.name)});
        ASSERT_TRUE(mCommands.ExportAudioFile()) << c.name << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_EQ(mRoot.Ui().LastFileRequest().title, "Export to an Audio File");
        EXPECT_EQ(mRoot.Ui().LastFileRequest().fileName, "12 - Morning Jingle.WAV");
        // A name without a suffix gets .WAV, so Out/noext is expected as Out/noext.WAV, while the
        // other two names are used as they stand.
        const QString written = QFileInfo(mRoot.File(c.name)).suffix().isEmpty() ? mRoot.File(c.name) + ".WAV"
                                                                                 : mRoot.File(c.name);
        platform::IAudioFileInfo info;
        ASSERT_TRUE(info.Open(written)) << c.name;
        EXPECT_EQ(info.IsMP3(), c.mp3) << c.name;
        EXPECT_EQ(info.IsWAV(), !c.mp3) << c.name;
        // Samples divided by the rate gives seconds. The tolerance of 0.1 leaves room for MP3,
        // which is coded in whole frames and comes out slightly longer than its source.
        EXPECT_NEAR(double(info.Samples()) / info.SampleRate(), 1.0, 0.1) << c.name;
        // The export is the audio alone; the cart's own file carries the details.
        EXPECT_TRUE(info.Tags().value("title").isEmpty()) << c.name;
        EXPECT_TRUE(info.Tags().value(CartDetailsFN::kDetailsTag).isEmpty()) << c.name;
        // Read from the cart's file rather than the export, which was just shown to carry no title
        // or details.
        const auto own = CartDetailsFN::ReadDetails(item->AudioFileName());
        ASSERT_TRUE(own) << c.name;
        EXPECT_EQ(own->ItemTitle(), "Morning Jingle") << c.name;
        EXPECT_FLOAT_EQ(own->IntroEnd(1), 0.8f) << c.name;
        // ... with its audio as it was, and no passing file left beside it or the export.
        EXPECT_EQ(PcmOf(item->AudioFileName()), cartAudio) << c.name;
        EXPECT_TRUE(Leftovers(mRoot.File("Out")).isEmpty()) << c.name;
        // The filter matches any name containing .part, which takes in .partial as well.
        EXPECT_EQ(QDir(QFileInfo(item->AudioFileName()).path()).entryList(QDir::Files | QDir::Hidden).filter(".part"),
                  QStringList()) << c.name;
    }
}

TEST_F(ExportTest, AnExportThatCannotBeWrittenLeavesTheFileThatWasThere)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("Locked/jingle.wav"), "older file"));
    cetest::LockedFolder lock(mRoot.File("Locked"));
    // Without a working lock the export would simply succeed, so the test is skipped rather than
    // failed.
    if (!lock.Available())
        GTEST_SKIP() << "this file system cannot lock a folder";
    mRoot.Ui().QueueFiles({mRoot.File("Locked/jingle.wav")});
    EXPECT_FALSE(mCommands.ExportAudioFile());
    // The old content proves that the target was not emptied or replaced before the failure was
    // noticed.
    EXPECT_EQ(bytesOf(mRoot.File("Locked/jingle.wav")), "older file");
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot.Ui().Messages().last().startsWith("The audio could not be exported to")) << mRoot.Ui().Messages().last().toStdString();
}

TEST_F(ExportTest, AnAudioExportRefusesANameItCannotWriteAndAnEmptyCart)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    mRoot.Ui().QueueFiles({mRoot.File("jingle.xyz")});
    EXPECT_FALSE(mCommands.ExportAudioFile());
    EXPECT_FALSE(QFileInfo::exists(mRoot.File("jingle.xyz")));
    EXPECT_EQ(mRoot.Ui().Messages().size(), 1);
    // The length is changed in the open item only and not saved, so the refusal below depends on
    // what the model holds. No file name is queued for that call.
    mModel.CurrentItem->SetLength(0);
    mRoot.Ui().Clear();
    EXPECT_FALSE(mCommands.ExportAudioFile());
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"There is no Audio to export!"});
}

TEST_F(ExportTest, ATransportFileCarriesTheCartToAnotherCart)
{
    auto item = AddCart("12", "Transport Me", 1.0);
    item->SetHookStart(1, 0.3f);
    item->SetHookEnd(1, 0.6f);
    qint32 result = 0;
    // Saved before the cart is opened, so the hook points are part of what the transport file has
    // to carry.
    ASSERT_TRUE(Audio().SaveItem("12", *item, 3, result));
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    mRoot.Ui().QueueFiles({mRoot.File("carried")});
    ASSERT_TRUE(mCommands.ExportTransportFile()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(mRoot.Ui().LastFileRequest().title, "Export a Tranport File");
    // The name was queued as carried, without a suffix, and the export adds .ZIP.
    const QString zip = mRoot.File("carried.ZIP");
    ASSERT_TRUE(QFileInfo::exists(zip));

    AddCart("30", "Placeholder", 0.5);
    ASSERT_TRUE(mModel.OpenHDItem("30", 1));
    mRoot.Ui().Clear();
    // Importing replaces the whole cart, so the command asks first; this Yes lets it go on to the
    // file.
    mRoot.Ui().QueueAnswer(platform::vbYes);
    mRoot.Ui().QueueFiles({zip});
    ASSERT_TRUE(mCommands.ImportIntoCart()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(mRoot.Ui().Records().front().text,
              "This cart will be completely erased and any entered information will be lost.\n\nAre you sure you want to "
              "continue?");
    const auto carried = Stored("30");
    EXPECT_EQ(carried->ItemTitle(), "Transport Me");
    EXPECT_FLOAT_EQ(carried->HookEnd(1), 0.6f);
    EXPECT_EQ(PcmOf(carried->AudioFileName()), PcmOf(item->AudioFileName()));
    // The model's open item must show the imported cart too, not only the stored one, or a later
    // save from the editor could put the placeholder back.
    EXPECT_EQ(mModel.CurrentItem->ItemTitle(), "Transport Me");
}

TEST_F(ExportTest, AFailedTransportExportKeepsTheFileThatWasThere)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("old.zip"), "an older archive"));
    // The archive cannot be built beside the old file (a folder holds the passing name).
    ASSERT_TRUE(QDir().mkpath(mRoot.File("old.zip.partial/x")));
    mRoot.Ui().QueueFiles({mRoot.File("old.zip")});
    // The folder in the way contains another folder, so it can neither be opened as a file nor be
    // cleared by a plain remove.
    EXPECT_FALSE(mCommands.ExportTransportFile());
    EXPECT_EQ(bytesOf(mRoot.File("old.zip")), "an older archive");
    EXPECT_FALSE(mRoot.Ui().Messages().isEmpty());
}

TEST_F(ExportTest, EditedAudioIsSavedBeforeATransportExportOrNothingIsWritten)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // Marks the audio as edited without touching a sample; the mark alone is enough to bring up
    // the question.
    mModel.SetAudioEdited();
    mRoot.Ui().QueueAnswer(platform::vbNo);
    // A name is queued although the answer is No, so if the export went on regardless, it would
    // have a file to write and the check below would find it.
    mRoot.Ui().QueueFiles({mRoot.File("never.zip")});
    EXPECT_FALSE(mCommands.ExportTransportFile());
    EXPECT_FALSE(QFileInfo::exists(mRoot.File("never.zip")));
    ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
    EXPECT_EQ(mRoot.Ui().Records()[0].text, "Before a cart can be Exported as a Transport File, the cart must be saved\n\n"
                                            "Do you want to save the audio and the cart's details now?");
}

TEST_F(ExportTest, AnArchiveThatNamesPathsOutsideTheCartIsRefusedAndWritesNothing)
{
    AddCart("30", "Keep Me", 0.5);
    // Kept to show later that the refused import left the cart's audio alone.
    const QByteArray before = bytesOf(Stored("30")->AudioFileName());
    ASSERT_TRUE(mModel.OpenHDItem("30", 1));
    const QString zip = mRoot.File("Incoming/evil.zip");
    QDir().mkpath(mRoot.File("Incoming"));
    // The first entry has an ordinary name; the second climbs out of the folder and the third is
    // an absolute path. The archive is refused as a whole, including the ordinary entry.
    ASSERT_TRUE(WriteZip(zip, {{"Cart.json", "{}"}, {"../../escaped.wav", "RIFF"}, {"/tmp/absolute.wav", "RIFF"}}));
    mRoot.Ui().QueueAnswer(platform::vbYes);
    mRoot.Ui().QueueFiles({zip});
    EXPECT_FALSE(mCommands.ImportIntoCart());
    EXPECT_FALSE(QFileInfo::exists(mRoot.File("escaped.wav")));
    EXPECT_FALSE(QFileInfo::exists(mRoot.Path() + "/../escaped.wav"));
    EXPECT_EQ(Stored("30")->ItemTitle(), "Keep Me");
    EXPECT_EQ(bytesOf(Stored("30")->AudioFileName()), before);
    EXPECT_TRUE(mRoot.Ui().Messages().last().contains("could not be imported")) << mRoot.Ui().Messages().last().toStdString();
    // The message names the first entry that does not belong, so the user can tell what was wrong
    // with the archive.
    EXPECT_TRUE(mRoot.Ui().Messages().last().endsWith(
        "It is not a cart archive: it holds '../../escaped.wav', which a cart archive does not."))
        << mRoot.Ui().Messages().last().toStdString();
}

TEST_F(ExportTest, AnAudioFileIsImportedUnderTheNameAsChosenAndKeepsTheContentType)
{
    auto item = AddCart("30", "Advert", 0.5);
    item->SetContentType(1);
    item->SetContentTypeText("Music");
    item->SetCategory(2);
    qint32 result = 0;
    // The content type and category are saved before the import, so that there is something for it
    // to keep.
    ASSERT_TRUE(Audio().SaveItem("30", *item, 3, result));
    // A mixed-case path: an upper-cased copy of it names nothing here.
    const QString file = mRoot.File("Incoming/Mixed Case/new spot.wav");
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(cetest::WriteTone(file, 1.5));
    ASSERT_TRUE(mModel.OpenHDItem("30", 1));
    mRoot.Ui().QueueAnswer(platform::vbYes);
    // The blanks around the path must be dropped while its case is kept, or the file would not be
    // found.
    mRoot.Ui().QueueFiles({"  " + file + " "});
    ASSERT_TRUE(mCommands.ImportIntoCart()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(mRoot.Ui().LastFileRequest().title, "Select a file to import:");
    // The cart held 0.5 seconds before, so a length of 1.5 shows that the new audio was stored.
    EXPECT_NEAR(Stored("30")->Length(), 1.5, 0.01);
    EXPECT_EQ(mModel.CurrentItem->ContentType(), 1);
    EXPECT_EQ(mModel.CurrentItem->Category(), 2);
}

TEST_F(ExportTest, DecliningTheEraseQuestionOrAnEmptyFileImportsNothing)
{
    AddCart("30", "Advert", 0.5);
    ASSERT_TRUE(mModel.OpenHDItem("30", 1));
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_FALSE(mCommands.ImportIntoCart());
    EXPECT_EQ(mRoot.Ui().LastFileRequest().title, QString()) << "no chooser after No";
    ASSERT_TRUE(bftest::WriteFile(mRoot.File("empty.wav"), ""));
    // Clears the first attempt's question, so the count of one below belongs to the second attempt
    // alone.
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    mRoot.Ui().QueueFiles({mRoot.File("empty.wav")});
    EXPECT_FALSE(mCommands.ImportIntoCart());
    // An empty file is turned down without a message of its own.
    EXPECT_EQ(mRoot.Ui().Messages().size(), 1) << "only the erase question";
    EXPECT_EQ(Stored("30")->ItemTitle(), "Advert");
}

TEST_F(ExportTest, ASectionGoesToAnotherCartAsAClipButNeverIntoTheOpenCart)
{
    auto open = AddCart("12", "Morning Show", 2.0);
    AddCart("40", "Old Clip", 1.0);
    const QByteArray openAudio = bytesOf(open->AudioFileName());
    // Mode 3 loads the audio into the editor, which the selection below works on.
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    // Set on the open item and never saved, so finding it in the clip later shows that the clip
    // takes its details from the editor and not from the stored cart.
    mModel.CurrentItem->SetItemArtist(1, "The Host");
    Select(mModel, 0.5, 0.5);
    frmAudioBrowser::LoadShared();
    // The leading zeros check that the reference is compared as a cart number: 0012 has to be
    // recognised as the open cart 12.
    QString choose = "0012";
    // The handler holds the reference by address, so changing the variable later makes the same
    // handler choose another cart in the second export.
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        b.SetHDReference(choose);
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    EXPECT_FALSE(mCommands.ExportSectionToCart());
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_EQ(mRoot.Ui().Messages().last(),
              "You cannot export a section into cart 12 because it is the cart open in this editor. Please choose "
              "another cart.");
    EXPECT_EQ(bytesOf(open->AudioFileName()), openAudio);

    choose = "40";
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(mCommands.ExportSectionToCart()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(mRoot.Ui().Records().front().text, "There is already something in cart 40, do you want to overwrite it?");
    const auto clip = Stored("40");
    EXPECT_EQ(clip->ItemTitle(), "Clip of 'Morning Show'");
    EXPECT_EQ(clip->ItemArtist(1), "The Host");
    EXPECT_EQ(clip->ItemDescription(1), "(From Cart 12)");
    EXPECT_NEAR(clip->Length(), 0.5, 0.02);
    // The cart chosen for the clip is remembered in the user's preferences.
    EXPECT_EQ(User()->Preferences().ReadSetting("LastPersonalCart"), "40");
    EXPECT_EQ(bytesOf(open->AudioFileName()), openAudio);
}

// The chooser of a section export opens on the user's first free personal cart that the user
// may edit: carts of the personal range outside the user's rights are passed over, and with
// none left the user hears so instead of being offered a cart the export would refuse.
TEST_F(ExportTest, TheSectionExportOffersTheFirstFreePersonalCartTheUserMayEdit)
{
    AddCart("12", "Morning Show", 2.0);
    // These fill the first three places of the personal range 996 to 1010, leaving 999 as the
    // first free one.
    for (const char* used : {"996", "997", "998"})
        AddCart(used, "Used", 0.2);
    User()->Preferences().SaveSetting("PersonalCartFirst", "996");
    User()->Preferences().SaveSetting("PersonalCartLast", "1010");
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    Select(mModel, 0.5, 0.5);
    frmAudioBrowser::LoadShared();
    QString offered;
    // Notes the reference the browser opens on and then leaves with Escape, so the export returns
    // false in all three cases.
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        offered = b.HDReference();
        QTest::keyClick(&b, Qt::Key_Escape);
    });
    const QString noneLeft = "There are no free carts left inside your personal edit area. You should manually select "
                             "a cart from another area on the AudioWall";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QString offered;
        QStringList messages;
    };
    const Case cases[] = {
        {"a free cart inside the rights", [] {}, "999", {}},
        {"the rest of the range outside the rights", [&] { AddCart("999", "Used", 0.2); }, "", {noneLeft}},
        {"a later range of rights", [&] { User()->CartRights().AddRange(1005, 1010); }, "1005", {}},
    };
    // The cases build on each other and must stay in this order. The second fills 999, after which
    // nothing from 1000 on may be edited; the third adds rights from 1005, so 1000 to 1004 are
    // passed over although they are free.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // A value the browser would not offer. If the browser never opened, it would remain and
        // the comparison would fail, so the second case also shows that the browser still opens,
        // with nothing proposed.
        offered = "untouched";
        mRoot.Ui().Clear();
        // The browser is shared and would otherwise still hold the reference from the case before.
        frmAudioBrowser::Shared()->SetHDReference("");
        EXPECT_FALSE(mCommands.ExportSectionToCart());
        EXPECT_EQ(offered.trimmed(), c.offered);
        EXPECT_EQ(mRoot.Ui().Messages(), c.messages);
    }
}

// A clip that cannot be written leaves the cart chosen for it as it was, even after the user
// agreed to overwrite it.
TEST_F(ExportTest, AClipThatCannotBeWrittenLeavesTheChosenCartAsItWas)
{
    AddCart("12", "Morning Show", 2.0);
    auto old = AddCart("40", "Old Clip", 1.0);
    const QByteArray oldAudio = bytesOf(old->AudioFileName());
    // bytesOf gives empty bytes for a file it cannot read, so without this check the last
    // comparison could pass on two unread files.
    ASSERT_FALSE(oldAudio.isEmpty());
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    Select(mModel, 0.5, 0.5);
    // The editor's folder lies under a plain file, where nothing can be written.
    const QString blocker = mRoot.File("blocker");
    ASSERT_TRUE(bftest::WriteFile(blocker, "not a folder"));
    // Set only after the cart was opened and the selection made, so that loading the audio still
    // had a usable folder and the failure falls on writing the clip.
    mModel.SetTempLocationOverride(blocker + "/A");
    frmAudioBrowser::LoadShared();
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        b.SetHDReference("40");
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_FALSE(mCommands.ExportSectionToCart());
    // Shows that the overwrite was asked about and agreed to, so the failure came after the point
    // where the old cart could have been cleared.
    EXPECT_EQ(mRoot.Ui().Records().front().text, "There is already something in cart 40, do you want to overwrite it?");
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    EXPECT_TRUE(mRoot.Ui().Messages().last().startsWith("The section could not be exported to cart 40"))
        << mRoot.Ui().Messages().last().toStdString();
    // Fetched again after the failed export, so the comparison is with what the audiowall holds
    // now and not with the item from the start.
    const auto kept = Stored("40");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ItemTitle(), "Old Clip");
    EXPECT_EQ(bytesOf(kept->AudioFileName()), oldAudio);
}

TEST_F(ExportTest, ASectionFileNeedsASelectionAndIsWrittenAtOnceWhenNamed)
{
    AddCart("12", "Jingle", 2.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    QString name = mRoot.File("section.wav");
    // The cart was opened in mode 1, so this call first loads the audio into the editor and then
    // finds nothing selected. The selection made below relies on that loading.
    EXPECT_FALSE(mCommands.ExportSectionToFile(name));
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a section of audio to export"});
    EXPECT_EQ(mModel.AudioMode, 3) << "the audio was loaded into the editor";
    Select(mModel, 0.25, 1.0);
    mRoot.Ui().Clear();
    EXPECT_TRUE(mCommands.ExportSectionToFile(name));
    EXPECT_TRUE(mRoot.Ui().Records().empty()) << "no dialog for a given name";
    IHardDiskItem read;
    ASSERT_TRUE(read.ReadFromFile(name));
    // The selection runs from 0.25 to 1.25 seconds of a 2 second cart, so a length of 1.0 shows
    // that only the section was written.
    EXPECT_NEAR(read.Length(), 1.0, 0.01);
}
