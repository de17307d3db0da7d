// Every window the program shows, reached the way a user reaches it (the main window's menus
// and trees, and the windows and dialogs those open), looked at the size it opens with and at
// its smallest: no two input controls overlap, no control is cut off by its window or frame,
// no caption, button text or column heading is wider than its control.
#include "tests/breakfill/shell/fixtures/StartedProgram.h"

#include "breakfill/adverts/cAdvert.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/players/AudioManipulation_FN.h"
#include "breakfill/shell/DirectoryLists.h"
#include "breakfill/shell/MainMenusFN.h"
#include "controls/render/uTabStrip.h"
#include "platform/audio/PcmWave.h"
#include "platform/directory/IDirectory.h"
#include "breakfill/reports/frmPrintPreview.h"
#include "controls/dialogs/DialogPresenter.h"
#include "controls/profiles/ModalWindowFN.h"
#include "controls/render/uPanel.h"
#include "services/Globals.h"
#include "platform/playout/IPlayoutSystemAudio.h"
#include "platform/stationdb/IStationDatabase.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/tools/SampleWeek.h"
#include "platform/vmfunctions/cTimeFunctions.h"
#include "tests/support/GeometryCheck.h"
#include "tests/support/WideScreen.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <gtest/gtest.h>

// Starts the program once per test, opens its windows through clicks, menu entries and tree
// entries, and collects layout faults as lines of text. WindowWalk does the looking: it measures a
// window at two sizes, then runs the openers listed for that window's name and looks at whatever
// they bring up, so the walk goes as deep as the openers lead. Dialogs and previews come in
// through hooks that the first test installs, which call the same walk and then dismiss the
// dialogs. Faults that match an entry in the exception table are dropped, and the rest are judged
// together at the end of the walk. The second test narrows the main window and checks that its
// client area scrolls far enough to show a wider child window.
BF_TEST_WIDE_SCREEN(1280, 1024)

