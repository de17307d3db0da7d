/*
 * Translates between the digital I/O result codes, their English texts and C library error
 * numbers. One function finds a text by using a code's offset from its range's base as an index
 * into a table, with one table for warnings and one for errors. The other folds errno values into
 * the smaller set of codes, so its result can be passed straight to the first. Neither keeps any
 * state between calls.
 */
#include "platform/hwio/DaqErrors.h"

#include <cerrno>

namespace hwio {

QString DaqErrorText(quint32 code)
{
    static const char* const warnings[] = {
        "Warning: Intr not available.",           "Warning: Parameter out of range.",
        "Warning: Property value out of range.",  "Warning: Property value not supported.",
        "Warning: Property value conflict.",      "Warning: Vrg of group not the same.",
    };
    // The position in the table is the code's offset from 0xE0000000, so the order matters: index
    // 20, "Device is not open.", answers 0xE0000014. An entry inserted in the middle would shift
    // the texts of the codes after it.
    static const char* const errors[] = {
        "Handle not valid.",          "Parameter out of range.",      "Parameter not supported.",
        "Parameter format unexpected.", "Insufficient memory.",       "Buffer is Null.",
        "Buffer is too small.",       "Data length exceeds limit.",   "Function not supported.",
        "Event not supported.",       "Property not supported.",      "Property is read-only.",
        "Property value conflict.",   "Property value out of range.", "Property value not supported.",
        "Privilege not held.",        "Privilege not available.",     "Driver not found.",
        "Driver version mismatch.",   "Driver count exceeds limit.",  "Device is not open.",
        "Device does not exist.",     "Device unrecognized.",         "Config data lost.",
        "Function not initialised.",  "Function busy.",               "Intr not available.",
        "DMA not available.",         "Device I/O timeout.",          "Signature does not match.",
    };
    if (code == daqSuccess)
        return QStringLiteral("Success.");
    // This code lies far past the end of the errors table, so it needs its own test.
    if (code == daqUndefinedError)
        return QStringLiteral("Undefined error.");
    if (code >= 0xA0000000u && code < 0xA0000000u + std::size(warnings))
        return QString::fromLatin1(warnings[code - 0xA0000000u]);
    if (code >= 0xE0000000u && code < 0xE0000000u + std::size(errors))
        return QString::fromLatin1(errors[code - 0xE0000000u]);
    return {};
}

quint32 DaqCodeFromErrno(int error)
{
    switch (error) {
    case 0:
        return daqSuccess;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return daqDeviceDoesNotExist;
    case EBADF:
        return daqHandleNotValid;
    case EINVAL:
    case ERANGE:
        return daqParameterOutOfRange;
    case ENOMEM:
        return daqInsufficientMemory;
    case EACCES:
    case EPERM:
        return daqPrivilegeNotHeld;
    case EBUSY:
        return daqFunctionBusy;
    case EIO:
    case ETIMEDOUT:
        return daqDeviceIoTimeout;
    case ENOTSUP:
    case ENOTTY:
        return daqFunctionNotSupported;
    default:
        return daqUndefinedError;
    }
}

} // namespace hwio
