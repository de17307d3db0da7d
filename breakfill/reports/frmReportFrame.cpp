/*
 * Gives a report window its shared frame: a toolbar, a status bar, a progress bar, a loading panel
 * and room for one result control. AddCommand and AddMenuCommand make actions named by their key;
 * a click takes that key through RunCommand to OnCommand, and Command finds the action again by
 * it. ShowRunning and ShowIdle are a pair around a run, swapping the result for the loading panel
 * and back. mRun holds the state of the run, which Escape stops and closing the window ends. A
 * list whose rows can be dragged out as text is here too.
 */
#include "breakfill/reports/frmReportFrame.h"
#include "services/WindowClosing.h"

#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/reports/ReportWindowsFN.h"
#include "breakfill/reports/frmReportFrameLayout.h"
#include "controls/render/GraphicFunctions.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "services/EmptyListNotice.h"
#include "services/ChildWindows.h"
#include "controls/render/Twips.h"
#include "platform/commonctl/uStatusBar.h"
#include "platform/ui/UiService.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using ReportLayout::Place;

namespace {


QIcon Image(QWidget* w, const QString& key)
{
    QStyle* s = w->style();
    if (key == "disk") return s->standardIcon(QStyle::SP_DialogSaveButton);
    if (key == "refresh") return s->standardIcon(QStyle::SP_BrowserReload);
    if (key == "stop") return s->standardIcon(QStyle::SP_BrowserStop);
    if (key == "config") return s->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (key == "print") return s->standardIcon(QStyle::SP_FileDialogContentsView);
    if (key == "csv") return s->standardIcon(QStyle::SP_DriveFDIcon);
    if (key == "play") return s->standardIcon(QStyle::SP_MediaPlay);
    if (key == "text") return s->standardIcon(QStyle::SP_FileIcon);
    if (key == "zoomin") return s->standardIcon(QStyle::SP_ArrowUp);
    if (key == "zoomout") return s->standardIcon(QStyle::SP_ArrowDown);
    if (key == "previous") return s->standardIcon(QStyle::SP_ArrowLeft);
    if (key == "next") return s->standardIcon(QStyle::SP_ArrowRight);
    return {};
}

} // namespace

// mimeData calls dragText without testing it, so each list needs a real function.
cReportDragList::cReportDragList(DragTextOf dragText, QWidget* parent) : QTreeWidget(parent), mDragText(std::move(dragText)) {}

// Spaces around the cart are cut off: " 1234 " gives !VMHardDiskItem Reference="1234".
QString cReportDragList::CartDragText(const QString& cart)
{
    return QStringLiteral("!VMHardDiskItem Reference=\"") + cart.trimmed() + QLatin1Char('"');
}

// A null result means that no drag starts, which is how a row without drag text stays put. The
// data returned belongs to the caller.
QMimeData* cReportDragList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    // The row the drag starts on is the row dragged, whichever other rows are selected too.
    const QTreeWidgetItem* row = items.contains(currentItem()) ? currentItem() : items.first();
    const QString text = mDragText(row);
    if (text.isEmpty())
        return nullptr;
    auto* data = new QMimeData();
    data->setText(text);
    return data;
}

QStringList cReportDragList::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

frmReportFrame::frmReportFrame(const QString& objectName, const QString& captionPrefix, QWidget* parent)
    : QWidget(parent), mCaptionPrefix(captionPrefix)
{
    setObjectName(objectName);
    // Closing deletes the window, so it must be made with new, and pointers to it do not outlive
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // No road of closing the program frees the window under a running report.
    WindowClosing::WatchBusy(this, [this] { return mRun.Updating(); });
    // The players' hot keys come first, from the list as from anywhere in the window.
    HotKeyRoute::Attach(this, QStringLiteral("0"));
    toolButtons = new QToolBar(this);
    toolButtons->setObjectName("toolButtons");
    toolButtons->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolButtons->setIconSize(QSize(16, 16));
    StatusBar1 = new uStatusBar(this, 2);
    StatusBar1->setObjectName("StatusBar1");
    prgProgress = new QProgressBar(this);
    prgProgress->setObjectName("prgProgress");
    prgProgress->setRange(0, 100);
    prgProgress->setTextVisible(false);
    prgProgress->hide();
    picLoading = new QWidget(this);
    picLoading->setObjectName("picLoading");
    picLoading->setAutoFillBackground(true);
    lblLoading = new QLabel(QStringLiteral("Loading Results..."), picLoading);
    lblLoading->setObjectName("lblLoading");
    lblLoading->setAlignment(Qt::AlignCenter);
    picLoading->hide();
    setMinimumSize(Twips::ToPixelsX(frmReportFrameLayout::MinWidth), Twips::ToPixelsY(frmReportFrameLayout::MinHeight));
    setMaximumWidth(Twips::ToPixelsX(frmReportFrameLayout::MaxWidth));
    resize(Twips::ToPixelsX(frmReportFrameLayout::DefaultWidth), Twips::ToPixelsY(frmReportFrameLayout::DefaultHeight));
    SetReportName(QString());
    ChildWindows::Register(this);
}

