// What a gamepad press does: the actions of each press, the repeat of a held move as a table
// of times, the stick's two limits, and the gate (focus, no emulator running) that a press
// made while shut never gets through, even held on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pad_map.h"

namespace {

using app::PadAction;
using platform::PadAxis;
using platform::PadButton;
using platform::PadInput;

// Turns each action into its name so a script can state what it expects as plain text. The "?"
// after the switch is reached only by a value that none of the listed cases names.
const char* nameOf(PadAction a) {
    switch (a) {
        case PadAction::Up: return "Up";
        case PadAction::Down: return "Down";
        case PadAction::PageUp: return "PageUp";
        case PadAction::PageDown: return "PageDown";
        case PadAction::Activate: return "Activate";
        case PadAction::Back: return "Back";
        case PadAction::PreviousTab: return "PreviousTab";
        case PadAction::NextTab: return "NextTab";
        case PadAction::Run: return "Run";
        case PadAction::Pictures: return "Pictures";
        case PadAction::NextControl: return "NextControl";
        case PadAction::PreviousControl: return "PreviousControl";
    }
    return "?";
}

// One step of a script: something the pads did, or a look at the clock, at `t`.
struct Step {
    // Press and Release change a button, and Stick moves an axis to `value`. Tick asks the map
    // whether a held move repeats at `t`, and Pulled removes pad `pad`.
    enum Op { Press, Release, Stick, Tick, Pulled } op;
    std::int64_t t;
    int control = 0;  // the button or axis
    int value = 0;    // Stick: its position
    // Defaults to open, so only the steps made while the gate is shut need to say so; the value
    // applies to that one step only.
    bool open = true; // the gate
    int pad = 0;
    // An empty string means the step must produce no action at all.
    std::string want; // the actions, space-separated
};

// Builds the step in field order. Release takes the pad before the gate, unlike press, so a shut
// release on pad 0 is written as release(t, b, 0, shut).
Step press(std::int64_t t, PadButton b, std::string want, bool open = true, int pad = 0) {
    return {Step::Press, t, static_cast<int>(b), 0, open, pad, std::move(want)};
}
Step release(std::int64_t t, PadButton b, int pad = 0, bool open = true) {
    return {Step::Release, t, static_cast<int>(b), 0, open, pad, ""};
}
Step stick(std::int64_t t, PadAxis a, int value, std::string want, bool open = true) {
    return {Step::Stick, t, static_cast<int>(a), value, open, 0, std::move(want)};
}
// A tick is always on pad 0 and names no control. Its want holds at most one action, because
// map.tick returns an optional.
Step tick(std::int64_t t, std::string want, bool open = true) { return {Step::Tick, t, 0, 0, open, 0, std::move(want)}; }
// A removal is always made with the gate open and expects no action.
Step pulled(std::int64_t t, int pad) { return {Step::Pulled, t, 0, 0, true, pad, ""}; }

// Builds one PadInput from the step, with its pad and time, and feeds it to the map; a Tick calls
// map.tick instead. It then joins the action names, so the result compares directly with the
// step's want.
std::string run(app::PadMap& map, const Step& s) {
    std::vector<PadAction> got;
    PadInput in;
    in.pad = s.pad;
    in.timeMs = s.t;
    switch (s.op) {
        case Step::Tick:
            // At most one repeat is reported per look at the clock.
            if (auto a = map.tick(s.t, s.open)) got.push_back(*a);
            break;
        case Step::Pulled:
            in.kind = PadInput::Kind::Removed;
            got = map.feed(in, s.open);
            break;
        case Step::Stick:
            in.kind = PadInput::Kind::Axis;
            in.axis = static_cast<PadAxis>(s.control);
            in.value = s.value;
            got = map.feed(in, s.open);
            break;
        case Step::Press:
        case Step::Release:
            in.kind = PadInput::Kind::Button;
            in.button = static_cast<PadButton>(s.control);
            // Press and Release differ only in this flag: true for a press, false for a release.
            in.down = s.op == Step::Press;
            got = map.feed(in, s.open);
            break;
    }
    std::string out;
    // The space goes only between names: Up then Down gives "Up Down", and no action gives "".
    for (PadAction a : got) out += (out.empty() ? "" : " ") + std::string(nameOf(a));
    return out;
}

struct Script {
    const char* what;
    std::vector<Step> steps;
};

// A fresh map for each script, so no held button or running repeat carries over from one script to
// the next. With {400, 80} the scripts expect the first repeat 400 ms after a press, then one
// every 80 ms: 400, 480 and 560 in "D-pad down held".
void play(const Script& script) {
    app::PadMap map({400, 80});
    // EXPECT rather than ASSERT, so every step is still checked after one fails. The message names
    // the script, the step index and its time.
    for (std::size_t i = 0; i < script.steps.size(); ++i)
        EXPECT_EQ(run(map, script.steps[i]), script.steps[i].want) << script.what << ", step " << i << " at "
                                                                   << script.steps[i].t << " ms";
}

}  // namespace

