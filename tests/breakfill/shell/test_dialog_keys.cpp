/*
 * Checks how dialogs answer the keyboard, first on whole windows and then on the buttons alone.
 * The first test builds a dialog from a table, shows it through a DialogPresenter hook that plays
 * the user, sends one key to the focused control and asks the dialog afterwards how it was
 * answered. The second puts a text box and two uHoverButton controls on a bare QDialog and counts
 * clicks while the buttons' states change. The hook is installed before each presentation and
 * cleared right after it, because it writes to variables of the current loop pass.
 */
#include "breakfill/audio_import/frmSelectAudioFormat.h"
#include "breakfill/shell/cSettingsPageModel.h"
#include "breakfill/shell/frmAbout.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmDatePicker.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "breakfill/shell/frmSystemInformation.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/render/uHoverButton.h"
#include "core/audiowall/frmJumpProperties.h"
#include "core/settings/frmViewItemDetails.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// A page of one text row that stores nothing.
class OneRowPage : public cSettingsPageModel {
public:
    OneRowPage() { add({"Name", "Name:", tySettingRow::skText, QString("Studio")}); }
    QString Caption() const override { return QStringLiteral("One Row"); }

private:
    // With this empty result the settings page is expected to accept on Enter, so the case needs
    // no stored data.
    QString write() override { return {}; }
};

// The make function runs once for each key, so 8 cases and 3 keys build 24 separate dialogs and no
// answer carries over to the next key.
struct tyDialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // The control that has the focus when the window appears (empty: any control of it).
    QString firstControl;
    // Asked after the window has closed, and must be false after Escape as well as true after
    // Enter. Dialogs that hand back data are judged by that data, the others by their result code.
    std::function<bool(QDialog&)> accepted;
};

struct tyKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool accepts;
};

bool resultAccepted(QDialog& d)
{
    return d.result() == QDialog::Accepted;
}

} // namespace

// Every chooser and question comes up active with the focus on its first control; Enter (the
// main or the keypad one) presses its OK and Escape its Cancel, the keys going to the control
// with the focus as a user's do.
TEST(DialogKeys, ChoosersComeUpWithTheKeysAndEnterAndEscapeAnswerThem)
{
    // The table's lambdas capture the root and the page by reference, so both are declared ahead
    // of it.
    bftest::TempDataRoot root;
    OneRowPage page;
    const tyDialogCase cases[] = {
        {"Select Audio Format", [] { return std::make_unique<frmSelectAudioFormat>(IAudioFormat()); }, "comboFormatType",
         resultAccepted},
        {"Jump Button Properties",
         [] {
             auto d = std::make_unique<frmJumpProperties>();
             // The caption is set here, yet JumpButton() must give an empty one after Escape; that
             // difference is what tells OK from Cancel.
             d->SetJumpButton({"News", "5", {}, {}});
             return d;
         },
         "txtCaption", [](QDialog& d) { return !static_cast<frmJumpProperties&>(d).JumpButton().Caption.isEmpty(); }},
        {"View Item Details",
         [] {
             auto d = std::make_unique<frmViewItemDetails>();
             d->SetViewItemInfo({vitLocation, "Traffic", "http://traffic.example/"});
             d->txtViewName->setText("Traffic news"); // OK waits for a change
             return d;
         },
         "txtViewName",
         [](QDialog& d) { return static_cast<frmViewItemDetails&>(d).ViewItemInfo().ViewType == vitLocation; }},
        {"a settings page", [&page] { return std::make_unique<frmSettingsPage>(page); }, "", resultAccepted},
        {"Breakfill Settings",
         [&root] {
             auto d = std::make_unique<frmBFSettings>(root.File("Breakfill.ini"));
             d->cmdOK->SetEnabled(true); // as after a change
             return d;
         },
         "", resultAccepted},
        {"About", [] { return std::make_unique<frmAbout>(); }, "", resultAccepted},
        {"System Information", [] { return std::make_unique<frmSystemInformation>("Memory: 1 GB"); }, "", resultAccepted},
        {"Date and Time Picker",
         [] {
             auto d = std::make_unique<frmDatePicker>();
             d->Setup(cTimeFunctions::MakeDateTime(cTimeFunctions::DayFromDate(QDate(2027, 1, 4)), 8 * 3600.0), 3);
             return d;
         },
         "", [](QDialog& d) { return static_cast<frmDatePicker&>(d).Accepted(); }},
    };
    // Qt gives the main Return key and the keypad Enter key different codes, so each needs its own
    // row.
    const tyKey keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier, true},
                          {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                          {"Escape", Qt::Key_Escape, Qt::NoModifier, false}};
    for (const tyDialogCase& c : cases)
        for (const tyKey& k : keys) {
            const std::string what = std::string(c.name) + ", " + k.name;
            std::unique_ptr<QDialog> dialog = c.make();
            bool active = false, stillShown = true;
            QWidget* focus = nullptr;
            // An ASSERT in this lambda leaves only the lambda. Without a focused control no key is
            // sent, stillShown keeps its initial true, and the check after Present fails too.
            DialogPresenter::Install([&](QWidget& w, bool) {
                w.show();
                // Under a window manager the activation comes a moment after the show.
                active = QTest::qWaitForWindowActive(&w, 3000);
                focus = QApplication::focusWidget();
                ASSERT_TRUE(focus && w.isAncestorOf(focus)) << what << ": no control of the window has the focus";
                QTest::keyClick(focus, k.key, k.modifiers);
                stillShown = w.isVisible();
            });
            DialogPresenter::Present(*dialog, true);
            DialogPresenter::Install({});
            EXPECT_TRUE(active) << what;
            // The dialog object outlives its closing here, so its focused control can still be
            // asked for its name.
            if (!c.firstControl.isEmpty() && focus) {
                EXPECT_EQ(focus->objectName(), c.firstControl) << what;
            }
            EXPECT_FALSE(stillShown) << what << ": the key answers the window";
            EXPECT_EQ(c.accepted(*dialog), k.accepts) << what;
        }
}

