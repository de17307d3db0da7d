// Snapshots of a cart's audio: names, the folder, the list, making one and putting one back.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/CartSnapshots.h"
#include "breakfill/cart_editor/cFluvoEditCommands.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/AudioEngine.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using cetest::CartEditorTest;
using cetest::PcmOf;

namespace {

// Shared ground for the snapshot tests: a model and its commands work inside the test's own root,
// the clock stands still so the proposed name is predictable, and the name box is answered by
// script.
class SnapshotTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        // Keeps the editor's working files under the test's own root.
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
        // The fixed time has one-digit month, day, minute and second, so a proposal built from it
        // also shows the zero padding.
        mCommands.Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    }
    // Opens the cart and makes a snapshot answering the name box with Name (none: cancel).
    bool Snapshot(const std::optional<QString>& name)
    {
        // The script has to be in place before CreateSnapshot is called, because the box opens and
        // is answered inside that call.
        bftest::Answering<frmGoodInputBox> answer([&](frmGoodInputBox& box) {
            // Read before the text is replaced; afterwards the proposal is gone.
            mOffered = box.Text1->text();
            if (!name) {
                bftest::Press(box.cmdCancel);
                return;
            }
            // A QLineEdit cuts text set by code to its maximum length too, so the limit is raised
            // to let a test's name through whole.
            box.Text1->setMaxLength(200);
            box.Text1->setText(*name);
            bftest::Press(box.cmdOK);
        });
        return mCommands.CreateSnapshot();
    }
    // Where a new snapshot of the cart lands: the directory of its WAV name plus "SnapShots", the
    // spelling used when no such folder exists yet.
    QString Folder(const QString& cart) { return QFileInfo(Audio().CartAudioFileName(cart, afcWAV)).path() + "/SnapShots"; }

    cFluvoEditModel mModel;
    // Takes a reference to mModel, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    cFluvoEditCommands mCommands{mModel};
    // The name the box proposed when it last opened; it keeps its old value if the box does not
    // open.
    QString mOffered;
};

} // namespace

TEST(CartSnapshots, NamesLoseEveryCharacterAFileNameCannotHold)
{
    struct Case {
        const char* answer;
        const char* safe;
        bool usable;
    };
    // Forbidden characters become one space each and leading dots are dropped. "../evil" loses its
    // two dots, then the slash turns into a space, giving " evil". " . dotted . " keeps its dots
    // because it starts with a space.
    for (const Case& c : {Case{"Before/Fade:1", "Before Fade 1", true}, Case{"a\\b*c?d|e<f>g\"h", "a b c d e f g h", true},
                          Case{" . dotted . ", " . dotted . ", true}, Case{"   ", "   ", false},
                          Case{"/:*?", "    ", false}, Case{"", "", false}, Case{"../evil", " evil", true},
                          Case{".hidden", "hidden", true}, Case{"..", "", false}}) {
        EXPECT_EQ(CartSnapshots::SafeName(c.answer), c.safe) << c.answer;
        // Usability is judged on the cleaned name, not on the answer: "/:*?" looks like text until
        // it has become four spaces.
        EXPECT_EQ(CartSnapshots::IsUsableName(CartSnapshots::SafeName(c.answer)), c.usable) << c.answer;
    }
}

TEST(CartSnapshots, TheProposedNameIsTheDateAndTimeWithTwoDigitFields)
{
    // The time's fields are joined with dashes because a colon is among the characters SafeName
    // replaces, so a proposal accepted as it stands passes through unchanged.
    EXPECT_EQ(CartSnapshots::ProposedName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "2024-03-05 14-07-09");
    EXPECT_EQ(CartSnapshots::ProposedName(QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0))), "2025-12-31 00-00-00");
}

