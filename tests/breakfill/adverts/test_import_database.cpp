/*
 * Exercises the import of an old adverts database, from the bare copy up to a press of the
 * window's import button. Most tests build an old database called "Clients v3" from a list of
 * settings and adverts, run the import into an open station database, then compare the stored
 * rows, the collision names, the messages shown and the HTML results. Answers to questions are
 * queued on a scripted user interface before the call that asks them. The two tests at the end
 * need no database and check the results page and the collision conversion alone.
 */
#include "breakfill/adverts/cImportDatabase.h"
#include "breakfill/adverts/frmImportDatabase.h"
#include "services/Globals.h"
#include "fixtures/AdvertTables.h"
#include "fixtures/OldAdvertsDb.h"
#include "fixtures/StationFixture.h"
#include "platform/stationdb/StationDatabaseNames.h"
#include "platform/ui/UiService.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using advtest::AdvertDbTest;
using advtest::Engine;
using advtest::OldAdvert;

namespace {

// Keeps one importer for the whole test, so the results gathered by Import can still be read by
// Table afterwards.
class ImportTest : public AdvertDbTest {
protected:
    bool MakeOld(const std::vector<std::pair<QString, QString>>& settings, const std::vector<OldAdvert>& adverts)
    {
        return advtest::MakeOldAdvertsDb(
            platform::StationDatabaseNames::FilePath(cImportDatabase::SourceFolder(), "Clients v3"), settings, adverts);
    }
    bool Import()
    {
        // Starting the results afresh means Table shows the rows of this run alone.
        mImport.BeginResults();
        return mImport.ImportV3AdvertsDatabase("Clients v3", Adverts());
    }
    // Cuts the page from the first row's opening to the end of the last row, so the tests can
    // compare rows without the surrounding page. The 5 is the length of the closing row tag. A
    // page without rows gives an empty string.
    QString Table() const
    {
        const QString page = mImport.ResultsPage();
        const int start = page.indexOf("<tr ");
        const int end = page.lastIndexOf("</tr>");
        return start < 0 ? QString() : page.mid(start, end + 5 - start);
    }

    cImportDatabase mImport;
};

// Must match the importer's markup to the character. The colour text brings its own leading space,
// so a coloured row has two spaces after "tr" and an uncoloured one has a single space.
QString Row(const QString& colour, const QString& area, const QString& detail)
{
    return "<tr " + colour + "><td width=\"40%\"><b>" + area + "</b></td><td><b>" + detail + "</b></td></tr>";
}
const QString kGreen = " bgcolor=\"#00FF00\"";

TEST_P(ImportTest, SoftGroupRenameAndCollisionConversion)
{
    ASSERT_TRUE(OpenAdverts());
    // The count after the copy holds the advert that was there before.
    cAdvert existing;
    ASSERT_TRUE(Adverts().SaveAdvert(&existing));
    // The copied adverts bring their own keys, the lowest being 5, so the advert already stored
    // must sit below that to avoid a clash.
    ASSERT_LT(existing.Reference(), 5);
    // The three adverts cover a text with marks, a text of blanks only and a null. Soft group 3
    // becomes group 11, because the soft groups follow the eight hard ones.
    ASSERT_TRUE(MakeOld({{"Advert.SoftCollision3", "Pubs"}},
                        {{5, "Old Five", QString(" x       x")}, {9, "Old Nine", QString("   ")}, {12, "Old Twelve", QVariant()}}));
    ASSERT_TRUE(Import());

    EXPECT_EQ(Adverts().CollisionName(11), "Pubs (v3 Soft Collision)");
    EXPECT_EQ(Adverts().CollisionName(3), "Entertainment") << "other groups stay";
    EXPECT_EQ(Adverts().CategoryName(1), "General");
    EXPECT_EQ(Scalar("SELECT [Description] FROM [AdvertCollisions] WHERE [ItemNumber]=11").toString(), "Pubs (v3 Soft Collision)");
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << "group 11 had no name and no adverts";

    // Keys are kept; the old hard 2 and soft 2 marks land at positions 2 and 10.
    const cAdvertPtr five = Adverts().GetAdvert(5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->ItemTitle(), "Old Five");
    EXPECT_EQ(five->Category(), 1);
    EXPECT_EQ(five->CollisionsText(), "0200000001" + QString(22, '0'));
    EXPECT_EQ(five->HDReference(1), "900");
    EXPECT_EQ(five->RequestedPlays(1, 1), "2");
    const cAdvertPtr nine = Adverts().GetAdvert(9);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->Category(), 1);
    EXPECT_EQ(Scalar("SELECT [Collisions] FROM [Adverts] WHERE [Reference]=9").toString(), "   ") << "a blank text stays as copied";
    ASSERT_TRUE(Adverts().GetAdvert(12));
    // One advert from before plus the three copied ones, 5, 9 and 12.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), 4);

