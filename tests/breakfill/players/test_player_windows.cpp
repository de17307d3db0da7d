/*
 * Exercises the players bar, recorder, audio browser, pad and list windows as a user would, with
 * clicks, keys and drops sent to the widgets. The widgets act on the fixture's engine and cart
 * store, and the tests then compare the engine's state, the stored carts and the displayed texts.
 * Playing time passes through the fixture's Advance, so lengths and fades can be worked out in
 * advance. Windows opened through DialogPresenter are handled by a script that runs inside the
 * opening call, so it must be installed before that call. The audio browser is one shared
 * instance: a test loads it before use and unloads it at the end.
 */
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/players/ListPlayerFN.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmListPlayerList.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/players/uHDItem.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/uPlayer.h"
#include "breakfill/players/uRecorder.h"
#include "controls/render/uStatus.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "services/Globals.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/Twips.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/playout/IAudioFormat.h"
#include "platform/playout/IPlayLogReader.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"
#include "controls/dialogs/frmProgress.h"
#include "platform/audioedit/IPeakFileScanner.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QDropEvent>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Installs a presenter for one test: it shows the window, lets the script act, and undoes itself.
struct Presenting {
    // The script plays the user while the caller is still inside its request for the window. An
    // object of this type therefore has to live in a scope that encloses that request.
    explicit Presenting(std::function<void(QWidget&)> script)
    {
        // The script is captured by value because the presenter outlives the constructor's
        // parameter.
        DialogPresenter::Install([script](QWidget& w, bool) {
            w.show();
            script(w);
        });
    }
    // Removes whichever presenter is installed and does not bring back an earlier one, so two of
    // these must not be nested.
    ~Presenting() { DialogPresenter::Install(nullptr); }
};

