// Windows of the started program at the size they open and maximised: lists show their
// contents whole (and a column the user sized keeps its width), the break finder's hours stay
// clear of its scroll bar, the contact window's Adverts page follows the window, and the cart
// editor fits the main window as it opens.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/audio_import/frmImportAudio.h"
#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/directory/frmContact.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/reports/frmReportFrame.h"
#include "breakfill/scheduling/frmBreakFinder.h"
#include "breakfill/shell/DirectoryLists.h"
#include "controls/profiles/uWizard.h"
#include "controls/render/uHoverButton.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "controls/render/Twips.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectory.h"
#include "platform/dirctl/uContact.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "services/Globals.h"
#include "tests/support/Answering.h"
#include "tests/support/ToneCart.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// Four independent cases that open windows of the running program and measure their widgets in
// pixels. Each builds its own StartedProgram and asserts on its status before dereferencing
// program.main, then puts the records it needs into the stores reached through Globals(). Next it
// opens the window, lets the event loop run so that layouts settle, and compares widths and
// rectangles. Data must be stored before the window or list that shows it is loaded, and sizes are
// read only after processEvents. The small helpers below find a column by its caption, list its
// cut texts and drag its edge.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// The cells of the column whose text the list shows cut (wider than the column's room).
QStringList cutCells(const QTreeWidget* list, int column)
{
    // Only top-level rows are looked at, and a list without rows gives an empty result, the same
    // as one where all fits. Callers therefore assert on the row count first.
    QStringList cut;
    const int room = list->header()->sectionSize(column);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = list->topLevelItem(r);
        // The 8 pixels allow for the space around the text in a cell: a text 95 pixels wide needs
        // 103, so a column of 100 counts as cutting it although the bare text would fit.
        const int needed = QFontMetrics(item->font(column)).horizontalAdvance(item->text(column)) + 8;
        if (!item->text(column).isEmpty() && needed > room)
            cut << item->text(column);
    }
    return cut;
}

int columnNamed(const QTreeWidget* list, const QString& caption)
{
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == caption)
            return c;
    // -1 is no valid column, so a caller that goes on to index with the result has to check it
    // first.
    return -1;
}

// Drags the right edge of the column's heading by dx pixels, as a user does.
void dragColumnEdge(QTreeWidget* list, int column, int dx)
{
    QHeaderView* header = list->header();
    // The last pixel inside the section: one that starts at 100 and is 80 wide gives 179. That
    // lies within the header's resize grip, so the press starts a resize and not a click on the
    // heading.
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the left button as held down; a header view
    // takes a move without any button as the end of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), header->viewport()->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
}

} // namespace

