#include "breakfill/shell/ShellProgram.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QString>

int main(int argc, char** argv)
{
    const QString commandLine = ShellProgram::CommandLineOf(argc, argv);
    if (const int status = ShellProgram::PrepareDisplay(commandLine); status >= 0)
        return status;
    QApplication app(argc, argv);
    cGeneralFunctions::SetCommandLine(commandLine);
    return ShellProgram::Run(app);
}
