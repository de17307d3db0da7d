// A format change of the cart's whole file asks for the format through the format chooser
// when the audio settings say so; a cancelled choice changes nothing.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "controls/render/uHoverButton.h"
#include "platform/playout/AudioProbe.h"
#include "platform/playout/IAudioSettings.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/support/Answering.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QToolBar>
#include <optional>

using cetest::CartEditorTest;

namespace {

QAction* button(frmFluvoEdit* w, const char* key) { return w->toolAudioEditor->findChild<QAction*>(key); }

} // namespace

TEST_F(CartEditorTest, AFormatChangeAsksForTheFormatWhenTheSettingsSaySoAndACancelChangesNothing)
{
    IAudioSettings& settings = *Globals().gAudioSettings;
    settings.DefaultAudioFormat().SetFormatType(afcMP3);
    settings.DefaultAudioFormat().SetBitRate(128);
    struct Case {
        const char* name;
        bool ask;
        std::optional<QString> kind; // the chooser's answer; none cancels it
        qint32 bitRate;
        qint32 storedType; // afcWAV: not converted
        const char* extension;
    };
    const Case cases[] = {
        {"asked, Ogg Vorbis chosen", true, QString("Ogg Vorbis"), 160, afcOggVorbis, "ogg"},
        {"asked, MP3 at 192 chosen", true, QString("MP3"), 192, afcMP3, "mp3"},
        {"asked and cancelled", true, std::nullopt, 0, afcWAV, "wav"},
        {"not asked: the default", false, std::nullopt, 0, afcMP3, "mp3"},
    };
    int n = 40;
    frmFluvoEdit* w = nullptr;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        auto item = AddCart(cart, "Convert", 1.0);
        const QString wav = item->AudioFileName();
        settings.SetAskForAudioFormat(c.ask);
        // One editor window takes each cart in turn.
        if (!w)
            w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        else
            ASSERT_TRUE(w->OpenHDItem(cart, 3, true)) << c.name;
        ASSERT_NE(w, nullptr) << c.name << mRoot.Ui().Messages().join("|").toStdString();
        QString proposed;
        bftest::Answering<frmSelectAudioFormat> choose([&](frmSelectAudioFormat& f) {
            proposed = f.comboFormatType->currentText();
            if (!c.kind)
                return bftest::Press(f.cmdCancel);
            f.comboFormatType->setCurrentText(*c.kind);
            f.comboBitRate->setCurrentIndex(f.comboBitRate->findData(c.bitRate));
            bftest::Press(f.cmdOK);
        });
        mRoot.Ui().Clear();
        button(w, "audioformat")->trigger();
        EXPECT_EQ(choose.shown, c.ask ? 1 : 0) << c.name;
        if (c.ask) {
            EXPECT_EQ(proposed, "MP3") << c.name << ": the chooser starts at the default format";
        }
        EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << c.name << mRoot.Ui().Messages().join("|").toStdString();
        EXPECT_TRUE(w->isEnabled()) << c.name;
        const QString expected = QFileInfo(wav).path() + "/" + QFileInfo(wav).completeBaseName() + "." + c.extension;
        EXPECT_EQ(Stored(cart)->AudioFileName(), expected) << c.name;
        EXPECT_EQ(Stored(cart)->AudioFileType(), c.storedType) << c.name;
        EXPECT_TRUE(QFileInfo::exists(expected)) << c.name;
        if (c.storedType != afcWAV) {
            EXPECT_FALSE(QFileInfo::exists(wav)) << c.name;
        }
        if (c.kind) {
            EXPECT_EQ(Stored(cart)->AudioFormat().BitRate(), c.bitRate) << c.name;
            IAudioFormat probed;
            double seconds = 0;
            ASSERT_TRUE(ProbeAudioFile(expected, probed, seconds)) << c.name;
            EXPECT_EQ(probed.FormatType(), c.storedType) << c.name;
            EXPECT_NEAR(seconds, 1.0, 0.1) << c.name;
        }
    }
    settings.SetAskForAudioFormat(false);
}

