/*
 * Drives the automatic sign-on window through its own widgets and checks what reaches the
 * registry, the secret store and the files below a temporary data root. Each test first creates
 * the data root, then installs a fake secret store, and sets up any registry values or store
 * switches a window is to open with before building that window. Pressing OK is the usual way to
 * make it save, after which the fake's fields and the registry are read back. Two tests also check
 * the summary that the playout settings window builds from the same values.
 */
#include "core/settings/SecretStore.h"
#include "core/settings/cCrvCore4Settings.h"
#include "core/settings/frmCorvaneSettings.h"
#include "core/settings/frmSignOnHelper.h"
#include "controls/render/uHoverButton.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/cRegistryFunctions.h"
#include "fixtures/CoreFixtures.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Keeps the last stored secret in memory so a test can read it. CanKeep and Takes are independent:
// Store does not look at CanKeep, so a window that stored a password although the store reports
// itself unavailable would fill Secret and be caught.
class FakeSecrets : public ISecretStore {
public:
    bool Available() override { return CanKeep; }
    bool Store(const QString& name, const QString& account, const QString& secret) override
    {
        // A refusal leaves the three fields as they were, so they stay empty if nothing was
        // accepted earlier.
        if (!Takes)
            return false;
        Name = name;
        Account = account;
        Secret = secret;
        return true;
    }
    bool CanKeep = true;
    bool Takes = true;
    QString Name, Account, Secret;
};

// Installs the fake for one scope and uninstalls it at the end, even when an ASSERT leaves the
// test early, so no test inherits another's store. The shared pointer keeps the fake readable here
// while it is installed.
struct Secrets {
    std::shared_ptr<FakeSecrets> store = std::make_shared<FakeSecrets>();
    Secrets() { SecretStore::Install(store); }
    ~Secrets() { SecretStore::Install(nullptr); }
};

const QString Winlogon = frmSignOnHelper::WinlogonKey;

QString Reg(const QString& name)
{
    return cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, name);
}

// Every file below the data root that holds the text.
QStringList FilesHolding(const bftest::TempDataRoot& root, const QByteArray& text)
{
    QStringList found;
    QDirIterator it(root.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (bftest::ReadFile(path).contains(text))
            found << path;
    }
    return found;
}

} // namespace

// Outer blanks go from both name and password, while the blank inside "s3cret pass" must survive.
TEST(frmSignOnHelper, PasswordIsKeptWithoutOuterBlanksAndNeverInASettingsFile)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    // A clear text password is planted first, so that finding the value missing later proves that
    // saving removes it.
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "DefaultPassword", "old clear text");
    frmSignOnHelper w;
    w.show();
    EXPECT_FALSE(w.txtUsername->isEnabled());
    coretest::Tick(w.chkAutomaticLogon);
    EXPECT_TRUE(w.txtPassword->isEnabled());
    w.txtUsername->setText(" presenter ");
    w.txtPassword->setText("  s3cret pass  ");
    w.txtDomain->setText("STUDIO");
    bftest::Press(w.cmdOk);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(secrets.store->Secret, "s3cret pass");
    EXPECT_EQ(secrets.store->Account, "presenter");
    EXPECT_EQ(Reg("AutoAdminLogon"), "1");
    EXPECT_EQ(Reg("DefaultUserName"), "presenter");
    EXPECT_EQ(Reg("DefaultDomainName"), "STUDIO");
    // Asks for the kind of the value, which tells an absent value from one that is merely empty.
    EXPECT_EQ(platform::SettingsStore::Instance().Kind(platform::Hive::LocalMachine, Winlogon, "DefaultPassword"),
              platform::ValueKind::Missing);
    // Searching for the first word alone also catches a password that was written only in part.
    EXPECT_TRUE(FilesHolding(root, "s3cret").isEmpty()) << FilesHolding(root, "s3cret").join(",").toStdString();

    // Built after OK, so its label comes from the values just saved, as domain, backslash, user
    // name.
    frmCorvaneSettings settings;
    EXPECT_EQ(settings.lblSignOnHelper->text(), "This computer will automatically Logon to Windows as 'STUDIO\\presenter'");
}

// Three blanks trim down to nothing, which counts as no new password: the store is not given one,
// yet OK succeeds and the user name is still saved.
TEST(frmSignOnHelper, APasswordOfBlanksKeepsTheStoredOne)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    frmSignOnHelper w;
    w.show();
    coretest::Tick(w.chkAutomaticLogon);
    w.txtUsername->setText("presenter");
    w.txtPassword->setText("   ");
    bftest::Press(w.cmdOk);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(secrets.store->Name.isEmpty());
    EXPECT_EQ(Reg("DefaultUserName"), "presenter");
}

