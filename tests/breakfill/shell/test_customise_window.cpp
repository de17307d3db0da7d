/*
 * Works the Customise window as a user would, with mouse presses and queued answers, and checks
 * what reaches the directory, the renderer and the main window. ShowCustomise returns only when
 * the window is done, so a test first sets up an Answering handler that acts on the window during
 * that call, and looks at the stored settings after it. Choices stay in the window's own model
 * until OK; a confirmed reset is the exception and writes by itself. The tests share the program's
 * Globals, which are therefore reset before and after use.
 */
#include "services/Globals.h"
#include "services/LocalisationFN.h"
#include "breakfill/shell/ColourPreferences.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "breakfill/shell/frmCustomise.h"
#include "breakfill/shell/frmMain.h"
#include "breakfill/shell/frmCustomiseLayout.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/CaptionCheck.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WideScreen.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The started program needs a screen of 1000 pixels or more.
BF_TEST_WIDE_SCREEN(1280, 1024)

using platform::vbNo;
using platform::vbYes;

namespace {

// A directory with one logged-in user, and the program's renderer held for the test.
struct Customising {
    // The order matters: dir is opened on a path inside root, and members are destroyed in
    // reverse, so the directory goes before the folder it lies in.
    bftest::TempDataRoot root;
    std::shared_ptr<platform::SqliteDirectory> dir = std::make_shared<platform::SqliteDirectory>(root.File("dir"));
    cGraRendSvc renderers;
    std::shared_ptr<cGraphicsRenderer> shared = renderers.DefaultGraphicsRenderer();
    std::shared_ptr<IDirectoryEntry> user;
    Customising()
    {
        // Clears what an earlier test may have left before this directory is put in place.
        ResetGlobals();
        EXPECT_EQ(dir->Open(true), 0);
        dir->SetOperatingSystemUser("studio");
        auto e = dir->NewEntry();
        e->SetLoginName("studio");
        e->SetUnattendedLogIn(true);
        EXPECT_TRUE(dir->SaveEntry(0, *e));
        // The entry is fetched again by its name after saving, so the log-in works on what the
        // directory holds and not on the local copy. CurrentUser is read only after this, since
        // the tests listen to that very object for announcements.
        dir->LogInEntry(dir->EntryByLoginName("studio"), 4, "Breakfill");
        user = dir->CurrentUser();
        Globals().gDirectory = dir;
        // A known scheme to start from, different from the ones the tests pick and then check.
        shared->UsePresetFactors(gcpGrey);
    }
    // The body runs before the members are destroyed, so the Globals are reset while the directory
    // and its folder still exist.
    ~Customising() { ResetGlobals(); }
    // Asks the directory for the entry by name instead of reading the user object, so a setting
    // that was changed but not saved does not count. "none" comes back for a setting that was
    // never written.
    QString Stored(const char* name) const
    {
        return dir->EntryByLoginName("studio")->ReadSetting(name, "none");
    }
};

QColor Background(const QWidget& w)
{
    return w.palette().color(QPalette::Window);
}

// An OLE colour keeps red in its lowest byte and blue in the highest of three: 0x00468C is red
// 0x8C, green 0x46 and blue 0. The scheme colours in these tests are written that way, while
// QColor takes red first.
QColor FromOle(qint32 c)
{
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(quint32(c)));
}

// Opens the scheme menu with the mouse and picks an entry by its caption.
void PickScheme(frmCustomise& w, const QString& caption)
{
    QTest::mousePress(w.cmdDefaultColours, Qt::RightButton, {}, w.cmdDefaultColours->rect().center());
    QTest::mouseRelease(w.cmdDefaultColours, Qt::RightButton, {}, w.cmdDefaultColours->rect().center());
    for (QAction* a : w.mnuColour) {
        if (a->text() == caption) {
            QTest::mouseClick(w.mnuPopupColours, Qt::LeftButton, {}, w.mnuPopupColours->actionGeometry(a).center());
            return;
        }
    }
    ADD_FAILURE() << "no scheme " << caption.toStdString();
}

} // namespace

