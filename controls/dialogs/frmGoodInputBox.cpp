/*
 * Runs one input window that can ask for a text, a combo entry, a list entry or a set of checked
 * entries. The constructor makes all the inputs up front; the caller then sets the mode flags,
 * fills the matching input and shows the window. Showing it lays it out again for the mode. OK
 * stores CurrentAnswer() as the tag, Cancel clears the tag, and both only hide the window, so the
 * caller can still read the result.
 */
#include "controls/dialogs/frmGoodInputBox.h"

#include "controls/dialogs/DialogLook.h"
#include "controls/dialogs/frmGoodInputBoxLayout.h"
#include "controls/render/cGraRendSvc.h"
#include "controls/render/cGraphicsRenderer.h"
#include "controls/render/uHoverButton.h"
#include "platform/vmfunctions/cControlFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

namespace {
// QLineEdit's own default maximum length, used here to mean no limit.
constexpr int kNoLimit = 32767;
}

frmGoodInputBox::frmGoodInputBox(QWidget* owner, enInputBoxBuild build) : QDialog(owner), mBuild(build)
{
    setWindowFlags(DialogLook::FixedBorder | Qt::WindowStaysOnTopHint);
    lblCaption = new QLabel(this);
    lblCaption->setWordWrap(true);
    lblCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text1 = new QLineEdit(this);
    Text1->setFont(QFont("Arial", 10));
    comboCombo = new QComboBox(this);
    comboCombo->setEditable(true);
    comboCombo->setInsertPolicy(QComboBox::NoInsert);
    // Coming back to either text field selects all of it, however the focus came.
    cControlFunctions::SelectAllOnFocus(Text1);
    cControlFunctions::SelectAllOnFocus(comboCombo);
    comboSortedList = new QComboBox(this);
    listMultiSorted = new QListWidget(this);
    listMultiSorted->setSortingEnabled(true);
    listMultiNonSel = new QListWidget(this);
    cmdCancel = new uHoverButton(this);
    cmdCancel->SetCaption("Cancel");
    cmdOK = new uHoverButton(this);
    cmdOK->SetCaption("OK");
    const std::pair<const char*, QWidget*> named[] = {
        {"lblCaption", lblCaption},           {"Text1", Text1},
        {"comboCombo", comboCombo},           {"comboSortedList", comboSortedList},
        {"listMultiSorted", listMultiSorted}, {"listMultiNonSel", listMultiNonSel},
        {"cmdCancel", cmdCancel},             {"cmdOK", cmdOK}};
    // LayOut finds the controls by these names, so they must match the names in the layout tables.
    for (const auto& [name, w] : named)
        w->setObjectName(name);
    cGraRendSvc renderers;
    for (uHoverButton* b : {cmdCancel, cmdOK})
        DialogLook::SkinButton(b, *renderers.DefaultGraphicsRenderer());
    comboCombo->hide();
    comboSortedList->hide();
    listMultiSorted->hide();
    listMultiNonSel->hide();
    connect(cmdOK, &uHoverButton::Click, this, &frmGoodInputBox::cmdOK_Click);
    connect(cmdCancel, &uHoverButton::Click, this, &frmGoodInputBox::cmdCancel_Click);
    connect(listMultiNonSel, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    ReturnText = true;
    LayOut();
}

// Tests the flags in the same order as CurrentAnswer(), so the layout and the answer agree on the
// input.
QWidget* frmGoodInputBox::inputInUse() const
{
    if (ReturnCombo)
        return comboCombo;
    if (ReturnSortedList)
        return comboSortedList;
    if (ReturnSortedMultiList)
        return listMultiSorted;
    if (ReturnMultiListNonSel)
        return listMultiNonSel;
    return Text1;
}

// With an empty prompt and the text box in use, the inputs start at 120 + 0 + 120 = 240 twips, the
// buttons at 240 + 360 + 120 = 720, and the window is 720 + 375 + 120 = 1215 high.
void frmGoodInputBox::LayOut()
{
    using namespace frmGoodInputBoxLayout;
    if (mBuild == ibControls) {
        DialogLook::Place(this, NarrowPlaces);
        setFixedSize(Twips::ToPixelsX(NarrowInnerWidth), Twips::ToPixelsY(NarrowInnerHeight));
        return;
    }
    // The prompt sizes itself to its text, wrapped at its width.
    const QRect prompt = Twips::Rect(Places[0]);
    const int promptHeight = lblCaption->text().isEmpty() ? 0 : lblCaption->heightForWidth(prompt.width());
    lblCaption->setGeometry(prompt.x(), prompt.y(), prompt.width(), promptHeight);
    // The list modes put the buttons below their list, the others below the text box.
    QWidget* below = ReturnSortedMultiList || ReturnMultiListNonSel ? inputInUse() : static_cast<QWidget*>(Text1);
    // The height comes from the table, not from the widget, which may not have been placed yet.
    // The combo modes use Text1's 360 too, not their own 315.
    qint32 belowHeight = 0;
    for (const Twips::tyPlace& p : Places)
        if (below->objectName() == p.Name)
            belowHeight = p.Height;
    const tyLayout l = ComputeLayout(Twips::FromPixelsY(promptHeight), belowHeight);
    for (const Twips::tyPlace& p : Places) {
        QWidget* w = findChild<QWidget*>(p.Name, Qt::FindDirectChildrenOnly);
        // The prompt already has its measured height; the table gives it 0.
        if (!w || w == lblCaption)
            continue;
        const bool button = w == cmdOK || w == cmdCancel;
        w->setGeometry(Twips::Rect(p.Left, button ? l.ButtonTop : l.InputTop, p.Width, p.Height));
    }
    setFixedSize(Twips::ToPixelsX(InnerWidth), Twips::ToPixelsY(l.InnerHeight));
}

// Turns the caption into a typing limit: "5" gives 5, while "0" and "40000" give no limit. With 8
// characters already in the box "5" gives 8, since setMaxLength would cut the text.
void frmGoodInputBox::SetTLength(const QString& caption)
{
    mTLength = caption;
    const double v = std::round(cGeneralFunctions::Val(caption));
    int limit = v >= 1 && v < kNoLimit ? int(v) : kNoLimit;
    // A longer text put there by the program stays whole; only typing is limited.
    limit = qMax(limit, int(Text1->text().size()));
    Text1->setMaxLength(limit);
}

void frmGoodInputBox::AddSortedListItem(const QString& text)
{
    int at = 0;
    // Equal entries go after the earlier ones: adding "b" to "A", "B", "c" walks past "B" and
    // inserts at 2.
    while (at < comboSortedList->count() && QString::compare(comboSortedList->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    comboSortedList->insertItem(at, text);
    // A combo box that gets its first entry selects it by itself; nothing may be chosen until the
    // caller picks an entry.
    comboSortedList->setCurrentIndex(-1);
}

// The returned row holds only until the next entry is added, as sorting can move it. itemData
// moves with the entry and is what CurrentAnswer() reports.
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

// The answer is a text in every mode: checked entries give their data joined in display order,
// such as "4,1", and the plain list gives the row counted from 1, with "0" for no selection.
QString frmGoodInputBox::CurrentAnswer() const
{
    if (ReturnCombo)
        return comboCombo->currentText();
    if (ReturnSortedList)
        return comboSortedList->currentIndex() >= 0 ? comboSortedList->currentText() : QString();
    if (ReturnSortedMultiList) {
        QStringList picked;
        for (int i = 0; i < listMultiSorted->count(); ++i)
            if (listMultiSorted->item(i)->checkState() == Qt::Checked)
                picked << QString::number(listMultiSorted->item(i)->data(Qt::UserRole).toInt());
        return picked.join(",");
    }
    if (ReturnMultiListNonSel) {
        const int row = listMultiNonSel->currentItem() && listMultiNonSel->currentItem()->isSelected()
            ? listMultiNonSel->currentRow()
            : -1;
        return QString::number(row + 1);
    }
    return Text1->text();
}

void frmGoodInputBox::cmdOK_Click()
{
    // Stored before hide(), which ends the caller's wait; the caller then reads both values.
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

void frmGoodInputBox::layoutForMode()
{
    LayOut();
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
    // QDialog's own closeEvent would go through reject(), which does nothing in the program's box,
    // so the window is hidden here directly.
    hide();
}

void frmGoodInputBox::reject()
{
    // Escape does nothing in the program's box; the controls library's box cancels.
    if (mBuild == ibControls)
        cmdCancel->AccessKeyPress(27);
}

void frmGoodInputBox::keyPressEvent(QKeyEvent* e)
{
    // Only the controls library's box has a default button.
    if (mBuild == ibControls && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        cmdOK->AccessKeyPress(13);
        return;
    }
    // Swallowed, since QDialog would look for a default push button to click. Escape goes on to
    // QDialog, which calls reject().
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}
