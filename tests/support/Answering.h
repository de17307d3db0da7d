#pragma once

#include "breakfill/shell/dialogs/DialogPresenter.h"

#include <QTest>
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

} // namespace bftest
