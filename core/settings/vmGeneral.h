#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

// General procedures of the playout-core library.
namespace vmGeneral {

// The serial ports present, ascending, each once (the settings store can name a port's
// device for a number, see ComPortDevice).
QList<qint32> GetComPortList();
// The device path of "Com Port n": the value "Com<n>" under ComPortsKey, else the system's
// device of that number (NumberComPorts); empty when there is none.
QString ComPortDevice(qint32 port);
// "Com Port n" of each serial device the system lists: /dev/ttyS<n - 1>, then the others
// (USB adapters and the like) after the highest of those, by name and number; 1 to 255.
std::map<qint32, QString> NumberComPorts(const QStringList& devices);
constexpr const char* ComPortsKey = "SOFTWARE\\Velmora\\Utils\\SerialPorts";

bool IsLibraryPresent(const QString& Name);
// A 32-bit process on a 64-bit system: never here.
bool IsWindows64Bit();
// Starts the sign-on helper program and waits for it; False when it is not installed.
bool LaunchSignOnHelper2();

} // namespace vmGeneral
