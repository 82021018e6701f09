#pragma once
// Keeping the user's data across a rebuild of an emulator's list: a new version of the
// multi-game arcade emulator renames some sets ("pacmanf" -> "pacmanfast"), and the
// favourites and plays of the old name follow to the new one.
//
// The map (old name -> new name, for one emulator) comes from the facts database. It may
// hold several versions' renames: a chain (a -> b, b -> c) takes the data of "a" to "c";
// names that swap (a -> b, b -> a) swap their data. When the new name already has data
// (the user played the new version before the map was applied), the two are merged: the
// plays of both count, one favourite stays.
//
// Each pair is applied once, and remembered as applied: a later list may bring back a set
// under an old name, and its new data must not be moved away by the same map again. A
// set that the new list dropped keeps its data; nothing here deletes any.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"

namespace personal {

class Store;

using RenameMap = std::vector<std::pair<std::string, std::string>>;

// For each old name of the map, the name its data goes to: its chain followed to the end,
// or, for a name in a cycle, its own new name. Pairs naming no change or an empty name
// are left out; an old name given twice keeps its first pair. In the map's order.
RenameMap resolveRenames(const RenameMap& renames);

struct RenameResult {
    core::DbResult saved;
    std::size_t favourites = 0;  // favourites moved (or merged)
    std::size_t plays = 0;       // plays moved
    std::size_t applied = 0;     // pairs applied now (not applied before)
};

// Applies the pairs of `renames` not applied before to the favourites and plays of
// `emulator`, in one write.
RenameResult applyRenames(Store& store, const std::string& emulator, const RenameMap& renames);

}  // namespace personal
