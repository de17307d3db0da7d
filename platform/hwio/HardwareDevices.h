#pragma once

#include "platform/hwio/IDaqDriver.h"
#include "platform/hwio/IJoystick.h"

#include <QString>
#include <memory>

// Which device back ends the program uses: the real ones (comedi, SDL2, the serial ports of
// the machine) unless a simulator has been installed in their place.
namespace hwio {

std::shared_ptr<IDaqDriver> DaqDriver();
// nullptr goes back to comedi.
void InstallDaqDriver(std::shared_ptr<IDaqDriver> driver);

std::shared_ptr<IJoystick> Joystick();
// nullptr goes back to SDL2.
void InstallJoystick(std::shared_ptr<IJoystick> joystick);

// The device file of serial port n (1 to 16): the one set for it, else /dev/ttyS<n - 1>.
QString SerialPortPath(int portNumber);
// An empty path forgets the setting.
void SetSerialPortPath(int portNumber, const QString& path);
void ResetSerialPortPaths();

} // namespace hwio
