// Saves a picture of the players bar, the pad, the audio browser, the list player and the
// move and copy window into the folder BREAKFILL_PLAYERS_SHOTS names
// (tests/screenshot-players.sh sets it), else into the test's data root; each must come out whole.
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmListPlayerList.h"
#include "breakfill/players/frmMoveCopyCart.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/uPlayer.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString outFolder(const PlayersFixture& f)
{
    // qgetenv gives an empty array both for an unset and for an empty variable, so either one
    // leads to the data root.
    const QByteArray dir = qgetenv("BREAKFILL_PLAYERS_SHOTS");
    const QString out = dir.isEmpty() ? f.root.File("shots") : QString::fromLocal8Bit(dir);
    QDir().mkpath(out);
    return out;
}

// An ASSERT leaves only this function, so when one picture fails the test is marked as failed but
// still goes on to the next window.
void save(QWidget& w, const QString& folder, const QString& name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w)) << name.toStdString();
    // Runs the event loop a little longer after exposure, so that pending layout and paint events
    // are handled before the grab.
    QTest::qWait(50);
    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_GT(shot.width(), 100) << name.toStdString();
    // QImage takes the file format from the suffix, so the name passed in must end in a known one
    // such as .png.
    ASSERT_TRUE(shot.save(folder + "/" + name)) << name.toStdString();
}

} // namespace

TEST(PlayerShots, PlayersPadBrowserListAndMoveCopy)
{
    PlayersFixture f;
    const QString out = outFolder(f);
    f.AddCart("1000", "Morning Show Jingle", 8.0);
    f.AddCart("1001", "Bakery Advert", 30.0);
    f.AddCart("1002", "Traffic Bed", 60.0);
    f.AddCart("1005", "News Sting", 4.0);
    f.settings->SetPlayerTitle(2, "Studio B");
    f.settings->SetPlayerColour(3, 0x80C0E0);

    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(16000), Twips::ToPixelsY(1500));
    bar.UpdateSettings();
    bar.Model().Drop(1, "!VMHardDiskItem Reference=1000");
    bar.Model().Drop(2, "!VMHardDiskItem Reference=1001");
    f.engine->Player(2)->Play();
    // Player 2 holds a 30 second cart, so after 12.5 seconds the picture shows it in the middle of
    // its play.
    f.Advance(12500);
    bar.PositionCartPlayers(true);
    for (uPlayer* p : bar.ctlPlayer)
        p->Refresh();
    save(bar, out, "frmPlayers.png");

    frmAudioBrowser* browser = frmAudioBrowser::LoadShared();
    browser->SetHDReference("1001");
    save(*browser, out, "frmAudioBrowser.png");

    frmPad pad;
    for (const char* c : {"1000", "1002", "1005"})
        pad.ctlPad->AddItem(Globals().gPlayoutSystemAudio->HardDiskItem(c, 3), false);
    pad.ctlPad->RefreshDisplay();
    save(pad, out, "frmPad.png");

    auto list = f.engine->Player(1)->ListPlayer();
    for (const char* c : {"1000", "1001", "1002"})
        list->Add({Globals().gPlayoutSystemAudio->HardDiskItem(c, 3), 0});
    // Entries count from 1, so this marks the first of the three as the one in the player.
    list->SetIndexInPlayer(1);
    frmListPlayerList listWindow;
    listWindow.SetListPlayer(list);
    listWindow.resize(Twips::ToPixelsX(4800), Twips::ToPixelsY(2000));
    // No players bar is connected to this window, so a fixed rectangle takes the place of the
    // player's position on the screen.
    listWindow.PlayerPlace = [] { return QRect(100, 600, Twips::ToPixelsX(4800), 0); };
    listWindow.UpdateDisplay();
    save(listWindow, out, "frmListPlayerList.png");

    frmMoveCopyCart move;
    move.SetSourceCart("1001");
    move.txtDestinationCartNumber->setText("1002");
    move.SetMoveMode(false);
    save(move, out, "frmMoveCopyCart.png");
    // The browser is a shared instance that outlives any scope here, so it has to be unloaded
    // before the fixture goes.
    frmAudioBrowser::UnloadShared();
}
