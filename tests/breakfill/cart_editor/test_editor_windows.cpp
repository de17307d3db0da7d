// The cart editor windows through their widgets, over a fixture audiowall.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "services/ChildWindows.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/audio/AudioEngine.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QToolBar>
#include <memory>
#include <vector>

using cetest::CartEditorTest;

namespace {

// Delete empties the box before the typing, so an empty text leaves it empty. The tests rely on
// this when they clear a title line or the loop count.
void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

const QString kTooManyEditors = "You must close some Editors before you can edit another item";

} // namespace

// Follows one cart through edit, save, close and reopening. The window and the stored cart are
// both checked, since the window title follows the typing before anything is saved.
TEST_F(CartEditorTest, ACartIsEditedSavedAndReopenedInItsWindow)
{
    AddCart("12", "Morning Jingle", 1.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Cart 12 - Morning Jingle");
    EXPECT_EQ(w->pnlCartNumber->text(), " Cart No: 12");
    // The state is read from the toolbar's own button, the thing a user would press. It is off
    // until something is edited and off again after the save.
    EXPECT_FALSE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
    type(w->txtDescription[1], "Evening Jingle");
    type(w->txtDescription[2], "The Singers");
    // The ISRC box is on the second page, which has to be in front before the box can take the
    // focus and the keys.
    w->tbsDetails->setCurrentIndex(1);
    type(w->txtISRC, "GB-ABC-24-00001");
    EXPECT_EQ(w->windowTitle(), "Cart 12 - Evening Jingle");
    cetest::PressMainTool(w, w->actSave);
    auto stored = Stored("12");
    EXPECT_EQ(stored->ItemTitle(), "Evening Jingle");
    EXPECT_EQ(stored->ItemArtist(1), "The Singers");
    EXPECT_EQ(stored->ISRC(), "GB-ABC-24-00001");
    EXPECT_FALSE(w->toolMain->widgetForAction(w->actSave)->isEnabled());

    cetest::PressMainTool(w, w->actClose);
    EXPECT_FALSE(w->isVisible());
    // Slots are numbered from 1. Closing frees the slot but keeps the window, which is why the
    // next opening gives the same pointer back.
    EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse);
    frmFluvoEdit* again = AudioEditor_FN::EditHDItem(nullptr, "12");
    ASSERT_EQ(again, w);
    EXPECT_EQ(w->txtDescription[1]->text(), "Evening Jingle");
    EXPECT_EQ(w->txtISRC->text(), "GB-ABC-24-00001");
}

TEST_F(CartEditorTest, AFourthEditorIsRefusedAndLeadingZerosFindTheOpenWindow)
{
    std::vector<frmFluvoEdit*> windows;
    for (const char* cart : {"1", "2", "3", "4"})
        AddCart(cart, QString("Cart ") + cart);
    for (const char* cart : {"1", "2", "3"})
        windows.push_back(AudioEditor_FN::EditHDItem(nullptr, cart));
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_NE(windows[1], windows[2]);
    mRoot.Ui().Clear();
    EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, "4"), nullptr);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{kTooManyEditors});
    // The refusal must not have disturbed the others: slots 1 to 3 still hold carts 1 to 3.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(AudioEditor_FN::Slot(i).CartReference, QString::number(i));
    mRoot.Ui().Clear();
    windows[1]->showMinimized();
    // "0002" is the same cart as "2", so its open window is found although all three editors are
    // taken. The window was minimised first, to show that asking for an open cart also brings its
    // window back.
    EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, "0002"), windows[1]);
    EXPECT_FALSE(windows[1]->isMinimized());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
}

// The open editors move up when one closes. Carts 1, 2 and 3 in slots 1, 2 and 3 become carts 2
// and 3 in slots 1 and 2, and slot 3 is free but keeps the closed window. The temporary folder
// moves together with its window; if it stayed with the slot, the slots would name folders that
// their open windows are not using.
TEST_F(CartEditorTest, ClosingTheFirstEditorMovesItsWindowAndFolderBehindTheOthers)
{
    for (const char* cart : {"1", "2", "3", "4"})
        AddCart(cart, QString("Cart ") + cart);
    frmFluvoEdit* first = AudioEditor_FN::EditHDItem(nullptr, "1");
    AudioEditor_FN::EditHDItem(nullptr, "2");
    AudioEditor_FN::EditHDItem(nullptr, "3");
    const QString folderA = AudioEditor_FN::Slot(1).TempFolder;
    EXPECT_TRUE(folderA.endsWith("-FVEA"));
    first->close();
    EXPECT_EQ(AudioEditor_FN::Slot(1).CartReference, "2");
    EXPECT_EQ(AudioEditor_FN::Slot(2).CartReference, "3");
    EXPECT_FALSE(AudioEditor_FN::Slot(3).InUse);
    EXPECT_EQ(AudioEditor_FN::Slot(3).Editor, first);
    EXPECT_EQ(AudioEditor_FN::Slot(3).TempFolder, folderA);
    // Slot 3 is the free one, so cart 4 gets the window that first showed cart 1, still with the
    // folder it had then.
    EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, "4"), first);
    EXPECT_EQ(first->Model().TempLocationOverride, folderA);
}

TEST_F(CartEditorTest, CorruptAndMissingFilesEachSayWhy)
{
    AddCart("1", "Good");
    auto bad = AddCart("2", "Broken");
    // 4000 bytes of "x" have no wave header, so the file exists but cannot be read as audio. The
    // path used further down belongs to no file at all and gets a different message.
    ASSERT_TRUE(bftest::WriteFile(bad->AudioFileName(), QByteArray(4000, 'x')));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "1");
    ASSERT_NE(w, nullptr);
    mRoot.Ui().Clear();
    // Into the editor (the preview opens such a cart's details).
    AudioEditor_FN::EditHDItem(nullptr, "2", 3);
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"The audio file could not be opened because it is corrupt or in an unsupported format"});
    // A refused cart leaves the window that is already open with its own cart.
    EXPECT_EQ(w->txtDescription[1]->text(), "Good");

    w->SetStandaloneMode(true);
    const QString missing = mRoot.File("gone.wav");
    mRoot.Ui().Clear();
    // The queued path answers the file chooser that the Open tool brings up.
    mRoot.Ui().QueueFiles({missing});
    cetest::PressMainTool(w, w->actOpen);
    EXPECT_EQ(mRoot.Ui().Messages(),
              QStringList{"The file '" + missing + "' either cannot be found or is not a valid audio file"});
}

