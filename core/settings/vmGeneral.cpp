#include "core/settings/vmGeneral.h"

#include "services/modDebug.h"
#include "platform/ui/UiService.h"
#include "platform/vmfunctions/cFileFunctions.h"
#include "platform/vmfunctions/cGeneralFunctions.h"
#include "platform/vmfunctions/cRegistryFunctions.h"

#include <QLibrary>
#include <QSerialPortInfo>
#include <algorithm>

namespace vmGeneral {

namespace {

QStringList systemPorts()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    std::sort(devices.begin(), devices.end());
    return devices;
}

// The device of a port: the one the settings name, else the n-th the system lists.
QString deviceOf(qint32 port, const QStringList& devices)
{
    const QString configured =
        cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, ComPortsKey, "Com" + QString::number(port));
    if (!configured.isEmpty())
        return configured;
    return port <= devices.size() ? devices.at(port - 1) : QString();
}

} // namespace

QList<qint32> GetComPortList()
{
    const QStringList devices = systemPorts();
    QList<qint32> ports;
    for (qint32 n = 1; n <= 255; ++n)
        if (!deviceOf(n, devices).isEmpty())
            ports << n;
    return ports;
}

QString ComPortDevice(qint32 port)
{
    if (port < 1 || port > 255)
        return {};
    return deviceOf(port, systemPorts());
}

bool IsLibraryPresent(const QString& Name)
{
    QLibrary library(Name);
    if (!library.load())
        return false;
    library.unload();
    return true;
}

bool IsWindows64Bit()
{
    return false;
}

bool LaunchSignOnHelper2()
{
    DebugTrace("Start vmGeneral:LaunchSignOnHelper2", 10, vmIndent);
    QString folder = cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Velmora\\Utils\\SignOnHelper v2",
                                                           "AppLocation");
    DebugTrace("Read Override from Registry? :" + folder, 10);
    if (folder.isEmpty()) {
        folder = cFileFunctions::GetSpecialFolder(43) + "/Velmora Shared/SignOnHelper";
        DebugTrace("No Reg Override so Checking folder location", 10);
    }
    const QString path = folder + "/SignOnHelper2";
    DebugTrace("Looking for " + path, 10);
    bool result = false;
    if (cFileFunctions::FileExists(path)) {
        DebugTrace("Calling ShellExecuteOpen", 10);
        platform::Ui().SetWaitCursor(true);
        result = cGeneralFunctions::StartProgram(path, {}, true);
        platform::Ui().SetWaitCursor(false);
    } else {
        DebugTrace("Exit vmGeneral:LaunchSignOnHelper2 - Couldn't find SignOnHelper.exe", 10, vmOutdent);
    }
    DebugTrace("Finish vmGeneral:LaunchSignOnHelper2", 10, vmOutdent);
    return result;
}

} // namespace vmGeneral
