#pragma once
// Gamepads, read through SDL2's game controller layer: whatever pad is plugged in (and
// every one plugged in later) is opened, and its presses come out as plain values in one
// layout (an Xbox-style pad: A at the bottom, B on the right), whichever pad it is.
//
// Nothing here decides what a press does (app/pad_map.h does). SDL is started for its
// game controller part only: no window, no video, and no signal handlers of its own, so the
// launcher's own handling of SIGINT and SIGTERM stays as it is. SDL keeps one event queue
// per process: one Gamepads at a time reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};

enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// Sticks run from -32768 to 32767 (up and left negative), triggers from 0 to 32767.
struct PadInput {
    enum class Kind : std::uint8_t { Button, Axis, Removed };
    Kind kind = Kind::Button;
    int pad = 0;                  // which pad, stable while it stays plugged in
    std::int64_t timeMs = 0;      // on the clock of Gamepads::nowMs()
    PadButton button = PadButton::A;
    bool down = false;            // Button: pressed (true) or let go
    PadAxis axis = PadAxis::LeftX;
    int value = 0;                // Axis: its position
};

class Gamepads {
public:
    // Starts SDL's game controller part and opens the pads already plugged in. When SDL
    // cannot start, ok() is false and poll() gives nothing.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The pads open now.
    int count() const;

    // What happened since the last call, oldest first; never blocks. Pads plugged in meanwhile
    // are opened; a pad pulled out gives a Removed.
    std::vector<PadInput> poll();

    // Milliseconds on the clock of the inputs' times.
    std::int64_t nowMs() const;

private:
    struct Open;
    void add(int deviceIndex);
    bool ok_ = false;
    std::string error_;
    std::vector<std::unique_ptr<Open>> open_;
};

}  // namespace platform
