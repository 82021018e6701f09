#include "app/skin.h"

#include <utility>

#include "platform/fs.h"

namespace app {

namespace {
// Each backdrop's picture file in a skin folder, in the order they are loaded.
const std::pair<const char*, Backdrop> kPictures[] = {
    {"main.jpg", Backdrop::Title},       {"multi.jpg", Backdrop::Arcade},
    {"console.jpg", Backdrop::Console},  {"sims.jpg", Backdrop::Simulators},
    {"comp.jpg", Backdrop::Computers},   {"hand.jpg", Backdrop::Handhelds},
    {"setup.jpg", Backdrop::Setup},      {"singl.jpg", Backdrop::ArcadeSingle},
    {"back.jpg", Backdrop::Window},
};
}

SkinPlan skinPlan(const std::string& folder, const platform::PathMap& paths) {
    SkinPlan plan;
    if (folder == "None") {
        plan.clearAll = true;
        return plan;
    }
    std::string all = paths.native(folder + "all.jpg");
    bool useAll = !all.empty() && platform::isOrdinaryFile(all);
    for (const auto& [name, backdrop] : kPictures)
        plan.pictures.push_back({backdrop, useAll ? all : paths.native(folder + name)});
    return plan;
}

std::string skinValueFor(const std::string& name) {
    return name == "(None)" ? std::string("None") : "skins\\" + name + "\\";
}

}  // namespace app
