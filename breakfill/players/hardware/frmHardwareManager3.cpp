/*
 * Shows the rows held by cHardwareManager in a four-column list, passes the user's ticks back to
 * it, and hides behind a notification-area icon when not in use. The manager's RowsChanged and
 * DisplayUpdated signals lead to fillList and updateRows; a tick travels the other way, through
 * itemChanged to RowChecked. Both directions touch the same items, so mFilling marks changes made
 * by code and keeps them from being taken for clicks. Changes of visibility or window state end in
 * tellManager, which passes them to the manager. The window is built first and loaded second, and
 * it unloads the manager before it is deleted.
 */
#include "breakfill/players/hardware/frmHardwareManager3.h"

#include "breakfill/players/hardware/cHardwareManager.h"
#include "breakfill/players/hardware/frmHardwareManager3Layout.h"
#include "services/modCommandLine.h"
#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Set before load() runs and cleared before the window is closed and deleted.
frmHardwareManager3* gWindow = nullptr;

constexpr int colRef = 0, colStatus = 1, colDescription = 2, colAssigned = 3;

// OLE colours keep red in the lowest byte: 0x0000FF is full red, 0x00FF00 full green and 0x000080
// a dark red.
QColor oleColour(quint32 colour)
{
    return cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(colour));
}

} // namespace

// The pointer is stored before load() runs, so anything load() sets off that asks for the window
// gets this one and does not build a second.
frmHardwareManager3& frmHardwareManager3::Instance()
{
    if (!gWindow) {
        gWindow = new frmHardwareManager3;
        gWindow->load();
    }
    return *gWindow;
}

frmHardwareManager3* frmHardwareManager3::Existing()
{
    return gWindow;
}

void frmHardwareManager3::UnloadWindow()
{
    frmHardwareManager3* w = gWindow;
    if (!w) {
        // The manager can be in use without a window, so its cards are closed here as well.
        cHardwareManager::Unload();
        return;
    }
    // Must be set before close(): otherwise closeEvent refuses the close and only hides the
    // window.
    w->mUnloading = true;
    // Qt hides a window when its flags change, so a visible window reports its hiding to the
    // manager here, while that manager still exists.
    w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    QCoreApplication::processEvents();
    cHardwareManager::Unload();
    if (w->TrayIcon)
        w->TrayIcon->hide();
    gWindow = nullptr;
    w->close();
    delete w;
}

// Builds the controls and the signal connections but shows nothing; load() does the rest. Asking
// for the manager here also creates it if nobody has used it yet.
frmHardwareManager3::frmHardwareManager3() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmHardwareManager3");
    setWindowTitle("Velmora Hardware Manager v3");
    resize(Twips::ToPixelsX(frmHardwareManager3Layout::InnerWidth), Twips::ToPixelsY(frmHardwareManager3Layout::InnerHeight));
    cGraRendSvc renderers;
    const auto renderer = renderers.DefaultGraphicsRenderer();
    DialogLook::Fill(this, renderer->MainColour(), renderer->TextColour());

    lvwHardware = new QTreeWidget(this);
    lvwHardware->setObjectName("lvwHardware");
    lvwHardware->setFont(QFont("Arial", 8));
    lvwHardware->setRootIsDecorated(false);
    lvwHardware->setUniformRowHeights(true);
    lvwHardware->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwHardware->header()->setSectionsMovable(false);
    lvwHardware->header()->setStretchLastSection(false);
    lblInput = new QLabel("Red=Input", this);
    lblInput->setObjectName("lblInput");
    lblOutput = new QLabel("Green=Output", this);
    lblOutput->setObjectName("lblOutput");
    QPalette red = lblInput->palette();
    // The legend uses the half-strength shades (0x80); the rows in the list use full strength
    // (0xFF).
    red.setColor(QPalette::WindowText, oleColour(0x000080));
    lblInput->setPalette(red);
    QPalette green = lblOutput->palette();
    green.setColor(QPalette::WindowText, oleColour(0x008000));
    lblOutput->setPalette(green);
    DialogLook::Place(this, frmHardwareManager3Layout::Places);

    mPopupSys = new QMenu("&SysTray", this);
    mPopupSys->setObjectName("mPopupSys");
    mPopRestore = mPopupSys->addAction("&Restore");
    mPopRestore->setObjectName("mPopRestore");
    connect(mPopRestore, &QAction::triggered, this, &frmHardwareManager3::Restore);
    // The restore entry is also on the window's own menu, for desktops without a tray.
    addAction(mPopRestore);

    cHardwareManager& m = cHardwareManager::Instance();
    connect(&m, &cHardwareManager::RowsChanged, this, &frmHardwareManager3::fillList);
    connect(&m, &cHardwareManager::DisplayUpdated, this, &frmHardwareManager3::updateRows);
    connect(lvwHardware, &QTreeWidget::itemChanged, this, &frmHardwareManager3::itemChanged);
}

