// Every window with unsaved work, opened through the real program and edited, then closed by
// each road (its close box, Escape, Cancel, Ctrl+F4, the main window's close box, File > Exit,
// "Login as a different User", "Change Station Database") and its own question answered:
// Cancel keeps everything open and the program running, No closes without saving, Yes saves.
#include "tests/breakfill/shell/fixtures/AdvertWeek.h"
#include "tests/breakfill/shell/fixtures/MainRoads.h"

#include "breakfill/adverts/BreakfillFN.h"
#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/shell/frmSettingsPage.h"
#include "controls/profiles/uWizard.h"
#include "controls/render/uHoverButton.h"
#include "platform/playout/IAudioSettings.h"
#include "tests/support/Answering.h"
#include "breakfill/shell/DirectoryLists.h"
#include "controls/render/uTabStrip.h"
#include "platform/dirctl/uContact.h"
#include "platform/directory/IDirectory.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/playout/SqlitePlayoutSystemAudio.h"
#include "services/ChildWindows.h"
#include "services/Globals.h"
#include "tests/support/ToneCart.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

// Runs each window through a grid of roads and answers. A Window entry says how to open and edit
// one kind of window, how to find its Cancel button, and how to tell whether the edit is on screen
// or stored; tryEveryRoad starts a fresh Program for each cell, queues the scripted answer, lets
// take close the window and then judges the result. The stored checks must work after the program
// has ended, so Program notes the storage paths while everything is still open. The last tests
// turn this round: with a modal window up, the main window's roads must do nothing.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// A fixed date, so the advert week does not move with the day of the run; 4 January 2027 does fall
// on a Monday.
const QDate kMonday(2027, 1, 4);

// A window's own roads of closing, then the main window's.
enum class Road { CloseBox, Escape, Cancel, CtrlF4, Main };

// One way of closing. The main field counts only when road is Road::Main; for the window's own
// roads it keeps its default and is not read, which is why everyRoad can leave it out for them.
struct RoadTaken {
    Road road;
    bftest::MainRoad main = bftest::MainRoad::CloseBox;
};

// Lists the window's own roads first, then one Road::Main entry for each of bftest::kMainRoads, so
// a road added to that list is tried here without a change.
std::vector<RoadTaken> everyRoad()
{
    std::vector<RoadTaken> out = {{Road::CloseBox}, {Road::Escape}, {Road::Cancel}, {Road::CtrlF4}};
    for (bftest::MainRoad m : bftest::kMainRoads)
        out.push_back({Road::Main, m});
    return out;
}

// Road::Main breaks out of the switch and takes its name from the main window's road, so a failing
// cell says which of those roads was used.
std::string nameOf(const RoadTaken& r)
{
    switch (r.road) {
    case Road::CloseBox:
        return "its close box";
    case Road::Escape:
        return "Escape";
    case Road::Cancel:
        return "Cancel";
    case Road::CtrlF4:
        return "Ctrl+F4";
    case Road::Main:
        break;
    }
    return bftest::NameOf(r.main);
}

// Knows just the three answers tryEveryRoad gives: a value that is neither vbCancel nor vbNo reads
// as "Yes".
const char* nameOf(int answer)
{
    return answer == platform::vbCancel ? "Cancel" : answer == platform::vbNo ? "No" : "Yes";
}

// A window shown in the main window's area has its QMdiSubWindow as parent. Null comes back for a
// null window and for one that stands on its own, and callers take that to mean there is no frame
// to close or check.
QMdiSubWindow* frameOf(QWidget* w)
{
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// Keys go to the control with the focus, as they would for a user, so that a control which handles
// Escape or Ctrl+F4 itself is tested too. If the focus is elsewhere or nowhere, the window itself
// gets the key.
QWidget* focusIn(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f)) ? f : w;
}