TEST(CustomiseWindow, OpensOnTheCorvanePageWithEveryControlInItsPlace)
{
    Customising c;
    // Shows that the handler ran; if the window never opened, the checks inside it would be
    // skipped without a word.
    bool answered = false;
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        answered = true;
        EXPECT_EQ(w.windowTitle(), "Customise Corvane");
        EXPECT_EQ(w.CurrentPage(), w.picCorvanePrefs);
        // The parameter is generic so that one check serves all the lists of places. An ASSERT in
        // here leaves only the lambda: the rest of that list is skipped and the next list is still
        // checked.
        auto check = [&](const auto& places) {
            for (const Twips::tyPlace& place : places) {
                QWidget* control = w.findChild<QWidget*>(place.Name);
                ASSERT_NE(control, nullptr) << place.Name;
                EXPECT_EQ(control->geometry(), Twips::Rect(place)) << place.Name;
            }
        };
        check(frmCustomiseLayout::Places);
        check(frmCustomiseLayout::CorvanePlaces);
        check(frmCustomiseLayout::AppearancePlaces);
        // The sections switch the pages.
        const std::pair<uPanel*, QWidget*> sections[] = {
            {w.pnlAppearance, w.picAppearance}, {w.pnlAudiowall, w.picAudioPrefs}, {w.pnlCorvane, w.picCorvanePrefs}};
        // Corvane is the page already open, so it comes last; in this order every press has to
        // change the page.
        for (const auto& [section, page] : sections) {
            bftest::Press(section);
            EXPECT_EQ(w.CurrentPage(), page) << section->Caption().toStdString();
            EXPECT_EQ(section->Value(), 1);
        }
        EXPECT_EQ(w.pnlAppearance->Value(), 0) << "pressing one section releases the others";
    });
    frmCustomise::ShowCustomise(nullptr);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(customise.wasModal);
}

TEST(CustomiseWindow, CancelWritesNothingAndLeavesTheProgramsColoursAlone)
{
    Customising c;
    // Taken before the window opens, to show that the preview of a scheme stays inside the window
    // and the shared renderer is untouched.
    const qint32 before = c.shared->MainColour();
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        bftest::Press(w.pnlAppearance);
        PickScheme(w, "Chocolate");
        EXPECT_EQ(Background(w), FromOle(0x00468C));
        w.chkSearchMatchCase->setChecked(true);
        bftest::Press(w.cmdCancel);
    });
    // The spy must exist before the window is shown, since it records only what is emitted after
    // its creation.
    QSignalSpy announced(c.user.get(), &IDirectoryEntry::PreferencesChanged);
    frmCustomise::ShowCustomise(nullptr);
    EXPECT_EQ(c.shared->MainColour(), before);
    EXPECT_EQ(c.Stored(ColourPreferences::BackColour), "none");
    EXPECT_FALSE(c.dir->EntryByLoginName("studio")->SearchMatchCase());
    EXPECT_EQ(announced.count(), 0);
}

TEST(CustomiseWindow, SchemeTurnsTheBackgroundAtOnceAndOKWritesItsColoursAndAnnouncesOnce)
{
    struct Case { const char* scheme; qint32 back, text, innerText; };
    // Back, text and inner text are OLE colours; they are stored as decimal text, so 0x00E6E6 is
    // expected as "59110".
    const Case cases[] = {
        {"Banana", 0x00E6E6, 0x000000, 0xFFFFFF},
        {"Green Leaf", 0x60BF00, 0x004000, 0x00FF00},
        {"Silver", 0xDFDFDF, 0x4F4F4F, 0xFFFFFF},
    };
    for (const Case& k : cases) {
        // A new directory and user for each scheme, so no colour stored by the case before can
        // satisfy the checks.
        Customising c;
        int entries = 0, entriesAgain = 0;
        bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
            bftest::Press(w.pnlAppearance);
            // The menu is opened twice, with the entries counted each time: filling it again on
            // the second opening would show as more than 11.
            PickScheme(w, "Grey");
            entries = int(w.mnuPopupColours->actions().size());
            PickScheme(w, k.scheme);
            entriesAgain = int(w.mnuPopupColours->actions().size());
            EXPECT_EQ(Background(w), FromOle(k.back)) << k.scheme;
            EXPECT_EQ(Background(*w.picAppearance), FromOle(k.back)) << k.scheme;
            // Makes sure the window is visible beforehand, so that finding it hidden after OK
            // shows that OK closed it.
            w.show();
            bftest::Press(w.cmdOK);
            EXPECT_FALSE(w.isVisible());
        });
        QSignalSpy announced(c.user.get(), &IDirectoryEntry::PreferencesChanged);
        frmCustomise::ShowCustomise(nullptr);
        EXPECT_EQ(entries, 11);
        EXPECT_EQ(entriesAgain, 11) << "no duplicates";
        EXPECT_EQ(c.Stored(ColourPreferences::BackColour), QString::number(k.back)) << k.scheme;
        EXPECT_EQ(c.Stored(ColourPreferences::TextColour), QString::number(k.text)) << k.scheme;
        EXPECT_EQ(c.Stored(ColourPreferences::InnerTextColour), QString::number(k.innerText)) << k.scheme;
        // An ASSERT, because the two lines below read the first announcement and there must be
        // one.
        ASSERT_EQ(announced.count(), 1) << k.scheme;
        EXPECT_EQ(announced[0][0].toInt(), 6);
        EXPECT_EQ(announced[0][1].toString(), QString());
    }
}