// The audio browser's row for a cart, or none.
QTreeWidgetItem* rowOfCart(QTreeWidget* list, const QString& cart)
{
    // Column 0 holds the cart number, and the exact match keeps a search for 120 from finding
    // 1200.
    const auto found = list->findItems(cart, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(PlayersWindow, ThePlayButtonsDriveThePlayerAndTheStopButtonFades)
{
    PlayersFixture f;
    f.AddCart("1200", "Station jingle", 6.0);
    // Both preferences are stored before the bar is built. With a FadeTime of 1 the Stop button
    // needs a second to silence the player, which the timing below relies on.
    f.SetPreference("FadeOnStopButton", "1");
    f.SetPreference("FadeTime", "1");
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    ASSERT_EQ(bar.ctlPlayer.size(), 4u);
    for (uPlayer* p : bar.ctlPlayer)
        EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(bar.ctlRecorder->isVisible()) << "hidden until asked for";

    uPlayer* control = bar.ctlPlayer[0];
    auto p = f.engine->Player(1);
    ASSERT_EQ(bar.Model().Drop(1, "!VMHardDiskItem Reference=1200"), 1);
    control->Refresh();
    QTest::mouseClick(control->cmdPlay, Qt::LeftButton);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
    f.Advance(2000);
    QTest::mouseClick(control->cmdStop, Qt::LeftButton);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "the stop became a fade";
    EXPECT_TRUE(p->Fading());
    // The fade began at 2 seconds and takes one, so the player is idle by 3.2. The cart lasts 6
    // seconds, which rules out its natural end as the cause.
    f.Advance(1200);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);

    bar.PositionCartPlayers(true);
    EXPECT_TRUE(bar.ctlRecorder->isVisible());
    EXPECT_GT(bar.ctlRecorder->x(), bar.ctlPlayer[3]->x());
}

// After its cart's end by any road the player still holds the cart: its Play button plays
// it again from the start, as its key does.
TEST(PlayersWindow, AfterEveryRoadThatEndsAPlayThePlayButtonPlaysTheCartAgain)
{
    // A way for a play to end, given as an action on a player that has been running for one
    // second.
    struct Case {
        const char* road;
        std::function<void(PlayersFixture&, uPlayer&)> end;
    };
    const Case cases[] = {
        {"its own end", [](PlayersFixture& f, uPlayer&) { f.Advance(5000); }},
        {"the Stop button", [](PlayersFixture&, uPlayer& c) { QTest::mouseClick(c.cmdStop, Qt::LeftButton); }},
        {"a fade",
         [](PlayersFixture& f, uPlayer&) {
             auto p = f.engine->Player(1);
             // The fade starts at the current position and lasts half a second. The 800 ms that
             // follow reach only about 1.8 of the cart's 4 seconds, so it is the fade that ends
             // the play.
             p->FadeOut(float(p->Position()), 0.5f, 3);
             f.Advance(800);
         }},
        {"F1", [](PlayersFixture&, uPlayer& c) { QTest::keyClick(&c, Qt::Key_F1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // Built anew for each road, so nothing the previous one left in the engine or the store
        // can help the next.
        PlayersFixture f;
        f.AddCart("1200", "Station jingle", 4.0);
        f.engine->CompleteInitialisation();
        frmPlayers bar(f.engine);
        bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        uPlayer* control = bar.ctlPlayer[0];
        auto p = f.engine->Player(1);
        ASSERT_EQ(bar.Model().Drop(1, "!VMHardDiskItem Reference=1200"), 1);
        control->Refresh();
        QTest::mouseClick(control->cmdPlay, Qt::LeftButton);
        ASSERT_EQ(p->State(), IAudioPlayer::apsPlaying);
        f.Advance(1000);
        c.end(f, *control);
        // Shows that the road really ended the play; without it the second press on Play would be
        // tested on a player that never stopped.
        ASSERT_EQ(p->State(), IAudioPlayer::apsIdle);
        EXPECT_TRUE(control->lblCart->text().startsWith("1200")) << control->lblCart->text().toStdString();
        EXPECT_TRUE(control->cmdPlay->Enabled());
        EXPECT_TRUE(control->cmdCue->Enabled());
        EXPECT_FALSE(control->cmdStop->Enabled());
        QTest::mouseClick(control->cmdPlay, Qt::LeftButton);
        EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
        EXPECT_NEAR(p->Position(), 0.0, 1e-6) << "again from the start";
        p->Stop(0);
    }
}

// A cart renamed and saved in the cart editor shows its new title in every player holding
// it, playing or not; a player holding another cart is left alone.
TEST(PlayersWindow, ACartRenamedInTheEditorShowsItsNewTitleInThePlayersHoldingIt)
{
    PlayersFixture f;
    f.AddCart("1200", "Station jingle", 6.0);
    f.AddCart("1201", "Weather bed", 6.0);
    f.HostCartEditors();
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Players 1 and 2 get the same cart, and only the second is started, so one save must reach a
    // cued and a playing holder alike. Player 3 is the control with another cart.
    ASSERT_EQ(bar.Model().Drop(1, "!VMHardDiskItem Reference=1200"), 1);
    ASSERT_EQ(bar.Model().Drop(2, "!VMHardDiskItem Reference=1200"), 1);
    ASSERT_EQ(bar.Model().Drop(3, "!VMHardDiskItem Reference=1201"), 1);
    QTest::mouseClick(bar.ctlPlayer[1]->cmdPlay, Qt::LeftButton);
    ASSERT_EQ(f.engine->Player(2)->State(), IAudioPlayer::apsPlaying);

    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "1200", 1);
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::processEvents();
    // Selecting the old title first makes the typed text replace it instead of being added to it.
    w->txtDescription[1]->selectAll();
    QTest::keyClicks(w->txtDescription[1], "Morning jingle");
    // The toolbar makes its own button for the action. Clicking that button covers the path a user
    // takes, including whether it is enabled.
    QWidget* save = w->toolMain->widgetForAction(w->actSave);
    ASSERT_TRUE(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3)->ItemTitle(), "Morning jingle");
    // Gives queued events a chance to reach the players before their labels are read.
    QApplication::processEvents();
    EXPECT_EQ(bar.ctlPlayer[0]->lblCart->text(), "1200  Morning jingle") << "cued";
    EXPECT_EQ(bar.ctlPlayer[1]->lblCart->text(), "1200  Morning jingle") << "playing";
    EXPECT_EQ(bar.ctlPlayer[2]->lblCart->text(), "1201  Weather bed");
    EXPECT_EQ(f.engine->Player(2)->State(), IAudioPlayer::apsPlaying) << "the play goes on";
}

TEST(PlayersWindow, TheRecorderButtonsQuickRecordAndStop)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    QStringList menus;
    // Collects the changes in order, so the final comparison also fails on a doubled or missing
    // call.
    bar.RecordingChanged = [&](bool on) { menus << (on ? "on" : "off"); };
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    QTest::mouseClick(bar.ctlRecorder->cmdRecord, Qt::LeftButton);
    EXPECT_EQ(f.engine->Recorder()->State(), IAudioRecorder::arsRecording);
    EXPECT_TRUE(bar.ctlRecorder->isVisible()) << "a recording shows the recorder";
    f.Advance(1000);
    QTest::mouseClick(bar.ctlRecorder->cmdStop, Qt::LeftButton);
    EXPECT_EQ(f.engine->Recorder()->State(), IAudioRecorder::arsIdle);
    EXPECT_EQ(menus, (QStringList{"on", "off"}));
    // The recording went into cart 1000, and the one second advanced between the two clicks is its
    // whole length.
    EXPECT_NEAR(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->Length(), 1.0, 0.001);
}

TEST(PlayersWindow, AFinishedRecordingIsScannedIntoItsPeakFileUnderAProgressWindow)
{
    struct Case {
        const char* name;
        bool waveforms, recordingWaveforms;
        bool scanned;
    };
    // A scan needs both options. Each of the other rows switches off just one of them, so neither
    // can be ignored unnoticed.
    for (const Case& c : {Case{"both options on", true, true, true}, Case{"no waveforms", false, true, false},
                          Case{"no waveforms of recordings", true, false, false}}) {
        SCOPED_TRACE(c.name);
        PlayersFixture f;
        IAudiowallSettings& aw = Globals().gPlayoutSystemAudio->AudiowallSettings();
        aw.SetWaveformOption(c.waveforms);
        aw.SetRecordingWaveformOption(c.recordingWaveforms);
        frmPlayers bar(f.engine);
        bar.show();
        // What the progress window shows while the scan runs.
        QStringList seen;
        // The bar is the context object, so the connection ends with it and the lambda cannot run
        // later on a bar that is gone.
        QObject::connect(&bar.Model(), &cPlayersBarModel::ScanAudioProgress, &bar, [&](qint32) {
            // ScanProgress exists only during a scan. A failed ASSERT leaves just this lambda,
            // before the pointer is used.
            ASSERT_TRUE(bar.ScanProgress);
            seen << bar.ScanProgress->lblCurrentTask->text() + " " + QString::number(bar.ScanProgress->Progress());
            EXPECT_TRUE(bar.ScanProgress->isVisible());
        });
        QTest::mouseClick(bar.ctlRecorder->cmdRecord, Qt::LeftButton);
        // Can be read while recording, because the store already holds an item for the cart by
        // then; the peak file's name is derived from this one.
        const QString file = Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->AudioFileName();
        f.Advance(2000);
        // The scan runs to its end inside this click, since the next lines already look for the
        // peak file and expect the progress window to be gone.
        QTest::mouseClick(bar.ctlRecorder->cmdStop, Qt::LeftButton);
        EXPECT_EQ(QFileInfo::exists(platform::IPeakFileScanner::PeakFileOf(file)), c.scanned);
        EXPECT_FALSE(bar.ScanProgress) << "the progress window goes with the scan";
        if (c.scanned)
            EXPECT_EQ(seen, (QStringList{"Scanning " + file + " 50", "Scanning " + file + " 90",
                                         "Scanning " + file + " 100"}));
        else
            EXPECT_TRUE(seen.isEmpty());
        EXPECT_NEAR(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->Length(), 2.0, 0.001)
            << "the recording is saved either way";
    }
}

TEST(PlayersWindow, TheRecordersPauseAndCancelButtons)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    uRecorder* r = bar.ctlRecorder;
    const auto rec = f.engine->Recorder();
    // These two are Pause and Cancel. Neither has anything to act on while the recorder is idle,
    // so they start disabled.
    EXPECT_FALSE(r->cmdTransportB->Enabled());
    EXPECT_FALSE(r->cmdTransportC->Enabled());
    QTest::mouseClick(r->cmdRecord, Qt::LeftButton);
    ASSERT_EQ(rec->State(), IAudioRecorder::arsRecording);
    EXPECT_TRUE(r->cmdTransportB->Enabled());
    f.Advance(1000);
    QTest::mouseClick(r->cmdTransportB, Qt::LeftButton);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsPaused);
    EXPECT_EQ(r->cmdTransportB->Caption(), "Resume");
    EXPECT_EQ(r->lblState->text(), "Paused in cart 1000");
    // Time passes while paused: one second before it and half a second after it are recorded, so
    // the cart must be 1.5 seconds long and not 4.5.
    f.Advance(3000);
    QTest::mouseClick(r->cmdTransportB, Qt::LeftButton);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsRecording);
    EXPECT_EQ(r->cmdTransportB->Caption(), "Pause");
    f.Advance(500);
    QTest::mouseClick(r->cmdStop, Qt::LeftButton);
    EXPECT_NEAR(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->Length(), 1.5, 0.001)
        << "the paused three seconds are not in the cart";

    // Cancel: nothing of the next recording is kept and its cart is cleared.
    QTest::mouseClick(r->cmdRecord, Qt::LeftButton);
    ASSERT_EQ(rec->State(), IAudioRecorder::arsRecording);
    // Cart 1000 now holds the first recording, so the next quick recording takes 1001.
    EXPECT_EQ(rec->Item()->ItemReference(), "1001");
    f.Advance(2000);
    QTest::mouseClick(r->cmdTransportC, Qt::LeftButton);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);
    EXPECT_FALSE(Globals().gPlayoutSystemAudio->CartExists("1001"));
    // The log line names the cart but gives a length of zero, although two seconds had been
    // recorded before the cancel.
    EXPECT_TRUE(f.EventLog().contains("Recorded Cart (Abandoned)|1001 - Length: 00:00:00.00|0")) << f.EventLog().join("\n").toStdString();
}

