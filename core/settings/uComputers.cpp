/*
 * Shows the playout system's computers as rows of a list, lets names and descriptions be edited
 * there, and writes the whole table back on Save. LoadDisplay fills the rows from the system, so
 * the system has to be set before it. A row's position is its identity: row i stands for computer
 * i + 1, and rows beyond mStored are those the system does not hold yet. Edits set mEdited and
 * raise Changed, while mLoading mutes that for rows the code itself fills.
 */
#include "core/settings/uComputers.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "core/settings/uComputersLayout.h"
#include "platform/playout/IPlayoutSystem.h"
#include "platform/ui/UiService.h"

#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>

uComputers::uComputers(QWidget* parent) : QWidget(parent)
{
    lvwComputers = new QTreeWidget(this);
    lvwComputers->setObjectName("lvwComputers");
    lvwComputers->setHeaderLabels({"Number", "Computer", "Description"});
    lvwComputers->setRootIsDecorated(false);
    // Only the name and the description are edited; the number is the computer's identity.
    lvwComputers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwComputers->setColumnWidth(NumberColumn, Twips::ToPixelsX(900));
    lvwComputers->setColumnWidth(NameColumn, Twips::ToPixelsX(3000));
    lvwComputers->installEventFilter(this);
    cmdAddComputer = new uHoverButton(this);
    cmdAddComputer->setObjectName("cmdAddComputer");
    cmdAddComputer->SetCaption("Add Computer");
    cmdAddComputer->setToolTip("Add another Computer");
    DialogLook::SkinButton(cmdAddComputer, *cGraRendSvc().DefaultGraphicsRenderer());

    // With the edit triggers off, editors open only through editItem, so a double click on the
    // number does nothing.
    connect(lvwComputers, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        if (column == NameColumn || column == DescriptionColumn)
            lvwComputers->editItem(row, column);
    });
    // The list raises itemChanged for texts set by code as well as for typing; without the
    // mLoading test, loading would count as an edit.
    connect(lvwComputers, &QTreeWidget::itemChanged, this, [this] {
        if (mLoading)
            return;
        mEdited = true;
        emit Changed();
    });
    connect(cmdAddComputer, &uHoverButton::Click, this, &uComputers::addComputer);
    cmdAddComputer->setEnabled(false);
}

// Appends a row at the end of the list, which keeps position and number in step. The item is in
// the tree before its texts are set, so callers hold mLoading true around the call.
QTreeWidgetItem* uComputers::addRow(qint32 number, const QString& name, const QString& description)
{
    auto* row = new QTreeWidgetItem(lvwComputers);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setText(NumberColumn, QString::number(number));
    row->setText(NameColumn, name);
    row->setText(DescriptionColumn, description);
    return row;
}

// Rebuilds the list from the system and drops edits not yet saved. Without a system the list stays
// empty and the button disabled.
void uComputers::LoadDisplay()
{
    mLoading = true;
    lvwComputers->clear();
    mStored = 0;
    mEdited = false;
    if (mSystem) {
        mStored = mSystem->ComputerCount();
        for (qint32 n = 1; n <= mStored; ++n) {
            // value() gives an empty text for a field the record lacks, so a short record still
            // makes a row.
            const QStringList record = mSystem->Computer(n);
            addRow(n, record.value(0), record.value(1));
        }
    }
    cmdAddComputer->setEnabled(mSystem != nullptr);
    mLoading = false;
}

// Adds an empty row numbered one past the last, so 4 after three rows; the system learns of it
// only in Save.
void uComputers::addComputer()
{
    if (!mSystem)
        return;
    mLoading = true;
    QTreeWidgetItem* row = addRow(lvwComputers->topLevelItemCount() + 1, QString(), QString());
    mLoading = false;
    lvwComputers->setCurrentItem(row);
    // Set by hand, because mLoading kept the itemChanged handler quiet while the row was added.
    mEdited = true;
    emit Changed();
    lvwComputers->editItem(row, NameColumn);
}

void uComputers::refuse(QTreeWidgetItem* row, const QString& message)
{
    lvwComputers->setCurrentItem(row);
    platform::Ui().MsgBox(message, platform::vbExclamation, {});
}

bool uComputers::Save()
{
    // A name still being typed counts: its editor hands the text to the row first.
    for (QLineEdit* editor : lvwComputers->viewport()->findChildren<QLineEdit*>()) {
        // Committing can raise itemChanged and so set mEdited, which is why it comes before the
        // test that returns early when nothing was edited.
        emit lvwComputers->itemDelegate()->commitData(editor);
        emit lvwComputers->itemDelegate()->closeEditor(editor);
    }
    if (!mSystem || !mEdited)
        return true;
    // Every check comes before the first write, so a refusal stores nothing.
    QSet<QString> names;
    const int rows = lvwComputers->topLevelItemCount();
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* row = lvwComputers->topLevelItem(i);
        const QString name = row->text(NameColumn).trimmed();
        if (name.isEmpty()) {
            refuse(row, "Computer " + row->text(NumberColumn) + " has no name: every computer needs one");
            return false;
        }
        // Names are compared trimmed and in upper case, so "Studio 1" and " STUDIO 1" clash; the
        // name is stored trimmed but in the case typed.
        if (names.contains(name.toUpper())) {
            refuse(row, "The name '" + name + "' is given to more than one computer");
            return false;
        }
        names.insert(name.toUpper());
    }
    for (int i = 0; i < rows; ++i) {
        QTreeWidgetItem* row = lvwComputers->topLevelItem(i);
        const qint32 number = i + 1;
        const QString name = row->text(NameColumn).trimmed();
        const QString description = row->text(DescriptionColumn);
        // With mStored 3, rows 1 to 3 overwrite their records and row 4 is appended. AddComputer
        // must answer with that same number, or the row counts as not written.
        const bool stored = number <= mStored ? mSystem->SetComputer(number, name, description)
                                              : mSystem->AddComputer(name, description) == number;
        if (!stored) {
            refuse(row, "The computers could not be stored: computer " + QString::number(number) + " was not written");
            return false;
        }
    }
    // The added rows now have records, so the next Save overwrites them instead of appending them
    // again.
    mStored = rows;
    mEdited = false;
    return true;
}

void uComputers::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const auto l = uComputersLayout::ComputeLayout(Twips::FromPixelsX(width()), Twips::FromPixelsY(height()));
    lvwComputers->setGeometry(Twips::Rect(l.lvwComputers));
    cmdAddComputer->setGeometry(Twips::Rect(l.cmdAddComputer));
}

// Returning true consumes the key once an editor is opened; with no current row the key passes on
// to the list.
bool uComputers::eventFilter(QObject* watched, QEvent* e)
{
    // F2 edits the name of the current row (or the column chosen, when it can be edited).
    if (watched == lvwComputers && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        if (QTreeWidgetItem* row = lvwComputers->currentItem()) {
            const int column = lvwComputers->currentColumn() == DescriptionColumn ? DescriptionColumn : NameColumn;
            lvwComputers->editItem(row, column);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
