// The log-in as a user meets it in the started program: the log-in window says why the last
// log-in was refused, a failed log-in that ends the program says why first, and turning the
// automatic log-in off for a user without a password is asked about first.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/shell/BFSettingsFN.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmBFSettings.h"
#include "breakfill/shell/frmLogIn.h"
#include "services/Globals.h"
#include "services/modDebug.h"
#include "platform/commonctl/uListSettings.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/ui/UiService.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/Answering.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// What one log-in window showed, and how it was answered.
struct Shown {
    QString refusal; // the refusal line, empty when hidden
    QString name;    // the log-in name it opened with
};

// Answers each log-in window with the next answer: a name and password typed into the
// boxes and OK pressed, or Cancel when no name is given.
struct Typed {
    QString name, password;
    bool cancel = false;
};

// Answers log-in windows for as long as it lives, the nth window with the nth answer. A window
// beyond the list is cancelled, so an unexpected one shows up as a wrong count in shown instead of
// waiting for a user.
class LogInWindows {
public:
    explicit LogInWindows(std::vector<Typed> answers)
        : mAnswers(std::move(answers)), mAnswering([this](frmLogIn& w) { answer(w); })
    {
    }
    std::vector<Shown> shown;

private:
    void answer(frmLogIn& w)
    {
        // The window itself may not be visible yet, so the label is asked whether it would show
        // along with its window. The record is made before typing, which would overwrite the name
        // the window opened with.
        shown.push_back({w.lblRefusal->isVisibleTo(&w) ? w.lblRefusal->text() : QString(), w.txtName->text()});
        auto* buttons = w.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // The current window is already in shown, so its size is the window's number counted from
        // 1: for the second window it is 2 and the answer is mAnswers[1].
        if (shown.size() > mAnswers.size() || mAnswers[shown.size() - 1].cancel) {
            bftest::Press(buttons->button(QDialogButtonBox::Cancel));
            return;
        }
        const Typed& t = mAnswers[shown.size() - 1];
        // Each box is emptied first, since a window may open with a name filled in and typing
        // would add to it. An empty text types nothing and leaves the box empty.
        for (auto [box, text] : {std::pair{w.txtName, t.name}, std::pair{w.txtPassword, t.password}}) {
            box->setFocus();
            QTest::keySequence(box, QKeySequence::SelectAll);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
        }
        bftest::Press(buttons->button(QDialogButtonBox::Ok));
    }
    std::vector<Typed> mAnswers;
    // Declared last, so it is built after the answers its callback reads and destroyed before
    // them. The callback holds this object's address, so the object must stay where it was built.
    bftest::Answering<frmLogIn> mAnswering;
};

// Adds a user that logs in only with its password.
void AddUser(const QString& login, const QString& password)
{
    // Works on the running program's directory, so a program must have been started first. The
    // entry is new and is saved under reference 0; an existing user is saved under its own
    // Reference().
    auto e = Globals().gDirectory->NewEntry();
    e->SetLoginName(login);
    e->SetFullName(login);
    e->UserRights() = IUserRights(IUserRights::urAll);
    ASSERT_TRUE(e->SetPassword(password));
    ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *e));
}