TEST(PlayersWindow, TheRecordAndStopKeysRecordAsTheButtonsDo)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    bar.show();
    const auto rec = f.engine->Recorder();
    // The key goes to a player control and not to the recorder, so this also checks that the
    // recording keys work from elsewhere on the bar.
    QTest::keyClick(bar.ctlPlayer[0], Qt::Key_F11);
    ASSERT_EQ(rec->State(), IAudioRecorder::arsRecording) << "a quick recording into the first free personal cart";
    EXPECT_EQ(rec->Item()->ItemReference(), "1000");
    EXPECT_TRUE(bar.ctlRecorder->isVisible());
    f.Advance(1000);
    // Pressed again in the middle of a recording, the key must neither ask a question nor end it:
    // F12 below still stops the same recording at one second.
    QTest::keyClick(bar.ctlPlayer[0], Qt::Key_F11);
    EXPECT_EQ(f.root.Ui().Messages(), QStringList{}) << "the record key while recording asks nothing";
    QTest::keyClick(bar.ctlPlayer[0], Qt::Key_F12);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);
    EXPECT_NEAR(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->Length(), 1.0, 0.001);
}

TEST(AudioBrowserWindow, CaptionCloseBoxDisplayModesAndChoosing)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    frmAudioBrowser* w = frmAudioBrowser::LoadShared();
    EXPECT_EQ(w->windowTitle(), "Audio Browser");
    w->SetDescription("Choose the advert's cart");
    EXPECT_EQ(w->windowTitle(), "Choose the advert's cart");
    // An empty description brings back the default caption, so a caller's text does not stay on
    // the shared window.
    w->SetDescription(QString());
    EXPECT_EQ(w->windowTitle(), "Audio Browser");

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->SetHDReference("1200");
    // Sent straight to the window, so its close handler runs as it would for the close box. It
    // must hide the window and keep the instance, because later callers use the same one.
    QCloseEvent close;
    QCoreApplication::sendEvent(w, &close);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->Cancelled);
    EXPECT_EQ(frmAudioBrowser::Shared(), w) << "still there";
    EXPECT_EQ(w->HDReference(), "1200") << "keeps its cart";

    struct Case {
        qint32 mode;
        frmAudioBrowserLayout::tyLimits limits;
    };
    // The limits are in twips. Only MinWidth and MaxHeight are compared, once as reported by
    // Limits() and once against the real size in pixels.
    for (const Case& c : {Case{1, {10950, 10950, 9000, 9000}}, Case{2, {5610, 90000, 7060, 7060}},
                          Case{3, {5610, 90000, 2000, 90000}}}) {
        // Modes count from 1 and the box's rows from 0, so mode 3 is row 2. Setting the row from
        // code does not emit activated, which Qt keeps for a user's choice, so the next line emits
        // it by hand.
        w->ctlBrowser->cboDisplayMode->setCurrentIndex(c.mode - 1);
        emit w->ctlBrowser->cboDisplayMode->activated(c.mode - 1);
        EXPECT_EQ(w->Limits().MinWidth, c.limits.MinWidth) << c.mode;
        EXPECT_EQ(w->Limits().MaxHeight, c.limits.MaxHeight) << c.mode;
        EXPECT_GE(w->width(), Twips::ToPixelsX(c.limits.MinWidth)) << c.mode;
        EXPECT_LE(w->height(), Twips::ToPixelsY(c.limits.MaxHeight)) << c.mode;
    }
    // Leaves the browser in mode 3 on purpose, so that the chooser below has something to change
    // back to mode 2.
    w->SetDisplayMode(3);

    {
        // The braces around this block matter: the script is removed at their end, before the next
        // block installs its own.
        Presenting script([](QWidget& shown) {
            auto& b = static_cast<frmAudioBrowser&>(shown);
            EXPECT_EQ(b.DisplayMode(), 2) << "a browser left in mode 3 comes back in 2";
            EXPECT_EQ(b.HDReference(), "1200");
            QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
        });
        // Passed in and out: the call trims the caller's text as well as returning the chosen
        // cart.
        QString initial = " 1200 ";
        qint32 modal = 0;
        EXPECT_EQ(AudioManipulation_FN::BrowseForCart(initial, modal), "1200");
        EXPECT_EQ(initial, "1200") << "trimmed for the caller";
    }
    {
        Presenting script([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
        QString initial;
        qint32 modal = 0;
        // A cancelled choice comes back as an empty string, so a caller can tell it from a cart
        // without looking at the browser.
        EXPECT_EQ(AudioManipulation_FN::BrowseForCart(initial, modal), "") << "Escape cancels";
        EXPECT_TRUE(frmAudioBrowser::Shared()->Cancelled);
    }
    frmAudioBrowser::UnloadShared();
    EXPECT_EQ(frmAudioBrowser::Shared(), nullptr);
}

TEST(PadWindow, TheCartRequestUsesTheBrowserAndTheReportsSendCartsToThePad)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    f.AddCart("500", "Not mine", 2.0);
    frmAudioBrowser::LoadShared();
    frmPad pad;
    pad.show();
    struct Case {
        const char* name;
        QString chosen; // "" cancels
        QString start;
        QString expected;
        QString browserStart;
    };
    // The three outcomes of a request are taking the new cart, keeping the old one after a cancel,
    // and keeping it after a refusal. An empty start opens the browser at 1000, the first free
    // personal cart.
    for (const Case& c : {Case{"empty starts at the free personal cart", "1200", "", "1200", "1000"},
                          Case{"cancel keeps the reference", "", "1200", "1200", "1200"},
                          Case{"a cart the user may not edit", "500", "1200", "1200", "1200"}}) {
        QString seen;
        Presenting script([&](QWidget& shown) {
            auto& b = static_cast<frmAudioBrowser&>(shown);
            // Read before the script changes anything, so it holds the cart the pad asked the
            // browser to start from.
            seen = b.HDReference();
            // The pad is disabled while the browser is open and must be enabled again afterwards,
            // also when the choice is cancelled or refused.
            EXPECT_FALSE(pad.isEnabled()) << c.name;
            if (c.chosen.isEmpty()) {
                QTest::keyClick(&b, Qt::Key_Escape);
            } else {
                b.SetHDReference(c.chosen);
                QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
            }
        });
        QString cart = c.start;
        pad.CartRequest(cart);
        EXPECT_EQ(cart, c.expected) << c.name;
        EXPECT_EQ(seen, c.browserStart) << c.name;
        EXPECT_TRUE(pad.isEnabled()) << c.name;
    }
    // Left by the last case: the refusal is put to the user as a message, besides leaving the
    // reference unchanged.
    EXPECT_EQ(f.root.Ui().Messages().last(), "You are not allowed to edit cart 500");

    IHardDiskItemList items;
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3));
    QString error;
    // The test sets no sink itself, so this one comes from the pad that was built above. It has to
    // exist before it can be called.
    ASSERT_TRUE(ReportWindowsFN::PadSink());
    // Hidden first, so that the visibility check below can only succeed if the sink brings the pad
    // up.
    pad.hide();
    EXPECT_TRUE(ReportWindowsFN::PadSink()(items, error));
    ASSERT_EQ(pad.ctlPad->ItemCount(), 1);
    EXPECT_TRUE(pad.isVisible()) << "the pad comes up with the carts it was given";
    QTest::mouseClick(pad.ctlPad->cmdClip[0], Qt::LeftButton);
    EXPECT_EQ(f.engine->Player(1)->State(), IAudioPlayer::apsPlaying) << "a clip plays on the first idle player";
    frmAudioBrowser::UnloadShared();
}

