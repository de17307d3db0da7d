/*
 * Checks how profiles are listed, added, described, deleted and switched between single and
 * multiple use, both on cProfileManagerModel alone and through the frmProfileManagement window
 * that ManageProfiles() opens. A test sets up a TempDataRoot, fills the settings store with
 * AddProfile(), then compares the rows shown with what the store holds. Message boxes take answers
 * queued beforehand with QueueAnswer() and leave their text and style in Records(). The name box
 * and the manager window are modal, so the script that works them must be in place before the call
 * that opens them. Tests that install a ModalWindowFN script set it back to nullptr afterwards.
 */
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/profiles/ModalWindowFN.h"
#include "controls/profiles/ProfilesFN.h"
#include "controls/profiles/cProfileManagerModel.h"
#include "controls/profiles/cProfiles.h"
#include "controls/profiles/frmProfileManagement.h"
#include "fixtures/ProfileFixtures.h"
#include "platform/registry/SettingsStore.h"
#include "platform/vmfunctions/InstanceLock.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/uHoverButton.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QGroupBox>
#include <QProcess>
#include <QThread>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace platform;
using namespace profiletest;

namespace {

// Reads the stored value directly instead of through the model, so a test can see blanks that the
// model trims for display.
QString description(const QString& profile)
{
    return SettingsStore::Instance().GetString(Hive::LocalMachine, ProfilesFN::ProfileRoot + "\\" + profile,
                                               "ProfileDescription");
}

bool keyExists(const QString& key)
{
    return SettingsStore::Instance().KeyExists(Hive::LocalMachine, key);
}

} // namespace

TEST(ProfileManager, ColumnsAndRowsFromTheRegistry)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", " Main studio ");
    AddProfile("Test", "");
    // Of a width of 5535 the description column gets 3720, which leaves 1815 for the rest. The
    // window test below divides the same 3720 by 15 to get its column width.
    EXPECT_EQ(cProfileManagerModel::DescriptionColumnWidth(5535), 3720);
    cProfileManagerModel m;
    m.UpdateDisplay();
    ASSERT_EQ(m.Rows().size(), 2u);
    EXPECT_EQ(m.Rows()[0].Key, "Studio");
    EXPECT_EQ(m.Rows()[0].Text, "Main studio");
    // With an empty description the row shows the key followed by " Profile". The stored " Main
    // studio " above only loses its outer blanks.
    EXPECT_EQ(m.Rows()[1].Text, "Test Profile");
    EXPECT_EQ(m.ToolTipFor(1), "Profile Name : Test");
    // Row -1 means no row, the same value SelectedRow() gives below, and must yield an empty text
    // instead of an index error.
    EXPECT_EQ(m.ToolTipFor(-1), "");
    EXPECT_EQ(m.SelectedRow(), -1);
    EXPECT_FALSE(m.RowCommandsEnabled());
}

// Filling the display is enough to create a profile when the root has none. The last check reads
// the store, because a row that existed only in the list would pass the others.
TEST(ProfileManager, EmptyRootGetsTheStandardProfile)
{
    bftest::TempDataRoot root;
    cProfileManagerModel m;
    m.UpdateDisplay();
    ASSERT_EQ(m.Rows().size(), 1u);
    EXPECT_EQ(m.Rows()[0].Key, "Profile1");
    EXPECT_EQ(m.Rows()[0].Text, "Standard Profile");
    EXPECT_EQ(StoredProfiles(), QStringList({"Profile1"}));
}

namespace {

// Answers the new profile's name in the real input box: types it, or cancels for none.
struct NameTyping {
    // No value presses Cancel. Any string, even one of blanks only, is typed and confirmed with
    // OK, which is how the refusal cases tell the two apart.
    std::optional<QString> typed;
    // Copied while the box is open, so that a test can check them after AddProfile() has returned.
    QString prompt, title, shownText;
    int limit = -1;
    bool narrow = false;
    QColor background;
    // Declared last so that it is built after the fields its callback writes to, and destroyed
    // before them.
    bftest::Answering<frmGoodInputBox> script;
    // The callback captures this, so the object has to be created before the call that opens the
    // box, stay where it is and outlive that call.
    explicit NameTyping(std::optional<QString> text)
        : typed(std::move(text)), script([this](frmGoodInputBox& w) {
              prompt = w.lblCaption->text();
              title = w.windowTitle();
              limit = w.Text1->maxLength();
              narrow = w.Build() == ibControls;
              background = w.palette().color(QPalette::Window);
              if (!typed) {
                  bftest::Press(w.cmdCancel);
                  return;
              }
              // The text goes in as key events, so the edit's own maxLength limits it as it would
              // for a person. Reading the text back afterwards records what was accepted.
              QTest::keyClicks(w.Text1, *typed);
              shownText = w.Text1->text();
              bftest::Press(w.cmdOK);
          })
    {
    }
};

} // namespace

