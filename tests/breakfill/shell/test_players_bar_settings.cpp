// The players bar of the started program after the user changes the audio settings through
// Settings > Audio Settings: the change shows at once, and every button stays inside its
// player or the recorder.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/players/uPlayer.h"
#include "breakfill/players/uRecorder.h"
#include "breakfill/shell/SettingsMenuFN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/uHoverButton.h"
#include "services/Globals.h"
#include "platform/audio/IAudioPlayers.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

// Starts the program inside the test process, changes the audio settings through the real dialog
// and compares the players bar before and after. The dialog is worked by a DialogPresenter
// callback, which has to be installed before the menu entry is triggered and is replaced by an
// empty one straight afterwards. One test carries its change across a restart, because the number
// of players takes effect only then. The other stays in one run and switches the button height on
// and off again, using helpers that measure the buttons and check that each lies inside its
// control.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Ticks or clears the double-height box of the audio settings page and presses OK.
void setDoubleHeight(frmMain& main, bool on)
{
    // Filled by the callback and compared at the end, so the helper fails if no dialog came up, if
    // another page did, or if more than one was shown.
    QStringList pages;
    DialogPresenter::Install([&](QWidget& dialog, bool) {
        pages << dialog.objectName();
        dialog.show();
        QApplication::processEvents();
        auto* box = dialog.findChild<QCheckBox*>("PlayerButtonsDoubleHeight");
        ASSERT_NE(box, nullptr);
        // A click toggles the box, so clicking one that already has the wanted state would turn it
        // the wrong way.
        if (box->isChecked() != on)
            box->click();
        auto* ok = dialog.findChild<uHoverButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    main.Entry("mnuAudioSettings")->trigger();
    // The callback refers to this function's locals by reference and must be gone before they are.
    DialogPresenter::Install({});
    QApplication::processEvents();
    EXPECT_EQ(pages, QStringList{"frmSettingsPage"});
}

// The buttons' heights, each checked to lie inside its control.
QList<int> buttonHeights(QWidget* control)
{
    QList<int> heights;
    // Only direct children have a geometry in the control's own coordinates, which the containment
    // check below relies on.
    for (uHoverButton* b : control->findChildren<uHoverButton*>(Qt::FindDirectChildrenOnly)) {
        if (!b->isVisibleTo(control))
            continue;
        EXPECT_TRUE(control->rect().contains(b->geometry()))
            << control->objectName().toStdString() << "/" << b->objectName().toStdString() << " at "
            << b->geometry().bottom() << " in a control " << control->height() << " high";
        heights << b->height();
    }
    return heights;
}

// The players shown: the player controls of the players bar that are visible.
int shownPlayers(frmMain& main)
{
    QWidget* bar = main.frmPlayersWindow();
    int n = 0;
    // Without a players bar the loop runs over an empty list and the count is 0; otherwise each
    // visible player adds 1.
    for (uPlayer* p : bar ? bar->findChildren<uPlayer*>() : QList<uPlayer*>())
        n += p->isVisibleTo(bar);
    return n;
}

TEST(PlayersBarSettings, TheNumberOfCartPlayersTakesEffectAtTheNextStart)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    const int before = shownPlayers(*program.main);
    ASSERT_EQ(before, 4);
    DialogPresenter::Install([&](QWidget& dialog, bool) {
        dialog.show();
        QApplication::processEvents();
        auto* number = dialog.findChild<QSpinBox*>("NumberPlayers");
        ASSERT_NE(number, nullptr);
        number->setFocus();
        // With the old number selected, the typed 6 replaces it instead of being added to its
        // digits.
        number->selectAll();
        QTest::keyClicks(number, "6");
        QTest::keyClick(number, Qt::Key_Tab);
        auto* ok = dialog.findChild<uHoverButton*>("cmdOK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    program.main->Entry("mnuAudioSettings")->trigger();
    DialogPresenter::Install({});
    QApplication::processEvents();
    EXPECT_EQ(program.root.Ui().Messages().last(), SettingsMenuFN::AudioSettingsNextStart);
    EXPECT_EQ(shownPlayers(*program.main), before) << "not before the next start";
    program.Restart();
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    ASSERT_TRUE(Globals().gPlayers);
    EXPECT_EQ(Globals().gPlayers->NumberPlayers(), 6);
    EXPECT_EQ(shownPlayers(*program.main), 6);
}

TEST(PlayersBarSettings, DoubleHeightButtonsShowAtOnceAndStayInsideTheirControls)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    QWidget* bar = program.main->frmPlayersWindow();
    ASSERT_NE(bar, nullptr);
    auto* player = bar->findChild<uPlayer*>("ctlPlayer_1");
    auto* recorder = bar->findChild<uRecorder*>("ctlRecorder");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(recorder, nullptr);
    // The recorder takes its room as a recording would show it.
    recorder->show();
    recorder->resize(recorder->width(), player->height());
    QApplication::processEvents();
    const int single = player->cmdPlay->height();
    const int singleRecorder = recorder->cmdRecord->height();
    // The returned heights are not needed here; the calls check that the buttons fit before
    // anything is changed.
    buttonHeights(player);
    buttonHeights(recorder);

    struct Step {
        bool on;
        const char* what;
    };
    for (const Step& s : {Step{true, "ticked"}, Step{false, "cleared again"}}) {
        setDoubleHeight(*program.main, s.on);
        EXPECT_EQ(program.root.Ui().Messages().last(), SettingsMenuFN::AudioSettingsNextStart) << s.what;
        EXPECT_EQ(player->DoubleHeightButtons, s.on) << s.what;
        EXPECT_EQ(recorder->DoubleHeightButtons, s.on) << s.what;
        // The comparison works both ways: ticked, each button must be taller than Play was at
        // first; cleared again, none may be.
        for (const int h : buttonHeights(player))
            EXPECT_EQ(h > single, s.on) << s.what << ": player button " << h << " against " << single;
        for (const int h : buttonHeights(recorder))
            EXPECT_EQ(h > singleRecorder, s.on) << s.what << ": recorder button " << h << " against "
                                                << singleRecorder;
        // The text lines are not hidden by the taller buttons.
        EXPECT_LT(player->lblTime->geometry().bottom(), player->cmdPlay->geometry().top()) << s.what;
        EXPECT_LT(recorder->lblState->geometry().bottom(), recorder->cmdTransportB->geometry().top()) << s.what;
    }
}

} // namespace