TEST(ListPlayerWindow, HeightsAndRemovals)
{
    PlayersFixture f;
    f.AddCart("1200", "One", 2.0);
    f.AddCart("1201", "Two", 2.0);
    f.AddCart("1202", "Three", 2.0);
    auto list = f.engine->Player(1)->ListPlayer();
    // An empty list still has a height: 345 + 150 = 495.
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, false, 60, 255, 345), 345 + 150) << "an empty list";
    auto item = [](const char* cart) { return Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3); };
    list->Add({item("1200"), 0});
    list->Add({nullptr, IListPlayer::lefAttached});
    list->Add({item("1201"), IListPlayer::lefSecondStyle});
    list->Add({item("1202"), 0});
    // With four entries the sum has three rows of 375 and one of 145: 345 + 30 + 1125 + 145 + 120
    // = 1765.
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, false, 60, 255, 345), 345 + 30 + 3 * 375 + 145 + 120);
    // A collapsed window ignores the number of entries: 120 + 255 + 30 = 405.
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, true, 60, 255, 345), 2 * 60 + 255 + 30) << "collapsed";

    frmListPlayerList w;
    w.SetListPlayer(list);
    w.resize(Twips::ToPixelsX(4000), Twips::ToPixelsY(3000));
    w.UpdateDisplay();
    int shown = 0;
    // The window itself is never shown, so isVisible() would be false for each control.
    // isVisibleTo(&w) tells whether a control would appear with its window.
    for (uHDItem* h : w.ctlHDItem)
        shown += h->isVisibleTo(&w) ? 1 : 0;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(w.ctlHDItem[0]->HardDiskItem()->ItemReference(), "1202") << "the last entry at the top";
    // The display runs from the last entry to the first, so control 1 shows entry 3, the one added
    // with lefSecondStyle.
    EXPECT_EQ(w.ctlHDItem[1]->Style(), 32);

    // With entry 3 in the player, entry 2 counts as played and is refused. Entry 1 is exempt from
    // that rule.
    list->SetIndexInPlayer(3);
    f.root.Ui().Clear();
    EXPECT_FALSE(ListPlayerFN::RemoveEntry(*list, 2));
    EXPECT_EQ(f.root.Ui().Messages().last(), "You cannot remove items that have already been played");
    EXPECT_EQ(list->Count(), 4);
    EXPECT_TRUE(ListPlayerFN::RemoveEntry(*list, 1)) << "entry 1 can always go";
    EXPECT_EQ(list->Count(), 3);
    // With 0 no entry is in the player, so none counts as played and the removal below is not
    // refused for that reason.
    list->SetIndexInPlayer(0);
    // Entry 2 (1201) follows the attached entry 1: both go.
    w.UpdateDisplay();
    // Looked up by cart and not by position, because the order on the screen is reversed and
    // controls without an entry may be hidden.
    uHDItem* of1201 = nullptr;
    for (uHDItem* h : w.ctlHDItem)
        if (h->isVisibleTo(&w) && h->HardDiskItem() && h->HardDiskItem()->ItemReference() == "1201")
            of1201 = h;
    ASSERT_TRUE(of1201);
    // After the earlier removal the list is the attached entry, 1201 and 1202. Removing 1201 takes
    // the attached entry before it along, so only 1202 is left.
    QTest::mouseClick(of1201->cmdRemove, Qt::LeftButton);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Entry(1).Item->ItemReference(), "1202");
}

