#include "breakfill/shell/ShellProgram.h"

#include "breakfill/services/Tools4_Startup.h"
#include "breakfill/services/modDebug.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmMain.h"
#include "controls/profiles/cProfiles.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QStringList>

namespace ShellProgram {

namespace {

// Tool start-up's view of the controls library's profile library.
class ProfileLibrary : public Tools4_Common::ToolProfileLibrary {
public:
    void SetProfileName(const QString& name) override { mProfiles.SetProfileName(name); }
    QString GetProfileName(const QString& dataLocationKey) override { return mProfiles.GetProfileName(dataLocationKey); }
    QString GetProfileDescription(const QString& name) const override { return mProfiles.GetProfileDescription(name); }

private:
    cProfiles mProfiles;
};

QString quoted(const QString& argument)
{
    return argument.contains(' ') && !argument.contains('"') ? '"' + argument + '"' : argument;
}

} // namespace

QString CommandLineOf(int argc, char** argv)
{
    QStringList parts;
    for (int i = 1; i < argc; ++i) {
        QString a = QString::fromLocal8Bit(argv[i]);
        // "/DATABASE=Station B" arrives as one argument: quote its value again.
        const qsizetype eq = a.indexOf('=');
        if (eq > 0 && a.mid(eq + 1).contains(' ') && !a.contains('"'))
            a = a.left(eq + 1) + '"' + a.mid(eq + 1) + '"';
        else
            a = quoted(a);
        parts << a;
    }
    return parts.join(' ');
}

void InstallServices(QApplication& app, const QString& commandLine)
{
    app.setApplicationName("CorvaneBreakfill4");
    app.setApplicationDisplayName(StartupFN::ProgramTitle);
    app.setApplicationVersion("4.0.0");
    app.setOrganizationName("Velmora");
    cGeneralFunctions::SetApp(&app);
    cGeneralFunctions::SetCommandLine(commandLine);
    modDebug::InstallTraceHook();
    // Unattended: every message box answers its default and goes to the trace.
    if (StartupFN::IsUnattended(commandLine))
        platform::InstallUi(std::make_shared<platform::SilentUiService>());
    Tools4_Common::InstallToolProfileLibrary([] { return std::make_unique<ProfileLibrary>(); });
}

int Run(QApplication& app)
{
    InstallServices(app, cGeneralFunctions::CommandLine());
    int status = 0;
    {
        frmMain main;
        status = main.Load();
        if (status < 0) {
            // Start-up finished and the window stays: run until it is closed.
            app.setQuitOnLastWindowClosed(true);
            status = app.exec();
            main.Unload();
        }
    }
    DebugTrace("Exit status " + QString::number(status));
    return status;
}

} // namespace ShellProgram
