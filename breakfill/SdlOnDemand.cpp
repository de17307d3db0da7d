// SDL, loaded when the program first looks for a joystick line instead of at every start: it
// brings the X, Wayland and sound libraries under it, which a station without joysticks never
// uses (see OnDemand.h).
#include <SDL.h>

#include "breakfill/OnDemand.h"

namespace {

BF_ON_DEMAND_FAMILY(sdl, "SDL (joysticks)", "libSDL2-2.0.so.0")

} // namespace

extern "C" {

int SDL_InitSubSystem(Uint32 flags)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_InitSubSystem, flags);
}

void SDL_QuitSubSystem(Uint32 flags)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_QuitSubSystem, flags);
}

SDL_bool SDL_SetHint(const char* name, const char* value)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_SetHint, name, value);
}

int SDL_NumJoysticks(void)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_NumJoysticks);
}

SDL_Joystick* SDL_JoystickOpen(int device_index)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickOpen, device_index);
}

void SDL_JoystickClose(SDL_Joystick* joystick)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickClose, joystick);
}

SDL_bool SDL_JoystickGetAttached(SDL_Joystick* joystick)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickGetAttached, joystick);
}

void SDL_JoystickUpdate(void)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickUpdate);
}

int SDL_JoystickNumAxes(SDL_Joystick* joystick)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickNumAxes, joystick);
}

int SDL_JoystickNumButtons(SDL_Joystick* joystick)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickNumButtons, joystick);
}

int SDL_JoystickNumHats(SDL_Joystick* joystick)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickNumHats, joystick);
}

Sint16 SDL_JoystickGetAxis(SDL_Joystick* joystick, int axis)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickGetAxis, joystick, axis);
}

Uint8 SDL_JoystickGetButton(SDL_Joystick* joystick, int button)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickGetButton, joystick, button);
}

Uint8 SDL_JoystickGetHat(SDL_Joystick* joystick, int hat)
{
    BF_ON_DEMAND_CALL(sdl(), SDL_JoystickGetHat, joystick, hat);
}

} // extern "C"
