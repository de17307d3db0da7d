// Pictures of the cart editor window on a cart with pictures, drawn offscreen into a temporary
// folder; tests/screenshot-cart-editor.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/CaptionCheck.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using cetest::CartEditorTest;

namespace {

// Draws a 320 by 240 picture with its label in white at the centre, so that the pictures of a cart
// can be told apart in the shots. Returns false if the file cannot be written.
bool writePicture(const QString& path, const QColor& colour, const QString& text)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(40);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    // Drawing has to be finished before the image is saved, so the painter is ended here and not
    // left to its destructor, which would run after the save.
    p.end();
    return image.save(path, "JPG");
}

} // namespace

TEST_F(CartEditorTest, PicturesOfTheCartEditor)
{
    QTemporaryDir fallback;
    // The fallback folder is deleted together with its QTemporaryDir, so that object has to live
    // until the last shot is saved.
    const QString folder = cetest::ShotFolder(fallback.path());
    auto item = AddCart("107", "Summer Sale", 2.0);
    item->SetItemArtist(1, "Harbour Furniture");
    item->SetItemDescription(1, "30 second spot, all week");
    item->SetContentType(0);
    item->SetMusicTitle("Summer Breeze");
    item->SetPerformer("The Harbour Band");
    item->SetISRC("GB-HRB-24-00107");
    item->SetCopyrightCode("C");
    qint32 result = 0;
    // The editor is opened below by cart number alone, so the details set on the item must be in
    // the store first.
    ASSERT_TRUE(Audio().SaveItem("107", *item, 3, result));
    // Pictures are numbered from 1. Two of them are needed for the "1 of 2" caption checked below.
    for (int i = 1; i <= 2; ++i) {
        const QString pic = mRoot.File(QString("shot%1.jpg").arg(i));
        ASSERT_TRUE(writePicture(pic, i == 1 ? QColor(30, 90, 160) : QColor(160, 60, 30), QString("Picture %1").arg(i)));
        ASSERT_TRUE(Audio().SetCartPicture("107", i, pic));
    }
    Audio().AudiowallSettings().SetISRCSearchURL("https://isrc.test/?t=<MUSICTITLE>");
    Audio().AudiowallSettings().SetImageSearchURL("https://images.test/?q=<ITEMTITLE>");
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "107");
    ASSERT_NE(w, nullptr);
    // The layout constants are in twips, 1440 to the inch, and the widget is sized in pixels.
    w->resize(Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth), Twips::ToPixelsY(frmFluvoEditLayout::kInnerHeight));
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "1 of 2");
    EXPECT_FALSE(w->imgPicture->pixmap().isNull());
    cetest::SaveShot(*w, folder, "frmFluvoEdit-general.png");
    // The audio in the editor with a selection, then with an operation's progress panel.
    auto& positions = w->Model().Editor().Positions();
    // Selections are set in samples, so the times are converted first: from 0.5 to 1.2 seconds of
    // the 2 second cart.
    positions.SetSelection(positions.MsToSamples(500), positions.MsToSamples(1200));
    // The selection was made on the model directly, so the window is told to bring its buttons up
    // to date before the shot.
    w->UpdateButtons();
    cetest::SaveShot(*w, folder, "frmFluvoEdit-selection.png");
    w->DisplayProgressBar("Reversing...");
    cetest::SaveShot(*w, folder, "frmFluvoEdit-progress.png");
    w->HideProgressBar();
    // Two sets of tabs are nested here: page 1 of tbsDetails is the "other" page, and tbsOther
    // switches between the sub-pages inside it.
    w->tbsDetails->setCurrentIndex(1);
    cetest::SaveShot(*w, folder, "frmFluvoEdit-other.png");
    w->tbsOther->setCurrentIndex(1);
    cetest::SaveShot(*w, folder, "frmFluvoEdit-other-timing.png");
    w->tbsOther->setCurrentIndex(2);
    cetest::SaveShot(*w, folder, "frmFluvoEdit-other-loop.png");
    // Back to the first tab on both levels, so that the "other" shots in the loop below show the
    // first sub-page and not the loop one.
    w->tbsOther->setCurrentIndex(0);
    w->tbsDetails->setCurrentIndex(0);
    // Both pages with the descriptions hidden, then with the timing buttons hidden.
    const struct {
        bool Descriptions;
        bool Timings;
        const char* Name;
    } modes[] = {{false, true, "nodescriptions"}, {true, false, "notimings"}};
    // Each mode hides one thing and shows the other, so the two settings are never off together.
    // With two pages each this gives four files, such as frmFluvoEdit-nodescriptions-general.png.
    for (const auto& m : modes) {
        w->SetDisplayDescriptions(m.Descriptions);
        w->SetDisplayTimings(m.Timings);
        for (int page = 0; page < 2; ++page) {
            w->tbsDetails->setCurrentIndex(page);
            cetest::SaveShot(*w, folder, QString("frmFluvoEdit-%1-%2.png").arg(m.Name, page == 0 ? "general" : "other"));
        }
    }
    w->SetDisplayDescriptions(true);
    w->SetDisplayTimings(true);
    w->tbsDetails->setCurrentIndex(0);
    AudioEditor_FN::EditHDItem(nullptr, "107");
    AddCart("108", "No Pictures Here", 1.0);
    frmFluvoEdit* second = AudioEditor_FN::EditHDItem(nullptr, "108");
    ASSERT_NE(second, nullptr);
    second->resize(w->size());
    // With no pictures on the cart the caption is a text of its own and not "0 of 0".
    EXPECT_EQ(second->lblPictureReferenceDesc->text(), "No Pictures");
    cetest::SaveShot(*second, folder, "frmFluvoEdit-nopictures.png");
    // A plain audio file: no cart controls.
    frmFluvoEdit standalone;
    standalone.Load();
    standalone.SetStandaloneMode(true);
    standalone.resize(w->size());
    for (int page = 0; page < 2; ++page) {
        standalone.tbsDetails->setCurrentIndex(page);
        cetest::SaveShot(standalone, folder, QString("frmFluvoEdit-standalone-%1.png").arg(page == 0 ? "general" : "other"));
    }
}
