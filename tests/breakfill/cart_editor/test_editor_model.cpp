// The cart editor's open, clear and save rules on a real audiowall with real audio files.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "platform/audio/AudioFileObjects.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using cetest::CartEditorTest;
using cetest::PcmOf;

namespace {

// The editor's markers as label=name, in their order.
QStringList markersOf(platform::IAudioEditor& editor)
{
    // Marker numbers run from 1 to Count(). A number that Select() turns down is skipped, and the
    // walk moves the editor's own marker selection as it goes.
    QStringList out;
    for (qint32 i = 1; i <= editor.Markers().Count(); ++i)
        if (editor.Markers().Select(i))
            out << editor.Markers().Selected()->Label + "=" + editor.Markers().Selected()->Name;
    return out;
}

// A file that cannot be opened reads as an empty array, so audio that has vanished compares
// unequal to the bytes taken from it earlier.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Adds one model to the cart fixture. GoogleTest builds a new fixture object for each test, so no
// test sees another's open cart or edited flags.
class EditorModelTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, before a path is taken from mRoot for the model's temporary
        // folder.
        CartEditorTest::SetUp();
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
    }
    cFluvoEditModel mModel;
};

} // namespace

// The number is passed with blanks around it and must come back as plain "12". The length may
// differ by 0.01 s, and the markers are compared in order as well as by name.
TEST_F(EditorModelTest, OpeningACartLoadsItsAudioAndMarksNothingEdited)
{
    AddCart("12", "Morning Jingle", 2.0);
    ASSERT_TRUE(mModel.OpenHDItem(" 12 ", 3));
    EXPECT_EQ(mModel.CurrentCart, "12");
    EXPECT_EQ(mModel.AudioMode, 3);
    EXPECT_NEAR(mModel.AudioLength(), 2.0, 0.01);
    EXPECT_FALSE(mModel.DetailsEdited);
    EXPECT_EQ(mModel.Caption("Morning Jingle"), "Cart 12 - Morning Jingle");
    EXPECT_EQ(markersOf(mModel.Editor()), QStringList({"Intro=1", "IntroMid=2", "Extro=3"}));
}

// A failed open must be all or nothing: cart 1 keeps its number, its unsaved title, its edited
// flag and its audio.
TEST_F(EditorModelTest, ACorruptFileIsRefusedAndThePreviousCartStays)
{
    AddCart("1", "First", 1.0);
    auto bad = AddCart("2", "Broken", 1.0);
    // 28 bytes repeated 40 times make 1120 bytes that start with RIFF and have WAVE at offset 8,
    // but only filler where the chunks belong. A check of the signature alone would let the file
    // through.
    ASSERT_TRUE(bftest::WriteFile(bad->AudioFileName(), QByteArray("RIFF....WAVEjunkjunkjunkjunk", 28).repeated(40)));
    ASSERT_TRUE(mModel.OpenHDItem("1", 3));
    // An unsaved title makes the difference visible between keeping the cart and silently loading
    // it again from the store.
    mModel.CurrentItem->SetItemTitle("First, edited");
    mModel.SetTextEdited();
    // Drops whatever was reported so far, so that the list compared below holds only the messages
    // of the refused open.
    mRoot.Ui().Clear();
    EXPECT_FALSE(mModel.OpenHDItem("2", 3));
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"The audio file could not be opened because it is corrupt or in an unsupported format"});
    EXPECT_EQ(mModel.CurrentCart, "1");
    EXPECT_EQ(mModel.CurrentItem->ItemTitle(), "First, edited");
    EXPECT_TRUE(mModel.DetailsEdited);
    EXPECT_GT(mModel.AudioLength(), 0.9);
}

