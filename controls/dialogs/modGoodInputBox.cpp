/*
 * Asks the user one question and waits for the answer. Each kind of question creates a window,
 * shows the one input it needs, fills it, sets the mode flags that differ from the text mode and
 * hands it to ask(), which presents it and reads the cancelled flag. The functions return true for
 * a cancel, and Result is then empty or 0. The window lives only as long as the call, so its tag
 * is read before returning.
 */
#include "controls/dialogs/modGoodInputBox.h"

#include "controls/dialogs/DialogPresenter.h"
#include "controls/dialogs/frmGoodInputBox.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <cmath>
#include <memory>

namespace modGoodInputBox {

namespace {

// Steps 1 to 4 of every question: window, icon, colour, caption and prompt.
std::unique_ptr<frmGoodInputBox> newWindow(QWidget* owner, const QIcon* icon, quint32 colour, const QString& title,
                                           const QString& prompt, enInputBoxBuild build = ibProgram)
{
    auto w = std::make_unique<frmGoodInputBox>(owner, build);
    if (icon)
        w->setWindowIcon(*icon);
    else if (owner)
        w->setWindowIcon(owner->windowIcon());
    w->SetBackColour(colour);
    w->setWindowTitle(title.trimmed());
    w->lblCaption->setText(prompt.trimmed());
    return w;
}

// Steps 6, 7, 10: show, wait, read the cancelled flag, bring the owner back.
bool ask(frmGoodInputBox& w, QWidget* owner, bool modal)
{
    // Sized before Present, which centres the window before its showEvent lays it out again.
    w.LayOut();
    DialogPresenter::Present(w, modal);
    // CancelL starts as "1", so a window that was never shown, as in an unattended run, counts as
    // cancelled.
    const bool cancelled = cGeneralFunctions::Val(w.CancelL()) > 0;
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    return cancelled;
}

// Visibility isn't derived from the mode flags; a caller must set both for the same input.
void showOnly(frmGoodInputBox& w, QWidget* input)
{
    for (QWidget* c : {static_cast<QWidget*>(w.Text1), static_cast<QWidget*>(w.comboCombo),
                       static_cast<QWidget*>(w.comboSortedList), static_cast<QWidget*>(w.listMultiSorted),
                       static_cast<QWidget*>(w.listMultiNonSel)})
        c->setVisible(c == input);
}

} // namespace

quint32 ButtonFaceColour()
{
    const QColor c = QApplication::palette().color(QPalette::Button);
    // Red goes in the lowest byte: red 240, green 230 and blue 220 give &HDCE6F0.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

namespace {

bool textQuestion(enInputBoxBuild build, const QString& Prompt, const QString& Title, const QString& DefaultText,
                  qint32 MaxLength, QString& Result, QWidget* OwnerForm, const QString& PasswordChar, bool Modal,
                  quint32 BackColour, const QIcon* WindowIcon)
{
    auto w = newWindow(OwnerForm, WindowIcon, BackColour, Title, Prompt, build);
    showOnly(*w, w->Text1);
    // The default text is shown whole; only typing is limited.
    w->Text1->setMaxLength(qMax<int>(1, int(DefaultText.size())));
    // The order matters: setText cuts at the maximum length, so that is first made large enough,
    // and SetTLength then never goes below the length of the text.
    w->Text1->setText(DefaultText);
    w->SetTLength(QString::number(qMax(0, MaxLength)));
    if (!PasswordChar.isEmpty()) {
        w->Text1->setEchoMode(QLineEdit::Password);
        // The style property takes the character's code, so "*" is written as 42. Only the first
        // character of PasswordChar counts.
        w->Text1->setStyleSheet(QString("lineedit-password-character: %1").arg(PasswordChar.at(0).unicode()));
    }
    const bool cancelled = ask(*w, OwnerForm, Modal);
    Result = cancelled ? QString() : w->Tag();
    return cancelled;
}

} // namespace

bool GoodInputBox(const QString& Prompt, const QString& Title, const QString& DefaultText, qint32 MaxLength,
                  QString& Result, QWidget* OwnerForm, const QString& PasswordChar, bool Modal, quint32 BackColour,
                  const QIcon* WindowIcon)
{
    return textQuestion(ibProgram, Prompt, Title, DefaultText, MaxLength, Result, OwnerForm, PasswordChar, Modal,
                        BackColour, WindowIcon);
}

bool GoodComboInputBox(const QString& Prompt, const QString& DefaultText, QString& Result, const QString& Title,
                       QWidget* OwnerForm, bool Modal, const Items& ItemList, quint32 BackColour, const QIcon* WindowIcon)
{
    auto w = newWindow(OwnerForm, WindowIcon, BackColour, Title, Prompt);
    showOnly(*w, w->comboCombo);
    if (ItemList && !ItemList->Values.isEmpty())
        w->comboCombo->addItems(ItemList->Values);
    // Set after addItems, since the first entry added to an empty combo box becomes the current
    // text. A default that isn't in the list still appears in the edit field.
    w->comboCombo->setCurrentText(DefaultText);
    w->ReturnCombo = true;
    w->ReturnText = w->ReturnSortedList = w->ReturnSortedMultiList = false;
    const bool cancelled = ask(*w, OwnerForm, Modal);
    Result = cancelled ? QString() : w->Tag();
    return cancelled;
}

bool GoodSortedListBox(const QString& Prompt, const Items& ItemList, const QString& Selected, QString& Result,
                       const QString& Title, QWidget* OwnerForm, bool Modal, quint32 BackColour, const QIcon* WindowIcon,
                       bool MultiSelect)
{
    auto w = newWindow(OwnerForm, WindowIcon, BackColour, Title, Prompt);
    if (!MultiSelect) {
        showOnly(*w, w->comboSortedList);
        if (ItemList)
            for (const QString& v : ItemList->Values)
                w->AddSortedListItem(v);
        // findText gives -1 for a text not in the list; nothing is selected then, and OK gives an
        // empty Result.
        w->comboSortedList->setCurrentIndex(w->comboSortedList->findText(Selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        // Commas at both ends let an index be found whole: "2,15" becomes ",2,15,", where ",1,"
        // isn't found although 15 starts with 1. A blank after a comma would hide the index behind
        // it.
        QString marks = Selected;
        if (!marks.isEmpty()) {
            if (!marks.startsWith(','))
                marks.prepend(',');
            if (!marks.endsWith(','))
                marks.append(',');
        }
        showOnly(*w, w->listMultiSorted);
        w->listMultiSorted->clear();
        // i counts in the caller's own bounds and goes along as item data, so Result names the
        // entries by it however they are sorted. A negative lower bound leaves the list empty.
        if (ItemList && ItemList->LowerBound >= 0)
            for (qint32 i = ItemList->LowerBound; i <= ItemList->UpperBound(); ++i)
                w->AddSortedMultiItem(ItemList->At(i), i, marks.contains("," + QString::number(i) + ","));
        if (w->listMultiSorted->count() > 0)
            w->listMultiSorted->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
    w->ReturnSortedList = !MultiSelect;
    w->ReturnSortedMultiList = MultiSelect;
    w->ReturnCombo = w->ReturnText = false;
    const bool cancelled = ask(*w, OwnerForm, Modal);
    Result = cancelled ? QString() : w->Tag();
    return cancelled;
}

bool GoodListBox(const QString& Prompt, const Items& ItemList, qint16& Result, const QString& Title,
                 QWidget* OwnerForm, bool Modal, qint16 DefaultIndex, quint32 BackColour, const QIcon* WindowIcon)
{
    const QString title = Title.isEmpty() ? cGeneralFunctions::AppTitle() : Title;
    auto w = newWindow(OwnerForm, WindowIcon, BackColour, title, Prompt);
    showOnly(*w, w->listMultiNonSel);
    w->listMultiNonSel->clear();
    const qint32 lower = ItemList ? ItemList->LowerBound : 1;
    if (ItemList)
        w->listMultiNonSel->addItems(ItemList->Values);
    const int count = w->listMultiNonSel->count();
    // DefaultIndex counts from the list's lower bound: 3 means row 2 with bound 1 and row 3 with
    // bound 0. Other bounds, and an index outside the list, preselect nothing.
    int row = -1;
    if (ItemList && lower == 1 && DefaultIndex >= 1 && DefaultIndex <= count)
        row = DefaultIndex - 1;
    else if (ItemList && lower == 0 && DefaultIndex >= 0 && DefaultIndex < count)
        row = DefaultIndex;
    if (row >= 0)
        w->listMultiNonSel->setCurrentRow(row);
    // ReturnText stays true, but neither inputInUse() nor CurrentAnswer() reads it.
    w->ReturnMultiListNonSel = true;
    const bool cancelled = ask(*w, OwnerForm, Modal);
    if (cancelled) {
        Result = 0;
    } else {
        const qint32 position = qint32(std::round(cGeneralFunctions::Val(w->Tag())));
        // The tag is the row counted from 1. The third row gives "3", so Result is 3 with bound 1
        // and 2 with bound 0; no selection gives "0", so Result is 0 or -1.
        Result = qint16(lower == 0 ? position - 1 : position);
    }
    return cancelled;
}

} // namespace modGoodInputBox

namespace GraCtlInputBox {

bool GoodInputBox(const QString& Prompt, const QString& Title, const QString& DefaultText, qint32 MaxLength,
                  QString& Result, QWidget* OwnerForm, const QString& PasswordChar, bool Modal, quint32 BackColour,
                  const QIcon* WindowIcon)
{
    // The same text question, asked in the controls library's narrow window.
    return modGoodInputBox::textQuestion(ibControls, Prompt, Title, DefaultText, MaxLength, Result, OwnerForm,
                                         PasswordChar, Modal, BackColour, WindowIcon);
}

} // namespace GraCtlInputBox