// A cart the editor turns away takes no editor with it: three refusals leave every editor free,
// and the same cart asked for again (in the preview, which takes damaged audio) shows its
// details rather than a window that never showed it.
TEST_F(CartEditorTest, RefusedCartsLeaveNoEditorTakenAndOpenAfreshInThePreview)
{
    const QString corrupt = "The audio file could not be opened because it is corrupt or in an unsupported format";
    // EditHDItem is called without a mode below, so this preference decides that the carts go to
    // the audio editor, which refuses damaged audio.
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "True");
    for (const char* cart : {"1", "2", "3"}) {
        auto bad = AddCart(cart, QString("Broken ") + cart);
        ASSERT_TRUE(bftest::WriteFile(bad->AudioFileName(), QByteArray(4000, 'x')));
    }
    AddCart("4", "Good");
    // Two rounds over three carts make six refusals for three slots. If a refusal kept a slot, the
    // fourth request would be told to close some editors and would not get the message about the
    // corrupt file.
    for (int round = 0; round < 2; ++round)
        for (const char* cart : {"1", "2", "3"}) {
            mRoot.Ui().Clear();
            EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, cart), nullptr) << cart;
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{corrupt}) << cart;
        }
    for (int i = 1; i <= AudioEditor_FN::kEditorSlots; ++i) {
        EXPECT_FALSE(AudioEditor_FN::Slot(i).InUse) << i;
        EXPECT_TRUE(AudioEditor_FN::Slot(i).CartReference.isEmpty()) << i;
        // A slot may keep a window that was made for a refused cart. It must then be hidden, and
        // the slot must be free and without a cart.
        if (frmFluvoEdit* e = AudioEditor_FN::Slot(i).Editor) {
            EXPECT_FALSE(e->isVisible()) << i;
        }
    }
    mRoot.Ui().Clear();
    frmFluvoEdit* good = AudioEditor_FN::EditHDItem(nullptr, "4");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->isVisible());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();

    // The preference is changed while an editor is open and applies to the next cart that is
    // opened. The preview shows the details of a cart whose audio cannot be read.
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "False");
    frmFluvoEdit* preview = AudioEditor_FN::EditHDItem(nullptr, "1");
    ASSERT_NE(preview, nullptr);
    // The good cart still has its window, so the preview has to take another one.
    EXPECT_NE(preview, good);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_EQ(preview->pnlCartNumber->text(), " Cart No: 1");
    EXPECT_EQ(preview->txtDescription[1]->text(), "Broken 1");
    EXPECT_TRUE(preview->windowTitle().startsWith("Cart 1 - Broken 1")) << preview->windowTitle().toStdString();
}

// An idle player still holding the cart (stopped with it) lets go of it when the cart's editor
// opens; one that has it cued or plays it keeps it.
TEST_F(CartEditorTest, AnOpeningEditorTakesItsCartFromAnIdlePlayerStillHoldingIt)
{
    for (const char* cart : {"61", "62", "63"})
        AddCart(cart, QString("Cart ") + cart);
    Globals().gAudioSettings->SetNumberPlayers(3);
    auto engine = std::make_shared<platform::AudioEngine>(false);
    engine->SetAudioSettings(Globals().gAudioSettings);
    Globals().gPlayers = engine;
    // A failed ASSERT returns from the test at once, and this guard still cleans up. The editors
    // close while there are still players, then the global pointer is dropped, and the engine is
    // closed last. The local shared pointer keeps the engine alive until then.
    const auto done = qScopeGuard([&] {
        AudioEditor_FN::CloseAudioEditors();
        Globals().gPlayers.reset();
        engine->Close();
    });
    ASSERT_EQ(engine->NumberPlayers(), 3);
    // Player 1 holds cart 61 stopped, player 2 has it cued, player 3 plays cart 61 as well.
    ASSERT_TRUE(engine->Player(1)->CueItem(Stored("61")));
    ASSERT_TRUE(engine->Player(1)->Play());
    engine->Player(1)->Stop();
    ASSERT_EQ(engine->Player(1)->State(), IAudioPlayer::apsIdle);
    ASSERT_TRUE(engine->Player(2)->CueItem(Stored("61")));
    ASSERT_TRUE(engine->Player(3)->CueItem(Stored("61")));
    ASSERT_TRUE(engine->Player(3)->Play());
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "61");
    ASSERT_NE(w, nullptr);
    // The players are read once the window is active and the waiting events have been handled, so
    // that a release which comes with the activation has also taken place.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
    EXPECT_EQ(engine->Player(1)->CurrentItem(), nullptr) << "a stopped player keeps the cart";
    ASSERT_NE(engine->Player(2)->CurrentItem(), nullptr);
    EXPECT_EQ(engine->Player(2)->State(), IAudioPlayer::apsCued);
    ASSERT_NE(engine->Player(3)->CurrentItem(), nullptr);
    EXPECT_EQ(engine->Player(3)->State(), IAudioPlayer::apsPlaying);
}

