// Handing a cart's audio to a full audio editor and taking the file back.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/cFluvoEditCommands.h"
#include "breakfill/cart_editor/cFluvoEditModel.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using cetest::CartEditorTest;

namespace {

class FullEditorTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below already use its folder and the global
        // settings.
        CartEditorTest::SetUp();
        // Working files of the model stay inside the folder of this test.
        mModel.SetTempLocationOverride(mRoot.File("EditorTemp/A"));
        ASSERT_TRUE(bftest::WriteFile(mRoot.File("bin/fulleditor"), "#!/bin/sh\n"));
        Globals().gAudioSettings->SetFullEditorPath(mRoot.File("bin/fulleditor"));
        // Nothing is really started, so the script written above only serves as a path that
        // exists. The last two arguments play no part in these tests.
        mCommands.RunAndWait = [this](const QString& program, const QString& file, bool, qint32) {
            mRan << program;
            mFile = file;
            if (mEdit)
                mEdit(file);
            // Reports a successful run, so the command goes on to read the file back.
            return true;
        };
    }
    cFluvoEditModel mModel;
    // Holds on to mModel, which therefore has to be declared before it: members are built in this
    // order and destroyed in reverse.
    cFluvoEditCommands mCommands{mModel};
    std::function<void(const QString&)> mEdit;
    QStringList mRan;
    QString mFile;
};

} // namespace

TEST_F(FullEditorTest, ANewCartLeftWithoutAudioIsRemovedAgain)
{
    // An empty cart as the editor shows it: a number, nothing stored yet.
    ASSERT_TRUE(mModel.ClearDetails(cFluvoEditModel::cfNoSaveQuestion));
    mModel.CurrentCart = "50";
    mModel.CurrentItem->SetContentType(2);
    // Makes sure the cart is not in the store yet; otherwise the removal checked below would prove
    // nothing.
    ASSERT_FALSE(Audio().CartExists("50"));
    EXPECT_TRUE(mCommands.EditWithFullEditor()) << mRoot.Ui().Messages().join("|").toStdString();
    ASSERT_EQ(mRan.size(), 1);
    EXPECT_EQ(mFile, Audio().CartAudioFileName("50", afcWAV)) << "the editor had a file to open";
    // The cart and its file existed only so that the editor had something to open. mEdit is unset,
    // nothing was recorded, and both are gone again.
    EXPECT_FALSE(Audio().CartExists("50"));
    EXPECT_FALSE(QFileInfo::exists(mFile));
}

TEST_F(FullEditorTest, ACartTitledNewAudioIsNeverDeletedForItsTitle)
{
    auto item = AddCart("12", "New Audio", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // Four bytes of text cannot even hold a WAV header, so the file exists but carries no audio.
    mEdit = [](const QString& file) { bftest::WriteFile(file, "tiny"); };
    EXPECT_TRUE(mCommands.EditWithFullEditor());
    // The file the editor left holds no audio and goes; the cart stays.
    EXPECT_FALSE(QFileInfo::exists(item->AudioFileName()));
    ASSERT_TRUE(Audio().CartExists("12"));
    EXPECT_EQ(Stored("12")->ItemTitle(), "New Audio");
    EXPECT_EQ(mModel.CurrentCart, "12");
    // What the store says of the cart is what it holds now: no audio.
    const auto stored = Stored("12");
    // Anything up to 0 counts as no audio, so the check does not insist on exactly 0.
    EXPECT_LE(stored->Length(), 0.0f);
    EXPECT_LE(stored->EndPoint(1), 0.0f);
    EXPECT_LE(stored->Extro(1), 0.0f);
    // The open model has to agree with the store, or a later save could bring the old length back.
    EXPECT_LE(mModel.CurrentItem->Length(), 0.0f);
}

TEST_F(FullEditorTest, TheEditedFileBringsItsLengthAndDetailsBackUnderTheRules)
{
    auto item = AddCart("12", "Before", 1.0);
    item->SetHookStart(1, 0.3f);
    item->SetHookEnd(1, 0.4f);
    // All three points lie inside the 1.0 second of the original audio, so they are valid before
    // the editor runs.
    item->SetExtro(1, 0.9f);
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("12", *item, 3, result));
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    struct Case {
        float extro;
        float kept;
    };
    // The file holds 1.5 s: an extro 0.001 s or more past its end point is not taken over.
    for (const Case& c : {Case{1.2f, 1.2f}, Case{1.5f, 1.5f}, Case{1.502f, 0.9f}}) {
        mEdit = [&](const QString& file) {
            // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
            ASSERT_TRUE(cetest::WriteTone(file, 1.5));
            IHardDiskItem carried;
            carried.SetItemTitle("After");
            carried.SetItemArtist(1, "");
            carried.SetEndPoint(1, 1.5f);
            // 0 stands for not set in the details the file carries, so it must not replace the
            // cart's own intro end.
            carried.SetIntroEnd(1, 0);
            carried.SetHookEnd(1, 0.9f);
            // Against the end point of 1.5, the values 1.2 and 1.5 are accepted. 1.502 lies 0.002
            // past it and is refused, so the cart keeps 0.9.
            carried.SetExtro(1, c.extro);
            ASSERT_TRUE(CartDetailsFN::WriteDetails(carried, file));
        };
        // The round before stored its own extro. Without this reset the refused 1.502 would leave
        // 1.5 in place instead of the 0.9 expected.
        auto reset = Stored("12");
        reset->SetExtro(1, 0.9f);
        ASSERT_TRUE(Audio().SaveItem("12", *reset, 3, result));
        // Opened again so that the model works from the extro just stored and not from the last
        // round.
        ASSERT_TRUE(mModel.OpenHDItem("12", 1));
        EXPECT_TRUE(mCommands.EditWithFullEditor());
        const auto stored = Stored("12");
        EXPECT_NEAR(stored->Length(), 1.5, 0.01) << c.extro;
        EXPECT_EQ(stored->ItemTitle(), "After") << c.extro;
        EXPECT_FLOAT_EQ(stored->IntroEnd(1), 0.8f) << "a 0 in the file keeps the cart's";
        EXPECT_FLOAT_EQ(stored->HookEnd(1), 0.9f) << c.extro;
        EXPECT_NEAR(stored->Extro(1), c.kept, 0.001) << c.extro;
    }
}

