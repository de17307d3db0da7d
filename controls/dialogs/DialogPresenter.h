#pragma once

#include <QWidget>
#include <functional>

// How the dialog functions show their windows. The default shows them (modally, or
// modeless and waited for) when the UI service is interactive, and shows nothing when it
// is not, so an unattended run never waits; the question then reads as cancelled.
// Tests install their own presenter to answer the window in place.
namespace DialogPresenter {

using Presenter = std::function<void(QWidget& window, bool modal)>;

void Present(QWidget& window, bool modal);
// Installs a presenter; an empty one goes back to the default.
void Install(Presenter presenter);
// The presenter installed now (empty: the default), so a nested one can hand on windows.
Presenter Installed();

// Shows the window without modality and waits until it is hidden, in a nested event loop
// that sleeps until there is something to do.
void WaitUntilHidden(QWidget& window);

} // namespace DialogPresenter