TEST(AppPadMap, EachButtonActsOnceAtItsPress) {
    const std::pair<PadButton, const char*> rows[] = {
        {PadButton::A, "Activate"},          {PadButton::B, "Back"},
        {PadButton::Start, "Run"},           {PadButton::Y, "Pictures"},
        {PadButton::LeftShoulder, "PreviousTab"}, {PadButton::RightShoulder, "NextTab"},
        {PadButton::X, "NextControl"},       {PadButton::Back, "PreviousControl"},
        {PadButton::Guide, ""},              {PadButton::LeftStick, ""},  // the system's, and unused
    };
    // For each button: it acts at the press and never repeats, at 400 ms or at 2000 ms. The
    // release gives nothing, and a second press acts again. Guide and LeftStick expect "" at every
    // step.
    for (const auto& [button, action] : rows)
        play({action, {press(0, button, action), tick(400, ""), tick(2000, ""), release(2100, button),
                       press(2200, button, action)}});
}

// In "stalled launcher" the tick at 1000 ms makes up for all the missed 80 ms slots with one Up,
// and the next repeat is counted from that tick (1080). In "newest move", the press at 100 ms
// restarts the pause, so nothing comes at 400 and PageDown repeats at 500 (100 + 400).
TEST(AppPadMap, AHeldMoveRepeatsAfterAPauseThenSteadily) {
    const Script scripts[] = {
        {"D-pad down held",
         {press(0, PadButton::DpadDown, "Down"), tick(1, ""), tick(399, ""), tick(400, "Down"), tick(479, ""),
          tick(480, "Down"), tick(560, "Down"), release(600, PadButton::DpadDown), tick(640, ""), tick(5000, "")}},
        {"each D-pad way is its move",
         {press(0, PadButton::DpadUp, "Up"), release(10, PadButton::DpadUp), press(20, PadButton::DpadLeft, "PageUp"),
          release(30, PadButton::DpadLeft), press(40, PadButton::DpadRight, "PageDown"), tick(440, "PageDown")}},
        {"a stalled launcher gets one repeat, not a burst",
         {press(0, PadButton::DpadUp, "Up"), tick(1000, "Up"), tick(1001, ""), tick(1079, ""), tick(1080, "Up")}},
        {"the newest move repeats, and letting go of the older keeps it",
         {press(0, PadButton::DpadDown, "Down"), press(100, PadButton::DpadRight, "PageDown"), tick(400, ""),
          release(200, PadButton::DpadDown), tick(499, ""), tick(500, "PageDown")}},
        {"letting go of the repeating move ends the repeat, as with keys",
         {press(0, PadButton::DpadDown, "Down"), press(100, PadButton::DpadRight, "PageDown"),
          release(200, PadButton::DpadRight), tick(500, ""), tick(2000, "")}},
        {"a second pad's release leaves the first pad's repeat",
         {press(0, PadButton::DpadDown, "Down"), release(100, PadButton::DpadDown, 1), tick(400, "Down")}},
        {"a pad pulled out stops its repeat",
         {press(0, PadButton::DpadDown, "Down"), pulled(100, 0), tick(400, ""), tick(2000, "")}},
        {"a pulled pad's repeat only",
         {press(0, PadButton::DpadDown, "Down"), pulled(100, 1), tick(400, "Down")}},
    };
    for (const Script& s : scripts) play(s);
}