TEST_F(CartEditorTest, SaveAsWritesWavAndMp3ThatReadBack)
{
    AddCart("9", "Host", 1.0);
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    IAudioFormat mp3;
    mp3.SetFormatType(afcMP3);
    mp3.SetBitRate(128);
    // Stores the MP3 format, 128 kbit/s, as the setting that the save as MP3 draws on.
    ASSERT_TRUE(User()->WriteAccessSetting("SAVEMP3", mp3.FormatSettings()));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "9");
    ASSERT_NE(w, nullptr);
    // A plain file is saved as another; a cart's audio never is.
    ASSERT_NO_FATAL_FAILURE(cetest::OpenPlainFile(w, mRoot, mRoot.File("export.wav"), 1.5));
    // A file to write, the stored choice of save filter that goes with it, and the format that the
    // written file must turn out to have.
    struct Case {
        const char* file;
        const char* filter;
        qint32 type;
    };
    for (const Case& c : {Case{"copy.wav", "6", afcWAV}, Case{"copy.mp3", "3", afcMP3}}) {
        const QString path = mRoot.File(c.file);
        // The queued answer supplies just a path, so the format filter comes from the preference
        // for the last one used. It has to agree with the file's ending: "6" goes with the wave
        // file and "3" with the MP3.
        User()->Preferences().SaveSetting("EditorLastSaveFilter", c.filter);
        mRoot.Ui().QueueFiles({path});
        cetest::PressMainTool(w, w->actSaveAs);
        IAudioFormat f;
        double seconds = 0;
        ASSERT_TRUE(ProbeAudioFile(path, f, seconds)) << c.file;
        EXPECT_EQ(f.FormatType(), c.type) << c.file;
        // MP3 is written in whole frames with some padding, so the length is not exact. At 44.1
        // kHz a frame of 1152 samples lasts about 26 ms, and 0.08 s leaves room for about three of
        // them.
        EXPECT_NEAR(seconds, 1.5, 0.08) << c.file;
    }
}

// Tries both sides of the limit. With 40 windows loaded an editor still opens, and with 41 the
// next one is refused, although an editor slot is free.
TEST_F(CartEditorTest, MoreThanFortyWindowsRefuseAnEditor)
{
    AddCart("1", "One");
    AddCart("2", "Two");
    // These widgets are never shown, yet they count as loaded windows; otherwise the loops below
    // would not end. The vector owns them, so they are gone when the test ends and do not count in
    // the next one.
    std::vector<std::unique_ptr<QWidget>> extra;
    while (AudioEditor_FN::LoadedWindowCount() < 40)
        extra.push_back(std::make_unique<QWidget>());
    EXPECT_NE(AudioEditor_FN::EditHDItem(nullptr, "1"), nullptr);
    while (AudioEditor_FN::LoadedWindowCount() <= 40)
        extra.push_back(std::make_unique<QWidget>());
    mRoot.Ui().Clear();
    EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, "2"), nullptr);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must close some windows first"});
}

TEST_F(CartEditorTest, DetailButtonsCopyAndSwapTheLines)
{
    AddCart("5", "Title");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "5");
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* artists;
        const char* description;
        const char* performer;
    };
    // The cases depend on their order. With both lines filled the performer is "Artist / Desc",
    // and with no artist it is "Desc". With both lines empty nothing is copied, so the box keeps
    // "Desc" from the case before.
    for (const Case& c : {Case{"Artist", "Desc", "Artist / Desc"}, Case{"", "Desc", "Desc"}, Case{"", "", "Desc"}}) {
        type(w->txtDescription[2], c.artists);
        type(w->txtDescription[3], c.description);
        QTest::mouseClick(w->cmdCopyPerformer, Qt::LeftButton);
        EXPECT_EQ(w->txtPerformer->text(), c.performer) << c.artists << "|" << c.description;
    }
    type(w->txtDescription[1], "One");
    type(w->txtDescription[2], "Two");
    QTest::mouseClick(w->cmdSwapDescriptions[1], Qt::LeftButton);
    EXPECT_EQ(w->Model().CurrentItem->ItemTitle(), "Two");
    EXPECT_EQ(w->Model().CurrentItem->ItemArtist(1), "One");
    QTest::mouseClick(w->cmdCopyMusicTitle, Qt::LeftButton);
    EXPECT_EQ(w->Model().CurrentItem->MusicTitle(), "Two");
    EXPECT_TRUE(w->Model().DetailsEdited);
}

TEST_F(CartEditorTest, LookUpsOpenOnlyWebAddressesThroughTheUi)
{
    AddCart("6", "Rock & Roll");
    IAudiowallSettings& aw = Audio().AudiowallSettings();
    aw.SetTitleSearchURL("https://search.test/?q=<TITLE>");
    // This is a script and not a web address, so pressing its button must open nothing. The
    // warning is switched off below, so that an empty record comes from the refused address and
    // not from a question waiting for its answer.
    aw.SetImageSearchURL("javascript:alert('<ITEMTITLE>')");
    aw.SetImageSearchWarning(false);
    aw.SetISRCSearchURL("https://isrc.test/?t=<MUSICTITLE>&p=<PERFORMER>");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "6");
    ASSERT_NE(w, nullptr);
    mRoot.Ui().Clear();
    QTest::mouseClick(w->cmdGoogleDesc[1], Qt::LeftButton);
    ASSERT_EQ(mRoot.Ui().Records().size(), 1u);
    // The title is encoded before it goes into the address: the spaces become %20 and the
    // ampersand becomes %26. Left as it is, the ampersand would end the search text after "Rock "
    // and begin another parameter.
    EXPECT_EQ(QUrl(mRoot.Ui().Records()[0].text), QUrl("https://search.test/?q=Rock%20%26%20Roll"));
    mRoot.Ui().Clear();
    QTest::mouseClick(w->cmdImageSearch, Qt::LeftButton);
    EXPECT_TRUE(mRoot.Ui().Records().empty());
    w->tbsDetails->setCurrentIndex(1);
    QTest::mouseClick(w->cmdISRCLookup, Qt::LeftButton);
    // The cart was given no more than its item title, so the look-up asks for the music title and
    // performer and opens no address.
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must enter the Music Title and the Performer before you can "
                                                 "search for this item's ISRC online!"});
}

