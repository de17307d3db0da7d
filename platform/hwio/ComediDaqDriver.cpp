/*
 * Drives digital input and output boards through comedilib behind numeric handles. DeviceOpen
 * picks an input and an output subdevice and keeps them in mOpen under a new handle, which the
 * calls taking a handle look up first. Port reads and writes go through portOf, which checks the
 * port, and then address eight channels starting at 8 * port. Failures come back as Daq codes,
 * either fixed ones or the comedi error number translated by DaqCodeFromErrno.
 */
#include "platform/hwio/ComediDaqDriver.h"

#include "platform/hwio/DaqErrors.h"

#include <comedilib.h>

namespace hwio {

namespace {

// Call it before any other comedi call follows the failing one, since that may replace the error
// number.
quint32 lastCode()
{
    return DaqCodeFromErrno(comedi_errno());
}

} // namespace

ComediDaqDriver::~ComediDaqDriver()
{
    for (auto& [handle, open] : mOpen)
        comedi_close(static_cast<comedi_t*>(open.device));
}

QString ComediDaqDriver::DevicePath(qint32 deviceNumber)
{
    return QStringLiteral("/dev/comedi%1").arg(deviceNumber);
}

// The pointer goes stale once the entry is erased, so DeviceClose must finish with it first.
ComediDaqDriver::Open* ComediDaqDriver::find(qint32 handle)
{
    auto it = mOpen.find(handle);
    return it == mOpen.end() ? nullptr : &it->second;
}

quint32 ComediDaqDriver::DeviceOpen(qint32 deviceNumber, qint32& handle)
{
    handle = 0;
    if (deviceNumber < 0)
        return daqDeviceDoesNotExist;
    comedi_loglevel(0);
    comedi_t* device = comedi_open(DevicePath(deviceNumber).toLocal8Bit().constData());
    if (!device)
        return lastCode();
    Open open;
    open.device = device;
    open.inputSubdevice = comedi_find_subdevice_by_type(device, COMEDI_SUBD_DI, 0);
    open.outputSubdevice = comedi_find_subdevice_by_type(device, COMEDI_SUBD_DO, 0);
    const int dio = comedi_find_subdevice_by_type(device, COMEDI_SUBD_DIO, 0);
    if (open.inputSubdevice < 0)
        open.inputSubdevice = dio;
    // Without DI and DO subdevices, two DIO ones are split: with DIO at 2 and 3, input takes 2 and
    // the search from 3 gives output 3.
    if (open.outputSubdevice < 0)
        open.outputSubdevice = open.inputSubdevice == dio && dio >= 0
                                   ? comedi_find_subdevice_by_type(device, COMEDI_SUBD_DIO, dio + 1)
                                   : dio;
    // With a single DIO subdevice the search above finds nothing, so both directions share it.
    if (open.outputSubdevice < 0)
        open.outputSubdevice = dio;
    if (open.inputSubdevice < 0 && open.outputSubdevice < 0) {
        // The device is not yet in mOpen, so the destructor would never close it.
        comedi_close(device);
        return daqFunctionNotSupported;
    }
    handle = mNextHandle++;
    mOpen[handle] = open;
    return daqSuccess;
}

quint32 ComediDaqDriver::DeviceClose(qint32& handle)
{
    Open* open = find(handle);
    // The caller's handle is cleared even on failure, so the key is saved for the erase.
    const qint32 was = handle;
    handle = 0;
    if (!open)
        return daqHandleNotValid;
    const int rc = comedi_close(static_cast<comedi_t*>(open->device));
    mOpen.erase(was);
    return rc < 0 ? lastCode() : daqSuccess;
}

quint32 ComediDaqDriver::DeviceGetFeatures(qint32 handle, qint16& boardId)
{
    Open* open = find(handle);
    if (!open)
        return daqHandleNotValid;
    // Comedi names boards rather than numbering them: none of them numbers its output ports
    // after its input ports, as each direction has its own subdevice.
    boardId = 0;
    return daqSuccess;
}

quint32 ComediDaqDriver::portOf(qint32 handle, bool output, qint32 port, void*& device, int& subdevice)
{
    Open* open = find(handle);
    if (!open)
        return daqHandleNotValid;
    subdevice = output ? open->outputSubdevice : open->inputSubdevice;
    device = open->device;
    // A port counts as present once its first channel exists: with 12 channels, port 1 needs 9 and
    // passes, port 2 needs 17 and fails.
    if (subdevice < 0 || port < 0 ||
        static_cast<int>(comedi_get_n_channels(static_cast<comedi_t*>(device), subdevice)) < 8 * port + 1)
        return daqParameterOutOfRange;
    return daqSuccess;
}

quint32 ComediDaqDriver::readPort(qint32 handle, bool output, qint32 port, quint16& value)
{
    void* device = nullptr;
    int subdevice = -1;
    if (const quint32 code = portOf(handle, output, port, device, subdevice); code != daqSuccess)
        return code;
    unsigned int bits = 0;
    // Write mask 0 changes no channel; the call only reads, with channel 8 * port in bit 0.
    if (comedi_dio_bitfield2(static_cast<comedi_t*>(device), subdevice, 0, &bits, 8 * port) < 0)
        return lastCode();
    value = static_cast<quint16>(bits & 0xFF);
    return daqSuccess;
}

quint32 ComediDaqDriver::DioReadPortByte(qint32 handle, qint32 port, quint16& value)
{
    return readPort(handle, false, port, value);
}

quint32 ComediDaqDriver::DioGetCurrentDOByte(qint32 handle, qint32 port, quint16& value)
{
    return readPort(handle, true, port, value);
}

quint32 ComediDaqDriver::DioWritePortByte(qint32 handle, qint32 port, quint16 mask, quint16 state)
{
    void* opened = nullptr;
    int subdevice = -1;
    if (const quint32 code = portOf(handle, true, port, opened, subdevice); code != daqSuccess)
        return code;
    auto* device = static_cast<comedi_t*>(opened);
    // DIO channels must be outputs before the write; only those in mask are switched, so mask 0x05
    // on port 1 turns channels 8 and 10.
    if (comedi_get_subdevice_type(device, subdevice) == COMEDI_SUBD_DIO) {
        for (int b = 0; b < 8; ++b)
            if (mask & (1u << b))
                comedi_dio_config(device, subdevice, 8 * port + b, COMEDI_OUTPUT);
    }
    unsigned int bits = state & 0xFF;
    if (comedi_dio_bitfield2(device, subdevice, mask & 0xFF, &bits, 8 * port) < 0)
        return lastCode();
    return daqSuccess;
}

QString ComediDaqDriver::GetErrorMessage(quint32 code)
{
    return DaqErrorText(code).left(80);
}

QString ComediDaqDriver::BoardName(qint32 handle)
{
    Open* open = find(handle);
    if (!open)
        return {};
    const char* name = comedi_get_board_name(static_cast<comedi_t*>(open->device));
    return name ? QString::fromLocal8Bit(name) : QString();
}

} // namespace hwio