TEST(CartSnapshots, KeysOfTheMenuAndTheToolbar)
{
    EXPECT_EQ(CartSnapshots::MenuKey(3), "revertsnapshot3");
    EXPECT_EQ(CartSnapshots::NumberOfKey("revertsnapshot12"), 12);
    // The prefix is matched with its case, and -1 stands for a key that names no snapshot.
    EXPECT_EQ(CartSnapshots::NumberOfKey("RevertSnapshot1"), -1);
    // A key that shares the prefix but goes on without a number also gives -1.
    EXPECT_EQ(CartSnapshots::NumberOfKey("revertsnapshotsep"), -1);
    using C = cFluvoEditCommands;
    struct Case {
        const char* key;
        C::enCommand command;
    };
    // The fixed keys match in any case, as "SAVEAS" and "info" show, but the numbered revert keys
    // do not: "RevertSnapshot0" gives fcNone. Separator keys give fcNone as well.
    for (const Case& c : {Case{"Save", C::fcSave}, Case{"SAVEAS", C::fcSaveAs}, Case{"info", C::fcInfo},
                          Case{"exportaudio", C::fcExportAudio}, Case{"ExportTransport", C::fcExportTransport},
                          Case{"createsnapshot", C::fcCreateSnapshot}, Case{"revertsnapshot0", C::fcRevertSnapshot},
                          Case{"RevertSnapshot0", C::fcNone}, Case{"deletesep", C::fcNone}, Case{"edit", C::fcEdit}})
        EXPECT_EQ(C::CommandOfKey(c.key), c.command) << c.key;
}

TEST(CartSnapshots, ExportNamesFromTitlesAreSafeForAFileName)
{
    struct Case {
        const char* cart;
        const char* title;
        const char* name;
    };
    // Here the angle brackets vanish while slash, colon, bar and question mark become spaces,
    // unlike in SafeName. "Sport: <Live>" therefore keeps two spaces, one from the colon and one
    // of its own. A missing cart or title drops the " - " too, and with neither the name is
    // "Export".
    for (const Case& c : {Case{"12", "News/Sport: <Live>", "12 - News Sport  Live"}, Case{"7", "", "7"},
                          Case{"", "A|B?", "A B "}, Case{"", "", "Export"}}) {
        IHardDiskItem item;
        item.SetItemTitle(c.title);
        EXPECT_EQ(cFluvoEditCommands::DefaultExportName(c.cart, item), c.name) << c.title;
    }
}

TEST(CartSnapshots, TheInformationMessageNamesWhatTheLabelsHold)
{
    EXPECT_EQ(cFluvoEditCommands::OriginalAudioInformation("", ""),
              "Original Audio Information:\n\nNo Information available");
    EXPECT_EQ(cFluvoEditCommands::OriginalAudioInformation("MP3 128kbps", "/in/Song.mp3"),
              "Original Audio Information:\n\nMP3 128kbps\n\n/in/Song.mp3\n\n");
}

TEST(CartSnapshots, AnExistingFolderIsFoundWhateverItsCaseAndEverySnapshotOfTheCartIsListed)
{
    bftest::TempDataRoot root;
    const QString audio = root.File("Audio/12.wav");
    // No folder exists yet, so the default spelling comes back. Once "Snapshots" has been made,
    // the same call must return that spelling instead.
    EXPECT_EQ(CartSnapshots::FolderOf(audio), root.File("Audio/SnapShots"));
    EXPECT_EQ(CartSnapshots::PathOf(audio, "before fade"), root.File("Audio/SnapShots/12.before fade.wav"));
    ASSERT_TRUE(QDir().mkpath(root.File("Audio/Snapshots")));
    EXPECT_EQ(CartSnapshots::FolderOf(audio), root.File("Audio/Snapshots"));
    // Written out of order to show that the list is sorted. "123.c.wav" starts with 12 but not
    // with "12.", "12.wav" has no name between cart and extension, and "12.noextension" has
    // nothing left once its last part is taken as the extension.
    for (const char* f : {"12.b.wav", "12.a.wav", "12.mp3 one.mp3", "123.c.wav", "12.wav", "12.x.WAV", "12.take.two.ogg",
                          "12.noextension"})
        ASSERT_TRUE(bftest::WriteFile(root.File(QString("Audio/Snapshots/") + f), "x"));
    QStringList names, files;
    for (const auto& s : CartSnapshots::List(audio)) {
        names << s.Name;
        files << s.FileName;
        EXPECT_EQ(s.Path, root.File("Audio/Snapshots/" + s.FileName));
    }
    // Snapshots of every format the cart's audio had (only the last extension is dropped); the
    // cart's own file and another cart's are not snapshots.
    EXPECT_EQ(names, QStringList({"a", "b", "mp3 one", "take.two", "x"}));
    EXPECT_EQ(files, QStringList({"12.a.wav", "12.b.wav", "12.mp3 one.mp3", "12.take.two.ogg", "12.x.WAV"}));
    // Without an audio file there is no folder to look in, and the result is an empty list.
    EXPECT_TRUE(CartSnapshots::List(QString()).isEmpty());
}

