// Saving from the cart editor window through its buttons: a cart's audio stays in the cart's
// own file, a plain file is saved as the kind chosen in the Save dialog, and undo and redo
// past the saved audio leave the window edited exactly when the audio is not what was saved.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <optional>

using cetest::CartEditorTest;

namespace {

class EditorSavingTest : public CartEditorTest {
protected:
    void SetUp() override
    {
        CartEditorTest::SetUp();
        User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    }
    // A cart of a tone open in the audio editor (null when it is not).
    frmFluvoEdit* OpenCart(const QString& cart, double seconds = 2.0)
    {
        AddCart(cart, "Jingle", seconds);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        if (w)
            w->show();
        EXPECT_TRUE(w && w->Model().AudioMode == 3);
        return w && w->Model().AudioMode == 3 ? w : nullptr;
    }
    // An editor window working on a plain file of a tone, opened by its Open button.
    frmFluvoEdit* OpenPlainFile(const QString& file)
    {
        AddCart("1", "Host");
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "1", 3);
        if (!w)
            return nullptr;
        w->show();
        cetest::OpenPlainFile(w, mRoot, file, 2.0);
        return w->Model().AudioMode == 3 && w->Model().CurrentItem->AudioFileName() == file ? w : nullptr;
    }
    static void Select(frmFluvoEdit* w, qint64 fromMs, qint64 toMs)
    {
        platform::IEditorPositions& p = w->Model().Editor().Positions();
        p.SetSelectionOn(true);
        p.SetSelection(p.MsToSamples(fromMs), p.MsToSamples(toMs));
        w->UpdateButtons();
    }
    static void Press(frmFluvoEdit* w, const char* key) { bftest::PressCommand(w->toolAudioEditor, key); }
    int FileChoosers()
    {
        int n = 0;
        for (const auto& r : mRoot.Ui().Records())
            n += r.kind == "ChooseFiles";
        return n;
    }
};

QByteArray headOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4) : QByteArray();
}

} // namespace

// A cart's editor offers no Save As: the command is not shown, and pressed anyway (as a key
// or a menu might) it asks for no file and marks nothing saved; Save keeps the cart's file.
TEST_F(EditorSavingTest, ACartsEditorOffersNoSaveAsAndTheCartKeepsItsOwnFile)
{
    frmFluvoEdit* w = OpenCart("100");
    ASSERT_NE(w, nullptr);
    const QString own = Stored("100")->AudioFileName();
    QWidget* saveAs = w->toolMain->widgetForAction(w->actSaveAs);
    EXPECT_FALSE(w->actSaveAs->isVisible());
    EXPECT_TRUE(!saveAs || !saveAs->isVisible());
    Select(w, 500, 1000);
    Press(w, "cut");
    ASSERT_TRUE(w->actSave->isEnabled());
    EXPECT_FALSE(w->actSaveAs->isEnabled()) << "not offered after an edit either";

    mRoot.Ui().Clear();
    mRoot.Ui().QueueFiles({mRoot.File("exported.wav")});
    w->actSaveAs->trigger();
    EXPECT_EQ(FileChoosers(), 0);
    EXPECT_FALSE(QFileInfo::exists(mRoot.File("exported.wav")));
    EXPECT_TRUE(w->actSave->isEnabled()) << "the edits are still to be saved";
    EXPECT_TRUE(w->Model().AudioEdited);
    EXPECT_EQ(w->Model().CurrentItem->AudioFileName(), own);

    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(Stored("100")->AudioFileName(), own);
    EXPECT_NEAR(Stored("100")->Length(), 1.5, 0.01);
    EXPECT_EQ(cetest::PcmOf(own).size(), qsizetype(66150) * 4);
}