void frmReportFrame::SetReportName(const QString& name)
{
    mReportName = name;
    // The prefix is expected to hold " - " and to end with an opening quote, as the closing one is
    // added here. "Carts - '" with the name Monday gives "Carts - 'Monday'", and with no name just
    // "Carts".
    setWindowTitle(name.isEmpty() ? mCaptionPrefix.left(mCaptionPrefix.indexOf(" - ")) : mCaptionPrefix + name + "'");
}

// A key ending in "sep" makes a separator, and the other arguments are then ignored. The tag
// "edit" puts a command under EnableEditCommands.
QAction* frmReportFrame::AddCommand(const QString& key, const QString& toolTip, const QString& imageKey, const QString& tag)
{
    if (key.endsWith("sep")) {
        QAction* sep = toolButtons->addSeparator();
        sep->setObjectName(key);
        return sep;
    }
    // A command off shows so: the style's own disabled icons of these grey pictures look enabled.
    QAction* a = toolButtons->addAction(GraphicFunctions::WithDisabledLook(Image(this, imageKey)), toolTip);
    a->setObjectName(key);
    a->setToolTip(toolTip);
    a->setData(tag);
    if (QWidget* button = toolButtons->widgetForAction(a))
        button->setObjectName("cmd_" + key);
    connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    return a;
}