// A default or cancel button takes only the keys the control with the focus leaves, and not
// while it is disabled or hidden.
TEST(DialogKeys, TheDefaultButtonTakesOnlyTheKeysLeftToTheWindow)
{
    QDialog d;
    auto* box = new QLineEdit(&d);
    auto* ok = new uHoverButton(&d);
    auto* cancel = new uHoverButton(&d);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    int oks = 0, cancels = 0;
    QObject::connect(ok, &uHoverButton::Click, &d, [&] { ++oks; });
    QObject::connect(cancel, &uHoverButton::Click, &d, [&] { ++cancels; });
    d.show();
    QApplication::setActiveWindow(&d);
    box->setFocus();
    // The counts are running totals, not clicks per step: after Return, keypad Enter and Escape
    // they stand at 2 and 1, and the later steps must leave them there.
    struct Step {
        const char* name;
        std::function<void()> before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int oks, cancels;
    };
    // State set by one step lasts into the next, so the order matters. The last row enables the
    // button again before taking the default away, which leaves the lost default as the sole
    // reason for no click.
    const Step steps[] = {
        {"Return", [] {}, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"keypad Enter", [] {}, Qt::Key_Enter, Qt::KeypadModifier, 2, 0},
        {"Escape", [] {}, Qt::Key_Escape, Qt::NoModifier, 2, 1},
        {"Ctrl+Return is not Enter", [] {}, Qt::Key_Return, Qt::ControlModifier, 2, 1},
        {"a disabled default button", [&] { ok->SetEnabled(false); }, Qt::Key_Return, Qt::NoModifier, 2, 1},
        {"a hidden cancel button", [&] { cancel->hide(); }, Qt::Key_Escape, Qt::NoModifier, 2, 1},
        {"no longer the default", [&] { ok->SetEnabled(true); ok->SetDefault(false); }, Qt::Key_Return, Qt::NoModifier, 2, 1},
    };
    for (const Step& s : steps) {
        s.before();
        // A plain QDialog rejects and hides itself on an Escape that nothing else takes, so it is
        // shown again for each step. A button hidden explicitly stays hidden through this.
        d.show();
        box->setFocus();
        QTest::keyClick(box, s.key, s.modifiers);
        EXPECT_EQ(oks, s.oks) << s.name;
        EXPECT_EQ(cancels, s.cancels) << s.name;
    }
}
