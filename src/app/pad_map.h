#pragma once
// What a gamepad press does in the launcher. The pad works as a keyboard user would:
//
//   D-pad up/down, left stick up/down     one row up/down in the focused list
//   D-pad left/right, left stick sideways  a page up/down (long game lists)
//   A                                      Enter: start the game (a focused button: press it)
//   B                                      Esc: close the sub-window, or clear the search
//   left/right shoulder                    previous/next tab
//   Start                                  "Run" of the tab
//   Y                                      "Screen Shots": open or close the picture panel
//   X / Back                               next/previous control (Tab / Shift+Tab)
//
// The moves repeat while held, as a key does: once at the press, again after a pause, then
// steadily. Everything else acts once per press. A stick counts as pressed past half its
// travel and as let go under a quarter, so a stick resting near the edge does not flicker.
//
// The pad acts only while the gate is open (the launcher has the focus, and no emulator it
// started runs: the emulator owns the pad then). A press made while the gate was shut never
// acts, not even when the gate opens with it still held: the player coming back from a game
// with a finger on the D-pad does not scroll the list.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gamepad.h"

namespace app {

enum class PadAction : std::uint8_t {
    Up, Down, PageUp, PageDown,
    Activate, Back,
    PreviousTab, NextTab,
    Run, Pictures,
    NextControl, PreviousControl,
};

// Whether the action repeats while its button or stick is held.
bool repeats(PadAction a);

struct PadTiming {
    int firstRepeatMs = 400;  // from the press to the first repeat
    int repeatMs = 80;        // between repeats
};

inline constexpr int kStickPressed = 16384;  // past this: pressed
inline constexpr int kStickLetGo = 8192;     // under this: let go

class PadMap {
public:
    explicit PadMap(PadTiming timing = {}) : timing_(timing) {}

    // One input from the pads; `open` is the gate (see above). Gives the actions to carry out.
    std::vector<PadAction> feed(const platform::PadInput& in, bool open);
    // The repeat due by `nowMs` (at most one per call: a launcher that stalled does not get a
    // burst of moves afterwards). A shut gate ends the repeat.
    std::optional<PadAction> tick(std::int64_t nowMs, bool open);

private:
    // What is held: a button, or a stick axis pushed one way.
    struct Source {
        int pad = 0;
        bool stick = false;
        int control = 0;  // the button, or the axis
        bool operator==(const Source&) const = default;
    };
    struct Repeat {
        Source source;
        PadAction action;
        std::int64_t dueMs;
    };
    struct Stick {
        int pad;
        platform::PadAxis axis;
        int zone;  // -1, 0, +1
    };

    std::vector<PadAction> press(const Source& s, PadAction a, std::int64_t timeMs, bool open);
    void letGo(const Source& s);
    std::vector<PadAction> stickMoved(const platform::PadInput& in, bool open);

    PadTiming timing_;
    std::optional<Repeat> repeat_;
    std::vector<Stick> sticks_;
};

}  // namespace app
