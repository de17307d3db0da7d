/*
 * Edits category and collision names in a model of its own and copies them to the advert database
 * on OK. DisplaySettings runs the round: Fill reads the database into the model, the two grids
 * show it, and Apply writes it back. Each grid has one line edit laid over its viewport, which the
 * grid's Released signal opens on the name cell; what is typed goes to the model at once. The
 * event filter looks after the editors' keys and focus and refits the name column on a resize.
 */
#include "breakfill/adverts/frmDatabaseSettings.h"

#include "breakfill/adverts/AdvertWindowLook.h"
#include "breakfill/adverts/HotKeyRoute.h"
#include "breakfill/adverts/cAdvertDatabase.h"
#include "breakfill/adverts/frmAdvert.h"
#include "breakfill/adverts/frmDatabaseSettingsLayout.h"
#include "controls/dialogs/DialogPresenter.h"
#include "services/LocalisationFN.h"
#include "controls/render/cGraRendSvc.h"
#include "platform/commonctl/uListSettings.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The template hands back the widget's concrete type, so each member is assigned by the same call
// that builds and places its widget.
template <class W>
W* make(QWidget* parent, const char* name, W* w)
{
    return AdvertWindowLook::Place(parent, frmDatabaseSettingsLayout::kControls, name, w);
}

} // namespace

frmDatabaseSettings::frmDatabaseSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatabaseSettings"));
    setWindowTitle(QStringLiteral("Database Settings"));
    // Like every window, it offers its keys to the players' hot keys first.
    HotKeyRoute::Attach(this, QString());
    setFixedSize(Twips::ToPixelsX(frmDatabaseSettingsLayout::kInnerWidth),
                 Twips::ToPixelsY(frmDatabaseSettingsLayout::kInnerHeight));
    mRenderer = CreateGraRendSvc();
    // Has to come before Paint, which is given the three tab pages made here.
    buildControls();
    SetControlsToSysCharSet(this);
    AdvertWindowLook::Paint(*mRenderer, this, {tbsOptions->widget(0), tbsOptions->widget(1), tbsOptions->widget(2)});
    tbsOptions->setCurrentIndex(0);
}

frmDatabaseSettings::~frmDatabaseSettings() = default;

void frmDatabaseSettings::buildControls()
{
    tbsOptions = make(this, "tbsOptions", new QTabWidget);
    QWidget* pages[3];
    const char* const names[] = {"General", "Categories", "Collisions"};
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("page") + QString::fromLatin1(names[i]));
        tbsOptions->addTab(pages[i], QString::fromLatin1(names[i]));
    }
    fraOptions = make(pages[0], "fraOptions", new QGroupBox(QStringLiteral("Options:")));
    ctlGeneral = make(fraOptions, "ctlGeneral", new uListSettings);
    lblNoOptionsDesc = make(fraOptions, "lblNoOptionsDesc",
                            new QLabel(QStringLiteral("There are currently no Options available on this Tab")));
    fraCategories = make(pages[1], "fraCategories", new QGroupBox(QStringLiteral("Category Names:")));
    picCategories = make(fraCategories, "picCategories", new QFrame);
    grdCategories = make(picCategories, "grdCategories", new uAdvertGrid);
    grdCategories->setModel(&mModel.Categories());
    fraCollisions = make(pages[2], "fraCollisions", new QGroupBox(QStringLiteral("Collision Names:")));
    picCollisions = make(fraCollisions, "picCollisions", new QFrame);
    grdCollisions = make(picCollisions, "grdCollisions", new uAdvertGrid);
    grdCollisions->setModel(&mModel.Collisions());
    cmdOK = make(this, "cmdOK", new QPushButton(QStringLiteral("OK")));
    cmdCancel = make(this, "cmdCancel", new QPushButton(QStringLiteral("Cancel")));
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);

    // A child of the viewport, not of the grid, so that the rectangle from visualRect can be used
    // as its geometry unchanged.
    txtCategoryName = new QLineEdit(grdCategories->viewport());
    txtCategoryName->setObjectName(QStringLiteral("txtCategoryName"));
    txtCollisionName = new QLineEdit(grdCollisions->viewport());
    txtCollisionName->setObjectName(QStringLiteral("txtCollisionName"));
    const std::pair<uAdvertGrid*, QLineEdit*> pairs[] = {{grdCategories, txtCategoryName}, {grdCollisions, txtCollisionName}};
    for (const auto& [grid, editor] : pairs) {
        setUpGrid(grid);
        editor->hide();
        editor->setFrame(false);
        // By now both editors and cmdOK exist, which the filter relies on when it compares and
        // uses them.
        editor->installEventFilter(this);
        // The init-captures copy the pointers, because a structured binding cannot be captured by
        // its plain name before C++20.
        connect(grid, &uAdvertGrid::Released, this, [this, grid = grid, editor = editor] { openEditor(grid, editor); });
        // The editor's geometry is set once, on opening, and would not follow its cell when the
        // grid scrolls.
        connect(grid, &uAdvertGrid::Scrolled, editor, &QWidget::hide);
        connect(editor, &QLineEdit::textChanged, this, [this, grid = grid, editor = editor] { editorChanged(grid, editor); });
    }
    connect(ctlGeneral, &uListSettings::ValueChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        mCancelled = false;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        mCancelled = true;
        hide();
    });
}