TEST(PlayersWindow, ASettingsUpdateKeepsARendererWhoseColourIsUnchanged)
{
    PlayersFixture f;
    f.settings->SetPlayerColour(2, 0x80C0E0);
    f.settings->SetPlayerTitle(3, "Studio B");
    frmPlayers bar(f.engine);
    // Player 2 has a colour of its own and so a renderer of its own, while player 1 has none and
    // shows which renderer is shared. Comparing the pointers tells whether an update replaced the
    // object.
    const auto own = bar.ctlPlayer[1]->GraphicsRenderer();
    const auto shared = bar.ctlPlayer[0]->GraphicsRenderer();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    bar.UpdateSettings();
    EXPECT_EQ(bar.ctlPlayer[1]->GraphicsRenderer(), own) << "same colour, same renderer";
    EXPECT_EQ(bar.ctlPlayer[2]->PlayerTitle(), "Studio B");
    // A colour of -1 means none, so the next update must give up the player's own renderer.
    f.settings->SetPlayerColour(2, -1);
    bar.UpdateSettings();
    EXPECT_EQ(bar.ctlPlayer[1]->GraphicsRenderer(), shared) << "back to the shared renderer";
}

TEST(PlayersWindow, TheSilentEnginesNoteShowsOverTheBar)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    EXPECT_FALSE(bar.pnlStatus->isVisible());
    // The panel is hidden until a message arrives, so the check before this call shows that the
    // message is what brings it up.
    bar.AddStatusMessage("The audio players could not be started; they are running silently.");
    EXPECT_TRUE(bar.pnlStatus->isVisible());
}

TEST(AudioBrowser, AChooserAskedForModallyIsShownModally)
{
    // A modal dialog's Browse button: the browser must take input over it, so it is modal too.
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    frmAudioBrowser::LoadShared();
    for (qint32 asked : {0, 1}) {
        // Starts as the opposite of what the case expects, so the test fails if the presenter is
        // never called.
        bool shownModal = asked != 1;
        // Installed directly because Presenting drops the modal flag, which is the very thing
        // examined here. It therefore has to be removed by hand below.
        DialogPresenter::Install([&](QWidget& w, bool modal) {
            shownModal = modal;
            w.show();
            QTest::mouseClick(static_cast<frmAudioBrowser&>(w).ctlBrowser->cmdChoose, Qt::LeftButton);
        });
        QString initial = "1200";
        qint32 showModal = asked;
        EXPECT_EQ(AudioManipulation_FN::BrowseForCart(initial, showModal), "1200") << asked;
        EXPECT_EQ(shownModal, asked == 1) << asked;
    }
    DialogPresenter::Install(nullptr);
    frmAudioBrowser::UnloadShared();
}

// A clip a cart editor sends shows on the pad at once, and one of the same cart takes its place.
TEST(PadWindow, AClipSentToThePadShowsAsAButtonAtOnce)
{
    PlayersFixture f;
    frmPad pad;
    pad.show();
    // Both clips carry the same reference, so the second must replace the first: one item, one
    // button and the second title.
    for (const char* title : {"First take", "Second take"}) {
        auto clip = std::make_shared<IHardDiskItem>();
        clip->SetItemReference("<CLIP>");
        clip->SetItemTitle(title);
        pad.TakeClip(clip);
    }
    ASSERT_EQ(pad.ctlPad->ItemCount(), 1);
    ASSERT_EQ(pad.ctlPad->cmdClip.size(), 1u);
    EXPECT_TRUE(pad.ctlPad->cmdClip[0]->isVisible());
    EXPECT_EQ(pad.ctlPad->cmdClip[0]->Caption(), "<CLIP> Second take");
}

// The pad's mix-down: its clips summed from their starts, in the format asked for, as long as
// the longest; an empty pad writes nothing.
TEST(PadWindow, TheMixDownSumsTheClipsInTheFormatAskedFor)
{
    bftest::TempDataRoot root;
    // Writes a wave file with the same value in each sample, so the sum at any point of the mix
    // can be worked out by hand.
    auto clip = [&](const QString& name, double seconds, qint16 level, qint32 rate, qint16 channels) {
        platform::PcmWave w;
        w.SampleRate = rate;
        w.Channels = channels;
        // Frames times channels times two bytes: one second of stereo at 44100 takes 176400 bytes.
        // The loop below halves the byte count again to get 16-bit samples.
        w.Samples.resize(qsizetype(seconds * rate) * channels * 2);
        auto* s = reinterpret_cast<qint16*>(w.Samples.data());
        for (qsizetype i = 0; i < w.Samples.size() / 2; ++i)
            s[i] = level;
        EXPECT_TRUE(w.Write(root.File(name)));
        auto item = std::make_shared<IHardDiskItem>();
        item->SetAudioFileName(root.File(name));
        item->SetItemReference(name);
        return item;
    };
    uPad pad;
    IAudioFormat format;
    format.SetSampleRate(44100);
    format.SetChannels(2);
    // An empty pad must report failure and also leave no file behind, hence the second check.
    EXPECT_FALSE(pad.ExportMixDown(root.File("none.wav"), format));
    EXPECT_FALSE(QFileInfo::exists(root.File("none.wav")));
    pad.AddItem(clip("long.wav", 1.0, 1000, 44100, 2), false);
    // Differs from the first clip in length, rate and channels, so the mix has to bring it to
    // 44100 and two channels before adding it.
    pad.AddItem(clip("short.wav", 0.5, 3000, 22050, 1), false);
    ASSERT_TRUE(pad.ExportMixDown(root.File("mix.wav"), format));
    platform::PcmWave mix;
    ASSERT_TRUE(platform::PcmWave::Read(root.File("mix.wav"), mix));
    EXPECT_EQ(mix.SampleRate, 44100);
    EXPECT_EQ(mix.Channels, 2);
    // One second of 44100 frames at 4 bytes each, which is the length of the longer clip and not
    // of both together.
    EXPECT_EQ(mix.Samples.size(), 44100 * 4);
    const auto* s = reinterpret_cast<const qint16*>(mix.Samples.constData());
    // Frame 11025 lies at 0.25 seconds, where both clips sound: 1000 + 3000 = 4000. Left and right
    // samples alternate, so the frame number is doubled and the right side is one further. The
    // margin of 5 leaves room for the rate conversion.
    EXPECT_NEAR(s[2 * 11025], 4000, 5) << "both clips sound in the first half";
    EXPECT_NEAR(s[2 * 11025 + 1], 4000, 5) << "the mono clip on both sides";
    // Frame 33075 lies at 0.75 seconds, after the short clip's end, so the long clip's 1000 must
    // come through exactly.
    EXPECT_EQ(s[2 * 33075], 1000) << "only the long clip in the second";
}

