// The cart editor's audio toolbar and its drop-down menus through the real window: every
// button and every entry does what it is for; the defaults of the level-based effects keep
// programme audio; the automatic extro finds a fade into digital silence; the whole-audio
// export puts the cart's details into the cart's own file.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/CartDetailsFN.h"
#include "breakfill/cart_editor/cFluvoEditAudio.h"
#include "breakfill/cart_editor/FluvoEditKeys.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/uAudioBrowser.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/audio/PcmWave.h"
#include "platform/audioedit/IAudioEditor.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <cmath>
#include <map>

using cetest::CartEditorTest;

namespace {

constexpr int kRate = 44100;

// A 441 Hz tone at the amplitude for the seconds, both channels.
std::vector<qint16> tone(double seconds, double amplitude)
{
    const qint64 n = qint64(std::llround(seconds * kRate));
    std::vector<qint16> v(size_t(n) * 2);
    for (qint64 i = 0; i < n; ++i)
        v[size_t(2 * i)] = v[size_t(2 * i + 1)] = qint16(std::lround(amplitude * std::sin(2 * M_PI * double(i) / 100.0)));
    return v;
}

std::vector<qint16> join(std::initializer_list<std::vector<qint16>> parts)
{
    std::vector<qint16> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

double dbfs(int peak) { return 20.0 * std::log10(double(peak) / 32767.0); }

int peakOf(const std::vector<qint16>& f, qint64 from, qint64 to)
{
    int p = 0;
    for (qint64 i = std::max<qint64>(0, from) * 2; i < to * 2 && i < qint64(f.size()); ++i)
        p = std::max(p, std::abs(int(f[size_t(i)])));
    return p;
}

// Presses OK on every page of the transform dialog, with a changed amplification.
struct TransformOK {
    QStringList pages;
    bftest::Answering<frmFluvoEditTransform> script{[this](frmFluvoEditTransform& d) {
        pages << QString::number(int(d.Page()));
        if (QLineEdit* amp = d.Text("txtAmplifyLevel"); amp && d.Page() == frmFluvoEditTransformLayout::pgAmplify)
            amp->setText("50");
        bftest::Press(d.cmdOK);
    }};
};

} // namespace

// The defaults a user gets first: removing silences takes out the second of digital silence
// between two -6 dBFS tones and keeps the tones, and keeps a quiet passage (-30 dBFS) whole;
// expanding leaves all of it at its level.
TEST_F(CartEditorTest, RemoveSilencesAndExpandKeepProgrammeAudioWithTheirDefaults)
{
    struct Case {
        const char *owner, *key;
        double between; // the middle second's amplitude: 0 digital silence, 1036 about -30 dBFS
        double seconds; // the length afterwards
    };
    // Remove silences keeps 25 ms after the sound before the gap and 100 ms before the sound after it.
    for (const Case& c : {Case{"", "deletesilence", 0, 2.125}, Case{"compress", "expand", 0, 3.0},
                          Case{"", "deletesilence", 1036, 3.0}, Case{"compress", "expand", 1036, 3.0}}) {
        SCOPED_TRACE(std::string(c.key) + (c.between > 0 ? " over a quiet passage" : " over digital silence"));
        const std::vector<qint16> audio = join({tone(1.0, 16384), tone(1.0, c.between), tone(1.0, 16384)});
        AddCartAudio("21", "Programme", audio);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "21", 3);
        ASSERT_NE(w, nullptr);
        TransformOK ok;
        QAction* a = *c.owner ? cetest::AudioMenuEntry(w, c.owner, c.key) : cetest::AudioButton(w, c.key);
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        ASSERT_EQ(ok.pages.size(), 1);
        const std::vector<qint16>& f = w->Model().Editor().Frames();
        const qint64 frames = qint64(f.size()) / 2;
        EXPECT_NEAR(double(frames) / kRate, c.seconds, 0.001);
        EXPECT_NEAR(dbfs(peakOf(f, 0, kRate)), -6.02, 0.01);
        EXPECT_NEAR(dbfs(peakOf(f, frames - kRate, frames)), -6.02, 0.01);
        if (c.between > 0) {
            EXPECT_NEAR(dbfs(peakOf(f, kRate + kRate / 10, 2 * kRate - kRate / 10)), dbfs(int(c.between)), 0.05)
                << "the quiet passage keeps its level";
        }
        w->Model().ClearEdits();
        w->HideMe();
    }
}