// A started program with one advert week and a tone cart "1001" titled "Song", plus checks of what
// is stored. Member order matters: main is bound to *program.main, so program has to be declared,
// and so constructed, before it.
struct Program {
    bftest::StartedProgram program;
    frmMain& main = *program.main;
    // Keys of the adverts added for the week. The tests require exactly one, and kSavedAdvert
    // opens the first.
    std::vector<qint32> adverts;
    // Where the program keeps what a save stores, read again after it has ended.
    QString stationFile, directoryFolder, audiowallFolder;
    // The paths are copied out now because closing the program may take the objects in Globals
    // with it. Each global is tested first, so a start that left one out does not crash here; the
    // tests' check on adverts.size() stops them afterwards.
    Program()
    {
        adverts = bftest::AddAdvertWeek(program, kMonday, 1);
        if (Globals().gPlayoutSystemAudio)
            bftest::SaveToneCart(*Globals().gPlayoutSystemAudio, "1001", "Song", 2.0);
        if (Globals().gAdvertDatabase)
            stationFile = Globals().gAdvertDatabase->Connection().databaseName();
        if (Globals().gDirectory)
            directoryFolder = Globals().gDirectory->DatabaseFolder();
        if (auto* store = dynamic_cast<platform::SqlitePlayoutSystemAudio*>(Globals().gPlayoutSystemAudio.get()))
            audiowallFolder = store->Folder();
    }
    platform::ScriptedUiService& ui() { return program.root.Ui(); }

    // Looks in the station file through a connection of its own, so it gives the same answer
    // whether the program still runs or has ended. The title must match in full; a file that
    // cannot be opened or queried counts as not stored.
    bool storedAdvert(const QString& title) const
    {
        bool found = false;
        {
            // The inner block ends the lives of db and q before removeDatabase is called. Qt warns
            // and leaves queries broken if a connection is removed while a QSqlDatabase or
            // QSqlQuery still uses it.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "stored");
            db.setDatabaseName(stationFile);
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare("SELECT COUNT(*) FROM [Adverts] WHERE [ItemTitle]=?");
                q.addBindValue(title);
                found = q.exec() && q.next() && q.value(0).toInt() > 0;
            }
        }
        QSqlDatabase::removeDatabase("stored");
        return found;
    }
    // Asks the running program's directory while that is open, and otherwise opens the folder
    // noted at the start. An empty string means that the entry was not found or the directory did
    // not open, so it can never pass for a saved company name.
    QString storedCompany() const
    {
        if (Globals().gDirectory && Globals().gDirectory->IsOpen()) {
            const auto e = Globals().gDirectory->Entry(bftest::ContactNumber("Jane Gilroy"));
            return e ? e->Company() : QString();
        }
        platform::SqliteDirectory directory(directoryFolder);
        // Open reports success as 0, so a nonzero result is the failure here.
        if (directory.Open(false) != 0)
            return {};
        QString company;
        for (const auto& e : directory.AllEntries())
            if (e->FullName() == "Jane Gilroy")
                company = e->Company();
        directory.Close(0);
        return company;
    }
    // Works as storedCompany does: through the program's own audiowall while there is one, else
    // through a store opened on the noted folder. A missing cart gives an empty title, which
    // matches no edit.
    QString storedCartTitle() const
    {
        if (Globals().gPlayoutSystemAudio) {
            const auto item = Globals().gPlayoutSystemAudio->HardDiskItem("1001", 3);
            return item ? item->ItemTitle() : QString();
        }
        platform::SqlitePlayoutSystemAudio store(audiowallFolder);
        if (!store.Open())
            return {};
        const auto item = store.HardDiskItem("1001", 3);
        return item ? item->ItemTitle() : QString();
    }
};

// One row of the grid. openAndEdit returns null when the window could not be opened, and the other
// functions are handed the widget it returned, which is why they may static_cast it to their own
// window type. saved looks at storage and shows looks at the screen, so the two can disagree, as
// they must after a refused close.
struct Window {
    const char* name;
    // Opens the window through the program and makes an edit in it.
    std::function<QWidget*(Program&)> openAndEdit;
    // The window's Cancel button (none: the window has no such road).
    std::function<QWidget*(QWidget*)> cancel;
    // The edit is stored.
    std::function<bool(const Program&)> saved;
    // The window still shows the edit.
    std::function<bool(QWidget*)> shows;
    // Words of the window's own question.
    QString question;
    // Yes saves (false: the save's own check refuses, and the window stays).
    bool yesSaves = true;
};

