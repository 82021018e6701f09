#pragma once
// The skin chooser `Skins` ("Select a Skin"): the names it offers, when "O.K." may be
// pressed, and what choosing a name stores and applies.
//
// The names come from skins\skins.txt (field 1), sorted the way every list of the launcher
// is. A name becomes part of a folder path ("skins\" + name + "\"), so a name that would
// leave the skins folder (separators, "." or "..", control characters) is not offered; an
// empty name is not offered either. A missing list offers nothing, and "O.K." then stays
// disabled.
#include <optional>
#include <string>
#include <vector>

#include "app/skin.h"
#include "core/catalog.h"
#include "core/settings_store.h"

namespace app {

inline constexpr const char* kSkinList = "skins\\skins.txt";
inline constexpr const char* kNoSkinName = "(None)";

// What the chooser shows and holds between its events.
struct SkinChooser {
    std::vector<std::string> names;  // List1, in display order
    std::optional<std::size_t> picked;  // the row the user clicked last

    bool okEnabled() const { return picked.has_value(); }
    // A click (or keyboard move) on a row: remembers it and enables "O.K.". A row out of range
    // picks nothing.
    void click(std::size_t row);
};

// Chooser load.
SkinChooser loadSkinChooser(const core::Catalog& catalog);

// "O.K." (or a double-click on a row): what to do with the picked name.
struct SkinChoice {
    bool chosen = false;   // false: no row picked; nothing is written and the chooser stays
    std::string value;     // stored `Skin` and the new Label47: "None" or "skins\name\"
    SkinPlan plan;         // what `skin` then loads into the nine backgrounds
    // Whether `Skin` was saved. The skin is applied for this session either way; a failure
    // goes to the save notice, since the next start will not show it.
    core::Saved saved;
};
// Writes `Skin` (core::settings::kSkin) and gives the plan to apply.
SkinChoice chooseSkin(const SkinChooser& chooser, const core::SettingsStore& store);

}  // namespace app