    EXPECT_EQ(Table(), Row(kGreen, "Settings", "Imported Settings") + Row("", "Importing Adverts", "Found 3 adverts to import")
                           + Row(kGreen, "Importing Adverts", "Imported 4 adverts")
                           + Row(kGreen, "Finished", "Importing Adverts and Settings"));

    // The store's keys continue after the copied ones.
    cAdvert fresh;
    ASSERT_TRUE(Adverts().SaveAdvert(&fresh));
    EXPECT_GT(fresh.Reference(), 12);
}

// Group 1 is in use by a stored advert and has a new name coming in, yet the import must go
// through without any message. Hard group 1 stays at 1 and soft group 2 moves to 10.
TEST_P(ImportTest, NamedOrUsedGroupsAreRenamedWithoutAQuestion)
{
    ASSERT_TRUE(OpenAdverts());
    cAdvert member;
    member.SetCollisions(1, 2);
    ASSERT_TRUE(Adverts().SaveAdvert(&member));
    ASSERT_TRUE(MakeOld({{"Advert.HardCollision1", "Beer"}, {"Advert.SoftCollision2", "Pubs"}}, {{50, "Old", QString("x")}}));
    EXPECT_TRUE(Import());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("\n").toStdString();
    EXPECT_EQ(Adverts().CollisionName(1), "Beer (v3 Hard Collision)");
    EXPECT_EQ(Adverts().CollisionName(10), "Pubs (v3 Soft Collision)");
    ASSERT_TRUE(Adverts().GetAdvert(50));
    EXPECT_EQ(Adverts().GetAdvert(50)->Collisions(1), 2);

    // A second import of the same database renames to the same names, again unasked.
    Exec("DELETE FROM [Adverts] WHERE [Reference]=50");
    EXPECT_TRUE(Import());
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty()) << mRoot.Ui().Messages().join("\n").toStdString();
}

TEST_P(ImportTest, AClashingKeyLeavesEverythingAsItWas)
{
    ASSERT_TRUE(OpenAdverts());
    cAdvert existing;
    ASSERT_TRUE(Adverts().SaveAdvert(&existing));
    // The advert with a free key is listed ahead of the clashing one, so the count of 1 below also
    // shows that a row which could have been copied is not kept.
    ASSERT_TRUE(MakeOld({{"Advert.SoftCollision5", "Cafes"}},
                        {{existing.Reference() + 1, "New", QString("x")}, {existing.Reference(), "Clash", QString("x")}}));
    EXPECT_FALSE(Import());
    EXPECT_EQ(mRoot.Ui().Messages().last(), "The Adverts could not be imported");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Adverts]").toInt(), 1);
    EXPECT_EQ(Adverts().CollisionName(13), "") << "the names go back with the adverts";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [AdvertCollisions] WHERE [ItemNumber]=13").toInt(), 0);

    // The connection is usable afterwards: no transaction or key mode is left behind.
    cAdvert after;
    EXPECT_TRUE(Adverts().SaveAdvert(&after));
}

// An old database without adverts still counts as a successful import, but its results go straight
// from the settings row to the finished row with no advert rows between.
TEST_P(ImportTest, AnEmptyOldTableAndAMissingDatabase)
{
    ASSERT_TRUE(OpenAdverts());
    ASSERT_TRUE(MakeOld({}, {}));
    ASSERT_TRUE(Import());
    EXPECT_EQ(Table(), Row(kGreen, "Settings", "Imported Settings") + Row(kGreen, "Finished", "Importing Adverts and Settings"));

    // Clears the rows of the import above, so the empty table at the end shows that the three
    // refused names add no rows of their own.
    mImport.BeginResults();
    EXPECT_FALSE(mImport.ImportV3AdvertsDatabase("No Such Database", Adverts()));
    EXPECT_FALSE(mImport.ImportV3AdvertsDatabase("../Clients v3", Adverts())) << "only plain names";
    EXPECT_FALSE(mImport.ImportV3AdvertsDatabase("", Adverts()));
    EXPECT_EQ(Table(), "");
}

