/*
 * Runs the directory history window against a real SQLite directory in a temporary data root, with
 * a fixed clock and queued answers in place of the file and printer dialogs. The fixture logs a
 * user in and fills the event log with five known rows; most tests then open a window, set filters
 * through its widgets, click search and compare the rows shown. The export and print tests go on
 * to read back the file that was written. Rows come back in time order, so tests refer to them by
 * index. The last test needs no window and checks the layout arithmetic alone.
 */
#include "breakfill/directory/DirectoryHistoryFN.h"
#include "breakfill/directory/frmDirectoryHistory.h"
#include "breakfill/directory/frmDirectoryHistoryLayout.h"
#include "services/Globals.h"
#include "services/cCSVFile.h"
#include "platform/base/Clock.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/directory/SqliteDirectory.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/Answering.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Shared by the fixed clock, the event times and the date pickers, so "today" in the window is the
// day that has the events.
const QDate kDay(2024, 3, 5);

// One row of the event log. It is filled by position in braces, so the field order must stay in
// step with the lists in SetUp and the long notes test.
struct tyEvent {
    qint32 application;
    qint32 actionCode;
    QString action;
    QString notes;
    // 1 is shown as "OK" and 0 as a red, bold "FAIL!".
    qint32 success;
    QString login;
    QString computer;
    // Decides whether the row belongs to "System Events" or to "Normal Events", the type the
    // window starts with.
    bool system;
    QDateTime time;
};

class DirectoryHistoryTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body but TearDown still runs, possibly before the
    // global directory has been set.
    void SetUp() override
    {
        // The clock has to be in place before a window is built, because the pickers take their
        // first dates from it.
        platform::Clock::Install(mClock);
        auto dir = std::make_shared<platform::SqliteDirectory>(mRoot.File("Directory"), true);
        ASSERT_EQ(dir->Open(true), 0);
        Globals().gDirectory = dir;
        // Kept beside the global pointer because insert needs the concrete type for its
        // Connection().
        mDirectory = dir;
        auto user = dir->NewEntry();
        // The blanks around the name are deliberate: the login list is expected to show it without
        // them.
        user->SetFullName(" John Smith ");
        user->SetLoginName("jsmith");
        user->SetUnattendedLogIn(true);
        ASSERT_TRUE(dir->SaveEntry(0, *user));
        ASSERT_EQ(dir->LogInEntry(dir->EntryByLoginName("jsmith"), 0, "Breakfill"), 0);
        QSqlQuery(dir->Connection()).exec("DELETE FROM EventLog"); // the log-in's own record
        const QDateTime at(kDay, QTime(9, 0));
        // The rows sit on the edges of the filters: the first and last instants of the day,
        // midnight of the next day, a system event, an application code that has no name, STUDIO1
        // against STUDIO10, and logins and notes in differing case. They are not inserted in time
        // order, so a sorted result shows that the search orders them. A new row on this day
        // changes the expected lists and the indexes in several tests.
        for (const tyEvent& e : {
                 tyEvent{4, 7, "Schedule Adverts", "Break 0900, \"morning\"", 1, "jsmith", "STUDIO1", false, QDateTime(kDay, QTime(0, 0))},
                 tyEvent{4, 8, "Push Log", "hour 10", 0, "JSMITH", "STUDIO10", false, QDateTime(kDay, QTime(23, 59, 59, 500))},
                 tyEvent{4, 7, "Schedule Adverts", "next day", 1, "jsmith", "STUDIO1", false, QDateTime(kDay.addDays(1), QTime(0, 0))},
                 tyEvent{1, 1, "Log In", "", 1, "other", "OFFICE", true, at},
                 tyEvent{32, 3, "Unknown thing", "BREAKFAST", 1, "other", "studio1", false, at.addSecs(60)},
             })
            insert(e);
    }
    void TearDown() override
    {
        // Windows go before the directory they read from is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmDirectoryHistory*>(w))
                w->deleteLater();
        // deleteLater only posts an event, and no event loop is running here, so the deletions are
        // carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (Globals().gDirectory)
            Globals().gDirectory->Close();
        ResetGlobals();
        platform::Clock::Install(nullptr);
    }

    // The assertion needs a void function, and a failure returns from insert only, not from the
    // test that called it.
    void insert(const tyEvent& e)
    {
        QSqlQuery q(mDirectory->Connection());
        q.prepare("INSERT INTO EventLog (ApplicationCode, ActionCode, ActionText, Notes, Success, LoginName, "
                  "ComputerName, OSLoginName, SystemEvent, EventTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The values must follow the column order of the statement. The PC login is made from the
        // login, so "JSMITH" gives "pc-JSMITH", which tells the two columns apart in the checks.
        for (const QVariant& v : QVariantList{e.application, e.actionCode, e.action, e.notes, e.success, e.login,
                                              e.computer, "pc-" + e.login, e.system ? 1 : 0,
                                              cTimeFunctions::QDateTimeToDate(e.time)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }

    // A window on the fixture day, searched.
    std::unique_ptr<frmDirectoryHistory> searched()
    {
        // The window comes back shown and with its dates set, but with no rows: the caller sets
        // its filters and then clicks cmdSearch.
        auto w = std::make_unique<frmDirectoryHistory>();
        w->show();
        // Keyboard focus goes only to widgets of the active window, and both type and the focus
        // check on the computer box depend on it.
        QApplication::setActiveWindow(w.get());
        w->dtStart->setDate(kDay);
        w->dtEnd->setDate(kDay);
        return w;
    }
    // The texts of one column, from the top row down.
    static QStringList column(const frmDirectoryHistory& w, int c)
    {
        QStringList out;
        for (int i = 0; i < w.lvwResults->topLevelItemCount(); ++i)
            out << w.lvwResults->topLevelItem(i)->text(c);
        return out;
    }
    // Picks an entry as a user would. The text must match an entry in full, and a missing one
    // fails the test with its name.
    static void choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so
        // it is sent by hand for handlers that listen to it.
        emit combo->activated(i);
    }
    // Goes through key events rather than setText, so that the box also sends the signals that
    // only user edits cause. The old text, such as "<All Computers>", is removed first.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Declared first and so destroyed last: the directory's file lives under this root.
    bftest::TempDataRoot mRoot;
    std::shared_ptr<platform::FixedClock> mClock =
        std::make_shared<platform::FixedClock>(QDateTime(kDay, QTime(12, 0)));
    std::shared_ptr<platform::SqliteDirectory> mDirectory;
};

TEST_F(DirectoryHistoryTest, OpensWithTodayNormalEventsAndTheDirectorysUsers)
{
    frmDirectoryHistory w;
    EXPECT_EQ(w.windowTitle(), "Directory History");
    EXPECT_EQ(w.dtStart->date(), kDay);
    EXPECT_EQ(w.dtEnd->date(), kDay);
    EXPECT_EQ(w.comboApplication->currentText(), "All Applications");
    EXPECT_EQ(w.comboEventType->currentText(), "Normal Events");
    EXPECT_EQ(w.txtComputer->text(), "<All Computers>");
    EXPECT_EQ(w.comboLoginName->itemText(0), "<All Login Names>");
    // Login first, then the dash at which the login filter later cuts the entry.
    EXPECT_EQ(w.comboLoginName->itemText(1), "jsmith - John Smith");
    // Opening the window does not search, and without rows there is nothing to print or save.
    EXPECT_EQ(w.lvwResults->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    QStringList captions;
    for (int c = 0; c < w.lvwResults->columnCount(); ++c)
        captions << w.lvwResults->headerItem()->text(c);
    EXPECT_EQ(captions, (QStringList{"Time", "Application", "Action", "Login Name", "Notes", "Computer", "PC Login", "OK"}));
}

TEST_F(DirectoryHistoryTest, ASingleDayRunsFromMidnightToItsLastInstantAndEventTypesFilter)
{
    struct Case {
        const char* types;
        QStringList actions;
    };
    // With both pickers on one day, the events at 00:00:00 and 23:59:59.500 are found and the one
    // at 00:00 the next day is not. The five rows thus give four for all events: three normal and
    // one system.
    for (const Case& c : {Case{"Normal Events", {"Schedule Adverts", "Unknown thing", "Push Log"}},
                          Case{"All Events", {"Schedule Adverts", "Log In", "Unknown thing", "Push Log"}},
                          Case{"System Events", {"Log In"}}}) {
        auto w = searched();
        choose(w->comboEventType, c.types);
        w->cmdSearch->click();
        EXPECT_EQ(column(*w, 2), c.actions) << c.types;
        EXPECT_TRUE(w->cmdPrint->isEnabled());
        EXPECT_TRUE(w->cmdSave->isEnabled());
    }
}

// Each case sets one filter and leaves the others as the window opened. Computers match on the
// whole name and notes on any part, both without regard to case: "studio1" finds STUDIO1 but not
// STUDIO10, while "break" finds "Break 0900" and "BREAKFAST". The entry "jsmith - ..." is cut to
// "jsmith", which also finds the row logged as JSMITH.
TEST_F(DirectoryHistoryTest, ComputerLoginAndNotesFiltersMatchAsTheUserMeansThem)
{
    struct Case {
        const char* name;
        QString computer, login, notes;
        QStringList actions;
    };
    for (const Case& c : {
             Case{"computer studio1 is not studio10", "studio1", "", "", {"Schedule Adverts", "Unknown thing"}},
             Case{"a text starting with < is all", "<anything", "", "", {"Schedule Adverts", "Unknown thing", "Push Log"}},
             Case{"log-in entry cut at its dash", "", "jsmith - John Smith", "", {"Schedule Adverts", "Push Log"}},
             Case{"notes anywhere, any case", "", "", "break", {"Schedule Adverts", "Unknown thing"}},
             Case{"notes of blanks are no filter", "", "", "   ", {"Schedule Adverts", "Unknown thing", "Push Log"}},
         }) {
        auto w = searched();
        if (!c.computer.isEmpty())
            type(w->txtComputer, c.computer);
        if (!c.login.isEmpty())
            choose(w->comboLoginName, c.login);
        if (!c.notes.isEmpty())
            type(w->txtNotes, c.notes);
        w->cmdSearch->click();
        EXPECT_EQ(column(*w, 2), c.actions) << c.name;
    }
    // Emptied, the computer box says all computers again when it loses the focus.
    auto w = searched();
    // One typed blank counts as empty. The text is put back on loss of focus, so the focus is
    // moved on before the check.
    type(w->txtComputer, " ");
    w->txtNotes->setFocus();
    EXPECT_EQ(w->txtComputer->text(), "<All Computers>");
}

TEST_F(DirectoryHistoryTest, RowsShowFailuresOtherApplicationsAndTheChosenRowsDetails)
{
    auto w = searched();
    w->cmdSearch->click();
    ASSERT_EQ(w->lvwResults->topLevelItemCount(), 3);
    // Row 2 is the event just before midnight, the only one of the day with success 0.
    QTreeWidgetItem* failed = w->lvwResults->topLevelItem(2);
    EXPECT_EQ(failed->text(7), "FAIL!");
    EXPECT_EQ(failed->foreground(7).color(), QColor(255, 0, 0));
    EXPECT_TRUE(failed->font(7).bold());
    EXPECT_EQ(w->lvwResults->topLevelItem(0)->text(7), "OK");
    // Application code 32 has no name of its own, so the row says "<Other>" and carries no icon.
    QTreeWidgetItem* other = w->lvwResults->topLevelItem(1);
    EXPECT_EQ(other->text(1), "<Other>");
    EXPECT_TRUE(other->icon(0).isNull());
    EXPECT_FALSE(w->lvwResults->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(w->lvwResults->topLevelItem(0)->text(1), "Corvane");

    // Item views take mouse events on their viewport, and visualItemRect gives its rectangle in
    // the viewport's coordinates.
    QTest::mouseClick(w->lvwResults->viewport(), Qt::LeftButton, {},
                      w->lvwResults->visualItemRect(failed).center());
    // The detail labels put one blank before the value. After a new search they are wholly empty,
    // without even that blank.
    EXPECT_EQ(w->lblItemAction->text(), " Push Log");
    EXPECT_EQ(w->lblItemComputer->text(), " STUDIO10");
    EXPECT_EQ(w->lblItemWindowsLogin->text(), " pc-JSMITH");
    EXPECT_EQ(w->lblItemNotes->text(), " hour 10");
    EXPECT_EQ(w->lblItemDateTime->text(), " " + failed->text(0));
    w->cmdSearch->click();
    EXPECT_EQ(w->lblItemAction->text(), "");
}

// At the size it opens with, every column of a search's rows is in view, the OK/FAIL! column
// last, with no horizontal scroll bar.
TEST_F(DirectoryHistoryTest, EveryColumnIsInViewAtTheOpeningSize)
{
    auto w = searched();
    w->cmdSearch->click();
    ASSERT_GT(w->lvwResults->topLevelItemCount(), 0);
    // Lets pending layout and resize events run before positions are measured.
    QApplication::processEvents();
    QHeaderView* header = w->lvwResults->header();
    const int last = w->lvwResults->columnCount() - 1;
    EXPECT_EQ(w->lvwResults->headerItem()->text(last), "OK");
    // The right edge of the last column, counted from the left of the viewport, must not pass the
    // viewport's width.
    EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), w->lvwResults->viewport()->width());
    EXPECT_FALSE(w->lvwResults->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(w->rect().contains(w->lvwResults->geometry()));
}

TEST_F(DirectoryHistoryTest, TheActionListFollowsTheApplication)
{
    auto w = searched();
    choose(w->comboApplication, "Corvane");
    EXPECT_TRUE(w->comboAction->isEnabled());
    EXPECT_TRUE(w->lblAction->isEnabled());
    QStringList items;
    for (int i = 0; i < w->comboAction->count(); ++i)
        items << w->comboAction->itemText(i);
    // Two fixed entries come first, then the application's actions by name: "Push Log" precedes
    // "Schedule Adverts" although its code, 8, is the higher. The action logged twice is listed
    // once.
    EXPECT_EQ(items, (QStringList{"<All Actions>", "--------------------", "Push Log", "Schedule Adverts"}));
    choose(w->comboAction, "Schedule Adverts");
    w->cmdSearch->click();
    EXPECT_EQ(column(*w, 2), (QStringList{"Schedule Adverts"}));
    // The separator line can be chosen like any entry, and searches as all actions do.
    choose(w->comboAction, "--------------------");
    w->cmdSearch->click();
    EXPECT_EQ(column(*w, 2), (QStringList{"Schedule Adverts", "Push Log"}));

    // Changing the application also drops the action chosen before, and this one leaves the list
    // disabled.
    choose(w->comboApplication, "Pentrix");
    EXPECT_FALSE(w->comboAction->isEnabled());
    EXPECT_FALSE(w->lblAction->isEnabled());
    EXPECT_EQ(w->comboAction->currentText(), "<All Actions>");
}

TEST_F(DirectoryHistoryTest, DatePickersKeepTheRangeInOrder)
{
    frmDirectoryHistory w;
    // Moving one end past the other drags the other along. From 5 March, an end of 2 March pulls
    // the start back to 2 March; a start of 7 March then pushes the end to 7 March.
    w.dtEnd->setDate(kDay.addDays(-3));
    EXPECT_EQ(w.dtStart->date(), kDay.addDays(-3));
    w.dtStart->setDate(kDay.addDays(2));
    EXPECT_EQ(w.dtEnd->date(), kDay.addDays(2));
}

TEST_F(DirectoryHistoryTest, TheCsvExportQuotesValuesAndWritesTheChosenRows)
{
    struct Case {
        const char* name;
        QList<int> selected;
        QList<int> exported;
    };
    // A single selected row is not taken as a choice of rows, so all three are exported; from two
    // rows on, only the selected ones are.
    for (const Case& c : {Case{"one selected exports all", {1}, {0, 1, 2}},
                          Case{"two selected export those", {0, 2}, {0, 2}}}) {
        auto w = searched();
        w->cmdSearch->click();
        for (int i : c.selected)
            w->lvwResults->topLevelItem(i)->setSelected(true);
        // The path is given without an extension, and the window is expected to add ".CSV". Blanks
        // in the case name become underscores.
        const QString path = mRoot.File(QString("Exports/%1").arg(c.name).replace(' ', '_'));
        QDir().mkpath(mRoot.File("Exports"));
        mRoot.Ui().QueueFiles({path});
        w->cmdSave->click();
        const QString written = path + ".CSV";
        ASSERT_EQ(mRoot.Ui().Messages().back(), "Your History Report has been saved into " + written) << c.name;
        cCSVFile csv;
        ASSERT_EQ(csv.OpenFile(written, ","), cCSVFile::csvNoError);
        // The reader takes the first line for the field names.
        EXPECT_EQ(csv.Fields(), (QStringList{"Time", "Application", "Action", "Login Name", "Notes", "Computer",
                                             "PC Login", "OK"}));
        QStringList record;
        for (int i : c.exported) {
            ASSERT_EQ(csv.ReadRecord(record), cCSVFile::csvNoError) << c.name;
            QStringList shown;
            for (int col = 0; col < 8; ++col)
                shown << w->lvwResults->topLevelItem(i)->text(col);
            // Each record must equal the row's text on screen, column by column, after the reader
            // has undone the quoting.
            EXPECT_EQ(record, shown) << c.name;
        }
        // No record may follow the expected ones, which is what shows that the unselected row was
        // left out.
        EXPECT_EQ(csv.ReadRecord(record), cCSVFile::csvEndOfFile) << c.name;
        csv.CloseFile();
        // Read raw this time, to see the quoting itself: a value with a comma and quotes is
        // enclosed in quotes, and each inner quote is doubled. Row 0, which holds it, is exported
        // in both cases.
        EXPECT_TRUE(bftest::ReadFile(written).contains("\"Break 0900, \"\"morning\"\"\""));
        // Inside the data root the folder is kept relative to it, so a copied root keeps working.
        EXPECT_EQ(Globals().gDirectory->CurrentUser()->ReadSetting(DirectoryHistoryFN::ExportPathSetting), "Exports");
        // No file is given this time; the click only serves to record the folder the chooser opens
        // in. That must be the full path again, rebuilt from the relative setting.
        mRoot.Ui().QueueFiles({});
        w->cmdSave->click();
        EXPECT_EQ(mRoot.Ui().LastFileRequest().folder, mRoot.File("Exports")) << c.name;
    }
    {
        // A folder outside the data root is kept as given.
        QTemporaryDir outside;
        auto w = searched();
        w->cmdSearch->click();
        mRoot.Ui().QueueFiles({outside.filePath("history")});
        w->cmdSave->click();
        EXPECT_EQ(Globals().gDirectory->CurrentUser()->ReadSetting(DirectoryHistoryFN::ExportPathSetting),
                  QDir::cleanPath(outside.path()));
    }
    // Cancelled: nothing written, nothing said.
    auto w = searched();
    w->cmdSearch->click();
    const auto before = mRoot.Ui().Records().size();
    w->cmdSave->click();
    EXPECT_EQ(mRoot.Ui().Records().size(), before + 1); // the chooser only
}

TEST_F(DirectoryHistoryTest, PrintingGoesToThePrinterChosenAndSaysWhere)
{
    auto w = searched();
    w->cmdSearch->click();
    w->cmdPrint->click(); // no printer queued: cancelled
    EXPECT_EQ(mRoot.Ui().Records().back().kind, "ChoosePrinter");
    EXPECT_EQ(mRoot.Ui().Records().back().title, "Print Directory History");
    mRoot.Ui().QueuePrinter(true);
    w->cmdPrint->click();
    const QString said = mRoot.Ui().Messages().back();
    ASSERT_TRUE(said.startsWith("Your Directory History has been printed on ")) << said.toStdString();
    // What follows the fixed words of the message is taken as the path of the printed file.
    const QString pdf = said.mid(QString("Your Directory History has been printed on ").size());
    EXPECT_TRUE(bftest::ReadFile(pdf).startsWith("%PDF"));
}

// Long notes are printed whole: at the type the page fits, over as many lines of their row as
// they need, never cut short with "...".
TEST_F(DirectoryHistoryTest, LongCellsPrintWhole)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: the print would go to it";
    const QString notes = "Scheduled the adverts of the whole week for the breakfast show and the drive time breaks, "
                          "with the spring campaign of Market Town Bakery moved to the mornings";
    // Inside the day and not a system event, so the default filters find it. STUDIO7 occurs in no
    // other row and so identifies this one in the printed text.
    insert({4, 7, "Schedule Adverts", notes, 1, "jsmith", "STUDIO7", false,
            QDateTime(kDay, QTime(10, 0))});
    auto w = searched();
    w->cmdSearch->click();
    // Drops earlier records, so that the first record below belongs to this print.
    mRoot.Ui().Clear();
    mRoot.Ui().QueuePrinter(true);
    w->cmdPrint->click();
    const QString prefix = "Your Directory History has been printed on ";
    ASSERT_FALSE(mRoot.Ui().Messages().isEmpty());
    const QString said = mRoot.Ui().Messages().back();
    ASSERT_TRUE(said.startsWith(prefix)) << said.toStdString();
    const QString pdf = said.mid(prefix.size());
    EXPECT_EQ(mRoot.Ui().Records().front().file, pdf) << "the dialog showed another file";
    QProcess read;
    // The "-" makes pdftotext write to standard output instead of a file.
    read.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(read.waitForFinished(10000));
    const QString text = QString::fromUtf8(read.readAllStandardOutput());
    EXPECT_FALSE(text.contains("...")) << text.toStdString();
    // The single ellipsis character is looked for as well as three dots.
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    // Words are looked for one by one, so the check does not depend on where the lines break, but
    // a word split over two lines would fail it.
    for (const QString& word : notes.split(' '))
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in\n" << text.toStdString();
    // simplified turns line breaks and runs of blanks into single blanks, so a phrase that wraps
    // inside its cell is still found.
    EXPECT_TRUE(text.simplified().contains("Market Town Bakery moved to the mornings")) << text.toStdString();
    EXPECT_TRUE(text.contains("STUDIO7")) << text.toStdString();
}

TEST(DirectoryHistoryLayout, SmallWindowsGrowWidthFirstThenHeight)
{
    using namespace frmDirectoryHistoryLayout;
    // Too small both ways, so it takes two passes. The first raises only the width and leaves the
    // height at 4000; its result is fed back in, and the second raises the height. Control
    // positions are checked only once resizeOnly is false.
    auto first = ComputeLayout(5000, 4000);
    EXPECT_TRUE(first.resizeOnly);
    EXPECT_EQ(first.width, MinWidth);
    EXPECT_EQ(first.height, 4000);
    auto second = ComputeLayout(first.width, first.height);
    EXPECT_TRUE(second.resizeOnly);
    EXPECT_EQ(second.height, MinHeight);
    auto l = ComputeLayout(12000, 9000);
    ASSERT_FALSE(l.resizeOnly);
    // Right edges stop 120 short of the window's width, here at 11880, and the information frame
    // ends 120 above the bottom, at 8880. The list fills the space down to 60 above that frame.
    EXPECT_EQ(l.cmdSearch.left + l.cmdSearch.width, 12000 - 120);
    EXPECT_EQ(l.cmdSave.left + l.cmdSave.width, 12000 - 120);
    EXPECT_EQ(l.cmdPrint.left, l.cmdSearch.left);
    EXPECT_EQ(l.txtNotes.left + l.txtNotes.width, l.cmdSearch.left - 120);
    EXPECT_EQ(l.fraInformation.top + l.fraInformation.height, 9000 - 120);
    EXPECT_EQ(l.lvwResults.top + l.lvwResults.height, l.fraInformation.top - 60);
    EXPECT_EQ(l.lvwResults.width, l.fraInformation.width);
}

} // namespace
