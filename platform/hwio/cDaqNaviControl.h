#pragma once

#include "platform/hwio/IDaqDriver.h"

#include <memory>

namespace hwio {

// One digital input or output control bound to a device through a driver: select a device,
// read or write a port, release it. A failed select leaves the control unbound.
class cDaqNaviControl {
public:
    explicit cDaqNaviControl(std::shared_ptr<IDaqDriver> driver = {}) : mDriver(std::move(driver)) {}
    ~cDaqNaviControl() { Release(); }
    cDaqNaviControl(const cDaqNaviControl&) = delete;
    cDaqNaviControl& operator=(const cDaqNaviControl&) = delete;

    void SetDriver(std::shared_ptr<IDaqDriver> driver);
    // 0 when bound; otherwise the code of the failure (the control stays unbound).
    quint32 SelectDevice(qint32 deviceNumber, qint32 accessMode);
    // Lets the device go; nothing when not bound.
    void Release();
    bool Initialised() const { return mHandle != 0; }
    qint32 DeviceNumber() const { return mDevice; }
    quint32 ReadPort(qint32 port, quint8& data);
    quint32 WritePort(qint32 port, quint8 data);

private:
    std::shared_ptr<IDaqDriver> mDriver;
    qint32 mHandle = 0;
    qint32 mDevice = -1;
};

} // namespace hwio