TEST(ProfileManager, AddingMyStudioCreatesKeyMyStudio)
{
    bftest::TempDataRoot root;
    AddProfile("Profile1", "Standard Profile");
    cProfileManagerModel m;
    m.SetAllowMultiple(true);
    m.UpdateDisplay();
    NameTyping name(QString("My Studio"));
    // The confirmation is asked inside AddProfile(), so its answer has to be waiting before the
    // call.
    root.Ui().QueueAnswer(vbYes);
    const int row = m.AddProfile();
    // A successful add returns the index of the new row, a refused one -1. The test stops here on
    // failure because the index is used on Rows() below.
    ASSERT_GE(row, 0);
    EXPECT_EQ(name.script.shown, 1);
    EXPECT_TRUE(name.script.wasModal);
    EXPECT_EQ(name.prompt, "What is the name for the new Profile?");
    EXPECT_EQ(name.title, "Create New Profile");
    EXPECT_EQ(name.limit, 20);
    EXPECT_TRUE(name.narrow) << "the controls library's own box";
    EXPECT_EQ(name.background, GraphicFunctions::ToQColor(cProfileManagerModel::ButtonFace));
    // The key is the typed name without its blank, while the description keeps the name as typed.
    // The new row is also left selected.
    EXPECT_EQ(m.Rows()[row].Key, "MyStudio");
    EXPECT_EQ(m.SelectedRow(), row);
    EXPECT_EQ(description("MyStudio"), "My Studio"); // the description keeps the blank
    const auto& rec = root.Ui().Records();
    // Only the confirmation is recorded. The name box is counted by name.script.shown instead.
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].text, "This will create a new Profile called 'MyStudio' with the Description 'My Studio'\n\n"
                           "Do you want this Profile created?");
    // Only the deletion question puts No first; this one leaves Yes as the default.
    EXPECT_EQ(rec[0].style, vbYesNo | vbQuestion);
}

TEST(ProfileManager, AddingRefusals)
{
    struct Case {
        std::optional<QString> typed;
        int confirm; // 0: no question expected
        // Null when no refusal is expected, because the user cancelled the name box or answered
        // No.
        const char* message;
    };
    const Case cases[] = {
        {std::nullopt, 0, nullptr},
        {QString("    "), 0, "You can only use letters and numbers in the name for a Profile"},
        {QString("?*/\\.."), 0, "You can only use letters and numbers in the name for a Profile"},
        {QString("Studio"), vbNo, nullptr},
        {QString("Studio"), vbYes, "There is already a Profile with that name"},
        {QString("stu dio"), vbYes, "There is already a Profile with that name"},
    };
    for (const Case& c : cases) {
        // Each case gets its own root, so neither profiles nor recorded messages carry over from
        // the case before.
        bftest::TempDataRoot root;
        AddProfile("Studio", "Studio");
        AddProfile("Test", "Test");
        cProfileManagerModel m;
        m.UpdateDisplay();
        NameTyping name(c.typed);
        if (c.confirm)
            root.Ui().QueueAnswer(c.confirm);
        EXPECT_EQ(m.AddProfile(), -1) << (c.typed ? c.typed->toStdString() : "cancelled");
        EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"}));
        // A refused duplicate must also leave the existing profile's description alone, which the
        // list of names would not show.
        EXPECT_EQ(description("Studio"), "Studio");
        const QStringList messages = root.Ui().Messages();
        // The last message is compared because a confirmed duplicate produces two, the question
        // and then the refusal. Without a refusal there is either no message (cancelled) or the
        // question stands last (answered No).
        if (c.message)
            EXPECT_EQ(messages.last(), c.message);
        else
            EXPECT_TRUE(messages.isEmpty() || messages.last().startsWith("This will create"));
    }
}

