// The players' hot keys pressed in each window of the program, through the real widgets.
#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmDatabaseSettings.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/directory/frmQuickWebBrowser.h"
#include "breakfill/directory/frmWebBrowser.h"
#include "breakfill/directory/uWebsite.h"
#include "breakfill/playlog_reports/frmPlayLogsOptions.h"
#include "breakfill/playlog_reports/frmPlayLogsReport.h"
#include "breakfill/players/PlayerPreferences.h"
#include "breakfill/players/cMoveCopyCartModel.h"
#include "breakfill/players/frmAudioBrowser.h"
#include "breakfill/players/frmListPlayerList.h"
#include "breakfill/players/frmMoveCopyCart.h"
#include "breakfill/players/frmPad.h"
#include "breakfill/players/frmPlayers.h"
#include "breakfill/players/uAudioBrowser.h"
#include "breakfill/players/uPad.h"
#include "breakfill/players/uPlayer.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmAdvertsReportOptions.h"
#include "breakfill/reports/frmAudioReport.h"
#include "breakfill/reports/frmScheduledLogReport.h"
#include "breakfill/reports/frmScheduledLogReportOptions.h"
#include "breakfill/scheduling/frmAdLogViewer.h"
#include "breakfill/scheduling/frmSchedule.h"
#include "controls/render/uHoverButton.h"
#include "services/Globals.h"
#include "controls/render/Twips.h"
#include "platform/dirctl/uContact.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Counts the presses of one key that reach a widget (installed last, so it looks before the
// window's own filters).
class KeySpy : public QObject {
public:
    // Qt asks the newest filter of an object first, so a count of zero means the key was taken
    // before it was delivered to the target, and not by another filter on the target.
    KeySpy(QWidget* target, Qt::Key key) : mTarget(target), mKey(key) { target->installEventFilter(this); }
    // The key may have closed and deleted the target, in which case the pointer is null and there
    // is nothing to remove.
    ~KeySpy() override
    {
        if (mTarget)
            mTarget->removeEventFilter(this);
    }
    int Presses = 0;

protected:
    // Returns false for what it counts as well, so watching a key does not change where it goes.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == mKey)
            ++Presses;
        return false;
    }

private:
    QPointer<QWidget> mTarget;
    Qt::Key mKey;
};

// A press and its release, the release only while the widget is still there (a window that
// closes on the key deletes itself).
void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // keyPress delivers the event before it returns, so the target can already be gone on the next
    // line.
    QPointer<QWidget> alive(target);
    QTest::keyPress(target, key, modifiers);
    if (alive)
        QTest::keyRelease(target, key, modifiers);
}

struct HotKeysFixture : PlayersFixture {
    HotKeysFixture()
    {
        AddCart("1200", "Song", 20.0);
        AddCart("1201", "Jingle", 5.0);
        HostCartEditors();
    }
    // Stops the player first, so it can be called again while an earlier cart is cued or playing.
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::shared_ptr<IAudioPlayer> Cued(qint32 n, const QString& cart = "1200")
    {
        auto p = engine->Player(n);
        p->Stop(0);
        EXPECT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3)));
        return p;
    }
};

// A window shown for the case and gone with it.
struct Shown {
    // Clears itself when the window deletes itself on a key; the destructor then deletes a null
    // pointer, which does nothing.
    QPointer<QWidget> window;
    explicit Shown(QWidget* w) : window(w)
    {
        // Windows smaller than 400 by 300 are enlarged to that; larger ones keep their size.
        w->resize(qMax(w->width(), 400), qMax(w->height(), 300));
        w->show();
    }
    ~Shown() { delete window.data(); }
};

// A window may answer its closing key by hiding or by deleting itself, and both count as closed.
bool Closed(const QPointer<QWidget>& w)
{
    return !w || !w->isVisible();
}

} // namespace