TEST_F(CartEditorTest, TheSearchButtonsFollowTheTitleLines)
{
    AddCart("7", "Searched");
    Audio().AudiowallSettings().SetImageSearchURL("https://images.test/?q=<ITEMTITLE>");
    Audio().AudiowallSettings().SetTitleSearchURL("https://search.test/?q=<TITLE>");
    Audio().AudiowallSettings().SetArtistSearchURL("https://search.test/?a=<ARTIST>");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "7");
    ASSERT_NE(w, nullptr);
    // The artist's own button goes off with its line, while the picture search stays on because
    // the title is still filled.
    type(w->txtDescription[2], "");
    EXPECT_TRUE(w->cmdGoogleDesc[1]->isEnabled());
    EXPECT_FALSE(w->cmdGoogleDesc[2]->isEnabled());
    EXPECT_TRUE(w->cmdImageSearch->isEnabled());
    // A line of blanks counts as empty. With the artist line empty too, the picture search now
    // goes off.
    type(w->txtDescription[1], "  ");
    EXPECT_FALSE(w->cmdGoogleDesc[1]->isEnabled());
    EXPECT_FALSE(w->cmdImageSearch->isEnabled());
    // Either line is enough for the picture search, so the artist alone brings it back while the
    // title is blank.
    type(w->txtDescription[2], "Artist");
    EXPECT_TRUE(w->cmdGoogleDesc[2]->isEnabled());
    EXPECT_TRUE(w->cmdImageSearch->isEnabled());
    // Drops the typed changes, so that closing the window later has nothing to ask about.
    w->Model().ClearEdits();
}

TEST_F(CartEditorTest, AWebSearchWithoutAnAddressIsNotOffered)
{
    struct Case {
        const char* name;
        QString title, artist;
        bool titleOn, artistOn;
    };
    // An address of blanks counts as none, which is why the second case uses two spaces for the
    // artist.
    const Case cases[] = {{"no addresses", "", "", false, false},
                          {"a title address only", "https://search.test/?q=<TITLE>", "  ", true, false},
                          {"an artist address only", "", "https://search.test/?a=<ARTIST>", false, true},
                          {"both", "https://search.test/?q=<TITLE>", "https://search.test/?a=<ARTIST>", true, true}};
    AddCart("8", "Searched");
    for (const Case& c : cases) {
        IAudiowallSettings& aw = Audio().AudiowallSettings();
        aw.SetTitleSearchURL(c.title);
        aw.SetArtistSearchURL(c.artist);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
        ASSERT_NE(w, nullptr) << c.name;
        type(w->txtDescription[1], "Title");
        type(w->txtDescription[2], "Artist");
        type(w->txtDescription[3], "Other");
        EXPECT_EQ(w->cmdGoogleDesc[1]->isEnabled(), c.titleOn) << c.name;
        EXPECT_EQ(w->cmdGoogleDesc[2]->isEnabled(), c.artistOn) << c.name;
        EXPECT_EQ(w->cmdGoogleDesc[3]->isEnabled(), c.artistOn) << c.name;
        mRoot.Ui().Clear();
        QTest::mouseClick(w->cmdGoogleDesc[1], Qt::LeftButton);
        QTest::mouseClick(w->cmdGoogleDesc[2], Qt::LeftButton);
        // A click on a disabled button does nothing, so the number of records equals the number of
        // enabled buttons: with a title address only it is 1 + 0 = 1.
        EXPECT_EQ(int(mRoot.Ui().Records().size()), int(c.titleOn) + int(c.artistOn)) << c.name;
        // The edits are dropped before the close so that no question comes up, and the waiting
        // events are handled so that the next case opens the cart afresh with its own addresses.
        w->Model().ClearEdits();
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(CartEditorTest, TheContentTypeDecidesTheCategoryAndTheCopyrightCode)
{
    IAudiowallSettings& aw = Audio().AudiowallSettings();
    aw.SetContentTypes({"Commercial", "Pop music", "Promo", "Station ID"});
    aw.SetUseCategories(true);
    aw.SetList(IAudiowallSettings::kCategoryList, {"Rock|Guitar|Loud", "Jazz"}, 0);
    AddCart("8", "Typed");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "8");
    ASSERT_NE(w, nullptr);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted by hand. A failed ASSERT here leaves this lambda but not the test.
    const auto choose = [](QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    };
    choose(w->comboContentType, "Commercial");
    EXPECT_FALSE(w->comboCategory->isEnabled());
    choose(w->comboContentType, "Pop music");
    EXPECT_TRUE(w->comboCategory->isEnabled());
    EXPECT_EQ(w->Model().CurrentItem->ContentTypeText(), "Pop music");
    // An entry divided by bars is stored by its middle part, so "Rock|Guitar|Loud" gives "Guitar".
    // "Jazz" has no bars and is stored whole. The number is the entry's place in the list, counted
    // from 0.
    choose(w->comboCategory, "Rock|Guitar|Loud");
    EXPECT_EQ(w->Model().CurrentItem->CategoryText(), "Guitar");
    EXPECT_EQ(w->Model().CurrentItem->Category(), 0);
    choose(w->comboCategory, "Jazz");
    EXPECT_EQ(w->Model().CurrentItem->CategoryText(), "Jazz");
    EXPECT_EQ(w->Model().CurrentItem->Category(), 1);
    // Unticked, the code follows the type on the list but is not stored.
    ASSERT_FALSE(w->chkCopyrightCode->isChecked());
    choose(w->comboContentType, "Promo");
    EXPECT_EQ(w->listCopyrightCode->currentText(), "P - Promo");
    EXPECT_EQ(w->Model().CurrentItem->CopyrightCode(), "");
    w->chkCopyrightCode->click();
    // Just the letter before the dash is stored, "S" here. The entry for no code stores an empty
    // text even while the box is ticked.
    choose(w->listCopyrightCode, "S - Station Ident");
    EXPECT_EQ(w->Model().CurrentItem->CopyrightCode(), "S");
    choose(w->listCopyrightCode, "<Not Specified>");
    EXPECT_EQ(w->Model().CurrentItem->CopyrightCode(), "");
    w->Model().ClearEdits();
}

namespace {

// Chooses an entry of a drop-down list from the keyboard, as a user steps to it.
void stepTo(QComboBox* box, const QString& text)
{
    const int wanted = box->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    box->setFocus();
    // The keys move one entry at a time, so the box reports each step as a user's choice. The
    // check above matters here: for a text that is not in the list wanted would be -1, and the
    // second loop would go on pressing Up at the first entry without end.
    while (box->currentIndex() < wanted)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > wanted)
        QTest::keyClick(box, Qt::Key_Up);
}

// A widget's palette answers for the state the widget is in, so a disabled box gives its disabled
// background.
QColor baseOf(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

} // namespace

TEST_F(CartEditorTest, AMusicTypeOffersTheCategoriesAfreshOnTheCartsOwn)
{
    const QColor window = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(0x80000005));
    const QColor buttonFace = GraphicFunctions::ToQColor(static_cast<OLE_COLOR>(0x8000000F));
    // The tests below tell an enabled box from a disabled one by these two colours, and equal
    // colours would make those checks pass for nothing.
    ASSERT_NE(window, buttonFace);
    IAudiowallSettings& aw = Audio().AudiowallSettings();
    // Cart 8 stored as a commercial with the category given, open in its window.
    const auto openCommercial = [this](qint16 category, const QString& text) -> frmFluvoEdit* {
        auto item = AddCart("8", "Typed");
        item->SetContentType(0);
        item->SetCategory(category);
        item->SetCategoryText(text);
        qint32 result = 0;
        return Audio().SaveItem("8", *item, 3, result) ? AudioEditor_FN::EditHDItem(nullptr, "8") : nullptr;
    };
    struct Case {
        qint16 stored;       // the cart's category number
        const char* shown;   // the entry chosen once the type is music ("" none)
        qint16 afterwards;   // the cart's category number then
    };
    // Number 2 is "Jazz" and 0 is "Pop", counted from 0. Number 7 has no entry, so the box shows
    // nothing, but the cart keeps its 7.
    for (const Case& c : {Case{2, "Jazz", 2}, Case{0, "Pop", 0}, Case{7, "", 7}}) {
        SCOPED_TRACE(c.stored);
        // The list is set again in each pass because the pass before left the longer one in place.
        aw.SetList(IAudiowallSettings::kCategoryList, {"Pop", "Rock", "Jazz"}, 1);
        frmFluvoEdit* w = openCommercial(c.stored, "");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->comboContentType->currentText(), "Commercial");
        EXPECT_FALSE(w->comboCategory->isEnabled());
        EXPECT_FALSE(w->lblCategoryDesc->isEnabled());
        EXPECT_EQ(baseOf(w->comboCategory), buttonFace);
        // The station's categories change while the window is open.
        aw.SetList(IAudiowallSettings::kCategoryList, {"Pop", "Rock", "Jazz", "", "Blues"}, 1);
        stepTo(w->comboContentType, "Music");
        EXPECT_TRUE(w->comboCategory->isEnabled());
        EXPECT_TRUE(w->lblCategoryDesc->isEnabled());
        EXPECT_EQ(baseOf(w->comboCategory), window);
        // The new list has five entries, one of them empty. The empty one is not offered, so the
        // box holds four, and "Blues" is at place 3 in the box but carries its list number 4. The
        // category therefore has to be read from the item's data and not from its place.
        ASSERT_EQ(w->comboCategory->count(), 4);
        EXPECT_EQ(w->comboCategory->itemText(3), "Blues");
        EXPECT_EQ(w->comboCategory->itemData(3).toInt(), 4);
        EXPECT_EQ(w->comboCategory->currentText(), c.shown);
        // Changing the type must not change the category number: the stored one is shown if the
        // list has it and is otherwise left alone until the user chooses.
        EXPECT_EQ(w->Model().CurrentItem->Category(), c.afterwards);
        EXPECT_EQ(w->Model().CurrentItem->ContentType(), 1);
        // Going to another type and back switches the box off and on again, and ends on music, the
        // type that requires a category when the cart is saved.
        stepTo(w->comboContentType, "Promo");
        EXPECT_FALSE(w->comboCategory->isEnabled());
        EXPECT_EQ(baseOf(w->comboCategory), buttonFace);
        stepTo(w->comboContentType, "Music");
        mRoot.Ui().Clear();
        cetest::PressMainTool(w, w->actSave);
        // A cart whose category the list no longer has must be given one before it is saved.
        if (*c.shown == 0)
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must select a Music Category"});
        else {
            EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
            EXPECT_EQ(Stored("8")->Category(), c.afterwards);
            EXPECT_EQ(Stored("8")->ContentType(), 1);
        }
        // The refused save leaves its edits behind. They are dropped so that the close asks
        // nothing and the next pass starts with a newly opened cart.
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
    // Without music categories in use a music type leaves the cart's category alone.
    aw.SetUseCategories(false);
    // "Modern Jazz" is not in the category list. With categories out of use it has to survive the
    // change of type along with the number 2.
    frmFluvoEdit* w = openCommercial(2, "Modern Jazz");
    ASSERT_NE(w, nullptr);
    stepTo(w->comboContentType, "Music");
    EXPECT_EQ(w->Model().CurrentItem->Category(), 2);
    EXPECT_EQ(w->Model().CurrentItem->CategoryText(), "Modern Jazz");
    EXPECT_EQ(w->Model().CurrentItem->ContentType(), 1);
    w->Model().ClearEdits();
}