TEST(ProfileManager, TypedNameIsCutToTwentyCharacters)
{
    bftest::TempDataRoot root;
    cProfileManagerModel m;
    m.UpdateDisplay();
    NameTyping name(QString("Abcdefghij Klmnopqrstuvwxyz"));
    root.Ui().QueueAnswer(vbYes);
    ASSERT_GE(m.AddProfile(), 0);
    // The blank counts towards the limit: 10 letters, 1 blank and 9 letters make 20. The key loses
    // the blank and so has 19 characters.
    EXPECT_EQ(name.shownText, "Abcdefghij Klmnopqrs") << "typing stops at 20 characters";
    EXPECT_TRUE(keyExists(ProfilesFN::ProfileRoot + "\\AbcdefghijKlmnopqrs"));
    EXPECT_EQ(description("AbcdefghijKlmnopqrs"), "Abcdefghij Klmnopqrs");
}

TEST(ProfileManager, DeletingRemovesItsThreeSubtreesAtOnce)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    AddProfile("Studio", "Main studio");
    AddProfile("Test", "Test");
    s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Audiowall\\Profiles\\Studio", "a", "1");
    // The value sits one level below the profile's key, so the deletion has to take nested keys
    // with it.
    s.SetString(Hive::LocalMachine, "SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Studio\\Sub", "b", "2");
    cProfileManagerModel m;
    m.UpdateDisplay();
    m.SelectRow(0);
    root.Ui().QueueAnswer(vbYes);
    EXPECT_TRUE(m.DeleteSelected());
    // The question names the profile by its description, "Main studio", not by its key "Studio".
    EXPECT_EQ(root.Ui().Records().back().text,
              "Are you sure you want to delete the 'Main studio' Profile?\n\nNote: This will be deleted immediately");
    // vbDefaultButton2 makes No the default, so a hasty Enter does not delete anything.
    EXPECT_EQ(root.Ui().Records().back().style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_FALSE(keyExists(ProfilesFN::ProfileRoot + "\\Studio"));
    EXPECT_FALSE(keyExists("SOFTWARE\\Velmora\\Audiowall\\Profiles\\Studio"));
    EXPECT_FALSE(keyExists("SOFTWARE\\Velmora\\Corvane v3\\Profiles\\Studio"));
    // DeleteSelected() refreshes the rows itself; no UpdateDisplay() is called in between.
    ASSERT_EQ(m.Rows().size(), 1u);
    EXPECT_EQ(m.Rows()[0].Key, "Test");
}

TEST(ProfileManager, DeletingRefusals)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    cProfileManagerModel m;
    m.UpdateDisplay();
    EXPECT_FALSE(m.DeleteSelected()); // nothing selected: nothing asked
    EXPECT_TRUE(root.Ui().Records().empty());
    m.SelectRow(0);
    // With one profile left the refusal comes without a question, so no answer is queued here.
    EXPECT_FALSE(m.DeleteSelected());
    EXPECT_EQ(root.Ui().Messages().last(), "You cannot delete the last Profile");
    EXPECT_EQ(root.Ui().Records().back().style, vbInformation);

    AddProfile("Test", "Test");
    // The second profile was written straight to the store, so the model has to reload before it
    // can count it. With two profiles the deletion gets as far as the question, and No stops it.
    m.UpdateDisplay();
    m.SelectRow(0);
    root.Ui().QueueAnswer(vbNo);
    EXPECT_FALSE(m.DeleteSelected());
    EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"}));
}

TEST(ProfileManager, TheRunningProfileIsNotDeleted)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    cProfileManagerModel m;
    // Written in capitals on purpose: the running profile must be recognised whatever the case of
    // its name.
    m.RunningProfile = "STUDIO";
    m.UpdateDisplay();
    m.SelectRow(0);
    EXPECT_FALSE(m.DeleteSelected());
    // The single record is the refusal itself, so the user is not asked about a deletion that
    // cannot happen.
    EXPECT_EQ(root.Ui().Records().size(), 1u) << "refused before the question";
    EXPECT_EQ(root.Ui().Records().back().style, vbExclamation);
    EXPECT_TRUE(root.Ui().Messages().last().contains("running with it"));
    EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"}));
    // Another profile still goes.
    m.SelectRow(1);
    root.Ui().QueueAnswer(vbYes);
    EXPECT_TRUE(m.DeleteSelected());
    EXPECT_EQ(StoredProfiles(), QStringList({"Studio"}));
}

