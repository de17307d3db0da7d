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
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Installs a presenter for one test: it shows the window, lets the script act, and undoes itself.
struct Presenting {
    explicit Presenting(std::function<void(QWidget&)> script)
    {
        DialogPresenter::Install([script](QWidget& w, bool) {
            w.show();
            script(w);
        });
    }
    ~Presenting() { DialogPresenter::Install(nullptr); }
};

} // namespace

TEST(PlayersWindow, ThePlayButtonsDriveThePlayerAndTheStopButtonFades)
{
    PlayersFixture f;
    f.AddCart("1200", "Station jingle", 6.0);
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
    f.Advance(1200);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);

    bar.PositionCartPlayers(true);
    EXPECT_TRUE(bar.ctlRecorder->isVisible());
    EXPECT_GT(bar.ctlRecorder->x(), bar.ctlPlayer[3]->x());
}

TEST(PlayersWindow, TheRecorderButtonsQuickRecordAndStop)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    QStringList menus;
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
    EXPECT_NEAR(Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->Length(), 1.0, 0.001);
}

TEST(PlayersWindow, AFinishedRecordingIsScannedIntoItsPeakFileUnderAProgressWindow)
{
    struct Case {
        const char* name;
        bool waveforms, recordingWaveforms;
        bool scanned;
    };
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
        QObject::connect(&bar.Model(), &cPlayersBarModel::ScanAudioProgress, &bar, [&](qint32) {
            ASSERT_TRUE(bar.ScanProgress);
            seen << bar.ScanProgress->lblCurrentTask->text() + " " + QString::number(bar.ScanProgress->Progress());
            EXPECT_TRUE(bar.ScanProgress->isVisible());
        });
        QTest::mouseClick(bar.ctlRecorder->cmdRecord, Qt::LeftButton);
        const QString file = Globals().gPlayoutSystemAudio->HardDiskItem("1000", 3)->AudioFileName();
        f.Advance(2000);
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
    EXPECT_EQ(rec->Item()->ItemReference(), "1001");
    f.Advance(2000);
    QTest::mouseClick(r->cmdTransportC, Qt::LeftButton);
    EXPECT_EQ(rec->State(), IAudioRecorder::arsIdle);
    EXPECT_FALSE(Globals().gPlayoutSystemAudio->CartExists("1001"));
    EXPECT_TRUE(f.EventLog().contains("Recorded Cart (Abandoned)|1001 - Length: 00:00:00.00|0")) << f.EventLog().join("\n").toStdString();
}

