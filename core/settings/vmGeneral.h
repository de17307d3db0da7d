#pragma once

#include <QList>
#include <QString>

// General procedures of the playout-core library.
namespace vmGeneral {

// The serial ports present, ascending, each once: "Com Port n" is the n-th port the system
// lists (the settings store can name a port's device for a number, see ComPortDevice).
QList<qint32> GetComPortList();
// The device path of "Com Port n": the value "Com<n>" under ComPortsKey, else the n-th
// serial port the system lists; empty when there is none.
QString ComPortDevice(qint32 port);
constexpr const char* ComPortsKey = "SOFTWARE\\Velmora\\Utils\\SerialPorts";

bool IsLibraryPresent(const QString& Name);
// A 32-bit process on a 64-bit system: never here.
bool IsWindows64Bit();
// Starts the sign-on helper program and waits for it; False when it is not installed.
bool LaunchSignOnHelper2();

} // namespace vmGeneral