TEST(WindowSizes, ListsShowTheirContentsWholeAndAColumnTheUserSizedKeepsItsWidth)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // A client with a long company name, and an advert of hers over a long run of dates.
    auto contact = Globals().gDirectory->NewEntry();
    contact->SetFullName("Jane Gilroy");
    contact->SetCompany("Market Town Bakery, Tea Rooms and Outside Catering");
    // The reference of the saved entry is not taken from this call. The loop below looks it up by
    // name, and client stays 0 if the name is not found, which the assertion after it catches.
    ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *contact));
    qint32 client = 0;
    for (const auto& e : Globals().gDirectory->AllEntries())
        if (e->FullName() == "Jane Gilroy")
            client = e->Reference();
    ASSERT_GT(client, 0);
    QSqlQuery q(Globals().gAdvertDatabase->Connection());
    ASSERT_TRUE(q.prepare("INSERT INTO \"Adverts\" (\"Reference\",\"ItemTitle\",\"ContactReference\",\"HDReference1\","
                          "\"StartDate\",\"EndDate\") VALUES (?,?,?,?,?,?)"));
    // The values are bound by position, so their order must follow the column list of the INSERT.
    q.addBindValue(7);
    q.addBindValue("Spring Sale");
    q.addBindValue(client);
    q.addBindValue("1234");
    q.addBindValue(cTimeFunctions::ToStoredDate(cTimeFunctions::DayFromDate(QDate(2027, 1, 4))));
    // The fraction puts the end late on 31 December while its whole day number stays the same, so
    // the run covers that last day.
    q.addBindValue(cTimeFunctions::ToStoredDate(cTimeFunctions::DayFromDate(QDate(2027, 12, 31)) + 0.999));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    // The adverts report.
    bftest::OpenAdvertsNode(main, "Show All Adverts");
    auto* report = bftest::OpenWindowOf<frmAdvertsReport>(main);
    ASSERT_NE(report, nullptr);
    QTreeWidget* list = report->lvwAdverts;
    // With no row the checks for cut cells would pass without having looked at anything.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    for (const char* caption : {"Client", "Dates", "Item Title", "Cart"}) {
        const int c = columnNamed(list, caption);
        ASSERT_GE(c, 0) << caption;
        EXPECT_EQ(cutCells(list, c), QStringList()) << "adverts report: " << caption;
    }
    // A column the user narrows stays narrowed when the report runs again.
    const int clientColumn = columnNamed(list, "Client");
    dragColumnEdge(list, clientColumn, -60);
    // Read back after the drag instead of worked out as the old width less 60, because a header
    // does not go below its minimum section size.
    const int narrowed = list->columnWidth(clientColumn);
    bftest::PressCommand(report->toolButtons, "refresh");
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(clientColumn), narrowed) << "the user's width is kept";

    // The import wizard's summary, for a file in a long folder.
    const QString folder = program.root.File("imports/Station Idents and Jingles for the Breakfast Show 2027");
    QDir().mkpath(folder);
    {
        platform::PcmWave wave;
        wave.SampleRate = 8000;
        wave.Channels = 1;
        // 16000 zero bytes: at 8000 samples a second, one channel and two bytes a sample, that is
        // one second of silence.
        wave.Samples = QByteArray(8000 * 2, '\0');
        ASSERT_TRUE(wave.Write(folder + "/Breakfast Show Opening Jingle.wav"));
    }
    // Declared outside the block because the answer fills it while the wizard is open, and it is
    // checked once the wizard has gone.
    QStringList summaryCut;
    {
        // The answer has to be in place before the node below opens the wizard.
        bftest::Answering<frmImportAudio> answer([&](frmImportAudio& w) {
            w.show();
            // Queued before the button is pressed, so that the file is waiting when the press asks
            // for one.
            program.root.Ui().QueueFiles({folder + "/Breakfast Show Opening Jingle.wav"});
            bftest::Press(w.cmdFilesAddFiles);
            w.txtInitialHDRef->setText("500");
            for (int i = 0; i < 4; ++i) // on to the summary
                bftest::Press(w.ctlWizard->cmdNext());
            QApplication::processEvents();
            ASSERT_GT(w.lvwSummary->topLevelItemCount(), 0);
            summaryCut = cutCells(w.lvwSummary, columnNamed(w.lvwSummary, "Source"));
            w.reject();
        });
        bftest::OpenAudioNode(main, "IMPORTFILES");
        // Shows that the answer ran, since an untouched summaryCut is empty and would look like a
        // pass.
        ASSERT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(summaryCut, QStringList()) << "import summary: Source";
}

// The 21 days filled from Monday 4 January 2027 run to Sunday 24 January, which makes exactly
// three whole weeks.
TEST(WindowSizes, TheBreakFindersLastHourStaysClearOfItsScrollBarOverThreeWeeks)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // Three weeks of scheduled log with their breaks.
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), QDate(2027, 1, 4), 21).ok);
    bftest::OpenAdvertsNode(main, "Display number of Breaks in Log");
    auto* finder = bftest::OpenWindowOf<frmBreakFinder>(main);
    ASSERT_NE(finder, nullptr);
    QTableWidget* grid = finder->grdLog;
    QApplication::processEvents();
    // Three week blocks need more room than the window has: the scroll bar shows.
    if (QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(finder->parentWidget()))
        frame->resize(frame->width(), 400);
    else
        finder->resize(finder->width(), 400);
    QApplication::processEvents();
    // The last check only means something while the bar takes room from the grid, so the case
    // stops here if it is not showing.
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible())
        << grid->rowCount() << " rows, grid " << grid->height() << " high, window " << finder->height();
    // Hour h stands in column h + 1, so hour 23 is column 24. Position and width are in viewport
    // coordinates, and the viewport excludes the scroll bar: a column at 672 that is 28 wide ends
    // at 700 and just fits a viewport of 700.
    const int lastRight = grid->columnViewportPosition(24) + grid->columnWidth(24);
    EXPECT_LE(lastRight, grid->viewport()->width()) << "hour 23 lies under the scroll bar";
}

