#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QWidget;

// The single-question functions. Each makes a new input box window, shows it, reads the
// answer and returns True when the question was cancelled.
namespace modGoodInputBox {

// An array of strings with its own lower bound, as callers hand lists over. An absent
// array (std::nullopt) stands for an empty list.
struct StringArray {
    qint32 LowerBound = 0;
    QStringList Values;
    qint32 UpperBound() const { return LowerBound + qint32(Values.size()) - 1; }
    QString At(qint32 index) const { return Values.value(index - LowerBound); }
};
using Items = std::optional<StringArray>;

// The system's button-face colour, as the callers pass it.
quint32 ButtonFaceColour();

bool GoodInputBox(const QString& Prompt, const QString& Title, const QString& DefaultText, qint32 MaxLength,
                  QString& Result, QWidget* OwnerForm = nullptr, const QString& PasswordChar = {}, bool Modal = true,
                  quint32 BackColour = ButtonFaceColour(), const QIcon* WindowIcon = nullptr);

bool GoodComboInputBox(const QString& Prompt, const QString& DefaultText, QString& Result, const QString& Title,
                       QWidget* OwnerForm, bool Modal, const Items& ItemList, quint32 BackColour = ButtonFaceColour(),
                       const QIcon* WindowIcon = nullptr);

// MultiSelect False: Selected is the text to choose at first and Result the chosen text.
// True: Selected holds array indexes to check ("1,3"), Result the checked ones' indexes in
// display order joined with ",".
bool GoodSortedListBox(const QString& Prompt, const Items& ItemList, const QString& Selected, QString& Result,
                       const QString& Title, QWidget* OwnerForm, bool Modal, quint32 BackColour, const QIcon* WindowIcon,
                       bool MultiSelect);

// Result is the chosen entry's index in the numbering of ItemList (arrays numbered from 0
// or 1; any other lower bound gives the position counting from 1). An empty Title gives
// the program's title.
bool GoodListBox(const QString& Prompt, const Items& ItemList, qint16& Result, const QString& Title,
                 QWidget* OwnerForm, bool Modal, qint16 DefaultIndex, quint32 BackColour = ButtonFaceColour(),
                 const QIcon* WindowIcon = nullptr);

} // namespace modGoodInputBox

// The controls library's text question: the same answer rules in its narrower window, where
// Enter is OK and Escape Cancel.
namespace GraCtlInputBox {

bool GoodInputBox(const QString& Prompt, const QString& Title, const QString& DefaultText, qint32 MaxLength,
                  QString& Result, QWidget* OwnerForm = nullptr, const QString& PasswordChar = {}, bool Modal = true,
                  quint32 BackColour = modGoodInputBox::ButtonFaceColour(), const QIcon* WindowIcon = nullptr);

} // namespace GraCtlInputBox

using modGoodInputBox::GoodComboInputBox;
using modGoodInputBox::GoodInputBox;
using modGoodInputBox::GoodListBox;
using modGoodInputBox::GoodSortedListBox;