TEST(HotKeysInWindows, AKeyThePlayersTakeNeverReachesTheWindowAndAnotherReachesItUnchanged)
{
    struct Case {
        const char* name;
        std::function<QWidget*(HotKeysFixture&)> make;
        // Where the key is pressed, and which widget must (or must not) see it.
        std::function<QWidget*(QWidget*)> target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The name of the same key in the hot key table. It must agree with key and modifiers, as
        // "Ctrl+F4" does with Key_F4 and ControlModifier, or the players would be given a
        // different key from the one pressed.
        const char* keyName;
        // Whether the window's own command for the key ran; empty where the window has none.
        std::function<bool(const QPointer<QWidget>&)> ownCommand;
    };
    // For windows where the key is pressed on the window itself and not on one of its controls.
    auto self = [](QWidget* w) { return w; };
    // Most rows press the key in an inner control, as a user would. Rows with Escape or Ctrl+F4
    // look for the window closing; rows with a null command have no visible effect to look for, so
    // the spy's count decides.
    const Case cases[] = {
        {"advert window", [](HotKeysFixture&) -> QWidget* { return new frmAdvert(nullptr); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAdvert*>(w)->txtItemTitle; }, Qt::Key_F4,
         Qt::ControlModifier, "Ctrl+F4", Closed},
        {"advert database settings", [](HotKeysFixture&) -> QWidget* { return new frmDatabaseSettings(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmDatabaseSettings*>(w)->cmdOK; }, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
        {"advert database import", [](HotKeysFixture&) -> QWidget* { return new frmImportDatabase(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmImportDatabase*>(w)->comboSourceType; }, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
        {"contact window", [](HotKeysFixture&) -> QWidget* { return new frmContact(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmContact*>(w)->ctlContact->findChild<QLineEdit*>(); },
         Qt::Key_Escape, Qt::NoModifier, "Escape", Closed},
        {"adverts report", [](HotKeysFixture&) -> QWidget* { return new frmAdvertsReport(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAdvertsReport*>(w)->lvwAdverts; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"scheduled-log check", [](HotKeysFixture&) -> QWidget* { return new frmScheduledLogReport(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmScheduledLogReport*>(w)->grdResults; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"play-log report", [](HotKeysFixture&) -> QWidget* { return new frmPlayLogsReport(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmPlayLogsReport*>(w)->lvwHDItems; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"audio report", [](HotKeysFixture&) -> QWidget* { return new frmAudioReport(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAudioReport*>(w)->lvwCarts; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"adverts report options", [](HotKeysFixture&) -> QWidget* { return new frmAdvertsReportOptions(); }, self,
         Qt::Key_Escape, Qt::NoModifier, "Escape", Closed},
        {"scheduled-log check options", [](HotKeysFixture&) -> QWidget* { return new frmScheduledLogReportOptions(); },
         self, Qt::Key_Escape, Qt::NoModifier, "Escape", Closed},
        {"play-log options", [](HotKeysFixture&) -> QWidget* { return new frmPlayLogsOptions(); }, self,
         Qt::Key_Escape, Qt::NoModifier, "Escape", Closed},
        {"schedule window", [](HotKeysFixture&) -> QWidget* { return new frmSchedule(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmSchedule*>(w)->cmdSchedule; }, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
        {"advert log viewer", [](HotKeysFixture&) -> QWidget* { return new frmAdLogViewer(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAdLogViewer*>(w)->lViewLog; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"import wizard",
         [](HotKeysFixture&) -> QWidget* {
             return new frmImportAudio(*Globals().gPlayoutSystemAudio, Globals().gDirectory->CurrentUser());
         },
         [](QWidget* w) -> QWidget* { return static_cast<frmImportAudio*>(w)->txtInitialHDRef; }, Qt::Key_7,
         Qt::NoModifier, "7",
         [](const QPointer<QWidget>& w) {
             // A digit has no command of its own here: its effect is the character in the box. The
             // window stays open on it, so the pointer can be used without a check.
             return static_cast<frmImportAudio*>(w.data())->txtInitialHDRef->text().contains('7');
         }},
        {"cart editor", [](HotKeysFixture&) -> QWidget* { return AudioEditor_FN::EditHDItem(nullptr, "1201"); },
         [](QWidget* w) -> QWidget* { return static_cast<frmFluvoEdit*>(w)->txtDescription[1]; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"players bar", [](HotKeysFixture& f) -> QWidget* { return new frmPlayers(f.engine); },
         [](QWidget* w) -> QWidget* { return static_cast<frmPlayers*>(w)->ctlPlayer[1]; }, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
        {"pad", [](HotKeysFixture&) -> QWidget* { return new frmPad(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmPad*>(w)->ctlPad; }, Qt::Key_F10, Qt::NoModifier, "F10",
         nullptr},
        {"audiowall browser", [](HotKeysFixture&) -> QWidget* { return new frmAudioBrowser(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAudioBrowser*>(w)->ctlBrowser; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape",
         [](const QPointer<QWidget>& w) { return static_cast<frmAudioBrowser*>(w.data())->Cancelled && Closed(w); }},
        {"list player", [](HotKeysFixture&) -> QWidget* { return new frmListPlayerList(); }, self, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
        {"move and copy", [](HotKeysFixture&) -> QWidget* { return new frmMoveCopyCart(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmMoveCopyCart*>(w)->txtDestinationCartNumber; }, Qt::Key_M,
         Qt::NoModifier, "M",
         [](const QPointer<QWidget>& w) {
             // M has to choose the move even though the focus is in a text box, so the model's
             // choice is checked and not the text.
             return static_cast<frmMoveCopyCart*>(w.data())->Model().Choice() == cMoveCopyCartModel::mcMove;
         }},
        {"quick web browser", [](HotKeysFixture&) -> QWidget* { return new frmQuickWebBrowser(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmQuickWebBrowser*>(w)->lblBandCaption; }, Qt::Key_Escape,
         Qt::NoModifier, "Escape", Closed},
        {"website window", [](HotKeysFixture&) -> QWidget* { return new frmWebBrowser(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmWebBrowser*>(w)->ctlWebsite1; }, Qt::Key_F10,
         Qt::NoModifier, "F10", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own fixture, so the hot key changed for one window is not carried to
        // the next.
        HotKeysFixture f;
        auto p = f.Cued(1);
        // The action plays a player that stands cued and stops one that plays, so with player 1
        // cued the sign of success is that it plays.
        f.settings->SetHotKey(c.keyName, "PlayStop 1");
        QWidget* made = c.make(f);
        ASSERT_NE(made, nullptr);
        // Declared after the fixture and so destroyed before it, which keeps the engine and
        // settings alive while the window closes.
        Shown shown(made);
        QWidget* target = c.target(made);
        ASSERT_NE(target, nullptr);
        {
            // This spy lives in its own block, so it is removed before the second press and the
            // second spy starts from zero.
            KeySpy spy(target, c.key);
            Press(target, c.key, c.modifiers);
            EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "the player obeyed the key";
            EXPECT_EQ(spy.Presses, 0) << "the key went no further";
            // Must come before ownCommand, as some of those functions read the window through the
            // pointer without testing it.
            ASSERT_TRUE(shown.window) << "the window's command did not run";
            if (c.ownCommand) {
                EXPECT_FALSE(c.ownCommand(shown.window)) << "the window's command did not run";
            }
        }
        // The same key, once the table gives it up, is the window's again.
        p = f.Cued(1);
        // The player was cued again just before, so a key that still reached the players would
        // show at once as a change from cued to playing.
        f.settings->SetHotKey(c.keyName, "None");
        KeySpy spy(target, c.key);
        Press(target, c.key, c.modifiers);
        EXPECT_EQ(p->State(), IAudioPlayer::apsCued) << "the players let the key pass";
        // Where the window has a command its effect is the proof, as the window may be gone by
        // now. Otherwise it is enough that the control saw the press.
        if (c.ownCommand)
            EXPECT_TRUE(c.ownCommand(shown.window)) << "the window's command ran";
        else
            EXPECT_GE(spy.Presses, 1) << "the key reached the control";
    }
}

TEST(HotKeysInWindows, ThePlayCartKeyPlaysTheCartOfTheWindowsCartBox)
{
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        // Names the cart in the window; returns where to press the key.
        std::function<QWidget*(QWidget*)> setCart;
        // The reference expected in player 2, as player 1 is kept busy with cart 1200.
        const char* played; // "" when nothing may play
    };
    const Case cases[] = {
        {"advert window's main cart", [] { return new frmAdvert(nullptr); },
         [](QWidget* w) -> QWidget* {
             auto* a = static_cast<frmAdvert*>(w);
             // The cart is named in one box and the key pressed in another, so the cart has to be
             // found through the window and not through the control that has the focus.
             a->txtHDRef[1]->setText("1201");
             return a->txtItemTitle;
         },
         "1201"},
        {"audiowall browser's current cart", [] { return new frmAudioBrowser(); },
         [](QWidget* w) -> QWidget* {
             auto* b = static_cast<frmAudioBrowser*>(w);
             b->ctlBrowser->SetCurrentCart("1201");
             return b->ctlBrowser;
         },
         "1201"},
        {"audio report's current row", [] { return new frmAudioReport(); },
         [](QWidget* w) -> QWidget* {
             auto* r = static_cast<frmAudioReport*>(w);
             // The window finds its cart from the current row, so a row is added by hand and made
             // current without running a report.
             r->lvwCarts->setCurrentItem(new QTreeWidgetItem(r->lvwCarts, QStringList{"1201"}));
             return r->lvwCarts;
         },
         "1201"},
        {"a report names no cart", [] { return new frmAdvertsReport(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmAdvertsReport*>(w)->lvwAdverts; }, ""},
        {"the pad names no cart", [] { return new frmPad(); },
         [](QWidget* w) -> QWidget* { return static_cast<frmPad*>(w)->ctlPad; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeysFixture f;
        // The play key takes the first idle player. With player 1 playing, that has to be player
        // 2.
        auto busy = f.Cued(1);
        busy->Play();
        Shown shown(c.make());
        QWidget* target = c.setCart(shown.window);
        KeySpy spy(target, Qt::Key_F9);
        Press(target, Qt::Key_F9);
        // Holds for the windows that name no cart too: the key is taken even when there is nothing
        // to play.
        EXPECT_EQ(spy.Presses, 0) << "F9 is the players' key";
        EXPECT_EQ(busy->CurrentItem()->ItemReference(), "1200") << "a playing player is left alone";
        auto next = f.engine->Player(2);
        if (QString(c.played).isEmpty()) {
            EXPECT_EQ(next->State(), IAudioPlayer::apsIdle);
        } else {
            EXPECT_EQ(next->State(), IAudioPlayer::apsPlaying);
            // Checked before the item is read, since the pointer would be null if nothing had been
            // cued.
            ASSERT_TRUE(next->CurrentItem());
            EXPECT_EQ(next->CurrentItem()->ItemReference(), c.played);
        }
    }
}

TEST(HotKeysInWindows, AStopByKeyFadesAsThePlayersBarAnswers)
{
    struct Case {
        const char* name;
        const char* fadeFlag;
        const char* fadeTime;
        // Passed to SetPlayerStartSetting; with 1 the stop key is refused as well, and the player
        // simply plays on.
        qint32 playerStart;
        bool bar;
        bool stoppedAtOnce;
        bool fading;
    };
    // The last two columns are separate because a row can have neither: where players may not
    // start, the player is not stopped and does not fade. Without a players bar the fade
    // preferences have no effect, and the key stops the player at once.
    const Case cases[] = {
        {"fade of 2", "1", "2", 0, true, false, true},
        {"fade of 0", "1", "0", 0, true, true, false},
        {"no fade wanted", "0", "2", 0, true, true, false},
        {"players may not start", "1", "2", 1, true, false, false},
        {"no players bar to answer", "1", "2", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeysFixture f;
        f.SetPreference(PlayerPreferences::FadeOnStopKey, c.fadeFlag);
        f.SetPreference(PlayerPreferences::FadeTime, c.fadeTime);
        f.settings->SetPlayerStartSetting(c.playerStart);
        // Null for the row without a bar. In the others it is built after the preferences are set
        // and destroyed before the fixture.
        std::unique_ptr<frmPlayers> bar(c.bar ? new frmPlayers(f.engine) : nullptr);
        // The key is pressed in another window: the bar answers wherever it comes from.
        Shown shown(new frmPad());
        QWidget* target = static_cast<frmPad*>(shown.window.data())->ctlPad;
        auto p = f.Cued(1);
        ASSERT_TRUE(p->Play());
        f.Advance(1000);
        Press(target, Qt::Key_F1);
        EXPECT_EQ(p->State() == IAudioPlayer::apsIdle, c.stoppedAtOnce);
        EXPECT_EQ(p->Fading(), c.fading);
        // What follows needs a running fade, so it applies to the "fade of 2" row alone.
        if (!c.fading)
            continue;
        // The fade ends 0.1 + 2.0 = 2.1 s after the key. At 2.0 s the player is still playing, and
        // 150 ms later, at 2.15 s, it has stopped.
        f.Advance(2000);
        EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "the fade runs from the position plus 0.1 s over 2 s";
        f.Advance(150);
        EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "and then the player stops";
        // A second stop during a fade stops at once.
        p = f.Cued(1);
        ASSERT_TRUE(p->Play());
        Press(target, Qt::Key_F1);
        // Without this check the idle state below could come from the first press, and the second
        // would prove nothing.
        ASSERT_TRUE(p->Fading());
        Press(target, Qt::Key_F1);
        EXPECT_EQ(p->State(), IAudioPlayer::apsIdle);
    }
}

TEST(HotKeysInWindows, AHeldKeyActsOnceAndAShortcutOfTheWindowDoesNotGetIt)
{
    HotKeysFixture f;
    auto p = f.Cued(1);
    Shown shown(new frmMoveCopyCart());
    auto* w = static_cast<frmMoveCopyCart*>(shown.window.data());
    int shortcuts = 0;
    // Bound to the key that player 1 already has in the table, so both want the same press.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), w);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    w->activateWindow();
    // Qt fires such a shortcut only in the active window. Without the wait, a count of zero could
    // mean the window was not active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->txtDestinationCartNumber->setFocus();
    Press(w->txtDestinationCartNumber, Qt::Key_F1);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
    EXPECT_EQ(shortcuts, 0) << "the hot key is the players', not the shortcut's";
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat, which is how a held key arrives. It
        // is sent directly and handled before sendEvent returns.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w->txtDestinationCartNumber, &repeat);
    }
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "held down, F1 does not stop what it started";
    // A new press without the repeat mark, so it acts again and stops the player the first one
    // started.
    Press(w->txtDestinationCartNumber, Qt::Key_F1);
    EXPECT_EQ(p->State(), IAudioPlayer::apsIdle) << "pressed again, it stops";

    // Without the key in the table the shortcut has it.
    f.settings->SetHotKey("F1", "None");
    // The count goes from 0 to 1, which also shows that the shortcut worked all along and was held
    // back earlier by the players.
    Press(w->txtDestinationCartNumber, Qt::Key_F1);
    EXPECT_EQ(shortcuts, 1);
}

TEST(CheckItemAvailable, TheKeyComesBackUnlessThePlayersTakeIt)
{
    struct Case {
        const char* name;
        bool players;
        // Key codes as the players take them, not Qt's: 112 is F1 and 120 is F9.
        qint16 key, shift;
        const char* cart;
        // 0 when the players took the key, otherwise the key just as it was passed in.
        qint16 result;
        const char* played; // the cart player 1 then plays, "" for none
    };
    // For the play key, taking the key and playing are separate matters: cart 4444, which the
    // fixture does not add, and the text 0 both give 0 back although nothing plays.
    const Case cases[] = {
        {"a hot key is taken", true, 112, 0, "", 0, "1200"},
        {"another key comes back", true, 'Q', 2, "", 'Q', ""},
        {"the play key plays the cart looked up", true, 120, 0, "1201", 0, "1201"},
        {"a cart without an item plays nothing", true, 120, 0, "4444", 0, ""},
        {"the cart text 0 names no cart", true, 120, 0, "0", 0, ""},
        {"without players every key comes back", false, 112, 0, "1201", 112, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotKeysFixture f;
        // Player 1 holds a cart for F1; the play key takes the first idle player, so player 1
        // is idle for it.
        auto p = f.engine->Player(1);
        // Left out for the play key, which would pass over a player that already holds a cart and
        // use another one.
        if (c.key == 112)
            f.Cued(1);
        // The player p was taken from f.engine beforehand, so its state can still be read once the
        // global is empty.
        if (!c.players)
            Globals().gPlayers.reset();
        EXPECT_EQ(BreakfillFN::CheckItemAvailable(c.key, c.shift, c.cart), c.result);
        if (QString(c.played).isEmpty()) {
            // Tests for not playing and not for idle, because in the row without players player 1
            // still stands cued.
            EXPECT_NE(p->State(), IAudioPlayer::apsPlaying);
        } else {
            EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying);
            EXPECT_EQ(p->CurrentItem()->ItemReference(), c.played);
        }
    }
}

TEST(HotKeysInWindows, AnOptionsDialogGetsOnlyTheKeysItsControlsPassOn)
{
    HotKeysFixture f;
    // The digit is made a hot key on purpose, to show that a text box in this dialog still keeps
    // it.
    f.settings->SetHotKey("7", "PlayStop 1");
    auto p = f.Cued(1);
    Shown shown(new frmAdvertsReportOptions());
    auto* box = shown.window->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Emptied so that the text afterwards is exactly what the key typed, whatever the dialog had
    // filled in.
    box->clear();
    Press(box, Qt::Key_7);
    // Unlike the import wizard above, where the same hot key is taken before the text box gets it.
    EXPECT_EQ(box->text(), "7") << "the box takes the digit before the dialog sees it";
    EXPECT_EQ(p->State(), IAudioPlayer::apsCued);
    // A line edit has no use for F1 and lets it go on to its parent, where the dialog hands it to
    // the players. The box still has the focus and must keep its text.
    Press(box, Qt::Key_F1);
    EXPECT_EQ(p->State(), IAudioPlayer::apsPlaying) << "a key the box passes on reaches the players";
    EXPECT_EQ(box->text(), "7");
}