TEST_F(FullEditorTest, AudioBroughtBackIsScannedIntoItsPeakFileAndNoAudioIsNot)
{
    auto item = AddCart("12", "Before", 1.0);
    QStringList scanned;
    // Collects the files instead of scanning them, which shows both whether a scan was asked for
    // and for which file.
    mCommands.RescanPeakFile = [&](const QString& file) { scanned << file; };
    struct Case {
        const char* name;
        std::function<void(const QString&)> edit;
        bool scans;
    };
    for (const Case& c : {Case{"audio with details", [](const QString& file) {
                                   ASSERT_TRUE(cetest::WriteTone(file, 1.5));
                                   IHardDiskItem carried;
                                   carried.SetItemTitle("After");
                                   carried.SetEndPoint(1, 1.5f);
                                   ASSERT_TRUE(CartDetailsFN::WriteDetails(carried, file));
                               }, true},
                          Case{"no audio", [](const QString& file) { bftest::WriteFile(file, "tiny"); }, false}}) {
        scanned.clear();
        // The round before changed this file, so each case starts again from one second of real
        // audio.
        ASSERT_TRUE(cetest::WriteTone(item->AudioFileName(), 1.0));
        ASSERT_TRUE(mModel.OpenHDItem("12", 1));
        mEdit = c.edit;
        EXPECT_TRUE(mCommands.EditWithFullEditor()) << c.name;
        EXPECT_EQ(scanned, c.scans ? QStringList{item->AudioFileName()} : QStringList()) << c.name;
    }
}

TEST_F(FullEditorTest, EditedAudioIsSavedFirstOrTheEditorIsNotStarted)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // Marks the audio as changed without touching it, which is enough to bring up the question.
    mModel.SetAudioEdited();
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_FALSE(mCommands.EditWithFullEditor());
    // Answering No ends the command before the editor is started, not after.
    EXPECT_TRUE(mRan.isEmpty());
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Before the audio can be edited with another editor it must be saved\n\n"
                                                 "Do you want to save the audio and the Cart's details now?"});
}

TEST_F(FullEditorTest, AnEditorFoundOnThisComputerIsOfferedWhenNoneIsSet)
{
    AddCart("12", "Jingle", 1.0);
    ASSERT_TRUE(mModel.OpenHDItem("12", 1));
    // PATH belongs to the whole process, so it is kept here and put back further down.
    const QByteArray path = qgetenv("PATH");
    const QString found = mRoot.File("found/audacity");
    ASSERT_TRUE(bftest::WriteFile(found, "#!/bin/sh\n"));
    // The search is for a program, so the file is given execute permission as well.
    QFile::setPermissions(found, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    // PATH holds nothing but this folder, so an editor really installed on the machine cannot be
    // found instead.
    qputenv("PATH", QFile::encodeName(mRoot.File("found")));
    // Takes away the editor that SetUp entered; the offer is made only when none is set.
    Globals().gAudioSettings->SetFullEditorPath(QString());
    mRoot.Ui().QueueAnswer(platform::vbNo);
    EXPECT_FALSE(mCommands.EditWithFullEditor());
    EXPECT_TRUE(mRan.isEmpty());
    // Drops the messages of the refused round, so the first message checked below belongs to the
    // second call.
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(mCommands.EditWithFullEditor());
    // Only EXPECT checks stand between the change and this line, so a failed check does not skip
    // it.
    qputenv("PATH", path);
    EXPECT_EQ(mRoot.Ui().Messages().value(0), "You have not specified an Audio Editor, however the following editor has "
                                               "been found on this computer:\n\n" + found + "\n\nDo you want to use it?");
    EXPECT_EQ(mRan, QStringList{found});
    // Accepting the offer also stores the path, so the question need not come up next time.
    EXPECT_EQ(Globals().gAudioSettings->FullEditorPath(), found);
}