// UnloadWindow has already cleared the pointer; the test covers a window deleted in another way.
frmHardwareManager3::~frmHardwareManager3()
{
    if (gWindow == this)
        gWindow = nullptr;
}

// Leaves the window hidden but ready. View is enabled near the end because TrayClicked drops
// clicks until then, and tellManager comes last so that the manager starts with the final hidden
// state.
void frmHardwareManager3::load()
{
    cHardwareManager& m = cHardwareManager::Instance();
    const QString value = GetCommandLineParameterEx(cGeneralFunctions::CommandLine(), "/AnalogueHardware", "=",
                                                    false, " ", true);
    // A non-zero number turns analogue hardware on, 0 turns it off.
    m.SetAnalogueHardware(cGeneralFunctions::Val(value) != 0);
    show();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon = new QSystemTrayIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : windowIcon(),
                                       this);
        TrayIcon->setToolTip("Velmora Hardware Manager");
        TrayIcon->setContextMenu(mPopupSys);
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            // A double click may arrive as Trigger followed by DoubleClick. The second Restore
            // finds the window already shown and skips the refresh. Other reasons, such as the one
            // for the context menu, do nothing here.
            if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                TrayClicked();
        });
        TrayIcon->show();
    }
    lvwHardware->setColumnCount(4);
    lvwHardware->setHeaderLabels({"Ref", "Status", "Description", "Assigned"});
    // Needed again at this point: column widths only take effect once the four columns exist.
    layoutControls();
    fillList();
    // Hidden is where a minimised manager lives: behind its icon.
    hide();
    m.SetViewEnabled(true);
    tellManager();
}

void frmHardwareManager3::TrayClicked()
{
    if (!cHardwareManager::Instance().ViewEnabled())
        return;
    Restore();
}

void frmHardwareManager3::Restore()
{
    // Read before setWindowState and show() change the answer. Only a window that is coming back
    // needs the refresh; one already on screen is just raised, and a maximised one also returns to
    // normal size.
    const bool wasHidden = !isVisible() || (windowState() & Qt::WindowMinimized);
    // Back at its normal size, where the list follows the poll.
    setWindowState(Qt::WindowNoState);
    show();
    if (wasHidden)
        cHardwareManager::Instance().UpdateDisplay();
    raise();
    activateWindow();
    tellManager();
}

// Qt can hold the minimised and maximised flags together, so minimised is tested first and wins.
// Visibility goes separately because a hidden window can still have the normal state.
void frmHardwareManager3::tellManager()
{
    const Qt::WindowStates s = windowState();
    const auto state = s & Qt::WindowMinimized   ? cHardwareManager::hwsMinimised
                       : s & Qt::WindowMaximized ? cHardwareManager::hwsMaximised
                                                 : cHardwareManager::hwsNormal;
    cHardwareManager::Instance().SetWindowState(state, isVisible());
}

// Works in twips and converts back to pixels at the end. At the design width of 7800 the list is
// 7560 wide and Description gets 7560 - 90 - 225 - 720 - 795 - 900 = 4830. The other columns keep
// their widths, so a narrower window takes from Description alone, down to 0 at a width of 2970.
void frmHardwareManager3::layoutControls()
{
    const auto l = frmHardwareManager3Layout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    lvwHardware->setGeometry(Twips::Rect(l.List));
    lblInput->setGeometry(Twips::Rect(l.Input));
    lblOutput->setGeometry(Twips::Rect(l.Output));
    lvwHardware->setColumnWidth(colRef, Twips::ToPixelsX(frmHardwareManager3Layout::RefWidth));
    lvwHardware->setColumnWidth(colStatus, Twips::ToPixelsX(frmHardwareManager3Layout::StatusWidth));
    lvwHardware->setColumnWidth(colDescription, Twips::ToPixelsX(l.DescriptionWidth));
    lvwHardware->setColumnWidth(colAssigned, Twips::ToPixelsX(frmHardwareManager3Layout::AssignedWidth));
}