// With the audio gone no length can be measured, so the stored 12.5 s has to stand. Were the
// length taken as 0, the hook end at 6.0 s and the extro at 11.0 s would both lie past the end.
TEST_F(EditorModelTest, AnUnreadableLengthKeepsTheStoredPointsAndWritesNoHeader)
{
    auto item = AddCart("5", "Lost Audio", 12.5);
    item->SetLength(12.5f);
    item->SetIntroEnd(1, 3.0f);
    item->SetHookStart(1, 4.0f);
    item->SetHookEnd(1, 6.0f);
    item->SetExtro(1, 11.0f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("5", *item, 3, result));
    // The file goes only after the save, so the record holds its points first and then loses its
    // audio.
    QFile::remove(item->AudioFileName());
    // The whole record is compared, not just the points, so a header written by the open shows up
    // whichever field it changed.
    const QJsonObject before = Stored("5")->ToRecord();
    ASSERT_TRUE(mModel.OpenHDItem("5", 1));
    EXPECT_TRUE(mModel.LengthUnknown);
    EXPECT_FLOAT_EQ(mModel.CurrentItem->Length(), 12.5f);
    EXPECT_FLOAT_EQ(mModel.CurrentItem->IntroEnd(1), 3.0f);
    EXPECT_FLOAT_EQ(mModel.CurrentItem->HookEnd(1), 6.0f);
    EXPECT_FLOAT_EQ(mModel.CurrentItem->Extro(1), 11.0f);
    EXPECT_EQ(Stored("5")->ToRecord(), before);
}

// The file holds 2.0 s. A stored 2.04 is 0.04 off and stays, while 2.10 is 0.10 off and is
// corrected. With 2.50 stored, the extro at 2.49 would fall past the corrected end, so it comes
// back to 2.0.
TEST_F(EditorModelTest, AStoredLengthOffByMoreThanTheToleranceRewritesTheHeader)
{
    struct Case {
        float stored;
        float extro;
        bool rewritten;
        // Looked at only when the header is rewritten.
        float extroAfter;
    };
    // The file holds 2.0 s.
    for (const Case& c : {Case{2.04f, 1.0f, false, 1.0f}, Case{2.10f, 1.0f, true, 1.0f}, Case{2.50f, 2.49f, true, 2.0f}}) {
        auto item = AddCart("7", "Length", 2.0);
        item->SetLength(c.stored);
        item->SetExtro(1, c.extro);
        qint32 result = 0;
        // The wrong length must be in the store before the cart is opened, as the open is what
        // compares it with the file.
        ASSERT_TRUE(Audio().SaveItem("7", *item, 3, result));
        ASSERT_TRUE(mModel.OpenHDItem("7", 1));
        auto stored = Stored("7");
        // A stored length within 0.01 s of 2.0 counts as rewritten. The untouched 2.04 is 0.04
        // away and so counts as not rewritten.
        EXPECT_EQ(std::abs(stored->Length() - 2.0f) < 0.01f, c.rewritten) << c.stored;
        if (c.rewritten) {
            EXPECT_NEAR(stored->Extro(1), c.extroAfter, 0.01) << c.stored;
        }
    }
}

// Which flag is set decides what a save writes. Here only the text is marked as edited, so the
// audio file must stay the same byte for byte and the count of audio writes must stay 0.
TEST_F(EditorModelTest, SavingDetailsLeavesTheAudioFileUntouched)
{
    auto item = AddCart("20", "Old Title", 1.5);
    const QByteArray audioBefore = bytesOf(item->AudioFileName());
    ASSERT_TRUE(mModel.OpenHDItem("20", 3));
    // An editor that holds nothing (as after a failed load) must not cost the cart its audio.
    mModel.Editor().CloseAudio();
    mModel.CurrentItem->SetItemTitle("New Title");
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_EQ(bytesOf(item->AudioFileName()), audioBefore);
    EXPECT_EQ(mModel.AudioWrites(), 0);
    EXPECT_EQ(Stored("20")->ItemTitle(), "New Title");
    EXPECT_FALSE(mModel.SavingCart);
    EXPECT_FALSE(mModel.DetailsEdited);
}