namespace {

// Faults a window must keep because what it shows is fixed by how it is meant to look, each
// with its reason; a pattern matches the fault line from its start.
struct Exception {
    // Compared for equality with what windowName returns, so it is the object name where the
    // window has one.
    const char* window;
    // A regular expression without an anchor of its own; excepted puts the start anchor and an
    // optional page prefix in front. The space that ends most patterns closes the last word, so a
    // control whose name merely begins the same way does not match.
    const char* fault;
    const char* reason;
};
const Exception kExceptions[] = {
    {"frmFluvoEdit", R"(overlap: hovSet\w+ / mtxt\w+ )",
     "a timing point's time box stands centred in the lower part of its set button"},
    {"frmFluvoEdit", R"(overlap: hovSet\w+ / hovTiming(NudgeLeft|NudgeRight|Play)\d )",
     "the nudge and play buttons are 375 twips high from the timing row's top, the set buttons begin at 360"},
    {"frmPrintPreview", R"(placed: )", "the print preview opens centred across the screen and in its upper third"},
    {"frmFluvoEdit", R"(placed: \d+x\d+\+0\+0 outside the client area )",
     "the cart editor goes no narrower than it is built, wider than the client area of the main window at its "
     "opening size: it opens in the area's top-left corner and the area scrolls to the rest"},
    {"frmFluvoEdit", R"((page "Other": )?outside: picCopyrightMain )",
     "the copyright panel is 2895 twips high in its frame of 2835; its last row ends at 2775"},
};

// Takes the fault line as everyPage or placeFaults made it, before record puts the window's name
// in front; with that name in front no pattern would match from the start.
bool excepted(const QString& window, const QString& fault)
{
    // A fault seen on another tab page reads like: page "Other": outside: picCopyrightMain and so
    // on. The optional prefix swallows the page part, so one pattern covers the fault on whichever
    // page it turns up. The end is left open, so sizes that follow the names do not matter.
    for (const Exception& e : kExceptions)
        if (window == QLatin1String(e.window) &&
            QRegularExpression(QString("^(page \"[^\"]*\": )?") + e.fault).match(fault).hasMatch())
            return true;
    return false;
}

QString windowName(QWidget* w)
{
    // The class name stands in when no object name is set, so a fault line still says which window
    // it belongs to.
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Presses the control (a push button of the window, found by name) as a user would.
void press(QWidget& window, const char* name)
{
    // A button that is missing, hidden or disabled is passed over without a failure. An opener
    // that cannot act therefore adds no window to the walk; the window count at the end of the
    // test guards against too many of these.
    if (auto* b = window.findChild<QAbstractButton*>(name); b && b->isVisible() && b->isEnabled())
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Presses a toolbar command of the window (the action's name), as a user would.
void command(QWidget& window, const char* key)
{
    // Tool bar actions are matched by object name, not by their visible text. The search ends at
    // the first usable match, so a command present on two bars is pressed once.
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String(key) && a->isEnabled() && a->isVisible()) {
                // The action is pressed through the widget the bar made for it, so the click takes
                // the same way as a user's.
                if (QWidget* b = bar->widgetForAction(a))
                    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
                return;
            }
}

// What a window offers that opens further windows, pressed in turn.
struct Opener {
    // Matched against windowName; several openers may share one window and run in the order of the
    // list.
    const char* window;
    // Gets the window already looked at and back at its opening size. It only has to cause new
    // windows; the walk finds them itself.
    std::function<void(QWidget&)> open;
    // Used only as text, for the path in a fault line.
    const char* what;
};

// Look and LookAtNewWindows call each other: a looked-at window runs its openers, and what those
// show is looked at in turn. The set of windows already seen ends this recursion. The program is
// held by reference and must outlive the walk.
class WindowWalk {
public:
    explicit WindowWalk(bftest::StartedProgram& program, std::vector<Opener> openers)
        : mProgram(program), mOpeners(std::move(openers))
    {
    }

    // Looks at a window at the size it opens with and at its smallest, then closes it.
    void Look(QWidget* window, const QString& reachedBy)
    {
        // A dialog can arrive here twice, once from its hook and again from the scan for new
        // windows; the second visit does nothing.
        if (!window || mLooked.contains(window))
            return;
        // Entered before the openers run, because the scan after each opener meets this same
        // window again while it is still open.
        mLooked.insert(window);
        // Processing events can destroy a window that closes itself, so the steps after the resize
        // and each opener ask the guard before touching the window.
        QPointer<QWidget> guard(window);
        QApplication::processEvents();
        const QString name = windowName(window);
        ++mWindows;
        {
            // The size noted is the window's own but the position is its frame's, since a child
            // window sits at a fixed place inside its frame.
            QWidget* f = frameOf(window);
            mNames << QString("%1 %2x%3+%4+%5").arg(name).arg(window->width()).arg(window->height()).arg(f->x()).arg(f->y());
        }
        // The place is checked only here, because it is a rule about how a window opens, not about
        // where it lies after shrinking.
        record(name, reachedBy, "at the size it opens", everyPage(*window) + placeFaults(*window));
        QWidget* frame = frameOf(window);
        const QSize opened = frame->size();
        // As small as a user can make it: a child window's frame goes no smaller than its
        // size hint allows, a window of its own no smaller than its minimum.
        frame->resize(frame == window ? QSize(1, 1) : frame->minimumSizeHint());
        // Lets the layouts settle at the new size; without it the geometry read next could still
        // be the old one.
        QApplication::processEvents();
        if (guard)
            record(name, reachedBy, QString("at its smallest (%1x%2)").arg(window->width()).arg(window->height()),
                   everyPage(*window));
        // The opening size comes back before the openers run, so their clicks fall on a window
        // laid out as the user first sees it.
        if (guard)
            frame->resize(opened);
        QApplication::processEvents();
        // Each opener's windows are looked at before the next opener runs. The guard is asked
        // again every time round, as an opener may have closed the window it was pressed in.
        for (const Opener& o : mOpeners) {
            if (!guard || name != QLatin1String(o.window))
                continue;
            o.open(*window);
            // The path grows with each step, for example "mnuAdvertsViewLogs > frmAdLogViewer
            // display log from".
            LookAtNewWindows(reachedBy + " > " + name + " " + o.what);
        }
    }

    // Every window shown since the last call: child windows of the client area and top-level
    // windows.
    void LookAtNewWindows(const QString& reachedBy)
    {
        QApplication::processEvents();
        // The widget inside the child window is looked at rather than its frame, since the names
        // and the controls belong to the inner widget.
        for (QMdiSubWindow* sub : mProgram.main->MDIClient->subWindowList())
            if (sub->isVisible() && sub->widget())
                Look(sub->widget(), reachedBy);
        // Pop-up menus are top-level widgets too and are left out. So are the main window, which
        // the test checks tab by tab, and the windows that were there before the walk.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != mProgram.main.get() && !qobject_cast<QMenu*>(top) && !mBefore.contains(top))
                Look(top, reachedBy);
    }

    // Looking leaves child windows open, so this has to run between two entries; otherwise windows
    // from one entry would still be standing when the next one is opened.
    void CloseAll()
    {
        for (QMdiSubWindow* sub : mProgram.main->MDIClient->subWindowList())
            sub->close();
        QApplication::processEvents();
        // A child window may refuse to close, or may only hide and stay in the area's list.
        // Deleting what is left gives the next entry an empty client area.
        for (QMdiSubWindow* sub : mProgram.main->MDIClient->subWindowList())
            delete sub;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != mProgram.main.get() && !mBefore.contains(top) && !qobject_cast<QMenu*>(top))
                top->close();
        QApplication::processEvents();
        // The set holds bare addresses. A later window may be created at the address of a deleted
        // one and would be skipped as already seen if the set were kept.
        mLooked.clear();
    }

    // Has to run before the first scan for new windows; a top-level window not noted here counts
    // as opened by the walk.
    void NoteExistingWindows()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                mBefore.insert(top);
    }

    // Gathered over the whole walk and tested once at the end, so one run reports the faults of
    // all windows rather than stopping at the first.
    QStringList faults;
    int mWindows = 0;
    QStringList mNames;

private:
    // A child window lies wholly in the client area; a window of its own wholly over the
    // main window, in its middle.
    QStringList placeFaults(QWidget& window) const
    {
        frmMain& main = *mProgram.main;
        // A child window's geometry is in the coordinates of the area's viewport, so it can be
        // compared with the viewport's rectangle directly. A frame of 1000x500 at 0,0 in an area
        // of 900x600 gives "placed: 1000x500+0+0 outside the client area 900x600".
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget())) {
            const QRect client = main.MDIClient->viewport()->rect();
            if (!client.contains(sub->geometry()))
                return {QString("placed: %1x%2+%3+%4 outside the client area %5x%6")
                            .arg(sub->width()).arg(sub->height()).arg(sub->x()).arg(sub->y())
                            .arg(client.width()).arg(client.height())};
            return {};
        }
        // Both rectangles are in screen coordinates and include the title bar and borders. The
        // centres may differ by 4 pixels, across and down added together: 2 and 2 pass, 3 and 2 do
        // not. A window that is not wholly over the main window gets only that fault, not the one
        // about its middle as well.
        const QRect over = main.frameGeometry();
        const QRect at = window.frameGeometry();
        QStringList found;
        if (!over.contains(at))
            found << QString("placed: %1x%2+%3+%4 not over the main window %5x%6+%7+%8")
                         .arg(at.width()).arg(at.height()).arg(at.x()).arg(at.y())
                         .arg(over.width()).arg(over.height()).arg(over.x()).arg(over.y());
        else if ((at.center() - over.center()).manhattanLength() > 4)
            found << QString("placed: %1x%2+%3+%4 not in the middle of the main window %5x%6+%7+%8")
                         .arg(at.width()).arg(at.height()).arg(at.x()).arg(at.y())
                         .arg(over.width()).arg(over.height()).arg(over.x()).arg(over.y());
        return found;
    }

    // The window's faults with each page of its tabbed controls shown in turn.
    static QStringList everyPage(QWidget& window)
    {
        // The page already showing is covered here, without a page prefix, which is why the loop
        // below leaves it out.
        QStringList found = bftest::GeometryFaults(window);
        for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
            // Skips tabbed controls the user cannot see in the window's present state, such as one
            // lying on a hidden page of another.
            if (!tabs->isVisibleTo(&window))
                continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString& f : bftest::GeometryFaults(window))
                    found << "page \"" + tabs->tabText(i) + "\": " + f;
            }
            // The page the window opened with comes back, so that the openers find their buttons
            // on it.
            tabs->setCurrentIndex(shown);
        }
        // Only identical lines merge. The same fault on two pages with different titles stays as
        // two lines, since the page titles are part of the text.
        found.removeDuplicates();
        return found;
    }
    static QWidget* frameOf(QWidget* w)
    {
        // Gives the widget that is moved and resized as a whole: the child window around the
        // widget, or the widget itself when it is a top-level window.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return sub;
        return w;
    }
    void record(const QString& name, const QString& reachedBy, const QString& state, const QStringList& found)
    {
        // The exception is looked up with the bare fault; the window, path and state are added
        // only to the lines that are kept.
        for (const QString& f : found)
            if (!excepted(name, f))
                faults << name + " (" + reachedBy + ", " + state + "): " + f;
    }

    bftest::StartedProgram& mProgram;
    std::vector<Opener> mOpeners;
    QSet<QWidget*> mLooked;
    QSet<QWidget*> mBefore;
};