TEST(frmSignOnHelper, EnteringABoxSelectsItsText)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    // With automatic logon already on, the window opens with the user name box enabled and filled,
    // so the click below has text to select.
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "AutoAdminLogon", "1");
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "DefaultUserName", "presenter");
    frmSignOnHelper w;
    w.show();
    // Keyboard focus needs an active window, so this one is activated before the click.
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.txtUsername, Qt::LeftButton, {}, w.txtUsername->rect().center());
    // Lets work queued by the click run before the selection is read, as a plain press in a line
    // edit only places the cursor.
    QApplication::processEvents();
    EXPECT_EQ(w.txtUsername->selectedText(), "presenter");
}

TEST(frmSignOnHelper, AStoreThatRefusesIsReportedAndTheWindowStays)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    // The store still reports itself available, so the password can be typed and the failure comes
    // only when OK tries to store it.
    secrets.store->Takes = false;
    frmSignOnHelper w;
    w.show();
    coretest::Tick(w.chkAutomaticLogon);
    w.txtUsername->setText("presenter");
    w.txtPassword->setText("pw");
    bftest::Press(w.cmdOk);
    EXPECT_TRUE(w.isVisible());
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(root.Ui().Messages().size(), 1);
    EXPECT_TRUE(root.Ui().Messages().front().contains("the password")) << root.Ui().Messages().front().toStdString();
    // Two letters alone could turn up in unrelated text, so the search is for the user name and
    // password on successive lines.
    EXPECT_TRUE(FilesHolding(root, "presenter\npw").isEmpty());
}

// Automatic logon alone enables the user name, but the password box also needs an available store.
TEST(frmSignOnHelper, WithoutASecretStoreThePasswordCannotBeTyped)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    secrets.store->CanKeep = false;
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "AutoAdminLogon", "1");
    frmSignOnHelper w;
    EXPECT_TRUE(w.chkAutomaticLogon->isChecked());
    EXPECT_TRUE(w.txtUsername->isEnabled());
    EXPECT_FALSE(w.txtPassword->isEnabled());
    EXPECT_TRUE(w.lblPasswordStore->text().contains("no secret store"));
    EXPECT_TRUE(w.txtPassword->text().isEmpty());
}

// Either condition is enough to hold the window back: the reminder flag, or automatic logon being
// on already.
TEST(frmSignOnHelper, ReminderFlag)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    EXPECT_TRUE(frmSignOnHelper::ShouldDisplay());
    {
        frmSignOnHelper w;
        w.show();
        // The flag is written as soon as the box is ticked, without pressing OK.
        coretest::Tick(w.chkShowAgain);
        EXPECT_EQ(cRegistryFunctions::GetRegistryDWORD(HKEY_LOCAL_MACHINE, frmSignOnHelper::ReminderKey, "NoReminder"), 1);
    }
    EXPECT_FALSE(frmSignOnHelper::ShouldDisplay());
    // Clears the flag again, so the last answer can only come from automatic logon.
    cRegistryFunctions::SetRegistryDWORD(HKEY_LOCAL_MACHINE, frmSignOnHelper::ReminderKey, "NoReminder", 0);
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "AutoAdminLogon", "1");
    EXPECT_FALSE(frmSignOnHelper::ShouldDisplay());
}

// A click into a box that is off must not leave the focus in the box before it, where a
// password typed next would be stored in the clear as part of the user name.
TEST(frmSignOnHelper, AClickIntoABoxThatIsOffTakesNoTypingAndSaysWhy)
{
    struct Case {
        const char* name;
        bool store;     // the computer has a secret store
        bool automatic; // "Automatically Logon" ticked
        const char* box;
        const char* told;
    };
    for (const Case& c : {Case{"no secret store", false, true, "txtPassword", "no secret store"},
                          Case{"automatic logon off", true, false, "txtPassword", "Automatically Logon"},
                          Case{"automatic logon off, domain", true, false, "txtDomain", "Automatically Logon"}}) {
        bftest::TempDataRoot root;
        Secrets secrets;
        secrets.store->CanKeep = c.store;
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "AutoAdminLogon", c.automatic ? "1" : "0");
        cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "DefaultUserName", "presenter");
        frmSignOnHelper w;
        w.show();
        QApplication::setActiveWindow(&w);
        // The starting focus must be on something enabled: the user name box when logon is
        // automatic, otherwise the tick box. The tick box gets focus directly, because a click
        // would tick it and change the case under test.
        QWidget* before = c.automatic ? static_cast<QWidget*>(w.txtUsername) : w.chkAutomaticLogon;
        if (c.automatic)
            QTest::mouseClick(before, Qt::LeftButton, {}, before->rect().center());
        else
            before->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), before) << c.name;
        ASSERT_EQ(w.chkAutomaticLogon->isChecked(), c.automatic) << c.name;
        // Found by object name, so the names in the cases must match those of the widgets.
        QLineEdit* off = w.findChild<QLineEdit*>(c.box);
        ASSERT_FALSE(off->isEnabled()) << c.name;
        QTest::mouseClick(off, Qt::LeftButton, {}, off->rect().center());
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        // The cast of a null pointer is null, so having no focus at all passes as well.
        EXPECT_FALSE(qobject_cast<QLineEdit*>(focused)) << c.name << ": " << (focused ? focused->objectName().toStdString() : "");
        EXPECT_NE(focused, w.chkAutomaticLogon) << c.name << ": a blank typed would tick it";
        EXPECT_TRUE(QToolTip::text().contains(c.told)) << c.name << ": " << QToolTip::text().toStdString();
        EXPECT_TRUE(off->toolTip().contains(c.told)) << c.name;
        // The text holds a blank on purpose, since a blank would toggle a focused tick box. With
        // nothing focused, the keys go to the window itself.
        QTest::keyClicks(focused ? focused : &w, "pw word");
        EXPECT_EQ(w.txtUsername->text(), "presenter") << c.name;
        EXPECT_EQ(w.chkAutomaticLogon->isChecked(), c.automatic) << c.name;
        EXPECT_TRUE(w.isVisible()) << c.name;
        // Saving afterwards shows that the stray typing reaches neither the registry, the files
        // nor the store.
        bftest::Press(w.cmdOk);
        EXPECT_EQ(Reg("DefaultUserName"), "presenter") << c.name;
        EXPECT_TRUE(FilesHolding(root, "pw word").isEmpty()) << c.name;
        EXPECT_TRUE(secrets.store->Secret.isEmpty()) << c.name;
    }
}

