// The cart editor window's frame and pages through its widgets: places at a known size and
// after a resize, the overview's tooltip, the set-up on activation and the menu's paste.
#include "fixtures/CartEditorFixture.h"

#include "breakfill/cart_editor/AudioEditor_FN.h"
#include "breakfill/cart_editor/FluvoEditFN.h"
#include "breakfill/cart_editor/frmFluvoEdit.h"
#include "breakfill/cart_editor/frmFluvoEditLayout.h"
#include "breakfill/cart_editor/uAudioEditorView.h"
#include "services/ChildWindows.h"
#include "controls/render/Twips.h"
#include "controls/render/uPanel.h"
#include "controls/render/uTabStrip.h"
#include "platform/directory/IDirectoryEntry.h"
#include "platform/playout/IPlayoutSystemAudio.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using cetest::CartEditorTest;
using frmFluvoEditLayout::tyBox;

namespace {

// A control's rectangle inside another, in pixels.
QRect within(const QWidget* w, const QWidget* ancestor)
{
    // mapTo works only up the parent chain, so the ancestor passed must really contain w. This is
    // used instead of geometry() where a page sits several parents down and its own geometry would
    // be relative to the nearest one.
    return QRect(w->mapTo(ancestor, QPoint(0, 0)), w->size());
}

QRect px(double left, double top, double width, double height)
{
    // Takes twips and rounds through tyBox::ToPixels, the layout header's own conversion, so the
    // expected rectangles can be compared exactly, without a pixel of tolerance.
    return tyBox{left, top, width, height}.ToPixels();
}

QWidget* child(QWidget* w, const char* name)
{
    // The search goes through all descendants by object name, so a control is found whichever
    // panel holds it.
    QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name));
    // An EXPECT only records the failure and the null is still returned, so a caller that goes on
    // to use the pointer needs its own check.
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void resizeTwips(frmFluvoEdit* w, double width, double height)
{
    // The sizes go in as twips and are turned into pixels per axis. The resize and layout events
    // must have been handled before any geometry is read, hence the processEvents that follows.
    w->resize(Twips::ToPixelsX(width), Twips::ToPixelsY(height));
    QApplication::processEvents();
}

} // namespace

