#include "breakfill/shell/ShellProgram.h"

#include "services/Tools4_Startup.h"
#include "services/WindowFonts.h"
#include "services/modDebug.h"
#include "breakfill/shell/StartupFN.h"
#include "breakfill/shell/frmMain.h"
#include "controls/profiles/cProfiles.h"
#include "platform/base/StopSignals.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cGeneralFunctions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <mutex>
#include <unistd.h>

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

QtMessageHandler gQtMessages = nullptr;
// Until the trace is set up the messages wait here.
std::mutex gEarlyLock;
QStringList gEarlyMessages;
bool gTraceReady = false;

// The libraries' own warnings in an unattended run (the SQL driver's when its server goes
// away, the screen plugin's): cron mails and service logs get only the program's line.
void qtMessageToTrace(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static thread_local bool inside = false;
    if (type == QtFatalMsg || inside) {
        if (gQtMessages)
            gQtMessages(type, context, message);
        return;
    }
    {
        std::lock_guard lock(gEarlyLock);
        if (!gTraceReady) {
            if (gEarlyMessages.size() < 100)
                gEarlyMessages << message;
            return;
        }
    }
    inside = true;
    DebugTrace("Qt: " + message, dbmNormal, vmNone);
    inside = false;
}

// The trace is set up: what waited goes there.
void traceReady()
{
    QStringList early;
    {
        std::lock_guard lock(gEarlyLock);
        gTraceReady = true;
        early.swap(gEarlyMessages);
    }
    for (const QString& message : early)
        DebugTrace("Qt: " + message, dbmNormal, vmNone);
}

// Messages of an unattended run go to the trace; the last one is kept for the run's last line.
class UnattendedUiService : public platform::SilentUiService {
public:
    int MsgBox(const QString& text, int style, const QString& title) override
    {
        StartupFN::NoteMessage(text);
        return SilentUiService::MsgBox(text, style, title);
    }
};

QString quoted(const QString& argument)
{
    return argument.contains(' ') && !argument.contains('"') ? '"' + argument + '"' : argument;
}

} // namespace

QString Version()
{
    return QStringLiteral(BREAKFILL_VERSION);
}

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

void PrepareRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // What Qt falls back to, made here so it does not say so on standard error at every run.
    const QString folder = QDir::tempPath() + "/runtime-" + QString::fromLocal8Bit(qgetenv("USER").isEmpty()
                                                                                         ? QByteArray::number(getuid())
                                                                                         : qgetenv("USER"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(folder);
    if (info.isDir() && info.ownerId() == getuid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

void KeepLibraryMessagesOffStandardError(const QString& commandLine)
{
    if (StartupFN::IsUnattended(commandLine))
        gQtMessages = qInstallMessageHandler(qtMessageToTrace);
}

int PrepareDisplay(const QString& commandLine)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return -1;
    if (StartupFN::IsUnattended(commandLine)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return -1;
    }
    StartupFN::SayOnStandardError("CorvaneBreakfill4 needs a display, and none was found (DISPLAY is not set). Start it from a "
                    "desktop session, or on a virtual screen: xvfb-run -a -s \"-screen 0 1280x1024x24\" "
                    "CorvaneBreakfill4 (or BREAKFILL_VIRTUAL_SCREEN=1 bash scripts/run.sh). Unattended runs "
                    "(/SILENT or /QUIT) need no display.");
    return StartupFN::esScreen;
}

void InstallServices(QApplication& app, const QString& commandLine)
{
    app.setApplicationName("CorvaneBreakfill4");
    // No display name: the window system would append it to every window's caption.
    app.setApplicationVersion(Version());
    app.setOrganizationName("Velmora");
    // The windows' twips were laid out for an 8-point Tahoma; the machine's own default
    // (DejaVu Sans, 9 points) is a good deal wider and cuts their captions.
    QApplication::setFont(WindowFonts::WindowFont());
    // Message boxes and the directory still take the program's title from here.
    cGeneralFunctions::SetApp(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(),
                              QCoreApplication::applicationDirPath(), StartupFN::ProgramTitle);
    cGeneralFunctions::SetCommandLine(commandLine);
    modDebug::InstallTraceHook();
    // Unattended: every message box answers its default and goes to the trace.
    if (StartupFN::IsUnattended(commandLine))
        platform::InstallUi(std::make_shared<UnattendedUiService>());
    Tools4_Common::InstallToolProfileLibrary([] { return std::make_unique<ProfileLibrary>(); });
}

int Run(QApplication& app)
{
    const QString commandLine = cGeneralFunctions::CommandLine();
    InstallServices(app, commandLine);
    InitialiseDebugMode();
    traceReady();
    // A stop asked for by a signal ends a run at an hour's end and the window's loop (with
    // the shut-down after it), then the program with a status of its own.
    platform::StopSignals::Install([](int) { QCoreApplication::exit(StartupFN::esStopped); });
    for (const QString& unknown : StartupFN::UnknownSwitches(commandLine)) {
        const QString line = "Unknown switch '" + unknown + "' ignored";
        DebugTrace(line, 0);
        StartupFN::SayOnStandardError("CorvaneBreakfill4: " + line);
    }
    int status = 0;
    {
        frmMain main;
        status = main.Load();
        if (status < 0) {
            // Start-up finished and the window stays: run until it is closed, unless a signal
            // asked to stop during start-up (its questions ended as cancelled).
            if (!platform::StopSignals::Received()) {
                app.setQuitOnLastWindowClosed(true);
                status = app.exec();
            }
            main.Unload();
        }
    }
    if (const int signal = platform::StopSignals::Received()) {
        const QString stopped = "Stopped by " + platform::StopSignals::Name(signal);
        // A run the signal stopped says where; anything else it ended was cut short by it.
        if (status == StartupFN::esStopped)
            StartupFN::NoteStopReason(stopped);
        else
            StartupFN::NoteStopSignal(stopped);
        status = StartupFN::esStopped;
    }
    if (status != StartupFN::esOk) {
        // One line saying why, where whoever started the run will look.
        const QString line = StartupFN::StopLine(status);
        DebugTrace(line, 0);
        StartupFN::SayOnStandardError(line);
    }
    DebugTrace("Exit status " + QString::number(status));
    return status;
}

} // namespace ShellProgram
