#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>

namespace platform {

// The stand-ins' administration commands, so the program can be set up and tried out
// without the playout family's own tools:
//   create-database NAME [--description TEXT] [--advert-logs FOLDER]
//   add-user LOGIN [--name TEXT] [--company TEXT] [--rights LIST] [--carts RANGES]
//            [--unattended] [--password-stdin] [--update] [--directory FOLDER]
//   set-preference LOGIN NAME VALUE [--directory FOLDER]
//   set-password LOGIN [--clear] [--directory FOLDER]
//   list-users [--directory FOLDER]
//   add-computer NAME [--description TEXT]
//   fill-sample-week DATABASE [--start YYYY-MM-DD] [--days N]
// A password is read from standard input, never from the command line, where other
// users of the computer could see it.
class AdminTool {
public:
    enum ExitCode { ecOk = 0, ecFailed = 1, ecUsage = 2 };

    AdminTool(QTextStream& in, QTextStream& out, QTextStream& err) : mIn(in), mOut(out), mErr(err) {}

    // Runs one command (the arguments after the program's name); an exit code.
    int Run(const QStringList& arguments);
    static QString Usage();

private:
    struct Parsed {
        QStringList positional;
        std::map<QString, QString> options; // "--name" -> value ("" for a flag)
        QString error;
    };
    static Parsed parse(const QStringList& args, const QStringList& valued, const QStringList& flags);

    int createDatabase(const Parsed& p);
    int addUser(const Parsed& p);
    int setPreference(const Parsed& p);
    int setPassword(const Parsed& p);
    int listUsers(const Parsed& p);
    int addComputer(const Parsed& p);
    int fillSampleWeek(const Parsed& p);
    int fail(const QString& text, int code = ecFailed);

    QTextStream& mIn;
    QTextStream& mOut;
    QTextStream& mErr;
};

} // namespace platform
