/*
 * Checks moving and copying a cart, first through cMoveCopyCartModel on its own and then through
 * the frmMoveCopyCart window around it. The model tests set a mode, a source and a destination,
 * call Carry, and compare its outcome with the titles, audio files and messages found afterwards.
 * Results are read back through Globals().gPlayoutSystemAudio, which the fixture and the code
 * under test share, so they show what was stored. Answers to the confirmation question have to be
 * queued before Carry runs or OK is clicked, because the question is asked inside that call. The
 * window tests send mouse and key events to the widgets and read the outcome from the window, its
 * model and the store.
 */
#include "breakfill/players/cMoveCopyCartModel.h"
#include "breakfill/players/frmMoveCopyCart.h"
#include "services/Globals.h"
#include "breakfill/players/uHDItem.h"
#include "breakfill/players/uWaveform.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/playout/IAudioCallback.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "tests/breakfill/players/fixtures/PlayersFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Keeps each notification as "reason:cart", so comparing one list checks the number, the order and
// the content of the calls together.
struct Heard : IAudioCallback {
    QStringList calls;
    void Callback(qint32 reason, const QString& cart1, const QString&) override
    {
        calls << QString("%1:%2").arg(reason).arg(cart1);
    }
};

// A cart store whose cart 1500 cannot be written.
class StoreWithBadCart : public platform::SqlitePlayoutSystemAudio {
public:
    using SqlitePlayoutSystemAudio::SqlitePlayoutSystemAudio;
    // Fails for cart 1500 alone and passes other saves on, so a test can still store its source
    // cart and the failure strikes only when the destination is written.
    bool SaveItem(const QString& cart, const IHardDiskItem& item, qint32 mode, qint32& result) override
    {
        if (NormaliseCart(cart) == "1500") {
            result = srStoreFailed;
            return false;
        }
        return SqlitePlayoutSystemAudio::SaveItem(cart, item, mode, result);
    }
};

// A cart the store does not return reads as "(empty)", so a missing cart can be compared like any
// title, with no null check in the tests.
QString title(const QString& cart)
{
    const auto item = Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3);
    return item ? item->ItemTitle() : QString("(empty)");
}

// A missing cart gives an empty file name, the open fails and the result is an empty array. Two
// missing carts therefore compare equal, so a test must first make sure that the bytes it compares
// against are not empty.
QByteArray audioOf(const QString& cart)
{
    const auto item = Globals().gPlayoutSystemAudio->HardDiskItem(cart, 3);
    QFile f(item ? item->AudioFileName() : QString());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MoveCopyCart, CopyAndMoveBetweenRangesTakeTheItemAndItsAudio)
{
    PlayersFixture f;
    f.AddCart("1100", "Morning promo", 2.0);
    const QByteArray audio = audioOf("1100");
    ASSERT_FALSE(audio.isEmpty());
    struct Case {
        const char* name;
        bool move;
        const char* destination;
        QString sourceAfter;
        QStringList heard;
    };
    // The order matters because both cases use the same store: the copy leaves cart 1100 in place
    // for the move, while a move run first would leave the copy without a source. A copy reports
    // the destination only; a move reports the emptied source first and then the destination.
    for (const Case& c : {Case{"copy", false, "1900", "Morning promo", {"2:1900"}},
                          Case{"move", true, "1950", "(empty)", {"2:1100", "2:1950"}}}) {
        cMoveCopyCartModel m;
        Heard heard;
        m.NotifyCallback = &heard;
        m.SetMoveMode(c.move);
        m.Source = "1100";
        // The blanks check that the number is trimmed: Tag and the question must both show 1900,
        // not " 1900 ".
        m.Destination = QString(" ") + c.destination + " ";
        f.root.Ui().QueueAnswer(platform::vbYes);
        ASSERT_EQ(m.Carry(), cMoveCopyCartModel::mcoDone) << c.name;
        EXPECT_EQ(m.Tag, c.destination);
        EXPECT_EQ(title(c.destination), "Morning promo") << c.name;
        EXPECT_EQ(audioOf(c.destination), audio) << c.name;
        EXPECT_EQ(title("1100"), c.sourceAfter) << c.name;
        EXPECT_EQ(heard.calls, c.heard) << c.name;
        // The callback serves one successful run, so an opener has to set it again before the next
        // one.
        EXPECT_EQ(m.NotifyCallback, nullptr) << "cleared after success";
        EXPECT_EQ(f.root.Ui().Records().back().text,
                  QString("Do you definitely want to %1 \nCart 1100 to Cart %2").arg(c.move ? "MOVE" : "COPY", c.destination));
    }
}