TEST_F(CartEditorTest, TheAutomaticExtroFindsTheEndOfAFadeIntoDigitalSilence)
{
    // Three seconds at -6 dBFS, a second's fade to nothing, two seconds of digital silence.
    std::vector<qint16> fade = tone(1.0, 16384);
    for (size_t i = 0; i < fade.size(); ++i)
        fade[i] = qint16(std::lround(fade[i] * (1.0 - double(i / 2) / kRate)));
    AddCartAudio("22", "Fade", join({tone(3.0, 16384), fade, std::vector<qint16>(size_t(2 * kRate) * 2, 0)}));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "22", 1);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->hovAutoExtro->isEnabled());
    w->hovAutoExtro->click();
    // The level the audiowall gives by default: 2% of full scale, met until the fade's last cycles.
    const float extro = w->Model().CurrentItem->Extro(1);
    EXPECT_GT(extro, 3.9f);
    EXPECT_LT(extro, 3.97f);
    EXPECT_EQ(w->mtxtExtro->text(), cTimeFunctions::TimeText(extro, 1));
}

// Every button of the audio toolbar and every entry of its menus, enabled, changes the audio,
// the clip, the clipboard, a file, another cart or the pad, plays, sets the channels, or
// shows the message its command gives.
TEST_F(CartEditorTest, EveryAudioToolbarButtonAndMenuEntryDoesItsWork)
{
    // Loud tone, a quiet stretch (-50 dBFS), loud tone: every effect has something to change.
    const std::vector<qint16> audio = join({tone(0.5, 16384), tone(1.0, 100), tone(0.5, 16384)});
    AddCart("31", "Other Cart", 1.0);
    AddCart("40", "Old Clip", 1.0);
    const QString insert = mRoot.File("insert.wav");
    ASSERT_TRUE(cetest::WriteTone(insert, 0.7));
    // The audiowall normalises by RMS, so the whole-file RMS button is there to press.
    Audio().AudiowallSettings().SetDefaultNormaliseMode(1);
    frmAudioBrowser::LoadShared();
    QString chosen;
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        b.SetHDReference(chosen);
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    bftest::Answering<frmGoodInputBox> input([](frmGoodInputBox& box) {
        box.Text1->setText("0.5");
        bftest::Press(box.cmdOK);
    });
    TransformOK transform;
    std::shared_ptr<IHardDiskItem> padded;
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    host.AddClipToPad = [&](std::shared_ptr<IHardDiskItem> clip) { padded = clip; return true; };
    host.PadClipCount = [] { return 1; };
    host.ExportPadMixDown = [](const QString& file, const IAudioFormat&) { return cetest::WriteTone(file, 0.3); };
    AudioEditor_FN::SetHost(host);

    enum enSeen { seAudio, seClip, seClipboard, seFile, seCart, sePad, seCartFile, seMessage, sePlaying, seLeft, seRight, seBoth };
    struct Expect {
        enSeen Seen;
        QString Text = {}; // the file written, the cart chosen, or the message
        std::function<void(frmFluvoEdit*)> Prepare = {};
    };
    // The selection on the clip, then the position elsewhere for the paste.
    auto copyFirst = [](frmFluvoEdit* w) {
        platform::IEditorPositions& p = w->Model().Editor().Positions();
        ASSERT_TRUE(w->Model().Editor().Copy());
        p.SetSelectionOn(false);
        p.SetPlayPosition(p.MsToSamples(100));
        w->UpdateButtons();
    };
    auto fadeFirst = [](frmFluvoEdit* w) { ASSERT_TRUE(w->Model().Editor().Processing().FadeVolume(0, 100)); w->UpdateButtons(); };
    const std::map<QString, Expect> expected = {
        {"playmode", {sePlaying}}, {"playselected", {sePlaying}},
        {"playthrough", {sePlaying, {}, [](frmFluvoEdit* w) { w->SetPlayModeButton(1); }}},
        {"playloop", {sePlaying}},
        {"undo", {seAudio, {}, fadeFirst}},
        {"redo", {seAudio, {}, [&](frmFluvoEdit* w) { fadeFirst(w); ASSERT_TRUE(w->Model().Editor().Undo()); w->UpdateButtons(); }}},
        {"cut", {seAudio}}, {"copy", {seClip}},
        {"exportsectiontowav", {seFile, "section.wav"}},
        {"exportsectiontohditem", {seCart, "40"}}, {"copytocart", {seCart, "40"}},
        {"exportsectiontopad", {sePad}},
        {"copytoclipboard", {seClipboard}},
        {"paste", {seAudio, {}, copyFirst}}, {"pastemix", {seAudio, {}, copyFirst}},
        {"pastecart", {seAudio, "31"}}, {"mixpastecart", {seAudio, "31"}},
        {"pastefromclipboard", {seAudio, {}, [](frmFluvoEdit* w) {
             ASSERT_TRUE(w->Model().Editor().CopyToClipboard());
             w->Model().Editor().Positions().SetSelectionOn(false);
         }}},
        {"insertfile", {seAudio, "insert.wav"}}, {"mixinsertfile", {seAudio, "insert.wav"}},
        {"insertpad", {seAudio}}, {"mixinsertpad", {seAudio}},
        {"delete", {seAudio}}, {"erase", {seAudio}},
        {"stereo", {seBoth, {}, [](frmFluvoEdit* w) { w->ProcessMenuEntry("leftchannel"); }}},
        {"leftchannel", {seLeft}}, {"rightchannel", {seRight}},
        {"silence", {seAudio}}, {"noise", {seAudio}}, {"deletesilence", {seAudio}}, {"reverse", {seAudio}},
        {"timestretch", {seAudio}}, {"pitchshift", {seAudio}},
        {"compress", {seAudio}}, {"expand", {seAudio}}, {"telephone", {seAudio}}, {"delay", {seAudio}},
        {"chorus", {seAudio}}, {"flanger", {seAudio}}, {"vibrato", {seAudio}},
        {"amplify", {seAudio}}, {"normalise", {seAudio}}, {"fadein", {seAudio}}, {"fadeout", {seAudio}},
        {"audioformat", {seMessage}}, {"rmsnormalise", {seCartFile}},
    };
    // Every button, then every entry, as the user reaches them.
    struct Command { QString owner, key; };
    std::vector<Command> commands;
    for (const QString& key : FluvoEditKeys::AudioToolbarKeys())
        if (!key.endsWith("sep"))
            commands.push_back({QString(), key});
    for (const FluvoEditKeys::tyMenuEntry& e : FluvoEditKeys::AudioMenuEntries())
        if (QString(e.Text) != "-")
            commands.push_back({e.Button, e.Key});
    ASSERT_GE(commands.size(), 54u);
    for (const Command& c : commands) {
        SCOPED_TRACE((c.owner.isEmpty() ? QString("button ") : "entry of " + c.owner + ": ").toStdString() + c.key.toStdString());
        const auto it = expected.find(c.key);
        ASSERT_NE(it, expected.end()) << "no expectation";
        const Expect& x = it->second;
        auto item = AddCartAudio("21", "Walk", audio);
        Globals().gAudioSettings->DefaultAudioFormat() = item->AudioFormat();
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "21", 3);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Model().AudioMode, 3);
        platform::IAudioEditor& ed = w->Model().Editor();
        platform::IEditorPositions& p = ed.Positions();
        p.SetSelection(p.MsToSamples(250), p.MsToSamples(1750));
        w->UpdateButtons();
        QFile::remove(ed.ClipFile());
        QGuiApplication::clipboard()->clear();
        padded.reset();
        chosen = x.Text;
        if (x.Prepare)
            x.Prepare(w);
        mRoot.Ui().Clear();
        if (x.Seen == seFile || c.key.endsWith("insertfile"))
            mRoot.Ui().QueueFiles({x.Text == "section.wav" ? mRoot.File("section.wav") : insert});
        if (x.Seen == seCart)
            mRoot.Ui().QueueAnswer(platform::vbYes); // the overwrite question
        QFile::remove(mRoot.File("section.wav"));
        const std::vector<qint16> before = ed.Frames();
        const QByteArray cartFile = bftest::ReadFile(item->AudioFileName());

        QAction* a = c.owner.isEmpty() ? cetest::AudioButton(w, c.key) : cetest::AudioMenuEntry(w, c.owner, c.key);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();

        platform::IEditorChannels& ch = ed.Channel();
        auto takes = [&](int channel) { return ch.SetCurrent(channel) && ch.TakesPartInEdits(); };
        switch (x.Seen) {
        case seAudio: EXPECT_NE(ed.Frames(), before); break;
        case seClip:
            EXPECT_GT(QFileInfo(ed.ClipFile()).size(), 44);
            EXPECT_EQ(ed.Frames(), before);
            break;
        case seClipboard: {
            const QMimeData* m = QGuiApplication::clipboard()->mimeData();
            ASSERT_TRUE(m && m->hasFormat(platform::IAudioEditor::kClipboardMime));
            EXPECT_EQ(m->data(platform::IAudioEditor::kClipboardMime).size(), 44 + (p.SelectionEnd() - p.SelectionStart()) * 4);
            break;
        }
        case seFile:
            EXPECT_NEAR(double(cetest::PcmOf(mRoot.File(x.Text)).size()) / 4 / kRate, 1.5, 0.001);
            break;
        case seCart: {
            const auto made = Stored(x.Text);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->ItemTitle(), "Clip of 'Walk'");
            EXPECT_NEAR(made->Length(), 1.5, 0.01);
            // Its source is the cart it came from, not a passing file since deleted.
            EXPECT_EQ(made->OriginalFileName(), item->AudioFileName());
            break;
        }
        case sePad:
            ASSERT_TRUE(padded);
            EXPECT_NEAR(padded->Length(), 1.5, 0.001);
            break;
        case seCartFile: EXPECT_NE(bftest::ReadFile(item->AudioFileName()), cartFile); break;
        case seMessage:
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"The file is already in the format '" + item->AudioFormat().FormatName() +
                                                         "' so does not need to be converted"});
            break;
        case sePlaying: EXPECT_TRUE(w->IsPlaying()); break;
        case seLeft: EXPECT_TRUE(takes(1)); EXPECT_FALSE(takes(2)); break;
        case seRight: EXPECT_FALSE(takes(1)); EXPECT_TRUE(takes(2)); break;
        case seBoth: EXPECT_TRUE(takes(1)); EXPECT_TRUE(takes(2)); break;
        }
        if (x.Seen != seMessage && x.Seen != seCart) {
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList()) << mRoot.Ui().Messages().join("|").toStdString();
        }
        EXPECT_FALSE(w->pnlProgress->isVisibleTo(w)) << "the progress panel goes at the end";
        w->hovStop->click();
        w->Model().ClearEdits();
        w->HideMe();
    }
}