// The first entry creates the button's menu, later ones join it. The button must come from
// AddCommand, so that the toolbar has a widget for it; the menu opens from its arrow, and a click
// on the button itself still runs its own command. The menu is a child of the window, which lets
// Command find its entries.
QAction* frmReportFrame::AddMenuCommand(QAction* button, const QString& key, const QString& text, const QString& tag)
{
    QMenu* menu = button->menu();
    if (!menu) {
        menu = new QMenu(this);
        button->setMenu(menu);
        if (auto* tb = qobject_cast<QToolButton*>(toolButtons->widgetForAction(button)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QAction* a = menu->addAction(text);
    a->setObjectName(key);
    a->setData(tag);
    connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    return a;
}

// ShowRunning and ShowIdle look up "refresh" and "stop" by these keys, so they must stay as they
// are.
void frmReportFrame::AddRunCommands(const QString& saveToolTip)
{
    AddCommand("savesep", {}, {});
    AddCommand("save", saveToolTip, "disk");
    AddCommand("refreshsep", {}, {});
    AddCommand("refresh", "Refresh the display", "refresh");
    AddCommand("stop", "Stops the current process", "stop");
}

// Disabling alone would not last: EnableEditCommands would switch an "edit" command on again, and
// the property is what it checks to leave this one off.
void frmReportFrame::MarkUnavailable(QAction* command)
{
    command->setProperty("unavailable", true);
    command->setEnabled(false);
}

// Starting the timer again restarts its wait, so a burst of changes gives one count. Started at 0,
// 100 and 200 ms, it calls show once, at 450 ms.
QTimer* frmReportFrame::NewSelectionCountTimer(std::function<void()> show)
{
    auto* timer = new QTimer(this);
    timer->setObjectName("tmrUpdateSelectedCount");
    timer->setInterval(250);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, std::move(show));
    return timer;
}

// The match is exact, in upper and lower case too. Null when there is no such command, which
// callers must test, as a window need not have them all.
QAction* frmReportFrame::Command(const QString& key) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frmReportFrame::RunCommand(const QString& key)
{
    OnCommand(key.toLower());
}

void frmReportFrame::EnableEditCommands(bool on)
{
    for (QAction* a : findChildren<QAction*>())
        if (a->data().toString() == "edit" && !a->property("unavailable").toBool())
            a->setEnabled(on);
}

void frmReportFrame::SaveSettingsAs(qint32 type, const QString& iconRef, const QString& settings)
{
    const auto answer = platform::Ui().InputBox(
        QStringLiteral("What do you want to call the settings that generated this Report?"),
        QStringLiteral("Save Report's Settings"), ReportName());
    if (!answer)
        return;
    // The caption takes the name that comes back, not the one typed; an empty one leaves the
    // caption alone.
    const QString stored = ReportWindowsFN::SaveSettingsUnderName(type, *answer, iconRef, settings);
    if (!stored.isEmpty())
        SetReportName(stored);
}

void frmReportFrame::ShowRunning()
{
    mRan = true;
    if (QAction* a = Command("refresh"))
        a->setEnabled(false);
    if (QAction* a = Command("stop"))
        a->setEnabled(true);
    // ShowIdle takes the wait cursor off again, so each call here needs one there.
    platform::Ui().SetWaitCursor(true);
    // The result going out of sight would hand the focus on to the next box of the main
    // window, and Escape with it: the report keeps the focus while it runs.
    const QWidget* focus = QApplication::focusWidget();
    // Done before the result is hidden, while it can still hold the focus. Focus on a widget
    // outside the result is left where it is.
    if (mResult && (!focus || focus == mResult || mResult->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    picLoading->show();
    picLoading->raise();
    if (mResult)
        mResult->hide();
    // Draws the loading panel at once; an ordinary update would wait for the event loop, which a
    // run may keep busy.
    repaint();
}

void frmReportFrame::ShowIdle()
{
    if (mResult) {
        mResult->show();
        mResult->setFocus();
        // After a run an empty result says why; before any run it says nothing.
        if (mRan && !mEmptyText.isEmpty())
            EmptyListNotice::Set(qobject_cast<QAbstractItemView*>(mResult), mEmptyText);
    }
    picLoading->hide();
    if (QAction* a = Command("refresh"))
        a->setEnabled(true);
    if (QAction* a = Command("stop"))
        a->setEnabled(false);
    platform::Ui().SetWaitCursor(false);
    // The run's progress is over; an empty result's reason stays in the status bar too.
    auto* view = qobject_cast<QAbstractItemView*>(mResult);
    // Only an item view with a model and no top-level rows counts as empty. With rows, or another
    // kind of result control, the panel is cleared. The notice must be set before this, as its
    // text is read back here.
    const bool empty = view && view->model() && view->model()->rowCount() == 0;
    StatusBar1->SetPanelText(1, empty ? EmptyListNotice::Shown(view) : QString());
    prgProgress->hide();
    prgProgress->setValue(0);
}

// Escape during a run only stops it; it takes another press, with the run over, to close the
// window.
void frmReportFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (mRun.Updating() || mRun.KeepUpdating())
            mRun.Stop();
        else
            close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The event filter is what lets this window see the result's keys first. Null is allowed and means
// that there is no result control.
void frmReportFrame::SetResultControl(QWidget* result)
{
    mResult = result;
    if (result)
        result->installEventFilter(this);
}

bool frmReportFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A list selects all rows on Ctrl+A by itself, leaving the row commands as they were:
    // a window that handles the key does so before the list.
    if (watched == mResult && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier)) {
            // A key event arrives accepted, so it is ignored first; only a handler that takes it
            // makes the test below true. Otherwise it goes on to the list, which handles it in its
            // usual way.
            key->ignore();
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The run is ended before the window goes, and the close is not refused even while a report is
// running.
void frmReportFrame::closeEvent(QCloseEvent* event)
{
    mRun.Close();
    event->accept();
}

void frmReportFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both bars get the height they ask for, and the layout shares out what is left, all of it in
    // twips.
    const auto l = frmReportFrameLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()),
                                                       Twips::FromPixelsY(toolButtons->sizeHint().height()),
                                                       Twips::FromPixelsY(StatusBar1->sizeHint().height()));
    Place(toolButtons, l.toolButtons);
    Place(StatusBar1, l.StatusBar1);
    Place(mResult, l.result);
    Place(picLoading, l.picLoading);
    Place(lblLoading, l.lblLoading);
    Place(prgProgress, l.prgProgress);
}

void frmReportFrame::LimitHeightToClientArea()
{
    const QRect area = ChildWindows::ClientRect();
    // With no client area to measure the old limit stays; a maximum of 0 would flatten the window.
    if (area.height() > 0)
        setMaximumHeight(area.height());
}

void frmReportFrame::FillWithMainColour()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GraphicFunctions::ToQColor(
                                       static_cast<OLE_COLOR>(cGraRendSvc().DefaultGraphicsRenderer()->MainColour())));
    setPalette(pal);
    // Without this a child widget does not paint its own background, and the colour set above
    // would not show.
    setAutoFillBackground(true);
}