TEST(MoveCopyCart, RefusalsChangeNothing)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    f.AddCart("1101", "Destination", 3.0);
    auto p = f.engine->Player(1);
    struct Case {
        const char* name;
        cMoveCopyCartModel::enChoice choice;
        const char* source;
        const char* destination;
        int answer;          // to the question, when one is asked
        bool playDestination;
        bool playSource;
        cMoveCopyCartModel::enOutcome outcome;
        // The last message expected; an empty text means that no message at all may appear.
        QString message;
    };
    // Both carts exist throughout, so only the refusal keeps the destination's title. Destination
    // 0 lies just below the permitted range of 1 to 99999, and " 1100 " shows that a cart is
    // recognised as itself after trimming.
    const Case cases[] = {
        {"overwrite refused at the question", cMoveCopyCartModel::mcCopy, "1100", "1101", platform::vbNo, false, false,
         cMoveCopyCartModel::mcoRefused, "Do you definitely want to COPY \nCart 1100 to Cart 1101"},
        {"destination in a player", cMoveCopyCartModel::mcCopy, "1100", "1101", 0, true, false,
         cMoveCopyCartModel::mcoRefused,
         "The Destination Cart is currently in a player - you must wait for it to finish before it can be overwritten"},
        {"moving a playing source", cMoveCopyCartModel::mcMove, "1100", "1101", 0, false, true,
         cMoveCopyCartModel::mcoRefused,
         "The Original Cart is currently in a player - you must wait for it to finish before it can be moved"},
        {"onto itself", cMoveCopyCartModel::mcCopy, "1100", " 1100 ", 0, false, false, cMoveCopyCartModel::mcoRefused,
         "You cannot copy an item onto itself"},
        {"outside the audiowall", cMoveCopyCartModel::mcCopy, "1100", "0", 0, false, false,
         cMoveCopyCartModel::mcoRefused, "The Destination Cart must be from 1 to 99999"},
        {"no rights on the destination", cMoveCopyCartModel::mcCopy, "1100", "500", 0, false, false,
         cMoveCopyCartModel::mcoRefused, "You are not allowed to edit cart 500"},
        {"no choice made", cMoveCopyCartModel::mcNone, "1100", "1101", 0, false, false, cMoveCopyCartModel::mcoNoChoice,
         ""},
    };
    for (const Case& c : cases) {
        f.root.Ui().Clear();
        // Stops whatever the previous case left playing; otherwise a later case could be refused
        // for a busy cart instead of for its own reason.
        p->Stop(0);
        if (c.playDestination || c.playSource) {
            // No case sets both flags, so one player is enough: playSource puts 1100 in it, and
            // playDestination alone puts 1101 there.
            ASSERT_TRUE(p->CueItem(Globals().gPlayoutSystemAudio->HardDiskItem(c.playSource ? "1100" : "1101", 3)));
            ASSERT_TRUE(p->Play());
        }
        cMoveCopyCartModel m;
        m.SetChoice(c.choice);
        m.Source = c.source;
        m.Destination = c.destination;
        // Zero means that the case must end before any question is put, so no answer is queued for
        // it.
        if (c.answer)
            f.root.Ui().QueueAnswer(c.answer);
        EXPECT_EQ(m.Carry(), c.outcome) << c.name;
        EXPECT_EQ(title("1100"), "Source") << c.name;
        EXPECT_EQ(title("1101"), "Destination") << c.name;
        // Tag names the destination only after a successful run, so an empty one tells the opener
        // that nothing was carried.
        EXPECT_EQ(m.Tag, "") << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.root.Ui().Messages().isEmpty()) << c.name << " asks nothing";
        } else {
            // Has to stop the test when the list is empty, because last() below needs at least one
            // entry.
            ASSERT_FALSE(f.root.Ui().Messages().isEmpty()) << c.name;
            EXPECT_EQ(f.root.Ui().Messages().last(), c.message) << c.name;
        }
    }
}