TEST_F(SnapshotTest, ASnapshotCopiesTheAudioWithTheCartsDetailsUnderTheSafeName)
{
    auto item = AddCart("12", "Morning Jingle", 1.0);
    // In mode 1 the command reports its success in a message; the mode 3 test further down expects
    // none.
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(Snapshot(QString("Before/Fade:1")));
    EXPECT_EQ(mOffered, "2024-03-05 14-07-09");
    const QString file = Folder("12") + "/12.Before Fade 1.wav";
    ASSERT_TRUE(QFileInfo::exists(file));
    // Compares the samples rather than whole files, since the details written into the snapshot
    // may change the other bytes.
    EXPECT_EQ(PcmOf(file), PcmOf(item->AudioFileName()));
    const auto read = CartDetailsFN::ReadDetails(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ItemTitle(), "Morning Jingle");
    // A cue time besides the title shows that the details as a whole travel with the audio.
    EXPECT_FLOAT_EQ(read->IntroEnd(1), 0.8f);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Your SnapShot was successfully saved as 'Before Fade 1'"});
    // Nothing is left under a passing name.
    EXPECT_EQ(QDir(Folder("12")).entryList(QDir::Files | QDir::Hidden), QStringList{"12.Before Fade 1.wav"});
}

TEST_F(SnapshotTest, ABlankNameIsRefusedAndACancelledNameMakesNothing)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // The colon and slash turn into spaces, which leaves four blanks, so the name is refused after
    // cleaning.
    EXPECT_FALSE(Snapshot(QString(" :/ ")));
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must enter a valid name for this SnapShot"});
    mRoot.Ui().Clear();
    EXPECT_FALSE(Snapshot(std::nullopt));
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
    // Passes when the folder is missing and also when it exists but is empty.
    EXPECT_FALSE(QFileInfo::exists(Folder("12")) && !QDir(Folder("12")).isEmpty());
}

