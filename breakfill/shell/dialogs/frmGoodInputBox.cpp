/*
 * Asks the user for one answer through one of five inputs: a text line, an editable combo, a
 * sorted drop-down, a list with check boxes or a plain list. The constructor builds the five and
 * leaves the text line showing; the Return flags then decide which input CurrentAnswer reads and
 * which one layoutForMode gives the focus. OK and Cancel don't close the window, they hide it,
 * with the answer left in mTag and the outcome in mCancelL. The object therefore has to outlive
 * its showing for a caller to read them.
 */
#include "breakfill/shell/dialogs/frmGoodInputBox.h"

#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kTwipsPerPixel = 15;
// Whole-number division. The sizes used here are multiples of 15, so nothing is lost: px(5055) is
// 337 and px(2760) is 184.
constexpr int px(int twips) { return twips / kTwipsPerPixel; }
// The same number as QLineEdit's default maximum length, so setting it amounts to no limit.
constexpr int kNoLimit = 32767;
}

frmGoodInputBox::frmGoodInputBox(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(px(180), px(120), px(180), px(120));
    outer->setSpacing(px(120));
    lblCaption = new QLabel(this);
    lblCaption->setWordWrap(true);
    Text1 = new QLineEdit(this);
    Text1->setFont(QFont("Arial", 10));
    comboCombo = new QComboBox(this);
    comboCombo->setEditable(true);
    // Text typed into the combo is an answer, not a new entry, so Enter must not add it to the
    // list.
    comboCombo->setInsertPolicy(QComboBox::NoInsert);
    comboSortedList = new QComboBox(this);
    listMultiSorted = new QListWidget(this);
    listMultiSorted->setSortingEnabled(true);
    listMultiSorted->setFixedHeight(px(2760));
    listMultiNonSel = new QListWidget(this);
    listMultiNonSel->setFixedHeight(px(2595));
    for (QWidget* w : {static_cast<QWidget*>(lblCaption), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(comboCombo), static_cast<QWidget*>(comboSortedList),
                       static_cast<QWidget*>(listMultiSorted), static_cast<QWidget*>(listMultiNonSel)})
        outer->addWidget(w);
    comboCombo->hide();
    comboSortedList->hide();
    listMultiSorted->hide();
    listMultiNonSel->hide();
    auto* buttons = new QHBoxLayout;
    cmdCancel = new QPushButton("Cancel", this);
    cmdOK = new QPushButton("OK", this);
    for (QPushButton* b : {cmdCancel, cmdOK}) {
        b->setAutoDefault(false); // Enter and Escape do nothing in this window
        b->setDefault(false);
        b->setFixedSize(px(1215), px(375));
    }
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    outer->addLayout(buttons);
    // The window follows the layout's size hint, so it grows or shrinks by itself when one input
    // is hidden and another shown.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(px(5055));
    setMaximumWidth(px(5055));
    connect(cmdOK, &QPushButton::clicked, this, &frmGoodInputBox::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGoodInputBox::cmdCancel_Click);
    connect(listMultiNonSel, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    // Text is the default mode. CurrentAnswer and layoutForMode test the other flags first, so
    // another mode wins even while this one stays true.
    ReturnText = true;
}

// The length comes as text; a value of 20 limits typing to 20 characters, while one below 1 or
// from 32767 up sets no limit. If 8 characters already stand in the box and the length is 5, the
// limit becomes 8, because setMaxLength would cut the text.
void frmGoodInputBox::SetTLength(const QString& caption)
{
    mTLength = caption;
    const double v = std::round(cGeneralFunctions::Val(caption));
    // The range is tested on the double, before the cast, since converting a double that doesn't
    // fit into an int is undefined.
    int limit = v >= 1 && v < kNoLimit ? int(v) : kNoLimit;
    // A longer text put there by the program stays whole; only typing is limited.
    limit = qMax(limit, int(Text1->text().size()));
    Text1->setMaxLength(limit);
}

void frmGoodInputBox::AddSortedListItem(const QString& text)
{
    int at = 0;
    // Steps past equal entries too, ignoring case, so a duplicate is kept and lands after the one
    // already there: "bob" added to Adam, Bob, Carl goes in at index 2.
    while (at < comboSortedList->count() && QString::compare(comboSortedList->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    comboSortedList->insertItem(at, text);
    // A combo selects its first entry by itself; this undoes that, so CurrentAnswer is empty until
    // the user picks. It also drops an earlier selection, so a preselected entry has to be set
    // after the last add.
    comboSortedList->setCurrentIndex(-1);
}

// The returned row is the one after sorting and holds until a later add moves it. itemData, not
// the text, is what CurrentAnswer reports for a checked item.
int frmGoodInputBox::AddSortedMultiItem(const QString& text, qint32 itemData, bool checked)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, itemData);
    listMultiSorted->addItem(item); // sorting puts it in its place
    return listMultiSorted->row(item);
}

void frmGoodInputBox::SetBackColour(quint32 colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, cGeneralFunctions::ToQColor(cGeneralFunctions::OleColourToRGB(colour)));
    setPalette(p);
    setAutoFillBackground(true);
}

// The first flag set decides, in the order tested here, with the text line as the fallback.
QString frmGoodInputBox::CurrentAnswer() const
{
    if (ReturnCombo)
        return comboCombo->currentText();
    if (ReturnSortedList)
        return comboSortedList->currentIndex() >= 0 ? comboSortedList->currentText() : QString();
    // The numbers of the checked items, in the order shown: items holding 7 and 12 give "7,12",
    // and no checked item gives an empty string.
    if (ReturnSortedMultiList) {
        QStringList picked;
        for (int i = 0; i < listMultiSorted->count(); ++i)
            if (listMultiSorted->item(i)->checkState() == Qt::Checked)
                picked << QString::number(listMultiSorted->item(i)->data(Qt::UserRole).toInt());
        return picked.join(",");
    }
    if (ReturnMultiListNonSel) {
        // A list can have a current item that isn't selected, so both are tested. The answer
        // counts from 1: the third row gives "3", no selection gives "0".
        const int row = listMultiNonSel->currentItem() && listMultiNonSel->currentItem()->isSelected()
            ? listMultiNonSel->currentRow()
            : -1;
        return QString::number(row + 1);
    }
    return Text1->text();
}

void frmGoodInputBox::cmdOK_Click()
{
    mCancelL = "0";
    mTag = CurrentAnswer();
    hide();
}

void frmGoodInputBox::cmdCancel_Click()
{
    mCancelL = "1";
    mTag.clear();
    hide();
}

// Runs whenever the window is shown. Text mode applies the stored length again, since the text may
// have been filled in after SetTLength was called.
void frmGoodInputBox::layoutForMode()
{
    QWidget* focus = Text1;
    if (ReturnCombo)
        focus = comboCombo;
    else if (ReturnSortedList)
        focus = comboSortedList;
    else if (ReturnSortedMultiList)
        focus = listMultiSorted;
    else if (ReturnMultiListNonSel)
        focus = listMultiNonSel;
    else
        SetTLength(mTLength);
    if (focus->isVisible())
        focus->setFocus();
}

// Override pointers stack up, so a single restore could merely uncover another one; the loop
// empties the stack.
void frmGoodInputBox::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    layoutForMode();
    // A busy pointer set by the caller gives way to the default one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void frmGoodInputBox::closeEvent(QCloseEvent* e)
{
    // Closing by the user only hides the window; the answer stays as it is.
    e->ignore();
    hide();
}

// QDialog turns Escape into reject(). Left empty, it keeps the window open and the answer
// untouched.
void frmGoodInputBox::reject()
{
}