TEST_F(CartEditorTest, EveryControlOfTheLayoutTableIsPlaced)
{
    // This window is made directly and takes no editor slot. Load is enough to build and place its
    // controls, so it is never shown.
    frmFluvoEdit w;
    w.Load();
    for (const Twips::tyPlace& p : frmFluvoEditLayout::kControls) {
        QWidget* c = w.findChild<QWidget*>(QString::fromLatin1(p.Name));
        ASSERT_NE(c, nullptr) << p.Name;
        // In pixels by its edges, as the window converts its places.
        const frmFluvoEditLayout::tyBox box{double(p.Left), double(p.Top), double(p.Width), double(p.Height)};
        EXPECT_EQ(c->geometry(), box.ToPixels()) << p.Name;
    }
}

TEST_F(CartEditorTest, CheckBoxesStoreTheirRulesInTheCart)
{
    auto item = AddCart("15", "Rules");
    item->SetContentType(1);
    item->SetCategory(0);
    // "C" differs from the code that a music cart would get from its type, so the list shows
    // whether it follows the stored code or the type.
    item->SetCopyrightCode("C");
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("15", *item, 3, result));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "15");
    ASSERT_NE(w, nullptr);
    w->tbsDetails->setCurrentIndex(1);
    EXPECT_TRUE(w->chkCopyrightCode->isChecked());
    EXPECT_EQ(w->listCopyrightCode->currentText(), "C - Commercial");
    // Cleared, the code follows the content type (music gives "D - Disc") and none is stored.
    QTest::mouseClick(w->chkCopyrightCode, Qt::LeftButton);
    EXPECT_EQ(w->listCopyrightCode->currentText(), "D - Disc");
    EXPECT_EQ(w->Model().CurrentItem->CopyrightCode(), "");
    // The loop settings are on the Other page's own "Other" tab.
    w->tbsOther->setCurrentIndex(2);
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    ASSERT_TRUE(w->txtMaxLoop->isEnabled());
    struct Case {
        const char* text;
        qint32 passes;
    };
    // Typed, only the digits arrive; a pasted count is read as a number, halves to even.
    for (const Case& c : {Case{"12abc", 12}, Case{"abc", 0}, Case{"2.5", 25}}) {
        type(w->txtMaxLoop, c.text);
        EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), c.passes) << c.text;
    }
    for (const Case& c : {Case{"2.5", 2}, Case{"3.5", 4}}) {
        // Emptying the box also gives it the focus, so the paste lands there. Pasted text is not
        // filtered key by key: the box shows "2.5" and the cart takes 2, while "3.5" gives 4, as
        // halves go to the even number.
        type(w->txtMaxLoop, "");
        QApplication::clipboard()->setText(c.text);
        QTest::keyClick(w->txtMaxLoop, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->txtMaxLoop->text(), c.text);
        EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), c.passes) << c.text;
    }
    QTest::mouseClick(w->chkMaxLoop, Qt::LeftButton);
    EXPECT_FALSE(w->txtMaxLoop->isEnabled());
    EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), 0);
    QTest::mouseClick(w->chkLoopJump, Qt::LeftButton);
    EXPECT_FALSE(w->Model().CurrentItem->LoopPlayToEnd());
}

