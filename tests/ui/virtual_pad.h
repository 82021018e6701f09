#pragma once
// A gamepad that SDL makes in memory (its virtual joystick, laid out as a game controller):
// the window tests press its buttons, and the launcher reads it as it reads a pad plugged in.
// Made before the launcher starts, it is there when the launcher looks for pads.
#include <SDL.h>
#include <QtGlobal>

class VirtualPad {
public:
    VirtualPad() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) qFatal("SDL joystick: %s", SDL_GetError());
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0 || !(joystick_ = SDL_JoystickOpen(index))) qFatal("virtual pad: %s", SDL_GetError());
    }
    ~VirtualPad() {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // A quick press and release: both are in SDL's queue, in that order, when this returns,
    // however late the launcher looks.
    void tap(SDL_GameControllerButton b) {
        set(b, SDL_PRESSED);
        set(b, SDL_RELEASED);
    }
    void hold(SDL_GameControllerButton b) { set(b, SDL_PRESSED); }
    void letGo(SDL_GameControllerButton b) { set(b, SDL_RELEASED); }
    void stick(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, value);
        SDL_JoystickUpdate();
    }

private:
    void set(SDL_GameControllerButton b, Uint8 state) {
        SDL_JoystickSetVirtualButton(joystick_, b, state);
        // The pad's state is read now, as a driver would deliver it.
        SDL_JoystickUpdate();
    }
    SDL_Joystick* joystick_ = nullptr;
};
