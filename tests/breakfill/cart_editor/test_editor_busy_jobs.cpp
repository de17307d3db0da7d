// The cart editor's long jobs (the extro search, section exports to a file, a cart or the pad)
// hold the editor busy: a second command or key while one runs is turned away and the audio
// stays as it was; the commands come back on every way out.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

using cetest::CartEditorTest;

namespace {

QAction* button(frmFluvoEdit* w, const char* key) { return w->toolAudioEditor->findChild<QAction*>(key); }

void select(frmFluvoEdit* w, double fromSeconds, double toSeconds)
{
    auto& p = w->Model().Editor().Positions();
    p.SetSelection(p.MsToSamples(qint64(fromSeconds * 1000)), p.MsToSamples(qint64(toSeconds * 1000)));
    p.SetSelectionOn(true);
    w->UpdateButtons();
}

// What a second command found when it came in while a job ran: an audio command and the
// Escape key, each of which would change the audio or close the window if let through.
struct SecondCommand {
    frmFluvoEdit* w = nullptr;
    bool fired = false, busy = false, reverseShown = true, visible = false;
    int turned = 0;

    void Fire()
    {
        if (fired)
            return;
        fired = true;
        busy = w->Model().Editor().IsBusy();
        reverseShown = button(w, "reverse")->isEnabled();
        const int before = w->TurnedAway();
        w->ProcessAudioButton("reverse");
        QTest::keyClick(w, Qt::Key_Escape);
        turned = w->TurnedAway() - before;
        visible = w->isVisible();
    }
    // At the job's first pause for events.
    void Arm()
    {
        QTimer::singleShot(0, w, [this] { Fire(); });
    }
};

struct BusyJobTest : CartEditorTest {
    frmFluvoEdit* open(const QString& cart)
    {
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        EXPECT_NE(w, nullptr);
        if (w)
            w->show();
        return w;
    }
    void TearDown() override
    {
        frmAudioBrowser::UnloadShared();
        CartEditorTest::TearDown();
    }
    // The job has ended: the editor is free and the window takes commands again.
    void expectGivenBack(frmFluvoEdit* w, const std::vector<qint16>& before)
    {
        EXPECT_FALSE(w->Model().Editor().IsBusy());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(button(w, "reverse")->isEnabled());
        EXPECT_EQ(w->Model().Editor().Frames(), before) << "the second command left the audio alone";
        EXPECT_FALSE(w->Model().AudioEdited);
        const int turned = w->TurnedAway();
        w->ProcessAudioButton("reverse");
        EXPECT_EQ(w->TurnedAway(), turned);
        EXPECT_NE(w->Model().Editor().Frames(), before) << "a command after the job is carried out";
    }
    void expectTurnedAway(const SecondCommand& second)
    {
        ASSERT_TRUE(second.fired) << "the job never paused for events";
        EXPECT_TRUE(second.busy);
        EXPECT_FALSE(second.reverseShown) << "the toolbar shows the editor busy";
        EXPECT_EQ(second.turned, 2);
        EXPECT_TRUE(second.visible) << "Escape did not close the window mid-job";
    }
};

} // namespace

TEST_F(BusyJobTest, TheExtroSearchTurnsAwayASecondCommandAndGivesTheCommandsBack)
{
    auto item = AddCart("5", "Song", 3.0);
    platform::PcmWave wave;
    ASSERT_TRUE(platform::PcmWave::Read(item->AudioFileName(), wave));
    const qsizetype half = wave.Samples.size() / 2;
    wave.Samples.replace(half, half, QByteArray(half, '\0'));
    ASSERT_TRUE(wave.Write(item->AudioFileName()));
    Audio().AudiowallSettings().SetAutoExtroValue(2);
    frmFluvoEdit* w = open("5");
    ASSERT_NE(w, nullptr);
    const std::vector<qint16> before = w->Model().Editor().Frames();
    SecondCommand second{w};
    // No second search can be asked for mid-run either.
    bool searchShown = true;
    QTimer::singleShot(0, w, [&] {
        second.Fire();
        searchShown = w->hovAutoExtro->isEnabled();
    });
    w->hovAutoExtro->click();
    expectTurnedAway(second);
    EXPECT_FALSE(searchShown);
    EXPECT_NEAR(w->Model().CurrentItem->Extro(1), 1.5f, 0.02f) << "the search itself went on";
    EXPECT_TRUE(w->hovAutoExtro->isEnabled());
    expectGivenBack(w, before);
}