// Save As of a plain file: "All Files" writes linear WAV whatever the typed extension; the
// compressed kinds take the stored format, or ask for one, and declining writes nothing and
// keeps the edits unsaved.
TEST_F(EditorSavingTest, SaveAsOfAPlainFileWritesTheKindChosenAndAsksForAFormatNotStored)
{
    QDir().mkpath(mRoot.File("plain"));
    frmFluvoEdit* w = OpenPlainFile(mRoot.File("plain/source.wav"));
    ASSERT_NE(w, nullptr);
    IAudioFormat storedMp3;
    storedMp3.SetFormatType(afcMP3);
    storedMp3.SetBitRate(96);
    struct Case {
        const char* file;
        const char* filter;
        QString stored;                // SAVEMP3 and SAVEOGG
        std::optional<qint32> bitRate; // the chooser's answer; none cancels it
        const char* asked;             // the one kind offered; none: not asked
        qint32 type;                   // 0: nothing written
    };
    const Case cases[] = {
        {"allfiles.mp3", "All Files (*.*)", "", std::nullopt, nullptr, afcWAV},
        {"declined.mp3", "MPEG 3 (*.mp3)", "", std::nullopt, "MP3", 0},
        {"declined.ogg", "Ogg Vorbis (*.ogg)", "", std::nullopt, "Ogg Vorbis", 0},
        {"chosen.mp3", "MPEG 3 (*.mp3)", "", 192, "MP3", afcMP3},
        {"stored.mp3", "MPEG 3 (*.mp3)", storedMp3.FormatSettings(), std::nullopt, nullptr, afcMP3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(User()->WriteAccessSetting("SAVEMP3", c.stored));
        ASSERT_TRUE(User()->WriteAccessSetting("SAVEOGG", c.stored));
        // An edit to save each time.
        Select(w, 100, 200);
        Press(w, "cut");
        ASSERT_TRUE(w->actSaveAs->isEnabled()) << c.file;
        QStringList offered;
        bftest::Answering<frmSelectAudioFormat> choose([&](frmSelectAudioFormat& f) {
            for (int i = 0; i < f.comboFormatType->count(); ++i)
                offered << f.comboFormatType->itemText(i);
            if (!c.bitRate)
                return bftest::Press(f.cmdCancel);
            f.comboBitRate->setCurrentIndex(f.comboBitRate->findData(*c.bitRate));
            bftest::Press(f.cmdOK);
        });
        const QString path = mRoot.File(QString("plain/") + c.file);
        const QString was = w->Model().CurrentItem->AudioFileName();
        mRoot.Ui().Clear();
        mRoot.Ui().QueueFiles({path});
        mRoot.Ui().QueueFilter(c.filter);
        cetest::PressMainTool(w, w->actSaveAs);
        EXPECT_EQ(choose.shown, c.asked ? 1 : 0) << c.file;
        if (c.asked) {
            EXPECT_EQ(offered, QStringList{c.asked}) << c.file << ": only the kind of the filter chosen";
        }
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << c.file << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_EQ(QFileInfo::exists(path), c.type != 0) << c.file;
        EXPECT_EQ(w->Model().DetailsEdited, c.type == 0) << c.file << ": saved exactly when written";
        if (c.type == 0) {
            EXPECT_EQ(w->Model().CurrentItem->AudioFileName(), was) << c.file;
            continue;
        }
        EXPECT_EQ(w->Model().CurrentItem->AudioFileName(), path) << c.file;
        IAudioFormat probed;
        double seconds = 0;
        ASSERT_TRUE(ProbeAudioFile(path, probed, seconds)) << c.file;
        EXPECT_EQ(probed.FormatType(), c.type) << c.file;
        if (c.type == afcWAV) {
            EXPECT_EQ(headOf(path), "RIFF") << c.file;
        }
    }
}

// Saving the selection of a plain file with nothing selected says so, before any file is
// asked for.
TEST_F(EditorSavingTest, SavingTheSelectionOfAPlainFileWithNothingSelectedSaysSo)
{
    frmFluvoEdit* w = OpenPlainFile(mRoot.File("plain.wav"));
    ASSERT_NE(w, nullptr);
    w->Model().Editor().Positions().SetSelectionOn(false);
    mRoot.Ui().Clear();
    mRoot.Ui().QueueFiles({mRoot.File("part.wav")});
    w->ProcessAudioButton("exportsectiontowav");
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a section of audio to export"});
    EXPECT_EQ(FileChoosers(), 0);
    EXPECT_FALSE(QFileInfo::exists(mRoot.File("part.wav")));
}

// Undo and redo around the saved audio: away from it the cart is edited (Save offered, the
// close asks), back at it nothing is to be saved; a change of the details stays edited.
TEST_F(EditorSavingTest, UndoPastTheSavedAudioMakesTheCartEditedAgainAndRedoBackMakesItSaved)
{
    frmFluvoEdit* w = OpenCart("100");
    ASSERT_NE(w, nullptr);
    const QString own = Stored("100")->AudioFileName();
    Select(w, 0, 500);
    Press(w, "cut");
    Select(w, 0, 500);
    Press(w, "cut");
    cetest::PressMainTool(w, w->actSave);
    ASSERT_FALSE(w->actSave->isEnabled());
    const QByteArray saved = cetest::PcmOf(own);
    ASSERT_EQ(saved.size(), qsizetype(44100) * 4);

    struct Step {
        const char* key;
        bool edited; // the audio differs from the saved audio afterwards
    };
    for (const Step& s : {Step{"undo", true}, Step{"undo", true}, Step{"redo", true}, Step{"redo", false}}) {
        Press(w, s.key);
        EXPECT_EQ(w->actSave->isEnabled(), s.edited) << s.key;
        EXPECT_EQ(w->Model().AudioEdited, s.edited) << s.key;
        EXPECT_EQ(w->Model().DetailsEdited, s.edited) << s.key;
    }
    // Back at the saved audio the close asks nothing.
    mRoot.Ui().Clear();
    Press(w, "undo");
    ASSERT_TRUE(w->actSave->isEnabled());
    Press(w, "redo");
    ASSERT_FALSE(w->actSave->isEnabled());

    // A changed title stays to be saved, whichever way the audio goes.
    w->txtDescription[1]->setFocus();
    QTest::keyClicks(w->txtDescription[1], " Two");
    Press(w, "undo");
    Press(w, "redo");
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_FALSE(w->Model().AudioEdited);
    EXPECT_TRUE(w->Model().DetailsEdited);

    // Undone again and closed: the question comes, and Cancel keeps the window and its audio.
    Press(w, "undo");
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    w->close();
    ASSERT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to Cart 100?"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_NEAR(w->Model().AudioLength(), 1.5, 0.01);
    EXPECT_TRUE(cetest::PcmOf(own) == saved) << "nothing written without a Yes";

    // A change after undoing past the saved audio leaves it out of reach: edited for good.
    Press(w, "undo");
    Select(w, 0, 100);
    Press(w, "cut");
    while (w->Model().Editor().CanUndo())
        Press(w, "undo");
    EXPECT_TRUE(w->Model().AudioEdited);
    EXPECT_TRUE(w->actSave->isEnabled());
}

// With the descriptions turned off, a cart without any title line cannot be saved until one
// is filled: the refusal brings the lines back and puts the focus on the title, where the
// user types it, and the next Save stores the cart.
TEST_F(EditorSavingTest, AnUntitledCartRefusedWhileTheDescriptionsAreHiddenShowsThemWithTheFocusOnTheTitle)
{
    frmFluvoEdit* w = OpenCart("62");
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    w->txtDescription[1]->setText("");
    QTest::mouseClick(w->toolMain->widgetForAction(w->actDescriptions), Qt::LeftButton);
    ASSERT_FALSE(w->actDescriptions->isChecked());
    ASSERT_FALSE(w->txtDescription[1]->isVisible());
    Select(w, 100, 600);
    Press(w, "delete");
    ASSERT_TRUE(w->actSave->isEnabled());
    mRoot.Ui().Clear();
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must fill at least one Title/Artist or Description line"});
    EXPECT_TRUE(w->actDescriptions->isChecked());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(w->txtDescription[i]->isVisible()) << i;
    EXPECT_EQ(w->tbsDetails->currentIndex(), 0);
    ASSERT_EQ(QApplication::focusWidget(), w->txtDescription[1]);
    QTest::keyClicks(QApplication::focusWidget(), "Found Again");
    mRoot.Ui().Clear();
    cetest::PressMainTool(w, w->actSave);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(Stored("62")->ItemTitle(), "Found Again");
}
