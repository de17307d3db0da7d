// The cart editor as the started program opens it on a fresh station: in the main window's
// area, over the station's own audiowall settings and the data root's folders.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "services/Globals.h"
#include "controls/profiles/uWizard.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// A WAV tone of the seconds; false when it cannot be written.
bool writeTone(const QString& path, int seconds)
{
    platform::PcmWave wave;
    wave.Samples.resize(seconds * wave.BytesPerSecond());
    for (qsizetype i = 0; i + 1 < wave.Samples.size(); i += 2) {
        const auto v = qint16(8000 * std::sin(double(i / 4) * 2 * M_PI * 440 / 44100));
        wave.Samples[i] = char(v & 0xff);
        wave.Samples[i + 1] = char((v >> 8) & 0xff);
    }
    return wave.Write(path);
}

// A file imported into the cart as a user imports one, then the cart opened in the editor.
frmFluvoEdit* importAndEdit(bftest::StartedProgram& program, QString cart)
{
    const QString wav = program.root.File("tone-" + cart + ".wav");
    if (!writeTone(wav, 3))
        return nullptr;
    bool option = true;
    QString text;
    if (!AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text))
        return nullptr;
    return AudioEditor_FN::EditHDItem(nullptr, cart);
}

void press(frmFluvoEdit* w, QAction* action)
{
    QWidget* b = w->toolMain->widgetForAction(action);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << action->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST(CartEditorInProgram, AFreshStationSavesAMusicCartItsWizardImportedFromTheEditor)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    const QString wav = program.root.File("in/Artist - Song.wav");
    QDir().mkpath(program.root.File("in"));
    ASSERT_TRUE(writeTone(wav, 3));
    const QString list = program.root.File("list.txt");
    ASSERT_TRUE(bftest::WriteFile(list, ("\"" + wav + "\"\r\n").toUtf8()));
    {
        // The wizard as it opens on this station, every choice left as it comes.
        frmImportAudio f(*Globals().gPlayoutSystemAudio, Globals().gDirectory->LoggedInUser());
        ASSERT_TRUE(f.Prepare(0));
        f.show();
        QApplication::processEvents();
        auto next = [&f] { QTest::mouseClick(f.ctlWizard->cmdNext(), Qt::LeftButton); };
        next(); // source
        next(); // files
        program.root.Ui().QueueFiles({list});
        QTest::mouseClick(f.cmdFilesLoadList, Qt::LeftButton);
        ASSERT_EQ(f.lvwFiles->topLevelItemCount(), 1);
        // Files of music, as the content box offers first.
        QTest::mouseClick(f.chkFilesContentType, Qt::LeftButton);
        ASSERT_EQ(f.comboFilesContentType->currentText(), "Music");
        // The category list stands on a category.
        EXPECT_NE(f.comboFilesCategory->currentIndex(), -1);
        next(); // carts
        f.txtInitialHDRef->setText("500");
        next(); // format
        next(); // summary
        program.root.Ui().QueueAnswer(platform::vbYes);
        next();
        ASSERT_EQ(f.Wizard().mlImportedCount, 1) << program.root.Ui().Messages().join("|").toStdString();
    }
    const auto imported = Globals().gPlayoutSystemAudio->HardDiskItem("500", 3);
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->ContentType(), 1);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "500");
    ASSERT_NE(w, nullptr);
    w->txtDescription[1]->setFocus();
    w->txtDescription[1]->selectAll();
    QTest::keyClicks(w->txtDescription[1], "Song");
    // The cart came without a category: the list shows the station's first one.
    EXPECT_EQ(w->comboCategory->currentText(), "Pop");
    program.root.Ui().Clear();
    press(w, w->actSave);
    EXPECT_EQ(program.root.Ui().Messages(), QStringList());
    const auto saved = Globals().gPlayoutSystemAudio->HardDiskItem("500", 3);
    EXPECT_EQ(saved->ItemTitle(), "Song");
    EXPECT_EQ(saved->Category(), 1);
    EXPECT_EQ(saved->CategoryText(), "Pop");
}

TEST(CartEditorInProgram, TheEditorsWorkFilesAndClipLieUnderTheDataRootInAFolderOfTheUsersOwn)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    frmFluvoEdit* w = importAndEdit(program, "14");
    ASSERT_NE(w, nullptr);
    const QString own = QDir(cFileFunctions::WindowsTempFolder()).absolutePath();
    ASSERT_TRUE(own.startsWith(QDir(program.root.Path()).absolutePath() + "/")) << own.toStdString();
    for (int slot = 1; slot <= AudioEditor_FN::kEditorSlots; ++slot) {
        const QString folder = QDir(AudioEditor_FN::Slot(slot).TempFolder).absolutePath();
        EXPECT_TRUE(folder.startsWith(own + "/")) << folder.toStdString();
    }
    EXPECT_TRUE(QDir(w->Model().TempLocationOverride).absolutePath().startsWith(own + "/"));
    EXPECT_TRUE(QFileInfo(w->Model().Editor().ClipFile()).absolutePath().startsWith(own + "/"))
        << w->Model().Editor().ClipFile().toStdString();
}