// Unticking "Loop a section" takes the loop's passes with it, and ticking it again gives back
// the count the box still shows: the stored cart is what the page shows.
TEST_F(CartEditorTest, UntickingTheLoopStoresNoLoopPassesAndTickingItAgainTakesTheBox)
{
    AddCart("18", "Loop Passes", 6.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "18");
    ASSERT_NE(w, nullptr);
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentIndex(2);
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    // Ticking the loop has ticked the limit on passes with it, which is why the count can be typed
    // straight away.
    ASSERT_TRUE(w->chkMaxLoop->isChecked());
    type(w->txtMaxLoop, "123");
    ASSERT_EQ(w->Model().CurrentItem->MaxLoop(), 123);
    // The count goes from 123 to 0 in the cart while the box keeps its text. The save stores 0,
    // and ticking the loop again takes 123 back from the box and not from the stored cart.
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    EXPECT_FALSE(w->txtMaxLoop->isEnabled());
    EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), 0);
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(Stored("18")->MaxLoop(), 0);
    EXPECT_EQ(Stored("18")->LoopStart(), 0);
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    EXPECT_TRUE(w->txtMaxLoop->isEnabled());
    EXPECT_EQ(w->Model().CurrentItem->MaxLoop(), 123);
}

TEST_F(CartEditorTest, ClosingAnEditedCartAsksAndCancelKeepsTheWindow)
{
    AddCart("16", "Closing");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "16");
    ASSERT_NE(w, nullptr);
    type(w->txtDescription[1], "Closing, edited");
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    // Escape leads to the same question as closing the window. After Cancel the window stays and
    // its slot is still taken; after Yes the close saves the cart and frees the slot.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to Cart 16?"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(AudioEditor_FN::Slot(1).InUse);
    mRoot.Ui().QueueAnswer(platform::vbYes);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse);
    EXPECT_EQ(Stored("16")->ItemTitle(), "Closing, edited");
}

TEST_F(CartEditorTest, APlainFileWindowAsksWithItsFileNameAndItsCloseBoxOnlyEmptiesIt)
{
    AddCart("17", "Plain");
    // The audio file of a stored cart serves as the plain file, opened by its path. The question
    // therefore names the path and not cart 17.
    const QString file = Stored("17")->AudioFileName();
    frmFluvoEdit w;
    w.Load();
    w.SetStandaloneMode(true);
    ASSERT_TRUE(w.OpenFile(file));
    w.show();
    type(w.txtDescription[1], "Plain, edited");
    mRoot.Ui().Clear();
    // No drops the edited title, but in this mode the close is turned into emptying the window, so
    // it stays in view with no file, no text and nothing left to save.
    mRoot.Ui().QueueAnswer(platform::vbNo);
    w.close();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to \"" + file + "\"?"});
    // Emptied, not closed.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtDescription[1]->text(), "");
    EXPECT_TRUE(w.Model().CurrentItem->AudioFileName().isEmpty());
    EXPECT_FALSE(w.Model().DetailsEdited);
    // Escape hides it.
    mRoot.Ui().Clear();
    // The emptied window has no edits, so Escape asks nothing and, unlike the close box, really
    // takes the window away.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CartEditorTest, ClosingWhileTheEditorPlaysOrPausesStopsItAndCloses)
{
    for (const bool pause : {false, true}) {
        AddCart("18", "Playing", 2.0);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "18", 3);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        w->show();
        w->hovPlayPause->click();
        ASSERT_TRUE(w->IsPlaying());
        // In the second pass another click on the same button pauses the play, so the close is
        // tried on a paused editor as well as on a playing one.
        if (pause)
            w->hovPlayPause->click();
        mRoot.Ui().Clear();
        w->close();
        // Playing is not an edit, so the close must not ask anything.
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_FALSE(w->isVisible()) << pause;
        EXPECT_FALSE(w->IsPlaying()) << pause;
        EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse) << pause;
    }
}