TEST(CustomiseWindow, TextSamplesOpenTheSameColourChoiceAsTheirButtons)
{
    Customising c;
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        bftest::Press(w.pnlAppearance);
        // Each colour is queued just before the press that asks for it. Red 0x11, green 0x22 and
        // blue 0x33 become 0x332211 in the model, as blue is the highest byte there.
        c.root.Ui().QueueColour(QColor(0x11, 0x22, 0x33));
        bftest::Press(w.pnlDarkText);
        EXPECT_EQ(w.Model().Renderer().TextColour(), OLE_COLOR(0x332211));
        c.root.Ui().QueueColour(QColor(0x44, 0x55, 0x66));
        bftest::Press(w.cmdTextColour);
        EXPECT_EQ(w.Model().Renderer().TextColour(), OLE_COLOR(0x665544));
        c.root.Ui().QueueColour(QColor(0x01, 0x02, 0x03));
        bftest::Press(w.pnlLightText);
        EXPECT_EQ(w.Model().Renderer().InnerTextColour(), OLE_COLOR(0x030201));
        c.root.Ui().QueueColour(std::nullopt); // cancelled: nothing changes
        bftest::Press(w.cmdInnerText);
        EXPECT_EQ(w.Model().Renderer().InnerTextColour(), OLE_COLOR(0x030201));
        // Pure blue, which is 0xFF0000 as an OLE colour and is expected in that form after OK.
        c.root.Ui().QueueColour(QColor(0, 0, 255));
        bftest::Press(w.cmdChangeColour);
        bftest::Press(w.cmdOK);
    });
    frmCustomise::ShowCustomise(nullptr);
    int colourDialogs = 0;
    for (const auto& r : c.root.Ui().Records())
        colourDialogs += r.kind == "ChooseColour";
    // One dialog for each of the five presses, the cancelled one included: two for the dark text,
    // two for the light text and one for the background.
    EXPECT_EQ(colourDialogs, 5);
    EXPECT_EQ(c.Stored(ColourPreferences::TextColour), QString::number(0x665544));
    EXPECT_EQ(c.Stored(ColourPreferences::InnerTextColour), QString::number(0x030201));
    // A chosen back colour is reached through the factors: blue 255 is 1.5 times 170.
    EXPECT_EQ(c.Stored(ColourPreferences::BackColour), QString::number(0xFF0000));
}

