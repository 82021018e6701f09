#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace platform {

struct Gamepads::Open {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    ~Open() {
        if (controller) SDL_GameControllerClose(controller);
    }
};

namespace {

std::optional<PadButton> buttonOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return std::nullopt;  // paddles, touchpad, share: not used
    }
}

std::optional<PadAxis> axisOf(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
        default: return std::nullopt;
    }
}

}  // namespace

Gamepads::Gamepads() {
    // SDL would otherwise catch SIGINT and SIGTERM and turn them into a quit event nobody
    // reads: the launcher would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The launcher has no SDL window; whether a press counts is decided by our own focus rule.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error_ = SDL_GetError();
        return;
    }
    ok_ = true;
    // The pads plugged in now. When SDL's game controller part was started already, no
    // "added" event comes for them.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) add(i);
}

Gamepads::~Gamepads() {
    if (!ok_) return;
    open_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::add(int deviceIndex) {
    // The pads opened at the start come again as "added" events: one handle is enough.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || std::any_of(open_.begin(), open_.end(), [id](const auto& o) { return o->id == id; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    auto o = std::make_unique<Open>();
    o->controller = c;
    o->id = id;
    open_.push_back(std::move(o));
}

int Gamepads::count() const { return static_cast<int>(open_.size()); }

std::int64_t Gamepads::nowMs() const { return static_cast<std::int64_t>(SDL_GetTicks64()); }

std::vector<PadInput> Gamepads::poll() {
    std::vector<PadInput> out;
    if (!ok_) return out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        PadInput in;
        in.timeMs = e.common.timestamp;
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: add(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                const SDL_JoystickID id = e.cdevice.which;
                std::erase_if(open_, [id](const auto& o) { return o->id == id; });
                in.kind = PadInput::Kind::Removed;
                in.pad = id;
                out.push_back(in);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (auto b = buttonOf(e.cbutton.button)) {
                    in.kind = PadInput::Kind::Button;
                    in.pad = e.cbutton.which;
                    in.button = *b;
                    in.down = e.cbutton.state == SDL_PRESSED;
                    out.push_back(in);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto a = axisOf(e.caxis.axis)) {
                    in.kind = PadInput::Kind::Axis;
                    in.pad = e.caxis.which;
                    in.axis = *a;
                    in.value = e.caxis.value;
                    out.push_back(in);
                }
                break;
            default: break;  // raw joystick events and the rest: the controller events say it all
        }
    }
    return out;
}

}  // namespace platform
