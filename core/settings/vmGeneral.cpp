/*
 * Numbers the system's serial devices as Com ports, with the settings able to name a device for a
 * port, and holds helpers that test for a library and start the sign-on helper. Port lookups list
 * the devices afresh, pass them through NumberComPorts and let deviceOf choose between the
 * configured name and the numbered one.
 */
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
    return devices;
}

// A device's name without its closing number, and that number (-1 for none).
std::pair<QString, qint64> nameAndNumber(const QString& device)
{
    // Steps back over the closing digits: "/dev/ttyUSB12" gives "/dev/ttyUSB" and 12. No digits,
    // or too many for 64 bits, fail the conversion and give -1.
    qsizetype i = device.size();
    while (i > 0 && device.at(i - 1).isDigit())
        --i;
    bool ok = false;
    const qint64 number = device.mid(i).toLongLong(&ok);
    return {device.left(i), ok ? number : -1};
}

// The device of a port: the one the settings name, else the system's by its number.
QString deviceOf(qint32 port, const std::map<qint32, QString>& numbered)
{
    const QString configured =
        cRegistryFunctions::GetRegistryString(HKEY_LOCAL_MACHINE, ComPortsKey, "Com" + QString::number(port));
    if (!configured.isEmpty())
        return configured;
    const auto it = numbered.find(port);
    return it == numbered.end() ? QString() : it->second;
}

} // namespace

// For example ttyS0, ttyS3, ttyUSB10 and ttyUSB2 become ports 1, 4, 6 and 5: the gaps at 2 and 3
// stay open, and ttyUSB2 sorts before ttyUSB10 because the numbers are compared as numbers.
std::map<qint32, QString> NumberComPorts(const QStringList& devices)
{
    std::map<qint32, QString> ports;
    QStringList others;
    qint32 highest = 0;
    for (const QString& device : devices) {
        const auto [name, number] = nameAndNumber(device);
        // The limit keeps the port within 255, as ttyS254 is port 255; higher ones join the other
        // devices.
        if (name == QLatin1String("/dev/ttyS") && number >= 0 && number < 255) {
            ports.emplace(qint32(number) + 1, device);
            highest = std::max(highest, qint32(number) + 1);
        } else if (!others.contains(device)) {
            others << device;
        }
    }
    // USB adapters and the like after the built-in ports, by name and then by number.
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) {
        const auto x = nameAndNumber(a), y = nameAndNumber(b);
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    // With no built-in port this starts at 1; devices left over once 255 is taken get no number.
    qint32 next = highest + 1;
    for (const QString& device : others)
        if (next <= 255)
            ports.emplace(next++, device);
    return ports;
}

// Tries each number rather than walking the map, since the settings can name a device for a port
// the system has none for. The devices are listed once, before the loop.
QList<qint32> GetComPortList()
{
    const auto numbered = NumberComPorts(systemPorts());
    QList<qint32> ports;
    for (qint32 n = 1; n <= 255; ++n)
        if (!deviceOf(n, numbered).isEmpty())
            ports << n;
    return ports;
}

// The numbering is worked out on each call, so a USB adapter's port can change as devices come and
// go.
QString ComPortDevice(qint32 port)
{
    if (port < 1 || port > 255)
        return {};
    return deviceOf(port, NumberComPorts(systemPorts()));
}

// Tests by really loading the library, so its start-up code runs, and one whose own dependencies
// are missing counts as absent.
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

// A folder named in the settings wins over the shared default one. The result is StartProgram's,
// and false when no file stands at the path.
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