// The channel entries on a mono cart: "right only" leaves the only channel out of edits.
TEST_F(CartEditorTest, OnlyTheRightChannelOfAMonoCartLeavesItsChannelOut)
{
    std::vector<qint16> mono = tone(1.0, 8000);
    mono.resize(mono.size() / 2);
    AddCartAudio("23", "Mono", mono, kRate, 1);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "23", 3);
    ASSERT_NE(w, nullptr);
    w->ProcessMenuEntry("RIGHTCHANNEL");
    platform::IEditorChannels& ch = w->Model().Editor().Channel();
    ASSERT_TRUE(ch.SetCurrent(1));
    EXPECT_FALSE(ch.TakesPartInEdits());
    w->ProcessMenuEntry("leftchannel");
    ASSERT_TRUE(ch.SetCurrent(1));
    EXPECT_TRUE(ch.TakesPartInEdits());
}

// Pasting another cart: cancelling the cart chooser pastes nothing (the audio stays marked
// edited); a cart without audio pastes nothing either.
TEST_F(CartEditorTest, PastingAnotherCartThatIsCancelledOrEmptyPastesNothing)
{
    AddCart("24", "Host", 1.0);
    IHardDiskItem empty;
    qint32 result = 0;
    ASSERT_TRUE(Audio().SaveItem("25", empty, 3, result));
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "24", 3);
    ASSERT_NE(w, nullptr);
    frmAudioBrowser::LoadShared();
    QString chosen;
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        if (chosen.isEmpty()) {
            b.hide();
            b.Cancelled = true;
            return;
        }
        b.SetHDReference(chosen);
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    const std::vector<qint16> before = w->Model().Editor().Frames();
    for (const QString& cart : {QString(), QString("25")}) {
        chosen = cart;
        w->ProcessMenuEntry("pastecart");
        EXPECT_EQ(w->Model().Editor().Frames(), before) << cart.toStdString();
        EXPECT_TRUE(w->Model().AudioEdited);
        EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    }
}

