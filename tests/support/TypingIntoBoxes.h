#pragma once

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

namespace bftest {

// A text box's text, whichever kind of box it is.
inline QString BoxText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* text = qobject_cast<QTextEdit*>(box))
        return text->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        return spin->text();
    return {};
}

inline void SetBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(text);
    else if (auto* edit = qobject_cast<QTextEdit*>(box))
        edit->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setEditText(text);
}

// The tab or stacked page the box stands on is brought to the front.
inline void ShowPageOf(QWidget* box)
{
    for (QWidget* w = box; w && !w->isWindow(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
        }
}

// Clicks into the box as a user does, after its text (its text area for a multi-line box,
// its edit field for a combo or spin box), so the box gets the focus from the mouse.
inline void ClickInto(QWidget* box)
{
    QWidget* target = box;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box))
        target = area->viewport();
    else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        target = combo->lineEdit();
    else if (qobject_cast<QAbstractSpinBox*>(box))
        if (auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            target = edit;
    const QPoint at = qobject_cast<QAbstractScrollArea*>(box) ? QPoint(target->width() - 6, 8)
                                                             : QPoint(target->width() - 6, target->height() / 2);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

// Types into whatever holds the focus, as the keyboard does.
inline void TypeIntoFocus(const QString& text)
{
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, text);
}

} // namespace bftest