TEST_F(CartEditorTest, TheFrameAndPagesStandWhereTheRulesPutThemAndFollowAResize)
{
    // The cart has to exist before EditHDItem is called with its key; each test takes a key of its
    // own.
    AddCart("60", "Layout");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "60");
    ASSERT_NE(w, nullptr);
    // The table behind Find holds the places at the build size, so the window is first brought to
    // exactly that size; at any other size the moving controls would not match it.
    resizeTwips(w, frmFluvoEditLayout::kInnerWidth, frmFluvoEditLayout::kInnerHeight);
    for (const char* name : {"toolMain", "picNavigation", "tbsDetails", "picTransport", "fraTitles", "txtDescription1",
                             "cmdGoogleDesc2", "fraContentType", "picAudioDisplay", "toolAudioEditor",
                             "pnlAudioEditorCover", "picTimingButtons", "hovSetTimingPoint7", "picPlaySections"}) {
        const Twips::tyPlace* p = frmFluvoEditLayout::Find(name);
        // An assertion and not an expectation, because the place is dereferenced on the next line.
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(child(w, name)->geometry(), Twips::Rect(*p)) << name;
    }
    // The pages fill the place under the skinned strip.
    EXPECT_EQ(within(w->picGeneral, w->tbsDetails),
              px(60, 360, frmFluvoEditLayout::kInnerWidth - 240, frmFluvoEditLayout::kInnerHeight - 450 - 660 - 60 - 60 - 360));
    // The strip covers the whole tab widget, frame included, and the pages lie on top of it inside
    // its margins.
    EXPECT_EQ(w->tbsDetailsStrip->geometry(), w->tbsDetails->rect());

    // Larger: the frame keeps its margins, and every panel inside follows.
    const double W = 13500, H = 9600;
    // From here the expected places are worked out by hand from W and H, so that the rules are
    // checked and not just the table. Left and right margins are 60 twips each, which gives the
    // transport row 13500 - 120 = 13380.
    resizeTwips(w, W, H);
    EXPECT_EQ(w->picNavigation->geometry(), px(W - 60 - 960, 0, 960, 420));
    EXPECT_EQ(w->picTransport->geometry(), px(60, H - 660, W - 120, 660));
    // The height left between the top band of 450 and the transport row of 660 with its gap of 60:
    // 9600 - 660 - 60 - 450 = 8430 twips.
    const double detailsHeight = H - 660 - 60 - 450;
    EXPECT_EQ(w->tbsDetails->geometry(), px(60, 450, W - 120, detailsHeight));
    // The page loses the frame's 120 and another 120 inside the strip, 13500 - 240 = 13260 wide,
    // and 60 + 360 for the strip's edge and tabs, 8430 - 420 = 8010 high.
    const double pageWidth = W - 240, pageHeight = detailsHeight - 60 - 360;
    EXPECT_EQ(within(w->picGeneral, w->tbsDetails), px(60, 360, pageWidth, pageHeight));
    EXPECT_EQ(w->fraContentType->geometry(), px(pageWidth - 3795, 0, 3795, 1395));
    // The titles get what the content type frame and the fixed widths beside it leave: 13260 -
    // 3795 - 120 - 975 - 60 = 8310. The first description line then ends up 8310 - 255 - 30 - 405
    // - 1380 = 6240 wide.
    const double titles = pageWidth - 3795 - 120 - 975 - 60;
    EXPECT_EQ(w->txtDescription[1]->geometry(), px(1380, 0, titles - 255 - 30 - 405 - 1380, 420));
    EXPECT_EQ(w->picAudioDisplay->geometry(), px(0, 1455, pageWidth, pageHeight - 1455));
    // 1440 twips at the right stay free of the editor, so it is 13260 - 1440 = 11820 wide.
    const double editorWidth = pageWidth - 1440;
    // Measured from the top of the audio area, not of the page: 8010 - 1455 - 1215 - 60 = 5280.
    // The cover fills the space from 420 down to 60 above that, 4800 twips high.
    const double timingTop = pageHeight - 1455 - 1215 - 60;
    EXPECT_EQ(w->pnlAudioEditorCover->geometry(), px(60, 420, editorWidth, timingTop - 60 - 420));
    EXPECT_EQ(w->picTimingButtons->geometry(), px(0, timingTop, editorWidth, 1215));
    // Six equal columns share the row after 375 twips are taken off, each with a gap of 30:
    // floor(11445 / 6 - 30) = floor(1877.5) = 1877. The floor is taken in twips, before the change
    // to pixels.
    EXPECT_EQ(child(w, "hovSetTimingPoint2")->geometry(), px(0, 360, std::floor((editorWidth - 375) / 6 - 30), 855));
    // A tab widget lays out only its current page, so the second page is brought to the front and
    // its events handled before it is measured.
    w->tbsDetails->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(within(w->picOther, w->tbsDetails), px(60, 360, pageWidth, pageHeight));
    EXPECT_EQ(w->tbsNotes->geometry(), px(60, 60, pageWidth - 120, 2775));
    // Only the left edge is checked: the panel hangs from the right side of the page, at 13260 -
    // 120 - 360 - 60 - 2625 = 10095 twips.
    EXPECT_EQ(w->pnlPictures->geometry().left(), Twips::ToPixelsX(pageWidth - 120 - 360 - 60 - 2625));
    EXPECT_EQ(w->tbsOther->geometry(), px(60, 2880, pageWidth - 120, 3075));

    // Without the descriptions the audio area takes the page from its top.
    w->SetDisplayDescriptions(false);
    // No events are processed between the switch and these checks, so SetDisplayDescriptions has
    // to lay the page out again before it returns.
    EXPECT_TRUE(w->fraTitles->isHidden());
    EXPECT_EQ(w->picAudioDisplay->geometry(), px(0, 0, pageWidth, pageHeight));
    w->SetDisplayDescriptions(true);
    EXPECT_EQ(w->picAudioDisplay->geometry(), px(0, 1455, pageWidth, pageHeight - 1455));

    // The window's size limiter keeps it at its minimum size, where the frame is laid out.
    resizeTwips(w, frmFluvoEditLayout::kMinWidth - 300, H);
    // The resize asked for 300 twips less than the minimum. The width must stop at the minimum,
    // and the transport row must be laid out for that width and not for the one asked for.
    EXPECT_EQ(w->width(), Twips::ToPixelsX(frmFluvoEditLayout::kMinWidth));
    EXPECT_EQ(w->picTransport->geometry(), px(60, H - 660, frmFluvoEditLayout::kMinWidth - 120, 660));
}

TEST_F(CartEditorTest, TheSkinnedStripChoosesTheDetailPage)
{
    AddCart("61", "Strip");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "61");
    ASSERT_NE(w, nullptr);
    // The tab widget's own bar is hidden and the strip stands in for it, so the two must be kept
    // in step in both directions.
    EXPECT_TRUE(w->tbsDetails->tabBar()->isHidden());
    EXPECT_EQ(w->tbsDetailsStrip->Tabs(), 2);
    // The strip counts its tabs from 1 and the tab widget its pages from 0: tab 2 is page index 1.
    EXPECT_EQ(w->tbsDetailsStrip->TabCaption(2), "Other");
    EXPECT_EQ(w->tbsOtherStrip->Tabs(), 3);
    // A press on the second tab of the strip shows the Other page; the index drives the strip.
    const QRect strip = w->tbsDetailsStrip->rect();
    // Three quarters of the way across is well inside the second of two tabs, whatever the
    // window's width; a point near the middle could fall on the first.
    QTest::mouseClick(w->tbsDetailsStrip, Qt::LeftButton, {}, QPoint(strip.width() * 3 / 4, 10));
    EXPECT_EQ(w->tbsDetails->currentIndex(), 1);
    EXPECT_TRUE(w->picOther->isVisible());
    w->tbsDetails->setCurrentIndex(0);
    // Setting the page from code must move the strip's selection too, here back to tab 1 for index
    // 0.
    EXPECT_EQ(w->tbsDetailsStrip->SelectedTab(), 1);
}

