// The admin command of the stand-ins: see AdminTool.h.
#include "platform/tools/AdminTool.h"

#include <QCoreApplication>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

// Runs one admin command over the standard streams and exits with its code, keeping terminal echo
// off for the whole run when a password is typed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("breakfill-admin");
    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    platform::AdminTool tool(in, out, err);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // A password typed at a terminal is not shown.
    termios saved{};
    // The settings are read last, so they are filled whenever this is true; piped input gets no
    // prompt.
    const bool hide = args.contains("--password-stdin") && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Password: ", stderr);
    }
    const int code = tool.Run(args);
    if (hide) {
        // Terminal settings outlive the process, so echo must be put back before exit.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return code;
}