// The profile tools cannot delete a profile that a program of the family runs on, in
// another process or this one; once it has stopped, the profile goes as any other.
TEST(ProfileManager, AProfileAProgramRunsOnIsNotDeleted)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    SetMultiple(1);
    struct Case {
        const char* name;
        // Works in two steps: calling run starts the program and returns a second function, which
        // the loop calls later to stop it.
        std::function<std::function<void()>()> run; // starts the program; gives its stop
    };
    const Case cases[] = {
        {"another process",
         [] {
             // Shared, so that the stop function keeps the process object alive after this lambda
             // returns. Destroying a QProcess kills its process, which would drop the mark too
             // early.
             auto program = std::make_shared<QProcess>();
             // The shell becomes the sleeping program that holds the mark, as a running one does.
             program->start("/bin/sh", {"-c", "exec 9>>\"$1\" && flock -s 9 && exec sleep 60", "sh",
                                        platform::ProfileUse::MarkPath("STUDIO")});
             EXPECT_TRUE(program->waitForStarted());
             // waitForStarted() only proves that the shell runs, not that flock has taken the
             // lock. The loop polls for the mark up to 200 times at 10 ms, about 2 seconds in all.
             for (int i = 0; i < 200 && !platform::ProfileUse::InUse("Studio"); ++i)
                 QThread::msleep(10);
             // The lock goes when the process holding the descriptor ends, so the stop waits for
             // that end. Otherwise the InUse() check after stop() could still find the mark.
             return std::function<void()>([program] {
                 program->kill();
                 program->waitForFinished();
             });
         }},
        {"this process", [] {
             EXPECT_TRUE(platform::ProfileUse::Hold("Studio"));
             return std::function<void()>([] { platform::ProfileUse::Release("Studio"); });
         }},
    };
    for (const Case& c : cases) {
        const std::function<void()> stop = c.run();
        // Without the mark in place the refusal below would prove nothing, so the test ends here
        // if it is not held.
        ASSERT_TRUE(platform::ProfileUse::InUse("Studio")) << c.name;
        // Drops the messages of the previous case, since the check below looks at the first one.
        root.Ui().Clear();
        // No running profile is set on this object, so the refusal can only come from the use
        // mark.
        cProfiles p;
        ModalWindowFN::InstallScript([&](QDialog& dlg) {
            auto& w = dynamic_cast<frmProfileManagement&>(dlg);
            QTreeWidget* list = w.lvwProfiles();
            w.lvwProfiles_MouseDown(list->visualItemRect(list->topLevelItem(0)).center());
            // Yes is queued although no question is expected: if the window did ask, the profile
            // would be deleted and the check on the stored names would fail.
            root.Ui().QueueAnswer(vbYes);
            w.cmdDeleteProfile()->click();
            w.cmdCancel()->click();
        });
        p.ManageProfiles();
        ModalWindowFN::InstallScript(nullptr);
        EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"})) << c.name;
        ASSERT_FALSE(root.Ui().Messages().isEmpty()) << c.name;
        EXPECT_TRUE(root.Ui().Messages().first().contains("because a program is running with it")) << c.name;
        stop();
        EXPECT_FALSE(platform::ProfileUse::InUse("Studio")) << c.name;
    }
    cProfileManagerModel m;
    m.UpdateDisplay();
    m.SelectRow(0);
    root.Ui().QueueAnswer(vbYes);
    EXPECT_TRUE(m.DeleteSelected());
    EXPECT_EQ(StoredProfiles(), QStringList({"Test"}));
}