// Setting the audio flag is enough to have the file written, even with the samples unchanged. An
// empty editor with that flag set means the user removed the audio, so the file is deleted; with
// only the text flag set the file would stay.
TEST_F(EditorModelTest, EditedAudioIsWrittenThroughATemporaryFileAndEmptiedAudioIsDeleted)
{
    auto item = AddCart("21", "Audio", 1.5);
    ASSERT_TRUE(mModel.OpenHDItem("21", 3));
    mModel.SetAudioEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_EQ(mModel.AudioWrites(), 1);
    // PcmOf() counts bytes and Frames() counts 16-bit samples, hence the factor of 2.
    EXPECT_EQ(PcmOf(item->AudioFileName()).size(), qsizetype(mModel.Editor().Frames().size() * 2));
    // Hidden files are listed too, so a leftover temporary file with a leading dot in its name is
    // also found.
    const QStringList left = QDir(QFileInfo(item->AudioFileName()).path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.join(",").contains(".part")) << left.join(",").toStdString();

    // An editor emptied on purpose, in contrast to one that is closed and not marked as edited.
    mModel.Editor().CreateEmpty(44100, 2);
    mModel.SetAudioEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    EXPECT_FALSE(QFileInfo::exists(item->AudioFileName()));
}

// When the audio cannot be written the details must not be stored either, or the cart would carry
// a new title over its old sound. Both flags stay set so that the user can save again.
TEST_F(EditorModelTest, ASaveKilledHalfWayKeepsTheOldAudioAndDetails)
{
    auto item = AddCart("30", "Before", 1.0);
    const QByteArray audioBefore = bytesOf(item->AudioFileName());
    ASSERT_TRUE(mModel.OpenHDItem("30", 3));
    mModel.CurrentItem->SetItemTitle("After");
    mModel.SetAudioEdited();
    // Taken after the cart is added and opened, as adding it has to write into this folder. The
    // object lives until the test ends, so the folder is still locked during the checks.
    cetest::LockedFolder locked(QFileInfo(item->AudioFileName()).path());
    if (!locked.Available())
        GTEST_SKIP() << "the file system cannot make a folder unwritable";
    mRoot.Ui().Clear();
    EXPECT_FALSE(mModel.SaveHDItem());
    // An assertion that stops the test, because the next line takes the first message by index.
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages()[0].startsWith("There was a problem saving the audio of cart 30"));
    EXPECT_EQ(bytesOf(item->AudioFileName()), audioBefore);
    EXPECT_EQ(Stored("30")->ItemTitle(), "Before");
    EXPECT_FALSE(mModel.SavingCart);
    // Only SetAudioEdited() was called, yet the details are expected to count as edited too.
    EXPECT_TRUE(mModel.DetailsEdited);
    EXPECT_TRUE(mModel.AudioEdited);
}

