/*
 * Keeps one process-wide set of device back ends behind a single mutex. A getter creates the real
 * driver or joystick on first request and hands out that same object until another is installed.
 * Serial port paths come from a map of settings, with a computed default for ports that have none.
 */
#include "platform/hwio/HardwareDevices.h"

#include "platform/hwio/ComediDaqDriver.h"
#include "platform/hwio/SdlJoystick.h"

#include <map>
#include <mutex>

namespace hwio {

namespace {

struct Devices {
    std::mutex lock;
    std::shared_ptr<IDaqDriver> daq;
    std::shared_ptr<IJoystick> joystick;
    std::map<int, QString> serialPaths;
};

Devices& devices()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static Devices d;
    return d;
}

} // namespace

std::shared_ptr<IDaqDriver> DaqDriver()
{
    std::lock_guard guard(devices().lock);
    if (!devices().daq)
        devices().daq = std::make_shared<ComediDaqDriver>();
    return devices().daq;
}

void InstallDaqDriver(std::shared_ptr<IDaqDriver> driver)
{
    std::lock_guard guard(devices().lock);
    // A caller that already holds the earlier driver keeps it alive and goes on using it; only
    // later DaqDriver calls return the new one.
    devices().daq = std::move(driver);
}

std::shared_ptr<IJoystick> Joystick()
{
    std::lock_guard guard(devices().lock);
    if (!devices().joystick)
        devices().joystick = std::make_shared<SdlJoystick>();
    return devices().joystick;
}

void InstallJoystick(std::shared_ptr<IJoystick> joystick)
{
    std::lock_guard guard(devices().lock);
    devices().joystick = std::move(joystick);
}

QString SerialPortPath(int portNumber)
{
    std::lock_guard guard(devices().lock);
    auto it = devices().serialPaths.find(portNumber);
    if (it != devices().serialPaths.end())
        return it->second;
    // Port 3 without a setting gives /dev/ttyS2.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

void SetSerialPortPath(int portNumber, const QString& path)
{
    std::lock_guard guard(devices().lock);
    if (path.isEmpty())
        devices().serialPaths.erase(portNumber);
    else
        devices().serialPaths[portNumber] = path;
}

void ResetSerialPortPaths()
{
    std::lock_guard guard(devices().lock);
    devices().serialPaths.clear();
}

} // namespace hwio
