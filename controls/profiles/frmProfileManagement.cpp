/*
 * Shows the profile manager and turns clicks, keys and label edits into calls on mModel, which
 * makes the decisions. The constructor builds the controls and loads the stored choice but not the
 * rows, so the caller sets the data location and then calls UpdateDisplay before showing the
 * window. Rows flow from the model to the list in fillList, and applyEnabling brings buttons and
 * colours in line with the model's state. List rows and model rows share the same numbering, which
 * the selection, tool tip and edit handlers rely on.
 */
#include "controls/profiles/frmProfileManagement.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/profiles/ProfilePicturesFN.h"
#include "controls/render/Twips.h"
#include "platform/ui/UiService.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QRect pixels(qint32 left, qint32 top, qint32 width, qint32 height)
{
    // Horizontal and vertical twips are converted separately, so lefts and widths go through X,
    // tops and heights through Y.
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

// Placement in twips.
constexpr qint32 FrameLeft = 120, FrameTop = 600, FrameWidth = 6540, FrameHeight = 2880;
// These places count from the frame's corner, not the window's, because the list and the picture
// buttons are children of mFrame.
constexpr qint32 ListLeft = 120, ListTop = 360, ListHeight = 2400;
// The buttons stand 120 twips to the right of the list: 120 + 5535 + 120 = 5775.
constexpr qint32 CommandLeft = ListLeft + cProfileManagerModel::DesignedListWidth + 120;
constexpr qint32 CommandSize = 495, CommandStep = 600;
constexpr qint32 ButtonWidth = 1095, ButtonHeight = 375, ButtonTop = 3600;

QToolButton* pictureButton(QWidget* parent, const char* name, const QString& picture, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(ProfilePicturesFN::CommandPicture(picture, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    // Starts disabled; applyEnabling switches the button on once the model allows its command.
    b->setEnabled(false);
    return b;
}

} // namespace

frmProfileManagement::frmProfileManagement(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Profile Management");
    setWindowFlags(DialogLook::FixedBorder);
    setFont(QFont("Tahoma", 8));
    setFixedSize(Twips::ToPixelsX(DesignWidth), Twips::ToPixelsY(DesignHeight));

    mSingle = new QRadioButton("Only allow one set of configuration information ('Profile')", this);
    mSingle->setObjectName("optSingleProfiles");
    mSingle->setGeometry(pixels(120, 120, 6540, 255));
    mFrame = new QGroupBox(this);
    mFrame->setObjectName("fraMultipleProfiles");
    mFrame->setGeometry(pixels(FrameLeft, FrameTop, FrameWidth, FrameHeight));
    mFrame->setEnabled(false);
    // The option sits on the frame's top edge in place of a title.
    mMultiple = new QRadioButton("Allow Velmora Applications to use different configuration sets ('Profiles')", this);
    // Its parent is the window and not the frame: a disabled frame disables its children, and then
    // this option could not be clicked to enable the frame again.
    mMultiple->setObjectName("optAllowMultipleProfiles");
    mMultiple->setGeometry(pixels(FrameLeft + 120, FrameTop - 120, FrameWidth - 240, 255));
    // The filled background covers the frame's border line where the option lies across it.
    mMultiple->setAutoFillBackground(true);
    mMultiple->raise();

    mList = new QTreeWidget(mFrame);
    mList->setObjectName("lvwProfiles");
    mList->setGeometry(pixels(ListLeft, ListTop, cProfileManagerModel::DesignedListWidth, ListHeight));
    mList->setRootIsDecorated(false);
    mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, Qt reports mouse moves only while a button is held, and the tool tips in
    // eventFilter need moves with no button down.
    mList->setMouseTracking(true);
    // Two filters are needed, because mouse events arrive at the viewport while key presses arrive
    // at the list itself.
    mList->viewport()->installEventFilter(this);
    mList->installEventFilter(this);
    mList->setIconSize(QSize(16, 16));

    mAdd = pictureButton(mFrame, "cmdAddProfile", "add", "Add a new Profile");
    mRename = pictureButton(mFrame, "cmdRename", "rename", "Change the Description of the selected Profile");
    mDelete = pictureButton(mFrame, "cmdDeleteProfile", "delete", "Delete the selected Profile");
    mAdd->setGeometry(pixels(CommandLeft, ListTop, CommandSize, CommandSize));
    mRename->setGeometry(pixels(CommandLeft, ListTop + CommandStep, CommandSize, CommandSize));
    mDelete->setGeometry(pixels(CommandLeft, ListTop + 2 * CommandStep, CommandSize, CommandSize));

    mOK = new QPushButton("OK", this);
    mOK->setObjectName("cmdOK");
    mOK->setDefault(true);
    mCancel = new QPushButton("Cancel", this);
    mCancel->setObjectName("cmdCancel");
    mCancel->setGeometry(pixels(DesignWidth - 120 - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight));
    mOK->setGeometry(pixels(DesignWidth - 120 - ButtonWidth - 60 - ButtonWidth, ButtonTop, ButtonWidth, ButtonHeight));

    connect(mSingle, &QRadioButton::clicked, this, [this] { optionClicked(); });
    connect(mMultiple, &QRadioButton::clicked, this, [this] { optionClicked(); });
    connect(mAdd, &QToolButton::clicked, this, [this] { cmdAddProfile_Click(); });
    connect(mRename, &QToolButton::clicked, this, [this] { cmdRename_Click(); });
    connect(mDelete, &QToolButton::clicked, this, [this] { cmdDeleteProfile_Click(); });
    connect(mOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(mCancel, &QPushButton::clicked, this, [this] { reject(); });
    // This signal also fires for changes made by code, not just by a person's edit, which is why
    // mFilling exists.
    connect(mList, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int column) { lvwProfiles_AfterLabelEdit(item, column); });

    // Loading: the columns anew, then the stored choice.
    mList->setColumnCount(2);
    mList->setHeaderLabels({"Description", "Name"});
    // The description column gets 5535 - 1500 - 315 = 3720 twips, with the slack left free beside
    // both columns.
    mList->setColumnWidth(0, Twips::ToPixelsX(cProfileManagerModel::DescriptionColumnWidth(
                                 cProfileManagerModel::DesignedListWidth)));
    mList->setColumnWidth(1, Twips::ToPixelsX(cProfileManagerModel::NameColumnWidth));
    mModel.Load();
    (mModel.AllowMultiple() ? mMultiple : mSingle)->setChecked(true);
    // Called by hand because setChecked does not emit clicked, so the model and the enabling would
    // otherwise not follow the loaded choice.
    optionClicked();
}

void frmProfileManagement::UpdateDisplay()
{
    // The model goes first: fillList copies its rows, and applyEnabling then finds no selection
    // and disables Rename and Delete.
    mModel.UpdateDisplay();
    fillList();
    applyEnabling();
}

void frmProfileManagement::fillList()
{
    // Setting an item's data, icon and flags emits itemChanged, which must not be taken for an
    // edit while the list is half filled.
    mFilling = true;
    mList->clear();
    for (const auto& row : mModel.Rows()) {
        auto* item = new QTreeWidgetItem(mList, QStringList{row.Text, row.Key});
        item->setData(0, Qt::UserRole, row.Key);
        item->setIcon(0, ProfilePicturesFN::KindPicture(row.Kind, 16));
        // Items are not editable by default, and editItem needs this flag. As the list has no edit
        // triggers of its own, editing starts from cmdRename_Click.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    mFilling = false;
}

void frmProfileManagement::optionClicked()
{
    mModel.SetAllowMultiple(mMultiple->isChecked());
    mList->clearSelection();
    // The model has dropped its selection, so the list gives up both its highlight and its current
    // item.
    mList->setCurrentItem(nullptr);
    applyEnabling();
}

void frmProfileManagement::applyEnabling()
{
    mFrame->setEnabled(mModel.ListEnabled());
    mList->setEnabled(mModel.ListEnabled());
    mAdd->setEnabled(mModel.AddEnabled());
    QPalette pal = mList->palette();
    // The colours come from the window's palette, because the list's own palette was overwritten
    // by an earlier call and no longer holds the normal base colour.
    pal.setColor(QPalette::Base, mModel.ListBackColour() == cProfileManagerModel::WindowBackground
                                     ? palette().color(QPalette::Base)
                                     : palette().color(QPalette::Button));
    mList->setPalette(pal);
    mRename->setEnabled(mModel.RowCommandsEnabled());
    mDelete->setEnabled(mModel.RowCommandsEnabled());
}

void frmProfileManagement::lvwProfiles_MouseDown(const QPoint& point)
{
    QTreeWidgetItem* item = mList->itemAt(point);
    // Empty space below the rows gives no item and so -1, which clears the model's selection.
    const int row = item ? mList->indexOfTopLevelItem(item) : -1;
    mModel.SelectRow(row);
    if (item)
        mList->setCurrentItem(item);
    else
        mList->clearSelection();
    applyEnabling();
}

void frmProfileManagement::cmdRename_Click()
{
    const int row = mModel.SelectedRow();
    // F2 in the list can arrive while no row is selected.
    if (row < 0)
        return;
    mList->setFocus();
    mList->editItem(mList->topLevelItem(row), 0);
}

void frmProfileManagement::cmdAddProfile_Click()
{
    const int row = mModel.AddProfile(this);
    if (row < 0)
        return;
    // Calls fillList and not UpdateDisplay: the model has already refilled itself and selected the
    // new row, and another refill there would lose that selection before the rename below.
    fillList();
    mList->setCurrentItem(mList->topLevelItem(row));
    applyEnabling();
    platform::Ui().DoEvents();
    // Straight into the description, so a person can correct it at once.
    cmdRename_Click();
}

void frmProfileManagement::cmdDeleteProfile_Click()
{
    if (mModel.DeleteSelected()) {
        fillList();
        applyEnabling();
    }
}

void frmProfileManagement::cmdOK_Click()
{
    if (mModel.Ok())
        accept();
}

void frmProfileManagement::lvwProfiles_AfterLabelEdit(QTreeWidgetItem* item, int column)
{
    if (mFilling || column != 0)
        return;
    const int row = mList->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(mModel.Rows().size()))
        return;
    const QString text = item->text(0);
    // Changes that leave the text as it was, such as a new icon, end here without a write.
    if (text == mModel.Rows()[row].Text)
        return;
    if (!mModel.EndDescriptionEdit(row, text)) {
        // Putting the old text back emits itemChanged again; the flag makes that nested call
        // return at once.
        mFilling = true;
        item->setText(0, mModel.Rows()[row].Text);
        mFilling = false;
    }
}

bool frmProfileManagement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            lvwProfiles_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
            // The press goes no further, so the list's own press handling does not run after
            // lvwProfiles_MouseDown has set the selection.
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // While a button is held the tool tip stays as it was. Moves are not swallowed and
            // carry on to the list.
            if (mouse->buttons() == Qt::NoButton) {
                QTreeWidgetItem* item = mList->itemAt(mouse->position().toPoint());
                mList->setToolTip(mModel.ToolTipFor(item ? mList->indexOfTopLevelItem(item) : -1));
            }
        }
    }
    if (watched == mList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        cmdRename_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
