/*
 * Binds one control to one open device and forwards port reads and writes to the driver. The
 * handle is the bound state: it is non-zero only between a successful select and the next release.
 */
#include "platform/hwio/cDaqNaviControl.h"

#include "platform/hwio/DaqErrors.h"

namespace hwio {

void cDaqNaviControl::SetDriver(std::shared_ptr<IDaqDriver> driver)
{
    // The open handle belongs to the old driver, so it must be closed before the driver is
    // replaced.
    Release();
    mDriver = std::move(driver);
}

quint32 cDaqNaviControl::SelectDevice(qint32 deviceNumber, qint32 accessMode)
{
    // The earlier device is let go before any check, so a failed select also ends the previous
    // binding.
    Release();
    if (!mDriver)
        return daqDriverNotFound;
    if (accessMode < 0 || accessMode > 2)
        return daqParameterOutOfRange;
    qint32 handle = 0;
    const quint32 code = mDriver->DeviceOpen(deviceNumber, handle);
    // Handle 0 means unbound here, so a success without a handle counts as a failure.
    if (code != daqSuccess || handle == 0) {
        if (handle != 0)
            mDriver->DeviceClose(handle);
        return code != daqSuccess ? code : daqUndefinedError;
    }
    mHandle = handle;
    mDevice = deviceNumber;
    return daqSuccess;
}

void cDaqNaviControl::Release()
{
    if (mHandle != 0 && mDriver)
        mDriver->DeviceClose(mHandle);
    mHandle = 0;
    mDevice = -1;
}

quint32 cDaqNaviControl::ReadPort(qint32 port, quint8& data)
{
    if (!mHandle || !mDriver)
        return daqDeviceNotOpen;
    quint16 value = 0;
    const quint32 code = mDriver->DioReadPortByte(mHandle, port, value);
    if (code == daqSuccess)
        data = static_cast<quint8>(value);
    return code;
}

quint32 cDaqNaviControl::WritePort(qint32 port, quint8 data)
{
    if (!mHandle || !mDriver)
        return daqDeviceNotOpen;
    // The mask 0xFF sets all eight lines of the port at once.
    return mDriver->DioWritePortByte(mHandle, port, 0xFF, data);
}

} // namespace hwio
