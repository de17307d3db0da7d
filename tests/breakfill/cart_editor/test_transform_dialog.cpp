// The transform parameter dialog through its widgets: pages, value boxes with their sliders,
// the OK checks, cancelling, and the time-stretch page with its presets.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/StretchPresets.h"
#include "breakfill/cart_editor/frmFluvoEditTransform.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/IDirectoryEntry.h"
#include "tests/support/Answering.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using cetest::CartEditorTest;
using Dialog = frmFluvoEditTransform;
using namespace frmFluvoEditTransformLayout;

namespace {

// Drives the transform dialog through its real widgets. The dialog calls block until the window
// closes, so a test first sets up a Script, then makes the call; the script runs while the window
// is open and must end by closing it. Values go in through the caller's variables and come back
// through them after OK, although some are already limited on entry and stay so after cancelling.
// The preset tests also go through the user's stored settings, which change while the dialog is
// still open.
const QColor kBack(230, 230, 250);

// Answers the dialog with the script, shown, as a user would see it.
struct Script {
    // Has to exist before the dialog is opened and stay alive until the call returns. The script
    // itself is copied into the handler.
    explicit Script(std::function<void(Dialog&)> s)
        : answering([s](Dialog& w) {
              w.show();
              QApplication::setActiveWindow(&w);
              // Typing and focus changes need a window that is really on the screen and active, so
              // the script waits for that.
              ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
              s(w);
          })
    {
    }
    bftest::Answering<Dialog> answering;
};

void type(QLineEdit* box, const QString& text)
{
    // Real key events are used instead of setText, so the key filter of the box takes part.
    // Deleting first means that an empty text simply clears the box.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Moves the focus away from the box, as a click elsewhere does.
void leave(Dialog& w, QLineEdit* box)
{
    // The box must hold the focus first; otherwise moving on to Cancel would not count as leaving
    // it.
    box->setFocus();
    w.cmdCancel->setFocus();
    QApplication::processEvents();
}

QString shotFolder()
{
    // The pictures go below the folder the tests are started from, which is created if needed.
    const QString folder = QDir::currentPath() + "/shots";
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST_F(CartEditorTest, TheVolumeBoxAndItsSliderFollowEachOtherButTheTextIsTheValue)
{
    qint32 percent = 120;
    Script script([](Dialog& w) {
        EXPECT_EQ(w.windowTitle(), "Audio Transformation");
        EXPECT_EQ(w.tbsTransform->tabText(0), "Change the Volume");
        EXPECT_TRUE(w.fra[pgAmplify]->isVisible());
        EXPECT_FALSE(w.fra[pgMixPaste]->isVisible());
        EXPECT_EQ(w.lblAmplifyDescriptionDesc->text(),
                  "100% = Leave the Volume unchanged\n<100% = Reduce the Volume\n>100% = Increase the Volume");
        QLineEdit* box = w.Text("txtAmplifyLevel");
        QSlider* slider = w.Slider("sldAmplify");
        EXPECT_EQ(box->text(), "120");
        EXPECT_EQ(slider->value(), 120);
        type(box, "");
        // An empty box counts as 0 for the slider while typing goes on. Only leaving the box puts
        // in the lowest value, 1, and the slider follows.
        EXPECT_EQ(slider->value(), 0);
        leave(w, box);
        EXPECT_EQ(box->text(), "1");
        EXPECT_EQ(slider->value(), 1);
        // Letters are kept out; the slider stops at its end, the text does not.
        type(box, "15x00");
        EXPECT_EQ(box->text(), "1500");
        // The slider ends at 300, but moving it there must not write 300 back into the box.
        EXPECT_EQ(slider->value(), 300);
        bftest::Press(w.cmdOK);
    });
    EXPECT_TRUE(Dialog().Amplify(percent, kBack));
    // The text and not the slider is returned: 1500, five times what the slider can show.
    EXPECT_EQ(percent, 1500);
}

TEST_F(CartEditorTest, MixPasteClampsTheOriginalOnLeavingAndChecksBothOnOK)
{
    // 500 is above the limit of 300 on entry, while 80 is within it.
    qint16 original = 500, pasted = 80;
    Script script([this](Dialog& w) {
        QLineEdit* orig = w.Text("txtMixPasteOriginal");
        QLineEdit* added = w.Text("txtMixPasteNewAudio");
        EXPECT_EQ(orig->text(), "300") << "clamped on entry";
        type(orig, "250");
        leave(w, orig);
        // Leaving this box limits it to 100, tighter than the 300 allowed on entry and on OK.
        EXPECT_EQ(orig->text(), "100");
        // The slider is the way to a value above 100 here, since setting it does not pass through
        // the limit applied on leaving.
        w.Slider("sldMixPasteOriginal")->setValue(250);
        EXPECT_EQ(orig->text(), "250") << "a slider value stays as set";
        type(added, "0");
        // The new audio is 0, below the lowest value of 1 that is accepted in effect, so OK shows
        // the message and keeps the window.
        bftest::Press(w.cmdOK);
        EXPECT_TRUE(w.isVisible()) << "a refused OK leaves the window open";
        EXPECT_EQ(mRoot.Ui().Messages().value(0), "You must enter a number for the new audio from 0 to 300");
        type(added, "250");
        bftest::Press(w.cmdOK);
    });
    EXPECT_TRUE(Dialog().MixPaste(original, pasted, kBack));
    // The original went from 500 to 300 on entry, to 100 on leaving, and to 250 by the slider,
    // which is what OK returns.
    EXPECT_EQ(original, 250);
    EXPECT_EQ(pasted, 250);
}

TEST_F(CartEditorTest, RefusedAndCancelledPagesGiveNothingBack)
{
    {
        qint32 level = 90;
        bool bias = true;
        Script script([this](Dialog& w) {
            EXPECT_TRUE(w.chkNormaliseBias->isChecked());
            // Enter confirms with the box still focused: its leave clamp does not run first.
            type(w.Text("txtNormaliseLevel"), "0");
            // If the leave limit ran first, the 0 would be corrected and the message would never
            // show.
            QTest::keyClick(w.Text("txtNormaliseLevel"), Qt::Key_Return);
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You must enter a number from 1 to 100"});
            bftest::Press(w.cmdCancel);
        });
        EXPECT_FALSE(Dialog().Normalise(level, bias, kBack));
        // The typed 0 is not handed back after a refused OK followed by Cancel.
        EXPECT_EQ(level, 90);
    }
    {
        // The close box cancels; a negative attack comes back as 0 all the same.
        qint32 threshold = 50, attack = -5, release = 20;
        Script script([](Dialog& w) {
            // The limit on entry is applied to the caller's variable as well as to the box, which
            // is why it outlasts the cancel below.
            EXPECT_EQ(w.Text("txtSilenceAttack")->text(), "0");
            w.close();
        });
        EXPECT_FALSE(Dialog().DeleteSilence(threshold, attack, release, kBack));
        EXPECT_EQ(attack, 0);
        EXPECT_EQ(threshold, 50);
    }
}

TEST_F(CartEditorTest, CaptionsOfTheCompandAndFlangerPagesFollowTheirVariant)
{
    // One page serves both variants, so each caption is checked for both to catch one left over
    // from the other.
    for (const bool compress : {true, false}) {
        qint32 threshold = 60, percentage = 50, reaction = -3;
        Script script([compress](Dialog& w) {
            EXPECT_EQ(w.tbsTransform->tabText(0), compress ? "Compress Audio" : "Expand Audio");
            EXPECT_EQ(w.lblCompandPercentDesc->text(), compress ? "Compress audio by:" : "Expand audio by:");
            EXPECT_EQ(w.lblCompandThresholdDesc->text(), compress ? "Compression threshold:" : "Expansion threshold:");
            type(w.Text("txtCompandPercent"), "70");
            bftest::Press(w.cmdOK);
        });
        EXPECT_TRUE(Dialog().Compand(threshold, percentage, reaction, compress, kBack));
        EXPECT_EQ(percentage, 70);
        // The reaction was never touched in the script; -3 became 0 through the limit on entry.
        EXPECT_EQ(reaction, 0);
    }
    // The order is that of the flanger's values. The delay rate is the third, so moving its slider
    // turns 5 into 33 and leaves the other four alone.
    std::vector<double> values{75, 50, 5, 50, 50};
    bool chorus = true;
    Script script([](Dialog& w) {
        EXPECT_EQ(w.tbsTransform->tabText(0), "Chorus");
        EXPECT_TRUE(w.fra[pgFlanger]->isVisible());
        w.Slider("sldFlangeDelayRate")->setValue(33);
        bftest::Press(w.cmdOK);
    });
    // Goes in through the general entry with a kind and a list of values instead of a method for
    // the one page. The flag chooses the chorus caption.
    EXPECT_TRUE(Dialog::AskParameters(Dialog::tkFlanger, values, chorus, kBack));
    EXPECT_EQ(values, (std::vector<double>{75, 50, 33, 50, 50}));
}

TEST_F(CartEditorTest, EveryPageSitsInAWindowSizedAroundItAndIsPhotographed)
{
    struct Page {
        const char* shot;
        std::function<bool(Dialog&)> open;
        enPage page;
    };
    // Shared by the pages below and written back by each OK, so the values have to be acceptable
    // to all pages that use them.
    qint32 a = 50, b = 50, c = 50, d = 50, e = 50;
    qint16 s1 = 100, s2 = 100;
    bool f = false;
    float len = 10;
    const Page pages[] = {
        {"normalise", [&](Dialog& w) { return w.Normalise(a, f, kBack); }, pgNormalise},
        {"rmsnormalise", [&](Dialog& w) { return w.RMSNormalise(a, kBack); }, pgRMSNormalise},
        {"amplify", [&](Dialog& w) { return w.Amplify(a, kBack); }, pgAmplify},
        {"mixpaste", [&](Dialog& w) { return w.MixPaste(s1, s2, kBack); }, pgMixPaste},
        {"deletesilence", [&](Dialog& w) { return w.DeleteSilence(a, b, c, kBack); }, pgDeleteSilence},
        {"timestretch", [&](Dialog& w) { return w.Stretch(12, len, f, kBack); }, pgTimeStretch},
        {"compand", [&](Dialog& w) { return w.Compand(a, b, c, true, kBack); }, pgCompand},
        {"vibrato", [&](Dialog& w) { return w.Vibrato(a, b, kBack); }, pgVibrato},
        {"pitch", [&](Dialog& w) { return w.PitchShift(a, kBack); }, pgPitch},
        {"flanger", [&](Dialog& w) { return w.Flanger(a, b, c, d, e, false, kBack); }, pgFlanger},
        {"delay", [&](Dialog& w) { return w.Delay(a, b, c, kBack); }, pgDelay},
    };
    for (const Page& p : pages) {
        Script script([&](Dialog& w) {
            EXPECT_EQ(w.Page(), p.page) << p.shot;
            QWidget* frame = w.fra[p.page];
            // The layout width is a minimum: a frame may grow to fit its contents but not shrink
            // below it.
            EXPECT_GE(Twips::FromPixelsX(frame->width()), kPages[p.page].Width) << p.shot;
            // The frame is measured in pixels while the layout is calculated in twips, so the size
            // is converted before the expected window is worked out from it.
            const tyWindow win = ComputeWindow(Twips::FromPixelsX(frame->width()), Twips::FromPixelsY(frame->height()));
            EXPECT_EQ(w.size(), Twips::Rect(0, 0, win.ClientWidth, win.ClientHeight).size()) << p.shot;
            EXPECT_EQ(w.cmdOK->geometry(), Twips::Rect(win.Ok)) << p.shot;
            // Every control of the page lies inside its frame, and the frame inside the tab.
            for (QWidget* c : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(frame->rect().contains(c->geometry())) << p.shot << " " << c->objectName().toStdString();
            // The corner is translated into the tab control's coordinates, because a frame's own
            // rectangle says nothing about where it sits.
            EXPECT_TRUE(w.tbsTransform->rect().contains(frame->mapTo(w.tbsTransform, frame->rect().bottomRight())))
                << p.shot;
            // Taken before OK is pressed, while the page is still open.
            w.grab().save(shotFolder() + "/frmFluvoEditTransform-" + p.shot + ".png");
            bftest::Press(w.cmdOK);
        });
        // A new dialog for each page, so no size or text of the page before can remain.
        Dialog w;
        EXPECT_TRUE(p.open(w)) << p.shot;
    }
}

TEST_F(CartEditorTest, TheStretchLengthIsClampedOnEntryAndCheckedOnOK)
{
    // The audio is 12 seconds long and may be stretched to at most four times that, so 100 becomes
    // 48. 0 becomes the shortest length, 0.1.
    for (const auto& [given, shown] : {std::pair{0.0f, "0.1"}, std::pair{100.0f, "48"}}) {
        float length = given;
        bool pitch = false;
        // Before C++20 a lambda cannot capture a structured binding directly, so shown is copied
        // in under the same name.
        Script script([&, shown = shown](Dialog& w) {
            EXPECT_EQ(w.tbsTransform->tabText(0), "Time Stretch");
            EXPECT_EQ(w.lblStretchCurrentLength->text(), "12");
            EXPECT_EQ(w.txtStretchNewLength->text(), shown);
            // Read while the dialog is still open, so the limit was applied on entry and not by a
            // button.
            EXPECT_FLOAT_EQ(length, QString(shown).toFloat()) << "the caller's variable at once";
            bftest::Press(w.cmdCancel);
        });
        EXPECT_FALSE(Dialog().Stretch(12, length, pitch, kBack));
    }
    float length = 12;
    bool pitch = false;
    Script script([this](Dialog& w) {
        struct Case {
            const char* typed;
            const char* message;
        };
        for (const Case& c : {Case{"", "You must enter a new length for the audio"},
                              Case{"49", "You cannot stretch the audio to more than 4 times its original length"}}) {
            // Both cases refuse OK in the same window, so the earlier message is cleared to leave
            // exactly one to compare.
            mRoot.Ui().Clear();
            type(w.txtStretchNewLength, c.typed);
            bftest::Press(w.cmdOK);
            // 49 is just above four times 12, which is 48. An empty box gets a message of its own.
            EXPECT_EQ(mRoot.Ui().Messages(), QStringList{c.message}) << c.typed;
            EXPECT_TRUE(w.isVisible());
        }
        type(w.txtStretchNewLength, "12.5");
        EXPECT_EQ(w.txtStretchNewLength->text(), "12.5") << "the point passes the key filter";
        QTest::mouseClick(w.chkTimeStretchPreservePitch, Qt::LeftButton);
        bftest::Press(w.cmdOK);
    });
    EXPECT_TRUE(Dialog().Stretch(12, length, pitch, kBack));
    EXPECT_FLOAT_EQ(length, 12.5f);
    // The box started unticked and was clicked once.
    EXPECT_TRUE(pitch);
}

TEST_F(CartEditorTest, TheCautionTurnsRedForAPitchKeepingStretchOfMoreThanFivePercent)
{
    float length = 10;
    bool pitch = true;
    Script script([](Dialog& w) {
        const QColor normal = QApplication::palette().color(QPalette::ButtonText);
        // Pitch keeping is on from the start, but the new length equals the old 10 seconds, so
        // there is nothing to warn about.
        EXPECT_EQ(w.CautionColour(), normal);
        struct Case {
            const char* typed;
            bool red;
        };
        // Five percent of 10 seconds is 0.5. 9.4 and 10.6 are 0.6 away and turn the text red; 9.6
        // and 10.4 are 0.4 away and do not. The change counts in both directions.
        for (const Case& c : {Case{"9.4", true}, Case{"10.6", true}, Case{"9.6", false}, Case{"10", false},
                              Case{"10.4", false}}) {
            type(w.txtStretchNewLength, c.typed);
            EXPECT_EQ(w.CautionColour() == QColor(255, 0, 0), c.red) << c.typed;
        }
        // Brings the red state back first, so the return to the normal colour can only come from
        // the click that follows.
        type(w.txtStretchNewLength, "9.4");
        QTest::mouseClick(w.chkTimeStretchPreservePitch, Qt::LeftButton);
        EXPECT_EQ(w.CautionColour(), normal) << "unticked";
        bftest::Press(w.cmdCancel);
    });
    EXPECT_FALSE(Dialog().Stretch(10, length, pitch, kBack));
}

TEST_F(CartEditorTest, PresetsAreAddedChosenAndDeletedAndStoredAtOnce)
{
    float length = 20;
    bool pitch = false;
    QString answer;
    // Reads answer by reference when the name box opens, so the script sets it before each press
    // of the add button.
    bftest::Answering<frmGoodInputBox> names([&](frmGoodInputBox& box) {
        box.Text1->setMaxLength(100);
        box.Text1->setText(answer);
        bftest::Press(box.cmdOK);
    });
    Script script([&](Dialog& w) {
        QListWidget* list = w.listStretchPresets;
        ASSERT_EQ(list->count(), 5);
        EXPECT_EQ(list->item(0)->text(), "10 Seconds");
        EXPECT_EQ(list->item(4)->text(), "60 Seconds");
        EXPECT_FALSE(w.cmdStretchDeletePreset->isEnabled());
        // Choosing one fills the length.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        // Index 2 is the third preset, "30 Seconds", and its length replaces the 20 given by the
        // caller.
        EXPECT_EQ(w.txtStretchNewLength->text(), "30");
        EXPECT_TRUE(w.cmdStretchDeletePreset->isEnabled());
        // Names with a comma are refused; blanks only add nothing.
        answer = "Bad, name";
        bftest::Press(w.cmdStretchAddPreset);
        // Comma and pipe separate fields and entries in the stored text, so a title containing one
        // could not be read back.
        EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"You cannot use commas or pipe ('|') characters in Preset's Titles"});
        answer = "   ";
        bftest::Press(w.cmdStretchAddPreset);
        // Counts after both attempts: neither the refused name nor the blank one added a row.
        EXPECT_EQ(list->count(), 5);
        type(w.txtStretchNewLength, "29.5");
        QTest::mouseClick(w.chkTimeStretchPreservePitch, Qt::LeftButton);
        answer = "  Spot  ";
        bftest::Press(w.cmdStretchAddPreset);
        ASSERT_EQ(list->count(), 6);
        // The list shows the title as typed until the dialog is opened again, while the stored
        // text below already has it trimmed.
        EXPECT_EQ(list->item(5)->text(), "  Spot  ");
        // Read with the dialog still open: adding stores the whole list at once and does not wait
        // for OK.
        EXPECT_EQ(User()->Preferences().ReadSetting(StretchPresets::kSettingName),
                  QString(StretchPresets::kDefaultText) + "|Spot,29.5,1");
        // Deleting the first leaves no selection; pressing again does nothing.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // The first press deletes "10 Seconds". The delete button is then off until a row is
        // chosen again, so a second press cannot remove the next preset.
        bftest::Press(w.cmdStretchDeletePreset);
        EXPECT_EQ(list->count(), 5);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_FALSE(w.cmdStretchDeletePreset->isEnabled());
        w.grab().save(shotFolder() + "/frmFluvoEditTransform-timestretch-presets.png");
        bftest::Press(w.cmdCancel);
    });
    EXPECT_FALSE(Dialog().Stretch(20, length, pitch, kBack));
    EXPECT_EQ(User()->Preferences().ReadSetting(StretchPresets::kSettingName),
              "20 Seconds,20,0|30 Seconds,30,0|40 Seconds,40,0|60 Seconds,60,0|Spot,29.5,1")
        << "kept although the dialog was cancelled";
    // The next opening shows the stored name trimmed.
    Script again([](Dialog& w) {
        // Five presets remain after one was added and one deleted, so the new one is last at index
        // 4.
        EXPECT_EQ(w.listStretchPresets->item(4)->text(), "Spot");
        bftest::Press(w.cmdCancel);
    });
    EXPECT_FALSE(Dialog().Stretch(20, length, pitch, kBack));
}

TEST_F(CartEditorTest, WithoutAUserThePageHasNoPresetsAndSaysNothing)
{
    // Done before the dialog opens, because the presets are loaded for whoever is logged in at
    // that time.
    Globals().gDirectory->LogOut();
    float length = 20;
    bool pitch = false;
    bftest::Answering<frmGoodInputBox> names([](frmGoodInputBox& box) {
        box.Text1->setMaxLength(100);
        box.Text1->setText("Lost");
        bftest::Press(box.cmdOK);
    });
    Script script([](Dialog& w) {
        EXPECT_EQ(w.listStretchPresets->count(), 0);
        bftest::Press(w.cmdStretchAddPreset);
        // Storing fails without a user, but the row stays in the list so that it can still be used
        // until the dialog closes.
        EXPECT_EQ(w.listStretchPresets->count(), 1) << "kept for this use only";
        bftest::Press(w.cmdOK);
    });
    EXPECT_TRUE(Dialog().Stretch(20, length, pitch, kBack));
    // The failed storing must not produce a message, and OK works as usual.
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
}