// Walks the whole tree, nested nodes included, and returns the first whose first column equals the
// text exactly, or null.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Finds a window wherever the program put it: first among the ChildWindows, then among the main
// window's sub-windows, where the frame's hidden state is the one that counts. Hidden windows are
// passed over, so one that was closed but not yet deleted is not taken for a newly opened one.
template <class W>
W* opened()
{
    for (QWidget* w : ChildWindows::OpenWindows())
        if (auto* t = qobject_cast<W*>(w); t && !t->isHidden())
            return t;
    if (frmMain* main = frmMain::Default())
        for (QMdiSubWindow* sub : main->MDIClient->subWindowList())
            if (auto* t = qobject_cast<W*>(sub->widget()); t && !sub->isHidden())
                return t;
    return nullptr;
}

// Sends real key presses over the selected text, so the old text is replaced and the box reports
// the change as typing. QLineEdit::setText would not emit textEdited, and a window listening for
// that would not count itself as changed.
void type(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Only the title is filled in. With yesSaves false, tryEveryRoad expects a Yes to end as Cancel
// does: window open, title still shown, nothing stored.
const Window kNewAdvert{
    "a new advert",
    [](Program& p) -> QWidget* {
        QTreeWidgetItem* item = node(p.main.treeAdverts, "Add a new Advert");
        if (!item)
            return nullptr;
        p.main.treeAdverts->setCurrentItem(item);
        p.main.OpenAdvertsNode();
        auto* w = opened<frmAdvert>();
        if (w)
            type(w->txtItemTitle, "Unsaved Promo");
        return w;
    },
    [](QWidget* w) -> QWidget* { return static_cast<frmAdvert*>(w)->cmdCancel; },
    [](const Program& p) { return p.storedAdvert("Unsaved Promo"); },
    [](QWidget* w) { return static_cast<frmAdvert*>(w)->txtItemTitle->text() == "Unsaved Promo"; },
    "Do you want to save this information?",
    false,
};

// Changes the title of an advert that is already stored, so here Yes must save. storedAdvert looks
// for the full new title, so the old record does not count as a saved edit.
const Window kSavedAdvert{
    "a saved advert",
    [](Program& p) -> QWidget* {
        if (p.adverts.empty())
            return nullptr;
        frmAdvert* w = BreakfillFN::ShowAdvertWindowForKey(p.adverts.front());
        if (w)
            type(w->txtItemTitle, "Bread Week Changed");
        return w;
    },
    [](QWidget* w) -> QWidget* { return static_cast<frmAdvert*>(w)->cmdCancel; },
    [](const Program& p) { return p.storedAdvert("Bread Week Changed"); },
    [](QWidget* w) { return static_cast<frmAdvert*>(w)->txtItemTitle->text() == "Bread Week Changed"; },
    "Do you want to save this information?",
};

// Opens the contact from the list by mouse. visualItemRect gives viewport coordinates, so the
// clicks go to list->viewport() and not to the list itself. The question must name the contact as
// stored, whatever was typed in the company box.
const Window kContact{
    "a contact",
    [](Program& p) -> QWidget* {
        p.main.tbsMain->SetSelectedTab(2);
        p.main.tbsMain_Click(0);
        p.main.DirectoryContactsList->Load();
        QTreeWidget* list = p.main.DirectoryContactsList;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Jane Gilroy") {
                const QPoint at = list->visualItemRect(list->topLevelItem(i)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
        auto* w = opened<frmContact>();
        if (w)
            type(w->ctlContact->txtCompany(), "Town Bakery Ltd");
        return w;
    },
    [](QWidget* w) -> QWidget* { return static_cast<frmContact*>(w)->cmdCancel; },
    [](const Program& p) { return p.storedCompany() == "Town Bakery Ltd"; },
    [](QWidget* w) { return static_cast<frmContact*>(w)->ctlContact->txtCompany()->text() == "Town Bakery Ltd"; },
    "Do you want to save the changes you made to the Contact 'Jane Gilroy'?",
};

// This window has no Cancel button, so cancel is left empty and that road is skipped. Of the
// question's text only the cart number "1001" is required.
const Window kCartEditor{
    "a cart editor",
    [](Program&) -> QWidget* {
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "1001", 3);
        if (w)
            type(w->txtDescription[1], "Song Edited");
        return w;
    },
    nullptr,
    [](const Program& p) { return p.storedCartTitle() == "Song Edited"; },
    [](QWidget* w) { return static_cast<frmFluvoEdit*>(w)->txtDescription[1]->text() == "Song Edited"; },
    "1001",
};

// Takes one road and returns when its events have been handled. The answer must be queued
// beforehand, since the question comes up during this call. Road::Cancel needs a window with a
// cancel function: calling an empty std::function throws.
void take(Program& p, QWidget* w, const Window& window, const RoadTaken& road)
{
    switch (road.road) {
    case Road::CloseBox:
        // Inside the main window the close box belongs to the frame, so the frame is what gets
        // closed; a window without one is closed directly.
        if (QMdiSubWindow* frame = frameOf(w))
            frame->close();
        else
            w->close();
        break;
    case Road::Escape:
        QTest::keyClick(focusIn(w), Qt::Key_Escape);
        break;
    case Road::Cancel:
        QTest::mouseClick(window.cancel(w), Qt::LeftButton);
        break;
    case Road::CtrlF4:
        QTest::keyClick(focusIn(w), Qt::Key_F4, Qt::ControlModifier);
        break;
    case Road::Main:
        bftest::Take(p.main, road.main);
        break;
    }
    // Windows that asked to be deleted later are deleted now. A QPointer to such a window is then
    // null before the caller looks at it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window counts as closed when it has been deleted, when it is hidden, or when the frame around
// it is hidden.
bool isOpen(const QPointer<QWidget>& w)
{
    if (!w || w->isHidden())
        return false;
    QMdiSubWindow* frame = frameOf(w);
    return !frame || !frame->isHidden();
}

// Each cell gets its own Program, so a save or a changed login in one cannot colour the next. An
// ASSERT leaves the whole function, and with it the remaining cells, because later steps would use
// a missing window or record; an EXPECT notes the failure and goes on.
void tryEveryRoad(const Window& window)
{
    for (const RoadTaken& road : everyRoad()) {
        if (road.road == Road::Cancel && !window.cancel)
            continue;
        for (int answer : {platform::vbCancel, platform::vbNo, platform::vbYes}) {
            const std::string cell = std::string(window.name) + " / " + nameOf(road) + " / " + nameOf(answer);
            Program p;
            ASSERT_EQ(p.adverts.size(), 1u) << cell;
            QPointer<QWidget> w = window.openAndEdit(p);
            ASSERT_FALSE(w.isNull()) << cell;
            ASSERT_TRUE(window.shows(w)) << cell;
            // Kept to show later that a refused "Login as a different User" left the same user
            // logged in.
            const auto user = Globals().gDirectory->CurrentUser();
            p.ui().Clear();
            p.ui().QueueAnswer(answer);
            take(p, w, window, road);
            const auto records = p.ui().Records();
            ASSERT_FALSE(records.empty()) << cell << ": nothing was asked";
            EXPECT_TRUE(records.front().text.contains(window.question))
                << cell << ": " << records.front().text.toStdString();
            // The low three bits of a message box style hold its button set, and the icon and
            // default button lie above them. A Yes/No/Cancel box with a question icon is 3 + 32 =
            // 35, and 35 & 7 gives 3 again.
            EXPECT_EQ(records.front().style & 7, platform::vbYesNoCancel) << cell;
            // For a new advert both Cancel and Yes are refusals, so only its No goes on to the
            // checks for a closed window. For the other windows Cancel alone is refused.
            const bool refused = answer == platform::vbCancel || (answer == platform::vbYes && !window.yesSaves);
            if (refused) {
                EXPECT_TRUE(isOpen(w)) << cell << ": the window stays";
                EXPECT_TRUE(w && window.shows(w)) << cell << ": with the edit";
                EXPECT_FALSE(p.main.IsUnloaded()) << cell << ": the program runs on";
                EXPECT_EQ(Globals().gDirectory ? Globals().gDirectory->CurrentUser() : nullptr, user) << cell;
                EXPECT_FALSE(window.saved(p)) << cell;
                continue;
            }
            EXPECT_FALSE(isOpen(w)) << cell << ": the window closed";
            // One comparison covers both answers left: after Yes the edit must be stored, after No
            // it must not. If the road ended the program, saved reads from the paths noted at the
            // start.
            EXPECT_EQ(window.saved(p), answer == platform::vbYes) << cell;
            // Only these two roads must unload the main window. After the login and database
            // roads, nothing is checked here about whether it is unloaded.
            const bool ends = road.road == Road::Main &&
                              (road.main == bftest::MainRoad::CloseBox || road.main == bftest::MainRoad::FileExit);
            if (ends) {
                EXPECT_TRUE(p.main.IsUnloaded()) << cell << ": the program ended";
            }
        }
    }
}

} // namespace

TEST(ClosingQuestions, ANewAdvertAsksOnEveryRoadAndItsYesIsRefusedWithoutAContact)
{
    tryEveryRoad(kNewAdvert);
}

TEST(ClosingQuestions, ASavedAdvertAsksOnEveryRoad)
{
    tryEveryRoad(kSavedAdvert);
}

TEST(ClosingQuestions, AContactAsksOnEveryRoad)
{
    tryEveryRoad(kContact);
}

// Contacts / Users: a contact edited, printed to a file, then closed with No. The print shows
// the edit; the entry in memory and on disk keep what was saved, so the window opened again
// shows it, closes without asking, and a later save of another field stores nothing of it.
TEST(ClosingQuestions, AContactPrintedThenAnsweredNoKeepsNothingOfTheEdit)
{
    // The test prints through the program's own path, so it runs only where no real printer would
    // receive the page.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    Program p;
    // Opens the contact as kContact does but without loading the list again, so the list is loaded
    // once before the first call. Each reopening then starts from the list as the program itself
    // keeps it.
    const auto openJane = [&]() -> frmContact* {
        p.main.tbsMain->SetSelectedTab(2);
        p.main.tbsMain_Click(0);
        QTreeWidget* list = p.main.DirectoryContactsList;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Jane Gilroy") {
                const QPoint at = list->visualItemRect(list->topLevelItem(i)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
        return opened<frmContact>();
    };
    const auto storedEntry = [] { return Globals().gDirectory->Entry(bftest::ContactNumber("Jane Gilroy")); };
    ASSERT_EQ(p.storedCompany(), "Market Town Bakery");
    p.main.DirectoryContactsList->Load();

    QPointer<frmContact> w = openJane();
    ASSERT_TRUE(w);
    QLineEdit* company = w->ctlContact->txtCompany();
    QTest::mouseClick(company, Qt::LeftButton);
    company->selectAll();
    QTest::keyClicks(company, "Acme Ltd");
    p.ui().SetPrintDialogFile(p.program.root.File("print.pdf"));
    p.ui().QueuePrinter(true);
    QWidget* print = w->toolbarMain->widgetForAction(w->ToolbarButton("print"));
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton);
    // The program prints to a file of its own and says which.
    const QString told = "Your Contact Details has been printed on ";
    ASSERT_FALSE(p.ui().Messages().isEmpty());
    ASSERT_TRUE(p.ui().Messages().last().startsWith(told)) << p.ui().Messages().last().toStdString();
    // The message ends with the path of the printout, so what follows the fixed words is the file
    // name.
    const QString printout = p.ui().Messages().last().mid(told.size());
    ASSERT_TRUE(QFileInfo::exists(printout)) << printout.toStdString();
    QProcess pdf;
    // Needs the pdftotext tool on the path; "-" sends the text to standard output. If the tool
    // cannot start, waitForFinished returns false and the test fails there.
    pdf.start("pdftotext", {printout, "-"});
    ASSERT_TRUE(pdf.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(pdf.readAllStandardOutput()).contains("Acme Ltd")) << "the print shows the edit";
    EXPECT_TRUE(w->ctlContact->Changed()) << "printing saves nothing";

    p.ui().Clear();
    p.ui().QueueAnswer(platform::vbNo);
    QTest::keyClick(focusIn(w), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(p.ui().Records().size(), 1u);
    EXPECT_TRUE(p.ui().Records().front().text.contains("Jane Gilroy"));
    // Once the window is deleted, w.data() is null, and isOpen reads the null pointer as closed.
    EXPECT_FALSE(isOpen(QPointer<QWidget>(w.data())));
    EXPECT_EQ(p.storedCompany(), "Market Town Bakery");

    // Opened again: the entry as saved, and nothing to ask about.
    w = openJane();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ctlContact->txtCompany()->text(), "Market Town Bakery");
    // No answer is queued this time, because no question may come; the empty records below prove
    // that none did.
    p.ui().Clear();
    QTest::keyClick(focusIn(w), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.ui().Records().empty()) << p.ui().Messages().join("|").toStdString();
    EXPECT_FALSE(isOpen(QPointer<QWidget>(w.data())));

    // Another field changed and saved with OK: the declined edit is not stored with it.
    w = openJane();
    ASSERT_TRUE(w);
    QLineEdit* job = w->ctlContact->txtJobTitle();
    QTest::mouseClick(job, Qt::LeftButton);
    job->selectAll();
    QTest::keyClicks(job, "Owner");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(isOpen(QPointer<QWidget>(w.data())));
    const auto stored = storedEntry();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->JobTitle(), "Owner");
    // The company still reads as it did before the declined edit, although this save came from the
    // same contact window with another field changed.
    EXPECT_EQ(stored->Company(), "Market Town Bakery");
}

