#pragma once

#include "platform/hwio/IDaqDriver.h"

#include <map>

namespace hwio {

// Cards through comedi: device n is /dev/comedi<n>. Input ports are groups of eight channels
// of the first digital input subdevice (or of a digital I/O one), output ports of the first
// digital output subdevice (or the next digital I/O one). Comedi's errno becomes a code.
class ComediDaqDriver : public IDaqDriver {
public:
    ~ComediDaqDriver() override;
    quint32 DeviceOpen(qint32 deviceNumber, qint32& handle) override;
    quint32 DeviceClose(qint32& handle) override;
    quint32 DeviceGetFeatures(qint32 handle, qint16& boardId) override;
    quint32 DioReadPortByte(qint32 handle, qint32 port, quint16& value) override;
    quint32 DioGetCurrentDOByte(qint32 handle, qint32 port, quint16& value) override;
    quint32 DioWritePortByte(qint32 handle, qint32 port, quint16 mask, quint16 state) override;
    QString GetErrorMessage(quint32 code) override;
    QString BoardName(qint32 handle) override;

    // The device file of a device number.
    static QString DevicePath(qint32 deviceNumber);

private:
    struct Open {
        void* device = nullptr; // comedi_t*
        int inputSubdevice = -1;
        int outputSubdevice = -1;
    };
    Open* find(qint32 handle);
    quint32 portOf(qint32 handle, bool output, qint32 port, void*& device, int& subdevice);
    quint32 readPort(qint32 handle, bool output, qint32 port, quint16& value);
    std::map<qint32, Open> mOpen;
    qint32 mNextHandle = 1;
};

} // namespace hwio