// Rebuilds the list with one item per manager row, in the same order. updateRows depends on that
// order, as it matches items to rows by position.
void frmHardwareManager3::fillList()
{
    // The items are already in the tree when their check state is set, so each would otherwise
    // reach itemChanged and be sent to RowChecked as a user's tick.
    mFilling = true;
    lvwHardware->clear();
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (const cHardwareManager::tyHardwareRow& row : cHardwareManager::Instance().Rows()) {
        auto* item = new QTreeWidgetItem(lvwHardware, {row.Text, row.Status, row.Description, row.Assigned});
        // The key travels with the item, so itemChanged can name the row to the manager without
        // reading its visible text.
        item->setData(colRef, Qt::UserRole, row.Key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(colRef, row.Checked ? Qt::Checked : Qt::Unchecked);
        // Stays invalid for hrcList, and the row then keeps the list's own text colour.
        QColor colour;
        switch (row.Colour) {
        case cHardwareManager::hrcGrey: colour = grey; break;
        case cHardwareManager::hrcInput: colour = oleColour(0x0000FF); break;
        case cHardwareManager::hrcOutput: colour = oleColour(0x00FF00); break;
        default: break;
        }
        if (colour.isValid())
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, colour);
    }
    mFilling = false;
}

// Edits the existing items in place, which keeps the selection and scroll position that a rebuild
// would lose. Only cells that differ are written.
void frmHardwareManager3::updateRows()
{
    mFilling = true;
    const auto& rows = cHardwareManager::Instance().Rows();
    // Stops at the shorter of the two: with 10 items and 8 rows, the first 8 are updated and
    // nothing is read past the end.
    for (int i = 0; i < lvwHardware->topLevelItemCount() && i < static_cast<int>(rows.size()); ++i) {
        QTreeWidgetItem* item = lvwHardware->topLevelItem(i);
        const Qt::CheckState want = rows[i].Checked ? Qt::Checked : Qt::Unchecked;
        if (item->checkState(colRef) != want)
            item->setCheckState(colRef, want);
        if (item->text(colStatus) != rows[i].Status)
            item->setText(colStatus, rows[i].Status);
        if (item->text(colDescription) != rows[i].Description)
            item->setText(colDescription, rows[i].Description);
    }
    mFilling = false;
}

// Reacts only to the check box, which sits in the Ref column, and only when the user changed it.
void frmHardwareManager3::itemChanged(QTreeWidgetItem* item, int column)
{
    if (mFilling || column != colRef)
        return;
    const bool checked = item->checkState(colRef) == Qt::Checked;
    if (!cHardwareManager::Instance().RowChecked(item->data(colRef, Qt::UserRole).toString(), checked)) {
        // Clearing the box raises itemChanged again; without the guard the manager would be told
        // of an untick the user never made.
        mFilling = true;
        item->setCheckState(colRef, Qt::Unchecked);
        mFilling = false;
    }
}

void frmHardwareManager3::closeEvent(QCloseEvent* event)
{
    // Set only by UnloadWindow, the one route on which the window may really close.
    if (mUnloading) {
        event->accept();
        return;
    }
    // The close button only sends the window back to the notification area.
    event->ignore();
    hide();
    tellManager();
}

void frmHardwareManager3::keyPressEvent(QKeyEvent* event)
{
    // Escape does the same as the close button: the window hides and the cards stay open.
    if (event->key() == Qt::Key_Escape) {
        hide();
        tellManager();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Minimising turns into hiding; any other state change lays the controls out afresh and reports
// the new state.
void frmHardwareManager3::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (windowState() & Qt::WindowMinimized) {
        mLastWindowState = windowState();
        // Hiding waits until this event has been dealt with. The state is tested again because the
        // window may have been restored in the meantime, and the manager is told either way. With
        // this as context, Qt drops the call if the window is deleted first.
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized)
                hide();
            tellManager();
        });
        return;
    }
    layoutControls();
    tellManager();
    // Still holds the state before this change. Going from minimised to normal refreshes the rows;
    // going from maximised to normal does not.
    if (mLastWindowState & Qt::WindowMinimized)
        cHardwareManager::Instance().UpdateDisplay();
    mLastWindowState = windowState();
}

void frmHardwareManager3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A minimised window's size says nothing about the room the controls will have, so the last
    // layout is kept.
    if (!(windowState() & Qt::WindowMinimized))
        layoutControls();
}

// Together with hideEvent this also reports shows and hides that did not start in this class.
void frmHardwareManager3::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tellManager();
}

void frmHardwareManager3::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tellManager();
}