// A paste of another cart that is given up (the chooser or the mix dialog cancelled) leaves
// the window marked edited, its Save offered, whichever road gave it up.
TEST_F(CartEditorTest, APasteOfAnotherCartGivenUpLeavesTheWindowEditedWithSaveOffered)
{
    AddCart("26", "Host", 1.0);
    AddCart("27", "Pasted", 0.5);
    frmAudioBrowser::LoadShared();
    QString chosen;
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        if (chosen.isEmpty())
            return QTest::keyClick(&b, Qt::Key_Escape);
        b.SetHDReference(chosen);
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    struct Case {
        const char* host; // 29 holds nothing yet
        const char* entry;
        QString cart;     // empty: the chooser is cancelled
    };
    for (const Case& c : {Case{"26", "pastecart", {}}, Case{"26", "mixpastecart", {}}, Case{"26", "mixpastecart", "27"},
                          Case{"29", "pastecart", {}}}) {
        SCOPED_TRACE(std::string(c.host) + " " + c.entry + " " + c.cart.toStdString());
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, c.host, 3);
        ASSERT_NE(w, nullptr);
        w->show();
        ASSERT_EQ(w->Model().AudioMode, 3);
        ASSERT_FALSE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
        w->AudioCommands().RunTransform = [](cFluvoEditAudio::tyTransform&) { return false; };
        const std::vector<qint16> before = w->Model().Editor().Frames();
        chosen = c.cart;
        QAction* entry = cetest::AudioMenuEntry(w, "paste", c.entry);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        QApplication::processEvents();
        EXPECT_EQ(w->Model().Editor().Frames(), before);
        EXPECT_TRUE(w->Model().DetailsEdited);
        EXPECT_TRUE(w->toolMain->widgetForAction(w->actSave)->isEnabled());
        EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}