// Presses the OK of an options dialog so the window it asks for opens; other windows go
// away as a cancel.
void answer(QWidget& window)
{
    // Both spellings of the button's name occur here because child lookup by name is
    // case-sensitive.
    for (const char* ok : {"cmdOK", "cmdOk"})
        if (auto* b = window.findChild<QAbstractButton*>(ok); b && b->isVisible() && b->isEnabled()) {
            // Only a window with "Options" in its name is confirmed. Another dialog with an OK
            // button is dismissed, so the walk does not carry out what that button stands for.
            if (window.objectName().contains("Options")) {
                b->click();
                return;
            }
        }
    // Rejecting also ends a dialog's own event loop with the result of a cancel; a plain window
    // has no such result and is just hidden.
    if (auto* d = qobject_cast<QDialog*>(&window))
        d->reject();
    else
        window.hide();
}

// Entries that end the run or the user's session, not windows.
const char* const kNotWalked[] = {"mnuExit", "mnuLogin"};

} // namespace

TEST(WindowGeometry, EveryWindowAtTheSizeItOpensAndAtItsSmallest)
{
    // Set before the program is constructed, so that it is in the environment during startup.
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    ASSERT_TRUE(Globals().gStationDatabase);
    // The Monday of the current week: on a Thursday, day 4, this adds 1 - 4 = -3 days; on a Monday
    // it adds 0 and on a Sunday -6.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    ASSERT_TRUE(platform::SampleWeek::Fill(*Globals().gStationDatabase, *Globals().gPlayoutSystem->PlayoutSystemAudio(), monday, 7).ok);

    // A cart with audio, a contact with an address and phones, a web site.
    const QString wav = program.root.File("spot.wav");
    platform::PcmWave wave;
    wave.Samples = QByteArray(44100 * 4 * 2, '\x10');
    ASSERT_TRUE(wave.Write(wav));
    QString cart = "1001";
    bool option = true;
    QString text;
    // The text is printed when the import fails, so a broken setup explains itself here instead of
    // appearing later as an editor that never opened.
    ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text)) << text.toStdString();
    ASSERT_TRUE(program.AddClient());
    IDirectoryWebsite site;
    site.SetTitle("Market Town Bakery");
    site.SetAddress("https://bakery.example/");
    ASSERT_TRUE(Globals().gDirectory->AddWebsite(site));

    const std::vector<Opener> openers = {
        {"frmAdvert", [](QWidget& w) { press(w, "cmdChooseContact"); }, "choose contact"},
        {"frmAdvert", [](QWidget& w) { press(w, "cmdAddNewContact"); }, "new contact"},
        {"frmAdvert",
         [](QWidget& w) {
             // The cart box is emptied first, so that the typed digits are its whole content and
             // name the cart imported above.
             if (auto* cart = w.findChild<QLineEdit*>("txtHDRef1")) {
                 cart->clear();
                 QTest::keyClicks(cart, "1001");
             }
             press(w, "cmdEditCart1");
         },
         "edit cart"},
        {"frmAdvert", [](QWidget& w) { press(w, "cmdBrowse1"); }, "browse carts"},
        {"frmAdvert", [](QWidget& w) { press(w, "cmdViewPlayHistory"); }, "play history"},
        {"frmPad", [](QWidget& w) { press(w, "cmdAdd"); }, "add"},
        {"frmAdLogViewer", [](QWidget& w) { press(w, "cmdStart"); }, "display log from"},
        {"frmPlayLogsReport", [](QWidget& w) { command(w, "advanced"); }, "options"},
        {"frmAdvertsReport", [](QWidget& w) { command(w, "advanced"); }, "options"},
        {"frmScheduledLogReport", [](QWidget& w) { command(w, "advanced"); }, "options"},
        {"frmCopyrightReport", [](QWidget& w) { command(w, "advanced"); }, "options"},
        {"frmAdvertsReport", [](QWidget& w) { command(w, "save"); }, "save as"},
        {"frmAudioReport", [](QWidget& w) { command(w, "save"); }, "save as"},
    };
    // A history log to view.
    ASSERT_FALSE(Globals().gApplicationLogFile.isEmpty());
    ASSERT_TRUE(bftest::WriteFile(Globals().gApplicationLogFile, "Schedule: 4 adverts into 3 breaks\r\n"));
    WindowWalk walk(program, openers);
    walk.NoteExistingWindows();

    // The main window itself, with each page of its tab area.
    for (int tab = 1; tab <= 4; ++tab) {
        // Selecting the tab is followed by a direct call of its click handler, so the page switch
        // does not depend on the selection raising a click. Faults of the main window go straight
        // into the list and do not pass through the exceptions.
        main.tbsMain->SetSelectedTab(qint16(tab));
        main.tbsMain_Click(0);
        QApplication::processEvents();
        for (const QString& f : bftest::GeometryFaults(main))
            walk.faults << QString("frmMain (tab %1): ").arg(tab) + f;
    }
    // The contacts and web sites of the side pages open their windows.
    main.tbsMain->SetSelectedTab(2);
    main.tbsMain_Click(0);
    main.DirectoryContactsList->Load();
    // A row of a side list opened as a user opens it: a click, then a double-click.
    const auto openRow = [](QTreeWidget* list, QTreeWidgetItem* item) {
        // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and
        // not to the list widget around it.
        const QRect r = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    for (int i = 0; i < main.DirectoryContactsList->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = main.DirectoryContactsList->topLevelItem(i); item->text(0).contains("Gilroy"))
            openRow(main.DirectoryContactsList, item);
    walk.LookAtNewWindows("the contacts page");
    walk.CloseAll();
    main.tbsMain->SetSelectedTab(4);
    main.tbsMain_Click(0);
    main.DirectoryWebsitesList->Load();
    if (QTreeWidgetItem* item = main.DirectoryWebsitesList->topLevelItem(0))
        openRow(main.DirectoryWebsitesList, item);
    walk.LookAtNewWindows("the web sites page");
    walk.CloseAll();
    main.tbsMain->SetSelectedTab(1);
    main.tbsMain_Click(0);

    // A modal dialog would otherwise wait for a user and hold up the test. The hook runs inside
    // the action that opens the dialog: it shows the dialog, looks at it and answers it, and then
    // the action goes on. It holds a reference to the walk, so it must be taken out before the
    // walk ends.
    DialogPresenter::Install([&walk](QWidget& w, bool) {
        w.show();
        walk.Look(&w, "a dialog");
        answer(w);
    });
    ModalWindowFN::InstallScript([&walk](QDialog& w) {
        walk.Look(&w, "a dialog");
        w.reject();
    });
    // A preview is shown and looked at but not dismissed; closing it is left to CloseAll after the
    // entry.
    frmPrintPreview::SetShowFunction([&walk](frmPrintPreview& p, bool) {
        p.show();
        walk.Look(&p, "a preview");
    });

    for (const MainMenusFN::tyMenuRow& row : MainMenusFN::Rows()) {
        QAction* a = main.Entry(row.Name);
        // Headings, submenus, separators and entries the user could not choose at this moment open
        // nothing by themselves.
        if (row.Level == 0 || row.Submenu || !a || a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        if (std::any_of(std::begin(kNotWalked), std::end(kNotWalked),
                        [&](const char* n) { return QLatin1String(n) == QLatin1String(row.Name); }))
            continue;
        // Queued before the trigger, because the answer must be waiting when the entry asks for
        // it.
        program.root.Ui().QueueInput(QString("Corvane4")); // the station database chooser
        a->trigger();
        walk.LookAtNewWindows(row.Name);
        walk.CloseAll();
        // An entry may leave the program without an advert database. It is opened again here so
        // that the entries after it start from the same state.
        if (!Globals().gAdvertDatabase) {
            ASSERT_TRUE(main.OpenBFDatabase("Corvane4", false)) << row.Name;
        }
    }
    for (QTreeWidget* tree : {main.treeAdverts, main.treeAudio}) {
        QStringList keys;
        // Only enabled entries below a group count; groups themselves and entries with children
        // are not opened. Their texts are kept rather than item pointers, so a tree refilled
        // between two windows leaves no dangling pointer in the list.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->parent() && !(*it)->isDisabled() && (*it)->childCount() == 0)
                keys << (*it)->text(0);
        for (const QString& text : keys) {
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0) == text)
                    item = *it;
            ASSERT_TRUE(item) << text.toStdString();
            tree->setCurrentItem(item);
            item->setSelected(true);
            // Selecting an item from code does not raise itemClicked in Qt, so the signal is sent
            // by hand for the handlers that a real click would reach.
            emit tree->itemClicked(item, 0);
            uPanel* open = tree == main.treeAdverts ? main.cmdOpenAdverts : main.cmdOpenAudio;
            QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
            walk.LookAtNewWindows(text);
            walk.CloseAll();
        }
    }
    // The hooks refer to the local walk and are static, so they would outlast it; they are emptied
    // while it still exists.
    DialogPresenter::Install({});
    ModalWindowFN::InstallScript({});
    frmPrintPreview::SetShowFunction({});
    std::printf("looked at %d windows:\n%s\n", walk.mWindows, qPrintable(walk.mNames.join("\n")));
    // Since openers pass over missing buttons in silence, a walk that reached almost nothing would
    // have no faults to report. The lower bound keeps such a run from passing.
    EXPECT_GE(walk.mWindows, 20);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join("\n").toStdString();
}

