#include "controls/profiles/ModalWindowFN.h"

#include "platform/base/TraceHook.h"
#include "platform/ui/UiService.h"

#include <QCoreApplication>
#include <QDialog>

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
    if (platform::Ui().IsInteractive() && !installed())
        return window.exec();

    window.setResult(QDialog::Rejected);
    window.show();
    QCoreApplication::processEvents();
    if (installed()) {
        // A copy: the script may install another one for a window it opens itself.
        Script script = installed();
        script(window);
    } else {
        platform::TraceHook::Write("Unattended window closed: " + window.windowTitle());
    }
    // Whatever the script left open is cancelled, as its Cancel button would.
    if (window.isVisible())
        window.reject();
    return window.result();
}

} // namespace ModalWindowFN