TEST_F(CartEditorTest, TheOverviewTooltipNamesThePartOfTheCartUnderThePointer)
{
    // Two seconds: intro from 0.2 to 0.8, extro at 1.5.
    AddCart("62", "Sections", 2.0);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "62");
    ASSERT_NE(w, nullptr);
    resizeTwips(w, frmFluvoEditLayout::kInnerWidth, frmFluvoEditLayout::kInnerHeight);
    QWidget* view = w->picAudioView;
    // One pixel is left out at each side for the border. With a view 402 pixels wide the scale is
    // 400 pixels, and the fraction 0.25 falls on x = 101.
    const int inner = view->width() - 2;
    auto at = [&](double fraction) {
        // A quarter of the height down keeps the pointer in the upper half, where hooks are looked
        // for.
        const QPoint pos(1 + int(fraction * inner), view->height() / 4);
        QMouseEvent move(QEvent::MouseMove, pos, view->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // Sent straight to the widget, so the handler has run and set the tooltip by the time it
        // is read; neither mouse tracking nor a real pointer is involved.
        QApplication::sendEvent(view, &move);
        return view->toolTip();
    };
    // A fraction times the two seconds gives the time: 0.05 is 0.1 s, before the intro; 0.25 is
    // 0.5 s, inside it; 0.5 is 1.0 s, between intro and extro; 0.9 is 1.8 s, after the extro's
    // start.
    EXPECT_EQ(at(0.05), "Pre-Intro");
    EXPECT_EQ(at(0.25), "During Intro");
    EXPECT_EQ(at(0.5), "During Main Section");
    EXPECT_EQ(at(0.9), "During Extro");
    // A hook in the upper half only.
    w->Model().CurrentItem->SetHookStart(1, 1.0f);
    w->Model().CurrentItem->SetHookEnd(1, 1.2f);
    EXPECT_EQ(at(0.55), "Hook");
    // With no length a position cannot be turned into a time. The general text must then appear
    // even though the hook is still set.
    w->Model().CurrentItem->SetLength(0);
    EXPECT_EQ(at(0.55), "Audio Information");
}

TEST_F(CartEditorTest, TheFirstActivationAfterEachShowingSetsTheWindowUpOnce)
{
    AddCart("63", "Activation");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "63");
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    // Activation is granted by the window system and arrives as an event, so the counter can be
    // read only after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->ActivationSetUps(), 1);
    EXPECT_TRUE(w->ActivatedSinceShown());
    // Both tab sets are moved off their first pages, so that a set-up run by mistake would show
    // itself by moving them back.
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentIndex(2);
    // Activated again while shown: the pages stay as the user left them.
    QWidget other;
    // A second top-level window has to take the activation away first; activating a window that is
    // already active would send no event and prove nothing.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->ActivationSetUps(), 1);
    EXPECT_EQ(w->tbsDetails->currentIndex(), 1);
    EXPECT_EQ(w->tbsOther->currentIndex(), 2);

    // Closed and shown again: the set-up runs once more and the covering panel goes away.
    w->actClose->trigger();
    // Closing clears the flag, which is what lets the next activation run the set-up again.
    EXPECT_FALSE(w->ActivatedSinceShown());
    // Shown by hand while the editor is closed, so that its going away later can only come from
    // the set-up.
    w->pnlAudioEditorRunning->show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The same pointer comes back: closing keeps the window object for its cart. That is why the
    // counter goes on to 2 and does not start again at 1.
    ASSERT_EQ(AudioEditor_FN::EditHDItem(nullptr, "63"), w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->ActivationSetUps(), 2);
    // isHidden looks at the panel's own state, so the check does not depend on whether the page
    // around it is in front.
    EXPECT_TRUE(w->pnlAudioEditorRunning->isHidden());
    EXPECT_EQ(w->tbsDetails->currentIndex(), 0);
    EXPECT_EQ(w->tbsOther->currentIndex(), 0);
}