// Each case spoils one thing in a freshly opened cart and tries to save. A refusal must give
// exactly its one message, and an accepted save must give none.
TEST_F(EditorModelTest, ChecksRefuseWithTheirMessages)
{
    struct Case {
        const char* name;
        // Runs between the open and the save, on the model's own current item and controls.
        std::function<void(cFluvoEditModel&)> edit;
        QString message; // empty: saved
    };
    // 13 and 12 characters, one on each side of the limit for command names.
    IItemCommand longName;
    longName.SetCommandName("ThirteenChars");
    IItemCommand twelve;
    twelve.SetCommandName("TwelveChars!");
    // The limits are tried from both sides: a loop start of 4.4 s is refused and 4.5 s is
    // accepted. A title of three blanks counts as empty. The command cases capture by value, so
    // each holds its own copy of the command.
    const Case cases[] = {
        {"loop 4.4", [](cFluvoEditModel& m) { m.Controls.LoopTicked = true; m.CurrentItem->SetLoopStart(4.4f); },
         "You cannot set a Loop-Start earlier than 4.5 seconds"},
        {"loop 4.5", [](cFluvoEditModel& m) { m.Controls.LoopTicked = true; m.CurrentItem->SetLoopStart(4.5f); }, ""},
        {"no titles", [](cFluvoEditModel& m) { m.CurrentItem->SetItemTitle("   "); },
         "You must fill at least one Title/Artist or Description line"},
        {"intro start after end", [](cFluvoEditModel& m) { m.CurrentItem->SetIntroStart(1, 0.9f); },
         "Your Intro Start cannot be greater than the Intro End"},
        {"intro mid after end", [](cFluvoEditModel& m) { m.CurrentItem->SetIntroMid(1, 0.9f); },
         "Your Intro Mid cannot be greater than the Intro End"},
        {"music without category",
         [](cFluvoEditModel& m) { m.CurrentItem->SetContentType(1); m.Controls.CategoryIndex = -1; },
         "You must select a Music Category"},
        {"13 character command", [=](cFluvoEditModel& m) { m.CurrentItem->SetExtroCommand(1, longName); },
         "You cannot select a 'Extro Command' with a name that is more than 12 characters long"},
        {"12 character command", [=](cFluvoEditModel& m) { m.CurrentItem->SetExtroCommand(1, twelve); }, ""},
    };
    for (const Case& c : cases) {
        // The cart is 8.0 s long, so a loop start at 4.5 s lies inside the audio. It is added and
        // opened again each time, so that a refused edit does not reach the next case.
        AddCart("40", "Checks", 8.0);
        ASSERT_TRUE(mModel.OpenHDItem("40", 1)) << c.name;
        c.edit(mModel);
        mModel.SetTextEdited();
        mRoot.Ui().Clear();
        const bool saved = mModel.SaveHDItem();
        // An empty message in the table stands for a save that succeeds.
        EXPECT_EQ(saved, c.message.isEmpty()) << c.name;
        EXPECT_EQ(mRoot.Ui().Messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        // Checked after refusals as well: a flag left set would make the model look busy with a
        // save that has already ended.
        EXPECT_FALSE(mModel.SavingCart) << c.name;
    }
}

// The end point is first limited to the 2.0 s of audio, then the extro to the range between intro
// end and end point. With 1.8 and 1.0 the range is 1.0 to 1.8, so 5.0 becomes 1.8 and 0.5 becomes
// 1.0. With 0.8 and 3.0 the end point drops to 2.0 and the extro of 5.0 follows it.
TEST_F(EditorModelTest, SavingLimitsTheTimingsToTheAudio)
{
    AddCart("41", "Timings", 2.0);
    ASSERT_TRUE(mModel.OpenHDItem("41", 1));
    struct Case {
        float introEnd, endPoint, extro, extroAfter;
    };
    // An intro ending after the end point makes the extro's range run backwards: it is taken
    // lowest end first.
    for (const Case& c : {Case{1.8f, 1.0f, 5.0f, 1.8f}, Case{1.8f, 1.0f, 0.5f, 1.0f}, Case{0.8f, 1.5f, 5.0f, 1.5f},
                          Case{0.8f, 3.0f, 5.0f, 2.0f}}) {
        // The round before has saved its limited timings, so the cart is opened again before the
        // next values are set.
        ASSERT_TRUE(mModel.OpenHDItem("41", 1));
        IHardDiskItem& item = *mModel.CurrentItem;
        item.SetIntroEnd(1, c.introEnd);
        item.SetEndPoint(1, c.endPoint);
        item.SetExtro(1, c.extro);
        mModel.SetTextEdited();
        ASSERT_TRUE(mModel.SaveHDItem());
        auto stored = Stored("41");
        EXPECT_FLOAT_EQ(stored->Extro(1), c.extroAfter) << c.introEnd << " " << c.endPoint << " " << c.extro;
        EXPECT_LE(stored->EndPoint(1), 2.0f);
    }
}

// Cancel keeps the cart open, No drops the edit, and Yes stores it. ClearDetails() returns whether
// the cart was cleared, which is also what tells a caller whether it may go on.
TEST_F(EditorModelTest, TheSaveQuestionCancelsKeepsOrDrops)
{
    AddCart("50", "Question", 1.0);
    struct Case {
        int answer;
        bool cleared;
    };
    for (const Case& c : {Case{platform::vbCancel, false}, Case{platform::vbNo, true}, Case{platform::vbYes, true}}) {
        ASSERT_TRUE(mModel.OpenHDItem("50", 1));
        mModel.CurrentItem->SetItemTitle("Changed " + QString::number(c.answer));
        mModel.SetTextEdited();
        // Cleared right before the call, so that the first record is the save question itself.
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(c.answer);
        // With no flags given the question is asked; cfNoSaveQuestion would skip it.
        EXPECT_EQ(mModel.ClearDetails(0), c.cleared);
        EXPECT_EQ(mRoot.Ui().Records().front().text, "Do you want to save the changes you made to Cart 50?");
        EXPECT_EQ(mModel.CurrentCart.isEmpty(), c.cleared);
        // vbYes is 6, so "Changed 6" is the title of the Yes round. Finding it after Cancel or No
        // would mean that an unwanted edit was stored.
        EXPECT_EQ(Stored("50")->ItemTitle() == "Changed 6", c.answer == platform::vbYes);
    }
}

// A file is kept when its name contains "clipboard" in any mix of case, at any place in the name:
// myCLIPBOARD.tmp stays and snapshot.wav goes.
TEST_F(EditorModelTest, ClearingEmptiesTheTemporaryFolderButKeepsTheClipboard)
{
    // The same folder that SetUp() gave to the model.
    const QString folder = mRoot.File("EditorTemp/A");
    for (const char* f : {"Clipboard.wav", "myCLIPBOARD.tmp", "convert1.wav", "snapshot.wav"})
        ASSERT_TRUE(bftest::WriteFile(folder + "/" + f, "x"));
    ASSERT_TRUE(mModel.ClearDetails(cFluvoEditModel::cfNoSaveQuestion));
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"Clipboard.wav", "myCLIPBOARD.tmp"}));
}

