/*
 * Runs the profile manager program inside the test process, with a script in place of the user.
 * ModalWindowFN hands the opened dialog to that script, which records what is on screen and then
 * closes the manager in one of several ways; RunProfileDesk returns after that. The script has to
 * be installed before the program runs and removed before the objects it refers to are gone. The
 * settings store afterwards shows whether the choice was saved.
 */
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/ProfilesFN.h"
#include "controls/profiles/frmProfileManagement.h"
#include "platform/registry/SettingsStore.h"
#include "profiledesk/ProfileDeskMain.h"
#include "profiledesk/frmProfileDesk.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// What was on screen while the manager was open.
struct Seen {
    bool manager = false;
    // Starts as true, the failing answer, so a script that did not run can't pass for a manager
    // without an owner.
    bool managerHasOwner = true;
    bool managerModalInProduction = false;
    QStringList otherVisibleWindows;
};

// Must run while the dialog is open, as visibility is read at that moment. Menus and tooltips are
// left out because they are passing helpers, not windows of the program.
Seen lookAround(QDialog& window)
{
    Seen seen;
    auto* manager = dynamic_cast<frmProfileManagement*>(&window);
    seen.manager = manager != nullptr && manager->isVisible();
    seen.managerHasOwner = window.parentWidget() != nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && !w->inherits("QMenu") && !w->inherits("QToolTip"))
            seen.otherVisibleWindows << w->metaObject()->className() + QString(":") + w->windowTitle();
    return seen;
}

bool noWindowLeft()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return false;
    return true;
}

} // namespace

TEST(ProfileDesk4, EndsWhenTheManagerIsClosed)
{
    struct Case { const char* how; };
    const Case cases[] = {{"ok"}, {"cancel"}, {"closebox"}};
    for (const Case& c : cases) {
        // A fresh root for each case keeps the value saved by "ok" from being found by "cancel" or
        // "closebox".
        bftest::TempDataRoot root;
        Seen seen;
        ModalWindowFN::InstallScript([&](QDialog& window) {
            seen = lookAround(window);
            auto& manager = dynamic_cast<frmProfileManagement&>(window);
            const QString how = c.how;
            if (how == "ok") {
                manager.optAllowMultipleProfiles()->click();
                // The answer is queued before the click because the click is handled at once, and
                // OK would ask its question before returning.
                root.Ui().QueueAnswer(vbYes);
                manager.cmdOK()->click();
            } else if (how == "cancel") {
                manager.cmdCancel()->click();
            } else {
                manager.close();
            }
        });
        EXPECT_EQ(RunProfileDesk(), 0) << c.how;
        // The script holds references to root, seen and c, which end with this pass of the loop.
        ModalWindowFN::InstallScript(nullptr);

        EXPECT_TRUE(seen.manager) << c.how;
        EXPECT_FALSE(seen.managerHasOwner) << c.how;
        EXPECT_TRUE(seen.otherVisibleWindows.isEmpty()) << seen.otherVisibleWindows.join(", ").toStdString();
        EXPECT_TRUE(noWindowLeft()) << c.how;
        // 99 is the fallback for a value that isn't there, so reading 99 after cancel or the close
        // box shows that nothing was written.
        const quint32 stored = SettingsStore::Instance().GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot,
                                                                  ProfilesFN::MultipleValue, 99);
        EXPECT_EQ(stored, QString(c.how) == "ok" ? 1u : 99u) << c.how;
        // The manager looked at the profile root and made the standard profile.
        EXPECT_TRUE(SettingsStore::Instance().KeyExists(Hive::LocalMachine, ProfilesFN::ProfileRoot + "\\Profile1"));
    }
}

TEST(ProfileDesk4, TheProgramsOwnWindowIsNeverShown)
{
    // Building the form must not show it; the program works through the manager dialog alone.
    frmProfileDesk form;
    EXPECT_EQ(form.windowTitle(), "Velmora Configuration Profile Manager");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(304, 202));
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
}

TEST(ProfileDesk4, UnattendedWithoutAScriptEndsAtOnce)
{
    // Nobody to answer: the manager closes as its close box would, and the program ends.
    bftest::TempDataRoot root;
    // A script left over from another test would answer the dialog and defeat this case, so the
    // test stops here if one is installed.
    ASSERT_FALSE(ModalWindowFN::HasScript());
    EXPECT_EQ(RunProfileDesk(), 0);
    EXPECT_TRUE(noWindowLeft());
}