TEST_F(CartEditorTest, TheRightClickPasteIsCutToTheLineAsCtrlVIs)
{
    AddCart("64", "Menu Paste");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "64");
    ASSERT_NE(w, nullptr);
    // The assertions in here leave only the lambda, not the test. After a failure the test goes
    // on, and the checks on the box's text fail as well.
    auto pasteFromMenu = [&](QLineEdit* box) {
        const QPoint pos(5, 5);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos, box->mapToGlobal(pos));
        QApplication::sendEvent(box, &menuEvent);
        // The menu is open but not waited on when sendEvent returns, so it can be picked up as the
        // active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Looked up by object name and not by caption, so the language of the menu does not
        // matter.
        QAction* paste = menu->findChild<QAction*>("edit-paste");
        ASSERT_NE(paste, nullptr);
        // Paste is disabled while the clipboard holds no text, so each caller fills the clipboard
        // before calling.
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        menu->close();
    };
    // The text must be longer than the room left in the line, or nothing would be cut and no
    // message shown.
    QApplication::clipboard()->setText(QString(80, 'p'));
    w->txtDescription[1]->setText("X");
    // The cursor goes behind the X, so the pasted text is added after it and the X takes one place
    // of the allowed length.
    w->txtDescription[1]->setCursorPosition(1);
    // Messages pile up in the test's user interface; clearing them first means the list compared
    // below holds this paste's messages alone.
    mRoot.Ui().Clear();
    pasteFromMenu(w->txtDescription[1]);
    // The limit is on the whole line, not on the pasted part: one X and kDescriptionLength - 1
    // letters.
    EXPECT_EQ(w->txtDescription[1]->text(), "X" + QString(FluvoEditFN::kDescriptionLength - 1, 'p'));
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{FluvoEditFN::PasteCutMessage(FluvoEditFN::kDescriptionLength)});
    // The model has the cut text at once, without the box losing the focus or the cart being
    // saved.
    EXPECT_EQ(w->Model().CurrentItem->ItemTitle(), w->txtDescription[1]->text());
    // What fits goes in without a word; the loop count takes three figures.
    QApplication::clipboard()->setText("Short");
    w->txtDescription[2]->clear();
    mRoot.Ui().Clear();
    pasteFromMenu(w->txtDescription[2]);
    EXPECT_EQ(w->txtDescription[2]->text(), "Short");
    EXPECT_TRUE(mRoot.Ui().Messages().isEmpty());
    // The loop controls are on the third page of the lower tabs, and a simulated click needs its
    // target visible. The tick is what enables the loop count box.
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentIndex(2);
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    ASSERT_TRUE(w->txtMaxLoop->isEnabled());
    QApplication::clipboard()->setText("12345");
    w->txtMaxLoop->clear();
    mRoot.Ui().Clear();
    pasteFromMenu(w->txtMaxLoop);
    // The first three figures are kept and the rest dropped: 12345 becomes 123.
    EXPECT_EQ(w->txtMaxLoop->text(), "123");
    EXPECT_EQ(mRoot.Ui().Messages(), QStringList{FluvoEditFN::PasteCutMessage(FluvoEditFN::kMaxLoopLength)});
}

TEST_F(CartEditorTest, TheDABAndCustomFieldBoxesStoreTheirTexts)
{
    AddCart("65", "Notes");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "65");
    ASSERT_NE(w, nullptr);
    w->tbsDetails->setCurrentIndex(1);
    w->txtDAB->setFocus();
    QTest::keyClicks(w->txtDAB, "Now <on> air ");
    QTest::keyClicks(w->txtCustomField[2], " Second field ");
    // The angle brackets are refused as they are typed, while the trailing space stays in the box.
    EXPECT_EQ(w->txtDAB->text(), "Now on air ");
    // The toolbar's own button is clicked, so the path from the mouse through the action to the
    // store is covered.
    QTest::mouseClick(w->toolMain->widgetForAction(w->actSave), Qt::LeftButton);
    // Outer spaces are removed on saving: the box still ended in a space, the stored text does
    // not.
    EXPECT_EQ(Stored("65")->DABText(), "Now on air");
    EXPECT_EQ(Stored("65")->CustomField(2), "Second field");
    w->actClose->trigger();
    ASSERT_EQ(AudioEditor_FN::EditHDItem(nullptr, "65"), w);
    // Opened again, the box shows the stored, trimmed text and not the one typed with spaces round
    // it.
    EXPECT_EQ(w->txtCustomField[2]->text(), "Second field");
}