TEST_F(CartEditorTest, AtProgramEndAnEditedCartAsksAndCancelKeepsItsEdits)
{
    AddCart("19", "Ending");
    AddCart("20", "Untouched");
    frmFluvoEdit* edited = AudioEditor_FN::EditHDItem(nullptr, "19");
    ASSERT_NE(edited, nullptr);
    // Cart 20 is open but unedited. It must not ask, which the message lists below show by holding
    // the question for cart 19 alone.
    ASSERT_NE(AudioEditor_FN::EditHDItem(nullptr, "20"), nullptr);
    type(edited->txtDescription[1], "Ending, edited");
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbCancel);
    // Cancel makes the query return false, which tells the caller not to end the program. The
    // edits survive it, so the second query asks again, and with Yes it saves them and returns
    // true.
    EXPECT_FALSE(AudioEditor_FN::QueryCloseAudioEditors());
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to Cart 19?"});
    EXPECT_TRUE(edited->isVisible());
    EXPECT_EQ(edited->txtDescription[1]->text(), "Ending, edited");
    EXPECT_TRUE(edited->Model().DetailsEdited);
    mRoot.Ui().Clear();
    mRoot.Ui().QueueAnswer(platform::vbYes);
    EXPECT_TRUE(AudioEditor_FN::QueryCloseAudioEditors());
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Do you want to save the changes you made to Cart 19?"});
    EXPECT_EQ(Stored("19")->ItemTitle(), "Ending, edited");
}

TEST_F(CartEditorTest, AStepToAPictureThatCannotBeReadSaysSoAndKeepsTheLastOneShown)
{
    AddCart("21", "Pictured");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "21");
    ASSERT_NE(w, nullptr);
    QStringList files;
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        files << mRoot.File(QString("pic%1.jpg").arg(files.size() + 1));
        // The format argument decides what is written, whatever the file name ends in, so these
        // are BMP files with a .jpg ending. The names come from the size of the list: pic1 while
        // it is empty, then pic2.
        ASSERT_TRUE(image.save(files.last(), "BMP"));
    }
    mRoot.Ui().QueueFiles(files);
    ASSERT_TRUE(w->cmdImportPicture->isEnabled());
    w->cmdImportPicture->click();
    // After an import the last of the new pictures is in view, so the step back below leads to the
    // first.
    ASSERT_EQ(w->lblPictureReferenceDesc->text(), "2 of 2");
    ASSERT_FALSE(w->imgPicture->pixmap().isNull());
    // Damages the file that the window's model uses for picture 1, and not the file it was
    // imported from, which the window no longer needs.
    ASSERT_TRUE(bftest::WriteFile(w->Model().PictureFile(1, false), "no picture"));
    mRoot.Ui().Clear();
    w->cmdPreviousPicture->click();
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"There was a problem displaying the picture and the error's description "
                                                 "was reported as : \n\n\"The picture file cannot be read\""});
    // The step itself counts although the picture could not be shown. The counter and the buttons
    // stand on picture 1 while picture 2 stays in view, and a step forward brings them together
    // again without a message.
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "1 of 2");
    EXPECT_FALSE(w->imgPicture->pixmap().isNull()) << "the second picture stays in view";
    EXPECT_FALSE(w->cmdPreviousPicture->isEnabled());
    EXPECT_FALSE(w->cmdMovePicUp->isEnabled());
    mRoot.Ui().Clear();
    w->cmdNextPicture->click();
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
    EXPECT_EQ(w->lblPictureReferenceDesc->text(), "2 of 2");
    w->Model().ClearEdits();
}

TEST_F(CartEditorTest, InTheMainWindowsAreaAClosedEditorHidesItsFrameAndComesBack)
{
    AddCart("17", "Framed");
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    ChildWindows::SetClientArea(&area);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "17");
    ASSERT_NE(w, nullptr);
    // With a client area set, the editor sits inside a frame, which is its parent widget. A close
    // box in the main window's area therefore acts on the frame and has to release the editor's
    // slot as well.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Cart 17 - Framed");
    frame->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(AudioEditor_FN::Slot(1).InUse);
    // Asking for the cart again gives the same window in the same frame, and both have to be
    // visible: showing just the editor would leave it hidden inside a hidden frame.
    EXPECT_EQ(AudioEditor_FN::EditHDItem(nullptr, "17"), w);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(w->isVisible());
    // The order matters because the area is a local object that deletes its children when it goes.
    // The editors are closed while it still exists, and the shared pointer is then cleared so that
    // it does not point to a destroyed area in the next test.
    AudioEditor_FN::CloseAudioEditors();
    ChildWindows::SetClientArea(nullptr);
}

TEST_F(CartEditorTest, CartColoursShowOnTheTitleLinesAndTheSchemeRecoloursEveryEditor)
{
    AddCart("18", "Coloured");
    AddCart("19", "Other");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "18");
    frmFluvoEdit* other = AudioEditor_FN::EditHDItem(nullptr, "19");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(other, nullptr);
    mRoot.Ui().QueueColour(QColor(255, 0, 0));
    QTest::mouseClick(w->cmdChangeBackgroundColour, Qt::LeftButton);
    // The cart keeps colours with red in the lowest byte, so full red is 0x0000FF, while QColor
    // takes its parts in the order red, green, blue.
    EXPECT_EQ(w->Model().CurrentItem->BackColour(), 0x0000FF);
    EXPECT_FALSE(w->chkDefaultColours->isChecked());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(w->txtDescription[i]->palette().color(QPalette::Base), QColor(255, 0, 0)) << i;
    cetest::PressMainTool(w, w->actSave);
    EXPECT_EQ(Stored("18")->BackColour(), 0x0000FF);
    // Ticked, the lines show the window colours and the save stores the default pair.
    QTest::mouseClick(w->chkDefaultColours, Qt::LeftButton);
    EXPECT_NE(w->txtDescription[1]->palette().color(QPalette::Base), QColor(255, 0, 0));
    cetest::PressMainTool(w, w->actSave);
    // What is stored is the number of a system colour and not a fixed colour, so the default is
    // kept as such. The cast is needed because the top bit makes the value too large for a signed
    // 32-bit number.
    EXPECT_EQ(Stored("18")->BackColour(), qint32(0x8000000F));

    const QColor before = other->palette().color(QPalette::Window);
    // The window that was not touched is checked too: the renderer is shared, so one change has to
    // reach all open editors. In this byte order the value is a dark blue.
    cGraRendSvc().DefaultGraphicsRenderer()->SetToColour(0x00A00000);
    EXPECT_NE(other->palette().color(QPalette::Window), before);
    EXPECT_EQ(w->palette().color(QPalette::Window), other->palette().color(QPalette::Window));
    // The renderer outlives this test, so it is set back to the grey 0x00AAAAAA and later tests do
    // not start with the blue.
    cGraRendSvc().DefaultGraphicsRenderer()->SetToColour(0x00AAAAAA);
}

