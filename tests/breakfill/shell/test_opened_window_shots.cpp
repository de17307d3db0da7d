// Pictures of windows as a user meets them: opened through the main window at the size they
// open with, each alone and with the main window around it. Under ctest they go to a temporary
// folder; tests/screenshot-opened-windows.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/shell/DirectoryLists.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "services/Globals.h"
#include "platform/directory/IDirectory.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

void save(QWidget& w, const QString& file)
{
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
    std::printf("saved %s\n", qPrintable(file));
}

void doubleClick(QAbstractItemView* view, const QRect& at)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at.center());
}

// Opens the tree node with the text as a user does: selects it and presses "Open >".
void openNode(frmMain& main, QTreeWidget* tree, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) {
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            uPanel* open = tree == main.treeAdverts ? main.cmdOpenAdverts : main.cmdOpenAudio;
            QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
            return;
        }
    ADD_FAILURE() << "no node " << text.toStdString();
}

QWidget* newestChild(frmMain& main)
{
    const QList<QMdiSubWindow*> subs = main.MDIClient->subWindowList(QMdiArea::CreationOrder);
    return subs.isEmpty() ? nullptr : subs.last()->widget();
}

} // namespace

TEST(OpenedWindowShots, TheContactWindowAReportAndACopyrightReturnAsTheyOpen)
{
    QTemporaryDir fallback;
    const QString folder = bftest::ShotFolder(fallback);
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    frmMain& main = *program.main;
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), QDate(2027, 1, 4), 7).ok);
    ASSERT_TRUE(program.AddClient());

    main.tbsMain->SetSelectedTab(2);
    main.tbsMain_Click(0);
    main.DirectoryContactsList->Load();
    for (int i = 0; i < main.DirectoryContactsList->topLevelItemCount(); ++i)
        if (main.DirectoryContactsList->topLevelItem(i)->text(0) == "Jane Gilroy")
            doubleClick(main.DirectoryContactsList,
                        main.DirectoryContactsList->visualItemRect(main.DirectoryContactsList->topLevelItem(i)));
    // Each window, as it opened, alone and in the main window, then closed for the next.
    const auto shoot = [&](const char* name) {
        QWidget* w = newestChild(main);
        ASSERT_TRUE(w && w->objectName() == QLatin1String(name)) << name;
        save(*w, folder + "/opened-" + name + ".png");
        save(main, folder + "/opened-" + name + "-in-main.png");
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    };
    shoot("frmContact");
    struct Node {
        qint16 tab;
        QTreeWidget* tree;
        const char* text;
        const char* window;
    };
    for (const Node& n : {Node{1, main.treeAdverts, "Show 'On-Air' Adverts", "frmAdvertsReport"},
                          Node{3, main.treeAudio, "UK PPL Return", "frmCopyrightReport"}}) {
        main.tbsMain->SetSelectedTab(n.tab);
        main.tbsMain_Click(0);
        openNode(main, n.tree, n.text);
        shoot(n.window);
    }
    // The schedule window from its picture button on the adverts page, then its Remove page.
    main.tbsMain->SetSelectedTab(1);
    main.tbsMain_Click(0);
    QTest::mouseClick(main.cmdScheduleAdverts, Qt::LeftButton, {}, main.cmdScheduleAdverts->rect().center());
    QWidget* schedule = newestChild(main);
    ASSERT_TRUE(schedule && schedule->objectName() == QLatin1String("frmSchedule"));
    save(*schedule, folder + "/opened-frmSchedule.png");
    save(main, folder + "/opened-frmSchedule-in-main.png");
    auto* remove = schedule->findChild<QWidget*>("fraRemovePlayout");
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    save(*schedule, folder + "/opened-frmSchedule-remove.png");
}
