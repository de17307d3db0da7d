// Every report node of both trees walked as a user walks them in the started program: the
// custom entry, the first saved set and the creating entry opened with "Open >", and the
// right-click menu of each; each window and dialog seen at the size it opens with. Under ctest
// the pictures go to a temporary folder; BREAKFILL_SHOT_DIR keeps them.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/reports/Report_FN.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "controls/render/uHoverButton.h"
#include "platform/ui/UiService.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/ShotFolder.h"
#include "tests/support/WideScreen.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

// Walks the report nodes of the adverts and audio trees with real mouse clicks, saving a picture
// of each menu, dialog and window on the way. Walk finds and clicks the nodes, the table of kinds
// says which tree and key prefix belong to each report type, and the fixture holds the program
// they share. Dialogs and menus open in the middle of a click, so whatever answers them, a
// presenter or a timer, is set up before it. Tree items are looked up by key again for each step
// and not kept, as the trees may be rebuilt.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

struct Walk {
    QString folder;
    frmMain& main;

    // Pending events are handled before the picture is taken so that the widget is fully laid out
    // and painted. An empty picture fails the test; the name becomes part of the file's name.
    void save(QWidget& w, const QString& name) const
    {
        QApplication::processEvents();
        const QImage image = w.grab().toImage();
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        image.save(folder + "/walk-" + name + ".png", "PNG");
    }
    // Nodes are known by the key stored in their first column's user data, not by their text,
    // which a user can rename. Gives null when no node has the key.
    QTreeWidgetItem* byKey(QTreeWidget* tree, const QString& key) const
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    void select(QTreeWidget* tree, QTreeWidgetItem* item) const
    {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    void open(QTreeWidget* tree, QTreeWidgetItem* item) const
    {
        select(tree, item);
        // Each tree has its own open button, and the one beside the other tree would act on the
        // wrong selection.
        uPanel* button = tree == main.treeAdverts ? main.cmdOpenAdverts : main.cmdOpenAudio;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }
    // The entries of the popup a right-click on the node shows, closed unchosen; none when
    // no popup opened.
    QStringList popup(QTreeWidget* tree, QTreeWidgetItem* item, const QString& shot, const char* choose = nullptr) const
    {
        tree->scrollToItem(item);
        QStringList entries;
        // The timer is started before the right-click because an open menu may keep the click from
        // returning. After 50 ms it looks for an active popup, notes the visible entries and
        // either clicks the chosen one or closes the menu. With no popup it leaves the list empty.
        QTimer::singleShot(50, &main, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->isVisible())
                    entries << a->text();
            save(*menu, shot);
            for (QAction* a : menu->actions())
                if (choose && a->objectName() == QLatin1String(choose)) {
                    // Chosen as a user chooses it: the entry's place in the open menu.
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    return;
                }
            menu->close();
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(item).center());
        // The 100 ms outlast the timer's 50, so it has fired before the function returns, even
        // where no menu opened. The timer's function refers to locals of this call, so shortening
        // this wait below the timer's would leave it using dead variables.
        QTest::qWait(100);
        return entries;
    }
    QList<QWidget*> children() const { return main.ChildWindows(); }
};

// The report branches: the tab of their tree, the key prefix and the report type.
struct Kind {
    qint16 tab;
    bool audioTree;
    // The whole key of the custom entry. A number after it gives a saved set and "new" the
    // creating entry, as in ADVERTREPORT, ADVERTREPORT1 and ADVERTREPORTnew.
    const char* prefix;
    qint32 type;
};
const Kind kKinds[] = {{1, false, "ADVERTREPORT", Report_FN::rtAdvertReport},
                       {3, true, "AUDIOREPORT", Report_FN::rtAudioReport},
                       {3, true, "PLAYLOGREPORT", Report_FN::rtPlayLogReport},
                       {3, true, "COPYRIGHT", Report_FN::rtCopyrightReport},
                       {3, true, "SCHEDULEDLOG", Report_FN::rtScheduledLogReport}};