QString TraceText()
{
    QFile f(modDebug::TraceFileName());
    // A trace file that can't be opened gives an empty text, which fails the caller's search for
    // the ending.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(LogIn, TheLogInWindowSaysWhyTheLastLogInWasRefusedAndTheProgramSaysWhyItEnds)
{
    // These are compared for equality with the refusal line, so a change of wording in the program
    // has to be made here too.
    const QString wrong = "The password for 'bob' is not right";
    const QString empty = "No password was given for 'bob'";
    const QString unknown = "There is no user 'nobody' in the Directory";
    const QString cancelled = "The log-in was cancelled";
    struct Case {
        const char* name;
        std::vector<Typed> typed;
        std::vector<Shown> shown; // the windows, in order
        QString loggedIn;         // empty: nobody, and the program ends
        QString lastRefusal;      // what the ending says
    };
    // The window after a refusal opens with the name typed before it: "nobody" with "x" is
    // refused, and the second window shows that reason and "nobody". A log-in cancelled at once
    // gets a second window as well, whose refusal says it was cancelled.
    const Case cases[] = {
        {"a wrong password, then the right one", {{"bob", "wrong"}, {"bob", "secret"}}, {{"", ""}, {wrong, "bob"}}, "bob", {}},
        {"an unknown user, then an empty password",
         {{"nobody", "x"}, {"bob", ""}},
         {{"", ""}, {unknown, "nobody"}},
         {},
         empty},
        // Giving up keeps the reason the last log-in was refused for.
        {"a wrong password, then cancelled", {{"bob", "wrong"}, {{}, {}, true}}, {{"", ""}, {wrong, "bob"}}, {}, wrong},
        {"cancelled at once", {{{}, {}, true}, {{}, {}, true}}, {{"", ""}, {cancelled, ""}}, {}, cancelled},
    };
    for (const Case& c : cases) {
        // A new program for each case, because a failed log-in unloads the one it happened in.
        bftest::StartedProgram program("/NOPREVCHECK /DEBUG=10");
        ASSERT_EQ(program.status, -1) << c.name;
        AddUser("bob", "secret");
        // Drops what start-up reported, so the messages checked below come from the log-in alone.
        program.root.Ui().Clear();
        LogInWindows windows(c.typed);
        // The windows are opened and answered inside this call, so the answers must be in place
        // before it and shown is complete after it.
        program.main->Entry("mnuLogin")->trigger();
        // Ends the test on a wrong count, which keeps the indexing below within both lists.
        ASSERT_EQ(windows.shown.size(), c.shown.size()) << c.name;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(windows.shown[i].refusal, c.shown[i].refusal) << c.name << ", window " << i + 1;
            EXPECT_EQ(windows.shown[i].name, c.shown[i].name) << c.name << ", window " << i + 1;
        }
        // The directory may be gone once the program has ended, so it is tested before it is asked
        // for a user.
        const auto user = Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr;
        if (!c.loggedIn.isEmpty()) {
            ASSERT_TRUE(user) << c.name;
            EXPECT_EQ(user->LoginName(), c.loggedIn) << c.name;
            EXPECT_FALSE(program.main->IsUnloaded()) << c.name;
            EXPECT_TRUE(program.root.Ui().Messages().isEmpty()) << c.name;
            continue;
        }
        // Before the program ends it says why, on screen and in the trace.
        const QString ending = "Nobody is logged in to the Directory (" + c.lastRefusal + "), so Corvane Breakfill closes.";
        // Comparing the whole list also proves that the ending is said once and nothing else is.
        EXPECT_EQ(program.root.Ui().Messages(), QStringList{ending}) << c.name;
        EXPECT_EQ(program.root.Ui().Records().back().style, platform::vbExclamation) << c.name;
        EXPECT_TRUE(TraceText().contains(ending)) << c.name;
        EXPECT_TRUE(program.main->IsUnloaded()) << c.name;
    }
}

TEST(LogIn, WithUserTheLogInWindowOpensWithThatNameFilledIn)
{
    // Runs before the program starts, through a directory object of its own that is closed again
    // before start-up opens the same folder.
    const auto seed = [](bftest::TempDataRoot&) {
        // A directory whose only user logs in with a password: nobody logs in by himself.
        platform::SqliteDirectory dir(platform::SqliteDirectory::DefaultFolder());
        ASSERT_EQ(dir.Open(true), 0);
        auto e = dir.NewEntry();
        e->SetLoginName("bob");
        e->UserRights() = IUserRights(IUserRights::urAll);
        ASSERT_TRUE(e->SetPassword("secret"));
        ASSERT_TRUE(dir.SaveEntry(0, *e));
        dir.Close();
    };
    struct Case {
        const char* name;
        std::vector<Typed> typed;
        int status;
        size_t windows;
    };
    // With no answers listed, LogInWindows cancels each window; start-up gives up after the third
    // and returns esNoLogIn. A status of -1 means the program runs on.
    const Case cases[] = {
        {"the password typed", {{"bob", "secret"}}, -1, 1},
        {"cancelled every time", {}, StartupFN::esNoLogIn, 3},
    };
    for (const Case& c : cases) {
        // Start-up asks for the log-in inside the StartedProgram constructor, so the answers have
        // to be ready before that returns. They are made in the preparation callback, and the
        // pointer is declared first so that they outlive the program.
        std::unique_ptr<LogInWindows> windows;
        bftest::StartedProgram program("/NOPREVCHECK /User=bob", true, [&](bftest::TempDataRoot& root) {
            seed(root);
            windows = std::make_unique<LogInWindows>(c.typed);
        });
        EXPECT_EQ(program.status, c.status) << c.name;
        ASSERT_EQ(windows->shown.size(), c.windows) << c.name;
        EXPECT_EQ(windows->shown[0].name, "bob") << c.name;
        // The first window already carries a reason, because the name from the command line was
        // tried without a password.
        EXPECT_EQ(windows->shown[0].refusal, "'bob' needs a password to log in") << c.name;
        if (c.status == -1) {
            ASSERT_TRUE(Globals().gDirectory->CurrentUser());
            EXPECT_EQ(Globals().gDirectory->CurrentUser()->LoginName(), "bob");
        } else {
            // Nobody logs in by himself here: the account has no user.
            EXPECT_TRUE(program.root.Ui().Messages().value(0).startsWith(
                "Nobody is logged in to the Directory (There is no user for this computer's account '"))
                << program.root.Ui().Messages().join("\n").toStdString();
        }
    }
}