// For a move this fixes an order: the source may be taken away only once the destination has been
// written. The second pass uses the same source as the first, so it would also notice damage done
// by the failed copy.
TEST(MoveCopyCart, ADestinationThatCannotBeWrittenLosesNothing)
{
    PlayersFixture f;
    // The store goes in before the cart is added, so cart 1100 lands in the store that later fails
    // on 1500.
    const auto store = f.UseStore<StoreWithBadCart>("Wall");
    ASSERT_TRUE(store);
    f.AddCart("1100", "Keep me", 2.0);
    const QByteArray audio = audioOf("1100");
    for (bool move : {false, true}) {
        cMoveCopyCartModel m;
        m.SetMoveMode(move);
        m.SkipConfirmation = true;
        m.Source = "1100";
        m.Destination = "1500";
        EXPECT_EQ(m.Carry(), cMoveCopyCartModel::mcoFailed) << move;
        EXPECT_EQ(title("1100"), "Keep me") << move;
        EXPECT_EQ(audioOf("1100"), audio) << move;
        EXPECT_EQ(title("1500"), "(empty)") << move;
        EXPECT_FALSE(QFile::exists(store->CartAudioFileName("1500", afcWAV))) << move;
        // A partial copy may not stay beside the destination either, so the name with ".copying"
        // added is checked as well as the final one.
        EXPECT_FALSE(QFile::exists(store->CartAudioFileName("1500", afcWAV) + ".copying")) << move;
    }
}

TEST(MoveCopyCart, ASecondOkWhileOneRunsIsTurnedAway)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    cMoveCopyCartModel m;
    m.SetMoveMode(false);
    m.Source = "1100";
    m.Destination = "1200";
    // The question lets events run: a second press arrives while the first waits for it.
    struct Reentrant : platform::ScriptedUiService {
        cMoveCopyCartModel* model = nullptr;
        // Starts with a value the test does not accept, so mcoBusy at the end proves that the
        // nested Carry really ran and was refused.
        cMoveCopyCartModel::enOutcome second = cMoveCopyCartModel::mcoDone;
        int MsgBox(const QString& text, int style, const QString& title) override
        {
            second = model->Carry();
            // The answer from the base class is ignored. Returning vbYes lets the outer Carry
            // finish although the test has queued nothing.
            ScriptedUiService::MsgBox(text, style, title);
            return platform::vbYes;
        }
    };
    auto ui = std::make_shared<Reentrant>();
    ui->model = &m;
    const auto previous = platform::CurrentUi();
    platform::InstallUi(ui);
    EXPECT_EQ(m.Carry(), cMoveCopyCartModel::mcoDone);
    // The former service goes back before the checks, since the one installed here holds a pointer
    // to the local model.
    platform::InstallUi(previous);
    EXPECT_EQ(ui->second, cMoveCopyCartModel::mcoBusy);
    EXPECT_EQ(title("1200"), "Source");
    // The busy mark must be gone after the run, or each later OK would be turned away too.
    EXPECT_FALSE(m.Busy());
}

TEST(MoveCopyCart, WaveformColourComponentsAreLimitedTo255)
{
    struct Case {
        float r, g, b;
        qint32 expected;
    };
    // The factors scale 124, 118 and 207, packed from the low byte upwards. At 2.0 they give 248,
    // 236 and 414, the last held at 255; at 3.0 the first would be 372 and is held too. Half of
    // 207 is 103.5 and comes out as 104, so the result is rounded, not cut off.
    for (const Case& c : {Case{1.0f, 1.0f, 1.0f, 124 | (118 << 8) | (207 << 16)},
                          Case{2.0f, 2.0f, 2.0f, 248 | (236 << 8) | (255 << 16)},
                          Case{3.0f, 0.0f, 0.5f, 255 | (0 << 8) | (104 << 16)}})
        EXPECT_EQ(cMoveCopyCartModel::WaveformColour(c.r, c.g, c.b), c.expected) << c.r << "," << c.b;
}

TEST(MoveCopyCartWindow, OkWithoutAChoiceDoesNothingAndTheKeysChoose)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    f.AddCart("1101", "Old", 2.0);
    frmMoveCopyCart w;
    w.SetSourceCart("1100");
    w.txtDestinationCartNumber->setText("1101");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible()) << "nothing to do without Move or Copy";
    EXPECT_TRUE(f.root.Ui().Messages().isEmpty());
    EXPECT_EQ(title("1101"), "Old");

    w.txtDestinationCartNumber->setFocus();
    // Sent to the number box on purpose: the letter has to be taken as a choice and not typed,
    // which the unchanged text 1101 confirms.
    QTest::keyClick(w.txtDestinationCartNumber, Qt::Key_M);
    EXPECT_EQ(w.Model().Choice(), cMoveCopyCartModel::mcMove) << "M in the number box chooses Move";
    EXPECT_EQ(w.txtDestinationCartNumber->text(), "1101");
    QTest::keyClick(&w, Qt::Key_C);
    EXPECT_EQ(w.Model().Choice(), cMoveCopyCartModel::mcCopy);
    f.root.Ui().QueueAnswer(platform::vbYes);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible()) << "closed after the copy";
    EXPECT_EQ(w.Tag(), "1101");
    EXPECT_EQ(title("1101"), "Source");
}

