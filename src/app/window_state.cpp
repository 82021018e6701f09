/*
 * Maps each core::Value to the one string of WindowState that holds it, so find and set reach
 * every field through a single name. The plain text values go through kFields, a table of member
 * pointers; RomFolder is kept per page in romFolder; and every value from LaunchFolder through
 * LaunchRomDir goes into the launch map. find gives nullptr for a map entry never set and for a
 * value with no home, and set on such a value does nothing.
 */
#include "app/window_state.h"

namespace app {

namespace {

using core::Value;

// The plain text values and the field that holds each.
constexpr std::pair<Value, std::string WindowState::*> kFields[] = {
    {Value::RomSet, &WindowState::romSet},
    {Value::Parent, &WindowState::parent},
    {Value::OptionsMode, &WindowState::optionsMode},
    {Value::SetupOptionsMode, &WindowState::setupOptionsMode},
    {Value::DefaultRomDir, &WindowState::defaultRomDir},
    {Value::FullPathSetting, &WindowState::fullPathSetting},
    {Value::SimulatorFolder, &WindowState::simulatorFolder},
    {Value::ConfigEmulator, &WindowState::configEmulator},
    {Value::Screens, &WindowState::screens},
    {Value::Skin, &WindowState::skin},
};

// The range rests on the enum's order: any enumerator declared between LaunchFolder and
// LaunchRomDir counts as a launch value.
bool isLaunchValue(Value v) { return v >= Value::LaunchFolder && v <= Value::LaunchRomDir; }

}  // namespace

const std::string* WindowState::find(Value v, core::Page page) const {
    for (const auto& [name, field] : kFields)
        if (name == v) return &(this->*field);
    if (v == Value::RomFolder) {
        auto it = romFolder.find(page);
        // A page whose folder was never set reads as absent (nullptr), not as an empty folder.
        return it == romFolder.end() ? nullptr : &it->second;
    }
    if (isLaunchValue(v)) {
        auto it = launch.find(v);
        return it == launch.end() ? nullptr : &it->second;
    }
    return nullptr;
}

void WindowState::set(Value v, const std::string& text, core::Page page) {
    for (const auto& [name, field] : kFields)
        if (name == v) {
            this->*field = text;
            return;
        }
    // operator[] adds the page's entry on first set and overwrites it afterwards.
    if (v == Value::RomFolder) romFolder[page] = text;
    else if (isLaunchValue(v)) launch[v] = text;
}

}  // namespace app