TEST(ClosingQuestions, ACartEditorAsksOnEveryRoad)
{
    tryEveryRoad(kCartEditor);
}

namespace {

// While a modal window is up, the main window's roads are refused without a word: the modal
// window comes to the front with the edit in it, and the program runs on.
void mainRoadsWaitFor(Program& p, QWidget& window, const std::function<bool()>& shows, const std::string& name)
{
    const auto user = Globals().gDirectory->CurrentUser();
    for (bftest::MainRoad road : bftest::kMainRoads) {
        const std::string cell = name + " / " + bftest::NameOf(road);
        p.ui().Clear();
        bftest::Take(p.main, road);
        EXPECT_TRUE(p.ui().Records().empty()) << cell << ": nothing asked";
        EXPECT_FALSE(p.main.IsUnloaded()) << cell;
        EXPECT_EQ(Globals().gDirectory->CurrentUser(), user) << cell;
        EXPECT_TRUE(window.isVisible()) << cell;
        EXPECT_TRUE(shows()) << cell;
    }
}

// Shows the window as application-modal without entering a loop that waits for it, so the test can
// go on working with it in the next lines.
void showModal(QWidget& window)
{
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QApplication::processEvents();
}

} // namespace

TEST(ClosingQuestions, TheImportWizardAsksOnEveryRoadOfItsOwnEscapeInItsFileListToo)
{
    Program p;
    ASSERT_EQ(p.adverts.size(), 1u);
    const QString wav = p.program.root.File("import-me.wav");
    // The file to import is made by saving a tone as cart "1050" and copying its WAV out of the
    // audiowall.
    ASSERT_TRUE(bftest::SaveToneCart(*Globals().gPlayoutSystemAudio, "1050", "Source", 1.0));
    ASSERT_TRUE(QFile::copy(Globals().gPlayoutSystemAudio->CartAudioFileName("1050", afcWAV), wav));
    int shown = 0;
    // Must be set up before the program opens the wizard, since the callback is what shows and
    // works it. An ASSERT in the callback leaves only the callback, and the count in shown proves
    // that it was reached exactly once.
    bftest::Answering<frmImportAudio> wizard([&](frmImportAudio& w) {
        ++shown;
        showModal(w);
        ASSERT_TRUE(w.lvwFiles->isVisible()) << "the files page";
        p.ui().QueueFiles({wav});
        bftest::Press(w.cmdFilesAddFiles);
        ASSERT_EQ(w.lvwFiles->topLevelItemCount(), 1);
        const auto shows = [&w] { return w.lvwFiles->topLevelItemCount() == 1; };
        mainRoadsWaitFor(p, w, shows, "the import wizard");
        struct OwnRoad {
            const char* name;
            std::function<void()> take;
        };
        const std::vector<OwnRoad> roads = {
            {"Escape in the file list",
             [&w] {
                 w.lvwFiles->setFocus();
                 QTest::keyClick(w.lvwFiles, Qt::Key_Escape);
             }},
            {"its close box", [&w] { w.close(); }},
            {"Cancel", [&w] { bftest::Press(w.ctlWizard->cmdCancel()); }},
        };
        // Every road is answered No first, so the wizard and its one listed file outlast each
        // round and the next road starts from the same state. Yes comes last, since it ends the
        // wizard.
        for (const OwnRoad& road : roads) {
            p.ui().Clear();
            p.ui().QueueAnswer(platform::vbNo);
            road.take();
            EXPECT_EQ(p.ui().Messages(), QStringList{"Are you sure you want to close the Import Audio Wizard?"})
                << road.name;
            EXPECT_TRUE(w.isVisible()) << road.name << ": No keeps the wizard";
            EXPECT_TRUE(shows()) << road.name << ": with its list";
        }
        p.ui().Clear();
        p.ui().QueueAnswer(platform::vbYes);
        w.lvwFiles->setFocus();
        QTest::keyClick(w.lvwFiles, Qt::Key_Escape);
        EXPECT_EQ(p.ui().Messages(), QStringList{"Are you sure you want to close the Import Audio Wizard?"});
        EXPECT_FALSE(w.isVisible()) << "Yes closes it";
    });
    p.main.tbsMain->SetSelectedTab(3);
    p.main.tbsMain_Click(1);
    QTreeWidgetItem* item = node(p.main.treeAudio, "Import Audio files");
    ASSERT_NE(item, nullptr);
    p.main.treeAudio->setCurrentItem(item);
    p.main.OpenAudioNode();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Globals().gPlayoutSystemAudio->HardDiskItem("1051", 3)) << "nothing imported";
    EXPECT_FALSE(p.main.IsUnloaded());
}