// The format follows the chosen filter, not the extension: c.mp3, d.ogg and e.flac under filter 1
// all turn out as WAV when probed.
TEST_F(EditorModelTest, SaveAsWritesTheChosenOrNamedFormatAndRefusesOthers)
{
    const QString source = mRoot.File("plain/save-as.wav");
    QDir().mkpath(mRoot.File("plain"));
    ASSERT_TRUE(cetest::WriteTone(source, 1.0));
    mModel.StandaloneMode = true;
    ASSERT_TRUE(mModel.OpenFile(source));
    ASSERT_TRUE(mModel.SetupEditor());
    IAudioFormat mp3;
    mp3.SetFormatType(afcMP3);
    mp3.SetBitRate(128);
    // The MP3 case takes its settings from this entry.
    ASSERT_TRUE(User()->WriteAccessSetting("SAVEMP3", mp3.FormatSettings()));
    // VOX is on the list of permitted formats, so f.vox is not refused for want of an entry here.
    ASSERT_TRUE(User()->WriteAccessSetting("SaveFormats", "|MP2|MP3|OGG|VOX|IMA|WAV|"));
    struct Case {
        const char* file;
        int filter; // 1 All Files, 3 MPEG 3, 5 Voxware, 7 Windows Linear WAV
        // The 0 for f.vox is never compared, as the loop moves on before the probe.
        qint32 type;
        bool written;
    };
    // "All Files" writes linear WAV whatever the name says.
    const Case cases[] = {
        {"a.wav", 7, afcWAV, true},  {"b.mp3", 3, afcMP3, true},  {"c.mp3", 1, afcWAV, true},
        {"d.ogg", 1, afcWAV, true}, {"e.flac", 1, afcWAV, true}, {"f.vox", 5, 0, false},
    };
    for (const Case& c : cases) {
        const QString path = mRoot.File(QString("out/") + c.file);
        QDir().mkpath(mRoot.File("out"));
        // The queued answer carries just a path, so the filter is handed over through the
        // remembered setting.
        User()->Preferences().SaveSetting("EditorLastSaveFilter", QString::number(c.filter));
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({path});
        QString name;
        EXPECT_EQ(mModel.SaveAsFile(name, false), c.written) << c.file;
        EXPECT_EQ(QFileInfo::exists(path), c.written) << c.file;
        if (!c.written) {
            ASSERT_EQ(mRoot.Ui().Messages().size(), 1) << c.file;
            EXPECT_TRUE(mRoot.Ui().Messages()[0].contains(QFileInfo(path).fileName())) << c.file;
            continue;
        }
        IAudioFormat f;
        double seconds = 0;
        ASSERT_TRUE(ProbeAudioFile(path, f, seconds)) << c.file;
        EXPECT_EQ(f.FormatType(), c.type) << c.file;
        // MP3 is coded in whole frames, which can make the file slightly longer than its source,
        // hence the wider tolerance.
        EXPECT_NEAR(seconds, 1.0, 0.1) << c.file;
    }
}

