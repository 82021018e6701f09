#include "facts/display.h"

namespace facts {

namespace {

struct ControlName {
    const char* type;
    const char* name;
};
// Words for the list's control types, in the order of kControlTypes.
constexpr ControlName kControlNames[] = {
    {"joy", "Joystick"},         {"doublejoy", "Double joystick"}, {"triplejoy", "Triple joystick"},
    {"only_buttons", "Buttons"}, {"stick", "Analog stick"},        {"paddle", "Paddle"},
    {"pedal", "Pedal"},          {"dial", "Dial"},                 {"trackball", "Trackball"},
    {"lightgun", "Light gun"},   {"positional", "Positional"},     {"mouse", "Mouse"},
    {"keyboard", "Keyboard"},    {"keypad", "Keypad"},             {"mahjong", "Mahjong panel"},
    {"hanafuda", "Hanafuda panel"}, {"gambling", "Gambling panel"}};
static_assert(std::size(kControlNames) == kControlCount);

// The control types in words, then the buttons: "Joystick, 2 buttons". A set of buttons
// alone says only its buttons.
std::string controlsText(const SetFacts& f) {
    constexpr int kButtonsOnly = 3;  // "only_buttons" in kControlTypes
    std::string out;
    const auto add = [&out](const std::string& part) {
        if (!out.empty()) out += ", ";
        out += part;
    };
    for (int i = 0; i < kControlCount; ++i)
        if (i != kButtonsOnly && (f.controls & (1u << i))) add(kControlNames[i].name);
    if (f.controls & kOtherControl) add("Other");
    if (f.buttons > 0) add(std::to_string(f.buttons) + (f.buttons == 1 ? " button" : " buttons"));
    else if (f.controls & (1u << kButtonsOnly)) add("Buttons");
    return out;
}

}  // namespace

std::string_view statusText(DriverStatus status) {
    switch (status) {
        case DriverStatus::Good: return "Good";
        case DriverStatus::Imperfect: return "Imperfect";
        case DriverStatus::Preliminary: return "Preliminary";
        case DriverStatus::Unknown: break;
    }
    return "";
}

std::string_view controlName(std::string_view type) {
    for (const ControlName& c : kControlNames)
        if (type == c.type) return c.name;
    return type;
}

std::string columnText(const Summary& s, std::uint32_t set, Column column) {
    switch (column) {
        case Column::Description: return std::string(s.description(set));
        case Column::Set: return std::string(s.name(set));
        case Column::Year: return std::string(s.year(set));
        case Column::Manufacturer: return std::string(s.manufacturer(set));
        case Column::Status: return std::string(statusText(s.at(set).status));
    }
    return {};
}

bool yearLess(const Summary& s, std::uint32_t a, std::uint32_t b) {
    const SetFacts& x = s.at(a);
    const SetFacts& y = s.at(b);
    // Unknown (0) sorts last.
    const auto key = [](const SetFacts& f) { return std::pair<int, int>(f.yearLow ? f.yearLow : 0x10000, f.yearHigh); };
    return key(x) < key(y);
}

SetDisplay describe(const Summary& s, std::uint32_t set) {
    SetDisplay d;
    const SetFacts& f = s.at(set);
    d.year = s.year(set);
    d.manufacturer = s.manufacturer(set);
    d.status = statusText(f.status);
    if (f.players > 0) d.players = std::to_string(f.players);
    d.controls = controlsText(f);
    if (f.parent) {
        d.parent = s.parentName(set);
        d.parentSet = s.parentIndex(set);
        if (d.parentSet != kNoSet && !s.description(d.parentSet).empty())
            d.parent += ": " + std::string(s.description(d.parentSet));
    }
    return d;
}

}  // namespace facts
