#pragma once

#include "platform/hwio/IJoystick.h"

#include <map>

namespace hwio {

// Joysticks through SDL2's joystick API; the subsystem starts on first use.
class SdlJoystick : public IJoystick {
public:
    ~SdlJoystick() override;
    int NumDevs() override;
    bool GetPos(qint32 id, tyJoyInfo& info) override;

private:
    bool start();
    bool mStarted = false;
    bool mFailed = false;
    std::map<qint32, void*> mOpen; // SDL_Joystick*
};

} // namespace hwio
