#pragma once

#include "controls/dialogs/DialogPresenter.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <QWidget>
#include <functional>

namespace bftest {

// Answers every window of type Window that the dialog presenter is asked to show, in
// place of a user; other windows go to the presenter installed before. That one comes
// back when this ends, even when a test fails early, so answers nest.
template <class Window>
class Answering {
public:
    explicit Answering(std::function<void(Window&)> answer) : mPrevious(DialogPresenter::Installed())
    {
        DialogPresenter::Install([this, answer](QWidget& w, bool modal) {
            auto* window = dynamic_cast<Window*>(&w);
            if (!window) {
                if (mPrevious)
                    mPrevious(w, modal);
                return;
            }
            ++shown;
            wasModal = modal;
            answer(*window);
        });
    }
    ~Answering() { DialogPresenter::Install(mPrevious); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    int shown = 0;
    bool wasModal = false;

private:
    DialogPresenter::Presenter mPrevious;
};

// Presses a control with the left mouse button in its middle, as a user would.
inline void Press(QWidget* control)
{
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Presses the toolbar button of a command key (the action's object name), as a user would;
// fails the test when there is no such button or it is disabled.
inline void PressCommand(QToolBar* bar, const QString& key)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            QWidget* button = bar->widgetForAction(a);
            ASSERT_NE(button, nullptr) << key.toStdString();
            ASSERT_TRUE(button->isEnabled()) << key.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    FAIL() << "no button " << key.toStdString();
}

} // namespace bftest