TEST(CartEditorInProgram, CtrlTabSwitchesTheEditorsPagesInsideTheMainWindow)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    frmFluvoEdit* w = importAndEdit(program, "15");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(w->parentWidget()), nullptr);
    QApplication::setActiveWindow(program.main.get());
    QApplication::processEvents();
    w->txtDescription[1]->setFocus();
    ASSERT_EQ(w->tbsDetails->currentIndex(), 0);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    for (const Step& s : {Step{Qt::Key_Tab, Qt::ControlModifier, 1}, Step{Qt::Key_Tab, Qt::ControlModifier, 0},
                          Step{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1}}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, s.key, s.modifiers);
        EXPECT_EQ(w->tbsDetails->currentIndex(), s.page);
        // The editor keeps its place among the main window's documents.
        EXPECT_EQ(program.main->MDIClient->activeSubWindow(), w->parentWidget());
    }
}

// In the started program a paste of another cart given up at its chooser leaves the editor
// marked edited, its Save offered, as a mix given up at its dialog does.
TEST(CartEditorInProgram, APasteOfAnotherCartCancelledAtItsChooserLeavesTheEditorEdited)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    Globals().gDirectory->LoggedInUser()->Preferences().SaveSetting("EditorUsesAudioEditor", "True");
    frmFluvoEdit* w = importAndEdit(program, "16");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    QApplication::setActiveWindow(program.main.get());
    QApplication::processEvents();
    ASSERT_FALSE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
    int shown = 0;
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        ++shown;
        QTest::keyClick(&b, Qt::Key_Escape);
    });
    QAction* paste = w->toolAudioEditor->findChild<QAction*>("paste");
    ASSERT_TRUE(paste && paste->menu());
    QAction* entry = nullptr;
    for (QAction* a : paste->menu()->actions())
        if (a->objectName() == "pastecart")
            entry = a;
    ASSERT_TRUE(entry && entry->isEnabled());
    const std::vector<qint16> before = w->Model().Editor().Frames();
    entry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->Model().Editor().Frames(), before);
    EXPECT_TRUE(w->Model().DetailsEdited);
    EXPECT_TRUE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
}

// An editor asked for from the audio browser's Edit takes the keyboard from the browser: typing
// and Escape are the editor's. Alt and a set button's letter set that point rather than open the
// main window's menu of the letter, and closing one of two editors leaves the other active.
TEST(CartEditorInProgram, AnEditorFromTheAudioBrowserTakesTheKeysAndAltSetsItsPoints)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    Globals().gDirectory->LoggedInUser()->Preferences().SaveSetting("EditorUsesAudioEditor", "True");
    for (QString cart : {QString("21"), QString("22")}) {
        const QString wav = program.root.File("tone-" + cart + ".wav");
        ASSERT_TRUE(writeTone(wav, 3));
        bool option = true;
        QString text;
        ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text));
    }
    program.main->Entry("mnuAudioBrowser")->trigger();
    frmAudioBrowser* browser = frmAudioBrowser::Shared();
    ASSERT_TRUE(browser && browser->isVisible());
    QApplication::setActiveWindow(browser);
    QApplication::processEvents();
    browser->SetHDReference("21");
    QTreeWidget* rows = browser->ctlBrowser->lvwCarts;
    const QList<QTreeWidgetItem*> found = rows->findItems("21", Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(found[0]).center());
    ASSERT_EQ(browser->ctlBrowser->CurrentCart(), "21");
    QTest::mouseClick(browser->ctlBrowser->cmdEdit, Qt::LeftButton);
    QApplication::processEvents();
    frmFluvoEdit* w = AudioEditor_FN::Slot(1).Editor;
    ASSERT_TRUE(w && w->isVisible() && w->Model().CurrentCart == "21");
    EXPECT_EQ(QApplication::activeWindow(), program.main.get());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(w->isAncestorOf(focus)) << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible()) << "Escape closes the editor";
    EXPECT_TRUE(browser->isVisible()) << "not the browser";

    // Two editors; the second closed, the first is the active one with the keyboard.
    frmFluvoEdit* first = AudioEditor_FN::EditHDItem(nullptr, "21");
    frmFluvoEdit* second = AudioEditor_FN::EditHDItem(nullptr, "22");
    ASSERT_TRUE(first && second && first != second);
    QApplication::processEvents();
    ASSERT_EQ(program.main->MDIClient->activeSubWindow(), second->parentWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(second->isVisible());
    EXPECT_EQ(program.main->MDIClient->activeSubWindow(), first->parentWidget());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(first->isAncestorOf(QApplication::focusWidget()));

    // Alt+S and Alt+H set the intro start and the hook start at the position clicked.
    ASSERT_EQ(first->Model().AudioMode, 3);
    QWidget* view = first->findChild<QWidget*>("ctlEditor");
    ASSERT_TRUE(view && view->isVisible());
    struct Case {
        Qt::Key key;
        QLineEdit* field;
        float (IHardDiskItem::*point)(int) const;
    };
    for (const Case& c : {Case{Qt::Key_S, first->mtxtIntroStart, &IHardDiskItem::IntroStart},
                          Case{Qt::Key_H, first->mtxtHookStart, &IHardDiskItem::HookStart}}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 3, view->height() - 5));
        platform::IEditorPositions& positions = first->Model().Editor().Positions();
        const double at = double(positions.SamplesToMs(positions.PlayPosition())) / 1000.0;
        ASSERT_GT(at, 0.5);
        QWidget* typing = QApplication::focusWidget();
        ASSERT_TRUE(typing && first->isAncestorOf(typing));
        QTest::keyClick(typing, c.key, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu of the main window opened";
        EXPECT_NEAR((first->Model().CurrentItem.get()->*c.point)(1), at, 0.011) << c.field->objectName().toStdString();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    AudioEditor_FN::CloseAudioEditors();
    browser->hide();
}