// The tree of the kind, on its page shown as a user shows it.
QTreeWidget* showTree(frmMain& main, const Kind& k)
{
    main.tbsMain->SetSelectedTab(k.tab);
    main.tbsMain_Click(0);
    return k.audioTree ? main.treeAudio : main.treeAdverts;
}

// The started program, walked; whatever presenter a test installs goes with it.
class ReportTreeWalk : public ::testing::Test {
protected:
    // The presenter is shared by the whole process and refers to the test's locals. The
    // destructor's body runs before the members are destroyed, so it is gone by the time the
    // program closes its windows.
    ~ReportTreeWalk() override { DialogPresenter::Install({}); }
    QTemporaryDir fallback;
    bftest::StartedProgram program;
    // Must be declared after the two members above, since members are made in that order and this
    // one uses both.
    Walk walk{bftest::ShotFolder(fallback), *program.main};
};

} // namespace

// Three kinds of key behave differently. The custom entry shows one dialog and still opens its
// window after the cancel, a saved set opens its window with no dialog, and the creating entry
// shows its dialog and, once cancelled, opens nothing.
TEST_F(ReportTreeWalk, EveryReportNodeOpensItsWindowWholeAndOnlySavedSetsHaveAPopup)
{
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    // Every dialog a node asks with is looked at as it opens and then cancelled.
    QStringList dialogs;
    DialogPresenter::Install([&](QWidget& window, bool) {
        window.show();
        QApplication::processEvents();
        dialogs << window.objectName();
        walk.save(window, window.objectName());
        EXPECT_EQ(bftest::GeometryFaults(window), QStringList()) << window.objectName().toStdString();
        // Leaves the dialog by the mildest way it offers: its cancel button, else reject, else a
        // plain close. A dialog left open could block the click that opened it.
        if (auto* cancel = window.findChild<QPushButton*>("cmdCancel"))
            cancel->click();
        else if (auto* d = qobject_cast<QDialog*>(&window))
            d->reject();
        else
            window.close();
    });
    for (const Kind& b : kKinds) {
        QTreeWidget* tree = showTree(main, b);
        const QString prefix = QString::fromLatin1(b.prefix);
        for (const QString& key : {prefix, prefix + "1", prefix + "new"}) {
            QTreeWidgetItem* item = walk.byKey(tree, key);
            ASSERT_NE(item, nullptr) << key.toStdString();
            const QString text = item->text(0);
            // Only the numbered key ends in a digit, so the last character tells a saved set from
            // the other two.
            const bool saved = key.back().isDigit();
            EXPECT_EQ(walk.popup(tree, walk.byKey(tree, key), key + "-popup"),
                      saved ? QStringList({"&Rename Report", "&Delete Report"}) : QStringList())
                << key.toStdString();
            // Cleared after the popup and before the opening, so the counts below concern the
            // opening alone.
            dialogs.clear();
            walk.open(tree, walk.byKey(tree, key));
            const QList<QWidget*> opened = walk.children();
            if (key.endsWith("new")) {
                EXPECT_EQ(dialogs.size(), 1) << key.toStdString() << " asks for its options";
                EXPECT_TRUE(opened.isEmpty()) << key.toStdString() << " opens no window";
            } else {
                ASSERT_EQ(opened.size(), 1) << key.toStdString();
                QWidget* w = opened.first();
                EXPECT_EQ(dialogs.size(), saved ? 0 : 1) << key.toStdString();
                // A saved set's window carries the set's name in its title, and the custom entry's
                // must not show the node's text.
                EXPECT_EQ(w->windowTitle().contains(text), saved) << w->windowTitle().toStdString();
                // The parent, where there is one, is the frame around the window with its title
                // bar, and it is the frame that must fit into the client area.
                QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
                walk.save(*frame, key);
                EXPECT_EQ(bftest::GeometryFaults(*w), QStringList()) << key.toStdString();
                // The window opens whole inside the main window's client area.
                const QRect area = main.MDIClient->viewport()->rect();
                EXPECT_TRUE(area.contains(frame->geometry())) << key.toStdString();
            }
            // Closed before the next key, as the check for exactly one open window would otherwise
            // count this one too.
            ASSERT_TRUE(main.CloseDBWindows());
            QApplication::processEvents();
        }
    }
}

