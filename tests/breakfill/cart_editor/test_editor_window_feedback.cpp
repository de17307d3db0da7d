// What the cart editor window shows while it writes audio, and its pictures through their
// buttons: stepping through them and a picture file that cannot be shown.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using cetest::CartEditorTest;

namespace {

struct WindowFeedbackTest : CartEditorTest {
    // Cart 8 with one picture per colour, stored by the playout audio object.
    void cartWithPictures(std::initializer_list<QColor> colours)
    {
        AddCart("8", "Pictured", 1.0);
        int n = 0;
        for (const QColor& c : colours) {
            const QString source = mRoot.File(QString("source%1.bmp").arg(++n));
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(c);
            ASSERT_TRUE(image.save(source, "BMP"));
            ASSERT_TRUE(Audio().SetCartPicture("8", n, source));
        }
    }
};

} // namespace

TEST_F(WindowFeedbackTest, TheButtonsStepThroughThePicturesAndStopAtEitherEnd)
{
    cartWithPictures({Qt::red, Qt::green, Qt::blue});
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "1 of 3");
    EXPECT_FALSE(w->cmdPreviousPicture->isEnabled());
    EXPECT_FALSE(w->cmdMovePicUp->isEnabled());
    EXPECT_TRUE(w->cmdNextPicture->isEnabled());
    w->cmdNextPicture->click();
    w->cmdNextPicture->click();
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "3 of 3");
    EXPECT_FALSE(w->cmdNextPicture->isEnabled());
    EXPECT_FALSE(w->cmdMovePicDown->isEnabled());
    EXPECT_TRUE(w->cmdPreviousPicture->isEnabled());
    EXPECT_FALSE(w->imgPicture->pixmap().isNull());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
}

// Deleting or moving a picture renames the others' files, which keep their size and time:
// the area shows what each file holds now, not what the name held before.
TEST_F(WindowFeedbackTest, AfterADeleteOrAMoveThePictureAreaShowsWhatTheFileNowHolds)
{
    const auto shownColour = [](frmFluvoEdit* w) {
        const QImage image = w->imgPicture->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    struct Case {
        const char* name;
        bool remove;  // delete the first picture, else move it down
        QColor shown; // the picture shown afterwards
        const char* caption;
    };
    for (const Case& c : {Case{"delete", true, Qt::green, "1 of 1"}, Case{"move down", false, Qt::red, "2 of 2"}}) {
        cartWithPictures({Qt::red, Qt::green});
        // One size and one time for both files, as pictures copied in together have.
        const QDateTime when = QDateTime::currentDateTime().addSecs(-60);
        for (int n : {1, 2}) {
            QFile f(Audio().CartPictureFile("8", n, false));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << c.name;
            ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime)) << c.name;
        }
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
        ASSERT_NE(w, nullptr);
        // Both pictures seen once.
        EXPECT_EQ(shownColour(w), QColor(Qt::red)) << c.name;
        w->cmdNextPicture->click();
        EXPECT_EQ(shownColour(w), QColor(Qt::green)) << c.name;
        w->cmdPreviousPicture->click();
        if (c.remove) {
            mRoot.Ui().QueueAnswer(platform::vbYes);
            w->cmdClearPic->click();
        } else {
            w->cmdMovePicDown->click();
        }
        EXPECT_EQ(w->lblPictureReferenceDesc->text(), c.caption) << c.name;
        EXPECT_EQ(shownColour(w), c.shown) << c.name;
        AudioEditor_FN::CloseAudioEditors();
        ASSERT_TRUE(Audio().DeleteItem("8"));
    }
}