// Covers the case that the exception for a cart editor wider than the client area relies on: the
// part outside the area can be reached by scrolling.
TEST(WindowGeometry, TheClientAreaScrollsToACartEditorWiderThanItself)
{
    qputenv("BREAKFILL_NO_WEBENGINE", "1");
    bftest::StartedProgram program;
    ASSERT_EQ(program.status, -1) << program.root.Ui().Messages().join("\n").toStdString();
    frmMain& main = *program.main;
    const QString wav = program.root.File("spot.wav");
    platform::PcmWave wave;
    wave.Samples = QByteArray(44100 * 4, '\x10');
    ASSERT_TRUE(wave.Write(wav));
    QString cart = "1001";
    bool option = true;
    QString text;
    ASSERT_TRUE(AudioManipulation_FN::ImportAudioIntoCart(cart, wav, nullptr, nullptr, option, text)) << text.toStdString();
    QApplication::processEvents();
    // The main window opens wide enough for an editor: the user narrows it.
    main.showNormal();
    main.resize(900, main.height());
    QApplication::processEvents();
    // Measured after the resize has been processed; the check on the frame's width further down
    // compares against this value.
    const int area = main.MDIClient->viewport()->width();
    // The cart editor opened from a new advert's cart button, as a user opens it.
    main.tbsMain->SetSelectedTab(1);
    main.tbsMain_Click(0);
    QTreeWidgetItem* add = nullptr;
    for (QTreeWidgetItemIterator it(main.treeAdverts); *it; ++it)
        if ((*it)->text(0) == "Add a new Advert")
            add = *it;
    ASSERT_NE(add, nullptr);
    main.treeAdverts->setCurrentItem(add);
    add->setSelected(true);
    emit main.treeAdverts->itemClicked(add, 0);
    QTest::mouseClick(main.cmdOpenAdverts, Qt::LeftButton, {}, main.cmdOpenAdverts->rect().center());
    QApplication::processEvents();
    QWidget* editor = nullptr;
    for (QMdiSubWindow* sub : main.MDIClient->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == "frmAdvert") {
            auto* box = sub->widget()->findChild<QLineEdit*>("txtHDRef1");
            ASSERT_NE(box, nullptr);
            box->clear();
            QTest::keyClicks(box, "1001");
            press(*sub->widget(), "cmdEditCart1");
        }
    // The editor appears as another child window, so the list is fetched anew after the events
    // have run instead of being searched in the loop that pressed the button.
    QApplication::processEvents();
    for (QMdiSubWindow* sub : main.MDIClient->subWindowList())
        if (sub->isVisible() && sub->widget() && sub->widget()->objectName() == "frmFluvoEdit")
            editor = sub->widget();
    ASSERT_NE(editor, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(frame, nullptr);
    // A precondition of the test: were the editor to fit, the scroll checks below would prove
    // nothing.
    ASSERT_GT(frame->width(), area) << "the client area is wide enough: nothing to scroll";
    // The whole frame can be brought into view.
    QScrollBar* across = main.MDIClient->horizontalScrollBar();
    ASSERT_TRUE(across->isVisible());
    across->setValue(across->maximum());
    QApplication::processEvents();
    const QRect shown = main.MDIClient->viewport()->rect();
    // Together these two checks pin the frame's right edge to the area's. With an area of 800 and
    // a frame of 1000, the right edge may be at most 799 and the left edge at least -200, and a
    // left edge of -200 puts the right edge at exactly 799. Scrolling too short fails the first
    // check, too far the second.
    EXPECT_LE(frame->geometry().right(), shown.right());
    EXPECT_GE(frame->geometry().left(), shown.left() - (frame->width() - shown.width()));
    across->setValue(across->minimum());
    QApplication::processEvents();
    // Scrolled fully back, the left edge must be in view again, so no part of the frame stays
    // beyond the start of the scroll range.
    EXPECT_GE(frame->geometry().left(), shown.left());
}
