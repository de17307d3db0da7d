// Pictures of windows as a user meets them: opened through the main window at the size they
// open with, each alone and with the main window around it. Under ctest they go to a temporary
// folder; tests/screenshot-opened-windows.sh sets BREAKFILL_SHOT_DIR to keep them.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/directory/frmContact.h"
#include "breakfill/playlog_reports/copyright/frmCopyrightReport.h"
#include "breakfill/reports/frmAdvertsReport.h"
#include "breakfill/shell/DirectoryLists.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "services/Globals.h"
#include "platform/directory/IDirectory.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/tools/SampleWeek.h"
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

QString shotFolder(QTemporaryDir& fallback)
{
    const QString wanted = qEnvironmentVariable("BREAKFILL_SHOT_DIR");
    if (wanted.isEmpty())
        return fallback.path();
    QDir().mkpath(wanted);
    return wanted;
}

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
    const QString folder = shotFolder(fallback);
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1);
    frmMain& main = *program.main;
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, QDate(2027, 1, 4), 7).ok);
    auto contact = Globals().gDirectory->NewEntry();
    contact->SetFullName("Jane Gilroy");
    contact->SetCompany("Market Town Bakery");
    contact->SetAddress("12 Mill Lane\nMarket Town\nMT1 2AB");
    contact->SetPhone(1, "01234 567890");
    contact->SetPhone(2, "07700 900123");
    contact->SetFax("01234 567891");
    ASSERT_TRUE(Globals().gDirectory->SaveEntry(0, *contact));

    main.tbsMain->SetSelectedTab(2);
    main.tbsMain_Click(0);
    main.DirectoryContactsList->Load();
    for (int i = 0; i < main.DirectoryContactsList->topLevelItemCount(); ++i)
        if (main.DirectoryContactsList->topLevelItem(i)->text(0) == "Jane Gilroy")
            doubleClick(main.DirectoryContactsList,
                        main.DirectoryContactsList->visualItemRect(main.DirectoryContactsList->topLevelItem(i)));
    auto* card = qobject_cast<frmContact*>(newestChild(main));
    ASSERT_TRUE(card);
    save(*card, folder + "/opened-frmContact.png");
    save(main, folder + "/opened-frmContact-in-main.png");
    qobject_cast<QMdiSubWindow*>(card->parentWidget())->close();

    main.tbsMain->SetSelectedTab(1);
    main.tbsMain_Click(0);
    openNode(main, main.treeAdverts, "Show 'On-Air' Adverts");
    auto* report = qobject_cast<frmAdvertsReport*>(newestChild(main));
    ASSERT_TRUE(report);
    save(*report, folder + "/opened-frmAdvertsReport.png");
    save(main, folder + "/opened-frmAdvertsReport-in-main.png");
    qobject_cast<QMdiSubWindow*>(report->parentWidget())->close();

    main.tbsMain->SetSelectedTab(3);
    main.tbsMain_Click(0);
    openNode(main, main.treeAudio, "UK PPL Return");
    auto* copyright = qobject_cast<frmCopyrightReport*>(newestChild(main));
    ASSERT_TRUE(copyright);
    save(*copyright, folder + "/opened-frmCopyrightReport.png");
    save(main, folder + "/opened-frmCopyrightReport-in-main.png");
}