// Renames the first saved set of each kind to a name of its own, finds it again under that name
// and deletes it. The stored list is read after each step, so the test sees what was saved and not
// only what the tree shows.
TEST_F(ReportTreeWalk, EachKindsFirstSavedSetIsRenamedAndDeletedThroughItsPopup)
{
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    QString typed;
    int boxes = 0;
    DialogPresenter::Install([&](QWidget& window, bool) {
        auto* box = dynamic_cast<frmGoodInputBox*>(&window);
        ASSERT_NE(box, nullptr) << window.objectName().toStdString();
        window.show();
        ++boxes;
        // The box may open with the old name in it; selecting everything makes the typed name
        // replace it and not extend it.
        box->Text1->selectAll();
        QTest::keyClicks(box->Text1, typed);
        QTest::mouseClick(box->cmdOK, Qt::LeftButton, {}, box->cmdOK->rect().center());
    });
    const auto names = [](qint32 type) {
        QStringList out;
        const Report_FN::ReportSettingsList list = Report_FN::LoadReportSettingsList(type);
        // Counting starts at 1, which leaves the first entry of the loaded list out of the names.
        for (int i = 1; i < list.size(); ++i)
            out << list[i].Name;
        return out;
    };
    for (const Kind& k : kKinds) {
        QTreeWidget* tree = showTree(main, k);
        const QString prefix = QString::fromLatin1(k.prefix);
        const QStringList before = names(k.type);
        ASSERT_FALSE(before.isEmpty()) << k.prefix;
        const QString first = walk.byKey(tree, prefix + "1")->text(0);
        typed = prefix + " walked";
        boxes = 0;
        walk.popup(tree, walk.byKey(tree, prefix + "1"), prefix + "-rename", "mnuReportRename");
        EXPECT_EQ(boxes, 1) << k.prefix;
        QStringList renamed = before;
        // The name is escaped and tied to both ends, so only a whole match is replaced: renaming
        // "Week 1" leaves "Week 10" alone.
        renamed.replaceInStrings(QRegularExpression("^" + QRegularExpression::escape(first) + "$"), typed);
        const QStringList stored = names(k.type);
        // Compared as sets because a rename may change the order in which the sets are stored.
        EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()), QSet<QString>(renamed.begin(), renamed.end()))
            << k.prefix;
        QTreeWidgetItem* node = nullptr;
        // The node is searched for by its new text, since its number, and so its key, may have
        // changed with the rename.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == typed)
                node = *it;
        ASSERT_NE(node, nullptr) << k.prefix;
        // Queued before the menu is opened, because the question about deleting comes while the
        // entry is being clicked.
        program.root.Ui().QueueAnswer(platform::vbYes);
        walk.popup(tree, node, prefix + "-delete", "mnuReportDelete");
        const QStringList left = names(k.type);
        EXPECT_FALSE(left.contains(typed)) << k.prefix;
        // Deleting the only set does not leave the list empty, so the count stays at one; with
        // three sets, two would be left.
        if (before.size() == 1) {
            EXPECT_EQ(left, QStringList{first}) << k.prefix << ": the last set gone, the built-in one is back";
        } else {
            EXPECT_EQ(left.size(), before.size() - 1) << k.prefix;
        }
        // The trees are built again: the sets left are numbered from 1 without a gap.
        for (int n = 1; n <= left.size(); ++n)
            EXPECT_NE(walk.byKey(tree, prefix + QString::number(n)), nullptr) << k.prefix << " " << n;
        // One number past the end must not exist, which shows that no node of the deleted set was
        // left behind.
        EXPECT_EQ(walk.byKey(tree, prefix + QString::number(left.size() + 1)), nullptr) << k.prefix;
    }
}