// The whole audio exported through the main toolbar's export menu: the cart's own file
// takes the details, the exported file is the audio.
TEST_F(CartEditorTest, ExportingTheAudioWritesTheDetailsIntoTheCartsOwnFile)
{
    auto item = AddCart("26", "Own Details", 1.0);
    const QByteArray audio = cetest::PcmOf(item->AudioFileName());
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "26", 1);
    ASSERT_NE(w, nullptr);
    mRoot.Ui().QueueFiles({mRoot.File("out.wav")});
    QAction* exportAudio = nullptr;
    for (QAction* a : w->mnuExport->actions())
        if (a->objectName() == "exportaudio")
            exportAudio = a;
    ASSERT_NE(exportAudio, nullptr);
    exportAudio->trigger();
    EXPECT_EQ(cetest::PcmOf(mRoot.File("out.wav")), audio);
    EXPECT_EQ(CartDetailsFN::ReadDetails(mRoot.File("out.wav"))->ItemTitle(), QString());
    const auto own = CartDetailsFN::ReadDetails(item->AudioFileName());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->ItemTitle(), "Own Details");
    EXPECT_EQ(cetest::PcmOf(item->AudioFileName()), audio) << "the cart's audio itself is unchanged";
}

// The section export to another cart through its button: the progress panel already stands
// while the target cart is chosen, goes at the end, and the window reads the selection again
// once the clip is made.
TEST_F(CartEditorTest, TheSectionToCartButtonShowsItsPanelWhileTheCartIsChosenAndReadsTheSelectionAfter)
{
    AddCartAudio("21", "Walk", tone(2.0, 16384));
    AddCart("40", "Old Clip", 1.0);
    frmAudioBrowser::LoadShared();
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "21", 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Model().AudioMode, 3);
    platform::IEditorPositions& p = w->Model().Editor().Positions();
    p.SetSelection(p.MsToSamples(250), p.MsToSamples(1750));
    w->ctlEditor_SelectionChanged();
    ASSERT_EQ(w->lblSelectionLength->text(), cTimeFunctions::FormatTime(1.5, 1));
    bool panelShown = false;
    QString caption;
    bftest::Answering<frmAudioBrowser> browse([&](frmAudioBrowser& b) {
        panelShown = w->pnlProgress->isVisibleTo(w);
        caption = w->lblProgressDesc->text();
        // The selection moves while the export runs (nothing tells the window).
        p.SetSelection(p.MsToSamples(1000), p.MsToSamples(1500));
        b.SetHDReference("40");
        QTest::mouseClick(b.ctlBrowser->cmdChoose, Qt::LeftButton);
    });
    mRoot.Ui().QueueAnswer(platform::vbYes); // the overwrite question
    QAction* a = cetest::AudioButton(w, "exportsectiontohditem");
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    const auto made = Stored("40");
    ASSERT_TRUE(made) << mRoot.Ui().Messages().join("|").toStdString();
    EXPECT_NEAR(made->Length(), 0.5, 0.01) << "the selection as it stood when the clip was written";
    EXPECT_TRUE(panelShown) << "the panel stands before the cart is chosen";
    EXPECT_EQ(caption, "Exporting.. ");
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    EXPECT_EQ(w->lblSelectionLength->text(), cTimeFunctions::FormatTime(0.5, 1)) << "the selection is read again";

    // Cancelled at the chooser: the panel goes all the same.
    bftest::Answering<frmAudioBrowser> cancel([&](frmAudioBrowser&) { panelShown = w->pnlProgress->isVisibleTo(w); });
    panelShown = false;
    a->trigger();
    EXPECT_TRUE(panelShown);
    EXPECT_FALSE(w->pnlProgress->isVisibleTo(w));
    w->Model().ClearEdits();
    w->HideMe();
}