TEST(PlayersWindow, EveryPressOnAPlayerOrTheRecorderGivesTheFocusBackToTheRunningWizard)
{
    PlayersFixture f;
    f.AddCart("1200", "Station jingle", 6.0);
    // Stands in for a running wizard with two fields, so the tests can tell focus handed to the
    // chosen field from focus that merely stayed in the window.
    QWidget wizard;
    auto* form = new QLineEdit(&wizard);
    auto* other = new QLineEdit(&wizard);
    other->move(0, 40);
    wizard.show();
    frmPlayers bar(f.engine);
    // The bar asks this function which widget should get the focus back, so it decides where the
    // presses below lead.
    bar.CurrentModalForm = [form] { return form; };
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.PositionCartPlayers(true);
    uPlayer* control = bar.ctlPlayer[0];
    ASSERT_EQ(bar.Model().Drop(1, "!VMHardDiskItem Reference=1200"), 1);
    control->Refresh();

    struct Case {
        const char* name;
        std::function<void()> press;
    };
    // The order matters: the player's buttons run through cueing to stopping, and the recorder is
    // started before its Stop is pressed, so that it is idle again at the end.
    const Case cases[] = {
        {"Cue", [&] { QTest::mouseClick(control->cmdCue, Qt::LeftButton); }},
        {"Play", [&] { QTest::mouseClick(control->cmdPlay, Qt::LeftButton); }},
        {"Pause", [&] { QTest::mouseClick(control->cmdPause, Qt::LeftButton); }},
        {"Stop", [&] { QTest::mouseClick(control->cmdStop, Qt::LeftButton); }},
        {"List", [&] { QTest::mouseClick(control->cmdList, Qt::LeftButton); }},
        {"the cart", [&] { QTest::mouseClick(control, Qt::LeftButton, {}, control->lblCart->geometry().center()); }},
        {"the player's face", [&] { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2)); }},
        {"Record", [&] { QTest::mouseClick(bar.ctlRecorder->cmdRecord, Qt::LeftButton); }},
        {"the recorder's Stop", [&] { QTest::mouseClick(bar.ctlRecorder->cmdStop, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        // Moves the focus away from the expected field before each press, so that finding it there
        // afterwards is due to that press alone.
        other->setFocus();
        ASSERT_EQ(wizard.focusWidget(), other) << c.name;
        c.press();
        // focusWidget() of the wizard gives the field it would focus, whichever window is active,
        // so the result does not depend on the bar having become active.
        EXPECT_EQ(wizard.focusWidget(), form) << c.name;
    }
    ASSERT_EQ(f.engine->Recorder()->State(), IAudioRecorder::arsIdle);

    // A click on a player without a cart leaves the focus where it is.
    other->setFocus();
    QTest::mouseClick(bar.ctlPlayer[1], Qt::LeftButton, {}, bar.ctlPlayer[1]->lblCart->geometry().center());
    EXPECT_EQ(wizard.focusWidget(), other) << "no cart in player 2";

    // So does activating the list window of a player.
    frmListPlayerList* list = bar.ListWindows[0];
    ASSERT_TRUE(list);
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    other->setFocus();
    list->show();
    // Makes sure that the activation below is a real change; a list window that was already active
    // would get no new activation event.
    ASSERT_FALSE(list->isActiveWindow());
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    EXPECT_EQ(wizard.focusWidget(), form) << "the list window hands the focus on";
}

TEST(ListPlayerWindow, AListLoadedIntoAPlayerFloatsAboveItWithTheCuedItemFramed)
{
    PlayersFixture f;
    f.AddCart("1200", "One", 2.0);
    f.AddCart("1201", "Two", 2.0);
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Windows are indexed from 0 and players from 1, so this one belongs to player 2.
    frmListPlayerList* w = bar.ListWindows[1];
    ASSERT_TRUE(w);
    // Floating is switched off first, so the check after loading shows that the list itself turned
    // it on again.
    w->SetFloating(false);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    IHardDiskItemList items;
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3));
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1201", 3));
    auto p = f.engine->Player(2);
    // The List button is there while the player holds a list, and only then.
    EXPECT_FALSE(bar.ctlPlayer[1]->cmdList->isEnabled());
    ASSERT_TRUE(p->ListPlayer()->LoadList(items));
    EXPECT_TRUE(bar.ctlPlayer[1]->cmdList->isEnabled());
    EXPECT_FALSE(bar.ctlPlayer[0]->cmdList->isEnabled()) << "another player holds none";
    EXPECT_TRUE(w->isVisible()) << "a list with entries shows its window";
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "floating again";
    EXPECT_FALSE(w->shpHighlight->isVisible()) << "nothing in the player yet";
    // With no item and true, the player takes the next entry of its list. The first call gives
    // entry 1, the second entry 2, and the third fails and leaves entry 2 in the player.
    ASSERT_TRUE(p->CueItem(nullptr, true));
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1200");
    EXPECT_EQ(p->ListPlayer()->IndexInPlayer(), 1);
    EXPECT_TRUE(w->shpHighlight->isVisibleTo(w)) << "the cued entry is framed";
    ASSERT_TRUE(p->CueItem(nullptr, true));
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1201");
    EXPECT_FALSE(p->CueItem(nullptr, true)) << "past the list's end";
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1201");
    // The list is a window of its own with screen coordinates, so the player's corner has to be
    // mapped to the screen before the two are compared.
    const QRect player(bar.ctlPlayer[1]->mapToGlobal(QPoint(0, 0)), bar.ctlPlayer[1]->size());
    EXPECT_EQ(w->x(), player.left());
    EXPECT_EQ(w->width(), player.width());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the lower edge.
    // That edge lies 30 twips below the player's top.
    EXPECT_EQ(w->geometry().bottom() + 1 - Twips::ToPixelsY(30), player.top()) << "just above its player";
    // Its last entry gone, the player holds no list and its List button goes.
    ASSERT_TRUE(p->ListPlayer()->Remove(1));
    EXPECT_TRUE(bar.ctlPlayer[1]->cmdList->isEnabled());
    ASSERT_TRUE(p->ListPlayer()->Remove(1));
    EXPECT_FALSE(bar.ctlPlayer[1]->cmdList->isEnabled());
}