TEST(CustomiseWindow, AnotherLanguageIsSavedAndAnnouncedWithTheLanguageFlag)
{
    Customising c;
    // Sets the program folder, under which the language files below are written; it has to be
    // known before the localisation looks for them.
    cGeneralFunctions::SetApp("CorvaneBreakfill4", c.root.File("Program"), "Breakfill");
    ASSERT_TRUE(bftest::WriteFile(c.root.File("Program/Languages/lang-44-English.txt"), "ID\tEnglish\r\n1\tFile\r\n"));
    ASSERT_TRUE(bftest::WriteFile(c.root.File("Program/Languages/lang-33-French.txt"), "ID\tFrancais\r\n1\tFichier\r\n"));
    // Forgets languages loaded earlier and reads again now that both files exist.
    LocalisationFN::ResetLocalisation();
    LocalisationFN::InitLocalisation(true);
    // 44 is the number in the name of the English file, so English must be the one preselected.
    c.user->SetLanguageCode(44);
    QString offered, preselected, prompt;
    // Set up before the Customise handler, because the language box opens inside that handler when
    // the language button is pressed.
    bftest::Answering<frmGoodInputBox> language([&](frmGoodInputBox& box) {
        prompt = box.lblCaption->text();
        for (int i = 0; i < box.comboSortedList->count(); ++i)
            offered += box.comboSortedList->itemText(i) + ";";
        preselected = box.comboSortedList->currentText();
        // The names offered come from the heading line of each file, not from its file name:
        // "Francais" is chosen although the file is called French.
        box.comboSortedList->setCurrentIndex(box.comboSortedList->findText("Francais"));
        bftest::Press(box.cmdOK);
    });
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        bftest::Press(w.cmdLanguage);
        // The choice is held as the number of the language file, 33, and not as its name.
        EXPECT_EQ(w.Model().ChosenLanguage(), 33);
        bftest::Press(w.cmdOK);
    });
    QSignalSpy announced(c.user.get(), &IDirectoryEntry::PreferencesChanged);
    frmCustomise::ShowCustomise(nullptr);
    EXPECT_EQ(prompt, "Select the language to use:");
    EXPECT_EQ(offered, "English;Francais;");
    EXPECT_EQ(preselected, "English");
    EXPECT_EQ(c.dir->EntryByLoginName("studio")->LanguageCode(), 33);
    ASSERT_EQ(announced.count(), 1);
    // 7 here against 6 when only colours were changed: the difference is the lowest bit, which
    // marks the language.
    EXPECT_EQ(announced[0][0].toInt(), 7);
    // Leaves no test languages behind for the tests that follow in the same process.
    LocalisationFN::ResetLocalisation();
}

// Each case tells how many questions must be asked: a No at the first must stop the second from
// appearing, which the number 1 checks.
TEST(CustomiseWindow, ResetAsksTwiceAndOnlyTwoYesAnswersReset)
{
    struct Case { const char* name; std::vector<int> answers; bool reset; int questions; };
    const Case cases[] = {
        {"no at the first", {vbNo}, false, 1},
        {"no at the second", {vbYes, vbNo}, false, 2},
        {"yes twice", {vbYes, vbYes}, true, 2},
    };
    for (const Case& k : cases) {
        Customising c;
        // Both preferences are set to something other than their reset value, so it can be seen
        // whether the reset reached them.
        c.user->WriteUserSetting(QString(), ColourPreferences::BackColour, QString::number(0x00E6E6));
        c.user->SetSearchWholeWords(true);
        bool stillOpen = false;
        bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
            w.show();
            // Every answer is queued before the press, because both questions are asked within
            // that one press.
            for (int a : k.answers)
                c.root.Ui().QueueAnswer(a);
            bftest::Press(w.cmdResetPreferences);
            stillOpen = w.isVisible();
            // Where the reset was refused the window is still open, and it has to be closed here.
            w.hide();
        });
        frmCustomise::ShowCustomise(nullptr);
        const QStringList asked = c.root.Ui().Messages();
        // Must hold before the texts are looked at, since the lines below read the first question.
        ASSERT_EQ(asked.size(), k.questions) << k.name;
        EXPECT_TRUE(asked[0].startsWith(cCustomiseModel::ResetQuestion1));
        EXPECT_TRUE(asked[0].endsWith(QString("\n\n") + cCustomiseModel::ResetWarning));
        // The second button of a Yes/No question is No, so pressing Enter without reading does not
        // reset.
        EXPECT_EQ(c.root.Ui().Records()[0].style, platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
        EXPECT_EQ(stillOpen, !k.reset) << k.name;
        auto stored = c.dir->EntryByLoginName("studio");
        // A reset writes the Silver back colour, 0xDFDFDF, as a value of its own; the setting is
        // not removed. Without a reset the Banana colour stored above remains.
        EXPECT_EQ(stored->ReadSetting(ColourPreferences::BackColour), k.reset ? QString::number(0xDFDFDF) : QString::number(0x00E6E6))
            << k.name;
        EXPECT_EQ(c.user->SearchWholeWords(), !k.reset) << k.name;
    }
}

