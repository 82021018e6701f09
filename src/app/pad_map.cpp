#include "app/pad_map.h"

#include <algorithm>
#include <cstdlib>

namespace app {

namespace {

using platform::PadAxis;
using platform::PadButton;
using platform::PadInput;

// The one table of what each button does.
constexpr std::pair<PadButton, PadAction> kButtons[] = {
    {PadButton::DpadUp, PadAction::Up},           {PadButton::DpadDown, PadAction::Down},
    {PadButton::DpadLeft, PadAction::PageUp},     {PadButton::DpadRight, PadAction::PageDown},
    {PadButton::A, PadAction::Activate},          {PadButton::B, PadAction::Back},
    {PadButton::LeftShoulder, PadAction::PreviousTab}, {PadButton::RightShoulder, PadAction::NextTab},
    {PadButton::Start, PadAction::Run},           {PadButton::Y, PadAction::Pictures},
    {PadButton::X, PadAction::NextControl},       {PadButton::Back, PadAction::PreviousControl},
};

// The left stick: each axis, pushed towards its negative and its positive end.
struct StickMove {
    PadAxis axis;
    PadAction negative;
    PadAction positive;
};
constexpr StickMove kStick[] = {
    {PadAxis::LeftY, PadAction::Up, PadAction::Down},
    {PadAxis::LeftX, PadAction::PageUp, PadAction::PageDown},
};

std::optional<PadAction> actionOf(PadButton b) {
    for (const auto& [button, action] : kButtons)
        if (button == b) return action;
    return std::nullopt;
}

const StickMove* stickMoveOf(PadAxis a) {
    for (const StickMove& m : kStick)
        if (m.axis == a) return &m;
    return nullptr;
}

// The zone of a stick position, with the gap between the two limits keeping the old zone.
int zoneOf(int value, int before) {
    if (value >= kStickPressed) return 1;
    if (value <= -kStickPressed) return -1;
    if (std::abs(value) < kStickLetGo) return 0;
    return before;
}

}  // namespace

bool repeats(PadAction a) {
    return a == PadAction::Up || a == PadAction::Down || a == PadAction::PageUp || a == PadAction::PageDown;
}

std::vector<PadAction> PadMap::feed(const PadInput& in, bool open) {
    switch (in.kind) {
        case PadInput::Kind::Removed:
            if (repeat_ && repeat_->source.pad == in.pad) repeat_.reset();
            std::erase_if(sticks_, [&](const Stick& s) { return s.pad == in.pad; });
            return {};
        case PadInput::Kind::Axis: return stickMoved(in, open);
        case PadInput::Kind::Button: break;
    }
    const std::optional<PadAction> action = actionOf(in.button);
    if (!action) return {};
    const Source source{in.pad, false, static_cast<int>(in.button)};
    if (!in.down) {
        letGo(source);
        return {};
    }
    return press(source, *action, in.timeMs, open);
}

std::vector<PadAction> PadMap::press(const Source& s, PadAction a, std::int64_t timeMs, bool open) {
    if (!open) return {};
    // The newest move held is the one that repeats, as with keys.
    if (repeats(a)) repeat_ = Repeat{s, a, timeMs + timing_.firstRepeatMs};
    return {a};
}

void PadMap::letGo(const Source& s) {
    if (repeat_ && repeat_->source == s) repeat_.reset();
}

std::vector<PadAction> PadMap::stickMoved(const PadInput& in, bool open) {
    const StickMove* move = stickMoveOf(in.axis);
    if (!move) return {};
    auto it = std::find_if(sticks_.begin(), sticks_.end(),
                           [&](const Stick& s) { return s.pad == in.pad && s.axis == in.axis; });
    if (it == sticks_.end()) it = sticks_.insert(sticks_.end(), Stick{in.pad, in.axis, 0});
    const int zone = zoneOf(in.value, it->zone);
    if (zone == it->zone) return {};
    it->zone = zone;
    // Each end of the axis is a source of its own: from one end straight to the other lets go
    // of the first and presses the second.
    const Source negative{in.pad, true, static_cast<int>(in.axis) * 2};
    const Source positive{in.pad, true, static_cast<int>(in.axis) * 2 + 1};
    letGo(negative);
    letGo(positive);
    if (zone == 0) return {};
    return press(zone < 0 ? negative : positive, zone < 0 ? move->negative : move->positive, in.timeMs, open);
}

std::optional<PadAction> PadMap::tick(std::int64_t nowMs, bool open) {
    if (!open) repeat_.reset();
    if (!repeat_ || nowMs < repeat_->dueMs) return std::nullopt;
    repeat_->dueMs += timing_.repeatMs;
    if (repeat_->dueMs <= nowMs) repeat_->dueMs = nowMs + timing_.repeatMs;
    return repeat_->action;
}

}  // namespace app
