#pragma once

#include <QtGlobal>

namespace hwio {

// One reading of a joystick: six axes 0..65535 (32767 centred), button bits, and the point
// of view in hundredths of a degree (0 forward, 9000 right, 18000 back, 27000 left) or
// 65535 when centred.
struct tyJoyInfo {
    quint32 Axes[6] = {32767, 32767, 32767, 32767, 32767, 32767};
    quint32 Buttons = 0;
    quint32 POV = 65535;
};

constexpr quint32 joyPOVCentred = 65535;

class IJoystick {
public:
    virtual ~IJoystick() = default;
    // Joystick devices attached now.
    virtual int NumDevs() = 0;
    // Reads joystick id (0 = the first); false when it cannot be read.
    virtual bool GetPos(qint32 id, tyJoyInfo& info) = 0;
};

// A joystick that tests move by hand.
class SimulatedJoystick : public IJoystick {
public:
    int NumDevs() override { return Devices; }
    bool GetPos(qint32 id, tyJoyInfo& info) override
    {
        if (id < 0 || id >= Devices || Failing)
            return false;
        info = State;
        return true;
    }
    int Devices = 1;
    bool Failing = false;
    tyJoyInfo State;
};

} // namespace hwio
