/*
 * Plays the part of digital I/O cards entirely in memory. Opening a device hands out a handle that
 * maps to a device number, and later calls go from handle to number to board. The device and port
 * calls are logged before anything is checked, so refused calls show up in the log too. After that
 * come the handle and port checks, then the planned failures, and only then is the board's data
 * touched.
 */
#include "platform/hwio/SimulatedDaqDriver.h"

#include "platform/hwio/DaqErrors.h"

namespace hwio {

SimulatedDaqDriver::Board& SimulatedDaqDriver::AddBoard(qint32 deviceNumber, int ports)
{
    Board board;
    board.Inputs.assign(ports, 0);
    board.Outputs.assign(ports, 0);
    // Replacing a board assigns into the same map entry, so handles already open on that device
    // number reach the new board.
    return mBoards[deviceNumber] = board;
}

SimulatedDaqDriver::Board* SimulatedDaqDriver::BoardOf(qint32 deviceNumber)
{
    auto it = mBoards.find(deviceNumber);
    return it == mBoards.end() ? nullptr : &it->second;
}

// Looks the board up by device number each time instead of storing a pointer with the handle;
// nullptr for a handle that is not open.
SimulatedDaqDriver::Board* SimulatedDaqDriver::boardOfHandle(qint32 handle)
{
    auto it = mHandles.find(handle);
    return it == mHandles.end() ? nullptr : BoardOf(it->second);
}

bool SimulatedDaqDriver::takeFailure(int& count)
{
    // A count of 2 fails two calls and then lets calls through. A negative count is not
    // decremented, so it goes on failing.
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}

quint32 SimulatedDaqDriver::DeviceOpen(qint32 deviceNumber, qint32& handle)
{
    mCalls << QStringLiteral("open %1").arg(deviceNumber);
    // Cleared first, so a failed open leaves the caller with 0.
    handle = 0;
    Board* board = BoardOf(deviceNumber);
    if (!board)
        return daqDeviceDoesNotExist;
    if (takeFailure(board->OpenFailures))
        return daqFunctionBusy;
    // Each open gets a fresh number, even on a device that is already open, and numbers are not
    // reused after a close.
    handle = mNextHandle++;
    mHandles[handle] = deviceNumber;
    return daqSuccess;
}

quint32 SimulatedDaqDriver::DeviceClose(qint32& handle)
{
    mCalls << QStringLiteral("close %1").arg(handle);
    const bool known = mHandles.erase(handle) > 0;
    handle = 0;
    return known ? daqSuccess : daqHandleNotValid;
}

quint32 SimulatedDaqDriver::DeviceGetFeatures(qint32 handle, qint16& boardId)
{
    mCalls << QStringLiteral("features %1").arg(handle);
    Board* board = boardOfHandle(handle);
    if (!board)
        return daqHandleNotValid;
    if (takeFailure(board->FeatureFailures))
        return daqDeviceIoTimeout;
    boardId = board->BoardId;
    return daqSuccess;
}

quint32 SimulatedDaqDriver::DioReadPortByte(qint32 handle, qint32 port, quint16& value)
{
    mCalls << QStringLiteral("read %1 %2").arg(handle).arg(port);
    Board* board = boardOfHandle(handle);
    if (!board)
        return daqHandleNotValid;
    if (port < 0 || port >= static_cast<int>(board->Inputs.size()))
        return daqParameterOutOfRange;
    // Reached only with a valid handle and port, so a refused call does not use up a planned
    // failure.
    if (takeFailure(board->ReadFailures))
        return daqDeviceIoTimeout;
    value = board->Inputs[port];
    return daqSuccess;
}

quint32 SimulatedDaqDriver::DioGetCurrentDOByte(qint32 handle, qint32 port, quint16& value)
{
    mCalls << QStringLiteral("readback %1 %2").arg(handle).arg(port);
    Board* board = boardOfHandle(handle);
    if (!board)
        return daqHandleNotValid;
    if (port < 0 || port >= static_cast<int>(board->Outputs.size()))
        return daqParameterOutOfRange;
    if (takeFailure(board->ReadBackFailures))
        return daqDeviceIoTimeout;
    value = board->Outputs[port];
    return daqSuccess;
}

quint32 SimulatedDaqDriver::DioWritePortByte(qint32 handle, qint32 port, quint16 mask, quint16 state)
{
    mCalls << QStringLiteral("write %1 %2 %3 %4").arg(handle).arg(port).arg(mask).arg(state);
    Board* board = boardOfHandle(handle);
    if (!board)
        return daqHandleNotValid;
    if (port < 0 || port >= static_cast<int>(board->Outputs.size()))
        return daqParameterOutOfRange;
    if (takeFailure(board->WriteFailures))
        return daqDeviceIoTimeout;
    // A stuck port still reports success, so a caller finds out only by reading the outputs back.
    if (!board->StuckOutputs.count(port)) {
        quint8& out = board->Outputs[port];
        // Lines outside the mask keep their level: with 0xF0 driven, mask 0x0F and state 0x05 give
        // 0xF5.
        out = static_cast<quint8>((out & ~mask) | (state & mask));
    }
    return daqSuccess;
}

QString SimulatedDaqDriver::GetErrorMessage(quint32 code)
{
    return DaqErrorText(code).left(80);
}

QString SimulatedDaqDriver::BoardName(qint32 handle)
{
    Board* board = boardOfHandle(handle);
    return board ? board->Name : QString();
}

} // namespace hwio