TEST(CustomiseWindow, PreferencePagesAreSavedOnlyByOK)
{
    Customising c;
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        w.chkSearchWholeWords->setChecked(true);
        bftest::Press(w.pnlAudiowall);
        w.chkEditorDescriptions->setChecked(false);
        // Looks at the live user object while the window is still open: ticking the box must not
        // reach it yet.
        EXPECT_FALSE(c.user->SearchWholeWords()) << "not before OK";
        bftest::Press(w.cmdOK);
    });
    frmCustomise::ShowCustomise(nullptr);
    // Fetched again from the directory, so this shows that OK saved the pages and did not merely
    // change the object in memory.
    auto stored = c.dir->EntryByLoginName("studio");
    EXPECT_TRUE(stored->SearchWholeWords());
    EXPECT_FALSE(stored->Preferences().EditorDisplayDescriptions());
}

TEST(CustomiseWindow, NothingIsShownWithoutALoggedInUser)
{
    bftest::TempDataRoot root;
    // Leaves the Globals without a directory, and so without a user.
    ResetGlobals();
    // The handler does nothing; it is here for its count, which must stay at 0.
    bftest::Answering<frmCustomise> customise([](frmCustomise&) {});
    frmCustomise::ShowCustomise(nullptr);
    EXPECT_EQ(customise.shown, 0);
}

TEST(CustomiseWindow, TheMainWindowTakesTheSavedColoursAtOnce)
{
    bftest::TempDataRoot root;
    ResetGlobals();
    auto dir = std::make_shared<platform::SqliteDirectory>(root.File("dir"));
    ASSERT_EQ(dir->Open(true), 0);
    dir->SetOperatingSystemUser("studio");
    auto e = dir->NewEntry();
    e->SetLoginName("studio");
    e->SetUnattendedLogIn(true);
    e->UserRights() = IUserRights(IUserRights::urAll); // the main window lets in only who may schedule
    ASSERT_TRUE(dir->SaveEntry(0, *e));
    Globals().gDirectory = dir;
    {
        // The main window lives in a block of its own, so it is gone before the Globals are reset
        // and the directory is released.
        frmMain main;
        main.AttachRenderer();
        main.AttachDirectory(dir.get());
        // Logged in only after the directory is attached, so that the main window is there to take
        // notice of the log-in.
        dir->LogInEntry(dir->EntryByLoginName("studio"), 4, "Breakfill");
        ASSERT_NE(dir->CurrentUser(), nullptr);
        bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
            bftest::Press(w.pnlAppearance);
            PickScheme(w, "Marine");
            // Without this, a scheme that reached the main window as soon as it was picked would
            // pass as well.
            EXPECT_NE(main.GraphicsRenderer()->MainColour(), 0xFFBA75) << "not before OK";
            bftest::Press(w.cmdOK);
        });
        frmCustomise::ShowCustomise(&main);
        EXPECT_EQ(main.GraphicsRenderer()->MainColour(), 0xFFBA75);
        EXPECT_EQ(main.GraphicsRenderer()->TextColour(), OLE_COLOR(0x800000));
        dir->LogOut();
    }
    ResetGlobals();
}

TEST(CustomiseWindow, NoCaptionIsCutOnAnyPage)
{
    Customising c;
    // Built directly and not through ShowCustomise, so no modal loop runs and the test can go
    // through the pages itself.
    frmCustomise w(c.dir.get(), c.user);
    w.show();
    for (uPanel* section : {w.pnlCorvane, w.pnlAudiowall, w.pnlAppearance}) {
        bftest::Press(section);
        // Compared as one text, so a failure names the captions that are cut and not just how many
        // there are.
        EXPECT_EQ(bftest::CutCaptions(w).join("; ").toStdString(), "") << section->Caption().toStdString();
    }
}

