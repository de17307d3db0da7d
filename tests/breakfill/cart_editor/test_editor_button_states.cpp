// The cart editor's transport and timing buttons as its audio plays, records or is missing,
// and where the editors' temporary folders lie.
#include "fixtures/CartEditorFixture.h"

#include "platform/vmfunctions/cFileFunctions.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoControlsFN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/players/hardware/Hardware3_FN.h"
#include "platform/audio/uFluvoPlayer4.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/StillClock.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

using cetest::CartEditorTest;
using namespace FluvoControlsFN;

TEST(TransportButtons, FollowWhatPlaysRecordsOrIsMissing)
{
    struct Case {
        const char* name;
        tyTransportInput in;
        qint32 playState;
        const char* loopCaption;
        std::optional<bool> loopButtons;
        bool set, timingHook, stop, playPause, pause, seekEnd, rewind, record, exportTransport, edit;
    };
    auto input = [](qint32 mode, qint32 editor, qint32 player, double position, bool standalone, bool cart) {
        tyTransportInput in;
        in.AudioMode = mode;
        in.EditorState = editor;
        in.PlayerState = player;
        in.PlayerPosition = position;
        in.Standalone = standalone;
        in.HasCart = cart;
        in.LoopTicked = true;
        in.IntroLength = 1;
        in.HookLength = 1;
        in.Length = 10;
        return in;
    };
    const Case cases[] = {
        {"editor recording", input(3, esRecording, psNoAudio, 0, false, true), esRecording, "Mark", std::nullopt,
         true, true, true, false, false, false, false, true, false, false},
        {"editor playing", input(3, esPlaying, psNoAudio, 0, false, true), esPlaying, "Mark", std::nullopt, true, true,
         true, true, true, true, true, false, false, false},
        {"preview paused on the way", input(2, esStopped, psReady, 2.5, false, true), esPaused, "Mark", std::nullopt,
         true, true, true, true, false, false, true, false, false, false},
        {"preview paused at the start counts as stopped", input(2, esStopped, psReady, 0, false, true), esStopped,
         "Set", true, true, true, false, true, false, false, true, true, true, true},
        {"standalone file stopped in the editor", input(3, esStopped, psNoAudio, 0, true, false), esStopped, "Set",
         true, true, false, false, true, false, true, true, false, true, true},
        {"cart without audio", input(1, esStopped, psNoAudio, 0, false, true), esStopped, "Set", false, false, false,
         false, false, false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        const tyTransportButtons b = TransportButtons(c.in);
        EXPECT_EQ(b.PlayState, c.playState) << c.name;
        EXPECT_EQ(b.LoopCaption, c.loopCaption) << c.name;
        EXPECT_EQ(b.LoopButtons, c.loopButtons) << c.name;
        EXPECT_EQ(b.SetButtons, c.set) << c.name;
        EXPECT_EQ(b.TimingPlay, c.set) << c.name;
        EXPECT_EQ(b.TimingPlayHook, c.timingHook) << c.name;
        EXPECT_EQ(b.Stop, c.stop) << c.name;
        EXPECT_EQ(b.PlayPause, c.playPause) << c.name;
        EXPECT_EQ(b.PausePicture, c.pause) << c.name;
        EXPECT_EQ(b.SeekEnd, c.seekEnd) << c.name;
        EXPECT_EQ(b.RewindForward, c.rewind) << c.name;
        EXPECT_EQ(b.Record, c.record) << c.name;
        EXPECT_EQ(b.ExportTransport.value_or(false), c.exportTransport) << c.name;
        EXPECT_EQ(b.Edit, c.edit) << c.name;
    }
    // A section of no length cannot be played; with no length no extro can be found.
    tyTransportInput none = input(2, esStopped, psReady, 0, false, true);
    none.IntroLength = none.HookLength = none.Length = 0;
    const tyTransportButtons b = TransportButtons(none);
    EXPECT_FALSE(b.PlayIntro);
    EXPECT_FALSE(b.PlayHook);
    EXPECT_FALSE(b.AutoExtro);
}

namespace {

struct ButtonStatesTest : CartEditorTest {
    bftest::StillClock still;
};

} // namespace

TEST_F(ButtonStatesTest, ACartWithoutAudioOffersRecordingButNoTimingOrTransport)
{
    IHardDiskItem item;
    item.SetItemTitle("Empty");
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("7", item, 3, result));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "7");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ctlFluvoPlayer->State(), platform::uFluvoPlayer4::fpNoFile);
    for (QPushButton* b : {w->hovSetIntroStart, w->hovSetIntroEnd, w->hovSetExtro, w->hovSetHookStart,
                           w->hovSetHookEnd, w->hovPlayEnding, w->hovTimingPlay[2], w->hovTimingPlay[5],
                           w->hovPlayPause, w->hovStop, w->hovRewind, w->hovFastForward, w->hovSeekStart,
                           w->cmdSetLoopStart})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->hovRecord->isEnabled());
}