// 16383 does nothing while 16384 presses, so the press limit is half of 32768. Once held, the
// stick lets go only below 8192, a quarter, so 8192 keeps it held and 8191 releases. Jumping from
// 30000 to -30000 at 50 ms presses Up at once, and its repeat comes at 450 ms. In the wobble,
// 15000 and 14000 stay above the quarter, so 31000 is no new press.
TEST(AppPadMap, TheLeftStickPressesPastHalfAndLetsGoUnderAQuarter) {
    const Script scripts[] = {
        {"between the limits from rest: nothing",
         {stick(0, PadAxis::LeftY, 16383, ""), stick(10, PadAxis::LeftY, 16384, "Down"), tick(410, "Down")}},
        {"back between the limits: still held",
         {stick(0, PadAxis::LeftY, 20000, "Down"), stick(10, PadAxis::LeftY, 8192, ""), tick(400, "Down"),
          stick(420, PadAxis::LeftY, 8191, ""), tick(1000, ""), stick(1010, PadAxis::LeftY, 20000, "Down")}},
        {"up and sideways",
         {stick(0, PadAxis::LeftY, -32768, "Up"), stick(10, PadAxis::LeftY, 0, ""),
          stick(20, PadAxis::LeftX, -20000, "PageUp"), stick(30, PadAxis::LeftX, 0, ""),
          stick(40, PadAxis::LeftX, 32767, "PageDown")}},
        {"from one end straight to the other",
         {stick(0, PadAxis::LeftY, 30000, "Down"), stick(50, PadAxis::LeftY, -30000, "Up"), tick(449, ""),
          tick(450, "Up")}},
        {"a small wobble at the end presses once",
         {stick(0, PadAxis::LeftY, 30000, "Down"), stick(5, PadAxis::LeftY, 15000, ""),
          stick(10, PadAxis::LeftY, 31000, ""), stick(15, PadAxis::LeftY, 14000, ""), tick(400, "Down")}},
        {"right stick and triggers do nothing",
         {stick(0, PadAxis::RightY, 30000, ""), stick(10, PadAxis::LeftTrigger, 32767, ""),
          stick(20, PadAxis::RightTrigger, 32767, ""), tick(1000, "")}},
    };
    for (const Script& s : scripts) play(s);
}

// A press made while shut gives nothing, and staying held does not act once the gate opens, even
// at later ticks. Only a release followed by a new press acts again. The stick must come back
// under the quarter (0 at 600 ms) before 30000 presses once more. One shut tick ends a repeat for
// good, and a release made while shut still clears the hold, so the next press acts.
TEST(AppPadMap, APressMadeWhileTheGateWasShutNeverActs) {
    // Passed where a step takes `open`, so false marks that step as made with the gate shut.
    const bool shut = false;
    const Script scripts[] = {
        {"a button pressed while shut, held when the gate opens",
         {press(0, PadButton::DpadDown, "", shut), tick(500, ""), tick(1000, ""), release(1100, PadButton::DpadDown),
          press(1200, PadButton::DpadDown, "Down")}},
        {"A pressed during the game",
         {press(0, PadButton::A, "", shut), release(10, PadButton::A), press(20, PadButton::A, "Activate")}},
        {"the stick held over when the gate opens",
         {stick(0, PadAxis::LeftY, 30000, "", shut), tick(500, ""), stick(510, PadAxis::LeftY, 31000, ""),
          stick(600, PadAxis::LeftY, 0, ""), stick(700, PadAxis::LeftY, 30000, "Down")}},
        {"the gate shutting ends a repeat for good",
         {press(0, PadButton::DpadDown, "Down"), tick(450, "", shut), tick(500, ""), tick(2000, "")}},
        {"a release while shut counts",
         {press(0, PadButton::DpadUp, "Up"), release(100, PadButton::DpadUp, 0, shut), tick(500, ""),
          press(600, PadButton::DpadUp, "Up")}},
    };
    for (const Script& s : scripts) play(s);
}