TEST_F(BusyJobTest, ASectionExportToAFileTurnsAwayASecondCommand)
{
    AddCart("12", "Jingle", 2.0);
    frmFluvoEdit* w = open("12");
    ASSERT_NE(w, nullptr);
    const std::vector<qint16> before = w->Model().Editor().Frames();
    select(w, 0.5, 1.0);
    SecondCommand second{w};
    second.Arm();
    const QString file = mRoot.File("section.wav");
    mRoot.Ui().QueueFiles({file});
    w->ProcessAudioButton("exportsectiontowav");
    expectTurnedAway(second);
    EXPECT_TRUE(QFileInfo::exists(file)) << mRoot.Ui().Messages().join("|").toStdString();
    expectGivenBack(w, before);
}

TEST_F(BusyJobTest, ASectionExportToACartTurnsAwayASecondCommandAndACancelledOneGivesTheEditorBack)
{
    AddCart("12", "Morning Show", 2.0);
    frmFluvoEdit* w = open("12");
    ASSERT_NE(w, nullptr);
    const std::vector<qint16> before = w->Model().Editor().Frames();
    select(w, 0.5, 1.0);
    frmAudioBrowser::LoadShared();
    SecondCommand second{w};
    QString choose = "41";
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        // The choice is made while the export holds the editor.
        second.Fire();
        if (choose.isEmpty())
            return; // closed without a choice
        b.SetHDReference(choose);
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    w->ProcessAudioButton("exportsectiontohditem");
    expectTurnedAway(second);
    const auto clip = Stored("41");
    ASSERT_NE(clip, nullptr) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_NEAR(clip->Length(), 0.5, 0.02);
    EXPECT_FALSE(w->Model().Editor().IsBusy());

    // Cancelled at the chooser: the editor is free again all the same.
    choose.clear();
    second = SecondCommand{w};
    w->ProcessAudioButton("exportsectiontohditem");
    expectTurnedAway(second);
    expectGivenBack(w, before);
}

TEST_F(BusyJobTest, APadExportTurnsAwayASecondCommandWhileItsClipIsNamed)
{
    AddCart("30", "Pad Source", 2.0);
    std::shared_ptr<IHardDiskItem> given;
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    host.AddClipToPad = [&](std::shared_ptr<IHardDiskItem> clip) {
        given = clip;
        return true;
    };
    AudioEditor_FN::SetHost(host);
    frmFluvoEdit* w = open("30");
    ASSERT_NE(w, nullptr);
    const std::vector<qint16> before = w->Model().Editor().Frames();
    select(w, 0.0, 1.0);
    SecondCommand second{w};
    {
        bftest::Answering<frmGoodInputBox> name([&](frmGoodInputBox& box) {
            second.Fire();
            box.Text1->setText("Clip");
            bftest::Press(box.cmdOK);
        });
        w->ProcessAudioButton("exportsectiontopad");
    }
    expectTurnedAway(second);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->ItemTitle(), "Clip");
    host.AddClipToPad = nullptr;
    AudioEditor_FN::SetHost(host);
    expectGivenBack(w, before);
}

TEST_F(BusyJobTest, TheHoldGivesTheEditorBackWhenAJobThrows)
{
    AddCart("12", "Jingle", 1.0);
    frmFluvoEdit* w = open("12");
    ASSERT_NE(w, nullptr);
    platform::IAudioEditor& editor = w->Model().Editor();
    int told = 0;
    EXPECT_THROW(
        {
            const platform::EditorBusyHold hold(editor, [&] { ++told; });
            EXPECT_TRUE(editor.IsBusy());
            throw std::runtime_error("job failed");
        },
        std::runtime_error);
    EXPECT_FALSE(editor.IsBusy());
    EXPECT_EQ(told, 2) << "told when taken and when given back";
}