TEST(PlayersWindow, TheRecordAndStopKeysRecordAsTheButtonsDo)
{
    PlayersFixture f;
    frmPlayers bar(f.engine);
    bar.show();
    const auto rec = f.engine->Recorder();
    QTest::keyClick(bar.ctlPlayer[0], Qt::Key_F11);
    ASSERT_EQ(rec->State(), IAudioRecorder::arsRecording) << "a quick recording into the first free personal cart";
    EXPECT_EQ(rec->Item()->ItemReference(), "1000");
    EXPECT_TRUE(bar.ctlRecorder->isVisible());
    f.Advance(1000);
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
    w->SetDescription(QString());
    EXPECT_EQ(w->windowTitle(), "Audio Browser");

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->SetHDReference("1200");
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
    for (const Case& c : {Case{1, {10950, 10950, 9000, 9000}}, Case{2, {5610, 90000, 7060, 7060}},
                          Case{3, {5610, 90000, 2000, 90000}}}) {
        w->ctlBrowser->cboDisplayMode->setCurrentIndex(c.mode - 1);
        emit w->ctlBrowser->cboDisplayMode->activated(c.mode - 1);
        EXPECT_EQ(w->Limits().MinWidth, c.limits.MinWidth) << c.mode;
        EXPECT_EQ(w->Limits().MaxHeight, c.limits.MaxHeight) << c.mode;
        EXPECT_GE(w->width(), Twips::ToPixelsX(c.limits.MinWidth)) << c.mode;
        EXPECT_LE(w->height(), Twips::ToPixelsY(c.limits.MaxHeight)) << c.mode;
    }
    w->SetDisplayMode(3);

    {
        Presenting script([](QWidget& shown) {
            auto& b = static_cast<frmAudioBrowser&>(shown);
            EXPECT_EQ(b.DisplayMode(), 2) << "a browser left in mode 3 comes back in 2";
            EXPECT_EQ(b.HDReference(), "1200");
            QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
        });
        QString initial = " 1200 ";
        qint32 modal = 0;
        EXPECT_EQ(AudioManipulation_FN::BrowseForCart(initial, modal), "1200");
        EXPECT_EQ(initial, "1200") << "trimmed for the caller";
    }
    {
        Presenting script([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
        QString initial;
        qint32 modal = 0;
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
    for (const Case& c : {Case{"empty starts at the free personal cart", "1200", "", "1200", "1000"},
                          Case{"cancel keeps the reference", "", "1200", "1200", "1200"},
                          Case{"a cart the user may not edit", "500", "1200", "1200", "1200"}}) {
        QString seen;
        Presenting script([&](QWidget& shown) {
            auto& b = static_cast<frmAudioBrowser&>(shown);
            seen = b.HDReference();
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
    EXPECT_EQ(f.root.Ui().Messages().last(), "You are not allowed to edit cart 500");

    IHardDiskItemList items;
    items.Add(Globals().gPlayoutSystemAudio->HardDiskItem("1200", 3));
    QString error;
    ASSERT_TRUE(ReportWindowsFN::PadSink());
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
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, false, 60, 255, 345), 345 + 150) << "an empty list";
    auto item = [](const char* cart) { return Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3); };
    list->Add({item("1200"), 0});
    list->Add({nullptr, IListPlayer::lefAttached});
    list->Add({item("1201"), IListPlayer::lefSecondStyle});
    list->Add({item("1202"), 0});
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, false, 60, 255, 345), 345 + 30 + 3 * 375 + 145 + 120);
    EXPECT_EQ(ListPlayerFN::WindowHeight(*list, true, 60, 255, 345), 2 * 60 + 255 + 30) << "collapsed";

    frmListPlayerList w;
    w.SetListPlayer(list);
    w.resize(Twips::ToPixelsX(4000), Twips::ToPixelsY(3000));
    w.UpdateDisplay();
    int shown = 0;
    for (uHDItem* h : w.ctlHDItem)
        shown += h->isVisibleTo(&w) ? 1 : 0;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(w.ctlHDItem[0]->HardDiskItem()->ItemReference(), "1202") << "the last entry at the top";
    EXPECT_EQ(w.ctlHDItem[1]->Style(), 32);

    list->SetIndexInPlayer(3);
    f.root.Ui().Clear();
    EXPECT_FALSE(ListPlayerFN::RemoveEntry(*list, 2));
    EXPECT_EQ(f.root.Ui().Messages().last(), "You cannot remove items that have already been played");
    EXPECT_EQ(list->Count(), 4);
    EXPECT_TRUE(ListPlayerFN::RemoveEntry(*list, 1)) << "entry 1 can always go";
    EXPECT_EQ(list->Count(), 3);
    list->SetIndexInPlayer(0);
    // Entry 2 (1201) follows the attached entry 1: both go.
    w.UpdateDisplay();
    uHDItem* of1201 = nullptr;
    for (uHDItem* h : w.ctlHDItem)
        if (h->isVisibleTo(&w) && h->HardDiskItem() && h->HardDiskItem()->ItemReference() == "1201")
            of1201 = h;
    ASSERT_TRUE(of1201);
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
    const auto own = bar.ctlPlayer[1]->GraphicsRenderer();
    const auto shared = bar.ctlPlayer[0]->GraphicsRenderer();
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    bar.UpdateSettings();
    EXPECT_EQ(bar.ctlPlayer[1]->GraphicsRenderer(), own) << "same colour, same renderer";
    EXPECT_EQ(bar.ctlPlayer[2]->PlayerTitle(), "Studio B");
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
        bool shownModal = asked != 1;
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