TEST(ClosingQuestions, ASettingsPageKeepsTheMainWindowsRoadsWaitingAndItsOwnRoadsStoreNothing)
{
    for (const char* road : {"Escape", "its close box", "Cancel"}) {
        Program p;
        ASSERT_EQ(p.adverts.size(), 1u);
        // The stored number, read before the page opens. With 4 players the page is set to 6, and
        // after it is left the settings must give 4 again.
        const qint32 players = Globals().gPlayoutSystemAudio->AudioSettings()->NumberPlayers();
        int shown = 0;
        bftest::Answering<frmSettingsPage> page([&](frmSettingsPage& w) {
            ++shown;
            showModal(w);
            auto* spin = qobject_cast<QSpinBox*>(w.Field("NumberPlayers"));
            ASSERT_NE(spin, nullptr);
            spin->setValue(players + 2);
            mainRoadsWaitFor(p, w, [&] { return spin->value() == players + 2; }, "the audio settings");
            p.ui().Clear();
            // The road is a const char*, so it is turned into a std::string to compare the text;
            // == on the bare pointers would compare addresses.
            if (std::string(road) == "Escape")
                QTest::keyClick(spin, Qt::Key_Escape);
            else if (std::string(road) == "Cancel")
                bftest::Press(w.cmdCancel);
            else
                w.close();
            EXPECT_FALSE(w.isVisible()) << road;
            EXPECT_TRUE(p.ui().Records().empty()) << road << ": the page's own Cancel asks nothing";
        });
        p.main.Entry("mnuAudioSettings")->trigger();
        EXPECT_EQ(shown, 1) << road;
        EXPECT_EQ(Globals().gPlayoutSystemAudio->AudioSettings()->NumberPlayers(), players)
            << road << ": nothing stored";
        EXPECT_FALSE(p.main.IsUnloaded()) << road;
    }
}
