#pragma once
// Which pictures a skin puts behind the tabs and the window, in the order they are loaded.
#include <string>
#include <vector>

#include "platform/paths.h"

namespace app {

// The parts of the main window a skin dresses: each tab's background and the window's own.
enum class Backdrop { Title, Arcade, Console, Simulators, Computers, Handhelds, Setup, ArcadeSingle, Window };

struct SkinPicture {
    Backdrop backdrop;
    std::string file;  // native path
};

struct SkinPlan {
    bool clearAll = false;  // "None": every background emptied
    // Loaded in order; the first one that is missing or unreadable ends the application,
    // and the later backdrops keep what they showed.
    std::vector<SkinPicture> pictures;
};

// `folder` is the stored skin folder ("skins\name\") or "None".
SkinPlan skinPlan(const std::string& folder, const platform::PathMap& paths);

// The value stored for a name chosen in the skin chooser.
std::string skinValueFor(const std::string& name);

}  // namespace app
