/*
 * Polls joysticks through SDL and converts each reading to the ranges of tyJoyInfo. Both public
 * calls first go through start, which brings up the subsystem once and remembers the outcome.
 * Opened devices stay in a map by index, so repeated polls reuse them.
 */
#include "platform/hwio/SdlJoystick.h"

#include <SDL.h>

namespace hwio {

SdlJoystick::~SdlJoystick()
{
    // The joysticks must be closed while the subsystem is still running.
    for (auto& [id, js] : mOpen)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(js));
    if (mStarted)
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlJoystick::start()
{
    if (mStarted)
        return true;
    // A failed start is final for this object, so later polls return at once.
    if (mFailed)
        return false;
    // Without this hint SDL ignores joystick input while the program's window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        mFailed = true;
        return false;
    }
    mStarted = true;
    return true;
}

int SdlJoystick::NumDevs()
{
    if (!start())
        return 0;
    const int n = SDL_NumJoysticks();
    return n < 0 ? 0 : n;
}

bool SdlJoystick::GetPos(qint32 id, tyJoyInfo& info)
{
    if (!start() || id < 0 || id >= SDL_NumJoysticks())
        return false;
    auto it = mOpen.find(id);
    // A device that was pulled out leaves a stale entry, which is closed and opened afresh.
    if (it == mOpen.end() || !SDL_JoystickGetAttached(static_cast<SDL_Joystick*>(it->second))) {
        if (it != mOpen.end()) {
            SDL_JoystickClose(static_cast<SDL_Joystick*>(it->second));
            mOpen.erase(it);
        }
        SDL_Joystick* js = SDL_JoystickOpen(id);
        if (!js)
            return false;
        it = mOpen.emplace(id, js).first;
    }
    auto* js = static_cast<SDL_Joystick*>(it->second);
    SDL_JoystickUpdate();
    tyJoyInfo r;
    const int axes = SDL_JoystickNumAxes(js);
    // SDL's -32768..32767 is shifted to 0..65535; axes the device lacks stay at 32767.
    for (int a = 0; a < 6 && a < axes; ++a)
        r.Axes[a] = static_cast<quint32>(static_cast<int>(SDL_JoystickGetAxis(js, a)) + 32768);
    const int buttons = SDL_JoystickNumButtons(js);
    for (int b = 0; b < 32 && b < buttons; ++b)
        if (SDL_JoystickGetButton(js, b))
            r.Buttons |= 1u << b;
    if (SDL_JoystickNumHats(js) > 0) {
        switch (SDL_JoystickGetHat(js, 0)) {
        case SDL_HAT_UP: r.POV = 0; break;
        case SDL_HAT_RIGHT: r.POV = 9000; break;
        case SDL_HAT_DOWN: r.POV = 18000; break;
        case SDL_HAT_LEFT: r.POV = 27000; break;
        // Diagonals are two direction bits combined, match no case above and so read as centred.
        default: r.POV = joyPOVCentred; break;
        }
    }
    info = r;
    return true;
}

} // namespace hwio