TEST_F(ButtonStatesTest, PlayingTheCartTurnsTheLoopButtonsToMarkAndOffersStop)
{
    AddCart("5", "Song", 20.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "5");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 1);
    EXPECT_FALSE(w->hovStop->isEnabled()) << "nothing to stop";
    EXPECT_TRUE(w->hovSetIntroStart->isEnabled());
    EXPECT_EQ(w->cmdSetLoopStart->text(), "Set");
    w->hovPlayPause->click();
    ASSERT_TRUE(w->IsPlaying());
    EXPECT_TRUE(w->hovStop->isEnabled());
    EXPECT_EQ(w->hovPlayPause->text(), "Pause");
    EXPECT_EQ(w->cmdSetLoopStart->text(), "Mark");
    EXPECT_EQ(w->cmdSetLoopEnd->text(), "Mark");
    EXPECT_FALSE(w->hovRecord->isEnabled()) << "no recording while the cart plays";
    still.Advance(1000);
    w->hovPlayPause->click(); // paused one second in: still a loop to mark
    EXPECT_EQ(w->cmdSetLoopStart->text(), "Mark");
    EXPECT_EQ(w->hovPlayPause->text(), "Play");
    w->hovStop->click();
    EXPECT_FALSE(w->IsPlaying());
    EXPECT_EQ(w->cmdSetLoopStart->text(), "Set");
    EXPECT_FALSE(w->hovStop->isEnabled());
    EXPECT_TRUE(w->hovRecord->isEnabled());
}

TEST_F(ButtonStatesTest, TheEditorsTemporaryFoldersLieInTheAudioSettingsFolder)
{
    // Without a folder of the test's own the manager asks the audio settings.
    AudioEditor_FN::tyHost host;
    host.EditorArea = [] { return QRect(0, 0, 900, 640); };
    AudioEditor_FN::SetHost(host);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    struct Case {
        const char* name;
        QString setting, base;
    };
    for (const Case& c : {Case{"the settings' folder", mRoot.File("Scratch"), mRoot.File("Scratch")},
                          Case{"none set, the user's own under the data root", QString(),
                               cFileFunctions::WindowsTempFolder()}}) {
        AudioEditor_FN::CloseAudioEditors();
        Globals().gAudioSettings->SetEditorTempFolder(c.setting);
        EXPECT_EQ(FluvoEditFN::EditorTempBase(), c.base) << c.name;
        ASSERT_TRUE(AudioEditor_FN::InitAudioEditors());
        EXPECT_EQ(AudioEditor_FN::Slot(1).TempFolder, c.base + "/" + program + "-FVEA") << c.name;
        EXPECT_EQ(AudioEditor_FN::Slot(3).TempFolder, c.base + "/" + program + "-FVEC") << c.name;
    }
}

TEST_F(ButtonStatesTest, TheHardwareListsOfferTheLinesConfiguredOnEachCard)
{
    Hardware3_FN::ResetHardwareCards();
    const auto reset = qScopeGuard([] { Hardware3_FN::ResetHardwareCards(); });
    Hardware3_FN::Card(1).NumberLines = 16;
    Hardware3_FN::Card(2).NumberLines = 8;
    Hardware3_FN::Card(1).Line[3].Description = "  Studio Light ";
    Hardware3_FN::Card(2).Line[8].Description = "Desk";
    AddCart("5", "Song", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "5");
    ASSERT_NE(w, nullptr);
    for (QComboBox* lines : w->comboPointHWLine) {
        ASSERT_EQ(lines->count(), 1 + 16 + 8) << lines->objectName().toStdString();
        EXPECT_EQ(lines->itemText(0), "<N/A>");
        EXPECT_EQ(lines->currentIndex(), 0);
        EXPECT_EQ(lines->itemText(3), "3 Studio Light");
        EXPECT_EQ(lines->itemData(3).toInt(), 3);
        EXPECT_EQ(lines->itemText(16), "16 ");
        EXPECT_EQ(lines->itemData(17).toInt(), 101);
        EXPECT_EQ(lines->itemText(24), "108 Desk");
        EXPECT_EQ(lines->itemData(24).toInt(), 108);
    }
    // Without configured lines only "<N/A>" is offered.
    Hardware3_FN::ResetHardwareCards();
    EXPECT_TRUE(HardwareLineEntries().empty());
}