TEST(ProfileManager, DescriptionEdits)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Old");
    cProfileManagerModel m;
    m.UpdateDisplay();
    // An empty text is refused, and both the row and the stored value keep "Old".
    EXPECT_FALSE(m.EndDescriptionEdit(0, ""));
    EXPECT_EQ(m.Rows()[0].Text, "Old");
    EXPECT_EQ(description("Studio"), "Old");
    EXPECT_TRUE(m.EndDescriptionEdit(0, "  New one "));
    // The edit is kept with its blanks in the row and the store alike. Only the next
    // UpdateDisplay() trims what is shown.
    EXPECT_EQ(m.Rows()[0].Text, "  New one ");
    EXPECT_EQ(description("Studio"), "  New one ");
    m.UpdateDisplay();
    EXPECT_EQ(m.Rows()[0].Text, "New one");
}

TEST(ProfileManager, OkAsksBeforeWritingTheSwitch)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    cProfileManagerModel m;
    m.Load();
    EXPECT_FALSE(m.AllowMultiple());
    m.SetAllowMultiple(true);
    EXPECT_EQ(m.ListBackColour(), cProfileManagerModel::WindowBackground);
    root.Ui().QueueAnswer(vbNo);
    // Ok() returns false when the question is answered No, and nothing is written until a Yes.
    EXPECT_FALSE(m.Ok());
    EXPECT_EQ(root.Ui().Records().back().text,
              "These changes will be saved immediately, and will take effect from the next time you start this "
              "program\n\nAre you sure you want to continue?");
    EXPECT_EQ(root.Ui().Records().back().style, vbYesNo | vbQuestion);
    // Checks for Missing rather than for 0, since a stored 0 would mean that the switch had been
    // written after all.
    EXPECT_EQ(s.Kind(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), ValueKind::Missing);
    root.Ui().QueueAnswer(vbYes);
    EXPECT_TRUE(m.Ok());
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), 1u);
    m.SetAllowMultiple(false);
    EXPECT_EQ(m.ListBackColour(), cProfileManagerModel::ButtonFace);
    EXPECT_FALSE(m.AddEnabled());
}

TEST(ProfileManager, WindowEnablesTheListOnlyForSeveralProfiles)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    frmProfileManagement w;
    w.UpdateDisplay();
    EXPECT_EQ(w.windowTitle(), "Profile Management");
    EXPECT_TRUE(w.optSingleProfiles()->isChecked());
    EXPECT_FALSE(w.fraMultipleProfiles()->isEnabled());
    EXPECT_FALSE(w.cmdAddProfile()->isEnabled());
    EXPECT_EQ(w.lvwProfiles()->topLevelItemCount(), 2);
    // 3720 / 15 gives a column 248 wide.
    EXPECT_EQ(w.lvwProfiles()->columnWidth(0), 3720 / 15);
    EXPECT_EQ(w.lvwProfiles()->columnWidth(1), 100);

    w.show();
    w.optAllowMultipleProfiles()->click();
    EXPECT_TRUE(w.fraMultipleProfiles()->isEnabled());
    EXPECT_TRUE(w.cmdAddProfile()->isEnabled());
    // Allowing several profiles enables adding, but renaming also needs a selected row.
    EXPECT_FALSE(w.cmdRename()->isEnabled());
    // A press on a row enables rename and delete; on empty space it disables them again.
    QTreeWidget* list = w.lvwProfiles();
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    w.lvwProfiles_MouseDown(second.center());
    EXPECT_EQ(w.Model().SelectedRow(), 1);
    EXPECT_TRUE(w.cmdRename()->isEnabled());
    EXPECT_TRUE(w.cmdDeleteProfile()->isEnabled());
    // Two units above the lower edge of the viewport, well below the two rows, so the press hits
    // no item.
    w.lvwProfiles_MouseDown(QPoint(5, list->viewport()->height() - 2));
    EXPECT_FALSE(w.cmdDeleteProfile()->isEnabled());

    w.optSingleProfiles()->click();
    EXPECT_FALSE(w.fraMultipleProfiles()->isEnabled());
    EXPECT_EQ(StoredProfiles().size(), 2); // the profiles stay
}