TEST_F(CartEditorTest, InTheMainWindowsAreaTheFramesActivationSetsTheEditorUpOncePerShowing)
{
    AddCart("66", "Framed Activation");
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // A process-wide setting that points at a local object. It has to be taken back before the
    // area goes out of scope.
    ChildWindows::SetClientArea(&area);
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "66");
    ASSERT_NE(w, nullptr);
    // Inside the area the editor is no window of its own but the content of a sub-window, so
    // activation reaches the frame and has to be passed on to the editor.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(w->ActivationSetUps(), 1);
    w->tbsDetails->setCurrentIndex(1);
    // Making no sub-window active and then this one again gives a real second activation without
    // hiding the editor; the count must stay at 1.
    area.setActiveSubWindow(nullptr);
    area.setActiveSubWindow(frame);
    EXPECT_EQ(w->ActivationSetUps(), 1);
    EXPECT_EQ(w->tbsDetails->currentIndex(), 1);
    // The frame is closed, not the editor. The editor object must survive it, as the next opening
    // has to return the same pointer.
    frame->close();
    QApplication::processEvents();
    ASSERT_EQ(AudioEditor_FN::EditHDItem(nullptr, "66"), w);
    QApplication::processEvents();
    EXPECT_EQ(w->ActivationSetUps(), 2);
    // The editors go first, while the area holding them still exists; only then is the setting
    // cleared.
    AudioEditor_FN::CloseAudioEditors();
    ChildWindows::SetClientArea(nullptr);
}

namespace {

// What keeps the window from being whole: a transport button over the position panel (its
// "Current:" and "Length:" captions), a toolbar whose last buttons went into its overflow.
QStringList wholeFaults(frmFluvoEdit* w)
{
    // One text for each fault and an empty list for a whole window, so a failed check prints what
    // was wrong.
    QStringList faults;
    // Both rectangles are taken in the window's coordinates, so the comparison holds even if the
    // panel and the buttons have different parents.
    const QRect position = within(w->pnlPosition, w);
    for (QWidget* b : w->picTransport->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && within(b, w).intersects(position))
            faults << b->objectName() + " covers pnlPosition";
    for (QToolBar* bar : w->findChildren<QToolBar*>()) {
        // A toolbar on a page that is not in front shows none of its buttons, and would otherwise
        // be reported as cut everywhere.
        if (!bar->isVisible())
            continue;
        for (QAction* a : bar->actions()) {
            QWidget* b = bar->widgetForAction(a);
            // A button counts as cut when its action is visible but the button is hidden or
            // reaches outside the bar. Separators and actions without a widget are passed over.
            if (a->isVisible() && !a->isSeparator() && b && (!b->isVisible() || !bar->rect().contains(b->geometry())))
                faults << bar->objectName() + " cuts " + (a->objectName().isEmpty() ? a->toolTip() : a->objectName());
        }
    }
    return faults;
}

} // namespace

TEST_F(CartEditorTest, InANarrowClientAreaTheWindowOpensWholeAtItsBuildWidthAndGoesNoSmaller)
{
    AddCart("67", "Narrow");
    // The client area a main window of 1024 pixels leaves beside its side pages.
    const QRect client(0, 0, 742, 568);
    QMdiArea area;
    area.resize(client.size());
    area.show();
    ChildWindows::SetClientArea(&area);
    AudioEditor_FN::tyHost host;
    host.TempBase = mRoot.File("EditorTemp");
    // The rectangle is captured by value, so the host's callback does not depend on this local
    // variable.
    host.EditorArea = [client] { return client; };
    AudioEditor_FN::SetHost(host);
    struct Case {
        bool editor;
        const char* what;
    };
    for (const Case& c : {Case{false, "preview"}, Case{true, "audio editor"}}) {
        SCOPED_TRACE(c.what);
        // Written before the window is opened, so that each round opens with its own setting.
        User()->Preferences().SaveSetting("EditorUsesAudioEditor", c.editor ? "1" : "0");
        frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "67");
        ASSERT_NE(w, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(frame, nullptr);
        QApplication::processEvents();
        EXPECT_GE(w->width(), Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth));
        // The frame's title bar and borders are taken off the client height: with a frame 30
        // pixels higher than its content, 568 - 30 = 538 is the least allowed.
        EXPECT_GE(w->height(), client.height() - (frame->height() - w->height()));
        // The content must not reach past its frame, which would cut off its edges although its
        // own size is right.
        EXPECT_TRUE(frame->rect().contains(QRect(w->mapTo(frame, QPoint(0, 0)), w->size())));
        EXPECT_EQ(wholeFaults(w).join("; ").toStdString(), "") << "at the size it opens";
        // As small as a user can drag the frame.
        frame->resize(1, 1);
        // An impossible size is asked for; the frame then stops at whatever minimum the editor
        // gives it.
        QApplication::processEvents();
        EXPECT_GE(w->width(), Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth));
        EXPECT_EQ(wholeFaults(w).join("; ").toStdString(), "") << "at its smallest";
        // Closed in each round, or the second one would get the window already open for the same
        // cart and not one opened with the new setting.
        AudioEditor_FN::CloseAudioEditors();
    }
    ChildWindows::SetClientArea(nullptr);
}

