#pragma once

#include <QString>
#include <QtGlobal>

namespace hwio {

// A digital input/output card's driver: devices by number, ports of eight lines, results in
// the codes of DaqErrors.h (0 success). Input ports are numbered from 0 on the card's input
// lines, output ports from 0 on its output lines, unless the board numbers its output ports
// after its input ports (then one port number space serves both).
class IDaqDriver {
public:
    virtual ~IDaqDriver() = default;
    // Opens the device; handle receives a number other than 0 on success.
    virtual quint32 DeviceOpen(qint32 deviceNumber, qint32& handle) = 0;
    // Closes the device; handle becomes 0 whatever the result.
    virtual quint32 DeviceClose(qint32& handle) = 0;
    // The board identifier of an open device.
    virtual quint32 DeviceGetFeatures(qint32 handle, qint16& boardId) = 0;
    virtual quint32 DioReadPortByte(qint32 handle, qint32 port, quint16& value) = 0;
    // The byte an output port drives now.
    virtual quint32 DioGetCurrentDOByte(qint32 handle, qint32 port, quint16& value) = 0;
    // Drives the lines of mask from state.
    virtual quint32 DioWritePortByte(qint32 handle, qint32 port, quint16 mask, quint16 state) = 0;
    // The driver's text for a code (at most 80 characters).
    virtual QString GetErrorMessage(quint32 code) = 0;
    // The board's name, for the trace and the manager's list; empty when not known.
    virtual QString BoardName(qint32 handle) { return {}; }
};

} // namespace hwio
