#include "breakfill/shell/ShellProgram.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QString>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    cGeneralFunctions::SetCommandLine(ShellProgram::CommandLineOf(argc, argv));
    return ShellProgram::Run(app);
}