// New audio for a cart without any: where the settings allow other formats the chooser asks
// for it and the editor makes it in the format chosen, which the cart keeps for its file; a
// cancelled choice, or settings that allow only the default, make it in the default format.
TEST_F(CartEditorTest, NewAudioIsMadeInTheFormatChosenWhereOtherFormatsAreAllowed)
{
    IAudioSettings& settings = *Globals().gAudioSettings;
    settings.DefaultAudioFormat().SetFormatType(afcWAV);
    settings.DefaultAudioFormat().SetSampleRate(44100);
    settings.DefaultAudioFormat().SetChannels(2);
    struct Case {
        const char* name;
        bool others;
        std::optional<QString> kind; // the chooser's answer; none cancels it
        qint32 rate, channels;
        const char* extension;
    };
    const Case cases[] = {
        {"PCM WAV, mono 22050 chosen", true, QString("PCM WAV"), 22050, 1, "wav"},
        {"MP3 chosen", true, QString("MP3"), 48000, 2, "mp3"},
        {"cancelled: the default", true, std::nullopt, 44100, 2, "wav"},
        {"only the default allowed", false, std::nullopt, 44100, 2, "wav"},
    };
    int n = 60;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        IHardDiskItem empty;
        empty.SetLength(0);
        qint32 result = 0;
        ASSERT_TRUE(Audio().SaveItem(cart, empty, 3, result)) << c.name;
        settings.SetOtherFormatsAllowed(c.others);
        bftest::Answering<frmSelectAudioFormat> choose([&](frmSelectAudioFormat& f) {
            if (!c.kind)
                return bftest::Press(f.cmdCancel);
            f.comboFormatType->setCurrentText(*c.kind);
            f.comboSampleRate->setCurrentIndex(f.comboSampleRate->findData(c.rate));
            f.comboChannels->setCurrentIndex(f.comboChannels->findData(c.channels));
            bftest::Press(f.cmdOK);
        });
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(choose.shown, c.others ? 1 : 0) << c.name;
        EXPECT_EQ(w->Model().AudioMode, 3) << c.name;
        EXPECT_EQ(w->Model().Editor().SampleRate(), c.rate) << c.name;
        EXPECT_EQ(w->Model().Editor().Channels(), c.channels) << c.name;
        EXPECT_EQ(QFileInfo(w->Model().CurrentItem->AudioFileName()).suffix().toLower(), c.extension) << c.name;
        AudioEditor_FN::CloseAudioEditors();
    }
    settings.SetOtherFormatsAllowed(true);
}

// The audio toolbar offers converting the cart's file only where its format may change (other
// formats allowed, or a cart not in the default format), and RMS normalising the whole file only
// where the audiowall normalises by RMS.
TEST_F(CartEditorTest, TheFormatAndRmsButtonsShowWhereTheSettingsOfferThem)
{
    IAudioSettings& settings = *Globals().gAudioSettings;
    IAudiowallSettings& aw = Audio().AudiowallSettings();
    settings.DefaultAudioFormat() = IAudioFormat();
    struct Case {
        const char* name;
        qint32 normaliseMode;
        bool others;
        qint32 cartFormat;
        bool formatShown, rmsShown;
    };
    const Case cases[] = {
        {"peak, others allowed", 0, true, afcWAV, true, false},
        {"RMS, only the default, a default cart", 1, false, afcWAV, false, true},
        {"RMS, only the default, an MP3 cart", 1, false, afcMP3, true, true},
        {"peak, only the default, a default cart", 0, false, afcWAV, false, false},
    };
    int n = 70;
    for (const Case& c : cases) {
        const QString cart = QString::number(n++);
        // The cart stores its format as an import in the default format (or as an MP3) leaves it.
        auto item = AddCart(cart, c.name);
        item->AudioFormat() = settings.DefaultAudioFormat();
        if (c.cartFormat != afcWAV) {
            item->AudioFormat().SetFormatType(c.cartFormat);
            item->AudioFormat().SetBitRate(128);
        }
        qint32 result = 0;
        ASSERT_TRUE(Audio().SaveItem(cart, *item, 3, result)) << c.name;
        aw.SetDefaultNormaliseMode(c.normaliseMode);
        settings.SetOtherFormatsAllowed(c.others);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        ASSERT_NE(w, nullptr) << c.name;
        QAction* format = w->toolAudioEditor->findChild<QAction*>("audioformat");
        QAction* rms = w->toolAudioEditor->findChild<QAction*>("rmsnormalise");
        ASSERT_TRUE(format && rms) << c.name;
        EXPECT_EQ(format->isVisible(), c.formatShown) << c.name;
        EXPECT_EQ(rms->isVisible(), c.rmsShown) << c.name;
        EXPECT_EQ(rms->isEnabled(), c.rmsShown) << c.name;
        AudioEditor_FN::CloseAudioEditors();
        // The preview offers RMS normalising too: it rewrites the cart's file, not the editor's audio.
        w = AudioEditor_FN::EditHDItem(nullptr, cart, 1);
        ASSERT_NE(w, nullptr) << c.name;
        ASSERT_NE(w->Model().AudioMode, 3) << c.name;
        rms = w->toolAudioEditor->findChild<QAction*>("rmsnormalise");
        EXPECT_EQ(rms->isVisible(), c.rmsShown) << c.name << " (preview)";
        EXPECT_EQ(rms->isEnabled(), c.rmsShown) << c.name << " (preview)";
        AudioEditor_FN::CloseAudioEditors();
    }
    aw.SetDefaultNormaliseMode(0);
    settings.SetOtherFormatsAllowed(true);
}