// The close box clears the opener's three settings as Cancel does, so the next opening
// starts without them.
TEST(MoveCopyCartWindow, TheCloseBoxClearsTheOpenersSettings)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    Heard heard;
    frmMoveCopyCart w;
    w.SetSourceCart("1100");
    w.Model().NotifyCallback = &heard;
    w.Model().NotifyDestinationOnly = true;
    w.Model().SkipConfirmation = true;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // windowHandle() is null until the native window has been created, so the window has to be
    // shown first.
    w.windowHandle()->close(); // the close box
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Model().NotifyCallback, nullptr);
    EXPECT_FALSE(w.Model().NotifyDestinationOnly);
    EXPECT_FALSE(w.Model().SkipConfirmation);
}

TEST(MoveCopyCartWindow, TheOptionsFollowTheDestinationAndTheUsersRights)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    f.AddCart("700", "Not mine", 2.0);
    frmMoveCopyCart w;
    w.SetSourceCart("1100");
    struct Case {
        const char* destination;
        bool copy, move;
    };
    // Cart 1102 is free and open to the user, "abc" is no cart number, and 700 exists but may not
    // be edited, so the last two switch both options off.
    for (const Case& c : {Case{"1102", true, true}, Case{"abc", false, false}, Case{"700", false, false}}) {
        w.txtDestinationCartNumber->setText(c.destination);
        EXPECT_EQ(w.optCopy->isEnabled(), c.copy) << c.destination;
        EXPECT_EQ(w.optMove->isEnabled(), c.move) << c.destination;
    }
    // With the carts the other way round, copying only reads 700 and stays possible, while moving
    // would empty it and is barred.
    w.SetSourceCart("700");
    w.txtDestinationCartNumber->setText("1102");
    EXPECT_TRUE(w.optCopy->isEnabled());
    EXPECT_FALSE(w.optMove->isEnabled()) << "moving takes the source away: its rights count too";
}

TEST(MoveCopyCartWindow, ColoursAndWaveformsFollowTheRendererAndTheAudiowallSettings)
{
    PlayersFixture f;
    f.AddCart("1100", "Source", 2.0);
    f.AddCart("1101", "Old", 2.0);
    const auto renderer = cGraRendSvc().DefaultGraphicsRenderer();
    for (bool waveforms : {true, false}) {
        // Set before the window is built, so both carts are loaded under the option being tested.
        Globals().gPlayoutSystemAudio->AudiowallSettings().SetWaveformOption(waveforms);
        frmMoveCopyCart w;
        w.SetSourceCart("1100");
        w.txtDestinationCartNumber->setText("1101");
        EXPECT_EQ(w.optMove->BackColour(), OLE_COLOR(renderer->MainColour())) << "on the window's own colour";
        EXPECT_EQ(w.optCopy->BackColour(), OLE_COLOR(renderer->MainColour()));
        EXPECT_EQ(!w.waveSource->Peaks().empty(), waveforms) << waveforms;
        EXPECT_EQ(!w.waveDestination->Peaks().empty(), waveforms) << waveforms;
        // A child of a hidden window is never visible, so the checks on cmdRemove would prove
        // nothing before this call.
        w.show();
        ASSERT_TRUE(w.hdSource->HardDiskItem());
        EXPECT_FALSE(w.hdSource->cmdRemove->isVisible()) << "no removal button on the carts shown";
        EXPECT_FALSE(w.hdDest->cmdRemove->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.waveSource->Peaks().empty()) << "closing clears both waveforms";
        EXPECT_TRUE(w.waveDestination->Peaks().empty());
    }
}

TEST(MoveCopyCartWindow, TheDestinationStartsAtTheNextEmptyCartAfterTheUsersAreaOrTheAudiowallsStart)
{
    PlayersFixture f;
    f.AddCart("1", "First", 1.0);
    f.AddCart("1001", "Used", 1.0);
    struct Case {
        const char* first;
        const char* destination;
    };
    // The search begins after the first cart of the area: from 1000 it passes the used 1001 and
    // stops at 1002, although 1000 itself is free. Without a personal area it begins after cart 1
    // and finds 2.
    for (const Case& c : {Case{"1000", "1002"}, Case{"", "2"}}) {
        // The preference has to be stored before the window is built, because the constructor
        // already fills in the destination.
        f.SetPreference("PersonalCartFirst", c.first);
        frmMoveCopyCart w;
        EXPECT_EQ(w.txtDestinationCartNumber->text(), c.destination) << "area from '" << c.first << "'";
    }
}
