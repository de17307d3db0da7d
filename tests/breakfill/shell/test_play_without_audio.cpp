// A cart that holds no audio (the sample week's carts: a title and a length only) asked to
// play in the started program, by each road a user has: nothing goes to standard error, every
// player stays as it was, and where the user asked for a play a message says the cart holds
// no audio. A player's own Play and its key on a cart whose audio went after it was loaded
// are roads too.
#include "tests/breakfill/shell/fixtures/ReachedWindows.h"
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/uPlayer.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/IAudioPlayers.h"
#include "platform/playout/IHardDiskItem.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "services/Globals.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

const QString kNoAudio = "Cart 9001 ('Morning Song') holds no audio, so it cannot be played.";
const QString kAudioGone = "Cart 1001 ('song') holds no audio, so it cannot be played.";

// Each player's state and cart.
QStringList players()
{
    QStringList out;
    for (qint32 n = 1; n <= Globals().gPlayers->NumberPlayers(); ++n) {
        const auto p = Globals().gPlayers->Player(n);
        out << QString("%1 %2").arg(p->State()).arg(p->CurrentItem() ? p->CurrentItem()->ItemReference() : "-");
    }
    return out;
}

frmAdvert* newAdvert(bftest::StartedProgram& program)
{
    bftest::OpenAdvertsNode(*program.main, "Add a new Advert");
    QApplication::processEvents();
    auto* advert = bftest::OpenWindowOf<frmAdvert>(*program.main);
    if (advert) {
        advert->txtHDRef[1]->setFocus();
        advert->txtHDRef[1]->selectAll();
        QTest::keyClicks(advert->txtHDRef[1], "9001");
        QApplication::processEvents();
    }
    return advert;
}

frmAudioBrowser* browser(bftest::StartedProgram& program)
{
    program.main->Entry("mnuAudioBrowser")->trigger();
    QApplication::processEvents();
    auto* b = bftest::OpenWindowOf<frmAudioBrowser>(*program.main);
    if (b)
        b->ctlBrowser->SetCurrentCart("9001");
    return b;
}

void click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
}

void pressF9(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_F9);
    QApplication::processEvents();
}

} // namespace

TEST(PlayWithoutAudio, EveryRoadLeavesThePlayersAsTheyWereSaysNothingOnStandardErrorAndTellsTheUser)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    IHardDiskItem sample;
    sample.SetItemTitle("Morning Song");
    sample.SetLength(180.0f);
    qint32 result = 0;
    ASSERT_TRUE(Globals().gPlayoutSystemAudio->SaveItem("9001", sample, 0, result));
    const QString wave = bftest::WriteWave(program, "song.wav", 6);
    ASSERT_EQ(bftest::AddCart("1001", wave).toStdString(), "");
    // Player 1 holds a cart of its own, so a play would go to player 2.
    ASSERT_TRUE(Globals().gPlayers->Player(1)->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3)));

    // The window is opened first; only what the user then does is watched on standard error
    // (the offscreen platform has its own words for showing a window).
    frmAdvert* advert = nullptr;
    frmAudioBrowser* audioBrowser = nullptr;
    uPad* pad = nullptr;
    struct Case {
        const char* road;
        std::function<void()> open;
        std::function<void()> act;
        // What the user is told (a drop leaves the player as it was without a word).
        QString told;
    };
    uPlayer* player1 = nullptr;
    // Player 1 stopped, holding cart 1001, whose audio file is then moved away.
    const auto audioGone = [&] {
        auto* bar = qobject_cast<frmPlayers*>(program.main->frmPlayersWindow());
        ASSERT_NE(bar, nullptr);
        player1 = bar->ctlPlayer[0];
        const auto p = Globals().gPlayers->Player(1);
        p->Stop(0);
        ASSERT_NE(p->CurrentItem(), nullptr);
        const QString file = p->CurrentItem()->AudioFileName();
        if (QFile::exists(file)) {
            EXPECT_TRUE(QFile::rename(file, file + ".moved"));
        }
        QApplication::processEvents();
    };
    const Case cases[] = {
        {"the advert window's Play", [&] { advert = newAdvert(program); },
         [&] {
             ASSERT_NE(advert, nullptr);
             click(advert->cmdPlayCart[1]);
         },
         kNoAudio},
        {"F9 in the advert window", [&] { advert = newAdvert(program); },
         [&] {
             ASSERT_NE(advert, nullptr);
             pressF9(advert->txtItemTitle);
         },
         kNoAudio},
        {"the audio browser's Play", [&] { audioBrowser = browser(program); },
         [&] {
             ASSERT_NE(audioBrowser, nullptr);
             click(audioBrowser->ctlBrowser->cmdPlay);
         },
         kNoAudio},
        {"F9 in the audio browser", [&] { audioBrowser = browser(program); },
         [&] {
             ASSERT_NE(audioBrowser, nullptr);
             pressF9(audioBrowser->ctlBrowser);
         },
         kNoAudio},
        {"a clip of the pad",
         [&] {
             program.main->Entry("mnuDisplayPad")->trigger();
             pad = program.main->frmPadWindow()->findChild<uPad*>();
             if (!pad)
                 return;
             pad->AddItem(Globals().gPlayoutSystemAudio->HardDiskItem("9001", 3), false);
             pad->RefreshDisplay();
             QApplication::processEvents();
         },
         [&] {
             ASSERT_NE(pad, nullptr);
             click(pad->cmdClip.back());
         },
         kNoAudio},
        {"a drop onto player 2", [] {},
         [&] {
             auto* bar = qobject_cast<frmPlayers*>(program.main->frmPlayersWindow());
             ASSERT_NE(bar, nullptr);
             uPlayer* target = bar->ctlPlayer[1];
             QMimeData data;
             data.setText("!VMHardDiskItem Reference=9001");
             QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(target, &drop);
             QApplication::processEvents();
         },
         QString()},
        {"player 1's Play on a cart whose audio has gone", audioGone,
         [&] {
             ASSERT_NE(player1, nullptr);
             click(player1->cmdPlay);
         },
         kAudioGone},
        {"F1 on a cart whose audio has gone", audioGone,
         [&] {
             ASSERT_NE(player1, nullptr);
             QTest::keyClick(player1, Qt::Key_F1);
             QApplication::processEvents();
         },
         kAudioGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        c.open();
        const QStringList before = players();
        program.root.Ui().Clear();
        QByteArray written;
        {
            bftest::CapturedStandardError stderrText;
            c.act();
            written = stderrText.Text();
        }
        EXPECT_EQ(written.toStdString(), "");
        EXPECT_EQ(players(), before);
        EXPECT_EQ(program.root.Ui().Messages(), c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        // The advert typed into is left without saving.
        for (QWidget* w : program.main->ChildWindows())
            if (w->objectName() == "frmAdvert") {
                program.root.Ui().QueueAnswer(platform::vbNo);
                w->close();
            }
        QApplication::processEvents();
    }
}