TEST_P(ImportTest, TheImportButtonsWork)
{
    ASSERT_TRUE(OpenAdverts());
    EXPECT_EQ(cImportDatabase::DefaultSourceDatabase(), "");
    ASSERT_TRUE(MakeOld({}, {{3, "Three", QString("x")}}));
    EXPECT_EQ(cImportDatabase::DefaultSourceDatabase(), "Clients v3") << "the only one there";
    EXPECT_EQ(cImportDatabase::SourceLabel("Clients v3"), " Clients v3");
    EXPECT_EQ(cImportDatabase::SourceLabel("Gone"), " (Missing: Gone)");

    // Starts as true so that the check below proves RunImport sets it to false itself when it
    // refuses a blank name.
    bool imported = true;
    auto& ui = mRoot.Ui();
    EXPECT_EQ(mImport.RunImport("  ", {}, Adverts(), imported), "");
    EXPECT_FALSE(imported);
    EXPECT_EQ(ui.Messages().last(), "You must select a Database to import from!");

    // Answering No gives an empty page path and copies nothing, so advert 3 must still be absent
    // before the Yes run.
    ui.QueueAnswer(platform::vbNo);
    EXPECT_EQ(mImport.RunImport("Clients v3", {}, Adverts(), imported), "");
    EXPECT_EQ(ui.Messages().last(), "Are you sure you want to import from the selected database?");
    EXPECT_FALSE(Adverts().GetAdvert(3));

    ui.QueueAnswer(platform::vbYes);
    const QString page = mImport.RunImport("Clients v3", {"(No Options)"}, Adverts(), imported);
    EXPECT_TRUE(imported);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(Adverts().GetAdvert(3));
    // RunImport returns the path of a results file that stays on disk, so the test reads it and
    // then removes it.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains("<li>(No Options)</li>"));
    EXPECT_TRUE(html.contains("Imported 1 adverts"));
    file.close();
    QFile::remove(page);
}

// The count reported after the copy covers the whole adverts table: one advert from before plus
// two copied gives "Imported 3 adverts", while the "Found" row counts just the 2 in the old
// database.
TEST_P(ImportTest, TheWindowsImportAsksOnceAndCountsEveryAdvertAfterTheCopy)
{
    ASSERT_TRUE(OpenAdverts());
    cAdvert existing;
    ASSERT_TRUE(Adverts().SaveAdvert(&existing));
    ASSERT_TRUE(MakeOld({{"Advert.HardCollision3", "Cars"}}, {{20, "Twenty", QString("  x")}, {21, "Twenty-one", QString()}}));
    QString page;
    // Stands in for the results viewer: it keeps the page text for the checks below and removes
    // the file, so no window opens.
    frmImportDatabase::SetResultsViewer([&](const QString& file, QWidget*) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            page = QString::fromUtf8(f.readAll());
        f.remove();
        return nullptr;
    });
    auto* w = new frmImportDatabase;
    w->show();
    EXPECT_EQ(w->SourceDatabase(), "Clients v3");
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    mRoot.Ui().QueueAnswer(platform::vbYes);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    // The viewer writes to this test's local page, so it must not stay installed after the test
    // ends.
    frmImportDatabase::SetResultsViewer(nullptr);
    // Comparing the whole list, not just its last entry, makes any additional question fail the
    // test.
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{"Are you sure you want to import from the selected database?"})
        << "renaming collision groups asks nothing more";
    EXPECT_TRUE(page.contains("Found 2 adverts to import")) << page.toStdString();
    EXPECT_TRUE(page.contains("Imported 3 adverts")) << page.toStdString();
    EXPECT_EQ(Adverts().CollisionName(3), "Cars (v3 Hard Collision)");
    // Carries out deletions that were put off with deleteLater, so that they do not linger into
    // the next test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the window showed whenever a message box came up.
class WatchingUi : public platform::ScriptedUiService {
public:
    // Takes a reference to the pointer because this object is installed before the window exists.
    // The pointer must be set before the first message box, which reads through it.
    explicit WatchingUi(frmImportDatabase*& window) : mWindow(window) {}
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        // The state is recorded before the base class answers, so it shows the window as it was
        // when the question came up.
        Seen << QStringLiteral("%1 | button %2 | progress %3")
                    .arg(text, mWindow->cmdImport->isEnabled() ? "enabled" : "disabled",
                         mWindow->prgProgress->isVisible() ? "shown" : "hidden");
        return ScriptedUiService::MsgBox(text, style, title);
    }
    QStringList Seen;

private:
    frmImportDatabase*& mWindow;
};