// Each user's stored colours are the main window's from their log-in on (the first log-in of a
// start too), and opening Customise and pressing OK keeps them.
TEST(CustomiseWindow, TheLoggedInUsersStoredColoursApplyAtEveryLogInAndCustomiseKeepsThem)
{
    bftest::TempDataRoot root;
    ResetGlobals();
    cGraRendSvc renderers;
    renderers.DefaultGraphicsRenderer()->UsePresetFactors(ColourPreferences::DefaultPreset);
    // A renderer of its own that nothing else changes. It gives the colour to expect for a user
    // who has stored none.
    cGraphicsRenderer silver;
    silver.UsePresetFactors(ColourPreferences::DefaultPreset);
    auto dir = std::make_shared<platform::SqliteDirectory>(root.File("dir"));
    ASSERT_EQ(dir->Open(true), 0);
    dir->SetOperatingSystemUser("studio");
    struct User {
        const char* name;
        qint32 back; // stored, or -1 for none
    };
    // 59110 is 0x00E6E6, the Banana colour. "plain" stores nothing and must get the default
    // preset.
    const User users[] = {{"banana", 59110}, {"marine", 0xFFBA75}, {"plain", -1}};
    for (const User& u : users) {
        auto e = dir->NewEntry();
        e->SetLoginName(u.name);
        e->SetUnattendedLogIn(true);
        e->UserRights() = IUserRights(IUserRights::urAll);
        ASSERT_TRUE(dir->SaveEntry(0, *e));
        if (u.back >= 0) {
            // Written to the entry as fetched after saving, before any log-in, so the colours can
            // reach the main window only by being read when the user logs in.
            ASSERT_TRUE(dir->EntryByLoginName(u.name)->WriteUserSetting(QString(), ColourPreferences::BackColour,
                                                                        QString::number(u.back)));
        }
    }
    Globals().gDirectory = dir;
    {
        frmMain main;
        main.AttachRenderer();
        main.AttachDirectory(dir.get());
        // The order is chosen to catch colours that stick: plain follows marine and must not
        // inherit its colour, and banana comes once more after plain to show that its own colour
        // returns.
        for (const User& u : {users[0], users[1], users[2], users[0]}) {
            SCOPED_TRACE(u.name);
            dir->LogInEntry(dir->EntryByLoginName(u.name), 4, "Breakfill");
            ASSERT_NE(dir->CurrentUser(), nullptr);
            const qint32 wanted = u.back >= 0 ? u.back : silver.MainColour();
            EXPECT_EQ(main.GraphicsRenderer()->MainColour(), wanted);
            // OK is pressed with nothing changed, so whatever is written is what the window loaded
            // when it opened.
            bftest::Answering<frmCustomise> customise([&](frmCustomise& w) { bftest::Press(w.cmdOK); });
            frmCustomise::ShowCustomise(&main);
            EXPECT_EQ(main.GraphicsRenderer()->MainColour(), wanted) << "after Customise > OK";
            // For plain this is the default colour: OK stores it even though the user had no
            // setting before.
            EXPECT_EQ(dir->EntryByLoginName(u.name)->ReadSetting(ColourPreferences::BackColour),
                      QString::number(wanted));
            // Each round starts from a main window with nobody logged in.
            dir->LogOut();
        }
    }
    ResetGlobals();
}

// A scheme chosen in Customise recolours the players bar too: the bar, each player and the
// recorder take the new colours at once, as the rest of the main window does.
TEST(CustomiseWindow, ThePlayersBarTakesTheNewColoursAtOnce)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    QWidget* bar = main.findChild<QWidget*>("frmPlayers");
    ASSERT_NE(bar, nullptr);
    QList<QWidget*> parts{bar};
    // The anchored pattern takes only widgets named exactly so, and only direct children of the
    // bar; the controls inside a player are not looked at.
    for (QWidget* w : bar->findChildren<QWidget*>(QRegularExpression("^(ctlPlayer_\\d+|ctlRecorder)$"),
                                                  Qt::FindDirectChildrenOnly))
        parts << w;
    // The bar and at least two parts in it. If the names stopped matching, the loop at the end
    // would check the bar alone and still pass.
    ASSERT_GE(parts.size(), 3);
    bftest::Answering<frmCustomise> customise([&](frmCustomise& w) {
        bftest::Press(w.pnlAppearance);
        PickScheme(w, "Marine");
        bftest::Press(w.cmdOK);
    });
    // Goes through the menu entry, so the whole way from the main window to the bar is covered.
    main.Entry("mnuCustomise")->trigger();
    QApplication::processEvents();
    const auto renderer = main.GraphicsRenderer();
    // Checked first: if the scheme had not arrived at the renderer, the parts would be compared
    // with the old colours and would pass.
    ASSERT_EQ(renderer->MainColour(), 0xFFBA75);
    for (QWidget* w : parts) {
        // The bar itself takes the light colour of the scheme, the players and the recorder the
        // main one.
        const QColor expected = FromOle(w == bar ? renderer->LightColour() : renderer->MainColour());
        EXPECT_EQ(w->palette().color(QPalette::Window), expected) << w->objectName().toStdString() << " keeps its colour";
    }
}