// The refusal comes before any dialog, for the whole audio and for a selection alike, and leaves
// the cart's file name and edited flag alone.
TEST_F(EditorModelTest, ACartsAudioIsNeverSavedAsAnotherFile)
{
    AddCart("60", "Save As", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("60", 3));
    const QString own = mModel.CurrentItem->AudioFileName();
    mModel.SetAudioEdited();
    for (bool selection : {false, true}) {
        mRoot.Ui().Clear();
        // If a file dialog did open it would find this answer and elsewhere.wav could be written,
        // so the checks below would notice.
        mRoot.Ui().QueueFiles({mRoot.File("elsewhere.wav")});
        QString name;
        EXPECT_FALSE(mModel.SaveAsFile(name, selection));
        EXPECT_TRUE(mRoot.Ui().Records().empty());
        EXPECT_FALSE(QFileInfo::exists(mRoot.File("elsewhere.wav")));
        EXPECT_EQ(mModel.CurrentItem->AudioFileName(), own);
        EXPECT_TRUE(mModel.AudioEdited);
    }
}

TEST_F(EditorModelTest, AStandaloneDetailsSaveWritesTheDetailsAlone)
{
    const QString file = mRoot.File("plain/jingle.wav");
    QDir().mkpath(mRoot.File("plain"));
    ASSERT_TRUE(cetest::WriteTone(file, 1.0));
    // The samples are compared rather than the whole file, because the title is written into the
    // file itself and changes its bytes.
    const QByteArray pcmBefore = PcmOf(file);
    mModel.StandaloneMode = true;
    ASSERT_TRUE(mModel.OpenFile(file));
    mModel.CurrentItem->SetItemTitle("Station Jingle");
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveFile());
    EXPECT_EQ(mModel.AudioWrites(), 0);
    EXPECT_EQ(PcmOf(file), pcmBefore);
    // Read back with a separate reader, so the title is known to be on disk and not just in the
    // model.
    platform::IAudioFileInfo info;
    ASSERT_TRUE(info.Open(file));
    EXPECT_EQ(info.Tags().value("title"), "Station Jingle");
    EXPECT_FALSE(mModel.DetailsEdited);
}

// The path is given in quotation marks and the message shows it without them. The open cart must
// survive the failure.
TEST_F(EditorModelTest, OpeningAMissingFileSaysSoAndChangesNothing)
{
    AddCart("70", "Shown", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("70", 1));
    mRoot.Ui().Clear();
    const QString missing = mRoot.File("nowhere/gone.wav");
    EXPECT_FALSE(mModel.OpenFile("\"" + missing + "\""));
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"The file '" + missing + "' either cannot be found or is not a valid audio file"});
    EXPECT_EQ(mModel.CurrentCart, "70");
}

