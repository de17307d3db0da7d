#pragma once

#include "platform/hwio/IDaqDriver.h"

#include <QStringList>
#include <map>
#include <set>
#include <vector>

namespace hwio {

// Cards that exist only in memory, behind the same driver interface as the real ones: tests
// set what the inputs show, read what was written and make calls fail.
class SimulatedDaqDriver : public IDaqDriver {
public:
    struct Board {
        qint16 BoardId = 0;
        QString Name = QStringLiteral("Simulated DIO board");
        std::vector<quint8> Inputs = std::vector<quint8>(6, 0);  // by input port
        std::vector<quint8> Outputs = std::vector<quint8>(6, 0); // by output port: what it drives
        // Failures to come: each failing call takes one off its count (-1: fails for ever).
        int OpenFailures = 0;
        int FeatureFailures = 0;
        int ReadFailures = 0;
        int WriteFailures = 0;
        int ReadBackFailures = 0;
        // Output ports whose lines do not follow writes (a stuck relay, a missing port).
        std::set<int> StuckOutputs;
    };

    // Adds (or replaces) the board of a device number.
    Board& AddBoard(qint32 deviceNumber, int ports = 6);
    Board* BoardOf(qint32 deviceNumber);
    // Every call so far, one line each ("open 0", "read 0 1", "write 0 2 255 5", ...).
    const QStringList& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    // Devices open now.
    int OpenCount() const { return static_cast<int>(mHandles.size()); }

    quint32 DeviceOpen(qint32 deviceNumber, qint32& handle) override;
    quint32 DeviceClose(qint32& handle) override;
    quint32 DeviceGetFeatures(qint32 handle, qint16& boardId) override;
    quint32 DioReadPortByte(qint32 handle, qint32 port, quint16& value) override;
    quint32 DioGetCurrentDOByte(qint32 handle, qint32 port, quint16& value) override;
    quint32 DioWritePortByte(qint32 handle, qint32 port, quint16 mask, quint16 state) override;
    QString GetErrorMessage(quint32 code) override;
    QString BoardName(qint32 handle) override;

private:
    Board* boardOfHandle(qint32 handle);
    static bool takeFailure(int& count);
    std::map<qint32, Board> mBoards;
    std::map<qint32, qint32> mHandles; // handle -> device number
    qint32 mNextHandle = 100;
    QStringList mCalls;
};

} // namespace hwio
