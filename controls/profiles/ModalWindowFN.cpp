#include "controls/profiles/ModalWindowFN.h"

#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

namespace ModalWindowFN {

namespace {
Script& installed()
{
    static Script script;
    return script;
}
} // namespace

void InstallScript(Script script)
{
    installed() = std::move(script);
}

bool HasScript()
{
    return static_cast<bool>(installed());
}

int Run(QDialog& window)
{
    if (platform::Ui().IsInteractive() && !installed()) {
        const bool lifted = platform::LiftAboveTopmostWindows(&window);
        const int result = window.exec();
        if (lifted)
            platform::DropLift(&window);
        return result;
    }

    window.setResult(QDialog::Rejected);
    window.show();
    QCoreApplication::processEvents();
    if (installed()) {
        // A copy: the script may install another one for a window it opens itself.
        Script script = installed();
        script(window);
    } else {
        // Unattended, a window answers with its default button, as a message box does.
        platform::TraceHook::Write("Unattended window answered by its default button: " + window.windowTitle());
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled()) {
                button->click();
                break;
            }
    }
    // Whatever the script left open is cancelled, as its Cancel button would.
    if (window.isVisible())
        window.reject();
    return window.result();
}

} // namespace ModalWindowFN
