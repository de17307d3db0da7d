// The cart editor's audio toolbar in the states a user meets first: nothing copied yet, mono
// and stereo audio. The paste button and its other sources are there whenever the editor is
// stopped; one channel alone is offered for stereo audio only.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "platform/audioedit/IAudioEditor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using cetest::CartEditorTest;

namespace {

std::vector<qint16> tone(double seconds, int channels)
{
    const qint64 n = qint64(std::llround(seconds * 44100));
    std::vector<qint16> v(size_t(n * channels));
    for (qint64 i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            v[size_t(i * channels + c)] = qint16(std::lround(8000 * std::sin(2 * M_PI * double(i) / 100.0)));
    return v;
}

} // namespace

TEST_F(CartEditorTest, PasteAndItsOtherSourcesAreThereBeforeAnythingIsCopiedAndStereoOnlyForTwoChannels)
{
    struct Case {
        const char* name;
        qint16 channels;
    };
    for (const Case& c : {Case{"stereo", 2}, Case{"mono", 1}}) {
        SCOPED_TRACE(c.name);
        const QString cart = QString::number(20 + c.channels);
        AddCartAudio(cart, c.name, tone(1.0, c.channels), 44100, c.channels);
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, cart, 3);
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
        ASSERT_EQ(w->Model().AudioMode, 3);
        ASSERT_EQ(w->Model().Editor().Channels(), c.channels);
        // Nothing is in the clip area yet.
        QAction* paste = cetest::AudioButton(w, "paste");
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        QWidget* pasteButton = w->toolAudioEditor->widgetForAction(paste);
        ASSERT_NE(pasteButton, nullptr);
        EXPECT_TRUE(pasteButton->isEnabled()) << "the drop-down opens";
        for (const char* key : {"insertfile", "mixinsertfile", "pastecart", "mixpastecart", "pastefromclipboard"}) {
            QAction* a = cetest::AudioMenuEntry(w, "paste", key);
            ASSERT_NE(a, nullptr) << key;
            EXPECT_TRUE(a->isEnabled()) << key;
        }
        for (const char* key : {"paste", "pastemix", "insertpad", "mixinsertpad"}) {
            QAction* a = cetest::AudioMenuEntry(w, "paste", key);
            ASSERT_NE(a, nullptr) << key;
            EXPECT_FALSE(a->isEnabled()) << key << ": nothing to paste from it";
        }
        // The channels: one of two can be edited alone; a mono sound has only the one.
        const bool stereo = c.channels == 2;
        EXPECT_EQ(cetest::AudioButton(w, "stereo")->isEnabled(), stereo);
        EXPECT_EQ(w->toolAudioEditor->widgetForAction(cetest::AudioButton(w, "stereo"))->isEnabled(), stereo);
        for (const char* key : {"leftchannel", "rightchannel"})
            EXPECT_EQ(cetest::AudioMenuEntry(w, "stereo", key)->isEnabled(), stereo) << key;

        // Something copied: the clip area's entries come too.
        platform::IEditorPositions& p = w->Model().Editor().Positions();
        w->SetSelection(0.1f, 0.4f);
        ASSERT_TRUE(p.SelectionOn());
        w->ProcessAudioButton("copy");
        QApplication::processEvents();
        w->UpdateButtons();
        for (const char* key : {"paste", "pastemix"})
            EXPECT_TRUE(cetest::AudioMenuEntry(w, "paste", key)->isEnabled()) << key;
        // The clip area outlives the window's cart; the next case starts with none.
        QFile::remove(w->Model().Editor().ClipFile());
        w->Model().ClearEdits();
        AudioEditor_FN::CloseAudioEditors();
    }
}