// After a delete the window goes on to the picture after the deleted one's number, the
// last one when the last was deleted.
TEST_F(WindowFeedbackTest, DeletingAPictureGoesOnToThePictureAfterItsNumber)
{
    const auto shownColour = [](frmFluvoEdit* w) {
        const QImage image = w->imgPicture->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    };
    cartWithPictures({Qt::red, Qt::green, Qt::blue, Qt::yellow});
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
    ASSERT_NE(w, nullptr);
    w->cmdNextPicture->click();
    ASSERT_EQ(w->lblPictureReferenceDesc->text(), "2 of 4");
    struct Step {
        const char* caption; // after the delete
        QColor shown;
    };
    // Picture 2 goes: the former 3 and 4 are now 2 and 3, and the window shows 3 (the former 4).
    // Then the last goes, and then, from the first, every one left.
    for (const Step& s : {Step{"3 of 3", Qt::yellow}, Step{"2 of 2", Qt::blue}}) {
        mRoot.Ui().QueueAnswer(platform::vbYes);
        w->cmdClearPic->click();
        EXPECT_EQ(w->lblPictureReferenceDesc->text(), s.caption);
        EXPECT_EQ(shownColour(w), s.shown) << s.caption;
    }
    EXPECT_EQ(Audio().CartPictureCount("8"), 2);
    w->cmdPreviousPicture->click();
    ASSERT_EQ(w->lblPictureReferenceDesc->text(), "1 of 2");
    mRoot.Ui().QueueAnswer(platform::vbYes);
    w->cmdClearPic->click();
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "1 of 1");
    EXPECT_EQ(shownColour(w), QColor(Qt::blue));
    mRoot.Ui().QueueAnswer(platform::vbYes);
    w->cmdClearPic->click();
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "No Pictures");
    EXPECT_FALSE(w->cmdClearPic->isEnabled());
    EXPECT_TRUE(w->cmdImportPicture->isEnabled());
}

TEST_F(WindowFeedbackTest, APictureThatCannotBeShownIsReportedAndTheWindowGoesOn)
{
    cartWithPictures({Qt::red, Qt::green});
    // The second picture's file is damaged after it was stored.
    const QString broken = Audio().CartPictureFile("8", 2, false);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a picture at all");
    }
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << "the first picture shows";
    w->cmdNextPicture->click();
    ASSERT_EQ(mRoot.Ui().Messages().size(), 1);
    EXPECT_TRUE(mRoot.Ui().Messages().first().startsWith("There was a problem displaying the picture"))
        << mRoot.Ui().Messages().first().toStdString();
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "2 of 2");
    EXPECT_TRUE(w->cmdPreviousPicture->isEnabled());
    w->cmdPreviousPicture->click();
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "1 of 2");
    EXPECT_FALSE(w->imgPicture->pixmap().isNull());
}

TEST_F(WindowFeedbackTest, WritingAudioShowsTheProgressPanelUntilTheFileIsWritten)
{
    AddCart("9", "Edited", 1.0);
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "9");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    // What the panel shows each time the window is told of the writing.
    QStringList seen;
    auto shown = w->Model().OnProgress;
    ASSERT_TRUE(shown);
    w->Model().OnProgress = [&](const QString& caption) {
        shown(caption);
        seen << (w->pnlProgress->isVisible() ? "shown " + w->lblProgressDesc->text().trimmed() : QString("hidden"));
    };
    w->Model().SetAudioEdited();
    w->UpdateButtons();
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(seen, (QStringList{"shown Saving Cart...", "hidden"}));
    EXPECT_EQ(w->Model().AudioWrites(), 1);

    // A plain file saved as another shows the panel too.
    ASSERT_NO_FATAL_FAILURE(cetest::OpenPlainFile(w, mRoot, mRoot.File("plain.wav"), 1.0));
    seen.clear();
    User()->Preferences().SaveSetting("EditorLastSaveFilter", "6");
    mRoot.Ui().QueueFiles({mRoot.File("copy.wav")});
    cetest::PressMainTool(w, w->actSaveAs);
    EXPECT_EQ(seen, (QStringList{"shown Saving...", "hidden"}));
    EXPECT_TRUE(QFile::exists(mRoot.File("copy.wav")));
}
