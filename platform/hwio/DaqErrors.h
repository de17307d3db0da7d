#pragma once

#include <QString>
#include <QtGlobal>

// Error codes of the digital I/O cards: 0 is success, warnings from 0xA0000000, errors from
// 0xE0000000. Every back end answers in these codes, so one table of texts serves them all.
namespace hwio {

constexpr quint32 daqSuccess = 0;
constexpr quint32 daqHandleNotValid = 0xE0000000u;
constexpr quint32 daqParameterOutOfRange = 0xE0000001u;
constexpr quint32 daqInsufficientMemory = 0xE0000004u;
constexpr quint32 daqFunctionNotSupported = 0xE0000008u;
constexpr quint32 daqPrivilegeNotHeld = 0xE000000Fu;
constexpr quint32 daqDriverNotFound = 0xE0000011u;
constexpr quint32 daqDeviceNotOpen = 0xE0000014u;
constexpr quint32 daqDeviceDoesNotExist = 0xE0000015u;
constexpr quint32 daqFunctionBusy = 0xE0000019u;
constexpr quint32 daqDeviceIoTimeout = 0xE000001Cu;
constexpr quint32 daqUndefinedError = 0xE000FFFFu;

// The fixed text of a code; empty for a code that has none.
QString DaqErrorText(quint32 code);
// The code for a C library error number (what comedi leaves in errno).
quint32 DaqCodeFromErrno(int error);

} // namespace hwio