TEST(WindowSizes, TheContactWindowsAdvertsPageFollowsTheWindowMaximised)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(program.AddClient());
    main.DirectoryContactsList->Load();
    // value(0) gives a null pointer when nothing matches, where indexing an empty list would be an
    // error; the assertion below relies on that.
    QTreeWidgetItem* row = main.DirectoryContactsList->findItems("Jane Gilroy", Qt::MatchContains).value(0);
    ASSERT_NE(row, nullptr);
    emit main.DirectoryContactsList->itemDoubleClicked(row, 0);
    auto* w = bftest::OpenWindowOf<frmContact>(main);
    ASSERT_NE(w, nullptr);
    QTabWidget* pages = w->ctlContact->findChild<QTabWidget*>("tabPages");
    ASSERT_NE(pages, nullptr);
    // The page is made current before anything is measured, because a tab widget shows only its
    // current page and a hidden one may not be laid out yet.
    pages->setCurrentIndex(4);
    QApplication::processEvents();
    // Inside the main window the document sits in a frame that is its parent widget, and it is the
    // frame that has to be maximised. Without a parent the window itself is used.
    QWidget* frame = w->parentWidget() ? w->parentWidget() : static_cast<QWidget*>(w);
    const int before = w->lvwContactAdverts->width();
    frame->showMaximized();
    QApplication::processEvents();
    QWidget* page = pages->widget(4);
    // Mapped into the window's coordinates, since the page's own geometry is relative to a
    // container inside the tab widget.
    const QRect pageArea(page->mapTo(w, QPoint(0, 0)), page->size());
    const QRect shown(w->fraContactAdverts->geometry());
    EXPECT_GT(w->lvwContactAdverts->width(), before);
    // The frame should end 8 pixels short of the page's right edge, give or take 4: with the page
    // ending at 1000, anything from 988 to 996 passes.
    EXPECT_LE(std::abs(shown.right() - (pageArea.right() - 8)), 4) << "the page keeps its old size";
    // Item Title takes the spare room, Dates keeps its width.
    QTreeWidget* list = w->lvwContactAdverts;
    const int title = columnNamed(list, "Item Title"), dates = columnNamed(list, "Dates");
    int others = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        if (c != title && !list->isColumnHidden(c))
            others += list->columnWidth(c);
    // At most 40 pixels may be left unused: in a list 900 wide whose other visible columns take
    // 500, the title must be wider than 360.
    EXPECT_GT(list->columnWidth(title), list->width() - others - 40);
    EXPECT_LE(list->header()->sectionSize(dates), list->columnWidth(dates));
    EXPECT_LT(list->columnWidth(dates), 200);
}

TEST(WindowSizes, TheCartEditorFitsTheMainWindowAsItOpens)
{
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(bftest::SaveToneCart(*Globals().gPlayoutSystem->PlayoutSystemAudio(), "100", "Jingle", 1.0));
    frmFluvoEdit* editor = AudioEditor_FN::EditHDItem(nullptr, "100");
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    QWidget* frame = editor->parentWidget() ? editor->parentWidget() : static_cast<QWidget*>(editor);
    // A sub-window's geometry is relative to the viewport that holds it, so the two rectangles can
    // be compared without mapping.
    const QRect area = main.MDIClient->viewport()->rect();
    EXPECT_TRUE(area.contains(frame->geometry())) << "the editor's frame lies outside the main window's client area";
    // Its controls are whole: nothing of its transport row lies outside the editor.
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        // Only direct children count, because geometry() is relative to the parent and a nested
        // widget's numbers would refer to its own container. Widgets hidden within the editor are
        // passed over.
        if (!child->isVisibleTo(editor) || child->parentWidget() != editor)
            continue;
        EXPECT_LE(child->geometry().right(), editor->width()) << child->objectName().toStdString();
    }
    EXPECT_GE(editor->width(), editor->minimumSizeHint().width());
    // The 30 twips allow for rounding. At 15 twips a pixel (96 dpi) 11475 is 765 pixels, so the
    // editor may be no narrower than 763.
    EXPECT_GE(Twips::FromPixelsX(editor->width()), 11475 - 30) << "the editor is narrower than it was built";
}