void frmDatabaseSettings::setUpGrid(uAdvertGrid* grid)
{
    grid->verticalHeader()->hide();
    // Tab leaves the grid, as the other controls do; the editor closing must not move the
    // current cell either.
    grid->setTabKeyNavigation(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setColumnWidth(0, Twips::ToPixelsX(frmDatabaseSettingsLayout::kNumberColumn));
    fitNameColumn(grid);
    // The viewport also changes size when a scroll bar comes or goes; the filter then runs
    // fitNameColumn again.
    grid->viewport()->installEventFilter(this);
}

void frmDatabaseSettings::fitNameColumn(uAdvertGrid* grid)
{
    // The name column ends at the view's edge whatever this style's scroll bar takes: a
    // pixel more and the grid scrolls sideways to a clicked name.
    const int room = grid->viewport()->width() - grid->columnWidth(0);
    // Both grids are 5400 wide in the layout, so the one entry serves for both: 5400 - 225 - 500
    // gives 4675 twips.
    const int wanted = Twips::ToPixelsX(frmDatabaseSettingsLayout::NameColumnWidth(frmDatabaseSettingsLayout::Find("grdCategories")->Width));
    // The smaller width wins. The floor of 1 matters while the viewport is narrower than the
    // number column, when room is zero or negative, since a width of 0 would hide the column.
    grid->setColumnWidth(1, qMax(1, qMin(wanted, room)));
}

void frmDatabaseSettings::Fill(const cAdvertDatabase& database) { mModel.Read(database); }

void frmDatabaseSettings::openEditor(uAdvertGrid* grid, QLineEdit* editor)
{
    // Hidden first, so that without a current cell no editor stays open over the grid.
    editor->hide();
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid())
        return;
    // Whichever column is current, the name in column 1 is the one edited.
    const QModelIndex name = current.sibling(current.row(), 1);
    // Moves the selection to the name but leaves the current cell where it is.
    grid->selectionModel()->select(name, QItemSelectionModel::ClearAndSelect);
    mEditRow.insert(editor, name.row());
    // setText emits textChanged before it returns; the flag makes editorChanged skip it, so
    // opening a name does not write to the model.
    mFilling = true;
    editor->setText(name.data().toString());
    mFilling = false;
    editor->setGeometry(grid->visualRect(name));
    editor->show();
    editor->setFocus();
}

void frmDatabaseSettings::editorChanged(uAdvertGrid* grid, QLineEdit* editor)
{
    if (mFilling || !mEditRow.contains(editor))
        return;
    // The cast relies on the grid still having the name model that buildControls gave it.
    auto* model = static_cast<cNameGridModel*>(grid->model());
    // Grid rows count from 0 and the names from 1, so typing in row 4 changes name 5.
    model->SetName(mEditRow.value(editor) + 1, editor->text());
}

bool frmDatabaseSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The null check is for events that arrive before both grids are built. The resize is not
    // consumed and goes on to the base class.
    if (event->type() == QEvent::Resize) {
        for (uAdvertGrid* grid : {grdCategories, grdCollisions})
            if (grid && watched == grid->viewport())
                fitNameColumn(grid);
    }
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && (editor == txtCategoryName || editor == txtCollisionName)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // All three keys close the editor and nothing more, as the typed text is in the model
            // already.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // The focus goes back to the editor's grid, on the cell that was edited.
                (editor == txtCategoryName ? grdCategories : grdCollisions)->setFocus();
                editor->hide();
                // Consumed, so that Enter does not press OK and Escape does not dismiss the whole
                // window during an edit.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            editor->selectAll();
            // OK gives up being the default button while a name is edited, and gets it back when
            // the editor closes on losing the focus.
            cmdOK->setDefault(false);
        } else if (event->type() == QEvent::FocusOut) {
            // Another application or a menu taking the focus leaves the editor where it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                editor->hide();
                cmdOK->setDefault(true);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Escape, which therefore ends the same way as the Cancel button.
void frmDatabaseSettings::reject()
{
    mCancelled = true;
    hide();
}

void frmDatabaseSettings::closeEvent(QCloseEvent* event)
{
    // The close box acts as Cancel.
    mCancelled = true;
    // The event is refused and the window hidden instead, because DisplaySettings still has to
    // read the flag from it.
    event->ignore();
    hide();
}

bool frmDatabaseSettings::DisplaySettings(cAdvertDatabase& database)
{
    frmDatabaseSettings window;
    window.Fill(database);
    window.mCancelled = true;
    DialogPresenter::Present(window, true);
    if (window.mCancelled)
        return false;
    // The database is first changed here, so a cancel has nothing to undo.
    window.mModel.Apply(database);
    return true;
}

void frmDatabaseSettings::Install()
{
    // Each call of the callback builds a new window, so unsaved names do not carry over from one
    // opening to the next.
    cAdvertDatabase::SetSettingsWindow([](cAdvertDatabase& db) { return DisplaySettings(db); });
}