TEST(ListPlayerWindow, APlayersListButtonFloatsItsListWhileItHoldsOneAlsoAfterACartIsDroppedOnIt)
{
    PlayersFixture f;
    f.AddCart("1200", "One", 2.0);
    f.AddCart("1201", "Two", 2.0);
    f.AddCart("1202", "Dropped", 2.0);
    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    IHardDiskItemList items;
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3));
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1201", 3));
    ASSERT_TRUE(f.engine->Player(2)->ListPlayer()->LoadList(items));
    ASSERT_TRUE(f.engine->Player(2)->CueItem(nullptr, true));
    // Plays a whole drag in Qt's order, enter and then drop, and returns whether the drop was
    // accepted. The events go straight to the control, so no real drag has to run.
    auto dropOn = [&](qint32 n, const QString& cart) {
        // Players count from 1 and the controls from 0.
        uPlayer* control = bar.ctlPlayer[size_t(n - 1)];
        QMimeData mime;
        mime.setText("!VMHardDiskItem Reference=\"" + cart + "\"");
        const QPoint at = control->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &drop);
        return drop.isAccepted();
    };
    struct Case {
        const char* name;
        qint32 player;
        QString dropped; // a cart dropped on the player first, or none
        bool floats;
    };
    // The cases share one bar and run in order. The second drops a cart on the player that already
    // holds a list, and the list must still count; the fourth shows that a dropped cart alone does
    // not make a list.
    const Case cases[] = {
        {"a player holding a list", 2, {}, true},
        {"a player holding a list with a cart dropped on it", 2, "1202", true},
        {"a player without a list", 1, {}, false},
        {"a player without a list with a cart dropped on it", 3, "1202", false},
    };
    for (const Case& c : cases) {
        if (!c.dropped.isEmpty()) {
            ASSERT_TRUE(dropOn(c.player, c.dropped)) << c.name;
            EXPECT_EQ(f.engine->Player(c.player)->CurrentItem()->ItemReference(), c.dropped) << c.name;
        }
        frmListPlayerList* w = bar.ListWindows[size_t(c.player - 1)];
        ASSERT_TRUE(w) << c.name;
        // Takes the floating flag off before the click, so that the flag found afterwards was set
        // by that click.
        w->SetFloating(false);
        QTest::mouseClick(bar.ctlPlayer[size_t(c.player - 1)]->cmdList, Qt::LeftButton);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.floats) << c.name;
        EXPECT_EQ(w->isVisible(), c.floats) << c.name << ": only a list with entries is shown";
    }
    // The list it holds is left as it was by the dropped cart.
    EXPECT_EQ(f.engine->Player(2)->ListPlayer()->Count(), 2);
}

TEST(AudioBrowserWindow, PlayPlaysTheCartInTheFirstIdlePlayerOnly)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    f.AddCart("1201", "Bed", 8.0);
    frmAudioBrowser* w = frmAudioBrowser::LoadShared();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Keeps player 1 busy with an 8 second cart, so the first idle player is number 2.
    ASSERT_TRUE(f.engine->Player(1)->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem("1201", 3)));
    ASSERT_TRUE(f.engine->Player(1)->Play());
    w->SetHDReference("1200");
    QTest::mouseClick(w->ctlBrowser->cmdPlay, Qt::LeftButton);
    EXPECT_EQ(f.engine->Player(1)->CurrentItem()->ItemReference(), "1201") << "a busy player is left alone";
    // Checked first because the next line reads through the pointer, which is null if nothing was
    // put in the player.
    ASSERT_TRUE(f.engine->Player(2)->CurrentItem());
    EXPECT_EQ(f.engine->Player(2)->CurrentItem()->ItemReference(), "1200");
    EXPECT_EQ(f.engine->Player(2)->State(), IAudioPlayer::apsPlaying);
    w->SetHDReference("4444");
    QTest::mouseClick(w->ctlBrowser->cmdPlay, Qt::LeftButton);
    // Player 3 would be the next idle one, so it is where a wrongly started cart would appear.
    EXPECT_FALSE(f.engine->Player(3)->CurrentItem()) << "an unknown cart plays nowhere";
    frmAudioBrowser::UnloadShared();
}

