#include "breakfill/shell/ShellProgram.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QString>

int main(int argc, char** argv)
{
    const QString commandLine = ShellProgram::CommandLineOf(argc, argv);
    ShellProgram::KeepLibraryMessagesOffStandardError(commandLine);
    ShellProgram::PrepareRuntimeFolder();
    if (const int status = ShellProgram::PrepareDisplay(commandLine); status >= 0)
        return status;
    // The web windows' engine shares GL contexts with the widgets; set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    cGeneralFunctions::SetCommandLine(commandLine);
    return ShellProgram::Run(app);
}