TEST_F(CartEditorTest, APlainFileWindowIsAlwaysShownMaximised)
{
    frmFluvoEdit w;
    w.Load();
    // Set before the window is first shown, because showing is the point from which it has to
    // become maximised.
    w.SetStandaloneMode(true);
    w.show();
    // The state may arrive through the event loop, so it is polled for up to two seconds and not
    // read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }, 2000));
    w.showNormal();
    // Read at once, to prove that showNormal took effect; without it the wait that follows could
    // succeed on the old state.
    EXPECT_FALSE(w.isMaximized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }, 2000));
    // A cart window keeps the size it is given.
    frmFluvoEdit cart;
    cart.Load();
    cart.show();
    cart.resize(Twips::ToPixelsX(frmFluvoEditLayout::kInnerWidth), Twips::ToPixelsY(frmFluvoEditLayout::kInnerHeight));
    // A window that maximises itself does so after a delay, so this one is given time to do it
    // before it is found not to have.
    QTest::qWait(50);
    EXPECT_FALSE(cart.isMaximized());
}

TEST_F(CartEditorTest, AudioControlsArePlacedByTheRulesOnlyInTheirOwnPanel)
{
    frmFluvoEdit w;
    w.Load();
    w.show();
    // The editor view belongs beside the cover in the audio area, the zoom column's buttons in it.
    auto* editor = new QWidget(w.picAudioDisplay);
    editor->setObjectName("ctlEditor");
    auto* zoom = new QWidget(w.picAudioDisplay);
    zoom->setObjectName("picZoomControls");
    auto* zoomIn = new QPushButton(zoom);
    zoomIn->setObjectName("cmdZoomIn");
    // A known name in the wrong parent. Places are relative to a control's own panel, so applying
    // one here would put it somewhere senseless; the layout has to leave it alone.
    auto* stray = new QWidget(w.pnlAudioEditorCover);
    stray->setObjectName("krvLeftVol");
    // Unlikely numbers, so that any move by the layout is noticed.
    stray->setGeometry(1, 2, 3, 4);
    const double W = 13500, H = 9600;
    resizeTwips(&w, W, H);
    // Places holds the boxes, in twips, worked out for the current size, so it is read only after
    // the resize.
    const tyBox e = w.Places().value("ctlEditor");
    EXPECT_EQ(editor->geometry(), e.ToPixels());
    EXPECT_EQ(w.pnlAudioEditorCover->geometry(), e.ToPixels());
    EXPECT_EQ(zoom->geometry(), w.Places().value("picZoomControls").ToPixels());
    EXPECT_EQ(zoomIn->geometry(), w.Places().value("cmdZoomIn").ToPixels());
    // Six rows share the column's height less 60 twips: a column of 4800 gives floor(4740 / 6) =
    // 790 for each.
    EXPECT_EQ(zoomIn->height(), Twips::ToPixelsY(std::floor((w.Places().value("picZoomControls").Height - 60) / 6)));
    EXPECT_EQ(stray->geometry(), QRect(1, 2, 3, 4));
}

namespace {

// The visible buttons of a toolbar (its overflow button excluded), by key.
QList<QToolButton*> shownButtons(QToolBar* bar)
{
    // Going through the actions leaves out the overflow button, which belongs to none of them, and
    // the cast drops separators and other widgets.
    QList<QToolButton*> shown;
    for (QAction* a : bar->actions())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)); b && b->isVisible())
            shown.append(b);
    return shown;
}

// The key is the action's object name; a button without a default action falls back on its own.
QString keyOf(const QToolButton* b) { return b->defaultAction() ? b->defaultAction()->objectName() : b->objectName(); }

// Removes an ampersand not followed by another, so that widths are measured on the text as drawn:
// "&Save" becomes "Save" and "R&&B" becomes "R&B".
QString withoutMnemonic(QString text) { return text.remove(QRegularExpression("&(?!&)")); }

} // namespace

