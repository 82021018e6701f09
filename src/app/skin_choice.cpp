#include "app/skin_choice.h"

#include "core/text.h"
#include "platform/paths.h"

namespace app {

void SkinChooser::click(std::size_t row) {
    if (row < names.size()) picked = row;
}

SkinChooser loadSkinChooser(const core::Catalog& catalog) {
    SkinChooser c;
    catalog.forEach(kSkinList, 1, [&](const core::Record& r) {
        const std::string& name = r[0];
        if (!name.empty() && platform::isSafeFileComponent(name)) c.names.push_back(name);
    });
    core::sortNoCase(c.names);
    return c;
}

SkinChoice chooseSkin(const SkinChooser& chooser, const core::SettingsStore& store) {
    SkinChoice choice;
    if (!chooser.picked || *chooser.picked >= chooser.names.size()) return choice;
    choice.chosen = true;
    choice.value = skinValueFor(chooser.names[*chooser.picked]);
    choice.saved = store.write(core::settings::kSkin, choice.value);
    choice.plan = skinPlan(choice.value, store.paths());
    return choice;
}

}  // namespace app