TEST(PlayersWindow, ACartDraggedFromTheAudioBrowserIsCuedInThePlayerItIsDroppedOn)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    frmAudioBrowser* w = frmAudioBrowser::LoadShared();
    w->SetHDReference("1200");
    QTreeWidget* list = w->ctlBrowser->lvwCarts;
    auto rowOf = [list](const QString& cart) {
        QTreeWidgetItem* row = rowOfCart(list, cart);
        // The model's mimeData takes indexes and not items. A cart without a row gives an invalid
        // index, which the ASSERTs below catch.
        return row ? list->indexFromItem(row) : QModelIndex();
    };
    ASSERT_TRUE(rowOf("1200").isValid());
    ASSERT_TRUE(rowOf("1201").isValid()) << "empty carts are listed";
    EXPECT_TRUE(list->dragEnabled());
    // mimeData hands the new object to its caller, so it is owned here. The result may be null,
    // hence the test before hasText().
    std::unique_ptr<QMimeData> empty(list->model()->mimeData({rowOf("1201")}));
    EXPECT_FALSE(empty && empty->hasText()) << "an empty cart carries nothing to drop";
    std::unique_ptr<QMimeData> data(list->model()->mimeData({rowOf("1200")}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "!VMHardDiskItem Reference=\"1200\"");

    frmPlayers bar(f.engine);
    bar.resize(Twips::ToPixelsX(12000), Twips::ToPixelsY(1500));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    uPlayer* control = bar.ctlPlayer[1];
    const QPoint at = control->rect().center();
    struct Case {
        const char* name;
        QString text;
        bool accepted;
    };
    // The refused rows come first, because they check that player 2 still holds nothing; after the
    // accepted one that can no longer be shown. The last row uses the text the browser itself
    // produced, which ties both ends of the drag together.
    const Case cases[] = {
        {"another case of the first word", "!vmharddiskitem Reference=\"1200\"", false},
        {"a cart the audiowall does not hold", "!VMHardDiskItem Reference=\"4444\"", false},
        {"the browser's cart", data->text(), true},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        mime.setText(c.text);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_TRUE(enter.isAccepted()) << c.name;
            // The drag offers both copy and move, and the player must settle on copy, since taking
            // a cart into a player does not remove it from the browser.
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << c.name;
        } else {
            EXPECT_FALSE(f.engine->Player(2)->CurrentItem()) << c.name << ": the player is left alone";
        }
    }
    const auto p = f.engine->Player(2);
    ASSERT_TRUE(p->CurrentItem());
    EXPECT_EQ(p->CurrentItem()->ItemReference(), "1200");
    EXPECT_EQ(p->State(), IAudioPlayer::apsCued);
    EXPECT_TRUE(control->lblCart->text().startsWith("1200")) << "the player shows the cart it took";
    EXPECT_FALSE(f.engine->Player(1)->CurrentItem()) << "only the player it was dropped on";
    frmAudioBrowser::UnloadShared();
}

TEST(AudioBrowserWindow, ComingBackToTheBrowserKeepsTheChosenCartsAndShowsWhatChanged)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    f.AddCart("1201", "Bed", 8.0);
    f.AddCart("1202", "Sting", 1.0);
    frmAudioBrowser* w = frmAudioBrowser::LoadShared();
    w->SetHDReference("1200");
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTreeWidget* list = w->ctlBrowser->lvwCarts;
    auto rowOf = [list](const QString& cart) { return rowOfCart(list, cart); };
    auto selected = [list] {
        QStringList carts;
        for (QTreeWidgetItem* row : list->selectedItems())
            carts << row->text(0);
        // Qt promises no order for selectedItems(), so the carts are sorted to make the lists
        // comparable.
        carts.sort();
        return carts;
    };
    ASSERT_TRUE(rowOf("1200") && rowOf("1202"));
    // visualItemRect gives coordinates within the viewport, so the clicks have to go to the
    // viewport and not to the tree widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rowOf("1200")).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(rowOf("1202")).center());
    ASSERT_EQ(selected(), (QStringList{"1200", "1202"}));
    // A persistent index turns invalid when its row is removed, so it tells rows updated in place
    // from rows cleared and filled in again.
    const QPersistentModelIndex pressed = list->indexFromItem(rowOf("1202"));

    // Changed while the browser is showing the old title, so the new one can only come from a
    // later refresh.
    f.AddCart("1201", "Bed (new mix)", 8.0);
    // A second window has to take the activation away first; otherwise activating the browser
    // would change nothing and cause no refresh.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(rowOf("1201")->text(1), "Bed (new mix)") << "the activation refreshed the page";
    EXPECT_EQ(selected(), (QStringList{"1200", "1202"})) << "the carts chosen for the pad stay chosen";
    EXPECT_TRUE(pressed.isValid()) << "a row pressed for a drag is still the same row";

    w->SetHDReference("");
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "no cart asked for: none highlighted";
    EXPECT_FALSE(list->currentItem());
    // Cart 1245 holds nothing and lies on another page, so its row appearing and that of 1200
    // going shows that the page was changed.
    w->SetHDReference("1245");
    EXPECT_TRUE(rowOf("1245")) << "another page is filled afresh";
    EXPECT_FALSE(rowOf("1200"));
    frmAudioBrowser::UnloadShared();
}

TEST(AudioBrowserWindow, EscapeWhereverTheFocusIsHidesTheBrowserAsCancelled)
{
    PlayersFixture f;
    f.AddCart("1200", "Jingle", 2.0);
    struct Case {
        const char* name;
        std::function<QWidget*(uAudioBrowser&)> focus;
    };
    const Case cases[] = {
        {"the cart list", [](uAudioBrowser& b) { return b.lvwCarts; }},
        {"the cart number box", [](uAudioBrowser& b) { return b.txtCart; }},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, so a Cancelled left over from the first cannot satisfy the
        // second.
        frmAudioBrowser* w = frmAudioBrowser::LoadShared();
        w->SetHDReference("1200");
        w->show();
        w->activateWindow();
        // Only the active window has the application's focus widget, so the focus check below
        // would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.name;
        QWidget* focus = c.focus(*w->ctlBrowser);
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus) << c.name;
        // The key goes to the focused child and not to the window, so this checks that the list or
        // the number box does not keep Escape to itself.
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << c.name;
        EXPECT_TRUE(w->Cancelled) << c.name;
        EXPECT_EQ(w->HDReference(), "1200") << c.name << ": keeps its cart";
        frmAudioBrowser::UnloadShared();
    }
}