TEST_F(CartEditorTest, ALoopStartBelowTheLowestIsSavedAsShownOrRefusedWithItsMessage)
{
    struct Case {
        const char* mode;      // the editor preference: "1" edits the audio, "0" previews it
        float stored;          // the cart's loop start (its end 8 s when above 0)
        const char* message;   // what Save says ("" saved)
        float saved;           // the loop start then stored
    };
    // The number is written in the user's locale, as the window writes it, so the test also holds
    // where 4.5 is shown as "4,5".
    const QString refused = "You cannot set a Loop-Start earlier than " + QLocale().toString(4.5) + " seconds";
    // Each stored start is tried in the preview and in the editor. A loop from 2 s to 8 s is
    // raised to the lowest start, 4.5 s, and saved that way. A cart without a loop gets one by
    // ticking the box, and its start is too early, so the save is refused and 0 stays stored.
    for (const Case& c : {Case{"0", 2.0f, "", 4.5f}, Case{"1", 2.0f, "", 4.5f}, Case{"0", 0.0f, "refused", 0.0f},
                          Case{"1", 0.0f, "refused", 0.0f}}) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", stored " + std::to_string(c.stored));
        User()->Preferences().SaveSetting("EditorUsesAudioEditor", c.mode);
        auto item = AddCart("19", "Loop", 10.0);
        item->SetLoopStart(c.stored);
        item->SetLoopEnd(c.stored > 0 ? 8.0f : 0.0f);
        qint32 result = 0;
        ASSERT_TRUE(Audio().SaveItem("19", *item, 3, result));
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "19");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode == 3, *c.mode == '1');
        w->tbsDetails->setCurrentIndex(1);
        w->tbsOther->setCurrentIndex(2);
        if (c.stored > 0) {
            // The window shows the loop as it keeps it, and offers to store that.
            EXPECT_TRUE(w->chkLoop->isChecked());
            EXPECT_EQ(w->mtxtLoopStart->text(), "00:00:04.50");
        } else {
            QTest::mouseClick(w->chkLoop, Qt::LeftButton);
            ASSERT_TRUE(w->chkLoop->isChecked());
        }
        // In the cases with a stored loop nothing has been typed. Save is enabled all the same,
        // because the window shows 4.5 s and the cart still has 2 s.
        ASSERT_TRUE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
        mRoot.Ui().Clear();
        cetest::PressMainTool(w, w->actSave);
        // The message in the case is just a mark for refused or not; the full text is in refused.
        // After a refusal Save stays enabled, since the cart has still not been stored.
        EXPECT_EQ(mRoot.Ui().Messages(), *c.message ? QStringList{refused} : QStringList());
        EXPECT_FLOAT_EQ(Stored("19")->LoopStart(), c.saved);
        EXPECT_EQ(w->toolMain->widgetForAction(w->actSave)->isEnabled(), *c.message != 0);
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}

// A cart opens with the focus on its first title line, or on its audio for a user who stored
// that choice, the way this program stores Booleans or another way.
TEST_F(CartEditorTest, ACartOpensWithTheFocusOnItsAudioWhenTheUserAsksForIt)
{
    User()->Preferences().SaveSetting("EditorUsesAudioEditor", "1");
    struct Case {
        const char* stored; // EditorFocusAudio; nullptr when missing
        bool audio;         // the audio editor has the focus, else the first title line
    };
    // Missing first: nothing stored yet.
    for (const Case& c : {Case{nullptr, false}, Case{"True", true}, Case{"False", false}, Case{"1", true},
                          Case{"0", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored)
            User()->Preferences().SaveSetting("EditorFocusAudio", c.stored);
        AddCart("23", "Focus", 2.0);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "23");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        QWidget* expected = c.audio ? static_cast<QWidget*>(w->ctlEditor) : static_cast<QWidget*>(w->txtDescription[1]);
        // Asks the window for its own focus widget and not the application, so the result does not
        // depend on the window being the active one.
        EXPECT_EQ(w->focusWidget(), expected) << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "none");
        AudioEditor_FN::CloseAudioEditors();
    }
}

// The web search buttons beside the title lines follow the user's choice, read when the
// window is made, the way this program stores Booleans or another way.
TEST_F(CartEditorTest, TheWebSearchButtonsFollowTheUsersChoiceOfInternetLinks)
{
    struct Case {
        const char* stored; // DisplayArtistInternetLinks; nullptr when missing
        bool shown;
    };
    // With nothing stored the buttons are shown, so this case has to run before any value is
    // saved. "True" and "1" show them, and "False" and "0" hide them.
    for (const Case& c : {Case{nullptr, true}, Case{"False", false}, Case{"True", true}, Case{"0", false},
                          Case{"1", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        if (c.stored)
            User()->Preferences().SaveSetting("DisplayArtistInternetLinks", c.stored);
        AddCart("24", "Links", 1.0);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "24");
        ASSERT_NE(w, nullptr);
        // A widget inside a hidden window is never visible. Without this check the cases that
        // expect hidden buttons would also pass for a window that did not appear.
        ASSERT_TRUE(w->txtDescription[1]->isVisible());
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(w->cmdGoogleDesc[i]->isVisible(), c.shown) << i;
        // The choice is read when a window is made, so the editors have to be closed down before
        // the next pass. A window kept from this one would still follow the old choice.
        AudioEditor_FN::CloseAudioEditors();
    }
}