TEST_F(CartEditorTest, EveryToolbarButtonShowsWholeAndClearOfTheCartNumber)
{
    AddCart("70", "Toolbars");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "70");
    ASSERT_NE(w, nullptr);
    w->show();
    for (const double width : {double(frmFluvoEditLayout::kInnerWidth), 13500.0}) {
        resizeTwips(w, width, frmFluvoEditLayout::kInnerHeight);
        for (QToolBar* bar : {w->toolMain, w->toolAudioEditor}) {
            const QString name = bar->objectName();
            // Nothing is pushed into the overflow menu.
            auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            EXPECT_TRUE(!more || !more->isVisible()) << name.toStdString() << " at " << width;
            const QList<QToolButton*> shown = shownButtons(bar);
            // Guards the loop below, which would pass without checking anything if no button were
            // shown.
            ASSERT_GT(shown.size(), 5) << name.toStdString();
            for (int i = 0; i < shown.size(); ++i) {
                QToolButton* b = shown[i];
                const std::string key = keyOf(b).toStdString();
                EXPECT_TRUE(bar->contentsRect().contains(b->geometry())) << key;
                // A picture, or else a caption that fits; never the bare key.
                if (b->icon().isNull()) {
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(withoutMnemonic(b->text())), b->width()) << key;
                    EXPECT_NE(b->text(), keyOf(b)) << key;
                } else {
                    EXPECT_LE(b->iconSize().width(), b->width()) << key;
                }
                EXPECT_FALSE(b->toolTip().isEmpty()) << key;
                EXPECT_NE(b->toolTip(), keyOf(b)) << key;
                // Starting at i + 1 compares each pair once and never a button with itself.
                for (int j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(b->geometry().intersects(shown[j]->geometry())) << key << " and " << keyOf(shown[j]).toStdString();
                // The corner panels share the top band with the main toolbar only; the audio
                // toolbar lies on a page further down.
                if (bar != w->toolMain)
                    continue;
                // Their geometry is compared directly with a rectangle in window coordinates,
                // which holds only while both are direct children of the window.
                for (QWidget* corner : std::initializer_list<QWidget*>{w->pnlCartNumber, w->picNavigation})
                    EXPECT_FALSE(within(b, w).intersects(corner->geometry()))
                        << key << " under " << corner->objectName().toStdString();
            }
        }
    }
    // The audio toolbar's buttons keep their keys, and show readable names.
    QAction* erase = w->toolAudioEditor->findChild<QAction*>("erase");
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(erase->text(), "Erase");
    EXPECT_EQ(erase->toolTip(), "Erases the selection leaving silence");
    // A separator keeps its key but has no tool button, so nothing can be clicked there.
    EXPECT_TRUE(w->toolAudioEditor->findChild<QAction*>("editsep")->isSeparator());
    EXPECT_EQ(qobject_cast<QToolButton*>(w->toolAudioEditor->widgetForAction(
                  w->toolAudioEditor->findChild<QAction*>("editsep"))),
              nullptr);
}