TEST_P(ImportTest, TheImportButtonAsksBeforeTheWindowTurnsBusyAndNeedsAnOpenDatabase)
{
    ASSERT_TRUE(OpenAdverts());
    ASSERT_TRUE(MakeOld({}, {{30, "Thirty", QString("x")}}));
    frmImportDatabase::SetResultsViewer([](const QString& file, QWidget*) {
        QFile::remove(file);
        return nullptr;
    });
    frmImportDatabase* w = nullptr;
    // Reads the local w on each message, so the window assigned below is seen without telling this
    // object again.
    auto ui = std::make_shared<WatchingUi>(w);
    platform::InstallUi(ui);
    w = new frmImportDatabase;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QString question = "Are you sure you want to import from the selected database?";

    ui->QueueAnswer(platform::vbNo);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    EXPECT_EQ(ui->Seen, QStringList{question + " | button enabled | progress hidden"})
        << "the question comes before the import shows its progress";
    EXPECT_TRUE(w->isVisible()) << "No leaves the window for another try";
    EXPECT_TRUE(w->cmdImport->isEnabled());
    EXPECT_FALSE(Adverts().GetAdvert(30));

    ui->Seen.clear();
    // With the station database closed, a press must give one explanation and no question, so no
    // answer is queued for it.
    Adverts().CloseAdvertDatabase();
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    EXPECT_EQ(ui->Seen, QStringList{"There is no station database open: open one to import the adverts into. | button "
                                    "enabled | progress hidden"})
        << "a press with the station database closed says why nothing is imported";
    EXPECT_TRUE(w->isVisible());

    ui->Seen.clear();
    // The folder is passed only when there is no server text, which lets the same line reopen the
    // database on either engine.
    ASSERT_TRUE(Adverts().OpenAdvertDatabase(ServerText().isEmpty() ? Folder() : QString(), ServerText(), "Station"));
    ui->QueueAnswer(platform::vbYes);
    QTest::mouseClick(w->cmdImport, Qt::LeftButton);
    EXPECT_EQ(ui->Seen, QStringList{question + " | button enabled | progress hidden"});
    EXPECT_TRUE(Adverts().GetAdvert(30));
    // The watching interface refers to a local variable of this test, so the fixture's own one has
    // to be put back before returning.
    platform::InstallUi(mRoot.UiPtr());
    frmImportDatabase::SetResultsViewer(nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test above runs once per engine, so its expectations must hold for both SQLite and
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, ImportTest, ::testing::Values(Engine::Sqlite, Engine::PostgreSql), advtest::EngineName);

// Without rows the page has no table at all. Once rows are added they share a single table in the
// order they were added, and the third argument picks the colour: 1 gives yellow, 3 gives red and
// 7 gives none.
TEST(ImportResults, PageLayout)
{
    cImportDatabase import;
    import.BeginResults();
    const QString empty = import.ResultsPage();
    EXPECT_TRUE(empty.startsWith("<html>\n<head>\n<meta http-equiv=\"Content-Language\" content=\"en-gb\">\n"));
    EXPECT_FALSE(empty.contains("<table"));
    EXPECT_TRUE(empty.endsWith("<p><b>Import Results:</b></p>\n\n\n</body>\n</html>\n"));

    import.AddOptions({"Keep references"});
    import.AddResultRow("A", "B", 1);
    import.AddResultRow("C", "D", 3);
    import.AddResultRow("E", "F", 7);
    const QString page = import.ResultsPage();
    EXPECT_EQ(page.count("<table"), 1);
    EXPECT_TRUE(page.contains("<p><b>Options:</b></p>\n<ul>\n<li>Keep references</li>\n</ul>\n"));
    EXPECT_TRUE(page.contains(
        "<table border=\"2\" width=\"90%\" id=\"ResultsTable\" style=\"border-collapse: collapse\" bordercolor=\"#000000\">\n\n"
        + Row(" bgcolor=\"#FFFF00\"", "A", "B") + Row(" bgcolor=\"#FF0000\"", "C", "D") + Row("", "E", "F")
        + "\n</table>\n</body>\n</html>\n"));

    const QString path = import.WriteResultsFile();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(".HTM", Qt::CaseInsensitive));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must hold the same text as ResultsPage, read back as UTF-8.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), page);
    file.close();
    QFile::remove(path);
}

// The first eight characters are hard marks and turn into 2, the next eight are soft marks and
// turn into 1, and the result is padded with 0 to 32. With x at places 2 and 10 the text begins
// "0200000001". Characters beyond the sixteenth are ignored, so 20 marks convert just like 16.
TEST(ImportResults, CollisionConversion)
{
    struct Case { QString old, converted; };
    const Case cases[] = {
        {"x", "2" + QString(31, '0')},
        {" x       x", "0200000001" + QString(22, '0')},
        {QString(16, 'x'), QString(8, '2') + QString(8, '1') + QString(16, '0')},
        {QString(20, 'x'), QString(8, '2') + QString(8, '1') + QString(16, '0')},
        {"", QString(32, '0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cImportDatabase::ConvertCollisions(c.old), c.converted) << c.old.toStdString();
}

} // namespace