// Playout settings, Advanced, Automatic Logon "Change" on a computer without a secret store:
// a user types the name, Tab, the password, Tab, the domain, and presses OK. The Password
// box is skipped, the focus stopping on the note that says why, so the password goes
// nowhere and the domain is what was typed as the domain.
TEST(frmSignOnHelper, WithoutASecretStoreTabStopsOnTheNoteAndThePasswordIsStoredNowhere)
{
    bftest::TempDataRoot root;
    Secrets secrets;
    secrets.store->CanKeep = false;
    cRegistryFunctions::SetRegistryString(HKEY_LOCAL_MACHINE, Winlogon, "AutoAdminLogon", "1");
    cCrvCore4Settings settings;
    settings.LoadProfile("Studio");
    frmCorvaneSettings w;
    w.SetSettings(&settings);
    w.show();
    int passwordTabbedTo = 0;
    // Must exist before cmdSignOnHelper is pressed, as it plays the user in the window that press
    // opens. The count checked afterwards proves that it ran.
    bftest::Answering<frmSignOnHelper> answer([&](frmSignOnHelper& helper) {
        helper.show();
        QApplication::setActiveWindow(&helper);
        QTest::mouseClick(helper.txtUsername, Qt::LeftButton, {}, helper.txtUsername->rect().center());
        QTest::keyClicks(helper.txtUsername, "presenter");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* stop = QApplication::focusWidget();
        EXPECT_EQ(stop, helper.lblPasswordStore) << (stop ? stop->objectName().toStdString() : "nothing");
        EXPECT_FALSE(helper.txtPassword->isEnabled());
        EXPECT_TRUE(helper.lblPasswordStore->isVisible());
        EXPECT_TRUE(helper.lblPasswordStore->text().contains("no secret store"));
        EXPECT_FALSE(helper.txtPassword->placeholderText().isEmpty()) << "the box itself says it is unavailable";
        // Adds 1 if the focus landed on the password box, to be checked after the window has
        // closed.
        passwordTabbedTo += stop == helper.txtPassword;
        // Typed at the note, where the text must vanish and not spill into the user name or
        // domain.
        QTest::keyClicks(stop ? stop : &helper, "s3cret");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), helper.txtDomain);
        QTest::keyClicks(QApplication::focusWidget(), "STUDIO");
        bftest::Press(helper.cmdOk);
    });
    QTabBar* tabs = w.tbsSettings->tabBar();
    // The ampersand marking a shortcut letter is removed before comparing, so "Ad&vanced" would
    // match too. tabText returns a copy, so the tab keeps its caption.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove('&') == "Advanced")
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    // The button is visible only while its page is the current one, so this confirms that the
    // right tab was clicked.
    ASSERT_TRUE(w.cmdSignOnHelper->isVisible());
    bftest::Press(w.cmdSignOnHelper);
    ASSERT_EQ(answer.shown, 1);
    EXPECT_EQ(passwordTabbedTo, 0);
    EXPECT_EQ(Reg("DefaultUserName"), "presenter");
    EXPECT_EQ(Reg("DefaultDomainName"), "STUDIO");
    EXPECT_TRUE(FilesHolding(root, "s3cret").isEmpty()) << FilesHolding(root, "s3cret").join(",").toStdString();
    EXPECT_TRUE(secrets.store->Secret.isEmpty());
    // Here the settings window was open all along, so its label must have been refreshed after the
    // sign-on window closed.
    EXPECT_EQ(w.lblSignOnHelper->text(), "This computer will automatically Logon to Windows as 'STUDIO\\presenter'");
}