// Pictures are numbered from 1 without gaps. Deleting number 2 of 4 moves pictures 3 and 4 down to
// 2 and 3. Moving number 1 on swaps it with number 2, and the current number goes along with the
// picture.
TEST_F(EditorModelTest, PicturesAreImportedDeletedAndMoved)
{
    AddCart("80", "Pictures", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("80", 1));
    QStringList files;
    for (int i = 1; i <= 4; ++i) {
        files << mRoot.File(QString("pic%1.jpg").arg(i));
        ASSERT_TRUE(bftest::WriteFile(files.last(), QByteArray("picture ") + QByteArray::number(i)));
    }
    EXPECT_EQ(mModel.ImportPictures(files), 4);
    EXPECT_EQ(mModel.PictureCount(), 4);
    EXPECT_EQ(mModel.CurrentPicture, 4);
    EXPECT_TRUE(mModel.DetailsEdited);
    // Reads the file behind a number, so the checks see which picture really lies there and not
    // just how many there are.
    auto content = [&](int n) { QFile f(mModel.PictureFile(qint16(n))); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); };
    mModel.CurrentPicture = 2;
    mRoot.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(mModel.DeleteCurrentPicture());
    EXPECT_EQ(mModel.PictureCount(), 3);
    EXPECT_EQ(content(2), "picture 3");
    EXPECT_EQ(content(3), "picture 4");
    EXPECT_EQ(mModel.CurrentPicture, 3);
    mModel.CurrentPicture = 1;
    ASSERT_TRUE(mModel.MovePicture(true));
    EXPECT_EQ(content(1), "picture 3");
    EXPECT_EQ(content(2), "picture 1");
    EXPECT_EQ(mModel.CurrentPicture, 2);
    // Deleting asks first, and No must leave all three pictures.
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_FALSE(mModel.DeleteCurrentPicture());
    EXPECT_EQ(mModel.PictureCount(), 3);
}

// Saving a part is an export: the window still has unsaved work, so both flags stay set and the
// item keeps its own file name.
TEST_F(EditorModelTest, ASelectionSavedAsAFileKeepsTheWindowsOwnEdits)
{
    const QString source = mRoot.File("selection.wav");
    ASSERT_TRUE(cetest::WriteTone(source, 2.0));
    mModel.StandaloneMode = true;
    ASSERT_TRUE(mModel.OpenFile(source));
    ASSERT_TRUE(mModel.SetupEditor());
    mModel.CurrentItem->SetItemTitle("Unsaved");
    mModel.SetAudioEdited();
    // 500 ms to 1500 ms, turned into samples at the editor's own rate, gives the 1.0 s probed
    // below.
    mModel.Editor().Positions().SetSelection(mModel.Editor().Positions().MsToSamples(500),
                                             mModel.Editor().Positions().MsToSamples(1500));
    const QString path = mRoot.File("part.wav");
    User()->Preferences().SaveSetting("EditorLastSaveFilter", "6");
    mRoot.Ui().QueueFiles({path});
    QString name;
    ASSERT_TRUE(mModel.SaveAsFile(name, true));
    IAudioFormat f;
    double seconds = 0;
    ASSERT_TRUE(ProbeAudioFile(path, f, seconds));
    EXPECT_NEAR(seconds, 1.0, 0.02);
    EXPECT_TRUE(mModel.DetailsEdited);
    EXPECT_TRUE(mModel.AudioEdited);
    EXPECT_NE(mModel.CurrentItem->AudioFileName(), path);
}

// Only the title is edited, so the command has to pass through open and save with its line and
// action intact.
TEST_F(EditorModelTest, SavingKeepsTheHardwareLinesOfTheCommands)
{
    auto item = AddCart("62", "Hardware", 1.0);
    IItemCommand extro;
    extro.SetCommandName("Lights");
    extro.SetHardwareLine(12);
    extro.SetHardwareAction(2);
    item->SetExtroCommand(1, extro);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("62", *item, 3, result));
    ASSERT_TRUE(mModel.OpenHDItem("62", 1));
    mModel.CurrentItem->SetItemTitle("Hardware kept");
    mModel.SetTextEdited();
    ASSERT_TRUE(mModel.SaveHDItem());
    auto stored = Stored("62");
    // Must hold before the optional is read in the lines below.
    ASSERT_TRUE(stored->ExtroCommand(1).has_value());
    EXPECT_EQ(stored->ExtroCommand(1)->HardwareLine(), 12);
    EXPECT_EQ(stored->ExtroCommand(1)->HardwareAction(), 2);
    // A command that was never set must come back as absent, not as an empty one.
    EXPECT_FALSE(stored->IntroStartCommand(1).has_value());
}