TEST(ProfileManager, WindowDeleteThenCancelKeepsTheDeletion)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    SetMultiple(1);
    ModalWindowFN::InstallScript([&](QDialog& dlg) {
        // The cast to a reference throws if some other dialog opens, so the script cannot quietly
        // work on the wrong window.
        auto& w = dynamic_cast<frmProfileManagement&>(dlg);
        QTreeWidget* list = w.lvwProfiles();
        w.lvwProfiles_MouseDown(list->visualItemRect(list->topLevelItem(1)).center());
        root.Ui().QueueAnswer(vbYes);
        w.cmdDeleteProfile()->click();
        // The deletion takes effect while the window is still open, which is why the Cancel below
        // cannot undo it.
        EXPECT_EQ(list->topLevelItemCount(), 1);
        // Changes the switch in the window only. The stored value must still be 1 after Cancel.
        w.optSingleProfiles()->click();
        w.cmdCancel()->click();
    });
    cProfiles().ManageProfiles();
    ModalWindowFN::InstallScript(nullptr);
    EXPECT_EQ(StoredProfiles(), QStringList({"Studio"}));
    // Cancel never writes the switch.
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), 1u);
}

TEST(ProfileManager, WindowRefusesAnEmptiedDescription)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio desc");
    AddProfile("Test", "Test");
    SetMultiple(1);
    frmProfileManagement w;
    w.UpdateDisplay();
    w.show();
    QTreeWidgetItem* item = w.lvwProfiles()->topLevelItem(0);
    item->setText(0, ""); // what an edit that ends empty leaves
    // The window puts the old description back into the item, so the list and the store stay in
    // step.
    EXPECT_EQ(item->text(0), "Studio desc");
    EXPECT_EQ(description("Studio"), "Studio desc");
    // A valid edit is stored at once, without OK being pressed.
    item->setText(0, "Renamed");
    EXPECT_EQ(description("Studio"), "Renamed");
}

TEST(ProfileManager, ManagerProtectsTheProgramsProfile)
{
    bftest::TempDataRoot root;
    AddProfile("Studio", "Studio");
    AddProfile("Test", "Test");
    SetMultiple(1);
    cProfiles p;
    // Set on cProfiles, not on the window, so this also checks that ManageProfiles() passes the
    // name on.
    p.SetRunningProfile("Test");
    ModalWindowFN::InstallScript([&](QDialog& dlg) {
        auto& w = dynamic_cast<frmProfileManagement&>(dlg);
        QTreeWidget* list = w.lvwProfiles();
        w.lvwProfiles_MouseDown(list->visualItemRect(list->topLevelItem(1)).center());
        root.Ui().QueueAnswer(vbYes);
        w.cmdDeleteProfile()->click();
        w.cmdCancel()->click();
    });
    p.ManageProfiles();
    ModalWindowFN::InstallScript(nullptr);
    EXPECT_EQ(StoredProfiles(), QStringList({"Studio", "Test"}));
}

TEST(ProfileManager, WindowQuestionsBeforeAddingAndOkLeaveYesTheDefault)
{
    bftest::TempDataRoot root;
    auto& s = SettingsStore::Instance();
    AddProfile("Profile1", "Standard Profile");
    ModalWindowFN::InstallScript([&](QDialog& dlg) {
        auto& w = dynamic_cast<frmProfileManagement&>(dlg);
        w.optAllowMultipleProfiles()->click();
        {
            // The name box opens on top of the manager window, so this second script is set up
            // inside the first and lasts only for the add.
            NameTyping name(QString("Studio Two"));
            root.Ui().QueueAnswer(vbYes);
            w.cmdAddProfile()->click();
        }
        // A failing ASSERT returns from this lambda only, not from the test, and back() below
        // needs at least one record.
        ASSERT_FALSE(root.Ui().Records().empty());
        EXPECT_EQ(root.Ui().Records().back().style, vbYesNo | vbQuestion) << "Yes stays the default";
        EXPECT_EQ(w.lvwProfiles()->topLevelItemCount(), 2);
        // OK asks its own question, so it needs an answer besides the one used for adding.
        root.Ui().QueueAnswer(vbYes);
        w.cmdOK()->click();
        EXPECT_EQ(root.Ui().Records().back().style, vbYesNo | vbQuestion) << "Yes stays the default";
    });
    cProfiles().ManageProfiles();
    ModalWindowFN::InstallScript(nullptr);
    EXPECT_EQ(StoredProfiles(), QStringList({"Profile1", "StudioTwo"}));
    EXPECT_EQ(s.GetDword(Hive::LocalMachine, ProfilesFN::ProfileRoot, "EnableMultipleProfiles"), 1u);
}