TEST_F(SnapshotTest, ReplacingASnapshotOfTheSameNameAsksFirst)
{
    auto item = AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(Snapshot(QString("take")));
    const QByteArray first = PcmOf(Folder("12") + "/12.take.wav");
    // Gives the cart different audio, so that a replaced snapshot can be told from the one kept.
    ASSERT_TRUE(cetest::WriteTone(item->AudioFileName(), 0.5));
    // No has to come first: the snapshot must still hold the first audio when Yes is tried after
    // it.
    for (const int answer : {int(platform::vbNo), int(platform::vbYes)}) {
        mRoot.Ui().Clear();
        mRoot.Ui().QueueAnswer(answer);
        EXPECT_EQ(Snapshot(QString("take")), answer == platform::vbYes);
        ASSERT_FALSE(mRoot.Ui().Records().empty());
        EXPECT_EQ(mRoot.Ui().Records().front().text, "There is already a SnapShot called 'take'.\n\nDo you want to replace it?");
        // The second button, No, is the default, so confirming without reading keeps the existing
        // snapshot.
        EXPECT_EQ(mRoot.Ui().Records().front().style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
        EXPECT_EQ(PcmOf(Folder("12") + "/12.take.wav") == first, answer == platform::vbNo);
    }
}

TEST_F(SnapshotTest, AnEditorSnapshotHoldsWhatTheEditorHoldsAndShowsNoMessage)
{
    auto item = AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    ASSERT_EQ(mModel.AudioMode, 3);
    ASSERT_TRUE(Snapshot(QString("edited")));
    const QString file = Folder("12") + "/12.edited.wav";
    // Sizes are compared, not samples: the snapshot is written from what the editor holds and not
    // copied from the file.
    EXPECT_EQ(PcmOf(file).size(), PcmOf(item->AudioFileName()).size());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
}

TEST_F(SnapshotTest, PuttingASnapshotBackRestoresItsAudioAndDetails)
{
    auto item = AddCart("12", "Original", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(Snapshot(QString("first")));
    const QByteArray snapshot = PcmOf(Folder("12") + "/12.first.wav");
    // Both the audio length and the title are changed after the snapshot, so the checks below can
    // tell each of them being restored.
    ASSERT_TRUE(cetest::WriteTone(item->AudioFileName(), 2.0));
    item->SetItemTitle("Changed");
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("12", *item, 3, result));
    // Opened again so that the model holds the changed cart, as it would when a user reverts.
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(mCommands.RevertSnapshot("12.first.wav", "first"));
    EXPECT_EQ(mRoot.Ui().Records().front().text,
              "Are you sure you want to replace this Cart's Audio with the SnapShot 'first'?\n\n"
              "Warning: This will completely overwrite the current Audio and CANNOT be undone!");
    EXPECT_EQ(mRoot.Ui().Messages().last(), "Your SnapShot was successfully restored");
    EXPECT_EQ(PcmOf(item->AudioFileName()), snapshot);
    EXPECT_EQ(Stored("12")->ItemTitle(), "Original");
    // One second is the snapshot's length; the overwritten audio was two seconds long.
    EXPECT_NEAR(Stored("12")->Length(), 1.0, 0.01);
    // After the revert the same cart is open again, in the mode it had before.
    EXPECT_EQ(mModel.CurrentCart, "12");
    EXPECT_EQ(mModel.AudioMode, 1);
}

// The players let go of the cart whose audio is put back: none keeps the replaced audio cued
// or stopped with it.
TEST_F(SnapshotTest, PuttingASnapshotBackEmptiesThePlayersHoldingTheCart)
{
    AddCart("12", "Original", 1.0);
    AddCart("13", "Other", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(Snapshot(QString("first")));
    // Player 1 has the cart cued, player 2 has played and stopped it, and player 3 holds another
    // cart that must be left alone.
    Globals().gAudioSettings->SetNumberPlayers(3);
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(Globals().gAudioSettings);
    Globals().gPlayers = engine;
    // Runs on a failed ASSERT too, so the global does not keep the engine for later tests. It is
    // declared after the engine it refers to and so runs while that still exists.
    const auto done = qScopeGuard([&] {
        Globals().gPlayers.reset();
        engine->Close();
    });
    ASSERT_TRUE(engine->Player(1)->CueItem(Stored("12")));
    ASSERT_TRUE(engine->Player(2)->CueItem(Stored("12")));
    ASSERT_TRUE(engine->Player(2)->Play());
    engine->Player(2)->Stop();
    ASSERT_TRUE(engine->Player(3)->CueItem(Stored("13")));
    mRoot.Ui().QueueAnswer(platform::vbYes);
    ASSERT_TRUE(mCommands.RevertSnapshot("12.first.wav", "first"));
    EXPECT_EQ(engine->Player(1)->CurrentItem(), nullptr) << "cued";
    EXPECT_EQ(engine->Player(2)->CurrentItem(), nullptr) << "stopped with it";
    ASSERT_NE(engine->Player(3)->CurrentItem(), nullptr);
    EXPECT_EQ(engine->Player(3)->CurrentItem()->ItemReference().trimmed(), "13");
}

TEST_F(SnapshotTest, DecliningTheRevertChangesNothing)
{
    auto item = AddCart("12", "Original", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    ASSERT_TRUE(Snapshot(QString("first")));
    ASSERT_TRUE(cetest::WriteTone(item->AudioFileName(), 2.0));
    // Taken after the audio was rewritten, so it differs from the snapshot and an unwanted restore
    // would show.
    const QByteArray now = PcmOf(item->AudioFileName());
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_FALSE(mCommands.RevertSnapshot("12.first.wav", "first"));
    EXPECT_EQ(PcmOf(item->AudioFileName()), now);
    // A name that is not a plain file name of the folder is not looked for.
    mRoot.Ui().Clear();
    // Seen from the snapshot folder this path leads to the cart's own directory, so it is the
    // shape of the name that gets it turned down, before any question is asked.
    EXPECT_FALSE(mCommands.RevertSnapshot("../12.wav", "x"));
    EXPECT_TRUE(mRoot.Ui().Records().empty());
}

TEST_F(SnapshotTest, ASnapshotOfAnotherFormatGivesTheCartThatFormatsFileName)
{
    auto item = AddCart("12", "Original", 1.0);
    // Mode 3 loads the audio into the editor, which SaveFile then writes as MP3. The cart is
    // reopened in mode 1 before the revert.
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    // No snapshot command has run here to create the folder.
    QDir().mkpath(Folder("12"));
    ASSERT_TRUE(mModel.Editor().SaveFile(Folder("12") + "/12.as mp3.mp3"));
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(mCommands.RevertSnapshot("12.as mp3.mp3", "as mp3"));
    EXPECT_TRUE(Stored("12")->AudioFileName().endsWith("/12.mp3")) << Stored("12")->AudioFileName().toStdString();
    EXPECT_TRUE(QFileInfo::exists(item->AudioFileName()));
    EXPECT_EQ(Stored("12")->AudioFileType(), qint32(afcMP3));
    // Its format is an MP3's, without the tag of a PCM WAV.
    EXPECT_EQ(Stored("12")->AudioFormat().FormatType(), qint32(afcMP3));
    EXPECT_EQ(Stored("12")->AudioFormat().FormatTag(), 0) << Stored("12")->AudioFormat().FormatSettings().toStdString();
}

TEST_F(SnapshotTest, AFailedRevertKeepsTheCartsFileNameAndSaysSo)
{
    auto item = AddCart("12", "Original", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 3));
    QDir().mkpath(Folder("12"));
    ASSERT_TRUE(mModel.Editor().SaveFile(Folder("12") + "/12.other.mp3"));
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // A folder where the copy has to go: the copy cannot be made.
    const QString blocked = QFileInfo(item->AudioFileName()).path() + "/12.mp3";
    // A directory called 12.mp3 occupies the name the restored audio would get, which makes the
    // copy fail on every platform.
    ASSERT_TRUE(QDir().mkpath(blocked));
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_FALSE(mCommands.RevertSnapshot("12.other.mp3", "other"));
    const QStringList messages = mRoot.Ui().Messages();
    // The first message is the confirmation question, the second the failure.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith("The SnapShot 'other' could not be restored")) << messages[1].toStdString();
    // The new name must not stay behind in the open item or in the stored cart, or both would
    // point at audio that was not put there.
    EXPECT_EQ(mModel.CurrentItem->AudioFileName(), item->AudioFileName());
    EXPECT_EQ(Stored("12")->AudioFileName(), item->AudioFileName());
    EXPECT_EQ(mModel.CurrentCart, "12");
}