TEST_F(CartEditorTest, EveryAudioControlStandsInItsOwnPanelWhereTheRulesPutIt)
{
    AddCart("71", "Audio Area");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "71", 3);
    ASSERT_NE(w, nullptr);
    // Asserted first, because the controls looked for below belong to this audio mode.
    ASSERT_EQ(w->Model().AudioMode, 3);
    w->show();
    for (const auto& [W, H] : {std::pair{double(frmFluvoEditLayout::kInnerWidth), double(frmFluvoEditLayout::kInnerHeight)},
                               std::pair{13500.0, 9600.0}}) {
        resizeTwips(w, W, H);
        for (const char* name : {"ctlEditor", "pnlProgress", "pnlSelection", "picZoomControls", "cmdZoomIn", "cmdZoomFull",
                                 "krvLeftVol", "krvRightVol", "hovSetIntroStart", "hovSetExtro", "mtxtIntroMid",
                                 "hovTimingPlay2", "hovTimingNudgeRight7", "hovKeyboardHelp", "hovAutoExtro"}) {
            QWidget* c = child(w, name);
            ASSERT_NE(c, nullptr);
            const QString parent = frmFluvoEditLayout::ExpectedParent(name);
            // An empty name means the rules ask for no particular parent; only the place is
            // checked then.
            if (!parent.isEmpty()) {
                EXPECT_EQ(c->parentWidget()->objectName(), parent) << name;
            }
            EXPECT_EQ(c->geometry(), w->Places().value(name).ToPixels()) << name << " at " << W;
        }
        // The editor fills the working area: the cover's place, from the toolbar down to the
        // timing row and across to the left meter.
        EXPECT_EQ(w->ctlEditor->geometry(), w->pnlAudioEditorCover->geometry());
        EXPECT_TRUE(w->ctlEditor->isVisible());
        // QRect::bottom is the last row inside the rectangle, so 1 is added to reach the first row
        // below it: a bar at 0 that is 28 high has its bottom at 27, and the gap of 60 twips
        // starts at 28.
        EXPECT_EQ(w->ctlEditor->y(), w->toolAudioEditor->geometry().bottom() + 1 + Twips::ToPixelsY(60));
        EXPECT_GT(w->ctlEditor->height(), w->picAudioDisplay->height() / 2);
        // The meters stand upright beside it, as high as it is.
        for (QProgressBar* meter : {w->krvLeftVol, w->krvRightVol}) {
            EXPECT_EQ(meter->orientation(), Qt::Vertical);
            EXPECT_EQ(meter->height(), w->ctlEditor->height());
            EXPECT_GT(meter->x(), w->ctlEditor->geometry().right());
        }
    }
    // One extro search, among the section buttons.
    EXPECT_EQ(w->findChildren<QPushButton*>("hovAutoExtro").size(), 1);
    EXPECT_EQ(w->hovAutoExtro->parentWidget(), w->picPlaySections);
    // The loop's set buttons beside the loop's times, inside the loop frame.
    for (QPushButton* set : {w->cmdSetLoopStart, w->cmdSetLoopEnd}) {
        EXPECT_EQ(set->parentWidget(), w->fraLooping);
        EXPECT_TRUE(w->fraLooping->rect().contains(set->geometry()));
        for (QWidget* other : std::initializer_list<QWidget*>{w->mtxtLoopStart, w->mtxtLoopEnd, w->lblLoopStartDesc,
                                                             w->lblLoopEndDesc, w->cmdPlayLoop, w->chkLoop})
            EXPECT_FALSE(set->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
    EXPECT_EQ(w->cmdSetLoopStart->y(), w->mtxtLoopStart->y());
    // They go with the loop's times: usable only while the loop is ticked.
    w->tbsDetails->setCurrentIndex(1);
    w->tbsOther->setCurrentIndex(2);
    // A click toggles, so the box has to be unticked to begin with or the checks after the click
    // would be turned round.
    ASSERT_FALSE(w->chkLoop->isChecked());
    EXPECT_FALSE(w->cmdSetLoopStart->isEnabled());
    EXPECT_FALSE(w->cmdSetLoopEnd->isEnabled());
    QTest::mouseClick(w->chkLoop, Qt::LeftButton);
    EXPECT_TRUE(w->cmdSetLoopStart->isEnabled());
    EXPECT_TRUE(w->cmdSetLoopEnd->isEnabled());
    EXPECT_TRUE(w->mtxtLoopStart->isEnabled());
}

TEST_F(CartEditorTest, TheTimingRowShowsEveryCaptionAndTimeWhole)
{
    AddCart("72", "Timing Row");
    frmFluvoEdit* w = AudioEditor_FN::EditHDItem(nullptr, "72");
    ASSERT_NE(w, nullptr);
    w->show();
    // The narrowest width is the hard case for captions and times; the widest shows that the
    // columns still keep apart when they grow.
    for (const double width : {double(frmFluvoEditLayout::kMinWidth), double(frmFluvoEditLayout::kInnerWidth), 15000.0}) {
        resizeTwips(w, width, frmFluvoEditLayout::kInnerHeight);
        QList<QWidget*> shown;
        // Direct children only: the row is one level deep, and all rectangles below are then in
        // the same coordinates.
        for (QWidget* c : w->picTimingButtons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible())
                shown.append(c);
        ASSERT_GE(shown.size(), 6 * 5 + 1);
        for (const frmFluvoEditLayout::tyTimingSlot& slot : frmFluvoEditLayout::kTimingSlots) {
            auto* set = w->findChild<QPushButton*>(slot.SetButton);
            auto* box = w->findChild<QLineEdit*>(slot.TimeBox);
            // Both come from names in the slot table, so a renamed control stops the test here and
            // not at a null pointer.
            ASSERT_TRUE(set && box);
            // The box lies in the button's foot; the caption has the room above it.
            EXPECT_TRUE(set->geometry().contains(box->geometry())) << slot.SetButton;
            const QFontMetrics fm = set->fontMetrics();
            // The space from the button's top to the box must take one line of text.
            EXPECT_GE(box->y() - set->y(), fm.height()) << slot.SetButton;
            EXPECT_LE(fm.horizontalAdvance(withoutMnemonic(set->text())), set->width()) << slot.SetButton;
            // The caption is drawn there: its dark pixels all lie above the box.
            const QImage face = set->grab().toImage();
            int lowest = -1;
            // Two pixels at each edge are skipped to keep the border out of the search. Rows go
            // from top to bottom, so the last hit is the lowest; -1 is left when no caption was
            // drawn at all.
            for (int y = 2; y < face.height() - 2; ++y)
                for (int x = 2; x < face.width() - 2; ++x)
                    if (qGray(face.pixel(x, y)) < 110)
                        lowest = y;
            EXPECT_GE(lowest, 0) << slot.SetButton;
            EXPECT_LT(lowest, box->y() - set->y()) << slot.SetButton;
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width()) << slot.TimeBox;
        }
        // Apart from each box in its button, no two controls of the row overlap by more than
        // one pixel (the set buttons start 15 twips above the small buttons' foot, and twips
        // round to pixels one edge at a time).
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QString a = shown[i]->objectName(), b = shown[j]->objectName();
                // The prefixes are cut off and the rest compared, in both orders: "mtxtIntroMid"
                // and "hovSetIntroMid" both leave "IntroMid" and so belong together.
                const bool boxInButton = (a.startsWith("mtxt") && b.startsWith("hovSet") && a.mid(4) == b.mid(6)) ||
                                         (b.startsWith("mtxt") && a.startsWith("hovSet") && b.mid(4) == a.mid(6));
                if (boxInButton)
                    continue;
                const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
                // The smaller side of the common rectangle is the depth of the overlap: 80 by 1
                // passes, 80 by 2 does not. Controls that do not touch give an empty rectangle,
                // with sides of 0.
                EXPECT_LE(std::min(both.width(), both.height()), 1)
                        << a.toStdString() << " and " << b.toStdString() << " at " << width;
            }
    }
}
