#pragma once

#include <QString>
#include <functional>

class QDialog;

// Shows the library's own modal windows. A person gets a real modal loop; a test or an
// unattended run must never wait on one, so there the window is shown without a loop and
// an installed script acts on it (presses its buttons) before it is closed. Without a
// script an unattended window is answered by its default button, and cancelled when that
// leaves it open.
namespace ModalWindowFN {

using Script = std::function<void(QDialog& window)>;

// The script acts on every window shown from now on; nullptr removes it.
void InstallScript(Script script);
bool HasScript();

// Runs the window modally and gives its result (QDialog::Accepted or Rejected).
int Run(QDialog& window);

} // namespace ModalWindowFN