TEST(LogIn, TurningAutoLoginOffForAUserWithoutAPasswordSaysWhatWillHappenFirst)
{
    struct Case {
        const char* name;
        bool password;
        // A value is queued as the reply to the question; nullopt means that no message at all may
        // appear.
        std::optional<int> answer; // the question's answer; nothing: no question
        bool written;
    };
    const Case cases[] = {
        {"no password, No", false, platform::vbNo, false},
        {"no password, Yes", false, platform::vbYes, true},
        {"a password, nothing to ask", true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        bftest::StartedProgram program;
        ASSERT_EQ(program.status, -1) << c.name;
        auto user = Globals().gDirectory->CurrentUser();
        ASSERT_TRUE(user);
        ASSERT_FALSE(user->HasPassword()) << "the first start's user";
        if (c.password) {
            // Saved under the user's own reference, so the password goes to the existing entry
            // instead of a new one.
            ASSERT_TRUE(user->SetPassword("secret"));
            ASSERT_TRUE(Globals().gDirectory->SaveEntry(user->Reference(), *user));
        }
        program.root.Ui().Clear();
        // The question comes up while OK is being pressed, so its answer is queued before the
        // window opens.
        if (c.answer)
            program.root.Ui().QueueAnswer(*c.answer);
        bool stayed = false;
        bftest::Answering<frmBFSettings> window([&](frmBFSettings& w) {
            // Untick "Attempt to Login ..." as a user does: the item, then the space bar.
            QTreeWidget* tree = w.ctlGeneral->Tree();
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0).startsWith("Attempt to Login"))
                    item = *it;
            ASSERT_NE(item, nullptr);
            // The space bar goes to the tree's current item, so both the focus and the current
            // item are set before the key.
            tree->setFocus();
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Space);
            // Makes sure the key really cleared the setting; otherwise OK would have nothing to
            // ask about.
            ASSERT_FALSE(w.SettingValue("Startup.AutoLogin"));
            bftest::Press(w.cmdOK);
            // After No the window is still open and not accepted. It is then cancelled, so that
            // the menu entry's call can return.
            stayed = w.result() != QDialog::Accepted;
            if (stayed)
                bftest::Press(w.cmdCancel);
        });
        program.main->Entry("mnuCorvaneSettings")->trigger();
        ASSERT_EQ(window.shown, 1) << c.name;
        const QString question = BFSettingsFN::AutoLoginOffQuestion(user->LoginName());
        EXPECT_EQ(program.root.Ui().Messages(), c.answer ? QStringList{question} : QStringList{}) << c.name;
        if (c.answer) {
            // The second button, No, is the default, so a hasty Enter keeps the automatic log-in.
            EXPECT_EQ(program.root.Ui().Records().front().style,
                      platform::vbYesNo | platform::vbExclamation | platform::vbDefaultButton2)
                << c.name;
        }
        EXPECT_EQ(stayed, !c.written) << c.name << ": No keeps the window open";
        // The fallback of 1 makes a missing entry read as on, so 0 can come only from a written
        // setting.
        EXPECT_EQ(StartupFN::ReadIniInteger(StartupFN::SettingsFile(), "Startup", "AutoLogin", 1), c.written ? 0 : 1)
            << c.name;
    }
    // The question names the way out.
    const QString q = BFSettingsFN::AutoLoginOffQuestion("studio");
    EXPECT_TRUE(q.contains("breakfill-admin set-password studio")) << q.toStdString();
    EXPECT_TRUE(q.contains("/User=studio")) << q.toStdString();
}

TEST(LogIn, TheLogInWindowOpensInTheMiddleOfTheMainWindowAtTheSizeItShowsWith)
{
    struct Case {
        const char* name;
        QString refusal; // shown above the boxes: a taller window
    };
    const Case cases[] = {
        {"Login as a different User", {}},
        {"after a refused log-in", "The password for 'bob' is not right"},
    };
    for (const Case& c : cases) {
        bftest::StartedProgram program("/NOPREVCHECK");
        ASSERT_EQ(program.status, -1) << c.name;
        AddUser("bob", "secret");
        frmMain& main = *program.main;
        ASSERT_TRUE(main.isVisible()) << c.name;
        // Filled in by the handler. When a cancelled log-in asks again, the position of the last
        // window is the one kept.
        QRect shownAt;
        bftest::Answering<frmLogIn> window([&](frmLogIn& w) {
            // Shown as the user sees it: a window nobody sized takes its layout's size now.
            w.show();
            QApplication::processEvents();
            shownAt = w.frameGeometry();
            w.hide();
            w.reject();
        });
        if (c.refusal.isEmpty()) {
            main.Entry("mnuLogin")->trigger();
        } else {
            // The menu entry can't be given a refusal to start with, so this case calls the
            // window's own Ask with one.
            QString name = "bob", password;
            frmLogIn::Ask("Corvane Breakfill", c.refusal, name, password);
        }
        ASSERT_GE(window.shown, 1) << c.name;
        const QPoint off = shownAt.center() - main.frameGeometry().center();
        // The distance is the horizontal plus the vertical offset, which leaves room for rounding
        // of the centres: 3 across and 1 down makes 4 and passes, 3 and 2 makes 5 and fails.
        EXPECT_LE(off.manhattanLength(), 4)
            << c.name << ": " << shownAt.width() << "x" << shownAt.height() << "+" << shownAt.x() << "+"
            << shownAt.y() << " over the main window " << main.frameGeometry().width() << "x"
            << main.frameGeometry().height() << "+" << main.frameGeometry().x() << "+" << main.frameGeometry().y();
    }
}
